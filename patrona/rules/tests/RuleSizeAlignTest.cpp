// The design's sizes brought in line with the rule library's, by name and by position,
// each as one undo step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rules/RuleSizeAlign.h"
#include "patrona/testing/FakeRuleBar.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// The fixture adds an undo manager, so step counts can be compared, and answers yes to each
// question while keeping its text. A test that expects silence checks that questions stayed empty.
class RuleSizeAlign : public RuleLibraryTest {
protected:
    void SetUp() override
    {
        RuleLibraryTest::SetUp();
        CreateUndoManager();
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            questions.push_back(text);
            return platform::IDYES;
        };
    }
    // Reads only the first SizeCount entries of the table, in their order, so comparing the result
    // checks count and order together.
    static std::vector<std::string> Sizes()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Design().SizeCount; ++i)
            names.emplace_back(Design().SizeTable[i].GetName());
        return names;
    }
    std::vector<std::string> questions;
};

using Names = std::vector<std::string>;

TEST_F(RuleSizeAlign, OneSizeGrowsAroundItsBaseAndTakesTheLibraryNames)
{
    DesignSizes({"40"}, 0);
    PieceBuilder({{0, 0}, {10, 0}, {10, 10}}).Grade(1).Add();
    const Names library{"XS", "S", "M", "L", "XL"};
    Library(library, 2);
    // One size against five makes aligning at the base the default. The lone size sits on library
    // index 2, so two sizes come before it and two after, and "40" becomes "M".
    ASSERT_EQ(DefaultAdoptMode(), AdoptAlignAtBase);
    const int steps = GetUndoManager()->GetStepCount();

    AdoptRuleSizeList(library, DefaultAdoptMode(), 2);
    EXPECT_EQ(Sizes(), library);
    EXPECT_EQ(Design().BaseSizeIndex, 2);
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 2);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_TRUE(questions.empty());

    // A single Undo has to bring back the names and the base index together.
    ASSERT_EQ(GetUndoManager()->Undo(), 1);
    EXPECT_EQ(Sizes(), Names{"40"});
    EXPECT_EQ(Design().BaseSizeIndex, 0);
}

TEST_F(RuleSizeAlign, TakingTheListDropsSurplusSizesAndTakesTheLibraryBase)
{
    DesignSizes({"a", "b", "c", "d", "e"}, 3);
    const Names library{"S", "M", "L"};
    Library(library, 1);
    ASSERT_EQ(DefaultAdoptMode(), AdoptTakeLibraryList);
    // The old base index 3 would lie past the three sizes that remain, so the base comes from the
    // library, index 1.
    AdoptRuleSizeList(library, AdoptTakeLibraryList, 1);
    EXPECT_EQ(Sizes(), library);
    EXPECT_EQ(Design().BaseSizeIndex, 1);
}

TEST_F(RuleSizeAlign, TooManyOrNoLibraryNamesChangeNothing)
{
    DesignSizes({"S", "M"}, 0);
    const int steps = GetUndoManager()->GetStepCount();
    // An oversized list and an empty one are both refused before an undo step is recorded.
    for (const Names& names : {Names(600, "X"), Names{}}) {
        AdoptRuleSizeList(names, AdoptTakeLibraryList, 0);
        EXPECT_EQ(Sizes(), (Names{"S", "M"}));
        EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    }
}

TEST_F(RuleSizeAlign, ByNameOrdersInsertsAndDeletesInLibraryOrder)
{
    struct Case {
        Names design;
        int base;
        Names library;
        int libraryBase;
        Names want;
    };
    // In turn: a reorder that moves base M from index 0 to 1, an insertion of M, and the removal
    // of Q, which the library lacks.
    const Case cases[] = {
        {{"M", "S", "L"}, 0, {"S", "M", "L"}, 1, {"S", "M", "L"}},
        {{"S", "L"}, 0, {"S", "M", "L"}, 0, {"S", "M", "L"}},
        {{"S", "M", "Q", "L"}, 1, {"S", "M", "L"}, 1, {"S", "M", "L"}},
    };
    for (const Case& c : cases) {
        DesignSizes(c.design, c.base);
        Library(c.library, c.libraryBase);
        ASSERT_NE(GetCurrentRuleTable(), nullptr) << c.design.size();
        const int steps = GetUndoManager()->GetStepCount();
        AdoptRuleSizesByName();
        EXPECT_EQ(Sizes(), c.want);
        // The base is compared by name, since its index may shift when sizes are moved.
        EXPECT_EQ(Design().SizeTable[Design().BaseSizeIndex].GetName(), c.library[c.libraryBase]);
        EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
        EXPECT_EQ(RuleSizesDiffer(), 0);
    }
}

TEST_F(RuleSizeAlign, SizesDifferInCountOrderOrRecordedBase)
{
    DesignSizes({"S", "M", "L"}, 1);
    Library({"S", "M", "L"}, 1);
    EXPECT_EQ(RuleSizesDiffer(), 0);
    // The sizes pair one to one, but the base moved since the table was built.
    Design().BaseSizeIndex = 0;
    EXPECT_EQ(RuleSizesDiffer(), 1);
    Design().BaseSizeIndex = 1;

    DesignSizes({"M", "S", "L"}, 0);
    Library({"S", "M", "L"}, 1);
    ASSERT_NE(GetCurrentRuleTable(), nullptr);
    // Both bases are M here, so the different order alone makes the sizes differ.
    EXPECT_EQ(RuleSizesDiffer(), 1);

    ResetCurrentRuleTable();
    // Without a current table the answer is 0 as well, so 0 proves agreement only when a table is
    // known to exist.
    EXPECT_EQ(RuleSizesDiffer(), 0);
}

}  // namespace
