/*
 * Searches a raster region for the best place of a piece, keeps a score-ordered list of layout
 * snapshots, and measures the waste below and above an outline. FitSearch works through the
 * fitter's Score and ColumnBound, which a subclass supplies or replaces, and passes an improved
 * score back through best. The list owns its snapshots, and its would-enter test borrows the
 * world's loose instances for the comparison.
 */
#include "laymoralgo/core/FitSearch.h"

#include "laymoralgo/core/NWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

double NGridFitter::Fit(NSpanGrid& piece, const NPos& offset, NPos& out, double best, int firstRow,
                        int lastRow, int step)
{
    return FitSearch(*this, piece, offset, false, out, best, firstRow, -1, lastRow, -1, step);
}

double NGridFitter::ColumnBound(const NSpanGrid&, const NPos&, int, double)
{
    return std::numeric_limits<double>::infinity();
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
        // The column range is mirrored too: with width 100, columns 10 to 40 become 60 to 90. A
        // piece 20 wide found at column 65 is later given back as 100 - 65 - 20 = 15.
        const int lo = G.Width() - colHi, hi = G.Width() - colLo;
        colLo = lo;
        colHi = hi;
    }
    bool found = false;
    for (int row = rowLo; row < rowHi - P.RowCount(); row += step) {
        // The score at the band's first row and lowest column stands for the whole band, which
        // holds only while scores do not rise with row or column.
        const double bound = fitter.Score(P, PointSum(NPos(row, colLo), offset));
        if (bound < best)
            break;
        for (int i = 0; i < step; ++i) {
            // With step 3 and row 6 the rows are tried as 8, 7, 6; the first row without a good
            // enough fit ends this band only.
            const int r = row + step - 1 - i;
            if (!(r < rowHi - P.RowCount()))
                continue;
            // A fit past the bound would score below best and end the band just as
            // finding none does: the slide need not go there.
            const double reach = fitter.ColumnBound(P, offset, r, best) + P.Width();
            if (reach < colLo + P.Width())
                break;
            // An infinite reach takes the colHi branch, so the cast to int only sees values below
            // colHi.
            const int c = G.FirstFit(P, r, colLo, reach < colHi ? static_cast<int>(reach) : colHi);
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
    for (Entry& e : m_entries)
        delete e.snapshot;
}

bool NBestList::HasRoom(double score) const
{
    return Count() < m_capacity || (Count() > 0 && score > m_entries.back().score);
}

bool NBestList::WouldEnter(NWorld& world, double score) const
{
    if (!HasRoom(score))
        return false;
    for (const Entry& e : m_entries) {
        if (!(std::fabs(e.score - score) < 0.001))
            continue;
        // The loose instances must go back before either outcome is acted on, or the world would
        // lose them.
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
    // Equal scores go behind the older entry: 7 put into 9, 7, 5 with capacity 3 gives 9, 7, 7 and
    // deletes the 5. A snapshot that ranks last in a full list is deleted here, so the caller must
    // not use it afterwards.
    auto at =
        std::find_if(m_entries.begin(), m_entries.end(), [score](const Entry& e) { return score > e.score; });
    m_entries.insert(at, Entry{snapshot, score});
    while (Count() > m_capacity) {
        delete m_entries.back().snapshot;
        m_entries.pop_back();
    }
}

void NBestList::Clear()
{
    for (Entry& e : m_entries)
        delete e.snapshot;
    m_entries.clear();
}

namespace {

class GapAreaSweep : public SegmentSweep {
public:
    GapAreaSweep(const NSegment* segs, int n, const NBox& box) : SegmentSweep(segs, n), m_box(box) {}
    void Slab(double a, double b) override
    {
        if (b - a < 0.001 || m_active.empty())
            return;
        const NSegment& L = *m_active.front();
        const NSegment& U = *m_active.back();
        const double w = b - a;
        // Trapezoid under the lowest edge, less the strip below the box: a slab 2 wide whose lower
        // edge rises from 1 to 3 above miny adds 4.
        bottom += w * (L.YAtX(a) + L.YAtX(b)) / 2 - w * m_box.miny;
        top += w * m_box.maxy - w * (U.YAtX(a) + U.YAtX(b)) / 2;
    }
    double bottom = 0, top = 0;

private:
    NBox m_box;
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
