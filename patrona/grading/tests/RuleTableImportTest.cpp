// Grade-rule tables of other systems read as text into a rule library.

#include <gtest/gtest.h>

#include <string>

#include "patrona/grading/RuleLibrary.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"

namespace {

// Fills the size table of the global design. The count decides which entries are valid: entries
// past it keep whatever they held before, so code reading the table has to stop at SizeCount.
void DesignSizes(const std::vector<std::string>& names, int base)
{
    Design().SizeCount = static_cast<int>(names.size());
    Design().BaseSizeIndex = base;
    for (size_t i = 0; i < names.size(); ++i)
        Design().SizeTable[i].SetName(names[i].c_str());
}

// A design whose sizes are in none of the tables.
class RuleTableImport : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        // The base name x1 is what matters here. The importer prefers the design's base size when
        // the table lists that name, and such a match would hide the effect of the table's own
        // SAMPLE SIZE line.
        DesignSizes({"x1", "x2"}, 0);
    }
};

// What one import gave back. The result is 1 for a table that was taken and 0 for one that was
// refused; after a refusal the error text names the faulty entry.
struct Imported {
    int result = 0;
    std::string title;
    std::string error;
};

Imported Import(CRuleLibrary& library, const std::string& text)
{
    Imported r;
    r.result = library.ImportRuleTableText(text, r.title, &r.error);
    return r;
}

// A rule for n sizes holds n - 1 steps, step k leading from size k to size k + 1, so three sizes
// are checked against two points. The count is asserted first because the loop would otherwise ask
// for steps the rule does not have. A failed assertion leaves this helper only; the calling test
// goes on.
void ExpectSteps(const CGradeRule& rule, const std::vector<InterfacePoint>& steps)
{
    ASSERT_EQ(rule.GetSizeCount(), static_cast<int>(steps.size()) + 1);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_NEAR(rule.GetStep(0, int(k))->x, steps[k].x, 1e-9) << rule.GetName() << " " << k;
        EXPECT_NEAR(rule.GetStep(0, int(k))->y, steps[k].y, 1e-9) << rule.GetName() << " " << k;
    }
}

TEST_F(RuleTableImport, EnglishAbsoluteTable)
{
    CRuleLibrary library;
    // Inches become centimetres and absolute positions become differences: x positions 0, 0.5 and
    // 1 give two steps of 0.5 * 2.54 = 1.27, and y gives 0.2 * 2.54 = 0.508 twice. Commas and line
    // breaks separate values just as blanks do, and the COMMENT line ends the value list of the
    // rule.
    const Imported r = Import(library, "GRADE RULE TABLE: MISSES\n"
                                       "NUMBER OF SIZES: 3\n"
                                       "UNITS: ENGLISH\n"
                                       "RULES DISPLAYED AS: ABSOLUTE\n"
                                       "SIZE LIST: 8 10 12\n"
                                       "SAMPLE SIZE: 8\n"
                                       "RULE: DELTA front\n 0 0, 0.5 0.2,\n 1 0.4\n"
                                       "COMMENT: anything at all\n");
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(r.title, "MISSES");
    EXPECT_EQ(library.SizeNames(), (std::vector<std::string>{"8", "10", "12"}));
    ASSERT_EQ(library.GetRuleCount(), 1);
    EXPECT_EQ(library.GetRule(0)->GetName(), "@front");
    ExpectSteps(*library.GetRule(0), {{1.27, 0.508}, {1.27, 0.508}});
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 0);
    EXPECT_EQ(RuleDataSizes().RuleSizeCount, 3);
}

TEST_F(RuleTableImport, MetricRelativeAndAbsoluteAroundTheSample)
{
    struct Case {
        const char* mode;
        const char* values;
        std::vector<InterfacePoint> steps;
    };
    // Both modes end as steps between neighbouring sizes, in centimetres. In the relative case S
    // lies at -10 from M, so the step from S up to M is +10 mm or 1.0, and L at 30 gives 3.0. The
    // pair 99 99 belongs to M itself and must not show up in a step.
    const Case cases[] = {
        // Positions 0 1 2 around M: deltas -1 0 1, steps 1 and 1 (millimetres).
        {"ABSOLUTE", "0 0 10 20 20 40", {{1.0, 2.0}, {1.0, 2.0}}},
        // Signed deltas as they stand; the sample's own pair is never stored.
        {"relative", "-10 -20 99 99 30 5", {{1.0, 2.0}, {3.0, 0.5}}},
    };
    for (const Case& c : cases) {
        CRuleLibrary library;
        // The sample size stands before the size list here, so it cannot be looked up at once and
        // has to wait until the list is read; m then finds M at index 1.
        const Imported r =
            Import(library, std::string("number of sizes: 3\nunits: metric\nrules displayed as: ") + c.mode +
                                "\nsample size: m\nsize list: S M L\nrule: delta w " + c.values + "\n");
        ASSERT_EQ(r.result, 1) << c.mode << " " << r.error;
        EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 1) << c.mode;
        ExpectSteps(*library.GetRule(0), c.steps);
    }
}

TEST_F(RuleTableImport, SampleSizeAndTheDesignBase)
{
    // Neither UNITS nor RULES DISPLAYED AS is given, and the import accepts that.
    const std::string table =
        "NUMBER OF SIZES: 3\nSIZE LIST: S M L\nSAMPLE SIZE: XXL\nRULE: DELTA a 0 0 1 1 2 2\n";
    CRuleLibrary library;
    // An unknown sample after the size list leaves size 0.
    Imported r = Import(library, table);
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 0);
    // The design's base size name in the table's list becomes the base.
    DesignSizes({"m", "l"}, 1);
    // The same text goes into the same library again, so the design's sizes are the only input
    // that differs. The base l matches L without regard to case and gives index 2 instead of the
    // fallback 0.
    r = Import(library, table);
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 2);
}

TEST_F(RuleTableImport, FaultyTablesFailAndNameTheEntry)
{
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Valid up to its first rule, so a case can add just the lines that matter. With three sizes a
    // rule needs three pairs of values.
    const std::string head = "NUMBER OF SIZES: 3\nSIZE LIST: S M L\n";
    const Case cases[] = {
        {"size list first", "SIZE LIST: S M L\nNUMBER OF SIZES: 3\nRULE: DELTA a 0 0 1 1 2 2\n",
         "size list that does not hold"},
        {"one size", "NUMBER OF SIZES: 1\n", "a number of sizes of 1"},
        {"huge number of sizes", "NUMBER OF SIZES: 99999999999\n", "a number of sizes"},
        {"not delta", head + "RULE: ABS a 0 0 1 1 2 2\n", "without DELTA"},
        {"pending sample missing",
         "NUMBER OF SIZES: 3\nSAMPLE SIZE: XL\nSIZE LIST: S M L\nRULE: DELTA a 0 0 1 1 2 2\n",
         "the sample size XL"},
        {"too few pairs", head + "RULE: DELTA a 0 0 1 1 2\n", "the values of rule @a"},
        {"many sizes, few pairs", "NUMBER OF SIZES: 100000\nRULE: DELTA a 1 2\n", "the values of rule @a"},
        {"long rule name", head + "RULE: DELTA " + std::string(29, 'r') + " 0 0 1 1 2 2\n",
         "too long in the rule name"},
        {"long size name", "NUMBER OF SIZES: 2\nSIZE LIST: S " + std::string(31, 's') + "\n",
         "too long in the size list"},
        {"long title", "GRADE RULE TABLE: " + std::string(49, 't') + "\n", "too long in the table title"},
        {"no rule", head, "no rule"},
        // Steps that are no value would grade a size onto nothing.
        {"steps not a number",
         "UNITS: METRIC\n" + head + "SAMPLE SIZE: M\nRULE: DELTA 1\n-inf,0 0,0 nan,1e999\nEND",
         "line 6: a value of rule @1 that is no step: -inf"},
        {"a step nan", head + "RULE: DELTA a 0 0 1 1 nan 2\n", "that is no step: nan"},
        {"a step beyond a double", head + "RULE: DELTA a 0 0 1 1 2 -1e999\n", "that is no step: -1e999"},
        {"a step beyond any size", head + "RULE: DELTA a 0 0 1e300 1 2 2\n", "that is no step: 1e300"},
        {"empty", "", "no number of sizes"},
        // A NUL would cut the name short in the library file; no table holds control
        // characters.
        {"a NUL in a size name", "NUMBER OF SIZES: 3\nSIZE LIST: S M " + std::string("L\0x", 3) + "\n",
         "a control character in the size list"},
        {"a control character in a rule name", head + "RULE: DELTA a\x01b 0 0 1 1 2 2\n",
         "a control character in the rule name"},
        {"a NUL in the title", "GRADE RULE TABLE: " + std::string("t\0t", 3) + "\n" + head,
         "a control character in the table title"},
        // A count changed after the list (the sample size found in the old list lay
        // beyond the steps read for the new count).
        {"a number of sizes again", head + "SAMPLE SIZE: L\nNUMBER OF SIZES: 2\nRULE: DELTA a 0 0 1 1\n",
         "a number of sizes of 2 after the size list"},
        // Another sample after the rules: those read would be taken round the wrong base.
        {"a sample size after the rules",
         head + "RULE: DELTA a 0 0 1 1 2 2\nSAMPLE SIZE: L\nRULE: DELTA b 0 0 1 1 2 2\n",
         "the sample size L after the rules"},
        // Refused after rules were read: none of them is kept.
        {"a fault after a rule", head + "SAMPLE SIZE: L\nRULE: DELTA a 0 0 1 1 2 2\nRULE: DELTA b 0 0 1 x",
         "the values of rule @b"},
        {"a step nan after a rule", head + "RULE: DELTA a 0 0 1 1 2 2\nRULE: DELTA b 0 0 1 1 2 nan",
         "no step: nan"},
    };
    for (const Case& c : cases) {
        CRuleLibrary library;
        // A marker that is no index in these small tables. The base index is global and not part
        // of the new library, so a write made before the refusal would show only here.
        RuleDataSizes().RuleBaseIndex = 7;
        const Imported r = Import(library, c.text);
        EXPECT_EQ(r.result, 0) << c.what;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
        // A refused table leaves nothing of itself behind.
        EXPECT_EQ(library.GetRuleCount(), 0) << c.what;
        EXPECT_TRUE(library.SizeNames().empty()) << c.what;
        EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 7) << c.what;
    }
    // The longest names that fit.
    CRuleLibrary library;
    // One character shorter than the names refused above; with its @ the rule name takes 29. The
    // text stops right after the last value, so the end of the text has to close a rule just as a
    // following keyword does.
    const Imported r = Import(library, "NUMBER OF SIZES: 2\nSIZE LIST: S " + std::string(30, 's') +
                                           "\nRULE: DELTA " + std::string(28, 'r') + " 0 0 1 1");
    EXPECT_EQ(r.result, 1) << r.error;
}

TEST_F(RuleTableImport, UnrecognisedKeywordsAreSkipped)
{
    CRuleLibrary library;
    // A line without a colon, or with an unknown keyword before it, is passed over without an
    // error. The second RULE line ends the values of the first.
    const Imported r = Import(library,
                              "NUMBER OF SIZES : 9\n"  // a space before the colon
                              "no colon on this line\n"
                              "NUMBER OF SIZES: 2\nSIZE LIST: S M\n"
                              "RULE: DELTA a 0 0 1 1\nRULE: DELTA b 0 0 2 2\n");
    ASSERT_EQ(r.result, 1) << r.error;
    EXPECT_EQ(library.GetRuleCount(), 2);
    EXPECT_EQ(RuleDataSizes().RuleSizeCount, 2);
}

}  // namespace
