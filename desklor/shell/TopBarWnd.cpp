/*
 * Builds a strip of image buttons, labels, a combo and an edit box from one table, paints the
 * strip's background, and turns clicks into commands. OnCreate loads the picture and then creates
 * the controls. The constructor has already registered the handlers, so a click comes back as a
 * command id that opens the group popup or is posted to m_pFrame. The popup is tracked with this
 * window as owner, so a choice made there arrives by the same way.
 */
#include "shell/TopBarWnd.h"

#include "shell/DesklorApp.h"
#include "shell/LeftView.h"

namespace {

constexpr COLORREF kBarColour = RGB(240, 240, 230);
constexpr DWORD kComboStyle = 0x50010207;  // child, visible, tab stop, drop-down list
constexpr DWORD kEditStyle = 0x50800080;   // child, visible, border, automatic horizontal scroll

}  // namespace

// The bar's controls, left to right; created in this order, which is also the order in which
// Tab walks them. Labels are disabled image buttons with id 0 and no icon.
enum class BarKind { Button, Label, Combo, Edit };
struct BarControl {
    BarKind kind;
    UINT id;
    const wchar_t* text;
    RECT rect;
    const wchar_t* icon;
    int textX, textY, iconX, iconY;
};
const BarControl kControls[] = {
    {BarKind::Button, ID_TOPBAR_GROUP, L"组管理 ▾", {0, 0, 82, 31}, L"TopBar//GroupManagerment.png", 28, 8, 7, 5},
    {BarKind::Button, 10301, L"添加", {82, 0, 154, 31}, L"TopBar//Add.png", 28, 8, 7, 5},
    {BarKind::Button, 10302, L"修改", {154, 0, 226, 31}, L"TopBar//Modify.png", 28, 8, 7, 5},
    {BarKind::Button, 10303, L"删除", {226, 0, 298, 31}, L"TopBar//Delete.png", 28, 8, 7, 5},
    {BarKind::Button, ID_TOPBAR_REFRESH, L"刷新", {298, 0, 370, 31}, L"TopBar//Refresh.png", 28, 8, 7, 5},
    // 收缩/展开 needs about 62 px after its icon: the button takes the blank start of the
    // 类别： label, whose text stays at x 475.
    {BarKind::Button, ID_TOPBAR_SHRINK, L"收缩/展开", {370, 0, 466, 31}, L"TopBar//Shrink.png", 28, 8, 7, 9},
    {BarKind::Label, 0, L"类别：", {466, 0, 530, 31}, nullptr, 9, 8, 0, 0},
    {BarKind::Combo, 0, nullptr, {520, 5, 590, 20}, nullptr, 0, 0, 0, 0},
    {BarKind::Label, 0, L"账号：", {600, 0, 645, 31}, nullptr, 0, 8, 0, 0},
    {BarKind::Edit, 0, nullptr, {645, 6, 715, 27}, nullptr, 0, 0, 0, 0},
    {BarKind::Button, ID_TOPBAR_SEARCH, L"搜索", {725, 6, 775, 27}, L"TopBar//find.png", 18, 1, 0, 2},
};

CTopBarWnd::CTopBarWnd()
{
    OnCommandId(ID_TOPBAR_GROUP, [this] { ShowGroupMenu(); });
    OnCommandRange(10301, ID_TOPBAR_SHRINK, [this](UINT id) { ForwardToFrame(id); });
    // These ids take the same route as the buttons: the handler posts the id to the frame and the
    // bar does nothing else with it.
    OnCommandRange(32771, 32774, [this](UINT id) { ForwardToFrame(id); });
}

CTopBarWnd::~CTopBarWnd()
{
    DestroyBarControls();
}

CString CTopBarWnd::BackgroundPath() { return CImageButton::ImagePath(L"bk.png"); }

int CTopBarWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // A picture that can't be loaded doesn't stop creation: the Image then reports width 0, and
    // OnPaint tests for that before drawing.
    m_pBkImage = std::make_unique<Gdiplus::Image>(BackgroundPath().GetString());
    CreateBarControls();
    return 0;
}

void CTopBarWnd::DestroyBarControls()
{
    m_vecButtons.clear();
    m_pCombo.reset();
    m_pEdit.reset();
}

void CTopBarWnd::CreateBarControls()
{
    // Clearing first means a second call replaces the controls instead of stacking a new set over
    // the old one.
    DestroyBarControls();
    for (const BarControl& row : kControls) {
        switch (row.kind) {
        case BarKind::Button:
        case BarKind::Label:
            CreateImageButton(row);
            break;
        case BarKind::Combo:
            CreateCategoryCombo(row.rect);
            break;
        case BarKind::Edit:
            m_pEdit = std::make_unique<CEdit>();
            m_pEdit->Create(kEditStyle, row.rect, this, 0);
            m_pEdit->SetFont(GetUiFont());
            break;
        }
    }
}

void CTopBarWnd::CreateImageButton(const BarControl& row)
{
    CFont* font = GetUiFont();
    auto button = std::make_unique<CImageButton>();
    // Offsets count from the button's own corner: the 类别： label starts at 466 and has textX 9,
    // hence its text at 475 in the bar.
    button->m_nTextX = row.textX;
    button->m_nTextY = row.textY;
    button->m_nIconX = row.iconX;
    button->m_nIconY = row.iconY;
    button->m_pFont = font;
    button->Create(row.text, BS_OWNERDRAW | WS_TABSTOP, row.rect, this, row.id);
    if (row.kind == BarKind::Button) {
        button->SetBkImages(L"TopBar//blackgroud_a.png", L"TopBar//blackgroud_b.png", L"TopBar//blackgroud_c.png");
        button->SetIconImages(row.icon, row.icon, row.icon);
    } else {
        button->SetBkImages(L"bk.png", L"bk.png", L"bk.png");
        // A disabled window takes no mouse input and is passed over by Tab, which makes a label of
        // the same button class.
        button->EnableWindow(FALSE);
    }
    button->SetFont(font);
    button->ShowWindow(SW_SHOW);
    // The vector keeps table order, and ShowGroupMenu relies on that: it takes front() as the
    // group button.
    m_vecButtons.push_back(std::move(button));
}

void CTopBarWnd::CreateCategoryCombo(const RECT& rect)
{
    m_pCombo = std::make_unique<CComboBox>();
    m_pCombo->Create(kComboStyle, rect, this, 0);
    m_pCombo->SetItemHeight(-1, 15);
    m_pCombo->SetFont(GetUiFont());
    for (const wchar_t* item : {L"主账号", L"管理员", L"子账号"})
        m_pCombo->AddString(item);
    // kComboStyle has no CBS_SORT, so the strings stay in the order added and index 0 is 主账号.
    m_pCombo->SetCurSel(0);
    // Left and width repeat the table's rect (520 to 590 is 70); the top goes from 5 to 3 and the
    // height from 15 to 17. Moving the combo means changing both places.
    m_pCombo->MoveWindow(520, 3, 70, 17);
}

// Claims the erase as done, because OnPaint covers the whole client area in one blit; erasing
// first would flicker.
BOOL CTopBarWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CTopBarWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.SetBkMode(TRANSPARENT);
    memory.FillSolidRect(&client, kBarColour);
    if (m_pBkImage && m_pBkImage->GetWidth() > 0) {
        Gdiplus::Graphics graphics(memory.GetSafeHdc());
        Gdiplus::ImageAttributes attributes;
        attributes.SetWrapMode(Gdiplus::WrapModeTile);
        // Source as large as the bar: the picture at its own size, repeated where the bar is larger.
        graphics.DrawImage(m_pBkImage.get(), Gdiplus::Rect(0, 0, client.Width(), client.Height()), 0, 0,
                           client.Width(), client.Height(), Gdiplus::UnitPixel, &attributes);
    }
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory DC, and GDI doesn't delete a bitmap that is still
    // selected, so the old one goes back first.
    memory.SelectObject(previous);
}

void CTopBarWnd::ShowGroupMenu()
{
    CMenu menu;
    if (m_vecButtons.empty() || !menu.LoadMenu(IDR_GROUP_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    CRect first;
    m_vecButtons.front()->GetWindowRect(&first);
    ScreenToClient(&first);
    // The popup hangs from the group button's lower left corner, (0, 31) in the bar, converted to
    // screen coordinates as TrackPopupMenu needs.
    CPoint anchor(first.left, first.bottom);
    ClientToScreen(&anchor);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN, anchor.x, anchor.y, this);
}

void CTopBarWnd::ForwardToFrame(UINT id)
{
    if (m_pFrame)
        m_pFrame->PostMessage(WM_COMMAND, id, 0);
}
