// The tableau simplex on a table of small linear programs, judged by GLPK's glpsol
// (Debian glpk-utils): the same status and, when solved, the same optimum. Also the
// pivot rules that decide which of several optimal vertices comes back, the reports
// to the callback and the refused input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compact/simplex/LinearProgrammingSimplexMethod.h"
#include "geomcore/shared/AlgoException.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/Oracle.h"

namespace {

// Solves small maximization programs with the simplex class and with glpsol and compares the
// outcomes. A Program goes either through SolveOurs, which feeds its rows to the solver, or
// through LpText and SolveGlpk, which write it to a file, run the tool and read back its solution;
// both end in an Outcome with the same status codes. Further tests pin down which vertex is
// chosen, how the callback is reported to and obeyed, and what input is refused. The callback
// tests share global counters that have to be reset before each solve.
struct Row {
    ConstraintKind kind;
    double b;
    std::vector<double> a;
};

// Maximize the objective over variables that are all at least 0. The objective's length sets the
// number of variables, and each row's a must have that same length.
struct Program {
    std::string name;
    std::vector<double> objective;
    std::vector<Row> rows;
};

// A status of -1 means no answer was obtained. Solves stopped by the callback also put 3 or 4
// here. SolveGlpk leaves x empty, so only our own point can be checked against the rows.
struct Outcome {
    int status = -1;  // 0 optimal, 1 infeasible, 2 unbounded
    double objective = 0.0;
    std::vector<double> x;
};

// When the status is not 0, x keeps its filler and the objective computed from it means nothing,
// so callers look at the status first.
Outcome SolveOurs(const Program& p, CompactionCallback callback = nullptr)
{
    const int n = static_cast<int>(p.objective.size());
    LinearProgrammingSimplexMethod lp(n, p.objective.data());
    lp.SetCallback(callback);
    for (const Row& r : p.rows) {
        // AddConstraint reads one flat array: the right-hand side first, then a coefficient for
        // each variable.
        std::vector<double> row{r.b};
        row.insert(row.end(), r.a.begin(), r.a.end());
        lp.AddConstraint(r.kind, row.data());
    }
    Outcome o;
    // No feasible point has a negative coordinate, so an entry the solver failed to write shows up
    // in the x >= 0 check.
    o.x.assign(static_cast<std::size_t>(n), -1.0);
    o.status = lp.Calculate(o.x.data());
    // The objective is worked out from the returned point, so comparing it with glpsol's also
    // tests x and not just a value the solver claims.
    for (int k = 0; k < n; ++k)
        o.objective += p.objective[static_cast<std::size_t>(k)] * o.x[static_cast<std::size_t>(k)];
    return o;
}

bool HaveGlpsol() { return std::system("glpsol --version > /dev/null 2>&1") == 0; }

// Writes the sign apart from the magnitude, so -4 at k = 0 becomes " - 4 x1". Zero coefficients
// are written too, and variables count from 1.
void Term(std::ostringstream& s, double c, std::size_t k)
{
    s << (c < 0 ? " - " : " + ") << std::fabs(c) << " x" << k + 1;
}

std::string LpText(const Program& p)
{
    std::ostringstream s;
    // Seventeen significant digits let a double survive the trip through text, so both solvers get
    // the same numbers.
    s.precision(17);
    s << "Maximize\n obj:";
    for (std::size_t k = 0; k < p.objective.size(); ++k)
        Term(s, p.objective[k], k);
    s << "\nSubject To\n";
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        s << " r" << i + 1 << ":";
        for (std::size_t k = 0; k < p.rows[i].a.size(); ++k)
            Term(s, p.rows[i].a[k], k);
        s << (p.rows[i].kind == LessOrEqual   ? " <= "
              : p.rows[i].kind == MoreOrEqual ? " >= "
                                              : " = ")
          << p.rows[i].b << "\n";
    }
    // The added row repeats the bound on x1 and so leaves the feasible set as it was.
    if (p.rows.empty())
        s << " r0: x1 >= 0\n";  // the format needs a row
    s << "Bounds\n";
    for (std::size_t k = 0; k < p.objective.size(); ++k)
        s << " x" << k + 1 << " >= 0\n";
    s << "End\n";
    return s.str();
}

// glpsol's simplex without presolving; its solution file's "s bas" line gives the
// primal and dual status and the objective.
Outcome SolveGlpk(const Program& p, const std::string& folder)
{
    const std::string lp = folder + "/p.lp", sol = folder + "/p.sol";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before glpsol opens it.
    std::ofstream(lp) << LpText(p);
    // A solution left from an earlier run in the same folder must not be read as this one's.
    std::remove(sol.c_str());
    const std::string command = "glpsol --nopresol --lp " + lp + " -w " + sol + " > /dev/null 2>&1";
    // The status stays -1 if the command fails or the solution file has no "s bas" line; the
    // caller asserts on that.
    Outcome o;
    if (std::system(command.c_str()) != 0)
        return o;
    std::ifstream in(sol);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("s bas", 0) != 0)
            continue;
        std::istringstream f(line.substr(5));
        int m = 0, n = 0;
        char primal = 0, dual = 0;
        f >> m >> n >> primal >> dual >> o.objective;
        // An 'f' marks a feasible side. Both feasible means optimal, primal feasible alone is
        // taken as unbounded, and anything else as infeasible.
        o.status = primal == 'f' && dual == 'f' ? 0 : primal == 'f' ? 2 : 1;
    }
    return o;
}

// Hand-written edge cases come first, then 40 generated programs. In mixed_kinds, x1 = x2 + 1
// turns the other two rows into 1.25 <= x2 <= 1.5, so the optimum is (2.5, 1.5) with value 10.5.
std::vector<Program> LpTable()
{
    std::vector<Program> t = {
        {"mixed_kinds", {3, 2}, {{LessOrEqual, 4, {1, 1}}, {MoreOrEqual, 6, {1, 3}}, {Equal, 1, {1, -1}}}},
        {"only_less",
         {3, 5},
         {{LessOrEqual, 4, {1, 0}}, {LessOrEqual, 12, {0, 2}}, {LessOrEqual, 18, {3, 2}}}},
        {"infeasible", {1, 0}, {{LessOrEqual, 4, {1, 1}}, {MoreOrEqual, 5, {1, 1}}}},
        {"infeasible_equal", {1, 1}, {{Equal, 1, {1, 1}}, {Equal, 2, {1, 1}}}},
        {"unbounded", {1, 0}, {{LessOrEqual, 4, {1, -1}}}},
        {"unbounded_after_phase_one", {0, 1}, {{MoreOrEqual, 2, {1, 1}}, {LessOrEqual, 3, {1, 0}}}},
        // Beale's example, which cycles under the largest-coefficient rule without a
        // tie-break.
        {"degenerate_beale",
         {0.75, -20, 0.5, -6},
         {{LessOrEqual, 0, {0.25, -8, -1, 9}},
          {LessOrEqual, 0, {0.5, -12, -0.5, 3}},
          {LessOrEqual, 1, {0, 0, 1, 0}}}},
        {"equal_rows", {1, 2}, {{Equal, 2, {1, 1}}, {Equal, 2, {1, 1}}, {LessOrEqual, 5, {1, 0}}}},
        {"equal_rows_scaled",
         {1, -1, 1},
         {{Equal, 3, {1, 1, 1}}, {Equal, 6, {2, 2, 2}}, {MoreOrEqual, 1, {0, 1, 0}}}},
        {"ratio_ties",
         {1, 1},
         {{LessOrEqual, 2, {1, 1}}, {LessOrEqual, 2, {1, 0}}, {LessOrEqual, 2, {0, 1}}}},
        {"ratio_ties_more",
         {2, 1, 1},
         {{LessOrEqual, 4, {1, 1, 0}},
          {LessOrEqual, 4, {1, 0, 1}},
          {MoreOrEqual, 1, {1, 1, 1}},
          {LessOrEqual, 4, {1, 0, 0}}}},
        {"zero_rhs_more", {0, 1}, {{MoreOrEqual, 0, {1, -1}}, {LessOrEqual, 10, {1, 1}}}},
        {"objective_nonpositive", {-1, 0}, {{MoreOrEqual, 1, {1, 1}}}},
        {"equal_only", {1, 1, -1}, {{Equal, 4, {1, 2, 0}}, {Equal, 1, {0, 1, 1}}}},
        {"no_rows", {-1, -2}, {}},
    };
    // Random programs of the compaction's shape: bounded moves and two-variable rows.
    std::mt19937 rng(11);
    // The right-hand sides start at 0 because AddConstraint refuses negative ones. Integer
    // coefficients in a narrow range make ties and degenerate vertices likely.
    std::uniform_int_distribution<int> coefficient(-4, 4), rhs(0, 9), kind(0, 5), size(2, 6);
    for (int r = 0; r < 40; ++r) {
        Program p{"random_" + std::to_string(r), {}, {}};
        // This gives 2 to 6 variables and 3 to 7 rows, before any box rows.
        const int n = size(rng), m = size(rng) + 1;
        for (int k = 0; k < n; ++k)
            p.objective.push_back(coefficient(rng));
        for (int i = 0; i < m; ++i) {
            // The second condition draws a fresh number, so the kinds come out as about 1/2 less,
            // 1/3 more and 1/6 equal. Adding or reordering draws changes every program generated
            // after that point.
            Row row{kind(rng) < 3   ? LessOrEqual
                    : kind(rng) < 4 ? MoreOrEqual
                                    : Equal,
                    static_cast<double>(rhs(rng)),
                    {}};
            for (int k = 0; k < n; ++k)
                row.a.push_back(coefficient(rng));
            p.rows.push_back(row);
        }
        for (int k = 0; k < n; ++k) {  // a box for most of them
            // Programs 3, 7, 11 and so on, ten of the 40, get no box and may turn out unbounded.
            // In the others every variable is at most 10, which rules that out.
            if (r % 4 == 3)
                break;
            Row box{LessOrEqual, 10.0, std::vector<double>(static_cast<std::size_t>(n), 0.0)};
            box.a[static_cast<std::size_t>(k)] = 1;
            p.rows.push_back(box);
        }
        t.push_back(p);
    }
    return t;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Program. Failure messages then show the name instead of the raw bytes of the struct.
void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

class SimplexTable : public testing::TestWithParam<Program> {};

}  // namespace

// Only the status and the optimum are compared with glpsol, not the points, because several
// vertices can share one optimum. Our own point is instead checked against each row and for sign.
TEST_P(SimplexTable, StatusAndOptimumAsGlpsol)
{
    if (!HaveGlpsol())
        ORACLE_MISSING("glpsol not installed (Debian glpk-utils)");
    const Program& p = GetParam();
    platform::testing::TempFolder folder("compact-lp");
    const Outcome glpk = SolveGlpk(p, folder.Path().string());
    ASSERT_GE(glpk.status, 0) << "glpsol gave no solution file";
    const Outcome ours = SolveOurs(p);
    ASSERT_EQ(ours.status, glpk.status);
    // An infeasible or unbounded program has no optimal point, so agreement on the status is all
    // there is to test.
    if (ours.status != 0)
        return;
    // The tolerance is relative for large optima and falls back to an absolute 1e-9 when the
    // optimum is below 1 in size.
    EXPECT_NEAR(ours.objective, glpk.objective, 1e-9 * std::max(1.0, std::fabs(glpk.objective)));
    for (const Row& r : p.rows) {
        double s = 0.0;
        for (std::size_t k = 0; k < r.a.size(); ++k)
            s += r.a[k] * ours.x[k];
        // An Equal row passes this condition and the next, so it is held from both sides.
        if (r.kind != MoreOrEqual) {
            EXPECT_LE(s, r.b + 1e-9);
        }
        if (r.kind != LessOrEqual) {
            EXPECT_GE(s, r.b - 1e-9);
        }
    }
    // No tolerance here: even a tiny negative value from rounding counts as a failure.
    for (double v : ours.x)
        EXPECT_GE(v, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Programs, SimplexTable, testing::ValuesIn(LpTable()),
                         [](const testing::TestParamInfo<Program>& i) { return i.param.name; });

// Among several optimal vertices the rules decide: the entering column is the first
// of equal coefficients, and only the order within a kind counts, not how the kinds
// were interleaved.
TEST(Simplex, PivotRulesChooseTheVertex)
{
    // Every point with x1 + x2 = 1 is optimal; (1, 0) comes back because x1 enters first.
    EXPECT_EQ(SolveOurs({"", {1, 1}, {{LessOrEqual, 1, {1, 1}}}}).x, (std::vector<double>{1, 0}));
    // A duplicate row ties in the ratio test, and the tie must not change the vertex.
    EXPECT_EQ(SolveOurs({"", {1, 1}, {{LessOrEqual, 1, {1, 1}}, {LessOrEqual, 1, {1, 1}}}}).x,
              (std::vector<double>{1, 0}));
    // Programs a and b hold the same three rows, one of each kind, added in a different order.
    const Program a{
        "", {1, 1, 0}, {{MoreOrEqual, 1, {0, 0, 1}}, {LessOrEqual, 2, {1, 1, 0}}, {Equal, 1, {1, 0, 1}}}};
    const Program b{
        "", {1, 1, 0}, {{LessOrEqual, 2, {1, 1, 0}}, {Equal, 1, {1, 0, 1}}, {MoreOrEqual, 1, {0, 0, 1}}}};
    EXPECT_EQ(SolveOurs(a).x, SolveOurs(b).x);
    // Phase one ends with x3 = 1 basic, x1 = 0; phase two enters x1 first (ties keep
    // the earlier column), which the = row holds at 0, then x2.
    EXPECT_EQ(SolveOurs(a).x, (std::vector<double>{0, 2, 1}));
}

namespace {

// The callback is a plain function without an argument for the test's own data, so its counters
// and its scripted answer live in globals.
int g_reports = 0;
int g_answer = 0;
int g_answerAt = 0;
std::vector<int> g_progress;

int32_t CountingCallback(CompactionProgress* block)
{
    ++g_reports;
    g_progress.push_back(block->progress);
    EXPECT_EQ(block->reserved, 1);
    EXPECT_EQ(block->stopCode, 0) << "cleared before every call";
    // The answer is given from report g_answerAt onwards, not just once, so a solver that ignored
    // it the first time would meet it again at the next report.
    if (g_reports >= g_answerAt)
        block->stopCode = g_answer;
    return 0;
}

// Call this before every solve with CountingCallback; otherwise the reports of the previous solve
// are still counted and the answer comes too early.
void ResetCallback(int answer, int at)
{
    g_reports = 0;
    g_answer = answer;
    g_answerAt = at;
    g_progress.clear();
}

}  // namespace

// A stop request in the first report has no effect, while one in the second ends the solve with a
// status that depends on the code given.
TEST(Simplex, ReportsOnlyInPhaseOneAndStopsAtTheSecond)
{
    // With only <= rows and right-hand sides of at least 0, the origin is already feasible, so
    // there are no phase-one pivots to report after the first call.
    const Program less{
        "", {3, 5}, {{LessOrEqual, 4, {1, 0}}, {LessOrEqual, 12, {0, 2}}, {LessOrEqual, 18, {3, 2}}}};
    ResetCallback(5, 1);
    EXPECT_EQ(SolveOurs(less, CountingCallback).status, 0) << "the first report is not acted upon";
    EXPECT_EQ(g_reports, 1);

    const Program more{
        "", {1, 1}, {{MoreOrEqual, 1, {1, 0}}, {MoreOrEqual, 1, {0, 1}}, {LessOrEqual, 5, {1, 1}}}};
    // Answer 0 asks for no stop, so this run counts the reports of an undisturbed solve.
    ResetCallback(0, 1000);
    EXPECT_EQ(SolveOurs(more, CountingCallback).status, 0);
    EXPECT_EQ(g_reports, 3) << "one report and one after each of the two phase-one pivots";
    EXPECT_EQ(g_progress, (std::vector<int>{0, 0, 0}));
    // A time limit comes back as status 3, while a user stop and lack of memory both come back as
    // 4.
    const struct {
        int answer, result;
    } stops[] = {{CompactionTimeLimit, 3}, {CompactionUserStop, 4}, {CompactionNoMemory, 4}};
    for (const auto& s : stops) {
        ResetCallback(s.answer, 2);
        EXPECT_EQ(SolveOurs(more, CountingCallback).status, s.result) << s.answer;
        EXPECT_EQ(g_reports, 2) << "stopped after one pivot";
    }
}

// With no positive coefficient nothing can improve on the origin, so the solve ends without a
// pivot. The 7.0 filler shows that x really is overwritten with zeros.
TEST(Simplex, ObjectiveWithoutPositiveCoefficientEndsAtOnce)
{
    LinearProgrammingSimplexMethod lp(2, std::vector<double>{0, 0}.data());
    const double row[] = {3, 1, 1};
    lp.AddConstraint(LessOrEqual, row);
    std::vector<double> x(2, 7.0);
    EXPECT_EQ(lp.Calculate(x.data()), 0);
    EXPECT_EQ(lp.PivotCount(), 0);
    EXPECT_EQ(x, (std::vector<double>{0, 0}));
}

TEST(Simplex, RefusedInput)
{
    EXPECT_THROW(LinearProgrammingSimplexMethod(0, nullptr), AlgoException);
    // EXPECT_THROW checks only the type, so the value of the exception is examined in a handler.
    try {
        LinearProgrammingSimplexMethod(-1, nullptr);
    } catch (AlgoException e) {
        EXPECT_EQ(e, AlgoInvalidInput);
    }
    LinearProgrammingSimplexMethod lp(1, std::vector<double>{1}.data());
    const double negative[] = {-1, 1};
    try {
        lp.AddConstraint(MoreOrEqual, negative);
        // Reached only if AddConstraint returns normally.
        ADD_FAILURE() << "a negative right-hand side was taken";
    } catch (AlgoException e) {
        EXPECT_EQ(e, AlgoInvalidInput);
    }
    // A solve that fails leaves the solution alone.
    const double more[] = {5, 1}, less[] = {4, 1};
    // The same object is used on after the refused row. x1 >= 5 and x1 <= 4 contradict each other,
    // so Calculate gives 1 and x keeps its 42.
    lp.AddConstraint(MoreOrEqual, more);
    lp.AddConstraint(LessOrEqual, less);
    double x = 42.0;
    EXPECT_EQ(lp.Calculate(&x), 1);
    EXPECT_EQ(x, 42.0);
}

// Every kind stores its row as b followed by the negated coefficients.
TEST(Simplex, StoredRowsNegateTheCoefficients)
{
    // The row {5, 1, 0} is stored as {5, -1, 0}: b keeps its sign. A zero negated to -0.0 still
    // compares equal to 0.
    for (ConstraintKind kind : {LessOrEqual, MoreOrEqual, Equal}) {
        LinearProgrammingSimplexMethod lp(2, std::vector<double>{1, 1}.data());
        const double row[] = {5, 1, 0};
        lp.AddConstraint(kind, row);
        EXPECT_EQ(lp.StoredRows(kind), (std::vector<double>{5, -1, 0})) << kind;
        // The row must be in its own kind's storage only, so the other two have to be empty.
        for (ConstraintKind other : {LessOrEqual, MoreOrEqual, Equal})
            EXPECT_TRUE(other == kind || lp.StoredRows(other).empty()) << kind << " " << other;
    }
}
