// Walking a signed distance along a contour path: by arc length (dart interiors count
// as zero) or by chord length, with the segment reached and the direction there.
//
// Every walk is bounded: whole rounds of the path are skipped arithmetically and a path
// whose round measures nothing ends after one round, so no distance, however large, and
// no path made only of darts or zero-length segments can keep a walk going.

#include <cmath>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Scales a vector to length 1. One shorter than minimum gives the x axis (1, 0) instead, so two
// opposite directions added together never lead to a division by zero; a NaN length fails the
// comparison and takes the same way out.
Cpoint_type Unit(double x, double y, double minimum)
{
    const double s = std::hypot(x, y);
    return s >= minimum ? Cpoint_type(x / s, y / s) : Cpoint_type(1.0, 0.0);
}

}  // namespace

// ---- arc-length walk --------------------------------------------------------------------

Cpoint_type CContourPath::PointAtDistance(int relative, double distance, double* walked, int* segment,
                                          Cpoint_type* direction, int bisector)
{
    // With no points there is nothing to index, so each requested output still gets a defined
    // value before the return.
    if (GetCount() <= 0) {
        if (walked)
            *walked = 0.0;
        if (segment)
            *segment = 0;
        if (direction)
            *direction = Cpoint_type(1.0, 0.0);
        return Cpoint_type();
    }
    const int n = GetCount();
    const double tolerance = CurrentTolerance();
    const Cpoint_type first = GetPoint(relative);
    // Takes positions in the point arrays, not numbers relative to StartIndex.
    auto chord = [&](int i, int j) {
        return Distance(WorldX[static_cast<size_t>(i)], WorldY[static_cast<size_t>(i)],
                        WorldX[static_cast<size_t>(j)], WorldY[static_cast<size_t>(j)]);
    };
    // Only the chords from point 0 to point n - 1 are tested, not the closing one. With a single
    // point the loop body never runs, so the flag stays true and the path counts as degenerate.
    bool degenerate = true;
    for (int i = 0; i + 1 < n && degenerate; ++i)
        degenerate = chord(i, i + 1) <= tolerance;
    // An infinite distance has to leave here: subtracting segment lengths from it never makes it
    // smaller, so the forward loop could not end.
    if (degenerate || !std::isfinite(distance)) {
        if (walked)
            *walked = 0.0;
        if (segment)
            *segment = Wrap(relative, n);
        if (direction)
            *direction = Cpoint_type(1.0, 0.0);
        return first;
    }
    const bool marks = !DartMarks.empty();
    // A segment is named by its end point, so measured(g) is the length from the point before g to
    // g. A mark of 2 or more at g makes that segment count as zero. When DartMarks is not empty it
    // needs an entry for each point.
    auto measured = [&](int g) {
        return marks && DartMarks[static_cast<size_t>(g)] >= 2 ? 0.0 : SegmentLengthAt(g);
    };
    // Measured and chord length of one round, for skipping whole rounds.
    double roundLength = 0.0, roundChord = 0.0;
    // Both sums include the closing segment from the last point back to point 0.
    for (int i = 0; i < n; ++i) {
        roundLength += measured((i + 1) % n);
        roundChord += chord(i, (i + 1) % n);
    }

    // The walk stands on the segment f to g, with h the length still to go from f and w the chord
    // length already passed.
    int f = Wrap(relative + StartIndex, n), g = (f + 1) % n;
    double h = distance, w = 0.0;
    double m = measured(g), c = chord(f, g);
    if (distance >= 0.0) {
        if (roundLength > 0.0 && h > 2.0 * roundLength) {
            // One round fewer than fits is taken off, so the loop below still has between one and
            // two rounds to walk. With a round of 100 and h = 1050, floor(10.5) - 1 = 9 rounds go,
            // h becomes 150 and w grows by nine chord rounds.
            const double rounds = std::floor(h / roundLength) - 1.0;
            h -= rounds * roundLength;
            w += rounds * roundChord;
        }
        // The tolerance keeps a distance that ends on a vertex on the segment before it: with m =
        // 10 and h = 10 the walk stays and the point is that segment's end. So h may exceed m by
        // up to the tolerance afterwards.
        for (int steps = 0; h - tolerance > m; ++steps) {
            if (steps >= n && roundLength <= 0.0)
                break;  // nothing to walk on: one round and stop
            h -= m;
            // The full chord is added even where the measured length is zero, so crossing a dart
            // uses up none of the distance but does show in the walked result.
            w += c;
            f = g;
            g = (g + 1) % n;
            m = measured(g);
            c = chord(f, g);
        }
    } else {
        if (roundLength > 0.0 && -h > 2.0 * roundLength) {
            const double rounds = std::floor(-h / roundLength) - 1.0;
            h += rounds * roundLength;
            w -= rounds * roundChord;
        }
        // Going back, the walk steps onto the previous segment before it tests, so h ends up
        // measured forward from that segment's start. With h = -3 and a previous segment of 10, h
        // becomes 7 and w becomes -10, which on a straight segment gives walked = -3.
        for (int steps = 0;; ++steps) {
            g = f;
            f = Wrap(f - 1, n);
            m = measured(g);
            c = chord(f, g);
            w -= c;
            h += m;
            if (h >= -tolerance || (steps + 1 >= n && roundLength <= 0.0))
                break;
        }
    }

    Cpoint_type point;
    Cpoint_type dir(1.0, 0.0);
    const size_t sf = static_cast<size_t>(f), sg = static_cast<size_t>(g);
    // A segment is curved when either of its ends carries a curve flag. One with a chord below the
    // tolerance is treated as straight whatever its flags.
    if ((CurveFlags[sf] || CurveFlags[sg]) && c >= tolerance) {
        double t = 0.0;
        point = GetCurveSegment(f)->PointAtLength(h, 1, &t, &dir);
        // The curve reports the place reached as a fraction t of the chord, so t * c brings the
        // arc length h back to the chord measure that w is kept in.
        if (walked)
            *walked = t * c + w;
    } else {
        if (walked)
            *walked = w + h;
        // Guards the division by m. A straight segment that measures almost nothing, a marked dart
        // segment included, gives its start point and leaves the direction at (1, 0).
        if (std::fabs(m) >= 0.005) {
            point = Cpoint_type(WorldX[sf] + h / m * (WorldX[sg] - WorldX[sf]),
                                WorldY[sf] + h / m * (WorldY[sg] - WorldY[sf]));
            if (c >= 0.005)
                dir = Cpoint_type((WorldX[sg] - WorldX[sf]) / c, (WorldY[sg] - WorldY[sf]) / c);
        } else {
            point = Cpoint_type(WorldX[sf], WorldY[sf]);
        }
    }
    // Within the tolerance of a vertex the direction is averaged with that of the neighbouring
    // segment. Passing ce both as position and as chord asks for the far end of the previous
    // segment, passing 0 for the start of the next one.
    if (bisector && direction && (h < tolerance || h > m - tolerance)) {
        Cpoint_type other;
        if (h < tolerance) {
            const int e = Wrap(f - 1, n);
            const double ce = chord(e, f);
            PointAndDirectionOnSegment(e, f, ce, ce, nullptr, &other);
        } else {
            const int e = (g + 1) % n;
            PointAndDirectionOnSegment(g, e, 0.0, chord(g, e), nullptr, &other);
        }
        dir = Unit(dir.x + other.x, dir.y + other.y, 0.005);
    }
    if (direction)
        *direction = dir;
    // Undoes the shift made when the walk began. With 8 points and StartIndex 6, relative 3 is
    // array position 1, and 1 - 6 = -5 wraps back to 3.
    if (segment)
        *segment = Wrap(f - StartIndex, n);
    return point;
}

// Turns a chord distance from the given point into the arc length over the same stretch, negative
// when walking back, and reports the segment reached. PointAtDistance goes the other way, but this
// method does not look at DartMarks, so dart segments count with their full length.
double CContourPath::LocateDistance(int relative, double chordDistance, int* segment)
{
    if (GetCount() <= 0) {
        if (segment)
            *segment = relative;
        return 0.0;
    }
    const int n = GetCount();
    auto chord = [&](int i, int j) {
        return Distance(WorldX[static_cast<size_t>(i)], WorldY[static_cast<size_t>(i)],
                        WorldX[static_cast<size_t>(j)], WorldY[static_cast<size_t>(j)]);
    };
    double roundChord = 0.0, roundLength = 0.0;
    // Unlike in PointAtDistance the closing chord can save a path here: it is given up only if
    // that chord is tiny as well.
    bool degenerate = true;
    for (int i = 0; i < n; ++i) {
        const double c = chord(i, (i + 1) % n);
        roundChord += c;
        if (i + 1 < n && c > 0.001)
            degenerate = false;
    }
    // Past this test roundChord is positive and the distance finite, which the divisions and the
    // loops below rely on. Otherwise the caller gets its own segment number back, unwrapped, and a
    // length of 0.
    if (n < 2 || (degenerate && chord(n - 1, 0) < 0.001) || !std::isfinite(chordDistance) ||
        roundChord <= 0.0) {
        if (segment)
            *segment = relative;
        return 0.0;
    }
    for (int i = 0; i < n; ++i)
        roundLength += SegmentLengthAt((i + 1) % n);

    int p = Wrap(relative + StartIndex, n), q = (p + 1) % n;
    double d = chordDistance, sum = 0.0;
    // Whole rounds come off in chord length and go into the sum as arc length. With a chord round
    // of 100 and d = -350, floor(3.5) - 1 = 2 rounds are skipped, d becomes -150 and two arc
    // rounds are subtracted from the sum.
    if (d > 2.0 * roundChord) {
        const double rounds = std::floor(d / roundChord) - 1.0;
        d -= rounds * roundChord;
        sum += rounds * roundLength;
    } else if (d < -2.0 * roundChord) {
        const double rounds = std::floor(-d / roundChord) - 1.0;
        d += rounds * roundChord;
        sum -= rounds * roundLength;
    }
    if (d >= 0.0) {
        // A distance that ends exactly on a vertex moves on to the next segment with d = 0, where
        // PointAtDistance would stay on the earlier one. The same comparison steps over segments
        // of zero length.
        while (chord(p, q) <= d) {
            sum += SegmentLengthAt(q);
            d -= chord(p, q);
            p = q;
            q = (q + 1) % n;
        }
    } else {
        // Each step back adds a chord to d and takes that segment's arc length off the sum, until
        // d is a position measured forward from p. The end point q is set only after the loop.
        do {
            const int e = Wrap(p - 1, n);
            d += chord(e, p);
            sum -= SegmentLengthAt(p);
            p = e;
        } while (d < 0.0);
        q = (p + 1) % n;
    }
    if (segment)
        *segment = Wrap(p - StartIndex, n);
    const double c = chord(p, q);
    // The sum stands at the start of p's segment, so only the arc length up to the chord fraction
    // d / c is missing. On a straight segment that is d itself.
    if ((CurveFlags[static_cast<size_t>(p)] || CurveFlags[static_cast<size_t>(q)]) && c >= CurrentTolerance())
        return sum + GetCurveSegment(p)->LengthToFraction(d / c);
    return sum + d;
}

Cpoint_type CContourPath::PointOnSegmentAtDistance(int relative, double distance, int fromStart,
                                                   double* fraction, Cpoint_type* direction)
{
    if (GetCount() <= 0) {
        if (fraction)
            *fraction = 0.0;
        if (direction)
            *direction = Cpoint_type(1.0, 0.0);
        return Cpoint_type();
    }
    const int n = GetCount();
    // The point meant by relative is the start of the segment if fromStart is set, otherwise its
    // end.
    const int e = Wrap(relative + StartIndex, n);
    const int s = fromStart ? e : Wrap(e - 1, n);
    const int t = fromStart ? (e + 1) % n : e;
    const double length = SegmentLengthAt(t);
    // From here on d is measured from s in both cases. With a length of 10 and a distance of 3
    // back from the end, d is 7.
    double d = fromStart ? distance : length - distance;
    // Distances outside the segment stop at its ends. A NaN distance gives the full length,
    // because fmin returns its other argument.
    d = std::fmax(0.0, std::fmin(d, length));
    if (!std::isfinite(d))
        d = 0.0;
    const size_t ss = static_cast<size_t>(s), st = static_cast<size_t>(t);
    const double c = Distance(WorldX[ss], WorldY[ss], WorldX[st], WorldY[st]);
    // Curved segments are finished here, so the averaging at vertices further down applies to
    // straight ones only.
    if ((CurveFlags[ss] || CurveFlags[st]) && c >= CurrentTolerance())
        return GetCurveSegment(s)->PointAtLength(d, 1, fraction, direction);

    // A segment too short to divide by gives its start point and a fraction of one half.
    const bool usable = std::fabs(length) >= 0.005;
    if (fraction)
        *fraction = usable ? d / length : 0.5;
    const Cpoint_type point = usable ? Cpoint_type(WorldX[ss] + d / length * (WorldX[st] - WorldX[ss]),
                                                   WorldY[ss] + d / length * (WorldY[st] - WorldY[ss]))
                                     : Cpoint_type(WorldX[ss], WorldY[ss]);
    if (direction) {
        // Returns false and leaves x and y untouched for a chord that is too short, so the
        // starting value (1, 0) survives and a tiny neighbour adds nothing.
        auto chordDirection = [&](int i, int j, double& x, double& y) {
            const double dx = WorldX[static_cast<size_t>(j)] - WorldX[static_cast<size_t>(i)];
            const double dy = WorldY[static_cast<size_t>(j)] - WorldY[static_cast<size_t>(i)];
            const double l = std::hypot(dx, dy);
            if (l < 0.005)
                return false;
            x = dx / l;
            y = dy / l;
            return true;
        };
        double x = 1.0, y = 0.0, ox, oy;
        chordDirection(s, t, x, y);
        // At a vertex the direction is the bisector of the two segments there.
        if (d < 0.001 && chordDirection(Wrap(s - 1, n), s, ox, oy)) {
            x += ox;
            y += oy;
        }
        if (d > length - 0.001 && chordDirection(t, (t + 1) % n, ox, oy)) {
            x += ox;
            y += oy;
        }
        *direction = Unit(x, y, 1e-12);
    }
    return point;
}

// ---- chord-length walk ------------------------------------------------------------------

Cpoint_type CContourPath::PointAtPolylineDistance(int relative, double distance, Cpoint_type* direction,
                                                  int bisector)
{
    const double tolerance = CurrentTolerance();
    // Set before the first return, so the early exits leave a usable direction.
    if (direction)
        *direction = Cpoint_type(1.0, 0.0);
    if (GetCount() <= 0)
        return Cpoint_type();
    const int n = GetCount();
    auto chord = [&](int i, int j) {
        return Distance(WorldX[static_cast<size_t>(i)], WorldY[static_cast<size_t>(i)],
                        WorldX[static_cast<size_t>(j)], WorldY[static_cast<size_t>(j)]);
    };
    // The fallback result is the first entry of the point arrays, whatever relative and StartIndex
    // are.
    const Cpoint_type firstPoint(WorldX[0], WorldY[0]);
    if (!std::isfinite(distance))
        return firstPoint;
    // The chords once round, summed only as far as the walk needs them: once the sum
    // reaches the tolerance and half the distance, neither test below can hold (a walk
    // from a notch's point mostly goes a few segments of hundreds).
    double roundChord = 0.0;
    // For a distance of 50 the sum may stop at 25, and 50 > 2 * 25 is false, so the fmod below is
    // skipped. It runs only if the sum covers the complete round: with a round of 20, 50 > 40
    // holds and 10 remains. Using a partial sum there would give a wrong remainder.
    const double enough = std::max(tolerance, std::fabs(distance) / 2.0);
    for (int i = 0; i < n && !(roundChord >= enough); ++i)
        roundChord += chord(i, (i + 1) % n);
    if (roundChord < tolerance)
        return firstPoint;

    int p = Wrap(relative + StartIndex, n), q = (p + 1) % n;
    double d = distance;
    // Whole rounds off exactly: subtracting a multiple of the round from a huge distance (a
    // damaged file's) leaves its rounding error, and walking that off takes forever.
    if (std::fabs(d) > 2.0 * roundChord)
        d = std::fmod(d, roundChord);
    double c = chord(p, q);
    while (c + tolerance < d) {
        d -= c;
        p = q;
        q = (q + 1) % n;
        c = chord(p, q);
    }
    // Steps back until d lies on the segment. A value less than the tolerance below zero is left
    // alone here and set to 0 by the next test.
    while (d < -tolerance) {
        q = p;
        p = Wrap(p - 1, n);
        c = chord(p, q);
        d += c;
    }
    if (d < tolerance)
        d = 0.0;
    else if (d > c - tolerance)
        d = c;
    // Coincident points: the segment runs on to the next distinct point.
    while (chord(p, q) < tolerance) {
        // Only q moves, so p and q need not be neighbours afterwards. Coming back to p means no
        // distinct point was found.
        q = (q + 1) % n;
        if (q == p)
            return firstPoint;
    }
    // The segment may have a new end by now, so its chord is measured again and d is held within
    // it.
    c = chord(p, q);
    if (d > c)
        d = c;
    Cpoint_type point, dir;
    PointAndDirectionOnSegment(p, q, d, c, &point, &dir);
    if (bisector && direction) {
        Cpoint_type other;
        bool have = false;
        if (d < tolerance) {
            // Looks backwards for the nearest point that is really apart from p, because a
            // coincident one has no direction to average with.
            for (int k = Wrap(p - 1, n), steps = 0; steps < n && k != p; k = Wrap(k - 1, n), ++steps)
                if (chord(k, p) >= tolerance) {
                    const double ck = chord(k, p);
                    PointAndDirectionOnSegment(k, p, ck, ck, nullptr, &other);
                    have = true;
                    break;
                }
            if (have) {
                // For a path that turns straight back, other = (1, 0) and dir = (-1, 0) add up to
                // nothing, and the result is (0, -1).
                const double sx = dir.x + other.x, sy = dir.y + other.y;
                // Opposite directions: the normal of the previous one.
                dir = std::hypot(sx, sy) > 0.001 ? Cpoint_type(sx, sy) : Cpoint_type(other.y, -other.x);
            }
        } else if (d > c - tolerance) {
            for (int k = (q + 1) % n, steps = 0; steps < n && k != p; k = (k + 1) % n, ++steps)
                if (chord(q, k) >= tolerance) {
                    PointAndDirectionOnSegment(q, k, 0.0, chord(q, k), nullptr, &other);
                    have = true;
                    break;
                }
            if (have)
                dir = Cpoint_type(dir.x + other.x, dir.y + other.y);
        }
        const double s = std::hypot(dir.x, dir.y);
        if (s > 0.001)
            dir = Cpoint_type(dir.x / s, dir.y / s);
    }
    if (direction)
        *direction = dir;
    return point;
}

// Gives the point and direction at along / chord of the way between two points. The indices are
// array positions without StartIndex, and chord has to be the real distance between the points,
// since the straight case divides by it to get a unit direction. The callers in the two walks use
// it for neighbouring segments as well.
void CContourPath::PointAndDirectionOnSegment(int from, int to, double along, double chord,
                                              Cpoint_type* point, Cpoint_type* direction)
{
    if (GetCount() <= 0) {
        if (point)
            *point = Cpoint_type();
        if (direction)
            *direction = Cpoint_type(1.0, 0.0);
        return;
    }
    const size_t i = static_cast<size_t>(Wrap(from, GetCount()));
    const size_t j = static_cast<size_t>(Wrap(to, GetCount()));
    bool degenerate = false;
    // With the chord replaced by 1 the division cannot fail, and the direction becomes the x axis.
    if (chord < 0.001) {
        chord = 1.0;
        degenerate = true;
    }
    const double s = along / chord;
    if ((CurveFlags[i] || CurveFlags[j]) && !degenerate &&
        Distance(WorldX[i], WorldY[i], WorldX[j], WorldY[j]) >= CurrentTolerance()) {
        double x, y, dx, dy;
        // The curve is chosen by the start point alone.
        GetCurveSegment(static_cast<int>(i))->PointAtFraction(s, &x, &y, &dx, &dy);
        if (point)
            *point = Cpoint_type(x, y);
        if (direction) {
            const double l = std::hypot(dx, dy);
            *direction = l > 0.001 ? Cpoint_type(dx / l, dy / l) : Cpoint_type(dx, dy);
        }
        return;
    }
    if (point)
        *point =
            Cpoint_type(WorldX[i] + s * (WorldX[j] - WorldX[i]), WorldY[i] + s * (WorldY[j] - WorldY[i]));
    if (direction)
        *direction = degenerate
                         ? Cpoint_type(1.0, 0.0)
                         : Cpoint_type((WorldX[j] - WorldX[i]) / chord, (WorldY[j] - WorldY[i]) / chord);
}

// ---- single segments --------------------------------------------------------------------

void CContourPath::PointAtLengthOnSegment(int relative, double length, double* fraction, Cpoint_type* point)
{
    if (GetCount() <= 0) {
        if (fraction)
            *fraction = 0.0;
        if (point)
            *point = Cpoint_type();
        return;
    }
    const int i = Wrap(relative + StartIndex, GetCount()), j = (i + 1) % GetCount();
    const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
    const double c = Distance(WorldX[si], WorldY[si], WorldX[sj], WorldY[sj]);
    if ((CurveFlags[si] || CurveFlags[sj]) && c >= CurrentTolerance()) {
        const Cpoint_type p = GetCurveSegment(i)->PointAtLength(length, 1, fraction, nullptr);
        if (point)
            *point = p;
        return;
    }
    // The length is not held within the segment: on a straight one with a chord of 10, a length of
    // 12 gives the fraction 1.2 and a point beyond the end. A zero chord gives the start point.
    const double t = c > 0.0 ? length / c : 0.0;
    if (fraction)
        *fraction = t;
    if (point)
        *point = Cpoint_type(WorldX[si] + t * (WorldX[sj] - WorldX[si]),
                             WorldY[si] + t * (WorldY[sj] - WorldY[si]));
}

// A chord distance of -2 gives the start of the segment, and one longer than the chord gives its
// end.
Cpoint_type CContourPath::PointAtChordDistance(int relative, double chordDistance, CCurveSegment* curve)
{
    if (GetCount() <= 0)
        return Cpoint_type();
    const int i = Wrap(relative + StartIndex, GetCount()), j = (i + 1) % GetCount();
    const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
    const double c = Distance(WorldX[si], WorldY[si], WorldX[sj], WorldY[sj]);
    // The extended point of a distance held within the segment.
    return ExtendedPointOnSegment(relative, std::fmax(0.0, std::fmin(chordDistance, c)), curve);
}

// Accepts distances before the start and past the end. A curve passed by the caller replaces the
// path's own, but is used only if one of the segment's ends carries a curve flag.
Cpoint_type CContourPath::ExtendedPointOnSegment(int relative, double chordDistance, CCurveSegment* curve)
{
    if (GetCount() <= 0)
        return Cpoint_type();
    const int i = Wrap(relative + StartIndex, GetCount()), j = (i + 1) % GetCount();
    const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
    const double c = Distance(WorldX[si], WorldY[si], WorldX[sj], WorldY[sj]);
    // Avoids dividing by a tiny chord; the distance is then ignored.
    if (c < CurrentTolerance())
        return Cpoint_type(WorldX[si], WorldY[si]);
    const double t = chordDistance / c;
    if (CurveFlags[si] || CurveFlags[sj]) {
        const CCurveSegment* s = curve ? curve : GetCurveSegment(i);
        double x, y;
        // Inside the segment the curve itself; beyond its ends the expansion there.
        if (t >= 0.0 && t <= 1.0)
            s->PointAtFraction(t, &x, &y);
        else
            s->ExtrapolatedPoint(t, &x, &y);
        return Cpoint_type(x, y);
    }
    return Cpoint_type(WorldX[si] + t * (WorldX[sj] - WorldX[si]),
                       WorldY[si] + t * (WorldY[sj] - WorldY[si]));
}

// Finds the point halfway along the chords when going forward from one point to the other. Curve
// flags are not looked at, so the result lies on a chord even where the path is curved.
Cpoint_type CContourPath::MidPointBetween(int from, int to, int* segment)
{
    if (GetCount() <= 0) {
        if (segment)
            *segment = 0;
        return Cpoint_type();
    }
    const int n = GetCount();
    // A negative from stands for StartIndex and a negative to for EndIndex. Otherwise from is
    // counted from StartIndex, while to is an array position.
    const int a = from < 0 ? Wrap(StartIndex, n) : Wrap(from + StartIndex, n);
    int b = to < 0 ? Wrap(EndIndex, n) : Wrap(to, n);
    // Equal ends would give an empty stretch, so the walk goes round to the point before the
    // start.
    if (a == b)
        b = Wrap(a - 1, n);
    auto chord = [&](int i) {
        const int j = (i + 1) % n;
        return Distance(WorldX[static_cast<size_t>(i)], WorldY[static_cast<size_t>(i)],
                        WorldX[static_cast<size_t>(j)], WorldY[static_cast<size_t>(j)]);
    };
    double total = 0.0;
    for (int i = a, steps = 0; i != b && steps < n; i = (i + 1) % n, ++steps)
        total += chord(i);
    double half = total / 2.0;
    for (int i = a, steps = 0; i != b && steps < n; i = (i + 1) % n, ++steps) {
        const double c = chord(i);
        // With chords 4 and 6 half the total is 5: the first chord is too short and leaves 1, so
        // the point lies 1/6 along the second.
        if (c > half) {
            const int j = (i + 1) % n;
            const double t = half / c;
            if (segment)
                *segment = Wrap(i - StartIndex, n);
            return Cpoint_type(WorldX[static_cast<size_t>(i)] +
                                   t * (WorldX[static_cast<size_t>(j)] - WorldX[static_cast<size_t>(i)]),
                               WorldY[static_cast<size_t>(i)] +
                                   t * (WorldY[static_cast<size_t>(j)] - WorldY[static_cast<size_t>(i)]));
        }
        half -= c;
    }
    // Reached when no chord exceeds the remaining half, as when all points between the ends
    // coincide. The start point is the answer then.
    if (segment)
        *segment = Wrap(a - StartIndex, n);
    return Cpoint_type(WorldX[static_cast<size_t>(a)], WorldY[static_cast<size_t>(a)]);
}
