#pragma once
// The interfaces shared by the console and the gateway module. The console includes this
// header and loads the module at run time; the module implements auth::iWardel and calls
// back through iAuthNotify. Both sides are built against one C++ runtime, so the standard
// strings in auth::T_AuthRequest cross the boundary by value.

#include <string>
#include <vector>

// The module hides every symbol but its interfaces (see wardel/Wardel.map); the interfaces
// carry default visibility so that their type information and dispatch tables are exported.
#define WARDEL_INTERFACE __attribute__((visibility("default")))

// The console's answer callback. The gateway calls OnResponse on its worker thread, once per
// request taken off its queue, in posting order, one call at a time; a request that could not
// be queued (memory ran out) ends as not sent in its turn. `message` and `data`
// belong to the gateway and are valid only during the call: copy what you keep.
//  ok        true when the request was sent and its whole answer read (any HTTP status)
//  message   empty when ok; otherwise a failure text
//  data      the answer body followed by a zero byte when ok; "" otherwise
//  requestId the id of the request as posted
// OnResponse may call auth::iWardel::PostRequest; such follow-ups queue behind what is
// already waiting.
class iAuthNotify {
public:
    virtual void OnResponse(bool ok, const wchar_t* message, const char* data, int requestId) = 0;

protected:
    // Never deleted through this interface: the implementer owns its own lifetime.
    ~iAuthNotify() = default;
};

namespace auth {

// The interface version the factory hands out; any other version is refused.
constexpr int WARDEL_INTERFACE_VERSION = 6;

// The failure text of a request that could not be sent: the gateway's, and the console's for a
// request it has no gateway to hand to, so both read alike.
constexpr const wchar_t* SEND_FAILED_TEXT = L"发送HTTP请求失败！";

// The name of the gateway's worker thread (at most 15 characters, as the kernel keeps it).
constexpr const char* WORKER_THREAD_NAME = "wardel-worker";

// One request as the console posts it. An id of 0 is the quit request: the gateway still
// sends it and delivers its answer, then its worker ends.
struct T_AuthRequest {
    int requestId = -1;
    std::string body;   // the POST body, sent unchanged
    std::wstring path;  // appended to the base URL as it stands, no separator added
    std::wstring token; // sent as "eToken: <token>" when not empty
};

// The gateway object. Freed only through Release (there is no virtual destructor).
// Start, Stop, SetCallback and Release are called from the console's thread; PostRequest
// from the console's thread or from inside iAuthNotify::OnResponse.
class WARDEL_INTERFACE iWardel {
public:
    // Keeps the base URL (and the unused list) and starts the worker if none is held (one
    // that ended on a quit request is held until Stop). Always true.
    virtual bool Start(const wchar_t* baseUrl, const std::vector<int>& list) = 0;
    // Drops the queued requests in front of a quit request, ends the worker and aborts a
    // transfer under way, waiting only for a callback already running. No callback follows,
    // for the dropped requests neither. A queued quit request, and what was posted behind it,
    // stays for the worker of a later Start. May be called repeatedly.
    virtual void Stop() = 0;
    // Stops and frees the object. Once it returns, no thread of the gateway touches the
    // object or the callback any more.
    virtual void Release() = 0;
    // The answer callback, not owned; null drops answers. Set it before Start.
    virtual void SetCallback(iAuthNotify* notify) = 0;
    // Queues the request and returns at once; the answer comes through the callback. Only a
    // request that cannot be queued, with no memory left even for noting it, waits until the
    // worker has made room or memory comes back.
    virtual void PostRequest(T_AuthRequest request) = 0;

protected:
    ~iWardel() = default;
};

// The factory's type, for the loader's lookup of "GetWardelObj".
using PFN_GetWardelObj = iWardel* (*)(int version);

} // namespace auth

// The module's one export: a new gateway object for version 6, null for any other version.
extern "C" auth::iWardel* GetWardelObj(int version);
