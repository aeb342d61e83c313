/*
 * Writes small grade rule tables as text files and checks what the reader makes of them: sizes,
 * sample, deltas per size, or a refusal. Most tests go through Read, which hands an open file to
 * read_rule_table and looks at the filled table. The others put a name into the store and let
 * load_rule_table find the file beside a drawing, then count the notices. Table and reader state
 * belong to the fixture and keep what a read left in them, so a test that reads again resets or
 * overwrites what matters first.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "import/formats/AstmReader.h"
#include "platform/headless.h"
#include "platform/testing/TestEnv.h"

namespace {

class RuleTable : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"import-test"};
    ImportContext ctx;
    ImportStore store;
    AstmReaderState st;
    AstmRuleTable table;

    // load_rule_table is given no store of its own, so the rule file name a test puts into the
    // store reaches it through the context.
    void SetUp() override { ctx.store = &store; }
    // Returns the reader's own result, 1 for a table taken and 0 for one refused. Each call
    // overwrites t.txt, but table and st are not cleared here; the caller does that between reads.
    int Read(const std::string& text)
    {
        env.Write("t.txt", text);
        FILE* f = std::fopen(env.Path("t.txt").c_str(), "r");
        const int ok = read_rule_table(ctx, f, table, st);
        std::fclose(f);
        return ok;
    }
};

// A table of n sizes S0, S1, ... with one rule.
std::string TableOfSizes(int n)
{
    // For n = 2 this gives the names S0 S1 and the steps " 1,1 1,1". Neither a line break nor END
    // follows, so the last step is ended by the end of the file.
    std::string text = "NUMBER OF SIZES: " + std::to_string(n) + "\nSIZE LIST:";
    for (int i = 0; i < n; ++i)
        text += " S" + std::to_string(i);
    text += "\nRULE: DELTA 1\n";
    for (int i = 0; i < n; ++i)
        text += " 1,1";
    return text;
}

const char* const FiveSizes = "NUMBER OF SIZES: 5\nSIZE LIST: XS S M L XL\nSAMPLE SIZE: M\n";

TEST_F(RuleTable, AnExportedTableIsReadInItsUnitsWithTheSampleAtZero)
{
    // The five steps are spread over three lines, so pairs are counted, not lines. Metric values
    // come out divided by ten: -2.00 becomes -0.2. Without a RELATIVE line each step stands for
    // itself and is not summed. The sample's 9.00, 9.00 is there to be dropped, since the sample's
    // delta is 0 by definition.
    const std::string text =
        std::string("\nASTM/D13 : 1\nCREATION DATE: 19-12-2026\nCREATION TIME: 10:00\n"
                    "AUTHOR: Velmora Patrona\nUNITS: METRIC\nGRADE RULE TABLE: front\n") +
        FiveSizes +
        "\nRULE: DELTA 1\n -2.00, -4.00  -1.00, -2.00\n 9.00, 9.00  1.00, 2.00\n"
        " 2.00, 4.00\nEND";
    ASSERT_EQ(Read(text), 1);
    EXPECT_EQ(table.sizeCount, 5);
    EXPECT_EQ(table.sampleIndex, 2);
    EXPECT_EQ(table.units, 1);
    ASSERT_EQ(table.rules.size(), 1u);
    const AstmRule& r = table.rules[0];
    EXPECT_EQ(r.name, "@1");
    const double dx[] = {-0.2, -0.1, 0, 0.1, 0.2}, dy[] = {-0.4, -0.2, 0, 0.2, 0.4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(r.dx[i], dx[i], 1e-12) << i;
        EXPECT_NEAR(r.dy[i], dy[i], 1e-12) << i;
    }
    EXPECT_EQ(st.sampleSizeName, "M") << "the drawing takes the table's sample size";
}

TEST_F(RuleTable, WithoutUnitsInchesAndRelativeStepsCountOutwardsFromTheSample)
{
    ASSERT_EQ(Read(std::string(FiveSizes) + "RULES DISPLAYED AS: RELATIVE\n"
                                            "RULE: DELTA 4\n0.1,0 0.2,0 5,5 0.3,0 0.4,0\n"),
              1);
    // Sums start beside M and run outwards: S is 0.2, XS is 0.2 + 0.1 = 0.3, L is 0.3 and XL is
    // 0.3 + 0.4 = 0.7. The 5 given for M enters none of them. With no UNITS line the values are
    // inches, hence the factor 2.54.
    const double want[] = {0.3, 0.2, 0, 0.3, 0.7};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(table.rules[0].dx[i], want[i] * 2.54, 1e-12) << i;
    EXPECT_EQ(table.rules[0].dy[2], 0);
}

TEST_F(RuleTable, RulesStandInAscendingOrderEqualNumbersInFileOrder)
{
    // The x step differs from rule to rule (1, 2, 3), so it tells the two rules numbered 7 apart
    // after sorting.
    ASSERT_EQ(Read(std::string(FiveSizes) + "RULE: DELTA 7\n1,0 1,0 1,0 1,0 1,0\n"
                                            "RULE: DELTA 3\n2,0 2,0 2,0 2,0 2,0\n"
                                            "RULE: DELTA 7\n3,0 3,0 3,0 3,0 3,0\n"),
              1);
    ASSERT_EQ(table.rules.size(), 3u);
    EXPECT_EQ(table.rules[0].number, 3);
    EXPECT_EQ(table.rules[1].number, 7);
    EXPECT_NEAR(table.rules[1].dx[0], 2.54, 1e-12) << "the earlier rule 7 first";
    EXPECT_NEAR(table.rules[2].dx[0], 3 * 2.54, 1e-12);
    double dx = 0, dy = 0, dir = 0;
    int has = 0;
    // A lookup by number stops at the earlier of two equal rules. Number 5, which falls between
    // the rules 3 and 7, and number 0 find nothing; no neighbouring rule stands in for them.
    ASSERT_TRUE(rule_delta_for_size(0, table, {}, 7, 1, "", &has, &dir, &dx, &dy));
    EXPECT_NEAR(dx, 2.54, 1e-12);
    EXPECT_FALSE(rule_delta_for_size(0, table, {}, 5, 1, "", &has, &dir, &dx, &dy));
    EXPECT_FALSE(rule_delta_for_size(0, table, {}, 0, 1, "", &has, &dir, &dx, &dy));
}

TEST_F(RuleTable, TablesThatCannotBeUsed)
{
    const std::string rule = "RULE: DELTA 1\n1,0 1,0 1,0\n";
    // The cases lie close to the limits: a name may have 30 characters but not 31, and the short
    // rule lacks only the y of its third step. The last case must stay last, because its table is
    // looked at again after the loop.
    struct Case {
        const char* why;
        std::string text;
        int ok;
    } cases[] = {
        {"a size name of 31 characters",
         "NUMBER OF SIZES: 3\nSIZE LIST: S 1234567890123456789012345678901 L\n" + rule, 0},
        {"a size name of 30 characters",
         "NUMBER OF SIZES: 3\nSIZE LIST: S 123456789012345678901234567890 L\n" + rule, 1},
        {"one size", "NUMBER OF SIZES: 1\nSIZE LIST: S\nRULE: DELTA 1\n1,0\n", 0},
        {"more sizes than the size table holds", "NUMBER OF SIZES: 601\nSIZE LIST: S M L\n" + rule, 0},
        {"no size list", "NUMBER OF SIZES: 3\n" + rule, 0},
        {"no rule", "NUMBER OF SIZES: 3\nSIZE LIST: S M L\n", 0},
        {"a rule without DELTA", "NUMBER OF SIZES: 3\nSIZE LIST: S M L\nRULE: 1\n1,0 1,0 1,0\n", 0},
        {"a rule cut short", "NUMBER OF SIZES: 3\nSIZE LIST: S M L\nRULE: DELTA 1\n1,0 1,0 1", 0},
        {"a sample size before the list that is not listed",
         "NUMBER OF SIZES: 3\nSAMPLE SIZE: XL\nSIZE LIST: S M L\n" + rule, 0},
        {"the same line after the list leaves the sample at 0",
         "NUMBER OF SIZES: 3\nSIZE LIST: S M L\nSAMPLE SIZE: XL\n" + rule, 1},
    };
    for (const Case& c : cases) {
        table = AstmRuleTable{};
        // A read leaves the table's sample size name in st, and the next table would have to agree
        // with it, so a case must not inherit the state of the one before.
        st = AstmReaderState{};
        EXPECT_EQ(Read(c.text), c.ok) << c.why;
    }
    // This is the table of the last case, as the reset happens at the start of a pass. XL is not
    // in the list, and the index stays at its initial 0.
    EXPECT_EQ(table.sampleIndex, 0);
}

// A table that reads holds a delta per size in every rule and its sample among its sizes,
// whatever the file repeats.
TEST_F(RuleTable, ASecondSizeCountRefusesTheTable)
{
    // In the refused cases the second count would break what was already stored: a rule of three
    // deltas against two sizes, or the sample L at index 2 in a table of two. Repeating the same
    // count changes nothing and is allowed.
    const struct {
        const char* why;
        std::string text;
        int ok;
    } cases[] = {
        {"fewer sizes after a rule",
         "NUMBER OF SIZES: 3\rSIZE LIST:3 3 4\nRULE:DELTA 1\n.,0 E B f\rt\nNUMBER OF SIZES:2\nSIZE LIST:4\nD",
         0},
        {"more sizes after a rule",
         "NUMBER OF SIZES: 2\nSIZE LIST: S M\nRULE: DELTA 1\n1,0 1,0\nNUMBER OF SIZES: 3\nSIZE LIST: S M L\n",
         0},
        {"fewer sizes after the sample",
         "NUMBER OF SIZES: 3\nSIZE LIST: S M L\nSAMPLE SIZE: L\nNUMBER OF SIZES: 2\nSIZE LIST: S M\n"
         "RULE: DELTA 1\n1,0 1,0\n",
         0},
        {"the same count again",
         std::string(FiveSizes) + "NUMBER OF SIZES: 5\nSIZE LIST: XS S M L XL\n"
                                  "RULE: DELTA 1\n1,0 1,0 1,0 1,0 1,0\n",
         1},
    };
    for (const auto& c : cases) {
        table = AstmRuleTable{};
        st = AstmReaderState{};
        EXPECT_EQ(Read(c.text), c.ok) << c.why;
        // Only an accepted table has to be consistent, so a refused one is not examined further.
        if (c.ok) {
            EXPECT_LT(table.sampleIndex, table.sizeCount) << c.why;
            for (const AstmRule& r : table.rules)
                EXPECT_EQ(r.dx.size(), size_t(table.sizeCount)) << c.why;
        }
    }
}

TEST_F(RuleTable, SixHundredSizesAreTheMost)
{
    // The list really holds 600 names and the rule 600 steps, so nothing but the count itself is
    // at its limit here.
    EXPECT_EQ(Read(TableOfSizes(600)), 1);
    EXPECT_EQ(table.sizeCount, 600);
}

TEST_F(RuleTable, TheDrawingsSampleSizeMustAgreeExceptInCase)
{
    // Set before the read, the name plays the part of a sample size the drawing has already given.
    // "m" matches the table's M; "L" is refused although the table lists it as a size.
    st.sampleSizeName = "m";
    EXPECT_EQ(Read(std::string(FiveSizes) + "RULE: DELTA 1\n1,0 1,0 1,0 1,0 1,0\n"), 1);
    table = AstmRuleTable{};
    st.sampleSizeName = "L";
    EXPECT_EQ(Read(std::string(FiveSizes) + "RULE: DELTA 1\n1,0 1,0 1,0 1,0 1,0\n"), 0);
}

TEST_F(RuleTable, OnlyABareFileNameBesideTheDrawingIsOpened)
{
    // This file exists and is a valid table, so "../outside" can fail only because of its path,
    // not for want of a file.
    env.Write("outside.txt", std::string(FiveSizes) + "RULE: DELTA 1\n1,0 1,0 1,0 1,0 1,0\n");
    std::filesystem::create_directories(env.Path("d"));
    env.Write("d/inside.txt", std::string(FiveSizes) + "RULE: DELTA 1\n1,0 1,0 1,0 1,0 1,0\n");
    struct Case {
        const char* name;
        bool loaded;
        bool warned;
    } cases[] = {
        {"inside", true, false},      {"../outside", false, true}, {"/etc/passwd", false, true},
        {"..\\outside", false, true}, {"sub/inside", false, true}, {"*", false, false},
        {"missing", false, true},
    };
    for (const Case& c : cases) {
        ctx.notices.clear();
        st = AstmReaderState{};
        store.gradeRuleName = c.name;
        // The drawing itself is never written; its path only supplies the directory, and the name
        // gets ".txt" appended. "*" is the one name that loads nothing and yet gives no warning.
        load_rule_table(ctx, st, env.Path("d/drawing.d13"));
        EXPECT_EQ(st.ruleTable != nullptr, c.loaded) << c.name;
        EXPECT_EQ(ctx.notices.size(), c.warned ? 1u : 0u) << c.name;
    }
    ctx.notices.clear();
    ctx.useFixedPieceKind = 1;  // quiet
    store.gradeRuleName = "missing";
    load_rule_table(ctx, st, env.Path("d/drawing.d13"));
    EXPECT_TRUE(ctx.notices.empty());
}

// A step the table cannot mean refuses the table, which notes the number and its line.
TEST_F(RuleTable, AStepWithoutMeaningRefusesTheTable)
{
    // 1e999 is too large for a double, while 1e300 fits one and is refused all the same. The bad
    // number stands first, in the middle or last, and once as a y value.
    const struct {
        const char* steps;
        const char* number;
    } cases[] = {
        {"nan,0 -1,0 0,0 1,0 2,0", "nan"},
        {"-2,0 -1,0 0,0 inf,0 2,0", "inf"},
        {"-2,0 -1,0 0,0 1,0 2,1e999", "1e999"},
        {"-2,0 -1,0 0,0 1,0 1e300,0", "1e300"},
    };
    for (const auto& c : cases) {
        table = AstmRuleTable{};
        st = AstmReaderState{};
        EXPECT_EQ(Read(std::string(FiveSizes) + "RULE: DELTA 1\n" + c.steps + "\nEND"), 0) << c.steps;
        // The number is kept as the text the file had, so that a notice can quote it even where it
        // has no usable value.
        EXPECT_EQ(table.refusedNumber, c.number);
        EXPECT_EQ(table.refusedLine, 5) << c.steps;
    }
}

}  // namespace

namespace {

// The warnings of a table that cannot be used: a missing file says so and names it, a table
// of more sizes than the size table holds is reported once; a quiet run tells neither.
TEST_F(RuleTable, AMissingOrRefusedTableIsReportedByItsFileName)
{
    std::filesystem::create_directories(env.Path("d"));
    // 601 is one above the limit, with all names present. gone.txt is deliberately not created.
    env.Write("d/many.txt", TableOfSizes(601));
    struct Case {
        const char* name;
        const char* said;
    } cases[] = {{"gone", "The grade rule table file <gone.txt> is missing"},
                 {"many", "The grade rule table file <many.txt> names more than 600 sizes and is not used"}};
    for (const Case& c : cases) {
        for (int quiet : {0, 1}) {
            ctx.notices.clear();
            st = AstmReaderState{};
            ctx.useFixedPieceKind = quiet;
            store.gradeRuleName = c.name;
            load_rule_table(ctx, st, env.Path("d/drawing.d13"));
            EXPECT_EQ(st.ruleTable, nullptr) << c.name;
            const auto& said = ctx.notices;
            // This has to be an ASSERT: said[0] below must not be reached with an empty list.
            // Exactly one notice also means that the specific reason is not followed by a second,
            // general one.
            ASSERT_EQ(said.size(), quiet ? 0u : 1u) << c.name << " quiet " << quiet;
            if (!quiet) {
                // rfind from position 0 gives 0 only if the notice begins with the expected words;
                // what follows them is left open.
                EXPECT_EQ(said[0].rfind(c.said, 0), 0u) << said[0];
                EXPECT_EQ(said[0].find("invalid"), std::string::npos) << said[0];
            }
        }
    }
}

}  // namespace
