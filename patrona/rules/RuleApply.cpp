// What each kind of parametric rule does to the working copy in one solver pass, and how
// it seeds the first fixed points.

#include <cmath>
#include <utility>

#include "patrona/geomops/ContourLength.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/rules/Formula.h"
#include "patrona/rules/ParamRules.h"
#include "patrona/rules/RuleSolver.h"

namespace {

// Carries out one solver pass for each kind of rule and fixes the first points that give the
// propagation a start. The Apply methods look up their points by index in the source and in the
// working copy, stay pending until the ends they need are fixed, then place the remaining points
// and mark them, so that other rules can build on them. Directions and proportions come from the
// source, the current place of fixed points from the copy. The SeedFix methods fix at most one
// axis per call and move nothing. Fixed rules also read and publish values in the shared measure
// table.
CPdPoint PositionOf(const CPdElemPoint& e)
{
    CPdPoint p;
    e.GetPosition(p);
    return p;
}

// Fixes one axis of the element unless it is fixed, or the other axis must be fixed first.
int SeedFixElement(const CPdElemPoint& e, int axis, int needOtherAxis, int level)
{
    const int other = axis == RuleAxisX ? RuleAxisY : RuleAxisX;
    if (e.IsFixed(axis) || (needOtherAxis && !e.IsFixed(other)))
        return 0;
    e.Fix(axis, level);
    return 1;
}

// Every point from a to b forward, both included.
void FixRun(const CPdElemContour& contour, int a, int b, int level)
{
    const int n = contour.GetCount();
    if (n == 0)
        return;
    a = CContourPath::Wrap(a, n);
    b = CContourPath::Wrap(b, n);
    // The run may pass the contour's start: with 10 points, 8 to 1 fixes 8, 9, 0 and 1. Equal ends
    // fix a single point, and k stops the walk after one full turn.
    for (int i = a, k = 0; k < n; i = (i + 1) % n, ++k) {
        contour.ElementAt(i).Fix(RuleAxesBoth, level);
        if (i == b)
            break;
    }
}

}  // namespace

int RuleAxisMask(int kind) { return kind == 1 ? RuleAxisX : kind == 2 ? RuleAxisY : RuleAxesBoth; }

// ---- fixed rules --------------------------------------------------------------------------------

CPdFixedRule::CPdFixedRule(int kind, const CPdElemPoint& first, const CPdElemPoint& second, double offset,
                           const std::string& formula, bool noValue, bool bracket)
    : kind(kind), offset(offset), first(first), second(second), formula(formula), noValue(noValue),
      bracket(bracket)
{}

void CPdFixedRule::SetSize(Celement* piece, int size)
{
    first.Bind(piece, size);
    second.Bind(piece, size);
}

void CPdFixedRule::SetObject(const CPdElemContour& contour)
{
    SetSize(contour.GetPiece(), contour.GetSize());
}

double CPdFixedRule::Measure(int size) const
{
    CPdPoint a, b;
    if (!first.GetPositionAtSize(size, a) || !second.GetPositionAtSize(size, b))
        return 0.0;
    switch (kind) {
    case 1: return std::fabs(b.x - a.x);
    case 2: return std::fabs(b.y - a.y);
    case 3: return a.Distance(b);
    default:
        return GetContourDistance(*first.GetPiece(), size, first.GetContourPoint(), second.GetContourPoint());
    }
}

double CPdFixedRule::Measure(const CPdElemContour& contour) const
{
    // Only this branch reads the given contour. Kinds 1 to 3 measure whatever piece the elements
    // are bound to, so the rule must be bound first, as CollectRuleVariables does with SetSize.
    if (kind >= 4)
        return std::fabs(contour.GetLength(contour.ElementLike(first), contour.ElementLike(second)));
    CPdPoint a, b;
    first.GetBasePosition(a);
    second.GetBasePosition(b);
    switch (kind) {
    case 1: return std::fabs(b.x - a.x);
    case 2: return std::fabs(b.y - a.y);
    default: return a.Distance(b);
    }
}

CMeasureRecord* CPdFixedRule::RegisterVariable(const CPdElemContour& contour, CMeasureTable& values) const
{
    if (!IsFormulaName(formula)) {
        CheckFormula(formula, &values, 1);
        return nullptr;
    }
    const std::string text = noValue ? std::string(UnknownMeasureText) : MeasureValueText(Measure(contour));
    const int i = FindMeasure(values, formula);
    if (i < 0) {
        values.emplace_back(formula, text);
        return &values.back();
    }
    CMeasureRecord& record = values[static_cast<size_t>(i)];
    // Once column 0 says unknown it stays so, whichever rule registers first: a measured rule puts
    // "-" over a number, but a later imposing rule of the same name does not put its number over
    // "-". Its value has to come from the measured rule.
    if (record.GetValue(0) != UnknownMeasureText)
        record.SetValue(0, text);
    return nullptr;
}

int CPdFixedRule::Apply(const CPdElemContour& src, const CPdElemContour& dst, CMeasureTable& values,
                        const CMeasureTable& standards, int phase, int level)
{
    const int mode = GetRuleApplyMode();
    // Waiting here lets a later pass retry once the value is published. Measured rules are exempt,
    // as they would otherwise wait for the very variable they are to supply.
    if (mode == 1 && !noValue && FormulaHasUnknown(values, 0, formula))
        return RulePending;
    const int m = RuleAxisMask(kind);
    CPdElemPoint f = dst.ElementLike(first), moving = dst.ElementLike(second);
    const bool exchanged = !f.IsFixed(m);
    if (exchanged)
        std::swap(f, moving);
    // Looked up after the exchange, so dx and dy below run from the fixed end to the moving one.
    const CPdElemPoint fs = src.ElementLike(f), ms = src.ElementLike(moving);

    // One settled end lets the rule impose its value on the other; with none there is nothing to
    // start from. Two settled ends leave only a measurement, except for kind 4, which can still
    // change the length of the run between them in phase 2.
    enum { Nothing, Impose, Measured } action = Nothing;
    if (!moving.IsFixed(m))
        action = f.IsFixed(m) ? Impose : Nothing;
    else if (kind == 4)
        action = phase == 2 ? (noValue ? Measured : Impose) : Nothing;
    else
        action = Measured;

    // Phase 0 takes the rules that need one axis only. Phase 1 takes those whose moving end
    // already has one axis fixed, leaving one coordinate to find. Lengths along the contour come
    // last, in phase 2.
    bool admitted = false;
    if (phase == 0)
        admitted = kind == 1 || kind == 2;
    else if (phase == 1)
        admitted =
            (kind == 3 || kind == 5 || kind == 6) && (moving.IsFixed(RuleAxisX) || moving.IsFixed(RuleAxisY));
    else if (phase == 2)
        admitted = kind == 4;
    if (action == Nothing || !admitted)
        return RulePending;

    if (action == Measured) {
        // Both ends are settled: only a measured rule may be satisfied by them.
        if (!noValue) {
            SetFailedRuleFormula(formula);
            return RuleFailed;
        }
        if (mode == 1) {
            if (kind == 4)
                RemapRun(src, dst, first.GetIndex(), second.GetIndex());
            SetMeasureValue(values, 0, formula, MeasureValueText(Measure(dst)));
        }
        return RuleApplied;
    }
    if (noValue)
        return RulePending;

    const CPdPoint sf = PositionOf(fs), sm = PositionOf(ms);
    const double dx = sm.x - sf.x, dy = sm.y - sf.y;
    // A formula that does not read (a syntax error, a variable the table lacks) fails the
    // rule: taking it as 0 would silently pull the point onto its fixed end.
    double v = 0.0, standard = 0.0;
    if (!TryEvaluateFormula(formula, &values, 0, 1, v) ||
        (bracket && !TryEvaluateFormula(formula, &standards, 0, 1, standard))) {
        SetFailedRuleFormula(formula);
        return RuleFailed;
    }
    // Example: the source measures 20 and the formula gives 52 for the person and 50 for the
    // standard, so v becomes 52 + 20 - 50 = 22.
    if (bracket)
        v += Measure(src) - standard;
    if (mode == 1 && !std::isfinite(v)) {
        // A division by zero or a root of a negative number would write nonsense into
        // the piece's points.
        SetFailedRuleFormula(formula);
        return RuleFailed;
    }
    if (exchanged)
        v = kind == 1 || kind == 2 ? -v : std::fabs(v);
    // The side comes from the source, not from the formula's sign. With the fixed end at x 10 and
    // the moving one at 4 in the source, a value of 8 becomes -8; if the fixed end now lies at 12,
    // the point goes to 4.
    if (kind == 1 || kind == 2) {
        v = std::fabs(v);
        if ((kind == 1 && dx < 0) || (kind == 2 && dy < 0))
            v = -v;
    }
    const CPdPoint fp = PositionOf(f);
    CPdPoint p = PositionOf(moving);
    const double tolerance = Design().Tolerance;
    switch (kind) {
    case 1:
    case 2:
        (kind == 1 ? p.x : p.y) = (kind == 1 ? fp.x : fp.y) + v;
        moving.SetPosition(p);
        moving.Fix(m, level);
        break;
    // The distance is the long side of a right triangle: v = 5 with d = 3 on the fixed axis leaves
    // h = 4 on the free one. In mode 1 a v that does not exceed d by the tolerance fails, since no
    // usable free side remains. The source again decides to which side h goes.
    case 3: {
        const bool onX = moving.IsFixed(RuleAxisX);
        const double d = onX ? p.x - fp.x : p.y - fp.y;
        if (mode == 1 && std::fabs(v) - tolerance < std::fabs(d)) {
            SetFailedRuleFormula(formula);
            return RuleFailed;
        }
        const double h = std::sqrt(std::fmax(0.0, v * v - d * d));
        if (onX)
            p.y = dy > 0 ? fp.y + h : fp.y - h;
        else
            p.x = dx > 0 ? fp.x + h : fp.x - h;
        moving.SetPosition(p);
        moving.Fix(RuleAxesBoth, level);
        break;
    }
    default: {
        RemapRun(src, dst, first.GetIndex(), second.GetIndex());
        if (mode == 1) {
            // The ends are passed in the rule's own order even when exchanged, because the run
            // goes forward from first to second; for kinds 5 and 6 the method changes with the end
            // that moves.
            const int method = kind == 4 ? 7 : kind == 5 ? (exchanged ? 1 : 2) : (exchanged ? 3 : 4);
            dst.SetLength(dst.ElementLike(first), dst.ElementLike(second), v, method);
        }
        FixRun(dst, first.GetIndex(), second.GetIndex(), level);
        break;
    }
    }
    return RuleApplied;
}

int CPdFixedRule::SeedFix(const CPdElemContour& contour, int axes, int needOtherAxis, int anyKind, int level)
{
    if (!anyKind && kind != 1 && kind != 2)
        return 0;
    const int m = RuleAxisMask(kind);
    const CPdElemPoint a = contour.ElementLike(first), b = contour.ElementLike(second);
    // The first end is tried before the second and x before y; the return after one success keeps
    // the seed to a single axis.
    for (int axis : {RuleAxisX, RuleAxisY})
        if ((axes & axis) && (m & axis) &&
            (SeedFixElement(a, axis, needOtherAxis, level) || SeedFixElement(b, axis, needOtherAxis, level)))
            return 1;
    return 0;
}

// ---- proportional rules -------------------------------------------------------------------------

int CPdPropRule::Apply(const CPdElemContour& src, const CPdElemContour& dst, CMeasureTable&,
                       const CMeasureTable&, int, int level)
{
    const int m = RuleAxisMask(kind);
    const CPdElemPoint e1 = dst.ElementLike(first), e2 = dst.ElementLike(second);
    if (!e1.IsFixed(m) || !e2.IsFixed(m))
        return RulePending;
    const CPdPoint s1 = PositionOf(src.ElementLike(first)), s2 = PositionOf(src.ElementLike(second));
    const CPdPoint t1 = PositionOf(e1), t2 = PositionOf(e2);
    for (const CPdElemPoint& listed : elements) {
        const CPdElemPoint e = dst.ElementLike(listed);
        // A listed point that is already settled cannot be placed in proportion, so the rule
        // fails; this includes an end that is also listed.
        if (e.IsFixed(m))
            return RuleFailed;
        const CPdPoint ps = PositionOf(src.ElementLike(listed));
        const double d1 = ps.Distance(s1), d2 = ps.Distance(s2);
        // Example: distances 2 and 6 give t = 0.25 and u = 0.75; ends shifted by 4 and 8 then
        // shift the point by 0.75 * 4 + 0.25 * 8 = 5. A point lying on both ends takes half of
        // each, which avoids dividing by zero.
        const double t = d1 + d2 < Design().Tolerance ? 0.5 : d1 / (d1 + d2), u = 1.0 - t;
        CPdPoint p = PositionOf(e);
        if (m & RuleAxisX)
            p.x = ps.x + u * (t1.x - s1.x) + t * (t2.x - s2.x);
        if (m & RuleAxisY)
            p.y = ps.y + u * (t1.y - s1.y) + t * (t2.y - s2.y);
        e.SetPosition(p);
        e.Fix(m, level);
    }
    return RuleApplied;
}

int CPdPropRule::SeedFix(const CPdElemContour& contour, int axes, int needOtherAxis, int, int level)
{
    const CPdElemPoint a = contour.ElementLike(first), b = contour.ElementLike(second);
    if ((axes & RuleAxisX) && (SeedFixElement(a, RuleAxisX, needOtherAxis, level) ||
                               SeedFixElement(a, RuleAxisY, needOtherAxis, level)))
        return 1;
    if ((axes & RuleAxisY) && (SeedFixElement(b, RuleAxisX, needOtherAxis, level) ||
                               SeedFixElement(b, RuleAxisY, needOtherAxis, level)))
        return 1;
    return 0;
}

void CPdPropRule::SetObject(const CPdElemContour& contour)
{
    first.SetObject(contour);
    second.SetObject(contour);
    for (CPdElemPoint& e : elements)
        e.SetObject(contour);
}

// ---- block rules --------------------------------------------------------------------------------

void CPdBlockRule::SetSize(Celement* piece, int size)
{
    for (CPdElemPoint& e : elements)
        e.Bind(piece, size);
}

void CPdBlockRule::SetObject(const CPdElemContour& contour)
{
    SetSize(contour.GetPiece(), contour.GetSize());
}

int CPdBlockRule::Apply(const CPdElemContour& src, const CPdElemContour& dst, CMeasureTable&,
                        const CMeasureTable&, int, int level)
{
    const int m = RuleAxisMask(kind);
    const CPdElemPoint* anchor = nullptr;
    for (const CPdElemPoint& e : elements)
        if (dst.ElementLike(e).IsFixed(m)) {
            // Exactly one settled point may lead the block. A second one fails the rule even if
            // both moved by the same amount.
            if (anchor)
                return RuleFailed;
            anchor = &e;
        }
    if (!anchor)
        return RulePending;
    const CPdPoint now = PositionOf(dst.ElementLike(*anchor)), was = PositionOf(src.ElementLike(*anchor));
    for (const CPdElemPoint& listed : elements) {
        // The anchor already stands at its new place. If it went from x 10 to 13, a point at 25
        // goes to 28, while adding the 3 to the anchor again would tear the block apart.
        if (&listed == anchor)
            continue;
        const CPdElemPoint e = dst.ElementLike(listed);
        CPdPoint p = PositionOf(e);
        if (m & RuleAxisX)
            p.x += now.x - was.x;
        if (m & RuleAxisY)
            p.y += now.y - was.y;
        e.SetPosition(p);
        e.Fix(m, level);
    }
    return RuleApplied;
}

int CPdBlockRule::SeedFix(const CPdElemContour& contour, int axes, int needOtherAxis, int anyKind, int level)
{
    if (!anyKind && kind != 1 && kind != 2)
        return 0;
    // A block of kind 2 asked for x alone shares no axis with the request and seeds nothing.
    const int shared = axes & RuleAxisMask(kind);
    for (const CPdElemPoint& listed : elements) {
        const CPdElemPoint e = contour.ElementLike(listed);
        for (int axis : {RuleAxisX, RuleAxisY})
            if ((shared & axis) && SeedFixElement(e, axis, needOtherAxis, level))
                return 1;
    }
    return 0;
}
