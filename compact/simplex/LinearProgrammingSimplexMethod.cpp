/*
 * Maximises a linear objective over variables that are zero or more, under ≤, ≥ and = rows, with
 * the two-phase simplex method. Constraints are collected as sparse rows; a solve copies them into
 * a tableau, finds a feasible basis in phase one and improves the objective from there in phase
 * two. Both phases repeat the same cycle: choose an entering column, choose a leaving row, pivot,
 * swap the two variables. The tableau, the objective rows and the two variable maps are shared
 * state and must change together, and the row entries must stay sorted by column because lookups
 * search them by halves.
 */
#include "compact/simplex/LinearProgrammingSimplexMethod.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "geomcore/shared/AlgoException.h"

namespace {

// Pivot column entries above -1e-6 are passed over in the ratio tests, which keeps 1 / pivot from
// growing huge. Phase one also treats an auxiliary value within this distance of 0 as 0.
constexpr double kPivotTolerance = 1e-6;
// Pivots in a row that leave the phase's objective where it was, after which the entering
// column and the leaving row are chosen by the smallest variable (Bland's rule) until the
// objective moves again. The largest-coefficient rule with its tie-break among equal ratios
// cannot cycle in exact arithmetic, but ratios that differ in their last digits are no tie
// to it, and a degenerate tableau can then pivot round the same bases for ever; the
// smallest-variable rule ends.
constexpr int kStalledPivots = 50;

// The threshold is relative for large values and absolute below 1: from 1000 the objective has to
// move by more than 1e-9, from 0.5 by more than 1e-12.
bool Moved(double before, double after)
{
    return std::fabs(after - before) > 1e-12 * std::max(1.0, std::fabs(before));
}

// Gives callers one exception for both ways in which a container can fail to grow.
template <typename F>
void Allocating(F&& f)
{
    try {
        f();
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    } catch (const std::length_error&) {
        throw AlgoNoMemory;
    }
}

}  // namespace

// Column 0 of each row is the constant and variable k sits in column k + 1, hence the extra width.
// A count of zero or less gives width 0, so a negative value is never converted to a size before
// the throw.
LinearProgrammingSimplexMethod::LinearProgrammingSimplexMethod(int32_t variableCount, const double* objective)
    : variableCount(variableCount), width(variableCount > 0 ? static_cast<std::size_t>(variableCount) + 1 : 0)
{
    if (variableCount <= 0)
        throw AlgoInvalidInput;
    Allocating([&] {
        this->objective.assign(width, 0.0);
        auxiliary.assign(width, 0.0);
        columnVariable.resize(static_cast<std::size_t>(variableCount));
        admissible.resize(static_cast<std::size_t>(variableCount));
    });
    for (int32_t k = 0; k < variableCount; ++k) {
        // Element 0 stays 0: it is the objective's value at the start, where the variables are all
        // 0.
        this->objective[static_cast<std::size_t>(k) + 1] = objective[k];
        columnVariable[static_cast<std::size_t>(k)] = k;
        admissible[static_cast<std::size_t>(k)] = k;
    }
}

// A row is stored solved for its own basic variable. x0 + 2·x1 ≤ 4 arrives as {4, 1, 2} and is
// kept as 4, -1, -2, meaning slack = 4 - x0 - 2·x1. The right side must not be negative because it
// is that variable's starting value. Zeros are left out, and filling in rising k gives the sorted
// order that Find needs.
void LinearProgrammingSimplexMethod::AddConstraint(ConstraintKind kind, const double* row)
{
    if (row[0] < 0.0)
        throw AlgoInvalidInput;
    std::vector<SparseRow>& rows = kind == LessOrEqual   ? lessRows
                                   : kind == MoreOrEqual ? moreRows
                                                         : equalRows;
    Allocating([&] {
        SparseRow stored;
        for (std::size_t k = 0; k < width; ++k)
            if (row[k] != 0.0)
                stored.push_back({static_cast<int32_t>(k), k == 0 ? row[0] : -row[k]});
        rows.push_back(std::move(stored));
    });
}

// Row after row, width values each, with the signs as stored, so the coefficients come out negated
// against what AddConstraint was given.
std::vector<double> LinearProgrammingSimplexMethod::StoredRows(ConstraintKind kind) const
{
    const std::vector<SparseRow>& rows = kind == LessOrEqual   ? lessRows
                                         : kind == MoreOrEqual ? moreRows
                                                               : equalRows;
    std::vector<double> out(rows.size() * width, 0.0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const Entry& e : rows[i])
            out[i * width + static_cast<std::size_t>(e.column)] = e.value;
    return out;
}

// A missing entry reads as 0. The const_cast only serves to share Find; nothing is written through
// the pointer.
double LinearProgrammingSimplexMethod::At(int32_t i, std::size_t k) const
{
    const double* v = Find(const_cast<SparseRow&>(tableau[static_cast<std::size_t>(i)]), k);
    return v != nullptr ? *v : 0.0;
}

double* LinearProgrammingSimplexMethod::Find(SparseRow& r, std::size_t k)
{
    const auto at = std::lower_bound(r.begin(), r.end(), static_cast<int32_t>(k),
                                     [](const Entry& e, int32_t c) { return e.column < c; });
    return at != r.end() && at->column == static_cast<int32_t>(k) ? &at->value : nullptr;
}

// The buffer is shared, so the returned pointer shows this row only until the next call.
const double* LinearProgrammingSimplexMethod::Dense(int32_t i)
{
    std::fill(dense.begin(), dense.end(), 0.0);
    for (const Entry& e : tableau[static_cast<std::size_t>(i)])
        dense[static_cast<std::size_t>(e.column)] = e.value;
    return dense.data();
}

// Returns 0 with the solution filled in, 1 when no point meets the constraints, 2 when no row
// limits the entering variable, and 3 or 4 when the callback stopped the solve. The solution array
// is written only for 0.
int32_t LinearProgrammingSimplexMethod::Calculate(double* solution)
{
    lessCount = static_cast<int32_t>(lessRows.size());
    moreCount = static_cast<int32_t>(moreRows.size());
    equalCount = static_cast<int32_t>(equalRows.size());
    rowCount = lessCount + moreCount + equalCount;
    Allocating([&] {
        tableau.clear();
        tableau.reserve(static_cast<std::size_t>(rowCount));
        // Pivots rewrite the tableau, so it works on copies. The order less, more, equal is relied
        // on below: a row's kind follows from its index.
        tableau.insert(tableau.end(), lessRows.begin(), lessRows.end());
        tableau.insert(tableau.end(), moreRows.begin(), moreRows.end());
        tableau.insert(tableau.end(), equalRows.begin(), equalRows.end());
        rowVariable.resize(static_cast<std::size_t>(rowCount));
        openArtificial.assign(static_cast<std::size_t>(moreCount), 1);
        pivotEntries.reserve(width);
        dense.assign(width, 0.0);
    });
    // Numbers the basic variables after the real ones, in row order. With 3 variables and 2 less,
    // 1 more and 1 equal row, the slacks are 3 and 4, the more row has 5 and the equal row 6.
    // Phase one tells from this number what kind of variable leaves.
    for (int32_t i = 0; i < rowCount; ++i)
        rowVariable[static_cast<std::size_t>(i)] = variableCount + i;
    pivotCount = 0;

    if (const int32_t r = PhaseOne())
        return r;
    if (const int32_t r = PhaseTwo())
        return r;

    // A variable still heading a column is outside the basis and therefore 0; one heading a row
    // has that row's constant as its value.
    for (int32_t k = 0; k < variableCount; ++k)
        if (columnVariable[static_cast<std::size_t>(k)] < variableCount)
            solution[columnVariable[static_cast<std::size_t>(k)]] = 0.0;
    for (int32_t i = 0; i < rowCount; ++i)
        if (rowVariable[static_cast<std::size_t>(i)] < variableCount)
            solution[rowVariable[static_cast<std::size_t>(i)]] = At(i, 0);
    return 0;
}

// kp is the column without the constant, so its coefficient is row[kp + 1]. bmax keeps its sign
// even when magnitudes are compared: of 2 and -5 the plain search gives 2, the absolute one -5.
// Ties keep the earlier admissible column, and kp is -1 when none is left.
void LinearProgrammingSimplexMethod::MaxColumn(const double* row, bool byAbsolute, int32_t* kp,
                                               double* bmax) const
{
    if (admissible.empty()) {
        *kp = -1;
        *bmax = 0.0;
        return;
    }
    *kp = admissible.front();
    *bmax = row[*kp + 1];
    for (std::size_t n = 1; n < admissible.size(); ++n) {
        const int32_t c = admissible[n];
        const double v = row[c + 1];
        const bool better = byAbsolute ? std::fabs(v) - std::fabs(*bmax) > 0.0 : v - *bmax > 0.0;
        if (better) {
            *kp = c;
            *bmax = v;
        }
    }
}

// Finds the row whose basic variable reaches 0 first as the entering one grows. For rows 4 - 2x
// and 3 - x the ratios are 2 and 3, so the first row leaves. The result is -1 when no row sets a
// limit.
int32_t LinearProgrammingSimplexMethod::PivotRow(int32_t j) const
{
    int32_t ip = -1;
    double q1 = 0.0, pj = 0.0;
    for (int32_t i = 0; i < rowCount; ++i) {
        const double rj = At(i, static_cast<std::size_t>(j));
        if (!(rj < -kPivotTolerance))
            continue;
        const double q = -At(i, 0) / rj;
        if (ip < 0 || q < q1) {
            ip = i;
            q1 = q;
            pj = rj;
        } else if (q == q1) {
            // Degenerate: the row whose ratios first fall below the other's. Where
            // neither row has an entry both ratios are 0.
            const SparseRow& p = tableau[static_cast<std::size_t>(ip)];
            const SparseRow& r = tableau[static_cast<std::size_t>(i)];
            auto a = p.begin(), b = r.begin();
            // The constants are skipped, as the tie in q already compared them.
            while (a != p.end() && a->column == 0)
                ++a;
            while (b != r.end() && b->column == 0)
                ++b;
            while (a != p.end() || b != r.end()) {
                const int32_t k = a == p.end()   ? b->column
                                  : b == r.end() ? a->column
                                                 : std::min(a->column, b->column);
                // Only the cursor standing on column k moves on, so the two sorted rows are walked
                // in step.
                const double pk = a != p.end() && a->column == k ? (a++)->value : 0.0;
                const double rk = b != r.end() && b->column == k ? (b++)->value : 0.0;
                const double qp = -pk / pj;
                const double q0 = -rk / rj;
                if (q0 != qp) {
                    // With pivot entries -1 and -2 and next entries 3 and 4 the ratios are 3 and
                    // 2, so row i takes over. pj has to follow ip, while q1 stays because the
                    // ratios are equal.
                    if (q0 < qp) {
                        ip = i;
                        pj = rj;
                    }
                    break;
                }
            }
        }
    }
    return ip;
}

// Solves row ip for the entering variable and substitutes it everywhere else. With the row 4 - 2x
// and the objective 3x, piv is -0.5: the row becomes 2 - 0.5s and the objective 6 - 1.5s, s being
// the variable that left. The caller swaps the two variable maps afterwards.
void LinearProgrammingSimplexMethod::Pivot(bool withAuxiliary, int32_t ip, int32_t j)
{
    ++pivotCount;
    SparseRow& p = tableau[static_cast<std::size_t>(ip)];
    const double piv = 1.0 / At(ip, static_cast<std::size_t>(j));
    const auto update = [&](double* r) {
        if (r[j] == 0.0)
            return;  // r[j] × piv stays 0 and so does every change
        r[j] *= piv;
        const double f = r[j];
        for (const Entry& e : p)
            if (e.column != j)
                r[e.column] -= e.value * f;
    };
    update(objective.data());
    if (withAuxiliary)
        update(auxiliary.data());
    for (int32_t i = 0; i < rowCount; ++i) {
        if (i == ip)
            continue;
        SparseRow& r = tableau[static_cast<std::size_t>(i)];
        double* rj = Find(r, static_cast<std::size_t>(j));
        // A row without the entering variable is not changed by the substitution.
        if (rj == nullptr || *rj == 0.0)
            continue;
        const double f = *rj * piv;
        // r − f·p over the pivot row's columns, r[j] becoming f.
        merged.clear();
        auto a = r.begin();
        // Merging two sorted rows keeps the result sorted. Entries that cancel to exactly 0 are
        // dropped, so the rows stay sparse.
        for (const Entry& e : p) {
            while (a != r.end() && a->column < e.column)
                merged.push_back(*a++);
            const bool has = a != r.end() && a->column == e.column;
            const double old = has ? (a++)->value : 0.0;
            const double v = e.column == j ? f : old - e.value * f;
            if (v != 0.0)
                merged.push_back({e.column, v});
        }
        merged.insert(merged.end(), a, r.end());
        // Hands the old storage to merged for the next row. p stays valid, since the pivot row
        // itself is never swapped.
        r.swap(merged);
    }
    // Comes last because the updates above need the pivot row's old values.
    for (Entry& e : p)
        e.value = e.column == j ? piv : -piv * e.value;
}

// Turns the column of an artificial variable that just left into that of the row's surplus, which
// counts the other way. The auxiliary objective holds the artificial with a share of -1, so 1 is
// added before the sign change: -1.5 becomes -0.5 and then 0.5.
void LinearProgrammingSimplexMethod::FlipColumn(int32_t j)
{
    auxiliary[static_cast<std::size_t>(j)] += 1.0;
    objective[static_cast<std::size_t>(j)] = -objective[static_cast<std::size_t>(j)];
    auxiliary[static_cast<std::size_t>(j)] = -auxiliary[static_cast<std::size_t>(j)];
    for (SparseRow& r : tableau)
        if (double* v = Find(r, static_cast<std::size_t>(j)))
            *v = -*v;
}

int32_t LinearProgrammingSimplexMethod::Report(int32_t progress)
{
    if (!callback)
        return 0;
    block.progress = progress;
    block.reserved = 1;
    // Cleared before the call so that a stop code left from an earlier report is not read again.
    block.stopCode = 0;
    callback(&block);
    if (block.stopCode == 0)
        return 0;
    return block.stopCode == CompactionTimeLimit ? 3 : 4;
}

int32_t LinearProgrammingSimplexMethod::PhaseOne()
{
    Report(0);  // the first report of a solve is not acted upon
    // With ≤ rows only, the slacks already form a feasible basis because the right sides are not
    // negative.
    if (moreCount + equalCount == 0)
        return 0;
    // Row by row (the tableau's own order); each column's sum still adds its rows in
    // turn.
    std::fill(auxiliary.begin(), auxiliary.end(), 0.0);
    // The auxiliary objective is minus the sum of the ≥ and = rows, and maximising it drives their
    // artificial variables to 0. A single row x ≥ 3, stored as 3 - x, gives -3 + x, so raising x
    // helps.
    for (int32_t i = lessCount; i < rowCount; ++i)
        for (const Entry& e : tableau[static_cast<std::size_t>(i)])
            auxiliary[static_cast<std::size_t>(e.column)] += e.value;
    for (double& a : auxiliary)
        a = -a;
    int64_t counter = 0;
    int stalled = 0;
    for (;;) {
        int32_t kp = -1;
        double bmax = 0.0;
        MaxColumn(auxiliary.data(), false, &kp, &bmax);
        int32_t ip = -1;
        // No column improves the auxiliary objective any more. If it is still clearly below 0,
        // some artificial variable cannot be removed and the constraints contradict each other.
        if (bmax < kPivotTolerance) {
            if (auxiliary[0] < -kPivotTolerance)
                return 1;
            if (auxiliary[0] < kPivotTolerance) {
                // Artificial variables of = rows still basic at 0 leave on any column.
                for (int32_t e = lessCount + moreCount; e < rowCount && ip < 0; ++e) {
                    // The row's own number is still there only while its artificial variable has
                    // never left the basis.
                    if (rowVariable[static_cast<std::size_t>(e)] != e + variableCount)
                        continue;
                    MaxColumn(Dense(e), true, &kp, &bmax);
                    if (bmax > 0.0)
                        ip = e;
                }
                if (ip < 0) {
                    for (int32_t m = 0; m < moreCount; ++m)
                        if (openArtificial[static_cast<std::size_t>(m)] == 1) {
                            // These rows still have their artificial variable basic at 0. Negating
                            // the row makes the surplus the basic variable instead, as phase two
                            // expects.
                            for (Entry& x : tableau[static_cast<std::size_t>(lessCount + m)])
                                x.value = -x.value;
                        }
                    return 0;
                }
            }
        }
        if (ip < 0) {
            if (stalled >= kStalledPivots) {
                kp = SmallestVariableColumn(auxiliary.data(), kPivotTolerance);
                ip = SmallestVariableRow(kp + 1);
            } else {
                ip = PivotRow(kp + 1);
            }
            if (ip < 0)
                return 2;
        }
        const double before = auxiliary[0];
        Pivot(true, ip, kp + 1);
        stalled = Moved(before, auxiliary[0]) ? 0 : stalled + 1;
        // Read before the swap below, which overwrites it with the entering variable.
        const int32_t leaving = rowVariable[static_cast<std::size_t>(ip)];
        if (leaving >= variableCount + lessCount + moreCount) {
            // The artificial variable of an = row must stay 0, so its column is struck from the
            // candidates and cannot enter again, in phase two either.
            for (std::size_t n = 0; n < admissible.size(); ++n)
                if (admissible[n] == kp) {
                    admissible.erase(admissible.begin() + static_cast<std::ptrdiff_t>(n));
                    break;
                }
            FlipColumn(kp + 1);
        } else if (leaving >= variableCount + lessCount &&
                   openArtificial[static_cast<std::size_t>(leaving - variableCount - lessCount)] == 1) {
            // The flag makes the change from artificial to surplus happen once per row; when the
            // surplus leaves later, the column already has the right sign.
            openArtificial[static_cast<std::size_t>(leaving - variableCount - lessCount)] = 0;
            FlipColumn(kp + 1);
        }
        std::swap(columnVariable[static_cast<std::size_t>(kp)], rowVariable[static_cast<std::size_t>(ip)]);
        // Progress rises by one every ten pivots and wraps after a thousand: counter 250 reports
        // 25, counter 1000 reports 0. The report follows the swap, so the maps match the tableau
        // if the solve stops here.
        const int32_t r = Report(static_cast<int32_t>((counter / 10) % 100));
        ++counter;
        if (r)
            return r;
    }
}

int32_t LinearProgrammingSimplexMethod::PhaseTwo()
{
    int stalled = 0;
    for (;;) {
        int32_t kp = -1;
        double bmax = 0.0;
        MaxColumn(objective.data(), false, &kp, &bmax);
        // No positive coefficient is left, so raising any admissible variable cannot improve the
        // objective.
        if (bmax <= 0.0)
            return 0;
        const bool bland = stalled >= kStalledPivots;
        // The limit 0.0 matches the test above, so a column is always found here.
        if (bland)
            kp = SmallestVariableColumn(objective.data(), 0.0);
        const int32_t ip = bland ? SmallestVariableRow(kp + 1) : PivotRow(kp + 1);
        if (ip < 0)
            return 2;
        const double before = objective[0];
        // The auxiliary row is no longer read in this phase and is left as it is.
        Pivot(false, ip, kp + 1);
        stalled = Moved(before, objective[0]) ? 0 : stalled + 1;
        std::swap(columnVariable[static_cast<std::size_t>(kp)], rowVariable[static_cast<std::size_t>(ip)]);
    }
}

// Compares the variables heading the columns, not the column positions, which pivots shuffle. The
// result is -1 when no coefficient exceeds least.
int32_t LinearProgrammingSimplexMethod::SmallestVariableColumn(const double* row, double least) const
{
    int32_t kp = -1;
    for (const int32_t c : admissible)
        if (row[c + 1] > least && (kp < 0 || columnVariable[static_cast<std::size_t>(c)] <
                                                 columnVariable[static_cast<std::size_t>(kp)]))
            kp = c;
    return kp;
}

// The same ratio test as PivotRow, but equal ratios go to the smallest variable number. Bland's
// rule needs column and row chosen by the same numbering, so this belongs with
// SmallestVariableColumn.
int32_t LinearProgrammingSimplexMethod::SmallestVariableRow(int32_t j) const
{
    int32_t ip = -1;
    double q1 = 0.0;
    for (int32_t i = 0; i < rowCount; ++i) {
        const double rj = At(i, static_cast<std::size_t>(j));
        if (!(rj < -kPivotTolerance))
            continue;
        const double q = -At(i, 0) / rj;
        if (ip < 0 || q < q1 ||
            (q == q1 &&
             rowVariable[static_cast<std::size_t>(i)] < rowVariable[static_cast<std::size_t>(ip)])) {
            ip = i;
            q1 = q;
        }
    }
    return ip;
}
