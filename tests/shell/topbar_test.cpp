// The top bar: its controls, the group menu under the first button and the commands it hands
// to the main frame.
#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include "shell/TopBarWnd.h"
#include "shell_test_support.h"

namespace {

class RecordingFrame : public CFrameWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(int(wParam));
        return TRUE;
    }
    std::vector<int> commands;
};

// The bar in a frame that records the commands it gets, as the main frame holds it.
class TopBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.CreateEx(0, nullptr, L"frame", WS_OVERLAPPED, CRect(0, 0, 820, 40), nullptr, 0));
        bar.m_pFrame = &frame;
        ASSERT_TRUE(bar.Create(nullptr, L"tb", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 32), &frame, 4661));
        frame.ShowWindow(SW_SHOW);
    }
    ShellApp shell;
    RecordingFrame frame;
    CTopBarWnd bar;
};

TEST_F(TopBar, ButtonsAndTheGroupMenuPostTheirCommandsToTheFrame)
{
    ASSERT_EQ(bar.m_vecButtons.size(), 9u);
    EXPECT_EQ(bar.m_pCombo->GetCount(), 3);
    EXPECT_EQ(bar.m_pCombo->GetCurSel(), 0);
    EXPECT_FALSE(bar.m_vecButtons[6]->IsWindowEnabled());  // the "类别：" label
    CRect combo;
    bar.m_pCombo->GetWindowRect(&combo);
    bar.ScreenToClient(&combo);
    EXPECT_EQ(combo.left, 520);
    EXPECT_EQ(combo.top, 3);

    ShellModalScript script;
    for (int id : {10301, 10302, 10303, 10304, 10305, 10306})
        ui::test::Click(bar, id);
    script.ExpectPopupMenu().Answer(32773);
    ui::test::Click(bar, ID_TOPBAR_GROUP);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return frame.commands.size() == 6; }));
    // 10306 (搜索) is handled nowhere; the group menu's choice comes back through the bar.
    EXPECT_EQ(frame.commands, (std::vector<int>{10301, 10302, 10303, 10304, 10305, 32773}));
    ASSERT_EQ(script.Asked().size(), 1u);
    CRect first;
    bar.m_vecButtons[0]->GetWindowRect(&first);
    EXPECT_EQ(script.Asked()[0].point.x, first.left);
    EXPECT_EQ(script.Asked()[0].point.y, first.bottom);
    ui::test::SavePng(frame, "shell-topbar");
}

// Every caption is whole in the console's font: from where it starts, it ends inside its
// button (the buttons draw their text clipped, without "…"). The 类别： label's text stays
// where it always was, left of the category combo.
TEST_F(TopBar, EveryCaptionFitsItsButton)
{
    for (const auto& button : bar.m_vecButtons) {
        CString caption;
        button->GetWindowText(caption);
        ASSERT_NE(button->m_pFont, nullptr);
        const QFontMetrics metrics(*button->m_pFont->GetQFont());
        CRect client;
        button->GetClientRect(&client);
        EXPECT_LE(button->m_nTextX + metrics.horizontalAdvance(QString::fromStdWString(caption.GetString())), client.Width())
            << ui::test::Utf8(caption);
    }
    CRect label;
    bar.m_vecButtons[6]->GetWindowRect(&label);
    bar.ScreenToClient(&label);
    EXPECT_EQ(label.left + bar.m_vecButtons[6]->m_nTextX, 475);
    ui::test::SavePng(bar, "shell-topbar-captions");
}

// Tab walks the bar as it reads: the buttons, the category combo, the account box, 搜索
// (the two labels are disabled and take no focus).
TEST_F(TopBar, TabWalksTheControlsInTheirVisibleOrder)
{
    frame.GetWidget()->activateWindow();
    ASSERT_TRUE(ui::test::PumpUntil([&] { return frame.GetWidget()->isActiveWindow(); }));
    auto nameOf = [&](QWidget* focus) -> std::string {
        if (focus == bar.m_pCombo->GetWidget())
            return "combo";
        if (focus == bar.m_pEdit->GetWidget())
            return "edit";
        for (const auto& button : bar.m_vecButtons)
            if (focus == button->GetWidget())
                return std::to_string(button->GetDlgCtrlID());
        return "other";
    };
    bar.m_vecButtons.front()->SetFocus();
    std::vector<std::string> walked;
    for (int step = 0; step < 8; ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QWidget* owner = focus;
        while (owner && !CWnd::FromWidget(owner))
            owner = owner->parentWidget();
        ASSERT_NE(owner, nullptr);
        ui::test::PressKey(*CWnd::FromWidget(owner), VK_TAB);
        walked.push_back(nameOf(QApplication::focusWidget()));
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"10301", "10302", "10303", "10304", "10305", "combo", "edit", "10306"}));
}

}  // namespace
