#include "laymoralgo/core/FitSearch.h"

#include "laymoralgo/core/NWorld.h"

#include <algorithm>
#include <cmath>

namespace laymor {

double NGridFitter::Fit(NSpanGrid& piece, const NPos& offset, NPos& out, double best, int firstRow,
                        int lastRow, int step)
{
    return FitSearch(*this, piece, offset, false, out, best, firstRow, -1, lastRow, -1, step);
}

double FitSearch(NGridFitter& fitter, NSpanGrid& P, const NPos& offset, bool mirror, NPos& out, double& best,
                 int rowLo, int colLo, int rowHi, int colHi, int step)
{
    NSpanGrid& G = fitter.region;
    rowLo = std::max(rowLo, 0);
    rowHi = rowHi < 0 ? G.RowCount() : std::min(rowHi, G.RowCount());
    colLo = std::max(colLo, 0);
    colHi = colHi < 0 ? G.Width() : std::min(colHi, G.Width());
    step = std::max(step, 1);
    if (mirror) {
        G.MirrorRows(rowLo, std::min(rowHi, G.RowCount() - 1));
        P.MirrorRows(0, -1);
        const int lo = G.Width() - colHi, hi = G.Width() - colLo;
        colLo = lo;
        colHi = hi;
    }
    bool found = false;
    for (int row = rowLo; row < rowHi - P.RowCount(); row += step) {
        const double bound = fitter.Score(P, PointSum(NPos(row, colLo), offset));
        if (bound < best)
            break;
        for (int i = 0; i < step; ++i) {
            const int r = row + step - 1 - i;
            if (!(r < rowHi - P.RowCount()))
                continue;
            const int c = G.FirstFit(P, r, colLo, colHi);
            if (c < 0)
                break;
            const double sc = fitter.Score(P, PointSum(NPos(r, c), offset));
            if (sc < best)
                break;
            best = sc;
            out = NPos(r, c);
            found = true;
        }
    }
    if (mirror) {
        G.MirrorRows(rowLo, std::min(rowHi, G.RowCount() - 1));
        P.MirrorRows(0, -1);
        if (found)
            out.y = G.Width() - out.y - P.Width();
    }
    return best;
}

NBestList::~NBestList()
{
    for (Entry& e : entries_)
        delete e.snapshot;
}

bool NBestList::HasRoom(double score) const
{
    return Count() < capacity_ || (Count() > 0 && score > entries_.back().score);
}

bool NBestList::WouldEnter(NWorld& world, double score) const
{
    if (!HasRoom(score))
        return false;
    for (const Entry& e : entries_) {
        if (!(std::fabs(e.score - score) < 0.001))
            continue;
        NInstList loose;
        world.TakeInstsFrom(loose, 0);
        const bool same = SameLayout(*e.snapshot, loose);
        world.PutInsts(loose);
        if (same)
            return false;
    }
    return true;
}

void NBestList::Insert(NInstList* snapshot, double score)
{
    auto at =
        std::find_if(entries_.begin(), entries_.end(), [score](const Entry& e) { return score > e.score; });
    entries_.insert(at, Entry{snapshot, score});
    while (Count() > capacity_) {
        delete entries_.back().snapshot;
        entries_.pop_back();
    }
}

namespace {

class GapAreaSweep : public SegmentSweep {
public:
    GapAreaSweep(const NSegment* segs, int n, const NBox& box) : SegmentSweep(segs, n), box_(box) {}
    void Slab(double a, double b) override
    {
        if (b - a < 0.001 || active_.empty())
            return;
        const NSegment& L = *active_.front();
        const NSegment& U = *active_.back();
        const double w = b - a;
        bottom += w * (L.YAtX(a) + L.YAtX(b)) / 2 - w * box_.miny;
        top += w * box_.maxy - w * (U.YAtX(a) + U.YAtX(b)) / 2;
    }
    double bottom = 0, top = 0;

private:
    NBox box_;
};

}  // namespace

void SweepGapAreas(const NShape& outline, double& bottomArea, double& topArea)
{
    const std::vector<NSegment> edges = outline.AllEdges();
    GapAreaSweep sweep(edges.data(), static_cast<int>(edges.size()), outline.BoundingBox());
    sweep.Run();
    bottomArea = sweep.bottom;
    topArea = sweep.top;
}

int GetMode(const NWorld& world) { return world.GetMode(); }

}  // namespace laymor
