#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "form_body.h"

namespace testserver {

class DemoData;
class SessionStore;
struct LoginSession;

// Rows of the data set answered as they are, without a copy of the table: written into the
// answer's "result"."list" when its text is written; rows kept as their JSON text (`texts`)
// follow as they are.
struct RowList {
    std::vector<const Json::Value*> rows;
    std::vector<const std::string*> texts;
};

// A handler's answer: the JSON envelope {"code", "message", "result"} before encryption.
struct Answer {
    int code = 0;
    std::string message;
    Json::Value result;
    std::shared_ptr<const RowList> list;  // set: the "list" member of `result`

    static Answer ok(Json::Value result = Json::Value());
    static Answer error(int code, std::string message);
    // The envelope as a tree, the list's rows copied in.
    Json::Value toJson() const;
    // The envelope's JSON text, written in one pass from the rows where they are.
    std::string text() const;
};

// What a handler gets: the decoded fields (checked against the route's list), the login they
// came with, and the server's state. Handlers run one at a time under the server's lock.
struct RequestContext {
    const std::string& route;
    const FormFields& fields;
    const std::string& gatewayToken;
    const std::string& loginToken;       // empty for routes without a login
    const LoginSession* login;           // null for routes without a login
    DemoData& data;
    SessionStore& sessions;

    // The value of a field; empty when absent (an optional field that was left out).
    std::string text(const std::string& name) const;
    // A decimal integer field; false when absent or not a whole decimal number.
    bool integer(const std::string& name, long long& value) const;
};

using Handler = std::function<Answer(RequestContext&)>;

// One request path. `fields` names the body fields that follow the login token, in the order
// the client must send them; a name ending in "?" may be left out. Routes without a login
// (the login itself) list every field.
struct Route {
    std::string path;
    std::vector<std::string> fields;
    Handler handler;
    bool needsLogin = true;
};

// The table of request paths, filled by the route families (families.h).
class Routes {
public:
    void add(Route route);
    const Route* find(const std::string& path) const;
    std::vector<std::string> paths() const;

private:
    std::map<std::string, Route> m_routes;
};

// True when `fields` are exactly the route's fields in order ("token" first for a route with a
// login); otherwise false with the first difference.
bool checkFieldOrder(const Route& route, const FormFields& fields, std::string& error);

}  // namespace testserver
