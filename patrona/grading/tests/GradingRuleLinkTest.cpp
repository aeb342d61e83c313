/*
 * Checks how a link to a grading rule is described, broken, mirrored, compared and applied, using
 * a small in-memory rule. A link keeps a signed number for x and one for y: 0 means unlinked, and
 * a negative number stands for the rule's values negated. Hand edits, mirroring and applying a
 * rule change these numbers, and MatchesRule reads them to choose what to compare. It also needs a
 * rule table pairing the design's sizes with the rule's columns, so sizes are named before the
 * table is loaded.
 */
#include <cmath>

#include "GradingTestEnv.h"
#include "patrona/grading/RuleSizeTable.h"

namespace {
// A rule with one value pair per column, the same for every row.
class TestRule : public CGradeRuleSource {
public:
    std::string name = "Front";
    int rows = 5;
    std::vector<std::pair<double, double>> columns;

    std::string GetName() const override { return name; }
    int GetRowCount() const override { return rows; }
    // Row 3 has no name, so a link to it can be told just by its number.
    std::string GetRowName(int row) const override { return row == 3 ? "" : "R" + std::to_string(row); }
    bool GetValues(int, int column, double& x, double& y) const override
    {
        // A size without a column arrives as -1 and gets false, with x and y left untouched.
        if (column < 0 || column >= static_cast<int>(columns.size()))
            return false;
        x = columns[static_cast<size_t>(column)].first;
        y = columns[static_cast<size_t>(column)].second;
        return true;
    }
    void WriteRow(int, CPointPosition& point, bool) const override
    {
        for (size_t i = 0; i < columns.size(); ++i) {
            point.SetDX(static_cast<int>(i), columns[i].first);
            point.SetDY(static_cast<int>(i), columns[i].second);
        }
    }
};

using GradingRuleLink = GradingTestBase;
}  // namespace

TEST_F(GradingRuleLink, DescribeTable)
{
    struct Case {
        const char* rule;
        int row;
        const char* rowName;
        int xl, yl;
        const char* want;
    };
    // A row is shown counted from 1, so 3 gives "#4", and -1 gives none. A row name goes before
    // the number, but is left out when it equals the rule's name in any case. Links that are both
    // positive add nothing, whatever their size; otherwise the linked axes are listed, a negated
    // one in brackets.
    const Case cases[] = {
        {"Front", 3, "", 1, 1, "Front #4 "},   {"Front", 3, "", 1, -1, "Front #4 x, (y)"},
        {"Front", -1, "", -1, 0, "Front (x)"}, {"Front", 2, "Hip", 0, 1, "Front #Hip y"},
        {"Front", 2, "FRONT", 1, 1, "Front "}, {"Back", -1, "", 2, 3, "Back "},
    };
    for (const Case& c : cases) {
        CPointRuleNames link;
        link.Assign(c.rule, c.row, c.xl, c.yl, c.rowName);
        // Describe replaces the text and does not append to it.
        std::string text = "old";
        EXPECT_EQ(link.Describe(text), 1);
        EXPECT_EQ(text, c.want);
    }
    CPointRuleNames none;
    std::string text = "kept";
    EXPECT_EQ(none.Describe(text), 0);
    EXPECT_EQ(text, "kept");
}

TEST_F(GradingRuleLink, EditsBreakMirrorsFlip)
{
    CPointPosition p;
    p.SetRuleLink("Front", 1, 1, 1, "");
    Design().ApplyingRules = 1;
    p.SetDX(1, 2.0);
    EXPECT_EQ(p.RuleLink().xLink, 1) << "rules being applied keep the link";
    Design().ApplyingRules = 0;
    p.SetDX(1, 3.0);
    EXPECT_EQ(p.RuleLink().xLink, 0);
    EXPECT_EQ(p.RuleLink().yLink, 1);
    p.SetDelta(1, 1.0, 1.0);  // a pair set in the grade frame keeps the link
    EXPECT_EQ(p.RuleLink().yLink, 1);

    CPointRuleNames link;
    link.Assign("R", 0, 2, 0, "");
    // Toggling changes the sign and keeps the amount, 2 to -2 and back, and an unlinked axis stays
    // at 0.
    link.ToggleMirror(true);
    link.ToggleMirror(false);
    EXPECT_EQ(link.xLink, -2);
    EXPECT_EQ(link.yLink, 0);
    link.ToggleMirror(true);
    EXPECT_EQ(link.xLink, 2);

    CPointRuleNames a, b;
    // Row number and row name differ here and still do not count; the rule name, compared without
    // regard to case, and the two links do.
    a.Assign("front", 1, 1, 1, "x");
    b.Assign("FRONT", 4, 1, 1, "y");
    EXPECT_TRUE(CPointRuleNames::Equals(&a, &b));
    b.yLink = -1;
    EXPECT_FALSE(CPointRuleNames::Equals(&a, &b));
    EXPECT_TRUE(CPointRuleNames::Equals(nullptr, nullptr));
    EXPECT_FALSE(CPointRuleNames::Equals(&a, nullptr));
}

TEST_F(GradingRuleLink, MirrorAxisTwiceRestoresPositionAndLink)
{
    Sizes(3, 1);
    CPointPosition p;
    SetAbs(p, {1, 2, 4}, {0, 1, 3});
    p.SetRuleLink("Front", 0, 1, 1, "");
    // With the base not kept, the absolute x values change sign, 4 to -4, and the x link with
    // them; y and its link are untouched.
    p.MirrorAxis(true, false, false, false);
    ExpectNear(AbsX(p, 3), {-1, -2, -4});
    ExpectNear(AbsY(p, 3), {0, 1, 3});
    EXPECT_EQ(p.RuleLink().xLink, -1);
    p.MirrorAxis(true, false, false, false);
    ExpectNear(AbsX(p, 3), {1, 2, 4});
    EXPECT_EQ(p.RuleLink().xLink, 1);
    EXPECT_EQ(p.RuleLink().yLink, 1);
    // Keeping the base mirrors the grading only.
    p.MirrorAxis(false, false, false, true);
    // Size 1 is the base and stays at 1; the others are reflected about it: 0 becomes 2 * 1 - 0 =
    // 2 and 3 becomes -1.
    ExpectNear(AbsY(p, 3), {2, 1, -1});
}

TEST_F(GradingRuleLink, MatchesRuleComparesLinkedAxesOfMappedSizes)
{
    Sizes(3, 0);
    TestRule rule;
    rule.columns = {{0, 0}, {1, 2}, {3, 4}};
    CPointPosition p;
    EXPECT_TRUE(p.MatchesRule(0, rule)) << "no rule table: nothing compared";
    // A rule table pairing sizes 0 and 1 with the library's; size 2 has no column.
    for (int i = 0; i < 3; ++i)
        Design().SizeTable[i].SetName(std::string(1, "SML"[i]).c_str());
    RuleSizeTableHooks().LibraryLoaded = [] { return true; };
    RuleSizeTableHooks().LibrarySizeNames = [] { return std::vector<std::string>{"S", "M"}; };
    ReloadRuleTable(nullptr, nullptr, 1);
    ASSERT_NE(GetCurrentRuleTable(), nullptr);
    ASSERT_EQ(GetCurrentRuleTable()->GetRuleSize(2), -1);
    p.ApplyRule(3, rule, false, 0.0);
    EXPECT_EQ(p.RuleLink().rowNumber, 3);
    EXPECT_EQ(p.RuleLink().xLink, 1);
    EXPECT_TRUE(p.MatchesRule(3, rule));
    p.SetDX(1, 7.0);  // a hand edit on x: only y is compared now
    EXPECT_EQ(p.RuleLink().xLink, 0);
    EXPECT_TRUE(p.MatchesRule(3, rule));
    p.SetDY(2, 9.0);  // size 2 has no column: not compared
    EXPECT_TRUE(p.MatchesRule(3, rule));
    p.SetDY(1, 2.5);
    // Links y again so that it is compared: 2.5 at size 1 against the rule's 2.
    p.SetRuleLink("Front", 3, 0, 1, "");
    EXPECT_FALSE(p.MatchesRule(3, rule));

    // A mirrored link reads the rule's values negated; keep links leaves it so.
    CPointPosition m;
    m.SetRuleLink("Front", 3, -1, 1, "");
    m.ApplyRule(3, rule, true, 0.0);
    EXPECT_EQ(m.RuleLink().xLink, -1);
    // The x link of -1 asks for -1 at size 1, and applying the row with the links kept does not
    // turn its values round.
    EXPECT_FALSE(m.MatchesRule(3, rule));
    CPointPosition k;
    k.ApplyRule(3, rule, false, 0.0);
    // Mirrored after the rule was applied, the step at size 1 goes from 1 to -1 together with the
    // link, so both sides still agree.
    k.MirrorAxis(true, false, false, true);
    EXPECT_EQ(k.RuleLink().xLink, -1);
    EXPECT_TRUE(k.MatchesRule(3, rule));

    rule.rows = 1;
    CPointPosition single;
    // With a single row there is nothing to choose from, so the link keeps -1 for the number but
    // still takes the row's name.
    single.ApplyRule(0, rule, false, 0.0);
    EXPECT_EQ(single.RuleLink().rowNumber, -1);
    EXPECT_EQ(single.RuleLink().rowName, "R0");
}

TEST_F(GradingRuleLink, ApplyRuleTurnsByTheExtraAngle)
{
    Sizes(2, 0);
    TestRule rule;
    rule.columns = {{0, 0}, {1, 0}};
    CPointPosition p;
    // A quarter turn takes the step (1, 0) to (0, 1); the link stays, since the values still come
    // from the rule.
    p.ApplyRule(0, rule, false, M_PI / 2);
    EXPECT_NEAR(p.GetDX(1), 0.0, 1e-12);
    EXPECT_NEAR(p.GetDY(1), 1.0, 1e-12);
    EXPECT_EQ(p.RuleLink().xLink, 1);

    // With the grading dialog's frame switch on, the grade angle adds to it.
    RuleLinkHooks().GradingDialogFrameSwitch = [] { return 1; };
    CPointPosition q;
    q.SetGradeAngle(M_PI / 2);
    // The extra angle is 0 here, so the whole quarter turn comes from q's own grade angle.
    q.ApplyRule(0, rule, false, 0.0);
    EXPECT_NEAR(q.GetDX(1), 0.0, 1e-12);
    EXPECT_NEAR(q.GetDY(1), 1.0, 1e-12);
}
