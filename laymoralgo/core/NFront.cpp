/*
 * Keeps the filled part of the marker as steps ordered by y, which together cover the frame's
 * whole width without gaps. Adding a rectangle cuts the steps at its lower and upper edge, raises
 * those between to its right edge, then merges and smooths the result. The queries read the same
 * steps to find the next step to fill, the pocket in front of it, or the area and waste of the
 * front. Step indexes hold only until the next rectangle is added, because splitting and merging
 * renumber the steps.
 */
#include "laymoralgo/core/NFront.h"

#include <cmath>

NFront::NFront(const NBox& frame) : m_frame(frame)
{
    // Splits stop short of the step limit: the steps never outgrow this.
    m_steps.reserve(kMaxSteps);
    ResetFront();
}

void NFront::ResetFront()
{
    // One step over the full width at the frame's left edge is an empty front, for which a front
    // area of 0 is right.
    m_steps.assign(1, Step{m_frame.minx, m_frame.miny, m_frame.maxy});
    m_frontArea = m_boxArea = m_widthSum = m_pieceArea = 0;
    m_rectCount = 0;
}

void NFront::SplitAt(double y)
{
    // The first step ending above y is the one that holds it. A y on a boundary needs no cut, and
    // one above the last step matches nothing.
    for (size_t i = 0; i < m_steps.size(); ++i) {
        if (!(m_steps[i].y1 > y))
            continue;
        // Splitting only at 198 steps or fewer keeps the count at 199 at most, within the reserved
        // storage.
        if (y > m_steps[i].y0 && GetStepCount() <= kMaxSteps - 2) {
            Step upper = m_steps[i];
            upper.y0 = y;
            m_steps[i].y1 = y;
            m_steps.insert(m_steps.begin() + static_cast<long>(i) + 1, upper);
        }
        return;
    }
}

void NFront::MergeEqualSteps()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_steps.size(); ++i) {
        // The exact comparison is enough because Smooth and AddRect copy x values from one step to
        // another instead of recomputing them.
        if (kept > 0 && m_steps[kept - 1].x == m_steps[i].x)
            m_steps[kept - 1].y1 = m_steps[i].y1;
        else
            m_steps[kept++] = m_steps[i];
    }
    m_steps.resize(kept);
}

void NFront::Smooth(double tolX, double tolY)
{
    // Steps are raised until a pass changes nothing, and only then merged. A merge makes new
    // neighbours that may again lie within the tolerances, so the passes start over until the
    // count stays the same.
    for (int guard = 0; guard < 100000; ++guard) {
        bool changed = false;
        for (int i = 0; i < GetStepCount(); ++i) {
            Step& s = m_steps[i];
            if (s.y1 - s.y0 < tolY) {
                // A narrow step goes up to the nearer of its two neighbours. A narrow peak is left
                // standing, since a step is never lowered here.
                const double n = NeighbourX(i);
                if (n > s.x) {
                    s.x = n;
                    changed = true;
                }
            }
            for (int j : {i - 1, i + 1}) {
                if (j < 0 || j >= GetStepCount())
                    continue;
                const double d = m_steps[j].x - s.x;
                // With tolX 0.001, a step at 10 beside one at 10.0005 becomes 10.0005: the lower
                // one gives way, so filled space is never reported as free.
                if (d > 0 && d < tolX) {
                    s.x = m_steps[j].x;
                    changed = true;
                }
            }
        }
        if (changed)
            continue;
        const int before = GetStepCount();
        MergeEqualSteps();
        if (GetStepCount() == before)
            break;
    }
    m_frontArea = FrontArea(-1e9);
}

// On an empty front of width 50, a rectangle from (0, 10) to (30, 20) gives steps 0..10 at x 0,
// 10..20 at x 30 and 20..50 at x 0, with a front area of 300.
void NFront::AddRect(const NBox& r, double weight)
{
    const double y0 = MaxD(m_frame.miny, r.miny), y1 = MinD(m_frame.maxy, r.maxy);
    SplitAt(y0);
    SplitAt(y1);
    int first = -1;
    for (int i = 0; i < GetStepCount(); ++i)
        if (m_steps[i].y0 >= y0) {
            first = i;
            break;
        }
    if (first >= 0) {
        for (int i = first; i < GetStepCount(); ++i) {
            // Steps already further right keep their x, and none passes the frame's right edge.
            // Space left of the rectangle counts as filled from now on.
            m_steps[i].x = MinD(MaxD(m_steps[i].x, r.maxx), m_frame.maxx);
            if (m_steps[i].y1 >= y1)
                break;
        }
    }
    MergeEqualSteps();
    Smooth(0.001, 0.001);
    m_frontArea = FrontArea(-1e9);
    m_pieceArea += weight;
    m_boxArea += r.Width() * r.Height();
    m_widthSum += r.Width();
    m_rectCount += 1;
}

NBox NFront::PocketRect(int i) const
{
    // Beyond the first and last step the frame acts as a wall as far as its right edge. With steps
    // at 30, 10 and 20, the pocket of the middle one runs from 10 to 20; a step ahead of a
    // neighbour gets a pocket of no width.
    const double below = i > 0 ? m_steps[i - 1].x : m_frame.maxx;
    const double above = i + 1 < GetStepCount() ? m_steps[i + 1].x : m_frame.maxx;
    const Step& s = m_steps[i];
    return {s.x, s.y0, MaxD(s.x, MinD(below, above)), s.y1};
}

NBox NFront::ClosePocket(int i)
{
    const NBox r = PocketRect(i);
    // Weight 0 adds the pocket to the box area, width sum and count but not to the piece area, so
    // closing pockets lowers the efficiency.
    AddRect(r, 0);
    return r;
}

double NFront::NeighbourX(int i) const
{
    double m = 99999;
    if (i > 0)
        m = MinD(m, m_steps[i - 1].x);
    if (i + 1 < GetStepCount())
        m = MinD(m, m_steps[i + 1].x);
    return (i > 0 || i + 1 < GetStepCount()) ? m : m_steps[i].x;
}

int NFront::NextStepUp(int i) const
{
    const int n = GetStepCount();
    const double X = i < 0 ? m_frame.minx - 1 : m_steps[i].x;
    int best = -1;
    for (int k = 1; k <= n; ++k) {
        // The search runs upwards from step i and wraps round, so among equally low candidates the
        // first one after i wins. A negative i considers every step; -1 comes back if no other
        // step is at least as far right.
        const int j = ((i < 0 ? -1 : i) + k) % n;
        if (j == i)
            continue;
        const double x = m_steps[j].x;
        if (x >= X && x < m_frame.maxx + 1 && (best < 0 || x < m_steps[best].x))
            best = j;
    }
    return best;
}

int NFront::LowestStep() const
{
    double best = std::trunc(m_frame.maxx + 1);
    int idx = -1;
    for (int i = 0; i < GetStepCount(); ++i) {
        // Half of y0 counts against a step, so low places win over slightly emptier ones higher
        // up: x 10 at y 0 scores 10, x 5 at y 20 scores 15. Scores are cut to whole units and ties
        // go to the lower step.
        const double v = std::trunc(m_steps[i].x + 0.5 * m_steps[i].y0);
        if (v < best) {
            best = v;
            idx = i;
        }
    }
    return idx;
}

int NFront::HighestStep() const
{
    double best = m_frame.minx - 1;
    int idx = -1;
    for (int i = 0; i < GetStepCount(); ++i)
        if (m_steps[i].x > best) {
            best = m_steps[i].x;
            idx = i;
        }
    return idx;
}

double NFront::MaxX() const
{
    double m = m_frame.minx - 1;
    for (const Step& s : m_steps)
        m = MaxD(m, s.x);
    return m;
}

double NFront::MinX() const
{
    double m = m_frame.maxx + 1;
    for (const Step& s : m_steps)
        m = MinD(m, s.x);
    return m;
}

double NFront::TotalRise(bool down) const
{
    double sum = 0;
    for (int i = 1; i < GetStepCount(); ++i) {
        // For steps at 10, 30 and 20 the rise is 20 and, with down set, 10.
        const double d = down ? m_steps[i - 1].x - m_steps[i].x : m_steps[i].x - m_steps[i - 1].x;
        if (d > 0)
            sum += d;
    }
    return sum;
}

double NFront::EdgeLength(double x) const
{
    double len = std::fabs(x - m_steps.front().x) + std::fabs(m_steps.back().x - x);
    for (int i = 1; i < GetStepCount(); ++i)
        len += std::fabs(m_steps[i].x - m_steps[i - 1].x);
    return len;
}

double NFront::FrontArea(double x) const
{
    double a = 0;
    for (const Step& s : m_steps)
        a += (MaxD(x, s.x) - m_frame.minx) * (s.y1 - s.y0);
    return a;
}

// The stored area answers for any x up to the frame's left edge, so whatever changes the steps
// must refresh it.
double NFront::AreaUpTo(double x) const { return x > m_frame.minx ? FrontArea(x) : m_frontArea; }

double NFront::LevelWaste(double maxRise, double maxHeight) const
{
    std::vector<Step> g = m_steps;
    double waste = 0;
    while (g.size() > 1) {
        size_t best = 0;
        double bestPocket = 0;
        // Each round levels the cheapest pair of neighbours, measured by their difference in x
        // times the height of the lower one in y, until a single step is left. It works on a copy,
        // so the front itself stays as it is.
        for (size_t i = 0; i + 1 < g.size(); ++i) {
            const double pocket = std::fabs(g[i].x - g[i + 1].x) * (g[i].y1 - g[i].y0);
            if (i == 0 || pocket < bestPocket) {
                best = i;
                bestPocket = pocket;
            }
        }
        const double h = g[best].y1 - g[best].y0;
        const double d = std::fabs(g[best].x - g[best + 1].x);
        g[best].x = MaxD(g[best].x, g[best + 1].x);
        g[best].y1 = g[best + 1].y1;
        g.erase(g.begin() + static_cast<long>(best) + 1);
        // Both parts of the waste are capped. A step 5 high lying 20 from the next, with maxRise 8
        // and maxHeight 3, adds 8 * 5 + 3 * 20 = 100.
        waste += MinD(d, maxRise) * h + MinD(h, maxHeight) * d;
    }
    return waste;
}

double NFront::Efficiency() const { return m_pieceArea == 0 ? 0 : m_pieceArea / AreaUpTo(-1e9); }

bool NFront::Collides(const NBox& r) const
{
    if (!BoxContainsBox(m_frame, r))
        return true;
    for (const Step& s : m_steps) {
        // Shrinking the filled box by 0.001 lets a rectangle lie against the front without
        // counting as a collision.
        const NBox filled(0 + 0.001, s.y0 + 0.001, s.x - 0.001, s.y1 - 0.001);
        if (BoxesOverlap(filled, r))
            return true;
    }
    return false;
}

void NFront::TouchFlags(const NBox& r, bool& top, bool& bottom, bool& right) const
{
    top = bottom = right = false;
    // prev is the x of the step below the current one. Starting it at the first step's own x keeps
    // the frame's lower edge from counting as a change of level.
    double prev = m_steps.front().x;
    for (const Step& s : m_steps) {
        if (s.y0 > r.maxy + 0.001)
            break;
        if (s.y1 < r.miny - 0.001) {
            prev = s.x;
            continue;
        }
        if (s.x < prev && s.x < r.maxx && std::fabs(s.y0 - r.maxy) < 0.001)
            top = true;
        if (prev < s.x && prev < r.maxx && std::fabs(s.y0 - r.miny) < 0.001)
            bottom = true;
        if (std::fabs(s.x - r.maxx) < 0.001 && s.y0 < r.maxy && s.y1 > r.miny)
            right = true;
        prev = s.x;
    }
}
