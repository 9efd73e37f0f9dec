/*
 * Gives dialogs, controls and message handlers one shared vocabulary of constants and plain
 * structures. A command travels as WM_COMMAND with the control id in the low word of wParam and
 * the notification code in the high word, packed by MAKEWPARAM. Richer notifications travel as
 * structures that begin with an NMHDR, whose code tells the handler which larger structure it has.
 * Style words mix single-bit flags with small numbered fields, and a numbered field must be masked
 * and compared whole. Several families reuse the same numbers, so a value has meaning only
 * together with the control or call it belongs to.
 */
#pragma once
// Window-system values in Win32's shape: messages, notification codes, styles, ids, message
// box flags and the small structures that travel with messages. Numbers are Windows' own, so
// code that compares a whole wParam or stores a style reads as it would there.
#include "w32types.h"

using LPINT = int*;

// ---- Messages ----
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_CTLCOLOR = 0x0019;  // the one message MFC folds the WM_CTLCOLORxxx family into
constexpr UINT CTLCOLOR_LISTBOX = 2;  // WM_CTLCOLOR's part: a list box
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Lies above the range that CDialog::OnCmdMsg forwards (bit 0x8000 set and below 0xF000), so this
// value is not passed to the owner as a command.
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// ---- Dialog and message box results ----
constexpr int IDOK = 1;
// Escape, the close box and QDialog's reject() all arrive at a dialog as a WM_COMMAND with this
// id, even when the template has no such button. If the button exists but is disabled, Escape is
// swallowed.
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// Shared by labels that are never looked up, so it cannot single out a control. Cast to UINT, as
// BuildItems does with item ids, it becomes 0xFFFFFFFF.
constexpr int IDC_STATIC = -1;

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
// The button set is a number, not a group of flags: MB_YESNO | MB_ICONQUESTION is 0x24, and 0x24 &
// 0xF gives 4. Testing the MB_OKCANCEL bit alone would also match MB_YESNOCANCEL (0x3).
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
// Mask first, then compare: MB_ICONEXCLAMATION (0x30) contains the bits of both MB_ICONHAND and
// MB_ICONQUESTION.
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON2 = 0x100;

// ---- Control notifications (WM_COMMAND high word) ----
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_EDITCHANGE = 5;
// Equal to CBN_SELCHANGE, so a handler has to tell a list box from a combo box by the control id,
// not by this code.
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT CLBN_CHKCHANGE = 40;

// ---- Common-control notifications (WM_NOTIFY, NMHDR::code) ----
constexpr UINT NM_CLICK = static_cast<UINT>(-2);
// Negative codes are cast so that they compare equal to the unsigned NMHDR::code; -3 is stored as
// 0xFFFFFFFD.
constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
constexpr UINT NM_RETURN = static_cast<UINT>(-4);
constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);
constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-451);
constexpr UINT TVN_ITEMEXPANDED = static_cast<UINT>(-455);
constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);

// ---- Window styles ----
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// Dialog templates reuse this bit as DLG_ITEM_HIDDEN. BuildItems removes it before the control is
// created and leaves out WS_VISIBLE instead.
constexpr DWORD WS_POPUP = 0x80000000;
// In a dialog template this bit selects a plain page widget instead of a QDialog. DoModal's build
// clears it, because the modal loop casts the widget to QDialog.
constexpr DWORD WS_CHILD = 0x40000000;
// BuildFromTemplate strips this bit while the dialog is being built; CreateIndirect reads it from
// the template afterwards and shows the window once its controls are filled.
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
// Two bits, one of them WS_BORDER, so a caption test must compare (style & WS_CAPTION) ==
// WS_CAPTION; a nonzero result can mean just a border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// Same bit as WS_GROUP, as WS_MAXIMIZEBOX is the same as WS_TABSTOP. The pair means frame buttons
// on a top-level window and keyboard grouping on a control.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// The sum of WS_CAPTION (0xC00000), WS_SYSMENU (0x80000), WS_THICKFRAME (0x40000), WS_MINIMIZEBOX
// (0x20000) and WS_MAXIMIZEBOX (0x10000).
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
// BuildItems masks with this before looking for the default button: BS_DEFPUSHBUTTON | WS_GROUP is
// 0x20001, which masks to 1. A bare bit test would also accept BS_AUTOCHECKBOX (0x3) and
// BS_OWNERDRAW (0xB).
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_LEFTTEXT = 0x20;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
// Nonzero like BST_CHECKED, so an int filled by DDX_Check from a three-state box should be
// compared with BST_CHECKED rather than tested for truth.
constexpr int BST_INDETERMINATE = 2;

constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;  // shows the icon resource its text names ("128")
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_CENTERIMAGE = 0x200;

constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;
// Equals CBS_SIMPLE | CBS_DROPDOWN, so the low two bits must be compared as a number to tell the
// three kinds apart.
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD CBS_SORT = 0x100;
constexpr DWORD CBS_HASSTRINGS = 0x200;
constexpr int CB_ERR = -1;

constexpr DWORD LBS_NOTIFY = 0x1;
constexpr DWORD LBS_SORT = 0x2;
constexpr DWORD LBS_MULTIPLESEL = 0x8;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD LBS_HASSTRINGS = 0x40;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x100;
constexpr DWORD LBS_EXTENDEDSEL = 0x800;
constexpr int LB_ERR = -1;

constexpr DWORD LVS_ICON = 0x0;
constexpr DWORD LVS_REPORT = 0x1;
constexpr DWORD LVS_SMALLICON = 0x2;
constexpr DWORD LVS_LIST = 0x3;
// LVS_LIST (0x3) includes the LVS_REPORT bit; without this mask a list view in list mode would
// pass for a report.
constexpr DWORD LVS_TYPEMASK = 0x3;
constexpr DWORD LVS_SINGLESEL = 0x4;
constexpr DWORD LVS_SHOWSELALWAYS = 0x8;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
constexpr DWORD LVS_EX_GRIDLINES = 0x1;
constexpr DWORD LVS_EX_CHECKBOXES = 0x4;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr UINT LVIF_TEXT = 0x1;
constexpr UINT LVIF_IMAGE = 0x2;
constexpr UINT LVIF_PARAM = 0x4;
constexpr UINT LVIF_STATE = 0x8;
constexpr UINT LVIS_FOCUSED = 0x1;
constexpr UINT LVIS_SELECTED = 0x2;
// Holds a one-based image index in bits 12 to 15, not flags. With check boxes, index 1 (0x1000) is
// unchecked and index 2 (0x2000) is checked.
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT LVNI_ALL = 0x0;
constexpr UINT LVNI_FOCUSED = 0x1;
constexpr UINT LVNI_SELECTED = 0x2;

constexpr DWORD TVS_HASBUTTONS = 0x1;
constexpr DWORD TVS_HASLINES = 0x2;
constexpr DWORD TVS_LINESATROOT = 0x4;
constexpr DWORD TVS_SHOWSELALWAYS = 0x20;
constexpr DWORD TVS_CHECKBOXES = 0x100;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
constexpr UINT TVE_COLLAPSE = 0x1;
constexpr UINT TVE_EXPAND = 0x2;
constexpr UINT TVE_TOGGLE = 0x3;
constexpr UINT TVGN_ROOT = 0x0;
constexpr UINT TVGN_NEXT = 0x1;
constexpr UINT TVGN_PREVIOUS = 0x2;
constexpr UINT TVGN_PARENT = 0x3;
constexpr UINT TVGN_CHILD = 0x4;
constexpr UINT TVGN_CARET = 0x9;
constexpr UINT TVHT_NOWHERE = 0x1;
constexpr UINT TVHT_ONITEMICON = 0x2;
constexpr UINT TVHT_ONITEMLABEL = 0x4;
constexpr UINT TVHT_ONITEMINDENT = 0x8;
constexpr UINT TVHT_ONITEMBUTTON = 0x10;
constexpr UINT TVHT_ONITEMRIGHT = 0x20;
constexpr UINT TVHT_ONITEMSTATEICON = 0x40;
// Comes to 0x46. A hit on the expand button (0x10), the indent or the space to the right gives
// zero against it, so such a click does not count as one on the item.
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVC_UNKNOWN = 0x0;
constexpr UINT TVC_BYMOUSE = 0x1;
constexpr UINT TVC_BYKEYBOARD = 0x2;

constexpr DWORD TCS_MULTILINE = 0x0200;

constexpr DWORD DTS_UPDOWN = 0x1;
constexpr DWORD DTS_SHOWNONE = 0x2;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0;
constexpr DWORD DTS_LONGDATEFORMAT = 0x4;
// Includes the DTS_UPDOWN bit, so compare both bits (style & 0x9) == 0x9; a date picker with an
// up-down control would pass a looser test.
constexpr DWORD DTS_TIMEFORMAT = 0x9;
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;

// ---- Showing, placing, keys ----
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr UINT SWP_NOSIZE = 0x1;
constexpr UINT SWP_NOMOVE = 0x2;
constexpr UINT SWP_NOZORDER = 0x4;
constexpr UINT SWP_NOACTIVATE = 0x10;
constexpr UINT SWP_SHOWWINDOW = 0x40;
constexpr UINT SWP_HIDEWINDOW = 0x80;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_DELETE = 0x2E;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// ---- Menus ----
constexpr UINT MF_STRING = 0x0;
// Zero, like MF_STRING and MF_BYCOMMAND, so it cannot be found with &. An item is enabled when
// MF_GRAYED and MF_DISABLED are both absent.
constexpr UINT MF_ENABLED = 0x0;
constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_MENUBARBREAK = 0x20;
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_SEPARATOR = 0x800;
constexpr UINT TPM_LEFTALIGN = 0x0;
constexpr UINT TPM_TOPALIGN = 0x0;
constexpr UINT TPM_RIGHTBUTTON = 0x2;
constexpr UINT TPM_RETURNCMD = 0x100;

// ---- Framework command ids ----
constexpr UINT ID_APP_ABOUT = 0xE140;  // 57664
// Has bit 0x8000 and is below 0xF000, so a dialog that does not handle it passes it to its owner
// and then to the application.
constexpr UINT ID_APP_EXIT = 0xE141;   // 57665
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_REBAR = 0xE804;

// ---- Structures carried by messages ----
inline constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(MAKELONG(lo, hi)); }

// Here hwnd is the window the message is aimed at, often a control with the focus.
// CDialog::PreTranslateMessage therefore checks that it is the dialog itself or one of its
// children before acting on Enter or Escape.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// Must stay the first member of the larger notification structures: a handler reads the lParam as
// an NMHDR, checks the code, and then casts the same pointer to the full type.
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// Compare both states to find what changed: uNewState 0x3 with uOldState 0x1 means the item kept
// the focus and has just become selected. An iItem of -1 means no item, so check it before using
// it as an index.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};
using NMITEMACTIVATE = NMLISTVIEW;

// Left incomplete so that a handle is a distinct pointer type that code can store and compare but
// not look inside.
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;
// A marker, not an address to follow. Going through intptr_t sign-extends it to pointer width,
// giving 0xFFFFFFFFFFFF0000 on a 64-bit build. It is const rather than constexpr because
// reinterpret_cast is not allowed in a constant expression.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));

// The mask says which fields carry data, and stateMask which bits of state do. The structure does
// not own pszText; when text is being fetched, the caller supplies the buffer and its size in
// cchTextMax.
struct TVITEMW {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};
using TVITEM = TVITEMW;

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = TVC_UNKNOWN;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
};

// Check dwFlags before reading st: with GDT_NONE the picker holds no date. The header member is
// named nmhdr here, not hdr.
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags = GDT_VALID;
    SYSTEMTIME st;
};

// Passed by pointer with WM_GETMINMAXINFO; a handler sets limits by changing the fields in place.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

using DWORD_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
