#include "ReportHost.h"

#include "api/ViewData.h"
#include "shell/DesklorApp.h"

namespace {

std::function<TreeSelection()>& Reader()
{
    static std::function<TreeSelection()> reader;
    return reader;
}

}  // namespace

TreeSelection SelectedTreeNode()
{
    return Reader() ? Reader()() : TreeSelection();
}

void SetTreeSelectionReader(std::function<TreeSelection()> reader)
{
    Reader() = std::move(reader);
}

bool HasPageHost()
{
    CViewData* viewData = TheViewData();
    return viewData && viewData->m_pTopView.IsRegistered();
}
