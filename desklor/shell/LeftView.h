#pragma once
// CLeftView: the navigation view, left pane of the main window. One button per section,
// stacked like an accordion, and below the chosen section's button its tree (groups,
// templates, risk categories, report groups). The page host and the pages read the selected
// node of the current tree (m_pCurTree) through CLeftView::Instance().
#include <memory>
#include <vector>

#include "ui.h"

// The item data of a report-tree node.
struct ReportTreeNode {
    int type;
    int id;
};

class CLeftView : public CView {
public:
    CLeftView();
    ~CLeftView() override;

    // The live navigation view, or null.
    static CLeftView* Instance();

    CTreeCtrl* m_pCurTree = nullptr;  // the tree shown for the current section
};
