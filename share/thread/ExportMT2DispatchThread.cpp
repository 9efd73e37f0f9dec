/*
 * Delivers posted items to registered processors on two worker threads. A post appends to the list
 * and raises the semaphore; a worker wakes, takes the front item and calls the processor with no
 * lock held. InitInstance must run before posts are accepted, and UnInit joins the workers, then
 * delivers what is left on its own thread. m_itemLock guards the list and m_processorLock the
 * registrations and running deliveries; the two are not held together. With two workers,
 * deliveries can overlap and finish out of order.
 */
#include "thread/ExportMT2DispatchThread.h"

#include <algorithm>

#include "w32sync.h"
#include "w32thread.h"

namespace {
constexpr int kWorkerCount = 2;
constexpr DWORD kPopWaitMs = 100;
}  // namespace

CExportMT2DispatchThread& CExportMT2DispatchThread::Instance() {
    static CExportMT2DispatchThread instance;
    return instance;
}

CExportMT2DispatchThread::~CExportMT2DispatchThread() { UnInit(); }

bool CExportMT2DispatchThread::InitInstance() {
    if (!m_workers.empty()) return true;
    // Cleared before the workers start, or they would leave their loop at once.
    m_stopping = 0;
    {
        std::lock_guard<std::mutex> lock(m_itemLock);
        // The maximum count also limits the queue: once kMaxPending counts are outstanding,
        // further posts are refused.
        if (!m_semaphore) m_semaphore = CreateSemaphoreW(nullptr, 0, kMaxPending, nullptr);
    }
    for (int i = 0; i < kWorkerCount; ++i) {
        const auto handle = _beginthreadex(nullptr, 0, &CExportMT2DispatchThread::DispatchThread, this, 0, nullptr);
        if (handle) m_workers.push_back(reinterpret_cast<HANDLE>(handle));
    }
    return true;
}

void CExportMT2DispatchThread::UnInit() {
    // Set first, so that new posts are refused and each worker stops after its current item.
    // UnInit must not be called from a delivery on a worker, which would then wait for itself.
    m_stopping = 1;
    if (!m_workers.empty()) {
        HANDLE semaphore;
        {
            std::lock_guard<std::mutex> lock(m_itemLock);
            semaphore = m_semaphore;
        }
        // One count per worker ends their waits early instead of letting the timeout run out.
        ReleaseSemaphore(semaphore, static_cast<LONG>(m_workers.size()), nullptr);
        for (HANDLE worker : m_workers) {
            WaitForSingleObject(worker, INFINITE);
            CloseHandle(worker);
        }
        m_workers.clear();
    }
    std::list<T_PostedItem> left;
    {
        std::lock_guard<std::mutex> lock(m_itemLock);
        if (m_semaphore) CloseHandle(m_semaphore);
        m_semaphore = nullptr;
        left.swap(m_items);
    }
    // Runs outside the lock on the swapped-out list, so a processor may call back into this class.
    // Items whose processor is no longer registered are dropped.
    for (const T_PostedItem& item : left) DoDispatchItem(item, false);
}

void CExportMT2DispatchThread::AddProcessor(iExportMT2DispatchThreadProcessor* processor) {
    if (!processor) return;
    std::lock_guard<std::mutex> lock(m_processorLock);
    if (!IsRegisteredLocked(processor)) m_processors.push_back(processor);
}

void CExportMT2DispatchThread::RemoveProcessor(iExportMT2DispatchThreadProcessor* processor) {
    std::unique_lock<std::mutex> lock(m_processorLock);
    // Unregistering comes before waiting, so no new delivery can start. After the return the
    // processor may be destroyed, unless the call came from inside its own delivery.
    m_processors.erase(std::remove(m_processors.begin(), m_processors.end(), processor), m_processors.end());
    WaitForDeliveries(lock, processor);
}

void CExportMT2DispatchThread::RemoveAllProcessor() {
    std::unique_lock<std::mutex> lock(m_processorLock);
    m_processors.clear();
    // Null stands for every processor here.
    WaitForDeliveries(lock, nullptr);
}

// A processor that removes itself (or another) from inside its own delivery must not wait
// for that delivery, which is its caller.
void CExportMT2DispatchThread::WaitForDeliveries(std::unique_lock<std::mutex>& lock,
                                                 iExportMT2DispatchThreadProcessor* processor) {
    const auto self = std::this_thread::get_id();
    m_deliveryEnded.wait(lock, [&] {
        return std::none_of(m_deliveries.begin(), m_deliveries.end(), [&](const Delivery& d) {
            return d.thread != self && (!processor || d.processor == processor);
        });
    });
}

bool CExportMT2DispatchThread::Post2DispatchThread(iExportMT2DispatchThreadProcessor* processor, long param) {
    if (m_stopping) return false;
    return PushPostedItem(T_PostedItem{processor, param});
}

bool CExportMT2DispatchThread::PushPostedItem(const T_PostedItem& item) {
    std::lock_guard<std::mutex> lock(m_itemLock);
    // The count is raised before the item is stored, but a woken worker blocks on m_itemLock until
    // the push is done. A full semaphore leaves the list untouched.
    if (!m_semaphore || !ReleaseSemaphore(m_semaphore, 1, nullptr)) return false;
    m_items.push_back(item);
    return true;
}

bool CExportMT2DispatchThread::PopPostedItem(T_PostedItem& item) {
    // The semaphore lives until UnInit has joined every worker, so it is read unlocked here.
    if (!m_semaphore || WaitForSingleObject(m_semaphore, kPopWaitMs) != WAIT_OBJECT_0) return false;
    std::lock_guard<std::mutex> lock(m_itemLock);
    if (m_items.empty()) return false;  // a wake-up from UnInit
    item = m_items.front();
    m_items.pop_front();
    return true;
}

bool CExportMT2DispatchThread::IsRegisteredLocked(iExportMT2DispatchThreadProcessor* processor) const {
    return std::find(m_processors.begin(), m_processors.end(), processor) != m_processors.end();
}

bool CExportMT2DispatchThread::DoDispatchItem(const T_PostedItem& item, bool onDispatchThread) {
    const auto self = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(m_processorLock);
        if (!item.processor || !IsRegisteredLocked(item.processor)) return false;
        // Recorded under the same lock as the registration check, so RemoveProcessor either
        // prevents this delivery or sees it and waits.
        m_deliveries.push_back(Delivery{item.processor, self});
    }
    item.processor->OnDispatchItem(onDispatchThread, item.param);
    std::lock_guard<std::mutex> lock(m_processorLock);
    auto mine = std::find_if(m_deliveries.begin(), m_deliveries.end(), [&](const Delivery& d) {
        return d.thread == self && d.processor == item.processor;
    });
    m_deliveries.erase(mine);
    // Wakes all waiters, since each may be waiting for a different processor.
    m_deliveryEnded.notify_all();
    return true;
}

unsigned __stdcall CExportMT2DispatchThread::DispatchThread(void* self) {
    return static_cast<CExportMT2DispatchThread*>(self)->DoDispatchThread();
}

unsigned CExportMT2DispatchThread::DoDispatchThread() {
    while (!m_stopping) {
        T_PostedItem item;
        // A timed-out pop returns false, which brings the loop back to the stop flag.
        if (PopPostedItem(item)) DoDispatchItem(item, true);
    }
    return 0;
}
