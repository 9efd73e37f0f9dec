#pragma once
// CDlgModifyHold: the modal dialog that changes the volume and/or the hedge flag of the
// position records selected on the positions page. The page gives the records' ids; OK
// sends the change (request 86) and the page host reports its outcome.
#include <string>

#include "uidialog.h"

class CDlgModifyHold : public CDialog {
public:
    enum {
        IDD = 347,
        IDC_CHECK_VOLUME = 1096,
        IDC_CHECK_TYPE = 1097,
        IDC_COMBO_TYPE = 1098,
        IDC_EDIT_VOLUME = 1099,
    };
    explicit CDlgModifyHold(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The selected records' "holdId" values in decimal, joined by ",".
    std::string holdIds;

private:
    bool ReadVolume(int& volume) const;
};
