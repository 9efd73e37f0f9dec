#include "shell/LeftView.h"

namespace {
CLeftView* g_leftView = nullptr;
}

CLeftView::CLeftView()
{
    g_leftView = this;
}

CLeftView::~CLeftView()
{
    if (g_leftView == this)
        g_leftView = nullptr;
}

CLeftView* CLeftView::Instance() { return g_leftView; }
