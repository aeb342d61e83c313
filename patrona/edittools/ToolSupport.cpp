/*
 * Gives the edit tools common steps for picking and deselecting pieces, mirroring points over a
 * fold line and cancelling a two-click tool. For mirroring, FoldLineOf samples two points at each
 * size of both size sets, and MirrorBothSets passes those arrays on. Nothing is kept here between
 * calls; the functions work on their arguments, the current piece and the shared design and tool
 * state.
 */
#include "patrona/edittools/ToolSupport.h"

#include <algorithm>

#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/StatusPanes.h"

// The result is the current piece even when nothing was hit, so a non-null return does not prove
// that the point lies on it.
Celement* ActivatePieceUnder(int x, int y, int excludeTemplate)
{
    const int picked = PickPieceAt(x, y, excludeTemplate);
    if (picked >= 0 && picked != GetCurrentPieceIndex())
        ActivatePiece(picked, 1, 0, 0);
    return GetCurrentPiece();
}

void DeselectWholePiece(Celement& piece)
{
    Cspecial_list::DeselectAll(piece.GetFirstSpecial(), Design().BaseSizeIndex);
    DeselectPieceNotches(&piece, true);
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o->IsSelected())
                o->SetSelected(p, &piece, 0, 1);
    }
    DeselectAllContourPoints(1, &piece);
}

bool AutoReseamOn() { return (AutoReseamFlags() & AutoReseamRebuild) != 0; }

void PositionsPerSize(const CPointPosition& point, bool secondSet, std::vector<double>& xs,
                      std::vector<double>& ys)
{
    const CDesignContext& design = Design();
    // At least one entry is made, so the arrays are not empty even with a size count of 0.
    const int sizes = std::max(1, secondSet ? design.SecondSetSizeCount : design.SizeCount);
    xs.assign(static_cast<size_t>(sizes), 0.0);
    ys.assign(static_cast<size_t>(sizes), 0.0);
    for (int s = 0; s < sizes; ++s)
        point.GetXYAtSize(s, &xs[static_cast<size_t>(s)], &ys[static_cast<size_t>(s)], nullptr, secondSet);
}

CFoldLine FoldLineOf(const CPointPosition& a, const CPointPosition& b)
{
    CFoldLine line;
    PositionsPerSize(a, false, line.first.x1, line.first.y1);
    PositionsPerSize(b, false, line.first.x2, line.first.y2);
    // The second arrays are filled even when the second set is off; this flag tells the two cases
    // apart.
    line.secondSet = Design().SecondSizeSetEnabled != 0;
    PositionsPerSize(a, true, line.second.x1, line.second.y1);
    PositionsPerSize(b, true, line.second.x2, line.second.y2);
    return line;
}

void MirrorBothSets(CPointPosition& p, const CFoldLine& l)
{
    p.MirrorPerSizeBothSets(l.first.x1.data(), l.first.y1.data(), l.first.x2.data(), l.first.y2.data(),
                            l.second.x1.data(), l.second.y1.data(), l.second.x2.data(), l.second.y2.data());
}

bool IsInsidePieceAtShownSize(Celement& piece, double x, double y, double distance)
{
    // The tolerance is a lower limit for the first distance only: a distance of 0 passes the
    // tolerance there and 0 last.
    return HitTestPieceSizes(x, y, piece, std::max(distance, Design().Tolerance), distance) != 0;
}

void CancelTwoClickTool(int cancelledStep, int toolStatus)
{
    ClearPointMarkers();
    // Cancelling after the first click keeps the tool active and shows its own prompt again;
    // cancelling at step 0 goes back to the select tool.
    if (cancelledStep != 0) {
        SetStatusPaneTextId(toolStatus);
        return;
    }
    SetActiveToolButton(0);
    SetToolMode(ToolModeSelect);
    SetStatusPaneTextId(1, 0);
}
