#include "patrona/rules/ParamRules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "patrona/geomops/ContourLength.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"

double CPdPoint::Distance(const CPdPoint& other) const { return std::hypot(x - other.x, y - other.y); }

std::string CPdElemPoint::GetName() const
{
    char text[24];
    std::snprintf(text, sizeof text, "PO%d", index + 1);
    return text;
}

CContourPoint* CPdElemPoint::GetContourPoint() const
{
    const int n = piece ? piece->GetPointCount() : 0;
    if (n == 0)
        return nullptr;
    return piece->GetPointAt(((index % n) + n) % n);
}

bool CPdElemPoint::GetPositionAtSize(int atSize, CPdPoint& out) const
{
    const CContourPoint* p = GetContourPoint();
    if (!p)
        return false;
    p->GetXYAtSize(atSize, &out.x, &out.y, nullptr, false);
    return true;
}

bool CPdElemPoint::GetPosition(CPdPoint& out) const { return GetPositionAtSize(size, out); }

std::unique_ptr<CPdElemPoint> FindRuleElement(Celement* piece, const std::string& name)
{
    if (name.size() < 3 || name.compare(0, 2, "PO") != 0)
        return nullptr;
    char* end = nullptr;
    const long number = std::strtol(name.c_str() + 2, &end, 10);
    if (!end || *end != '\0' || number < 1 || number > 1000000)
        return nullptr;
    return std::make_unique<CPdElemPoint>(piece, Design().BaseSizeIndex, static_cast<int>(number - 1));
}

CPdFixedRule::CPdFixedRule(int kind, const CPdElemPoint& first, const CPdElemPoint& second, double offset,
                           const std::string& formula, bool noValue, bool bracket)
    : kind(kind), offset(offset), first(first), second(second), formula(formula), noValue(noValue), bracket(bracket)
{}

void CPdFixedRule::SetSize(Celement* piece, int size)
{
    first.Bind(piece, size);
    second.Bind(piece, size);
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
    default: return GetContourDistance(*first.GetPiece(), size, first.GetContourPoint(), second.GetContourPoint());
    }
}

void CPdBlockRule::SetSize(Celement* piece, int size)
{
    for (CPdElemPoint& e : elements)
        e.Bind(piece, size);
}

CParamRuleHooks& ParamRuleHooks()
{
    static CParamRuleHooks hooks;
    return hooks;
}

void ResetParamRuleHooks() { ParamRuleHooks() = CParamRuleHooks(); }
