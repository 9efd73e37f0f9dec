#pragma once
// Pieces shared by the tests of the account and sub-account windows: the application with
// its session object holding the session keys of the password cipher (so dialogs can
// encipher), text helpers, and how a person meets a dialog's refusal.
#include <sstream>
#include <string>

#include <json/reader.h>
#include <QAbstractItemModel>
#include <QTreeView>
#include <vector>

#include <gtest/gtest.h>

#include "api/ViewData.h"
#include "codepage.h"
#include "shell/PasswordCipher.h"
#include "shell_test_support.h"
#include "uitestgtest.h"

namespace accounttest {

inline const std::string kKey1 = "k3Y9wQ2mZp7LxA4t";
inline const std::string kKey2 = "Iv0123456789abcd";

inline std::string Gbk(const wchar_t* text)
{
    return codepage::WideToGbk(text);
}

// Reads a JSON text (UTF-8 in the source) as the session object keeps it: strings in GBK.
inline Json::Value GbkJson(const std::string& utf8)
{
    Json::Value value;
    std::istringstream in(utf8);
    Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr);
    ConvertJsonToGbk(value);
    return value;
}

class AccountDialogTest : public ::testing::Test {
protected:
    AccountDialogTest()
    {
        auto lock = view().LockCache();
        session().m_key1 = kKey1;
        session().m_key2 = kKey2;
    }
    CViewData& view() { return m_shell.viewData(); }
    SessionData& session() { return *view().m_pSession; }
    // The session object that recorded the dialogs' requests and hands in their answers.
    RecordingViewData& recording() { return m_shell.session; }
    // Answers the request of the allocatable accounts sent under `requestId` with `list` of
    // the answer's `type`, while a page host exists (without one the answer is dropped).
    void AnswerAllocatable(int requestId, int type, const char* list)
    {
        struct StandInHost : INotifyReceiver {
            void PostCommand(CNotification) override {}
        } host;
        view().m_pTopView.Register(&host);
        recording().AnswerRequest(requestId, std::string(R"({"code":0,"result":{"type":)") + std::to_string(type) +
                                                 R"(,"list":)" + list + "}}");
        view().m_pTopView.Unregister(&host);
    }
    // The id of the last allocatable-accounts request the dialogs sent; -1 when none.
    int LastAllocatableRequest()
    {
        for (auto it = recording().sent.rbegin(); it != recording().sent.rend(); ++it)
            if (it->code == REQ_ACCOUNT_QUERY_ALLOCATABLE_ACCOUNTS)
                return it->requestId;
        return -1;
    }

    // The dialogs are handed their answers by the tests: what they ask goes nowhere.
    RecordingShellApp m_shell;
};

// The text of control `id` of a window.
inline CString TextOf(CWnd& wnd, int id)
{
    CString text;
    wnd.GetDlgItemText(id, text);
    return text;
}

// The column headers of a list control, as a person reads them.
inline std::vector<std::wstring> ColumnHeaders(CListCtrl& list)
{
    std::vector<std::wstring> headers;
    const auto* view = qobject_cast<QTreeView*>(list.GetWidget());
    for (int col = 0; view && col < list.GetColumnCount(); ++col)
        headers.push_back(view->model()->headerData(col, Qt::Horizontal).toString().toStdWString());
    return headers;
}

// The cells of one row of a list control.
inline std::vector<std::wstring> RowCells(CListCtrl& list, int row)
{
    std::vector<std::wstring> cells;
    for (int col = 0; col < list.GetColumnCount(); ++col)
        cells.push_back(list.GetItemText(row, col).str());
    return cells;
}

// The plain text of a password the dialogs enciphered (under the session keys above).
inline std::string PlainPassword(const CString& cipher)
{
    return DecryptText(codepage::WideToGbk(cipher.str()).c_str());
}

inline bool Visible(CWnd& dlg, int id)
{
    return (dlg.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0;
}

}  // namespace accounttest
