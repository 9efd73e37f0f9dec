/*
 * Supplies the two constant descriptions that let shared page and editor code serve both the fee
 * and the margin templates, along with helpers that turn tree selections, rates, charge types and
 * JSON members into what those windows show. TemplateWindows picks the description, and the other
 * functions keep no state of their own.
 */
#include "pages/template/TemplateWindows.h"

#include "api/ViewData.h"
#include "codepage.h"
#include "pages/admin/HostLinks.h"
#include "w32crt.h"

namespace {

const wchar_t kRelative[] = L"相对";
const wchar_t kAbsolute[] = L"绝对";

}  // namespace

bool SelectedTemplate(int& templateId)
{
    CTreeCtrl* tree = HostLinks().navigationTree ? HostLinks().navigationTree() : nullptr;
    T_NavigationNode node;
    // A template needs a parent and a grandparent: the root fails the first test, a group the
    // second. On false, templateId keeps its old value.
    if (!tree || !SelectedNavigationNode(node) || !node.parent || !tree->GetParentItem(node.parent))
        return false;
    templateId = int(node.data);
    return true;
}

const T_TemplateWindows& TemplateWindows(E_TemplateKind kind)
{
    // Captions, widths, edit ids and labels are parallel arrays: index i means the same rate in
    // each.
    static const T_TemplateWindows kFee = {
        E_TemplateKind::Fee,
        L"手续费币种",
        {L"开仓手续费率(按金额,万分之)", L"开仓手续费(按手数)", L"平仓手续费率(按金额,万分之)", L"平仓手续费(按手数)"},
        {200, 160, 200, 160},
        315, 32786, L"修改手续费",
        &CViewData::RequestQueryFees, &CViewData::RequestModifyFee,
        310, L"手续费率", 1001, 1012, {1003, 1004, 1005, 1006},
        {L"开仓手续费率(按金额,万分之):", L"开仓手续费(按手数):", L"平仓手续费率(按金额,万分之):", L"平仓手续费(按手数):"},
        L"相对收取(在主账号费率基础上加收)",
    };
    static const T_TemplateWindows kMargin = {
        E_TemplateKind::Margin,
        L"保证金币种",
        {L"投机多头保证金率(按金额)%", L"投机多头保证金(按手数)", L"投机空头保证金率(按金额)%", L"投机空头保证金(按手数)"},
        {180, 160, 180, 160},
        323, 32806, L"修改保证金",
        &CViewData::RequestQueryMargins, &CViewData::RequestModifyMargin,
        324, L"保证金率", 1014, 1013, {1015, 1016, 1017, 1018},
        {L"投机多头保证金率(按金额,百分之):", L"投机多头保证金(按手数):", L"投机空头保证金率(按金额,百分之):", L"投机空头保证金(按手数):"},
        L"相对收取(在主账号保证金率基础上加收)",
    };
    return kind == E_TemplateKind::Fee ? kFee : kMargin;
}

CString RateText(double rate)
{
    CString text;
    if (rate != 0)
        text.Format(L"%lf", rate);
    return text;
}

double T_ShownNumber::ValueFor(const CString& edited) const
{
    // 0.12345678 shown as "0.123457" comes back as 0.12345678 if untouched; typing "0.5" gives
    // 0.5.
    return edited == text ? value : _wtof(edited);
}

CString ChargeTypeText(int chargeType)
{
    return chargeType == 1 ? kRelative : chargeType == 2 ? kAbsolute : L"";
}

std::wstring JsonStringMember(const Json::Value& value, const char* key)
{
    const Json::Value& member = jsonread::Member(value, key);
    // asString throws on arrays and objects, so they leave first.
    if (member.isArray() || member.isObject())
        return std::wstring();
    return codepage::GbkToWide(member.asString());
}
