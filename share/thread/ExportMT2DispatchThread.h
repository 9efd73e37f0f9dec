#pragma once
// A process-wide dispatcher: callers register processors and post items (a processor and
// a number); two worker threads hand each item, in posting order, to its processor's
// OnDispatchItem(true, param) while the processor is registered. Items still pending when
// the dispatcher shuts down are handed over on the shutting-down thread with false.
//
// With two workers, two items may be processed at once, so a processor must be thread-safe.
// Once RemoveProcessor returns, the processor receives nothing more and no delivery to it is
// still running on another thread, so it may be destroyed. Init and UnInit are called from
// one controlling thread.
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "w32types.h"

class iExportMT2DispatchThreadProcessor {
public:
    virtual ~iExportMT2DispatchThreadProcessor() = default;
    virtual void OnDispatchItem(bool onDispatchThread, long param) = 0;
};

class CExportMT2DispatchThread {
public:
    struct T_PostedItem {
        iExportMT2DispatchThreadProcessor* processor = nullptr;
        long param = 0;
    };
    // At most this many items wait at once; a post beyond it is refused.
    static constexpr long kMaxPending = 10000;

    static CExportMT2DispatchThread& Instance();
    CExportMT2DispatchThread(const CExportMT2DispatchThread&) = delete;
    CExportMT2DispatchThread& operator=(const CExportMT2DispatchThread&) = delete;
    ~CExportMT2DispatchThread();

    // Starts the two workers unless they run already; true.
    bool InitInstance();
    // Stops and waits for the workers, then delivers what is left on this thread.
    void UnInit();
    void AddProcessor(iExportMT2DispatchThreadProcessor* processor);
    void RemoveProcessor(iExportMT2DispatchThreadProcessor* processor);
    void RemoveAllProcessor();
    // False before InitInstance, after UnInit, and when 10000 items are pending.
    bool Post2DispatchThread(iExportMT2DispatchThreadProcessor* processor, long param);

private:
    struct Delivery {
        iExportMT2DispatchThreadProcessor* processor;
        std::thread::id thread;
    };

    CExportMT2DispatchThread() = default;
    bool PushPostedItem(const T_PostedItem& item);
    bool PopPostedItem(T_PostedItem& item);
    bool DoDispatchItem(const T_PostedItem& item, bool onDispatchThread);
    bool IsRegisteredLocked(iExportMT2DispatchThreadProcessor* processor) const;
    // Under the processor lock: waits until no other thread delivers to `processor` (to
    // anyone when null).
    void WaitForDeliveries(std::unique_lock<std::mutex>& lock, iExportMT2DispatchThreadProcessor* processor);
    static unsigned __stdcall DispatchThread(void* self);
    unsigned DoDispatchThread();

    std::atomic<int> m_stopping{0};
    std::vector<HANDLE> m_workers;
    std::mutex m_processorLock;
    std::condition_variable m_deliveryEnded;
    std::vector<iExportMT2DispatchThreadProcessor*> m_processors;
    std::vector<Delivery> m_deliveries;  // running now, under the processor lock
    std::mutex m_itemLock;
    std::list<T_PostedItem> m_items;
    HANDLE m_semaphore = nullptr;  // counts the pending items; set and cleared under the item lock
};
