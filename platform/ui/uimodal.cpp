#include "uimodal.h"

#include <cstdlib>
#include <cwchar>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QUrl>

#include "private/qtconv.h"
#include "uimenu.h"

using ui::FromQ;
using ui::ToQ;

namespace {

struct BoxButtons {
    UINT type;
    QMessageBox::StandardButtons buttons;
};
constexpr BoxButtons kBoxButtons[] = {
    {MB_OK, QMessageBox::Ok},
    {MB_OKCANCEL, QMessageBox::Ok | QMessageBox::Cancel},
    {MB_ABORTRETRYIGNORE, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore},
    {MB_YESNOCANCEL, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
    {MB_YESNO, QMessageBox::Yes | QMessageBox::No},
    {MB_RETRYCANCEL, QMessageBox::Retry | QMessageBox::Cancel},
};

struct BoxResult {
    QMessageBox::StandardButton button;
    int id;
};
constexpr BoxResult kBoxResults[] = {
    {QMessageBox::Ok, IDOK},        {QMessageBox::Cancel, IDCANCEL}, {QMessageBox::Abort, IDABORT},
    {QMessageBox::Retry, IDRETRY},  {QMessageBox::Ignore, IDIGNORE}, {QMessageBox::Yes, IDYES},
    {QMessageBox::No, IDNO},
};

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QWidget* ActiveWindowWidget() { return QApplication::activeWindow(); }

// A message box's title bar: the caption, the window menu and a close box; no minimise or
// maximise box.
constexpr Qt::WindowFlags kMessageBoxFrame =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// What a title bar takes beside its caption: the window's icon, the close box and margins.
constexpr int kTitleBarDecoration = 112;

// A box with a short text would be narrower than its caption in the title bar's bold face
// (the desktop would show "…" alone): a spacer across the box's grid keeps it that wide.
void WidenForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarDecoration;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1, grid->columnCount());
}

// The folder a file was last chosen in: the next Save As or Open starts there, as the
// platform's own dialogs do; a bare file name is put in it.
QString& LastFileFolder() {
    static QString folder;
    return folder;
}

QString FileDialogStart(const CString& fileName) {
    const QString name = ToQ(fileName);
    if (LastFileFolder().isEmpty() || QFileInfo(name).isAbsolute()) return name;
    return QDir(LastFileFolder()).filePath(name);
}

// The file dialogs' detail columns as the rest of the console reads: Qt's file model writes
// dates and sizes in the machine's locale (English or German on most desks, "14 Dec…",
// "1.21 KiB") and its translation heads the size column "体积". Dates, sizes, folders' type and
// that heading are given here in the default locale, which is Chinese; file types come from
// the MIME database in that locale already.
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSizeColumn:
            if (files->isDir(source)) return QString();
            return QLocale().formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
        case kTypeColumn:
            if (files->isDir(source)) return QStringLiteral("文件夹");
            break;
        case kDateColumn: return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == kSizeColumn) return QStringLiteral("大小");
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    // QFileSystemModel's columns.
    static constexpr int kSizeColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;
};

// A detail cell's width leaves a gap after its text, so neighbouring columns do not run together.
class SpacedColumns : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(kColumnGap, 0);
    }
    static constexpr int kColumnGap = 12;
};

// Size, type and date are as wide as what they show (Qt sizes them for short English texts:
// "CSV 文档" read "CS…"); the name takes the rest of the dialog's width.
void WidenFileColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    view->setItemDelegate(new SpacedColumns(view));
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column : {ChineseFileColumns::kSizeColumn, ChineseFileColumns::kTypeColumn, ChineseFileColumns::kDateColumn})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// Wide enough for a readable name beside the three detail columns.
constexpr QSize kFileDialogSize(760, 460);

// Save As, Open and the folder browser: Qt's own dialog (not the desktop's, whose language
// and columns the console cannot set), in the details view, with Chinese columns.
std::unique_ptr<QFileDialog> NewFileDialog(const ui::ModalRequest& r) {
    const bool folder = r.kind == ui::ModalKind::Folder;
    auto dialog = std::make_unique<QFileDialog>(ActiveWindowWidget(), ToQ(r.caption), folder ? QString() : FileDialogStart(r.text),
                                                folder ? QString() : ui::QtFilterFromMfc(r.filter));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    switch (r.kind) {
    case ui::ModalKind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    case ui::ModalKind::OpenFile: dialog->setFileMode(QFileDialog::ExistingFile); break;
    default:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !(r.flags & OFN_OVERWRITEPROMPT));
        break;
    }
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setProxyModel(new ChineseFileColumns(dialog.get()));
    WidenFileColumns(*dialog);
    dialog->resize(dialog->size().expandedTo(kFileDialogSize));
    return dialog;
}

// The path chosen in a file dialog; empty when the person cancels, or when the window that
// owns the dialog went away meanwhile (and took the dialog with it).
QString RunFileDialog(const ui::ModalRequest& r) {
    std::unique_ptr<QFileDialog> dialog = NewFileDialog(r);
    const QPointer<QFileDialog> alive(dialog.get());
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!alive) {
        dialog.release();
        return QString();
    }
    return accepted ? dialog->selectedFiles().value(0) : QString();
}

// Production: Qt's own dialogs.
class QtModalHandler : public ui::ModalHandler {
public:
    ui::ModalAnswer Ask(const ui::ModalRequest& r) override {
        switch (r.kind) {
        case ui::ModalKind::MessageBox: return MessageBox(r);
        case ui::ModalKind::OpenFile:
        case ui::ModalKind::SaveFile: return FileDialog(r);
        case ui::ModalKind::Folder: {
            QString dir = RunFileDialog(r);
            return dir.isEmpty() ? ui::ModalAnswer{IDCANCEL, {}} : ui::ModalAnswer{IDOK, FromQ(dir)};
        }
        case ui::ModalKind::Print: return {IDOK, {}};  // CPrintDialog runs QPrintDialog itself
        case ui::ModalKind::ShellExecute: {
            QFileInfo info(ToQ(r.text));
            if (!info.exists()) return {SE_ERR_FNF, {}};
            return {QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? 42 : SE_ERR_FNF, {}};
        }
        case ui::ModalKind::PopupMenu: return PopupMenu(r);
        case ui::ModalKind::Dialog: break;
        }
        return {};
    }
    void DialogOpened(const ui::ModalRequest&) override {}

private:
    static ui::ModalAnswer PopupMenu(const ui::ModalRequest& r) {
        if (!r.menu) return {0, {}};
        QMenu menu;
        UINT chosen = 0;
        r.menu->FillQMenu(&menu, nullptr, {});
        QAction* action = menu.exec(QPoint(r.point.x, r.point.y));
        if (action) chosen = action->data().toUInt();
        return {static_cast<int>(chosen), {}};
    }

    static ui::ModalAnswer MessageBox(const ui::ModalRequest& r) {
        QMessageBox box(IconOf(r.flags), ToQ(r.caption), ToQ(r.text), QMessageBox::NoButton, ActiveWindowWidget(), kMessageBoxFrame);
        if (const HICON icon = ui::AppIcon()) box.setWindowIcon(*static_cast<const QIcon*>(icon));
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        for (const BoxButtons& b : kBoxButtons)
            if (b.type == (r.flags & MB_TYPEMASK)) buttons = b.buttons;
        box.setStandardButtons(buttons);
        WidenForCaption(box);
        auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const BoxResult& b : kBoxResults)
            if (b.button == pressed) return {b.id, {}};
        // Closing the box answers Cancel where there is one, otherwise the only button.
        return {(buttons & QMessageBox::Cancel) ? IDCANCEL : (buttons == QMessageBox::Ok ? IDOK : IDNO), {}};
    }

    static ui::ModalAnswer FileDialog(const ui::ModalRequest& r) {
        const QString path = RunFileDialog(r);
        if (path.isEmpty()) return {IDCANCEL, {}};
        LastFileFolder() = QFileInfo(path).absolutePath();
        return {IDOK, FromQ(path)};
    }
};

ui::ModalHandler* g_handler = nullptr;
CString g_appTitle;
HICON g_appIcon = nullptr;

ui::ModalAnswer AskActive(const ui::ModalRequest& r) { return ui::ActiveModalHandler().Ask(r); }

}  // namespace

const char* ui::ModalKindName(ModalKind kind) {
    switch (kind) {
    case ModalKind::MessageBox: return "message box";
    case ModalKind::OpenFile: return "open-file dialog";
    case ModalKind::SaveFile: return "save-file dialog";
    case ModalKind::Folder: return "folder browser";
    case ModalKind::Print: return "print dialog";
    case ModalKind::ShellExecute: return "ShellExecute";
    case ModalKind::Dialog: return "dialog";
    case ModalKind::PopupMenu: return "popup menu";
    }
    return "?";
}

ui::ModalHandler* ui::SetModalHandler(ModalHandler* handler) {
    ModalHandler* old = g_handler;
    g_handler = handler;
    return old;
}

ui::ModalHandler* ui::GetModalHandler() { return g_handler; }

ui::ModalHandler& ui::ProductionModalHandler() {
    static QtModalHandler production;
    return production;
}

ui::ModalHandler& ui::ActiveModalHandler() { return g_handler ? *g_handler : ProductionModalHandler(); }

void ui::SetAppTitle(const CString& title) { g_appTitle = title; }
const CString& ui::AppTitle() { return g_appTitle; }
void ui::SetAppIcon(HICON icon) { g_appIcon = icon; }
HICON ui::AppIcon() { return g_appIcon; }

int ui::ShowMessageBox(CWnd*, LPCTSTR text, LPCTSTR caption, UINT type) {
    ModalRequest r;
    r.kind = ModalKind::MessageBox;
    // No caption, or an empty one, shows the application's title (Qt would show the file name).
    r.caption = caption && *caption ? CString(caption) : g_appTitle;
    r.text = text;
    r.flags = type;
    return AskActive(r).result;
}

QString ui::QtFilterFromMfc(const CString& filter) {
    QStringList parts = ToQ(filter).split(QLatin1Char('|'));
    QStringList qtFilters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString named = QLatin1Char('(') + patterns + QLatin1Char(')');
        qtFilters << (parts[i].endsWith(named) ? parts[i] : parts[i] + QLatin1Char(' ') + named);
    }
    return qtFilters.join(QStringLiteral(";;"));
}

CString ui::ApplyDefaultExtension(const CString& path, const CString& defaultExt) {
    if (path.IsEmpty() || defaultExt.IsEmpty()) return path;
    int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    if (path.Mid(slash + 1).Find(L'.') >= 0) return path;
    CString ext = defaultExt;
    ext.TrimLeft(L'.');
    return path + L"." + ext;
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT) { return ui::ShowMessageBox(nullptr, text, nullptr, type); }

int MessageBoxW(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
    // A null caption means "错误" on Windows; MFC's own boxes pass the application title.
    return ui::ShowMessageBox(CWnd::FromHandle(owner), text, caption ? caption : L"错误", type);
}

HINSTANCE ShellExecuteW(HWND, LPCTSTR verb, LPCTSTR file, LPCTSTR, LPCTSTR, int) {
    ui::ModalRequest r;
    r.kind = ui::ModalKind::ShellExecute;
    r.verb = verb;
    r.text = file;
    CString path = r.text;
    path.Replace(L'\\', L'/');
    r.text = path;
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(AskActive(r).result));
}

// ---- CFileDialog ----
CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd*,
                         DWORD, BOOL)
    : m_open(openFileDialog != FALSE), m_defaultExt(defaultExt), m_fileName(fileName), m_filter(filter) {
    m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal() {
    ui::ModalRequest r;
    r.kind = m_open ? ui::ModalKind::OpenFile : ui::ModalKind::SaveFile;
    r.caption = m_ofn.lpstrTitle;
    r.text = m_fileName;
    r.flags = m_ofn.Flags;
    r.defaultExt = m_defaultExt;
    r.filter = m_filter;
    ui::ModalAnswer a = AskActive(r);
    if (a.result != IDOK || a.path.IsEmpty()) return IDCANCEL;
    m_path = ui::ApplyDefaultExtension(a.path, m_defaultExt);
    return IDOK;
}

CString CFileDialog::GetFileName() const {
    int slash = std::max(m_path.ReverseFind(L'/'), m_path.ReverseFind(L'\\'));
    return m_path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
    int slash = std::max(m_path.ReverseFind(L'/'), m_path.ReverseFind(L'\\'));
    return slash < 0 ? CString() : m_path.Left(slash);
}

// ---- Folder browser ----
LPITEMIDLIST SHBrowseForFolderW(BROWSEINFOW* info) {
    if (!info) return nullptr;
    ui::ModalRequest r;
    r.kind = ui::ModalKind::Folder;
    r.caption = info->lpszTitle;
    r.flags = info->ulFlags;
    ui::ModalAnswer a = AskActive(r);
    if (a.result != IDOK || a.path.IsEmpty()) return nullptr;
    if (info->pszDisplayName) {
        CString name = a.path;
        name.TrimRight(L'/');
        name = name.Mid(name.ReverseFind(L'/') + 1);
        std::wcsncpy(info->pszDisplayName, name.GetString(), MAX_PATH - 1);
        info->pszDisplayName[MAX_PATH - 1] = L'\0';
    }
    // The item list is the path itself, in memory that CoTaskMemFree releases.
    size_t bytes = (static_cast<size_t>(a.path.GetLength()) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<wchar_t*>(std::malloc(bytes));
    if (!copy) return nullptr;
    std::wmemcpy(copy, a.path.GetString(), static_cast<size_t>(a.path.GetLength()) + 1);
    return reinterpret_cast<LPITEMIDLIST>(copy);
}

BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR path) {
    if (!pidl || !path) return FALSE;
    const auto* text = reinterpret_cast<const wchar_t*>(pidl);
    if (std::wcslen(text) >= static_cast<size_t>(MAX_PATH)) return FALSE;
    std::wcscpy(path, text);
    return TRUE;
}

void CoTaskMemFree(void* memory) { std::free(memory); }

// ---- CPrintDialog ----
CPrintDialog::CPrintDialog(BOOL, DWORD flags, CWnd*) { m_pd.Flags = flags; }
CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal() {
    ui::ModalRequest r;
    r.kind = ui::ModalKind::Print;
    r.flags = m_pd.Flags;
    ui::ModalAnswer a = AskActive(r);
    if (a.result != IDOK) return IDCANCEL;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!a.path.IsEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(ToQ(a.path));
    } else if (!ui::GetModalHandler()) {
        QPrintDialog dialog(printer.get(), QApplication::activeWindow());
        // The file choice of Qt's dialog is its PDF printer, the way a Linux desktop prints on
        // a desk without a printer; PD_HIDEPRINTTOFILE hides Windows' print-to-file box (the
        // printer's raw data), which this dialog does not have.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, (m_pd.Flags & PD_NOSELECTION) == 0);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, (m_pd.Flags & PD_NOPAGENUMS) == 0);
        if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
    }
    m_printer = std::move(printer);
    return IDOK;
}

HDC CPrintDialog::GetPrinterDC() {
    if (!m_printer) return nullptr;
    return (new CDC(std::move(m_printer)))->m_hDC;
}

CString CPrintDialog::GetDeviceName() const { return m_printer ? FromQ(m_printer->printerName()) : CString(); }
