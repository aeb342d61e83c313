/*
 * Unfolds the part of a piece between an outline segment and an open internal line by mirroring it
 * across that segment and splicing the copy into the outline. The first step fixes the fold
 * segment, either from a range dragged along the outline or from the point or segment under the
 * click, and the second picks the inner line. The picks are kept in shared state as plain
 * pointers, so they are checked against the outline before use and cleared afterwards. The fold
 * itself runs as one undo step with automatic reseaming held off until the new outline is
 * complete.
 */
#include "patrona/edittools/FoldOutTool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/TraceSource.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

CFoldOutState& FoldOutState()
{
    static CFoldOutState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, FoldOutState);

namespace {

constexpr int ToolStatus = 60196;
constexpr int LineStatus = 60199;
constexpr int FoldStep = 60197;
constexpr int RangeQuestion = 60565;
constexpr int IdOk = 1;
constexpr int RangePickRunning = 1;
constexpr int CornerPP = 101;
// Below this length a segment gives no reliable direction, neither for a ray nor for a fold line.
constexpr double MinSegment = 0.001;

// The crossing of the ray from (fx, fy) through (tx, ty) with the closed path nearest to
// (tx, ty); false when the ray meets no segment of it.
bool RayCrossing(CContourPath& path, double fx, double fy, double tx, double ty, double& outX, double& outY)
{
    CPathIntersection* chain = path.IntersectLine(fx, fy, tx, ty);
    const double dx = tx - fx, dy = ty - fy;
    bool found = false;
    double best = 0.0;
    for (const CPathIntersection* c = chain; c; c = c->Next()) {
        // The dot product with the ray's direction drops crossings at or behind the start. From
        // (0,0) through (10,0), a crossing at x = -5 is dropped, and of those at 12 and 30 the one
        // at 12 wins, being 2 away from the target.
        if ((c->GetX() - fx) * dx + (c->GetY() - fy) * dy <= 0.0)
            continue;
        const double d = Distance(c->GetX(), c->GetY(), tx, ty);
        if (!found || d < best) {
            found = true;
            best = d;
            outX = c->GetX();
            outY = c->GetY();
        }
    }
    // The chain of crossings belongs to the caller and is freed here once the coordinates are
    // copied out.
    if (chain)
        chain->DeleteChain();
    return found;
}

// The end `end` of the line (0 or its last point) moved onto the outline at every size
// of one set along the direction of its end segment.
void MoveLineEndOntoOutline(Celement& piece, CspContour& line, int end, bool secondSet)
{
    const int m = line.GetPointCount();
    // The neighbour of the end gives the direction; for a line of two points that is the other
    // end.
    const int inner = end == 0 ? 1 : m - 2;
    const int sizes = secondSet ? Design().SecondSetSizeCount : Design().SizeCount;
    for (int s = 0; s < sizes; ++s) {
        double ex = 0, ey = 0, ix = 0, iy = 0;
        line.GetPointXYAtSize(end, s, &ex, &ey, secondSet);
        line.GetPointXYAtSize(inner, s, &ix, &iy, secondSet);
        // With the two points together there is no direction to follow, so the end stays where it
        // is at this size.
        if (!(Distance(ex, ey, ix, iy) > MinSegment))
            continue;
        // Negative sizes address the second set.
        CContourPath path(&piece, piece.GetFirstPoint(), piece.GetFirstPoint(), secondSet ? -s - 1 : s);
        double cx = 0, cy = 0;
        // When the ray meets nothing the end also keeps its position, so a size without a crossing
        // is left unchanged.
        if (RayCrossing(path, ix, iy, ex, ey, cx, cy))
            line.SetPointXYAtSize(end, s, cx, cy, secondSet, false);
    }
}

// A grade corner on the outline at the line end's base position, with the end's positions
// at every size of both sets.
CContourPoint* InsertAtLineEnd(Celement& piece, CspContour& line, int end)
{
    double x = 0, y = 0;
    line.GetPointBaseXY(end, &x, &y);
    PointInsertOptions options;
    options.nearestSegment = true;
    // An outline point already at that place is used instead of a second one on top of it, so the
    // result may be a point that existed before.
    options.reuseExisting = true;
    options.gradePoint = true;
    CContourPoint* point = InsertPiecePoint(piece.GetFirstPoint(), x, y, &piece, options);
    if (!point)
        return nullptr;
    // The point becomes a straight grade point, so the positions written below are its own at each
    // size.
    point->SetCurve(0);
    point->SetGradePoint(1);
    for (int set = 0; set < (Design().SecondSizeSetEnabled ? 2 : 1); ++set) {
        const bool second = set == 1;
        const int sizes = second ? Design().SecondSetSizeCount : Design().SizeCount;
        CGradedValueArray xs, ys;
        for (int s = 0; s < sizes; ++s) {
            double px = 0, py = 0;
            line.GetPointXYAtSize(end, s, &px, &py, second);
            xs.SetAt(s, px);
            ys.SetAt(s, py);
        }
        if (second)
            point->SetPositionsPerSizeSecondSet(xs, ys);
        else
            point->SetPositionsPerSize(xs, ys);
    }
    return point;
}

// The mirror of a point, inserted after `after`: flags from the source, positions mirrored
// across each size's fold line, no name, notches or attached objects.
CContourPoint* InsertMirror(Celement& piece, const CContourPoint& source, CContourPoint* after,
                            const CFoldLine& line)
{
    // The copy is mirrored before insertion, and the inserted point is returned so that the caller
    // can chain the next one after it.
    CContourPoint copy(source, 1, 1);
    copy.SetName(std::string());
    MirrorBothSets(copy, line);
    return piece.InsertPoint(copy, after, 1, 1);
}

CContourPoint* InsertLineMirror(Celement& piece, CspContour& l, int i, CContourPoint* after,
                                const CFoldLine& line)
{
    CContourPoint copy(*l.GetPointAt(i), 1, 1);
    copy.SetName(std::string());
    // These points come from an internal line, so the new outline stretch starts with no seam and
    // no corner type, whatever the line's points held.
    copy.SetSeamWidth(0.0);
    copy.SetCornerType(0);
    MirrorBothSets(copy, line);
    return piece.InsertPoint(copy, after, 1, 1);
}

bool IsSkippedKind(const Cspecial_list* s)
{
    const int kind = s->GetSpecialKind();
    return kind == SpecialKindBaseLine || kind == SpecialKindFixedDim || kind == SpecialKindBlockDim;
}

// The internal objects inside the folded region get mirrored copies.
void CopyObjectsInRegion(Celement& piece, const CspContour* line, CContourPath& region, const CFoldLine& fold)
{
    const int base = Design().BaseSizeIndex;
    // The last object is noted before anything is added. Copies appended during the loop lie
    // behind it, and without this stop one that also fell inside the region could be copied again.
    Cspecial_list* last = piece.GetFirstSpecial();
    while (last && last->GetNextSpecial())
        last = last->GetNextSpecial();
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        const bool stop = s == last;
        if (s != line && !IsSkippedKind(s)) {
            Cpoint_type test;
            if (auto* contour = dynamic_cast<CspContour*>(s)) {
                const int n = contour->GetPointCount();
                // A contour is judged by the average of its points at the base size, so it is
                // copied or skipped as a whole even if it crosses the region's edge.
                for (int i = 0; i < n; ++i) {
                    double x = 0, y = 0;
                    contour->GetPointBaseXY(i, &x, &y);
                    test.x += x / n;
                    test.y += y / n;
                }
            } else {
                s->GetAnchor(test, base, 0);
            }
            if (region.ContainsPoint(test.x, test.y, 0.0, Design().Tolerance) != 0) {
                std::unique_ptr<Cspecial_list> clone(s->Clone(0));
                clone->MirrorPerSizeBothSets(fold.first.x1.data(), fold.first.y1.data(), fold.first.x2.data(),
                                             fold.first.y2.data(), fold.second.x1.data(),
                                             fold.second.y1.data(), fold.second.x2.data(),
                                             fold.second.y2.data());
                // The clone may carry paths computed for the unmirrored shape, so they are dropped
                // before it joins the piece.
                if (auto* c = dynamic_cast<CspContour*>(clone.get()))
                    c->InvalidateCaches();
                // Keeps only the hundreds and tens digits of the button's code: 1234 becomes 234,
                // then 23, then 230.
                if (dynamic_cast<CspButton*>(clone.get()))
                    clone->SetAttributeCode(s->GetCode() % 1000 / 10 * 10);
                piece.AddSpecial(clone.get(), 0, 0, 0, 0);
            }
        }
        if (stop)
            break;
    }
}

// The current piece's contour point under the board point (base size), or null.
CContourPoint* ContourPointAt(Celement& piece, int x, int y)
{
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    const double pick = ToolPickDistance();
    CContourPoint* best = nullptr;
    // The limit shrinks with each hit, so the nearest point wins and not just the first within
    // reach.
    double bestDistance = pick;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        const double d = Distance(p->GetX(), p->GetY(), wx, wy);
        if (d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

void ShowStep(int status) { SetStatusPaneTextId(status); }

}  // namespace

int MirrorSeamCornerType(int type, double width)
{
    switch (type) {
    case 104: return 105;
    case 105: return 104;
    case 106: return 107;
    case 107: return 106;
    case 0: return std::fabs(width) > 0.001 ? 100 : 0;
    default: return type;
    }
}

// The sign of the cross product gives the side. For the line from (0,0) to (10,0), the point (3,2)
// gives 20 and so 1, and (3,-2) gives -20 and so -1. The limit applies to the product, which grows
// with the line's length, and not to the plain distance.
int SideOfLine(double ax, double ay, double bx, double by, double px, double py)
{
    const double cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    if (std::fabs(cross) < 1e-6)
        return 0;
    return cross > 0 ? 1 : -1;
}

int IsContourOnOneSide(const CspContour& contour, double ax, double ay, double bx, double by)
{
    int side = 0;
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        double x = 0, y = 0;
        contour.GetPointBaseXY(i, &x, &y);
        const int s = SideOfLine(ax, ay, bx, by, x, y);
        // Points on the line count for neither side, so a contour that starts or ends on the fold
        // line can still qualify.
        if (s == 0)
            continue;
        if (side != 0 && s != side)
            return 0;
        side = s;
    }
    // A contour lying wholly on the line, or one without points, has no side and is refused.
    return side != 0 ? 1 : 0;
}

// Compares addresses only and never reads through the pointer, so a point remembered from an
// earlier click can be tested even if the piece has dropped it since. Null gives 0.
int ContourHoldsPoint(const Celement& piece, const CContourPoint* point)
{
    for (int i = 0; point && i < piece.GetPointCount(); ++i)
        if (piece.GetPointAt(i) == point)
            return 1;
    return 0;
}

// A point near the click decides first, at the base size and then at the other sizes, and selects
// the segment that starts there. Only without such a point is the nearest outline segment taken.
CContourPoint* FindFoldSegment(Celement& piece, double x, double y, double pickDistance)
{
    const int n = piece.GetPointCount();
    const int base = Design().BaseSizeIndex;
    CContourPoint* found = nullptr;
    // The first point within reach in outline order is returned, not the nearest one.
    auto nearAtSize = [&](int s) -> CContourPoint* {
        for (int i = 0; i < n; ++i) {
            double px = 0, py = 0;
            piece.GetPointAt(i)->GetXYAtSize(s, &px, &py);
            if (Distance(px, py, x, y) < pickDistance)
                return piece.GetPointAt(i);
        }
        return nullptr;
    };
    found = nearAtSize(base);
    for (int s = 0; !found && s < Design().SizeCount; ++s)
        if (s != base)
            found = nearAtSize(s);
    if (!found) {
        double d = 0.0;
        const int segment = NearestOutlineSegment(piece, x, y, d);
        if (segment >= 0 && d < pickDistance)
            found = piece.GetPointAt(segment);
    }
    if (!found)
        return nullptr;
    const CContourPoint* next = piece.GetNextPoint(found);
    // The fold needs a direction at every size, so one collapsed size refuses the segment.
    for (int s = 0; s < std::max(1, Design().SizeCount); ++s) {
        double ax = 0, ay = 0, bx = 0, by = 0;
        found->GetXYAtSize(s, &ax, &ay);
        next->GetXYAtSize(s, &bx, &by);
        if (Distance(ax, ay, bx, by) < MinSegment)
            return nullptr;
    }
    return found;
}

// Returns the first line in list order that fits: open, at least two points, wholly on one side of
// the fold line and within reach of the click.
CspContour* FindFoldInnerLine(Celement& piece, double x, double y, double ax, double ay, double bx, double by,
                              double pickDistance)
{
    // Fold ends this close together give no dependable line to sort the sides by.
    if (Distance(ax, ay, bx, by) < pickDistance)
        return nullptr;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        auto* c = dynamic_cast<CspContour*>(s);
        if (c && !c->IsClosed() && c->GetPointCount() > 1 && IsContourOnOneSide(*c, ax, ay, bx, by) &&
            c->DistanceTo(x, y, Design().BaseSizeIndex) < pickDistance)
            return c;
    }
    return nullptr;
}

// The segment's end comes from the shared state and not from a parameter, so the caller must have
// set it along with the start. Returns 0 when an input is unusable, the question is declined or an
// inner line end cannot be placed on the outline, and 1 after a complete fold.
int FoldOutPiece(int pieceIndex, CspContour* innerLine, CContourPoint* segmentStart)
{
    Celement* piece = Design().PieceArray ? Design().PieceArray->GetAt(pieceIndex) : nullptr;
    CContourPoint* a = segmentStart;
    CContourPoint* b = FoldOutState().FoldSegmentEnd;
    if (!piece || !innerLine || !a || !b || innerLine->GetPointCount() < 2)
        return 0;
    // Points between the two ends are about to be removed, so the user is asked first; a plain
    // segment goes ahead without a question.
    if (piece->GetNextPoint(a) != b && AskQuestion(RangeQuestion, IdOk) != IdOk)
        return 0;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(FoldStep, 1);
    undo->SavePiece(pieceIndex, 0);
    const int reseam = AutoReseamFlags();
    // Held at 0 while the outline is half built. The old flags must be put back on each way out,
    // as the failure branch and the end both do.
    AutoReseamFlags() = 0;

    // Afterwards B directly follows A, and with the curve flag cleared the stretch between them is
    // the straight fold edge.
    RemovePointsBetween(a, b, piece);
    a->SetCurve(0);
    a->SetGradePoint(1);
    a->DeleteNotches();
    CspContour& l = *innerLine;
    const int m = l.GetPointCount();
    // The loops below read and write the line at every size of the design, so missing sizes are
    // added first.
    if (l.GetSizeCount() < Design().SizeCount)
        l.AddSizes(Design().SizeCount - l.GetSizeCount());
    // Both ends must lie on the outline before points are inserted there, or the folded region
    // would not close.
    MoveLineEndOntoOutline(*piece, l, 0, false);
    MoveLineEndOntoOutline(*piece, l, m - 1, false);
    if (Design().SecondSizeSetEnabled) {
        MoveLineEndOntoOutline(*piece, l, 0, true);
        MoveLineEndOntoOutline(*piece, l, m - 1, true);
    }
    l.InvalidateCaches();
    // The ends may have moved by a different amount at each size, so the stretches next to them
    // are graded again unless a grade point already fixes them.
    if (!l.IsGradePoint(1))
        l.GradeRunAfter(1);
    if (!l.IsGradePoint(m - 2))
        l.GradeRunAfter(m - 2);
    CContourPoint* v = InsertAtLineEnd(*piece, l, 0);
    CContourPoint* w = InsertAtLineEnd(*piece, l, m - 1);
    b->SetCurve(0);
    b->SetGradePoint(1);
    const CFoldLine fold = FoldLineOf(*a, *b);
    // The undo step is already open and the piece changed, so the step is cancelled and not merely
    // left.
    if (!v || !w) {
        AutoReseamFlags() = reseam;
        undo->CancelStep();
        return 0;
    }
    const int iv = v->GetIndex(), ia = a->GetIndex(), iw = w->GetIndex();
    // Tests whether the outline runs from V through A to W, in any of the three rotations, since
    // the numbering may wrap. Indices 2, 5, 9 pass directly and 8, 1, 4 pass through the second
    // test; 9, 5, 2 fail, so the line runs the other way and its ends swap roles.
    const bool forward = (iv <= ia && ia <= iw) || (ia <= iw && iw <= iv) || (iw <= iv && iv <= ia);
    CContourPoint* ea = forward ? v : w;
    CContourPoint* eb = forward ? w : v;

    // The folded region at the base size: E_A forward through A and B to E_B, then the
    // line's inner points back to E_A.
    std::vector<double> rx, ry;
    std::vector<int> rc;
    for (CContourPoint* p = ea;; p = piece->GetNextPoint(p)) {
        rx.push_back(p->GetX());
        ry.push_back(p->GetY());
        rc.push_back(p->IsCurve());
        // The count limit ends the walk even if E_B is never met.
        if (p == eb || rx.size() > static_cast<size_t>(piece->GetPointCount()))
            break;
    }
    for (int k = 1; k <= m - 2; ++k) {
        // The way back must run from E_B to E_A. With 5 points and a forward line the order is 3,
        // 2, 1; for a reversed line it is 1, 2, 3.
        const int i = forward ? m - 1 - k : k;
        double x = 0, y = 0;
        l.GetPointBaseXY(i, &x, &y);
        rx.push_back(x);
        ry.push_back(y);
        rc.push_back(l.IsCurvePoint(i));
    }
    const auto region = CContourPath::FromWorld(rx, ry, 1, rc.data());

    CNotchArray notches;
    // Notches are collected before any mirrored point goes in, while the grade points next to the
    // region are still the original neighbours.
    CopyNotchesOfRange(&notches, piece, piece->PrevGradePoint(ea), a);
    CopyNotchesOfRange(&notches, piece, b, piece->NextGradePoint(eb));

    // The A side, walking back from the point before A down to E_A.
    CContourPoint* last = a;
    // The copies are chained behind A in reverse order, so the outline leaves A along the mirrored
    // side. They go in after A, so this backward walk never meets them.
    for (CContourPoint* p = piece->GetPrevPoint(a);; p = piece->GetPrevPoint(p)) {
        CContourPoint* made = InsertMirror(*piece, *p, last, fold);
        // A width belongs to the segment starting at its point. Reversed, the copy of P starts the
        // segment leading to the copy of P's predecessor, so it takes that predecessor's width.
        made->SetSeamWidth(piece->GetPrevPoint(p)->GetSeamWidth());
        made->SetCornerType(MirrorSeamCornerType(p->GetCornerType(), 1.0));
        if (p == ea) {
            // From the copy of E_A on, the outline follows the mirrored inner line, which carries
            // no seam.
            made->SetSeamWidth(0.0);
            made->SetCornerType(CornerPP);
        }
        last = made;
        if (p == ea)
            break;
    }
    // The inner points continue from the copy of E_A to that of E_B: with 5 points 1, 2, 3 when
    // forward, otherwise 3, 2, 1.
    for (int k = 1; k <= m - 2; ++k)
        last = InsertLineMirror(*piece, l, forward ? k : m - 1 - k, last, fold);
    // The flip is made only around the copying, so that the list gets the turned angles, and it is
    // repeated afterwards because the line itself stays in the piece.
    if (forward)
        l.Contour().FlipNotchAngles(0, 0);
    CopyNotchesOfRange(&notches, &l.Contour(), l.GetPointAt(0), l.GetPointAt(m - 1));
    if (forward)
        l.Contour().FlipNotchAngles(0, 0);
    // The B side, walking back from E_B down to the point after B.
    for (CContourPoint* p = eb;; p = piece->GetPrevPoint(p)) {
        CContourPoint* made = InsertMirror(*piece, *p, last, fold);
        made->SetSeamWidth(piece->GetPrevPoint(p)->GetSeamWidth());
        made->SetCornerType(p == eb ? CornerPP : MirrorSeamCornerType(p->GetCornerType(), 1.0));
        last = made;
        // B itself lies on the fold line and stays as it is; the copy of the point after it is the
        // last one, and it leads on to B.
        if (piece->GetPrevPoint(p) == b)
            break;
    }
    // A now starts the mirrored side, so it takes the width of the segment that used to arrive at
    // it. This waits until the loops are done, as they read the original widths.
    a->SetSeamWidth(piece->GetPrevPoint(a)->GetSeamWidth());

    MirrorNotchList(&notches, fold.first.x1.data(), fold.first.y1.data(), fold.first.x2.data(),
                    fold.first.y2.data());
    // Only now do all the segments exist that the mirrored notches can sit on.
    ReattachNotches(piece, &notches, Design().Tolerance, false, true, false);
    GradeIntermediatePoints(*piece, 0);
    CopyObjectsInRegion(*piece, &l, *region, fold);

    DeselectAllContourPoints(1, piece);
    AutoReseamFlags() = reseam;
    // The seam is rebuilt once, on the finished outline, and only if the saved flags ask for it.
    if (reseam & AutoReseamRebuild)
        ReseamPiece(piece, -1, 0);
    NoteDesignChanged(kDesignGradedNestChanged);
    piece->Recalc(-1, 1, 0);
    RebuildPieceGroup(pieceIndex, 0);
    undo->EndStep();
    return 1;
}

// Leaves the tool before folding, so the board is back in select mode whatever the outcome.
void RunFoldOut()
{
    if (!GetCurrentPiece())
        return;
    SetActiveToolButton(0);
    SetToolMode(ToolModeSelect);
    platform::Window::ReleaseCapture();
    CallHook(PointSelectionHooks().WaitCursor, true);
    SetStatusPaneTextId(1, 0);
    const int done =
        FoldOutPiece(GetCurrentPieceIndex(), FoldOutState().FoldInnerLine, FoldOutState().FoldSegmentStart);
    CallHook(PointSelectionHooks().WaitCursor, false);
    // A declined fold out changed nothing.
    if (done)
        Design().DocumentModified = 1;
    // The fold has changed the outline, so these pointers must not survive into the next use of
    // the tool.
    FoldOutState().FoldSegmentStart = FoldOutState().FoldSegmentEnd = nullptr;
    FoldOutState().FoldInnerLine = nullptr;
}

void FoldOutToolStep(unsigned /*flags*/, int x, int y)
{
    const double wx = BoardViewState().ViewTransform.DeviceToWorldX(x),
                 wy = BoardViewState().ViewTransform.DeviceToWorldY(y);
    const double pick = ToolPickDistance();
    if (ToolModeState().ToolSubState == 0) {
        const int picked = PickPieceAt(x, y, 0);
        if (picked < 0)
            return;
        ActivatePiece(picked, 1, 0, 0);
        Celement* piece = GetCurrentPiece();
        if (!piece || piece->IsTemplate() || piece->GetPointCount() < 3)
            return;
        CContourPoint* first = piece->GetMarkedPointA();
        CContourPoint* second = piece->GetMarkedPointB();
        // A range of two different points that is already selected takes precedence over the click
        // position. This is how a range dragged with the mouse reaches the fold.
        if (first && second && first != second && first->IsSelected() && second->IsSelected()) {
            FoldOutState().FoldSegmentStart = first;
            FoldOutState().FoldSegmentEnd = second;
        } else {
            FoldOutState().FoldSegmentStart = FindFoldSegment(*piece, wx, wy, pick);
            if (!FoldOutState().FoldSegmentStart)
                return;
            FoldOutState().FoldSegmentEnd = piece->GetNextPoint(FoldOutState().FoldSegmentStart);
        }
        ClearPointMarkers();
        AddPointMarker(FoldOutState().FoldSegmentStart->GetX(), FoldOutState().FoldSegmentStart->GetY());
        AddPointMarker(FoldOutState().FoldSegmentEnd->GetX(), FoldOutState().FoldSegmentEnd->GetY());
        ToolModeState().ToolSubState = FoldWaitsForLine;
        ShowStep(LineStatus);
        return;
    }
    if (ToolModeState().ToolSubState != FoldWaitsForLine)
        return;
    Celement* piece = GetCurrentPiece();
    if (!piece || piece->GetPointCount() < 3)
        return;
    // The piece may have changed between the clicks. If either end is no longer on its outline the
    // pick is abandoned and the tool starts over.
    if (!FoldOutState().FoldSegmentStart || !ContourHoldsPoint(*piece, FoldOutState().FoldSegmentStart) ||
        !ContourHoldsPoint(*piece, FoldOutState().FoldSegmentEnd)) {
        FoldOutState().FoldSegmentStart = nullptr;
        ToolModeState().ToolSubState = 0;
        CancelToolStep();
        platform::Window::ReleaseCapture();
        return;
    }
    FoldOutState().FoldInnerLine = FindFoldInnerLine(
        *piece, wx, wy, FoldOutState().FoldSegmentStart->GetX(), FoldOutState().FoldSegmentStart->GetY(),
        FoldOutState().FoldSegmentEnd->GetX(), FoldOutState().FoldSegmentEnd->GetY(), pick);
    // A miss keeps the fold segment and the sub state, so the user can simply click again for the
    // line.
    if (!FoldOutState().FoldInnerLine)
        return;
    DeselectWholePiece(*piece);
    const Cpoint_type at(wx, wy);
    FoldOutState().FoldInnerLine->Select(1, &at);
    RunFoldOut();
    ClearPointMarkers();
}

void FoldOutToolMouse(unsigned flags, int x, int y)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    // A press on a contour point starts a range dragged along the outline.
    if (ToolModeState().ToolSubState == 0) {
        if (CContourPoint* p = ContourPointAt(*piece, x, y)) {
            DeselectAllContourPoints(1, piece);
            // The range starts as the single pressed point and is widened on release.
            SelectContourPointRange(p, p, 0, 1, 1);
            FoldOutState().RangePickStart = p;
            ToolModeState().ToolSubState = RangePickRunning;
            return;
        }
    }
    FoldOutToolStep(flags, x, y);
}

void InstallFoldOutTool()
{
    ToolHandlers().click[ToolModeFoldOut] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            FoldOutToolMouse(flags, x, y);
    };
    // The release slot is indexed by sub state, a number other tools may use too, so the earlier
    // handler is called first and the rest runs only in this tool's mode.
    auto release = BoardMouseHooks().release[RangePickRunning];
    BoardMouseHooks().release[RangePickRunning] = [release](unsigned flags, int x, int y) {
        CallHook(release, flags, x, y);
        if (ToolModeState().ToolMode != ToolModeFoldOut)
            return;
        Celement* piece = GetCurrentPiece();
        CContourPoint* end = piece ? ContourPointAt(*piece, x, y) : nullptr;
        // Only a release on a different point makes a range, and the start must still be on the
        // current piece's outline.
        if (piece && end && FoldOutState().RangePickStart && end != FoldOutState().RangePickStart &&
            ContourHoldsPoint(*piece, FoldOutState().RangePickStart))
            SelectContourPointRange(FoldOutState().RangePickStart, end, 0, 1, 1);
        FoldOutState().RangePickStart = nullptr;
        platform::Window::ReleaseCapture();
        ClearToolPreview(0);
        // The sub state has to be 0 before the call below, which then takes the release as the
        // first click and picks up the range just selected.
        ToolModeState().ToolSubState = 0;
        FoldOutToolStep(flags, x, y);
    };
    auto cancel = ToolHandlers().cancelStep;
    ToolHandlers().cancelStep = [cancel] {
        CallHook(cancel);
        if (ToolModeState().ToolMode != ToolModeFoldOut)
            return;
        // Cancelling drops both ends of the fold segment, so a later click cannot continue from an
        // abandoned pick.
        FoldOutState().FoldSegmentStart = FoldOutState().FoldSegmentEnd = nullptr;
        CancelTwoClickTool(ToolDispatchState().CancelledToolState, ToolStatus);
    };
}
