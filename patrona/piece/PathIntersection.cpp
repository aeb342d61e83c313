/*
 * Finds where contour paths cross each other or a straight line and returns the crossings as a
 * sorted chain that the caller must delete. Paths are cut into pieces, pairs whose boxes meet are
 * picked, and each pair goes through IntersectPieces, which solves two straight pieces directly
 * and halves other pairs until both boxes are tiny. All searches share one static state with the
 * work stack and the last recorded crossing, so the list and line operations reset it first and
 * must finish before another begins. The remaining functions pick, thin or bind the records of a
 * finished chain.
 */
#include "patrona/piece/PathIntersection.h"

#include <algorithm>
#include <cmath>

#include "misc/Point.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"

CPathIntersection::CPathIntersection(double px, double py, int first, int second, double a, double b,
                                     CPathIntersection* before)
    : CListNode(before), x(px), y(py), firstIndex(first), secondIndex(second), paramA(a), paramB(b)
{}

CPathIntersection* CPathIntersection::InsertSorted(CPathIntersection* head)
{
    if (!head) {
        Unlink();
        return this;
    }
    // The walk first passes smaller first indices, then smaller first parameters within the equal
    // index. In a chain (1, 0.5), (3, 0.2), (3, 0.8), a new (3, 0.8) stops in front of the last
    // record, so a newer equal precedes the older one. `last` trails one step behind because
    // appending needs a record to follow once `at` has run off the end.
    CPathIntersection* at = head;
    CPathIntersection* last = head;
    while (at && at->firstIndex < firstIndex) {
        last = at;
        at = at->Next();
    }
    while (at && at->firstIndex == firstIndex && at->paramA < paramA) {
        last = at;
        at = at->Next();
    }
    if (!at) {
        InsertAfter(last);
        return head;
    }
    InsertBefore(at);
    return at == head ? this : head;
}

void CPathIntersection::Mark() const { CallHook(ModelHooks().AddPointMarker, x, y); }

void RemoveDuplicateIntersections(CPathIntersection* head)
{
    for (CPathIntersection* r = head; r; r = r->Next()) {
        // The successor is read before the delete, since the record is gone afterwards. The inner
        // loop never deletes `r` itself, which keeps both the head and the outer loop's next step
        // valid.
        for (CPathIntersection* later = r->Next(); later;) {
            CPathIntersection* following = later->Next();
            if (CompareWithTolerance(Distance(r->GetX(), r->GetY(), later->GetX(), later->GetY()), 0.0) == 0)
                delete later;  // the destructor unlinks it
            later = following;
        }
    }
}

int FindIntersectionsAround(const CPathIntersection* head, int index, int n, int firstIndices[2],
                            int secondIndices[2])
{
    if (!head || n < 1)
        return 0;
    const auto remainder = [n](long long v) { return static_cast<int>(((v % n) + n) % n); };
    const CPathIntersection* before = head;
    const CPathIntersection* after = head;
    // Both distances are steps round the contour. With n = 6 and index = 2, segments 1, 4 and 2
    // lie 0, 3 and 5 steps before and 5, 2 and 0 steps after, so a crossing on segment `index`
    // itself is the last choice for slot 0 and the first for slot 1.
    int bestBefore = remainder(index + n - head->GetSegmentIndex() - 1LL);
    int bestAfter = remainder(head->GetSegmentIndex() - index + static_cast<long long>(n));
    for (const CPathIntersection* r = head->Next(); r; r = r->Next()) {
        const int s = r->GetSegmentIndex();
        const int b = remainder(index + n - s - 1LL), f = remainder(s - index + static_cast<long long>(n));
        if (b < bestBefore) {
            bestBefore = b;
            before = r;
        }
        if (f < bestAfter) {
            bestAfter = f;
            after = r;
        }
    }
    firstIndices[0] = before->GetOtherIndex();
    secondIndices[0] = before->GetSegmentIndex();
    firstIndices[1] = after->GetOtherIndex();
    secondIndices[1] = after->GetSegmentIndex();
    return 1;
}

namespace {

CPathIntersection* NearestWith(CPathIntersection* head, int index, const Cpoint_type& point,
                               int (CPathIntersection::*key)() const)
{
    CPathIntersection* best = nullptr;
    double bestDistance = 0.0;
    for (CPathIntersection* r = head; r; r = r->Next()) {
        if ((r->*key)() != index)
            continue;
        const double d = Distance(r->GetX(), r->GetY(), point.x, point.y);
        if (!best || d < bestDistance) {
            best = r;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

CPathIntersection* FindNearestIntersectionByOtherIndex(CPathIntersection* head, int index,
                                                       const Cpoint_type& point)
{
    return NearestWith(head, index, point, &CPathIntersection::GetOtherIndex);
}

CPathIntersection* FindNearestIntersectionBySegment(CPathIntersection* head, int index,
                                                    const Cpoint_type& point)
{
    return NearestWith(head, index, point, &CPathIntersection::GetSegmentIndex);
}

CPathSearchState& PathSearchState()
{
    static CPathSearchState state;
    return state;
}

void ResetPathSearchState()
{
    // The work stack needs no reset here: IntersectPieces clears it before and after use, and its
    // memory serves the next pair.
    CPathSearchState& state = PathSearchState();
    state.lastSegment = -1;
    state.lastParam = 0.0;
    state.lastX = state.lastY = 0.0;
    state.haveLast = 0;
    state.duplicateTolerance = 0.02;
}
VELMORA_STATE_RESET(Drawing, ResetPathSearchState);

namespace {

CPathIntersection* Record(CPathIntersection* chain, double x, double y, int first, int second, double a,
                          double b)
{
    return (new CPathIntersection(x, y, first, second, a, b))->InsertSorted(chain);
}

void RememberLast(int segment, double param, double x, double y)
{
    CPathSearchState& state = PathSearchState();
    state.lastSegment = segment;
    state.lastParam = param;
    state.lastX = x;
    state.lastY = y;
    state.haveLast = 1;
}

// A degenerate straight piece `p` (a point) against the straight piece `seg`.
bool PointOnStraight(double px, double py, const CPathPiece& seg)
{
    // The cross product is zero on the whole line through seg, and the ends are not tested here;
    // the box test in IntersectPieces has already turned away points well outside the piece. The
    // value grows with the length of seg: at length 10, 0.001 allows a distance of 0.0001.
    const double cross =
        (seg.yStart - seg.yEnd) * (px - seg.xEnd) - (seg.xStart - seg.xEnd) * (py - seg.yEnd);
    if (std::fabs(cross) < 0.001)
        return true;
    return (std::fabs(px - seg.xEnd) < 0.001 || std::fabs(seg.yStart - seg.yEnd) < 0.001) &&
           (std::fabs(py - seg.yEnd) < 0.001 || std::fabs(seg.xStart - seg.xEnd) < 0.001);
}

// Whether (px, py) lies on the line of straight piece s and between its end points.
bool OnStraightBetween(double px, double py, const CPathPiece& s)
{
    if (std::fabs((s.dx - px) * s.cy - (s.dy - py) * s.cx) >= 0.001)
        return false;
    // The dot products are not divided by the length, so the leeway past an end shrinks as the
    // piece grows: 0.001 at length 1, but 0.0001 at length 10.
    const double fromStart = (px - s.xStart) * (s.xEnd - s.xStart) + (py - s.yStart) * (s.yEnd - s.yStart);
    const double fromEnd = (px - s.xEnd) * (s.xStart - s.xEnd) + (py - s.yEnd) * (s.yStart - s.yEnd);
    return fromStart > -0.001 && fromEnd > -0.001;
}

CPathIntersection* IntersectStraight(const CPathPiece& r, const CPathPiece& s, int& budget,
                                     CPathIntersection* chain)
{
    // A straight piece carries a unit direction or, when it is at most 0.001 long, a zero one, so
    // these lengths tell real segments from points.
    const double rDir = std::hypot(r.cx, r.cy);
    const double sDir = std::hypot(s.cx, s.cy);
    if (rDir >= 0.001 && sDir >= 0.001) {
        // Both lines are written as d + u * c and solved for u. With r from (0, 0) to (10, 0) and
        // s from (4, -3) to (4, 3), cross is -1, ex is -4 and ey is 3, which gives uA = 4, uB = 3
        // and the crossing (4, 0).
        const double cross = r.cy * s.cx - r.cx * s.cy;
        if (std::fabs(cross) > 0.001) {
            const double ex = r.dx - s.dx;
            const double ey = r.dy - s.dy;
            const double uA = (ex * s.cy - ey * s.cx) / cross;
            const double uB = (ex * r.cy - ey * r.cx) / cross;
            // Only the range of s has leeway, so a crossing that rounding puts just past its end
            // is still found.
            if (r.u0 <= uA && uA <= r.u1 && s.u0 - 0.001 <= uB && uB <= s.u1 + 0.001) {
                const double x = r.dx + uA * r.cx;
                const double y = r.dy + uA * r.cy;
                chain = Record(chain, x, y, r.segmentIndex, s.segmentIndex, uA, uB);
                RememberLast(s.segmentIndex, r.t0 + uA, x, y);
                --budget;
            }
            return chain;
        }
        // Parallel: each end point lying on the other piece is a record of its own.
        if (OnStraightBetween(r.xStart, r.yStart, s)) {
            // The parameter on the other piece is the distance from its start, which matches u
            // because a whole straight piece begins at u = 0. For r from (0, 0) to (10, 0) and s
            // from (5, 0) to (15, 0), the overlap gives two records, at (10, 0) and (5, 0).
            chain = Record(chain, r.xStart, r.yStart, r.segmentIndex, s.segmentIndex, r.u0,
                           std::hypot(r.xStart - s.xStart, r.yStart - s.yStart));
            --budget;
        }
        if (OnStraightBetween(r.xEnd, r.yEnd, s)) {
            chain = Record(chain, r.xEnd, r.yEnd, r.segmentIndex, s.segmentIndex, r.u1,
                           std::hypot(r.xEnd - s.xStart, r.yEnd - s.yStart));
            --budget;
        }
        if (OnStraightBetween(s.xStart, s.yStart, r)) {
            chain = Record(chain, s.xStart, s.yStart, r.segmentIndex, s.segmentIndex,
                           std::hypot(s.xStart - r.xStart, s.yStart - r.yStart), s.u0);
            --budget;
        }
        if (OnStraightBetween(s.xEnd, s.yEnd, r)) {
            chain = Record(chain, s.xEnd, s.yEnd, r.segmentIndex, s.segmentIndex,
                           std::hypot(s.xEnd - r.xStart, s.yEnd - r.yStart), s.u1);
            --budget;
        }
        return chain;
    }
    if (sDir < 0.001 && rDir >= 0.001) {
        if (PointOnStraight(s.dx, s.dy, r)) {
            chain = Record(chain, s.dx, s.dy, r.segmentIndex, s.segmentIndex, r.u0, s.u0);
            --budget;
        }
        return chain;
    }
    // r is a point (and s a segment or a point too).
    if (PointOnStraight(r.dx, r.dy, s)) {
        chain = Record(chain, r.dx, r.dy, r.segmentIndex, s.segmentIndex, r.u0, s.u0);
        --budget;
    }
    return chain;
}

bool IsDuplicate(const CPathPiece& r, const CPathPiece& s)
{
    // Halving can lead to the same crossing from both sides of a cut. A pair is dropped when it
    // lies on the last record's second segment and r's whole parameter range and start point are
    // close to that record: with a last parameter of 5.00 and a tolerance of 0.02, the range 4.99
    // to 5.01 is dropped but 4.99 to 5.03 is not.
    const CPathSearchState& state = PathSearchState();
    if (!state.haveLast || s.segmentIndex != state.lastSegment)
        return false;
    const double tol = state.duplicateTolerance;
    return std::fabs(state.lastParam - (r.t0 + r.u0)) < tol &&
           std::fabs(state.lastParam - (r.t0 + r.u1)) < tol &&
           std::hypot(r.xStart - state.lastX, r.yStart - state.lastY) < tol;
}

}  // namespace

CPathIntersection* IntersectPieces(const CPathPiece& first, const CPathPiece& second, int& budget,
                                   CPathIntersection* chain)
{
    std::vector<CPathPiece>& stack = PathSearchState().stack;
    stack.clear();
    stack.reserve(PathWorkStackLimit + 2);
    stack.push_back(first);
    stack.push_back(second);
    // Pieces lie on the stack in pairs, the first operand below the second, and every push must
    // keep that order. A pass removes one pair and adds at most two. Pairs still waiting when the
    // stack limit or the budget is reached are dropped. The popped pieces are copied because later
    // pushes reuse their places.
    while (!stack.empty() && stack.size() < PathWorkStackLimit && budget > 0) {
        const CPathPiece s = stack.back();
        stack.pop_back();
        const CPathPiece r = stack.back();
        stack.pop_back();
        if (r.BoxesDisjoint(s))
            continue;
        if (IsDuplicate(r, s))
            continue;
        // This ends the halving of curves: both boxes are below 0.001 and still meet, so the start
        // of r stands for the crossing. Tiny straight pieces are caught here too.
        if (r.Size() < 0.001 && s.Size() < 0.001) {
            chain = Record(chain, r.xStart, r.yStart, r.segmentIndex, s.segmentIndex, r.u0, s.u0);
            RememberLast(s.segmentIndex, r.t0 + r.u0, r.xStart, r.yStart);
            --budget;
            continue;
        }
        if (r.kind == CPathPiece::Straight && s.kind == CPathPiece::Straight) {
            chain = IntersectStraight(r, s, budget, chain);
            continue;
        }
        // Halving the larger piece brings both down to the final size together. The gap of the
        // whole pair is the measure for the halves: one that lies farther from the other piece
        // than the pair did is discarded.
        const double gap = PieceBoxGap(r, s);
        const bool splitFirst = r.Size() >= s.Size();
        const CPathPiece& big = splitFirst ? r : s;
        const CPathPiece& other = splitFirst ? s : r;
        const double m = (big.u0 + big.u1) / 2.0;
        const double px = big.X(m);
        const double py = big.Y(m);
        // The second half is pushed last and therefore searched first.
        for (int half = 0; half < 2; ++half) {
            CPathPiece part(big, half, m, px, py);
            if (PieceBoxGap(part, other) > gap + 0.001)
                continue;
            if (splitFirst) {
                stack.push_back(part);
                stack.push_back(other);
            } else {
                stack.push_back(other);
                stack.push_back(part);
            }
        }
    }
    stack.clear();
    return chain;
}

namespace {

// The sweep compares the very values CPathPiece::BoxesDisjoint does.
constexpr double BoxSlack = CPathPiece::BoxSlack;

struct SweepEntry {
    double lo;  // the box's minimum on the sweep axis
    double hi;  // its maximum plus the slack
    int index;
    int run;  // 0 first, 1 second
};

struct OpenEntry {
    double hi;
    int index;
};

bool HasNaNBox(const CPathPiece& p)
{
    return std::isnan(p.minX) || std::isnan(p.maxX) || std::isnan(p.minY) || std::isnan(p.maxY);
}

}  // namespace

// The sweep runs along one axis over [min, max + slack], the very values the box test
// compares, so a pair it drops always fails the test (even for a box set by hand with
// its ends swapped). A NaN in a box fails every comparison of the test, so such a piece
// meets nothing and stays out of the sweep.
std::vector<std::pair<int, int>> MeetingPiecePairs(std::span<const CPathPiece* const> first,
                                                   std::span<const CPathPiece* const> second)
{
    const std::span<const CPathPiece* const> runs[2] = {first, second};
    // Along the axis over which the boxes spread furthest, fewer of them lie open at once.
    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (const auto& run : runs)
        for (const CPathPiece* p : run)
            if (p && !HasNaNBox(*p)) {
                minX = std::min(minX, p->minX);
                maxX = std::max(maxX, p->maxX);
                minY = std::min(minY, p->minY);
                maxY = std::max(maxY, p->maxY);
            }
    const bool alongX = !(maxY - minY > maxX - minX);

    std::vector<SweepEntry> entries;
    entries.reserve(first.size() + second.size());
    for (int run = 0; run < 2; ++run)
        for (size_t i = 0; i < runs[run].size(); ++i) {
            const CPathPiece* p = runs[run][i];
            // Skipped slots still count in i, so the returned indices fit the caller's spans.
            // Leaving out NaN also keeps the ordering that std::sort needs valid.
            if (!p || HasNaNBox(*p))
                continue;
            entries.push_back({alongX ? p->minX : p->minY, (alongX ? p->maxX : p->maxY) + BoxSlack,
                               static_cast<int>(i), run});
        }
    std::sort(entries.begin(), entries.end(),
              [](const SweepEntry& a, const SweepEntry& b) { return a.lo < b.lo; });

    std::vector<std::pair<int, int>> pairs;
    // The entries of each run that may still reach a later one: an entry whose upper end
    // lies below the current lower end meets no later entry.
    std::vector<OpenEntry> open[2];
    // Take first boxes at 0 to 2 and 10 to 12, second boxes at 1 to 3 and 11 to 13, and a small
    // slack. At 1 the open box 0 to 2 is tested; at 10 the box 1 to 3 is dropped; at 11 the box 0
    // to 2 is dropped and 10 to 12 tested. Two of the four pairs reach the full box test.
    for (const SweepEntry& e : entries) {
        std::vector<OpenEntry>& other = open[1 - e.run];
        size_t kept = 0;
        for (const OpenEntry& o : other) {
            if (o.hi < e.lo)
                continue;
            other[kept++] = o;
            const int i = e.run == 0 ? e.index : o.index;
            const int j = e.run == 0 ? o.index : e.index;
            if (!first[static_cast<size_t>(i)]->BoxesDisjoint(*second[static_cast<size_t>(j)]))
                pairs.emplace_back(i, j);
        }
        other.resize(kept);
        open[e.run].push_back({e.hi, e.index});
    }
    // The sweep finds pairs in axis order. The sort matters for the results too: duplicates are
    // judged against the last record and a new record goes in front of its equals, so another
    // visiting order could give another chain.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

namespace {

// The pieces of a list that `keep` accepts, in list order.
template <class Keep>
std::vector<const CPathPiece*> ListedPieces(CPathPieceNode* list, Keep keep)
{
    std::vector<const CPathPiece*> pieces;
    for (CPathPieceNode* node = list; node; node = node->next)
        if (node->piece && keep(*node->piece))
            pieces.push_back(node->piece);
    return pieces;
}

// Every pair of kept pieces whose boxes meet, in the order of the plain double loop
// (first list outer, second inner); the other pairs would be dropped at once.
template <class Keep, class Visit>
void ForEachMeetingPair(CPathPieceNode* first, CPathPieceNode* second, Keep keep, Visit visit)
{
    const std::vector<const CPathPiece*> a = ListedPieces(first, keep);
    const std::vector<const CPathPiece*> b = ListedPieces(second, keep);
    for (const auto& [i, j] : MeetingPiecePairs(a, b))
        visit(*a[static_cast<size_t>(i)], *b[static_cast<size_t>(j)]);
}

}  // namespace

CPathIntersection* IntersectPieceLists(CPathPieceNode* first, CPathPieceNode* second)
{
    // The state is reset once for the operation and not for each pair, so a crossing met again on
    // a neighbouring piece can be recognised. The budget, in contrast, starts afresh for each
    // pair.
    ResetPathSearchState();
    CPathIntersection* chain = nullptr;
    ForEachMeetingPair(
        first, second, [](const CPathPiece&) { return true; },
        [&](const CPathPiece& r, const CPathPiece& s) {
            int budget = 5;
            chain = IntersectPieces(r, s, budget, chain);
        });
    return chain;
}

CPathIntersection* IntersectPieceListsNear(CPathPieceNode* first, CPathPieceNode* second, double x, double y,
                                           double r)
{
    ResetPathSearchState();
    CPathIntersection* chain = nullptr;
    // The window filters pieces, not results: a long piece that reaches it can still yield a
    // crossing outside the square.
    ForEachMeetingPair(
        first, second, [&](const CPathPiece& p) { return !p.IsOutsideWindow(x, y, r); },
        [&](const CPathPiece& a, const CPathPiece& b) {
            int budget = 5;
            chain = IntersectPieces(a, b, budget, chain);
        });
    return chain;
}

// ---- the path's intersection operations ------------------------------------------------

#include "patrona/piece/ContourPath.h"

CPathIntersection* CContourPath::Intersect(CContourPath& other)
{
    CPathPieceNode* mine = BuildPieceList(nullptr);
    CPathPieceNode* theirs = other.BuildPieceList(nullptr);
    CPathIntersection* chain = IntersectPieceLists(mine, theirs);
    // The records hold plain coordinates, indices and parameters, so they outlive the pieces freed
    // here.
    FreePathPieceList(mine);
    FreePathPieceList(theirs);
    return chain;
}

namespace {

CPathIntersection* IntersectLineWithPieces(double x1, double y1, double x2, double y2,
                                           const CPathPieceNode* list)
{
    int budget = 5;
    ResetPathSearchState();
    CPathIntersection* chain = nullptr;
    for (const CPathPieceNode* node = list; node; node = node->next) {
        const CPathPiece& piece = *node->piece;
        double clipped[4];
        // Clipping moves the line's ends to just around this piece's box, lengthening the line if
        // needed. The two given points therefore set a direction, and crossings beyond them are
        // found as well.
        piece.ClipLineToBox(x1, y1, x2, y2, clipped);
        // The initial 5 is shared by all pieces of the path; once it is used up the next piece
        // gets 2, so no piece starts without room for a record.
        if (budget < 1)
            budget = 2;
        // The search's own first test, made before the line's piece is: boxes apart give
        // nothing and change nothing.
        constexpr double slack = CPathPiece::BoxSlack;
        const double lx0 = std::min(clipped[0], clipped[2]), lx1 = std::max(clipped[0], clipped[2]);
        const double ly0 = std::min(clipped[1], clipped[3]), ly1 = std::max(clipped[1], clipped[3]);
        if (!(lx1 + slack >= piece.minX && piece.maxX + slack >= lx0 && ly1 + slack >= piece.minY &&
              piece.maxY + slack >= ly0))
            continue;
        // A level piece has a box of no height, which clips a steep line to a point. For a piece
        // from (0, 5) to (10, 5) and a line through (4, 0) and (4, 1), both ends become (4, 5),
        // and the point case of IntersectStraight records it. Parameters on the line count from
        // this clipped start.
        const CPathPiece line(0, clipped[0], clipped[1], clipped[2], clipped[3], 0.0);
        chain = IntersectPieces(line, piece, budget, chain);
    }
    return chain;
}

}  // namespace

CPathIntersection* CContourPath::IntersectLinePieces(double x1, double y1, double x2, double y2)
{
    // Only the spans the line can meet are cut into pieces.
    const CLineReach reach(x1, y1, x2, y2);
    CPathPieceNode* list = BuildPieceList(nullptr, &reach);
    CPathIntersection* chain = IntersectLineWithPieces(x1, y1, x2, y2, list);
    FreePathPieceList(list);
    return chain;
}

CPathIntersection* CContourPath::IntersectLine(double x1, double y1, double x2, double y2)
{
    // Only the spans the line can meet are cut into pieces.
    const CLineReach reach(x1, y1, x2, y2);
    CPathPieceNode* list = BuildPieceList(nullptr, &reach);
    CPathIntersection* chain = IntersectLine(x1, y1, x2, y2, list);
    FreePathPieceList(list);
    return chain;
}

CPathIntersection* CContourPath::IntersectLine(double x1, double y1, double x2, double y2,
                                               const CPathPieceNode* pieces)
{
    CPathIntersection* chain = IntersectLineWithPieces(x1, y1, x2, y2, pieces);
    const int n = GetCount();
    for (CPathIntersection* record = chain; record && n > 0; record = record->Next()) {
        // With StartIndex = 8 and n = 10, segment 1 gives -7 and becomes 3. The chain is ordered
        // by first index and first parameter, so rewriting the second index leaves it sorted.
        int index = record->GetSegmentIndex() - StartIndex;
        if (index < 0)
            index += n;
        record->SetSegmentIndex(index);
    }
    return chain;
}

int CContourPath::FirstIntersectionInRange(int from, int to, double x1, double y1, double x2, double y2,
                                           double* x, double* y, int* segment)
{
    const int n = GetCount();
    if (n < 2 || from >= to)
        return 0;
    // Compared as relative indices, so that a range running over the array's end is
    // still the range the caller meant.
    CPathIntersection* chain = IntersectLinePieces(x1, y1, x2, y2);
    int found = 0;
    for (CPathIntersection* record = chain; record; record = record->Next()) {
        const int relative = Wrap(record->GetSegmentIndex() - StartIndex, n);
        if (relative >= from && relative < to) {
            if (x)
                *x = record->GetX();
            if (y)
                *y = record->GetY();
            if (segment)
                *segment = relative;
            found = 1;
            break;
        }
    }
    // The chain never leaves this function, so it is deleted whether or not a record matched.
    if (chain)
        chain->DeleteChain();
    return found;
}

// ---- binding and thinning a chain -----------------------------------------------------

#include "patrona/piece/Contour.h"
#include "patrona/piece/PlaneGeometry.h"

void ResolveIntersectionPoints(CPathIntersection* head, const Ccont* contourA, const Ccont* contourB)
{
    auto pointOf = [](const Ccont* contour, int index) -> CContourPoint* {
        const int n = contour->GetPointCount();
        return n > 0 ? contour->GetPointAt(CContourPath::Wrap(index, n)) : nullptr;
    };
    // The records only borrow these points: the pointers last as long as the contours keep the
    // points, and binding again overwrites them.
    for (CPathIntersection* r = head; r; r = r->Next()) {
        if (contourA)
            r->SetPointA(pointOf(contourA, r->GetOtherIndex()));
        if (contourB)
            r->SetPointB(pointOf(contourB, r->GetSegmentIndex()));
    }
}
