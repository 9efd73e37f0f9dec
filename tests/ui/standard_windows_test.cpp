// Qt's own windows as a person meets them in the console: message boxes and the print
// dialog, shown for real (not scripted), speak Chinese; the print dialog offers a PDF file
// when the desk has no printer; the file dialogs name each filter's patterns once and start
// in the folder a file was last chosen in.
#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "real_modal_windows.h"
#include "ui_test_support.h"

namespace {

const DlgTemplate kOwnerTemplate = {9450, L"添加主账号", 160, 60, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {IDOK, DlgItemKind::PushButton, L"确定", 50, 40, 50, 14, BS_DEFPUSHBUTTON},
}};
const bool kRegistered = ui::RegisterDialogTemplate(kOwnerTemplate);

// A button's caption as read, without its keyboard mnemonic ("是(&Y)" reads "是").
QString Caption(const QAbstractButton* button) {
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return text.remove(QLatin1Char('&'));
}

TEST(UiStandardWindows, MessageBoxButtonsReadInChinese) {
    ui::test::InitTestApplication();
    CDialog owner;
    ASSERT_TRUE(owner.Create(9450, nullptr));
    owner.ShowWindow(SW_SHOW);
    struct Case {
        UINT type;
        QStringList captions;
        QMessageBox::StandardButton pressed;
        int result;
    } cases[] = {
        {MB_OK, {QStringLiteral("确定")}, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, {QStringLiteral("确定"), QStringLiteral("取消")}, QMessageBox::Cancel, IDCANCEL},
        {MB_YESNO, {QStringLiteral("是"), QStringLiteral("否")}, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL, {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")}, QMessageBox::Yes, IDYES},
    };
    ui::test::ProductionModalWindows production;
    for (const Case& c : cases) {
        QStringList seen;
        ui::test::WhenShown<QMessageBox>([&](QMessageBox& box) {
            for (const QAbstractButton* button : box.buttons()) seen << Caption(button);
            if (c.type == MB_YESNOCANCEL) ui::test::SavePng(&box, "messagebox-chinese-buttons");
            box.button(c.pressed)->click();
        });
        EXPECT_EQ(c.result, owner.MessageBox(L"确定要删除选中的主账号吗？", L"确认", c.type | MB_ICONQUESTION));
        seen.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(expected, seen) << c.type;
    }
}

// A message box has a message box's frame: a close box, neither minimise nor maximise; and it
// is wide enough for its whole caption (in a title bar's bold face) beside the title bar's
// icon and close box, however short its text.
TEST(UiStandardWindows, MessageBoxesHaveAMessageBoxFrameAndShowTheirWholeCaption) {
    ui::test::InitTestApplication();
    CDialog owner;
    ASSERT_TRUE(owner.Create(9450, nullptr));
    owner.ShowWindow(SW_SHOW);
    ui::test::ProductionModalWindows production;
    const wchar_t* captions[] = {L"提示", L"导入模板失败，请检查文件格式是否正确"};
    for (const wchar_t* caption : captions) {
        Qt::WindowFlags flags;
        int width = 0, captionWidth = 0;
        ui::test::WhenShown<QMessageBox>([&](QMessageBox& box) {
            flags = box.windowFlags();
            width = box.width();
            QFont bold = box.font();
            bold.setBold(true);
            captionWidth = QFontMetrics(bold).horizontalAdvance(box.windowTitle());
            ui::test::SavePng(&box, "messagebox-caption-" + std::to_string(captionWidth));
            box.button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(IDOK, owner.MessageBox(L"成功", caption, MB_OK | MB_ICONINFORMATION));
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowTitleHint) &&
                    flags.testFlag(Qt::WindowCloseButtonHint))
            << flags;
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint) || flags.testFlag(Qt::WindowMaximizeButtonHint)) << flags;
        EXPECT_GE(width, captionWidth + 100) << ui::test::Utf8(caption);
    }
}

struct FileDialogSeen {
    QStringList filters;
    QString folder;
};

// Runs the file dialog for real and chooses `path` in it; what the dialog showed.
FileDialogSeen ChooseInFileDialog(CFileDialog& dialog, const QString& path, const std::string& png) {
    FileDialogSeen seen;
    ui::test::WhenShown<QFileDialog>([&](QFileDialog& shown) {
        seen.filters = shown.nameFilters();
        seen.folder = shown.directory().absolutePath();
        ui::test::SavePng(&shown, png);
        shown.selectFile(path);
        static_cast<QDialog&>(shown).accept();  // as the dialog's own button does
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    return seen;
}

TEST(UiStandardWindows, FileDialogsNameEachPatternOnceAndStartInTheFolderUsedLast) {
    ui::test::InitTestApplication();
    QDir folder(QDir::temp().filePath(QStringLiteral("desklor-file-dialogs-%1").arg(QCoreApplication::applicationPid())));
    QDir().mkpath(folder.path());
    QFile(folder.filePath(QStringLiteral("手续费.csv"))).open(QIODevice::WriteOnly);
    ui::test::ProductionModalWindows production;

    CFileDialog open(TRUE, L"csv", nullptr, 0, L"CSV文件(*.csv)|*.csv|全部文件|*.csv;*.txt||");
    const FileDialogSeen opening = ChooseInFileDialog(open, folder.filePath(QStringLiteral("手续费.csv")), "file-dialog-open");
    EXPECT_EQ((QStringList{QStringLiteral("CSV文件(*.csv)"), QStringLiteral("全部文件 (*.csv *.txt)")}), opening.filters);

    // Save As with a proposed name starts where the last file was chosen, not in the program's folder.
    CFileDialog save(FALSE, L"txt", L"结算单", OFN_OVERWRITEPROMPT, L"文本文件(*.txt)|*.txt||");
    const FileDialogSeen saving = ChooseInFileDialog(save, folder.filePath(QStringLiteral("结算单.txt")), "file-dialog-save-as");
    EXPECT_EQ(QStringList{QStringLiteral("文本文件(*.txt)")}, saving.filters);
    EXPECT_EQ(folder.absolutePath(), saving.folder);
    EXPECT_EQ(ui::test::Utf8(save.GetPathName()), folder.filePath(QStringLiteral("结算单.txt")).toStdString());
    folder.removeRecursively();
}

// A window that goes away while a file dialog it owns is open takes the dialog with it: the
// dialog answers as cancelled and is not deleted a second time.
TEST(UiStandardWindows, AFileDialogWhoseOwnerGoesAwayWhileItIsOpenAnswersCancel) {
    ui::test::InitTestApplication();
    CDialog owner;
    ASSERT_TRUE(owner.Create(9450, nullptr));
    owner.ShowWindow(SW_SHOW);
    QWidget* ownerWidget = nullptr;
    ASSERT_TRUE(ui::test::PumpUntil([&] { return (ownerWidget = QApplication::activeWindow()) != nullptr; }, 5000));
    ui::test::ProductionModalWindows production;
    QWidget* dialogOwner = nullptr;
    ui::test::WhenShown<QFileDialog>([&](QFileDialog& shown) {
        dialogOwner = shown.parentWidget();
        owner.DestroyWindow();
    });
    CFileDialog save(FALSE, L"csv", L"结算单", OFN_OVERWRITEPROMPT, L"CSV文件(*.csv)|*.csv||");
    EXPECT_EQ(IDCANCEL, save.DoModal());
    EXPECT_EQ(dialogOwner, ownerWidget) << "the dialog belonged to the window that went away";
    EXPECT_TRUE(save.GetPathName().IsEmpty());
}

// What a detail row of a file dialog shows, column by column, and whether each column is wide
// enough for its text (with a gap after it) and its heading.
struct DetailRow {
    QStringList headings;
    QStringList texts;
    std::vector<bool> whole;
};

// A busy desk reads the folder and the file types slowly (milliseconds).
constexpr int kSlowDesk = 20000;
// The file dialog's first detail column (size) and its date column.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

// Room after a detail text, so that neighbouring columns do not run together ("12 字节CSV 文档").
constexpr int kColumnGap = 8;

// The dialog's row for `name` as it stands now; no texts when the row is not there yet.
DetailRow ReadDetailRowNow(QTreeView& view, const QString& name) {
    DetailRow row;
    QStyledItemDelegate plain;
    QAbstractItemModel* model = view.model();
    QHeaderView* header = view.header();
    for (int r = 0; r < model->rowCount(view.rootIndex()); ++r) {
        if (model->index(r, 0, view.rootIndex()).data().toString() != name) continue;
        for (int column = 0; column < header->count(); ++column) {
            const QModelIndex index = model->index(r, column, view.rootIndex());
            row.headings << model->headerData(column, Qt::Horizontal).toString();
            row.texts << index.data().toString();
            QStyleOptionViewItem option;
            option.initFrom(&view);
            // What the text needs as Qt draws an item, whatever delegate the view has, and a gap.
            const int needed = std::max(plain.sizeHint(option, index).width() + kColumnGap, header->sectionSizeHint(column));
            row.whole.push_back(header->sectionSize(column) >= needed);
        }
    }
    return row;
}

// The dialog's row for `name` once the folder is read (the file model fills it in from a
// thread, then sorts it and the header follows its texts), awaited until the columns from
// `firstWhole` on are whole.
DetailRow ReadDetailRow(QFileDialog& dialog, const QString& name, int firstWhole = 0) {
    DetailRow row;
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return row;
    const bool settled = ui::test::PumpUntil(
        [&] {
            row = ReadDetailRowNow(*view, name);
            return row.texts.size() > 2 && !row.texts[2].isEmpty() && int(row.whole.size()) > firstWhole &&
                   std::all_of(row.whole.begin() + firstWhole, row.whole.end(), [](bool whole) { return whole; });
        },
        kSlowDesk);
    EXPECT_TRUE(settled) << name.toStdString() << ": " << row.texts.join(QLatin1Char('|')).toStdString();
    return row;
}

// Save As, Open and the folder browser read in Chinese and every detail column is whole: the
// size in 字节 under 大小, the type as the desk names it in Chinese, the date written the Chinese
// way, folders typed 文件夹.
TEST(UiStandardWindows, FileDialogsShowDetailsInChineseInColumnsWideEnoughToRead) {
    ui::test::InitTestApplication();
    QDir folder(QDir::temp().filePath(QStringLiteral("desklor-file-details-%1").arg(QCoreApplication::applicationPid())));
    QDir().mkpath(folder.filePath(QStringLiteral("历史结算单")));
    for (const QString& name : {QStringLiteral("手续费.csv"), QStringLiteral("账户资金.xlsx")}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("market,code\n");
        file.flush();  // the write would touch the file's time again
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2025, 3, 7), QTime(9, 5)), QFileDevice::FileModificationTime));
    }
    ui::test::ProductionModalWindows production(3 * kSlowDesk);

    struct Case {
        const char* png;
        std::function<void()> run;
        QString row;
        QStringList texts;
    };
    CFileDialog save(FALSE, L"csv", CString(folder.filePath(QStringLiteral("结算单.csv")).toStdWString()), OFN_OVERWRITEPROMPT,
                     L"CSV文件(*.csv)|*.csv||");
    CFileDialog open(TRUE, nullptr, nullptr, 0, L"全部文件|*.*||");
    const QStringList csvRow = {QStringLiteral("手续费.csv"), QStringLiteral("12 字节"), QStringLiteral("CSV 文档"),
                                QStringLiteral("2025/3/7 09:05")};
    // A long type name, which Qt's own column width would cut.
    const QStringList workbookRow = {QStringLiteral("账户资金.xlsx"), QStringLiteral("12 字节"), QStringLiteral("Excel 2007 电子表格"),
                                     QStringLiteral("2025/3/7 09:05")};
    const Case cases[] = {
        {"file-dialog-save-as-details", [&] { save.DoModal(); }, csvRow[0], csvRow},
        {"file-dialog-open-details", [&] { open.DoModal(); }, workbookRow[0], workbookRow},
        {"file-dialog-folder-details",
         [&] {
             BROWSEINFOW info;
             info.lpszTitle = L"浏览文件夹";
             CoTaskMemFree(SHBrowseForFolderW(&info));
         },
         QStringLiteral("历史结算单"), {QStringLiteral("历史结算单"), QString(), QStringLiteral("文件夹")}},
    };
    for (const Case& c : cases) {
        DetailRow seen;
        ui::test::WhenShown<QFileDialog>([&](QFileDialog& shown) {
            shown.setDirectory(folder);
            seen = ReadDetailRow(shown, c.row);
            ui::test::SavePng(&shown, c.png);
            shown.reject();
        }, kSlowDesk);
        c.run();
        EXPECT_EQ("名称|大小|类型|修改日期", seen.headings.join(QLatin1Char('|')).toStdString()) << c.png;
        EXPECT_EQ(c.texts.join(QLatin1Char('|')).toStdString(), seen.texts.mid(0, c.texts.size()).join(QLatin1Char('|')).toStdString())
            << c.png;
        EXPECT_EQ(std::vector<bool>(4, true), seen.whole) << c.png << " " << seen.texts.join(QLatin1Char('|')).toStdString();
    }
    folder.removeRecursively();
}

// In a large font (a desk set to large text) Qt's own column widths cut the headings as well
// as the texts ("修改日期" wider than its column): size, type and date are still whole (the
// name takes what is left of the dialog's width, cut with "…" where that is too little).
TEST(UiStandardWindows, FileDialogColumnsAreWholeInALargeFont) {
    ui::test::InitTestApplication();
    QDir folder(QDir::temp().filePath(QStringLiteral("desklor-file-large-%1").arg(QCoreApplication::applicationPid())));
    QDir().mkpath(folder.path());
    QFile file(folder.filePath(QStringLiteral("手续费.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("market,code\n");
    file.close();
    const QFont former = QApplication::font();
    QFont large = former;
    large.setPixelSize(30);
    QApplication::setFont(large);
    ui::test::ProductionModalWindows production(3 * kSlowDesk);
    DetailRow seen;
    int headingWidth = 0, dateColumnWidth = 0;
    ui::test::WhenShown<QFileDialog>([&](QFileDialog& shown) {
        shown.setDirectory(folder);
        seen = ReadDetailRow(shown, QStringLiteral("手续费.csv"), kSizeColumn);
        if (auto* view = shown.findChild<QTreeView*>(QStringLiteral("treeView"))) {
            headingWidth = QFontMetrics(view->header()->font()).horizontalAdvance(QStringLiteral("修改日期"));
            dateColumnWidth = view->header()->sectionSize(kDateColumn);
        }
        ui::test::SavePng(&shown, "file-dialog-large-font");
        shown.reject();
    }, kSlowDesk);
    CFileDialog save(FALSE, L"csv", nullptr, 0, L"CSV文件(*.csv)|*.csv||");
    save.DoModal();
    QApplication::setFont(former);
    EXPECT_EQ("名称|大小|类型|修改日期", seen.headings.join(QLatin1Char('|')).toStdString());
    ASSERT_EQ(seen.whole.size(), 4u);
    EXPECT_EQ(std::vector<bool>(3, true), std::vector<bool>(seen.whole.begin() + 1, seen.whole.end()))
        << seen.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_GE(dateColumnWidth, headingWidth) << "the heading itself fits";
    folder.removeRecursively();
}

}  // namespace
