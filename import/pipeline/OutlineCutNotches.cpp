// Notches drawn into the outline itself: the outline runs into the piece and back out. Each
// excursion becomes a notch item marked as cut from the outline, and the excursion's points
// leave the outline so that it keeps its clean shape.
#include <algorithm>

#include "import/pipeline/NotchGeometry.h"

using namespace notchgeom;

namespace {

// Wraps the outline's points as a ring and does the appending of items and removal of points for
// the three scans below. Each scan slides a window of consecutive points round the ring, tests
// distances and angles, appends a notch item from the points it read, and only then removes
// points. Removal shifts later positions, so a scan restarts or rereads the count after a find.
// Every find takes at least one point out, which makes the repeated passes end.
class OutlinePoints {
public:
    OutlinePoints(ImportContext& ctx, ImportContour& outline) : m_ctx(ctx), m_outline(outline) {}

    int Count() const { return m_outline.pointCount; }
    // Any index works, negative or past the end: with 8 points, -1 gives point 7 and 9 gives point
    // 1. The outline must not be empty, and the reference does not outlive a call of Remove.
    ImportContourPoint& At(int i)
    {
        const int n = Count();
        return m_outline.points[((i % n) + n) % n];
    }
    InterfacePoint P(int i) { return {At(i).x, At(i).y}; }
    bool Straight(int i) { return std::fabs(At(i).radius) <= StraightRadius; }
    // Differs from Straight only at the limit: a radius of exactly StraightRadius is straight but
    // not flat.
    bool Flat(int i) { return std::fabs(At(i).radius) < StraightRadius; }

    // Removes the points at the given positions (cyclic indices, each once), keeping the order
    // of the rest, and brings the extents up to date.
    void Remove(std::vector<int> at)
    {
        const int n = Count();
        for (int& i : at)
            i = ((i % n) + n) % n;
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
        // Erasing from the back keeps the positions still to be erased valid.
        for (auto it = at.rbegin(); it != at.rend(); ++it)
            m_outline.points.erase(m_outline.points.begin() + *it);
        m_outline.pointCount = n - static_cast<int>(at.size());
        m_outline.UpdateExtents(m_ctx);
    }

    // Another scan may run: points to spare, room for an item, no abort when asked.
    bool MayScan(bool withAbort) const
    {
        // With more than five points, the windows i to i + 4 used below never meet the same point
        // twice.
        return m_outline.pointCount > 5 && m_ctx.store->itemCount + 1 < MaxRecognitionItems &&
               !(withAbort && Cancelled(m_ctx));
    }

    void AddNotch(int kind, InterfacePoint first, InterfacePoint second, double size)
    {
        RecognitionItem* item = AppendRecognitionItem(m_ctx);
        if (!item)
            return;
        item->kind = kind;
        item->onOutline = 1;
        item->layer = m_outline.layer;
        item->x1 = first.x;
        item->y1 = first.y;
        item->x2 = second.x;
        item->y2 = second.y;
        item->size = size;
    }

    // The distance of q from the segment a-b, with the tolerance and bulge as slack.
    double SegmentDistance(InterfacePoint a, InterfacePoint b, InterfacePoint q) const
    {
        return PointLineDistance(a.x, a.y, b.x, b.y, q.x, q.y, m_ctx.tolerance + m_ctx.bulge, nullptr,
                                 nullptr);
    }

private:
    ImportContext& m_ctx;
    ImportContour& m_outline;
};

bool OutlineNotchesAllowed(const ImportContext& ctx)
{
    return !NoNotches(ctx) && !Cancelled(ctx) && AamaNotchesAllowed(ctx);
}

// Tests each axis on its own, limit included, so an offset of (W, W) still passes.
bool Within(double dx, double dy, double W) { return std::fabs(dx) <= W && std::fabs(dy) <= W; }

}  // namespace

// Finds spikes: the outline goes from point i to a tip within R and the next point is back within
// the tolerance of i. One spike is taken per pass, then the scan starts again on the shortened
// outline.
void OutlineSlitNotches(ImportContext& ctx, ImportContour& outline, double R)
{
    if (!OutlineNotchesAllowed(ctx))
        return;
    OutlinePoints o(ctx, outline);
    const double T = ctx.tolerance;
    bool found = true;
    while (found && o.MayScan(false)) {
        found = false;
        const int n = o.Count();
        for (int i = 0; i < n && !found; ++i) {
            const int j = i + 1, k = i + 2;
            if (!(Distance(o.P(j), o.P(i)) <= R && Distance(o.P(k), o.P(i)) <= T))
                continue;
            o.AddNotch(ItemSlitNotch, Mid(o.P(i), o.P(k)), o.P(j), 0);
            // Here the returning point is point 0. It stays as the root with its own radius, and
            // the leaving point and tip go: with 10 points and i = 8, points 8 and 9 are dropped.
            if (j == n - 1) {
                o.Remove({n - 2, n - 1});
            } else {
                // The segment that left the returning point now leaves the slit's root.
                o.At(i).radius = o.At(k).radius;
                o.Remove({j, j + 1});
            }
            found = true;
        }
    }
}

// Looks for two straight flanks that match as vectors, joined by one bottom segment (three sides)
// or two (four sides). Equal vectors mean the flanks are parallel and equally long, so the mouth
// is as wide as the bottom.
void OutlineBoxAndUNotches(ImportContext& ctx, ImportContour& outline, double R)
{
    if (!OutlineNotchesAllowed(ctx))
        return;
    OutlinePoints o(ctx, outline);
    // The flank match scales with R but never drops below 0.001: R = 5 allows 0.005 on each axis.
    const double W = R > 1 ? R * 0.001 : 0.001;
    bool found = true;
    while (found && o.MayScan(true)) {
        found = false;
        CheckImportProgress(ctx);
        if (Cancelled(ctx))
            return;
        const int n = o.Count();
        for (int i = 0; i < n && !found; ++i) {
            const InterfacePoint P0 = o.P(i), P1 = o.P(i + 1), P2 = o.P(i + 2), P3 = o.P(i + 3),
                                 P4 = o.P(i + 4);
            if (!(Distance(P1, P0) <= R && Distance(P2, P1) <= R && Distance(P3, P2) <= R))
                continue;
            int sides = 0;
            if (Within(P1.x - P0.x - (P2.x - P3.x), P1.y - P0.y - (P2.y - P3.y), W))
                sides = 3;
            else if (Distance(P4, P3) <= R &&
                     Within(P1.x - P0.x - (P3.x - P4.x), P1.y - P0.y - (P3.y - P4.y), W))
                sides = 4;
            if (!sides || !o.Straight(i) || !o.Straight(i + sides - 1))
                continue;
            const InterfacePoint mouthEnd = sides == 3 ? P3 : P4;
            const InterfacePoint lastBottom = sides == 3 ? P2 : P3;
            // Two bottom segments count as a U even when both are straight; a single one must be
            // curved.
            const int kind = sides == 4 || !o.Straight(i + 1) ? ItemUNotch : ItemBoxNotch;
            const InterfacePoint mouth = Mid(P0, mouthEnd);
            const double width = Distance(P0, mouthEnd);
            InterfacePoint bottom = Mid(P1, lastBottom);
            // The bottom so far is the middle of the flanks' inner ends. A U's is pushed on along
            // the axis by half the width, as for a semicircle: mouth (0, 0), width 4 and flank
            // ends at depth 6 give (0, 8). Zero depth has no axis and is left alone.
            if (kind == ItemUNotch) {
                const double depth = Distance(mouth, bottom);
                if (depth > 0) {
                    bottom.x += (bottom.x - mouth.x) / depth * width / 2;
                    bottom.y += (bottom.y - mouth.y) / depth * width / 2;
                }
            }
            o.AddNotch(kind, mouth, bottom, width);
            // Where the outline runs straight on both sides, the mouth ends go too.
            const int before = i - 1, after = i + sides + 1;
            bool through = false;
            if (o.Flat(before) && o.Flat(after)) {
                const InterfacePoint a = o.P(before), b = o.P(after);
                through = o.SegmentDistance(a, b, P0) < W && o.SegmentDistance(a, b, mouthEnd) < W;
            }
            // If the mouth ends stay, P0 keeps the radius of its straight flank, so the mouth
            // closes with a straight segment.
            std::vector<int> drop;
            for (int k = 1; k < sides; ++k)
                drop.push_back(i + k);
            if (through) {
                drop.push_back(i);
                drop.push_back(i + sides);
            }
            o.Remove(drop);
            found = true;
        }
    }
}

// Tests five points in a row: P before the mouth, A and B at its ends, K the tip, C after it.
// Flanks that nearly meet at the mouth make a slit, others a V.
void OutlineVAndSlitNotches(ImportContext& ctx, ImportContour& outline, double R)
{
    if (!OutlineNotchesAllowed(ctx))
        return;
    OutlinePoints o(ctx, outline);
    const double T = ctx.tolerance;
    bool rescan = true;
    while (rescan && o.MayScan(true)) {
        rescan = false;
        bool found = false;
        for (int i = 0; i < o.Count() && !rescan; ++i) {
            if (!o.MayScan(true))
                return;
            const InterfacePoint P = o.P(i), A = o.P(i + 1), K = o.P(i + 2), B = o.P(i + 3), C = o.P(i + 4);
            if (!(Distance(K, A) <= R && Distance(K, B) <= R && o.Straight(i + 1) && o.Straight(i + 2) &&
                  o.Straight(i + 3)))
                continue;
            // The opening at the tip: A (0, 0), K (1, 3), B (2, 0) give about 37 degrees, compared
            // in radians.
            if (FoldedAngle(A, K, B, K) > ctx.maxVNotchAngle)
                continue;
            // The angle at A between the edges to P and K nears pi when the outline runs almost
            // straight on into the flank, so a large one means no mouth corner. A curved incoming
            // segment skips this test; B's is always made.
            if (o.Straight(i) && FoldedAngle(P, A, K, A) > ctx.maxVNotchNearAngle)
                continue;
            if (FoldedAngle(K, B, C, B) > ctx.maxVNotchNearAngle)
                continue;
            const bool slit = L1(A, B) < T;
            // A slit is exempt, as its nearly coinciding flanks could make the wedge degenerate. A
            // V between flat neighbours is refused when P or C lies between its flanks.
            if (!slit && o.Flat(i) && o.Flat(i + 3)) {
                const Wedge wedge(A, K, B);
                if (wedge.Degenerate() || wedge.Inside(P) || wedge.Inside(C))
                    continue;
            }
            o.AddNotch(slit ? ItemSlitNotch : ItemVNotch, Mid(A, B), K, Distance(A, B));
            found = true;
            if (o.SegmentDistance(P, A, B) < T) {
                // The mouth closed onto the incoming edge.
                std::vector<int> drop{i + 1, i + 2};
                // B is superfluous too when the next point also lies on the incoming edge.
                if (o.SegmentDistance(P, A, C) < T)
                    drop.push_back(i + 3);
                o.Remove(drop);
                rescan = true;
            } else {
                // Only the tip goes; A and B stay, joined by a straight segment, and the scan
                // moves on without restarting.
                o.Remove({i + 2});
            }
        }
        // A removed point brings new neighbours together, so a pass that found something is
        // followed by another.
        rescan = rescan || found;
    }
}
