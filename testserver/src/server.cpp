/*
 * Answers each POST through serve(), which fetches the faults set for the route and hands the
 * request to keyExchange() or managed(), or refuses the path. The first trades an RSA-encrypted
 * session key for a gateway token; the second finds that key by the token, opens the envelope,
 * checks fields and login and runs the route's handler. Both return a Reply, which serve() sends
 * as an HTML page, plain JSON or sealed text. Requests run on several threads, so handlers take
 * turns under m_handlerMutex. load() and bind() come before run().
 */
#include "server.h"

#include <ctime>
#include <iomanip>
#include <optional>

#include <httplib.h>

#include "answer_codes.h"
#include "base64.h"
#include "digest.h"
#include "envelope.h"
#include "families.h"
#include "json_text.h"
#include "session_cipher.h"

namespace testserver {
namespace {

const std::string kKeyExchangePath = "/gateway/param/save_key";
const std::string kManagePrefix = "/manage";
const char* const kJsonType = "application/json;charset=UTF-8";
const char* const kCipherType = "text/plain;charset=UTF-8";
const char* const kHtmlType = "text/html;charset=UTF-8";
// How long a client may leave the answer unread: the console's own receive limit. A client
// copying a large answer into a bigger buffer stops reading for seconds.
constexpr std::chrono::seconds kSendTimeout(30);

// The slash behind the prefix must be there: "/manage/user/login" is managed, while "/manage"
// alone and "/managed/user" are not. The size test comes first, so the index stays inside the
// path.
bool isManaged(const std::string& path)
{
    return path.size() > kManagePrefix.size() && path.compare(0, kManagePrefix.size(), kManagePrefix) == 0
           && path[kManagePrefix.size()] == '/';
}

std::string routeOf(const std::string& path)
{
    return isManaged(path) ? path.substr(kManagePrefix.size()) : path;
}

// httplib files the peer's addresses among the headers; they were not sent.
bool isPseudoHeader(const std::string& name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// The first fault of the kind wins; null when the list holds none. The result points into the
// caller's vector and is good only while that stands unchanged.
const Fault* findFault(const std::vector<Fault>& faults, FaultKind kind)
{
    for (const auto& fault : faults)
        if (fault.kind == kind)
            return &fault;
    return nullptr;
}

std::string errorPage(int status, const std::string& text)
{
    const std::string title = std::to_string(status) + " " + text;
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body><h1>" + title
           + "</h1><hr><p>back-office server</p></body></html>";
}

// Exactly 32 characters, since SessionCipher takes 16 for the key and 16 for the initialisation
// vector and would fill up a shorter text with zero bytes. An 'A' is refused where an 'a' passes.
bool isSessionKey(const std::string& key)
{
    if (key.size() != 32)
        return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

Answer forcedAnswer(int code)
{
    return Answer::error(code, code == kCodeTokenExpired ? "token不存在或已过期" : "服务器返回错误");
}

// The answer's JSON text, with the faults that change it applied; without them, read from the
// rows as it is sent.
std::unique_ptr<PlainText> answerText(const Answer& answer, const std::vector<Fault>& faults)
{
    if (findFault(faults, FaultKind::GarbageJson))
        return std::make_unique<StringText>("<html>服务器繁忙</html>{\"code\":0,");
    if (!findFault(faults, FaultKind::WrongType) && !findFault(faults, FaultKind::DropField))
        return std::make_unique<AnswerText>(answer);
    Json::Value json = answer.toJson();
    for (const auto& fault : faults) {
        if (fault.kind == FaultKind::WrongType)
            applyWrongType(json, fault.field, fault.replacement);
        else if (fault.kind == FaultKind::DropField)
            applyDropField(json, fault.field);
    }
    return std::make_unique<StringText>(jsonText(json));
}

// Faults that change the sealed bytes or how they go out; without them an answer is sent
// as it is sealed.
bool changesTheSealedBody(const std::vector<Fault>& faults)
{
    return findFault(faults, FaultKind::WrongKey) || findFault(faults, FaultKind::BadBase64)
           || findFault(faults, FaultKind::CutConnection);
}

}  // namespace

std::string defaultDataPath()
{
    return std::string(TESTSERVER_DIR) + "/data/demo.json";
}

std::string defaultPrivateKeyPath()
{
    return std::string(TESTSERVER_DIR) + "/keys/test_private.pem";
}

// What keyExchange() and managed() leave for serve() to send: either page or text is set. Refusals
// with a code keep status 200, and the client sees them by the code inside the JSON.
struct Server::Reply {
    int status = 200;
    std::optional<int> code;                // the answer's code, for the record
    std::unique_ptr<PlainText> text;        // the answer's JSON text
    std::string page;                       // an HTML page instead of JSON
    std::optional<std::string> sessionKey;  // set: the answer travels encrypted under it

    // The code is kept as it was before the faults, so the record shows what the server decided
    // even when the text sent is garbage.
    void answer(const Answer& answer, const std::vector<Fault>& faults)
    {
        code = answer.code;
        text = answerText(answer, faults);
    }
};

// m_options is declared before m_sessions and so filled first; the lifetime is read from the
// member because the parameter has been moved from.
Server::Server(ServerOptions options)
    : m_options(std::move(options)), m_sessions(m_options.loginLifetime), m_http(std::make_unique<httplib::Server>())
{
    for (const auto addFamily : kRouteFamilies)
        addFamily(m_routes);
    m_http->set_keep_alive_timeout(1);
    m_http->set_write_timeout(kSendTimeout);
    // Address reuse for a quick restart, but never port sharing: a second server started on
    // a port in use must fail, not take half of the first one's connections.
    m_http->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Bodies are read through a content reader: cpp-httplib refuses a form-encoded body over
    // 8 KiB on its plain path, and a real server takes a whole fee template in one upload.
    m_http->Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& readContent) {
        // The request comes in const and without its body, so a copy collects the pieces;
        // returning true asks for the next one.
        httplib::Request whole = request;
        readContent([&whole](const char* data, size_t length) {
            whole.body.append(data, length);
            return true;
        });
        serve(whole, response);
    });
}

Server::~Server()
{
    stop();
}

bool Server::load(std::string& error)
{
    return m_privateKey.loadPemFile(m_options.privateKeyPath, error) && m_data.loadFile(m_options.dataPath, error, m_options.scaleRows);
}

int Server::bind(const std::string& host, int port)
{
    if (port == 0)
        return m_http->bind_to_any_port(host);
    return m_http->bind_to_port(host, port) ? port : -1;
}

void Server::run()
{
    m_http->listen_after_bind();
}

void Server::stop()
{
    {
        // Set under the mutex that delay() waits with; otherwise a thread between its test and its
        // sleep could miss the wake-up. Delayed answers are released before m_http stops, because
        // the serving loop ends only once its workers have returned.
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopped.notify_all();
    m_http->stop();
}

void Server::delay(std::chrono::milliseconds length)
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    m_stopped.wait_for(lock, length, [this] { return m_stopping; });
}

bool Server::isRunning() const
{
    return m_http->is_running();
}

void Server::serve(const httplib::Request& request, httplib::Response& response)
{
    const auto started = std::chrono::steady_clock::now();
    RecordedRequest record;
    record.path = request.path;
    record.route = routeOf(request.path);
    for (const auto& header : request.headers)
        if (!isPseudoHeader(header.first))
            record.headers.emplace_back(header.first, header.second);
    record.body = request.body;

    const std::vector<Fault> faults = m_faults.take(record.route);
    Reply reply;
    if (request.path == kKeyExchangePath) {
        reply = keyExchange(request, record, faults);
    } else if (isManaged(request.path)) {
        reply = managed(request, record, faults);
    } else {
        record.error = "unknown path";
        reply.status = 404;
        reply.page = errorPage(404, "Not Found");
    }
    if (reply.code)
        record.answerCode = *reply.code;
    // Recorded before any delay and before the answer goes out, so a client that holds its answer
    // finds the request already in the log.
    m_requests.add(record);

    // Delays add up: faults of 200 and 300 ms hold the answer back for 500 ms. The handler's mutex
    // is free by now, so other requests go on meanwhile.
    for (const auto& fault : faults)
        if (fault.kind == FaultKind::Delay)
            delay(std::chrono::milliseconds(fault.value));

    std::string body;
    std::string type;
    // This fault beats whatever the request produced, but the handler has already run, so its
    // changes to the data stand.
    if (const Fault* httpError = findFault(faults, FaultKind::HttpError)) {
        reply.status = httpError->value;
        body = errorPage(httpError->value, "Error");
        type = kHtmlType;
    } else if (!reply.page.empty()) {
        body = reply.page;
        type = kHtmlType;
    } else if (reply.sessionKey && !changesTheSealedBody(faults)) {
        // Only hands httplib the source of the body; the text is enciphered after serve() returns,
        // so the time logged leaves out the sending.
        response.status = reply.status;
        streamSealed(std::move(reply.text), *reply.sessionKey, response);
        logLine(record, reply.status, std::chrono::steady_clock::now() - started);
        return;
    } else {
        // With page empty, one of the answer() calls has set text, which sealBody() reads without
        // a test.
        body = sealBody(reply, faults);
        type = reply.sessionKey ? kCipherType : kJsonType;
    }
    response.status = reply.status;
    if (findFault(faults, FaultKind::CutConnection)) {
        // Content-Length announces the whole answer; half of it goes out before the close.
        auto shared = std::make_shared<std::string>(std::move(body));
        response.set_content_provider(shared->size(), type,
                                      [shared](size_t, size_t, httplib::DataSink& sink) {
                                          sink.write(shared->data(), shared->size() / 2);
                                          return false;
                                      });
    } else {
        response.set_content(body, type);
    }
    logLine(record, reply.status, std::chrono::steady_clock::now() - started);
}

// record.error doubles as the failure flag: the checks on the key stop at the first that fails,
// and the client gets one code for them all while the reason goes to the record. sessionKey stays
// unset, so the answer travels as plain JSON.
Server::Reply Server::keyExchange(const httplib::Request& request, RecordedRequest& record,
                                  const std::vector<Fault>& faults)
{
    Reply reply;
    std::string error;
    if (!parseFormBody(request.body, record.fields, error)
        || !(record.fields.size() == 1 && record.fields[0].name == "paramKey")) {
        record.error = error.empty() ? "the body must be the single field \"paramKey\"" : error;
        reply.answer(Answer::error(kCodeBadFields, "参数错误"), faults);
        return reply;
    }
    std::string cipher;
    std::string key;
    if (!decodeBase64(record.fields[0].value, cipher) || cipher.size() != m_privateKey.size()) {
        record.error = "\"paramKey\" is not the Base64 of one RSA block";
    } else if (!m_privateKey.decrypt(cipher, key)) {
        record.error = "\"paramKey\" does not decrypt under the server's key";
    } else if (!isSessionKey(key)) {
        record.error = "the session key is not 32 lower-case hexadecimal characters";
    }
    if (!record.error.empty()) {
        reply.answer(Answer::error(kCodeBadSessionKey, "密钥交换失败"), faults);
        return reply;
    }
    record.plainBody = key;
    reply.answer(Answer::ok(m_sessions.addGatewaySession(key)), faults);
    return reply;
}

// The checks run from the outside in, each relying on the one before: the token gives the key, the
// key opens the envelope, the envelope holds the fields. An unknown path therefore gets its 404
// only after the body was opened and parsed.
Server::Reply Server::managed(const httplib::Request& request, RecordedRequest& record,
                              const std::vector<Fault>& faults)
{
    Reply reply;
    const std::string gatewayToken = request.get_header_value("eToken");
    // Set before the remaining checks, so that later refusals with a code travel sealed; without a
    // known token there is no key and the refusal goes out plain.
    reply.sessionKey = m_sessions.sessionKey(gatewayToken);
    if (!reply.sessionKey) {
        record.error = gatewayToken.empty() ? "no \"eToken\" header" : "unknown gateway token";
        reply.answer(Answer::error(kCodeBadGatewayToken, "网关令牌无效"), faults);
        return reply;
    }
    const SessionCipher cipher(*reply.sessionKey);
    std::string error;
    if (!openEnvelope(request.body, cipher, record.plainBody, error)) {
        record.error = error;
        reply.answer(Answer::error(kCodeBadEnvelope, "请求数据无法解密"), faults);
        return reply;
    }
    if (!parseFormBody(record.plainBody, record.fields, error)) {
        record.error = "inner body: " + error;
        reply.answer(Answer::error(kCodeBadFields, "参数错误"), faults);
        return reply;
    }
    const Route* route = m_routes.find(record.route);
    if (!route) {
        record.error = "unknown path";
        reply.status = 404;
        reply.page = errorPage(404, "Not Found");
        return reply;
    }
    if (!checkFieldOrder(*route, record.fields, error)) {
        record.error = error;
        reply.answer(Answer::error(kCodeBadFields, "参数错误: " + error), faults);
        return reply;
    }
    std::string loginToken;
    std::optional<LoginSession> login;
    if (route->needsLogin) {
        // The token is taken by position, not by name, and front() needs a field to exist, so this
        // must stay behind checkFieldOrder(). Passing the gateway token too ties a login to its
        // key exchange.
        loginToken = record.fields.front().value;
        login = m_sessions.useLogin(gatewayToken, loginToken);
        if (!login) {
            record.error = "login token unknown, expired or of another key exchange";
            reply.answer(Answer::error(kCodeTokenExpired, "token不存在或已过期"), faults);
            return reply;
        }
    }
    // After the checks, so a faulty request still gets its own refusal, and before the handler, so
    // a forced code runs no handler.
    if (const Fault* forced = findFault(faults, FaultKind::ForceCode)) {
        reply.answer(forcedAnswer(forced->value), faults);
        return reply;
    }
    // Handlers work on m_data one at a time, and withData() takes the same mutex. A handler must
    // not call withData(), as one thread cannot lock a std::mutex twice.
    std::lock_guard<std::mutex> lock(m_handlerMutex);
    // The login pointer leads to the local optional and is null on routes without a login; a
    // handler must not keep it past the call.
    RequestContext context {record.route, record.fields, gatewayToken, loginToken, login ? &*login : nullptr,
                            m_data, m_sessions};
    try {
        reply.answer(route->handler(context), faults);
    } catch (const std::exception& failure) {
        record.error = std::string("handler failed: ") + failure.what();
        reply.answer(Answer::error(kCodeServerError, "服务器内部错误"), faults);
    }
    return reply;
}

std::string Server::sealBody(Reply& reply, const std::vector<Fault>& faults) const
{
    if (!reply.sessionKey)
        return readRest(*reply.text);
    // The digest is again 32 hexadecimal characters, so the wrongly sealed text still has proper
    // Base64 and whole blocks and goes wrong only at decryption.
    const std::string key = findFault(faults, FaultKind::WrongKey) ? md5Hex(*reply.sessionKey) : *reply.sessionKey;
    std::string sealed = SessionCipher(key).seal(readRest(*reply.text));
    if (findFault(faults, FaultKind::BadBase64))
        sealed.insert(sealed.size() / 2, "*#!");
    return sealed;
}

void Server::streamSealed(std::unique_ptr<PlainText> text, const std::string& sessionKey, httplib::Response& response)
{
    // std::function needs a copyable callable and SealStream is not one, hence the shared pointer.
    // The temporary cipher may go at once, as the stream makes its own context from it. httplib
    // asks for pieces until sealedSize() bytes are sent, so they must add up to exactly that.
    auto stream = std::make_shared<SealStream>(SessionCipher(sessionKey), std::move(text));
    response.set_content_provider(stream->sealedSize(), kCipherType,
                                  [stream, piece = std::string()](size_t, size_t, httplib::DataSink& sink) mutable {
                                      piece.clear();
                                      return stream->next(piece) && sink.write(piece.data(), piece.size());
                                  });
}

void Server::logLine(const RecordedRequest& record, int status, std::chrono::steady_clock::duration took)
{
    if (!m_options.log)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    std::lock_guard<std::mutex> lock(m_logMutex);
    *m_options.log << std::put_time(&local, "%H:%M:%S") << " POST " << record.path << " HTTP " << status
                   << " code " << record.answerCode << ' ' << ms << " ms";
    if (!record.error.empty())
        *m_options.log << " refused: " << record.error;
    *m_options.log << std::endl;
}

}  // namespace testserver
