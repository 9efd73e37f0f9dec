// Qt's own windows as a person meets them in the console: message boxes and the print
// dialog, shown for real (not scripted), speak Chinese; the print dialog offers a PDF file
// when the desk has no printer.
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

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

}  // namespace
