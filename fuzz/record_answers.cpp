// Records seeds for the answer targets from the loopback server: logs in as the demo
// administrator through the real gateway, sends the queries of every family (and a few
// changes, some refused), and writes each code's first answers into fuzz/corpus/:
//   fuzz_answer     the JSON to be sealed (flags 3), the server's own wire text re-sealed
//                   under the targets' key (flags 1), and code 5 in the clear;
//   fuzz_nav_tree   the tree answers; fuzz_statement the statement's "result";
//   fuzz_report_cells the report lists; fuzz_risk_rule the variety tree.
// Run it from the source folder: build-fuzz/bin/record_answers
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>

#include <json/json.h>

#include "fixture.h"
#include "fuzz_session.h"

namespace {

// Caps what is kept for each code, not what is counted: a third answer of the same code still ends
// a wait in Ask, but its text is dropped.
constexpr int kAnswersPerCode = 2;

// Sits between the real view and its answers. Ask blocks the calling thread while OnResponse
// stores, counts and wakes it, so the maps both of them touch are guarded by m_lock.
class RecordingView : public CViewData {
public:
    // Works in three steps: keep the plain text, let the base class handle the answer, then count
    // it. The count rises last, so once Ask returns, the base class has finished with that answer;
    // SendQueries relies on this when it reads the template cache.
    void OnResponse(bool ok, const wchar_t* message, const char* data, int requestId) override
    {
        const int code = RequestCodeOf(requestId);
        if (ok && data) {
            // The answer to the key exchange is stored as it came; the answers of the other codes
            // are decrypted with the session key first.
            std::string plain = code == REQ_GATEWAY_PARAM_SAVE_KEY ? data : CCodeFile::AESDecrypt(data, SessionKey().c_str());
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_answers[code].size() < kAnswersPerCode)
                m_answers[code].push_back(std::move(plain));
        }
        // Runs without m_lock held, since the guard above ended with its block. Whatever the base
        // class does here cannot deadlock on this class's lock.
        CViewData::OnResponse(ok, message, data, requestId);
        std::lock_guard<std::mutex> hold(m_lock);
        m_last = code;
        // Counts answers that are not ok as well, so a refused request ends its wait instead of
        // running into the timeout.
        ++m_count[code];
        m_arrived.notify_all();
    }

    // Sends through `send` and waits for an answer of `code`.
    template <typename Send>
    void Ask(int code, Send send)
    {
        int before;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // The count is taken before sending, because the answer may arrive before the wait
            // starts. With before = 1 and an answer during send(), the count is already 2 and the
            // wait returns at once.
            before = m_count[code];
        }
        // Must run with the lock released, or OnResponse could not record an answer that arrives
        // while the request is still being sent.
        send();
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate also guards against spurious wakeups and answers of other codes. After 20
        // seconds without an answer the code is only reported, and the recording goes on with the
        // next query.
        if (!m_arrived.wait_for(lock, std::chrono::seconds(20), [&] { return m_count[code] > before; }))
            std::cerr << "no answer for code " << code << "\n";
    }

    std::map<int, std::vector<std::string>> Answers()
    {
        // Hands out a copy made under the lock, so the caller can walk it while late answers still
        // come in.
        std::lock_guard<std::mutex> hold(m_lock);
        return m_answers;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    // Plain texts by request code, in order of arrival; a code gets an entry only once an ok
    // answer with data has come.
    std::map<int, std::vector<std::string>> m_answers;
    // Answers seen by code, ok or not. It only grows, and a code not seen yet starts at 0.
    std::map<int, int> m_count;
    int m_last = -1;
};

void Write(const std::string& target, const std::string& name, const std::string& bytes)
{
    // The path is relative, so the seeds land under the current directory. A file of the same name
    // is overwritten, which lets a second run refresh the corpus.
    const std::filesystem::path folder = std::filesystem::path("fuzz/corpus") / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The input of the answer targets: the text, then the flags and the code byte (the data
// provider reads integers from the end).
std::string AnswerSeed(const std::string& text, int flags, int code)
{
    // Each number takes one byte. The text "{}" with flags 3 and code 5 becomes the four bytes 7B
    // 7D 03 05, and a provider reading from the end meets 05 first.
    return text + char(flags) + char(code);
}

// Applies to each list on its own: a "result" with two lists of five rows keeps three rows in
// both.
constexpr Json::ArrayIndex kRowsKept = 3;

std::string Compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// The answer with every list of its "result" cut to a few rows (the trees stay whole), so
// the seeds stay small; a text that is no JSON object as it came.
std::string Trimmed(const std::string& answer, Json::Value* result = nullptr)
{
    // When the text is returned early, `result` is left untouched, so a caller's fresh value stays
    // null.
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(answer.data(), answer.data() + answer.size(), &root, nullptr) || !root.isObject())
        return answer;
    // A reference into root, so the cuts below change what is written at the end. Where "result"
    // is missing, jsoncpp's operator[] adds it as null.
    Json::Value& body = root["result"];
    if (body.isArray() && body.size() > kRowsKept)
        body.resize(kRowsKept);
    // Only lists directly under "result" are cut, not lists nested deeper. "groups" is skipped
    // because it holds a tree, which must stay whole.
    if (body.isObject())
        for (const std::string& key : body.getMemberNames())
            if (key != "groups" && body[key].isArray() && body[key].size() > kRowsKept)
                body[key].resize(kRowsKept);
    // Copied after the cuts, so the seeds made from `result` are as small as those made from the
    // whole text.
    if (result)
        *result = body;
    // The text is written anew from the parsed value, so spacing and member order can differ from
    // what the server sent.
    return Compact(root);
}

// Needs a logged-in view. The requests go out one at a time, each waiting for its answer, and the
// changes follow the queries so that the recorded lists show the server's data before them.
void SendQueries(RecordingView& view)
{
    const CRequestBody token = view.TokenBody();
    // For queries whose body is built by hand. Each call copies `token` and adds its own fields,
    // so no field of one query carries over into the next. The inner lambda may hold `body` by
    // reference because Ask runs it before returning.
    auto raw = [&](E_RequestCode code, CRequestBody body) { view.Ask(code, [&] { view.Send(code, body); }); };
    view.Ask(REQ_USER_QUERY_USER_RIGHTS, [&] { view.RequestQueryUserRights(); });
    view.Ask(REQ_SERVER_QUERY_ENCRYPT_KEYS, [&] { view.RequestQueryEncryptKeys(); });
    view.Ask(REQ_USER_REFRESH_TOKEN, [&] { view.RequestRefreshToken(); });
    view.Ask(REQ_USER_QUERY_GROUPS, [&] { view.RequestQueryGroups(); });
    view.Ask(REQ_USER_QUERY_USERS, [&] { view.RequestQueryUsers(1, 1, 5); });
    view.Ask(REQ_ACCOUNT_QUERY_ACCOUNTS, [&] { view.RequestQueryAccounts(1, 1, 5); });
    view.Ask(REQ_SUBACCOUNT_QUERY_ACCOUNTS, [&] { view.RequestQuerySubAccounts(5, 1, 5); });
    view.Ask(REQ_USER_QUERY_GROUP_BY_ID, [&] { view.RequestQueryGroupById(2); });
    view.Ask(REQ_USER_QUERY_RIGHTS, [&] { view.RequestQueryRights(2); });
    view.Ask(REQ_USER_QUERY_USER_BY_ID, [&] { view.RequestQueryUserById(2); });
    view.Ask(REQ_ACCOUNT_QUERY_ACCOUNT_TYPE, [&] { view.RequestQueryAccountType(); });
    view.Ask(REQ_ACCOUNT_QUERY_ACCOUNT_BY_ID, [&] { view.RequestQueryAccountById(1); });
    view.Ask(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS, [&] { view.RequestQueryAllocatableAccounts(5, 0); });
    view.Ask(REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS_TYPE1, [&] { view.RequestQueryAllocatableAccountsType1(5); });
    view.Ask(REQ_ACCOUNT_QUERY_FUNDS, [&] { view.RequestQueryAccountFunds(5, 1); });
    view.Ask(REQ_SUBACCOUNT_QUERY_ACCOUNT_BY_ID, [&] { view.RequestQuerySubAccountById(1); });
    view.Ask(REQ_SUBACCOUNT_QUERY_FUNDS, [&] { view.RequestQuerySubAccountFunds(1); });
    view.Ask(REQ_FEE_QUERY_TEMPLATES, [&] { view.RequestQueryFeeTemplates(); });
    view.Ask(REQ_FEE_QUERY_TMPS, [&] { view.RequestQueryFeeTmps(2); });
    view.Ask(REQ_MARGIN_QUERY_TEMPLATES, [&] { view.RequestQueryMarginTemplates(); });
    view.Ask(REQ_MARGIN_QUERY_TMPS, [&] { view.RequestQueryMarginTmps(2); });
    view.Ask(REQ_RATE_QUERY_TEMPLATES, [&] { view.RequestQueryRateTemplates(); });
    view.Ask(REQ_RATE_QUERY_TMPS, [&] { view.RequestQueryRateTmps(2); });
    view.Ask(REQ_RATE_QUERY_RATE_BY_ID, [&] { view.RequestQueryRateById(301); });
    // Ids for the fee and margin row queries: the first item of the first group that has one, from
    // the template lists asked for above. Without such an item the id stays 0 and the query is
    // sent with that.
    int feeTemplate = 0, marginTemplate = 0;
    {
        // Held only while the groups are scanned and released before the next Ask, so that
        // handling the next answer never has to wait for it.
        auto lock = view.LockCache();
        for (const IdNameGroup& group : view.m_feeTemplates)
            if (!group.items.empty() && !feeTemplate)
                feeTemplate = group.items.front().id;
        for (const IdNameGroup& group : view.m_marginTemplates)
            if (!group.items.empty() && !marginTemplate)
                marginTemplate = group.items.front().id;
    }
    view.Ask(REQ_FEE_QUERY_FEES, [&] { view.RequestQueryFees(feeTemplate, 1, 3); });
    view.Ask(REQ_MARGIN_QUERY_MARGINS, [&] { view.RequestQueryMargins(marginTemplate, 1, 3); });
    view.Ask(REQ_RISK_QUERY_LIST, [&] { view.RequestQueryRiskList(0, 1, 5); });
    view.Ask(REQ_RISK_QUERY_RISK_BY_ID, [&] { view.RequestQueryRiskById(2); });
    view.Ask(REQ_RISK_QUERY_VARIETYS, [&] { view.RequestQueryVarietys(); });
    view.Ask(REQ_RISK_QUERY_LOADED_RISKS, [&] { view.RequestQueryLoadedRisks(1, 1); });
    view.Ask(REQ_REPORT_QUERY_GROUPS, [&] { view.RequestQueryReportGroups(); });
    const CString day(L"2026-11-03");
    view.Ask(REQ_REPORT_QUERY_DEALS, [&] { view.RequestQueryDeals(day, 5, 1, 0, 1, 3); });
    view.Ask(REQ_REPORT_QUERY_ORDERS, [&] { view.RequestQueryOrders(day, 5, 1, 0, 1, 3); });
    view.Ask(REQ_REPORT_QUERY_HOLDS, [&] { view.RequestQueryHolds(day, 5, 1, 0, 1, 3); });
    view.Ask(REQ_REPORT_QUERY_TRADE_DAYS, [&] { view.RequestQueryTradeDays(L"2026-11-02", L"2026-11-06"); });
    raw(REQ_REPORT_QUERY_FUNDS, CRequestBody(token).Int("id", 5).Int("type", 1).Int("pageNum", 1).Int("pageSize", 3).Text("date", std::string("2026-11-03"))
                                    .Text("sort", std::string()).Text("sortOrder", std::string()));
    raw(REQ_REPORT_QUERY_CHANGE_CASHS, CRequestBody(token).Int("id", 5).Int("type", 1).Int("pageNum", 1).Int("pageSize", 3).Text("startDate", std::string("2026-10-12"))
                                           .Text("endDate", std::string("2026-11-30")));
    raw(REQ_REPORT_QUERY_NET_WORTH, CRequestBody(token).Int("id", 5).Int("type", 1).Int("pageNum", 1)
                                        .Int("pageSize", 3).Text("startDate", std::string("2026-11-02")).Text("endDate", std::string("2026-11-06")));
    raw(REQ_REPORT_QUERY_FINAL_DATA, CRequestBody(token).Int("id", 5).Int("type", 1).Int("sType", 1)
                                         .Text("tradeDay", std::string("2026-11-03")));
    view.Ask(REQ_LOG_QUERY_OPERATE_LOGS, [&] { view.RequestQueryOperateLogs(LogQuery{}); });
    view.Ask(REQ_LOG_QUERY_CURRENT_LOGS, [&] { view.RequestQueryCurrentLogs(); });
    // Changes: refused ones (unknown ids, a name in use) and accepted ones.
    view.Ask(REQ_USER_DEL_GROUP, [&] { view.RequestDelGroup(99999); });
    view.Ask(REQ_USER_ADD_GROUP, [&] { view.RequestAddGroup(2, "fuzz", "", 0, ""); });
    view.Ask(REQ_FEE_DEL_TEMPLATE, [&] { view.RequestDelFeeTemplate(99999); });
    view.Ask(REQ_RISK_DEL_RISK, [&] { view.RequestDelRisk(99999); });
    view.Ask(REQ_SUBACCOUNT_RESET_HIGHEST, [&] { view.RequestResetHighest(1); });
    // Stands last, since the requests before it need the session that this one ends.
    view.Ask(REQ_USER_LOGOUT, [&] { view.RequestLogout(); });
}

}  // namespace

// The order matters: the client starts, the key exchange comes before the login, and the login
// before the queries. The server is declared first, so it is destroyed last and outlives the
// session that talks to it.
int main()
{
    testserver::Fixture server;
    // A random key for this run only. The seeds do not depend on it: answers are decrypted on
    // arrival, and the wire seeds are encrypted under fuzz::kSessionKey.
    fuzz::SessionWithWindows<RecordingView> session(CCodeFile::GenerateRandmd5());
    RecordingView& view = session.view;
    const std::string url = server.baseUrl();
    // Widens the address character by character, which is enough for a plain ASCII URL.
    view.StartClient(CString(std::wstring(url.begin(), url.end())));
    view.Ask(REQ_GATEWAY_PARAM_SAVE_KEY, [&] { view.RequestSaveKey(CCodeFile::RSAEncrypt(view.SessionKey(), "")); });
    view.Ask(REQ_USER_LOGIN, [&] { view.RequestLogin("admin", CCodeFile::md5("123456")); });
    SendQueries(view);

    // The position in this array, not the code, becomes the last byte of a fuzz_nav_tree seed: the
    // report groups get 1. Reordering the array changes what the seeds select.
    const int treeCodes[] = {REQ_USER_QUERY_GROUPS, REQ_REPORT_QUERY_GROUPS, REQ_FEE_QUERY_TEMPLATES,
                             REQ_MARGIN_QUERY_TEMPLATES, REQ_RATE_QUERY_TEMPLATES};
    for (const auto& [code, answers] : view.Answers()) {
        for (size_t n = 0; n < answers.size(); ++n) {
            // Stays null when the answer is no JSON object; Compact then writes the text null.
            Json::Value result;
            const std::string text = Trimmed(answers[n], &result);
            // The code and the answer's place: the second answer of a code 12 would be named
            // "12-1".
            const std::string name = std::to_string(code) + "-" + std::to_string(n);
            // The key exchange yields this one seed only; it was never encrypted, so no sealed or
            // wire form is made.
            if (code == REQ_GATEWAY_PARAM_SAVE_KEY) {
                Write("fuzz_answer", name + "-plain", AnswerSeed(text, 1, code));
                continue;
            }
            Write("fuzz_answer", name + "-sealed", AnswerSeed(text, 3, code));
            // Encrypted after trimming, so the sealed and the wire seed of one answer carry the
            // same text by two routes.
            Write("fuzz_answer", name + "-wire", AnswerSeed(CCodeFile::AESEncrypt(text.c_str(), fuzz::kSessionKey), 1, code));
            for (int i = 0; i < int(std::size(treeCodes)); ++i)
                if (treeCodes[i] == code)
                    Write("fuzz_nav_tree", name, AnswerSeed(text, 3, i));
            // Besides the compact "result", the seed ends in one extra byte: 0 for a code's first
            // answer, 7 for a later one.
            if (code == REQ_REPORT_QUERY_FINAL_DATA || code == REQ_REPORT_QUERY_FINAL_DATA_EXPORT)
                Write("fuzz_statement", name, Compact(result) + char(n == 0 ? 0 : 7));
            // A range test on the numeric codes: every code numbered from the first to the second
            // counts as a report list, so renumbering them changes which seeds are written.
            if (code >= REQ_REPORT_QUERY_FUNDS && code <= REQ_REPORT_QUERY_HOLDS)
                Write("fuzz_report_cells", name, Compact(result));
            if (code == REQ_RISK_QUERY_VARIETYS)
                Write("fuzz_risk_rule", name, "SHFE,CU\\ 09:00:00\\ 15:00:00\\ " + text);
        }
    }
    // Counts the codes that gave at least one ok answer with data. Codes without an answer show
    // only on the error stream; the exit status is 0 either way.
    std::cout << view.Answers().size() << " codes recorded\n";
    return 0;
}
