// Loops of the counting handlers that pass one point twice, split there. Where two
// areas touch at a vertex the handlers join their loops at it; the region labels
// give each area its loop. A closed run that turns the loop's way is such an area
// and becomes a loop of its own (of the same kind); one that turns the other way is
// a hole touching its outer loop (or the like), which the labels keep in one loop
// with it, and stays.

#include <map>
#include <utility>
#include <vector>

#include "geomcore/boolean/PureBoolean.h"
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
