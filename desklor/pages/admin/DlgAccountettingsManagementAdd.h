#pragma once
// CDlgAccountettingsManagement_Add: the modal dialog that creates or changes an administrator
// of the console (account, password, name, rights, allowed addresses, multi-login and the
// monitored range of sub-account numbers). It asks the server for the rights list itself
// (code 14) and, on OK, writes its values into the opening page's pending fields; the page
// sends the add or modify request. The checked rights become the administrator's whole
// rights, so OK waits for the rights answer and refuses after a failed one. While the rights
// are on the way their list says "正在加载…" and the cursor over the dialog is busy.
// In modify mode the dialog shows the administrator the page asked about, from the copy of
// his detail the page took with its own answer (m_detail), and names him in its title.
#include <optional>
#include <vector>

#include <json/value.h>

#include "shell/AwaitedAnswers.h"
#include "shell/NotifyTarget.h"
#include "ui.h"

// The values the dialog hands to its page on OK (the page's pending members).
struct T_AdministratorFields {
    CString m_strAccount;
    CString m_strPwd;  // enciphered with the password cipher
    CString m_strAccountName;
    CString m_strIps;     // allowed addresses joined with ","
    CString m_strRights;  // granted right ids joined with ","
    CString m_strStartMonitorRange;
    CString m_strEndMonitorRange;
    int m_nMultiLogin = 0;  // 0 a single login; the stored value while the box is left alone
};

class CDlgAccountettingsManagement_Add : public CDialog {
public:
    enum { IDD = 136 };
    enum {
        IDC_LIST_RIGHTS = 1000,
        IDC_CHECK_MULTI_LOGIN = 1001,
        IDC_COMBO_GROUP = 1004,
        IDC_EDIT_ACCOUNT = 1007,
        IDC_EDIT_NAME = 1008,
        IDC_EDIT_PASSWORD = 1009,
        IDC_EDIT_IP1 = 1010,  // 1010-1014: the five allowed addresses
        IDC_EDIT_MONITOR_START = 1015,
        IDC_EDIT_MONITOR_END = 1016,
    };
    static constexpr int kAddressCount = 5;
    static constexpr int kModifyMode = 16;

    explicit CDlgAccountettingsManagement_Add(CWnd* parent = nullptr);

    T_AdministratorFields* m_pParent = nullptr;  // the administrators page
    int m_nMode = 0;                             // 0 add, 16 modify
    int m_nUserId = 0;                           // the administrator changed; 0 when adding
    Json::Value m_detail;                        // modify mode: his detail, as his own answer gave it
    CString m_strGroupName;
    CCheckListBox m_listRights;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    enum class E_Rights { Awaited, Shown, Failed };

    void FillFromDetail();
    // Asks for the rights; their list says it is loading until the answer.
    void AskRights();
    void OnRightsAnswer(LPARAM lParam);
    void ShowRights(const Json::Value& rights);
    // Why OK cannot hand the rights over yet; null once they are shown.
    const wchar_t* RightsRefusal() const;
    CString JoinedAddresses() const;
    CString JoinedRights() const;
    std::vector<int> CheckStates() const;
    // What OK sends for the addresses, the rights and multi-login: as stored while the
    // person left the controls as they were filled.
    CString AddressesToSend() const;
    CString RightsToSend() const;
    int MultiLoginToSend() const;
    CString ItemText(int id) const;
    bool Refuse(const wchar_t* text);

    E_Rights m_rights = E_Rights::Awaited;
    // The stored password could not be deciphered and is not shown: OK waits for a new one.
    bool m_bStoredPasswordUnreadable = false;
    // Modify mode: the stored values and what their controls showed.
    bool m_bFilled = false;
    CString m_strStoredIps;
    CString m_shownAddresses[kAddressCount];
    CString m_strHiddenAddresses;  // the stored addresses after the fifth, joined with ","
    std::optional<CString> m_storedRights;  // the detail's grant ("*" or ids), when it gives one
    std::vector<int> m_shownRights;          // check states as the rights answer set them
    int m_nStoredMultiLogin = 0;
    UINT m_nShownMultiLogin = BST_UNCHECKED;
    CNotifyTarget m_notify{*this};
    CAwaitedAnswers m_awaited;
};
