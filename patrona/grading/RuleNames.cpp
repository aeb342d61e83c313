/*
 * Keeps a point's link to a grade rule and works on rule names that carry a flip suffix. The
 * link's members change its axes through SetAxes, which advances the shared link stamp when a
 * value really changes. Toggling and comparing flipped names both start from SplitRuleFlipSuffix,
 * so a suffix is recognised in one way everywhere here.
 */
#include "patrona/grading/RuleNames.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "patrona/piece/DesignContext.h"
#include "platform/HookSlots.h"

namespace {
bool SameNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }
}  // namespace

void CPointRuleNames::Reset()
{
    SetAxes(0, 0);
    rowNumber = -1;
    ruleName.clear();
    rowName.clear();
}

void CPointRuleNames::CopyFrom(const CPointRuleNames& other)
{
    if (this == &other)
        return;
    ruleName = other.ruleName;
    rowNumber = other.rowNumber;
    rowName = other.rowName;
    SetAxes(other.xLink, other.yLink);
}

void CPointRuleNames::Assign(const char* rule, int row, int xl, int yl, const char* row_name)
{
    ruleName = rule ? rule : "";
    rowNumber = row;
    SetAxes(xl, yl);
    rowName = row_name ? row_name : "";
}

void CPointRuleNames::BreakLink(bool xAxis)
{
    if (Design().ApplyingRules)
        return;
    // The rule and row names stay, since the other axis may still follow them. A link with both
    // axes at 0 can therefore still hold a rule name; IsLinked is the test to use.
    SetAxes(xAxis ? 0 : xLink, xAxis ? yLink : 0);
}

// An axis at 0 stays at 0, so mirroring never links an axis, and the size of the factor is kept: 2
// becomes -2.
void CPointRuleNames::ToggleMirror(bool xAxis) { SetAxes(xAxis ? -xLink : xLink, xAxis ? yLink : -yLink); }

int CPointRuleNames::Equals(const CPointRuleNames* a, const CPointRuleNames* b)
{
    if (!a || !b)
        return a == b;
    return SameNoCase(a->ruleName, b->ruleName) && a->xLink == b->xLink && a->yLink == b->yLink;
}

int CPointRuleNames::Describe(std::string& text) const
{
    if (!IsLinked())
        return 0;
    // Rule "Sleeve" with unnamed row 1, x followed and y mirrored, reads "Sleeve #2 x, (y)". The
    // axes are left out when both follow unmirrored, and the row when it has the rule's own name.
    std::string out = ruleName + " ";
    if ((rowNumber != -1 || !rowName.empty()) && !SameNoCase(ruleName, rowName)) {
        if (rowName.empty()) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "#%d ", rowNumber + 1);
            out += buf;
        } else {
            out += "#" + rowName + " ";
        }
    }
    if (!(xLink > 0 && yLink > 0)) {
        if (xLink != 0) {
            out += xLink < 0 ? "(x)" : "x";
            if (yLink != 0)
                out += ", ";
        }
        if (yLink != 0)
            out += yLink < 0 ? "(y)" : "y";
    }
    text = out;
    return 1;
}

CRuleLinkHooks& RuleLinkHooks()
{
    static CRuleLinkHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CRuleLinkHooks, RuleLinkHooks, GradingDialogFrameSwitch);

void ResetRuleLinkHooks() { RuleLinkHooks() = CRuleLinkHooks{}; }

void RotateVectorBetweenFrames(double from, double to, double& x, double& y)
{
    const double twoPi = 2.0 * M_PI;
    if (from < 0)
        from += twoPi;
    if (to < 0)
        to += twoPi;
    const bool bigX = std::fabs(x) >= 0.001;
    const bool bigY = std::fabs(y) >= 0.001;
    double r = 0.0;
    double t = 0.0;
    if (!bigX && !bigY)
        return;
    if (bigX && bigY) {
        t = std::atan2(y, x);
        // Both components are at least 0.001 in size here, so the sine is not zero, and it has the
        // sign of y, which makes r positive. For example, (2, 0) turned from pi/2 to 0 takes the
        // next branch and becomes (0, 2).
        r = y / std::sin(t);
    } else if (bigX) {
        r = std::fabs(x);
        t = x > 0 ? 0.0 : M_PI;
    } else {
        r = std::fabs(y);
        t = y > 0 ? M_PI / 2 : 3 * M_PI / 2;
    }
    x = r * std::cos(t + from - to);
    y = r * std::sin(t + from - to);
}

CRuleFlip SplitRuleFlipSuffix(const std::string& name)
{
    CRuleFlip out;
    out.base = name;
    const size_t n = name.size();
    // The longer suffix is tried first, and the length tests keep a base of at least one
    // character: "A/fXY" gives "A" with both flags, while "/fXY" alone stays a plain name.
    if (n > 4 && name.compare(n - 4, 4, "/fXY") == 0) {
        out.x = out.y = true;
        out.base = name.substr(0, n - 4);
    } else if (n >= 4 && (name.compare(n - 3, 3, "/fX") == 0 || name.compare(n - 3, 3, "/fY") == 0)) {
        (name[n - 1] == 'X' ? out.x : out.y) = true;
        out.base = name.substr(0, n - 3);
    }
    return out;
}

std::string ToggleRuleFlip(const std::string& name, bool xAxis)
{
    CRuleFlip flip = SplitRuleFlipSuffix(name);
    (xAxis ? flip.x : flip.y) = !(xAxis ? flip.x : flip.y);
    // The suffix is rebuilt with X before Y, the one order the split knows. Toggling y on "A/fX"
    // gives "A/fXY"; toggling x on "A/fX" gives "A".
    std::string out = flip.base;
    if (flip.x || flip.y)
        out += "/f";
    if (flip.x)
        out += "X";
    if (flip.y)
        out += "Y";
    return out;
}

int CompareRuleNames(const std::string& a, const std::string& b, bool* sameX, bool* sameY)
{
    const CRuleFlip fa = SplitRuleFlipSuffix(a);
    const CRuleFlip fb = SplitRuleFlipSuffix(b);
    // The flags are reported even when the bases differ. "Sleeve/fX" against "sleeve" returns 1
    // with sameX false and sameY true.
    if (sameX)
        *sameX = fa.x == fb.x;
    if (sameY)
        *sameY = fa.y == fb.y;
    return SameNoCase(fa.base, fb.base) ? 1 : 0;
}
