/*
 * Checks how a formula text becomes a tree, then a value and, worked backwards from a wanted
 * result, new values for its variables. CEquationParser::Build parses against a CVariableArray and
 * enters unknown names and constants there; the tree's leaves point into that array, so it must
 * outlive the parser. Evaluation, derivatives and solving then work on the built tree, which is
 * why Build comes first. The CDimExpression tests add units on top: dimension values are in
 * centimetres while the variables of MmEnv are in millimetres, so a factor of ten runs through
 * their numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GeomTestUtil.h"
#include "datrix/Expression.h"

namespace {

// Returns the array's own entry, not the temporary passed in, so the value set here is the one
// that trees built on the array will read.
CVariable* SetVar(CVariableArray& arr, const char* name, double value)
{
    CVariable* v = arr.AddVariable(CVariable(CGenString(name)));
    v->SetValue(value);
    return v;
}

// The name must already be in the array, as the result of Find is used without a check.
double Val(CVariableArray& arr, const char* name) { return arr.Find(CGenString(name))->GetValue(); }

// An array with a = 3, b = 4, c = 5.
struct Abc {
    Abc()
    {
        SetVar(arr, "a", 3);
        SetVar(arr, "b", 4);
        SetVar(arr, "c", 5);
    }
    // The tree goes when the parser does, but constants from the text stay behind in arr. EXPECT
    // is used because gtest's ASSERT macros need a function returning void; after a failed build
    // Evaluate just returns 0.
    double Eval(const char* text)
    {
        CEquationParser p(CGenString(text), &arr);
        EXPECT_NE(p.Build(), nullptr) << text << ": " << static_cast<const char*>(p.GetError());
        return p.Evaluate();
    }
    CVariableArray arr;
};

// "" when the text builds, else the parse error's text.
std::string ParseError(const std::string& text)
{
    CVariableArray arr;
    CEquationParser p(CGenString(text.c_str()), &arr);
    CCalcNode* head = p.Build();
    std::string error = p.GetError().IsEmpty() ? "" : static_cast<char*>(p.GetError());
    // A build gives either a tree or an error, never both. Empty text gives neither and would fail
    // this check, so it has its own test and must not be passed here.
    EXPECT_EQ(head == nullptr, !error.empty()) << text;
    if (!head) {
        // The counter must be back at 0: nodes built before the error was found have to let go of
        // their variables.
        EXPECT_EQ(arr.GetRefCounter(), 0) << text;
    }
    return error;
}

std::string Repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

}  // namespace

TEST(Expression, EvaluationFollowsPrecedenceAndAssociativity)
{
    // The less obvious rows: a sign binds looser than a power, so -2^2 is -(2^2) = -4; powers
    // group from the right, so 2^3^2 is 2^9 = 512; and % shares a level with * and /, so 7%3*2 is
    // (7%3)*2 = 2. The remainder follows truncated division: 7%-3 is 7 - (-2)*(-3) = 1.
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"2+12/4", 5},  {"(2+6)/4", 2}, {"8/2/2", 2},    {"8-2-1", 5},    {"2*3+4*5", 26}, {"-2^2", -4},
        {"2^-1", 0.5},  {"2^3^2", 512}, {"(2^3)^2", 64}, {"(-2)^2", 4},   {"-a*b", -12},   {"a*-b", -12},
        {"a - -b", 7},  {"+a", 3},      {"-(a+b)", -7},  {"7%3*2", 2},    {"-7%3", -1},    {"7%-3", 1},
        {"7.5%2", 1.5}, {"a^2-b", 5},   {"((a))", 3},    {" a +  b ", 7}, {"1.5*2", 3},    {".5+5.", 5.5},
        {"c/2/a*6", 5}, {"a\t+b", 7},   {"2*a^2", 18},   {"-a^2", -9},    {"a-b-c", -6},   {"a/b", 0.75},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so constants entered by one formula cannot affect the next.
        Abc env;
        EXPECT_DOUBLE_EQ(env.Eval(c.text), c.value) << c.text;
    }
}

TEST(Expression, NamesRunToTheNextOperatorAndLoseTrailingBlanks)
{
    CVariableArray arr;
    SetVar(arr, "Waist Girth", 80);
    SetVar(arr, "hip", 96);
    CEquationParser p(CGenString("Waist Girth/2 + hip "), &arr);
    ASSERT_NE(p.Build(), nullptr);
    // The blank inside "Waist Girth" is part of the name, while the one after "hip" is dropped: 80
    // / 2 + 96 = 136.
    EXPECT_DOUBLE_EQ(p.Evaluate(), 136);
    // No "hip " or "Waist Girth " was made beside the existing names; only the constant 2.
    EXPECT_EQ(arr.GetSize(), 3);
    EXPECT_NE(arr.Find(CGenString("2")), nullptr);
    // Names are found without regard to case.
    CEquationParser q(CGenString("HIP"), &arr);
    ASSERT_NE(q.Build(), nullptr);
    // The leaf points at the existing entry itself, not at a second variable spelled HIP.
    EXPECT_EQ(q.GetHead()->GetVariable(), arr.Find(CGenString("hip")));
}

TEST(Expression, MalformedTextsAreRejectedCleanly)
{
    // The message depends on where parsing stops. A surplus ")" after an operand, as in "a)", is a
    // bracket error, but a ")" where an operand should start is a syntax error. "--a" fails
    // because an operand takes one sign; "a - -b" works since its first minus is the operator. The
    // deeply nested texts must be stopped by the depth limit, before the recursion can use up the
    // stack.
    const std::pair<std::string, const char*> cases[] = {
        {"((a)", "Unbalanced Parantheses"},
        {"a*(b", "Unbalanced Parantheses"},
        {"a)", "Unbalanced Parantheses"},
        {"a)+b", "Unbalanced Parantheses"},
        {"#", "No expression present"},
        {"   ", "No expression present"},
        {"a+", "Syntax Error"},
        {"a+*b", "Syntax Error"},
        {")", "Syntax Error"},
        {"()", "Syntax Error"},
        {"a+#", "Syntax Error"},
        {"a\t#", "Syntax Error"},  // '#' after the tab starts no token: left over
        {"(a)b", "Syntax Error"},
        {"1.2.3", "Syntax Error"},
        {"2a", "Syntax Error"},
        {".", "Syntax Error"},
        {"--a", "Syntax Error"},
        {"a^", "Syntax Error"},
        {"a*/b", "Syntax Error"},
        {Repeat("(", 200) + "a" + Repeat(")", 200), "Syntax Error"},  // nested too deep
        {Repeat("2^", 200) + "2", "Syntax Error"},
        {Repeat("-(", 150) + "a" + Repeat(")", 150), "Syntax Error"},
        {"a+" + std::string(300, 'x'), "Syntax Error"},  // a name longer than 255
        {Repeat("a+", 3000) + "a", "Syntax Error"},      // too many nodes
        {Repeat("(", 1000000), "Syntax Error"},
    };
    // The message shows just the first 40 characters, since one of the texts is a million brackets
    // long.
    for (const auto& [text, error] : cases)
        EXPECT_EQ(ParseError(text), error) << text.substr(0, 40);

    // Within the limits the same shapes parse.
    EXPECT_EQ(ParseError(Repeat("(", 60) + "a" + Repeat(")", 60)), "");
    EXPECT_EQ(ParseError(Repeat("2^", 50) + "1"), "");
    EXPECT_EQ(ParseError("a+" + std::string(254, 'x')), "");
    EXPECT_EQ(ParseError("a b"), "");  // one name
    EXPECT_EQ(ParseError("a #"), "");  // so is this
    EXPECT_EQ(ParseError(Repeat("a+", 1000) + "a"), "");
}

TEST(Expression, EmptyTextGivesNoTreeAndNoError)
{
    CVariableArray arr;
    CEquationParser p(CGenString(""), &arr);
    // Null alone does not mean an error: empty text also gives no tree, and its error text stays
    // empty. A text of blanks differs, as it reports "No expression present".
    EXPECT_EQ(p.Build(), nullptr);
    EXPECT_TRUE(p.GetError().IsEmpty());
    // Without a variable array there is nowhere to enter names, so even a valid text gives no
    // tree, and evaluating it returns 0.
    CEquationParser none(CGenString("a"), nullptr);
    EXPECT_EQ(none.Build(), nullptr);
    EXPECT_EQ(none.Evaluate(), 0.0);
}

TEST(Expression, ParserThrowsItsErrorAndCleansUp)
{
    CVariableArray arr;
    {
        CParser parser(&arr);
        // CParser hands the tree to its caller, who must free it; CEquationParser otherwise does
        // that job and turns the exception into an error text.
        std::unique_ptr<CCalcNode> head(parser.eval_exp("a*(b+2)"));
        ASSERT_TRUE(head);
        EXPECT_EQ(head->GetOp(), CCalcNode::OP_MUL);
        EXPECT_TRUE(head->GetLeft()->IsLeaf());
        // The bracketed sum is the right child of the product; the brackets themselves leave no
        // node.
        EXPECT_EQ(head->GetRight()->GetOp(), CCalcNode::OP_ADD);
        EXPECT_EQ(parser.GetNewVars().GetSize(), 2);  // a and b; the constant is no unknown
    }
    CParser parser(&arr);
    try {
        parser.eval_exp("a*(b+2");
        FAIL() << "no error";
    } catch (const CParseError& e) {
        EXPECT_EQ(e.GetCode(), CParseError::kBrackets);
        EXPECT_STREQ(e.what(), "Unbalanced Parantheses");
    }
    // The variables entered before the error stay.
    EXPECT_EQ(arr.GetSize(), 3);
}

TEST(Expression, BuildingEntersNewNamesOnce)
{
    CVariableArray arr;
    CEquationParser p(CGenString("a+b"), &arr);
    ASSERT_NE(p.Build(), nullptr);
    EXPECT_EQ(arr.GetSize(), 2);
    EXPECT_EQ(p.GetNewVars().GetSize(), 2);
    EXPECT_EQ(p.GetNewVars().GetVar(0), arr.Find(CGenString("a")));
    EXPECT_EQ(Val(arr, "a"), 0.0);
    // One reference for each leaf that points into the array, here a and b.
    EXPECT_EQ(arr.GetRefCounter(), 2);
    ASSERT_NE(p.Build(), nullptr);
    // The list of new names describes the latest build only. The second build finds a and b
    // already entered, so the list is empty although the tree is the same.
    EXPECT_EQ(p.GetNewVars().GetSize(), 0);
    EXPECT_EQ(arr.GetSize(), 2);
    // A unary minus subtracts from the constant 0, which the array keeps as any constant.
    CEquationParser m(CGenString("-a"), &arr);
    ASSERT_NE(m.Build(), nullptr);
    CVariable* zero = arr.Find(CGenString("0"));
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->IsNumeric());
    // The tree has no node kind of its own for a sign: -a is stored as 0 - a.
    EXPECT_EQ(m.GetHead()->GetOp(), CCalcNode::OP_SUB);
}

TEST(Expression, Derivatives)
{
    struct Case {
        const char* text;
        const char* var;
        double d;
    };
    // a = 3, b = 4, c = 5
    const Case cases[] = {
        {"a*b", "a", 4},
        {"a/b", "b", -3.0 / 16},
        {"a/b", "a", 0.25},
        {"a+2", "2", 0},  // a constant has no derivative
        {"a+2", "a", 1},
        {"a-b", "b", -1},
        {"-a", "a", -1},
        {"(a+b)*(a-b)", "a", 6},
        {"a^3", "a", 27},
        {"-a^2", "a", -6},
        {"2^a", "a", 8 * std::log(2.0)},
        {"a^b", "b", 81 * std::log(3.0)},
        {"b^a", "b", 48},
        {"b%a", "b", 1},
        {"b%a", "a", -1},  // b - trunc(b/a) * a
        {"c", "a", 0},
        {"a*a*a", "a", 27},
    };
    // Two rows worked out: a/b by b is -a/b^2 = -3/16, and (a+b)*(a-b) is a^2 - b^2, whose
    // derivative by a is 2*3 = 6.
    for (const Case& c : cases) {
        Abc env;
        CEquationParser p(CGenString(c.text), &env.arr);
        ASSERT_NE(p.Build(), nullptr) << c.text;
        // Looked up after Build because the constant "2" enters the array only when the text is
        // parsed.
        CVariable* v = env.arr.Find(CGenString(c.var));
        ASSERT_NE(v, nullptr) << c.text;
        EXPECT_NEAR(p.CalcDerivative(p.GetHead(), v), c.d, 1e-12) << c.text << " d/d" << c.var;
    }
}

TEST(Expression, TermsVariablesAndScan)
{
    Abc env;
    CEquationParser p(CGenString("a-b+c*2-a"), &env.arr);
    ASSERT_NE(p.Build(), nullptr);
    CDbArray<double> terms;
    // Splits the tree at its top-level plus and minus signs and lists the terms from left to
    // right: a, b, c*2 and a. The signs are dropped, so the subtracted b appears as 4 and not as
    // -4.
    p.AddPlusMinusExpressions(p.GetHead(), terms);
    EXPECT_EQ(terms, (std::vector<double>{3, 4, 10, 3}));
    CVariableArray vars;
    // The list merely borrows variables that env.arr owns; with automatic deletion on they would
    // be freed twice.
    vars.SetAutoDelete(0);
    p.GetAllVariables(p.GetHead(), vars);
    ASSERT_EQ(vars.GetSize(), 4);
    // A variable is listed once for each use, so a appears twice.
    const char* order[] = {"a", "b", "c", "a"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vars.GetVar(i), env.arr.Find(CGenString(order[i])));
    // An owning list is never handed the array's variables.
    CVariableArray owning;
    p.GetAllVariables(p.GetHead(), owning);
    EXPECT_EQ(owning.GetSize(), 0);

    EXPECT_EQ(p.HasVariable(env.arr.Find(CGenString("c"))), 1);
    // Same name, different object: variables are matched by address, so one outside the array is
    // not found.
    CVariable stranger(CGenString("a"));
    EXPECT_EQ(p.HasVariable(&stranger), 0);
    CEquationParser empty(CGenString(""), &env.arr);
    EXPECT_EQ(empty.HasVariable(env.arr.Find(CGenString("a"))), 0);
}

TEST(Expression, SolvingForATarget)
{
    // Each row gives the variables before, the wanted result, the return value and the variables
    // after. The missing amount is shared out in proportion to each term's part of the current
    // value, then divided by the derivative. For a+b with 4 and 2 the value is 6 and the target
    // 12, so the missing 6 splits into 4 and 2, giving 8 and 4.
    struct Case {
        const char* text;
        std::vector<std::pair<const char*, double>> before;
        double target;
        int result;
        std::vector<std::pair<const char*, double>> after;
    };
    const Case cases[] = {
        {"a+b", {{"a", 4}, {"b", 2}}, 12, 1, {{"a", 8}, {"b", 4}}},
        {"hip+2", {{"hip", 90}}, 100, 1, {{"hip", 90 + 8 * 90.0 / 92}}},
        // A constant before the variable still keeps its own share.
        {"2+hip", {{"hip", 90}}, 100, 1, {{"hip", 90 + 8 * 90.0 / 92}}},
        // A subtracted term counts negative: the result hits the target.
        {"a-b", {{"a", 10}, {"b", 4}}, 8, 1, {{"a", 10 + 20.0 / 6}, {"b", 4 + 8.0 / 6}}},
        {"-a", {{"a", 5}}, -7, 1, {{"a", 7}}},
        // A zero value has no shares: equal parts.
        {"a+b", {{"a", 0}, {"b", 0}}, 10, 1, {{"a", 5}, {"b", 5}}},
        {"a-b", {{"a", 5}, {"b", 5}}, 2, 1, {{"a", 6}, {"b", 4}}},
        // Fewer terms than variables: no solving.
        {"a*b", {{"a", 2}, {"b", 3}}, 12, 0, {{"a", 2}, {"b", 3}}},
        {"x*x", {{"x", 3}}, 16, 0, {{"x", 3}}},
        // A zero derivative leaves its variable alone rather than making it infinite.
        {"a*b+1", {{"a", 0}, {"b", 0}}, 5, 0, {{"a", 0}, {"b", 0}}},
        {"2+3", {}, 9, 0, {}},
        {"2*a", {{"a", 3}}, 10, 1, {{"a", 5}}},
    };
    for (const Case& c : cases) {
        CVariableArray arr;
        for (auto& [n, v] : c.before)
            SetVar(arr, n, v);
        CEquationParser p(CGenString(c.text), &arr);
        ASSERT_NE(p.Build(), nullptr) << c.text;
        // Returns 1 when variables were moved and 0 when nothing was. A 1 does not promise that
        // the target is met: in hip+2 the constant's share of the missing 8 is dropped, so hip
        // gains 8*90/92 and the sum stays a little below 100.
        EXPECT_EQ(p.SetVariableDeltas(c.target), c.result) << c.text;
        for (auto& [n, v] : c.after)
            EXPECT_NEAR(Val(arr, n), v, 1e-12) << c.text << " " << n;
        // Goes through the whole array, constants included, to catch a division by a zero value or
        // derivative.
        for (int i = 0; i < arr.GetSize(); ++i)
            EXPECT_TRUE(std::isfinite(arr.GetVar(i)->GetValue())) << c.text;
    }
    // The derivative of each solved variable is kept with it.
    CVariableArray arr;
    SetVar(arr, "a", 1);
    SetVar(arr, "b", 1);
    CEquationParser p(CGenString("a+3*b"), &arr);
    ASSERT_NE(p.Build(), nullptr);
    // The value is 1 + 3 = 4, so 4 is missing. Term a takes 1 of it and 3*b takes 3, which the
    // derivative 3 turns into a step of 1. Both variables end at 2, and 2 + 6 = 8.
    EXPECT_EQ(p.SetVariableDeltas(8), 1);
    EXPECT_EQ(arr.Find(CGenString("a"))->GetDerivative(), 1.0);
    EXPECT_EQ(arr.Find(CGenString("b"))->GetDerivative(), 3.0);
    EXPECT_NEAR(p.Evaluate(), 8, 1e-12);
}

TEST(Expression, InitialValuesForNewVariables)
{
    CVariableArray arr;
    SetVar(arr, "c", 4);
    CEquationParser p(CGenString("a+b+c"), &arr);
    ASSERT_NE(p.Build(), nullptr);
    // Only names that came in with the latest build are set. The known c = 4 stays, and the
    // remaining 6 is split evenly between a and b.
    EXPECT_EQ(p.SetInitialVariableVals(10), 1);
    EXPECT_EQ(Val(arr, "a"), 3.0);
    EXPECT_EQ(Val(arr, "b"), 3.0);
    EXPECT_EQ(Val(arr, "c"), 4.0);
    EXPECT_EQ(arr.Find(CGenString("a"))->GetDerivative(), 1.0);
    // Built again, nothing is new.
    ASSERT_NE(p.Build(), nullptr);
    EXPECT_EQ(p.SetInitialVariableVals(20), 0);
    // A new name with a zero derivative stays rather than becoming infinite.
    CEquationParser q(CGenString("x*y"), &arr);
    ASSERT_NE(q.Build(), nullptr);
    EXPECT_EQ(q.SetInitialVariableVals(6), 0);
    EXPECT_EQ(Val(arr, "x"), 0.0);
}

TEST(Expression, CopiesOwnTheirTrees)
{
    Abc env;
    auto p = std::make_unique<CEquationParser>(CGenString("a*b+c"), &env.arr);
    ASSERT_NE(p->Build(), nullptr);
    CEquationParser copy(*p);
    CEquationParser assigned(CGenString("a"), &env.arr);
    assigned = *p;
    EXPECT_NE(copy.GetHead(), p->GetHead());
    // The original goes first, so both copies must have trees of their own. The variables are
    // still shared through env.arr: 3*4 + 5 = 17.
    p.reset();
    EXPECT_EQ(copy.Evaluate(), 17);
    EXPECT_EQ(assigned.Evaluate(), 17);
    EXPECT_EQ(copy.GetText(), CGenString("a*b+c"));
    EXPECT_EQ(copy.HasVariable(env.arr.Find(CGenString("c"))), 1);

    auto* tree = new CCalcNode();
    tree->SetVariable(env.arr.Find(CGenString("b")));
    // Built from a bare node, the parser has no text to parse and no array, yet it evaluates,
    // because the leaf points straight at b. The node is handed over; the test does not delete it.
    CEquationParser wrapped(tree);
    EXPECT_EQ(wrapped.Evaluate(), 4);
    EXPECT_EQ(wrapped.GetArray(), nullptr);
}

// CDimExpression

namespace {

// A variable array in millimetres holding a = 100 and b = 50 (mm).
struct MmEnv {
    MmEnv()
    {
        CUnitInputOutput mm;
        // Unit 0 is millimetres. Values are stored in the array's unit and converted by
        // CDimExpression, so the 100 below is read there as 10.0.
        mm.SetUnit(0);
        arr.SetUnits(mm);
        SetVar(arr, "a", 100);
        SetVar(arr, "b", 50);
    }
    CVariableArray arr;
};

}  // namespace

TEST(DimExpression, AtomCounts)
{
    // Counts the leaves of the tree, not distinct names: x*x has 2, and -x also has 2, since the
    // sign brings in the constant 0. Texts that give no tree count 0.
    const std::pair<const char*, int> cases[] = {
        {"x", 1}, {"(x)", 1}, {"x*x", 2}, {"-x", 2}, {"2", 1}, {"a+b*2", 3}, {"", 0}, {"((x", 0}, {"#", 0},
    };
    for (auto [text, n] : cases) {
        CDimExpression e;
        e.SetText(CGenString(text));
        // Counting works before any array is known and leaves the expression unbuilt, as the null
        // parser shows.
        EXPECT_EQ(e.GetNumVars(), n) << text;
        EXPECT_EQ(e.GetParser(), nullptr);
        CVariableArray arr;
        // A second object, so the count taken above cannot stand in for the one that comes from
        // building.
        CDimExpression built;
        built.SetText(CGenString(text));
        built.AddVarsToArray(&arr);
        EXPECT_EQ(built.GetNumVars(), n) << text;
        EXPECT_EQ(built.GetParser() != nullptr, n > 0) << text;
    }
}

TEST(DimExpression, EvaluatesInCentimetres)
{
    MmEnv env;
    CDimExpression e;
    e.SetNewVal(7.5);
    e.SetText(CGenString("a+b"));
    EXPECT_EQ(e.Evaluate(), 7.5);  // unbuilt: the stored value
    e.AddVarsToArray(&env.arr);
    EXPECT_EQ(e.GetNumVars(), 2);
    // 100 mm and 50 mm make 150 mm, which is 15.0 cm.
    EXPECT_DOUBLE_EQ(e.Evaluate(), 15.0);
    CDimExpression single;
    single.SetText(CGenString("A"));
    single.AddVarsToArray(&env.arr);
    EXPECT_EQ(single.GetSingleVariable(), env.arr.Find(CGenString("a")));
    EXPECT_DOUBLE_EQ(single.Evaluate(), 10.0);
    EXPECT_EQ(single.HasVariable(env.arr.Find(CGenString("a"))), 1);
    EXPECT_EQ(single.HasVariable(env.arr.Find(CGenString("b"))), 0);
    // After clearing, the count is 0 although the text is still "A"; it is not taken from the text
    // again.
    single.ClearParser();
    EXPECT_EQ(single.GetNumVars(), 0);
    EXPECT_EQ(single.HasVariable(env.arr.Find(CGenString("a"))), 0);
}

TEST(DimExpression, MeasuredValuesMoveTheVariables)
{
    MmEnv env;
    CDimExpression single;
    single.SetText(CGenString("a"));
    single.AddVarsToArray(&env.arr);
    // The measured 12.0 cm is stored as 120 mm. A lone variable takes the whole value, with
    // nothing to share out.
    EXPECT_EQ(single.ExpressionValChange(12.0), 1);
    EXPECT_DOUBLE_EQ(Val(env.arr, "a"), 120.0);

    CDimExpression sum;
    sum.SetText(CGenString("a+b"));
    sum.AddVarsToArray(&env.arr);  // a = 120, b = 50
    // 34.0 cm is 340 mm and the sum stands at 170, so 170 is missing. Shared 120 to 50, it takes a
    // to 240 and b to 100.
    EXPECT_EQ(sum.ExpressionValChange(34.0), 1);
    EXPECT_NEAR(Val(env.arr, "a") + Val(env.arr, "b"), 340.0, 1e-9);
    EXPECT_NEAR(Val(env.arr, "a"), 120 + 170 * 120.0 / 170, 1e-9);

    // A dependent variable solves its own expression first.
    CVariable* half = env.arr.AddDependancyVar(CGenString("half"), CGenString("a/2"));
    ASSERT_NE(half, nullptr);
    CDimExpression viaHalf;
    viaHalf.SetText(CGenString("half"));
    viaHalf.AddVarsToArray(&env.arr);
    // The wanted 10.0 cm is 100 mm for half. Its own formula a/2 currently gives 240/2 = 120, so a
    // drops to 200, and half itself is updated as well.
    EXPECT_EQ(viaHalf.ExpressionValChange(10.0), 1);
    EXPECT_NEAR(half->GetValue(), 100.0, 1e-9);
    EXPECT_NEAR(Val(env.arr, "a"), 200.0, 1e-9);

    // A constant never moves: other expressions share it.
    CDimExpression constant;
    constant.SetText(CGenString("5"));
    constant.AddVarsToArray(&env.arr);
    EXPECT_EQ(constant.ExpressionValChange(3.0), 0);
    // Both ways of setting a value return 0 for a constant and leave the shared entry at 5.
    EXPECT_EQ(constant.SetNewVariablesVal(3.0), 0);
    EXPECT_EQ(Val(env.arr, "5"), 5.0);

    CDimExpression unbuilt;
    EXPECT_EQ(unbuilt.ExpressionValChange(1.0), 0);
    EXPECT_EQ(unbuilt.SetNewVariablesVal(1.0), 0);
}

TEST(DimExpression, ChangeExpression)
{
    MmEnv env;
    CDimExpression e;
    // The name of an existing variable: the dimension follows it.
    EXPECT_EQ(e.ChangeExpression(CGenString("B"), &env.arr, 99.0), 0);
    EXPECT_EQ(e.GetText(), CGenString("b"));
    // Compared as a C string too, because that comparison is case-sensitive: the text takes the
    // array's spelling "b" instead of the typed "B".
    EXPECT_STREQ(static_cast<char*>(e.GetText()), "b");
    // The existing 50 mm wins and the measurement of 99.0 is ignored. The return value 0 tells
    // that no variable was changed.
    EXPECT_DOUBLE_EQ(e.GetValue(), 5.0);
    EXPECT_EQ(e.GetNumVars(), 1);
    EXPECT_EQ(Val(env.arr, "b"), 50.0);
    // New names take their values from the measurement.
    EXPECT_EQ(e.ChangeExpression(CGenString("w/2"), &env.arr, 30.0), 1);
    // w is new, so it is solved from the measurement: 30.0 cm is 300 mm, and w/2 = 300 gives 600.
    EXPECT_DOUBLE_EQ(Val(env.arr, "w"), 600.0);
    EXPECT_DOUBLE_EQ(e.Evaluate(), 30.0);
    EXPECT_EQ(e.GetVariableArray(), &env.arr);
    // A text that does not parse leaves the expression unbuilt.
    EXPECT_EQ(e.ChangeExpression(CGenString("w/(2"), &env.arr, 30.0), 1);
    EXPECT_EQ(e.GetParser(), nullptr);
    EXPECT_EQ(e.GetNumVars(), 0);
}

TEST(DimExpression, CompareCopyAndBrackets)
{
    MmEnv env;
    CDimExpression x, y, z;
    x.SetText(CGenString("a"));
    y.SetText(CGenString("(A)"));
    z.SetText(CGenString("a*1"));
    for (CDimExpression* e : {&x, &y, &z})
        e->AddVarsToArray(&env.arr);
    // Brackets and case make no difference, as both texts lead to the same variable. a*1 has the
    // same value but is not a single variable, so it does not compare equal.
    EXPECT_EQ(x.CompareVar(y), 1);
    EXPECT_EQ(x.CompareVar(z), 0);
    CDimExpression unbuilt;
    // An unbuilt expression has no variable to compare, so it does not even match itself.
    EXPECT_EQ(unbuilt.CompareVar(unbuilt), 0);

    x.SetNote(CGenString("front"));
    x.SetNewVal(4.25);
    // A copy takes the text, note and value but neither the tree nor the array; AddVarsToArray has
    // to be called on it before it can follow variables. An atom count of -1 means not counted
    // yet.
    CDimExpression copy(&x);
    EXPECT_EQ(copy.GetText(), CGenString("a"));
    EXPECT_EQ(copy.GetNote(), CGenString("front"));
    EXPECT_EQ(copy.GetValue(), 4.25);
    EXPECT_EQ(copy.GetParser(), nullptr);
    EXPECT_EQ(copy.GetVariableArray(), nullptr);
    EXPECT_EQ(copy.GetAtomCount(), -1);
    // z was already built from "a*1"; assignment drops that tree, which would no longer fit the
    // new text.
    z = x;
    EXPECT_EQ(z.GetParser(), nullptr);
    EXPECT_EQ(z.GetText(), CGenString("a"));

    // Equal numbers of both brackets are not enough: ")a(" has one of each but closes before it
    // opens. Text without brackets, or no text, passes.
    const std::pair<const char*, int> brackets[] = {
        {"", 1}, {"(a)+(b)", 1}, {"a", 1}, {")a(", 0}, {"(a))", 0}, {"((a)", 0}, {"(a)(", 0},
    };
    for (auto [text, ok] : brackets) {
        CDimExpression e;
        e.SetText(CGenString(text));
        EXPECT_EQ(e.CheckBrackets(), ok) << text;
    }
    EXPECT_EQ(CDimExpression().CheckBrackets(), 1);
    EXPECT_EQ(CDimExpression().GetType(), OBJ_DIMEXPRESSION);
}

TEST(DimExpression, RecordInBothFormats)
{
    CDimExpression e;
    e.SetText(CGenString("a+b"));
    e.SetNote(CGenString("front"));
    e.SetNewVal(12.5);
    MmEnv env;
    // Built before storing to show that the tree and the variables leave no trace in the record.
    e.AddVarsToArray(&env.arr);
    for (bool compact : {false, true}) {
        // Both formats share the order of text, value, note and closing 999; the value's width is
        // what differs. 12.5 is exact as a float, so it survives the compact format unchanged.
        Bytes record = Cat({Str("a+b"), Dbl(compact, 12.5), Str("front"), I32(999)});
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { e.Store(f); }), record) << compact;

        ReadStream in(compact, record);
        CDimExpression back;
        back.SetText(CGenString("old"));
        // The target is already built from another text, so Load must also discard that tree and
        // its count.
        back.AddVarsToArray(&env.arr);
        back.Load(in.f());
        EXPECT_EQ(in.Left(), 0u);
        EXPECT_EQ(back.GetText(), CGenString("a+b"));
        EXPECT_EQ(back.GetNote(), CGenString("front"));
        EXPECT_EQ(back.GetValue(), 12.5);
        EXPECT_EQ(back.GetParser(), nullptr);
        EXPECT_EQ(back.GetAtomCount(), -1);

        // Cuts the record at each length from 0 to one byte short, so a read that breaks off in
        // any field, the closing tag included, must raise the same error.
        for (size_t n = 0; n < record.size(); ++n) {
            ReadStream cut(compact, Prefix(record, n));
            CDimExpression t;
            EXPECT_EQ(ErrorText([&] { t.Load(cut.f()); }), "Dim Expression read error") << n;
        }
        // Complete in length but with a wrong closing tag: the tag is checked, not just skipped.
        Bytes badTag = Cat({Str("a+b"), Dbl(compact, 12.5), Str("front"), I32(998)});
        ReadStream bad(compact, badTag);
        CDimExpression t;
        EXPECT_EQ(ErrorText([&] { t.Load(bad.f()); }), "Dim Expression read error");
    }
    // A text longer than the stream's 255 bytes is written as its first 255.
    CDimExpression longText;
    longText.SetText(CGenString(std::string(300, 'q').c_str()));
    Bytes written = Written(false, [&](CGenFile& f) { longText.Store(f); });
    // The value and note were never set and are still written, as 0 and an empty string.
    EXPECT_EQ(written, Cat({Str(std::string(255, 'q')), F64(0), Str(""), I32(999)}));
}
