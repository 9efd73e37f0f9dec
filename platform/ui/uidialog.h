#pragma once
// Dialogs in MFC's shape. A dialog's template is data, like a resource script: caption, size
// in dialog units, font and one row per control (id, kind, text, rectangle, style). The layer
// builds the widgets from it and finds the controls by id.
//
//   const DlgTemplate kAboutTemplate = {100, L"关于", 170, 62, L"MS Shell Dlg", 8, DS_MODALFRAME, {
//       {IDC_STATIC, DlgItemKind::Label, L"柜台管理 1.0.4", 42, 14, 114, 8},
//       {IDOK, DlgItemKind::PushButton, L"确定", 113, 41, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP},
//   }};
//   static const bool kRegistered = ui::RegisterDialogTemplate(kAboutTemplate);
#include <vector>

#include "uiwnd.h"

class QDialog;
class QEventLoop;

enum class DlgItemKind {
    Label,       // static text (SS_LEFT/SS_CENTER/SS_RIGHT)
    Edit,        // ES_PASSWORD, ES_NUMBER, ES_READONLY, ES_MULTILINE ...
    PushButton,  // BS_DEFPUSHBUTTON makes it the default button; BS_OWNERDRAW
    CheckBox,    // auto check box unless the style says BS_CHECKBOX
    RadioButton, // auto radio button unless the style says BS_RADIOBUTTON; WS_GROUP starts a group
    GroupBox,
    ComboBox,    // CBS_DROPDOWNLIST or CBS_DROPDOWN, CBS_SORT
    ListBox,     // LBS_NOTIFY, LBS_SORT, LBS_MULTIPLESEL, LBS_EXTENDEDSEL, LBS_OWNERDRAWFIXED
    ListCtrl,    // LVS_REPORT or LVS_LIST, LVS_SINGLESEL, LVS_SHOWSELALWAYS
    TreeCtrl,    // TVS_*
    TabCtrl,     // TCS_*
    DateTime,    // DTS_SHORTDATEFORMAT (date) or DTS_TIMEFORMAT (time)
    RichEdit,    // ES_MULTILINE, ES_READONLY
    Progress,
    Custom,      // an empty child window that a class takes over with SubclassDlgItem
};

// Created hidden (a resource script's "NOT WS_VISIBLE"); WS_POPUP means nothing for a control.
constexpr DWORD DLG_ITEM_HIDDEN = WS_POPUP;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_CONTROL = 0x0400;

struct DlgItem {
    int id;
    DlgItemKind kind;
    const wchar_t* text;
    short x, y, cx, cy;  // dialog units
    DWORD style = 0;     // WS_VISIBLE | WS_CHILD are implied; WS_TABSTOP, WS_GROUP, WS_DISABLED, WS_BORDER...
    DWORD exStyle = 0;
};

struct DlgTemplate {
    UINT id;
    const wchar_t* caption;
    short cx, cy;  // dialog units
    const wchar_t* fontFace;
    int pointSize;
    DWORD style;  // WS_CHILD for pages inside another window
    std::vector<DlgItem> items;
};

namespace ui {
// Makes a template findable by id (CDialog(id), Create(id)). Returns true, for static init.
bool RegisterDialogTemplate(const DlgTemplate& dlgTemplate);
const DlgTemplate* FindDialogTemplate(UINT id);
// Dialog units to pixels with the base units of the template's font, as MapDialogRect does.
CRect DialogUnitsToPixels(const DlgTemplate& dlgTemplate, const RECT& dialogUnits);
}  // namespace ui

class CDataExchange {
public:
    CDataExchange(CWnd* dlg, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(dlg) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds a member control to the template's control (the member takes over the window).
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_pParentWnd(parent) {}
    CDialog(const DlgTemplate& dlgTemplate, CWnd* parent = nullptr)
        : m_nIDHelp(dlgTemplate.id), m_pParentWnd(parent), m_template(&dlgTemplate) {}

    // Modal: runs a loop until EndDialog; the owner is disabled meanwhile. -1 when the dialog
    // could not be built or its window was destroyed without EndDialog.
    virtual INT_PTR DoModal();
    // Modeless: builds the dialog as a child (WS_CHILD templates) or an owned window. The
    // window's own Create stays callable beside it, as in MFC.
    using CWnd::Create;
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL CreateIndirect(const DlgTemplate& dlgTemplate, CWnd* parent = nullptr);
    void EndDialog(int result);
    BOOL IsModal() const { return m_inModalLoop; }
    // Ends every running modal loop with -1, innermost first (the quit message does this).
    static void EndAllModalLoops();

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange*) {}
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // Defaults end a modal dialog; a modeless page stays as it is (Enter or Esc never hides it).
    virtual void OnOK();
    virtual void OnCancel();

    void SetDefID(UINT id) { m_defId = id; }
    UINT GetDefID() const { return m_defId; }
    UINT GetTemplateId() const { return m_nIDHelp; }
    const DlgTemplate* GetTemplate() const;
    void MapDialogRect(LPRECT rect) const;
    void NextDlgCtrl() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Commands (ids 0x8000-0xEFFF) the dialog does not handle go on to its owner and then to
    // the application, so a dialog can send ID_APP_EXIT to itself.
    BOOL OnCmdMsg(UINT id, UINT code) override;
    void OnClose() override;

    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    QWidget* CreateWidget(QWidget* parent, DWORD style) override;
    void SetTextOfWidget(const QString& text) override;
    QString TextOfWidget() const override;

private:
    BOOL BuildFromTemplate(const DlgTemplate& dlgTemplate, CWnd* parent, bool modal);
    void BuildItems(const DlgTemplate& dlgTemplate);
    void RunModalLoop();
    // Ends a running modal loop because the window is being destroyed from outside.
    void AbortModalLoop();
    void OnDestroyingFromOutside() override;

    const DlgTemplate* m_template = nullptr;
    UINT m_defId = IDOK;
    int m_result = -1;
    bool m_inModalLoop = false;
    bool m_ended = false;
    QEventLoop* m_loop = nullptr;
};
