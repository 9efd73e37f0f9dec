#pragma once
// CDesklorApp: the console's application object. It creates the document (and with it the
// session object) before any window, then the main frame, then runs the login.
#include <memory>

#include "DesklorDoc.h"

class CFont;
class CViewData;

class CDesklorApp {
public:
    CDesklorApp();
    virtual ~CDesklorApp();
    CDesklorApp(const CDesklorApp&) = delete;
    CDesklorApp& operator=(const CDesklorApp&) = delete;

    // The running application object; null when there is none.
    static CDesklorApp* Running();

    // Creates the document and its session object, once.
    CDesklorDoc* CreateDocument();

    CDesklorDoc* m_pDocument = nullptr;

private:
    std::unique_ptr<CDesklorDoc> m_document;
};

// The road every window takes to the session object: the running application, its document,
// the document's session object. Null when any of them is missing.
CViewData* TheViewData();

// The one user-interface font of the program ("微软雅黑", height 18, weight 100, or an
// installed CJK face in its place), made on first use.
CFont* GetUiFont();
