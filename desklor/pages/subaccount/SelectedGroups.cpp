#include "DlgAccountSettingsSub3_Add.h"

std::vector<std::pair<CString, int>> SelectedGroupWithSiblings(CViewData&)
{
    return {};
}
