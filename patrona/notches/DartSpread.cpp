/*
 * Cuts a piece open or closes a dart by turning runs of its outline rigidly about a pivot on the
 * opposite edge. Opening goes from the row function through the single-dart function, which finds
 * the pivot, to SpreadAtPoint, which doubles the cut point and turns the sides. Closing runs from
 * CloseDart, which evens the legs and takes the dart off its chain, to CloseDartGeometry, which
 * turns both sides until the mouth shuts. TurnRun does the turning for both directions and drops
 * the cached size paths, so a later line search sees the moved outline. Notches are placed again
 * once the points have settled.
 */
#include "patrona/notches/DartSpread.h"

#include <cmath>
#include <numbers>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "patrona/grading/PointInsertion.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartConstruct.h"
#include "patrona/notches/DartLegs.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// The angle that opens a chord of `width` at `distance` from the centre; 0 when it cannot.
double OpeningAngle(double width, double distance)
{
    if (width < 0.001 || distance <= 0.0 || width > 2.0 * distance)
        return 0.0;
    // From chord = 2 * distance * sin(angle / 2). A width of 2 at distance 2 gives asin(0.5), 30
    // degrees, doubled to 60. Past twice the distance asin has no value, hence the test above.
    return 2.0 * std::asin(width / (2.0 * distance));
}

// The run from `first` forward to `last` (both included) turned about the pivot's place in
// every size, by a per-size angle of each set.
void TurnRun(Celement& piece, CContourPoint* first, CContourPoint* last, const CContourPoint& pivot,
             const std::vector<double>& angles, const std::vector<double>& angles2)
{
    const CDesignContext& d = Design();
    const int n1 = std::max(d.SizeCount, 1), n2 = std::max(d.SecondSetSizeCount, 1);
    // The centres are read before the loop, so they would hold even if the pivot itself lay in the
    // run.
    std::vector<double> cx(n1), cy(n1), cx2(n2), cy2(n2);
    for (int s = 0; s < n1; ++s) {
        const Cpoint_type c = PositionAt(pivot, s);
        cx[s] = c.x, cy[s] = c.y;
    }
    // Without a second size set the pivot's base-size place fills these tables, so RotatePerSize
    // still gets valid arrays.
    for (int s = 0; s < n2; ++s) {
        const Cpoint_type c =
            d.SecondSizeSetEnabled ? PositionAt(pivot, s, true) : PositionAt(pivot, d.BaseSizeIndex);
        cx2[s] = c.x, cy2[s] = c.y;
    }
    // The end test comes after the turning, so a run of one point is turned once. The loop stops
    // only at last, which must therefore be on the same piece; a run whose last comes before first
    // in index order goes round the contour's end.
    for (CContourPoint* p = first;; p = piece.GetNextPoint(p)) {
        p->RotatePerSize(angles.data(), angles2.data(), cx.data(), cy.data(), cx2.data(), cy2.data());
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            o->RotatePerSize(angles, angles2, cx, cy, cx2, cy2);
        if (p == last)
            break;
    }
    piece.InvalidatePaths();
}

// The same angle in every size of both sets.
void TurnRun(Celement& piece, CContourPoint* first, CContourPoint* last, const CContourPoint& pivot,
             double angle)
{
    // A side with no width to open, such as the start side of a spread dart, leaves here and keeps
    // its place.
    if (angle == 0.0)
        return;
    const CDesignContext& d = Design();
    TurnRun(piece, first, last, pivot, std::vector<double>(std::max(d.SizeCount, 1), angle),
            std::vector<double>(std::max(d.SecondSetSizeCount, 1), d.SecondSizeSetEnabled ? angle : 0.0));
}

// The crossing of the line through a and m with the outline at a size that lies farthest
// beyond a; false when the line misses the outline.
bool FarCrossing(Celement& piece, int size, const Cpoint_type& a, const Cpoint_type& m, Cpoint_type& out,
                 int* segment = nullptr)
{
    CContourPath* path = piece.GetSizePath(size);
    if (!path)
        return false;
    CPathIntersection* chain = path->IntersectLine(a.x, a.y, m.x, m.y);
    bool found = false;
    double best = 0.0;
    for (const CPathIntersection* c = chain; c; c = c->Next()) {
        // The dot product with the direction from m to a ranks the crossings. With a = (0, 5) and
        // m = (0, 0), a crossing at (0, 20) scores 5 * 15 = 75 and one at (0, 0) scores -25, so
        // the first wins. A lone crossing behind a is still accepted.
        const double beyond = (a.x - m.x) * (c->GetX() - a.x) + (a.y - m.y) * (c->GetY() - a.y);
        if (!found || beyond > best) {
            found = true;
            best = beyond;
            out = {c->GetX(), c->GetY()};
            if (segment)
                *segment = c->GetSegmentIndex();
        }
    }
    // The chain belongs to the caller of IntersectLine; the winner's values were copied out above,
    // so it can go.
    if (chain)
        chain->DeleteChain();
    return found;
}

}  // namespace

bool SpreadAtPoint(Celement& piece, CContourPoint* p, CContourPoint* v, double startWidth, double endWidth,
                   double distance)
{
    if (!p || !v || p == v || (startWidth < 0.001 && endWidth < 0.001))
        return false;
    const double a1 = OpeningAngle(startWidth, distance), a2 = OpeningAngle(endWidth, distance);
    const Cpoint_type at = PositionAt(*p, Design().BaseSizeIndex);
    // The duplicate goes right behind p, which makes p the end of one side and f the start of the
    // other.
    CContourPoint* f =
        InsertPiecePoint(p, at.x, at.y, &piece, PointInsertOptions{.keepNotches = true, .noRegrade = true});
    if (!f)
        return false;
    f->SetSelected(0);
    CGradedValueArray xs, ys, xs2, ys2;
    // The insertion was given the base-size place; copying the graded positions puts f exactly on
    // p in the other sizes too, so the gap is zero before the turn.
    p->GetPositionsPerSize(xs, ys);
    f->SetPositionsPerSize(xs, ys);
    if (Design().SecondSizeSetEnabled) {
        p->GetPositionsPerSizeSecondSet(xs2, ys2);
        f->SetPositionsPerSizeSecondSet(xs2, ys2);
    }
    // V lies in neither run, so it stays put while the sides turn in opposite senses. With widths
    // 0 and 2 at distance 2, p's side keeps its place and f's side turns by -60 degrees.
    TurnRun(piece, piece.GetNextPoint(v), p, *v, a1);
    TurnRun(piece, f, piece.GetPrevPoint(v), *v, -a2);
    ReplacePieceNotches(piece, 1, 0);
    piece.Recalc(-1, 1, 0);
    return true;
}

Cmatper* SpreadDartAtPoint(Celement& piece, CContourPoint* p, double angleDegrees, double drillDistance,
                           double depth, double width, const CSpreadDartValues& values)
{
    if (!p || piece.GetPointCount() < 3)
        return nullptr;
    const CDesignContext& d = Design();
    const int base = d.BaseSizeIndex;
    const Cpoint_type pb = PositionAt(*p, base);
    CContourPath* path = piece.GetSizePath(base);
    if (!path)
        return nullptr;
    // The tangent from just before P on the segment that ends there to just after it on
    // the one that starts there (along curves where the segments are curved).
    const int i = p->GetIndex();
    // Sampling on both sides of P averages the direction at a corner, where the two segments
    // disagree.
    const Cpoint_type before = path->PointOnSegmentAtDistance(i, d.Tolerance, 0),
                      after = path->PointOnSegmentAtDistance(i, d.Tolerance, 1);
    const Cpoint_type t{after.x - before.x, after.y - before.y};
    const Cpoint_type normal{t.y, -t.x};
    const double nl = std::hypot(normal.x, normal.y);
    // The samples coincide, for instance where the outline doubles back on itself, and there is no
    // normal to follow.
    if (nl < 0.001)
        return nullptr;
    const Cpoint_type turned = RotateVector(normal, angleDegrees * 3.141592653589793 / 180.0);
    // Turning keeps the vector's length, so dividing by nl gives a unit axis and q lies at the
    // dart's depth from P.
    const Cpoint_type q{pb.x + depth * turned.x / nl, pb.y + depth * turned.y / nl};

    // The far crossing of the axis with the outline becomes the pivot.
    CPathIntersection* chain = path->IntersectLine(q.x, q.y, pb.x, pb.y);
    const CPathIntersection* far = nullptr;
    double best = 0.0;
    for (const CPathIntersection* c = chain; c; c = c->Next()) {
        // Crossings are ranked by their reach from P towards q. With P at (0, 0), q at (0, -5) and
        // crossings at y = 0, -8 and -20 the values are 0, 40 and 100, so the axis runs through to
        // the farthest edge, even across a concave piece.
        const double along = (c->GetX() - pb.x) * (q.x - pb.x) + (c->GetY() - pb.y) * (q.y - pb.y);
        if (!far || along > best) {
            far = c;
            best = along;
        }
    }
    if (!far) {
        if (chain)
            chain->DeleteChain();
        return nullptr;
    }
    // far points into the chain, so its place and segment are copied before the chain is deleted.
    const Cpoint_type vb{far->GetX(), far->GetY()};
    const int segment = far->GetSegmentIndex();
    chain->DeleteChain();
    // The double remainder brings any segment number into range: with 8 points, -1 becomes 7 and 8
    // becomes 0.
    CContourPoint* after0 =
        piece.GetPointAt(((segment % piece.GetPointCount()) + piece.GetPointCount()) % piece.GetPointCount());
    CContourPoint* v = InsertPiecePoint(after0, vb.x, vb.y, &piece, PointInsertOptions{.keepNotches = true});
    if (!v || Distance(vb, pb) < d.Tolerance)
        return nullptr;
    v->SetSelected(0);
    const double distance = Distance(vb, pb);
    // The start width of 0 keeps P and its side in place; the whole opening comes from turning the
    // duplicate's side. A width below 0.001 is refused here, when the pivot is already in the
    // outline.
    if (!SpreadAtPoint(piece, p, v, 0.0, width, distance))
        return nullptr;
    // SpreadAtPoint left the duplicate directly behind p, so p and f are now the two ends of the
    // mouth.
    CContourPoint* f = piece.GetNextPoint(p);
    const Cpoint_type fb = PositionAt(*f, base), vNow = PositionAt(*v, base);
    const Cpoint_type m{(pb.x + fb.x) / 2.0, (pb.y + fb.y) / 2.0};
    const double mv = Distance(vNow, m);
    // The dart point is measured from the middle of the opened mouth, not from P. With the middle
    // at (0, 0), the pivot at (0, -20) and depth 5 it falls on (0, -5).
    const Cpoint_type apex =
        mv > 0.0 ? Cpoint_type{m.x + (vNow.x - m.x) * depth / mv, m.y + (vNow.y - m.y) * depth / mv} : m;
    if (values.keepShape)
        KeepDartShapeInAllSizes(piece, *p, *f, apex.x, apex.y, true);
    return BuildDart(p, f, values.overlap, apex.x, apex.y, &piece, values.drillMode, drillDistance,
                     values.drillRadius, values.layer, "");
}

void TrueAllDarts(Celement& piece)
{
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        // Other attached objects fail the cast and are passed over; a dart whose legs already
        // agree isn't touched.
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* dart = dynamic_cast<Cmatper*>(o); dart && !CheckDartLegs(*dart, piece, *p, nullptr))
                dart->EqualizeLegs(piece, *p, DartLegsBisector);
    }
}

void CloseDartGeometry(CContourPoint* s, CContourPoint* e, Celement& piece, const CPointPosition& dartPoint,
                       CContourPoint** pivotOut)
{
    if (pivotOut)
        *pivotOut = nullptr;
    if (!s || !e || s == e)
        return;
    const CDesignContext& d = Design();
    const int base = d.BaseSizeIndex;
    RemovePointsBetween(s, e, &piece);
    // Reads the ends afresh on each call, so it gives the mouth's middle as the points stand at
    // that moment.
    auto mid = [&](int size) {
        const Cpoint_type a = PositionAt(*s, size), b = PositionAt(*e, size);
        return Cpoint_type{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    };
    const Cpoint_type a = PositionAt(dartPoint, base), m = mid(base);
    // With the dart point on the mouth there is no centre line to give a direction.
    if (Distance(a, m) < d.Tolerance)
        return;
    Cpoint_type at;
    int segment = -1;
    if (!FarCrossing(piece, base, a, m, at, &segment))
        return;
    const int n = piece.GetPointCount();
    CContourPoint* v = InsertPiecePoint(piece.GetPointAt(CContourPath::Wrap(segment, n)), at.x, at.y, &piece,
                                        PointInsertOptions{.keepNotches = true});
    if (!v)
        return;
    v->SetSelected(0);
    // The pivot's place in the other sizes from their own centre lines.
    std::vector<Cpoint_type> places(static_cast<size_t>(std::max(d.SizeCount, 1)));
    for (int size = 0; size < d.SizeCount; ++size) {
        places[size] = PositionAt(*v, size);
        const Cpoint_type as = PositionAt(dartPoint, size), ms = mid(size);
        Cpoint_type here;
        if (size != base && Distance(as, ms) >= d.Tolerance && FarCrossing(piece, size, as, ms, here))
            places[size] = here;
    }
    for (int size = 0; size < d.SizeCount; ++size)
        v->SetXYAtSize(size, places[size].x, places[size].y);
    piece.InvalidatePaths();
    // Each side turns by half the opening about the pivot.
    std::vector<double> half(static_cast<size_t>(std::max(d.SizeCount, 1)), 0.0), minus(half.size(), 0.0);
    const std::vector<double> none(static_cast<size_t>(std::max(d.SecondSetSizeCount, 1)), 0.0);
    for (int size = 0; size < d.SizeCount; ++size) {
        const Cpoint_type pv = PositionAt(*v, size), ps = PositionAt(*s, size), pe = PositionAt(*e, size);
        // Seen from the pivot, with s at 80 degrees and e at 100 the turn is 20: s's side goes
        // +10, e's side -10, and both end at 90. The difference of two atan2 results can be off by
        // a full turn, hence TurnStep.
        const double turn =
            TurnStep(std::atan2(pe.y - pv.y, pe.x - pv.x) - std::atan2(ps.y - pv.y, ps.x - pv.x));
        half[size] = turn / 2.0;
        minus[size] = -turn / 2.0;
    }
    TurnRun(piece, piece.GetNextPoint(v), s, *v, half, none);
    TurnRun(piece, e, piece.GetPrevPoint(v), *v, minus, none);
    TrueAllDarts(piece);
    // S takes E's place: what starts at E (the next dart of a row, an axis) goes on from S
    // rather than going with E. Off E while it goes, its span then counted from S.
    std::vector<CAttachedObject*> carried;
    while (CAttachedObject* o = e->GetFirstAttached()) {
        // The head moves on before Unlink, while the object still knows its successor.
        e->SetFirstAttached(o->GetNextAttached());
        o->Unlink();
        carried.push_back(o);
    }
    piece.RemovePoint(e, 1, 0, 0, 0);
    // Each object goes in front of the head, so walking backwards keeps their order: A and B
    // carried to a chain holding X give A, B, X.
    for (auto it = carried.rbegin(); it != carried.rend(); ++it) {
        CAttachedObject* o = *it;
        // A backward span reached S from E in its first step.
        if (o->GetSpan() < 0)
            o->SetSpan(o->GetSpan() + 1);
        if (o->GetSpan() == 0) {
            delete o;
            continue;
        }
        if (CAttachedObject* head = s->GetFirstAttached())
            o->InsertBefore(head);
        s->SetFirstAttached(o);
    }
    ReplacePieceNotches(piece, 1, 0);
    if (pivotOut)
        *pivotOut = v;
}

void CloseDart(Celement& piece, CContourPoint* start, Cmatper* dart, CContourPoint** pivotOut)
{
    if (pivotOut)
        *pivotOut = nullptr;
    if (!start || !dart)
        return;
    // Half turns about the pivot bring the two ends onto each other only when the legs are equally
    // long.
    if (!CheckDartLegs(*dart, piece, *start, nullptr))
        dart->EqualizeLegs(piece, *start, DartLegsBisector);
    CContourPoint* e = start;
    // An offset of 2 takes two steps, one of -3 takes a single step.
    for (int i = 0; i < std::max(1, dart->GetPointOffset()); ++i)
        e = piece.GetNextPoint(e);
    // Off its chain while the points it spans go, so that their removal leaves it alone;
    // it hangs on its start point again afterwards.
    if (start->GetFirstAttached() == dart)
        start->SetFirstAttached(dart->GetNextAttached());
    dart->Unlink();
    CloseDartGeometry(start, e, piece, dart->DartPoint(), pivotOut);
    // The dart returns as the head, in front of whatever came over from the end point, also when
    // the closing stopped early.
    if (CAttachedObject* head = start->GetFirstAttached())
        dart->InsertBefore(head);
    start->SetFirstAttached(dart);
}

namespace {

// Whether a dart from index s to e (forward) overlaps the run i1..i2 of n points.
bool OverlapsRun(int s, int e, int i1, int i2)
{
    if (i1 == i2)
        return false;
    const bool wraps = e < s;
    // Sharing just an end point isn't an overlap: against the run 3..7 a dart 2-4 counts, while
    // 1-3 and 7-9 don't.
    if (i1 < i2)
        return (i1 <= s && s < i2) || (i1 < e && e <= i2) || (wraps && (s <= i1 || e >= i2));
    // Here the run passes index 0, so a dart is clear of it only inside the rest, i2..i1. For the
    // run 8..2, darts 4-6 and 2-8 are clear, and one from 9 to 1 overlaps.
    return !(!wraps && i2 <= s && e <= i1);
}

void RemoveDartsOverlapping(Celement& piece, int i1, int i2)
{
    const int n = piece.GetPointCount();
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        for (CAttachedObject* o = p->GetFirstAttached(); o;) {
            // Taken first, because the dart may be deleted before the loop moves on.
            CAttachedObject* next = o->GetNextAttached();
            if (auto* dart = dynamic_cast<Cmatper*>(o)) {
                const int k = dart->GetPointOffset();
                // A backward dart is turned into forward order: at index 1 of 10 points with
                // offset -2 it runs from 9 to 1. Points aren't removed here, so the indices stay
                // valid throughout.
                const int s = k >= 0 ? i : (i + k + n) % n;
                const int e = (s + std::abs(k)) % n;
                if (OverlapsRun(s, e, i1, i2)) {
                    if (p->GetFirstAttached() == dart)
                        p->SetFirstAttached(next);
                    dart->Unlink();
                    delete dart;
                }
            }
            o = next;
        }
    }
}

}  // namespace

void InsertDartsAlongRange(Celement& piece, CContourPoint* first, CContourPoint* last,
                           const CDartRowValues& row)
{
    if (!first || !last)
        return;
    RemoveDartsOverlapping(piece, first->GetIndex(), last->GetIndex());
    const int count = std::max(1, row.count);
    const int base = Design().BaseSizeIndex;
    // A single dart goes at first with the row's starting values; last and the last values have no
    // part in it.
    if (count == 1) {
        SpreadDartAtPoint(piece, first, row.angle, row.drillDistance, row.depth, row.width, row.dart);
        piece.RemoveCollinearPoints(0.0, 0, 0, 0);
        return;
    }
    // Measured after the overlapping darts are gone and before the first cut. A run of 30 with 4
    // darts gives steps of 10.
    const double step = piece.LengthBetweenPoints(base, first, last, 1) / (count - 1);
    const double steps = count - 1;
    double angle = row.angle, drill = row.drillDistance, width = row.width, depth = row.depth;
    CContourPoint* p = first;
    for (int i = 0; i < count - 1; ++i) {
        Cmatper* dart = SpreadDartAtPoint(piece, p, angle, drill, depth, width, row.dart);
        // The final dart is placed at last itself after the loop, so rounding in the steps can't
        // shift it.
        if (i == count - 2)
            break;
        // Each value grows by an equal share per gap: angles from 0 to 30 over 4 darts run 0, 10,
        // 20, and the last dart takes its 30 straight from the row.
        angle += (row.lastAngle - row.angle) / steps;
        drill += (row.lastDrillDistance - row.drillDistance) / steps;
        width += (row.lastWidth - row.width) / steps;
        depth += (row.lastDepth - row.depth) / steps;
        // Going on from the dart's end point leaves the new mouth out of the next step. When no
        // dart was made, the step counts from p.
        if (dart)
            if (CContourPoint* end = dart->FindEndPoint(piece, *p))
                p = end;
        double remainder = 0.0;
        Cpoint_type at;
        CContourPoint* from = piece.PointAtDistanceFrom(p, base, step, remainder, at);
        if (!from)
            break;
        CContourPoint* made =
            InsertPiecePoint(from, at.x, at.y, &piece,
                             PointInsertOptions{.project = true, .keepNotches = true, .reuseExisting = true});
        if (!made)
            break;
        p = made;
    }
    SpreadDartAtPoint(piece, last, row.lastAngle, row.lastDrillDistance, row.lastDepth, row.lastWidth,
                      row.dart);
    // Done after the whole row, since p and last must stay valid while the darts are being placed.
    piece.RemoveCollinearPoints(0.0, 0, 0, 0);
}
