/*
 * Lets the parametric rules read, move and fix contour points through small elements that hold a
 * piece, a size and a point index. The point is looked up again on each call, so an element has no
 * coordinates of its own. Fixing writes a level into the point's two rule numbers, one per axis,
 * where it stays until it is unfixed. Names such as PO3 are turned into indices and back, with
 * names counting from 1 and indices from 0. The apply mode, the last failed formula and the hooks
 * are shared by the whole program and go back to their defaults on the shell reset.
 */
#include "patrona/rules/ParamRules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "patrona/geomops/ContourLength.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace {

struct CRuleGlobals {
    // CPdElemPoint::SetPosition moves points only while this is 1, so from the start value it does
    // nothing until a caller changes the mode.
    int applyMode = 0;
    std::string failedFormula;
};

CRuleGlobals& RuleGlobals()
{
    static CRuleGlobals globals;
    return globals;
}

}  // namespace

// Returns the mode it replaces, so that a caller can set its own for a while and put the old one
// back afterwards, also when such calls are nested.
int SetRuleApplyMode(int mode)
{
    const int previous = RuleGlobals().applyMode;
    RuleGlobals().applyMode = mode;
    return previous;
}

int GetRuleApplyMode() { return RuleGlobals().applyMode; }
void SetFailedRuleFormula(const std::string& text) { RuleGlobals().failedFormula = text; }
std::string GetFailedRuleFormula() { return RuleGlobals().failedFormula; }

double CPdPoint::Distance(const CPdPoint& other) const { return std::hypot(x - other.x, y - other.y); }

// ---- point elements -----------------------------------------------------------------------------

void CPdElemPoint::SetObject(const CPdElemContour& contour) { Bind(contour.GetPiece(), contour.GetSize()); }

std::string CPdElemPoint::GetName() const
{
    char text[24];
    // Index 2 is named "PO3"; both name parsers below subtract the 1 again.
    std::snprintf(text, sizeof text, "PO%d", index + 1);
    return text;
}

CContourPoint* CPdElemPoint::GetContourPoint() const
{
    // A missing piece and a contour without points both end in null, before Wrap is asked to fit
    // an index into a count of 0.
    const int n = piece ? piece->GetPointCount() : 0;
    if (n == 0)
        return nullptr;
    return piece->GetPointAt(CContourPath::Wrap(index, n));
}

void CPdElemPoint::SetPoint(const CContourPoint& point) { index = point.GetIndex(); }

// On false, out keeps what it held, so a caller that ignores the result must set it beforehand, as
// GetPointPosition does.
bool CPdElemPoint::GetPositionAtSize(int atSize, CPdPoint& out) const
{
    const CContourPoint* p = GetContourPoint();
    if (!p)
        return false;
    p->GetXYAtSize(atSize, &out.x, &out.y, nullptr, false);
    return true;
}

bool CPdElemPoint::GetPosition(CPdPoint& out) const { return GetPositionAtSize(size, out); }
bool CPdElemPoint::GetBasePosition(CPdPoint& out) const
{
    return GetPositionAtSize(Design().BaseSizeIndex, out);
}

void CPdElemPoint::SetPosition(const CPdPoint& p) const
{
    CContourPoint* point = GetContourPoint();
    if (GetRuleApplyMode() != 1 || !point)
        return;
    // The base size is written straight into the point's own coordinates, any other size through
    // SetXYAtSize.
    if (size == Design().BaseSizeIndex) {
        point->SetX(p.x);
        point->SetY(p.y);
    } else {
        point->SetXYAtSize(size, p.x, p.y);
    }
    // Follows both branches, because paths made from the old coordinates no longer fit once the
    // point has moved.
    piece->InvalidatePaths();
}

// A negative axes asks whether either axis is fixed; otherwise each axis named must be. With
// levels 2 in x and 0 in y, -1 and RuleAxisX give 1, while both axes together give 0. A missing
// point counts as free, and axes 0 gives 1 since nothing is asked.
int CPdElemPoint::IsFixed(int axes) const
{
    const CContourPoint* p = GetContourPoint();
    const int lx = p ? p->GetRuleNo1() : 0, ly = p ? p->GetRuleNo2() : 0;
    if (axes < 0)
        return lx > 0 || ly > 0;
    return ((axes & RuleAxisX) == 0 || lx >= 1) && ((axes & RuleAxisY) == 0 || ly >= 1);
}

void CPdElemPoint::Fix(int axes, int level) const
{
    CContourPoint* p = GetContourPoint();
    if (!p || axes < 0)
        return;
    // The first fix wins: an axis that is already fixed keeps its level. The level must be at
    // least 1, or IsFixed goes on reporting the axis as free.
    if ((axes & RuleAxisX) && !IsFixed(RuleAxisX))
        p->SetRuleNo1(level);
    if ((axes & RuleAxisY) && !IsFixed(RuleAxisY))
        p->SetRuleNo2(level);
}

void CPdElemPoint::Unfix() const
{
    if (CContourPoint* p = GetContourPoint()) {
        p->SetRuleNo1(0);
        p->SetRuleNo2(0);
    }
}

// ---- the contour element ------------------------------------------------------------------------

int CPdElemContour::GetCount() const { return piece ? piece->GetPointCount() : 0; }

void CPdElemContour::Unfix() const
{
    for (int i = 0; i < GetCount(); ++i)
        ElementAt(i).Unfix();
}

std::optional<CPdElemPoint> CPdElemContour::GetElementByName(const std::string& name) const
{
    // The start values matter, because the parser leaves both alone for an unknown prefix. A
    // negative index catches "PO0" and a name without digits.
    int index = -1, kind = 0;
    ParseRuleElementName(name, index, kind);
    if (kind != 1 || index < 0)
        return std::nullopt;
    return ElementAt(index);
}

// Writes whatever the apply mode is, unlike CPdElemPoint::SetPosition.
void CPdElemContour::SetPointPosition(int index, const CPdPoint& p) const
{
    if (CContourPoint* point = ElementAt(index).GetContourPoint()) {
        point->SetXYAtSize(size, p.x, p.y);
        piece->InvalidatePaths();
    }
}

void CPdElemContour::GetPointPosition(CPdPoint& out, int index) const
{
    // GetPosition leaves its output alone when there is no point, so the default set here is what
    // the caller then gets.
    out = CPdPoint{};
    ElementAt(index).GetPosition(out);
}

// Fixes a single axis per call, going by index and taking x before y. A caller can repeat it until
// it returns 0, provided the level is at least 1; otherwise the same axis is found again.
int CPdElemContour::FixFirstFree(int level) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const CPdElemPoint e = ElementAt(i);
        if (!e.IsFixed(RuleAxisX)) {
            e.Fix(RuleAxisX, level);
            return 1;
        }
        if (!e.IsFixed(RuleAxisY)) {
            e.Fix(RuleAxisY, level);
            return 1;
        }
    }
    return 0;
}

int CPdElemContour::NextFixed(int from, int axes) const
{
    const int n = GetCount();
    // Starts behind from and goes round once, testing from itself last: with 4 points and from 2
    // the order is 3, 0, 1, 2. An empty contour skips the loop and gives -1.
    for (int i = 1; i <= n; ++i) {
        const int c = CContourPath::Wrap(from + i, n);
        if (ElementAt(c).IsFixed(axes))
            return c;
    }
    return -1;
}

namespace {

// The rules' codes for the contour length service: 1 and 2 move the first or the last
// end in x, 3 and 4 in y; 7 deepens the run across its chord.
int LengthMethodOfRuleCode(int method)
{
    switch (method) {
    case 1: return MoveFirstX;
    case 2: return MoveLastX;
    case 3: return MoveFirstY;
    case 4: return MoveLastY;
    // Code 7 arrives here, and so does any code not listed, which is therefore treated as a change
    // of depth and not refused.
    default: return AdjustDepth;
    }
}

}  // namespace

void CPdElemContour::SetLength(const CPdElemPoint& e1, const CPdElemPoint& e2, double length,
                               int method) const
{
    CContourPoint* a = e1.GetContourPoint();
    // Nothing is changed when both ends are the same point, since there is no run between them to
    // adjust.
    CContourPoint* b = e2.GetContourPoint();
    if (piece && a && b && a != b)
        SetContourLength(*piece, a, b, length, LengthMethodOfRuleCode(method), -1);
}

double CPdElemContour::GetLength(const CPdElemPoint& e1, const CPdElemPoint& e2) const
{
    const CContourPoint* a = ElementLike(e1).GetContourPoint();
    const CContourPoint* b = ElementLike(e2).GetContourPoint();
    return piece && a && b ? GetContourDistance(*piece, size, a, b) : 0.0;
}

void ParseRuleElementName(const std::string& name, int& index, int& kind)
{
    // Another prefix leaves index and kind as the caller set them, so both need a value before the
    // call. PO gives kind 1, GR kind 2.
    if (name.size() < 2 || (name.compare(0, 2, "PO") != 0 && name.compare(0, 2, "GR") != 0))
        return;
    kind = name[0] == 'P' ? 1 : 2;
    const char* digits = name.c_str() + 2;
    if (*digits < '0' || *digits > '9') {
        index = -1;
        return;
    }
    long n = 0;
    // The limit is tested before each step, so n ends at 999999999 at most and fits a 32-bit long.
    // "PO12" gives index 11; text after the digits is ignored.
    while (*digits >= '0' && *digits <= '9' && n < 100000000)
        n = n * 10 + (*digits++ - '0');
    index = static_cast<int>(n) - 1;
}

std::unique_ptr<CPdElemPoint> FindRuleElement(Celement* piece, const std::string& name)
{
    if (name.size() < 3 || name.compare(0, 2, "PO") != 0)
        return nullptr;
    char* end = nullptr;
    const long number = std::strtol(name.c_str() + 2, &end, 10);
    // Stricter than ParseRuleElementName: the number must reach the end of the name, so "PO3a" is
    // refused here but read there as index 2. The upper limit also keeps the cast to int in range.
    // The piece's point count is not checked.
    if (!end || *end != '\0' || number < 1 || number > 1000000)
        return nullptr;
    return std::make_unique<CPdElemPoint>(piece, Design().BaseSizeIndex, static_cast<int>(number - 1));
}

CParamRuleHooks& ParamRuleHooks()
{
    static CParamRuleHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CParamRuleHooks, ParamRuleHooks, EditFixedRule, EditMeasureValues);

void ResetParamRuleHooks()
{
    // Assigning fresh objects resets every hook, the mode and the formula text at once, while
    // references to the hook table stay valid.
    ParamRuleHooks() = CParamRuleHooks();
    RuleGlobals() = CRuleGlobals();
}
VELMORA_STATE_RESET(Shell, ResetParamRuleHooks);
