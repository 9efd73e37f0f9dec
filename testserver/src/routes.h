#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "form_body.h"
#include "json_text.h"
#include "session_cipher.h"

namespace testserver {

class DemoData;
class SessionStore;
struct LoginSession;

// Rows of the data set answered as they are, without a copy of the table: written into the
// answer's "result"."list" when its text is written. `rows` are read while the answer is made,
// under the handler lock; `texts` follow as they are while it is sent, after the lock is
// released, held by the answer itself (RowText).
struct RowList {
    std::vector<const Json::Value*> rows;
    std::vector<RowText> texts;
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

// An answer's JSON text read a piece at a time as it is sent: rows kept as text are read where
// they lie, never gathered into one string; other answers are written whole at once. It holds
// no lock: a slow reader delays no one else.
class AnswerText : public PlainText {
public:
    explicit AnswerText(const Answer& answer);

    size_t size() const override { return m_size; }
    void read(size_t length, std::string& out) override;

private:
    // Piece `at` of the text: the head, then the rows with a comma between each two, then the tail.
    const std::string& piece(size_t at) const;

    std::shared_ptr<const RowList> m_list;  // its texts are the rows
    std::string m_head;
    std::string m_tail;
    size_t m_pieces = 0;
    size_t m_size = 0;
    size_t m_at = 0;      // the piece being read
    size_t m_offset = 0;  // in it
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
