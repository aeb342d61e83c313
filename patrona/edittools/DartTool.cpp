// The dart tool's transfer of an existing dart: pick, target, pivot, share.

#include "patrona/edittools/DartTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "misc/Point.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartTransferDlg.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/edittools/DartCreate.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/DartTransfer.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/HookSlots.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;
constexpr unsigned CtrlFlag = 8;
constexpr int IdlePrompt = 28781;
constexpr int TargetTaken = 60262;
constexpr int DartPicked = 60263;
constexpr int PivotTaken = 60264;
constexpr int TransferStepName = 60040;
constexpr int CoordinateCaption = 57613;
constexpr int ScalingPicked = 60379;
constexpr int DepthPrompt = 60447;
constexpr int DartToolButton = 19;
constexpr int FirstEndTaken = 60203;
constexpr int SpreadPointTaken = 60258;
// Every pick kind but contour points: notches, internal elements, attached objects.
constexpr int PickEveryKind = 127;

// The transfer in progress, fresh again on the program's reset.
CDartTransferState& TransferUnderWay()
{
    // The steps share this one state and run in order: StartDartTransfer fills it, PickDepth adds
    // a ratio when scaling, PickTarget the target and partner, PickPivot the centre and angle
    // range, and Transfer uses them all. Its pointers lead into a live piece, so each step counts
    // on the earlier ones having run on that same piece.
    static CDartTransferState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, TransferUnderWay);

int BaseSize() { return Design().BaseSizeIndex; }

Cpoint_type DartPointAt(const Cmatper& dart, int size, bool second = false)
{
    double x = 0, y = 0;
    dart.GetPosition(x, y, size, second ? 1 : 0);
    return {x, y};
}

double Angle(const Cpoint_type& from, const Cpoint_type& to)
{
    return std::atan2(to.y - from.y, to.x - from.x);
}

bool SameDartPointEverywhere(const Cmatper& a, const Cmatper& b, double r);

// The middle of the dart's mouth at a size (of the second set with the flag).
Cpoint_type MouthMid(const Celement& piece, const Cmatper& dart, const CContourPoint& start, int size,
                     bool second)
{
    // Without a matching end point the mouth collapses onto the start, so the result is the
    // start's own position.
    const CContourPoint* end = dart.FindEndPoint(piece, start);
    if (!end)
        end = &start;
    const Cpoint_type a = PositionAt(start, size, second), b = PositionAt(*end, size, second);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Calls f(size, second set) for every size of both sets; the sets share one base.
template <class F>
void ForEverySize(F f)
{
    // With 3 sizes and a second set of 4 whose base index is 1, f runs for sizes 0, 1, 2 of the
    // first set and then 0, 2, 3 of the second. Skipping that base keeps a relative move from
    // being applied twice to the shared size.
    const CDesignContext& d = Design();
    for (int s = 0; s < d.SizeCount; ++s)
        f(s, false);
    if (d.SecondSizeSetEnabled)
        for (int s = 0; s < d.SecondSetSizeCount; ++s)
            if (s != d.SecondSetBaseIndex)
                f(s, true);
}

void MoveDartPointTo(Cmatper& dart, int size, bool second, const Cpoint_type& to)
{
    // MoveBy takes an offset, so the present place is read first; calling this twice with the same
    // target moves nothing the second time.
    const Cpoint_type at = DartPointAt(dart, size, second);
    dart.MoveBy(to.x - at.x, to.y - at.y, size, second ? 1 : 0);
}

CContourPoint* DartStart(const Celement& piece, const Cmatper* dart)
{
    // Compares addresses only and does not read through dart, so it can also tell whether a dart
    // is still attached after an operation that may have removed it. Transfer relies on this
    // before it rescales.
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (CAttachedObject* o = piece.GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            if (o == dart)
                return piece.GetPointAt(i);
    return nullptr;
}

// The dart point in every size taken about its mouth's middle by the factor.
void ScaleDartPoint(const Celement& piece, Cmatper& dart, const CContourPoint& start, double factor)
{
    // Each size is scaled about its own mouth's middle, so graded darts keep their proportions. A
    // point 10 from the middle goes to 15 with factor 1.5, and factor 1/1.5 brings it back as long
    // as the mouth's middle stays put.
    ForEverySize([&](int size, bool second) {
        const Cpoint_type p = DartPointAt(dart, size, second), m = MouthMid(piece, dart, start, size, second);
        MoveDartPointTo(dart, size, second, {m.x + (p.x - m.x) * factor, m.y + (p.y - m.y) * factor});
    });
}

// The moving dart's point at the base size, scaled in scaling mode.
Cpoint_type RotationCentre(const Celement& piece)
{
    // While scaling, the dart itself is still unchanged until Transfer; only this computed point
    // shows the new depth. With the mouth's middle at (0, 0), the dart point at (0, 10) and a
    // ratio of 1.5 the centre is (0, 15).
    const Cpoint_type d = PositionAt(*TransferUnderWay().movingDart, Design().BaseSizeIndex);
    if (!TransferUnderWay().scaling)
        return d;
    const Cpoint_type m = MouthMid(piece, *TransferUnderWay().movingDart, *TransferUnderWay().movingPoint,
                                   Design().BaseSizeIndex, false);
    return {m.x + (d.x - m.x) * TransferUnderWay().depthRatio,
            m.y + (d.y - m.y) * TransferUnderWay().depthRatio};
}

// Whether the dart hung on `start` can merge with the moving dart.
bool CanMerge(const Celement& piece, const Cmatper& dart, const CContourPoint& start, double r)
{
    // Without scaling, both darts must already share their point in the sizes compared, because
    // the section between them turns about one centre.
    if (!TransferUnderWay().scaling)
        return SameDartPointEverywhere(dart, *TransferUnderWay().movingDart, r);
    // Scaling: the dart's centre line passes the scaled point.
    const Cpoint_type c = RotationCentre(piece), d = DartPointAt(dart, Design().BaseSizeIndex);
    // The partner's depth may differ here, as Transfer moves its point onto the scaled one before
    // merging. What has to fit is its direction: the line from its mouth's middle through its
    // point must pass the centre within r.
    const Cpoint_type m = MouthMid(piece, dart, start, Design().BaseSizeIndex, false);
    return DistancePointLine(m.x, m.y, d.x, d.y, c.x, c.y) <= r;
}

// The dart's opening seen from the centre, in [0, 2 pi).
double OpeningAbout(Celement& piece, const Cmatper* dart, CContourPoint* start, const Cpoint_type& c)
{
    // A missing dart or end counts as no opening. PickPivot depends on this when there is no
    // partner: the partner's part of the range is then simply 0.
    if (!dart || !start)
        return 0.0;
    const CContourPoint* end = dart->FindEndPoint(piece, *start);
    if (!end)
        return 0.0;
    // The difference of two atan2 results can come out negative across the cut at pi. A start at
    // -3.0 and an end at 3.0 give -6.0, which becomes about 0.283 after a full turn is added.
    double a = Angle(c, BasePosition(*start)) - Angle(c, BasePosition(*end));
    if (a < 0)
        a += TwoPi;
    return a;
}

// The contour point nearest the world point at the base size, within the radius (< 0: any).
CContourPoint* PointNear(Celement& piece, double x, double y, double radius)
{
    CContourPoint* best = nullptr;
    // The comparison below is strict: a point exactly at the radius is not taken, and of two
    // equally near points the one with the lower index wins. With a negative radius only a piece
    // without points gives null.
    double bestDistance = radius < 0 ? HUGE_VAL : radius;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const Cpoint_type p = BasePosition(*piece.GetPointAt(i));
        const double d = std::hypot(p.x - x, p.y - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = piece.GetPointAt(i);
        }
    }
    return best;
}

// The world length of SnapPixels device pixels along x.
double DartPickRadius() { return ToolPickDistance() / std::numbers::sqrt2; }

bool SameDartPointEverywhere(const Cmatper& a, const Cmatper& b, double r)
{
    // One size whose points lie farther apart than r is enough to refuse. With r = 0.5, points 0.3
    // apart at the base but 0.8 apart at another size do not match.
    for (int s = 0; s < Design().SizeCount; ++s) {
        const Cpoint_type pa = DartPointAt(a, s), pb = DartPointAt(b, s);
        if (std::hypot(pa.x - pb.x, pa.y - pb.y) > r)
            return false;
    }
    return true;
}

void FindPartner(Celement& piece, CContourPoint* target, double r)
{
    // Cleared first, so a target without a fitting dart leaves no partner from an earlier try and
    // the opening counted for it is 0.
    TransferUnderWay().partnerDart = nullptr;
    TransferUnderWay().partnerPoint = nullptr;
    for (CAttachedObject* o = target->GetFirstAttached(); o; o = o->GetNextAttached())
        if (o->IsDart() && o != TransferUnderWay().movingDart &&
            CanMerge(piece, *static_cast<Cmatper*>(o), *target, r)) {
            TransferUnderWay().partnerDart = static_cast<Cmatper*>(o);
            TransferUnderWay().partnerPoint = target;
            return;
        }
    // A dart ending on the target: its own start becomes the target.
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached()) {
            if (!o->IsDart() || o == TransferUnderWay().movingDart)
                continue;
            auto* dart = static_cast<Cmatper*>(o);
            if (dart->FindEndPoint(piece, *p) == target && CanMerge(piece, *dart, *p, r)) {
                TransferUnderWay().partnerDart = dart;
                TransferUnderWay().partnerPoint = p;
                // Overwrites the target that PickTarget has just stored, so that the target and
                // the partner's start are the same point, as in the first loop. PickTarget
                // therefore has to set targetPoint before it calls this.
                TransferUnderWay().targetPoint = p;
                return;
            }
        }
    }
}

// Whether the pivot lies on the walk forwards from the moving dart's start to the target.
bool ForwardMove()
{
    // Examples with start 2 and target 7: pivot 4 is forwards, pivot 9 is not. With start 7 and
    // target 2 the walk wraps past index 0, so pivots 9 and 1 are forwards and pivot 4 is not. A
    // pivot on the target counts as forwards, one on the moving start as backwards. The indices
    // are read afresh at each call, so inserted points do not upset it.
    const int ip = TransferUnderWay().pivotPoint->GetIndex(), is = TransferUnderWay().movingPoint->GetIndex(),
              it = TransferUnderWay().targetPoint->GetIndex();
    return (is < ip && it >= ip) || (it < is && (it >= ip || is < ip));
}

void BeginTransferStep(int pieceIndex)
{
    // Callers may ask repeatedly: once a step is open, the piece saved at its beginning stays the
    // state to return to. It has to be called before the first change to the piece, or that change
    // would be part of the saved state.
    CUndoManager* undo = GetUndoManager();
    if (undo->IsStepOpen())
        return;
    undo->BeginStep(TransferStepName, 1);
    undo->SavePiece(pieceIndex, 0);
}

void EndToIdle()
{
    // Resets only the preview, the prompt and the step number. The undo step and the transfer
    // state stay as they are, so a path that changed the piece runs Finish first.
    ClearToolPreview(0);
    SetStatusPaneTextId(IdlePrompt);
    ToolModeState().ToolSubState = 0;
}

void Finish(Celement& piece)
{
    // Recalculating and rebuilding the group come before EndStep, so what they change still
    // belongs to the open undo step.
    const int index = Design().PieceArray->IndexOfExact(&piece);
    piece.Recalc(-1, 1, 0);
    RebuildPieceGroup(index, 0);
    GetUndoManager()->EndStep();
    NoteDesignChanged(kDesignGradedNestChanged);
    Design().DocumentModified = 1;
}

// Off the outline: the dart point moves by the press's offset in every size. Without Ctrl
// the press takes what lies under it (a notch, an internal element, a dart); otherwise, or
// over nothing, it snaps onto a contour crossing or line.
void MoveDartPoint(unsigned flags, int x, int y, double qx, double qy)
{
    Celement& piece = *TransferUnderWay().piece;
    bool picked = false;
    if (!(flags & CtrlFlag)) {
        // PickAt hands back the exact place of what it found, and the dart point lands there
        // rather than at the raw press.
        Cpoint_type at(qx, qy);
        int size = 0;
        if (piece.PickAt(qx, qy, &at, PickEveryKind, size, 0)) {
            qx = at.x;
            qy = at.y;
            picked = true;
        }
    }
    // A crossing takes precedence over a line, so lines are tried only when crossings are switched
    // off or none is near. Both snaps change qx and qy in place, and without a hit the press
    // counts as it is.
    if (!picked &&
        !(PieceSnapSettings().SnapToContoursIntersections &&
          SnapToContourIntersections(qx, qy, SnapTolerance(), 0, -1, nullptr, 0, 1)) &&
        PieceSnapSettings().SnapToContoursLines) {
        int pieceIndex = -1, segment = -1;
        Cspecial_list* element = nullptr;
        SnapToContourLines(qx, qy, SnapTolerance(), &pieceIndex, &segment, &element, 0, 0, 1);
    }
    // The offset is measured from the dart's real point at the base size, not from a scaled
    // centre. A base point at (10, 5) and a place at (12, 5) give (2, 0), which is then added in
    // the other sizes too, so the grading between them is kept.
    const Cpoint_type d = BasePosition(*TransferUnderWay().movingDart);
    double dx = qx - d.x, dy = qy - d.y;
    // A press off the outline is a plain move, so a depth chosen before is dropped together with
    // the marker PickDepth set for it.
    if (TransferUnderWay().scaling) {
        TransferUnderWay().scaling = false;
        ClearPointMarkers();
    }
    // The capture is let go before the dialog can open, since otherwise the board would keep
    // receiving the mouse input meant for it.
    platform::Window::ReleaseCapture();
    const auto& dialog = MovePointHooks().CoordinateDialog;
    // Holding Alt brings the dialog up even when the settings skip it. Without an installed dialog
    // the move is made at once with the measured offset.
    const bool ask = dialog && (AltHeld() || !PlacementSwitches().SkipCoordinateDialog);
    Cpoint_type reach(0.0, 0.0);
    GrowPieceReach(piece, reach.x, reach.y);
    if (!ask || dialog(dx, dy, CoordinateCaption, &reach) == 1) {
        // Opened only after the dialog is accepted and before the first MoveBy, so a refused
        // dialog adds no step and the saved piece still has the dart in its old place.
        BeginTransferStep(Design().PieceArray->IndexOfExact(&piece));
        for (int s = 0; s < Design().SizeCount; ++s)
            TransferUnderWay().movingDart->MoveBy(dx, dy, s, 0);
        if (Design().SecondSizeSetEnabled)
            for (int s = 0; s < Design().SecondSetSizeCount; ++s)
                TransferUnderWay().movingDart->MoveBy(dx, dy, s, 1);
        ReseamAfterEdit(piece);
        piece.RecalcBounds(0);
        Finish(piece);
    } else {
        SetCursorToBoardPoint(x, y);
    }
    EndToIdle();
    // Marks the transfer as over: PickTarget takes a null piece as nothing to move and returns to
    // idle.
    TransferUnderWay().piece = nullptr;
}

void PickTarget(unsigned flags, int x, int y, double qx, double qy)
{
    // The moving dart's own piece, whatever became current meanwhile.
    Celement* piece = TransferUnderWay().piece;
    // The piece may have left the array since it was picked. Looking its address up first means
    // nothing is read through the pointer unless it is still there.
    const int index = piece ? Design().PieceArray->IndexOfExact(piece) : -1;
    if (index < 0) {
        EndToIdle();
        return;
    }
    const double radius = ToolPickDistance();
    // An existing point within reach wins over a new one, so a press near a corner does not insert
    // a second point beside it.
    CContourPoint* t = PointNear(*piece, qx, qy, radius);
    if (!t) {
        if (PieceSnapSettings().SnapToContoursIntersections)
            SnapToContourIntersections(qx, qy, radius, 0, index, nullptr, 0, 1);
        double distance = 0, fraction = 0;
        if (PieceSnapSettings().SnapToContoursLines &&
            NearestChord(*piece, qx, qy, distance, fraction) >= 0 && distance < radius) {
            // The step must be open before AddPointAtCursor, so that undoing the transfer or
            // cancelling it also removes the inserted point.
            BeginTransferStep(index);
            t = AddPointAtCursor(qx, qy, true, piece, false, false, true);
            ReseamAfterEdit(*piece);
        }
    }
    if (!t) {
        MoveDartPoint(flags, x, y, qx, qy);
        return;
    }
    // A dart cannot go to its own start, onto a point it contains or into another dart. The press
    // is then ignored and the tool stays in the target step, waiting for another one.
    if (t == TransferUnderWay().movingPoint || IsPointInsideDart(t, *piece) ||
        TransferUnderWay().movingDart->ContainsPoint(t, *TransferUnderWay().movingPoint, *piece, 0, nullptr))
        return;
    BeginTransferStep(index);
    SelectContourPointRange(t, t, 0, 1);
    // Stored before FindPartner, which may replace it with the start of a dart that ends here.
    TransferUnderWay().targetPoint = t;
    FindPartner(*piece, t, std::max(Design().Tolerance, radius));
    SetStatusPaneTextId(TargetTaken);
    platform::Window::ReleaseCapture();
    ClearToolPreview(0);
    ToolModeState().ToolSubState = DartStepPivot;
}

// Scaling: the press's place on the dart's centre line proposes the change of depth.
void PickDepth(double qx, double qy)
{
    const Celement& piece = *TransferUnderWay().piece;
    const Cpoint_type p = BasePosition(*TransferUnderWay().movingDart);
    const Cpoint_type m =
        MouthMid(piece, *TransferUnderWay().movingDart, *TransferUnderWay().movingPoint, BaseSize(), false);
    // The press is brought onto the centre line, so only its place along the dart counts and
    // sideways drift does not change the depth.
    double x = qx, y = qy;
    ProjectPointOnLineThrough(m.x, m.y, p.x, p.y, &x, &y);
    // Used as a divisor below. Both callers in this file ask for scaling only when the point lies
    // more than 0.001 from the mouth's middle.
    const double depth = std::hypot(p.x - m.x, p.y - m.y);
    double change = std::hypot(x - p.x, y - p.y);
    // A positive product means the press lies on the mouth's side of the point, so the dart gets
    // shallower. With the middle at (0, 0) and the point at (0, 10), a place at (0, 14) gives +4
    // and ratio 1.4, and one at (0, 7) gives -3 and ratio 0.7.
    if ((x - p.x) * (m.x - p.x) + (y - p.y) * (m.y - p.y) > 0)
        change = -change;
    platform::Window::ReleaseCapture();
    CPromptDlg prompt(BoardViewState().BoardWindow);
    if (!prompt.AskLength(DepthPrompt, &change)) {
        EndToIdle();
        return;
    }
    const double ratio = change / depth + 1;
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->SetCapture();
    // Such a ratio would put the point on the mouth or beyond it. The step stays as it is, so the
    // next press can ask again.
    if (ratio < 0.001)
        return;
    TransferUnderWay().depthRatio = ratio;
    ClearPointMarkers();
    const Cpoint_type c = RotationCentre(piece);
    AddPointMarker(c.x, c.y);
    // StartDartTransfer began the preview at the unscaled dart point; it has to start from the
    // scaled centre from here on.
    if (ToolDispatchState().ToolPath) {
        ToolDispatchState().ToolPath->MovePointWorld(c.x, c.y, 0, 0);
        ToolDispatchState().ToolPath->MovePointWorld(c.x, c.y, 1, 0);
    }
    SetStatusPaneTextId(DartPicked);
    ToolModeState().ToolSubState = DartStepTarget;
}

void PickPivot(double qx, double qy)
{
    Celement* piece = TransferUnderWay().piece;
    // The negative radius takes the nearest contour point however far the press is, so only a
    // piece without points gives no pivot.
    CContourPoint* pivot = piece ? PointNear(*piece, qx, qy, -1) : nullptr;
    if (!pivot || IsPointInsideDart(pivot, *piece))
        return;
    const Cpoint_type c = RotationCentre(*piece), pv = BasePosition(*pivot);
    // A pivot on the centre has no direction from it, so no angle could be followed or read;
    // another press is awaited.
    if (std::hypot(pv.x - c.x, pv.y - c.y) < 0.001)
        return;
    TransferUnderWay().pivotPoint = pivot;
    TransferUnderWay().centreX = c.x;
    TransferUnderWay().centreY = c.y;
    // With the cursor on the pivot, following starts from the pivot's present direction and the
    // section does not jump at the first mouse move.
    SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(pv.x),
                          BoardViewState().ViewTransform.WorldToDeviceY(pv.y));
    const double alpha = Angle(c, pv);
    const double aM = OpeningAbout(*piece, TransferUnderWay().movingDart, TransferUnderWay().movingPoint, c);
    const double aP =
        OpeningAbout(*piece, TransferUnderWay().partnerDart, TransferUnderWay().partnerPoint, c);
    CContourPoint *from = nullptr, *to = nullptr;
    // The pivot can turn until one of the darts is closed. Forwards with openings of 0.3 for the
    // moving dart and 0.1 for the partner, the range runs from alpha - 0.1 to alpha + 0.3.
    // Backwards the two openings change sides, and the section runs from the partner's end, or the
    // bare target, up to the moving dart's start.
    if (ForwardMove()) {
        TransferUnderWay().angleFrom = alpha - aP;
        TransferUnderWay().angleTo = alpha + aM;
        from = TransferUnderWay().movingDart->FindEndPoint(*piece, *TransferUnderWay().movingPoint);
        to = TransferUnderWay().targetPoint;
    } else {
        TransferUnderWay().angleFrom = alpha - aM;
        TransferUnderWay().angleTo = alpha + aP;
        from = TransferUnderWay().partnerDart
                   ? TransferUnderWay().partnerDart->FindEndPoint(*piece, *TransferUnderWay().partnerPoint)
                   : TransferUnderWay().targetPoint;
        to = TransferUnderWay().movingPoint;
    }
    if (!from)
        return;
    // The turning section as straight chords through its points, closed through the centre.
    std::vector<double> xs, ys;
    for (CContourPoint* p = from;; p = piece->GetNextPoint(p)) {
        const Cpoint_type b = BasePosition(*p);
        xs.push_back(b.x);
        ys.push_back(b.y);
        // The count check ends the walk if the last point is not met within one round of the
        // outline.
        if (p == to || xs.size() > static_cast<size_t>(piece->GetPointCount()))
            break;
    }
    xs.push_back(c.x);
    ys.push_back(c.y);
    // The pivot's place counted from the section's first point. With 12 points, from at 10 and the
    // pivot at 1, -9 becomes 3, matching the walk 10, 11, 0, 1. FollowShare and DartShareFromPath
    // find the pivot in the path by this index.
    int n = piece->GetPointCount(), k = pivot->GetIndex() - from->GetIndex();
    TransferUnderWay().pathPivotIndex = k < 0 ? k + n : k;
    // The tool state holds the path as a raw owning pointer: the old one is deleted here and
    // release() hands over the new one.
    delete ToolDispatchState().ToolPath;
    CPathOptions options;
    options.liveWindow = GetBoardWindow();
    options.drawEnabled = options.liveWindow != nullptr;
    ToolDispatchState().ToolPath = CContourPath::FromWorld(xs, ys, 1, nullptr, nullptr, options).release();
    SetStatusPaneTextId(PivotTaken);
    ToolModeState().ToolSubState = DartStepShare;
}

// The cursor's direction from the centre brought into the allowed range.
double ClampedDirection(double theta, bool& clamped)
{
    // atan2 stays within -pi to pi while the range may reach past it. In a range of 3.0 to 3.6, a
    // direction of -3.0 becomes about 3.283 and lies inside.
    if (theta < TransferUnderWay().angleFrom)
        theta += TwoPi;
    if (theta > TransferUnderWay().angleTo)
        theta -= TwoPi;
    clamped = false;
    if (theta < TransferUnderWay().angleFrom - 0.001 || theta > TransferUnderWay().angleTo + 0.001) {
        auto gap = [](double a, double b) {
            const double d = std::fmod(std::fabs(a - b), TwoPi);
            return d > std::numbers::pi ? TwoPi - d : d;
        };
        // Outside the range, the end nearer round the circle wins. For a range of 0 to 1, a
        // direction of 2 arrives here as about -4.283; its gaps are 2 and 1, so it becomes 1.
        theta = gap(theta, TransferUnderWay().angleFrom) <= gap(theta, TransferUnderWay().angleTo)
                    ? TransferUnderWay().angleFrom
                    : TransferUnderWay().angleTo;
        clamped = true;
    }
    return theta;
}

void FollowShare(int x, int y)
{
    // The mouse hook is filed under the step number alone, so the tool mode is checked here as
    // well. The index check keeps a path without the pivot from being read.
    if (ToolModeState().ToolMode != ToolModeDart || !ToolDispatchState().ToolPath ||
        TransferUnderWay().pathPivotIndex >= ToolDispatchState().ToolPath->GetCount())
        return;
    const Cpoint_type c{TransferUnderWay().centreX, TransferUnderWay().centreY};
    const Cpoint_type cursor{BoardViewState().ViewTransform.DeviceToWorldX(x),
                             BoardViewState().ViewTransform.DeviceToWorldY(y)};
    bool clamped = false;
    const double theta = ClampedDirection(Angle(c, cursor), clamped);
    // Read from the turned path, not from the contour point: each rotation adds to the previous
    // ones, and the piece itself stays unchanged until Transfer.
    const Cpoint_type pivot{ToolDispatchState().ToolPath->GetX(TransferUnderWay().pathPivotIndex),
                            ToolDispatchState().ToolPath->GetY(TransferUnderWay().pathPivotIndex)};
    const double r = std::hypot(pivot.x - c.x, pivot.y - c.y);
    // At a limit the cursor is put back on the pivot's circle. The 0.001 check leaves it alone
    // once it is there, so moving it does not set off further moves without end.
    if (clamped) {
        const Cpoint_type at{c.x + r * std::cos(theta), c.y + r * std::sin(theta)};
        if (std::hypot(at.x - cursor.x, at.y - cursor.y) > 0.001)
            SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(at.x),
                                  BoardViewState().ViewTransform.WorldToDeviceY(at.y));
    }
    ToolDispatchState().ToolPath->Rotate(theta - Angle(c, pivot), c.x, c.y);
}

void Transfer()
{
    platform::Window::ReleaseCapture();
    Celement& piece = *TransferUnderWay().piece;
    int ask = 1;
    // The share stands for how much of the combined opening ends up at the target. In the forward
    // example with openings of 0.3 and 0.1, an unturned pivot reads 25 percent, which is what the
    // partner already has. A backward move reads 75 there, and the flip below turns it into 25 as
    // well.
    double percent = DartShareFromPath(ask);
    // The share the angle stands for counts from the other end on a backward move; a range
    // too narrow to read an angle from proposes the whole dart either way.
    if (!ForwardMove() && TransferUnderWay().angleTo - TransferUnderWay().angleFrom > 0.001)
        percent = 100 - percent;
    // ask is 0 when the pivot was brought to an end of its range: the share is then exactly 0 or
    // 100 and needs no dialog. The dialog may change percent in place.
    if (ask && DartToolHooks().TransferDialog) {
        const Cpoint_type c{TransferUnderWay().centreX, TransferUnderWay().centreY};
        const Cpoint_type pivot{ToolDispatchState().ToolPath->GetX(TransferUnderWay().pathPivotIndex),
                                ToolDispatchState().ToolPath->GetY(TransferUnderWay().pathPivotIndex)};
        const double r = std::hypot(pivot.x - c.x, pivot.y - c.y);
        if (!DartToolHooks().TransferDialog(
                percent, TransferUnderWay().angleTo - TransferUnderWay().angleFrom, r,
                OpeningAbout(piece, TransferUnderWay().movingDart, TransferUnderWay().movingPoint, c))) {
            CancelToolStep();
            return;
        }
    }
    piece.Recalc(-1, 0, 0);
    // A reference to the program's own flags: they are cleared so the intermediate shapes are not
    // reseamed, and put back before ReseamAfterEdit does it once for the finished outline. The
    // cancel above returns before they are touched.
    int& reseam = AutoReseamFlags();
    const int savedReseam = reseam;
    reseam = 0;
    const double ratio = TransferUnderWay().depthRatio;
    if (TransferUnderWay().scaling) {
        ScaleDartPoint(piece, *TransferUnderWay().movingDart, *TransferUnderWay().movingPoint, ratio);
        // CanMerge only made sure that the partner's centre line passes the scaled point at the
        // base size. Its point is moved there in the sizes of both sets, so the two darts share
        // one centre when they are merged.
        if (TransferUnderWay().partnerDart)
            ForEverySize([&](int size, bool second) {
                MoveDartPointTo(*TransferUnderWay().partnerDart, size, second,
                                DartPointAt(*TransferUnderWay().movingDart, size, second));
            });
    }
    Cmatper* moving = TransferUnderWay().movingDart;
    // The result replaces the partner, so the code below also reaches a dart at the target where
    // there was none before.
    TransferUnderWay().partnerDart = TransferDart(
        &piece, TransferUnderWay().movingPoint, TransferUnderWay().movingDart, TransferUnderWay().targetPoint,
        TransferUnderWay().partnerDart, percent, TransferUnderWay().pivotPoint);
    // Each dart left standing takes back its own depth.
    if (TransferUnderWay().scaling) {
        // From 99.9 percent the moving dart counts as fully transferred, and up to 0.1 percent the
        // target counts as having received nothing, so neither is rescaled. DartStart looks up the
        // start again because the transfer may have changed the outline.
        if (percent < 99.9)
            if (CContourPoint* at = DartStart(piece, moving))
                ScaleDartPoint(piece, *moving, *at, 1.0 / ratio);
        if (percent > 0.1 && TransferUnderWay().partnerDart)
            if (CContourPoint* at = DartStart(piece, TransferUnderWay().partnerDart))
                ScaleDartPoint(piece, *TransferUnderWay().partnerDart, *at, 1.0 / ratio);
    }
    ClearPointMarkers();
    reseam = savedReseam;
    // Seams, extents and notches are derived from the outline and so follow once it is final.
    // Finish then closes the undo step that PickTarget opened.
    ReseamAfterEdit(piece);
    ClearToolPreview(0);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece.GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    piece.SetWorldBounds(x0, y0, x1, y1);
    piece.RecalcBounds(0);
    ReplacePieceNotches(piece, 1, 0);
    Finish(piece);
    EndToIdle();
}

}  // namespace

Cmatper* FindDartNear(Celement& piece, double x, double y, double radius, CContourPoint** start)
{
    // The nearest dart over the sizes of the first set is taken, so a press on a graded line finds
    // it too. start must not be null; it is written only together with a hit and stays as the
    // caller set it when null is returned.
    Cmatper* best = nullptr;
    double bestDistance = radius;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached()) {
            if (!o->IsDart())
                continue;
            auto* dart = static_cast<Cmatper*>(o);
            for (int s = 0; s < Design().SizeCount; ++s) {
                double d = 0;
                dart->PickDistance(s, x, y, piece, *p, d);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = dart;
                    *start = p;
                }
            }
        }
    }
    return best;
}

CDartToolHooks& DartToolHooks()
{
    static CDartToolHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CDartToolHooks, DartToolHooks, TransferDialog);
const CDartTransferState& DartTransferState() { return TransferUnderWay(); }

double DartShareFromPath(int& ask)
{
    ask = 1;
    if (!ToolDispatchState().ToolPath ||
        TransferUnderWay().pathPivotIndex >= ToolDispatchState().ToolPath->GetCount())
        return 100.0;
    const double range = TransferUnderWay().angleTo - TransferUnderWay().angleFrom;
    // Without a range worth reading there is no angle to turn into a share, so the whole dart is
    // proposed and the dialog still asks.
    if (range <= 0.001)
        return 100.0;
    const Cpoint_type c{TransferUnderWay().centreX, TransferUnderWay().centreY};
    const Cpoint_type pivot{ToolDispatchState().ToolPath->GetX(TransferUnderWay().pathPivotIndex),
                            ToolDispatchState().ToolPath->GetY(TransferUnderWay().pathPivotIndex)};
    const double r = std::hypot(pivot.x - c.x, pivot.y - c.y);
    // The angle that two device pixels span at the pivot's distance from the centre. It shrinks as
    // the view is zoomed in, so the ends of the range catch the pivot within the same distance on
    // screen.
    const double g = r > 0 ? std::fabs(BoardViewState().ViewTransform.DeviceToWorldX(2) -
                                       BoardViewState().ViewTransform.DeviceToWorldX(0)) /
                                 r
                           : 0.0;
    double theta = Angle(c, pivot);
    // The slack g also applies when the direction is brought into the range, so one just outside
    // an end is still read as that end and not as a turn away.
    if (TransferUnderWay().angleFrom - g > theta)
        theta += TwoPi;
    if (TransferUnderWay().angleTo + g < theta)
        theta -= TwoPi;
    if (theta - TransferUnderWay().angleFrom < g) {
        ask = 0;
        return 0.0;
    }
    if (TransferUnderWay().angleTo - theta < g) {
        ask = 0;
        return 100.0;
    }
    // A range of 0.4 with the pivot 0.1 past its lower end gives 25.
    return (theta - TransferUnderWay().angleFrom) / range * 100.0;
}

int StartDartTransfer(Celement* piece, CContourPoint* start, Cmatper* dart, bool scaling)
{
    if (!piece || !start || !dart)
        return 0;
    // The whole state is replaced, so no partner, pivot or ratio of an earlier transfer survives.
    // A call with a null argument returns before this and leaves the running transfer alone.
    TransferUnderWay() = CDartTransferState{};
    TransferUnderWay().piece = piece;
    TransferUnderWay().movingPoint = start;
    TransferUnderWay().movingDart = dart;
    TransferUnderWay().scaling = scaling;
    const Cpoint_type d = BasePosition(*dart);
    StartToolPathAtWorld(d.x, d.y);
    ToolDispatchState().ToolPathPointCount = 1;
    SetStatusPaneTextId(scaling ? ScalingPicked : DartPicked);
    ToolModeState().ToolSubState = scaling ? DartStepScale : DartStepTarget;
    return 1;
}

void DartToolClick(unsigned flags, int x, int y)
{
    const double qx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 qy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    switch (ToolModeState().ToolSubState) {
    case DartStepScale: PickDepth(qx, qy); return;
    case DartStepTarget: PickTarget(flags, x, y, qx, qy); return;
    case DartStepPivot: PickPivot(qx, qy); return;
    case DartStepShare: Transfer(); return;
    case DartStepSecondEnd: DartSecondEndClick(flags, x, y); return;
    case DartStepApex: DartApexClick(); return;
    default: break;
    }
    // Idle: a press on the outline starts a new dart, a press on a dart moves it.
    const bool alt = AltHeld();
    // Comes before StartDartAt, which needs the creation state fresh and the mode set. StartDartAt
    // gives 0 for a press on an existing dart, and control then goes on to the search below.
    BeginDartPress(alt);
    if (StartDartAt(x, y, ToolPickDistance(), flags) && GetCurrentPiece() &&
        !GetCurrentPiece()->IsTemplate()) {
        ToolModeState().ToolSubState = DartStepSecondEnd;
        SetStatusPaneTextId(alt ? SpreadPointTaken : FirstEndTaken);
        return;
    }
    // The piece under the press, else the current one; never the template piece.
    int index = PickPieceAt(x, y, 1);
    if (index < 0 || Design().PieceArray->GetAt(index)->IsTemplate())
        index = GetCurrentPiece() && !GetCurrentPiece()->IsTemplate() ? GetCurrentPieceIndex() : -1;
    if (index < 0)
        return;
    ActivatePiece(index, 1, 0, 0);
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    CContourPoint* start = nullptr;
    Cmatper* dart = FindDartNear(*piece, qx, qy, DartPickRadius(), &start);
    if (!dart)
        return;
    // Alt on a dart whose point lies off its mouth's middle asks for a new depth first.
    const Cpoint_type d = BasePosition(*dart), m = MouthMid(*piece, *dart, *start, BaseSize(), false);
    // The distance check keeps a dart without depth out of the scaling step, where the depth is a
    // divisor.
    const bool scaling = alt && std::hypot(d.x - m.x, d.y - m.y) > 0.001;
    StartDartTransfer(piece, start, dart, scaling);
}

namespace {

// The current piece's selected dart that the move commands take, or null.
Cmatper* MovableDart(int id, CContourPoint** start)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->GetPointCount() < 3 || piece->IsTemplate())
        return nullptr;
    Cmatper* dart = FindSelectedDart(start);
    // Only the scaling command needs a depth, so the other one takes the dart as found. A dart
    // whose point lies within 0.001 of its mouth's middle disables scaling.
    if (!dart || !*start || id != MoveDartScaledCommand)
        return dart;
    const Cpoint_type d = BasePosition(*dart), m = MouthMid(*piece, *dart, **start, BaseSize(), false);
    return std::hypot(d.x - m.x, d.y - m.y) > 0.001 ? dart : nullptr;
}

}  // namespace

bool MoveDartCommandEnabled(int id)
{
    CContourPoint* start = nullptr;
    return MovableDart(id, &start) != nullptr;
}

bool RunMoveDartCommand(int id)
{
    CContourPoint* start = nullptr;
    Cmatper* dart = MovableDart(id, &start);
    // The command counts as handled even when there is no dart to move.
    if (!dart)
        return true;
    SetActiveToolButton(DartToolButton);
    SetToolMode(ToolModeDart);
    SetStatusPaneTextId(IdlePrompt);
    CallHook(ToolCommandHooks().FindHelpMovies, std::string("Dart"));
    // Last, because it sets the step and its prompt; the idle prompt set above would otherwise
    // replace it.
    StartDartTransfer(GetCurrentPiece(), start, dart, id == MoveDartScaledCommand);
    return true;
}

void InstallDartTool()
{
    // A finishing press abandons whatever step is running; other presses go to the step handlers.
    ToolHandlers().click[ToolModeDart] = [](unsigned flags, int x, int y, int finish) {
        if (finish)
            CancelToolStep();
        else
            DartToolClick(flags, x, y);
    };
    BoardMouseHooks().move[DartStepShare] = [](unsigned, int x, int y) { FollowShare(x, y); };
    InstallDartCreation();
    // The share dialog: a script's when one answers it, else its window.
    if (!DartToolHooks().TransferDialog)
        DartToolHooks().TransferDialog = [](double& percent, double range, double radius, double opening) {
            CDartTransferDlg dlg(percent, range, radius, opening);
            if (!RunDartTransferDialog(dlg))
                return false;
            // percent changes only when the dialog is accepted; after a refusal Transfer cancels
            // the whole step.
            percent = dlg.percent;
            return true;
        };
    // A picked dart brings the mouse cursor onto its point.
    CDartHooks& darts = DartHooks();
    // Set only when empty, as with the dialog above, so a handler installed earlier is kept and a
    // second call changes neither of them.
    if (!darts.MoveCursorToWorld)
        darts.MoveCursorToWorld = [](double x, double y) {
            SetCursorToBoardPoint(BoardViewState().ViewTransform.WorldToDeviceX(x),
                                  BoardViewState().ViewTransform.WorldToDeviceY(y));
        };
}
