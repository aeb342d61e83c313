#pragma once
// The swap contours tool (tool mode 45): four clicks pick the ends of a stretch of a
// closed contour A of the current piece and of a stretch of an open internal contour B;
// the fourth opens the swap dialog, whose OK exchanges the stretches in one undo step.
// The dialogs hold what their controls show and the rules between them; their windows,
// the status texts and the point markers are reached through SwapContoursHooks().

#include <functional>

class Ccont;
class Celement;
class CContourPoint;
class CspContour;

constexpr int ToolModeSwapContours = 45;
constexpr int SwapStepAEnd = 46;
constexpr int SwapStepBStart = 47;
constexpr int SwapStepBEnd = 48;
constexpr int SwapUndoStringId = 60586;
constexpr int SwapStatusStart = 61397;
constexpr int SwapStatusAEnd = 61398;
constexpr int SwapStatusBStart = 61399;
constexpr int SwapStatusBEnd = 61400;

class CSwapContoursDlg {
public:
    enum : int {
        StartKeep = 1681,
        StartCut = 1682,
        EndKeep = 1685,
        EndCut = 1686,
        AdjustEnds = 1699,
        OkButton = 1
    };
    void OnInitDialog();
    // A radio button chosen (its pair's other button is cleared), or the ends adjusted.
    void Choose(int id);
    void OnAdjustEnds();
    void OnOK();
    void OnCancel() { accepted = 0; }
    bool Checked(int id) const;
    bool Enabled(int id) const;
    // Join crossings, enabling and the result preview, from SwapState().
    void Refresh();
    int accepted = 0;

private:
    bool m_startCut = false;
    bool m_endCut = false;
    bool m_startCutEnabled = false;
    bool m_endCutEnabled = false;
    bool m_okEnabled = false;
};

class CSwapEndsDlg {
public:
    enum : int { Previous = 1692, Next = 1693, AStart = 1694, AEnd = 1695, BStart = 1696, BEnd = 1697 };
    CSwapEndsDlg();
    void Choose(int radioId) { m_selected = radioId; }
    // The checked radio button.
    int Selection() const { return m_selected; }
    // Moves the selected end one point back (Previous) or on (Next) along its contour.
    void Move(int buttonId);
    bool Enabled(int buttonId) const;
    CContourPoint* End(int radioId) const;
    void OnOK();
    void OnCancel() { accepted = 0; }
    int accepted = 0;

private:
    CContourPoint*& Selected();
    int m_selected = AStart;
    CContourPoint* m_ends[4] = {nullptr, nullptr, nullptr, nullptr};
};
// The ends dialog run modally; true on OK.
bool RunSwapEndsDialog();

// Of the contour's points, the last whose base position lies closer than the radius.
CContourPoint* FindContourPointNear(double x, double y, Ccont& contour, double radius);
// Kind 1 closed contours (the outline first), kind 2 open internal contours; the last
// candidate with a hit wins. The owner is null for the piece's own contour.
bool PickSwapContourPoint(double x, double y, Celement& piece, double radius, const Ccont* exclude, int kind,
                          CContourPoint*& point, Ccont*& contour, CspContour*& owner);
// Command 773: the tool on the current piece.
void OnSwapContours();
// A click of the tool at a world position with the pick radius.
void SwapContoursClick(double x, double y, double radius);
// The swap dialog and, on OK, the exchange as one undo step; true when swapped.
bool OnSwapContoursCommand();
