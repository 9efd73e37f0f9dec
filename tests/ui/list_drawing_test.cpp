// How a list control draws a page of rows: filled with redrawing off, as the pages fill
// theirs, it is painted once; its cells keep their look (grid lines on each cell's right and
// bottom edge, the selected row in the selection colours, each column's alignment), and a text
// wider than its cell is cut short with "…", never cut off silently.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <QImage>
#include <QPaintEngine>
#include <QScreen>
#include <QScrollBar>
#include <QTextItem>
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

    // The list keeps the font it is given: the fonts go after the dialog.
    CFont& NewFont(const wchar_t* face, int pixels) {
        fonts.push_back(std::make_unique<CFont>());
        fonts.back()->CreateFont(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, face);
        return *fonts.back();
    }

    std::vector<std::unique_ptr<CFont>> fonts;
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
        // Ordered in the list's own direction, left to right, though each starts in Hebrew.
        {L"שלום abc", L"שקל 712305.00", L"עברית 第一笔入金，备注", L"א-1"},
    };
    constexpr int kRows = static_cast<int>(std::size(texts));
    List().SetRedraw(FALSE);
    List().DeleteAllItems();
    for (int row = 0; row < kRows; ++row) {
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
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < 4; ++column) {
            const QRect cell = Cell(row, column);
            const std::string name = "list-drawing-kept-r" + std::to_string(row) + "c" + std::to_string(column);
            EXPECT_TRUE(SamePixels(firstShown.copy(cell), kept.copy(cell), name)) << "row " << row << ", column " << column;
        }
}

// ---- A text is never cut off silently ----

// A run of text as the list drew it, in its drawing area's pixels.
struct DrawnRun {
    QString text;
    qreal left, right;
};

// What a widget draws, run by run: rendered onto a device that keeps each run of text it is
// given (its characters and where they go) and draws nothing.
std::vector<DrawnRun> DrawnRuns(QWidget* widget) {
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            const qreal left = painter()->deviceTransform().map(at).x();
            runs.push_back({item.text(), left, left + item.width()});
        }
        Type type() const override { return QPaintEngine::User; }
        std::vector<DrawnRun> runs;
    };
    class Device : public QPaintDevice {
    public:
        explicit Device(const QWidget* like) : m_like(like) {}
        QPaintEngine* paintEngine() const override { return &engine; }
        mutable Engine engine;

    protected:
        int metric(PaintDeviceMetric metric) const override {
            switch (metric) {
            case PdmWidth: return m_like->width();
            case PdmHeight: return m_like->height();
            case PdmDpiX:
            case PdmPhysicalDpiX: return m_like->logicalDpiX();
            case PdmDpiY:
            case PdmPhysicalDpiY: return m_like->logicalDpiY();
            case PdmDepth: return 32;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return 0;
            }
        }

    private:
        const QWidget* m_like;
    };
    Device device(widget);
    widget->render(&device);
    return device.engine.runs;
}

// The text drawn between two x positions, its runs read from left to right.
DrawnRun TextWithin(std::vector<DrawnRun> runs, qreal from, qreal to) {
    std::sort(runs.begin(), runs.end(), [](const DrawnRun& a, const DrawnRun& b) { return a.left < b.left; });
    DrawnRun text{QString(), to, from};
    for (const DrawnRun& run : runs)
        if ((run.left + run.right) / 2 >= from && (run.left + run.right) / 2 < to) {
            text.text += run.text;
            text.left = std::min(text.left, run.left);
            text.right = std::max(text.right, run.right);
        }
    return text;
}

struct FitCase {
    const wchar_t* face;
    int pixels;
    const wchar_t* text;
};
// The console's fonts, with amounts and dates whose characters' advances, each rounded to a
// whole pixel, add up to as much as 6 pixels less than the text's width.
constexpr FitCase kFitCases[] = {
    {L"WenQuanYi Zen Hei", 14, L"4444444444.4444"},
    {L"WenQuanYi Zen Hei", 14, L"2026-12-14 09:30:00"},
    {L"DejaVu Sans", 13, L"-1234567890.12"},
    {L"DejaVu Sans", 13, L"2026-12-14 09:30:00"},
    {L"WenQuanYi Micro Hei", 12, L"人民币 712305.00"},
    // Characters a line draws wider than alone: shaped Thai, letters beyond 16 bits.
    {L"WenQuanYi Zen Hei", 14, L"ใบพัก 𝔊𝔍𝔜 12.5"},
};

// A right-aligned amount in a column a few pixels too narrow for it would lose its leading
// digit's left edge, and could be read as a tenth of its value: it is cut short with "…"
// instead, the first time it is shown and from its kept layout alike. One as wide as its
// column or narrower is shown whole.
TEST_F(UiListDrawing, ATextThatDoesNotFitIsCutShortWithAnEllipsis) {
    constexpr int kWide = 400;
    for (const FitCase& c : kFitCases) {
        const std::string name = ui::test::Utf8(c.face) + " " + std::to_string(c.pixels) + "px, " + ui::test::Utf8(c.text);
        List().SetFont(&NewFont(c.face, c.pixels));
        List().DeleteAllItems();
        List().InsertItem(0, c.text);  // the left-aligned column shows where a cell's text starts
        List().SetItemText(0, 1, c.text);
        List().SetColumnWidth(0, kWide);
        List().SetColumnWidth(1, kWide);
        ui::test::Pump();
        // The text area's edges inside a cell, and the text's width, as the list draws them.
        const std::vector<DrawnRun> wide = DrawnRuns(View()->viewport());
        const DrawnRun starting = TextWithin(wide, Cell(0, 0).left(), Cell(0, 0).right() + 1);
        const DrawnRun ending = TextWithin(wide, Cell(0, 1).left(), Cell(0, 1).right() + 1);
        ASSERT_EQ(ui::test::Utf8(c.text), ending.text.toStdString()) << name;
        const qreal leftGap = starting.left - Cell(0, 0).left(), rightGap = Cell(0, 1).right() + 1 - ending.right;
        const qreal textWidth = ending.right - ending.left;

        for (int areaWidth = static_cast<int>(std::ceil(textWidth)) - 6; areaWidth <= std::ceil(textWidth); ++areaWidth) {
            List().SetColumnWidth(1, static_cast<int>(std::lround(areaWidth + leftGap + rightGap)));
            ui::test::Pump();
            const QRect cell = Cell(0, 1);
            const qreal areaLeft = cell.left() + leftGap, areaRight = cell.right() + 1 - rightGap;
            for (const char* showing : {"first shown", "kept"}) {
                const DrawnRun drawn = TextWithin(DrawnRuns(View()->viewport()), cell.left(), cell.right() + 1);
                const std::string at = name + " in " + std::to_string(areaWidth) + " px, " + showing;
                if (textWidth <= areaWidth) {
                    EXPECT_EQ(ui::test::Utf8(c.text), drawn.text.toStdString()) << at;
                } else {
                    EXPECT_TRUE(drawn.text.endsWith(QChar(0x2026))) << at << ": " << drawn.text.toStdString();
                }
                EXPECT_GE(drawn.left, areaLeft - 0.01) << at;
                EXPECT_LE(drawn.right, areaRight + 0.01) << at;
            }
        }
    }
}

// A page of amounts a few pixels too wide for their column, to look at.
TEST_F(UiListDrawing, ScreenshotOfAmountsCutShort) {
    List().SetFont(&NewFont(L"WenQuanYi Zen Hei", 14));
    const wchar_t* amounts[] = {L"4444444444.4444", L"-1234567890.12", L"712305.00", L"2026-12-14 09:30:00"};
    List().DeleteAllItems();
    for (int row = 0; row < static_cast<int>(std::size(amounts)); ++row) {
        List().InsertItem(row, amounts[row]);
        for (int column = 1; column < 4; ++column) List().SetItemText(row, column, amounts[row]);
    }
    List().SetColumnWidth(0, 60);
    List().SetColumnWidth(1, 128);  // "4444444444.4444" is 122 px wide, its area a few pixels less
    List().SetColumnWidth(2, 150);
    ui::test::PaintCounter(List()).PumpUntilDrawn();
    ui::test::SavePng(dlg, "list-drawing-amounts-cut-short");
}

}  // namespace

// ---- The wait a list shows: its empty text ----
// A list waiting for its rows says so in its empty area; the line goes with the first row and
// when the text is taken back, and a window's busy cursor comes and goes with its wait.
TEST_F(UiListDrawing, AnEmptyListShowsItsWaitingLineUntilRowsCome) {
    auto inkRows = [this] {
        ui::test::PaintCounter(List()).PumpUntilDrawn();
        const QImage image = View()->viewport()->grab().toImage();
        const QColor base = View()->palette().color(QPalette::Base);
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != base) {
                    ++ink;
                    break;
                }
        return ink;
    };
    EXPECT_EQ(0, inkRows()) << "an empty list without a text draws nothing";
    List().SetEmptyText(L"正在加载…");
    EXPECT_EQ(CString(L"正在加载…"), List().GetEmptyText());
    EXPECT_GT(inkRows(), 5) << "the line is drawn";
    ui::test::SavePng(dlg, "list-loading");
    Fill(1);
    const int withRow = inkRows();
    List().DeleteAllItems();
    List().SetEmptyText(nullptr);
    EXPECT_EQ(0, inkRows()) << "the line goes with its text";
    EXPECT_GT(withRow, 0);

    EXPECT_FALSE(dlg.ShowsBusyCursor());
    dlg.ShowBusyCursor(true);
    EXPECT_TRUE(dlg.ShowsBusyCursor());
    EXPECT_EQ(Qt::BusyCursor, View()->viewport()->cursor().shape()) << "the list under it shows it too";
    dlg.ShowBusyCursor(false);
    EXPECT_FALSE(dlg.ShowsBusyCursor());
}
