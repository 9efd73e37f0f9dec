#include "DesklorApp.h"

#include "BottomView.h"
#include "DlgLogin.h"
#include "LeftView.h"
#include "MainFrame.h"
#include "TopView.h"
#include "log/ExportFile.h"
#include "ui.h"

namespace {

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDP_OLE_INIT_FAILED = 100;
constexpr UINT IDD_ABOUTBOX = 100;

const bool kStringsRegistered = ui::RegisterString(IDP_OLE_INIT_FAILED, L"OLE 初始化失败。  请确保 OLE 库是正确的版本。");

const DlgTemplate kAboutTemplate = {IDD_ABOUTBOX, L"关于", 170, 62, L"MS Shell Dlg", 8, DS_MODALFRAME, {
    {IDC_STATIC, DlgItemKind::Label, L"128", 14, 14, 21, 20, SS_ICON},
    {IDC_STATIC, DlgItemKind::Label, L"柜台管理 1.0.4", 42, 14, 114, 8},
    {IDC_STATIC, DlgItemKind::Label, L"版权所有 (C)", 42, 26, 114, 8},
    {IDOK, DlgItemKind::PushButton, L"确定", 113, 41, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP},
}};
const bool kAboutRegistered = ui::RegisterDialogTemplate(kAboutTemplate);

// The About box: the program's icon and name and an OK button, nothing more.
class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};

}  // namespace

CDesklorApp::CDesklorApp()
{
    OnCommandId(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

CDesklorApp::~CDesklorApp() = default;

BOOL CDesklorApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls;
    controls.dwICC = 0xFF;
    InitCommonControlsEx(&controls);
    AfxInitRichEdit2();
    CWinApp::InitInstance();

    // The document, and with it the session object, exists before any window.
    CreateDocument();

    if (!AfxOleInit()) {
        CString text;
        AfxLoadString(IDP_OLE_INIT_FAILED, text);
        AfxMessageBox(text);
        return FALSE;
    }
    AfxEnableControlContainer();
    EnableTaskbarInteraction(FALSE);
    SetRegistryKey(L"应用程序向导生成的本地应用程序");
    GetUiFont();

    m_frame = std::make_unique<CMainFrame>();
    m_pMainWnd = m_frame.get();
    CCreateContext context;
    context.m_pCurrentDoc = m_pDocument;
    context.m_pCurrentFrame = m_frame.get();
    m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context);
    m_frame->ShowWindow(SW_SHOWMAXIMIZED);
    m_frame->UpdateWindow();
    TellInterruptedWrites();

    CDlgLogin login;
    return login.DoModal() == IDOK;
}

// Before anything else is written: a file an earlier run left cut is told while its former
// content is still where the box says.
void CDesklorApp::TellInterruptedWrites()
{
    if (const CString text = InterruptedWritesText(); !text.IsEmpty())
        m_frame->MessageBox(text, L"提示", MB_OK | MB_ICONWARNING);
}

int CDesklorApp::ExitInstance()
{
    AfxOleTerm(FALSE);
    // A frame still open here was never used (the login was cancelled): it goes without the
    // close handling, so no logout is sent for a session that never began.
    m_pMainWnd = nullptr;
    m_frame.reset();
    CloseAllDocuments(FALSE);
    m_pDocument = nullptr;
    return CWinApp::ExitInstance();
}

CDesklorDoc* CDesklorApp::CreateDocument()
{
    if (m_pDocument)
        return m_pDocument;
    auto* docTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CDesklorDoc), RUNTIME_CLASS(CFrameWnd),
                                               RUNTIME_CLASS(CLeftView));
    AddDocTemplate(docTemplate);
    m_pDocument = static_cast<CDesklorDoc*>(docTemplate->CreateNewDocument());
    if (m_pDocument)
        m_pDocument->OnNewDocument();
    return m_pDocument;
}

void CDesklorApp::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

CViewData* TheViewData()
{
    auto* app = dynamic_cast<CDesklorApp*>(AfxGetApp());
    CDesklorDoc* doc = app ? app->m_pDocument : nullptr;
    return doc ? doc->m_pViewData : nullptr;
}

void SetProgramIcon(CWnd& window)
{
    const HICON icon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr;
    window.SetIcon(icon, TRUE);
    window.SetIcon(icon, FALSE);
}

CFont* GetUiFont()
{
    // Made once and kept: windows hold on to it for the life of the program.
    static CFont* font = [] {
        auto* created = new CFont;
        created->CreateFontW(18, 0, 0, 0, 100, FALSE, FALSE, 0, 0, 0, 0, 0, 32, L"微软雅黑");
        return created;
    }();
    return font;
}
