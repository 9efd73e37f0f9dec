// Codes 38-55: fee and margin templates.
#include "api/RequestFamilies.h"
#include "api/ViewData.h"
#include "TemplateTree.h"

using jsonread::Elements;

void RegisterTemplateRequests(CParserTable& table)
{
    table.Add(REQ_FEE_QUERY_TEMPLATES, &CViewData::ParseQueryFeeTemplates);
    table.Add(REQ_MARGIN_QUERY_TEMPLATES, &CViewData::ParseQueryMarginTemplates);
}

void FillTemplateTree(const Json::Value& list, std::vector<IdNameGroup>& tree, std::string& rootName)
{
    struct Template {
        IdName item;
        int parentId;
    };
    int rootId = 1;
    std::vector<IdNameGroup> groups;
    std::vector<Template> templates;
    for (const Json::Value& element : Elements(list)) {
        const int type = jsonread::IntOr(element, "type");
        const int parentId = jsonread::IntOr(element, "parentId");
        const int id = jsonread::IntOr(element, "id");
        const std::string name = jsonread::TextOr(element, "name");
        if (parentId == 0 && type == 0) {
            rootId = id;
            rootName = name;
        }
        if (parentId == rootId && type == 0)
            groups.push_back(IdNameGroup{id, name, {}});
        if (type == 1)
            templates.push_back(Template{IdName{id, name}, parentId});
    }
    for (IdNameGroup& group : groups) {
        for (const Template& t : templates)
            if (t.parentId == group.id)
                group.items.push_back(t.item);
        tree.push_back(std::move(group));
    }
}

void CViewData::RequestQueryFeeTemplates()
{
    Send(REQ_FEE_QUERY_TEMPLATES, TokenBody());
}

void CViewData::RequestQueryMarginTemplates()
{
    Send(REQ_MARGIN_QUERY_TEMPLATES, TokenBody());
}

void CViewData::ParseQueryFeeTemplates(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_FEE_QUERY_TEMPLATES, ok, message, answer, [this] { m_feeTemplates.clear(); },
        [this](CAnswer& a) { FillTemplateTree(jsonread::Member(a.Result(), "list"), m_feeTemplates, m_strRootName); });
}

void CViewData::ParseQueryMarginTemplates(bool ok, const wchar_t* message, CAnswer& answer)
{
    RunResultParser(
        REQ_MARGIN_QUERY_TEMPLATES, ok, message, answer, [this] { m_marginTemplates.clear(); },
        [this](CAnswer& a) { FillTemplateTree(jsonread::Member(a.Result(), "list"), m_marginTemplates, m_strRootName); });
}
