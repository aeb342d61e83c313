/*
 * Clips a piece in place to one side of a horizontal or vertical line, and builds a new piece from
 * a clipped copy. CutPieceAtLine first measures whether the outlines it will reach can take their
 * crossing points, because CutOutline then rewrites them directly and cannot go back. CutOutline
 * walks the points and goes on to holes, internals and net outline, which return to it for their
 * own outlines. SplitPieceAtLine runs this on a duplicate, pushes a buffer out of the cut edges if
 * asked and appends the result to the piece table.
 */
#include "laymor/placement/PieceCutting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/Labels.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/placement/CurveFlattening.h"
#include "laymor/placement/OutlineGeometry.h"
#include "laymor/placement/OutlineSimplify.h"
#include "laymor/placement/PieceBuffers.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;

bool Horizontal(int code) { return code == DirUp || code == DirDown; }

double Coordinate(const InterfacePoint& p, int code) { return Horizontal(code) ? p.y : p.x; }

// Strictly on the kept side.
bool In(double x, double y, double a, int code)
{
    // This test and Out are both strict, so a point exactly on the line is neither in nor out. The
    // walk counts it as not in, while the later search for the first usable point accepts it.
    switch (code) {
    case DirUp: return y > a;
    case DirDown: return y < a;
    case DirRight: return x > a;
    case DirLeft: return x < a;
    default: return true;
    }
}
bool In(const InterfacePoint& p, double a, int code) { return In(p.x, p.y, a, code); }

// Strictly on the side cut away.
bool Out(double x, double y, double a, int code)
{
    switch (code) {
    case DirUp: return y < a;
    case DirDown: return y > a;
    case DirRight: return x < a;
    case DirLeft: return x > a;
    default: return false;
    }
}

// True when the extent reaches less than kTol past the line on the side cut away. With DirUp and a
// = 10, a piece starting at y0 = 9.9995 stays whole since 9.999 < 9.9995.
bool NothingToCut(const PieceRecord* record, double a, int code)
{
    double x0, y0, x1, y1;
    GetPieceBounds(record, &x0, &y0, &x1, &y1);
    switch (code) {
    case DirUp: return a - kTol < y0;
    case DirDown: return y1 < a + kTol;
    case DirRight: return a - kTol < x0;
    case DirLeft: return x1 < a + kTol;
    default: return true;
    }
}

// The crossing of an edge with the cut line, exactly on the line.
InterfacePoint Crossing(const InterfacePoint& p, const InterfacePoint& q, double a, int code,
                        const CutSegmentLine& line)
{
    InterfacePoint x = p;
    tfIintsectLines(p.x, p.y, q.x, q.y, line.x1, line.y1, line.x2, line.y2, &x.x, &x.y, kTol);
    // The coordinate is set to a itself, because a rounding error would make the strict tests see
    // the crossing as in or out.
    if (Horizontal(code))
        x.y = a;
    else
        x.x = a;
    return x;
}

// The points the walk adds: one where the outline leaves the kept side, one more where
// the closing edge leaves it.
int PointsAdded(const PieceRecord* record, double a, int code)
{
    // Coming back in needs no new point, as the walk overwrites the last outside point with that
    // crossing. The square (0,0), (10,0), (10,10), (0,10) cut at y = 5 with DirUp runs out, out,
    // in, in: the closing edge alone leaves the kept side, and one point is added.
    const int n = record->pointCount;
    if (n <= 0)
        return 0;
    int added = 0;
    bool state = In(record->points[0], a, code);
    for (int i = 1; i < n; ++i) {
        const bool s = In(record->points[static_cast<std::size_t>(i)], a, code);
        if (state && !s)
            ++added;
        state = s;
    }
    if (!record->isOpen && state && !In(record->points[0], a, code))
        ++added;
    return added;
}

bool HasRoom(const PieceRecord* record, double a, int code)
{
    return record == nullptr || record->pointCount <= 0 || NothingToCut(record, a, code) ||
           record->pointCount + PointsAdded(record, a, code) <= kMaxOutlinePoints;
}

// Whether every outline the cut reaches has room for its crossings.
bool CutFits(const PieceRecord* record, double a, int code, int net, int internals, int holes)
{
    // The flags handed down have to match those CutOutline uses for the same outlines, or the walk
    // could reach one whose room was not measured. The net outline goes without internals because
    // it shares its piece's list.
    if (!HasRoom(record, a, code))
        return false;
    if (holes && record->holes != nullptr)
        for (const PieceRecord* hole : *record->holes)
            if (!CutFits(hole, a, code, 0, 0, 1))
                return false;
    if (internals && record->internals != nullptr)
        for (const InternalObject& object : *record->internals)
            if (std::abs(object.kind) == InternalContour && object.contour != nullptr &&
                !CutFits(object.contour, a, code, 0, 1, 0))
                return false;
    if (net && record->netOutline != nullptr && !CutFits(record->netOutline, a, code, 0, 0, holes))
        return false;
    return true;
}

bool OnLine(const InterfacePoint& p, double a, int code) { return std::fabs(Coordinate(p, code) - a) < kTol; }

void FreeArcs(PieceRecord* record)
{
    delete record->arcs;
    record->arcs = nullptr;
    record->arcCount = 0;
}

// The walk and what follows it, once the room is known to be there.
int CutOutline(PieceRecord* record, double a, int code, const CutSegmentLine& line, int cutNet,
               int cutInternals, int cutHoles)
{
    // A result of CutLeftNothing can leave the outline half rewritten, so the record is then fit
    // only to be freed, as CutPieceHoles, CutPieceInternals and SplitPieceAtLine do.
    if (record == nullptr || record->pointCount <= 0)
        return CutLeftNothing;
    if (NothingToCut(record, a, code))
        return CutNothingToCut;
    GrowPieceRecord(record);
    std::vector<InterfacePoint>& p = record->points;
    // Kept as a copy because the walk may overwrite point 0, for instance when point 1 is the
    // first one inside, and the closing edge still needs the original position.
    const InterfacePoint first = p[0];
    const bool firstIn = In(first, a, code);
    bool state = firstIn;
    int e = 0;
    for (int i = 1; i < record->pointCount; ++i) {
        const bool s = In(p[static_cast<std::size_t>(i)], a, code);
        if (s != state) {
            const InterfacePoint x =
                Crossing(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(i - 1)], a, code, line);
            if (!s) {
                // Leaving the kept side: the crossing goes in before the first point outside.
                InsertOutlinePoint(record, i, 0);
                p[static_cast<std::size_t>(i)] = x;
                e = i;
                ++i;
            } else {
                // Coming back in, the last outside point becomes the crossing and the earlier ones
                // collapse onto it. With the exit crossing at 3, points 4 to 6 outside and 7
                // inside, point 6 takes the crossing and 4 and 5 become copies, so later indices
                // do not move.
                p[static_cast<std::size_t>(i - 1)] = x;
                for (int k = e + 1; k <= i - 2; ++k)
                    p[static_cast<std::size_t>(k)] = x;
            }
        }
        if (s)
            e = i;
        state = s;
    }
    // The closing edge is not part of the loop. If the outline started outside, its crossing is
    // appended; if it ended outside, the last point is moved onto the crossing and the outside
    // points before it follow.
    if (!record->isOpen && state != firstIn) {
        const int last = record->pointCount - 1;
        const InterfacePoint x = Crossing(first, p[static_cast<std::size_t>(last)], a, code, line);
        if (!firstIn) {
            InsertOutlinePoint(record, record->pointCount, 0);
            p[static_cast<std::size_t>(record->pointCount - 1)] = x;
            e = record->pointCount - 1;
            state = true;
        } else {
            p[static_cast<std::size_t>(last)] = x;
            for (int k = e + 1; k < last; ++k)
                p[static_cast<std::size_t>(k)] = x;
            e = last;
        }
    }
    int f = -1;
    for (int i = 0; i < record->pointCount && f < 0; ++i)
        if (!Out(p[static_cast<std::size_t>(i)].x, p[static_cast<std::size_t>(i)].y, a, code))
            f = i;
    if (f < 0)
        return CutLeftNothing;
    // An open outline that ends outside, or a closed one that also began outside, loses its tail
    // behind e. Where the closing edge was handled above, e is the last index and nothing is
    // trimmed.
    if (!state)
        record->pointCount = e + 1;
    for (int i = 0; i < f; ++i)
        p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(f)];
    FreeArcs(record);
    if (cutHoles)
        CutPieceHoles(record, a, code, line);
    if (cutInternals)
        CutPieceInternals(record, a, code, line);
    // The internals go first because the net outline shares their list: CutPieceInternals hands it
    // the new one, and the net is cut with the internals flag at 0 so that the objects are not
    // clipped twice. If nothing is left of the net, the piece carries on without one.
    if (cutNet && record->netOutline != nullptr) {
        PieceRecord* net = record->netOutline;
        if (CutOutline(net, a, code, line, 0, 0, cutHoles) == CutLeftNothing)
            FreeNetOutline(record, 1);
        else
            ShrinkPieceRecord(net);
    }
    SimplifyPieceOutline(record, kTol, 1, nullptr, nullptr);
    // A closed outline that only touched the kept side keeps no area: nothing is left.
    if (!record->isOpen && (record->pointCount < 3 || std::fabs(record->area) < kTol * kTol))
        return CutLeftNothing;
    // Point 0 is placed at the end of the first edge found on the line, which makes that edge the
    // closing one. CutPieceInternals builds on this when it opens a cut contour.
    if (!record->isOpen) {
        const int n = record->pointCount;
        for (int j = 0; j < n; ++j)
            if (OnLine(p[static_cast<std::size_t>(j)], a, code) &&
                OnLine(p[static_cast<std::size_t>(j == 0 ? n - 1 : j - 1)], a, code)) {
                SetOutlineStart(record, j);
                break;
            }
    }
    ShrinkPieceRecord(record);
    return CutDone;
}

}  // namespace

CutSegmentLine MakeCutLine(const PieceRecord* record, double a, int code)
{
    double x0, y0, x1, y1;
    GetPieceBounds(record, &x0, &y0, &x1, &y1);
    if (Horizontal(code))
        return {x0 - 9.0, a, x1 + 9.0, a};
    return {a, y0 - 5.0, a, y1 + 5.0};
}

// Meant for a closed outline, since rotating an open one would join its ends. The marks follow
// their points: with n = 5 and i = 2, mark 1 becomes (1 - 2 + 5) % 5 = 4 and mark 2 becomes 0,
// while a negative mark stays. Tied internals move by n - i = 3, the same as -2 around five
// points.
void SetOutlineStart(PieceRecord* record, int i)
{
    if (record == nullptr || i <= 0 || i >= record->pointCount)
        return;
    const int n = record->pointCount;
    std::rotate(record->points.begin(), record->points.begin() + i, record->points.begin() + n);
    for (std::int32_t* index : {&record->markPointA, &record->markPointB})
        if (*index >= 0)
            *index = (*index - i + n) % n;
    ShiftTiedInternalIndices(record, 0, n - i);
    UpdatePieceGeometry(record);
}

int CutPieceAtLine(PieceRecord* record, double a, int code, const CutSegmentLine& line, int cutNet,
                   int cutInternals, int cutHoles)
{
    if (record == nullptr || record->pointCount <= 0)
        return CutLeftNothing;
    if (NothingToCut(record, a, code))
        return CutNothingToCut;
    if (!CutFits(record, a, code, cutNet, cutInternals, cutHoles))
        return CutRefused;
    return CutOutline(record, a, code, line, cutNet, cutInternals, cutHoles);
}

void CutPieceHoles(PieceRecord* record, double a, int code, const CutSegmentLine& line)
{
    if (record == nullptr || record->holes == nullptr)
        return;
    HoleBlock& holes = *record->holes;
    for (std::size_t i = holes.size(); i-- > 0;) {
        if (CutOutline(holes[i], a, code, line, 0, 0, 1) == CutLeftNothing) {
            FreePieceRecord(holes[i], 1);
            holes.erase(holes.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    record->holeCount = static_cast<int>(holes.size());
    if (holes.empty()) {
        delete record->holes;
        record->holes = nullptr;
    }
}

void CutPieceInternals(PieceRecord* record, double a, int code, const CutSegmentLine& line)
{
    if (record == nullptr || record->internals == nullptr)
        return;
    InternalBlock& list = *record->internals;
    auto out = [&](double x, double y) { return Out(x, y, a, code); };
    std::vector<InternalObject> kept;
    for (InternalObject& object : list) {
        object.kind = std::abs(object.kind);
        bool drop = false;
        switch (object.kind) {
        case InternalLine: {
            // A line with one end out is shortened to the crossing: (0,0) to (0,10) at y = 5 with
            // DirUp becomes (0,5) to (0,10). A remainder shorter than kTol is dropped.
            const bool o1 = out(object.x, object.y), o2 = out(object.x2, object.y2);
            if (o1 && o2) {
                drop = true;
            } else if (o1 || o2) {
                double cx = object.x, cy = object.y;
                tfIintsectLines(object.x, object.y, object.x2, object.y2, line.x1, line.y1, line.x2, line.y2,
                                &cx, &cy, kTol);
                (o1 ? object.x : object.x2) = cx;
                (o1 ? object.y : object.y2) = cy;
                drop = std::hypot(object.x2 - object.x, object.y2 - object.y) < kTol;
            }
            break;
        }
        // Here x and y are the centre, size the radius, and x2 and y2 the end angles in radians.
        // The arc goes as a whole when one of its ends is out; it is not shortened.
        case InternalArc:
            drop = out(object.x + object.size * std::cos(object.x2),
                       object.y + object.size * std::sin(object.x2)) ||
                   out(object.x + object.size * std::cos(object.y2),
                       object.y + object.size * std::sin(object.y2));
            break;
        case InternalBaseLine:
        case NotchPlain: drop = false; break;
        case InternalDartPoint:
        case InternalPleat: drop = out(object.x, object.y) || out(object.x2, object.y2); break;
        case InternalContour:
            if (object.contour != nullptr) {
                // A closed contour stays closed during the cut, so that its closing edge gets a
                // crossing too. Once really cut it is opened, which takes away the cut edge that
                // CutOutline has put between the last point and point 0.
                const int result = CutOutline(object.contour, a, code, line, 0, 1, 0);
                if (result == CutLeftNothing)
                    drop = true;
                else if (result == CutDone)
                    object.contour->isOpen = 1;
            }
            break;
        default: drop = object.kind < 1 || object.kind > 16 || out(object.x, object.y); break;
        }
        if (drop) {
            delete object.text;
            object.text = nullptr;
            FreePieceRecord(object.contour, 1);
        } else {
            kept.push_back(object);
        }
    }
    list = std::move(kept);
    record->internalCount = static_cast<int>(list.size());
    if (list.empty()) {
        delete record->internals;
        record->internals = nullptr;
    }
    // The net outline points to the same list, so it must follow, also to null; otherwise it would
    // keep a pointer to the deleted block.
    if (record->netOutline != nullptr) {
        record->netOutline->internals = record->internals;
        record->netOutline->internalCount = record->internalCount;
    }
}

void BufferCutEdge(PieceRecord* record, double width, double a, int k, int outwardCode)
{
    if (record == nullptr || record->pointCount >= kMaxOutlinePoints - 2 || record->pointCount < 3)
        return;
    const int n = record->pointCount;
    k = ((k % n) + n) % n;
    const int k1 = (k + 1) % n;
    if (OutlinePointsCoincide(record, k, k1))
        return;
    const InterfacePoint p = record->points[static_cast<std::size_t>(k)];
    const InterfacePoint q = record->points[static_cast<std::size_t>(k1)];
    const InterfacePoint h = record->points[static_cast<std::size_t>((k + n - 1) % n)];
    const InterfacePoint g = record->points[static_cast<std::size_t>((k + 2) % n)];
    UpdatePieceGeometry(record);
    double x0, y0, x1, y1;
    GetPieceBounds(record, &x0, &y0, &x1, &y1);
    CutSegmentLine pushed;
    // The neighbouring points are mirrored about the line, so the sides of the bump, folded back
    // along the cut, run on the edges beside it. With a = 5, DirDown, width 1, p = (0,5) and h =
    // (2,10), the mirror point is (2,0) and A lands at (0.4,4).
    InterfacePoint pm = h, qm = g;
    if (outwardCode == DirUp || outwardCode == DirDown) {
        const double d = outwardCode == DirUp ? width : -width;
        pushed = {x0 - 9.0, a + d, x1 + 9.0, a + d};
        pm.y = 2.0 * a - h.y;
        qm.y = 2.0 * a - g.y;
    } else {
        const double d = outwardCode == DirRight ? width : -width;
        pushed = {a + d, y0 - 5.0, a + d, y1 + 5.0};
        pm.x = 2.0 * a - h.x;
        qm.x = 2.0 * a - g.x;
    }
    InterfacePoint A = p, B = q;
    tfIintsectLines(pushed.x1, pushed.y1, pushed.x2, pushed.y2, p.x, p.y, pm.x, pm.y, &A.x, &A.y, kTol);
    tfIintsectLines(pushed.x1, pushed.y1, pushed.x2, pushed.y2, q.x, q.y, qm.x, qm.y, &B.x, &B.y, kTol);
    // The two sides meet before the pushed line (the crossing lies on both): the bump ends
    // in their crossing.
    InterfacePoint c = A;
    if (tfIintsectLines(p.x, p.y, A.x, A.y, q.x, q.y, B.x, B.y, &c.x, &c.y, kTol) == 3) {
        A = c;
        B = c;
    }
    record->bufferCode = 410;
    GrowPieceRecord(record);
    if (!InsertOutlinePoint(record, k + 1, 0) || !InsertOutlinePoint(record, k + 2, 0))
        return;
    record->points[static_cast<std::size_t>(k + 1)] = A;
    record->points[static_cast<std::size_t>(k + 2)] = B;
    // The marks enclose the bump: k is the point before it and k + 3 the one after. For k = 4 on
    // five points the new ones get indices 5 and 6, and markPointB is 7 % 7 = 0.
    record->markPointA = k;
    record->markPointB = (k + 3) % record->pointCount;
}

PieceRecord* SplitPieceAtLine(const PieceRecord* piece, double a, double bufferWidth, int code)
{
    MarkerState& m = Marker();
    if (piece == nullptr || piece->pointCount <= 0 || code < DirUp || code > DirLeft)
        return nullptr;
    // No record beyond the table.
    if (m.Pieces.count >= kMaxPieces - 1)
        return nullptr;
    const bool horizontal = Horizontal(code);
    double x0, y0, x1, y1;
    GetPieceBounds(piece, &x0, &y0, &x1, &y1);
    const double lo = horizontal ? y0 : x0, hi = horizontal ? y1 : x1;
    // The product is negative while the line lies between the bounds and positive outside them.
    // For bounds 0 and 10, a = 5 gives -25 and goes on, while a = 11 gives 11 and ends here.
    if ((a - hi) * (a - lo) > kTol)
        return nullptr;
    PieceRecord* part = DuplicatePieceRecord(piece, 1, 1, 1, 1, 0);
    if (part == nullptr)
        return nullptr;
    const int cut = CutPieceAtLine(part, a, code, MakeCutLine(piece, a, code), 1, 1, 1);
    // CutNothingToCut is let through: a line that just touches the piece's edge on the side cut
    // away yields the whole piece as the new part.
    if (cut == CutLeftNothing || cut == CutRefused) {
        FreePieceRecord(part, 1);
        return nullptr;
    }
    part->pieceNumber = NextPieceNumberOf(part);
    if (part->styleIndex < 0 || part->sizeIndex < 0) {
        part->quantity = m.FabricLayers;
        part->quantityPerGarment = m.FabricLayers;
    } else {
        part->quantityPerGarment = ~m.FabricLayers;
        part->quantity = m.FabricLayers;
    }
    FreeCutChain(&part->cutChain);
    part->cutChain = CutSegment{};
    part->markPointA = part->markPointB = -1;
    if (part->netOutline != nullptr)
        part->netOutline->cutChain = part->cutChain;
    UpdatePieceGeometry(part);
    AlignToBaseLine(part);
    FitPieceLabel(part);
    if (std::fabs(bufferWidth) > kTol) {
        const int outward = code == DirUp      ? DirDown
                            : code == DirDown  ? DirUp
                            : code == DirRight ? DirLeft
                                               : DirRight;
        PieceBuffers().BufferFromNetOutline = 1;
        GrowPieceRecord(part);
        part->bufferSize = bufferWidth;
        part->bufferCode = 410;
        // Counting down, because BufferCutEdge inserts two points behind i - 1 and would shift
        // edges not yet looked at. The first pass has i = n, where i % n = 0 picks the closing
        // edge.
        for (int i = part->pointCount; i >= 1; --i) {
            const int n = part->pointCount;
            if (OnLine(part->points[static_cast<std::size_t>(i % n)], a, code) &&
                OnLine(part->points[static_cast<std::size_t>(i - 1)], a, code))
                BufferCutEdge(part, bufferWidth, a, i - 1, outward);
        }
        OutlineSimplify().ShrinkArcSections = 1;
        SimplifyPieceOutline(part, kTol, 1, nullptr, nullptr);
        OutlineSimplify().ShrinkArcSections = 0;
        ShrinkPieceRecord(part);
    }
    UpdatePieceGeometry(part);
    AppendPiece(part);
    NoteMarkerChanged(kMarkerPieceBarChanged);
    return part;
}

}  // namespace laymor
