#include "DesklorApp.h"

#include "uigdi.h"

namespace {
CDesklorApp* s_running = nullptr;
}

CDesklorApp::CDesklorApp()
{
    s_running = this;
}

CDesklorApp::~CDesklorApp()
{
    if (s_running == this)
        s_running = nullptr;
}

CDesklorApp* CDesklorApp::Running()
{
    return s_running;
}

CDesklorDoc* CDesklorApp::CreateDocument()
{
    if (!m_document) {
        m_document = std::make_unique<CDesklorDoc>();
        m_document->OnNewDocument();
        m_pDocument = m_document.get();
    }
    return m_pDocument;
}

CViewData* TheViewData()
{
    CDesklorApp* app = CDesklorApp::Running();
    CDesklorDoc* doc = app ? app->m_pDocument : nullptr;
    return doc ? doc->m_pViewData : nullptr;
}

CFont* GetUiFont()
{
    static CFont* font = [] {
        auto* created = new CFont;
        created->CreateFontW(18, 0, 0, 0, 100, FALSE, FALSE, 0, 0, 0, 0, 0, 32, L"微软雅黑");
        return created;
    }();
    return font;
}
