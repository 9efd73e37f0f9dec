// The radio list box: the selected row alone shows a checked glyph on the light blue, the
// others an empty glyph on the row background; an empty list draws only its focus.
#include <QImage>
#include <QWidget>

#include "pages/risk/RadioListBox.h"
#include "risk_test_support.h"

namespace {

constexpr UINT kRadioDialogId = 9651;
const DlgTemplate kRadioDialog = {kRadioDialogId, L"单选列表", 220, 90, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {1041, DlgItemKind::ListBox, L"", 5, 5, 210, 80,
     LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL},
}};
const bool kRegistered = ui::RegisterDialogTemplate(kRadioDialog);

class RadioDialog : public CDialog {
public:
    RadioDialog() : CDialog(kRadioDialogId) {}
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1041, rows); }
    CRadioListBox rows;
};

// The colour of a point of a window's screenshot, in window coordinates.
COLORREF PixelAt(const std::string& png, CWnd& window, CPoint point)
{
    QImage image(QString::fromStdString(png));
    const QRgb rgb = image.pixel(point.x * image.width() / window.GetWidget()->width(),
                                 point.y * image.height() / window.GetWidget()->height());
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

TEST(RiskRadioList, OnlyTheSelectedRowIsCheckedOnTheSelectionColour)
{
    ui::test::InitTestApplication();
    RadioDialog dlg;
    ASSERT_TRUE(dlg.Create(kRadioDialogId));
    dlg.ShowWindow(SW_SHOW);
    dlg.rows.SetItemHeight(0, 20);
    for (const wchar_t* text : {L"全部品种 买", L"全部品种 卖", L"全部品种 跌停价 参数1 个最小变动价位内买并且这一行很长很长很长很长很长很长很长很长"})
        dlg.rows.InsertString(-1, text);
    dlg.rows.SetCurSel(1);
    const std::string png = ui::test::SavePng(dlg, "risk-radio-list-box");

    CRect list;
    dlg.rows.GetWindowRect(&list);
    dlg.ScreenToClient(&list);
    // Sample beyond the text, in the middle of rows 0 and 1.
    const int x = list.right - 30;
    EXPECT_EQ(PixelAt(png, dlg, CPoint(x, list.top + 2 + 10)), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(PixelAt(png, dlg, CPoint(x, list.top + 2 + 30)), CRadioListBox::kSelectedColour);
    dlg.DestroyWindow();
}

TEST(RiskRadioList, TransparentListsUseTheButtonFaceAndEmptyListsDrawOnlyTheFocus)
{
    ui::test::InitTestApplication();
    RadioDialog dlg;
    ASSERT_TRUE(dlg.Create(kRadioDialogId));
    dlg.ShowWindow(SW_SHOW);
    dlg.rows.SetItemHeight(0, 20);
    dlg.rows.InsertString(-1, L"全部品种 买");
    CRect list;
    dlg.rows.GetWindowRect(&list);
    dlg.ScreenToClient(&list);
    // The empty area below the only row is painted through the reflected WM_CTLCOLOR.
    const CPoint belowTheRows(list.right - 30, list.bottom - 10);
    EXPECT_EQ(dlg.rows.RowBackground(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(PixelAt(ui::test::SavePng(dlg, "risk-radio-list-plain"), dlg, belowTheRows), GetSysColor(COLOR_WINDOW));
    dlg.rows.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    EXPECT_EQ(dlg.rows.RowBackground(), GetSysColor(COLOR_BTNFACE));
    const std::string transparent = ui::test::SavePng(dlg, "risk-radio-list-transparent");
    EXPECT_EQ(PixelAt(transparent, dlg, belowTheRows), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(PixelAt(transparent, dlg, CPoint(list.right - 30, list.top + 12)), GetSysColor(COLOR_BTNFACE)) << "the row";
    EXPECT_EQ(dlg.rows.CtlColor(nullptr, 1), nullptr) << "only the list box's own part of WM_CTLCOLOR";
    dlg.rows.ResetContent();

    // An empty list asked to draw with the focus: only the focus rectangle, so the bitmap keeps
    // its colour everywhere but on the rectangle's dotted edge.
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&memory, 40, 20);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 40, 20, RGB(1, 2, 3));
    DRAWITEMSTRUCT item;
    item.itemID = UINT(-1);
    item.itemAction = ODA_FOCUS;
    item.hDC = &memory;
    item.rcItem = CRect(0, 0, 40, 20);
    dlg.rows.DrawItem(&item);
    auto pixel = [&](int x, int y) { return bitmap.GetImage()->pixel(x, y) & 0xFFFFFFu; };
    EXPECT_EQ(pixel(20, 10), qRgb(1, 2, 3) & 0xFFFFFFu);
    item.itemAction = ODA_FOCUS;
    item.itemID = 0;  // a real row on a pure focus change: nothing at all
    dlg.rows.InsertString(-1, L"行");
    dlg.rows.DrawItem(&item);
    EXPECT_EQ(pixel(20, 10), qRgb(1, 2, 3) & 0xFFFFFFu);
    EXPECT_EQ(pixel(2, 10), qRgb(1, 2, 3) & 0xFFFFFFu);  // no glyph drawn either
    memory.SelectObject(old);
    dlg.DestroyWindow();
}

}  // namespace
