/*
 * Puts the notches of a contour into plotting order and sends them out. PlotPieceNotches has
 * CollectNotchPlotList pick and sort the notches of one phase, then hands each to PlotNotch, which
 * selects a tool before it sends either the drawn symbol or a single cutter command. The plot
 * session and the PlottingInProgress flag are shared state, looked up again for each notch. A
 * local named kind is the operation from the mode code here, while notch.Kind is the shape of the
 * symbol.
 */
#include "patrona/output/NotchPlotting.h"

#include <algorithm>
#include <cmath>

#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/output/NotchDrawing.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlotOutput.h"
#include "platform/profile.h"

namespace {

// Counted from the notch's own point, not from the start of the contour.
double Offset(const Cnotch& notch, int size) { return notch.FirstSetShape.PointDistance.GetAt(size); }

// Tests 1, 3 and 4 of a notch: cut within the contour, standing still in a nest, another
// phase or never plotted.
bool LeftOutByPhase(const Cnotch& notch, int phase, int size, int differs)
{
    const int kind = NotchOperation(notch.ModeCode), cut = NotchCutTime(notch.ModeCode);
    // Operation 0 with cut time 2 is left out in every phase, even phase 2, so PlotPieceNotches
    // never sends such a notch.
    if (kind == 0 && cut == 2)
        return true;
    if (!differs && NextDrawnSize() >= 0 &&
        std::fabs(Offset(notch, size) - Offset(notch, NextDrawnSize())) < Design().Tolerance)
        return true;
    return cut != phase || kind == 9;
}

// Base and end must both match, so notches that share a base but point different ways are both
// kept.
bool SameNotchPlace(const Cnotch& a, const Cnotch& b, int size)
{
    const double tolerance = Design().Tolerance;
    const CNotchShape& s = a.FirstSetShape;
    const CNotchShape& t = b.FirstSetShape;
    return Distance(s.BaseX.GetAt(size), s.BaseY.GetAt(size), t.BaseX.GetAt(size), t.BaseY.GetAt(size)) <=
               tolerance &&
           Distance(s.EndX.GetAt(size), s.EndY.GetAt(size), t.EndX.GetAt(size), t.EndY.GetAt(size)) <=
               tolerance;
}

// The profile is asked last, so it is read only for a running plot on this device type; a missing
// entry counts as off.
bool SymbolMode()
{
    return PathDrawState().PlottingInProgress && CurrentPlotSession() &&
           CurrentPlotSession()->GetDeviceType() == CutterDeviceType &&
           platform::GetProfileInt(platform::kVelmoraIni, "Plotter", "M19must", 0) != 0;
}

}  // namespace

std::vector<NotchPlotEntry> CollectNotchPlotList(Ccont& contour, int phase, int size, int differs)
{
    std::vector<NotchPlotEntry> list;
    std::vector<const Cnotch*> earlier;  // every notch before, passing tests 1, 3 and 4
    const int n = contour.GetPointCount();
    double along = 0.0;
    for (int i = 0; i < n; ++i) {
        CContourPoint* point = contour.GetPointAt(i);
        const CNotchArray& notches = point->GetNotches();
        for (int k = 0; k < notches.GetSize(); ++k) {
            Cnotch* notch = notches.GetAt(k);
            if (!notch)
                continue;
            const bool phaseOut = LeftOutByPhase(*notch, phase, size, differs);
            const int kind = NotchOperation(notch->ModeCode);
            const bool cutOnlyOut = PieceDrawingState().CutOnlyOutput && kind != 0 && kind != 4;
            bool duplicate = false;
            if (!phaseOut && !cutOnlyOut)
                for (const Cnotch* e : earlier)
                    duplicate = duplicate || SameNotchPlace(*e, *notch, size);
            // Notches dropped as duplicates or by CutOnlyOutput still count as earlier ones. With
            // a tolerance of 0.01 and equal parallel notches at 0, 0.008 and 0.016, the second
            // falls to the first and the third to the second, though it is 0.016 from the first.
            if (!phaseOut)
                earlier.push_back(notch);
            if (phaseOut || cutOnlyOut || duplicate)
                continue;
            // Walking order need not be position order. If the second point lies at 15, an offset
            // of 13 on the first point gives 13 but an offset of -4 on the second gives 11, hence
            // the sort at the end.
            list.push_back({along + Offset(*notch, size), point, notch});
        }
        // The segment is added only after the point's own notches, whose offsets start at the
        // point. The modulo leads from the last point back to the first.
        const CContourPoint* next = contour.GetPointAt((i + 1) % n);
        along += Distance(point->GetXAtSize(size), point->GetYAtSize(size), next->GetXAtSize(size),
                          next->GetYAtSize(size));
    }
    SortNotchPlotList(list);
    return list;
}

void SortNotchPlotList(std::vector<NotchPlotEntry>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const NotchPlotEntry& a, const NotchPlotEntry& b) {
        return a.position < b.position;
    });
}

void PlotPieceNotches(Celement& piece, int phase, Ccont& contour, int size, CDrawTarget& target, int differs,
                      int positiveSeamSide)
{
    // Settled once before the loop, so that all notches of the call go out in the same mode.
    const int symbolMode = SymbolMode() ? 1 : 0;
    for (const NotchPlotEntry& e : CollectNotchPlotList(contour, phase, size, differs))
        PlotNotch(*e.notch, *e.point, contour, piece, size, target, phase, symbolMode, positiveSeamSide);
}

int NotchPlotToolNumber(const Cnotch& notch, int phase, int positiveSeamSide)
{
    const int kind = NotchOperation(notch.ModeCode);
    // Operation 4 gets 250 or 290 by seam side in phase 2, but 270 from the switch in the other
    // phases.
    if (phase == 2 && (kind == 0 || kind == 4))
        return positiveSeamSide ? 290 : 250;
    switch (kind) {
    case 1:
    case 8: return 299;
    case 6: return 290;
    case 4: return 270;
    default: return 260;
    }
}

void SelectNotchPlotTool(const Cnotch& notch, int phase, const Celement& owner, int size)
{
    CPlotSession* session = PathDrawState().PlottingInProgress ? CurrentPlotSession() : nullptr;
    if (!session)
        return;
    if (PieceDrawingState().PenPerSize && !session->IsCutter()) {
        // Size 0 asks for tool number 1. If the lookup gives 0, the choice falls through to the
        // tool by operation below.
        if (const int tool = session->GetToolByNumber(size + 1, 0)) {
            session->SelectTool(0, tool);
            return;
        }
    }
    const int kind = NotchOperation(notch.ModeCode);
    const bool contourNotch = phase == 2 && (kind == 0 || kind == 4);
    const int number = NotchPlotToolNumber(notch, phase, owner.GetSeamSide() > 0);
    // A layer of 1 or more set on the notch wins; otherwise a contour notch takes the piece's
    // layer and the rest go to layer 0.
    int layer = notch.LayerIndex;
    if (layer < 1)
        layer = contourNotch ? owner.GetLayer() : 0;
    session->SelectTool(layer, number);
}

void PlotNotch(Cnotch& notch, CContourPoint& point, Ccont& contour, Celement& owner, int size,
               CDrawTarget& target, int phase, int symbolMode, int positiveSeamSide)
{
    if (PieceDrawingState().PenPerSize || !symbolMode)
        SelectNotchPlotTool(notch, phase, owner, size);
    else if (PathDrawState().PlottingInProgress && CurrentPlotSession())
        CurrentPlotSession()->SelectTool(0, 299);
    // Only a cutter outside symbol mode gets past this test; without a running plot the notch is
    // simply drawn.
    if (!PathDrawState().PlottingInProgress || !CurrentPlotSession() || !CurrentPlotSession()->IsCutter() ||
        symbolMode) {
        DrawNotchOutputWithLabel(owner, point, notch, contour, size, target);
        return;
    }
    const int kind = NotchOperation(notch.ModeCode), cut = NotchCutTime(notch.ModeCode);
    // Operation 4 is sent as the negative kind. A T of operation 0 and cut time 2 goes out as I,
    // in line with the single line DrawNotchOutput plots for it.
    int sent = notch.Kind;
    if (kind == 4)
        sent = -notch.Kind;
    else if (notch.Kind == NotchKindT && kind == 0 && cut == 2)
        sent = NotchKindI;
    const int second = kind == 0 && positiveSeamSide ? 1 : 0;
    const CNotchShape& s = notch.FirstSetShape;
    CurrentPlotSession()->Notch(s.BaseX.GetAt(size), s.BaseY.GetAt(size), s.EndX.GetAt(size),
                                s.EndY.GetAt(size), notch.Width, sent, 1, second);
}
