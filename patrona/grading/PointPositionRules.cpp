// A graded point against the grade rules of the rule library.
#include <algorithm>
#include <cmath>
#include <vector>

#include "patrona/grading/PointPosition.h"
#include "patrona/grading/RuleLibrary.h"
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
    // Compared as offsets from the base sizes, the way a rule row is written into a point:
    // a library size between two of the design's sizes puts its step on the design size
    // beyond it, so the design's step there is two of the library's.
    const int columns = static_cast<int>(table->RuleToDesign().size());
    std::vector<double> rx(static_cast<size_t>(columns)), ry(rx);
    std::vector<char> known(static_cast<size_t>(columns));
    for (int k = 0; k < columns; ++k)
        known[size_t(k)] = rule.GetValues(row, k, rx[size_t(k)], ry[size_t(k)]) ? 1 : 0;
    const auto sumFromBase = [](std::vector<double>& v, int base) {
        const int n = static_cast<int>(v.size());
        for (int i = std::min(base, n - 1) - 1; i >= 0; --i)
            v[size_t(i)] += v[size_t(i + 1)];
        for (int i = std::max(base + 1, 1); i < n; ++i)
            v[size_t(i)] += v[size_t(i - 1)];
    };
    const int libraryBase = LibraryBaseIndex();
    if (libraryBase >= 0 && libraryBase < columns)
        rx[size_t(libraryBase)] = ry[size_t(libraryBase)] = 0.0;
    sumFromBase(rx, libraryBase);
    sumFromBase(ry, libraryBase);

    const double tol = Design().Tolerance;
    const bool turn = std::fabs(gradeAngle) > tol && DialogFrameSwitch() != 0;
    const int sizes = GetSizeCount(), base = Design().BaseSizeIndex;
    std::vector<double> px(static_cast<size_t>(sizes)), py(px);
    for (int i = 0; i < sizes; ++i) {
        double a = i == base ? 0.0 : dx.GetAt(i), b = i == base ? 0.0 : dy.GetAt(i);
        if (turn)
            RotateVectorBetweenFrames(0.0, gradeAngle, a, b);
        px[size_t(i)] = a;
        py[size_t(i)] = b;
    }
    sumFromBase(px, base);
    sumFromBase(py, base);
    for (int i = 0; i < sizes; ++i) {
        const int col = table->GetRuleSize(i);
        if (col < 0 || col >= columns || !known[size_t(col)])
            continue;
        if (ruleLink.xLink != 0 && std::fabs(px[size_t(i)] - ruleLink.xLink * rx[size_t(col)]) > tol)
            return false;
        if (ruleLink.yLink != 0 && std::fabs(py[size_t(i)] - ruleLink.yLink * ry[size_t(col)]) > tol)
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
