/*
 * Mirrors an internal object or a whole piece across a line picked on the current piece, with one
 * line per size so that graded sizes flip across their own geometry. The first click collects
 * candidates from the outline, the internal objects and the axes, keeps the nearest and stores its
 * ends in the shared state. A nonzero tool sub state then sends later clicks to the flip, which
 * reuses the stored line until the step is cancelled. Each flip is wrapped in one undo step that
 * saves the piece before changing it.
 */
#include "patrona/edittools/FlipAlongTool.h"

#include <cmath>
#include <functional>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/TraceSource.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

CFlipAlongState& FlipAlongState()
{
    static CFlipAlongState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, FlipAlongState);

namespace {

constexpr unsigned ShiftFlag = 4;
constexpr unsigned ControlFlag = 8;
constexpr int ToolStatus = 60200;
constexpr int LineSetStatus = 60201;
constexpr int FlipStep = 60202;
constexpr int LineSetState = 32;
// A line shorter than this at some size has no usable direction to mirror across.
constexpr double Degenerate = 0.001;

// The line's two ends at one size.
using EndsAtSize = std::function<void(int size, double& x1, double& y1, double& x2, double& y2)>;

// The best candidate of the pick so far and how to read its ends per size.
struct CLineCandidate {
    // Starts as the search limit and shrinks with each accepted offer, so it doubles as the
    // distance of the current best.
    double distance;
    EndsAtSize ends;
    // The comparison is strict, so on a tie the earlier offer stays. With the call order in
    // PickFlipLine, an outline segment therefore beats an internal line at the same distance, and
    // that beats an axis.
    void Offer(double d, EndsAtSize how)
    {
        if (d < distance) {
            distance = d;
            ends = std::move(how);
        }
    }
};

void PointAtSize(const CContourPoint& p, int size, double& x, double& y) { p.GetXYAtSize(size, &x, &y); }

void OfferOutline(Celement& piece, double x, double y, CLineCandidate& best)
{
    double d = 0.0;
    const int segment = NearestOutlineSegment(piece, x, y, d);
    if (segment < 0)
        return;
    CContourPoint* a = piece.GetPointAt(segment);
    // The modulo closes the outline: on a piece of 6 points, segment 5 runs from point 5 to point
    // 0.
    CContourPoint* b = piece.GetPointAt((segment + 1) % piece.GetPointCount());
    // The reader keeps plain pointers to the points, so it may be used only while the outline is
    // unchanged; PickFlipLine reads the ends and drops it before returning.
    best.Offer(d, [a, b](int s, double& x1, double& y1, double& x2, double& y2) {
        PointAtSize(*a, s, x1, y1);
        PointAtSize(*b, s, x2, y2);
    });
}

void OfferSpecials(Celement& piece, double x, double y, CLineCandidate& best)
{
    const int base = Design().BaseSizeIndex;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (auto* contour = dynamic_cast<CspContour*>(s)) {
            CContourPath* path = contour->Contour().GetSizePath(base);
            const int n = contour->GetPointCount();
            if (!path || n < 2)
                continue;
            int k = 0;
            const double d = path->NearestPoint(x, y, &k);
            // The path may report an index outside the contour's points, so it is wrapped before
            // it is stored. With 4 points, k = 3 gives the ends 3 and 0.
            k = CContourPath::Wrap(k, n);
            best.Offer(d, [contour, k, n](int size, double& x1, double& y1, double& x2, double& y2) {
                contour->GetPointXYAtSize(k, size, &x1, &y1);
                contour->GetPointXYAtSize((k + 1) % n, size, &x2, &y2);
            });
        } else if (dynamic_cast<CspLine*>(s)) {
            // Line objects have no contour points; their ends are asked for as positions 1 and 2
            // at each size.
            best.Offer(s->DistanceTo(x, y, base),
                       [s](int size, double& x1, double& y1, double& x2, double& y2) {
                           Cpoint_type p;
                           s->GetPointPosition(p, size, 1);
                           x1 = p.x, y1 = p.y;
                           s->GetPointPosition(p, size, 2);
                           x2 = p.x, y2 = p.y;
                       });
        }
    }
}

void OfferAxes(Celement& piece, double x, double y, CLineCandidate& best)
{
    const int base = Design().BaseSizeIndex;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* anchor = piece.GetPointAt(i);
        for (CAttachedObject* o = anchor->GetFirstAttached(); o; o = o->GetNextAttached()) {
            auto* axis = dynamic_cast<Caxe*>(o);
            // An attached object that is no axis, or an axis without an end point on this piece,
            // yields null here and is passed over.
            CContourPoint* end = axis ? axis->GetEndPoint(*anchor, piece) : nullptr;
            if (!end)
                continue;
            best.Offer(axis->DistanceTo(piece, *anchor, base, x, y),
                       [anchor, end](int s, double& x1, double& y1, double& x2, double& y2) {
                           PointAtSize(*anchor, s, x1, y1);
                           PointAtSize(*end, s, x2, y2);
                       });
        }
    }
}

CGradedValueArray ToGraded(const std::vector<double>& values)
{
    CGradedValueArray out;
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
        out.SetAt(i, values[static_cast<size_t>(i)]);
    return out;
}

void MirrorPiece(Celement& piece)
{
    piece.MirrorAcrossLinePerSize(
        ToGraded(FlipAlongState().FlipLine.x1), ToGraded(FlipAlongState().FlipLine.y1),
        ToGraded(FlipAlongState().FlipLine.x2), ToGraded(FlipAlongState().FlipLine.y2));
}

}  // namespace

// Returns 1 only when the line is usable at every size; the tool moves on to the flipping state
// only then.
int PickFlipLine(double x, double y)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return 0;
    const double pick = ToolPickDistance();
    // The search starts at twice the pick distance, but the winner must lie within one. With a
    // pick distance of 5, a candidate at 7 is held for a while and loses to one at 4; alone, it is
    // refused below.
    CLineCandidate best{2.0 * pick, {}};
    OfferOutline(*piece, x, y, best);
    OfferSpecials(*piece, x, y, best);
    OfferAxes(*piece, x, y, best);
    if (!(best.distance < pick) || !best.ends)
        return 0;
    // At least one size is read, so even a design with a size count of 0 gets a line.
    const int sizes = std::max(1, Design().SizeCount);
    CFlipLine line;
    for (std::vector<double>* v : {&line.x1, &line.y1, &line.x2, &line.y2})
        v->assign(static_cast<size_t>(sizes), 0.0);
    for (int s = 0; s < sizes; ++s) {
        const auto i = static_cast<size_t>(s);
        best.ends(s, line.x1[i], line.y1[i], line.x2[i], line.y2[i]);
        // One collapsed size refuses the whole pick, and a line stored earlier is dropped too, so
        // no half valid line is left for the next click.
        if (Distance(line.x1[i], line.y1[i], line.x2[i], line.y2[i]) < Degenerate) {
            FlipAlongState().FlipLine.Clear();
            return 0;
        }
    }
    FlipAlongState().FlipLine = std::move(line);
    SetStatusPaneTextId(LineSetStatus);
    // From here on FlipAlongToolMouse takes clicks as flips, because it picks a line only while
    // the sub state is 0.
    ToolModeState().ToolSubState = LineSetState;
    ClearPointMarkers();
    // The base index is held inside the arrays just filled, so the markers cannot read past their
    // end.
    const auto base = static_cast<size_t>(std::min(Design().BaseSizeIndex, sizes - 1));
    AddPointMarker(FlipAlongState().FlipLine.x1[base], FlipAlongState().FlipLine.y1[base]);
    AddPointMarker(FlipAlongState().FlipLine.x2[base], FlipAlongState().FlipLine.y2[base]);
    return 1;
}

// An internal object within the pick distance wins over the piece. Without one the point must be
// in or near the piece, otherwise nothing is changed and 0 is returned. The line stays stored, so
// a second flip at the mirrored place brings the shape back.
int FlipAlongLine(double x, double y, unsigned flags)
{
    Celement* piece = GetCurrentPiece();
    if (!FlipAlongState().FlipLine.IsSet() || !piece)
        return 0;
    const int base = Design().BaseSizeIndex;
    const double pick = ToolPickDistance();
    Cspecial_list* nearest = nullptr;
    double best = 2.0 * pick;
    // On a template the list is taken as empty, so only the whole piece can be flipped there.
    for (Cspecial_list* s = piece->IsTemplate() ? nullptr : piece->GetFirstSpecial(); s;
         s = s->GetNextSpecial()) {
        const int kind = s->GetSpecialKind();
        // These three kinds are not offered for flipping on their own; a click on one falls
        // through to the piece under it.
        if (kind == SpecialKindFixedDim || kind == SpecialKindBlockDim || kind == SpecialKindBaseLine)
            continue;
        const double d = s->DistanceTo(x, y, base);
        if (d < best) {
            best = d;
            nearest = s;
        }
    }
    if (!(best < pick))
        nearest = nullptr;
    if (!nearest && !IsInsidePieceAtShownSize(*piece, x, y, pick))
        return 0;
    piece->Recalc(-1, 0, 0);
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(FlipStep, 1);
    // The piece is saved before the first change inside the step, otherwise undo would bring back
    // an already mirrored shape.
    undo->SavePiece(GetCurrentPieceIndex(), 0);
    DeselectWholePiece(*piece);
    if (nearest) {
        const Cpoint_type at(x, y);
        nearest->Select(1, &at);
        nearest->MirrorAcrossLinePerSize(
            ToGraded(FlipAlongState().FlipLine.x1), ToGraded(FlipAlongState().FlipLine.y1),
            ToGraded(FlipAlongState().FlipLine.x2), ToGraded(FlipAlongState().FlipLine.y2));
    } else {
        MirrorPiece(*piece);
        // With automatic reseaming on, the seam is rebuilt from the mirrored piece. With it off, a
        // linked piece is mirrored across the same line, so that the pair keeps its relative
        // position.
        if (AutoReseamOn()) {
            ReseamPiece(piece, -1, 0);
        } else if (Celement* linked = piece->GetLinkedPiece()) {
            linked->Recalc(-1, 0, 0);
            MirrorPiece(*linked);
            CallHook(ModelHooks().WidenLargestPiece, *linked);
        }
    }
    CallHook(ModelHooks().WidenLargestPiece, *piece);
    UpdateBoundingBox(*piece);
    NoteDesignChanged(kDesignGradedNestChanged);
    piece->Recalc(-1, 1, 0);
    RebuildPieceGroup(GetCurrentPieceIndex(), 0);
    undo->EndStep();
    InvalidateBoard();
    Design().DocumentModified = 1;
    // With Shift the line goes once the flip is a finished step: ended while the step is
    // open, the cancel would take the flip back at once.
    if (flags & ShiftFlag) {
        CancelToolStep();
        platform::Window::ReleaseCapture();
    }
    return 1;
}

void FlipAlongToolMouse(unsigned flags, int x, int y)
{
    const int picked = PickPieceAt(x, y, 0);
    // A click on another piece makes it current first; holding Control keeps the current piece
    // although the click lies over another.
    if (picked >= 0 && !(flags & ControlFlag) && picked != GetCurrentPieceIndex())
        ActivatePiece(picked, 1, 0, 0);
    if (!GetCurrentPiece())
        return;
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    if (ToolModeState().ToolSubState == 0)
        PickFlipLine(wx, wy);
    else
        FlipAlongLine(wx, wy, flags);
}

void InstallFlipAlongTool()
{
    ToolHandlers().click[ToolModeFlipAlong] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            FlipAlongToolMouse(flags, x, y);
    };
    // The cancel handler is one slot shared by the tools, so the earlier handler is kept and
    // called first; replacing it outright would cut off the tools installed before.
    auto previous = ToolHandlers().cancelStep;
    ToolHandlers().cancelStep = [previous] {
        CallHook(previous);
        // The chained handler runs for cancels in other modes as well, and must leave their state
        // alone.
        if (ToolModeState().ToolMode != ToolModeFlipAlong)
            return;
        FlipAlongState().FlipLine.Clear();
        CancelTwoClickTool(ToolDispatchState().CancelledToolState, ToolStatus);
    };
}
