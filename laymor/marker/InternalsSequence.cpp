/*
 * Orders a piece's internals and holes for cutting, measures the distance from a point to an
 * internal, and wipes stripe relations from all pieces. Both ordering functions sort the piece's
 * own list in place, one slot at a time: they start from the point where the outline is entered,
 * take the best remaining candidate, and continue from where that one leaves the head. Fixed ranks
 * decide first and distance only breaks ties, so the result is a greedy order, not the shortest
 * path. An arc turned round here gets a negative radius, which the distance function has to undo
 * before it compares angles.
 */
#include "laymor/marker/InternalsSequence.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>
#include <algorithm>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Placement.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFar = 1e35;
constexpr double kNotPicked = 1000000.0;

using Point2 = Cpoint_type;

// Indices past the end wrap round, so callers may walk from any start point: with 10 points, index
// 12 gives point 2. A negative index is taken by its absolute value, not counted back from the
// end. A null or empty record gives a default point.
Point2 OutlinePoint(const PieceRecord* r, int index)
{
    if (r == nullptr || r->pointCount <= 0)
        return {};
    const InterfacePoint& p = r->points[static_cast<std::size_t>(std::abs(index) % r->pointCount)];
    return {p.x, p.y};
}

// The outline point where the cut path enters (|start| of the first node).
Point2 CutStart(const PieceRecord* r)
{
    // A negative start holds the complement of the point index, so that point 0 can carry the mark
    // too: -1 means point 0 and -4 means point 3.
    const int start = r->cutChain.start < 0 ? ~r->cutChain.start : r->cutChain.start;
    return OutlinePoint(r, start);
}

// The rank of an object within its cut time; lower ranks go first. Texts and dart points are
// ranked by kind whatever their operation, everything else by operation first.
int Class(const InternalObject& o)
{
    const int kind = o.kind;
    if (kind == InternalText)
        return 0;
    if (kind == InternalDartPoint)
        return 5;
    switch (GetOperationMode(o.modeCode)) {
    case OpNone: return 1;
    case OpQuality: return 2;
    case OpDraw: return 3;
    case OpSew: return 4;
    case OpDrill: return 6;
    case OpAuxDrill: return 7;
    default: break;
    }
    // Tested after the drawn, sewn and drilled modes but before punching: a drawn notch ranks 3,
    // while a punched notch ranks 10 with the other notches and not 8.
    if (kind >= NotchT && kind <= NotchBox)
        return 10;
    if (GetOperationMode(o.modeCode) == OpPunch)
        return 8;
    return 9;
}

// The tool layer that breaks ties of rank. A contour with no layer of its own (below 1) takes the
// one of its outline record when that is higher.
int Secondary(const InternalObject& o)
{
    int tool = o.toolLayer;
    if (o.kind == InternalContour && tool < 1 && o.contour != nullptr && o.contour->toolLayer > tool)
        tool = o.contour->toolLayer;
    return tool;
}

// The size may be negative: the point then lies on the opposite side of the centre, which is what
// a reversed arc relies on.
Point2 ArcPoint(const InternalObject& o, double angle)
{
    return {o.x + o.size * std::cos(angle), o.y + o.size * std::sin(angle)};
}

// Distance along the outline from its cut start to the foot of the notch point.
double DistanceAlongOutline(const PieceRecord* piece, const InternalObject& o)
{
    const int n = piece->pointCount;
    const int start = piece->cutChain.start < 0 ? ~piece->cutChain.start : piece->cutChain.start;
    // The outline is a chain of straight segments, so a notch point may lie off it by the
    // flattening tolerance and still belong to it.
    const double reach = Marker().FlatteningTolerance + 0.001;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        const Point2 a = OutlinePoint(piece, start + k), b = OutlinePoint(piece, start + k + 1);
        double fx = 0.0, fy = 0.0;
        int where = 0;
        const double d = tfDistPointLine(a.x, a.y, b.x, b.y, o.x, o.y, &fx, &fy, &where, 0.001);
        // The first segment within reach ends the walk. The length added depends on the foot: up
        // to the foot when it falls inside the segment, the whole segment when it lies beyond b,
        // nothing when it lies before a.
        if (d <= reach) {
            if (where == 0)
                sum += Distance(a, {fx, fy});
            else if (where == 2)
                sum += Distance(a, b);
            return sum;
        }
        sum += Distance(a, b);
    }
    // No segment was near enough, so the full length of the outline is returned and the notch
    // sorts behind those that were found.
    return sum;
}

// Where the head arrives at an object. For arcs x2 and y2 are the start and end angles, not
// coordinates; a circle is entered and left at angle 0.
Point2 EntryPoint(const InternalObject& o)
{
    switch (o.kind) {
    case InternalDartPoint: return {o.x2, o.y2};
    case InternalArc: return ArcPoint(o, o.x2);
    case InternalCircle: return {o.x + o.size, o.y};
    case InternalContour:
        return o.contour != nullptr && o.contour->pointCount > 0 ? CutStart(o.contour) : Point2{o.x, o.y};
    default: return {o.x, o.y};
    }
}

// Where the head is after the object; the next search measures from here. It must be read after a
// line or arc has been turned round.
Point2 ExitPoint(const InternalObject& o)
{
    switch (o.kind) {
    case InternalText: {
        if (o.text == nullptr)
            return {o.x, o.y};
        // The text width is estimated at 0.6 of the height per character, along the text's angle
        // x2: 10 characters of size 2 end 12 units from the start.
        const double len = static_cast<double>(o.text->size()) * o.size * 0.6;
        return {o.x + std::cos(o.x2) * len, o.y + std::sin(o.x2) * len};
    }
    case InternalDartPoint: return {o.dartX, o.dartY};
    case InternalLine:
    case InternalBaseLine:
    case InternalPleat: return {o.x2, o.y2};
    case InternalCircle: return {o.x + o.size, o.y};
    case InternalArc: return ArcPoint(o, o.y2);
    default: return {o.x, o.y};
    }
}

// The default direction of a closed contour or hole without a cut path of its own.
void SetDefaultDirection(PieceRecord* r, std::uint32_t pieceClockwise)
{
    // Only closed outlines of more than two points with an untouched cut path qualify; a path that
    // has further nodes, a count or another start point is kept.
    if (r == nullptr || r->pointCount <= 2 || r->isOpen || r->cutChain.next != nullptr ||
        r->cutChain.count != 0 || (r->cutChain.start != 0 && r->cutChain.start != ~0))
        return;
    // Both values start at point 0 and differ only in direction. An outline that winds like the
    // piece gets -1 (the complement of 0), one that winds the other way gets 0.
    r->cutChain.start = (r->clockwise != 0) == (pieceClockwise != 0) ? -1 : 0;
}

double SegmentDistance(double x1, double y1, double x2, double y2, double px, double py)
{
    return tfDistPointLine(x1, y1, x2, y2, px, py, nullptr, nullptr, nullptr, 0.001);
}

}  // namespace

// Does nothing for pieces made of components, without points or without internals. The order and
// the ends of lines, pleats and arcs are changed in the piece itself.
void SequenceInternalsForCutting(PieceRecord* piece)
{
    if (piece == nullptr || piece->componentCount > 0 || piece->pointCount <= 0 ||
        !HasEntries(piece->internals))
        return;
    InternalBlock& list = *piece->internals;
    const int count = static_cast<int>(list.size());
    Point2 head = CutStart(piece);
    // Slots before p are final. The last slot takes whatever object is left, with its ends as they
    // stand.
    for (int p = 0; p + 1 < count; ++p) {
        int best = p;
        int bestPrimary = 32767, bestSecondary = 32767;
        double bestDistance = kFar;
        bool bestReversed = false;
        for (int c = p; c < count; ++c) {
            const InternalObject& o = list[static_cast<std::size_t>(c)];
            // Cut time outweighs the rank because ranks stay below 100: rank 9 at cut time 1 gives
            // 109, which goes before rank 0 at cut time 2 with 200.
            const int primary = GetCutTime(o.modeCode) * 100 + Class(o);
            const int secondary = Secondary(o);
            double distance = 0.0;
            bool reversed = false;
            // These notches are ordered by their place along the outline and not by nearness to
            // the head, so they follow one another from the outline's cut start.
            if (o.kind >= NotchT && o.kind <= NotchBox && GetCutTime(o.modeCode) == 2) {
                distance = DistanceAlongOutline(piece, o);
            } else if (o.kind == InternalContour && (o.contour == nullptr || o.contour->pointCount <= 0)) {
                // A contour without points has no entry to measure; it goes first among objects of
                // equal rank and tool.
                distance = 0.0;
            } else {
                distance = Distance(head, EntryPoint(o));
                // These kinds can be worked from either end. The choice is only noted here, as the
                // candidate may still lose to a later one.
                if (o.kind == InternalLine || o.kind == InternalPleat || o.kind == InternalArc) {
                    const Point2 far = o.kind == InternalArc ? ArcPoint(o, o.y2) : Point2{o.x2, o.y2};
                    const double back = Distance(head, far);
                    if (back < distance)
                        distance = back, reversed = true;
                }
            }
            // Compares rank, then tool, then distance. The strict comparison keeps the earlier
            // object on a complete tie.
            const bool smaller =
                primary < bestPrimary ||
                (primary == bestPrimary &&
                 (secondary < bestSecondary || (secondary == bestSecondary && distance < bestDistance)));
            if (smaller) {
                best = c, bestPrimary = primary, bestSecondary = secondary, bestDistance = distance;
                bestReversed = reversed;
            }
        }
        InternalObject& winner = list[static_cast<std::size_t>(best)];
        if (bestReversed) {
            // Swapping the angles alone would describe the other part of the circle. Both are also
            // moved half a turn and the radius negated: size 5 from 0 to pi/2 becomes size -5 from
            // 3pi/2 to pi, which starts at (0,5) and ends at (5,0).
            if (winner.kind == InternalArc) {
                const double start = winner.x2, end = winner.y2;
                winner.x2 = tfNormAngle(end + kPi);
                winner.y2 = tfNormAngle(start + kPi);
                winner.size = -winner.size;
            } else {
                std::swap(winner.x, winner.x2);
                std::swap(winner.y, winner.y2);
            }
        }
        // The turning above must come before this swap, because the reference stays with the slot
        // and would then name the displaced object.
        if (best != p)
            std::swap(list[static_cast<std::size_t>(p)], winner);
        head = ExitPoint(list[static_cast<std::size_t>(p)]);
    }
    for (InternalObject& o : list)
        if (o.kind == InternalContour)
            SetDefaultDirection(o.contour, piece->clockwise);
}

// Like the internals, but ordered by tool layer and then by distance only. A hole is left where it
// was entered, so its cut start is the next head position.
void SequenceHolesForCutting(PieceRecord* piece)
{
    if (piece == nullptr || piece->componentCount > 0 || piece->pointCount <= 0 || !HasEntries(piece->holes))
        return;
    HoleBlock& holes = *piece->holes;
    const int count = static_cast<int>(holes.size());
    Point2 head = CutStart(piece);
    for (int p = 0; p + 1 < count; ++p) {
        // An empty slot stays where it is and leaves the head unmoved.
        if (holes[static_cast<std::size_t>(p)] == nullptr)
            continue;
        int best = p;
        int bestTool = 32767;
        double bestDistance = kFar;
        for (int c = p; c < count; ++c) {
            const PieceRecord* h = holes[static_cast<std::size_t>(c)];
            if (h == nullptr || h->pointCount <= 0)
                continue;
            const double d = Distance(head, CutStart(h));
            if (h->toolLayer < bestTool || (h->toolLayer == bestTool && d < bestDistance))
                best = c, bestTool = h->toolLayer, bestDistance = d;
        }
        // When no candidate had points, best is still p and the slot is swapped with itself.
        std::swap(holes[static_cast<std::size_t>(p)], holes[static_cast<std::size_t>(best)]);
        if (holes[static_cast<std::size_t>(p)] != nullptr &&
            holes[static_cast<std::size_t>(p)]->pointCount > 0)
            head = CutStart(holes[static_cast<std::size_t>(p)]);
    }
    for (PieceRecord* h : holes)
        SetDefaultDirection(h, piece->clockwise);
}

double DistanceToInternal(const InternalObject& o, PlacementTransform* placement, double px, double py)
{
    double xs[2] = {o.x, o.x2}, ys[2] = {o.y, o.y2};
    const int kind = o.kind;
    // Only for these kinds are x2 and y2 a second point that has to be placed; for an arc they are
    // angles.
    const bool twoPoints =
        kind == InternalLine || kind == InternalPleat || (kind >= NotchT && kind <= NotchBox);
    if (placement != nullptr)
        ApplyPlacementSinCos(xs, ys, twoPoints ? 2 : 1, placement, std::sin(placement->angle),
                             std::cos(placement->angle), 0);
    switch (kind) {
    case InternalButton: return std::hypot(px - xs[0], py - ys[0]);
    case InternalCircle: return std::fabs(std::hypot(px - xs[0], py - ys[0]) - std::fabs(o.size));
    case InternalArc: {
        double start = o.x2, end = o.y2, radius = o.size;
        // Undoes the form of a reversed arc: -5 from 3pi/2 to pi becomes 5 from 2pi to 5pi/2,
        // again the quarter from 0 to pi/2.
        if (radius < 0) {
            start += kPi, end += kPi;
            std::swap(start, end);
            radius = -radius;
        }
        // The sweep may cross angle 0: a start of 3pi/2 and an end of pi/2 need the end raised to
        // 5pi/2. The point's angle is then raised to at least the start, so one comparison with
        // the end decides.
        if (start > end)
            end += 2 * kPi;
        double a = myArctan2(py - ys[0], px - xs[0]);
        while (a < start)
            a += 2 * kPi;
        if (a < end)
            return std::fabs(std::hypot(px - xs[0], py - ys[0]) - radius);
        // Outside the sweep the nearest place on the arc is one of its ends.
        const Point2 s{xs[0] + radius * std::cos(start), ys[0] + radius * std::sin(start)};
        const Point2 e{xs[0] + radius * std::cos(end), ys[0] + radius * std::sin(end)};
        return std::min(Distance({px, py}, s), Distance({px, py}, e));
    }
    case InternalContour: {
        // The contour's own reference point counts as well, so it can be picked there even when
        // its outline is missing or farther away.
        double best = std::hypot(px - xs[0], py - ys[0]);
        const PieceRecord* c = o.contour;
        if (c == nullptr || c->pointCount <= 0)
            return best;
        const int n = c->pointCount;
        // The placement is applied to copies, as the contour record holds unplaced coordinates.
        std::vector<double> cx(static_cast<std::size_t>(n)), cy(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k)
            cx[static_cast<std::size_t>(k)] = c->points[static_cast<std::size_t>(k)].x,
            cy[static_cast<std::size_t>(k)] = c->points[static_cast<std::size_t>(k)].y;
        if (placement != nullptr)
            ApplyPlacementSinCos(cx.data(), cy.data(), n, placement, std::sin(placement->angle),
                                 std::cos(placement->angle), 0);
        // An open contour has no segment from its last point back to its first.
        const int segments = c->isOpen ? n - 1 : n;
        for (int k = 0; k < segments; ++k) {
            const int j = (k + 1) % n;
            best = std::min(best,
                            SegmentDistance(cx[static_cast<std::size_t>(k)], cy[static_cast<std::size_t>(k)],
                                            cx[static_cast<std::size_t>(j)], cy[static_cast<std::size_t>(j)],
                                            px, py));
        }
        return best;
    }
    default:
        if (twoPoints)
            return SegmentDistance(xs[0], ys[0], xs[1], ys[1], px, py);
        return kNotPicked;
    }
}

void ClearStripeRelations()
{
    MarkerState& m = Marker();
    for (int k = 0; k < m.Pieces.count; ++k) {
        PieceRecord* p = PieceAt(k);
        if (p == nullptr)
            continue;
        p->stripeMatchMode = 0;
        p->matchGroup = 0;
        if (!HasEntries(p->internals))
            continue;
        // A kind may be stored negated, hence the absolute value. Only notches with a stripe
        // number are rewritten: number and method become 0, while operation, stop and cut time are
        // carried over.
        for (InternalObject& o : *p->internals)
            if (IsNotchType(std::abs(o.kind)) && GetStripeAdjustNumber(o.modeCode) != 0)
                o.modeCode = MakeInternalModeCode(0, 0, GetOperationMode(o.modeCode), GetStopMode(o.modeCode),
                                                  GetCutTime(o.modeCode));
    }
    m.MarkerModified = 1;
}

}  // namespace laymor
