#pragma once
// Pieces shared by the window tests of the shell: a modal script that fails the running
// test, a working folder of the console's own (it reads and writes "./server_info.xml" and
// "./config.xml"), and the application object with its document and session object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QWidget>

#include "api/ViewData.h"
#include "recording_view_data.h"
#include "shell/DesklorApp.h"
#include "shell/NotifyTarget.h"
#include "uitestkit.h"

class ShellModalScript : public ui::test::ModalScript {
public:
    explicit ShellModalScript(int watchdogMilliseconds = 5000)
        : ModalScript([](const std::string& message) { ADD_FAILURE() << message; }, watchdogMilliseconds) {}
};

// Makes a fresh folder the current one for the life of the object.
class ConsoleFolder {
public:
    ConsoleFolder()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_previous = std::filesystem::current_path();
        m_dir = std::filesystem::temp_directory_path() /
                ("desklor-shell-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        std::filesystem::current_path(m_dir);
    }
    ~ConsoleFolder()
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
    }
    ConsoleFolder(const ConsoleFolder&) = delete;
    ConsoleFolder& operator=(const ConsoleFolder&) = delete;

    // "./server_info.xml" with one entry per (name, address), in this order (UTF-8 names).
    void WriteServerList(const std::vector<std::pair<std::string, std::string>>& servers) const
    {
        std::ofstream out(m_dir / "server_info.xml", std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n <ServerInfo>\n";
        for (const auto& [name, address] : servers)
            out << "  <Server ServerName=\"" << name << "\" ServerIp=\"" << address << "\"/>\n";
        out << " </ServerInfo>\n</Config>\n";
    }
    std::filesystem::path Path(const char* name) const { return m_dir / name; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};

// The application object with its document: the session object exists, no window yet.
struct ShellApp {
    ShellApp()
    {
        ui::test::InitTestApplication();
        app.CreateDocument();
    }
    CViewData& viewData() { return *TheViewData(); }
    CDesklorApp app;
};

// The application object with a session object of the test's kind in its document.
template <class Session>
struct ShellAppWith : ShellApp {
    ShellAppWith() : m_ownSession(app.m_pDocument->m_pViewData) { app.m_pDocument->m_pViewData = &session; }
    ~ShellAppWith() { app.m_pDocument->m_pViewData = m_ownSession; }
    ShellAppWith(const ShellAppWith&) = delete;
    ShellAppWith& operator=(const ShellAppWith&) = delete;

    Session session;

private:
    CViewData* m_ownSession;
};

// The session object stands in for the gateway: the windows' requests are recorded and go
// nowhere, and the test hands in their answers.
using RecordingShellApp = ShellAppWith<RecordingViewData>;

// The picture of the program's icon resource (128) at the size a title bar asks for.
inline QImage ProgramIconImage()
{
    return QImage(QStringLiteral(":/ICON/128")).convertToFormat(QImage::Format_ARGB32);
}

// Whether the icon is the program's icon at a title bar's size.
inline bool IsProgramIcon(const QIcon& icon)
{
    return !icon.isNull() && icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32) == ProgramIconImage();
}

// Whether the window shows the program's icon in its title bar.
inline bool ShowsProgramIcon(CWnd& wnd)
{
    return IsProgramIcon(wnd.GetWidget()->windowIcon());
}

// Whether a message box asked so far had this caption and text.
inline bool AskedMessage(const ui::test::ModalScript& script, const wchar_t* caption, const wchar_t* text)
{
    for (const ui::ModalRequest& request : script.Asked())
        if (request.kind == ui::ModalKind::MessageBox && request.caption == caption && request.text == text)
            return true;
    return false;
}

// Stands in for the views that receive the start-up answers along with the fetch dialog
// (the navigation view, the page host, the operation-log view), freeing what they get.
class ViewStandIns {
public:
    explicit ViewStandIns(CViewData& viewData)
    {
        const struct {
            CWnd* wnd;
            CNotifyTarget* target;
            CWindowSlot* slot;
        } views[] = {{&m_left, &m_leftTarget, &viewData.m_pLeftView},
                     {&m_top, &m_topTarget, &viewData.m_pTopView},
                     {&m_bottom, &m_bottomTarget, &viewData.m_pBottomView}};
        for (const auto& view : views) {
            view.wnd->CreateEx(0, nullptr, L"view", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0);
            view.target->Join(*view.slot);
        }
    }

private:
    class DiscardingWnd : public CWnd {
    public:
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            DiscardNotification(wParam, lParam);
            return TRUE;
        }
    };
    DiscardingWnd m_left, m_top, m_bottom;
    CNotifyTarget m_leftTarget{m_left}, m_topTarget{m_top}, m_bottomTarget{m_bottom};
};
