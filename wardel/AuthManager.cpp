/*
 * Exports the factory of the gateway object and forwards the object's calls to its transport. The
 * caller obtains the object from GetWardelObj and gives it back through Release, after which the
 * pointer is dead.
 */
#include "AuthManager.h"

#include <cstdio>

#include "w32module.h"

// Nothing may throw into the console: an allocation failure drops what it was doing.

CAuthManager::~CAuthManager()
{
    // Stops the transport while all members still exist.
    Stop();
}

bool CAuthManager::Start(const wchar_t* baseUrl, const std::vector<int>& list)
{
    try {
        return m_net.Start(baseUrl, list);
    } catch (...) {
        return true;
    }
}

void CAuthManager::Stop()
{
    try {
        m_net.Stop();
    } catch (...) {
    }
}

void CAuthManager::Release()
{
    // Matches the new in GetWardelObj, so the object must live on the heap.
    delete this;
}

void CAuthManager::SetCallback(iAuthNotify* notify)
{
    m_net.SetCallback(notify);
}

void CAuthManager::PostRequest(auth::T_AuthRequest request)
{
    m_net.PostRequest(std::move(request));  // ends every request through the callback, never throws
}

extern "C" __attribute__((visibility("default"))) auth::iWardel* GetWardelObj(int version)
{
    // A caller built against another interface version gets null instead of an object whose layout
    // may differ.
    if (version != auth::WARDEL_INTERFACE_VERSION) {
        char text[200];
        std::snprintf(text, sizeof text, "GetWardelObj: request version not match: %d!=%d\r\n", version,
                      auth::WARDEL_INTERFACE_VERSION);
        OutputDebugStringA(text);
        return nullptr;
    }
    try {
        return new CAuthManager;
    } catch (...) {
        return nullptr;
    }
}
