#pragma once
// The cut into strips dialog: the distance of the first cut line from the piece's left
// edge, the spacing of the lines and the seam the cut edges get. OK cuts the current
// piece into strips (new pieces of the design) and removes it. The class holds what the
// controls show and the rules between them; its window ends with OnOK
// or OnCancel.

#include <functional>
#include <string>

class Celement;

constexpr int CutStripsUndoStringId = 581;
constexpr int CutSpacingTooSmallStringId = 60332;

class CCutStripsDlg {
public:
    enum : int { DistanceEdit = 1425, SpacingEdit = 470, SeamEdit = 471 };

    // Takes the current piece.
    CCutStripsDlg();
    // The edits from the settings, in the user's units.
    void OnInitDialog();
    void SetText(int id, const std::string& text);
    const std::string& Text(int id) const;
    // True when the dialog closes: after a cut, or when the first line lies beyond the
    // piece. A spacing below four tolerances, a field that cannot be read, or a refusal
    // to lose internal contours that cross the outline keeps it open.
    bool OnOK();
    void OnCancel() { accepted = 0; }

    Celement* piece = nullptr;
    double seamAfterCutting = 0.0;
    int accepted = 0;
    // The number of strips the last OK made.
    int stripsMade = 0;

private:
    std::string m_distance, m_spacing, m_seam;
};

// The command: one undo step round the dialog, none when the dialog is cancelled or cuts
// nothing; 1 when the piece was cut. The piece's group is dissolved before the dialog
// opens: when nothing is cut, undoCommand (the Edit command's undo, which shows the design
// afresh) takes that back, so the copies are as they were and nothing is left to redo.
int OnCutStrips(const std::function<void()>& undoCommand = {});
