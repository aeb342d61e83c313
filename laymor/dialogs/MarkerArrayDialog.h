// The Array dialog (MARKER_ARRAY): the selection repeated in columns and rows.
#pragma once

#include "platform/ui.h"

namespace laymor {

enum MarkerArrayControl : int {
    IdcArrayColumns = 4139,
    IdcArrayRows = 4140,
    IdcArrayXStep = 4141,
    IdcArrayYStep = 4142,
    IdcArrayGridX = 4143,
    IdcArrayOverflow = 4144,
    IdcArrayXStepLabel = 4145,
    IdcArrayYStepLabel = 4146,
};

// "MARKER_ARRAY": OK with Columns and Rows both at most 1 keeps the dialog open; otherwise
// the array is made and the marker marked modified.
class CMarkerArrayDlg : public platform::Dialog {
public:
    explicit CMarkerArrayDlg(platform::Window* owner) : platform::Dialog(std::string("MARKER_ARRAY"), owner)
    {}
    bool OnInitDialog() override;
    void OnOK() override;
};

}  // namespace laymor
