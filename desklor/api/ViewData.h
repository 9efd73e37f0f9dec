#pragma once
// CViewData: the console's one session object. It loads and drives the gateway module,
// builds every request of the back-office service, opens every answer on the gateway's
// worker thread, keeps the answers in its caches and tells the registered windows.
//
// Threads. Builders run on the user-interface thread (and, for follow-ups, on the worker);
// OnResponse and every parser run on the gateway's worker thread. The caches (the members
// below and *m_pSession) are guarded by one lock: parsers write under LockCache() and post
// only after releasing it; windows read under LockCache() when their notification arrives.
// The window slots have their own lock (see Notification.h).
//
// Request families. The builders and parsers of each family are defined in their own file
// under families/ and registered in RequestFamilies.h; this header declares them all.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "GatewayLoader.h"
#include "JsonRead.h"
#include "Notification.h"
#include "Records.h"
#include "RequestBody.h"
#include "RequestCode.h"
#include "RequestLedger.h"
#include "RequestResult.h"
#include "RequestTable.h"
#include "SessionData.h"
#include "WholeList.h"
#include "cstring.h"
#include "reports/core/SettlementStatement.h"
#include "wardel/Wardel.h"

class CViewData : public iAuthNotify {
public:
    CViewData();
    virtual ~CViewData();
    CViewData(const CViewData&) = delete;
    CViewData& operator=(const CViewData&) = delete;

    // ---- gateway and envelope ------------------------------------------------------------
    // Loads the gateway on first use, registers this object as its callback and starts it
    // with `serverAddress`; true when a gateway runs. A later call starts it again: what an
    // earlier login attempt left queued or under way is dropped unanswered, so nothing of it
    // waits in front of the new key exchange or reaches the new server. A load failure
    // leaves no loader behind (the next call tries again) and its text in GatewayLoadError().
    bool StartClient(const CString& serverAddress);
    // Wraps `body` (a plain GBK form body) in the envelope and queues it under `requestId`
    // (a request code, or the id Send made for one: RequestCodeOf gives the code). While no
    // gateway is loaded it ends at once as a failed exchange with auth::SEND_FAILED_TEXT.
    virtual void SendRequest(int requestId, std::string body, std::wstring path);
    // The gateway's callback (worker thread): opens the answer, runs the code's parser and
    // the code-91 follow-up.
    void OnResponse(bool ok, const wchar_t* message, const char* data, int requestId) override;
    // Ends request `code` as failed with `text`, through its parser's path for a failed
    // exchange, so its receivers are told and no window waits for an answer that will not come.
    void FailRequest(int code, const wchar_t* text);

    void SetSessionKey(const std::string& key);
    std::string SessionKey() const;
    std::wstring GatewayToken() const;
    // The loader's text of the last failed load; empty when none failed.
    std::wstring GatewayLoadError() const;

    // ---- shared toolkit of the request families ----------------------------------------
    // The cache lock (recursive): hold it while reading or writing any cache.
    std::unique_lock<std::recursive_mutex> LockCache() const { return std::unique_lock<std::recursive_mutex>(m_cacheLock); }
    // "token=" followed by the login token.
    CRequestBody TokenBody() const;
    // SendRequest with the body and the code's path from the request table, under a ticket of
    // its own (logout keeps id 0, the gateway's quit request, and gets no ticket). `subject`
    // names the one object the request asks about (a group, row or template id), kNoSubject
    // for none; it comes back in the ticket of every notification of the answer.
    static constexpr int kNoSubject = RequestTicket::kNoSubject;
    RequestTicket Send(E_RequestCode code, const CRequestBody& body, int subject = kNoSubject);
    // The request bookkeeping (tickets, the last answer of each code, which answer fills each cache).
    const CRequestLedger& Requests() const { return m_requests; }
    // Under LockCache(), by a parser: `cache` now holds what the answer in hand put there.
    void RecordFill(const void* cache) { m_requests.RecordFill(cache, AnswerInHand()); }
    // Under LockCache(), by a window: `cache` holds what the answer of `ticket` put there.
    bool Filled(const void* cache, const RequestTicket& ticket) const { return m_requests.Filled(cache, ticket); }
    // The right key is in SessionData::m_rights (exact comparison).
    bool HasRight(const wchar_t* rightKey) const;

    CWindowSlot& Slot(E_WindowSlot slot);
    const CWindowSlot& Slot(E_WindowSlot slot) const;
    // The code's receiver is registered: the first receiver of its row, or for a
    // "first registered" row any of them. Parsers return at once when this is false.
    bool HasReceiver(E_RequestCode code) const;
    // Posts an integer to the code's receivers as the row delivers (each, or first registered).
    // A commandId of 0 posts under the code itself (the login dialog's codes use 1124-1126).
    void NotifyInteger(E_RequestCode code, LPARAM value, WPARAM commandId = 0);
    // Posts a new[] copy of `text` to the code's target window.
    void NotifyText(E_RequestCode code, WPARAM commandId, const std::string& text);
    // Posts the result to the code's target window, then, for a row with an integer copy to
    // the start-up dialog, its code to CDlgGetData when registered.
    void NotifyResult(E_RequestCode code, std::unique_ptr<RequestResult> result);
    // The answer of a tree query of the start-up fetch (codes 6 and 73): `value` (the
    // answer's code, 1 when the exchange failed or the answer could not be read) goes to
    // CLeftView; CDlgGetData, when registered, gets 0 only when the tree was stored and a
    // non-zero value otherwise, so the start-up fetch never waits for or miscounts it.
    void NotifyTreeAnswer(E_RequestCode code, int value, bool stored);
    // A new RequestResult for an answer: code 1 and the gateway's text when the exchange
    // failed; code 1 and a fixed text when the answer could not be read (no JSON object or
    // no integral "code"); otherwise the answer's "code" and its "message" when a string.
    static std::unique_ptr<RequestResult> MakeResult(bool ok, const wchar_t* message, const CAnswer& answer);
    // The same for an answer the one-pass reader read (a completed exchange).
    static std::unique_ptr<RequestResult> MakeResult(const wholelist::ListHead& head);
    // The common parser of the result kind: nothing when the receiver is not registered;
    // otherwise make the result, then under the cache lock run `emptyCache` (if given) and,
    // when the result's code is 0, `fillCache` (if given), and record that `cache` (if given,
    // the cache those two write) holds this answer's contents; then post the result.
    void RunResultParser(E_RequestCode code, bool ok, const wchar_t* message, CAnswer& answer,
                         const std::function<void()>& emptyCache = nullptr,
                         const std::function<void(CAnswer&)>& fillCache = nullptr, const void* cache = nullptr);

    // ---- codes 0-5: key exchange, login and session (families/SessionRequests.cpp) ------
    RequestTicket RequestLogout();
    RequestTicket RequestLogin(const std::string& account, const std::string& password);
    RequestTicket RequestRefreshToken();
    RequestTicket RequestQueryUserRights();
    RequestTicket RequestQueryEncryptKeys();
    // The key exchange of the session key last set; from now on only its answer keeps a
    // gateway token (that of an abandoned exchange would not match the key).
    RequestTicket RequestSaveKey(const std::string& paramKey);
    void ParseLogin(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseRefreshToken(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryUserRights(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryEncryptKeys(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseSaveKey(bool ok, const wchar_t* message, CAnswer& answer);

    // ---- risk-rule catalogue (RiskCatalogue.cpp) ----------------------------------------
    void BuildRiskRuleCatalogue();

    // ---- codes 6, 7, 10-18: groups and administrators (families/GroupRequests.cpp) -----
    RequestTicket RequestQueryGroups();
    RequestTicket RequestQueryUsers(int groupId, int pageNum, int pageSize);
    RequestTicket RequestAddGroup(int parentGroupId, std::string groupName, std::string remark, int subAccountNum, std::string subaccountRange);
    RequestTicket RequestDelGroup(int groupId);
    RequestTicket RequestModifyGroup(int groupId, std::string groupName, std::string remark, int subAccountNum, std::string subaccountRange);
    RequestTicket RequestQueryGroupById(int id);
    RequestTicket RequestQueryRights(int userId);
    RequestTicket RequestAddUser(CString account, CString pwd, CString accountName, CString ips, CString rights,
                        CString startMonitorRange, CString endMonitorRange, int multiLoginBool, int orgId);
    RequestTicket RequestQueryUserById(int id);
    RequestTicket RequestModifyUser(CString pwd, CString accountName, CString ips, CString rights, CString startMonitorRange,
                           CString endMonitorRange, int multiLoginBool, int userId);
    RequestTicket RequestDelUser(int id);
    void ParseQueryGroups(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryUsers(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseAddGroup(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseDelGroup(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseModifyGroup(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryGroupById(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryRights(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseAddUser(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryUserById(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseModifyUser(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseDelUser(bool ok, const wchar_t* message, CAnswer& answer);

    // ---- codes 8, 19-29: master accounts (families/AccountRequests.cpp) -----------------
    RequestTicket RequestQueryAccounts(int groupId, int pageNum, int pageSize);
    RequestTicket RequestQueryAccountType();
    RequestTicket RequestAddAccount(CString account, CString pwd, CString initialFunds, CString initialInvestment,
                           CString priorityFunds, CString manageFees, CString escrowFees, CString qsid, int groupId,
                           int accountTypeId);
    RequestTicket RequestQueryAccountById(int id);
    RequestTicket RequestUpdateAccount(int id, int accountTypeId, double initialFunds, double initialInvestment,
                              double priorityFunds, double manageFees, double escrowFees, CString pwd, CString qsid);
    RequestTicket RequestModifyAccount(CString pwd, CString manageFees, CString escrowFees, int isRemovalFee,
                              int isPreventAutoDeal, int id);
    RequestTicket RequestDelAccount(int id);
    RequestTicket RequestQueryAllocatableAccounts(int groupId, int type);
    RequestTicket RequestAllocationAccount(int groupId, int priId);
    RequestTicket RequestDelAlloAccount(int groupId, int priId);
    RequestTicket RequestQueryAccountFunds(int groupId, int priId);
    RequestTicket RequestChangeAccountFunds(int groupId, int priId, int direction, CString currency, CString allocatableFunds,
                                   CString priorityFunds, CString initialInvestment);
    void ParseQueryAccounts(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryAccountType(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseAddAccount(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryAccountById(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseUpdateAccount(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseModifyAccount(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseDelAccount(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryAllocatableAccounts(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseAllocationAccount(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseDelAlloAccount(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryAccountFunds(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseChangeAccountFunds(bool ok, const wchar_t* message, CAnswer& answer);

    // ---- codes 9, 30-37: sub-accounts (families/SubAccountRequests.cpp) -----------------
    RequestTicket RequestQuerySubAccounts(int groupId, int pageNum, int pageSize);
    RequestTicket RequestAddSubAccount(CString pwd, CString name, CString macAddr, CString remark, int groupId, int account,
                              int priAccountId, int isShowFees);
    RequestTicket RequestQuerySubAccountById(int id);
    RequestTicket RequestModifySubAccount(CString pwd, CString name, CString macAddr, CString remark, int groupId, int id,
                                 int priAccountId, int isShowFees);
    RequestTicket RequestDelSubAccount(int id);
    RequestTicket RequestQuerySubAccountFunds(int id);
    RequestTicket RequestChangeSubAccountFunds(int id, int direction, int IsHistoryTotalFunds, CString currency,
                                      CString allocatableFunds, CString priorityFunds, CString initialInvestment,
                                      CString remark);
    RequestTicket RequestResetHighest(int id);
    RequestTicket RequestResetHisHighest(int id);
    void ParseQuerySubAccounts(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseAddSubAccount(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQuerySubAccountById(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseModifySubAccount(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseDelSubAccount(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQuerySubAccountFunds(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseChangeSubAccountFunds(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseResetHighest(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseResetHisHighest(bool ok, const wchar_t* message, CAnswer& answer);

    // ---- codes 38-55: fee and margin templates (families/TemplateRequests.cpp) ----------
    // The ticket of a change names what it changed, so the refresh after it asks for that
    // object: a template's addition or import its group, a template's change or removal the
    // template, a row's change its template (and so for the rate templates below).
    RequestTicket RequestQueryFeeTmps(int groupId);
    RequestTicket RequestQueryFeeTemplates();
    RequestTicket RequestAddFeeTemplate(int groupId, std::string name);
    RequestTicket RequestModifyFeeTemplate(int id, std::string name);
    RequestTicket RequestDelFeeTemplate(int id);
    RequestTicket RequestQueryFees(int templateId, int pageNum, int pageSize);
    RequestTicket RequestModifyFee(const TemplateRateRow& row, int tmpId, int isUseAllMonth, int isUserAllTemplate);
    RequestTicket RequestLoadFee(int id, int accountId);
    RequestTicket RequestUploadFeeTmps(int groupId, std::string name, std::string file);
    RequestTicket RequestQueryMarginTmps(int groupId);
    RequestTicket RequestQueryMarginTemplates();
    RequestTicket RequestAddMarginTemplate(int groupId, std::string name);
    RequestTicket RequestModifyMarginTemplate(int id, std::string name);
    RequestTicket RequestDelMarginTemplate(int id);
    RequestTicket RequestQueryMargins(int templateId, int pageNum, int pageSize);
    RequestTicket RequestModifyMargin(const TemplateRateRow& row, int tmpId, int isUseAllMonth, int isUserAllTemplate);
    RequestTicket RequestLoadMargin(int id, int accountId);
    RequestTicket RequestUploadMarginTmps(int groupId, std::string name, std::string file);
    void ParseQueryFeeTmps(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryFeeTemplates(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseAddFeeTemplate(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseModifyFeeTemplate(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseDelFeeTemplate(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryFees(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseModifyFee(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseLoadFee(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseUploadFeeTmps(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryMarginTmps(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryMarginTemplates(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseAddMarginTemplate(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseModifyMarginTemplate(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseDelMarginTemplate(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryMargins(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseModifyMargin(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseLoadMargin(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseUploadMarginTmps(bool ok, const wchar_t* message, CAnswer& answer);

    // ---- codes 56-63: exchange-rate templates (families/RateRequests.cpp) ---------------
    RequestTicket RequestQueryRateTmps(int groupId);
    RequestTicket RequestQueryRateTemplates();
    RequestTicket RequestQueryRateById(int id);
    RequestTicket RequestAddRate(int groupId, std::string name, const double rates[6]);
    RequestTicket RequestModifyRate(int id, std::string name, const double rates[6]);
    RequestTicket RequestDelRate(int id);
    RequestTicket RequestLoadRate(int templateId, int accountId, int accountType);
    void ParseQueryRateTmps(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryRateTemplates(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryRateById(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseAddRate(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseModifyRate(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseDelRate(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseLoadRate(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryCurrencies(bool ok, const wchar_t* message, CAnswer& answer);

    // ---- codes 64-72: risk rules (families/RiskRequests.cpp) ----------------------------
    RequestTicket RequestQueryRiskList(int type, int pageNum, int pageSize);
    RequestTicket RequestAddRisk(const RiskRuleDetail& rule);
    RequestTicket RequestQueryRiskById(int id);
    RequestTicket RequestModifyRisk(const RiskRuleDetail& rule);
    // A rule's change names its category (the rule's type) in its ticket, as its removal does
    // with `category`: the rule list refreshed after it is that category's.
    RequestTicket RequestDelRisk(int id, int category);
    RequestTicket RequestLoadRisks(std::string ids, int type, int accountId);
    RequestTicket RequestUnloadRisks(std::string ids, int type, int accountId);
    RequestTicket RequestQueryVarietys();
    RequestTicket RequestQueryLoadedRisks(int type, int accountId);
    void ParseQueryRiskList(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseAddRisk(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryRiskById(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseModifyRisk(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseDelRisk(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseLoadRisks(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseUnloadRisks(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryVarietys(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryLoadedRisks(bool ok, const wchar_t* message, CAnswer& answer);

    // ---- codes 73-84, 90: reports and the operation log (families/ReportRequests.cpp) ---
    RequestTicket RequestQueryReportGroups();
    RequestTicket RequestQueryReportFunds(CString date, CString sort, CString sortOrder, int id, int type, int account,
                                 int pageNum, int pageSize);
    RequestTicket RequestQueryChangeCashs(CString startDate, CString endDate, int id, int type, int account, int pageNum,
                                 int pageSize);
    RequestTicket RequestQueryDeals(CString date, int id, int type, int account, int pageNum, int pageSize);
    RequestTicket RequestQueryOrders(CString date, int id, int type, int account, int pageNum, int pageSize);
    RequestTicket RequestQueryNetWorth(CString startDate, CString endDate, int id, int type, int priId, int pageNum,
                              int pageSize);
    RequestTicket RequestQueryHolds(CString date, int id, int type, int account, int pageNum, int pageSize);
    RequestTicket RequestExportReportFunds(CString date, CString sort, CString sortOrder, int id, int type, int account,
                                  CString startDate, CString endDate);
    RequestTicket RequestExportChangeCashs(CString startDate, CString endDate, int id, int type, int account);
    RequestTicket RequestExportDeals(CString date, int id, int type, int account, CString startDate, CString endDate);
    RequestTicket RequestExportOrders(CString date, int id, int type, int account, CString startDate, CString endDate);
    RequestTicket RequestExportNetWorth(CString startDate, CString endDate, int id, int type, int account);
    RequestTicket RequestQueryOperateLogs(const LogQuery& query);
    void ParseQueryReportGroups(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryReportFunds(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryChangeCashs(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryDeals(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryOrders(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryNetWorth(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryHolds(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseExportReportFunds(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseExportChangeCashs(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseExportDeals(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseExportOrders(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseExportNetWorth(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryOperateLogs(bool ok, const wchar_t* message, CAnswer& answer);

    // ---- codes 85-89, 91: statements, position change, current logs, batch export
    //      (families/StatementRequests.cpp) ----------------------------------------------
    RequestTicket RequestQueryAllocatableAccountsType1(int groupId);
    RequestTicket RequestModifyHold(std::string holdIds, int holdVolume, int type);
    RequestTicket RequestQueryFinalData(int id, int type, int account, int sType, CString tradeDay, CString startDate,
                               CString endDate);
    RequestTicket RequestQueryTradeDays(CString startDate, CString endDate);
    RequestTicket RequestExportFinalData(int id, int type, int account, std::string tradeDay);
    RequestTicket RequestQueryCurrentLogs();
    void ParseQueryAllocatableAccountsType1(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseModifyHold(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryFinalData(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseQueryTradeDays(bool ok, const wchar_t* message, CAnswer& answer);
    void ParseExportFinalData(bool ok, const wchar_t* message, CAnswer& answer);
    // Whether `ticket` is a day of the batch export under way whose answer has not come yet.
    bool AnswersBatchDay(const RequestTicket& ticket) const;
    void ParseQueryCurrentLogs(bool ok, const wchar_t* message, CAnswer& answer);
    // The file of one day of the batch export: `folder`, "\\", the statement's name, "_", its
    // date without "/", then ".txt" (format 0 and unknown formats) or ".CSV" (format 1). Name
    // and date come from the server and are made safe for a file name first: path separators,
    // "..", control characters and the characters a file name cannot hold become "_".
    static CString BatchStatementPath(const CString& folder, const SettlementStatement& statement, int format);

private:
    mutable std::recursive_mutex m_cacheLock;
    mutable std::mutex m_registryLock;

public:
    // ---- caches (read and write under LockCache()) ---------------------------------------
    IdNameGroup m_feeTmpGroup;
    IdNameGroup m_marginTmpGroup;
    IdNameGroup m_rateTmpGroup;
    std::vector<TemplateRateRow> m_feeRows;
    std::vector<TemplateRateRow> m_marginRows;
    std::vector<RateItem> m_rateItems;
    std::vector<IdNameGroup> m_feeTemplates;
    std::vector<IdNameGroup> m_marginTemplates;
    std::vector<IdNameGroup> m_rateTemplates;
    std::string m_strRootName;                 // GBK root caption of the template trees
    std::vector<IdNameGroup> m_riskCatalogue;  // built once by the constructor, never changed
    std::vector<VarietyGroup> m_varieties;
    std::vector<RiskRuleItem> m_riskRules;
    std::vector<RiskRuleItem> m_loadedRisks;
    RiskRuleDetail m_riskRule;
    std::vector<OperateLogEntry> m_operateLogs;
    std::vector<CurrentLogEntry> m_currentLogs;
    CashChangeInfo m_cashChange;
    SettlementStatement m_statement;
    std::vector<std::string> m_tradeDays;
    CString m_strExportFolder;
    int m_nBatchMode = 0;
    int m_nBatchFormat = 0;
    int m_nBatchId = 0;
    int m_nBatchType = 1;
    int m_nBatchAccount = 0;
    std::set<int> m_batchDaysAwaited;  // request ids of the run's days not answered yet
    int m_nBatchFailed = 0;      // days of the run under way whose statement did not arrive
    int m_nBatchUnwritten = 0;   // days of the run under way whose file was not written
    WriteFailure m_batchWriteFailure = WriteFailure::None;  // why the last of them was not
    std::vector<AccountType> m_accountTypes;
    std::string m_strSessionKey;   // use SetSessionKey/SessionKey
    std::wstring m_strEToken;      // the gateway token (code 5)
    std::unique_ptr<CWardelHelper> m_pHelper;
    std::unique_ptr<SessionData> m_pSession;

    // ---- window slots (see Notification.h) -----------------------------------------------
    CWindowSlot m_pDlgLogin{m_registryLock};
    CWindowSlot m_pDlgGetData{m_registryLock};
    CWindowSlot m_pLeftView{m_registryLock};
    CWindowSlot m_pTopView{m_registryLock};
    CWindowSlot m_pBottomView{m_registryLock};
    CWindowSlot m_pDlgManagerAdd{m_registryLock};
    CWindowSlot m_pDlgRiskTemplete{m_registryLock};
    CWindowSlot m_pDlgRiskSet{m_registryLock};
    CWindowSlot m_pDlgCashSucc{m_registryLock};
    CWindowSlot m_pDlgSubAccountAdd{m_registryLock};

protected:
    // The loader StartClient uses; a test double may name a module that does not load.
    virtual std::unique_ptr<CWardelHelper> CreateGatewayLoader() { return std::make_unique<CWardelHelper>(); }

private:
    std::wstring m_gatewayLoadError;
    CRequestLedger m_requests;
    RequestTicket m_keyExchange;  // the latest key exchange (under the cache lock)
    // Runs the parser of the answer to `requestId` under its ticket.
    void HandleAnswer(bool ok, const wchar_t* message, const char* data, int requestId);

    // The target of a result: the first registered receiver of the code's row.
    const CWindowSlot* TargetOf(E_RequestCode code) const;
    // The answer's plain text in one buffer (WholeList.h); empty when it cannot be opened.
    wholelist::CPlainText OpenAnswerText(const char* data, int code) const;
    static std::unique_ptr<RequestResult> AnswerResult(bool hasCode, int code, const std::string* message);
};

// The GBK text of a RequestResult for an answer that could not be read.
const std::string& UnreadableAnswerText();

// The six rates of `templateId` among `items` (a window's copy of a rate answer, code 58), in
// the order USD, HKD, EUR, JPY, GBP, CNH, each taken by its currency key exactly as answered;
// false when one of them is missing. Items belong to the template their request asked about.
bool RatesByCurrency(const std::vector<RateItem>& items, int templateId, double rates[6]);
