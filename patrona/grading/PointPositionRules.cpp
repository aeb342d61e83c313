// A graded point against the grade rules of the rule library.
#include <cmath>

#include "patrona/grading/PointPosition.h"
#include "patrona/grading/RuleSizeTable.h"

namespace {
int DialogFrameSwitch()
{
    const auto& hook = RuleLinkHooks().GradingDialogFrameSwitch;
    return hook ? hook() : -1;
}
}  // namespace

int CPointPosition::GetRuleText(std::string& text) const
{
    text.clear();
    return ruleLink.Describe(text);
}

bool CPointPosition::MatchesRule(int row, const CGradeRuleSource& rule) const
{
    const CRuleSizeTable* table = GetCurrentRuleTable();
    if (!table)
        return true;  // no current rule table: nothing to compare
    const auto column = [table](int size) { return table->GetRuleSize(size); };
    const double tol = Design().Tolerance;
    const bool turn = std::fabs(gradeAngle) > tol && DialogFrameSwitch() != 0;
    for (int i = 0; i < GetSizeCount(); ++i) {
        const int col = column(i);
        if (col < 0)
            continue;
        double rx = 0, ry = 0;
        if (!rule.GetValues(row, col, rx, ry))
            continue;
        double a = dx.GetAt(i), b = dy.GetAt(i);
        if (turn)
            RotateVectorBetweenFrames(0.0, gradeAngle, a, b);
        if (ruleLink.xLink != 0 && std::fabs(a - ruleLink.xLink * rx) > tol)
            return false;
        if (ruleLink.yLink != 0 && std::fabs(b - ruleLink.yLink * ry) > tol)
            return false;
    }
    return true;
}

void CPointPosition::ApplyRule(int row, const CGradeRuleSource& rule, bool keepLinks, double extraAngle)
{
    const int xl = ruleLink.xLink, yl = ruleLink.yLink;
    rule.WriteRow(row, *this, keepLinks);
    double a = extraAngle;
    if (DialogFrameSwitch() == 1 && std::fabs(gradeAngle) > Design().Tolerance)
        a += gradeAngle;
    if (std::fabs(a) > 0.001)
        RotateDeltas(a, 0.0, true, true);
    const std::string name = rule.GetName();
    const std::string rowName = rule.GetRowName(row);
    ruleLink.Assign(name.c_str(), rule.GetRowCount() == 1 ? -1 : row, keepLinks ? xl : 1, keepLinks ? yl : 1,
                    rowName.c_str());
}
