/*
 * Pins down the formula evaluator: its arithmetic, its errors and messages, the names it accepts
 * and the numbers it reads. Most tests run tables of short texts through EvaluateFormula,
 * CheckFormula and TryEvaluateFormula, often against the measures of ChestTable. The third
 * argument of EvaluateFormula picks the value column and the fourth, when 1, turns fractions off.
 * Tests that provoke messages capture stderr, and each capture is closed before the next one
 * opens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "patrona/rules/Formula.h"

namespace {

// The measure chest differs between columns 0 and 3, so a test can tell which column was read; the
// others cover trailing text, an empty value and a negative one.
CMeasureTable ChestTable()
{
    CMeasureTable t;
    t.emplace_back("chest", "0.0");
    t[0].SetValue(0, "96.5");
    t[0].SetValue(3, "100");
    t.emplace_back("ease", "2cm");  // trailing text after the number is ignored
    t.emplace_back("empty", "");
    t.emplace_back("neg", "-4");
    return t;
}

struct FormulaCase {
    const char* text;
    double value;
};

TEST(Formula, EvaluatesTheTableOfFormulas)
{
    const CMeasureTable table = ChestTable();
    // Several cases sit at the edge of what the parser's stack holds: the seven brackets, the
    // three nested roots and 1+2*(3+4) pass, while slightly deeper forms are among the errors of
    // the next test. A minus may stand before a number or a bracket, so 1--2 is 1 - (-2) = 3.
    const FormulaCase cases[] = {
        {"1+2*3", 7},
        {"1-2-3", -4},
        {"8/2/2", 2},
        {"(1+2)*3", 9},
        {"square(3)", 9},
        {"sqrt(4)", 2},
        {"SQRT(4)", 2},
        {"Square(2)", 4},
        {"-2*3", -6},
        {"1--2", 3},
        {"2*-3", -6},
        {"-(sqrt(4))", -2},
        {"chest/4", 24.125},
        {"ease + 1", 3},
        {"empty*3", 0},
        {"neg", -4},
        {" \t12.5 ", 12.5},
        {"1.3/8", 0.1625},
        {"1e2/4", 25},
        {"7\nignored", 7},
        {"1+2+3+4+5+6", 21},
        {"1+2*3+4*5*6", 127},
        {"1*(2*(3))", 6},
        {"1+2*(3+4)", 15},
        {"(((((((3)))))))", 3},
        {"sqrt(sqrt(sqrt(256)))", 2},
        {".5*4", 2},
        {"chest/4+ease", 26.125},
    };
    for (const FormulaCase& c : cases)
        EXPECT_DOUBLE_EQ(EvaluateFormula(c.text, &table, 0, 1), c.value) << c.text;
    // The same name gives 96.5 in column 0 and 100 in column 3.
    EXPECT_DOUBLE_EQ(EvaluateFormula("chest", &table, 3, 1), 100);
}

TEST(Formula, EveryErrorIsWorthZeroAndFailsTheCheck)
{
    // There is no unary plus, no implied multiplication as in 2(3), and no minus directly before a
    // function, though -(sqrt(4)) is accepted. In 2^3 the stray character is skipped, which leaves
    // two numbers side by side.
    const char* bad[] = {
        "",
        "+3",
        "--2",
        "-sqrt(4)",
        "sqrt 4",
        "2(3)",
        "1 2",
        "2^3",
        "(1",
        "1)",
        "1+",
        "*2",
        ".",
        "sqrt()",
        "((((((((3))))))))",
        "1*(2*(3*(4)))",
        "1+2*(3+4*5)",
        "sqrt(sqrt(sqrt(sqrt(4))))",
        "chest(2)",
    };
    // Not const, because CheckFormula may add names to the table it is given.
    CMeasureTable table = ChestTable();
    for (const char* text : bad) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(EvaluateFormula(text, &table, 0, 1), 0.0) << text;
        EXPECT_EQ(CheckFormula(text, &table, 1), 1) << text;
        // Starts at a value other than 0 to show that a failed call overwrites it.
        double value = 7.0;
        EXPECT_EQ(TryEvaluateFormula(text, &table, 0, 1, value), 0) << text;
        EXPECT_EQ(value, 0.0) << text;
        const std::string err = testing::internal::GetCapturedStderr();
        // Either message will do, since nesting too deep is reported as a stack overflow and not
        // as a syntax error.
        EXPECT_TRUE(err.find("syntax error") != std::string::npos ||
                    err.find("yacc stack overflow") != std::string::npos)
            << text << ": " << err;
    }
}

TEST(Formula, TheCheckedValueRefusesAMissingVariableButNotAnUnknownValue)
{
    CMeasureTable table = ChestTable();
    double value = 0.0;
    EXPECT_EQ(TryEvaluateFormula("chest / 2 + 1", &table, 0, 1, value), 1);
    EXPECT_DOUBLE_EQ(value, EvaluateFormula("chest / 2 + 1", &table, 0, 1));
    testing::internal::CaptureStderr();
    EXPECT_EQ(TryEvaluateFormula("chest + hip", &table, 0, 1, value), 0);
    EXPECT_EQ(TryEvaluateFormula("hip", nullptr, 0, 1, value), 0);
    testing::internal::GetCapturedStderr();
    // The successful call had stored 96.5 / 2 + 1 = 49.25, so the 0 comes from the refused ones.
    EXPECT_EQ(value, 0.0);
    // A value a measured rule has yet to supply is not a fault of the formula: the rules
    // wait for it.
    AddMeasure(table, "hip", UnknownMeasureText);
    EXPECT_EQ(TryEvaluateFormula("chest + hip", &table, 0, 1, value), 1);
}

TEST(Formula, MessagesNameTheStrayCharacterAndTheMissingVariable)
{
    // Measure names are case-sensitive, unlike function names: Chest is missing although chest
    // exists. A missing name counts as 0 and evaluation goes on, so _a+1 gives 0 + 1 = 1, where
    // TryEvaluateFormula would refuse it.
    const CMeasureTable table = ChestTable();
    struct {
        const char* text;
        const char* message;
        double value;
    } cases[] = {
        {"2^3", "Unknown character '^' (0x5e)", 0},
        {"Chest/4", "Var 'Chest' does not exist", 0},
        {"2 # + 1", "Unknown character '#' (0x23)", 3},  // a stray character alone is skipped
        {"_a+1", "Unknown character '_' (0x5f)", 1},     // the underscore goes; a is a name
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_DOUBLE_EQ(EvaluateFormula(c.text, &table, 0, 1), c.value) << c.text;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.message), std::string::npos) << c.text;
    }
}

TEST(Formula, DivisionByZeroAndNegativeRootsFollowIeee)
{
    // Infinity and NaN are results, not errors, so they come back as they are and not as 0.
    // Without names in the formula no table is needed.
    EXPECT_TRUE(std::isinf(EvaluateFormula("1/0", nullptr, 0, 1)));
    EXPECT_TRUE(std::isnan(EvaluateFormula("sqrt(-1)", nullptr, 0, 1)));
    EXPECT_TRUE(std::isinf(EvaluateFormula("1e999", nullptr, 0, 1)));
    EXPECT_EQ(EvaluateFormula("1e-999", nullptr, 0, 1), 0.0);
}

TEST(Formula, CheckAddsTheMissingNamesWithZeroes)
{
    CMeasureTable table;
    EXPECT_EQ(CheckFormula("a+b", &table, 1), 0);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].GetName(), "a");
    EXPECT_EQ(table[1].GetName(), "b");
    EXPECT_EQ(table[1].GetValue(0), "0.0");
    // A new name is filled in every column from first to last, of which this checks both ends.
    EXPECT_EQ(table[1].GetValue(MeasureColumnCount - 1), "0.0");

    CMeasureTable other;
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckFormula("a+", &other, 1), 1);
    testing::internal::GetCapturedStderr();
    // The name was added before the parser met the error at the end, so a failed check can still
    // leave new names in the table.
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].GetName(), "a");
    EXPECT_EQ(CheckFormula("a*a+b", &other, 1), 0);
    EXPECT_EQ(other.size(), 2u);  // a known name is not added twice
}

TEST(Formula, FractionsOnlyWhenAllowed)
{
    // With fractions on, the digits after the point are a numerator: 1.3/8 is 1 + 3/8 = 1.375, and
    // 2.15/16 is 2 + 15/16.
    const FormulaCase on[] = {{"1.3/8", 1.375}, {"2.15/16", 2 + 15.0 / 16}, {"3/8", 0.375}, {"3/8*2", 0.75}};
    for (const FormulaCase& c : on)
        EXPECT_DOUBLE_EQ(EvaluateFormula(c.text, nullptr, 0, 0), c.value) << c.text;
    // A zero denominator makes no fraction, so this is an ordinary division of 3 by 0.
    EXPECT_TRUE(std::isinf(EvaluateFormula("3/0", nullptr, 0, 0)));
    EXPECT_DOUBLE_EQ(EvaluateFormula("1.3/8", nullptr, 0, 1), 0.1625);
}

TEST(Formula, FunctionNamesNeverReadAsMeasures)
{
    CMeasureTable table;
    // Even a measure that bears the function's name is not found by it.
    table.emplace_back("sqrt", "5");
    testing::internal::CaptureStderr();
    EXPECT_EQ(EvaluateFormula("sqrt", &table, 0, 1), 0.0);
    EXPECT_EQ(CheckFormula("Square+1", &table, 1), 1);
    testing::internal::GetCapturedStderr();
}

TEST(Formula, HostileInputEndsCleanly)
{
    const std::string deep(100000, '(');
    const std::string longName(300, 'w');
    // A long flat sum reduces as it goes and needs no deep stack, unlike the brackets above: 1
    // plus 20000 ones gives 20001.
    const std::string chain = [] {
        std::string s = "1";
        for (int i = 0; i < 20000; ++i)
            s += "+1";
        return s;
    }();
    CMeasureTable table;
    testing::internal::CaptureStderr();
    EXPECT_EQ(EvaluateFormula(deep + "1", &table, 0, 1), 0.0);
    EXPECT_EQ(CheckFormula(longName, &table, 1), 1);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(EvaluateFormula(std::string(255, 'w'), &table, 0, 1), 0.0);
    EXPECT_EQ(EvaluateFormula("chest", &table, -5, 1), 0.0);
    // The explicit length keeps the zero byte inside the string; evaluation stops there and yields
    // 1.
    EXPECT_EQ(EvaluateFormula(std::string("1\0+2", 4), &table, 0, 1), 1.0);
    testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(EvaluateFormula(chain, &table, 0, 1), 20001);
}

TEST(Formula, RandomTextNeverCrashesAndAFailedCheckIsWorthZero)
{
    const std::string alphabet = "0123456789.+-*/() \tsqrtSQUAREab_^#\n";
    // A fixed seed gives the same texts on each run. The shift drops the low bits, which repeat
    // quickly in a generator of this kind.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    CMeasureTable table;
    table.emplace_back("a", "2");
    testing::internal::CaptureStderr();
    for (int k = 0; k < 3000; ++k) {
        std::string text;
        for (unsigned n = next() % 40; n > 0; --n)
            text += alphabet[next() % alphabet.size()];
        // Each round checks against a fresh copy, so names added for one text do not reach the
        // next.
        CMeasureTable checked = table;
        const int invalid = CheckFormula(text, &checked, 1);
        ASSERT_TRUE(invalid == 0 || invalid == 1) << text;
        // The implication is tested one way only: a valid text may also be worth 0.
        if (invalid) {
            ASSERT_EQ(EvaluateFormula(text, &table, 0, 1), 0.0) << text;
        }
        ASSERT_GE(checked.size(), table.size());
    }
    testing::internal::GetCapturedStderr();
}

TEST(Formula, NameTest)
{
    // Letters must be plain ASCII, and an underscore or digit may follow the first letter but not
    // replace it.
    const struct {
        const char* text;
        int name;
    } cases[] = {{"W1", 1},  {"w_2", 1}, {"1W", 0}, {"W 1", 0},
                 {"W+1", 0}, {"_w", 0},  {"", 0},   {"\xc3\xa9t", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(IsFormulaName(c.text), c.name) << c.text;
}

TEST(Formula, NumberTextReadsOnlyTheNumber)
{
    // The length counts leading blanks, so " -4" gives 3. Reading stops at the first character
    // that does not fit: 0x10 is 0 with length 1, and 3/0 is 3 with length 1 even with fractions
    // on.
    const struct {
        const char* text;
        int fractionsOff;
        int read;
        double value;
        int length;
    } cases[] = {
        {"12.5cm", 1, 1, 12.5, 4}, {" -4", 1, 1, -4, 3}, {"1.3/8", 0, 1, 1.375, 5}, {"1.3/8", 1, 1, 1.3, 3},
        {"3/0", 0, 1, 3, 1},       {"3/x", 0, 1, 3, 1},  {"0x10", 1, 1, 0, 1},      {"inf", 1, 0, 0, 0},
        {"", 1, 0, 0, 0},          {".", 1, 0, 0, 0},    {"5.", 1, 1, 5, 2},        {"2e3x", 1, 1, 2000, 3},
    };
    for (const auto& c : cases) {
        // Both outputs start at -1, so the unreadable texts show that value and length are set to
        // 0.
        double v = -1;
        int n = -1;
        EXPECT_EQ(ParseNumberText(c.text, c.fractionsOff, v, n), c.read) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        EXPECT_EQ(n, c.length) << c.text;
    }
}

}  // namespace
