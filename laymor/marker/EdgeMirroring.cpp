/*
 * Builds a new piece from a source piece and its reflection about the line through one edge, and
 * appends it to the marker's piece table. MirrorPieceAboutEdge checks the source, duplicates it,
 * then rebuilds outline, arc sections and internals in the copy while reading points and arcs from
 * the untouched source. MirrorInternal reflects each internal that remains, and MirroredContour
 * does so for contour records. Until the append succeeds the copy belongs to this code, so
 * failures after the duplication free it.
 */
#include "laymor/marker/EdgeMirroring.h"

#include <cmath>
#include <numbers>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kTol = 0.001;
// Compared with twice the source's point count, so 999 points pass and 1000 are refused.
constexpr int kMostMirroredPoints = 1999;

// The line a*x + b*y + c = 0 the halves are mirrored about.
struct MirrorLine {
    double a = 0.0, b = 0.0, c = 0.0;
    void Apply(double x, double y, double* xs, double* ys) const { tfSimPoint(x, y, a, b, c, xs, ys); }
    InterfacePoint Apply(const InterfacePoint& p) const
    {
        InterfacePoint q = p;
        Apply(p.x, p.y, &q.x, &q.y);
        return q;
    }
};

// A contour internal's record copied with its points mirrored (its own record).
PieceRecord* MirroredContour(const PieceRecord* contour, const MirrorLine& line)
{
    PieceRecord* copy = DuplicatePieceRecord(contour, 1, 0, 1, 1, 0);
    if (copy == nullptr)
        return nullptr;
    for (int k = 0; k < copy->pointCount; ++k)
        copy->points[static_cast<std::size_t>(k)] = line.Apply(copy->points[static_cast<std::size_t>(k)]);
    // Refreshes the geometry once the points have moved; doing it earlier would describe the
    // unmirrored outline.
    UpdatePieceGeometry(copy);
    return copy;
}

// The mirrored copy of one internal; false when its owned block could not be made.
bool MirrorInternal(InternalObject& o, const MirrorLine& line)
{
    // The old position is kept because the arc case still needs the unmirrored centre.
    const double px = o.x, py = o.y;
    line.Apply(px, py, &o.x, &o.y);
    switch (o.kind) {
    case InternalText:
        o.x2 = std::numbers::pi - o.x2;
        o.y2 = std::numbers::pi - o.y2;
        if (o.text != nullptr && (o.text = new (std::nothrow) TextBlock(*o.text)) == nullptr)
            return false;
        break;
    case InternalArc: {
        const double r = std::fabs(o.size);
        double sx, sy, ex, ey;
        line.Apply(px + r * std::cos(o.x2), py + r * std::sin(o.x2), &sx, &sy);
        line.Apply(px + r * std::cos(o.y2), py + r * std::sin(o.y2), &ex, &ey);
        // Reflection reverses the turning sense, so the mirrored end becomes the new start. An arc
        // from 0 to 90 degrees mirrored about a vertical line through its centre runs from 90 to
        // 180.
        o.x2 = myArctan2(ey - o.y, ex - o.x);
        o.y2 = myArctan2(sy - o.y, sx - o.x);
        break;
    }
    case InternalButton: break;
    default: line.Apply(o.x2, o.y2, &o.x2, &o.y2); break;
    }
    if (o.kind == InternalContour && o.contour != nullptr &&
        (o.contour = MirroredContour(o.contour, line)) == nullptr)
        return false;
    // Text, base lines and pleats keep their mode code whole; for other kinds just the stripe
    // adjustment, operation mode and cut time are carried over.
    if (o.kind == InternalDartPoint ||
        !(o.kind == InternalText || o.kind == InternalBaseLine || o.kind == InternalPleat))
        o.modeCode = MakeInternalModeCode(0, GetStripeAdjustMethod(o.modeCode), GetOperationMode(o.modeCode),
                                          0, GetCutTime(o.modeCode));
    return true;
}

}  // namespace

int NearestOutlineSegment(const InternalObject& internal, const PieceRecord* record)
{
    const int n = record != nullptr ? record->pointCount : 0;
    if (n < 2)
        return 0;
    int best = 0;
    double bestDistance = 0.0;
    for (int i = 0; i < n; ++i) {
        const InterfacePoint& p = record->points[static_cast<std::size_t>(i)];
        // The modulo makes the last segment the closing one, from the last point back to point 0.
        const InterfacePoint& q = record->points[static_cast<std::size_t>((i + 1) % n)];
        const double d =
            tfDistPointLine(p.x, p.y, q.x, q.y, internal.x, internal.y, nullptr, nullptr, nullptr, kTol);
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

PieceRecord* MirrorPieceAboutEdge(PieceRecord* piece, int edge)
{
    MarkerState& m = Marker();
    if (piece == nullptr)
        return nullptr;
    const int n = piece->pointCount;
    if (edge < 0 || edge >= n || n < 2 || 2 * n > kMostMirroredPoints || piece->bufferCode != 100)
        return nullptr;
    if (m.Pieces.count >= kMaxPieces - 1)
        return nullptr;
    const ArcBlock* arcs = HasEntries(piece->arcs) && piece->arcCount > 0 ? piece->arcs : nullptr;
    const int arcCount = arcs != nullptr ? std::min<int>(piece->arcCount, static_cast<int>(arcs->size())) : 0;
    for (int k = 0; k < arcCount; ++k) {
        const ArcSection& s = (*arcs)[static_cast<std::size_t>(k)];
        // A section over the edge would lose the segment it runs along, and one that wraps past
        // the last point does not fit the index arithmetic below.
        if ((s.from <= edge && edge < s.to) || s.to < s.from)
            return nullptr;
    }
    const InterfacePoint& e0 = piece->points[static_cast<std::size_t>(edge)];
    const InterfacePoint& e1 = piece->points[static_cast<std::size_t>((edge + 1) % n)];
    MirrorLine line;
    tfLineABC(e0.x, e0.y, e1.x, e1.y, &line.a, &line.b, &line.c, 1);

    // The copy owns its own description, components, cut chain and internals; the
    // outline, arcs and internals are rebuilt below, the holes and the net outline dropped.
    PieceRecord* copy = DuplicatePieceRecord(piece, 0, 0, 0, 1, 0);
    if (copy == nullptr)
        return nullptr;
    const auto fail = [&copy]() -> PieceRecord* {
        FreePieceRecord(copy, 1);
        return nullptr;
    };
    GrowPieceRecord(copy);
    const auto P = [piece](int k) { return piece->points[static_cast<std::size_t>(k)]; };
    std::vector<InterfacePoint> out;
    out.reserve(static_cast<std::size_t>(2 * n - 2));
    // Both edge ends lie on the mirror line and appear once, giving 2n - 2 points. For the closing
    // edge of a square the order is 0 1 2 3 2' 1', a prime marking a mirrored point.
    if (edge == n - 1) {
        for (int k = 0; k < n; ++k)
            out.push_back(P(k));
        for (int k = n - 2; k >= 1; --k)
            out.push_back(line.Apply(P(k)));
    } else {
        // An edge inside the list is replaced by the mirrored half, walked backwards: a square
        // mirrored about edge 1 becomes 0 1 0' 3' 2 3.
        for (int k = 0; k <= edge; ++k)
            out.push_back(P(k));
        for (int k = edge - 1; k >= 0; --k)
            out.push_back(line.Apply(P(k)));
        for (int k = n - 1; k >= edge + 2; --k)
            out.push_back(line.Apply(P(k)));
        for (int k = edge + 1; k < n; ++k)
            out.push_back(P(k));
    }
    if (out.size() > copy->points.size())
        return fail();
    std::copy(out.begin(), out.end(), copy->points.begin());
    copy->pointCount = static_cast<int>(out.size());

    if (arcCount > 0) {
        auto* mirrored = new (std::nothrow) ArcBlock;
        if (mirrored == nullptr)
            return fail();
        // Splits the sections into those ending at or before the edge and those starting after it,
        // which relies on their being listed in ascending order.
        int head = 0;
        while (head < arcCount && (*arcs)[static_cast<std::size_t>(head)].to <= edge)
            ++head;
        int tail = arcCount;
        while (tail > head && (*arcs)[static_cast<std::size_t>(tail - 1)].from >= edge + 1)
            --tail;
        for (int k = 0; k < head; ++k)
            mirrored->push_back((*arcs)[static_cast<std::size_t>(k)]);
        // The new indices follow the outline order built above, with from and to exchanged because
        // the mirrored half runs backwards. With n = 6 and edge 2, section 0..2 gains a mirror at
        // 2..4, while 3..5 is mirrored to 5..7 and itself moves to 7..9.
        for (int k = head - 1; k >= 0; --k) {
            const ArcSection& s = (*arcs)[static_cast<std::size_t>(k)];
            mirrored->push_back({2 * edge - s.to, 2 * edge - s.from, s.radius});
        }
        for (int k = arcCount - 1; k >= tail; --k) {
            const ArcSection& s = (*arcs)[static_cast<std::size_t>(k)];
            mirrored->push_back({n + 2 * edge - s.to, n + 2 * edge - s.from, s.radius});
        }
        for (int k = tail; k < arcCount; ++k) {
            const ArcSection& s = (*arcs)[static_cast<std::size_t>(k)];
            mirrored->push_back({s.from + n - 2, s.to + n - 2, s.radius});
        }
        copy->arcs = mirrored;
        copy->arcCount = static_cast<int>(mirrored->size());
    }

    if (HasEntries(copy->internals)) {
        InternalBlock& list = *copy->internals;
        InternalBlock kept;
        for (InternalObject& o : list) {
            // Notches on the vanishing edge go with it, together with the blocks they own. The
            // edge index refers to the source outline, so the test uses piece and not the copy,
            // whose points are already rebuilt.
            if (IsNotchType(o.kind) && NearestOutlineSegment(o, piece) == edge) {
                delete o.text;
                if (o.contour != nullptr)
                    FreePieceRecord(o.contour, 1);
                continue;
            }
            kept.push_back(o);
        }
        // Fixed before the list grows, so that mirrored internals are not mirrored again.
        const std::size_t half = kept.size();
        kept.reserve(2 * half);
        bool failed = false;
        for (std::size_t k = 0; k < half; ++k) {
            InternalObject o = kept[k];
            if (!MirrorInternal(o, line)) {
                failed = true;
                break;
            }
            kept.push_back(o);
        }
        // The list is handed back even after a failure, so that fail() frees the copy with the
        // kept internals and the mirrors made so far, and not with notches already deleted.
        list = std::move(kept);
        copy->internalCount = static_cast<int>(list.size());
        if (failed)
            return fail();
    }

    // No holes, no net outline (DuplicatePieceRecord took neither).
    copy->holes = nullptr;
    copy->holeCount = 0;
    copy->netOutline = nullptr;
    UpdatePieceGeometry(copy);
    ShrinkPieceRecord(copy);
    copy->pieceNumber = NextPieceNumber(piece->styleIndex);
    // The last step that can fail. Once appended, the copy must not be freed here, and the extents
    // below can take it into account.
    if (!AppendPiece(copy))
        return fail();
    NoteMarkerChanged(kMarkerPieceBarChanged);
    RecomputeMaxPieceExtents();
    NoteMarkerWindowsStale(1, 0, 0);
    return copy;
}

}  // namespace laymor
