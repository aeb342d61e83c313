// Loops of the counting handlers that pass one point twice, split there. Where two
// areas touch at a vertex the handlers join their loops at it; the region labels
// give each area its loop. A closed run that turns the loop's way is such an area
// and becomes a loop of its own (of the same kind); one that turns the other way is
// a hole touching its outer loop (or the like), which the labels keep in one loop
// with it, and stays.

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "geomcore/boolean/PureBoolean.h"
#include "geomcore/kernel/ContourIntegrals.h"
#include "geomcore/kernel/SegmentReverse.h"

namespace {

using Key = std::pair<double, double>;

Key KeyOf(const InterfacePoint* p) { return {p->x, p->y}; }

double RunArea(const std::vector<LoopPiece>& run)
{
    std::deque<GeomSegment*> chain;
    for (const LoopPiece& p : run)
        chain.push_back(p.segment);
    return ContourArea(chain, chain.front()->start);
}

// The loop's pieces with the closed runs that turn the loop's way (clockwise for
// an outer loop) taken out into split: each time a piece starts at a point an
// earlier piece of the open run started at, the pieces from there on close a run.
std::vector<LoopPiece> TakeRuns(const LoopPieceList& pieces, bool outer,
                                std::vector<std::vector<LoopPiece>>& split)
{
    std::vector<LoopPiece> open;
    std::map<Key, std::size_t> at;
    for (const LoopPiece& p : pieces) {
        const Key k = KeyOf(p.segment->start);
        const auto found = at.find(k);
        if (found != at.end()) {
            const std::size_t from = found->second;
            std::vector<LoopPiece> run(open.begin() + static_cast<std::ptrdiff_t>(from), open.end());
            if ((RunArea(run) < 0.0) == outer) {
                for (const LoopPiece& q : run)
                    at.erase(KeyOf(q.segment->start));
                split.push_back(std::move(run));
                open.resize(from);
            }
        }
        at[k] = open.size();
        open.push_back(p);
    }
    return open;
}

}  // namespace

void Pure_Boolean::SplitPinchedLoops()
{
    const std::size_t count = loops.size();
    for (std::size_t i = 0; i < count; ++i) {
        ResultLoop& loop = loops[i];
        if (loop.parent != static_cast<int32_t>(i) || loop.pieces.size() < 2)
            continue;
        // A hole is closed where a loop along a kept area meets loops of holes;
        // what comes out turning clockwise bounds an area of its own.
        if (loop.container != -1 &&
            RunArea(std::vector<LoopPiece>(loop.pieces.begin(), loop.pieces.end())) < 0.0)
            loop.container = -1;
        if (loop.pieces.size() < 6)
            continue;
        std::vector<std::vector<LoopPiece>> split;
        std::vector<LoopPiece> rest = TakeRuns(loop.pieces, loop.container == -1, split);
        if (split.empty() || rest.empty())
            continue;
        loop.pieces.clear();
        loop.pieces.insert(loop.pieces.end(), rest.begin(), rest.end());
        for (const std::vector<LoopPiece>& run : split) {
            const int l = NewLoop(loop.container);
            loops[static_cast<std::size_t>(l)].pieces.insert(loops[static_cast<std::size_t>(l)].pieces.end(),
                                                             run.begin(), run.end());
        }
    }
}

namespace {

// The same stretch run the other way: a line or an arc between the same two
// points swapped (an arc of the opposite bulge).
bool RunsBack(const GeomSegment* a, const GeomSegment* b)
{
    if (a->kind != b->kind || (a->kind != GeomKindLine && a->kind != GeomKindArc))
        return false;
    if (KeyOf(a->start) != KeyOf(b->end) || KeyOf(a->end) != KeyOf(b->start))
        return false;
    if (a->kind == GeomKindLine)
        return true;
    const double ba = const_cast<GeomSegment*>(a)->GetBulge(), bb = const_cast<GeomSegment*>(b)->GetBulge();
    return std::fabs(ba + bb) <= 1e-9 * std::max(1.0, std::fabs(ba));
}

int IndexOfTag(const ShapeTagRecord* t) { return t ? t->index : -1; }

// The loop's pieces from the one after `at` round to the one before it.
std::vector<LoopPiece> Around(const std::vector<LoopPiece>& loop, std::size_t at)
{
    std::vector<LoopPiece> v;
    v.reserve(loop.size() - 1);
    for (std::size_t k = 1; k < loop.size(); ++k)
        v.push_back(loop[(at + k) % loop.size()]);
    return v;
}

}  // namespace

int Pure_Boolean::FrontRecordAt(const InterfacePoint& point) const
{
    if (!inputRecords)
        return -1;
    for (std::size_t r = 0; r < inputRecords->size(); ++r) {
        const GeomShapeRecord* rec = (*inputRecords)[r];
        if (!rec)
            continue;
        int inside = 0;
        for (const GeomContour* c : rec->contours)
            inside ^= PointInSegmentContour(c->segments, point, 0, 0.0) != 0 ? 1 : 0;
        if (inside)
            return static_cast<int>(r);
    }
    return -1;
}

void Pure_Boolean::JoinSharedStretches()
{
    using Ends = std::pair<Key, Key>;
    // Under per-record tags two areas are one only where the earliest record
    // covering them is one: looked up just off the stretch's middle on each side.
    const auto sameFront = [&](GeomSegment* s) {
        if (recordTagMode != 1)
            return true;
        const InterfacePoint m = s->Midpoint();
        const InterfacePoint t = s->TangentAtRatio(0.5);
        const double d = 50.0 * m_tolerance;
        const InterfacePoint right{m.x + d * t.y, m.y - d * t.x}, left{m.x - d * t.y, m.y + d * t.x};
        return FrontRecordAt(right) == FrontRecordAt(left);
    };
    // Every piece of an outer loop by its ends, with its loop.
    std::multimap<Ends, int> byEnds;
    std::vector<std::vector<LoopPiece>> pieces(loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const ResultLoop& loop = loops[i];
        if (loop.parent != static_cast<int32_t>(i) || loop.container != -1 || loop.pieces.size() < 2)
            continue;
        pieces[i].assign(loop.pieces.begin(), loop.pieces.end());
        for (const LoopPiece& p : pieces[i])
            byEnds.emplace(Ends{KeyOf(p.segment->start), KeyOf(p.segment->end)}, static_cast<int>(i));
    }
    const auto unlist = [&](int loop, const LoopPiece& p) {
        const auto range = byEnds.equal_range(Ends{KeyOf(p.segment->start), KeyOf(p.segment->end)});
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == loop) {
                byEnds.erase(it);
                return;
            }
    };
    for (std::size_t i = 0; i < loops.size(); ++i) {
        bool joined = true;
        while (joined && !pieces[i].empty() && loops[i].container == -1) {
            joined = false;
            for (std::size_t k = 0; k < pieces[i].size() && !joined; ++k) {
                const LoopPiece& p = pieces[i][k];
                const auto range = byEnds.equal_range(Ends{KeyOf(p.segment->end), KeyOf(p.segment->start)});
                for (auto it = range.first; it != range.second; ++it) {
                    const auto j = static_cast<std::size_t>(it->second);
                    if (j == i || loops[j].container != -1)
                        continue;
                    std::size_t q = 0;
                    while (q < pieces[j].size() && !RunsBack(p.segment, pieces[j][q].segment))
                        ++q;
                    if (q == pieces[j].size() || !sameFront(p.segment))
                        continue;
                    // The two loops become one round both areas, without the stretch.
                    unlist(static_cast<int>(i), p);
                    unlist(static_cast<int>(j), pieces[j][q]);
                    std::vector<LoopPiece> merged = Around(pieces[i], k);
                    const std::vector<LoopPiece> other = Around(pieces[j], q);
                    merged.insert(merged.end(), other.begin(), other.end());
                    for (const LoopPiece& m : other)
                        unlist(static_cast<int>(j), m),
                            byEnds.emplace(Ends{KeyOf(m.segment->start), KeyOf(m.segment->end)},
                                           static_cast<int>(i));
                    pieces[i] = std::move(merged);
                    pieces[j].clear();
                    ResultLoop& into = loops[i];
                    ResultLoop& from = loops[j];
                    if (IndexOfTag(from.tagRecord) > IndexOfTag(into.tagRecord))
                        into.tagRecord = from.tagRecord;
                    into.pieces.clear();
                    into.pieces.insert(into.pieces.end(), pieces[i].begin(), pieces[i].end());
                    from.pieces.clear();
                    from.parent = static_cast<int32_t>(i);
                    for (std::size_t h = 0; h < loops.size(); ++h)
                        if (loops[h].container == static_cast<int32_t>(j))
                            loops[h].container = static_cast<int32_t>(i);
                    joined = true;
                    break;
                }
            }
        }
    }
}

namespace {

// Pieces [from, to) of a closed loop, round its end.
std::vector<LoopPiece> Stretch(const std::vector<LoopPiece>& loop, int from, int to)
{
    std::vector<LoopPiece> v;
    const int n = static_cast<int>(loop.size());
    for (int i = from; i != to; i = (i + 1) % n)
        v.push_back(loop[static_cast<std::size_t>(i)]);
    return v;
}

}  // namespace

void Pure_Boolean::SplitHolesTouchingTwice()
{
    // Per outer loop the points its pieces start at, made when a hole of it is met.
    std::map<int, std::map<Key, int>> startsOf;
    const std::size_t count = loops.size();
    for (std::size_t h = 0; h < count; ++h) {
        ResultLoop& hole = loops[h];
        if (hole.parent != static_cast<int32_t>(h) || hole.container < 0 || hole.pieces.size() < 2)
            continue;
        const int o = FindLoop(hole.container);
        if (o < 0 || o == static_cast<int>(h))
            continue;
        auto found = startsOf.find(o);
        if (found == startsOf.end()) {
            std::map<Key, int> starts;
            int i = 0;
            for (const LoopPiece& p : loops[static_cast<std::size_t>(o)].pieces)
                starts.emplace(KeyOf(p.segment->start), i++);
            found = startsOf.emplace(o, std::move(starts)).first;
        }
        // The first two points of the outer loop, in its order, that the hole passes.
        int iP = -1, iQ = -1, jP = -1, jQ = -1;
        int j = 0;
        for (const LoopPiece& p : hole.pieces) {
            const auto at = found->second.find(KeyOf(p.segment->start));
            if (at != found->second.end()) {
                if (iP < 0 || at->second < iP) {
                    iQ = iP, jQ = jP;
                    iP = at->second, jP = j;
                } else if (iQ < 0 || at->second < iQ) {
                    iQ = at->second, jQ = j;
                }
            }
            ++j;
        }
        if (iP < 0)
            continue;
        const std::vector<LoopPiece> holePieces(hole.pieces.begin(), hole.pieces.end());
        const std::vector<LoopPiece> outerPieces(loops[static_cast<std::size_t>(o)].pieces.begin(),
                                                 loops[static_cast<std::size_t>(o)].pieces.end());
        if (iQ < 0) {
            // Touching once: the labels walk the outer loop into the hole at P and on
            // round the outer loop after it, one loop.
            std::vector<LoopPiece> joined;
            for (std::size_t k = 0; k < holePieces.size(); ++k)
                joined.push_back(holePieces[(static_cast<std::size_t>(jP) + k) % holePieces.size()]);
            for (std::size_t k = 0; k < outerPieces.size(); ++k)
                joined.push_back(outerPieces[(static_cast<std::size_t>(iP) + k) % outerPieces.size()]);
            startsOf.erase(o);
            ResultLoop& outer = loops[static_cast<std::size_t>(o)];
            outer.pieces.clear();
            outer.pieces.insert(outer.pieces.end(), joined.begin(), joined.end());
            hole.pieces.clear();
            hole.parent = o;
            continue;
        }
        // Round the outer loop from P to Q and back along the hole from Q to P, and
        // the other way round: two areas that touch at P and Q.
        std::vector<LoopPiece> first = Stretch(outerPieces, iP, iQ);
        const std::vector<LoopPiece> firstBack = Stretch(holePieces, jQ, jP);
        first.insert(first.end(), firstBack.begin(), firstBack.end());
        std::vector<LoopPiece> second = Stretch(outerPieces, iQ, iP);
        const std::vector<LoopPiece> secondBack = Stretch(holePieces, jP, jQ);
        second.insert(second.end(), secondBack.begin(), secondBack.end());
        if (RunArea(first) >= 0.0 || RunArea(second) >= 0.0)
            continue;  // not two areas turning an outer loop's way
        startsOf.erase(o);
        ResultLoop& outer = loops[static_cast<std::size_t>(o)];
        outer.pieces.clear();
        outer.pieces.insert(outer.pieces.end(), first.begin(), first.end());
        hole.pieces.clear();
        hole.parent = o;
        const int other = NewLoop(-1);
        ResultLoop& split = loops[static_cast<std::size_t>(other)];
        split.tagRecord = loops[static_cast<std::size_t>(o)].tagRecord;
        split.pieces.insert(split.pieces.end(), second.begin(), second.end());
        // The outer loop's other holes go with the area they lie in.
        std::deque<GeomSegment*> chain;
        for (const LoopPiece& p : second)
            chain.push_back(p.segment);
        for (std::size_t k = 0; k < loops.size(); ++k) {
            ResultLoop& l = loops[k];
            if (static_cast<int>(k) == other || l.parent != static_cast<int32_t>(k) || l.container < 0 ||
                FindLoop(l.container) != o || l.pieces.empty())
                continue;
            const InterfacePoint m = l.pieces.front().segment->Midpoint();
            if (PointInSegmentContour(chain, m, 0, 0.0) != 0)
                l.container = other;
        }
    }
}
