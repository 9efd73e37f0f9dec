#include "DesklorDoc.h"

#include <vector>

#include "api/ViewData.h"

namespace {

// Session objects stay reachable until the process is gone, so that a leak checker does not
// take the one deliberate non-deletion for a lost object.
void KeepForProcessLifetime(CViewData* viewData)
{
    static auto* kept = new std::vector<CViewData*>;
    kept->push_back(viewData);
}

}  // namespace

BOOL CDesklorDoc::OnNewDocument()
{
    if (!m_pViewData) {
        m_pViewData = new CViewData();
        KeepForProcessLifetime(m_pViewData);
    }
    return TRUE;
}
