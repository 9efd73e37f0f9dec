// Owner-drawn controls: a list box whose rows and a button whose face the window paints.
#include <QImage>
#include <QWidget>

#include "ui.h"
#include "ui_test_support.h"

namespace {

const DlgTemplate kOwnerDrawTemplate = {9600, L"自绘控件", 200, 120, L"MS Shell Dlg", 9, DS_MODALFRAME, {
    {1041, DlgItemKind::ListBox, L"", 5, 5, 190, 70, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_BORDER | WS_VSCROLL},
    {4001, DlgItemKind::PushButton, L"", 5, 80, 60, 20, BS_OWNERDRAW | WS_TABSTOP},
}};
const bool kRegistered = ui::RegisterDialogTemplate(kOwnerDrawTemplate);

class RadioRows : public CListBox {
public:
    std::vector<UINT> drawn;
    UINT selectedDrawn = static_cast<UINT>(-1);
    void DrawItem(DRAWITEMSTRUCT* dis) override {
        drawn.push_back(dis->itemID);
        CDC* dc = dis->hDC;
        CRect r(dis->rcItem);
        dc->FillSolidRect(&r, (dis->itemState & ODS_SELECTED) ? RGB(204, 232, 255) : RGB(255, 255, 255));
        int h = r.Height();
        CRect glyph(r.left + 2, r.top + 2, r.left + h - 3, r.bottom - 3);
        dc->DrawFrameControl(&glyph, DFC_BUTTON, DFCS_BUTTONRADIO | ((dis->itemState & ODS_SELECTED) ? DFCS_CHECKED : 0));
        if (dis->itemState & ODS_SELECTED) selectedDrawn = dis->itemID;
        CString text;
        GetText(static_cast<int>(dis->itemID), text);
        CRect textRect(glyph.right + 4, r.top, r.right, r.bottom);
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
    std::string path = ui::test::SavePng(dlg, "ownerdraw-radio-rows");
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_NE(dlg.rows.drawn.end(), std::find(dlg.rows.drawn.begin(), dlg.rows.drawn.end(), 2u));
    EXPECT_EQ(1u, dlg.rows.selectedDrawn);
    EXPECT_GT(dlg.face.paints, 0);
    EXPECT_EQ(0u, dlg.face.lastState & ODS_SELECTED);
    // The face is the button's own blue.
    CRect button;
    dlg.face.GetWindowRect(&button);
    dlg.ScreenToClient(&button);
    QRgb centre = image.pixel(button.CenterPoint().x * image.width() / dlg.GetWidget()->width(),
                              button.CenterPoint().y * image.height() / dlg.GetWidget()->height());
    EXPECT_EQ(qRgb(0, 0, 255), (centre & 0xFFFFFFu) | 0xFF000000u);
    dlg.DestroyWindow();
}

}  // namespace
