// The standard controls: the notification table (person versus program) checked for every
// kind, and the data rules the windows rely on.
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include "ui_test_support.h"

namespace {

// One dialog holds the control kinds that the tests below drive, and the ids are the contract:
// ControlsDialog's accessors cast by id, and the test bodies use the same numbers directly.
// Changing an id or a kind here means changing the matching accessor too. The styles matter as
// well, for example LBS_MULTIPLESEL separates 1042 from 1041, and DTS_TIMEFORMAT makes 1085 the
// time picker whose hidden date is tested.
const DlgTemplate kControlsTemplate = {9300, L"控件", 330, 200, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {1007, DlgItemKind::Edit, L"", 5, 5, 80, 14, ES_AUTOHSCROLL},
    {1001, DlgItemKind::CheckBox, L"计入历史总计出入金", 5, 22, 100, 10},
    {1026, DlgItemKind::ComboBox, L"", 5, 36, 80, 80, CBS_DROPDOWNLIST},
    {1041, DlgItemKind::ListBox, L"", 5, 55, 80, 50, LBS_NOTIFY | WS_BORDER},
    {1042, DlgItemKind::ListBox, L"", 5, 110, 80, 50, LBS_NOTIFY | LBS_MULTIPLESEL | WS_BORDER},
    {1079, DlgItemKind::ListCtrl, L"", 90, 5, 150, 70, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER},
    {1080, DlgItemKind::ListCtrl, L"", 90, 80, 150, 50, LVS_LIST | WS_BORDER},
    {1010, DlgItemKind::TreeCtrl, L"", 245, 5, 80, 90, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS},
    {10100, DlgItemKind::TabCtrl, L"", 90, 135, 150, 40, TCS_MULTILINE},
    {1078, DlgItemKind::DateTime, L"", 245, 100, 80, 14, DTS_SHORTDATEFORMAT},
    {1085, DlgItemKind::DateTime, L"", 245, 118, 80, 14, DTS_TIMEFORMAT},
    {1100, DlgItemKind::RichEdit, L"", 245, 136, 80, 40, ES_MULTILINE | ES_READONLY | WS_VSCROLL},
}};
// The constant exists for its initializer: it registers the template during static initialization,
// before a test can create dialog 9300. It has to stand below kControlsTemplate, because objects
// in one source file are initialized in order of definition.
const bool kRegistered = ui::RegisterDialogTemplate(kControlsTemplate);

// A recorded message reduced to the sender's id and its code. WM_COMMAND and WM_NOTIFY messages
// both end up in this form, so one counting function serves both.
struct Notification {
    UINT id;
    UINT code;
    bool operator==(const Notification& o) const { return id == o.id && code == o.code; }
};

// Fills the controls with known contents and records what they report. OnCommand and OnNotify
// append to `seen` before passing the message on, so a test clears `seen`, acts, and then asks
// Count what arrived. The strings, item data and tree handles set in OnInitDialog are expected
// literally by the tests.
class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(9300) {}
    std::vector<Notification> seen;
    // The window and point of each context menu request, in order of arrival. OnContextMenu stores
    // them without calling the base class.
    std::vector<std::pair<CWnd*, CPoint>> contextMenus;
    void OnContextMenu(CWnd* pWnd, CPoint point) override { contextMenus.emplace_back(pWnd, point); }
    // The tree's selection as it stood while NM_CLICK was being handled. It is written in
    // OnNotify, so reset it before a click whose effect is to be checked.
    HTREEITEM selectionAtClick = nullptr;
    HTREEITEM first = nullptr, second = nullptr, child = nullptr;

    // These casts are unchecked: they rely on the template declaring the matching kind for the id,
    // and on the dialog having been created, since GetDlgItem finds nothing before that.
    CEdit& Edit() { return *static_cast<CEdit*>(GetDlgItem(1007)); }
    CButton& Check() { return *static_cast<CButton*>(GetDlgItem(1001)); }
    CComboBox& Combo() { return *static_cast<CComboBox*>(GetDlgItem(1026)); }
    CListBox& List() { return *static_cast<CListBox*>(GetDlgItem(1041)); }
    CListBox& MultiList() { return *static_cast<CListBox*>(GetDlgItem(1042)); }
    CListCtrl& Report() { return *static_cast<CListCtrl*>(GetDlgItem(1079)); }
    CListCtrl& Checks() { return *static_cast<CListCtrl*>(GetDlgItem(1080)); }
    CTreeCtrl& Tree() { return *static_cast<CTreeCtrl*>(GetDlgItem(1010)); }
    CTabCtrl& Tab() { return *static_cast<CTabCtrl*>(GetDlgItem(10100)); }
    CDateTimeCtrl& Date() { return *static_cast<CDateTimeCtrl*>(GetDlgItem(1078)); }

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        for (const wchar_t* c : {L"USD-美元", L"HKD-港元", L"EUR-欧元"}) Combo().AddString(c);
        for (const wchar_t* c : {L"规则一", L"规则二", L"规则三"}) {
            List().AddString(c);
            MultiList().AddString(c);
        }
        Report().SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        Report().InsertColumn(0, L"账号", LVCFMT_LEFT, 60);
        Report().InsertColumn(1, L"名称", LVCFMT_LEFT, 60);
        // Width 0 hides the column from the person while the program can still read its text,
        // which is how a list row carries an id of its own.
        Report().InsertColumn(2, L"编号", LVCFMT_LEFT, 0);  // hidden, still readable
        for (int i = 0; i < 4; ++i) {
            CString account;
            // Rows 0 to 3 become accounts 8000 to 8003 with data 100 to 103. Row 1 therefore reads
            // "8001", with "8001-id" in the hidden column, and row 2 has data 102.
            account.Format(L"%d", 8000 + i);
            Report().InsertItem(i, account);
            Report().SetItemText(i, 1, L"账户");
            Report().SetItemText(i, 2, account + L"-id");
            Report().SetItemData(i, static_cast<DWORD_PTR>(100 + i));
        }
        // The check box style is set before the rows go in. With it, inserting a row already sends
        // LVN_ITEMCHANGED, as the notification table below expects.
        Checks().SetExtendedStyle(LVS_EX_CHECKBOXES);
        Checks().InsertColumn(0, L"品种", LVCFMT_LEFT, 100);
        Checks().InsertItem(0, L"IF");
        Checks().InsertItem(1, L"CU");
        // The tree is 默认组 with 子组 beneath it, followed by 第二组. `first` must be inserted before
        // `child`, which takes its handle as parent. The roots get data 1 and 2.
        first = Tree().InsertItem(L"默认组");
        child = Tree().InsertItem(L"子组", first);
        second = Tree().InsertItem(L"第二组");
        Tree().SetItemData(first, 1);
        Tree().SetItemData(second, 2);
        Tree().Expand(first, TVE_EXPAND);
        Tab().InsertItem(0, L"主账号");
        Tab().InsertItem(1, L"管理员");
        // Filling the controls sends notifications of its own, so the record is emptied before
        // anybody reads it.
        seen.clear();
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // WM_COMMAND packs the control id in the low word of wParam and the notification code in
        // the high word. BN_CLICKED is 0, so a click on the check box arrives as plain 1001.
        seen.push_back({LOWORD(wParam), HIWORD(wParam)});
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        seen.push_back({static_cast<UINT>(hdr->idFrom), hdr->code});
        // The selection has to be read here, while the click is being delivered. Reading it after
        // the click helper returns would show the new item and hide the order of the two events.
        if (hdr->code == NM_CLICK && hdr->idFrom == 1010) selectionAtClick = Tree().GetSelectedItem();
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    // Counts exact matches of id and code since `seen` was last cleared, so the same code from
    // another control does not add to the result.
    int Count(UINT id, UINT code) const { return static_cast<int>(std::count(seen.begin(), seen.end(), Notification{id, code})); }
};

class UiControls : public testing::Test {
protected:
    // The application object must exist before a widget is built. If Create fails, the fatal
    // assertion makes GoogleTest skip the test body. Showing and pumping can produce further
    // notifications, hence the second clearing after the one in OnInitDialog.
    void SetUp() override {
        ui::test::InitTestApplication();
        ASSERT_TRUE(dlg.Create(9300));
        dlg.ShowWindow(SW_SHOW);
        ui::test::Pump();
        dlg.seen.clear();
    }
    void TearDown() override { dlg.DestroyWindow(); }
    // GoogleTest builds a new fixture object for each test, so selections, texts and recorded
    // messages do not carry over from one test to the next.
    ControlsDialog dlg;
};

// Windows' rules, written down here independently of the layer's table.
struct NotifyCase {
    const char* name;
    UINT id;
    UINT code;
    // What the control should do when the program makes the change. It is compared both with the
    // messages that really arrive and with the layer's own table. A person's change is expected to
    // notify in either case.
    bool sentOnProgrammaticChange;
    std::function<void(ControlsDialog&)> byProgram;
    std::function<void(ControlsDialog&)> byPerson;
};

// Runs each case twice, once through the control's methods and once through simulated input, and
// looks for the same notification after both.
TEST_F(UiControls, NotificationsFollowWindowsForEveryKind) {
    // The cases share one dialog, and their order and values matter. The person's step must differ
    // from what the program left behind: the combo box goes to entry 1 and then to 2, the tab to 1
    // and then back to 0. A step that selected the current item again would be no change and could
    // send nothing.
    const std::vector<NotifyCase> cases = {
        {"edit", 1007, EN_CHANGE, true, [](ControlsDialog& d) { d.Edit().SetWindowText(L"12"); },
         [](ControlsDialog& d) { ui::test::TypeText(d, 1007, L"3"); }},
        {"check box", 1001, BN_CLICKED, false, [](ControlsDialog& d) { d.Check().SetCheck(BST_CHECKED); },
         [](ControlsDialog& d) { ui::test::Click(d, 1001); }},
        {"combo box", 1026, CBN_SELCHANGE, false, [](ControlsDialog& d) { d.Combo().SetCurSel(1); },
         [](ControlsDialog& d) { ui::test::SelectComboItem(d, 1026, 2); }},
        {"list box", 1041, LBN_SELCHANGE, false, [](ControlsDialog& d) { d.List().SetCurSel(1); },
         [](ControlsDialog& d) { ui::test::SelectListBoxItem(d, 1041, 2); }},
        {"list control selection", 1079, LVN_ITEMCHANGED, true,
         [](ControlsDialog& d) { d.Report().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED); },
         [](ControlsDialog& d) { ui::test::SelectListRow(d, 1079, 2); }},
        {"list control check", 1080, LVN_ITEMCHANGED, true, [](ControlsDialog& d) { d.Checks().SetCheck(0, TRUE); },
         [](ControlsDialog& d) { ui::test::ToggleListCheck(d, 1080, 1); }},
        {"list control insert with check boxes", 1080, LVN_ITEMCHANGED, true, [](ControlsDialog& d) { d.Checks().InsertItem(2, L"AU"); },
         [](ControlsDialog& d) { ui::test::ToggleListCheck(d, 1080, 0); }},
        {"tree", 1010, TVN_SELCHANGED, true, [](ControlsDialog& d) { d.Tree().SelectItem(d.second); },
         [](ControlsDialog& d) { ui::test::ClickTreeItem(d.Tree(), d.first); }},
        {"tab", 10100, TCN_SELCHANGE, false, [](ControlsDialog& d) { d.Tab().SetCurSel(1); },
         [](ControlsDialog& d) { ui::test::SelectTab(d, 10100, 0); }},
        {"date picker", 1078, DTN_DATETIMECHANGE, false, [](ControlsDialog& d) { d.Date().SetTime(CTime(2024, 3, 1, 0, 0, 0)); },
         [](ControlsDialog& d) { ui::test::SetPickerTime(d, 1078, CTime(2024, 3, 2, 0, 0, 0)); }},
    };
    for (const NotifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever the previous case sent must go, as two cases use control 1080 with the same
        // code.
        dlg.seen.clear();
        c.byProgram(dlg);
        // This asks whether at least one message came, not how many, because a single change may
        // be reported in several steps.
        EXPECT_EQ(c.sentOnProgrammaticChange, dlg.Count(c.id, c.code) > 0) << "after a change by the program";
        // The second check asks the layer's table directly, by control kind and code. If it fails
        // while the check above passes, the table and the controls' behaviour have drifted apart.
        EXPECT_EQ(c.sentOnProgrammaticChange, ui::NotifiesOnProgrammaticChange(
                                                  static_cast<CControlWnd*>(dlg.GetDlgItem(static_cast<int>(c.id)))->GetControlKind(), c.code));
        // Without this clearing, a message caused by the program's change would satisfy the check
        // on the person's change.
        dlg.seen.clear();
        c.byPerson(dlg);
        EXPECT_GT(dlg.Count(c.id, c.code), 0) << "after a person's change";
    }
}

// Code that handles NM_CLICK can still see the item being left. With `first` selected and `second`
// clicked, the handler reads `first`, and only afterwards does GetSelectedItem give `second`. The
// right click must report NM_RCLICK yet leave the selection where it was.
TEST_F(UiControls, TreeClickArrivesBeforeTheSelectionMovesAndARightClickDoesNotSelect) {
    dlg.Tree().SelectItem(dlg.first);
    // Set to null so that finding `first` here later proves that this click ran the handler.
    dlg.selectionAtClick = nullptr;
    ui::test::ClickTreeItem(dlg.Tree(), dlg.second);
    EXPECT_EQ(dlg.first, dlg.selectionAtClick);
    EXPECT_EQ(dlg.second, dlg.Tree().GetSelectedItem());
    dlg.seen.clear();
    ui::test::ClickTreeItem(dlg.Tree(), dlg.first, true);
    EXPECT_EQ(1, dlg.Count(1010, NM_RCLICK));
    EXPECT_EQ(0, dlg.Count(1010, TVN_SELCHANGED));
    EXPECT_EQ(dlg.second, dlg.Tree().GetSelectedItem());
}

TEST_F(UiControls, RightClicksOnListsAndTreesReachTheDialogAsContextMenus) {
    ui::test::RightClick(dlg.Report(), CPoint(20, 30));
    ui::test::RightClick(dlg.Tree(), CPoint(10, 10));
    ASSERT_EQ(2u, dlg.contextMenus.size());
    EXPECT_EQ(&dlg.Report(), dlg.contextMenus[0].first);
    EXPECT_EQ(&dlg.Tree(), dlg.contextMenus[1].first);
    // The click was given in client coordinates, so the same point is converted through the list
    // before it is compared with the recorded one.
    CPoint screen(20, 30);
    dlg.Report().ClientToScreen(&screen);
    EXPECT_EQ(screen, dlg.contextMenus[0].second);  // screen coordinates, as WM_CONTEXTMENU has them
    EXPECT_EQ(1, dlg.Count(1010, NM_RCLICK));
}

// Checks the links between the three items first, then how the selection is reported when it is
// set by the program and when the selected item disappears.
TEST_F(UiControls, TreeWalkDataHitTestAndDeletingTheSelection) {
    CTreeCtrl& tree = dlg.Tree();
    EXPECT_EQ(dlg.first, tree.GetRootItem());
    EXPECT_EQ(dlg.child, tree.GetChildItem(dlg.first));
    EXPECT_EQ(dlg.first, tree.GetParentItem(dlg.child));
    EXPECT_EQ(nullptr, tree.GetParentItem(dlg.first));
    EXPECT_EQ(dlg.second, tree.GetNextSiblingItem(dlg.first));
    EXPECT_EQ(nullptr, tree.GetNextSiblingItem(dlg.second));
    EXPECT_TRUE(tree.ItemHasChildren(dlg.first));
    EXPECT_EQ(2u, tree.GetItemData(dlg.second));
    EXPECT_EQ(CString(L"子组"), tree.GetItemText(dlg.child));
    EXPECT_EQ(3u, tree.GetCount());
    CRect r;
    // TRUE asks for the rectangle of the item's text rather than the whole row, so its centre is
    // certain to lie on the label. TVHT_ONITEM is a mask of several bits, which is why the flags
    // are tested with & and not for equality.
    ASSERT_TRUE(tree.GetItemRect(dlg.second, &r, TRUE));
    UINT flags = 0;
    EXPECT_EQ(dlg.second, tree.HitTest(r.CenterPoint(), &flags));
    EXPECT_TRUE(flags & TVHT_ONITEM);

    dlg.seen.clear();
    tree.SelectItem(dlg.second);
    EXPECT_EQ(1, dlg.Count(1010, TVN_SELCHANGED));
    dlg.seen.clear();
    // Deleting the selected item moves the selection to `first` and reports that once. From here
    // on the handle in dlg.second belongs to a deleted item and must not be used.
    tree.DeleteItem(dlg.second);
    EXPECT_EQ(1, dlg.Count(1010, TVN_SELCHANGED));
    EXPECT_EQ(dlg.first, tree.GetSelectedItem());
    dlg.seen.clear();
    // Two items are left, 默认组 and 子组, but one notification is expected: the selection is lost
    // once, however many items go.
    tree.DeleteAllItems();
    EXPECT_EQ(1, dlg.Count(1010, TVN_SELCHANGED));
    EXPECT_EQ(nullptr, tree.GetSelectedItem());
    EXPECT_EQ(0u, tree.GetCount());
}

TEST_F(UiControls, ListControlColumnsItemDataAndSelectionWalk) {
    CListCtrl& list = dlg.Report();
    EXPECT_EQ(3, list.GetHeaderCtrl()->GetItemCount());
    EXPECT_EQ(0, list.GetColumnWidth(2));
    EXPECT_EQ(CString(L"8001-id"), list.GetItemText(1, 2));  // a width-0 column keeps its text
    EXPECT_EQ(102u, list.GetItemData(2));
    EXPECT_EQ(-1, list.GetNextItem(-1, LVNI_SELECTED));
    // Row 3 is selected before row 1 on purpose, so that a walk in the order of selection would
    // give 3, 1 and fail.
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> walk;
    // The search begins after the given row, so -1 includes row 0 and passing the last hit moves
    // on. Here it yields 1, then 3, then -1, which ends the loop.
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) walk.push_back(i);
    EXPECT_EQ((std::vector<int>{1, 3}), walk);  // row order, not selection order
    std::vector<int> positions;
    // GetNextSelectedItem advances `pos` through its reference parameter and makes it null after
    // the last row, so the loop needs no step of its own.
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;) positions.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(walk, positions);
    EXPECT_EQ(2u, list.GetSelectedCount());

    // Item-changed notifications carry the row and its data.
    struct Capture : CWnd {};
    // The rows below move up by one, so account 8001 is now row 0 and three rows remain. Row
    // numbers kept from before the deletion are out of date.
    list.DeleteItem(0);
    EXPECT_EQ(CString(L"8001"), list.GetItemText(0, 0));
    while (list.GetHeaderCtrl()->GetItemCount() > 0) list.DeleteColumn(0);
    EXPECT_EQ(0, list.GetHeaderCtrl()->GetItemCount());
    // Removing the columns leaves the rows in place; DeleteAllItems has to remove those.
    EXPECT_EQ(3, list.GetItemCount());
    list.DeleteAllItems();
    EXPECT_EQ(0, list.GetItemCount());
    // Reading a row that does not exist gives an empty text instead of failing.
    EXPECT_EQ(CString(), list.GetItemText(5, 0));
}

// A check box is stored as a state image number shifted left by 12 bits: image 1 is unchecked and
// gives 0x1000, image 2 is checked and gives 0x2000. Row 0 is left alone to show that toggling row
// 1 does not touch it.
TEST_F(UiControls, ListControlChecksReportTheirState) {
    CListCtrl& list = dlg.Checks();
    EXPECT_FALSE(list.GetCheck(1));
    ui::test::ToggleListCheck(dlg, 1080, 1);
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_EQ(0x2000u, list.GetItemState(1, LVIS_STATEIMAGEMASK));
    EXPECT_EQ(0x1000u, list.GetItemState(0, LVIS_STATEIMAGEMASK));
}

TEST_F(UiControls, ComboAndListBoxDataRules) {
    CComboBox& combo = dlg.Combo();
    EXPECT_EQ(CB_ERR, combo.GetCurSel());  // adding does not select
    // With nothing selected, GetCurSel gives CB_ERR, and asking for that entry's data gives CB_ERR
    // again. The cast is needed because item data is unsigned while CB_ERR is -1.
    EXPECT_EQ(CB_ERR, static_cast<int>(combo.GetItemData(combo.GetCurSel())));
    combo.SetItemData(1, 7);
    combo.SetCurSel(1);
    EXPECT_EQ(7u, combo.GetItemData(combo.GetCurSel()));
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(CString(L"HKD-港元"), text);
    combo.GetWindowText(text);
    EXPECT_EQ(CString(L"HKD-港元"), text);
    combo.InsertString(0, L"基币");
    // The selection stays with its entry and not with its index: inserting at 0 pushes HKD-港元 from
    // 1 to 2.
    EXPECT_EQ(2, combo.GetCurSel());
    combo.ResetContent();
    EXPECT_EQ(0, combo.GetCount());

    CListBox& multi = dlg.MultiList();
    EXPECT_EQ(0, multi.GetSelCount());
    EXPECT_EQ(0, multi.GetCaretIndex());  // the caret sits on item 0 with nothing selected
    multi.SetSel(2);
    multi.SetSel(0);
    int items[3] = {};
    // Items 2 and 0 were selected in that order but are returned as 0, 2. The result is the number
    // of indexes written, at most the 3 the array has room for.
    EXPECT_EQ(2, multi.GetSelItems(3, items));
    EXPECT_EQ(0, items[0]);
    EXPECT_EQ(2, items[1]);

    CListBox& list = dlg.List();
    list.InsertString(1, L"插入");
    list.GetText(1, text);
    EXPECT_EQ(CString(L"插入"), text);
    EXPECT_EQ(LB_ERR, list.GetCurSel());
}

TEST_F(UiControls, PickersKeepTheWholeTimeAndRichEditGivesCrLf) {
    auto& timePicker = *static_cast<CDateTimeCtrl*>(dlg.GetDlgItem(1085));
    // Control 1085 displays a time alone, yet the date must survive as well: the value read back
    // still contains 2020/02/12.
    timePicker.SetTime(CTime(2020, 2, 12, 9, 30, 15));
    CTime t;
    timePicker.GetTime(t);
    EXPECT_EQ(CString(L"2020/02/12 09:30:15"), t.Format(L"%Y/%m/%d %H:%M:%S"));
    auto& rich = *static_cast<CRichEditCtrl*>(dlg.GetDlgItem(1100));
    rich.SetWindowText(L"第一行\n第二行");
    CString text;
    rich.GetWindowText(text);
    EXPECT_EQ(CString(L"第一行\r\n第二行"), text);
    // The length has to count the added "\r" too: two lines of 3 characters and a two-character
    // line end make 8, where the text as set had 7.
    EXPECT_EQ(text.GetLength(), rich.GetTextLength());
}

// The date picker's calendar, dropped down as a person does by clicking its arrow, names the
// month and the weekdays in Chinese, whatever the desk's language; a Chinese week starts on Sunday.
TEST_F(UiControls, TheDatePickersCalendarNamesMonthAndWeekdaysInChinese) {
    dlg.Date().SetTime(CTime(2026, 12, 14, 0, 0, 0));
    auto* picker = qobject_cast<QDateTimeEdit*>(dlg.Date().GetWidget());
    ASSERT_NE(nullptr, picker);
    // Six pixels in from the right edge at half height, where the drop-down arrow is expected.
    // Press and release are both sent, with no button held any longer at the release.
    const QPoint arrow(picker->width() - 6, picker->height() / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, arrow, picker->mapToGlobal(arrow), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picker, &click);
    }
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_TRUE(ui::test::PumpUntil([&] { return calendar->isVisible(); }));
    // These are the names Qt gives the calendar's inner widgets, and they are no part of its
    // documented interface. The assertion below stops the test if a lookup finds nothing, before
    // either pointer is used.
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_TRUE(month && days);
    EXPECT_EQ("十二月", month->text().toStdString());
    QStringList weekdays;
    // Row 0 of the calendar's model holds the weekday headings. Empty cells are skipped, so a
    // column without a heading does not disturb the joined text.
    for (int column = 0; column < days->model()->columnCount(); ++column) {
        const QString head = days->model()->index(0, column).data().toString();
        if (!head.isEmpty()) weekdays << head;
    }
    EXPECT_EQ("周日 周一 周二 周三 周四 周五 周六", weekdays.join(QLatin1Char(' ')).toStdString());
    ui::test::SavePng(calendar->window(), "date-picker-calendar");
    // The popup is a window of its own, so it is closed here and does not stay open over the tests
    // that follow.
    calendar->window()->hide();
}

// Gives a person a picture to look at. The test itself checks no more than that a readable image
// was written.
TEST_F(UiControls, ScreenshotOfEveryControlKind) {
    dlg.Edit().SetWindowText(L"中文输入");
    dlg.Report().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    dlg.Tree().SelectItem(dlg.child);
    static_cast<CRichEditCtrl*>(dlg.GetDlgItem(1100))->SetWindowText(L"交易结算单\n客户号 8001");
    std::string path = ui::test::SavePng(dlg, "controls-all-kinds");
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
}

// A static text's line ends, as the static control draws them: "\r" alone breaks the line
// too, "\r\r" leaves an empty line between paragraphs, and lines are wrapped only within.
const DlgTemplate kLabelsTemplate = {9310, L"标签", 200, 120, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {1012, DlgItemKind::Label, L"", 12, 34, 50, 18},
    {1013, DlgItemKind::Label, L"", 100, 10, 90, 100},
}};
const bool kLabelsRegistered = ui::RegisterDialogTemplate(kLabelsTemplate);

// The label's drawn text takes the place these lines would take, each drawn whole.
QRect DrawnArea(const QLabel& label, const QString& text) {
    // Measures with the label's own font, area and alignment, and with word wrap. Comparing the
    // areas instead of the strings leaves the label free to hold its line breaks in another form
    // than the text it was given.
    return QFontMetrics(label.font()).boundingRect(label.contentsRect(), Qt::TextWordWrap | label.alignment(), text);
}

TEST(UiControlsStaticText, LineEndsBreakTheLineAsTheStaticControlDoes) {
    ui::test::InitTestApplication();
    CDialog dlg(9310);
    ASSERT_TRUE(dlg.Create(9310, nullptr));
    struct Case {
        int id;
        const wchar_t* text;
        QStringList lines;
    } cases[] = {
        {1012, L"管理费率：\r（可不填）", {QStringLiteral("管理费率："), QStringLiteral("（可不填）")}},
        {1012, L"期初投入增加：\r\n（可不填）", {QStringLiteral("期初投入增加："), QStringLiteral("（可不填）")}},
        {1012, L"说明\n（可不填）", {QStringLiteral("说明"), QStringLiteral("（可不填）")}},
        {1013, L"不填表示不限制\r\r可不填", {QStringLiteral("不填表示不限制"), QString(), QStringLiteral("可不填")}},
    };
    for (const Case& c : cases) {
        CWnd* label = dlg.GetDlgItem(c.id);
        label->SetWindowText(c.text);
        CString read;
        label->GetWindowText(read);
        EXPECT_EQ(CString(c.text), read);  // read back as set, line ends and all
        const auto* shown = qobject_cast<QLabel*>(label->GetWidget());
        ASSERT_NE(nullptr, shown);
        // For "不填表示不限制\r\r可不填" the expected lines are a text, an empty line and a text, three in
        // total. Dropping the empty line would make the area shorter and fail here.
        EXPECT_EQ(DrawnArea(*shown, c.lines.join(QLatin1Char('\n'))), DrawnArea(*shown, shown->text())) << ui::test::Utf8(c.text);
    }
    // A paragraph longer than the label still wraps within itself.
    CWnd* note = dlg.GetDlgItem(1013);
    note->SetWindowText(L"初始资金是可用于分配给子账号的资金，不填表示不限制\r\r资金密码用于转账，可不填");
    const auto* shown = qobject_cast<QLabel*>(note->GetWidget());
    // Unwrapped, this text would take three lines: a paragraph, an empty line and a paragraph.
    // More than four line heights can come only from wrapping inside the paragraphs.
    EXPECT_GT(DrawnArea(*shown, shown->text()).height(), 4 * QFontMetrics(shown->font()).height());
}

}  // namespace

namespace {

// The control objects here are constructed but never created as windows. For many of the calls,
// reaching the end of the test is the whole check. Where a value is read back, it shows that the
// earlier call stored nothing: no selected row, an empty text, an unchecked button.
TEST(UiControlsWithoutWindow, CallsOnAControlThatHasNoWindowDoNoHarm) {
    ui::test::InitTestApplication();
    CListCtrl list;
    list.InsertColumn(0, L"账号", LVCFMT_LEFT, 80);
    list.InsertItem(0, L"8000");
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(-1, list.GetNextItem(-1, LVNI_SELECTED));
    list.SetBkColor(RGB(1, 2, 3));
    CComboBox combo;
    combo.AddString(L"USD-美元");
    combo.SetCurSel(0);
    combo.GetItemData(0);
    CTreeCtrl tree;
    // The result of InsertItem is passed straight on, whatever it is for a tree without a window,
    // so SelectItem has to cope with it.
    tree.SelectItem(tree.InsertItem(L"默认组"));
    tree.DeleteAllItems();
    CTabCtrl tab;
    tab.InsertItem(0, L"主账号");
    CRect r(0, 0, 100, 100);
    tab.AdjustRect(FALSE, &r);
    CRichEditCtrl rich;
    rich.SetBackgroundColor(FALSE, RGB(255, 255, 255));
    rich.ReplaceSel(L"文本");
    CDateTimeCtrl picker;
    CTime t;
    picker.GetTime(t);
    CStatic label;
    label.SetWindowText(L"无窗口");
    CString text;
    label.GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty());
    CButton button;
    button.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_UNCHECKED, button.GetCheck());
}

}  // namespace
