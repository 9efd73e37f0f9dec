#pragma once
// CDesklorDoc: the console's one document. It creates the session object when it is
// created and keeps it for the life of the process: the gateway's worker thread may still
// be using it while the program ends, so nothing deletes it.
#include "uiframe.h"

class CViewData;

class CDesklorDoc : public CDocument {
public:
    // Creates the session object (once); the result is not used.
    BOOL OnNewDocument() override;

    CViewData* m_pViewData = nullptr;
};
