/*
 * Edits one risk rule of a category: a list offers the category's rule kinds, the selected row
 * decides which inputs show, and RefreshRuleTexts writes parameters, varieties and times into the
 * row texts. A new rule starts from the cached catalogue at opening; a stored one is asked for,
 * arrives through OnCommand and is put into the controls by ShowRule, which also keeps a snapshot
 * of them. On OK, CollectRule lays the visible, changed inputs over the stored rule and the
 * request goes out. A row's item data holds the rule kind, and the selected row's text goes into
 * the rule's comments.
 */
#include "DlgRiskCommTemplete.h"

#include <iterator>

#include "DlgRiskSelMerch.h"
#include "RiskRuleDialogs.h"
#include "RiskRuleModel.h"
#include "api/ViewData.h"
#include "w32crt.h"
#include "shell/DesklorApp.h"

namespace {

constexpr DWORD kNumberEdit = ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

const DlgTemplate kCommTemplate = {CDlgRiskCommTemplete::IDD, L"", 537, 338, L"MS Shell Dlg", 8, DS_MODALFRAME, {
    {1041, DlgItemKind::ListBox, L"", 7, 7, 523, 178,
     LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {IDC_STATIC, DlgItemKind::Label, L"名称(可不填):", 7, 194, 52, 8},
    {1042, DlgItemKind::Edit, L"", 60, 192, 150, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {1037, DlgItemKind::Label, L"提示1", 220, 190, 310, 26},
    {1057, DlgItemKind::Label, L"参数1:", 7, 222, 25, 8},
    {1043, DlgItemKind::Edit, L"", 33, 220, 50, 12, kNumberEdit},
    {1058, DlgItemKind::Label, L"参数2:", 90, 222, 25, 8},
    {1044, DlgItemKind::Edit, L"", 116, 220, 50, 12, kNumberEdit},
    {1059, DlgItemKind::Label, L"参数3:", 173, 222, 25, 8},
    {1045, DlgItemKind::Edit, L"", 199, 220, 50, 12, kNumberEdit},
    {1060, DlgItemKind::Label, L"参数4:", 256, 222, 25, 8},
    {1046, DlgItemKind::Edit, L"", 282, 220, 50, 12, kNumberEdit},
    {1070, DlgItemKind::Label, L"参数5:", 339, 222, 25, 8},
    {1049, DlgItemKind::Edit, L"", 365, 220, 50, 12, kNumberEdit},
    {1061, DlgItemKind::Label, L"品种:", 7, 242, 25, 8},
    {1047, DlgItemKind::Edit, L"", 33, 240, 380, 12, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER},
    {1038, DlgItemKind::PushButton, L"选择品种", 420, 239, 60, 14, WS_TABSTOP},
    {1062, DlgItemKind::Label, L"生效时间: 从", 7, 262, 46, 8},
    {1032, DlgItemKind::DateTime, L"", 54, 260, 60, 12, DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP},
    {1063, DlgItemKind::Label, L"到", 119, 262, 10, 8},
    {1033, DlgItemKind::DateTime, L"", 131, 260, 60, 12, DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP},
    {1064, DlgItemKind::Label, L"(起止均为0时表示全天有效)", 196, 262, 120, 8},
    {1048, DlgItemKind::CheckBox, L"禁止开仓", 7, 280, 50, 12, WS_TABSTOP},
    {1002, DlgItemKind::CheckBox, L"禁止平仓", 62, 280, 50, 12, WS_TABSTOP},
    {1065, DlgItemKind::CheckBox, L"每", 130, 280, 22, 12, WS_TABSTOP},
    {1066, DlgItemKind::Edit, L"", 153, 280, 40, 12, kNumberEdit},
    {1068, DlgItemKind::Label, L"分钟发送风险通知", 197, 282, 70, 8},
    {1003, DlgItemKind::CheckBox, L"强平所有持仓数量的", 275, 280, 86, 12, WS_TABSTOP},
    {1067, DlgItemKind::Edit, L"", 362, 280, 40, 12, kNumberEdit},
    {1069, DlgItemKind::Label, L"%", 405, 282, 10, 8},
    {1071, DlgItemKind::Label, L"注意:修改风控规则,所有已加载该规则的账号均受影响", 7, 302, 300, 8},
    {IDOK, DlgItemKind::PushButton, L"确定", 420, 316, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, DlgItemKind::PushButton, L"取消", 478, 316, 50, 14, WS_TABSTOP},
}};
const bool kCommRegistered = ui::RegisterDialogTemplate(kCommTemplate);

const int kParamLabels[] = {1057, 1058, 1059, 1060, 1070};
// Runs parallel to kParamLabels, kParamMissing and kPlaceholders: index k is parameter k + 1 in
// all four. The control ids are not consecutive, so they cannot be computed from k.
const int kParamEdits[] = {1043, 1044, 1045, 1046, 1049};
const int kVarietyRow[] = {1061, 1047, 1038};
const int kTimeRow[] = {1062, 1032, 1063, 1033, 1064};
const int kNoticeRow[] = {1065, 1066, 1068, 1003, 1067, 1069};
const int kForbidBoxes[] = {1048, 1002};
const wchar_t* const kParamMissing[] = {L"请填写\"参数1\"。", L"请填写\"参数2\"。", L"请填写\"参数3\"。",
                                        L"请填写\"参数4\"。", L"请填写\"参数5\"。"};
// The words in a catalogue text that RefreshRuleTexts replaces with the typed parameters.
const wchar_t* const kPlaceholders[] = {L"参数1", L"参数2", L"参数3", L"参数4", L"参数5"};

const wchar_t kHint1[] = L"风险度=保证金/权益*100%";
const wchar_t kHint2[] = L"安全度=劣后/优先*100%";
const wchar_t kHint3[] = L"劣后风险度=保证金/劣后*100%";
const wchar_t kHint4[] = L"时间到达的格式为HHMM, 例如1405代表14点05分, 105代表1点05分, 5代表0点05分。";
const wchar_t kHint5[] = L"时间到达的格式为HHMM, 例如1405代表14点05分, 105代表1点05分, 5代表0点05分。风险度=保证金/权益*100%";
const wchar_t kHint6[] = L"时间到达的格式为HHMM, 例如1405代表14点05分, 105代表1点05分, 5代表0点05分。劣后风险度=保证金/劣后*100%";
const wchar_t kHint7[] = L"要每个星期都生效,参数1请填 6。时间到达的格式为HHMM, 例如1405代表14点05分, 105代表1点05分, 5代表0点05分。";
const wchar_t kHint8[] = L"要每个星期都生效,参数1请填 6。时间到达的格式为HHMM, 例如1405代表14点05分, 105代表1点05分, 5代表0点05分。风险度=保证金/权益*100%";
const wchar_t kHint9[] = L"要每个星期都生效,参数1请填 6。时间到达的格式为HHMM, 例如1405代表14点05分, 105代表1点05分, 5代表0点05分。劣后风险度=保证金/劣后*100%";

// The controls a rule uses: parameters 1..params, the variety row, the notice row and the
// hint line (null: hidden).
struct T_RuleFields {
    // Rule ids from first to last, both included, share one layout.
    int first;
    int last;
    int params;
    bool varieties;
    bool notice;
    const wchar_t* hint;
};

// The ranges do not overlap, so their order does not matter. Rule 10008, for example, shows four
// parameters, the variety row and kHint5, but no notice row. A new rule kind needs an entry here,
// or selecting it leaves the inputs of the previous row in place.
const T_RuleFields kRuleFields[] = {
    {2001, 2002, 0, true, false, nullptr},   {2015, 2015, 0, true, false, nullptr},
    {2003, 2014, 1, true, false, nullptr},   {3001, 3003, 1, true, false, nullptr},
    {3005, 3005, 1, true, false, nullptr},   {3004, 3004, 1, false, false, nullptr},
    {4001, 4005, 1, true, false, nullptr},   {5001, 5001, 1, true, false, kHint1},
    {5002, 5002, 1, true, false, kHint2},    {5003, 5003, 3, true, false, kHint1},
    {5004, 5005, 3, true, false, nullptr},   {5006, 5006, 1, true, false, kHint3},
    {6001, 6008, 1, false, false, nullptr},  {7001, 7004, 1, false, false, nullptr},
    {8001, 8005, 1, false, false, nullptr},  {8006, 8006, 2, false, false, nullptr},
    {8007, 8007, 2, false, false, kHint2},   {9001, 9001, 1, false, true, kHint1},
    {9002, 9009, 1, false, true, nullptr},   {9011, 9011, 1, false, true, nullptr},
    {9016, 9016, 1, false, true, nullptr},   {9018, 9021, 1, false, true, nullptr},
    {9023, 9024, 1, false, true, nullptr},   {9010, 9010, 1, false, true, kHint2},
    {9015, 9015, 1, false, true, kHint2},    {9012, 9014, 1, true, true, nullptr},
    {9025, 9026, 1, true, true, nullptr},    {9017, 9017, 3, false, true, nullptr},
    {9022, 9022, 1, false, true, kHint3},    {10001, 10001, 1, true, true, kHint4},
    {10002, 10002, 2, true, false, kHint5},  {10003, 10004, 2, true, false, kHint4},
    {10007, 10007, 2, true, false, kHint4},  {10005, 10005, 3, true, false, kHint4},
    {10006, 10006, 1, true, false, kHint4},  {10008, 10008, 4, true, false, kHint5},
    {10009, 10010, 4, true, false, kHint4},  {10012, 10014, 4, true, false, kHint4},
    {10011, 10011, 3, true, false, kHint5},  {10015, 10015, 2, true, false, kHint6},
    {10016, 10016, 4, true, true, kHint7},   {10017, 10017, 5, true, false, kHint8},
    {10018, 10018, 5, true, false, kHint9},  {10019, 10019, 5, true, false, kHint7},
    {10021, 10021, 5, true, false, kHint7},  {10020, 10020, 4, true, false, kHint7},
};

const T_RuleFields* FieldsOfRule(int ruleId)
{
    for (const T_RuleFields& fields : kRuleFields)
        if (ruleId >= fields.first && ruleId <= fields.last)
            return &fields;
    return nullptr;
}

// Rules whose text carries a literal "0" where parameter 1 goes, and may be sent with 0.
bool TakesZeroForParam1(int ruleId) { return ruleId == 2003 || ruleId == 2004; }

// Start and end both this: the rule holds all day.
const char kAllDay[] = "00:00:00";

}  // namespace

CDlgRiskCommTemplete::CDlgRiskCommTemplete(CWnd* parent) : CDialog(IDD, parent), m_pViewData(TheViewData())
{
    OnControl(LBN_SELCHANGE, IDC_RULE_LIST, [this] { ShowRuleFields(); });
    OnControl(BN_CLICKED, IDC_SELECT_VARIETIES, [this] { OnSelectVarieties(); });
    for (int id : kParamEdits)
        OnControl(EN_CHANGE, id, [this] { OnParamChange(); });
    // Date and time pickers report changes through WM_NOTIFY, not as commands, hence the separate
    // kind of binding.
    for (int id : {int(IDC_START_TIME), int(IDC_END_TIME)})
        OnNotifyCode(DTN_DATETIMECHANGE, id, [this](NMHDR*, LRESULT*) { OnTimeChange(); });
}

void CDlgRiskCommTemplete::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RULE_LIST, m_ruleList);
    DDX_Control(pDX, IDC_START_TIME, m_startPicker);
    DDX_Control(pDX, IDC_END_TIME, m_endPicker);
}

void CDlgRiskCommTemplete::OnDestroy()
{
    // Undoes the Join of OnInitDialog while the window still exists.
    m_notify.Leave();
    CDialog::OnDestroy();
}

bool CDlgRiskCommTemplete::IsShown(int id) const
{
    CWnd* control = GetDlgItem(id);
    // Tests the control's own style, so the answer does not depend on the dialog being on screen
    // yet. A missing control counts as hidden. The collecting methods use this to decide which
    // inputs belong to the rule.
    return control && (control->GetStyle() & WS_VISIBLE);
}

void CDlgRiskCommTemplete::ShowControls(const int* ids, size_t count, bool show)
{
    for (size_t i = 0; i < count; ++i)
        if (CWnd* control = GetDlgItem(ids[i]))
            control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL CDlgRiskCommTemplete::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Rows are made 6% taller, with the fraction cut off: a height of 20 becomes 21, while 16
    // stays 16.
    m_rowHeight = UINT(m_ruleList.GetItemHeight(0) * 1.06);
    if (!m_pViewData)
        return TRUE;
    // Joined before the rule is asked for below, since the answer comes back to this dialog as a
    // command.
    m_notify.Join(m_pViewData->m_pDlgRiskTemplete);
    {
        // Name and items are copied under the lock, so the dialog later works on its own
        // m_category without holding it. If the cache has no such category, the values set by the
        // opener stay.
        auto lock = m_pViewData->LockCache();
        for (const IdNameGroup& category : m_pViewData->m_riskCatalogue)
            if (category.id == m_category.id) {
                m_category.name = category.name;
                m_category.items = category.items;
            }
    }
    SetWindowText(risk::WideOf(m_category.name));

    // The two closing categories show the notice row in place of the forbid boxes. ShowRuleFields
    // may hide the notice row again for a single rule but never touches the boxes, so a rule of
    // these categories can end up with neither; CollectRule provides for that.
    const bool notices = m_category.id == risk::kCategoryForceClose || m_category.id == risk::kCategoryTimedClose;
    ShowControls(kNoticeRow, std::size(kNoticeRow), notices);
    ShowControls(kForbidBoxes, std::size(kForbidBoxes), !notices);
    const bool timed = m_category.id == risk::kCategoryTimedClose;
    ShowControls(&kParamLabels[4], 1, timed);
    ShowControls(&kParamEdits[4], 1, timed);
    // Hiding this row has effects beyond the display: RefreshRuleTexts and CollectRule test the
    // start picker's visibility, and without it they add no time prefix and read no times from the
    // pickers.
    if (timed)
        ShowControls(kTimeRow, std::size(kTimeRow), false);

    // For a stored rule the list stays empty until the answer arrives; ShowRule then fills rows,
    // times and varieties. The steps below are for a new rule only.
    if (!m_bNew) {
        AskForRiskRule(m_awaited, *m_pViewData, m_rule.id);
        return TRUE;
    }
    for (const IdName& rule : m_category.items)
        InsertRuleRow(risk::WideOf(rule.name), rule.id);
    if (m_ruleList.GetCount() > 0) {
        m_ruleList.SetCurSel(0);
        ShowRuleFields();
    }
    // The warning concerns accounts that already loaded the rule, and a new rule has none.
    GetDlgItem(IDC_MODIFY_WARNING)->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_VARIETY_TEXT, m_strVarietyText);
    // Midnight in both pickers stands for the whole day, as the label beside them says.
    m_startPicker.SetTime(risk::PickerTime(0, 0, 0));
    m_endPicker.SetTime(risk::PickerTime(0, 0, 0));
    return TRUE;
}

void CDlgRiskCommTemplete::InsertRuleRow(const CString& text, int ruleId)
{
    // InsertString ignores the list's LBS_SORT style and -1 appends, so the rows keep the
    // catalogue's order. RefreshRuleTexts counts on that when it restores the selection by index.
    const int row = m_ruleList.InsertString(-1, text);
    m_ruleList.SetItemData(row, DWORD_PTR(ruleId));
    m_ruleList.SetItemHeight(row, m_rowHeight);
}

// Adapts the inputs to the selected rule kind. With no selection, or an id missing from
// kRuleFields, everything stays as it is. An input hidden here keeps its text, but CollectParams
// passes over it.
void CDlgRiskCommTemplete::ShowRuleFields()
{
    const int row = m_ruleList.GetCurSel();
    if (row < 0)
        return;
    const T_RuleFields* fields = FieldsOfRule(int(m_ruleList.GetItemData(row)));
    if (!fields)
        return;
    for (int k = 0; k < 5; ++k) {
        // With params at 3, indexes 0 to 2 are shown and 3 and 4 are hidden.
        ShowControls(&kParamLabels[k], 1, k < fields->params);
        ShowControls(&kParamEdits[k], 1, k < fields->params);
    }
    ShowControls(kVarietyRow, std::size(kVarietyRow), fields->varieties);
    ShowControls(kNoticeRow, std::size(kNoticeRow), fields->notice);
    GetDlgItem(IDC_HINT)->ShowWindow(fields->hint ? SW_SHOW : SW_HIDE);
    if (fields->hint)
        SetDlgItemText(IDC_HINT, fields->hint);
}

// Rebuilds every row from the catalogue names, not from the present row texts: a placeholder that
// has been replaced is gone, so a second change of the same parameter would find nothing to
// replace.
void CDlgRiskCommTemplete::RefreshRuleTexts()
{
    CString paramTexts[5];
    int paramValues[5];
    for (int k = 0; k < 5; ++k) {
        GetDlgItemText(kParamEdits[k], paramTexts[k]);
        paramValues[k] = _wtoi(paramTexts[k]);
    }
    CString varietyWord;
    GetDlgItemText(IDC_VARIETY_TEXT, varietyWord);
    const int blank = varietyWord.Find(L' ');
    // Several names are shortened to the first: "铜 铝 锌" becomes "铜等品种", while a single name
    // without a blank stays whole. A leading blank is not cut at, as no name would be left.
    if (blank > 0)
        varietyWord = varietyWord.Left(blank) + L"等品种";

    std::string start, end;
    WindowTimes(start, end);
    const bool window = IsShown(IDC_START_TIME) && !(start == kAllDay && end == kAllDay);
    const int selected = m_ruleList.GetCurSel();
    // ResetContent also drops the selection, which is why its index was taken before.
    m_ruleList.ResetContent();
    for (const IdName& rule : m_category.items) {
        CString text = risk::WideOf(rule.name);
        for (int k = 0; k < 5; ++k) {
            // An empty or zero parameter leaves its placeholder standing, so the row still shows
            // what is to be filled in.
            if (paramValues[k] <= 0)
                continue;
            // The typed text goes in, not the number, so a time entered as 0905 keeps its leading
            // zero.
            text.Replace(kPlaceholders[k], paramTexts[k]);
            // Parameter 1 is handled first, so zeros brought in by later parameters are not
            // replaced here.
            if (k == 0 && TakesZeroForParam1(rule.id))
                text.Replace(L"0", paramTexts[k]);
        }
        if (!varietyWord.IsEmpty())
            text.Replace(L"全部品种", varietyWord);
        if (window)
            text = risk::TimeWindowPrefix(start, end) + text;
        InsertRuleRow(text, rule.id);
    }
    if (selected >= 0)
        m_ruleList.SetCurSel(selected);
}

void CDlgRiskCommTemplete::OnSelectVarieties()
{
    CDlgRiskSelMerch select(this);
    select.m_strCodes = m_bNew ? std::string() : m_strVarietys;
    if (select.DoModal() != IDOK)
        return;
    // Codes and names are taken over together, so the list that is sent and the text on screen
    // name the same varieties. Cancelling leaves both, and the rows, unchanged.
    m_strVarietys = select.m_strCodes;
    m_strVarietyText = risk::WideOf(select.m_strNames);
    SetDlgItemText(IDC_VARIETY_TEXT, m_strVarietyText);
    RefreshRuleTexts();
}

void CDlgRiskCommTemplete::WindowTimes(std::string& start, std::string& end)
{
    CTime startShown, endShown;
    m_startPicker.GetTime(startShown);
    m_endPicker.GetTime(endShown);
    start = m_startTime.TextFor(startShown);
    end = m_endTime.TextFor(endShown);
}

void CDlgRiskCommTemplete::RefuseInput(const wchar_t* text)
{
    MessageBox(text, L"错误", MB_OK | MB_ICONERROR);
}

// Takes down what the inputs hold, as texts and ticks. It is used twice: ShowRule keeps one
// snapshot in m_shown after filling the controls, and CollectRule takes another on OK; the
// difference is what the person changed.
CDlgRiskCommTemplete::T_Entries CDlgRiskCommTemplete::Entries()
{
    T_Entries entries;
    for (int k = 0; k < 5; ++k)
        GetDlgItemText(kParamEdits[k], entries.params[k]);
    entries.ban = {IsDlgButtonChecked(IDC_FORBID_OPEN) != 0, IsDlgButtonChecked(IDC_FORBID_CLOSE) != 0};
    entries.notice = IsDlgButtonChecked(IDC_NOTICE) != 0;
    GetDlgItemText(IDC_NOTICE_MINUTES, entries.minutes);
    entries.forceClose = IsDlgButtonChecked(IDC_FORCE_CLOSE) != 0;
    GetDlgItemText(IDC_CLOSE_PERCENT, entries.percent);
    return entries;
}

// Builds the rule that OK sends; false means a message has already told the person what is
// missing. A loaded rule is the starting point, so values without an input here are sent back as
// stored. A row must be selected, which OnOK checks beforehand.
bool CDlgRiskCommTemplete::CollectRule(RiskRuleDetail& rule)
{
    const int row = m_ruleList.GetCurSel();
    const T_Entries entries = Entries();
    rule = m_bLoaded ? m_stored : RiskRuleDetail();
    rule.id = m_rule.id;
    rule.type = m_category.id;
    // The kind comes from the item data because the row text changes with the inputs.
    rule.subType = int(m_ruleList.GetItemData(row));
    CString name;
    GetDlgItemText(IDC_NAME, name);
    rule.name = risk::GbkOf(name);
    if (!CollectParams(rule, entries))
        return false;
    // Without a variety row a new rule holds for every variety ("0"; the server refuses an
    // empty list) and a stored rule keeps its list.
    rule.varietys = m_strVarietys;
    // With the row hidden, a stored rule keeps its times and a new one gets the all-day pair.
    if (IsShown(IDC_START_TIME))
        WindowTimes(rule.startTime, rule.endTime);
    else if (!m_bLoaded)
        rule.startTime = rule.endTime = kAllDay;

    CString banText, noticeText;
    // The notice row is not examined once the boxes are refused, so one press of OK brings up one
    // message at most.
    if (!CollectBan(rule, entries, banText) || !CollectNotice(rule, entries, noticeText))
        return false;
    // With neither the boxes nor the notice row visible, both collectors return without setting an
    // action, so a new rule gets it from its category. A stored rule keeps the action it came
    // with.
    if (!m_bLoaded && !IsShown(IDC_FORBID_OPEN) && !IsShown(IDC_NOTICE))
        rule.action = m_category.id == risk::kCategoryTimedClose ? risk::ACTION_TIMED : risk::ACTION_NONE;

    CString comments;
    // The comments are the row text with its values filled in, followed by the action: a ban or
    // notice text is appended after a comma, such as ",每5分钟发送风险通知".
    m_ruleList.GetText(row, comments);
    if (!banText.IsEmpty())
        comments += L"," + banText;
    if (!noticeText.IsEmpty())
        comments += L"," + noticeText;
    rule.comments = risk::GbkOf(comments);
    return true;
}

bool CDlgRiskCommTemplete::CollectParams(RiskRuleDetail& rule, const T_Entries& entries)
{
    // Pointers in the order of kParamEdits, so one k means the same parameter in the edit, the
    // message and the rule.
    int* const params[] = {&rule.parm1, &rule.parm2, &rule.parm3, &rule.parm4, &rule.parm5};
    for (int k = 0; k < 5; ++k) {
        // A hidden parameter, or one left as it showed the stored rule, keeps its value.
        if (!IsShown(kParamEdits[k]) || (m_bLoaded && entries.params[k] == m_shown.params[k]))
            continue;
        *params[k] = int(GetDlgItemInt(kParamEdits[k]));
        // An empty edit reads as 0 and is refused like a typed 0, except for the first parameter
        // of rules 2003 and 2004. A stored 0 nobody touched was already passed over above.
        if (*params[k] == 0 && !(k == 0 && TakesZeroForParam1(rule.subType))) {
            RefuseInput(kParamMissing[k]);
            return false;
        }
    }
    return true;
}

bool CDlgRiskCommTemplete::CollectBan(RiskRuleDetail& rule, const T_Entries& entries, CString& banText)
{
    if (!IsShown(IDC_FORBID_OPEN))
        return true;
    const risk::T_BanAction ban = risk::BanActionOf(entries.ban.forbidOpen, entries.ban.forbidClose);
    // Set before the test for untouched boxes, because the comments are rebuilt on each save even
    // when the stored action is kept.
    banText = ban.text;
    // Boxes left as they showed the stored rule keep its action, which they may not show.
    if (m_bLoaded && entries.ban == m_shown.ban)
        return true;
    if (ban.action == risk::ACTION_NONE) {
        RefuseInput(L"禁止开仓 和 禁止平仓 至少要勾选一个");
        return false;
    }
    rule.action = ban.action;
    return true;
}

bool CDlgRiskCommTemplete::CollectNotice(RiskRuleDetail& rule, const T_Entries& entries, CString& noticeText)
{
    if (!IsShown(IDC_NOTICE))
        return true;
    const CString noticePart = L"每" + entries.minutes + L"分钟发送风险通知";
    const CString closePart = L"强平所有持仓数量的" + entries.percent + L"%";
    // As with the ban text, this is composed before the early return, so the comments name the
    // notice even if nothing in the row changed.
    noticeText = entries.notice && entries.forceClose ? noticePart + L"," + closePart
                 : entries.notice                     ? noticePart
                 : entries.forceClose                 ? closePart
                                                      : CString();
    // A notice row left as it showed the stored rule keeps its action, minutes and percentage.
    if (m_bLoaded && entries.SameNotice(m_shown))
        return true;
    // An unticked box counts as 0 whatever its edit still holds: 5 minutes ticked and 30 percent
    // unticked give 5, 0 and ACTION_NOTICE. A single tick with an empty number leaves both at 0
    // and is refused.
    rule.notifySpace = entries.notice ? _wtoi(entries.minutes) : 0;
    rule.closePercent = entries.forceClose ? _wtoi(entries.percent) : 0;
    if ((!entries.notice && !entries.forceClose) || (rule.notifySpace == 0 && rule.closePercent == 0)) {
        RefuseInput(L"\"发送通知\" 和 \"强平\" 至少要填写一种。");
        return false;
    }
    rule.action = entries.notice && entries.forceClose ? risk::ACTION_NOTICE_AND_CLOSE
                  : entries.notice                     ? risk::ACTION_NOTICE
                                                       : risk::ACTION_FORCE_CLOSE;
    return true;
}

void CDlgRiskCommTemplete::OnOK()
{
    // A category outside the known range sends nothing and leaves the dialog open.
    if (!m_pViewData || m_category.id < risk::kCategoryVariety || m_category.id > risk::kLastCategory)
        return;
    // Without a chosen rule (a modification whose rule never arrived) there is nothing to
    // save: sending would overwrite the stored rule with an empty one.
    if (m_ruleList.GetCurSel() < 0)
        return;
    RiskRuleDetail rule;
    if (!CollectRule(rule))
        return;
    // The call's result is kept in m_sent before the dialog closes; the server's answer is not
    // waited for.
    m_sent = m_bNew ? m_pViewData->RequestAddRisk(rule) : m_pViewData->RequestModifyRisk(rule);
    CDialog::OnOK();
}

BOOL CDlgRiskCommTemplete::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Everything but the answer to the rule query goes to the base class, which handles the
    // commands of the controls.
    if (wParam != REQ_RISK_QUERY_RISK_BY_ID || !m_pViewData)
        return CDialog::OnCommand(wParam, lParam);
    // When no rule is given back, the controls stay as they are, but the command still counts as
    // handled.
    if (const std::optional<RiskRuleDetail> rule = TakeAskedRiskRule(*this, m_awaited, *m_pViewData, lParam, m_rule))
        ShowRule(*rule);
    return TRUE;
}

// Fills the dialog from a stored rule, in an order that matters: the inputs first, since
// RefreshRuleTexts builds the rows from them; then the selection, which ShowRuleFields needs; the
// snapshot last, so that it holds the final texts.
void CDlgRiskCommTemplete::ShowRule(const RiskRuleDetail& rule)
{
    std::vector<VarietyGroup> varieties;
    {
        // Only the copy is made under the lock; the controls are filled after it is released.
        auto lock = m_pViewData->LockCache();
        varieties = m_pViewData->m_varieties;
    }
    SetDlgItemText(IDC_NAME, risk::WideOf(rule.name));
    m_startPicker.SetTime(m_startTime.Load(rule.startTime));
    m_endPicker.SetTime(m_endTime.Load(rule.endTime));
    CheckDlgButton(IDC_FORBID_OPEN, risk::ForbidsOpening(rule.action) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FORBID_CLOSE, risk::ForbidsClosing(rule.action) ? BST_CHECKED : BST_UNCHECKED);
    if (rule.notifySpace > 0) {
        CheckDlgButton(IDC_NOTICE, BST_CHECKED);
        SetDlgItemInt(IDC_NOTICE_MINUTES, UINT(rule.notifySpace));
    }
    if (rule.closePercent >= 1) {
        CheckDlgButton(IDC_FORCE_CLOSE, BST_CHECKED);
        SetDlgItemInt(IDC_CLOSE_PERCENT, UINT(rule.closePercent));
    }
    const int params[] = {rule.parm1, rule.parm2, rule.parm3, rule.parm4, rule.parm5};
    // A stored 0 leaves its edit empty. The snapshot is then empty too, so saving without touching
    // the edit keeps the 0 instead of asking for a value.
    for (int k = 0; k < 5; ++k)
        if (params[k] > 0)
            SetDlgItemInt(kParamEdits[k], UINT(params[k]));

    m_strVarietys = risk::StoredVarietyCodes(rule.varietys);
    m_strVarietyText = risk::VarietyTextOf(varieties, m_strVarietys);
    SetDlgItemText(IDC_VARIETY_TEXT, m_strVarietyText);

    RefreshRuleTexts();
    for (int row = 0; row < m_ruleList.GetCount(); ++row)
        if (int(m_ruleList.GetItemData(row)) == rule.subType)
            m_ruleList.SetCurSel(row);
    // Called directly because SetCurSel sends no LBN_SELCHANGE.
    ShowRuleFields();
    // The kind of a stored rule cannot be changed; its list only shows which one it is.
    m_ruleList.EnableWindow(FALSE);
    m_stored = rule;
    m_shown = Entries();
    // From here on CollectRule starts from m_stored, and the collectors keep whatever still
    // matches m_shown.
    m_bLoaded = true;
}
