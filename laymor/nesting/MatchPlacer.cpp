// Pavro's placer: where an instance goes. The collision test on the working raster, the
// walk over a skewed lattice's nodes, and the scan of the places along the length (from
// the twin on, stepping over what the columns' free runs rule out) for an instance with
// its partner, twin and bundle's orientation.
#include "laymor/nesting/MatchNesting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/placement/CompactArrangement.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/StripeMatching.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"
#include "platform/profile.h"
#include "laymor/nesting/MatchNestingParts.h"

namespace laymor {

using namespace match_nesting;

namespace {

// The first column from col on whose free run is at least `need`; freeLeaves when none.
int NextColumnWithRun(int col, int need)
{
    const MatchRunState& r = R();
    const int leaves = r.freeLeaves;
    if (col < 0)
        col = 0;
    if (col >= leaves)
        return leaves;
    const auto at = [&](int i) { return r.freeRuns[static_cast<std::size_t>(i)]; };
    int i = leaves + col;
    if (at(i) < need) {
        for (;;) {
            while (i & 1)
                i /= 2;
            if (i == 0)
                return leaves;
            ++i;
            if (at(i) >= need)
                break;
        }
        while (i < leaves)
            i = at(2 * i) >= need ? 2 * i : 2 * i + 1;
    }
    return i - leaves;
}

// The end of the remembered range of places without room that holds x, for a profile in an
// orientation (key); x when no range holds it.
int NoFitEnd(int key, int x)
{
    const std::vector<std::pair<int, int>>& ranges = R().noFit[static_cast<std::size_t>(key)];
    auto it =
        std::upper_bound(ranges.begin(), ranges.end(), x,
                         [](int value, const std::pair<int, int>& range) { return value < range.first; });
    if (it == ranges.begin())
        return x;
    --it;
    return x < it->second ? it->second : x;
}

// Remembers places [from, to) without room, joined with the ranges they meet or touch.
void RememberNoFit(int key, int from, int to)
{
    if (from >= to)
        return;
    std::vector<std::pair<int, int>>& ranges = R().noFit[static_cast<std::size_t>(key)];
    auto first =
        std::lower_bound(ranges.begin(), ranges.end(), from,
                         [](const std::pair<int, int>& range, int value) { return range.second < value; });
    auto last = first;
    for (; last != ranges.end() && last->first <= to; ++last) {
        from = std::min(from, last->first);
        to = std::max(to, last->second);
    }
    first = ranges.erase(first, last);
    ranges.insert(first, {from, to});
}

// The first collision of a profile at (x, y) in the working raster: 0 free, else how far
// (cells, at least 1) the piece must move along the rows to clear it.
int Collision(const MatchProfile& pr, int x, int y, int mirrorY, int mirrorX, int usedLength, bool fromTop)
{
    MatchRunState& r = R();
    const int rows = r.rows;
    const int from = std::max(r.x0c, x), to = std::min(x + pr.width - 1, std::min(usedLength, r.endc));
    if (from > to)
        return 0;
    const auto range = [&](int col, int* lo, int* hi) {
        const int local = mirrorX ? pr.width - 1 - (col - x) : col - x;
        if (local < 0 || local >= pr.width)
            return false;
        int l = pr.low[static_cast<std::size_t>(local)], h = pr.high[static_cast<std::size_t>(local)];
        if (l == kEmpty)
            return false;
        if (mirrorY) {
            const int a = pr.height - h, b = pr.height - l;
            l = a;
            h = b;
        }
        *lo = std::max(r.y0c, y + l);
        *hi = std::min(r.y1c, y + h);
        return *lo <= *hi;
    };
    // The skip that clears an occupied cell of a column.
    // (Over long occupied runs eight cells at a time: cells are 0 or 1.)
    const auto eightSet = [](const unsigned char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v == 0x0101010101010101ull;
    };
    const auto skipAt = [&](int col, int row, int lo, int hi) {
        const unsigned char* cells = &Cell(r.work, rows, col, 0);
        if (!fromTop) {
            int top = row;
            while (top + 8 <= r.y1c && eightSet(cells + top + 1))
                top += 8;
            while (top + 1 <= r.y1c && cells[top + 1])
                ++top;
            return std::max(1, top + 1 - lo);
        }
        int bottom = row;
        while (bottom - 8 >= r.y0c && eightSet(cells + bottom - 8))
            bottom -= 8;
        while (bottom - 1 >= r.y0c && cells[bottom - 1])
            --bottom;
        return std::max(1, hi - (bottom - 1));
    };
    const int span = to - from + 1;
    const int stride = std::max(1, span / 9);
    for (int phase = 0; phase < stride; ++phase)
        for (int col = from + phase; col <= to; col += stride) {
            int lo, hi;
            if (!range(col, &lo, &hi))
                continue;
            if (Cell(r.work, rows, col, lo))
                return skipAt(col, lo, lo, hi);
            if (Cell(r.work, rows, col, hi))
                return skipAt(col, hi, lo, hi);
        }
    const auto full = [&](int col, int rowStep) {
        int lo, hi;
        if (!range(col, &lo, &hi))
            return 0;
        for (int row = lo; row <= hi; row += rowStep)
            if (Cell(r.work, rows, col, row))
                return skipAt(col, row, lo, hi);
        if (Cell(r.work, rows, col, hi))
            return skipAt(col, hi, lo, hi);
        return 0;
    };
    const bool small = span <= 5;
    for (int col : {from, from + 1, to - 1, to})
        if (col >= from && col <= to)
            if (const int s = full(col, 1))
                return s;
    const int xs = small ? 1 : std::max(1, r.xCoarse), ys = small ? 1 : std::max(1, r.yCoarse);
    for (int col = from + 2; col <= to - 2; col += xs)
        if (const int s = full(col, ys))
            return s;
    // The coarse steps rule a place out fast, but they cannot clear it: a neighbour as wide
    // as a step may still reach into this piece's columns by less (an arm into a notch, the
    // corner of a T against a Z's step). A place they leave free is tested cell by cell.
    if (xs > 1 || ys > 1)
        for (int col = from + 2; col <= to - 2; ++col)
            if (const int s = full(col, 1))
                return s;
    return 0;
}

bool AllowedOrientation(const MatchInstance& in, int o)
{
    if (o == 0)
        return true;
    return (o == 1 && (in.allowed & 1)) || (o == 2 && (in.allowed & 2)) || (o == 3 && (in.allowed & 4));
}

// Placing on a skewed lattice: the nodes of the lattice through the instance's anchor (the
// partner's offset added in lattice steps, reflected with the orientation) inside the
// window, by columns in the row direction; an axis not matched walks one cell at a time.
bool PlaceOnSkewedLattice(MatchInstance& in, const MatchProfile& pr, int* usedLength, int limit, int first,
                          bool oneOrientation, bool fromTop, const MatchInstance* partner, bool matchX,
                          bool matchY, int xCoarse, int yCoarse)
{
    MatchRunState& r = R();
    const NestingWindowValues& w = Marker().NestingWindow;
    const PieceRecord* p = PieceAt(in.piece);
    const double wd = PieceW(p), ht = PieceH(p);
    const double lw = std::hypot(r.wx, r.wy), lu = std::hypot(r.ux, r.uy);
    // An axis not matched moves by a cell along its vector.
    const double wx = matchY ? r.wx : r.wx / std::max(lw, 1e-9) * r.cell;
    const double wy = matchY ? r.wy : r.wy / std::max(lw, 1e-9) * r.cell;
    const double ux = matchX ? r.ux : r.ux / std::max(lu, 1e-9) * r.cell;
    const double uy = matchX ? r.uy : r.uy / std::max(lu, 1e-9) * r.cell;
    const double det = wx * uy - wy * ux;
    if (std::fabs(det) < 1e-12)
        return false;
    const auto coords = [&](double dx, double dy, double* a, double* b) {
        *a = (dx * uy - dy * ux) / det;
        *b = (wx * dy - wy * dx) / det;
    };
    const double bx0 = w.x0, by0 = w.y0, bx1 = r.rasterEndX - wd, by1 = w.y1 - ht;
    for (int t = 0; t < 4; ++t) {
        const int o = (first + t) % 4;
        if (!AllowedOrientation(in, o))
            continue;
        double axo = in.anchorX[o], ayo = in.anchorY[o];
        if (partner != nullptr) {
            const int po = partner->orient;
            double a = 0, b = 0;
            coords(partner->wx - partner->anchorX[po], partner->wy - partner->anchorY[po], &a, &b);
            const int pabs = AbsoluteOrientation(partner->cls, po), oabs = AbsoluteOrientation(in.cls, o);
            if (ReflectsX(pabs) != ReflectsX(oabs))
                b = -b;
            if (ReflectsY(pabs) != ReflectsY(oabs))
                a = -a;
            axo += a * wx + b * ux;
            ayo += a * wy + b * uy;
        }
        double amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
        for (const double cx : {bx0, bx1})
            for (const double cy : {by0, by1}) {
                double a = 0, b = 0;
                coords(cx - axo, cy - ayo, &a, &b);
                amin = std::min(amin, a), amax = std::max(amax, a);
                bmin = std::min(bmin, b), bmax = std::max(bmax, b);
            }
        std::vector<std::pair<double, double>> nodes;
        const long long count = static_cast<long long>(std::ceil(amax) - std::floor(amin) + 1) *
                                static_cast<long long>(std::ceil(bmax) - std::floor(bmin) + 1);
        if (count <= 0 || count > 4000000)
            continue;
        for (double a = std::floor(amin); a <= std::ceil(amax); a += 1)
            for (double b = std::floor(bmin); b <= std::ceil(bmax); b += 1) {
                const double x = axo + a * wx + b * ux, y = ayo + a * wy + b * uy;
                if (x >= bx0 - 0.001 && x <= bx1 + 0.001 && y >= by0 - 0.001 && y <= by1 + 0.001)
                    nodes.push_back({x, y});
            }
        std::sort(nodes.begin(), nodes.end(), [&](const auto& m1, const auto& m2) {
            const long c1 = std::lround(m1.first * r.scale), c2 = std::lround(m2.first * r.scale);
            if (c1 != c2)
                return c1 < c2;
            return fromTop ? m1.second > m2.second : m1.second < m2.second;
        });
        const int mirrorX = ReflectsX(o) ? 1 : 0, mirrorY = ReflectsY(o) ? 1 : 0;
        for (const auto& [x, y] : nodes) {
            const int xc = static_cast<int>(std::lround(x * r.scale)),
                      yc = static_cast<int>(std::lround(y * r.scale));
            if (xc + pr.width >= limit)
                break;
            if (Collision(pr, xc, yc, mirrorY, mirrorX, *usedLength + pr.width, fromTop) != 0)
                continue;
            MarkProfileCells(pr, xc, yc, r.work, mirrorY, mirrorX, 1);
            in.px = xc;
            in.py = yc;
            in.wx = x;
            in.wy = y;
            in.orient = o;
            *usedLength = std::max(*usedLength, xc + pr.width);
            r.xCoarse = xCoarse;
            r.yCoarse = yCoarse;
            in.placed = *usedLength < limit;
            return in.placed;
        }
        if (oneOrientation)
            break;
    }
    r.xCoarse = xCoarse;
    r.yCoarse = yCoarse;
    in.placed = false;
    return false;
}

}  // namespace

namespace {

// The partner: an earlier placed instance of the same group, style and size.
const MatchInstance* FindPartner(const MatchRunState& r, const MatchInstance& in, int position)
{
    if (in.group <= 1)
        return nullptr;
    const PieceRecord* p = PieceAt(in.piece);
    for (int k = 0; k < position; ++k) {
        const int j = r.order[static_cast<std::size_t>(k)];
        if (j < 0)
            continue;
        const MatchInstance& o = r.inst[static_cast<std::size_t>(j)];
        if (!o.placed || o.group != in.group || !IsSameStyleSize(PieceAt(o.piece), p))
            continue;
        if (MarkerFile().StripeAdjustByBundles && !(o.bundle >= in.bundle && o.bundle < in.bundle + Plies()))
            continue;
        return &o;
    }
    return nullptr;
}

// The unified orientation of the bundle (-1: none), from its fixed items first.
int UnifiedOrientation(const MatchRunState& r, const MatchInstance& in, int position)
{
    if (!MarkerFile().UnifyOrientationInBundles)
        return -1;
    const MarkerState& m = Marker();
    const PieceRecord* p = PieceAt(in.piece);
    for (int i = 0; i < r.itemMark; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        if (GetItemOutsideSide(i) != 0 || !(it.bundle >= in.bundle && it.bundle < in.bundle + Plies()) ||
            !IsSameStyleSizeAllowances(it.piece, p))
            continue;
        return ((in.allowed & 5) && it.transform.flipped ? 1 : 0) +
               ((in.allowed & 6) && std::fabs(it.transform.angle) > kPi / 2 ? 2 : 0);
    }
    for (int k = 0; k < position; ++k) {
        const int j = r.order[static_cast<std::size_t>(k)];
        if (j < 0)
            continue;
        const MatchInstance& o = r.inst[static_cast<std::size_t>(j)];
        if (!o.placed || !(o.bundle >= in.bundle && o.bundle < in.bundle + Plies()) ||
            !IsSameStyleSizeAllowances(PieceAt(o.piece), p))
            continue;
        return ((in.allowed & 5) && (o.orient & 1) ? 1 : 0) + ((in.allowed & 6) && o.orient >= 2 ? 2 : 0);
    }
    return -1;
}

// The twin: the latest earlier placed copy (or a smaller size of the style when unmatched).
const MatchInstance* FindTwin(const MatchRunState& r, const MatchInstance& in, int position, bool matched)
{
    const PieceRecord* p = PieceAt(in.piece);
    for (int k = position - 1; k >= 0; --k) {
        const int j = r.order[static_cast<std::size_t>(k)];
        if (j < 0)
            continue;
        const MatchInstance& o = r.inst[static_cast<std::size_t>(j)];
        if (!o.placed)
            continue;
        if ((o.cls == in.cls && o.piece == in.piece) ||
            (!matched && IsSameStylePiece(PieceAt(o.piece), p) &&
             std::fabs(PieceAt(o.piece)->area) < std::fabs(p->area) + 0.001))
            return &o;
    }
    return nullptr;
}

// The columns probed before a place is tried, in each mirroring along x an allowed
// orientation takes.
struct ColumnProbes {
    struct Probe {
        int local, height;
    };
    static constexpr int kProbes = 16;
    Probe probes[kProbes];
    int count = 0;
    bool mirrorings[2] = {false, false};
};

// Places where the piece stands at no height in any orientation are stepped over (from
// the tree of free runs) instead of tried row by row; the first free place found is the
// same. The collision test checks the piece's two first and two last columns cell by
// cell, and every column when its steps are single cells: a place where such a column
// meets no free run as tall as the piece's column there is never free. A few such
// columns are probed (the tallest and some across the piece).
ColumnProbes ChooseProbes(const MatchRunState& r, const MatchInstance& in, const MatchProfile& pr,
                          bool latticeX)
{
    ColumnProbes cp;
    for (int o = 0; o < 4; ++o)
        if (AllowedOrientation(in, o))
            cp.mirrorings[ReflectsX(o) ? 1 : 0] = true;
    if (latticeX || !r.stepOverFullColumns || r.freeLeaves <= 0 || pr.width <= 0)
        return cp;
    const auto height = [&](int local) {
        const int lo = pr.low[static_cast<std::size_t>(local)], hi = pr.high[static_cast<std::size_t>(local)];
        return lo == kEmpty ? 0 : hi - lo + 1;
    };
    const auto add = [&](int local) {
        if (local < 0 || local >= pr.width || height(local) <= 0)
            return;
        for (int k = 0; k < cp.count; ++k)
            if (cp.probes[k].local == local)
                return;
        cp.probes[cp.count++] = {local, height(local)};
    };
    const int w = pr.width;
    if (r.xCoarse <= 1 && r.yCoarse <= 1) {
        int tallest = 0;
        for (int local = 1; local < w; ++local)
            if (height(local) > height(tallest))
                tallest = local;
        add(tallest);
        for (int k = 0; k < ColumnProbes::kProbes - 1; ++k)
            add(k * (w - 1) / (ColumnProbes::kProbes - 2));
    } else {
        for (const int local : {0, 1, w - 2, w - 1})
            add(local);
    }
    return cp;
}

// The first place from x on that the probes do not rule out (x itself when none does),
// never past judgedEnd + 1.
int NextPossiblePlace(const MatchRunState& r, const ColumnProbes& cp, const MatchProfile& pr, int x,
                      int judgedEnd)
{
    if (x < r.x0c || x > judgedEnd)
        return x;
    const auto runAt = [&](int col) { return r.freeRuns[static_cast<std::size_t>(r.freeLeaves + col)]; };
    int best = judgedEnd + 1;
    for (int m = 0; m < 2; ++m) {
        if (!cp.mirrorings[m])
            continue;
        int at = x;
        for (int k = 0; k < cp.count && at <= judgedEnd; ++k) {
            const int offset = m ? pr.width - 1 - cp.probes[k].local : cp.probes[k].local;
            if (runAt(at + offset) < cp.probes[k].height)
                at = std::max(at, NextColumnWithRun(at + offset + 1, cp.probes[k].height) - offset);
        }
        best = std::min(best, at);
    }
    return best;
}

// One instance's scan over the places of the raster or its lattice.
struct MatchScan {
    MatchRunState* r = nullptr;
    double windowX0 = 0.0;
    MatchInstance* in = nullptr;
    const MatchProfile* pr = nullptr;
    const MatchInstance* twin = nullptr;
    const MatchInstance* partner = nullptr;
    bool latticeX = false, latticeY = false;
    bool oneOrientation = false;
    bool fromTop = false;
    int first = 0;
    int limit = 0;
    int* usedLength = nullptr;
    double ax[4] = {}, ay[4] = {};
};

// The piece tried at place xi in its orientations (from the twin's height at the first
// place), taken at the first free row; true when it was placed.
bool PlaceAtColumn(MatchScan& sc, int xi, bool firstX)
{
    MatchRunState& r = *sc.r;
    MatchInstance& in = *sc.in;
    const MatchProfile& pr = *sc.pr;
    const MatchInstance* twin = sc.twin;
    for (int t = 0; t < 4; ++t) {
        const int o = (sc.first + t) % 4;
        if (!AllowedOrientation(in, o))
            continue;
        const double wx = sc.latticeX ? sc.ax[o] + xi * r.xStep : xi / r.scale;
        const int xc = sc.latticeX ? static_cast<int>(std::lround(wx * r.scale)) : xi;
        if (xc + pr.width >= sc.limit || xc < r.x0c - 0 || (sc.latticeX && wx < sc.windowX0 - 0.001)) {
            if (sc.oneOrientation)
                break;
            continue;
        }
        const int mirrorX = ReflectsX(o) ? 1 : 0, mirrorY = ReflectsY(o) ? 1 : 0;
        const int rowsCount = sc.latticeY ? in.countY : (r.y1c - pr.height - 1) - r.y0c + 1;
        int rowIndex = 0;
        if (firstX && twin != nullptr && !sc.latticeY && twin->placed)
            rowIndex = sc.fromTop ? (r.y1c - pr.height - 1) - twin->py + 1 : twin->py + 1 - r.y0c;
        rowIndex = std::max(0, rowIndex);
        while (rowIndex < rowsCount) {
            const int k = sc.fromTop ? rowsCount - 1 - rowIndex : rowIndex;
            const double wy = sc.latticeY ? sc.ay[o] + k * r.yStep : (r.y0c + k) / r.scale;
            const int yc = sc.latticeY ? static_cast<int>(std::lround(wy * r.scale)) : r.y0c + k;
            if (yc < r.y0c || yc + pr.height > r.y1c) {
                if ((sc.fromTop && yc < r.y0c) || (!sc.fromTop && yc + pr.height > r.y1c))
                    break;
                ++rowIndex;
                continue;
            }
            const int skip = Collision(pr, xc, yc, mirrorY, mirrorX, *sc.usedLength + pr.width, sc.fromTop);
            if (skip > 0) {
                rowIndex +=
                    sc.latticeY ? std::max(1, static_cast<int>(std::ceil(skip / (r.yStep * r.scale)))) : skip;
                continue;
            }
            MarkProfileCells(pr, xc, yc, r.work, mirrorY, mirrorX, 1);
            in.px = sc.latticeX && sc.partner == nullptr ? xi : xc;
            in.py = sc.latticeY && sc.partner == nullptr ? k : yc;
            in.wx = sc.latticeX ? wx : xc / r.scale;
            in.wy = sc.latticeY ? wy : yc / r.scale;
            in.orient = o;
            *sc.usedLength = std::max(*sc.usedLength, xc + pr.width);
            return true;
        }
        if (sc.oneOrientation)
            break;
    }
    return false;
}

// The places along the length from startX, stepping over what the probes and the places
// remembered without room rule out; true when the instance found a place.
bool ScanPlaces(MatchScan& sc, int startX)
{
    MatchRunState& r = *sc.r;
    MatchInstance& in = *sc.in;
    const MatchProfile& pr = *sc.pr;
    const int xEnd = sc.latticeX ? in.countX - 1 : sc.limit - pr.width - 1;
    const ColumnProbes probes = ChooseProbes(r, in, pr, sc.latticeX);
    // The last place judged so: beyond the used length and the raster the test is another.
    const int judgedEnd = std::min({*sc.usedLength + 1, r.endc - pr.width + 1, r.freeLeaves - pr.width});
    // With every cell of the piece tested, a place found without room at any height stays so
    // while the pass only adds cells, so such ranges are remembered for the piece's later
    // copies in the same orientation (places past the used length are tested with fewer
    // columns and are not). Only one orientation is tried here.
    int orientation = 0;
    for (int t = 0; t < 4; ++t)
        if (AllowedOrientation(in, (sc.first + t) % 4)) {
            orientation = (sc.first + t) % 4;
            break;
        }
    const int noFitKey = in.profile * 4 + orientation;
    const bool remember = !sc.latticeX && !sc.latticeY && sc.oneOrientation && r.stepOverFullColumns &&
                          r.xCoarse <= 1 && r.yCoarse <= 1 && in.profile >= 0 &&
                          static_cast<std::size_t>(noFitKey) < r.noFit.size();
    const int judgedUsed = *sc.usedLength;
    bool found = false;
    bool firstX = true;
    int foundX = xEnd + 1;
    for (int xi = startX; xi <= xEnd && !found; ++xi, firstX = false) {
        if (remember) {
            const int past = NoFitEnd(noFitKey, xi);
            if (past != xi) {
                xi = past - 1;
                continue;
            }
        }
        if (probes.count > 0) {
            // Each probe that fails moves the place to where its column first has the run;
            // until no probe fails there (or the judged places end).
            int next = xi;
            for (int at = NextPossiblePlace(r, probes, pr, next, judgedEnd); at != next && next <= xEnd;
                 at = NextPossiblePlace(r, probes, pr, next, judgedEnd))
                next = at;
            if (next != xi) {
                xi = next - 1;
                continue;
            }
        }
        if (PlaceAtColumn(sc, xi, firstX)) {
            found = true;
            foundX = xi;
        }
    }
    // The first place may have been tried from the twin's height only.
    if (remember)
        RememberNoFit(noFitKey, sc.twin != nullptr && sc.twin->placed ? startX + 1 : startX,
                      std::min(foundX, judgedUsed + 2));
    return found;
}

}  // namespace

bool PlaceMatchInstance(int* usedLength, int position, int limit)
{
    MatchRunState& r = R();
    const int idx = r.order[static_cast<std::size_t>(position)];
    MatchInstance& in = r.inst[static_cast<std::size_t>(idx)];
    const MatchProfile& pr = r.profiles[static_cast<std::size_t>(in.profile)];
    int xCoarse = r.xCoarse, yCoarse = r.yCoarse;
    if (xCoarse > 1 && yCoarse > 1) {
        if (pr.height / yCoarse - pr.width / xCoarse > 10)
            r.xCoarse = 1;
        else
            r.yCoarse = 1;
    }
    bool matchX = in.group == 1 && !(in.axes & 2) && r.xStep > 0.001;
    bool matchY = in.group == 1 && !(in.axes & 1) && r.yStep > 0.001;
    const MatchInstance* partner = FindPartner(r, in, position);
    const int unified = UnifiedOrientation(r, in, position);
    const MatchInstance* twin = FindTwin(r, in, position, matchX || matchY);
    MatchScan sc;
    sc.fromTop = twin != nullptr ? (twin->axes & 0x8000) != 0 : (Rand() % 2) != 0;
    in.axes = (in.axes & ~0x8000) | (sc.fromTop ? 0x8000 : 0);
    sc.first = in.allowed != 0 ? (unified >= 0 ? unified : Rand() % 4) : 0;
    sc.oneOrientation = unified >= 0 || (!matchX && !matchY);
    // Candidate anchors per orientation, moved by the partner's offset.
    for (int o = 0; o < 4; ++o) {
        sc.ax[o] = in.anchorX[o];
        sc.ay[o] = in.anchorY[o];
    }
    if (partner != nullptr) {
        matchX = !(in.axes & 2) && r.xStep > 0.001;
        matchY = !(in.axes & 1) && r.yStep > 0.001;
        const int po = partner->orient;
        const int pabs = AbsoluteOrientation(partner->cls, po);
        const NestingWindowValues& w = Marker().NestingWindow;
        for (int o = 0; o < 4; ++o) {
            const int oabs = AbsoluteOrientation(in.cls, o);
            double dx = partner->wx - partner->anchorX[po], dy = partner->wy - partner->anchorY[po];
            if (ReflectsX(pabs) != ReflectsX(oabs))
                dx = -dx;
            if (ReflectsY(pabs) != ReflectsY(oabs))
                dy = -dy;
            if (matchX)
                sc.ax[o] = LowestAlignedPosition(in.anchorX[o] + dx, r.xStep, w.x0);
            if (matchY)
                sc.ay[o] = LowestAlignedPosition(in.anchorY[o] + dy, r.yStep, w.y0);
        }
    }
    if (r.skew && (matchX || matchY))
        return PlaceOnSkewedLattice(in, pr, usedLength, limit, sc.first, sc.oneOrientation, sc.fromTop,
                                    partner, matchX, matchY, xCoarse, yCoarse);
    sc.r = &r;
    sc.windowX0 = Marker().NestingWindow.x0;
    sc.in = &in;
    sc.pr = &pr;
    sc.twin = twin;
    sc.partner = partner;
    sc.latticeX = matchX;
    sc.latticeY = matchY;
    sc.limit = limit;
    sc.usedLength = usedLength;
    int startX = sc.latticeX ? 0 : r.x0c;
    if (twin != nullptr && !(sc.latticeX && partner != nullptr))
        startX = sc.latticeX ? twin->px : std::max(r.x0c, twin->px);
    const bool found = ScanPlaces(sc, startX);
    r.xCoarse = xCoarse;
    r.yCoarse = yCoarse;
    in.placed = found && *usedLength < limit;
    if (found && !in.placed)
        MarkProfileCells(pr, static_cast<int>(std::lround(in.wx * r.scale)),
                         static_cast<int>(std::lround(in.wy * r.scale)), r.work, ReflectsY(in.orient),
                         ReflectsX(in.orient), 0);
    return in.placed;
}

}  // namespace laymor
