#pragma once
// The line end window of command 114: for the selected end point of an internal line,
// base line, circle or internal contour of the current piece, one button moves that end
// onto the piece's outline and another lengthens the element there by a typed length, in
// one chosen size or in all sizes. One window exists at a time, behind
// ToolWindows().LineEndDialog.

#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/dialogs/ToolWindows.h"

class Cspecial_list;

class CLineEndDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 168;
    enum : int {
        SizeCombo = 20685,
        SnapButton = 1064,
        AllSizesCheck = 1068,
        ExtendButton = 1069,
        LengthEdit = 1070,
        CloseButton = 1072,
    };

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    bool DestroyWindow() override;

    // Fills the size list (the base size chosen) and sets the size controls up for the
    // selected element; false when the selection is a point range (the window then closes).
    bool Refresh();
    // Buttons 1064 and 1069: true when the element changed (one undo step).
    bool Act(int button);

protected:
    platform::DialogTemplate BuildTemplate() const override;
};

constexpr int LineEndCommand = 114;
constexpr int CloseLineEndCommand = 143;
// Command 114: opens the window (or shows it again) for the selected element's end.
void OnLineEndCommand();
// Enabled for a selected end point of a line, base line, circle or internal contour of a
// current piece that is not the template.
bool LineEndEnabled();
// What command 143 does, and what the window's OK, Cancel and Close buttons ask for.
void CloseLineEndDialog();
