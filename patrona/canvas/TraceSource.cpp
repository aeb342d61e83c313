/*
 * Finds what lies nearest a click among attached objects, internal lines and contours, and piece
 * outlines, and turns it into a path that starts at the end nearer the click. PickTraceSource
 * clears the previous run, offers candidates piece by piece, then lets the winner's kind choose
 * the builder of the run. The returned path belongs to the caller and comes with one grade flag
 * per path point. TraceSourceState() and TraceNotchList() carry the rest of the result, so they
 * describe the latest pick and must be read before the next one.
 */
#include "patrona/canvas/TraceSource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

CTraceSourceState& TraceSourceState()
{
    static CTraceSourceState state;
    return state;
}

namespace {

// Clears the run of the last pick and deletes its notch copies. The runStart, runEnd and
// grainPiece members keep their values, because ContourRun and StoreRunEnds later write into the
// points that the first two refer to.
void ResetGlobals()
{
    TraceSourceState().runStartGrade = TraceSourceState().runEndGrade = nullptr;
    TraceSourceState().piece = nullptr;
    TraceSourceState().first = TraceSourceState().last = nullptr;
    TraceSourceState().contour = nullptr;
    TraceSourceState().forward = 0;
    TraceNotchList().DeleteAll();
}

}  // namespace

// Gives the contour index at which the nearest segment starts. With fewer than two points or no
// base size path it returns -1 and leaves the distance unwritten, so callers must test the index
// first. On a closed path over 5 points the end index is 5, and a segment number of 5 wraps to 0.
int NearestOutlineSegment(Celement& piece, double x, double y, double& distance)
{
    const int n = piece.GetPointCount();
    CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex);
    if (n < 2 || !path)
        return -1;
    int segment = -1;
    distance = path->NearestPoint(x, y, &segment);
    // The path follows the contour point for point unless darts fold it.
    if (path->GetEndIndex() + 1 == n || (path->IsClosed() && path->GetEndIndex() == n))
        return segment >= 0 ? segment % n : -1;
    // On a folded path the segment numbers no longer match contour points, so the search is
    // repeated on the straight segments of the contour, and its distance replaces the one from the
    // path.
    double fraction = 0.0;
    segment = NearestChord(piece, x, y, distance, fraction);
    return segment;
}

// Holds copies made with new, never the notches of the piece or contour itself, so DeleteAll
// leaves the originals alone.
CNotchArray& TraceNotchList()
{
    static CNotchArray list;
    return list;
}

namespace {

// What the search found nearest the click.
struct CTraceWinner {
    int kind = 0;
    Celement* piece = nullptr;
    // For an attached object this is the index into AttachedSegments, 0 or 1 for the legs of a
    // dart. A line leaves it at -1.
    int segment = -1;                  // outline or internal contour segment
    Cspecial_list* special = nullptr;  // line or internal contour
    CContourPoint* anchor = nullptr;   // attached object's contour point
    CAttachedObject* attached = nullptr;
};

// The segments an attached object traces as, at a size: an axis one, a dart its two legs.
std::vector<std::array<double, 4>> AttachedSegments(const CAttachedObject& o, int size, const Ccont& contour,
                                                    const CContourPoint& anchor)
{
    std::vector<std::array<double, 4>> out;
    if (const auto* dart = dynamic_cast<const Cmatper*>(&o)) {
        double xa[2], ya[2], xb[2], yb[2];
        if (dart->GetLineSegments(size, xa, ya, xb, yb, contour, anchor))
            for (int i = 0; i < 2; ++i)
                out.push_back({xa[i], ya[i], xb[i], yb[i]});
        // A dart without segments at this size ends here with an empty list and is not tried as a
        // single axis.
        return out;
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (o.GetEndPositions(size, x1, y1, x2, y2, contour, anchor))
        out.push_back({x1, y1, x2, y2});
    return out;
}

// Releases the path to the caller, who must delete it. The coordinates and curve flags are
// parallel lists and must be equally long, since the flags are passed on as a bare pointer.
CContourPath* NewRunPath(const std::vector<double>& xs, const std::vector<double>& ys,
                         const std::vector<int>& curves)
{
    CPathOptions options;
    options.liveWindow = BoardViewState().BoardWindow;
    return CContourPath::FromWorld(xs, ys, 0, curves.data(), nullptr, options).release();
}

// The work points take the per-size positions of the run's two ends.
void StoreRunEnds(const std::function<void(int size, double& x1, double& y1, double& x2, double& y2)>& ends)
{
    CGradedValueArray x1, y1, x2, y2;
    // Size 0 is stored even when the size count is 0. A callback that writes nothing for a size
    // leaves its four zeros in place.
    for (int s = 0; s < std::max(1, Design().SizeCount); ++s) {
        double a = 0, b = 0, c = 0, d = 0;
        ends(s, a, b, c, d);
        x1.SetAt(s, a), y1.SetAt(s, b), x2.SetAt(s, c), y2.SetAt(s, d);
    }
    if (TraceSourceState().runStart)
        TraceSourceState().runStart->SetPositionsPerSize(x1, y1);
    if (TraceSourceState().runEnd)
        TraceSourceState().runEnd->SetPositionsPerSize(x2, y2);
}

// A straight two-point run between two ends, from the end nearer the click.
CContourPath* StraightRun(double x, double y, double ax, double ay, double bx, double by, bool& swapped,
                          std::vector<int>& gradeFlags)
{
    // Equal distances also swap. With ends (0,0) and (10,0), a click at (8,0) is 2 from the second
    // end and 8 from the first, so the run starts at (10,0); a click at (5,0) gives the same
    // start.
    swapped = !(std::hypot(bx - x, by - y) > std::hypot(ax - x, ay - y));
    if (swapped)
        std::swap(ax, bx), std::swap(ay, by);
    gradeFlags = {1, 1};
    return NewRunPath({ax, bx}, {ay, by}, {0, 0});
}

// A single curved segment gets its middle: a path of two points would draw a chord.
void AddCurveMiddle(CContourPath* source, std::vector<double>& xs, std::vector<double>& ys,
                    std::vector<int>& curves, std::vector<int>& gradeFlags)
{
    // Expects exactly two entries in each list and inserts into all four, which keeps them
    // parallel. For (0,0) and (10,0) the chord middle (5,0) is moved to the nearest place on the
    // source path; without a source it stays on the chord. The new point is a curve point but no
    // grade point.
    const double mx = (xs[0] + xs[1]) / 2, my = (ys[0] + ys[1]) / 2;
    double ox = mx, oy = my;
    if (source)
        source->NearestPoint(mx, my, nullptr, &ox, &oy);
    xs.insert(xs.begin() + 1, ox);
    ys.insert(ys.begin() + 1, oy);
    curves.insert(curves.begin() + 1, 1);
    gradeFlags.insert(gradeFlags.begin() + 1, 0);
}

// Widens the clicked segment to the whole stretch between its neighbouring grade points, wrapping
// past the last index. With 8 points and grade points 0, 3 and 6, segment 4 gives the run 3, 4, 5,
// 6 and segment 7 gives 6, 7, 0. Fewer than two grade points leave no such stretch, and the result
// is null.
CContourPath* ContourRun(CspContour& contour, int s, double x, double y, std::vector<int>& gradeFlags)
{
    const int n = contour.GetPointCount();
    int l = -1, k = -1;
    for (int i = (s + 1) % n; i != s; i = (i + 1) % n)
        if (contour.IsGradePoint(i)) {
            l = i;
            break;
        }
    if (contour.IsGradePoint(s)) {
        k = s;
    } else {
        for (int i = (s - 1 + n) % n; i != s; i = (i - 1 + n) % n)
            if (contour.IsGradePoint(i)) {
                k = i;
                break;
            }
    }
    if (k < 0 || l < 0 || k == l)
        return nullptr;
    // These two stay in contour order whichever way the run is traced, unlike runStart and runEnd,
    // which follow the direction from the click.
    TraceSourceState().runStartGrade = contour.GetPointAt(k);
    TraceSourceState().runEndGrade = contour.GetPointAt(l);
    std::vector<int> run;
    for (int i = k;; i = (i + 1) % n) {
        run.push_back(i);
        if (i == l)
            break;
        // The break above comes first, so notches held by the closing grade point are not copied.
        // The copies keep contour order even if the run is reversed below.
        for (Cnotch* notch : contour.GetPointAt(i)->GetNotches())
            TraceNotchList().Add(new Cnotch(*notch));
    }
    const CContourPoint* pk = contour.GetPointAt(k);
    const CContourPoint* pl = contour.GetPointAt(l);
    if (!(std::hypot(pl->GetX() - x, pl->GetY() - y) > std::hypot(pk->GetX() - x, pk->GetY() - y)))
        std::reverse(run.begin(), run.end());
    std::vector<double> xs, ys;
    std::vector<int> curves;
    for (int i : run) {
        const CContourPoint* q = contour.GetPointAt(i);
        xs.push_back(q->GetX());
        ys.push_back(q->GetY());
        curves.push_back(q->IsCurve());
        gradeFlags.push_back(q->IsGradePoint() ? 1 : 0);
    }
    if (run.size() == 2 && (curves[0] || curves[1]))
        AddCurveMiddle(contour.Contour().GetSizePath(Design().BaseSizeIndex), xs, ys, curves, gradeFlags);
    const CContourPoint* first = contour.GetPointAt(run.front());
    const CContourPoint* last = contour.GetPointAt(run.back());
    // The contour's points are only read here: their positions at every size and their curve flags
    // go into the work points, and a missing work point is skipped.
    for (auto [end, from] :
         {std::pair{TraceSourceState().runStart, first}, std::pair{TraceSourceState().runEnd, last}}) {
        if (!end)
            continue;
        CGradedValueArray px, py;
        from->GetPositionsPerSize(px, py);
        end->SetPositionsPerSize(px, py);
        end->SetCurve(from->IsCurve());
    }
    TraceSourceState().contour = &contour.Contour();
    return NewRunPath(xs, ys, curves);
}

// Does for the piece outline what ContourRun does for an internal contour, but finds the grade
// points through the piece. It returns null before touching the shared state when the segment has
// no two distinct grade points around it.
CContourPath* OutlineRun(Celement& winner, int segment, double x, double y, std::vector<int>& gradeFlags)
{
    CContourPoint* start = winner.GetPointAt(segment);
    CContourPoint* last = winner.NextGradePoint(start);
    CContourPoint* first = start->IsGradePoint() ? start : winner.PrevGradePoint(start);
    if (!first || !last || first == last)
        return nullptr;
    TraceSourceState().piece = &winner;
    TraceSourceState().first = first;
    TraceSourceState().last = last;
    const int n = winner.GetPointCount();
    std::vector<CContourPoint*> run;
    for (int i = first->GetIndex();; i = (i + 1) % n) {
        run.push_back(winner.GetPointAt(i));
        if (i == last->GetIndex())
            break;
        for (int k = 0; k < winner.GetPointAt(i)->GetNotches().GetSize(); ++k)
            TraceNotchList().Add(new Cnotch(*winner.GetPointAt(i)->GetNotches().GetAt(k)));
    }
    // Records whether the trace follows the contour's own order. A click equally far from both
    // ends counts as backward, matching the tie rule of the other runs.
    TraceSourceState().forward =
        std::hypot(last->GetX() - x, last->GetY() - y) > std::hypot(first->GetX() - x, first->GetY() - y) ? 1
                                                                                                          : 0;
    if (!TraceSourceState().forward)
        std::reverse(run.begin(), run.end());
    std::vector<double> xs, ys;
    std::vector<int> curves;
    for (const CContourPoint* q : run) {
        xs.push_back(q->GetX());
        ys.push_back(q->GetY());
        curves.push_back(q->IsCurve());
        gradeFlags.push_back(q->IsGradePoint() ? 1 : 0);
    }
    if (run.size() == 2 && (run[0]->IsCurve() || run[1]->IsCurve()))
        AddCurveMiddle(winner.GetSizePath(Design().BaseSizeIndex), xs, ys, curves, gradeFlags);
    // Here runStart and runEnd refer to the piece's own contour points in trace order, so no
    // positions are copied; the grade pair keeps contour order.
    TraceSourceState().runStart = run.front();
    TraceSourceState().runEnd = run.back();
    TraceSourceState().runStartGrade = first;
    TraceSourceState().runEndGrade = last;
    return NewRunPath(xs, ys, curves);
}

}  // namespace

CContourPath* PickTraceSource(double x, double y, std::vector<int>& gradeFlags)
{
    ResetGlobals();
    gradeFlags.clear();
    double best = ToolPickDistance();
    const int base = Design().BaseSizeIndex;
    CTraceWinner winner;
    Celement* outlineCandidate = nullptr;
    auto offer = [&](double d, const CTraceWinner& w) {
        if (!(d < best))
            return false;
        best = d;
        winner = w;
        return true;
    };
    CPieceArray* array = Design().PieceArray.get();
    for (int p = 0; array && p < array->GetSize(); ++p) {
        Celement* piece = array->GetAt(p);
        if (!piece || !piece->IsOnBoard())
            continue;
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            CContourPoint* anchor = piece->GetPointAt(i);
            for (CAttachedObject* o = anchor->GetFirstAttached(); o; o = o->GetNextAttached()) {
                const auto segments = AttachedSegments(*o, base, *piece, *anchor);
                for (int k = 0; k < static_cast<int>(segments.size()); ++k) {
                    const auto& g = segments[static_cast<size_t>(k)];
                    offer(DistancePointSegment(g[0], g[1], g[2], g[3], x, y),
                          {TraceKindAttached, piece, k, nullptr, anchor, o});
                }
            }
        }
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
            if (auto* contour = dynamic_cast<CspContour*>(s)) {
                CContourPath* path = contour->Contour().GetSizePath(base);
                const int n = contour->GetPointCount();
                if (!path || n < 2)
                    continue;
                int segment = 0;
                const double d = path->NearestPoint(x, y, &segment);
                offer(d, {TraceKindContour, piece, CContourPath::Wrap(segment, n), s, nullptr, nullptr});
            } else if (dynamic_cast<CspLine*>(s)) {
                offer(s->DistanceTo(x, y, base), {TraceKindLine, piece, -1, s, nullptr, nullptr});
            }
        }
        double d = 0.0;
        const int segment = NearestOutlineSegment(*piece, x, y, d);
        // The index test has to precede the offer: without an outline segment the distance is
        // still 0.0 and would beat the other candidates.
        if (segment >= 0 && offer(d, {TraceKindOutline, piece, segment, nullptr, nullptr, nullptr})) {
            // Follows the outline that led at some moment of the search, even if an object of a
            // later piece turns out nearer and wins.
            TraceSourceState().grainPiece = piece;
            outlineCandidate = piece;
        }
    }
    CContourPath* result = nullptr;
    bool swapped = false;
    switch (winner.kind) {
    // Leaves at once, so the path invalidation at the end runs only when an outline led for a
    // while and was then beaten.
    case TraceKindOutline: return OutlineRun(*winner.piece, winner.segment, x, y, gradeFlags);
    case TraceKindContour:
        result = ContourRun(*static_cast<CspContour*>(winner.special), winner.segment, x, y, gradeFlags);
        break;
    case TraceKindLine: {
        Cspecial_list* line = winner.special;
        Cpoint_type a, b;
        line->GetPointPosition(a, base, 1);
        line->GetPointPosition(b, base, 2);
        result = StraightRun(x, y, a.x, a.y, b.x, b.y, swapped, gradeFlags);
        // The direction chosen at the base size is captured and applied to every size, so that
        // start and end mean the same end of the line throughout.
        StoreRunEnds([line, swapped](int s, double& x1, double& y1, double& x2, double& y2) {
            Cpoint_type p, q;
            line->GetPointPosition(p, s, swapped ? 2 : 1);
            line->GetPointPosition(q, s, swapped ? 1 : 2);
            x1 = p.x, y1 = p.y, x2 = q.x, y2 = q.y;
        });
        break;
    }
    case TraceKindAttached: {
        CAttachedObject* o = winner.attached;
        CContourPoint* anchor = winner.anchor;
        Celement* piece = winner.piece;
        const size_t k = static_cast<size_t>(winner.segment);
        // The index is valid here because the search took it from the same call at the base size.
        const auto g = AttachedSegments(*o, base, *piece, *anchor)[k];
        result = StraightRun(x, y, g[0], g[1], g[2], g[3], swapped, gradeFlags);
        StoreRunEnds([=](int s, double& a, double& b, double& c, double& d) {
            const auto segments = AttachedSegments(*o, s, *piece, *anchor);
            // Another size may yield fewer segments than the base size, so the index is checked
            // before use.
            if (k >= segments.size())
                return;
            a = segments[k][0], b = segments[k][1], c = segments[k][2], d = segments[k][3];
            if (swapped)
                std::swap(a, c), std::swap(b, d);
        });
        break;
    }
    default: return nullptr;
    }
    // A failed run must not leave its flags or notch copies behind for a caller that gets null.
    if (!result) {
        ResetGlobals();
        gradeFlags.clear();
    }
    // The outline searched last drew its temporary path on the board.
    if (outlineCandidate)
        outlineCandidate->InvalidatePaths();
    return result;
}

// Goes further than ResetGlobals by also dropping runStart, runEnd and grainPiece. The notch list
// is a separate object, so it needs its own clearing.
void ResetTraceSource()
{
    TraceNotchList().DeleteAll();
    TraceSourceState() = CTraceSourceState();
}
VELMORA_STATE_RESET(Tools, ResetTraceSource);
