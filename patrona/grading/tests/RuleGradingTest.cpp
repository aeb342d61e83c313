// A rule row and a point's per-size grading through the current rule table: the two
// directions undo each other when the sizes pair one to one, and a library with other
// sizes or another base maps the offsets from the base size by size name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/grading/PointPosition.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using Names = std::vector<std::string>;

class RuleGradingTest : public PatronaTest {
protected:
    // Design sizes and a library of the given sizes and base, paired by name.
    void Pair(const Names& design, int designBase, const Names& libraryNames, int libraryBase)
    {
        Design().SizeCount = static_cast<int>(design.size());
        Design().BaseSizeIndex = designBase;
        for (size_t i = 0; i < design.size(); ++i)
            Design().SizeTable[i].SetName(design[i].c_str());
        library = libraryNames;
        RuleDataSizes().RuleBaseIndex = libraryBase;
        CRuleSizeTableHooks& hooks = RuleSizeTableHooks();
        hooks.LibraryLoaded = [] { return true; };
        hooks.LibrarySizeNames = [this] { return library; };
        hooks.LibraryBaseSize = [libraryBase] { return libraryBase; };
        ReloadRuleTable(nullptr, nullptr, 1);
        ASSERT_NE(GetCurrentRuleTable(), nullptr);
    }
    Names library;
};

struct TransferCase {
    Names design;
    int designBase;
    Names library;
    int libraryBase;
    std::vector<double> dx;      // the point's x deltas per design size
    std::vector<double> ruleDx;  // the stored row's deltas per library size
    std::vector<double> backDx;  // applied back to a fresh point
};

TEST_F(RuleGradingTest, RowsAndGradingsMapThroughTheSizeTable)
{
    const TransferCase cases[] = {
        // Same sizes and base: the row holds the point's deltas and gives them back.
        {{"S", "M", "L"}, 1, {"S", "M", "L"}, 1, {-1, 0, 2}, {-1, 0, 2}, {-1, 0, 2}},
        {{"XS", "S", "M", "L", "XL"},
         2,
         {"XS", "S", "M", "L", "XL"},
         2,
         {-1, -2, 0, 3, 1},
         {-1, -2, 0, 3, 1},
         {-1, -2, 0, 3, 1}},
        // The library has more sizes: sizes the design lacks step nowhere.
        {{"S", "M", "L"}, 1, {"XS", "S", "M", "L", "XL"}, 2, {-1, 0, 2}, {1, -1, 0, 2, -2}, {-1, 0, 2}},
    };
    for (const TransferCase& c : cases) {
        Pair(c.design, c.designBase, c.library, c.libraryBase);
        CPointPosition point;
        for (size_t i = 0; i < c.dx.size(); ++i) {
            point.SetDX(int(i), c.dx[i]);
            point.SetDY(int(i), -c.dx[i]);
        }
        CGradeRule rule;
        rule.SetSteps(int(c.library.size()), 2);
        rule.StoreFromGrading(1, point, false);
        for (size_t k = 0; k < c.library.size(); ++k) {
            double x = 0, y = 0;
            rule.GetDelta(1, int(k), x, y);
            EXPECT_DOUBLE_EQ(x, c.ruleDx[k]) << k;
            EXPECT_DOUBLE_EQ(y, -c.ruleDx[k]) << k;
            rule.GetDelta(0, int(k), x, y);
            EXPECT_DOUBLE_EQ(x, 0.0);
        }
        CPointPosition back;
        rule.ApplyToGrading(1, back, false);
        for (size_t i = 0; i < c.backDx.size(); ++i) {
            EXPECT_DOUBLE_EQ(back.GetDX(int(i)), c.backDx[i]) << i;
            EXPECT_DOUBLE_EQ(back.GetDY(int(i)), -c.backDx[i]) << i;
        }
    }
}

TEST_F(RuleGradingTest, WithoutARuleTableNothingMoves)
{
    CGradeRule rule;
    rule.SetSteps(3, 1);
    rule.SetDelta(0, 2, 1.0, 1.0, true, 1);
    CPointPosition point;
    point.SetDX(2, 5.0);
    rule.ApplyToGrading(0, point, false);
    rule.StoreFromGrading(0, point, false);
    EXPECT_DOUBLE_EQ(point.GetDX(2), 5.0);
    double x = 0, y = 0;
    rule.GetDelta(0, 2, x, y);
    EXPECT_DOUBLE_EQ(x, 1.0);
}

}  // namespace
