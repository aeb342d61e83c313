/*
 * Labels the plane region by region and turns the borders between differently labelled regions
 * into closed result loops. Loading fills edge records that share their index with the engine's
 * segment list; the sweep then reports each vertex group to the cluster handler, which works out
 * the set of records above and below every starting piece and stores a ring of boundary pieces per
 * group. Tracing runs last, because it walks those rings from group to group and needs them
 * complete. Sets of records are interned as small integers, so comparing two regions is comparing
 * two ids. Contradictions found on the way throw AlgoDegenerate.
 */
#include "geomcore/boolean/PieceBoolean.h"

#include <algorithm>
#include <cmath>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/SegmentReverse.h"

PieceBoolean::PieceBoolean(double tol, PointDeque* points, GeomSegmentStore* store,
                           const UnionSweep* labeller_)
    : SweepPieceEngine(tol, points, store), labeller(labeller_)
{
    // Region 0 is the empty set, which the cluster handler takes as the region where no piece lies
    // below or above. A label of -2 means not asked yet.
    regionIndex[{}] = 0;
    regions.push_back({});
    regionLabels.push_back(-2);
}

PieceBoolean::~PieceBoolean() = default;

int PieceBoolean::Label(int region)
{
    int& label = regionLabels[region];
    // The labeller is asked on first use and its answer kept. The empty region gets -1 without
    // asking, and tracing skips negative labels, so the outside never becomes a loop.
    if (label == -2)
        label = regions[region].empty() ? -1 : labeller->RegionLabel(regions[region]);
    return label;
}

// Crossing an edge of a record enters or leaves it: from {1,3}, record 3 leads to {1} and record 2
// to {1,2,3}.
int PieceBoolean::Toggle(int region, int record)
{
    // The region fills the high 32 bits and the record the low 32. The cast to uint32_t keeps a
    // negative record from spreading its sign into the region half.
    const uint64_t key = (static_cast<uint64_t>(region) << 32) | static_cast<uint32_t>(record);
    auto hit = toggles.find(key);
    if (hit != toggles.end())
        return hit->second;
    std::vector<int> set = regions[region];
    auto at = std::lower_bound(set.begin(), set.end(), record);
    if (at != set.end() && *at == record)
        set.erase(at);
    else
        set.insert(at, record);
    // The set is copied in as the key, so it is still whole when moved into regions below. An
    // equal set already known yields its old id, which keeps ids unique per set.
    auto [it, added] = regionIndex.emplace(set, static_cast<int>(regions.size()));
    if (added) {
        regions.push_back(std::move(set));
        regionLabels.push_back(-2);
    }
    toggles.emplace(key, it->second);
    return it->second;
}

void PieceBoolean::Run()
{
    LoadInput();
    SweepPieceEngine::Run();
    TraceLoops();
}

void PieceBoolean::SyncEdges()
{
    const int n = EdgeCount();
    if (static_cast<int>(regionAbove.size()) == n)
        return;
    // Ids beyond the loaded edges are pieces cut by the engine: each copies the mark, tag and
    // shape of the edge it came from, with the result fields reset.
    while (static_cast<int>(edges.size()) < n) {
        BooleanEdge e = edges.at(EdgeOrigin(static_cast<int>(edges.size())));
        e.onResult = 0;
        e.loop = -1;
        e.owner = -1;
        edges.push_back(e);
    }
    // Everything per piece and all rings are wiped here, so the piece count has to be final before
    // the first cluster arrives.
    regionAbove.assign(n, 0);
    regionBelow.assign(n, 0);
    boundary.assign(n, 0);
    upFace.assign(n, -1);
    belowFace.assign(n, -1);
    posLeft.assign(n, -1);
    posRight.assign(n, -1);
    around.clear();
    around.reserve(2 * static_cast<std::size_t>(n));
    aroundStart.assign(GroupCount() + 1, 0);
}

// Walking the starting bundles from the bottom up, each takes the region below it
// and toggles the records of its pieces. The region left above the top one must be
// the region that lies under the piece above the group: any other answer means the
// vertical order went wrong, and the run fails rather than return a wrong shape.
void PieceBoolean::ProcessCluster(int, SweepEdgePair*, int endedCount, int* endedIds, int*, int startedCount,
                                  int* startedIds, int* startedGroups, int upperId, int lowerId)
{
    SyncEdges();
    const int g = CurrentGroup();
    int below = lowerId >= 0 ? regionAbove[lowerId] : 0;
    // A face is named by a half-edge that has it on its left; -1 means no boundary lies below.
    int face = lowerId >= 0 ? upFace[lowerId] : -1;
    // Groups come in order, so each one's ring follows the previous in `around`.
    const int base = static_cast<int>(around.size());
    aroundStart[g] = base;
    int idx = startedCount - 1;
    while (idx >= 0) {
        int k = idx;
        while (k > 0 && startedGroups[k - 1] == startedGroups[idx])
            --k;
        int region = below;
        // Coincident pieces act together: over region {1}, a bundle with edges of records 2 and 1
        // gives {1,2}, then {2}. Two edges of one record cancel out.
        for (int i = k; i <= idx; ++i)
            region = Toggle(region, edges[startedIds[i]].shape);
        const int lead = PieceBundle(startedIds[k]);
        const bool onBoundary = Label(region) != Label(below);
        // Half-edge 2 * lead has the region above on its left. Without a label change the face
        // below simply continues upwards through the bundle.
        const int up = onBoundary ? 2 * lead : face;
        for (int i = k; i <= idx; ++i) {
            const int id = startedIds[i];
            regionAbove[id] = region;
            regionBelow[id] = below;
            belowFace[id] = face;
            upFace[id] = up;
        }
        // Only the lead carries the flag, so a bundle is traced as one piece however many edges
        // coincide in it.
        boundary[lead] = onBoundary ? 1 : 0;
        if (onBoundary) {
            posLeft[lead] = static_cast<int>(around.size()) - base;
            around.push_back(lead);
        }
        below = region;
        face = up;
        idx = k - 1;
    }
    const int expected = upperId >= 0 ? regionBelow[upperId] : 0;
    if (below != expected)
        throw AlgoDegenerate;
    // Ending pieces follow the starting ones in the ring, which keeps it counter-clockwise: up the
    // right side, then down the left.
    for (int i = 0; i < endedCount; ++i) {
        const int id = endedIds[i];
        if (PieceBundle(id) == id && boundary[id]) {
            posRight[id] = static_cast<int>(around.size()) - base;
            around.push_back(id);
        }
    }
    aroundStart[g + 1] = static_cast<int>(around.size());
}

// Half-edge h = 2 * piece + d: d 0 runs left to right with the region above on its
// left, d 1 runs back with the region below on its left. Faces are traced with
// their region on the left (outer loops counter-clockwise), then turned around.
void PieceBoolean::TraceLoops()
{
    loops.clear();
    const int n = EdgeCount();
    if (static_cast<int>(regionAbove.size()) != n)
        return;  // no group was reported
    auto leftLabel = [&](int h) {
        const int p = h >> 1;
        return (h & 1) == 0 ? Label(regionAbove[p]) : Label(regionBelow[p]);
    };
    auto nextOf = [&](int h) {
        const int p = h >> 1;
        const bool rightwards = (h & 1) == 0;
        const int v = rightwards ? PieceRightGroup(p) : PieceLeftGroup(p);
        const int pos = rightwards ? posRight[p] : posLeft[p];
        const int* ring = around.data() + aroundStart[v];
        const int m = aroundStart[v + 1] - aroundStart[v];
        // The entry before the arriving piece is its clockwise neighbour, which keeps the same
        // face on the left. Adding m wraps the index: pos 0 of 3 gives 2.
        const int q = ring[(pos - 1 + m) % m];
        // A piece that starts at this group leaves it rightwards (d 0); one that ends here is
        // walked back (d 1).
        return 2 * q + (PieceLeftGroup(q) == v ? 0 : 1);
    };
    std::vector<int> cycleOf(2 * static_cast<std::size_t>(n), -1);
    std::vector<std::vector<int>> cycles;
    std::vector<int> cycleLabel;
    const int halfEdges = 2 * n;
    for (int p = FirstPiece(); p < n; ++p) {
        if (!boundary[p])
            continue;
        for (int d = 0; d < 2; ++d) {
            const int h = 2 * p + d;
            const int label = leftLabel(h);
            if (cycleOf[h] >= 0 || label < 0)
                continue;
            const int c = static_cast<int>(cycles.size());
            cycles.emplace_back();
            cycleLabel.push_back(label);
            int cur = h;
            int steps = 0;
            do {
                // Meeting a half-edge already taken, before returning to the start, means the
                // rings disagree; the step limit bounds the walk as well.
                if (cycleOf[cur] >= 0 || ++steps > halfEdges)
                    throw AlgoDegenerate;
                cycleOf[cur] = c;
                cycles[c].push_back(cur);
                cur = nextOf(cur);
                if (leftLabel(cur) != label)
                    throw AlgoDegenerate;
            } while (cur != h);
        }
    }
    const int nc = static_cast<int>(cycles.size());
    // Signed area of each cycle as traced (outer loops positive).
    std::vector<int> outerOf(nc, -1);
    std::vector<int> holeRef(nc, -1);
    for (int c = 0; c < nc; ++c) {
        double area = 0.0;
        int leftmost = -1;
        int lowest = -1;
        for (int h : cycles[c]) {
            const int p = h >> 1;
            const bool rightwards = (h & 1) == 0;
            const InterfacePoint& a = *GroupPoint(rightwards ? PieceLeftGroup(p) : PieceRightGroup(p));
            const InterfacePoint& b = *GroupPoint(rightwards ? PieceRightGroup(p) : PieceLeftGroup(p));
            // Shoelace term of the chord: the unit square walked counter-clockwise sums to 1.
            area += 0.5 * (a.x * b.y - b.x * a.y);
            GeomSegment* s = edgeList[p];
            if (s->kind == GeomKindArc) {
                // The arc adds the area between itself and its chord. With bulge 1 and radius 2
                // the sweep is -pi and the term about -6.28, or +6.28 when the trace runs against
                // the segment's own direction.
                double sweep = -4.0 * std::atan(s->GetBulge());
                if (rightwards != PieceForward(p))
                    sweep = -sweep;
                const double r = s->GetRadius();
                area += 0.5 * r * r * (sweep - std::sin(sweep));
            }
            const int lg = PieceLeftGroup(p);
            // Finds the lowest piece starting at the cycle's leftmost group. Just below it lies
            // the face around a hole, so its belowFace leads outwards; a smaller posLeft means
            // lower.
            if (leftmost < 0 || lg < leftmost || (lg == leftmost && posLeft[p] < posLeft[lowest])) {
                leftmost = lg;
                lowest = p;
            }
        }
        if (area > 0.0) {
            outerOf[c] = c;
        } else {
            const int f = belowFace[lowest];
            // The face below must have been traced and carry the hole's own label, since both
            // border the same region.
            if (f < 0 || cycleOf[f] < 0 || cycleLabel[cycleOf[f]] != cycleLabel[c])
                throw AlgoDegenerate;
            holeRef[c] = cycleOf[f];
        }
    }
    for (int c = 0; c < nc; ++c) {
        int top = c;
        int steps = 0;
        // The cycle below may itself be a hole, so the chain is followed to an outer loop: hole 2
        // under hole 1 under outer 0 gives both container 0. More than nc steps means the
        // references run in a circle.
        while (outerOf[top] < 0) {
            top = holeRef[top];
            if (++steps > nc)
                throw AlgoDegenerate;
        }
        for (int k = c; outerOf[k] < 0; k = holeRef[k])
            outerOf[k] = outerOf[top];
    }
    // The piece made from each traced half-edge, so that the two sides of a piece
    // that bounds two result regions can name each other.
    std::vector<LoopPiece*> madeFrom(2 * static_cast<std::size_t>(n), nullptr);
    for (int c = 0; c < nc; ++c) {
        ResultLoop loop;
        loop.parent = c;
        // Cycle numbers serve as loop indices because loops was cleared and receives one loop per
        // cycle in the same order.
        loop.container = outerOf[c] == c ? -1 : outerOf[c];
        const int label = cycleLabel[c];
        // In tag mode 1 a label within range is used as an index into the input records; otherwise
        // the common tag applies.
        loop.tagRecord =
            recordTagMode == 1 && inputRecords && label >= 0 && label < static_cast<int>(inputRecords->size())
                ? (*inputRecords)[label]->tagRecord
                : tagRecord;
        const std::vector<int>& cyc = cycles[c];
        // Reversing a loop takes both steps: the pieces in backward order, and each piece running
        // the other way.
        for (auto it = cyc.rbegin(); it != cyc.rend(); ++it) {
            const int p = *it >> 1;
            const bool rightwards = (*it & 1) == 0;
            // Turned around: the piece runs against the traced direction.
            const bool keepsOwn = rightwards ? !PieceForward(p) : PieceForward(p);
            GeomSegment* s = edgeList[p];
            // The reversed form is a separate segment, as the other side of the same piece may
            // need the original direction.
            if (!keepsOwn)
                s = segmentStore->Adopt(ReversedSegment(s, 1));
            LoopPiece piece;
            piece.mark = edges[p].mark;
            piece.segment = s;
            loop.pieces.push_back(piece);
            madeFrom[*it] = &loop.pieces.back();
            loop.box.Unite(s->GetBoundBox());
        }
        loops.push_back(std::move(loop));  // the list nodes keep their addresses
    }
    // Links are set only where both sides were traced. They hold raw addresses, so they are good
    // only while those pieces stay in place.
    for (int p = FirstPiece(); p < n; ++p) {
        LoopPiece* up = madeFrom[2 * p];
        LoopPiece* down = madeFrom[2 * p + 1];
        if (up && down) {
            up->link = reinterpret_cast<intptr_t>(down);
            down->link = reinterpret_cast<intptr_t>(up);
        }
    }
}

void PieceBoolean::AddInputVertex(InterfacePoint* point, int startEdge, int endEdge)
{
    SweepEvent v;
    v.kind = 1;
    v.point = point;
    v.edgeA = startEdge;
    v.edgeB = endEdge;
    vertexList.push_back(v);
}

void PieceBoolean::AddInputEdge(int mark, const ShapeTagRecord* tag, int forward, int family,
                                GeomSegment* segment, int shape)
{
    // Both containers must grow together: one id indexes the segment here and its record in edges.
    edgeList.push_back(segment);
    BooleanEdge e;
    e.mark = mark;
    e.tag = tag;
    e.forward = forward;
    e.family = family;
    e.shape = shape;
    edges.push_back(e);
}

void PieceBoolean::LoadInput()
{
    if (!inputRecords)
        return;
    LoadShapeRecords(
        *inputRecords, segmentStore, static_cast<int>(edgeList.size()),
        [this](GeomSegment* copy, int family, int r) {
            // The record's index r becomes the edge's shape, the number that Toggle puts into
            // region sets.
            AddInputEdge(
                0, recordTagMode == 1 ? (*inputRecords)[static_cast<std::size_t>(r)]->tagRecord : nullptr,
                IsForward(copy), family, copy, r);
        },
        [this](InterfacePoint* p, int edge, int previous) { AddInputVertex(p, edge, previous); });
}

int PieceBoolean::IsForward(GeomSegment* s) const { return SegmentRunsForward(s, tolerance); }
