// The modal seam: scripted answers, failures for what was not expected, the watchdog, and
// the common dialogs' own rules (filters, default extension, folder, print, ShellExecute).
#include <QFile>
#include <QPrinter>

#include "ui_test_support.h"

namespace {

// Holds a label and no button, so the dialog offers nothing that would close it.
const DlgTemplate kHangingTemplate = {9400, L"不会自己关闭", 120, 50, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {1002, DlgItemKind::Label, L"等待中", 10, 10, 100, 10},
}};
const bool kRegistered = ui::RegisterDialogTemplate(kHangingTemplate);

// Collects the script's complaints in a vector instead of failing the test, so they can be
// checked. The vector must stay declared before the script: members are destroyed in reverse
// order, and the script still reports unmet expectations from its destructor.
struct RecordingScript {
    std::vector<std::string> failures;
    ui::test::ModalScript script{[this](const std::string& m) { failures.push_back(m); }, 150};
};

TEST(UiModal, MessageBoxesAreAnsweredAndRecordedInOrder) {
    ui::test::InitTestApplication();
    GTestModalScript script;
    script.ExpectMessageBox(L"确认", L"确定要删除吗？").Answer(IDYES);
    // Only the caption is given, so the text of the box that arrives is not compared.
    script.ExpectMessageBox(L"提示").Answer(IDOK);
    // Both AfxMessageBox and a MessageBox with an empty caption show the application title, so the
    // next two expectations are matched against it.
    ui::SetAppTitle(L"柜台管理 1.0.4");
    script.ExpectMessageBox(L"柜台管理 1.0.4", L"请选择一行");
    script.ExpectMessageBox(L"柜台管理 1.0.4", L"标题为空");
    EXPECT_EQ(IDYES, ::MessageBox(nullptr, L"确定要删除吗？", L"确认", MB_YESNO | MB_ICONQUESTION));
    CWnd wnd;
    CreateTopLevel(wnd);
    EXPECT_EQ(IDOK, wnd.MessageBox(L"暂时未实现.", L"提示"));
    EXPECT_EQ(IDOK, AfxMessageBox(L"请选择一行"));
    EXPECT_EQ(IDOK, ::MessageBox(nullptr, L"标题为空", L"", MB_OK));
    ASSERT_EQ(4u, script.Asked().size());
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), script.Asked()[0].flags);
    EXPECT_EQ(CString(L"暂时未实现."), script.Asked()[1].text);
    EXPECT_EQ(0u, script.Pending());
}

TEST(UiModal, WhatWasNotExpectedFailsTheTestAndGetsTheDismissAnswer) {
    ui::test::InitTestApplication();
    {
        RecordingScript r;
        // Nothing was expected yet, so the box is reported and gets its dismiss answer, which is
        // IDNO for a yes/no box.
        EXPECT_EQ(IDNO, AfxMessageBox(L"是否覆盖？", MB_YESNO));
        r.script.ExpectMessageBox(L"提示", L"保存成功");
        EXPECT_EQ(IDOK, ::MessageBox(nullptr, L"保存失败", L"提示", MB_OK));  // wrong text
        r.script.ExpectSaveFile();
        // The save dialog just expected is not among the failures yet, because an unmet
        // expectation is reported only when the script is destroyed.
        ASSERT_EQ(2u, r.failures.size());
        EXPECT_NE(std::string::npos, r.failures[0].find("是否覆盖"));
        // A mismatch reports the text that was expected, while the unexpected box above is
        // reported by its own text.
        EXPECT_NE(std::string::npos, r.failures[1].find("保存成功"));
    }
    // (the script reported the save dialog that never came when it went out of scope)
}

TEST(UiModal, AnExpectationNeverMetIsReported) {
    ui::test::InitTestApplication();
    // Declared outside the inner scope, since the script writes to it while being destroyed at the
    // end of that scope.
    std::vector<std::string> failures;
    {
        ui::test::ModalScript script([&](const std::string& m) { failures.push_back(m); });
        script.ExpectFolder();
    }
    ASSERT_EQ(1u, failures.size());
    EXPECT_NE(std::string::npos, failures[0].find("folder browser"));
}

TEST(UiModal, TheWatchdogEndsAModalLoopThatHangs) {
    ui::test::InitTestApplication();
    RecordingScript r;
    // Expected but given no action, so the dialog opens and stays open until the watchdog cancels
    // it and reports it.
    r.script.ExpectDialog(9400);  // nobody closes it
    CDialog dlg(9400);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_EQ(1u, r.failures.size());
    EXPECT_NE(std::string::npos, r.failures[0].find("still open"));
}

TEST(UiModal, AnUnexpectedDialogIsCancelledAtOnce) {
    ui::test::InitTestApplication();
    RecordingScript r;
    CDialog dlg(9400);
    // The same template without an expectation does not wait for the watchdog: it is cancelled and
    // reported by its id.
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_EQ(1u, r.failures.size());
    EXPECT_NE(std::string::npos, r.failures[0].find("9400"));
}

TEST(UiModal, FileDialogsConvertFiltersAndAddTheDefaultExtension) {
    ui::test::InitTestApplication();
    // The label already names its pattern in brackets, so the pattern is not added a second time.
    EXPECT_EQ(QStringLiteral("手续费导出文件(*.csv)"), ui::QtFilterFromMfc(L"手续费导出文件(*.csv)|*.csv||"));
    // Here the patterns are added to the bare labels, semicolons inside a pattern become spaces,
    // and the pairs are joined with ";;".
    EXPECT_EQ(QStringLiteral("Text (*.txt);;All (*.txt *.csv)"), ui::QtFilterFromMfc(L"Text|*.txt|All|*.txt;*.csv||"));
    // An extension that was typed wins over the default, so report.txt stays as it is with csv.
    // The dot in the folder v1.2 does not count as one, so name still gets .txt. An empty default
    // adds nothing.
    struct { const wchar_t* typed; const wchar_t* ext; const wchar_t* result; } cases[] = {
        {L"/tmp/手续费 默认组", L"csv", L"/tmp/手续费 默认组.csv"},
        {L"/tmp/report.txt", L"csv", L"/tmp/report.txt"},
        {L"/tmp/v1.2/name", L"txt", L"/tmp/v1.2/name.txt"},
        {L"/tmp/name", L"", L"/tmp/name"},
    };
    for (const auto& c : cases) EXPECT_EQ(CString(c.result), ui::ApplyDefaultExtension(c.typed, c.ext)) << ui::test::Utf8(c.typed);

    GTestModalScript script;
    script.ExpectSaveFile().AnswerPath(L"/tmp/手续费 默认组");
    script.ExpectOpenFile().Cancel();
    CFileDialog save(FALSE, L"csv", L"手续费 默认组", OFN_NOCHANGEDIR, L"CSV文件(*.csv)|*.csv||");
    ASSERT_EQ(IDOK, save.DoModal());
    EXPECT_EQ(CString(L"/tmp/手续费 默认组.csv"), save.GetPathName());
    EXPECT_EQ(CString(L"手续费 默认组.csv"), save.GetFileName());
    EXPECT_EQ(CString(L"csv"), save.GetFileExt());
    // For a file dialog the recorded text is the name proposed to the user, not the path that was
    // answered.
    EXPECT_EQ(CString(L"手续费 默认组"), script.Asked()[0].text);
    EXPECT_EQ(static_cast<UINT>(OFN_NOCHANGEDIR), script.Asked()[0].flags);
    CFileDialog open(TRUE, nullptr, nullptr, 0x0088000E, L"手续费导出文件(*.csv)|*.csv||");
    // The title is set after construction and must still reach the dialog; it is recorded as the
    // caption.
    open.m_ofn.lpstrTitle = L"导入手续费";
    EXPECT_EQ(IDCANCEL, open.DoModal());
    EXPECT_EQ(CString(L"导入手续费"), script.Asked()[1].caption);
}

TEST(UiModal, FolderBrowserGivesThePathThroughTheItemList) {
    ui::test::InitTestApplication();
    GTestModalScript script;
    script.ExpectFolder().AnswerPath(L"/tmp/结算单");
    script.ExpectFolder().Cancel();
    wchar_t name[MAX_PATH] = {};
    BROWSEINFO info;
    info.lpszTitle = L"选择导出目录";
    info.pszDisplayName = name;
    LPITEMIDLIST pidl = SHBrowseForFolder(&info);
    ASSERT_NE(nullptr, pidl);
    wchar_t path[MAX_PATH] = {};
    // The path takes two steps: the browser returns an item list, which is converted here. The
    // display name buffer was filled earlier and holds only the last part of the path.
    EXPECT_TRUE(SHGetPathFromIDList(pidl, path));
    // The caller owns the returned list and frees it once the path has been read.
    CoTaskMemFree(pidl);
    EXPECT_EQ(CString(L"/tmp/结算单"), CString(path));
    EXPECT_EQ(CString(L"结算单"), CString(name));
    EXPECT_EQ(nullptr, SHBrowseForFolder(&info));
}

TEST(UiModal, ShellExecuteAndPrintDialogGoThroughTheSeam) {
    ui::test::InitTestApplication();
    GTestModalScript script;
    // By the Windows convention a ShellExecute result above 32 means success, so the answer 2
    // plays a failed launch.
    script.ExpectShellExecute(L"/opt/desklor/柜台管理说明文档.pdf").Answer(2);
    script.ExpectPrint().AnswerPath(L"/tmp/desklor-print-test.pdf");
    script.ExpectPrint().Cancel();
    // The path is given with backslashes but expected with slashes, so this also checks that it is
    // converted.
    HINSTANCE result = ShellExecute(nullptr, L"open", L"\\opt\\desklor\\柜台管理说明文档.pdf", nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_LT(reinterpret_cast<std::intptr_t>(result), 32);
    CPrintDialog print(FALSE);
    ASSERT_EQ(IDOK, print.DoModal());
    ASSERT_NE(nullptr, print.GetPrinter());
    EXPECT_EQ(QPrinter::PdfFormat, print.GetPrinter()->outputFormat());
    // Index 1, because the ShellExecute call was recorded first. The flags are those a
    // CPrintDialog has when the caller passes none.
    EXPECT_EQ(static_cast<UINT>(PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION), script.Asked()[1].flags);
    CPrintDialog cancelled(FALSE);
    EXPECT_EQ(IDCANCEL, cancelled.DoModal());
}

}  // namespace

namespace {

TEST(UiModal, WithoutAScriptAModalWindowFailsTheTestInsteadOfBlocking) {
    ui::test::InitTestApplication();
    std::vector<std::string> reported;
    // With no script in scope, reports go to this global sink, which collects them here so the
    // test can count them.
    ui::test::SetFallbackFailureSink([&](const std::string& m) { reported.push_back(m); });
    EXPECT_EQ(IDNO, AfxMessageBox(L"是否继续？", MB_YESNO));
    CDialog dlg(9400);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // The sink above refers to the local vector, so it must be replaced before the test returns.
    // From here on an unscripted window fails its test again.
    ui::test::SetFallbackFailureSink([](const std::string& m) { ADD_FAILURE() << "no script for " << m; });
    ASSERT_EQ(2u, reported.size());
    EXPECT_NE(std::string::npos, reported[0].find("是否继续"));
}

}  // namespace
