#pragma once
// One seam for everything modal that a person answers: message boxes, file dialogs, the
// folder browser, the print dialog, ShellExecute and every DoModal of our own dialogs.
// Production shows Qt's dialogs; tests install a script (uitestkit.h) that records what was
// asked and gives the answer, and ends any modal loop that hangs.
#include <memory>

#include "cstring.h"
#include "uidefs.h"
#include "uigdi.h"
#include "uiwnd.h"

class CDialog;
class CMenu;
class QPrinter;
class QString;

namespace ui {

enum class ModalKind { MessageBox, OpenFile, SaveFile, Folder, Print, ShellExecute, Dialog, PopupMenu };
const char* ModalKindName(ModalKind kind);

struct ModalRequest {
    ModalKind kind = ModalKind::MessageBox;
    CString caption;     // box caption, dialog title
    CString text;        // box text; proposed file name; file to execute; dialog template id as text
    UINT flags = 0;      // MB_*, OFN_*, BIF_*, PD_* as given
    CString defaultExt;  // file dialogs
    CString filter;      // file dialogs, in MFC's "Text|pattern|...||" form
    CString verb;        // ShellExecute
    UINT dialogId = 0;   // DoModal: the template id
    CDialog* dialog = nullptr;
    CMenu* menu = nullptr;
    POINT point;  // PopupMenu: where, in screen coordinates  // PopupMenu: the menu shown; the answer's result is the chosen id (0: none)
};

struct ModalAnswer {
    int result = IDCANCEL;  // IDOK/IDCANCEL/IDYES/IDNO...; ShellExecute's return value
    CString path;           // chosen file or folder; for a print, the PDF to print into (empty: a real printer)
};

class ModalHandler {
public:
    virtual ~ModalHandler() = default;
    // Message boxes, common dialogs and ShellExecute.
    virtual ModalAnswer Ask(const ModalRequest& request) = 0;
    // Our own dialogs: called inside the dialog's modal loop once it is up (after OnInitDialog).
    virtual void DialogOpened(const ModalRequest& request) = 0;
    // A modal loop still running after this many milliseconds is ended with IDCANCEL and
    // reported through DialogHung; 0 lets loops run for ever (production).
    virtual int WatchdogMilliseconds() const { return 0; }
    virtual void DialogHung(const ModalRequest& /*request*/) {}
};

// The installed handler; null means production Qt dialogs. Returns the previous one.
ModalHandler* SetModalHandler(ModalHandler* handler);
ModalHandler* GetModalHandler();
ModalHandler& ActiveModalHandler();  // the installed one or the production one
ModalHandler& ProductionModalHandler();  // Qt's own dialogs, whatever is installed

int ShowMessageBox(CWnd* owner, LPCTSTR text, LPCTSTR caption, UINT type);
// The application's title, used as the caption of AfxMessageBox.
void SetAppTitle(const CString& title);
const CString& AppTitle();
// The program's icon (the main frame's icon resource), shown in every message box's title bar.
void SetAppIcon(HICON icon);
HICON AppIcon();

// MFC's filter string in Qt's form: a description that names its patterns already stays as it
// is ("CSV文件(*.csv)|*.csv||" gives "CSV文件(*.csv)"), any other gets them added
// ("Text|*.txt;*.csv||" gives "Text (*.txt *.csv)").
QString QtFilterFromMfc(const CString& filter);
// Appends ".ext" when the file name has no extension of its own, as the file dialog does.
CString ApplyDefaultExtension(const CString& path, const CString& defaultExt);

}  // namespace ui

int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int MessageBoxW(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);
inline int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) { return MessageBoxW(owner, text, caption, type); }

// ShellExecute: a value above 32 means success; 2 (SE_ERR_FNF) when the file does not exist.
constexpr int SE_ERR_FNF = 2;
HINSTANCE ShellExecuteW(HWND owner, LPCTSTR verb, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory, int show);
inline HINSTANCE ShellExecute(HWND owner, LPCTSTR verb, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory, int show) {
    return ShellExecuteW(owner, verb, file, parameters, directory, show);
}

// ---- File dialogs ----
constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_EXPLORER = 0x80000;
constexpr DWORD OFN_ENABLESIZING = 0x800000;

struct OPENFILENAMEW {
    DWORD Flags = 0;
    LPCWSTR lpstrTitle = nullptr;
    LPCWSTR lpstrInitialDir = nullptr;
};

class CFileDialog : public CObject {
public:
    explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                         CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_path; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;

    OPENFILENAMEW m_ofn;

private:
    bool m_open;
    CString m_defaultExt;
    CString m_fileName;
    CString m_filter;
    CString m_path;
};

// ---- Folder browser ----
constexpr UINT BIF_RETURNONLYFSDIRS = 0x1;
constexpr UINT BIF_EDITBOX = 0x10;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x40;
constexpr UINT BIF_USENEWUI = 0x50;
struct _ITEMIDLIST;
using LPITEMIDLIST = _ITEMIDLIST*;
using PIDLIST_ABSOLUTE = LPITEMIDLIST;
using LPCITEMIDLIST = const _ITEMIDLIST*;
struct BROWSEINFOW {
    HWND hwndOwner = nullptr;
    LPCITEMIDLIST pidlRoot = nullptr;
    LPWSTR pszDisplayName = nullptr;  // receives the folder's name (MAX_PATH characters)
    LPCWSTR lpszTitle = nullptr;
    UINT ulFlags = 0;
    void* lpfn = nullptr;
    LPARAM lParam = 0;
    int iImage = 0;
};
using BROWSEINFO = BROWSEINFOW;
// Null when the person cancels; free the result with CoTaskMemFree.
LPITEMIDLIST SHBrowseForFolderW(BROWSEINFOW* info);
inline LPITEMIDLIST SHBrowseForFolder(BROWSEINFOW* info) { return SHBrowseForFolderW(info); }
BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR path);  // path holds MAX_PATH characters
inline BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPWSTR path) { return SHGetPathFromIDListW(pidl, path); }
void CoTaskMemFree(void* memory);

// ---- Print dialog ----
constexpr DWORD PD_ALLPAGES = 0x0;
constexpr DWORD PD_SELECTION = 0x1;
constexpr DWORD PD_PAGENUMS = 0x2;
constexpr DWORD PD_NOSELECTION = 0x4;
constexpr DWORD PD_NOPAGENUMS = 0x8;
constexpr DWORD PD_PRINTTOFILE = 0x20;
constexpr DWORD PD_RETURNDC = 0x100;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x100000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x40000;

class CPrintDialog : public CObject {
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* parent = nullptr);
    ~CPrintDialog() override;
    virtual INT_PTR DoModal();
    // The chosen printer (valid after IDOK); a PDF file when the answer named one.
    QPrinter* GetPrinter() const { return m_printer.get(); }
    // A DC for the chosen printer, for CDC::Attach (which takes the printer over); null before IDOK.
    HDC GetPrinterDC();
    CString GetDeviceName() const;

    struct {
        DWORD Flags = 0;
    } m_pd;

private:
    std::unique_ptr<QPrinter> m_printer;
};
