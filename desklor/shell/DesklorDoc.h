#pragma once
// CDesklorDoc: the console's one document. It creates the session object when it is
// created and keeps it for the life of the process: the gateway's worker thread may still
// be using it while the program ends, so nothing deletes it.
#include "w32types.h"

class CViewData;

class CDesklorDoc {
public:
    CDesklorDoc() = default;
    virtual ~CDesklorDoc() = default;
    CDesklorDoc(const CDesklorDoc&) = delete;
    CDesklorDoc& operator=(const CDesklorDoc&) = delete;

    // Creates the session object (once); the result is not used.
    virtual BOOL OnNewDocument();

    CViewData* m_pViewData = nullptr;
};
