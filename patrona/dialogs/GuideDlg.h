#pragma once
// The guide dialog: the kind of a guide (horizontal, vertical, angled), its angle while
// angled, and a distance across the line that the caller moves the guide by. The class
// holds what the controls show and the rules between them; the window is reached through
// GuideDlgHooks().RunDialog, which plays the user and ends with OnOK or OnCancel.

#include <functional>
#include <string>

#include "patrona/designfile/BoardGuide.h"

class CGuideDlg {
public:
    enum : int {
        KindHorizontal = 1650,
        KindVertical = 1651,
        KindAngled = 1652,
        OffsetEdit = 1240,
        AngleEdit = 464
    };

    // Edits the guide in place.
    explicit CGuideDlg(CBoardGuide& guide) : guide(guide) {}
    // The kind's button; an angled guide's angle in degrees to one decimal, with the focus.
    void OnInitDialog();
    // Chooses kind index 0 horizontal, 1 vertical, 2 angled.
    void ChooseKind(int index) { kindIndex = index; }
    int IsAngleEnabled() const { return kindIndex == 2; }
    // Reads offset, kind and angle into the guide; text that does not parse counts as 0.
    void OnOK();

    CBoardGuide& guide;
    int kindIndex = 0;
    std::string offsetText = "0";
    std::string angleText;
    int focus = 0;  // the control with the focus after opening
    double offset = 0.0;
};

struct CGuideDlgHooks {
    // Shows the dialog; true when it ended with OK (after OnOK).
    std::function<bool(CGuideDlg& dlg)> RunDialog;
};
CGuideDlgHooks& GuideDlgHooks();
// The board's guides open this dialog.
void InstallGuideDialog();
// The dialog's window (template built in code); true on OK.
bool RunGuideDialogWindow(CGuideDlg& dlg);
void ResetGuideDialog();
