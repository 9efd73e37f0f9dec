// Owner-drawn controls: a list box whose rows and a button whose face the window paints.
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "ui.h"
#include "uigdiplus.h"
#include "ui_test_support.h"

namespace {

const DlgTemplate kOwnerDrawTemplate = {9600, L"自绘控件", 200, 120, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {1041, DlgItemKind::ListBox, L"", 5, 5, 190, 70, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_BORDER | WS_VSCROLL},
    {4001, DlgItemKind::PushButton, L"", 5, 80, 60, 20, BS_OWNERDRAW | WS_TABSTOP},
}};
const bool kRegistered = ui::RegisterDialogTemplate(kOwnerDrawTemplate);

// Fills its rows itself and records which ones were painted. A row appears in drawn again after
// each repaint, so tests should look for an index instead of comparing the whole list.
class RadioRows : public CListBox {
public:
    std::vector<UINT> drawn;
    // The largest UINT stands for "no selected row painted yet", as 0 is a valid row.
    UINT selectedDrawn = static_cast<UINT>(-1);
    void DrawItem(DRAWITEMSTRUCT* dis) override {
        drawn.push_back(dis->itemID);
        CDC* dc = dis->hDC;
        CRect r(dis->rcItem);
        // The background goes first and covers the whole row, so the colour of an earlier
        // selection state cannot remain.
        dc->FillSolidRect(&r, (dis->itemState & ODS_SELECTED) ? RGB(204, 232, 255) : RGB(255, 255, 255));
        int h = r.Height();
        // Sized from the row height to stay square: with h = 22 it is 17 wide and 17 high.
        CRect glyph(r.left + 2, r.top + 2, r.left + h - 3, r.bottom - 3);
        dc->DrawFrameControl(&glyph, DFC_BUTTON, DFCS_BUTTONRADIO | ((dis->itemState & ODS_SELECTED) ? DFCS_CHECKED : 0));
        if (dis->itemState & ODS_SELECTED) selectedDrawn = dis->itemID;
        CString text;
        GetText(static_cast<int>(dis->itemID), text);
        CRect textRect(glyph.right + 4, r.top, r.right, r.bottom);
        // Keeps the text from painting its own background over the row colour.
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER);
    }
};

class FaceButton : public CButton {
public:
    UINT lastState = 0;
    int paints = 0;
    void DrawItem(DRAWITEMSTRUCT* dis) override {
        ++paints;
        lastState = dis->itemState;
        CRect r(dis->rcItem);
        dis->hDC->FillSolidRect(&r, RGB(0, 0, 255));
    }
};

class OwnerDrawDialog : public CDialog {
public:
    OwnerDrawDialog() : CDialog(9600) {}
    RadioRows rows;
    FaceButton face;
    // Ties the two member objects to the template's controls. Before this exchange has run, rows
    // and face have no window to work on.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, 1041, rows);
        DDX_Control(pDX, 4001, face);
    }
};

TEST(UiOwnerDraw, ListRowsAndButtonFacesArePaintedByTheirWindows) {
    ui::test::InitTestApplication();
    OwnerDrawDialog dlg;
    ASSERT_TRUE(dlg.Create(9600));
    dlg.ShowWindow(SW_SHOW);
    dlg.rows.SetItemHeight(0, 22);
    for (const wchar_t* rule : {L"当日亏损达到 [A] 元时平仓", L"持仓超过 [B] 手时禁止开仓", L"权益低于 [C] 时报警"}) dlg.rows.AddString(rule);
    dlg.rows.SetCurSel(1);
    // Saving the picture makes the controls paint, so the records checked below are filled by now.
    // Reading the file back also shows that it is a valid image.
    std::string path = ui::test::SavePng(dlg, "ownerdraw-radio-rows");
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_NE(dlg.rows.drawn.end(), std::find(dlg.rows.drawn.begin(), dlg.rows.drawn.end(), 2u));
    EXPECT_EQ(1u, dlg.rows.selectedDrawn);
    EXPECT_GT(dlg.face.paints, 0);
    EXPECT_EQ(0u, dlg.face.lastState & ODS_SELECTED);
    // The face is the button's own blue.
    CRect button;
    // The rectangle comes in screen coordinates and has to be made relative to the dialog before
    // it can be used as a position in the picture.
    dlg.face.GetWindowRect(&button);
    dlg.ScreenToClient(&button);
    // Scales from widget units to image pixels, since the picture may be larger on a high-density
    // screen: at twice the width, x = 50 is read at pixel 100.
    QRgb centre = image.pixel(button.CenterPoint().x * image.width() / dlg.GetWidget()->width(),
                              button.CenterPoint().y * image.height() / dlg.GetWidget()->height());
    EXPECT_EQ(qRgb(0, 0, 255), (centre & 0xFFFFFFu) | 0xFF000000u);
    dlg.DestroyWindow();
}

}  // namespace

namespace {

// A bar that paints its picture tiled at its own size and a button with hover tracking, as
// the top bar and the image buttons do: into a memory bitmap, then one copy.
class TiledBar : public CWnd {
public:
    std::unique_ptr<Gdiplus::Image> picture;
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
        // The bitmap has to be selected before the Graphics is built on this device context, so
        // that drawing lands in it.
        CBitmap* old = memory.SelectObject(&bitmap);
        Gdiplus::Graphics graphics(memory.m_hDC);
        Gdiplus::ImageAttributes attributes;
        attributes.SetWrapMode(Gdiplus::WrapModeTile);
        // The source rectangle is as large as the client area, not the picture. In tile mode
        // whatever lies beyond the picture repeats it unscaled, so with a source 4 wide, x = 5
        // shows column 1.
        graphics.DrawImage(picture.get(), Gdiplus::Rect(0, 0, client.Width(), client.Height()), 0, 0, client.Width(),
                           client.Height(), Gdiplus::UnitPixel, &attributes);
        dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
        // The bitmap is destroyed before the memory context, being declared after it, so it must
        // be deselected first.
        memory.SelectObject(old);
    }
};

// armed means that the next mouse move may ask for tracking. A successful request clears it, so
// further moves do not ask again, and leaving sets it for the next visit.
class HoverButton : public CButton {
public:
    bool hover = false;
    bool armed = true;
    int leaves = 0;
    void OnMouseMove(UINT, CPoint) override {
        if (!armed) return;
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_HOVER | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 10;
        if (TrackMouseEvent(&track)) armed = false;
    }
    void OnMouseHover(UINT, CPoint) override {
        armed = false;
        hover = true;
    }
    void OnMouseLeave() override {
        armed = true;
        hover = false;
        ++leaves;
    }
};

TEST(UiOwnerDraw, PicturesAreTiledAtTheirOwnSizeWhenTheSourceIsLarger) {
    ui::test::InitTestApplication();
    QString file = QDir(qEnvironmentVariable("DESKLOR_TEST_OUTPUT", QStringLiteral("test-output"))).filePath(QStringLiteral("tile-source.png"));
    QDir().mkpath(QFileInfo(file).path());
    QImage checker(4, 4, QImage::Format_RGB32);
    checker.fill(Qt::red);
    // Only the first column is green, so in the tiled bar green marks each x divisible by 4 and
    // the rest is red.
    for (int y = 0; y < 4; ++y) checker.setPixel(0, y, qRgb(0, 128, 0));
    ASSERT_TRUE(checker.save(file));
    RecordingWnd host;
    CreateTopLevel(host, 120, 60);
    TiledBar bar;
    ASSERT_TRUE(bar.Create(nullptr, L"tb", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 10), &host, 4661));
    // Qt works with slashes, so the path is turned to backslashes here to check that the image
    // class accepts Windows paths.
    CString path(file.replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString());
    bar.picture = std::make_unique<Gdiplus::Image>(path);
    ASSERT_EQ(Gdiplus::Ok, bar.picture->GetLastStatus());
    QImage shot = bar.GetWidget()->grab().toImage();
    // Confirms the scale first, because the columns below are read in image pixels.
    ASSERT_EQ(40 * shot.devicePixelRatio(), shot.width());
    for (int x : {0, 4, 8, 36}) EXPECT_EQ(qRgb(0, 128, 0), shot.pixel(x, 5) | 0xFF000000u) << x;
    for (int x : {1, 5, 39}) EXPECT_EQ(qRgb(255, 0, 0), shot.pixel(x, 5) | 0xFF000000u) << x;
    // A file that cannot be loaded leaves an object that is still usable: it reports a bad status
    // and a width of 0.
    Gdiplus::Image missing(L"\\no\\such\\picture.png");
    EXPECT_NE(Gdiplus::Ok, missing.GetLastStatus());
    EXPECT_EQ(0u, missing.GetWidth());
}

TEST(UiOwnerDraw, HoverComesAfterTheMouseRestsAndLeaveEndsIt) {
    ui::test::InitTestApplication();
    RecordingWnd host;
    CreateTopLevel(host, 120, 60);
    HoverButton button;
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 60, 24), &host, 4001));
    QWidget* w = button.GetWidget();
    // The events are sent straight to the widget, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(w, &enter);
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), QPointF(w->mapToGlobal(QPoint(6, 6))), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    // The move has already asked for tracking at this point, while the hover itself arrives later,
    // through pumping.
    EXPECT_FALSE(button.armed);
    EXPECT_TRUE(ui::test::PumpUntil([&] { return button.hover; }, 1000));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    EXPECT_FALSE(button.hover);
    EXPECT_EQ(1, button.leaves);
    QApplication::sendEvent(w, &leave);  // no tracking asked: no second leave
    EXPECT_EQ(1, button.leaves);
}

}  // namespace
