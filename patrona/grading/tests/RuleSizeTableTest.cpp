// The current grade-rule size table: pairing design sizes with rule-library sizes, and
// what the user is told when they do not pair.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/grading/PointPosition.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/grading/SizeNameLists.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using Names = std::vector<std::string>;

// A rule of one row whose signed delta in every library size is given.
class StepRule final : public CGradeRuleSource {
public:
    explicit StepRule(std::vector<double> xs) : xs(std::move(xs)) {}
    std::string GetName() const override { return "Step"; }
    int GetRowCount() const override { return xs.empty() ? 0 : 1; }
    std::string GetRowName(int) const override { return ""; }
    bool GetValues(int, int column, double& x, double& y) const override
    {
        if (column < 0 || column >= static_cast<int>(xs.size()))
            return false;
        x = xs[static_cast<size_t>(column)];
        y = 0.0;
        return true;
    }
    void WriteRow(int, CPointPosition& point, bool) const override
    {
        for (size_t i = 0; i < xs.size(); ++i)
            point.SetDX(static_cast<int>(i), xs[i]);
    }

private:
    std::vector<double> xs;
};

class RuleSizeTableTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        CRuleSizeTableHooks& hooks = RuleSizeTableHooks();
        hooks.LibraryLoaded = [this] { return loaded; };
        hooks.LibrarySizeNames = [this] { return library; };
        hooks.LibraryBaseSize = [this] { return libraryBase; };
        hooks.LibraryRules = [this] {
            std::vector<const CGradeRuleSource*> out;
            for (const StepRule& r : rules)
                out.push_back(&r);
            return out;
        };
        hooks.BarHoldsLibrary = [this] { return loaded; };
        hooks.ResetRuleBar = [this] { ++barResets; };
        ModelHooks().AppMessageBox = [this](const std::string& text, int flags) {
            messages.push_back(text);
            messageFlags.push_back(flags);
            return reply;
        };
    }
    static void DesignSizes(const Names& names, int base)
    {
        Design().SizeCount = static_cast<int>(names.size());
        Design().BaseSizeIndex = base;
        for (size_t i = 0; i < names.size(); ++i)
            Design().SizeTable[i].SetName(names[i].c_str());
    }

    bool loaded = true;
    Names library;
    int libraryBase = 0;
    std::vector<StepRule> rules;
    int barResets = 0;
    Names messages;
    std::vector<int> messageFlags;
    int reply = 6;
};

struct PairCase {
    const char* what;
    Names design;
    int base;
    Names library;
    int libraryBase;
    int usable;
    std::vector<int> designToRule;
};

TEST_F(RuleSizeTableTest, BuildPairsByNameAndThroughTheNameLists)
{
    env.Write(SulmarIniFile, "[Shop]\nNum=2\nSizesNames_0=38;M;\nSizesNames_1=40;L;\n");
    CSizeNameLists lists;
    lists.Load("Shop");
    SetCurrentSizeNameLists(lists, "Shop");

    const PairCase cases[] = {
        {"the library lacks S", {"S", "M", "L"}, 1, {"M", "L"}, 0, 1, {-1, 0, 1}},
        {"only the base size in common", {"S", "M", "L"}, 1, {"M", "XL"}, 0, 0, {-1, 0, -1}},
        {"the base size unpaired", {"S", "M", "L"}, 1, {"S", "L"}, 0, 0, {0, -1, 1}},
        {"names compare with case", {"s", "M", "L"}, 1, {"S", "M", "L"}, 0, 1, {-1, 1, 2}},
        {"through the name lists", {"36", "38", "40"}, 1, {"S", "M", "L"}, 0, 1, {-1, 1, 2}},
        {"a name before its list", {"38", "M", "40"}, 0, {"M", "L"}, 0, 1, {0, 0, 1}},
        {"library base agrees", {"S", "M", "L"}, 1, {"XS", "M", "L"}, 1, 1, {-1, 1, 2}},
        {"library base elsewhere", {"S", "M", "L"}, 1, {"XS", "M", "L"}, 2, 0, {-1, 1, 2}},
        {"one design size", {"M"}, 0, {"M", "L"}, 0, 0, {0}},
    };
    for (const PairCase& c : cases) {
        DesignSizes(c.design, c.base);
        library = c.library;
        libraryBase = c.libraryBase;
        CRuleSizeTable table;
        EXPECT_EQ(table.Build(), c.usable) << c.what;
        EXPECT_EQ(table.DesignToRule(), c.designToRule) << c.what;
        for (int i = 0; i < static_cast<int>(c.designToRule.size()); ++i) {
            // A later design size of the same library size takes it over.
            const int j = c.designToRule[static_cast<size_t>(i)];
            if (j >= 0 && c.design[static_cast<size_t>(i)] != "38") {
                EXPECT_EQ(table.GetDesignSize(j), i) << c.what;
            }
        }
        EXPECT_EQ(table.GetRuleSize(-1), -1);
        EXPECT_EQ(table.GetRuleSize(99), -1);
    }
    loaded = false;
    DesignSizes({"S", "M"}, 0);
    library = {"S", "M"};
    EXPECT_EQ(CRuleSizeTable().Build(), 0);
}

TEST_F(RuleSizeTableTest, ReloadKeepsAUsableTableOnly)
{
    DesignSizes({"S", "M", "L"}, 1);
    library = {"M", "L"};
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 0);
    ASSERT_NE(GetCurrentRuleTable(), nullptr);
    EXPECT_EQ(GetCurrentRuleTable()->GetRuleSize(2), 1);
    EXPECT_EQ(barResets, 1);
    EXPECT_TRUE(messages.empty());

    // The rule links of points now compare through the table: size 0 is unpaired.
    CPointPosition p;
    p.SetDX(0, 9.0);
    p.SetDX(2, 1.0);
    p.RuleLink().Assign("Step", -1, 1, 0, "");
    EXPECT_TRUE(p.MatchesRule(0, StepRule({0.0, 1.0})));
    EXPECT_FALSE(p.MatchesRule(0, StepRule({0.0, 5.0})));

    library = {"M", "XL"};
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 1);
    EXPECT_EQ(GetCurrentRuleTable(), nullptr);
    EXPECT_EQ(barResets, 1);  // kept
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messageFlags[0], 0);
}

struct AnswerCase {
    const char* what;
    Names design;
    std::vector<std::vector<double>> rules;
    int reply;
    int answer;
    int flags;  // -1: no question
};

TEST_F(RuleSizeTableTest, ReloadAsksWhatToDoWithUnpairedSizes)
{
    library = {"A", "B", "C", "D"};
    libraryBase = 1;
    const AnswerCase cases[] = {
        {"one design size: adapt without asking", {"M"}, {{-1, 0, 1, 1}}, 6, 1, -1},
        {"uniform rule: yes adapts", {"S", "M"}, {{-1, 0, 1, 1}}, 6, 1, 8227},
        {"uniform rule: no keeps", {"S", "M"}, {{-1, 0, 1, 1}}, 7, 2, 8227},
        {"uniform rule: cancel", {"S", "M"}, {{-1, 0, 1, 1}}, 2, 0, 8227},
        {"no uniform rule: yes", {"S", "M"}, {{-1, 0, 2, 1}}, 6, 1, 8228},
        {"no uniform rule: no", {"S", "M"}, {{-1, 0, 2, 1}}, 7, 0, 8228},
        {"no rule at all", {"S", "M"}, {}, 6, 1, 8228},
        {"a rule without rows", {"S", "M"}, {{}}, 6, 1, 8228},
    };
    for (const AnswerCase& c : cases) {
        DesignSizes(c.design, 0);
        rules.clear();
        for (const auto& r : c.rules)
            rules.emplace_back(r);
        reply = c.reply;
        messageFlags.clear();
        int answer = -5;
        ReloadRuleTable(nullptr, &answer, 0);
        EXPECT_EQ(GetCurrentRuleTable(), nullptr) << c.what;
        EXPECT_EQ(answer, c.answer) << c.what;
        const std::vector<int> asked = c.flags < 0 ? std::vector<int>{} : std::vector<int>{c.flags};
        EXPECT_EQ(messageFlags, asked) << c.what;
    }
    // Fewer than three library sizes qualify for adapting without a uniform rule.
    library = {"A", "B"};
    rules = {StepRule({1, 0})};
    DesignSizes({"S", "M"}, 0);
    messageFlags.clear();
    int answer = -5;
    ReloadRuleTable(nullptr, &answer, 0);
    EXPECT_EQ(messageFlags, std::vector<int>{8227});

    // No questions while a CAD import runs.
    RuleSizeTableHooks().ImportInProgress = [] { return true; };
    messageFlags.clear();
    ReloadRuleTable(nullptr, &answer, 0);
    EXPECT_TRUE(messageFlags.empty());
    EXPECT_EQ(answer, 0);
}

}  // namespace
