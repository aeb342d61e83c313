// The segment pairs made of lines and circular arcs, and the circle-circle solver.
// Nothing here allocates; every case writes at most two records.

#include <cmath>

#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/Intersection.h"

namespace {

void Put(IntersectionRecord& r, const InterfacePoint& p, double r1, double r2)
{
    r.point = p;
    r.ratio1 = r1;
    r.ratio2 = r2;
}

// Writes to two records whatever the count, so out needs room for both.
void MarkBoth(IntersectionRecord* out)
{
    out[0].contact = 1;
    out[1].contact = 1;
}

// Position of p along the line from a by d, measured on the axis where d spans most.
double AxisPosition(const InterfacePoint& p, const InterfacePoint& a, const InterfacePoint& d)
{
    // Dividing by the larger span avoids a tiny divisor on steep and flat lines alike. The result
    // has no sign, so p must not lie behind a: from (0,0) by (10,2), both (5,1) and (-5,-1) give
    // 0.5.
    const double den = std::fabs(d.x) > std::fabs(d.y) ? std::fabs(d.x) : std::fabs(d.y);
    if (den == 0.0)
        return 0.0;
    return std::fabs(d.x) > std::fabs(d.y) ? std::fabs(p.x - a.x) / den : std::fabs(p.y - a.y) / den;
}

double SegmentDistance(GeomSegment* s, const InterfacePoint& p, double tol)
{
    return s->PointDistance(p, tol, nullptr);
}

// Two candidate contacts of a circle crossing: two points, or one tangent point whose two
// computed candidates coincide (then the one that lies on both segments is kept).
short FinishCircleCandidates(IntersectionRecord* out, GeomSegment* a, GeomSegment* b, double tol,
                             bool twoPoints, bool touching)
{
    if (twoPoints) {
        if (touching)
            MarkBoth(out);
        return 2;
    }
    const double eps = tol <= 1e-4 ? 1e-10 : 1e-4;
    auto onBoth = [&](const InterfacePoint& p) {
        return a->ClassifyPoint(p, eps, nullptr) == 0 && b->ClassifyPoint(p, eps, nullptr) == 0;
    };
    // The second candidate replaces the first only when it alone passes; if neither does, the
    // first is still returned.
    if (!onBoth(out[0].point) && onBoth(out[1].point))
        out[0] = out[1];
    return 1;
}

}  // namespace

// ClassifyPoint supplies a side for each end against the other line, 0 meaning on it. The sign
// products p1 and p2 then choose the case: positive for no meeting, negative for ends on opposite
// sides, 0 for an end that lies on the other line.
short IntersectLineLine(IntersectionRecord* out, GeomLine* first, GeomLine* second, double tol)
{
    const InterfacePoint A = *first->start, B = *first->end, G = *second->start, H = *second->end;
    short wA = 0, wB = 0, wG = 0, wH = 0;
    int sA = second->ClassifyPoint(A, tol, &wA);
    const int sB = second->ClassifyPoint(B, tol, &wB);
    int sG = first->ClassifyPoint(G, tol, &wG);
    const int sH = first->ClassifyPoint(H, tol, &wH);
    // Equal sides reached for different reasons (one end off the line, the other on its
    // extension) count as opposite sides.
    if (sA == sB && wA != wB)
        sA = -sB;
    // Negating 0 changes nothing, so ends that lie on the other line keep their class.
    if (sG == sH && wG != wH)
        sG = -sH;
    const int p1 = sA * sB, p2 = sG * sH;
    if (p1 > 0 || p2 > 0)
        return 0;
    const InterfacePoint d1 = B - A, d2 = H - G;
    out[0].contact = 0;
    auto pos1 = [&](const InterfacePoint& p) { return AxisPosition(p, A, d1); };
    auto pos2 = [&](const InterfacePoint& p) { return AxisPosition(p, G, d2); };

    if (p1 < 0 && p2 < 0)
        return CrossLines(A, d1, G, d2, out[0]) ? 1 : 0;
    if (p1 < 0) {  // p2 == 0: an end of the second line lies on the first
        // The second line lies inside the first. A at 0, B at 10, G at 2 and H at 5 give ratios
        // 0.2 and 0.5 on the first, 0 and 1 on the second.
        if (sG == 0 && sH == 0) {
            Put(out[0], G, pos1(G), 0.0);
            Put(out[1], H, pos1(H), 1.0);
            MarkBoth(out);
            return 2;
        }
        // One end rests on the first line between its ends: a single contact at that stored end,
        // left unmarked.
        if (sG == 0)
            Put(out[0], G, pos1(G), 0.0);
        else
            Put(out[0], H, pos1(H), 1.0);
        return 1;
    }
    if (p2 < 0) {  // p1 == 0
        if (sA == 0 && sB == 0) {
            Put(out[0], A, 0.0, pos2(A));
            Put(out[1], B, 1.0, pos2(B));
            MarkBoth(out);
            return 2;
        }
        if (sA == 0)
            Put(out[0], A, 0.0, pos2(A));
        else
            Put(out[0], B, 1.0, pos2(B));
        return 1;
    }

    // Ends of both lines lie on the other line: collinear, or meeting at ends.
    auto near = [tol](const InterfacePoint& p, const InterfacePoint& q) { return PointsEqual(p, q, tol); };
    const bool oA = sA == 0, oB = sB == 0, oG = sG == 0, oH = sH == 0;
    auto two = [&](const InterfacePoint& pa, double a1, double a2, const InterfacePoint& pb, double b1,
                   double b2) {
        Put(out[0], pa, a1, a2);
        Put(out[1], pb, b1, b2);
        MarkBoth(out);
        return short(2);
    };
    auto one = [&](const InterfacePoint& p, double r1, double r2) {
        Put(out[0], p, r1, r2);
        return short(1);
    };
    // The flags tell which ends lie on the other line, near tells which of them coincide. The
    // arguments of two and one are a point, its ratio on the first line and its ratio on the
    // second; shared ends get exactly 0 or 1, the rest a position from pos1 or pos2.
    if (oB) {
        if (oA) {
            // Both lines cover the same stretch, in the same direction or reversed; reversed, A
            // has ratio 1 on the second line and B has 0.
            if (oH && oG)
                return near(A, G) ? two(A, 0, 0, B, 1, 1) : two(A, 0, 1, B, 1, 0);
            if (oH)
                return near(A, H) ? two(A, 0, 1, B, 1, pos2(B)) : two(A, 0, pos2(A), B, 1, 1);
            if (oG)
                return near(A, G) ? two(A, 0, 0, B, 1, pos2(B)) : two(A, 0, pos2(A), B, 1, 0);
            return 0;
        }
        if (oH && oG)
            return near(B, H) ? two(G, pos1(G), 0, H, 1, 1) : two(H, pos1(H), 1, B, 1, 0);
        // Either the lines only meet end to end, or they overlap from H to B. With the first from
        // 0 to 10 and the second from G = 15 to H = 6, H has ratio 0.6 on the first and B has 5/9
        // on the second.
        if (oH)
            return near(B, H) ? one(B, 1, 1) : two(B, 1, pos2(B), H, pos1(H), 1);
        if (oG)
            return near(B, G) ? one(B, 1, 0) : two(B, 1, pos2(B), G, pos1(G), 0);
        return 0;
    }
    if (oA) {
        if (oH && oG)
            return near(A, H) ? two(A, 0, 1, G, pos1(G), 0) : two(A, 0, 0, H, pos1(H), 1);
        if (oH)
            return near(A, H) ? one(A, 0, 1) : two(A, 0, pos2(A), H, pos1(H), 1);
        if (oG)
            return near(A, G) ? one(A, 0, 0) : two(A, 0, pos2(A), G, pos1(G), 0);
    }
    return 0;
}

int IntersectCircles(InterfacePoint* p0, InterfacePoint* p1, InterfacePoint c1, InterfacePoint c2, double r1,
                     double r2, double tol)
{
    // Concentric circles have no isolated common points, and the divisions below need a nonzero
    // centre difference.
    if (c1.x == c2.x && c1.y == c2.y)
        return -1;
    const double dx = c2.x - c1.x, dy = c2.y - c1.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Two circles meet just when d, r1 and r2 can form a triangle, flat ones included. The negated
    // form also turns NaN input into -1.
    if (!(d <= r1 + r2 && r1 <= d + r2 && r2 <= d + r1))
        return -1;
    const bool close = PointsEqual(c1, c2, tol);
    if (!close && std::fabs(dy) < 1e-12) {
        // Centres level in y have a vertical common chord at x. Centres (0,0) and (6,0) with both
        // radii 5 give x = 3, q = 16 and h = 4, hence (3,-4) and (3,4).
        const double x = (c1.x + c2.x + (r1 * r1 - r2 * r2) / dx) / 2.0;
        const double q = r1 * r1 - (x - c1.x) * (x - c1.x);
        // A q below 1e-12, slightly negative included, counts as a tangency and gives two equal
        // points.
        const double h = q >= 1e-12 ? std::sqrt(q) : 0.0;
        *p0 = {x, c1.y - h};
        *p1 = {x, c1.y + h};
        return 0;
    }
    if (!close && std::fabs(dx) < 1e-12) {
        const double y = (c1.y + c2.y + (r1 * r1 - r2 * r2) / dy) / 2.0;
        const double q = r1 * r1 - (y - c1.y) * (y - c1.y);
        const double h = q >= 1e-12 ? std::sqrt(q) : 0.0;
        *p0 = {c1.x - h, y};
        *p1 = {c1.x + h, y};
        return 0;
    }
    // Solve along the axis in which the centres differ less, on the radical line
    // (other - c1.other) = m * axis + c.
    const bool alongY = std::fabs(dy) <= std::fabs(dx);
    // du is the larger of the two differences, so m stays within -1..1.
    const double du = alongY ? dx : dy;  // the dividing difference
    const double dv = alongY ? dy : dx;
    const double c1u = alongY ? c1.x : c1.y, c1v = alongY ? c1.y : c1.x;
    const double c2v = alongY ? c2.y : c2.x;
    const double m = -dv / du;
    const double c = ((c2v * c2v + r1 * r1 - r2 * r2 - c1v * c1v) / du + du) / 2.0;
    const double a = m * m + 1.0;
    const double b = m * c - c1v;
    // Putting the radical line into the first circle gives a*v*v + 2*b*v + (c*c + c1v*c1v - r1*r1)
    // = 0, and D is a quarter of its discriminant. Centres (0,0) and (8,6) with both radii 5 give
    // m = -0.75, c = 6.25, D = 0 and the tangent point (4,3).
    const double D = b * b - a * (c * c + c1v * c1v - r1 * r1);
    double v0 = 0.0, v1 = 0.0;
    if (D > -1e-12 && D <= 0.0) {
        v0 = v1 = -b / a;
    } else if (D <= -1e-12 || std::isnan(D)) {
        return -1;
    } else {
        const double h = D >= 1e-12 ? std::sqrt(D) / a : 0.0;
        if (h >= 1e-12) {
            v0 = -b / a - h;
            v1 = -b / a + h;
        } else {
            v0 = v1 = -b / a;
        }
    }
    // c was measured from the first centre, so c1u is added back here.
    const double u0 = m * v0 + c + c1u, u1 = m * v1 + c + c1u;
    if (alongY) {
        *p0 = {u0, v0};
        *p1 = {u1, v1};
    } else {
        *p0 = {v0, u0};
        *p1 = {v1, u1};
    }
    return 0;
}

// Looks for contacts at arc ends before anything else, those of first and then those of second,
// and returns as soon as two are known. Only what is left goes to the circle equations, so end
// contacts keep their stored points and a ratio of exactly 0 or 1 on their own arc.
short IntersectArcArc(IntersectionRecord* out, GeomArc* first, GeomArc* second, double tol)
{
    const InterfacePoint C1 = first->GetCentre(), C2 = second->GetCentre();
    const double r1 = first->GetRadius(), r2 = second->GetRadius();
    const double d = VectorLength(C1 - C2);
    const double gap = d - r1 - r2;
    const double inner = d - std::fabs(r1 - r2);
    if (gap > tol)
        return 0;
    for (int i = 0; i < 2; ++i) {
        // -1 cannot equal an end ratio, which the comparison with endRatio below relies on while
        // out[0] is still empty.
        out[i].ratio1 = -1.0;
        out[i].ratio2 = -1.0;
    }
    const InterfacePoint S1 = *first->start, E1 = *first->end, S2 = *second->start, E2 = *second->end;
    auto near = [tol](const InterfacePoint& p, const InterfacePoint& q) { return PointsEqual(p, q, tol); };
    auto onArc = [tol](GeomArc* arc, const InterfacePoint& p) { return SegmentDistance(arc, p, tol) < tol; };
    // A gap near 0 is touching from outside, an inner near 0 touching from inside; two arcs of one
    // and the same circle also have inner = 0.
    const bool touching = std::fabs(gap) < tol || std::fabs(inner) < tol;
    int n = 0;
    double last = 0.0;

    // End contacts.
    last = SegmentDistance(second, S1, tol);
    if (last < tol)
        Put(out[n++], S1, 0.0, second->RatioAtPoint(S1, tol));
    last = SegmentDistance(second, E1, tol);
    if (last < tol) {
        Put(out[n++], E1, 1.0, second->RatioAtPoint(E1, tol));
        if (n == 2) {
            // Both ends of first lie on second. If its midpoint does too, the arcs run together;
            // otherwise they just meet at two points.
            if (onArc(second, first->Midpoint()))
                MarkBoth(out);
            return 2;
        }
    }
    for (int k = 0; k < 2; ++k) {
        const double endRatio = k == 0 ? 0.0 : 1.0;
        const InterfacePoint P = k == 0 ? S2 : E2;
        // This end was already recorded as the partner of an end of first.
        if (out[0].ratio2 == endRatio)
            continue;
        last = SegmentDistance(first, P, tol);
        if (!(last < tol))
            continue;
        if (n == 1 && near(P, out[0].point)) {
            out[0].contact = 1;
            return 1;
        }
        Put(out[n++], P, first->RatioAtPoint(P, tol), endRatio);
        if (n == 2) {
            const InterfacePoint M = first->EvaluateAtRatio((out[0].ratio1 + out[1].ratio1) / 2.0);
            if (onArc(second, M))
                MarkBoth(out);
            return 2;
        }
    }

    InterfacePoint P0, P1;
    if (n == 1) {
        if (d < 1e-12)
            return 1;
        // last belongs to the end tested most recently. A second success would have returned
        // already, so a value this small means that this test produced the contact itself.
        if (last < 1e-12) {
            // The end lies exactly on both circles: the other common point is its mirror
            // image across the line of centres.
            const InterfacePoint P = out[0].point;
            const InterfacePoint u = (1.0 / d) * (C2 - C1);
            // With C1 = (0,0), C2 = (6,0) and P = (3,4), F is (3,0) and Q is (3,-4).
            const InterfacePoint F = C1 + Dot(P - C1, u) * u;
            const InterfacePoint Q = 2.0 * F - P;
            const double q1 = first->RatioAtPoint(Q, tol);
            if (q1 > 1.0)
                return 1;
            const double q2 = second->RatioAtPoint(Q, tol);
            if (q2 > 1.0)
                return 1;
            Put(out[1], Q, q1, q2);
            if (touching) {
                MarkBoth(out);
                return near(Q, P) ? 1 : 2;
            }
            return 2;
        }
        if (IntersectCircles(&P0, &P1, C1, C2, r1, r2, tol) != 0)
            return 1;
        const InterfacePoint cand[2] = {P0, P1};
        for (const InterfacePoint& Pk : cand) {
            if (near(Pk, out[0].point))
                continue;
            const double q1 = first->RatioAtPoint(Pk, tol);
            if (!(q1 >= 0.0 && q1 <= 1.0))
                continue;
            const double q2 = second->RatioAtPoint(Pk, tol);
            if (!(q2 >= 0.0 && q2 <= 1.0))
                continue;
            Put(out[1], Pk, q1, q2);
            // w runs along the common chord. Contacts whose distance along it is no more than half
            // its length are taken as tangential.
            const double half = VectorLength(P1 - P0) / 2.0;
            const InterfacePoint w = UnitVector(P1 - P0);
            if (std::fabs(Dot(out[0].point - out[1].point, w)) <= half || touching)
                MarkBoth(out);
            return 2;
        }
        return 1;
    }

    // No end contact.
    if (gap >= 0.0) {
        // The circles miss each other by at most tol; P0 and P1 are the points of each circle
        // nearest the other, on the line of centres.
        const InterfacePoint u = (1.0 / d) * (C2 - C1);
        P0 = C1 + r1 * u;
        P1 = C2 - r2 * u;
    } else if (std::fabs(inner) < tol) {
        // Practically one circle: arcs on it overlap only with an end of one inside the other, and
        // that was handled above.
        if (d < tol)
            return 0;
        // The touching point lies on the ray from the larger circle's centre through the
        // smaller's: C1 = (0,0), r1 = 5, C2 = (3,0) and r2 = 2 give (5,0).
        if (r2 > r1)
            P0 = P1 = C2 + (r2 / d) * (C1 - C2);
        else
            P0 = P1 = C1 + (r1 / d) * (C2 - C1);
    } else if (IntersectCircles(&P0, &P1, C1, C2, r1, r2, tol) != 0) {
        return 0;
    }
    const InterfacePoint cand[2] = {P0, P1};
    for (const InterfacePoint& Pk : cand) {
        out[n].ratio1 = first->RatioAtPoint(Pk, tol);
        out[n].ratio2 = second->RatioAtPoint(Pk, tol);
        if (out[n].ratio1 <= 1.0 && out[n].ratio2 <= 1.0)
            out[n++].point = Pk;
    }
    if (n == 0)
        return 0;
    if (n == 1) {
        const InterfacePoint p = out[0].point;
        // A lone crossing away from all four ends can leave out a second contact where two ends
        // are near each other though neither passed the distance test, so that shared end is
        // added.
        if (!near(p, S1) && !near(p, S2) && !near(p, E1) && !near(p, E2)) {
            if (near(S1, S2))
                Put(out[n++], S1, 0, 0);
            else if (near(S1, E2))
                Put(out[n++], S1, 0, 1);
            else if (near(E1, S2))
                Put(out[n++], E1, 1, 0);
            else if (near(E1, E2))
                Put(out[n++], E1, 1, 1);
            if (n == 2) {
                const double half = VectorLength(P1 - P0) / 2.0;
                const InterfacePoint w = UnitVector(P1 - P0);
                if (std::fabs(Dot(out[0].point - out[1].point, w)) <= half || touching)
                    MarkBoth(out);
            }
        }
        return static_cast<short>(n);
    }
    return FinishCircleCandidates(out, first, second, tol, !near(P0, P1), touching);
}

// Follows the plan of IntersectArcArc: ends of the line, ends of the arc, then the crossings of
// the unbounded line with the full circle.
short IntersectLineArc(IntersectionRecord* out, GeomSegment* a, GeomSegment* b, double tol)
{
    const bool lineFirst = a->kind == GeomKindLine;
    GeomLine* line = dynamic_cast<GeomLine*>(lineFirst ? a : b);
    GeomArc* arc = dynamic_cast<GeomArc*>(lineFirst ? b : a);
    if (!line || !arc)
        ThrowAlgoException(AlgoNoMemory);
    // Ratio fields by owner, whatever the order of the pair.
    auto lineR = [&](IntersectionRecord& r) -> double& { return lineFirst ? r.ratio1 : r.ratio2; };
    auto arcR = [&](IntersectionRecord& r) -> double& { return lineFirst ? r.ratio2 : r.ratio1; };
    auto put = [&](IntersectionRecord& r, const InterfacePoint& p, double rl, double ra) {
        r.point = p;
        lineR(r) = rl;
        arcR(r) = ra;
    };
    for (int i = 0; i < 2; ++i)
        put(out[i], out[i].point, -1.0, -1.0);

    const InterfacePoint C = arc->GetCentre();
    const double r = arc->GetRadius();
    SegmentProjection centreFoot;
    // The foot is needed on the unbounded line, since the chord ends are laid off from it by h;
    // the nearest point within the segment would not do.
    centreFoot.extend = 1;
    const double dist = line->PointDistance(C, tol, &centreFoot);
    const InterfacePoint F = centreFoot.nearest;
    const double gap = dist - r;
    if (gap > tol)
        return 0;
    const InterfacePoint S = *line->start, E = *line->end, As = *arc->start, Ae = *arc->end;
    const InterfacePoint u = line->UnitDirection();
    auto near = [tol](const InterfacePoint& p, const InterfacePoint& q) { return PointsEqual(p, q, tol); };
    const bool touching = std::fabs(gap) < tol;
    int n = 0;
    InterfacePoint feet[2];

    for (int k = 0; k < 2; ++k) {
        const InterfacePoint P = k == 0 ? S : E;
        SegmentProjection proj;
        if (arc->PointDistance(P, tol, &proj) < tol) {
            feet[n] = proj.nearest;
            put(out[n++], P, k == 0 ? 0.0 : 1.0, proj.ratio);
        }
    }
    // A line with both ends on the arc is a chord of it, marked only when its distance from the
    // centre is within tol of the radius.
    if (n == 2) {
        if (touching)
            MarkBoth(out);
        return 2;
    }
    for (int k = 0; k < 2; ++k) {
        const double endRatio = k == 0 ? 0.0 : 1.0;
        const InterfacePoint P = k == 0 ? As : Ae;
        if (arcR(out[0]) == endRatio)
            continue;
        SegmentProjection proj;
        if (!(line->PointDistance(P, tol, &proj) < tol))
            continue;
        if (n == 1 && near(P, out[0].point)) {
            out[0].contact = 1;
            return 1;
        }
        feet[n] = proj.nearest;
        put(out[n++], P, proj.ratio, endRatio);
        if (n == 2) {
            // feet holds the nearest points on the other segment; two ends with one foot are the
            // same contact seen from both sides.
            if (near(feet[0], feet[1]))
                return 1;
            if (touching)
                MarkBoth(out);
            return 2;
        }
    }

    InterfacePoint P0 = F, P1 = F;
    if (gap < -1e-12) {
        // Half the chord by Pythagoras: r = 5 and dist = 3 give sqrt(2 * 8) = 4. The factored form
        // keeps digits when dist is close to r, and the test on gap keeps the argument positive.
        const double h = std::sqrt((r - dist) * (r + dist));
        P0 = F + h * u;
        P1 = F - h * u;
    }
    const double halfSpan = VectorLength(P0 - P1) / 2.0;
    if (n == 1) {
        if (gap >= -1e-12)
            return 1;
        const InterfacePoint cand[2] = {P0, P1};
        for (const InterfacePoint& Pk : cand) {
            if (near(Pk, out[0].point))
                continue;
            const double rA = arc->RatioAtPoint(Pk, tol);
            if (!(rA <= 1.0))
                continue;
            const double rL = line->RatioAtPoint(Pk, tol);
            if (!(rL >= 0.0 && rL <= 1.0))
                continue;
            put(out[1], Pk, rL, rA);
            // For a line the contacts lie along the chord, so their plain distance is compared
            // with half of it, without the projection that IntersectArcArc needs.
            if (VectorLength(out[0].point - out[1].point) < halfSpan || touching)
                MarkBoth(out);
            return 2;
        }
        return 1;
    }

    const InterfacePoint cand[2] = {P0, P1};
    for (const InterfacePoint& Pk : cand) {
        const double rA = arc->RatioAtPoint(Pk, tol);
        if (!(rA <= 1.0))
            continue;
        const double rL = line->RatioAtPoint(Pk, tol);
        if (rL >= 0.0 && rL <= 1.0)
            put(out[n++], Pk, rL, rA);
    }
    if (n == 0)
        return 0;
    if (n == 1) {
        const InterfacePoint p = out[0].point;
        if (!near(p, S) && !near(p, As) && !near(p, E) && !near(p, Ae)) {
            if (near(S, As))
                put(out[n++], S, 0, 0);
            else if (near(S, Ae))
                put(out[n++], S, 0, 1);
            else if (near(E, As))
                put(out[n++], E, 1, 0);
            else if (near(E, Ae))
                put(out[n++], E, 1, 1);
            if (n == 2 && (VectorLength(out[0].point - out[1].point) < halfSpan || touching))
                MarkBoth(out);
        }
        return static_cast<short>(n);
    }
    // P0 and P1 equal within tol are one tangent point computed twice, which is reduced to a
    // single record.
    return FinishCircleCandidates(out, a, b, tol, !near(P0, P1), touching);
}
