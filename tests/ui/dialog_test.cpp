// Dialogs built from template tables: controls found by id and bound to members, the keys
// routed as Windows routes them, modeless pages, radio groups, and a rendered sample.
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "ui_test_support.h"

namespace {

// The order of the entries carries meaning. WS_GROUP on 1054 opens the radio group and the next
// WS_GROUP, on 1015, closes it, so 1054 and 1055 exclude each other and the check box before them
// stays outside. The labels share IDC_STATIC and cannot be told apart by id. Entry 1000 is
// declared as a plain list box, which AdminDialog then takes over with its check list member.
const DlgTemplate kAdminTemplate = {9200, L"添加管理员", 250, 170, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"账号：", 7, 9, 40, 8},
    {1007, DlgItemKind::Edit, L"", 50, 7, 110, 14, ES_AUTOHSCROLL | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"密码：", 7, 27, 40, 8},
    {1009, DlgItemKind::Edit, L"", 50, 25, 110, 14, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"组别：", 7, 45, 40, 8},
    {1004, DlgItemKind::ComboBox, L"", 50, 43, 110, 80, CBS_DROPDOWNLIST | WS_TABSTOP},
    {1001, DlgItemKind::CheckBox, L"允许多点登录", 50, 61, 100, 10, WS_TABSTOP},
    {1054, DlgItemKind::RadioButton, L"入金", 50, 76, 40, 10, WS_GROUP},
    {1055, DlgItemKind::RadioButton, L"出金", 95, 76, 40, 10},
    {1015, DlgItemKind::Edit, L"0", 50, 92, 40, 14, ES_NUMBER | WS_GROUP},
    {IDC_STATIC, DlgItemKind::Label, L"至", 95, 94, 10, 8},
    {1016, DlgItemKind::Edit, L"0", 108, 92, 40, 14, ES_NUMBER},
    {1000, DlgItemKind::ListBox, L"", 170, 7, 72, 100, LBS_NOTIFY | WS_BORDER | WS_VSCROLL},
    {1074, DlgItemKind::PushButton, L"复位当日最高", 50, 112, 70, 14},
    {IDOK, DlgItemKind::PushButton, L"确定", 130, 148, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 190, 148, 50, 14, WS_TABSTOP},
}};
// Registration happens while this constant is initialized, before the tests run, so creating a
// dialog by its number finds the template.
const bool kAdminRegistered = ui::RegisterDialogTemplate(kAdminTemplate);

// A fetch dialog with a label only: Enter still ends it with IDOK.
const DlgTemplate kNoButtonTemplate = {9201, L"获取数据", 150, 50, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {1002, DlgItemKind::Label, L"正在获取数据…", 10, 20, 130, 10},
}};
const bool kNoButtonRegistered = ui::RegisterDialogTemplate(kNoButtonTemplate);

// WS_CHILD makes this a page inside another window instead of a window of its own. Its button has
// no BS_DEFPUSHBUTTON, so Enter in the edit has no default button to press.
const DlgTemplate kPageTemplate = {9202, L"", 200, 100, L"MS Shell Dlg", 9, WS_CHILD, {
    {1082, DlgItemKind::Edit, L"", 10, 10, 80, 14, ES_AUTOHSCROLL},
    {1078, DlgItemKind::PushButton, L"查询", 100, 10, 50, 14},
}};
const bool kPageRegistered = ui::RegisterDialogTemplate(kPageTemplate);

// Logs which handlers a key or click reaches, in order, so that a test can compare the whole
// sequence. The three switches are set before DoModal and choose how the dialog reacts: OnOK may
// refuse or ask first, and PreTranslateMessage may keep Enter from the rest of the dialog.
class AdminDialog : public CDialog {
public:
    AdminDialog() : CDialog(9200) {}
    CCheckListBox m_listRights;
    std::vector<std::string> calls;
    // OnOK is still logged but does not reach the base class, so the dialog stays open.
    bool refuseOk = false;
    bool swallowEnter = false;
    bool askOnOk = false;  // OK asks a message box first and stays open

    BOOL OnInitDialog() override {
        // The base call comes first because, as in MFC, it runs DoDataExchange. Until that has
        // bound m_listRights to control 1000, the calls on the member below have no window to work
        // on.
        CDialog::OnInitDialog();
        m_listRights.SetCheckStyle(BS_AUTOCHECKBOX);
        m_listRights.AddString(L"主账号查询");
        m_listRights.AddString(L"主账号添加");
        m_listRights.SetCheck(1, 1);
        auto* group = static_cast<CComboBox*>(GetDlgItem(1004));
        group->AddString(L"默认组");
        group->SetCurSel(0);
        // Left disabled so that a test can see the state through IsWindowEnabled. The key cases
        // that open this list have to enable it first.
        group->EnableWindow(FALSE);
        CheckDlgButton(1001, BST_CHECKED);
        return TRUE;
    }
    // Binds the member object to the template's list box, so GetDlgItem(1000) then returns the
    // member itself and its check functions work on the control on screen.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1000, m_listRights); }
    void OnOK() override {
        calls.push_back("OnOK");
        if (askOnOk) {
            // The box's answer goes into the log, and the entry is written after the box has
            // closed. An MB_OK box answers IDOK, which is 1, so the entry reads "box 1". The early
            // return keeps the dialog open.
            calls.push_back("box " + std::to_string(MessageBox(L"账号不能为空", L"提示", MB_OK)));
            return;
        }
        if (!refuseOk) CDialog::OnOK();
    }
    void OnCancel() override {
        calls.push_back("OnCancel");
        CDialog::OnCancel();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Compares the whole wParam, not just its low word. That matches BN_CLICKED alone, whose
        // code in the high word is 0.
        if (wParam == 1074) calls.push_back("1074");
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override {
        // Returning TRUE marks the message as handled. It happens before the base call, so the
        // dialog's own treatment of Enter, which would lead to OnOK, does not run.
        if (swallowEnter && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) return TRUE;
        return CDialog::PreTranslateMessage(pMsg);
    }
};

// Goes through one created dialog: the classes behind the ids, the member binding, the state set
// in OnInitDialog, texts by id, and the size in pixels.
TEST(UiDialog, TemplateControlsAreFoundByIdWithTheirClassesAndMemberBindings) {
    ui::test::InitTestApplication();
    AdminDialog dlg;
    ASSERT_TRUE(dlg.Create(9200));
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(CString(L"添加管理员"), caption);
    EXPECT_NE(nullptr, dynamic_cast<CEdit*>(dlg.GetDlgItem(1007)));
    EXPECT_NE(nullptr, dynamic_cast<CComboBox*>(dlg.GetDlgItem(1004)));
    EXPECT_NE(nullptr, dynamic_cast<CButton*>(dlg.GetDlgItem(IDOK)));
    EXPECT_EQ(&dlg.m_listRights, dlg.GetDlgItem(1000));  // DDX_Control: the member took the control over
    EXPECT_EQ(nullptr, dlg.GetDlgItem(4242));
    EXPECT_EQ(2, dlg.m_listRights.GetCount());
    EXPECT_NE(0, dlg.m_listRights.GetCheck(1));
    EXPECT_EQ(0, dlg.m_listRights.GetCheck(0));
    EXPECT_FALSE(dlg.GetDlgItem(1004)->IsWindowEnabled());
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), dlg.IsDlgButtonChecked(1001));

    CString text;
    dlg.GetDlgItemText(1015, text);
    EXPECT_EQ(CString(L"0"), text);
    dlg.SetDlgItemText(1007, L"zhangwei");
    dlg.GetDlgItemText(1007, text);
    EXPECT_EQ(CString(L"zhangwei"), text);
    dlg.SetDlgItemText(1015, L"无限");  // the program may set any text; only typing is limited
    dlg.GetDlgItemText(1015, text);
    EXPECT_EQ(CString(L"无限"), text);
    // Expecting "123" shows two things at once: ES_NUMBER drops the typed "a", and the typing
    // replaces the "0" that the template put in the field.
    ui::test::TypeText(dlg, 1016, L"12a3");
    dlg.GetDlgItemText(1016, text);
    EXPECT_EQ(CString(L"123"), text);

    CRect client;
    dlg.GetClientRect(&client);
    // The template's 250 by 170 are dialog units, so the client width is compared with the
    // converted value. The check against 250 makes sure that a conversion took place at all.
    CRect expected = ui::DialogUnitsToPixels(kAdminTemplate, CRect(0, 0, 250, 170));
    EXPECT_EQ(expected.Width(), client.Width());
    EXPECT_GT(client.Width(), 250);
    dlg.DestroyWindow();
}

const DlgTemplate kUntitledTemplate = {9210, L"", 120, 40, L"MS Shell Dlg", 9, DS_MODALFRAME | WS_BORDER, {}};
const DlgTemplate kUntitledPage = {9211, L"", 120, 40, L"MS Shell Dlg", 9, WS_CHILD, {}};
// The && registers the second template only when the first registration has returned true.
const bool kUntitledRegistered = ui::RegisterDialogTemplate(kUntitledTemplate) && ui::RegisterDialogTemplate(kUntitledPage);

// The title bar of a window whose caption is empty shows the application's title, where the
// desktop would show the program's file name; the caption reads back as it was set.
TEST(UiDialog, AWindowWithoutCaptionShowsTheApplicationTitle) {
    ui::test::InitTestApplication();
    // The title is set before the window is created, since the first check expects it right after
    // Create without a further SetWindowText.
    ui::SetAppTitle(L"柜台管理 1.0.4");
    CDialog untitled;
    ASSERT_TRUE(untitled.Create(9210, nullptr));
    EXPECT_EQ(QStringLiteral("柜台管理 1.0.4"), untitled.GetWidget()->windowTitle());
    CString caption;
    untitled.GetWindowText(caption);
    // The replacement title lives in the widget alone. GetWindowText still gives the empty
    // caption, so code that asks for it does not mistake the application's title for its own.
    EXPECT_TRUE(caption.IsEmpty());
    untitled.SetWindowText(L"交易品种");
    EXPECT_EQ(QStringLiteral("交易品种"), untitled.GetWidget()->windowTitle());
    // Clearing the caption later has to bring the application's title back, so the rule applies to
    // each change of the text and not just at creation.
    untitled.SetWindowText(L"");
    EXPECT_EQ(QStringLiteral("柜台管理 1.0.4"), untitled.GetWidget()->windowTitle());

    CDialog page;  // a page inside another window has no title bar: nothing to show there
    ASSERT_TRUE(page.Create(9211, &untitled));
    EXPECT_TRUE(page.GetWidget()->windowTitle().isEmpty());
}

TEST(UiDialog, SampleDialogRendersChineseTextIntoAPng) {
    ui::test::InitTestApplication();
    AdminDialog dlg;
    ASSERT_TRUE(dlg.Create(9200));
    dlg.ShowWindow(SW_SHOW);
    dlg.SetDlgItemText(1007, L"管理员甲");
    std::string path = ui::test::SavePng(dlg, "dialog-template-sample");
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    // The label "账号：" is drawn: dark pixels inside its rectangle.
    CRect label = ui::DialogUnitsToPixels(kAdminTemplate, CRect(7, 9, 47, 17));
    // The label starts at 7, 9 and measures 40 by 8 units, which gives the corners 7, 9, 47, 17
    // converted above. The saved image may have more pixels than the widget has units, so each
    // coordinate is scaled by image size over widget size. Pixels with a grey value under 100
    // count as ink, and more than 10 are required.
    int dark = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x)
            if (qGray(image.pixel(x * image.width() / dlg.GetWidget()->width(), y * image.height() / dlg.GetWidget()->height())) < 100) ++dark;
    EXPECT_GT(dark, 10);
}

// Dialog units follow the font the text is drawn in, so a label the template sizes for its
// text holds it on one line: "MAC限定（可不填）：" in 62 units is not broken inside "可不填".
const DlgTemplate kLabelsTemplate = {9219, L"添加子账号", 194, 60, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {1101, DlgItemKind::Label, L"MAC限定（可不填）：", 12, 10, 62, 18},
    {1102, DlgItemKind::Label, L"子账号：", 12, 32, 60, 8},
    {1103, DlgItemKind::Label, L"密   码：", 12, 44, 60, 8},
}};
const bool kLabelsRegistered = ui::RegisterDialogTemplate(kLabelsTemplate);

// Measures each text in the font its own label uses and requires it to fit the label's width. If
// the units were computed from one font and the text drawn in another, the widths would no longer
// match.
TEST(UiDialog, DialogUnitsFollowTheFontTheTextIsDrawnIn) {
    ui::test::InitTestApplication();
    CDialog dlg(9219);
    ASSERT_TRUE(dlg.Create(9219));
    dlg.ShowWindow(SW_SHOW);
    ui::test::SavePng(dlg, "dialog-units-labels");
    for (int id : {1101, 1102, 1103}) {
        const QWidget* label = dlg.GetDlgItem(id)->GetWidget();
        CString text;
        dlg.GetDlgItemText(id, text);
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(QString::fromStdString(ui::test::Utf8(text))), label->width())
            << ui::test::Utf8(text);
    }
}

// One row of the key table: where the key goes, how the dialog is set up, and which handler calls
// and result are expected.
struct KeyCase {
    const char* name;
    int focusId;  // 0: the dialog itself
    UINT key;
    bool refuseOk;
    bool swallowEnter;
    std::vector<std::string> calls;
    // The value DoModal must return. IDOK is 1 and IDCANCEL is 2, so 0 is free to mean that the
    // key did not end the dialog.
    INT_PTR result;  // 0: the key left the dialog open
    UINT boxKey = 0;  // OK asks a real message box, and this key is pressed in it
    bool inOpenList = false;  // the key goes to the open drop-down list of combo focusId
};

// Adds nothing to the parameterized fixture. Its name ties TEST_P to the table instantiated below.
class UiDialogKeys : public testing::TestWithParam<KeyCase> {};

// Opens the combo's list, moves to its last entry and presses the key there, as a person
// picking an entry with the keyboard does.
void PressKeyInOpenList(CComboBox& combo, UINT key) {
    auto* widget = static_cast<QComboBox*>(combo.GetWidget());
    // The steps depend on each other: the list must be open before its view can take a key, and
    // the current index must be moved first so that Enter has a new entry to pick.
    widget->showPopup();
    ASSERT_TRUE(widget->view()->isVisible());
    widget->view()->setCurrentIndex(widget->model()->index(widget->count() - 1, 0));
    // The key goes to the list's view and not to the combo box, because the open popup has the
    // keyboard. VK_ESCAPE becomes Escape, and any other key is sent as Return.
    QTest::keyClick(widget->view(), key == VK_ESCAPE ? Qt::Key_Escape : Qt::Key_Return);
}

// The work is split around DoModal, which blocks. The script given to Run before it acts while the
// dialog is open, and the checks on calls, result and number of boxes follow once it has closed.
TEST_P(UiDialogKeys, RoutesTheKeyAsWindowsDoes) {
    const KeyCase& c = GetParam();
    ui::test::InitTestApplication();
    RealMessageBoxes script;
    script.boxKey = c.boxKey;
    AdminDialog dlg;
    dlg.refuseOk = c.refuseOk;
    dlg.swallowEnter = c.swallowEnter;
    // A row that names a box key also makes OnOK ask, so the first Enter opens the message box and
    // boxKey then answers it.
    dlg.askOnOk = c.boxKey != 0;
    // Activation reaches the widget through the event loop, so this pumps until it arrives instead
    // of reading the state once.
    auto hasKeyboard = [&] { return ui::test::PumpUntil([&] { return dlg.GetWidget()->isActiveWindow(); }); };
    script.ExpectDialog(9200).Run([&](CDialog&) {
        EXPECT_TRUE(hasKeyboard()) << "a new modal dialog takes the keyboard";
        CWnd* target = c.focusId ? dlg.GetDlgItem(c.focusId) : &dlg;
        ASSERT_NE(nullptr, target);
        if (c.inOpenList) {
            auto& combo = static_cast<CComboBox&>(*target);
            // OnInitDialog disabled this combo box and gave it one entry. A second one is added so
            // that the last entry, index 1, differs from the current index 0, and the effects of
            // Enter and Esc can be told apart.
            combo.EnableWindow(TRUE);
            combo.AddString(L"华东组");
            PressKeyInOpenList(combo, c.key);
            EXPECT_EQ(combo.GetCurSel(), c.key == VK_RETURN ? 1 : 0) << "Enter picks the entry, Esc keeps the old one";
        } else {
            ui::test::PressKey(*target, c.key);
        }
        if (c.boxKey) {
            EXPECT_TRUE(script.boxHadKeyboard) << "the message box takes the keyboard";
            EXPECT_TRUE(hasKeyboard()) << "and gives it back to the dialog";
        }
        // EndDialog is called directly, so neither OnOK nor OnCancel adds to the log, and its
        // argument 0 becomes the result the row expects. Without this, DoModal would not return
        // for a key that leaves the dialog open.
        if (c.result == 0) dlg.EndDialog(0);  // the key left it open: close it for the next case
    });
    INT_PTR result = dlg.DoModal();
    EXPECT_EQ(c.calls, dlg.calls);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(script.shown, c.boxKey ? 1 : 0);
}

// The last argument turns each row's name into the test's name, so names must be unique and
// consist of letters, digits and underscores. In the two box rows the first key is Enter in the
// edit, which logs "OnOK". The box is then answered by Enter or Esc, both logging "box 1", and the
// result 0 shows that the second key did not reach the dialog.
INSTANTIATE_TEST_SUITE_P(
    Table, UiDialogKeys,
    testing::Values(KeyCase{"EnterInAnEditIsOk", 1007, VK_RETURN, false, false, {"OnOK"}, IDOK},
                    KeyCase{"EnterOnAPushButtonPressesIt", 1074, VK_RETURN, false, false, {"1074"}, 0},
                    KeyCase{"EscIsCancel", 1007, VK_ESCAPE, false, false, {"OnCancel"}, IDCANCEL},
                    KeyCase{"OkThatRefusesKeepsTheDialogOpen", 1009, VK_RETURN, true, false, {"OnOK"}, 0},
                    KeyCase{"PreTranslateMessageSwallowsEnter", 1007, VK_RETURN, false, true, {}, 0},
                    // A message box over the dialog, and an open list, own the keys.
                    KeyCase{"EnterInAMessageBoxAnswersOnlyTheBox", 1007, VK_RETURN, false, false, {"OnOK", "box 1"}, 0, VK_RETURN},
                    KeyCase{"EscInAMessageBoxAnswersOnlyTheBox", 1007, VK_RETURN, false, false, {"OnOK", "box 1"}, 0, VK_ESCAPE},
                    KeyCase{"EnterInAnOpenListPicksTheEntry", 1004, VK_RETURN, false, false, {}, 0, 0, true},
                    KeyCase{"EscInAnOpenListClosesOnlyTheList", 1004, VK_ESCAPE, false, false, {}, 0, 0, true}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(UiDialog, TheCloseBoxIsCancel) {
    ui::test::InitTestApplication();
    GTestModalScript script;
    AdminDialog dlg;
    // Closing the widget stands for a click on the title bar's close box. It must go through
    // OnCancel, so a dialog that overrides OnCancel hears of this way out too.
    script.ExpectDialog(9200).Run([&](CDialog&) { dlg.GetWidget()->close(); });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ((std::vector<std::string>{"OnCancel"}), dlg.calls);
}

TEST(UiDialog, EnterEndsADialogThatHasNoButtonAtAll) {
    ui::test::InitTestApplication();
    GTestModalScript script;
    CDialog dlg(9201);
    // The key is sent to the label, the one control in template 9201. With no default button to
    // press, Enter must still arrive at the dialog's OK handling.
    script.ExpectDialog(9201).Run([&](CDialog& d) { ui::test::PressKey(*d.GetDlgItem(1002), VK_RETURN); });
    EXPECT_EQ(IDOK, dlg.DoModal());
}

TEST(UiDialog, EndDialogDuringInitEndsAtOnce) {
    ui::test::InitTestApplication();
    struct Quitter : CDialog {
        Quitter() : CDialog(9201) {}
        BOOL OnInitDialog() override {
            CDialog::OnInitDialog();
            // EndDialog runs before the modal loop has begun, so its result has to be remembered
            // and returned by DoModal instead of being lost.
            EndDialog(IDCANCEL);
            return TRUE;
        }
    } dlg;
    GTestModalScript script;  // nothing expected: the loop never starts
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

// A page stands inside its host window, so OK and Cancel from the keyboard must not close it as
// they would a modal dialog.
TEST(UiDialog, AModelessPageIsNeverHiddenByEnterOrEsc) {
    ui::test::InitTestApplication();
    RecordingWnd host;
    CreateTopLevel(host);
    struct Page : CDialog {
        int queries = 0;
        bool ask = false;  // the query asks a message box
        Page() {
            // The handler is attached to the button's command in the constructor, before the page
            // has a window. The count goes up before the box is shown, so a query that asks is
            // counted as well.
            OnCommandId(1078, [this] {
                ++queries;
                if (ask) MessageBox(L"请输入查询条件", L"提示", MB_OK);
            });
        }
    } page;
    ASSERT_TRUE(page.Create(9202, &host));
    page.ShowWindow(SW_SHOW);
    EXPECT_EQ(&host, page.GetParent());
    ui::test::PressKey(*page.GetDlgItem(1082), VK_RETURN);
    ui::test::PressKey(*page.GetDlgItem(1082), VK_ESCAPE);
    EXPECT_TRUE(page.IsWindowVisible());
    ui::test::PressKey(*page.GetDlgItem(1078), VK_RETURN);  // Enter on the button presses it
    // Exactly 1 also shows that the earlier Enter and Esc in the edit started no query.
    EXPECT_EQ(1, page.queries);
    ui::test::SavePng(host, "dialog-modeless-page");

    // A message box the page shows takes Enter and Esc itself: the page queries no further.
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        // A new script for each pass starts the number of shown boxes from zero. Enter on the
        // button opens the box both times, and `key` is what answers it.
        RealMessageBoxes script;
        script.boxKey = key;
        page.ask = true;
        ui::test::PressKey(*page.GetDlgItem(1078), VK_RETURN);
        EXPECT_EQ(script.shown, 1);
        EXPECT_TRUE(page.IsWindowVisible());
    }
    // One query without a box and one for each of the two boxes. A higher number would mean that a
    // key meant for the box had pressed the button again.
    EXPECT_EQ(3, page.queries);
}

// Clicks one radio button, then the other, then the second again. The first must clear by itself,
// and the repeated click must not uncheck the second as it would a check box.
TEST(UiDialog, AutoRadioButtonsFollowTheirGroupAndStayCheckedWhenClickedAgain) {
    ui::test::InitTestApplication();
    AdminDialog dlg;
    ASSERT_TRUE(dlg.Create(9200));
    ui::test::Click(dlg, 1054);
    EXPECT_EQ(1054, dlg.GetCheckedRadioButton(1054, 1055));
    ui::test::Click(dlg, 1055);
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), dlg.IsDlgButtonChecked(1054));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), dlg.IsDlgButtonChecked(1055));
    ui::test::Click(dlg, 1055);
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), dlg.IsDlgButtonChecked(1055));
    // The check box before the group is not a radio button of it.
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), dlg.IsDlgButtonChecked(1001));
    dlg.DestroyWindow();
}

}  // namespace

namespace {

// LVS_SINGLESEL allows one selected row, and unlike the list in the notification tests this one
// gets no check box style.
const DlgTemplate kListPageTemplate = {9203, L"", 300, 160, L"MS Shell Dlg", 8, WS_CHILD, {
    {1079, DlgItemKind::ListCtrl, L"", 5, 5, 200, 120, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER},
    {1010, DlgItemKind::TreeCtrl, L"", 210, 5, 85, 120, TVS_HASLINES | TVS_LINESATROOT},
}};
const bool kListPageRegistered = ui::RegisterDialogTemplate(kListPageTemplate);

TEST(UiDialog, MemberListAndTreeTakeTheTemplateControlsOver) {
    ui::test::InitTestApplication();
    struct Page : CDialog {
        CListCtrl m_list;
        CTreeCtrl m_tree;
        int itemChanges = 0;
        int treeChanges = 0;
        // Handlers are registered by notification code and control id, so they work although the
        // list and tree are bound later, in DoDataExchange.
        Page() {
            OnNotifyCode(LVN_ITEMCHANGED, 1079, [this](NMHDR*, LRESULT*) { ++itemChanges; });
            OnNotifyCode(TVN_SELCHANGED, 1010, [this](NMHDR*, LRESULT*) { ++treeChanges; });
        }
        void DoDataExchange(CDataExchange* pDX) override {
            DDX_Control(pDX, 1079, m_list);
            DDX_Control(pDX, 1010, m_tree);
        }
    } page;
    RecordingWnd host;
    CreateTopLevel(host);
    ASSERT_TRUE(page.Create(9203, &host));
    page.ShowWindow(SW_SHOW);
    EXPECT_EQ(&page.m_list, page.GetDlgItem(1079));
    EXPECT_EQ(&page.m_tree, page.GetDlgItem(1010));
    // The members may be filled only after Create, since that is when the exchange has bound them
    // to the template's controls.
    page.m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    page.m_list.InsertColumn(0, L"管理员", LVCFMT_LEFT, 100);
    page.m_list.InsertColumn(1, L"操作", LVCFMT_LEFT, 100);
    page.m_list.InsertItem(0, L"admin");
    page.m_list.SetItemText(0, 1, L"登录");
    HTREEITEM root = page.m_tree.InsertItem(L"默认组");
    ui::test::SelectListRow(page, 1079, 0);
    ui::test::ClickTreeItem(page.m_tree, root);
    // One change exactly: inserting the row and setting its text were not reported, because
    // without check boxes an insert sends no LVN_ITEMCHANGED. The single report comes from the
    // selection.
    EXPECT_EQ(1, page.itemChanges);
    EXPECT_EQ(1, page.treeChanges);
    // The 0 is the index of the selected row; no selection would give -1.
    EXPECT_EQ(0, page.m_list.GetNextItem(-1, LVNI_SELECTED));
    ui::test::SavePng(page, "dialog-member-list-tree");
}

}  // namespace

namespace {

// Uses the plain window functions on handles and reads the effect back through the dialog, and the
// other way round, to show that both reach the same control.
TEST(UiDialog, HandlesReachTheWindowsAndAWindowDcMeasuresInItsFont) {
    ui::test::InitTestApplication();
    AdminDialog dlg;
    ASSERT_TRUE(dlg.Create(9200));
    HWND edit = ::GetDlgItem(dlg.m_hWnd, 1007);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(dlg.m_hWnd, ::GetParent(edit));
    ::SetWindowTextW(edit, L"经由句柄");
    CString text;
    dlg.GetDlgItemText(1007, text);
    EXPECT_EQ(CString(L"经由句柄"), text);
    ::EnableWindow(edit, FALSE);
    EXPECT_FALSE(::IsWindowEnabled(edit));
    ::ShowWindow(edit, SW_HIDE);
    // The style bit is read because it holds the control's own visibility. The dialog was never
    // shown, so asking whether the control can be seen on screen would prove nothing.
    EXPECT_FALSE(dlg.GetDlgItem(1007)->GetStyle() & WS_VISIBLE);
    // The device context is borrowed and has to be given back with ReleaseDC to the same window
    // before the dialog is destroyed.
    CDC* dc = dlg.GetDlgItem(1000)->GetDC();
    CSize shortText = dc->GetTextExtent(L"风控");
    CSize longText = dc->GetTextExtent(L"风控规则风控规则");
    dlg.GetDlgItem(1000)->ReleaseDC(dc);
    EXPECT_GT(shortText.cx, 0);
    // The long text has 8 characters and the short one 2, so about four times the width is
    // expected. Asking for more than three leaves room for rounding.
    EXPECT_GT(longText.cx, shortText.cx * 3);
    dlg.DestroyWindow();
    // Destroying the dialog destroys its children too, so the edit's handle must stop being valid
    // even though the variable still holds it.
    EXPECT_FALSE(::IsWindow(edit));
}

}  // namespace
