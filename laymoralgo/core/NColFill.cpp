// The column builder's view of the world (profiles taken once, clearances against
// them, cheap front measures) and the three fillings of a front step it offers the run:
// a whole column, a single piece at an end of the step, a single piece pushed into the
// front anywhere along it.

#include <algorithm>
#include <cmath>

#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/NInst.h"
#include "laymoralgo/core/NLaymorCol.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NTrace.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/geometry/NTransform.h"

namespace {

constexpr double kNone = kNoScore;
// Start value for the clearance minima; it survives when there are no cells to compare.
constexpr double kNoObstacle = 99999;

// Fold 8 lies on the marker's bottom edge and fold 4 on its top edge.
bool IsEdgeFold(int fold) { return fold == 4 || fold == 8; }

}  // namespace

// The result is fractional: with miny 0 and 2 cells per unit, y 3.25 gives 6.5. Callers round it
// as they need.
double NLaymorCol::CellOf(double y) const { return (y - m_worldRect.miny) * m_cellsPerUnit; }

// Each profile starts at a marker edge and is tightened by the placed instances, so in an empty
// world the clearances are measured to the marker itself. The clearance and bound methods read
// these profiles and need them built first.
void NLaymorCol::BuildProfiles()
{
    const NBox& W = m_worldRect;
    // The 0.001 keeps rounding noise from adding a cell: 10.0004 cells stay 10 instead of becoming
    // 11.
    const int n = std::max(static_cast<int>(std::ceil(m_region.Width() * m_cellsPerUnit - 0.001)), 0);
    m_behindFront = NProfile(m_cells, W.minx);
    m_rightFront = NProfile(m_cells, W.minx);
    m_rightFrontAlt = NProfile(m_cells, W.minx);
    m_ceiling = NProfile(n, W.maxy);
    m_floor = NProfile(n, W.miny);
    NProfile P;
    for (int i = 0; i < m_world->GetNofInsts(); ++i) {
        const NInst& inst = *m_world->GetInst(i);
        const NBox& R = inst.GetPlacedBox();
        const double q = CellOf(R.miny);
        inst.GetPlacedProfile(0, P, true);
        m_rightFrontAlt.MaxMerge(q, P);
        inst.GetPlacedProfile(0, P, false);
        m_rightFront.MaxMerge(q, P);
        // Only pieces ending at or before the region's left side count here, because LeftClearance
        // measures how far a piece may move back past that side.
        if (m_region.minx + 0.001 > R.maxx)
            m_behindFront.MaxMerge(q, P);
        if (R.maxx > m_region.minx - 0.001) {
            // px is negative for a piece that starts left of the region and reaches into its
            // width.
            const double px = (R.minx - m_region.minx) * m_cellsPerUnit;
            if (m_region.miny + 0.001 > R.maxy) {
                inst.GetPlacedProfile(1, P, false);
                m_floor.MaxMerge(px, P);
            }
            if (R.miny > m_region.maxy - 0.001) {
                inst.GetPlacedProfile(3, P, false);
                m_ceiling.MinMerge(px, P);
            }
        }
    }
}

// A component without profiles (none were prepared) has no clearance to offer.
double NLaymorCol::TopClearance(NComp& c, int o)
{
    // A negative entry means not yet measured, so a clearance that comes out negative is measured
    // again on each call. The value holds only for the region and ceiling it was taken with.
    double& cached = c.topClearance[o & 7];
    if (cached >= 0)
        return cached;
    NProfile P;
    c.GetProfile(1, o, 0, P, false);
    if (P.Count() == 0)
        return 0.0;
    // Places the piece with its top on the region's top; the smallest gap to the ceiling is then
    // how far it can still rise. With the region's top at 10 and height 4, a profile cell of 3.5
    // lies at 9.5, and a ceiling of 12 leaves 2.5.
    P.AddAll(m_region.maxy - c.GetOrientHeight(o, 0));
    double v = kNoObstacle;
    for (int i = 0; i < std::min(P.Count(), m_ceiling.Count()); ++i)
        v = std::min(v, m_ceiling[i] - P[i]);
    cached = v;
    return v;
}

// The counterpart of TopClearance: the piece stands on the region's bottom, and the smallest gap
// down to the floor profile is how far it can sink. It is cached by orientation in the same way.
double NLaymorCol::BottomClearance(NComp& c, int o)
{
    double& cached = c.bottomClearance[o & 7];
    if (cached >= 0)
        return cached;
    NProfile P;
    c.GetProfile(3, o, 0, P, false);
    if (P.Count() == 0)
        return 0.0;
    P.AddAll(m_region.miny);
    double v = kNoObstacle;
    for (int i = 0; i < std::min(P.Count(), m_floor.Count()); ++i)
        v = std::min(v, P[i] - m_floor[i]);
    cached = v;
    return v;
}

double NLaymorCol::LeftClearance(NComp& c, int o, int fold, double y)
{
    // A piece wholly above or below the region has nothing to gain from the profile behind it.
    if (y > m_region.maxy - 0.001 || y + c.GetOrientHeight(o, 0) < m_region.miny + 0.001)
        return 0.0;
    if (!NComp::IsFoldIndex(fold))
        return 0.0;
    const double e = CellOf(y);
    // The cache works by whole cells, so a later y in the same cell gets the value measured for
    // the first one. The 0.001 counts a y just under a cell boundary as lying on it.
    const int k = std::max(static_cast<int>(std::floor(e + 0.001)), 0);
    if (k >= m_cells)
        return 0.0;
    std::vector<double>& cache = c.LeftClearance(o, fold);
    // A changed cell count throws the old values away, since their indices would mean other
    // heights.
    if (static_cast<int>(cache.size()) != m_cells)
        cache.assign(m_cells, -1.0);
    if (cache[k] >= 0)
        return cache[k];
    NProfile P;
    c.GetProfile(2, o, fold, P, false);
    if (P.Count() == 0)
        return 0.0;
    P.AddAll(m_region.minx);
    const double v = m_behindFront.MinGapUpper(e, P);
    cache[k] = v;
    return v;
}

// Stacks the entries upwards from 0 with the gap each pair needs, then shifts the whole stack to
// one end of the region. The returned height has both end clearances taken off, so it can be
// compared with the region's height.
double NLaymorCol::StackPositions(NCol& col)
{
    const int n = std::min(col.nofInsts, static_cast<int>(NCol::kCapacity));
    if (n <= 0)
        return 0.0;
    // Despite its name this is the extent along y, the direction of stacking.
    const auto width = [&col](int i) { return col.comp[i]->GetOrientHeight(col.orient[i], col.fold[i]); };
    // An entry folded on a marker edge is put on that edge, so no clearance may be taken for it.
    const double B = IsEdgeFold(col.fold[0]) ? 0.0 : BottomClearance(*col.comp[0], col.orient[0]);
    const double T = IsEdgeFold(col.fold[n - 1]) ? 0.0 : TopClearance(*col.comp[n - 1], col.orient[n - 1]);
    const double hair = ColumnHair();
    double m = width(0);
    col.pos[0].y = 0;
    for (int i = 1; i < n; ++i) {
        m += FoldedPairGap(col, i - 1, i) + hair;
        col.pos[i].y = m;
        m += width(i);
    }
    // With m_top the stack ends T above the region's top: height 20, top 30 and T 1 give a shift
    // of 11, so it runs from 11 to 31. Otherwise it starts B below the region's bottom.
    const double shift = m_top ? T + m_region.maxy - m : m_region.miny - B;
    for (int i = 0; i < n; ++i)
        col.pos[i].y += shift;
    // A folded entry lies on the marker's edge: the first on the bottom, the last on
    // the top; a column of one folded entry goes to the edge its fold names.
    if (IsEdgeFold(col.fold[0]) && (n > 1 || col.fold[0] == 8))
        col.pos[0].y = m_worldRect.miny;
    if (IsEdgeFold(col.fold[n - 1]) && (n > 1 || col.fold[n - 1] == 4))
        col.pos[n - 1].y = m_region.maxy - width(n - 1);
    return m - B - T;
}

// Reads pos.y to look up the clearance, so the vertical positions must be set first, as
// StackPositions does.
void NLaymorCol::LeftPositions(NCol& col)
{
    const int n = std::min(col.nofInsts, static_cast<int>(NCol::kCapacity));
    for (int i = 0; i < n; ++i)
        col.pos[i].x = m_region.minx - LeftClearance(*col.comp[i], col.orient[i], col.fold[i], col.pos[i].y);
}

// The smallest x, never below 0, at which a piece with this left side clears the front when its
// bottom is at cell k. Front 5, 8 against side 0, 2 gives max(5 - 0, 8 - 2) = 6. Cells beyond
// either end of the front are ignored.
double NLaymorCol::FastBump(const NProfile& front, int k, const NProfile& side)
{
    double r = 0;
    for (int j = 0; j < side.Count() && k + j < front.Count(); ++j)
        if (k + j >= 0)
            r = std::max(r, front[k + j] - side[j]);
    return r;
}

// The area the front would gain if every step were brought up to r's left side and the steps r
// covers on to its right side. With steps at x 0 (y 0 to 10) and x 4 (y 10 to 20), a box of x 2 to
// 6, y 0 to 5 costs 20 + 20 = 40.
double NLaymorCol::FastFrontAdd(const NFront& front, const NBox& r)
{
    double a = 0;
    for (int i = 0; i < front.GetStepCount(); ++i) {
        const NFront::Step& s = front.GetStep(i);
        if (s.x < r.minx)
            a += (s.y1 - s.y0) * (r.minx - s.x);
    }
    for (int i = 0; i < front.GetStepCount(); ++i) {
        const NFront::Step& s = front.GetStep(i);
        if (s.y1 <= r.miny)
            continue;
        // Stopping here relies on the steps being ordered by rising y.
        if (s.y0 >= r.maxy)
            break;
        if (s.x < r.maxx)
            a += (r.maxx - std::max(r.minx, s.x)) * (std::min(s.y1, r.maxy) - std::max(s.y0, r.miny));
    }
    return a;
}

double NLaymorCol::FastFrontScore(const NFront& front, const NComp& c, int o, int fold, const NPos& p) const
{
    const NBox b = c.GetBox(o, fold);
    NBox R(p.x, p.y, p.x + b.Width(), p.y + b.Height());
    const double h = m_cells > 0 ? m_worldRect.Height() / m_cells : 1.0;
    if (h > 0) {
        // Rounds the height up to whole cells while an exact multiple stays as it is: with cells
        // of 2, height 5 becomes 6 and height 4 stays 4. One more cell is then added at each end.
        R.maxy = R.miny + h * (std::floor((b.Height() - 0.001) / h) + 1);
        R.miny -= h;
        R.maxy += h;
    }
    const int layers = std::max(m_world->GetLayers(), 1);
    // The piece's worth is scaled by the share of layers this place can serve, limited by the
    // pieces still to be placed, so a nearly used up component scores lower.
    const int k = std::min(layers / FoldDivisor(fold), m_world->GetRemainingPieces(c));
    return 1.1 * c.priority1 * k / layers - FastFrontAdd(front, R) - c.GetEdgeGap(2, o) / 4;
}

double NLaymorCol::GetScore() const { return FrontScore(*m_world, false); }

// Settles the side to build from and the width to aim for. A negative top asks for the deeper
// neighbouring side; any other value is kept.
void NLaymorCol::FillColParams(const NFront& front, int s, int& top, double& colWidth, double& span,
                               double& ratio)
{
    const NFront::Step& st = front.GetStep(s);
    span = st.y1 - st.y0;
    const double reach = front.GetFrame().maxx - st.x;
    const double above = DepthAbove(front, s), below = DepthBelow(front, s);
    if (top < 0)
        top = above > below ? 1 : 0;
    double crossFactor = 1.2;
    ratio = 1.01;
    // Each side without depth loosens the limits: with both missing, ratio goes from 1.01 to 1.21
    // and crossFactor from 1.2 to 1.6.
    for (double d : {above, below}) {
        if (d <= 0) {
            ratio += 0.1;
            crossFactor += 0.2;
        }
    }
    colWidth = std::min(top ? above : below, reach);
    const double limit = (GetBandTolerance() + 1) * colWidth, maxCross = crossFactor * span;
    // The random length can make the column narrower than the longest fitting piece would, so
    // repeated calls may try different widths.
    colWidth = std::min({colWidth, LongestFitting(*m_world, limit, maxCross),
                         RandomFittingLength(*m_world, limit, maxCross)});
}

bool NLaymorCol::FillCol(NCol& col, const NFront& front, int s, double* out)
{
    int top = -1;
    double colWidth = 0, span = 0, ratio = 1;
    FillColParams(front, s, top, colWidth, span, ratio);
    const double maxLength = LongestFitting(*m_world, -1, -1);
    return FillCol(col, top > 0, colWidth, span, maxLength, ratio, 3, out);
}

// Builds several columns, lays each in the world, scores it there and takes it out again, so the
// world is only borrowed. The best one is left in col as positions without instances. A best
// column of a single entry counts as failure, and then out stays at kNone although col may have
// been written.
bool NLaymorCol::FillCol(NCol& col, bool top, double colWidth, double span, double maxLength, double ratio,
                         int tries, double* out)
{
    DebugLine("*DO NLaymorCol::FillCol\n");
    if (out)
        *out = kNone;
    double best = kNone;
    const std::vector<int> families = m_world->GetOpenFamilies();
    const bool bySets = m_world->GetBySets();
    int n = tries < 0 ? 3 : tries;
    // With several open families each gets exactly one try, whatever number the caller asked for.
    if (bySets && families.size() > 1)
        n = static_cast<int>(families.size());
    const auto keep = [&](NCol& r) {
        // GetScore reads the world, so it must run before the column's instances are removed. The
        // copy's instance pointers are cleared because those instances do not stay.
        const double t = GetScore();
        if (best + 0.001 < t) {
            col = r;
            best = t;
            for (int k = 0; k < col.nofInsts; ++k)
                col.inst[k] = nullptr;
        }
        RemoveColInsts(r, -1);
    };
    for (int i = 0; i < n; ++i) {
        int family = -1;
        if (bySets && !families.empty())
            family = families.size() < 2 ? families[0] : families[i];
        // The last try never asks for more than a ratio of 1.
        if (i == n - 1)
            ratio = std::min(ratio, 1.0);
        NCol r;
        if (!Build(r, family, top, colWidth, span, maxLength, ratio))
            continue;
        bool laid = false;
        double height = 0;
        if (Put(r, height)) {
            laid = true;
            keep(r);
        }
        // The block arrangement is a second chance when Put failed or came out higher than the
        // span the build had reckoned with; both results compete in keep.
        if ((!laid || height > r.usedSpan) && PutAsBlock(r, height)) {
            laid = true;
            keep(r);
        }
        // The root draws the ratio towards 1, for example from 1.21 to 1.1, before the next try.
        if (!laid)
            ratio = std::sqrt(ratio);
    }
    if (best <= kNone || col.nofInsts <= 1)
        return false;
    if (out)
        *out = best;
    return true;
}

void NLaymorCol::SegBest::Keep(NComp* c, bool t, int o, int f, const NPos& p, double s)
{
    // On equal scores the earlier candidate stays, so the order of the calls in RunSeg decides
    // ties.
    if (s > score) {
        comp = c;
        top = t;
        orient = o;
        fold = f;
        point = p;
        score = s;
    }
}

namespace {

void SetSingleEntry(NCol& col, NComp* c, const NPos& p, int o, int fold)
{
    col.nofComps = col.nofInsts = 1;
    col.comp[0] = c;
    col.inst[0] = nullptr;
    col.pos[0] = p;
    col.orient[0] = o;
    col.fold[0] = fold;
    // The entry describes a placement only; the trial instance that gave p its final value is
    // already out of the world.
    col.orientKind[0] = 1;
    col.extraA[0] = col.extraB[0] = 0;
    col.extraD[0] = 0;
}

}  // namespace

// Picks one candidate by the cheap front score and then tries only that one exactly. If the exact
// trial fails, the step gets no piece from here, as no second candidate is kept.
bool NLaymorCol::FillSeg(NCol& col, const NFront& front, double* out)
{
    DebugLine("*DO NLaymorCol::FillSeg\n");
    if (out)
        *out = kNone;
    SegBest b;
    if (!RunSeg(front, b))
        return false;
    NPos p = b.point;
    p.x += 0.001;
    const double score = GetInstScore(b.top, b.comp, b.orient, b.fold, p);
    if (score <= kNone)
        return false;
    if (out)
        *out = score;
    SetSingleEntry(col, b.comp, p, b.orient, b.fold);
    return true;
}

bool NLaymorCol::RunSeg(const NFront& front, SegBest& best)
{
    const NBox& W = m_worldRect;
    for (int i = 0; i < m_world->GetNofComps(); ++i) {
        NComp* c = m_world->GetComp(i);
        if (!m_world->IsCompAllowedBySets(*c) || m_world->GetInstsWanted(*c) <= 0)
            continue;
        for (int o : m_world->GetAllowedOrients(*c, 1)) {
            bool top = false;
            NPos p;
            double score = kNone;
            if (RunSegComp(front, *c, o, top, p, score))
                best.Keep(c, top, o, 0, p, score);
            // A fold needs the region to reach the marker edge it lies on: the bottom for 8, the
            // top for 4.
            if (c->IsFoldAllowed(8) && W.miny + 0.001 > m_region.miny &&
                RunSegCompFold(front, *c, o, false, p, score))
                best.Keep(c, false, o, 8, p, score);
            if (c->IsFoldAllowed(4) && W.maxy - 0.001 < m_region.maxy &&
                RunSegCompFold(front, *c, o, true, p, score))
                best.Keep(c, true, o, 4, p, score);
        }
    }
    return best.score > kNone;
}

bool NLaymorCol::RunSegComp(const NFront& front, NComp& c, int o, bool& top, NPos& p, double& score)
{
    const NBox R = c.GetBox(o, 0);
    const double w = R.Width(), h = R.Height();
    const double T = TopClearance(c, o), B = BottomClearance(c, o);
    // The clearances at both ends count as room, so height 10.4 fits a region of 10 when T + B is
    // 0.5.
    if (h > m_region.Height() + (T + B))
        return false;
    const auto judge = [&](const NPos& at) {
        return w + at.x > m_worldRect.maxx ? kNone : FastFrontScore(front, c, o, 0, at);
    };
    // The score takes the piece pushed out by its full clearance, while the left clearance is
    // looked up halfway there.
    const NPos up(m_region.minx - LeftClearance(c, o, 0, T / 2 + m_region.maxy - h), T + m_region.maxy - h);
    const NPos low(m_region.minx - LeftClearance(c, o, 0, m_region.miny - B / 2), m_region.miny - B);
    const double upper = judge(up), lower = judge(low);
    top = upper > lower + 0.001;
    score = top ? upper : lower;
    // The place handed back is flush with the region, not the pushed-out one just scored; the
    // slide in GetInstScore finds the real contact.
    p = NPos(m_region.minx, top ? m_region.maxy - h : m_region.miny);
    return score > kNone;
}

bool NLaymorCol::RunSegCompFold(const NFront& front, NComp& c, int o, bool upper, NPos& p, double& score)
{
    const int fold = upper ? 4 : 8;
    const double half = c.GetOrientHeight(o, 0) / 2;
    const int m = ComposeOrient(o, 4);
    double y, clearance;
    if (upper) {
        y = m_region.maxy - half;
        // The smaller clearance of both orientations is used, so that it holds for either.
        clearance = std::min(BottomClearance(c, o), BottomClearance(c, m));
    } else {
        y = m_worldRect.miny;
        clearance = std::min(TopClearance(c, m), TopClearance(c, o));
    }
    // Only half the height needs room, since the piece is folded over the edge.
    if (m_region.Height() + clearance < half)
        return false;
    p = NPos(m_region.minx - LeftClearance(c, o, fold, y), y);
    score = FastFrontScore(front, c, o, fold, p);
    p.x = m_region.minx;
    return true;
}

// Tries the piece for real: place, slide, test, add to the world, score, and take out again. On
// success p becomes the lower left corner of the slid box; on failure it is untouched and kNone is
// returned.
double NLaymorCol::GetInstScore(bool top, NComp* c, int o, int fold, NPos& p)
{
    auto* inst = new NInst(c);
    inst->owned = 1;
    inst->PlaceAt(p, o, fold);
    // A piece put flush against the step's end comes out of PlaceAt a rounding error
    // past it, into the neighbour there, and the slide keeps what is nearer than its
    // spacing. It starts a hair inside instead: above rounding, below every tolerance.
    if (fold == 0) {
        const double hair = 1e-9;
        const NBox& b = inst->GetPlacedBox();
        if (top && b.maxy > m_region.maxy - hair)
            inst->Translate(0, m_region.maxy - hair - b.maxy);
        else if (!top && b.miny < m_region.miny + hair)
            inst->Translate(0, m_region.miny + hair - b.miny);
    }
    NTransform t;
    SlideInst(*m_world, *inst, top ? 1 : 0, t, GetSpacing());
    // Every candidate gets the exact test: the front holds only the boxes of the column
    // steps (pieces that filled holes reach past it), and the profiles that placed a
    // bound candidate are sampled.
    const bool legal = BoxContainsBox(m_worldRect, inst->GetPlacedBox()) && IsPlaceFree(*m_world, *inst);
    // The order matters: an illegal piece never enters the world, and one that AddInst refuses
    // still belongs to this method and is deleted here.
    if (!legal || m_world->AddInst(inst, false) < 0) {
        delete inst;
        return kNone;
    }
    const double score = GetScore();
    const NBox& r = inst->GetPlacedBox();
    // p has to be read before the instance is deleted below.
    p = NPos(r.minx, r.miny);
    if (m_second) {
        m_world->UnlinkInst(inst);
        // In this branch the instance is always deleted; in the other one only when
        // UnlinkLooseInst reports success.
        delete inst;
    } else if (m_world->UnlinkLooseInst(inst)) {
        delete inst;
    }
    return score;
}

bool NLaymorCol::FillBound(NCol& col, const NFront& front, int s, double* out)
{
    DebugLine("*DO NLaymorCol::FillBound\n");
    if (out)
        *out = kNone;
    SegBest b;
    if (RunBounds(front, s, b) <= kNone)
        return false;
    bool top = false;
    if (b.fold != 0) {
        top = b.fold == 4;
    } else {
        const NBox box = b.comp->GetBox(b.orient, 0);
        const double c = m_cells > 0 ? m_worldRect.Height() / m_cells : 1.0;
        NBox R(b.point.x, b.point.y, b.point.x + box.Width(), b.point.y + box.Height());
        R.maxy = R.miny + c * (std::floor((box.Height() - 0.001) / c) + 1);
        const NBox up(R.minx, R.miny + c, R.maxx, R.maxy + c);
        const NBox down(R.minx, R.miny - c, R.maxx, R.maxy - c);
        // Compares the front area with the box one cell higher and one cell lower, and slides
        // towards the cheaper side. A near tie slides down.
        top = FastFrontAdd(front, up) + 0.001 < FastFrontAdd(front, down);
    }
    NPos p = b.point;
    p.x += 0.001;
    const double score = GetInstScore(top, b.comp, b.orient, b.fold, p);
    if (score <= kNone)
        return false;
    if (out)
        *out = score;
    SetSingleEntry(col, b.comp, p, b.orient, b.fold);
    return true;
}

double NLaymorCol::RunBounds(const NFront& front, int s, SegBest& best)
{
    const double A = GetMeanLength(), B = GetMeanCross();
    for (int i = 0; i < m_world->GetNofComps(); ++i) {
        NComp* c = m_world->GetComp(i);
        if (!m_world->IsCompAllowedBySets(*c) || m_world->GetInstsWanted(*c) <= 0)
            continue;
        // Leaves out pieces smaller than a quarter of the mean size: with means 40 and 20, a piece
        // of 15 by 13 gives 780 against 800 and is skipped.
        if (4 * c->GetRect().Width() * c->GetRect().Height() < A * B)
            continue;
        SegBest mine;
        const double score = CheckComp(front, s, *c, mine);
        if (best.score + 0.001 < score)
            best = mine;
    }
    if (best.score > kNone)
        BoundDepth(*best.comp, best.orient, best.fold, best.point);
    return best.score;
}

double NLaymorCol::CheckComp(const NFront& front, int s, NComp& c, SegBest& best)
{
    const NBox& W = m_worldRect;
    const NFront::Step& st = front.GetStep(s);
    NProfile P;
    for (int o : m_world->GetAllowedOrients(c, 1)) {
        const NBox R = c.GetBox(o, 0);
        const double w = R.Width(), h = R.Height();
        c.GetProfile(2, o, 0, P, false);
        // Starts where the piece's top just meets the step's lower end: for a step from 20 to 40,
        // height 10 and one cell per unit from miny 0, cells 10 to 40 are tried, marker height
        // permitting.
        const int lo = static_cast<int>(std::max(0.0, CellOf(st.y0 - h)));
        const int hi = static_cast<int>(CellOf(std::min(st.y1, W.maxy - h)));
        for (int i = lo; i <= hi; ++i) {
            const double bx = FastBump(m_rightFront, i, P);
            if (W.maxx + 0.001 >= w + bx)
                ScorePlace(front, c, NPos(bx, W.miny + i / m_cellsPerUnit), o, 0, best);
        }
        if (c.IsFoldAllowed(8) && W.miny + 0.001 > st.y0) {
            c.GetProfile(2, o, 8, P, false);
            const double bx = FastBump(m_rightFront, 0, P);
            if (w + bx > W.maxx + 0.001)
                continue;
            ScorePlace(front, c, NPos(bx, W.miny), o, 8, best);
        }
        if (c.IsFoldAllowed(4) && W.maxy - 0.001 < st.y1) {
            c.GetProfile(2, o, 4, P, false);
            const int u = static_cast<int>(CellOf(W.maxy - h / 2));
            const double bx = FastBump(m_rightFront, u, P);
            if (W.maxx + 0.001 >= w + bx)
                ScorePlace(front, c, NPos(bx, W.miny + u / m_cellsPerUnit), o, 4, best);
        }
    }
    return best.score;
}

void NLaymorCol::ScorePlace(const NFront& front, NComp& c, const NPos& p, int o, int fold, SegBest& best)
{
    const double f = FastFrontScore(front, c, o, fold, p);
    if (f <= kNone)
        return;
    // For a fraction from 0 to 1 the factor lies between 0.75 and 1.25, so a slightly worse place
    // can win and repeated runs can differ.
    const double v = f * (RandomFraction() / 2 + 0.75);
    if (best.score + 0.001 < v) {
        best.comp = &c;
        best.point = p;
        best.orient = o;
        best.fold = fold;
        best.score = v;
    }
}

void NLaymorCol::BoundDepth(const NComp& c, int o, int fold, NPos& p) const
{
    NProfile P;
    c.GetProfile(2, o, fold, P, true);
    const double g = m_rightFrontAlt.MinGapLower(CellOf(p.y), P);
    // Checks the place against the alternative front and profile; the piece may only move right,
    // never back to the left.
    p.x = std::max(p.x, -g);
}

// Looks for the joint where opening the column promises most and lifts the entries from there up
// into the free room at the top. Entries below the joint stay. Without a joint of positive value,
// or without free room, col is unchanged.
void NLaymorCol::CompactCol(NCol& col, double height, double ymin, int maxTime)
{
    const double sp = GetSpacing();
    const int n = std::min(col.nofInsts, static_cast<int>(NCol::kCapacity));
    if (n <= 0)
        return;
    std::vector<NBox> R(n);
    for (int i = 0; i < n; ++i) {
        NInst inst(col.comp[i]);
        inst.PlaceAt(col.pos[i], col.orient[i], col.fold[i]);
        R[i] = inst.GetPlacedBox();
        // A single entry less than twice as wide as it is high calls the whole step off, before
        // anything has moved.
        if (R[i].Width() < 2 * R[i].Height())
            return;
    }
    std::vector<double> d(n, 0.0);
    int k = -1;
    double best = 0;
    for (int i = 1; i < n; ++i) {
        // Positive when the two boxes overlap in y, that is when the pieces interlock.
        d[i] = R[i - 1].maxy - R[i].miny;
        const double e =
            col.comp[i]->GetEdgeGap(3, col.orient[i]) + col.comp[i - 1]->GetEdgeGap(1, col.orient[i - 1]);
        const double w = R[i].Width();
        // What is left of the facing edge gaps after the overlap has used its part of them.
        const double v = e - w * d[i];
        double value;
        switch (maxTime) {
        case 3606: value = e; break;
        case 3612: value = v; break;
        case 3618: value = d[i]; break;
        default: value = 0.3005 * e + 0.3535 * v + 0.346 * w * d[i]; break;
        }
        if (value > best) {
            best = value;
            k = i;
        }
    }
    if (k < 0)
        return;
    double free = (ymin + height - 2 * sp) - R[n - 1].maxy;
    if (free <= 0)
        return;
    const double x = m_region.minx + 2 * sp > 0 ? m_region.minx + 2 * sp : 0.0;
    col.pos[n - 1].y += free;
    double oldNext = col.pos[n - 1].x;
    col.pos[n - 1].x = x;
    // Works downwards from the last entry. oldNext carries the upper neighbour's x from before the
    // move, as its pos.x has already been overwritten.
    for (int i = n - 2; i >= k; --i) {
        const double rel = col.pos[i].x - oldNext;
        col.pos[i].y += free;
        oldNext = col.pos[i].x;
        col.pos[i].x = x;
        // Both entries now have the same x, so this asks whether they were offset by at least two
        // spacings before. If so, their old vertical gap no longer applies.
        if (std::fabs(rel - col.pos[i].x + col.pos[i + 1].x) >= 2 * sp) {
            const double g =
                PairGap(*col.comp[i], col.orient[i], *col.comp[i + 1], col.orient[i + 1]) + d[i + 1];
            // Lowers the entry by the difference between the gap the pair now needs and the old
            // one: a pair gap of -1 with an old overlap of 3 gives 2. The entries below have that
            // much less room to rise.
            col.pos[i].y -= g;
            free -= g;
            if (free < 0)
                break;
        }
    }
}
