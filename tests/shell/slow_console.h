#pragma once
// The whole console against a loopback server whose answers a test can hold back: the
// fixture of the tests that an answer acts only where it was asked for.
#include <chrono>
#include <functional>
#include <thread>

#include "api/ViewData.h"
#include "pages/template/DlgModifyRate.h"
#include "console_test.h"
#include "shell/LeftView.h"
#include "shell/TopView.h"
#include "shell_test_support.h"
#include "w32crt.h"

constexpr int kWatchdog = 20000;

// 修改汇率 is to open on 港币基币汇率 with its own rates (USD 7.8 in the demo data); the person
// confirms it unchanged. The dialog is saved as `png`.
inline void ExpectModifyRateOnHongKong(ShellModalScript& script, const char* png)
{
    script.ExpectDialog(CDlgModifyRate::IDD).Run([png](CDialog& dlg) {
        CString name, usd;
        dlg.GetDlgItemText(CDlgModifyRate::IDC_EDIT_NAME, name);
        dlg.GetDlgItemText(CDlgModifyRate::IDC_EDIT_RATE_USD, usd);
        EXPECT_EQ(name, CString(L"港币基币汇率"));
        EXPECT_DOUBLE_EQ(_wtof(usd), 7.8);
        ui::test::SavePng(dlg, png);
        ui::test::Click(dlg, IDOK);
    });
}
constexpr int kDelay = 700;  // milliseconds the server holds each delayed answer back

// Waits without delivering any notification (the windows see nothing meanwhile) until `done`,
// at most `milliseconds`; whether it came.
inline bool WaitWithoutPumping(const std::function<bool()>& done, int milliseconds = kWatchdog)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs the events for `milliseconds`: what was posted meanwhile reaches the windows.
inline void Pause(int milliseconds = 300)
{
    ui::test::PumpUntil([] { return false; }, milliseconds);
}

class SlowServerConsole : public ConsoleTest {
public:
    CLeftView& Navigation() { return *Frame().GetNavigationView(); }
    CTopView& Host() { return *Frame().GetPageHost(); }
    CTreeCtrl& Tree(int index) { return *Navigation().GetTree(index); }

    void StartConsole(ShellModalScript& script)
    {
        ASSERT_TRUE(Start(script));
        // The frame passes the first section on by a posted command.
        ASSERT_TRUE(ui::test::PumpUntil(
            [&] { return Navigation().m_pCurTree == &Tree(0) && Tree(0).GetRootItem() != nullptr; }, kWatchdog));
    }
    void ChooseSection(int index)
    {
        ui::test::Click(Navigation(), int(IDC_SECTION_BUTTON) + index);
        ASSERT_TRUE(ui::test::PumpUntil(
            [&] { return Navigation().GetCurrentSection() == 10000 + index && Navigation().m_pCurTree == &Tree(index); },
            kWatchdog));
    }
    int ClickNode(CTreeCtrl& tree, const wchar_t* text)
    {
        HTREEITEM item = FindNode(tree, text);
        EXPECT_NE(item, nullptr) << "no node";
        if (!item)
            return -1;
        Navigation().ExpandItem(tree, tree.GetRootItem(), true);
        tree.EnsureVisible(item);
        ui::test::Pump();
        ui::test::ClickTreeItem(tree, item);
        EXPECT_EQ(tree.GetSelectedItem(), item);
        return int(tree.GetItemData(item));
    }
    // Waits until the answer of `code` about `subject` has been handled (its notifications are
    // posted) and what it posted had time to reach the windows.
    void AwaitAnswer(E_RequestCode code, int subject)
    {
        EXPECT_TRUE(ui::test::PumpUntil(
            [&] { return ViewData().Requests().LastHandled(code).subject == subject; }, kWatchdog))
            << "answer of " << code << " about " << subject;
        Pause();
    }
    // Waits until every request of `code` has its answer handled (the gateway's worker takes
    // them one after another, so the last one taken is the last to be handled), and what they
    // posted had time to reach the windows.
    void AwaitAllAnswers(E_RequestCode code)
    {
        const CRequestLedger& ledger = ViewData().Requests();
        EXPECT_TRUE(ui::test::PumpUntil(
            [&] { return ledger.Awaited(code) == 0 && ledger.LastHandled(code) == ledger.LastAnswer(code); },
            kWatchdog))
            << "answers of " << code;
        Pause();
    }
    void Delay(const char* route, int times, int milliseconds = kDelay)
    {
        m_server.faults().add(testserver::Fault::delay(milliseconds).on(route).times(times));
    }
};
