#pragma once
// Ground of the administration window tests: the console's application and document around
// a recording session object (logged in, with the password keys and the rights the test
// gives), and a stand-in for the two views beside the pages: a navigation tree and a page
// host (selected group, its level, the page label) that the windows reach through HostLinks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QListWidget>

#include "../api/ApiTestSupport.h"
#include "api/ViewData.h"
#include "pages/PageBase.h"
#include "pages/admin/HostLinks.h"
#include "shell/DesklorApp.h"
#include "shell/NotifyTarget.h"
#include "shell/PasswordCipher.h"
#include "uitestgtest.h"

namespace admintest {

constexpr char kKey1[] = "0123456789abcdefKEY1-tail";
constexpr char kKey2[] = "fedcba9876543210KEY2-tail";

// Every right key the administration windows check.
inline std::vector<CString> AllRights()
{
    return {L"manager:list:query", L"manager:list:add", L"manager:list:modify", L"manager:list:del"};
}

// The application and its document around `view` (a recording session object by default).
template <class View = RecordingViewData>
class Console {
public:
    explicit Console(std::vector<CString> rights = AllRights())
    {
        ui::test::InitTestApplication();
        view.SetSessionKey(CCodeFile::GenerateRandmd5());
        {
            auto lock = view.LockCache();
            view.m_pSession->m_token = "tk";
            view.m_pSession->m_key1 = kKey1;
            view.m_pSession->m_key2 = kKey2;
            view.m_pSession->m_rights = std::move(rights);
        }
        doc.m_pViewData = &view;
        app.m_pDocument = &doc;
    }
    ~Console() { app.m_pDocument = nullptr; }

    // The plain body of every request of `code` sent so far, without "token=tk".
    std::vector<std::string> Bodies(int code) const
    {
        std::vector<std::string> bodies;
        for (const SentRequest& request : view.sent)
            if (request.code == code)
                bodies.push_back(request.body.substr(std::string("token=tk").size()));
        return bodies;
    }

    View view;
    CDesklorDoc doc;
    CDesklorApp app;
};

inline std::string Cipher(const char* gbkPassword)
{
    return EncryptTextWithKeys(gbkPassword, kKey1, kKey2).value_or("?");
}

// The cipher text as a request body carries it ("+" and "=" escaped).
inline std::string CipherField(const char* gbkPassword)
{
    std::string field;
    for (char c : Cipher(gbkPassword))
        field += c == '+' ? "%2B" : c == '=' ? "%3D" : std::string(1, c);
    return field;
}

// The navigation view and the page host as the windows see them: a tree, the page host's
// selected group and level, and a window holding the pages that counts label refreshes.
class HostStandIn : public CWnd, public IPageHost {
public:
    HostStandIn()
    {
        CreateEx(0, nullptr, L"host", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 900, 420), nullptr, 0);
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, CRect(0, 0, 10, 10), this, 8000);
        m_previous = SetHostLinks({[this] { return &tree; },
                                   [this](int& groupId, int& type) {
                                       groupId = selectedGroupId;
                                       type = nodeType;
                                       return true;
                                   }});
    }
    ~HostStandIn() override { SetHostLinks(m_previous); }

    void UpdatePageNumberText() override { ++labelUpdates; }

    // Creates `page` as a child filling the window, as the page host does.
    void Show(CDlgCurPageNumber& page)
    {
        page.Create(page.GetTemplateId(), this);
        page.MoveWindow(0, 0, 900, 420);
        page.ShowWindow(SW_SHOW);
    }

    // Adds a node (text, item data) under `parent` and returns it.
    HTREEITEM Node(const wchar_t* text, DWORD_PTR data, HTREEITEM parent = TVI_ROOT)
    {
        HTREEITEM item = tree.InsertItem(text, parent);
        tree.SetItemData(item, data);
        return item;
    }

    CTreeCtrl tree;
    int selectedGroupId = 0;
    int nodeType = 0;
    int labelUpdates = 0;

private:
    T_HostLinks m_previous;
};

// The page host's routing as end-to-end tests need it: registered as the session object's
// page host, it hands each notification to `route`, which answers whether it took it (and
// its payload); anything else is freed.
class RoutingHost : public HostStandIn {
public:
    explicit RoutingHost(CViewData& view) { m_target.Join(view.m_pTopView); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (!IsNotificationFor(WND_TOP_VIEW, wParam))
            return HostStandIn::OnCommand(wParam, lParam);
        if (!route || !route(wParam, lParam))
            DiscardNotification(wParam, lParam);
        return TRUE;
    }
    std::function<bool(WPARAM, LPARAM)> route;

private:
    CNotifyTarget m_target{*this};
};

// Whether a message box with this caption and text was asked so far.
inline bool Asked(const ui::test::ModalScript& script, const wchar_t* caption, const wchar_t* text)
{
    for (const ui::ModalRequest& request : script.Asked())
        if (request.kind == ui::ModalKind::MessageBox && request.caption == caption && request.text == text)
            return true;
    return false;
}

// A person's click on the check box of entry `row` of a check list box.
inline void ClickCheckListEntry(CWnd& parent, int id, int row)
{
    auto* list = qobject_cast<QListWidget*>(parent.GetDlgItem(id)->GetWidget());
    ASSERT_TRUE(list && list->item(row));
    QListWidgetItem* item = list->item(row);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// A point on row `row` of a list control, in the control's client coordinates (where a
// person's right click on that row lands).
inline CPoint RowPoint(CListCtrl& list, int row)
{
    auto* view = qobject_cast<QAbstractItemView*>(list.GetWidget());
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    const QPoint point = view->viewport()->mapTo(view, rect.center());
    return CPoint(point.x(), point.y());
}

// The texts of a list's row.
inline std::vector<std::wstring> RowTexts(const CListCtrl& list, int row)
{
    std::vector<std::wstring> texts;
    for (int column = 0; column < const_cast<CListCtrl&>(list).GetHeaderCtrl()->GetItemCount(); ++column)
        texts.push_back(list.GetItemText(row, column).str());
    return texts;
}

}  // namespace admintest
