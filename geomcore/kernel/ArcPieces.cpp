/*
 * Cuts an arc where it passes the leftmost or rightmost point of its circle, or gives it a flatter
 * circle, so that no piece turns back in x. Both public split routines run the same Split, which
 * reads the arc into ArcFacts, counts how often it crosses the horizontal through the centre, and
 * builds the pieces through PieceMaker. New pieces stay in unique_ptrs until Install deletes the
 * input and hands them over, so an exception while building leaves the caller's arc in place.
 * RecentreArcMonotone works alone and replaces the segment through its reference.
 */
#include "geomcore/kernel/ArcPieces.h"

#include <cmath>
#include <memory>

#include "geomcore/kernel/TempSegments.h"

namespace {

GeomArc* ViewArc(GeomSegment* segment)
{
    // A null segment and one with no arc view end the same way, in AlgoNoMemory, so callers never
    // test the result.
    auto* arc = segment ? SegmentAs<GeomArc>(*segment) : nullptr;
    if (!arc)
        throw AlgoNoMemory;
    return arc;
}

// A bulge just beyond a half circle is rounding: make it exactly one.
void SetHalfCircle(GeomArc* arc, double u)
{
    arc->bulge = u;
    arc->clockwise = u > 0.0 ? 1 : 0;
    arc->flags |= GeomArc::bulgeValid | GeomArc::clockwiseValid;
    // Centre, angles and radius described the old bulge, so their valid bits are dropped along
    // with the change.
    arc->flags &=
        static_cast<unsigned char>(~(GeomArc::centreValid | GeomArc::anglesValid | GeomArc::radiusValid));
}

// A piece running from an arc end to an extreme point spans at most half a circle, but rounding
// can push its bulge to, say, 1.0000001. u is the source arc's bulge sign as 1 or -1, so the clamp
// keeps the direction. Pieces already flattened to lines are skipped.
void ClampPiece(GeomSegment* piece, double u)
{
    if (piece->kind != GeomKindArc)
        return;
    GeomArc* arc = ViewArc(piece);
    if (std::fabs(arc->GetBulge()) > 1.0)
        SetHalfCircle(arc, u);
}

// Everything the two split routines read of the arc.
struct ArcFacts {
    GeomArc* arc;
    InterfacePoint s, e, c;
    double b, dS, dE, u;
    bool big;
    int n;  // crossings of the horizontal through the centre
    int clockwise;
};

ArcFacts ReadArc(GeomSegment* segment, double tol)
{
    ArcFacts f{};
    f.arc = ViewArc(segment);
    if (!f.arc->Has(GeomArc::clockwiseValid))
        f.arc->CalculateClockwise();
    f.s = *f.arc->start;
    f.e = *f.arc->end;
    f.c = f.arc->GetCentre();
    f.b = f.arc->GetBulge();
    f.clockwise = f.arc->clockwise;
    f.dS = f.s.y - f.c.y;
    f.dE = f.e.y - f.c.y;
    f.big = std::fabs(f.b) > 1.0;
    f.u = f.b > 0.0 ? 1.0 : -1.0;
    // An end exactly level with the centre counts as above it. Up to a half circle, the arc
    // crosses once if its ends lie on different sides. A bigger arc with both ends on one side
    // crosses twice, less one for each end within tol of the horizontal: dS = 3 and dE = 0 give 1,
    // dS = 3 and dE = 2 give 2.
    const bool sameSide = (f.dS >= 0.0) == (f.dE >= 0.0);
    if (!f.big)
        f.n = sameSide ? 0 : 1;
    else if (sameSide)
        f.n = (std::fabs(f.dS) > tol ? 1 : 0) + (std::fabs(f.dE) > tol ? 1 : 0);
    else
        f.n = 1;
    return f;
}

// Builds the pieces over a chain of points; the first and last point objects are the
// arc's own (plain pieces) and the inner ones appended copies.
class PieceMaker {
public:
    PieceMaker(GeomArc* arc, PointDeque* points) : m_arc(arc), m_points(points) {}

    // A point of the chain: 0 the arc's start, 1 its end, otherwise an appended copy.
    InterfacePoint* Append(const InterfacePoint& p)
    {
        if (!m_points)
            return nullptr;
        // Pieces are built on this address, and the first appended point is still used after the
        // second is added, so the container must not move its elements when it grows.
        m_points->push_back(p);
        return &m_points->back();
    }

    GeomSegment* Arc(const InterfacePoint& a, InterfacePoint* pa, const InterfacePoint& b, InterfacePoint* pb,
                     const InterfacePoint& centre, int clockwise)
    {
        // Callers pass each end both as a value and as a pointer. The pointers are used only with
        // a deque; without one Append returned null and the values are used.
        if (m_points)
            return new GeomArc(pa, pb, centre, clockwise);
        return new TempArc(a, b, centre, clockwise);
    }
    GeomSegment* Half(const InterfacePoint& a, InterfacePoint* pa, const InterfacePoint& b,
                      InterfacePoint* pb, double u)
    {
        if (m_points)
            return new GeomArc(pa, pb, u);
        return new TempArc(a, b, u);
    }
    GeomSegment* Line(const InterfacePoint& a, InterfacePoint* pa, const InterfacePoint& b,
                      InterfacePoint* pb)
    {
        if (m_points)
            return new GeomLine(pa, pb);
        return new TempLine(a, b);
    }
    InterfacePoint* Start() const { return m_arc->start; }
    InterfacePoint* End() const { return m_arc->end; }

private:
    GeomArc* m_arc;
    PointDeque* m_points;
};

// Installs the new pieces, deleting the input arc only once they all exist.
short Install(GeomSegment* pieces[3], std::unique_ptr<GeomSegment> made[3], int count)
{
    // From here the arc seen through ArcFacts is gone. The pieces took its end point pointers
    // while it still existed.
    delete pieces[0];
    for (int i = 0; i < count; ++i)
        pieces[i] = made[i].release();
    return static_cast<short>(count);
}

short Split(GeomSegment* pieces[3], double tol, PointDeque* points, bool forOffset)
{
    if (pieces[0] == nullptr || pieces[0]->kind != GeomKindArc)
        return 1;
    ArcFacts f = ReadArc(pieces[0], tol);
    if (forOffset && !IsArcBySagitta(f.s, f.e, f.c, tol))
        return 1;
    if (f.n == 0) {
        // A big arc without a counted crossing has both ends within tol of the horizontal, so it
        // is a half circle up to rounding and is corrected in place.
        if (f.big)
            SetHalfCircle(f.arc, f.u);
        return 1;
    }
    const double r = f.arc->GetRadius();
    // Taking the arc's ends into the minimum and maximum keeps rounding in the radius from leaving
    // an end beyond the extreme point, which would make the piece turn back in x.
    const InterfacePoint left = {std::fmin(std::fmin(f.c.x - r, f.s.x), f.e.x), f.c.y};
    const InterfacePoint right = {std::fmax(std::fmax(f.c.x + r, f.s.x), f.e.x), f.c.y};
    PieceMaker make(f.arc, points);
    std::unique_ptr<GeomSegment> made[3];

    if (f.n == 1) {
        // The sum is twice the x offset of the arc's midpoint from the centre, so its sign tells
        // which extreme the arc passes. With centre (0,0), start (-0.6,-0.8), end (-0.6,0.8) and
        // bulge 0.5 it is -1.2 - 1.6 * 0.5 = -2, hence left.
        const bool toLeft = (f.s.x - f.c.x) + (f.e.x - f.c.x) - (f.dE - f.dS) * f.b <= 0.0;
        const InterfacePoint p = toLeft ? left : right;
        // Cutting at an end would make a piece without length. The test comes before Append, so
        // the deque stays unchanged when the arc is kept whole.
        if (PointsEqual(p, f.s, tol) || PointsEqual(p, f.e, tol))
            return 1;
        InterfacePoint* pp = make.Append(p);
        if (forOffset || IsArcByChord(f.s, p, r, tol))
            made[0].reset(make.Arc(f.s, make.Start(), p, pp, f.c, f.clockwise));
        else
            made[0].reset(make.Line(f.s, make.Start(), p, pp));
        if (forOffset || IsArcBySagitta(p, f.e, f.c, tol))
            made[1].reset(make.Arc(p, pp, f.e, make.End(), f.c, f.clockwise));
        else
            made[1].reset(make.Line(p, pp, f.e, make.End()));
        ClampPiece(made[0].get(), f.u);
        ClampPiece(made[1].get(), f.u);
        return Install(pieces, made, 2);
    }

    // A clockwise arc starting below the centre climbs through the left extreme first. Reversing
    // the direction or starting above swaps the order.
    const bool leftFirst = (f.clockwise == 1) == (f.dS < 0.0);
    const InterfacePoint p1 = leftFirst ? left : right;
    const InterfacePoint p2 = leftFirst ? right : left;
    InterfacePoint* pp1 = make.Append(p1);
    InterfacePoint* pp2 = make.Append(p2);
    if (!forOffset) {
        if (IsArcByChord(f.s, p1, r, tol))
            made[0].reset(make.Arc(f.s, make.Start(), p1, pp1, f.c, f.clockwise));
        else
            made[0].reset(make.Line(f.s, make.Start(), p1, pp1));
        // The two extremes lie opposite each other, so the middle piece is a half circle and needs
        // only the signed unit bulge, no centre.
        made[1].reset(make.Half(p1, pp1, p2, pp2, f.u));
        if (IsArcByChord(p2, f.e, r, tol))
            made[2].reset(make.Arc(p2, pp2, f.e, make.End(), f.c, f.clockwise));
        else
            made[2].reset(make.Line(p2, pp2, f.e, make.End()));
        return Install(pieces, made, 3);
    }
    // A flat end piece is merged into the half circle rather than made a line.
    const bool f1 = IsArcBySagitta(f.s, p1, f.c, tol);
    const bool f3 = IsArcBySagitta(p2, f.e, f.c, tol);
    int count = 0;
    // With both ends flat the single half circle still replaces the input, so a returned count of
    // 1 does not mean that pieces[0] is the same object.
    if (!f1 && !f3) {
        made[count++].reset(make.Half(f.s, make.Start(), f.e, make.End(), f.u));
    } else if (!f1) {
        made[count++].reset(make.Half(f.s, make.Start(), p2, pp2, f.u));
        made[count++].reset(make.Arc(p2, pp2, f.e, make.End(), f.c, f.clockwise));
    } else if (!f3) {
        made[count++].reset(make.Arc(f.s, make.Start(), p1, pp1, f.c, f.clockwise));
        made[count++].reset(make.Half(p1, pp1, f.e, make.End(), f.u));
    } else {
        made[count++].reset(make.Arc(f.s, make.Start(), p1, pp1, f.c, f.clockwise));
        made[count++].reset(make.Half(p1, pp1, p2, pp2, f.u));
        made[count++].reset(make.Arc(p2, pp2, f.e, make.End(), f.c, f.clockwise));
    }
    return Install(pieces, made, count);
}

}  // namespace

short SplitArcMonotone(GeomSegment* pieces[3], double tol, PointDeque* points)
{
    return Split(pieces, tol, points, false);
}

short SplitArcMonotoneForOffset(GeomSegment* pieces[3], double tol, PointDeque* points)
{
    return Split(pieces, tol, points, true);
}

void RecentreArcMonotone(GeomSegment*& segment, double tol, int share)
{
    if (segment == nullptr || segment->kind != GeomKindArc)
        return;
    GeomArc* arc = ViewArc(segment);
    const InterfacePoint s = *arc->start;
    const InterfacePoint e = *arc->end;
    const InterfacePoint c = arc->GetCentre();
    const double hS = c.y - s.y;
    const double hE = c.y - e.y;
    // Only an arc whose ends lie on opposite sides of the centre's horizontal, each by at least
    // tol, is changed.
    if (hS * hE >= 0.0 || std::fabs(hS) < tol || std::fabs(hE) < tol)
        return;
    const InterfacePoint m = arc->Midpoint();
    const InterfacePoint w = UnitVector(c - m);
    // With a level axis, no shift along it can change the centre's height, and the division below
    // would blow up.
    if (std::fabs(w.y) < 1e-12)
        return;
    // Moving the centre along the arc's axis keeps it equally far from both ends. This k changes
    // its height by the smaller end offset: centre (0,0) with ends (-3,4) and (-4,-3) moves to
    // (21,-3), level with the second end, and the radius grows from 5 to 25.
    const double k = std::fmin(std::fabs(hS), std::fabs(hE)) / std::fabs(w.y);
    const InterfacePoint centre = c + k * w;
    const InterfacePoint chordMid = {(s.x + e.x) * 0.5, (s.y + e.y) * 0.5};
    // Radius minus the centre's distance to the chord is the height of the new arc over its chord;
    // at tol or less a line replaces it.
    const bool isArc = VectorLength(s - centre) - VectorLength(chordMid - centre) > tol;
    GeomSegment* replacement = nullptr;
    if (share)
        replacement = isArc ? static_cast<GeomSegment*>(new GeomArc(arc->start, arc->end, centre))
                            : static_cast<GeomSegment*>(new GeomLine(arc->start, arc->end));
    else
        replacement = isArc ? static_cast<GeomSegment*>(new TempArc(s, e, centre))
                            : static_cast<GeomSegment*>(new TempLine(s, e));
    // Deleted last, because the replacement is built from the old arc's end points.
    delete segment;
    segment = replacement;
}
