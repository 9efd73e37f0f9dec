/*
 * Keeps copies of received requests behind one mutex and answers lookups on a single request's
 * fields and headers. add() appends and wakes waitForCount(), so one thread can block until
 * another has recorded enough. The log's reading calls return copies, so a result already handed
 * out is not changed by a later add() or clear().
 */
#include "request_log.h"

#include <strings.h>

namespace testserver {

bool RecordedRequest::hasField(const std::string& name) const
{
    return findField(fields, name) != nullptr;
}

std::string RecordedRequest::field(const std::string& name) const
{
    // An absent field and an empty one both give ""; hasField() tells them apart.
    const FormField* found = findField(fields, name);
    return found ? found->value : std::string();
}

std::vector<std::string> RecordedRequest::fieldNames() const
{
    std::vector<std::string> names;
    for (const auto& f : fields)
        names.push_back(f.name);
    return names;
}

bool RecordedRequest::hasHeader(const std::string& name) const
{
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

std::string RecordedRequest::header(const std::string& name) const
{
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
            return h.second;
    return {};
}

void RequestLog::add(RecordedRequest request)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(std::move(request));
    }
    // Notified after the lock is released, so a woken thread need not wait for this one. All
    // waiters are woken because each may wait for a different count.
    m_arrived.notify_all();
}

std::vector<RecordedRequest> RequestLog::all() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<RecordedRequest> RequestLog::forRoute(const std::string& route) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<RecordedRequest> matching;
    for (const auto& r : m_requests)
        if (r.route == route)
            matching.push_back(r);
    return matching;
}

size_t RequestLog::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

void RequestLog::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

bool RequestLog::waitForCount(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The count is tested before sleeping, so enough earlier requests return at once. The mutex is
    // released during the wait, which lets add() in; a clear() meanwhile lowers the count again.
    return m_arrived.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

}  // namespace testserver
