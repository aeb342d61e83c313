/*
 * Turns the region gathered by the build tool into a piece of the design, as one undo step.
 * BuildPieceFromRegion hands the scratch piece to PreparePiece, which orients, cleans, grades and
 * notches it, copies in the internals of other pieces that lie inside and gives it a base line.
 * Only a piece that passes is added to the piece array and activated; a failure cancels the step
 * and restores the current piece index. The work runs on the shared tool state, and every exit
 * goes through ReturnToIdle, which clears the saved region and outline.
 */
#include "patrona/edittools/BuildPieceMake.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/BuildPieceCells.h"
#include "patrona/edittools/BuildPieceNotches.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"

namespace {

constexpr unsigned BuildStepName = 60110;
constexpr int BuildPieceMode = 44;
constexpr int IdleStatus = 60573;

// Only the result 1 counts as inside; any other answer of ContainsPoint is treated as not inside.
bool StrictlyInside(CContourPath& outline, double x, double y)
{
    return outline.ContainsPoint(x, y, 0.0, Design().Tolerance) == 1;
}

// A piece that can join the design: three points or more, every position of every size
// a number, and an outline that encloses an area at the base size.
bool Sound(const Celement& piece)
{
    const int n = piece.GetPointCount();
    if (n < 3)
        return false;
    const CDesignContext& d = Design();
    for (int i = 0; i < n; ++i) {
        const CContourPoint& p = *piece.GetPointAt(i);
        for (int set = 0; set < (d.SecondSizeSetEnabled ? 2 : 1); ++set)
            for (int s = 0; s < (set ? d.SecondSetSizeCount : d.SizeCount); ++s) {
                double x = 0, y = 0;
                p.GetXYAtSize(s, &x, &y, nullptr, set == 1);
                if (!std::isfinite(x) || !std::isfinite(y))
                    return false;
            }
    }
    // Shoelace sum over the base-size points: it gives twice the signed area, with straight lines
    // between points even where the outline is curved. The sign depends on direction, so fabs lets
    // either direction pass, as Sound also runs before EnsureClockwise. With a tolerance of 0.5
    // the area has to exceed 0.25.
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const CContourPoint& a = *piece.GetPointAt(i);
        const CContourPoint& b = *piece.GetPointAt((i + 1) % n);
        area += a.GetX() * b.GetY() - b.GetX() * a.GetY();
    }
    return std::fabs(area) / 2 > d.Tolerance * d.Tolerance;
}

// The base line moved onto the middle of the piece's base-size box, without grading.
void CentreUngradedBaseLine(Celement& piece, CspLine& line)
{
    // The piece needs at least one point, since the box starts from the first; PreparePiece has
    // already passed it through Sound.
    const CDesignContext& d = Design();
    double x0 = piece.GetFirstPoint()->GetX(), x1 = x0, y0 = piece.GetFirstPoint()->GetY(), y1 = y0;
    for (int i = 1; i < piece.GetPointCount(); ++i) {
        const CContourPoint& q = *piece.GetPointAt(i);
        x0 = std::min(x0, q.GetX());
        x1 = std::max(x1, q.GetX());
        y0 = std::min(y0, q.GetY());
        y1 = std::max(y1, q.GetY());
    }
    const Cpoint_type a = line.EndAt(1, d.BaseSizeIndex), b = line.EndAt(2, d.BaseSizeIndex);
    // The shift is the box middle minus the line's own middle, so length and direction stay. A box
    // of 0..10 by 0..4 has its middle at (5, 2); a line from (1, 1) to (3, 1) has its at (2, 1)
    // and moves by (3, 1).
    line.Move((x0 + x1) / 2 - (a.x + b.x) / 2, (y0 + y1) / 2 - (a.y + b.y) / 2, d.BaseSizeIndex, 0);
    for (int which = 1; which <= 2; ++which) {
        CPointPosition& end = line.End(which);
        for (int s = 0; s < d.SizeCount; ++s)
            if (s != d.BaseSizeIndex) {
                end.SetDX(s, 0);
                end.SetDY(s, 0);
            }
        if (!d.SecondSizeSetEnabled)
            continue;
        // The second size set has its own base index and size count, so its offsets are cleared
        // separately.
        CPointPositionData& second = end.GetSecondSetData();
        for (int s = 0; s < d.SecondSetSizeCount; ++s)
            if (s != d.SecondSetBaseIndex) {
                second.SetDX(s, 0);
                second.SetDY(s, 0);
            }
    }
}

// A crossing point's notches were measured from it before it was graded, when it stood at
// its base place in every size; there they lie where their source put them. Once grading
// moves the crossing, each notch keeps that place: its distance shrinks by how far the
// crossing moved along its segment, in every size.
class CCrossingNotches {
public:
    // Has to be constructed before grading, because it records the places the crossings hold at
    // that moment. Only pending grade points that carry notches and have a distinct next point are
    // kept.
    explicit CCrossingNotches(Celement& piece)
    {
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            CContourPoint* p = piece.GetPointAt(i);
            const CContourPoint* next = piece.GetNextPoint(p);
            if (p->GetPendingGradePoint() && p->GetNotches().GetSize() > 0 && next && next != p)
                held.push_back({p, Places(*p), Places(*next)});
        }
    }
    // Runs after GradeIntermediatePoints and compares the new places with the recorded ones. The
    // held pointers require that no recorded point is removed in between. A second call would
    // subtract the same movement again.
    void Remeasure()
    {
        for (const Held& h : held) {
            const std::vector<Cpoint_type> now = Places(*h.point);
            for (int k = 0; k < h.point->GetNotches().GetSize(); ++k)
                ForEachNotchDistance(*h.point->GetNotches().GetAt(k), [&](double& d, int size, bool second) {
                    const size_t at = Slot(size, second);
                    if (at >= now.size())
                        return;
                    const Cpoint_type& from = h.before[at];
                    const double ux = h.next[at].x - from.x, uy = h.next[at].y - from.y;
                    const double length = std::hypot(ux, uy);
                    // The movement is projected onto the old direction towards the next point, so
                    // sideways movement does not count. With the crossing at (0, 0) and the next
                    // point at (10, 0), a move to (3, 1) turns a distance of 5 into 2. A segment
                    // of zero length has no direction and leaves the distance alone.
                    if (length > 0)
                        d -= ((now[at].x - from.x) * ux + (now[at].y - from.y) * uy) / length;
                });
        }
    }

private:
    struct Held {
        CContourPoint* point;
        std::vector<Cpoint_type> before, next;
    };
    // Index into the lists made by Places, where the second set follows the first: with 5 sizes in
    // the first set, size 2 of the second is at 7.
    static size_t Slot(int size, bool second) { return size_t(second ? Design().SizeCount + size : size); }
    // The point's place in every size of the first set, then of the second when in use.
    static std::vector<Cpoint_type> Places(const CContourPoint& p)
    {
        const CDesignContext& d = Design();
        std::vector<Cpoint_type> out;
        for (int set = 0; set < 2; ++set)
            for (int s = 0; s < (set ? (d.SecondSizeSetEnabled ? d.SecondSetSizeCount : 0) : d.SizeCount);
                 ++s) {
                double x = 0, y = 0;
                p.GetXYAtSize(s, &x, &y, nullptr, set == 1);
                out.emplace_back(x, y);
            }
        return out;
    }
    std::vector<Held> held;
};

// The build's work on the scratch piece before it joins the design; false at the first
// step whose result leaves no sound piece.
bool PreparePiece(Celement& p)
{
    const CDesignContext& d = Design();
    p.SetClosed(1);
    p.InvalidatePaths();
    if (!Sound(p))
        return false;
    p.EnsureClockwise(0);
    if (!p.IsClockwise())
        return false;
    // Removing points can leave fewer than three, hence the new Sound check right after it.
    p.RemoveCollinearPoints(d.Tolerance, 1, 0, 1);
    if (!Sound(p))
        return false;
    CCrossingNotches crossingNotches(p);
    GradeIntermediatePoints(p, 0);
    crossingNotches.Remeasure();
    GradeMarkedPoints(p);
    bool graded = false;
    for (int i = 0; i < p.GetPointCount(); ++i)
        graded = graded || p.GetPointAt(i)->IsGradePoint();
    // Guarantees at least one grade point before MoveNotchesToGradePoints runs.
    if (!graded)
        p.GetFirstPoint()->SetGradePoint(1);
    // Grading has written new positions for the sizes, so they are tested again before notches and
    // internals are built on them.
    if (!Sound(p))
        return false;
    MoveNotchesToGradePoints(p);
    ReplacePieceNotches(p, 1, 0);
    CopyInternalsInside(p);
    if (auto* base = dynamic_cast<CspLine*>(p.FindBaseLine())) {
        CentreUngradedBaseLine(p, *base);
        StoreDefaultLabelPlacement(p);
    } else {
        RebuildBaseLine(p);
    }
    // Holds for both branches above: a piece without a base line is refused.
    if (!p.FindBaseLine())
        return false;
    p.UpdatePreviewPath();
    p.CopySeamPartner(nullptr, 0);
    return Sound(p);
}

void TellBuildFailed()
{
    CallHook(ModelHooks().AppMessageBox, 0,
             LoadResText(PieceFailedStringId, "The piece could not be created."),
             int(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
}

// Back to the idle tool: no region, status text, re-seaming as before the selection.
void ReturnToIdle()
{
    // BuildPieceFromRegion may already have deleted this outline; it nulls the pointer, which
    // makes the second delete do nothing.
    delete BuildPieceState().ToolPathOutline;
    BuildPieceState().ToolPathOutline = nullptr;
    delete BuildPieceState().ToolSavedScratchPiece;
    BuildPieceState().ToolSavedScratchPiece = nullptr;
    ClearToolPreview(0);
    SetToolMode(BuildPieceMode);
    SetStatusPaneTextId(IdleStatus);
    ResumeAutoReseam();
}

}  // namespace

// The average of the contour's points must lie inside, and from three points on also one point or
// one straight segment's middle. For a region of 0..10 squared, a square contour with corners at
// -5 and 15 has its centre (5, 5) inside, but no corner or middle, so it is refused. A contour
// that reaches over the border can still pass.
bool InternalContourInside(const CspContour& contour, CContourPath& outline)
{
    const int n = contour.GetPointCount();
    if (n == 0)
        return false;
    double cx = 0, cy = 0;
    for (int i = 0; i < n; ++i) {
        double x = 0, y = 0;
        contour.GetPointBaseXY(i, &x, &y);
        cx += x / n;
        cy += y / n;
    }
    if (!StrictlyInside(outline, cx, cy))
        return false;
    if (n < 3)
        return true;
    for (int i = 0; i < n; ++i) {
        double x = 0, y = 0;
        contour.GetPointBaseXY(i, &x, &y);
        if (StrictlyInside(outline, x, y))
            return true;
    }
    // A closed contour of 4 points has 4 segments, the last from point 3 back to 0; an open one
    // has 3.
    const int pairs = contour.IsClosed() ? n : n - 1;
    for (int i = 0; i < pairs; ++i) {
        const int j = (i + 1) % n;
        // The middle of the chord need not lie on a curved segment, so it would prove nothing
        // there.
        if (contour.IsCurvePoint(i) || contour.IsCurvePoint(j))
            continue;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        contour.GetPointBaseXY(i, &x1, &y1);
        contour.GetPointBaseXY(j, &x2, &y2);
        if (StrictlyInside(outline, (x1 + x2) / 2, (y1 + y2) / 2))
            return true;
    }
    return false;
}

void CopyInternalsInside(Celement& piece)
{
    if (piece.GetPointCount() < 3)
        return;
    const int base = Design().BaseSizeIndex;
    CContourPath outline(&piece, piece.GetFirstPoint(), piece.GetFirstPoint(), base);
    const CPieceArray* array = Design().PieceArray.get();
    for (int p = 0; array && p < array->GetSize(); ++p) {
        const Celement* other = array->GetAt(p);
        // Only pieces on the board give internals, and the new piece never copies its own.
        if (!other || other == &piece || !other->IsOnBoard())
            continue;
        for (Cspecial_list* s = other->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
            bool inside = false;
            if (const auto* contour = dynamic_cast<const CspContour*>(s)) {
                inside = InternalContourInside(*contour, outline);
            } else if (dynamic_cast<const CspButton*>(s)) {
                Cpoint_type anchor;
                s->GetAnchor(anchor, base, 0);
                inside = StrictlyInside(outline, anchor.x, anchor.y);
            } else if (const auto* circle = dynamic_cast<const CspCircle*>(s)) {
                Cpoint_type c;
                s->GetAnchor(c, base, 0);
                const double r = circle->GetRadius();
                // A circle needs its centre and at least one of these four edge places inside. In
                // a region of 0..10 squared, centre (9, 5) with radius 3 passes through (6, 5);
                // radius 20 puts all four outside, so a circle round the whole region is left out.
                const double around[4][2] = {{c.x + r, c.y}, {c.x - r, c.y}, {c.x, c.y + r}, {c.x, c.y - r}};
                bool edge = false;
                for (const auto& q : around)
                    if (!edge)
                        edge = StrictlyInside(outline, q[0], q[1]);
                inside = edge && StrictlyInside(outline, c.x, c.y);
            }
            // Internals of other kinds leave the flag false and are not copied.
            if (inside) {
                std::unique_ptr<Cspecial_list> clone(s->Clone(0));
                piece.AddSpecial(clone.get(), 0, 0, 0, 0);
            }
        }
    }
}

int BuildPieceFromRegion()
{
    CUndoManager* undo = GetUndoManager();
    CPieceArray* array = Design().PieceArray.get();
    // No undo step is open yet, so there is nothing to cancel, and no message is shown.
    if (!ToolDispatchState().ToolPath || !ToolDispatchState().ToolScratchPiece || !undo || !array) {
        ReturnToIdle();
        return 0;
    }
    delete BuildPieceState().ToolPathOutline;
    BuildPieceState().ToolPathOutline = nullptr;
    platform::Window::ReleaseCapture();
    undo->BeginStep(BuildStepName, 1);
    Celement* p = ToolDispatchState().ToolScratchPiece;
    const int currentBefore = Design().CurrentPieceIndex;
    int index = -1;
    bool added = PreparePiece(*p);
    if (added) {
        index = array->AddPiece(p);
        // Success means the array holds this very piece at the returned index, not merely that an
        // index came back.
        added = index >= 0 && array->GetAt(index) == p;
    }
    if (!added) {
        // Nothing of the attempt stays: the piece leaves the design again, the step goes.
        if (const int at = array->IndexOfExact(p); at >= 0)
            array->RemoveAt(at);
        Design().CurrentPieceIndex = currentBefore;
        undo->CancelStep();
        // The tool is idle again before the message box opens.
        ReturnToIdle();
        TellBuildFailed();
        return 0;
    }
    // CombineRegions deletes whatever this pointer holds when it stores a new scratch piece, so it
    // must not go on pointing at a piece of the design.
    ToolDispatchState().ToolScratchPiece = nullptr;  // the design owns it from here
    p->SetOnBoard(1, 0);
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
    ActivatePiece(index, 1, 0, 0);
    // The flags have to be used here: ReturnToIdle calls ResumeAutoReseam again but drops its
    // result. The reseam also has to come before EndStep to belong to the same undo step.
    if (const int flags = ResumeAutoReseam())
        ReseamPiece(p, flags, 0);
    p->Recalc(-1, 1, 0);
    InvalidateBoard();
    Design().DocumentModified = 1;
    undo->EndStep();
    NoteDesignChanged(kDesignGradedNestChanged);
    ReturnToIdle();
    return 1;
}
