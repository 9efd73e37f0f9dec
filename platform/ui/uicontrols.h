#pragma once
// The standard controls in MFC's shape over Qt widgets. Notifications follow Windows: some are
// sent on a person's action only, some on programmatic changes too (see ui::NotificationRule).
#include <vector>

#include "ctime.h"
#include "uidefs.h"
#include "uigdi.h"
#include "uiwnd.h"

class QListWidgetItem;
class QWidget;
class QTreeWidgetItem;
class CImageList;

namespace ui {

enum class ControlKind { Static, Edit, Button, ComboBox, ListBox, CheckListBox, ListCtrl, TreeCtrl, TabCtrl, DateTime, RichEdit, Progress };

// Which notifications a control also sends when the program (not a person) makes the change.
struct NotificationRule {
    ControlKind kind;
    UINT code;
    bool programmatic;  // false: sent on a person's action only
};
const std::vector<NotificationRule>& NotificationRules();
bool NotifiesOnProgrammaticChange(ControlKind kind, UINT code);
bool CreateControlWidget(CWnd& control, QWidget* parent, UINT id, DWORD style, DWORD exStyle, const CRect& rect,
                         const wchar_t* text);

}  // namespace ui

// Base of the standard controls: their kind and the programmatic-change guard.
class CControlWnd : public CWnd {
public:
    ui::ControlKind GetControlKind() const { return m_kind; }
    // Create in MFC's control shape: style, rectangle in the parent's client area, parent, id;
    // the window's own Create stays callable beside it, as in MFC.
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetInitialText(const wchar_t* text);

protected:
    explicit CControlWnd(ui::ControlKind kind) : m_kind(kind) {}
    // Marks a change made by the program, for the span of a call.
    class Programmatic {
    public:
        explicit Programmatic(CControlWnd& c) : m_c(c) { ++m_c.m_programmatic; }
        ~Programmatic() { --m_c.m_programmatic; }
        Programmatic(const Programmatic&) = delete;
        Programmatic& operator=(const Programmatic&) = delete;

    private:
        CControlWnd& m_c;
    };
    bool InProgrammaticChange() const { return m_programmatic > 0; }
    bool ShouldNotify(UINT code) const;
    // WM_COMMAND / WM_NOTIFY to the parent, filtered by the notification table.
    void NotifyCommand(UINT code);
    LRESULT NotifyCode(NMHDR& hdr, UINT code);

private:
    friend bool ui::CreateControlWidget(CWnd&, QWidget*, UINT, DWORD, DWORD, const CRect&, const wchar_t*);
    ui::ControlKind m_kind;
    int m_programmatic = 0;
    int m_silent = 0;  // while the control is being built: nothing at all is sent
};

class CStatic : public CControlWnd {
public:
    CStatic() : CControlWnd(ui::ControlKind::Static) {}
    using CControlWnd::Create;
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
    void SetTextOfWidget(const QString& text) override;
    QString TextOfWidget() const override;
};

class CEdit : public CControlWnd {
public:
    CEdit() : CControlWnd(ui::ControlKind::Edit) {}
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    void SetLimitText(UINT max);
    void LimitText(int max = 0) { SetLimitText(static_cast<UINT>(max)); }
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
    void SetPasswordChar(wchar_t ch);
    int GetLineCount() const;

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
    void OnAttached() override;
    void SetTextOfWidget(const QString& text) override;
    QString TextOfWidget() const override;
    void OnStyleChanged(DWORD oldStyle) override;
};

// Push button, check box, radio button or group box, by its BS_ style.
struct DRAWITEMSTRUCT;
class CButton : public CControlWnd {
public:
    CButton() : CControlWnd(ui::ControlKind::Button) {}
    using CControlWnd::Create;
    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const { return GetCheckState(); }
    void SetCheck(int check) { SetCheckState(check); }
    UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    // Owner-drawn buttons (BS_OWNERDRAW) paint here.
    virtual void DrawItem(DRAWITEMSTRUCT* /*item*/) {}
    // A person's click, as BM_CLICK does it.
    void Click();

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
    void OnAttached() override;
    void SetTextOfWidget(const QString& text) override;
    QString TextOfWidget() const override;
    void SetCheckState(int check) override;
    int GetCheckState() const override;

private:
    friend class ButtonWidget;
    void OnClicked();
    void UncheckGroupSiblings();
};

class CComboBox : public CControlWnd {
public:
    CComboBox() : CControlWnd(ui::ControlKind::ComboBox) {}
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int select);
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;  // CB_ERR (as DWORD_PTR) outside the list
    int FindStringExact(int startAfter, LPCTSTR text) const;
    int SelectString(int startAfter, LPCTSTR text);
    int SetItemHeight(int index, UINT height);
    void ShowDropDown(BOOL show = TRUE);

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
    void OnAttached() override;
    void SetTextOfWidget(const QString& text) override;
    QString TextOfWidget() const override;
};

class CListBox : public CControlWnd {
public:
    CListBox() : CControlWnd(ui::ControlKind::ListBox) {}
    int AddString(LPCTSTR text);  // sorted position under LBS_SORT
    int InsertString(int index, LPCTSTR text);  // exactly there (-1: at the end)
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int select);
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int FindStringExact(int startAfter, LPCTSTR text) const;
    // Multiple selection
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);  // -1: every item
    int GetSelCount() const;
    int GetSelItems(int maxItems, LPINT items) const;
    int GetCaretIndex() const;
    int SetCaretIndex(int index, BOOL scroll = TRUE);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index) const;
    void SetHorizontalExtent(int extent);
    // Owner-drawn list boxes (LBS_OWNERDRAWFIXED) paint each item here.
    virtual void DrawItem(DRAWITEMSTRUCT* /*item*/) {}
    // The reflected WM_CTLCOLOR (CTLCOLOR_LISTBOX), asked at every paint: a brush fills the
    // list box's background, null leaves the default.
    virtual CBrush* CtlColor(CDC* /*dc*/, UINT /*ctlColor*/) { return nullptr; }
    // The line the list box shows in its empty area while it has no rows, such as "正在加载…"
    // while its rows are on the way (as CListCtrl::SetEmptyText); none by default.
    void SetEmptyText(LPCTSTR text);
    const CString& GetEmptyText() const { return m_emptyText; }

protected:
    explicit CListBox(ui::ControlKind kind) : CControlWnd(kind) {}
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
    void OnAttached() override;
    QListWidgetItem* Item(int index) const;

private:
    CString m_emptyText;
};

class CCheckListBox : public CListBox {
public:
    CCheckListBox() : CListBox(ui::ControlKind::CheckListBox) {}
    void SetCheckStyle(UINT style) { m_checkStyle = style; }
    UINT GetCheckStyle() const { return m_checkStyle; }
    void SetCheck(int index, int check);
    int GetCheck(int index) const;

protected:
    void OnAttached() override;

private:
    UINT m_checkStyle = BS_AUTOCHECKBOX;
};

struct LVITEMW {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
};
using LVITEM = LVITEMW;

struct __POSITION;
using POSITION = __POSITION*;

class CHeaderCtrl {
public:
    explicit CHeaderCtrl(const class CListCtrl* list) : m_list(list) {}
    int GetItemCount() const;

private:
    const CListCtrl* m_list;
};

class ListCtrlModel;
class CListCtrl : public CControlWnd {
public:
    CListCtrl();
    ~CListCtrl() override;

    // Columns
    int InsertColumn(int col, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int col);
    BOOL SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    CHeaderCtrl* GetHeaderCtrl() { return &m_header; }
    int GetColumnCount() const;

    // Items
    int InsertItem(int item, LPCTSTR text);
    int InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM lParam);
    int InsertItem(const LVITEMW* item);
    BOOL SetItemText(int item, int subItem, LPCTSTR text);
    CString GetItemText(int item, int subItem) const;
    int GetItemText(int item, int subItem, LPTSTR buffer, int length) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;

    // Selection and state
    int GetNextItem(int start, int flags) const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    UINT GetSelectedCount() const;
    int GetSelectionMark() const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    BOOL GetCheck(int item) const;
    BOOL SetCheck(int item, BOOL check = TRUE);
    BOOL EnsureVisible(int item, BOOL partialOK);
    int GetTopIndex() const;
    int GetCountPerPage() const;

    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const { return m_listExStyle; }
    BOOL SetBkColor(COLORREF color);
    BOOL SetTextColor(COLORREF color);

    // The line the list shows in its empty area while it has no rows, such as "正在加载…"
    // while its rows are on the way (Windows lists ask their owner for it); none by default.
    void SetEmptyText(LPCTSTR text);
    const CString& GetEmptyText() const { return m_emptyText; }

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
    void OnAttached() override;
    void OnStyleChanged(DWORD oldStyle) override;

private:
    friend class ListCtrlModel;
    friend class ListView;
    void RaiseClick(NMITEMACTIVATE& nm, UINT code);
    void NotifyItemChanged(int item, UINT newState, UINT oldState);
    void ApplyViewStyle();
    std::unique_ptr<ListCtrlModel> m_model;
    CHeaderCtrl m_header{this};
    DWORD m_listExStyle = 0;
    CString m_emptyText;
};

constexpr int TVSIL_NORMAL = 0;
class CTreeCtrl : public CControlWnd {
public:
    CTreeCtrl() : CControlWnd(ui::ControlKind::TreeCtrl) {}
    HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCTSTR text);
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL EnsureVisible(HTREEITEM item);
    BOOL ItemHasChildren(HTREEITEM item) const;
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    CImageList* SetImageList(CImageList* images, int kind);
    CImageList* GetImageList(int kind) const { return kind == TVSIL_NORMAL ? m_images : nullptr; }

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
    void OnAttached() override;

private:
    friend class TreeWidget;
    void OnMousePress(bool right, CPoint point);
    void OnCurrentChanged(QTreeWidgetItem* now, QTreeWidgetItem* before);
    void ApplyImage(QTreeWidgetItem* item, bool selected) const;
    CImageList* m_images = nullptr;
    UINT m_pendingAction = TVC_UNKNOWN;
};

struct TCITEMW {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
using TCITEM = TCITEMW;
constexpr UINT TCIF_TEXT = 0x1;

// The tab strip; pages are windows that the owner places in the display area (AdjustRect).
class CTabCtrl : public CControlWnd {
public:
    CTabCtrl() : CControlWnd(ui::ControlKind::TabCtrl) {}
    LONG InsertItem(int item, LPCTSTR text);
    LONG InsertItem(int item, TCITEMW* tabItem);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int item);
    BOOL GetItem(int item, TCITEMW* tabItem) const;
    CString GetItemText(int item) const;
    BOOL GetItemRect(int item, LPRECT rect) const;
    // FALSE: window rectangle in, display area out; TRUE: the reverse.
    void AdjustRect(BOOL larger, LPRECT rect) const;

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
    void OnAttached() override;
};

// Date (DTS_SHORTDATEFORMAT) or time (DTS_TIMEFORMAT) picker.
class CDateTimeCtrl : public CControlWnd {
public:
    CDateTimeCtrl() : CControlWnd(ui::ControlKind::DateTime) {}
    DWORD GetTime(CTime& time) const;
    DWORD GetTime(SYSTEMTIME* time) const;
    BOOL SetTime(const CTime& time);
    BOOL SetTime(const CTime* time);
    BOOL SetTime(const SYSTEMTIME* time);
    BOOL SetFormat(LPCTSTR format);  // Windows' picture: "yyyy/MM/dd", "HH:mm:ss"

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
    void OnAttached() override;
};

struct CHARRANGE {
    LONG cpMin = 0;
    LONG cpMax = 0;
};
struct FORMATRANGE {
    HDC hdc = nullptr;
    HDC hdcTarget = nullptr;
    RECT rc;      // twips
    RECT rcPage;  // twips
    CHARRANGE chrg;
};
constexpr UINT EM_FORMATRANGE = WM_USER + 57;

// Rich edit used for plain, usually read-only, multi-line text. Window text comes back with
// CR LF line ends, as the rich edit control gives it.
class CRichEditCtrl : public CControlWnd {
public:
    CRichEditCtrl() : CControlWnd(ui::ControlKind::RichEdit) {}
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    long GetTextLength() const;
    void SetSel(long start, long end);
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
    COLORREF SetBackgroundColor(BOOL useSystemColor, COLORREF color);
    int GetLineCount() const;
    void LineScroll(int lines, int chars = 0);
    // EM_FORMATRANGE: lays out the range from chrg.cpMin in rc (twips) on fr->hdc, drawing it
    // when display is TRUE, and returns the position of the first character that did not fit
    // (positions count each line end as two characters, as GetTextLength does). Null frees nothing.
    long FormatRange(FORMATRANGE* fr, BOOL display = TRUE);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
    void OnAttached() override;
    void SetTextOfWidget(const QString& text) override;
    QString TextOfWidget() const override;
};

class CProgressCtrl : public CControlWnd {
public:
    CProgressCtrl() : CControlWnd(ui::ControlKind::Progress) {}
    void SetRange32(int lower, int upper);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    int SetPos(int pos);
    int GetPos() const;
    int SetStep(int step);
    int StepIt();

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;

private:
    int m_step = 10;
};

// Image list: 16 x 16 images for trees and lists.
constexpr UINT ILC_COLOR = 0x0;
constexpr UINT ILC_MASK = 0x1;
constexpr UINT ILC_COLOR24 = 0x18;
constexpr UINT ILC_COLOR32 = 0x20;
class CBitmap;
class QIcon;
class CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    int Add(CBitmap* bitmap, CBitmap* mask);
    int Add(CBitmap* bitmap, COLORREF maskColor);  // the mask colour counts only with ILC_MASK
    int GetImageCount() const;
    const QIcon* GetIcon(int index) const;

private:
    std::vector<std::unique_ptr<QIcon>> m_icons;
    UINT m_flags = 0;
    int m_cx = 16;
    int m_cy = 16;
};

// Owner-draw
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x1;
constexpr UINT ODA_SELECT = 0x2;
constexpr UINT ODA_FOCUS = 0x4;
constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_GRAYED = 0x2;
constexpr UINT ODS_DISABLED = 0x4;
constexpr UINT ODS_CHECKED = 0x8;
constexpr UINT ODS_FOCUS = 0x10;
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    CDC* hDC = nullptr;  // the DC to draw on (CDC::FromHandle is the identity here)
    RECT rcItem;
    ULONG_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
