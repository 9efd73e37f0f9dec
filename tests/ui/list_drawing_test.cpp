// How a list control draws a page of rows: filled with redrawing off, as the pages fill
// theirs, it is painted once; its cells keep their look (grid lines on each cell's right and
// bottom edge, the selected row in the selection colours, each column's alignment).
#include <cstdlib>
#include <sstream>

#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

#include "ui_test_support.h"

// A colour in a failure message as "#aarrggbb", not as its bytes.
static void PrintTo(const QColor& color, std::ostream* out) { *out << color.name(QColor::HexArgb).toStdString(); }

namespace {

const DlgTemplate kListTemplate = {9320, L"列表", 300, 160, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {1079, DlgItemKind::ListCtrl, L"", 5, 5, 290, 150, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER},
}};
const bool kRegistered = ui::RegisterDialogTemplate(kListTemplate);

struct ColumnCase {
    const wchar_t* title;
    int format;
    int width;
};
constexpr ColumnCase kColumns[] = {
    {L"账号", LVCFMT_LEFT, 90},
    {L"金额", LVCFMT_RIGHT, 110},
    {L"备注", LVCFMT_LEFT, 70},  // narrower than its text: cut short
    {L"币种", LVCFMT_CENTER, 80},
};

class UiListDrawing : public testing::Test {
protected:
    void SetUp() override {
        ui::test::InitTestApplication();
        ASSERT_TRUE(dlg.Create(9320));
        dlg.ShowWindow(SW_SHOW);
        List().SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        for (int c = 0; c < 4; ++c) List().InsertColumn(c, kColumns[c].title, kColumns[c].format, kColumns[c].width);
        ui::test::Pump();
    }
    void TearDown() override { dlg.DestroyWindow(); }

    CListCtrl& List() { return *static_cast<CListCtrl*>(dlg.GetDlgItem(1079)); }
    QTreeView* View() { return static_cast<QTreeView*>(List().GetWidget()); }

    // As a page fills its list: redrawing off, the old rows gone, the new ones in.
    void Fill(int rows) {
        List().SetRedraw(FALSE);
        List().DeleteAllItems();
        for (int i = 0; i < rows; ++i) {
            CString account;
            account.Format(L"%d", 80000 + i);
            List().InsertItem(i, account);
            List().SetItemText(i, 1, L"712305.00");
            List().SetItemText(i, 2, L"第一笔入金，备注很长很长");
            List().SetItemText(i, 3, L"人民币");
        }
        List().SetRedraw(TRUE);
    }

    // The cell's rectangle in the list's drawing area.
    QRect Cell(int row, int column) { return View()->visualRect(View()->model()->index(row, column)); }

    // The list's drawing area as last painted (grabbing the widget would paint it again).
    QImage Painted() {
        QWidget* area = View()->viewport();
        const QPoint at = area->mapTo(area->window(), QPoint(0, 0));
        return area->screen()->grabWindow(area->window()->winId(), at.x(), at.y(), area->width(), area->height()).toImage();
    }

    CDialog dlg{9320};
};

// ---- Paint counts: the guard of ListView's parts built on Qt's internals ----
// ListView::LayOutBeforePainting and ListView::updateGeometries (platform/ui/uilistctrl.cpp)
// rely on the order of the view's posted events and on the scroll bars' private holders. These
// tests count the paints they save; one that fails after a Qt upgrade points at those two.
using UiListPaintCount = UiListDrawing;

TEST_F(UiListPaintCount, AFilledPageIsPaintedOnce) {
    Fill(20);
    ui::test::PaintCounter counter(List());
    Fill(30);
    counter.PumpUntilDrawn();
    ui::test::Pump();
    EXPECT_EQ(1, counter.Paints());
    EXPECT_EQ(30, List().GetItemCount());
}

// Scroll bars that appear are drawn; a page refilled with as many rows leaves them (both
// shown) as they were: they are not drawn again.
TEST_F(UiListPaintCount, ARefilledPageLeavesTheScrollBarsUndrawn) {
    {
        ui::test::PaintCounter across(View()->horizontalScrollBar()), down(View()->verticalScrollBar());
        List().SetColumnWidth(2, 3000);
        Fill(60);
        ui::test::PaintCounter(List()).PumpUntilDrawn();
        ASSERT_TRUE(View()->horizontalScrollBar()->isVisible());
        ASSERT_TRUE(View()->verticalScrollBar()->isVisible());
        EXPECT_GE(across.Paints(), 1);
        EXPECT_GE(down.Paints(), 1);
    }
    ui::test::PaintCounter rows(List());
    ui::test::PaintCounter across(View()->horizontalScrollBar()), down(View()->verticalScrollBar());
    Fill(60);
    rows.PumpUntilDrawn();
    ui::test::Pump();
    EXPECT_EQ(1, rows.Paints());
    EXPECT_EQ(0, across.Paints());
    EXPECT_EQ(0, down.Paints());
}

// ---- How the cells look ----

// The darkest pixel's column in a cell's row band: where its text lies.
std::pair<int, int> InkSpan(const QImage& image, const QRect& cell) {
    int first = -1, last = -1;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y < cell.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 100) {
                if (first < 0) first = x;
                last = x;
            }
    return {first, last};
}

TEST_F(UiListDrawing, CellsKeepGridLinesSelectionAndAlignment) {
    Fill(12);
    List().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    ui::test::PaintCounter(List()).PumpUntilDrawn();
    ui::test::SavePng(dlg, "list-drawing");
    const QImage image = View()->viewport()->grab().toImage();

    const QColor grid(0xd8, 0xd8, 0xd8);
    const QRect cell = Cell(4, 0);
    EXPECT_EQ(grid, image.pixelColor(cell.right(), cell.center().y())) << "right edge";
    EXPECT_EQ(grid, image.pixelColor(cell.center().x(), cell.bottom())) << "bottom edge";

    // The selected row in the selection colour of the window's state (the pale one of a list
    // that keeps showing its selection while its window is inactive).
    const QRect selected = Cell(2, 3);
    const QPalette::ColorGroup state = View()->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    EXPECT_EQ(View()->palette().color(state, QPalette::Highlight), image.pixelColor(selected.left() + 2, selected.top() + 2));

    // Left, right and centred columns, each within a few pixels of its edge or centre.
    const QRect left = Cell(4, 0), right = Cell(4, 1), centred = Cell(4, 3);
    EXPECT_LE(InkSpan(image, left).first - left.left(), 6);
    EXPECT_LE(right.right() - InkSpan(image, right).second, 7);
    const auto [from, to] = InkSpan(image, centred);
    EXPECT_LE(std::abs((from + to) / 2 - centred.center().x()), 2);
    // A text wider than its column stays inside it.
    const QRect narrow = Cell(4, 2);
    EXPECT_LT(InkSpan(image, narrow).second, narrow.right());
}

std::string ColorName(QRgb pixel) { return QColor::fromRgba(pixel).name(QColor::HexArgb).toStdString(); }

// Two pictures alike pixel for pixel; where they differ, the message says where (the first
// differing pixel, how many differ and the box around them) and both are saved as
// "<name>-expected.png" and "<name>-actual.png" in the test output folder.
testing::AssertionResult SamePixels(const QImage& expected, const QImage& actual, const std::string& name) {
    const QImage want = expected.convertToFormat(QImage::Format_ARGB32), got = actual.convertToFormat(QImage::Format_ARGB32);
    std::ostringstream difference;
    if (want.size() != got.size()) {
        difference << "sizes differ: " << want.width() << "x" << want.height() << " expected, " << got.width() << "x" << got.height();
    } else {
        int count = 0;
        QRect box;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                if (want.pixel(x, y) != got.pixel(x, y)) {
                    if (count++ == 0)
                        difference << "first at (" << x << ", " << y << "): " << ColorName(want.pixel(x, y)) << " expected, "
                                   << ColorName(got.pixel(x, y)) << "; ";
                    box |= QRect(x, y, 1, 1);
                }
        if (count == 0) return testing::AssertionSuccess();
        difference << count << " pixels differ within x " << box.left() << ".." << box.right() << ", y " << box.top() << ".."
                   << box.bottom();
    }
    return testing::AssertionFailure() << difference.str() << "; saved as " << ui::test::SavePng(want, name + "-expected")
                                       << " and " << ui::test::SavePng(got, name + "-actual");
}

// A cell's text is drawn directly the first time it is shown and from its kept layout from
// then on; both look the same, whether its glyphs stay inside the cell or reach past it (a
// descender below the line, a glyph leaning left of its start, a text cut short, one too
// tall for the row).
TEST_F(UiListDrawing, AKeptTextLooksAsItDidWhenFirstShown) {
    const wchar_t* texts[][4] = {
        {L"80001", L"712305.00", L"jjjj gjpqy", L"人民币"},
        {L"ÅÉÖ j", L"-350.25", L"第一笔入金，备注很长很长", L"ﷺ"},
        {L"j2026-12-11", L"ÇĢĶŅ", L"𝔊𝔍𝔜", L"⸻"},
        {L"A\u0301\u0301\u0301\u0301", L"q\u0323\u0323\u0323\u0323", L"\u0e43\u0e1a\u0e1e\u0e31\u0e01", L"Ǻǻ｜"},
    };
    List().SetRedraw(FALSE);
    List().DeleteAllItems();
    for (int row = 0; row < 4; ++row) {
        List().InsertItem(row, texts[row][0]);
        for (int column = 1; column < 4; ++column) List().SetItemText(row, column, texts[row][column]);
    }
    List().SetRedraw(TRUE);
    ui::test::PaintCounter(List()).PumpUntilDrawn();
    const QImage firstShown = Painted();
    View()->viewport()->update();
    ui::test::PaintCounter(List()).PumpUntilDrawn();  // now from the kept layouts
    const QImage kept = Painted();
    ui::test::SavePng(dlg, "list-drawing-kept-texts");
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const QRect cell = Cell(row, column);
            const std::string name = "list-drawing-kept-r" + std::to_string(row) + "c" + std::to_string(column);
            EXPECT_TRUE(SamePixels(firstShown.copy(cell), kept.copy(cell), name)) << "row " << row << ", column " << column;
        }
}

}  // namespace
