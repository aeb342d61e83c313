#pragma once
// Small services that the construction tools (Fold Out, Flip Along, Trace Pieces and the
// insertion commands) share: making the clicked piece current, clearing a piece's
// selection, the automatic re-seam switch, and a point's absolute positions per size.

#include <vector>

class Celement;
class CPointPosition;

// The piece under the board point becomes current (unless none is there); the current
// piece afterwards, or null.
Celement* ActivatePieceUnder(int x, int y, int excludeTemplate);
// Nothing of the piece stays selected: internal elements, notches, axes and darts, points.
void DeselectWholePiece(Celement& piece);
// The automatic re-seam setting is on.
bool AutoReseamOn();
// The absolute positions of a point at every size of one size set.
void PositionsPerSize(const CPointPosition& point, bool secondSet, std::vector<double>& xs,
                      std::vector<double>& ys);
// A fold line A-B at every size of both size sets, ready for the per-size mirrors.
struct CSetLine {
    std::vector<double> x1, y1, x2, y2;
};
struct CFoldLine {
    CSetLine first, second;
    bool secondSet = false;
};
CFoldLine FoldLineOf(const CPointPosition& a, const CPointPosition& b);
// Mirrors the point across the fold line at every size, in the second set as well.
void MirrorBothSets(CPointPosition& p, const CFoldLine& l);
// A world point within the distance of the piece's outline or inside it at a shown size.
bool IsInsidePieceAtShownSize(Celement& piece, double x, double y, double distance);
// The cancel of a two-click tool: within a step it shows the tool's prompt again (the
// caller forgets its picks); without one it leaves for the Select tool. Markers go.
void CancelTwoClickTool(int cancelledStep, int toolStatus);
