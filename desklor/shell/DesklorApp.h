#pragma once
// CDesklorApp: the console's application object. It creates the document (and with it the
// session object) before any window, then the main frame, then runs the login; the program
// goes on only when the login ends with OK.
#include <memory>

#include "DesklorDoc.h"
#include "uiframe.h"

class CFont;
class CMainFrame;
class CViewData;

class CDesklorApp : public CWinApp {
public:
    CDesklorApp();
    ~CDesklorApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    void OnAppAbout();

    // Registers the document template and creates the document, and with it the session
    // object, once; InitInstance does it before any window exists.
    CDesklorDoc* CreateDocument();

    // The document: the road from any window to the session object.
    CDesklorDoc* m_pDocument = nullptr;

private:
    // Tells the person, over the main frame, of files an earlier run left cut mid-write.
    void TellInterruptedWrites();

    std::unique_ptr<CMainFrame> m_frame;
};

// The road every window takes to the session object: the running application, its document,
// the document's session object. Null when any of them is missing.
CViewData* TheViewData();

// Gives the window the program's icon (resource 128) as its big and small icon.
void SetProgramIcon(CWnd& window);

// The one user-interface font of the program ("微软雅黑", height 18, weight 100, or an
// installed CJK face in its place), made at start-up.
CFont* GetUiFont();
