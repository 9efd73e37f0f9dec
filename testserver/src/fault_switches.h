#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <json/value.h>

namespace testserver {

enum class FaultKind {
    Delay,          // wait `value` milliseconds before answering
    HttpError,      // answer HTTP status `value` with an HTML error page instead
    CutConnection,  // announce the whole answer, send half of it, close the connection
    BadBase64,      // the encrypted answer is no longer valid Base64
    WrongKey,       // the answer is encrypted under another key
    GarbageJson,    // the answer's text is not JSON
    WrongType,      // the value at `field` (dotted path in the answer) gets another JSON type
    ForceCode,      // the answer carries "code" `value` (-9999: token expired) and no result
    DropField,      // the member at `field` (dotted path in the answer) is left out
};

// One fault switch. Built with the factory functions and narrowed with on() and times():
//   Fault::delay(300).on("/user/login").times(1)
struct Fault {
    FaultKind kind = FaultKind::Delay;
    std::string route;       // "/user/login" (with or without "/manage"); empty: every request
    int value = 0;           // milliseconds, HTTP status or answer code, by kind
    std::string field;       // WrongType, DropField: "result.token", "result.list.*.id", "code"
    Json::Value replacement; // WrongType: the value to put there; null: one of another type
    int remaining = -1;      // requests still to hit; -1: until cleared

    static Fault delay(int milliseconds);
    static Fault httpError(int status);
    static Fault cutConnection();
    static Fault badBase64();
    static Fault wrongKey();
    static Fault garbageJson();
    static Fault wrongType(const std::string& field, Json::Value replacement = Json::Value());
    static Fault forceCode(int code);
    static Fault dropField(const std::string& field);

    Fault& on(const std::string& route);
    Fault& times(int count);
};

// The fault switches a test sets; the server asks for the faults of each request it serves.
// Thread-safe.
class FaultSwitches {
public:
    void add(const Fault& fault);
    void clear();
    // The faults that hit a request to `route`, counting each hit off its remaining count.
    std::vector<Fault> take(const std::string& route);

private:
    std::mutex m_mutex;
    std::vector<Fault> m_faults;
};

// Changes the value(s) at a dotted path ("result.list.*.id": "*" is every array element, a
// number one element) to `replacement`, or to a value of another type when that is null.
void applyWrongType(Json::Value& answer, const std::string& path, const Json::Value& replacement);
// Removes the object member(s) at a dotted path, as applyWrongType finds them.
void applyDropField(Json::Value& answer, const std::string& path);

}  // namespace testserver
