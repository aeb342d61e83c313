#pragma once
// The colour check list: which colours of the caller's list are plotted, each line a
// check box, a swatch (round for the marked entry) and a label, and a switch for the
// whole list. The lines' checks are the rows selected in the owner-drawn list, each
// click toggling one.

#include "lumdialogs/LumDialog.h"
#include "plotter/output/DoPrintParms.h"

class CColorCheckListDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 219;
    static constexpr int SwitchCheck = 4304, ColourList = 4308;

    CColorCheckListDlg(ColorCheckList* list, platform::Window* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;
    void OnDrawItem(platform::DrawItem& item) override;

    // OK only with two chosen lines, or with one while the switch is off.
    void UpdateOkButton();

private:
    ColorCheckList* m_list;
};
