#pragma once
// Internal to the platform layer: the kernel-object base behind every HANDLE and the table
// that tells live handles from stale ones.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "w32types.h"

namespace w32 {

class KernelObject {
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;

    // Blocks until the object is signalled (consuming it where the kind does) or time runs out.
    DWORD Wait(DWORD milliseconds);

protected:
    // Called with m_mutex held: true when signalled, consuming the signal where the kind does.
    virtual bool TryAcquireLocked() = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// Registers an object and returns its handle; the table holds one reference until CloseHandle.
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
// The live object behind a handle, or null (and ERROR_INVALID_HANDLE) for a stale one.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

void SetLastErrorInvalidHandle();

template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    auto object = std::dynamic_pointer_cast<T>(LookupHandle(handle));
    if (!object) SetLastErrorInvalidHandle();
    return object;
}

}  // namespace w32
