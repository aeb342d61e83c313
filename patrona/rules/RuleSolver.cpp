/*
 * Makes the rules of a contour true on a working copy, dst, while src keeps the shape that
 * positions are compared with. SolveRulesWithStandards binds the rules to the copy and calls
 * SolveRules, which seeds a starting point, applies rules until none can run, and seeds again.
 * Each round of seeding has a level number, and a point carries one level per axis. Those levels
 * then decide which points are shifted together, and last the unreached points are placed between
 * the fixed ones. That order matters, since each step builds on positions the earlier ones wrote
 * to dst.
 */
#include "patrona/rules/RuleSolver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

namespace {

CPdPoint PositionOf(const CPdElemContour& contour, int index)
{
    CPdPoint p;
    contour.GetPointPosition(p, index);
    return p;
}

// Post-processing places points directly, whatever the apply mode: it works on the copy.
void SetBaseXY(const CPdElemContour& contour, int index, const CPdPoint& p)
{
    if (CContourPoint* point = contour.ElementAt(index).GetContourPoint()) {
        point->SetX(p.x);
        point->SetY(p.y);
        contour.GetPiece()->InvalidatePaths();
    }
}

// The indices strictly between a and b, forward and wrapping.
std::vector<int> Between(int count, int a, int b)
{
    std::vector<int> out;
    // Equal ends mean an empty run, not a full turn, so a gap from a point to itself moves
    // nothing.
    if (count == 0 || a == b)
        return out;
    // With 6 points, a = 4 and b = 1 give 5, 0. The size test stops the walk if b is not an index
    // of the contour and so is never met.
    for (int i = (a + 1) % count; i != b && static_cast<int>(out.size()) < count; i = (i + 1) % count)
        out.push_back(i);
    return out;
}

// Walks the points fixed on the axes from one to the next, all the way round.
template <class F>
void ForEachFixedGap(const CPdElemContour& dst, int axes, F&& gap)
{
    const int start = dst.NextFixed(0, axes);
    if (start < 0)
        return;
    int c = start;
    // The guard ends the walk after GetCount() + 1 steps should it never come back to its start.
    for (int guard = 0; guard <= dst.GetCount(); ++guard) {
        const int d = dst.NextFixed(c, axes);
        if (d < 0)
            return;
        if (d != (c + 1) % dst.GetCount())
            gap(c, d);
        if (d == start)
            return;
        c = d;
    }
}

// Hands the run to a temporary proportion rule with a and b as its ends. Only points already fixed
// on the other axis go in; those fixed on neither wait for RemapFreeRuns, which sets both
// coordinates together.
void InterpolateRun(const CPdElemContour& src, const CPdElemContour& dst, int axis, int a, int b)
{
    const int other = axis == RuleAxisX ? RuleAxisY : RuleAxisX;
    std::vector<CPdElemPoint> inner;
    for (int i : Between(dst.GetCount(), a, b))
        if (dst.ElementAt(i).IsFixed(other))
            inner.push_back(dst.ElementAt(i));
    if (inner.empty())
        return;
    CPdPropRule rule(axis, dst.ElementAt(a), dst.ElementAt(b), 0.0, std::move(inner));
    CMeasureTable none;
    // Level 0 is what CLevelGroups reads as "no level".
    rule.Apply(src, dst, none, none, 0, 0);
}

// Scales x and y independently. If the ends go from x 0 and 10 to x 5 and 25, a point at x 4 lands
// at 5 + 4 * 20 / 10 = 13.
void RemapRunPerAxis(const CPdElemContour& src, const CPdElemContour& dst, int a, int b)
{
    const double tol = Design().Tolerance;
    const CPdPoint A = PositionOf(src, a), B = PositionOf(src, b);
    const CPdPoint A2 = PositionOf(dst, a), B2 = PositionOf(dst, b);
    // A flat source extent would divide by about zero, and a flat target extent would squash the
    // run onto a line; in both cases the points stay as they are.
    if (std::fabs(B2.x - A2.x) < tol || std::fabs(B2.y - A2.y) < tol || std::fabs(B.x - A.x) < tol ||
        std::fabs(B.y - A.y) < tol)
        return;
    for (int i : Between(dst.GetCount(), a, b)) {
        const CPdPoint R = PositionOf(src, i);
        SetBaseXY(dst, i,
                  {A2.x + (R.x - A.x) * (B2.x - A2.x) / (B.x - A.x),
                   A2.y + (R.y - A.y) * (B2.y - A2.y) / (B.y - A.y)});
    }
}

// Turns and scales the run about its first end. With A (0,0) and B (10,0) going to (0,0) and
// (0,20), the turn is 90 degrees and k is 2, so a point at (5,1) lands at (-2,10).
void RemapRunSimilar(const CPdElemContour& src, const CPdElemContour& dst, int a, int b)
{
    const double tol = Design().Tolerance;
    const CPdPoint A = PositionOf(src, a), B = PositionOf(src, b);
    const CPdPoint A2 = PositionOf(dst, a), B2 = PositionOf(dst, b);
    const double sx = B.x - A.x, sy = B.y - A.y, tx = B2.x - A2.x, ty = B2.y - A2.y;
    const double s = std::hypot(sx, sy), t = std::hypot(tx, ty);
    // Ends that coincide, before or after, give no direction to turn by and no usable scale.
    if (s < tol || t < tol)
        return;
    const double turn = std::atan2(ty, tx) - std::atan2(sy, sx), k = t / s;
    const double c = std::cos(turn), sn = std::sin(turn);
    for (int i : Between(dst.GetCount(), a, b)) {
        const CPdPoint R = PositionOf(src, i);
        const double rx = R.x - A.x, ry = R.y - A.y;
        SetBaseXY(dst, i, {A2.x + k * (rx * c - ry * sn), A2.y + k * (rx * sn + ry * c)});
    }
}

// The levels of the working copy's points, worked on apart from the points.
class CLevelGroups {
public:
    // Slot 0 of grp stands for "no level", hence the extra entry. grp gets its size in the
    // initialiser list because Clamp tests against it in the body.
    CLevelGroups(const CPdElemContour& dst, int levelCount)
        : grp(static_cast<size_t>(std::max(levelCount, 0)) + 1, 0)
    {
        for (int i = 0; i < dst.GetCount(); ++i) {
            const CContourPoint* p = dst.ElementAt(i).GetContourPoint();
            lx.push_back(Clamp(p->GetRuleNo1()));
            ly.push_back(Clamp(p->GetRuleNo2()));
        }
    }

    // Notes for each level the axes it is used on (bit 1 for x, bit 2 for y) and, while a single
    // point holds it, that point's index + 1 times 4. Point 2 alone on x gives 4 * 3 + 1 = 13; a
    // second point using the level on y makes it (13 % 4) | 2 = 3.
    void Census()
    {
        for (size_t i = 0; i < lx.size(); ++i) {
            const int x = lx[i], y = ly[i], lone = 4 * (static_cast<int>(i) + 1);
            if (x == y && x != 0) {
                grp[x] = grp[x] == 0 ? lone + 3 : 3;
                continue;
            }
            if (x != 0)
                grp[x] = grp[x] == 0 ? lone + 1 : ((grp[x] % 4) | 1);
            if (y != 0)
                grp[y] = grp[y] == 0 ? lone + 2 : ((grp[y] % 4) | 2);
        }
    }

    // A level that holds one point only does not move it.
    void DropLoneLevels()
    {
        // Were a lone level kept, Recentre would take the point's own offset as the shift and put
        // it straight back on its source coordinate. A value above 3 still carries an index: 13
        // gives point 13 / 4 - 1 = 2, and its low bits tell which axis to clear.
        for (size_t level = 1; level < grp.size(); ++level)
            if (grp[level] > 3) {
                const size_t i = static_cast<size_t>(grp[level] / 4 - 1);
                if (grp[level] & 1)
                    lx[i] = 0;
                if (grp[level] & 2)
                    ly[i] = 0;
                grp[level] = 0;
            }
    }

    // Points joined by a straight distance move as one group.
    void MergeAcross(const std::vector<std::pair<int, int>>& pairs)
    {
        // Merging one pair can change the levels of a pair already handled, so passes repeat until
        // one changes nothing, up to a fixed limit.
        for (size_t pass = 0; pass <= lx.size() * 2 + 2; ++pass) {
            bool changed = false;
            for (const auto& [a, b] : pairs) {
                const std::array<int, 4> v{lx[a], ly[a], lx[b], ly[b]};
                // Nothing is left to do when both points share one level on both axes, or when
                // neither has a level that would move it.
                if ((v[0] == v[1] && v[1] == v[2] && v[2] == v[3]) || (!v[0] && !v[1] && !v[2] && !v[3]))
                    continue;
                const size_t at = static_cast<size_t>(
                    std::find_if(v.begin(), v.end(), [](int l) { return l != 0; }) - v.begin());
                const int g = v[at];
                for (size_t k = 0; k < 4; ++k)
                    if (k != at)
                        Merge(g, v[k]);
                // Merge has already given the point that supplied g the same level on both axes.
                // The other end may have had no level at all, so it is set here.
                const int other = at < 2 ? b : a;
                lx[static_cast<size_t>(other)] = ly[static_cast<size_t>(other)] = g;
                changed = true;
            }
            if (!changed)
                break;
        }
    }

    // Shifts each level, per axis, by the middle of its smallest and largest offset from the
    // source. Offsets of 2 and 6 give a shift of 4 and leave -2 and 2. One shift for the whole
    // level keeps the differences the rules set up between its points.
    void Recentre(const CPdElemContour& src, const CPdElemContour& dst) const
    {
        for (size_t j = 1; j < grp.size(); ++j)
            for (int axis : {RuleAxisX, RuleAxisY}) {
                // Levels dropped or merged away hold 0 and match neither axis.
                if (!(grp[j] & axis))
                    continue;
                const std::vector<int>& levels = axis == RuleAxisX ? lx : ly;
                double lo = 0.0, hi = 0.0;
                bool any = false;
                for (size_t i = 0; i < levels.size(); ++i)
                    if (levels[i] == static_cast<int>(j)) {
                        const CPdPoint s = PositionOf(src, static_cast<int>(i)),
                                       w = PositionOf(dst, static_cast<int>(i));
                        const double d = axis == RuleAxisX ? s.x - w.x : s.y - w.y;
                        lo = any ? std::min(lo, d) : d;
                        hi = any ? std::max(hi, d) : d;
                        any = true;
                    }
                const double shift = (lo + hi) / 2;
                for (size_t i = 0; i < levels.size(); ++i)
                    if (levels[i] == static_cast<int>(j)) {
                        CPdPoint w = PositionOf(dst, static_cast<int>(i));
                        (axis == RuleAxisX ? w.x : w.y) += shift;
                        SetBaseXY(dst, static_cast<int>(i), w);
                    }
            }
    }

private:
    // Levels outside 1 to the level count become 0, so they can be used as indices into grp.
    int Clamp(int level) const { return level > 0 && level < static_cast<int>(grp.size()) ? level : 0; }

    void Rename(int from, int to)
    {
        for (size_t i = 0; i < lx.size(); ++i) {
            if (lx[i] == from)
                lx[i] = to;
            if (ly[i] == from)
                ly[i] = to;
        }
    }

    // Level h becomes g, and so does every level sharing a point with g.
    void Merge(int g, int h)
    {
        // A merged level counts on both axes, because a straight distance depends on x and y
        // alike.
        grp[static_cast<size_t>(g)] = 3;
        if (h != 0 && h != g) {
            grp[static_cast<size_t>(h)] = 0;
            Rename(h, g);
        }
        // Renaming a level can bring g to further points, whose other level must then follow, so
        // the scan repeats until each point with g on one axis has it on both.
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t i = 0; i < lx.size(); ++i) {
                int& mine = lx[i] == g ? ly[i] : ly[i] == g ? lx[i] : lx[i];
                if ((lx[i] != g && ly[i] != g) || mine == g)
                    continue;
                if (mine != 0) {
                    grp[static_cast<size_t>(mine)] = 0;
                    Rename(mine, g);
                } else {
                    mine = g;
                }
                changed = true;
            }
        }
    }

    // The x and y level of each point, by point index; 0 for none.
    std::vector<int> lx, ly;
    std::vector<int> grp;
};

}  // namespace

// Measures each point as a fraction of the way between the ends, which works whichever end lies
// further along. With ends at x 0 and 10 and a margin of 0.5, x 16 gives 1.6 and is outside.
int RunOutsideBand(const CPdElemContour& contour, int a, int b, double margin)
{
    const double tol = Design().Tolerance;
    const CPdPoint P = PositionOf(contour, a), Q = PositionOf(contour, b);
    if (std::fabs(Q.x - P.x) < tol || std::fabs(Q.y - P.y) < tol)
        return 1;
    for (int i : Between(contour.GetCount(), a, b)) {
        const CPdPoint R = PositionOf(contour, i);
        const double rx = (R.x - P.x) / (Q.x - P.x), ry = (R.y - P.y) / (Q.y - P.y);
        if (rx < -margin || rx > 1 + margin || ry < -margin || ry > 1 + margin)
            return 1;
    }
    return 0;
}

void RemapRun(const CPdElemContour& src, const CPdElemContour& dst, int a, int b)
{
    const int n = dst.GetCount();
    // Points are matched by index, so the two contours must have equally many.
    if (n == 0 || src.GetCount() != n)
        return;
    a = CContourPath::Wrap(a, n);
    b = CContourPath::Wrap(b, n);
    // Level source ends also count as outside, so the per-axis form, which divides by their
    // extents, is not chosen for them.
    if (RunOutsideBand(src, a, b, 0.5))
        RemapRunSimilar(src, dst, a, b);
    else
        RemapRunPerAxis(src, dst, a, b);
}

void InterpolateAxisRuns(const CPdElemContour& src, const CPdElemContour& dst, int axis)
{
    ForEachFixedGap(dst, axis, [&](int c, int d) { InterpolateRun(src, dst, axis, c, d); });
}

void RemapFreeRuns(const CPdElemContour& src, const CPdElemContour& dst)
{
    ForEachFixedGap(dst, RuleAxisAny, [&](int c, int d) { RemapRun(src, dst, c, d); });
}

void EqualiseRuleLevels(const CPdElemContour& src, const CPdElemContour& dst, int levelCount,
                        const std::vector<CPdRule*>& rules)
{
    const int n = dst.GetCount();
    if (n == 0 || src.GetCount() != n)
        return;
    // Lone levels go before merging: a lone point at one end of a straight distance then takes the
    // level of the other end, and a pair of lone points stays put.
    CLevelGroups groups(dst, levelCount);
    groups.Census();
    groups.DropLoneLevels();
    std::vector<std::pair<int, int>> pairs;
    for (const CPdRule* rule : rules)
        if (const auto* fixed = dynamic_cast<const CPdFixedRule*>(rule); fixed && fixed->GetKind() == 3) {
            const int a = CContourPath::Wrap(fixed->GetFirstElement().GetIndex(), n),
                      b = CContourPath::Wrap(fixed->GetSecondElement().GetIndex(), n);
            if (a != b)
                pairs.emplace_back(a, b);
        }
    groups.MergeAcross(pairs);
    groups.Recentre(src, dst);
}

// The four stages pass (needOtherAxis, anyKind) as (1,1), (1,0), (0,1) and (0,0). The first rule
// that accepts ends the search, so the order of the rules decides between equals.
int SeedRules(const CPdElemContour& contour, const std::vector<CPdRule*>& rules, int axes, int level)
{
    for (int stage = 0; stage < 4; ++stage) {
        const int needOtherAxis = stage < 2 ? 1 : 0, anyKind = stage % 2 == 0 ? 1 : 0;
        for (CPdRule* rule : rules)
            if (rule->SeedFix(contour, axes, needOtherAxis, anyKind, level))
                return 1;
    }
    return 0;
}

int SolveRules(const CPdElemContour& src, const CPdElemContour& dst, CMeasureTable& values,
               const CMeasureTable& standards, const std::vector<CPdRule*>& rules)
{
    SetFailedRuleFormula("");
    dst.Unfix();
    // The applied marks live in the rules and outlast a solve; one left set would make the loop
    // below skip its rule.
    for (CPdRule* rule : rules)
        rule->SetApplied(0);
    int level = 1;
    // The first x seed and the first y seed share level 1, though different rules may supply them.
    SeedRules(dst, rules, RuleAxisX, level);
    SeedRules(dst, rules, RuleAxisY, level);
    // Axis rules first; distances and moving ends when none can run; then lengths along
    // the contour; only then a new seed. Any progress starts again from the axis rules.
    for (int phase = 0;;) {
        if (phase == 3) {
            ++level;
            if (!SeedRules(dst, rules, RuleAxesBoth, level))
                break;
            phase = 0;
        }
        bool productive = false, pending = false;
        for (CPdRule* rule : rules) {
            if (rule->IsApplied())
                continue;
            const int result = rule->Apply(src, dst, values, standards, phase, level);
            if (result == RuleFailed)
                return 0;
            if (result == RuleApplied) {
                rule->SetApplied(1);
                // Reset inside the pass, so the remaining rules are tried as axis rules at once;
                // the earlier ones get their turn in the next pass. Each productive pass uses up
                // at least one rule, so such passes must come to an end.
                phase = 0;
                productive = true;
            } else {
                pending = true;
            }
        }
        if (productive)
            continue;
        if (!pending)
            break;
        ++phase;
    }
    // Groups are shifted before anything is placed between them; afterwards, the points in between
    // would be left behind by their ends.
    EqualiseRuleLevels(src, dst, level, rules);
    InterpolateAxisRuns(src, dst, RuleAxisX);
    InterpolateAxisRuns(src, dst, RuleAxisY);
    RemapFreeRuns(src, dst);
    return 1;
}

int SolveRulesWithStandards(const CPdElemContour& src, const CPdElemContour& dst, CMeasureTable& values,
                            const std::vector<CPdRule*>& rules)
{
    CMeasureTable standards;
    CopyMeasureTable(values, standards);
    ResetMeasureTable(standards);
    FillStandardMeasures(standards, 0, "", "", 1);
    for (CPdRule* rule : rules)
        rule->SetObject(dst);
    const int solved = SolveRules(src, dst, values, standards, rules);
    // Runs after a failed solve too, so that no rule stays bound to the working copy.
    for (CPdRule* rule : rules)
        rule->SetObject(src);
    return solved;
}
