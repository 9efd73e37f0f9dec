// Codes 38-55: fee and margin templates. The two families are one set of requests driven by
// their T_TemplateFamily; the template tree and the group refresh are shared with the
// exchange-rate templates (RateRequests.cpp).
#include "AnswerShapes.h"
#include "TemplateTree.h"

#include "api/RequestFamilies.h"
#include "api/ViewData.h"

using jsonread::Elements;

namespace {

// The initialiser is positional, so its order must match T_TemplateFamily. The nine codes share
// one type, and two of them swapped would still compile and send the wrong request.
const T_TemplateFamily kFeeFamily = {
    REQ_FEE_QUERY_TMPS, REQ_FEE_QUERY_TEMPLATES, REQ_FEE_ADD_TEMPLATE, REQ_FEE_MODIFY_TEMPLATE,
    REQ_FEE_DEL_TEMPLATE, REQ_FEE_QUERY_FEES, REQ_FEE_MODIFY_FEE, REQ_FEE_LOAD_FEE, REQ_FEE_UPLOAD_TMPS,
    &CViewData::m_feeTmpGroup, &CViewData::m_feeTemplates, &CViewData::m_feeRows,
    "feeCurrency", {"openAmountRate", "openVolumeRate", "closeAmountRate", "closeVolumeRate"},
    L"手续费 ",
};

// The same slots as the fee family with other keys: rates[0] travels as "buyAmountRate" here and
// as "openAmountRate" there, so TemplateRateRow serves both.
const T_TemplateFamily kMarginFamily = {
    REQ_MARGIN_QUERY_TMPS, REQ_MARGIN_QUERY_TEMPLATES, REQ_MARGIN_ADD_TEMPLATE, REQ_MARGIN_MODIFY_TEMPLATE,
    REQ_MARGIN_DEL_TEMPLATE, REQ_MARGIN_QUERY_MARGINS, REQ_MARGIN_MODIFY_MARGIN, REQ_MARGIN_LOAD_MARGIN,
    REQ_MARGIN_UPLOAD_TMPS,
    &CViewData::m_marginTmpGroup, &CViewData::m_marginTemplates, &CViewData::m_marginRows,
    "marginCurrency", {"buyAmountRate", "buyVolumeRate", "sellAmountRate", "sellVolumeRate"},
    L"保证金 ",
};

// A template's rows are always asked for whole, in one page.
constexpr int kWholeListPage = 1;
// Nothing here asks for a second page, so the size has to exceed the row count of any template.
constexpr int kWholeListSize = 1000000;

// The requests of one twin family on one session object: every fee and margin builder and
// parser is one of these, given its family.
class CTemplateTwin {
public:
    // Keeps two references and copies nothing: the view must outlive the twin, and the family is
    // one of the two constants above.
    CTemplateTwin(CViewData& view, const T_TemplateFamily& family) : m_view(view), m_family(family) {}

    // The group id goes out twice: in the body for the server, and as the request's subject.
    // ParseTemplateGroupAnswer reads that subject back to learn which group the answer fills, so
    // leaving it out would make the answer be ignored.
    RequestTicket QueryTmps(int groupId)
    {
        return m_view.Send(m_family.queryTmps, m_view.TokenBody().Int("groupId", groupId), groupId);
    }
    // Sent without a subject, since the tree covers every group and its parser does not ask for
    // one.
    RequestTicket QueryTemplates() { return m_view.Send(m_family.queryTemplates, m_view.TokenBody()); }
    RequestTicket AddTemplate(int groupId, const std::string& name)
    {
        // The new template has no id yet, so the subject is the group it is added to;
        // ModifyTemplate and DelTemplate use the template's own id.
        return m_view.Send(m_family.addTemplate, m_view.TokenBody().Int("groupId", groupId).Text("name", name), groupId);
    }
    RequestTicket ModifyTemplate(int id, const std::string& name)
    {
        return m_view.Send(m_family.modifyTemplate, m_view.TokenBody().Int("id", id).Text("name", name), id);
    }
    RequestTicket DelTemplate(int id) { return m_view.Send(m_family.delTemplate, m_view.TokenBody().Int("id", id), id); }
    // The whole template in one page, whatever page the caller shows.
    RequestTicket QueryRows(int templateId)
    {
        CRequestBody body = m_view.TokenBody();
        body.Int("id", templateId).Int("pageNum", kWholeListPage).Int("pageSize", kWholeListSize);
        // With the template as subject, a page can compare its ticket with the template selected
        // and tell whose rows it is waiting for.
        return m_view.Send(m_family.queryRows, body, templateId);
    }
    RequestTicket ModifyRow(const TemplateRateRow& row, int tmpId, int isUseAllMonth, int isUserAllTemplate);
    RequestTicket Load(int id, int accountId)
    {
        // Neither id is handed over as the subject, so they are found in the body alone.
        return m_view.Send(m_family.loadTemplate, m_view.TokenBody().Int("id", id).Int("accountId", accountId));
    }
    // `name` and `file` as the template import prepared them.
    RequestTicket Upload(int groupId, const std::string& name, const std::string& file)
    {
        CRequestBody body = m_view.TokenBody();
        body.Int("groupId", groupId).Text("name", name).Text("file", file);
        return m_view.Send(m_family.uploadTemplate, body, groupId);
    }

    void ParseTmps(bool ok, const wchar_t* message, CAnswer& answer)
    {
        // The member access binds tighter than ".*", so this reads m_view.*(m_family.tmpGroup):
        // the family names the field and the view supplies it. Both the single group and the tree
        // are passed, because a refreshed group is also written into the tree.
        ParseTemplateGroupAnswer(m_view, m_family.queryTmps, ok, message, answer, m_view.*m_family.tmpGroup,
                                 m_view.*m_family.templates);
    }
    void ParseTemplates(bool ok, const wchar_t* message, CAnswer& answer)
    {
        ParseTemplateTreeAnswer(m_view, m_family.queryTemplates, ok, message, answer, m_view.*m_family.templates);
    }
    void ParseRows(bool ok, const wchar_t* message, CAnswer& answer);
    // The answers that carry only their outcome (add, modify, delete, row change, load, upload).
    void ParseOutcome(E_RequestCode T_TemplateFamily::*code, bool ok, const wchar_t* message, CAnswer& answer)
    {
        // The caller names the operation by a pointer to member and the family turns it into a
        // code: addTemplate gives REQ_FEE_ADD_TEMPLATE for fees and REQ_MARGIN_ADD_TEMPLATE for
        // margins. No cache is passed, so these answers change neither the tree nor the rows.
        m_view.RunResultParser(m_family.*code, ok, message, answer);
    }

    // The rows in one pass (WholeList.h); false hands the text to ParseRows.
    bool ReadRowsInOnePass(wholelist::CPlainText& text)
    {
        // Uses the same RowKeys and ReadRow as ParseRows, so a row is mapped alike on both paths.
        // The lambda captures this twin, which is a temporary at the registered call, so it must
        // not be kept after the call returns.
        return ReadListRowsInOnePass(m_view, m_family.queryRows, text, RowKeys(), m_view.*m_family.rows,
                                     [this](const wholelist::CRow& row, const wholelist::ListHead& head) {
                                         return ReadRow(row, head.totalInt, head.tmpId);
                                     });
    }

private:
    // The members of a row, in the order ReadRow reads them.
    std::vector<const char*> RowKeys() const
    {
        // Twelve keys at positions 0 to 11: the currency is 6, the four rates are 7 to 10 and
        // chargeType is 11. ReadRow addresses them by number, so a key inserted here shifts every
        // later index there.
        return {"id", "market", "contractId", "contractCode", "contractName", "localCurrency", m_family.currencyKey,
                m_family.rateKeys[0], m_family.rateKeys[1], m_family.rateKeys[2], m_family.rateKeys[3], "chargeType"};
    }
    TemplateRateRow ReadRow(const wholelist::CRow& row, int totalSize, int tmpId) const;

    // Both members are references, so a twin can be copied but not assigned, and it has nothing to
    // release.
    CViewData& m_view;
    const T_TemplateFamily& m_family;
};

// "&id=" only for a row the server already knows (id not 0); market, contract name and
// local currency are not sent. Rates go exactly: a rate the editor left alone may have more
// decimals than "%f" keeps.
RequestTicket CTemplateTwin::ModifyRow(const TemplateRateRow& row, int tmpId, int isUseAllMonth, int isUserAllTemplate)
{
    CRequestBody body = m_view.TokenBody();
    if (row.id != 0)
        body.Int("id", row.id);
    // The contract is identified by id and code together, and tmpId says which template the row
    // belongs to.
    body.Int("contractId", row.contractId).Text("contractCode", row.contractCode).Int("tmpId", tmpId);
    body.Int("chargeType", row.chargeType).Text(m_family.currencyKey, row.currency);
    // Each rate is paired with its key by index, the same pairing ReadRow uses, so a row that was
    // read and sent back keeps its rates under the same names.
    for (int i = 0; i < 4; ++i)
        body.ExactDouble(m_family.rateKeys[i], row.rates[i]);
    // The two keys differ in spelling, "isUse" and "isUser"; they are names on the wire and must
    // stay as they are.
    body.Int("isUseAllMonth", isUseAllMonth).Int("isUserAllTemplate", isUserAllTemplate);
    // The subject is the template and not the row: a row with id 0 could not be told from another
    // new one.
    return m_view.Send(m_family.modifyRow, body, tmpId);
}

// Turns one row's cells into a record by position. The cells stand in the order of RowKeys,
// whatever family they came from.
TemplateRateRow CTemplateTwin::ReadRow(const wholelist::CRow& row, int totalSize, int tmpId) const
{
    TemplateRateRow rate;
    jsonread::AsInt(row[0], rate.id);
    jsonread::AsText(row[1], rate.market);
    jsonread::AsInt(row[2], rate.contractId);
    jsonread::AsText(row[3], rate.contractCode);
    jsonread::AsText(row[4], rate.contractName);
    jsonread::AsText(row[5], rate.localCurrency);
    jsonread::AsText(row[6], rate.currency);
    // Rates start at cell 7: i = 2 reads row[9], which is "closeAmountRate" for a fee and
    // "sellAmountRate" for a margin.
    for (int i = 0; i < 4; ++i)
        jsonread::AsDouble(row[7 + i], rate.rates[i]);
    jsonread::AsInt(row[11], rate.chargeType);
    // These two come from the head of the answer and not from the row's cells, so every row of one
    // answer carries the same values.
    rate.totalSize = totalSize;
    rate.tmpId = tmpId;
    return rate;
}

// Rows of one template: emptied at every answer (the storage of a large template released);
// on success every element of "list" in order, each with the answer's "totalSize" and "tmpId".
// Whose rows they are is the ticket of the answer that filled them (a page reads them only
// while its own answer does).
void CTemplateTwin::ParseRows(bool ok, const wchar_t* message, CAnswer& answer)
{
    // Bound once because the reset and the fill must work on the same vector, the one the family's
    // member pointer selects.
    std::vector<TemplateRateRow>& rows = m_view.*m_family.rows;
    m_view.RunResultParser(
        m_family.queryRows, ok, message, answer, [&rows] { rows = std::vector<TemplateRateRow>(); },
        [this, &rows](CAnswer& a) {
            const Json::Value& result = a.Result();
            // Read once ahead of the rows, as it belongs to the result itself; the lambda below
            // keeps a copy of the value.
            const int tmpId = jsonread::IntOr(result, "tmpId");
            AppendListRows(result, rows, RowKeys(), [this, tmpId](const wholelist::CRow& row, int totalSize) {
                return ReadRow(row, totalSize, tmpId);
            });
        },
        &rows);
}

// Returned by value and used within one expression: each call builds a fresh twin for the view it
// is given, so no state is carried from one request to the next.
CTemplateTwin Fee(CViewData& view)
{
    return CTemplateTwin(view, kFeeFamily);
}

CTemplateTwin Margin(CViewData& view)
{
    return CTemplateTwin(view, kMarginFamily);
}

}  // namespace

// ---- shared with the exchange-rate templates -----------------------------------------------

void FillTemplateTree(const Json::Value& list, std::vector<IdNameGroup>& tree, std::string& rootName)
{
    // Holds a template together with its parent's id until all groups are known, because the list
    // may name a template before its group.
    struct Template {
        IdName item;
        int parentId;
    };
    int rootId = 1;
    std::vector<IdNameGroup> groups;
    std::vector<Template> templates;
    // With {id 5, parent 0, type 0}, {id 7, parent 5, type 0} and {id 9, parent 7, type 1} the
    // root becomes 5, 7 is a group under it, and 9 is filed in group 7 by the second pass.
    for (const Json::Value& element : Elements(list)) {
        const int type = jsonread::IntOr(element, "type");
        const int parentId = jsonread::IntOr(element, "parentId");
        const int id = jsonread::IntOr(element, "id");
        const std::string name = jsonread::TextOr(element, "name");
        // A later element of this kind takes over as root for the elements after it; groups
        // already collected stay. Without any such element rootName keeps its old value.
        if (parentId == 0 && type == 0) {
            rootId = id;
            rootName = name;
        }
        // Only direct children of the root become groups. A type-0 element deeper down is left
        // out, and so are the templates under it.
        if (parentId == rootId && type == 0)
            groups.push_back(IdNameGroup{id, name, {}});
        if (type == 1)
            templates.push_back(Template{IdName{id, name}, parentId});
    }
    // Templates keep the list's order within their group, and one whose parent matches no
    // collected group is dropped.
    for (IdNameGroup& group : groups) {
        for (const Template& t : templates)
            if (t.parentId == group.id)
                group.items.push_back(t.item);
        // Appends to whatever the tree holds, so the caller has to empty it first, as
        // ParseTemplateTreeAnswer does.
        tree.push_back(std::move(group));
    }
}

void ParseTemplateTreeAnswer(CViewData& view, E_RequestCode code, bool ok, const wchar_t* message,
                             CAnswer& answer, std::vector<IdNameGroup>& tree)
{
    // The root name goes to one field of the view that all families using this parser share, so
    // the latest successful tree with a root sets it. The reset clears the tree but leaves that
    // name.
    view.RunResultParser(
        code, ok, message, answer, [&tree] { tree.clear(); },
        [&](CAnswer& a) { FillTemplateTree(jsonread::Member(a.Result(), "list"), tree, view.m_strRootName); });
}

void ParseTemplateGroupAnswer(CViewData& view, E_RequestCode code, bool ok, const wchar_t* message,
                              CAnswer& answer, IdNameGroup& group, std::vector<IdNameGroup>& tree)
{
    view.RunResultParser(
        code, ok, message, answer,
        [&group] {
            // An id of -1 marks a group that no answer has filled. Returning early below leaves it
            // so, with no items.
            group.id = -1;
            group.items.clear();
        },
        [&group, &tree](CAnswer& a) {
            // Without a list the tree is left alone: a malformed answer must not empty a
            // group the tree knows. The templates are those of the group the request asked
            // about, whatever group id the answer names: a template-loading dialog offers a
            // group's entry, which only that group's own answer may fill.
            const Json::Value& list = jsonread::Member(a.Result(), "list");
            // The subject is the group id that QueryTmps passed to Send.
            const int asked = AnswerInHand().subject;
            if (!list.isArray() || asked == RequestTicket::kNoSubject)
                return;
            group.id = asked;
            for (const Json::Value& element : Elements(list)) {
                // A fresh item for each element, so no id or name is carried over from the element
                // before.
                IdName item;
                jsonread::ReadInt(element, "id", item.id);
                jsonread::ReadText(element, "name", item.name);
                if (item.id != 0)
                    group.items.push_back(std::move(item));
            }
            // Just the items are replaced, so the tree's entry keeps its own name, which this
            // answer does not bring. They are copied, because `group` itself is read afterwards.
            for (IdNameGroup& known : tree) {
                if (known.id == group.id) {
                    known.items = group.items;
                    return;
                }
            }
            // Reached when no group in the tree has this id, which includes an empty tree.
            tree.push_back(group);
        });
}

// The reference is to a constant that lives as long as the program. Any kind other than Fee gets
// the margin family, so a new enumerator would need its own branch here.
const T_TemplateFamily& TemplateFamily(E_TemplateKind kind)
{
    return kind == E_TemplateKind::Fee ? kFeeFamily : kMarginFamily;
}

// Ties each code to the CViewData method that reads its answer. A code paired with another
// operation's parser would compile, since the parsers share one signature.
void RegisterTemplateRequests(CParserTable& table)
{
    table.Add(REQ_FEE_QUERY_TMPS, &CViewData::ParseQueryFeeTmps);
    table.Add(REQ_FEE_QUERY_TEMPLATES, &CViewData::ParseQueryFeeTemplates);
    table.Add(REQ_FEE_ADD_TEMPLATE, &CViewData::ParseAddFeeTemplate);
    table.Add(REQ_FEE_MODIFY_TEMPLATE, &CViewData::ParseModifyFeeTemplate);
    table.Add(REQ_FEE_DEL_TEMPLATE, &CViewData::ParseDelFeeTemplate);
    table.Add(REQ_FEE_QUERY_FEES, &CViewData::ParseQueryFees);
    table.Add(REQ_FEE_MODIFY_FEE, &CViewData::ParseModifyFee);
    table.Add(REQ_FEE_LOAD_FEE, &CViewData::ParseLoadFee);
    table.Add(REQ_FEE_UPLOAD_TMPS, &CViewData::ParseUploadFeeTmps);
    table.Add(REQ_MARGIN_QUERY_TMPS, &CViewData::ParseQueryMarginTmps);
    table.Add(REQ_MARGIN_QUERY_TEMPLATES, &CViewData::ParseQueryMarginTemplates);
    table.Add(REQ_MARGIN_ADD_TEMPLATE, &CViewData::ParseAddMarginTemplate);
    table.Add(REQ_MARGIN_MODIFY_TEMPLATE, &CViewData::ParseModifyMarginTemplate);
    table.Add(REQ_MARGIN_DEL_TEMPLATE, &CViewData::ParseDelMarginTemplate);
    table.Add(REQ_MARGIN_QUERY_MARGINS, &CViewData::ParseQueryMargins);
    table.Add(REQ_MARGIN_MODIFY_MARGIN, &CViewData::ParseModifyMargin);
    table.Add(REQ_MARGIN_LOAD_MARGIN, &CViewData::ParseLoadMargin);
    table.Add(REQ_MARGIN_UPLOAD_TMPS, &CViewData::ParseUploadMarginTmps);
    // The two row queries are registered twice: here with the one-pass reader, and above with the
    // parser that takes over when the reader returns false. The view arrives as an argument
    // because no session object is at hand during registration.
    table.AddWholeList(REQ_FEE_QUERY_FEES,
                       [](CViewData& view, wholelist::CPlainText& text) { return Fee(view).ReadRowsInOnePass(text); });
    table.AddWholeList(REQ_MARGIN_QUERY_MARGINS, [](CViewData& view, wholelist::CPlainText& text) {
        return Margin(view).ReadRowsInOnePass(text);
    });
}

// ---- fee templates (codes 38-46) -----------------------------------------------------------

RequestTicket CViewData::RequestQueryFeeTmps(int groupId)
{
    return Fee(*this).QueryTmps(groupId);
}
RequestTicket CViewData::RequestQueryFeeTemplates()
{
    return Fee(*this).QueryTemplates();
}
RequestTicket CViewData::RequestAddFeeTemplate(int groupId, std::string name)
{
    return Fee(*this).AddTemplate(groupId, name);
}
RequestTicket CViewData::RequestModifyFeeTemplate(int id, std::string name)
{
    return Fee(*this).ModifyTemplate(id, name);
}
RequestTicket CViewData::RequestDelFeeTemplate(int id)
{
    return Fee(*this).DelTemplate(id);
}
// The two unnamed arguments are ignored: QueryRows asks for the whole template, so a change of
// page needs no other body.
RequestTicket CViewData::RequestQueryFees(int templateId, int, int)
{
    return Fee(*this).QueryRows(templateId);
}
RequestTicket CViewData::RequestModifyFee(const TemplateRateRow& row, int tmpId, int isUseAllMonth, int isUserAllTemplate)
{
    return Fee(*this).ModifyRow(row, tmpId, isUseAllMonth, isUserAllTemplate);
}
RequestTicket CViewData::RequestLoadFee(int id, int accountId)
{
    return Fee(*this).Load(id, accountId);
}
RequestTicket CViewData::RequestUploadFeeTmps(int groupId, std::string name, std::string file)
{
    return Fee(*this).Upload(groupId, name, file);
}

// Fills m_feeTmpGroup and also updates that group inside m_feeTemplates, so the two agree after a
// successful refresh.
void CViewData::ParseQueryFeeTmps(bool ok, const wchar_t* message, CAnswer& answer)
{
    Fee(*this).ParseTmps(ok, message, answer);
}
void CViewData::ParseQueryFeeTemplates(bool ok, const wchar_t* message, CAnswer& answer)
{
    Fee(*this).ParseTemplates(ok, message, answer);
}
// The answer brings no template, so m_feeTemplates shows the new one only after a group or tree
// query.
void CViewData::ParseAddFeeTemplate(bool ok, const wchar_t* message, CAnswer& answer)
{
    Fee(*this).ParseOutcome(&T_TemplateFamily::addTemplate, ok, message, answer);
}
void CViewData::ParseModifyFeeTemplate(bool ok, const wchar_t* message, CAnswer& answer)
{
    Fee(*this).ParseOutcome(&T_TemplateFamily::modifyTemplate, ok, message, answer);
}
void CViewData::ParseDelFeeTemplate(bool ok, const wchar_t* message, CAnswer& answer)
{
    Fee(*this).ParseOutcome(&T_TemplateFamily::delTemplate, ok, message, answer);
}
void CViewData::ParseQueryFees(bool ok, const wchar_t* message, CAnswer& answer)
{
    Fee(*this).ParseRows(ok, message, answer);
}
// m_feeRows is left as it was; the changed values appear there when the rows are queried again.
void CViewData::ParseModifyFee(bool ok, const wchar_t* message, CAnswer& answer)
{
    Fee(*this).ParseOutcome(&T_TemplateFamily::modifyRow, ok, message, answer);
}
void CViewData::ParseLoadFee(bool ok, const wchar_t* message, CAnswer& answer)
{
    Fee(*this).ParseOutcome(&T_TemplateFamily::loadTemplate, ok, message, answer);
}
void CViewData::ParseUploadFeeTmps(bool ok, const wchar_t* message, CAnswer& answer)
{
    Fee(*this).ParseOutcome(&T_TemplateFamily::uploadTemplate, ok, message, answer);
}

// ---- margin templates (codes 47-55) --------------------------------------------------------

RequestTicket CViewData::RequestQueryMarginTmps(int groupId)
{
    return Margin(*this).QueryTmps(groupId);
}
RequestTicket CViewData::RequestQueryMarginTemplates()
{
    return Margin(*this).QueryTemplates();
}
RequestTicket CViewData::RequestAddMarginTemplate(int groupId, std::string name)
{
    return Margin(*this).AddTemplate(groupId, name);
}
RequestTicket CViewData::RequestModifyMarginTemplate(int id, std::string name)
{
    return Margin(*this).ModifyTemplate(id, name);
}
RequestTicket CViewData::RequestDelMarginTemplate(int id)
{
    return Margin(*this).DelTemplate(id);
}
// As with the fees, the two unnamed arguments have no effect on the request.
RequestTicket CViewData::RequestQueryMargins(int templateId, int, int)
{
    return Margin(*this).QueryRows(templateId);
}
RequestTicket CViewData::RequestModifyMargin(const TemplateRateRow& row, int tmpId, int isUseAllMonth, int isUserAllTemplate)
{
    return Margin(*this).ModifyRow(row, tmpId, isUseAllMonth, isUserAllTemplate);
}
RequestTicket CViewData::RequestLoadMargin(int id, int accountId)
{
    return Margin(*this).Load(id, accountId);
}
RequestTicket CViewData::RequestUploadMarginTmps(int groupId, std::string name, std::string file)
{
    return Margin(*this).Upload(groupId, name, file);
}

// Works on m_marginTmpGroup and m_marginTemplates, so a margin refresh leaves the fee group and
// tree untouched.
void CViewData::ParseQueryMarginTmps(bool ok, const wchar_t* message, CAnswer& answer)
{
    Margin(*this).ParseTmps(ok, message, answer);
}
void CViewData::ParseQueryMarginTemplates(bool ok, const wchar_t* message, CAnswer& answer)
{
    Margin(*this).ParseTemplates(ok, message, answer);
}
void CViewData::ParseAddMarginTemplate(bool ok, const wchar_t* message, CAnswer& answer)
{
    Margin(*this).ParseOutcome(&T_TemplateFamily::addTemplate, ok, message, answer);
}
void CViewData::ParseModifyMarginTemplate(bool ok, const wchar_t* message, CAnswer& answer)
{
    Margin(*this).ParseOutcome(&T_TemplateFamily::modifyTemplate, ok, message, answer);
}
void CViewData::ParseDelMarginTemplate(bool ok, const wchar_t* message, CAnswer& answer)
{
    Margin(*this).ParseOutcome(&T_TemplateFamily::delTemplate, ok, message, answer);
}
// The fallback for answers the one-pass reader declined; both fill m_marginRows.
void CViewData::ParseQueryMargins(bool ok, const wchar_t* message, CAnswer& answer)
{
    Margin(*this).ParseRows(ok, message, answer);
}
void CViewData::ParseModifyMargin(bool ok, const wchar_t* message, CAnswer& answer)
{
    Margin(*this).ParseOutcome(&T_TemplateFamily::modifyRow, ok, message, answer);
}
void CViewData::ParseLoadMargin(bool ok, const wchar_t* message, CAnswer& answer)
{
    Margin(*this).ParseOutcome(&T_TemplateFamily::loadTemplate, ok, message, answer);
}
// Reports the outcome alone; the uploaded template reaches the cached tree through a later query.
void CViewData::ParseUploadMarginTmps(bool ok, const wchar_t* message, CAnswer& answer)
{
    Margin(*this).ParseOutcome(&T_TemplateFamily::uploadTemplate, ok, message, answer);
}
