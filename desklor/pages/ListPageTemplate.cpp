/*
 * Describes an empty child dialog, registers it once through a function-local static and returns
 * its id.
 */
#include "pages/ListPageTemplate.h"

namespace {
constexpr UINT kListPageTemplate = 131;
const DlgTemplate kListPage = {kListPageTemplate, L"", 400, 200, L"MS Shell Dlg", 9, WS_CHILD, {}};
}  // namespace

UINT ListPageTemplateId()
{
    static const bool registered = ui::RegisterDialogTemplate(kListPage);
    (void)registered;
    return kListPageTemplate;
}
