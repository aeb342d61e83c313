#pragma once
// A dense two-phase tableau simplex method: maximise an objective over non-negative
// variables subject to rows Σ a·x ≤ b, ≥ b or = b with b ≥ 0.
//
// The tableau holds the rows grouped by kind (≤ first, then ≥, then =), each group
// in the order the rows came. A stored row is (b, −a1, …, −aN); row i owns the slack
// or artificial variable N + i. Phase one drives the artificial variables out by
// maximising the negated sum of the ≥ and = rows, phase two maximises the
// objective. The entering column is the admissible column with the largest
// coefficient (ties keep the earlier column); the leaving row has the smallest
// ratio, an exact tie broken by comparing the two rows' ratios column by column,
// which keeps degenerate pivots from cycling where the ratios tie exactly. Where many
// pivots in a row leave the phase's objective unchanged, the smallest-variable rule
// (Bland's) chooses both until it moves again: ratios tied but for their last digits
// could otherwise cycle. Phase one reports to the run's callback after every pivot.
//
// The rows are kept sparse, as (column, value) entries in column order, the
// right-hand side being column 0: a compaction loop's rows name four variables at
// most, and its tableau stays sparse through the few pivots a loop takes, so memory
// and time follow the entries rather than rows x columns. A pivot changes only the
// rows with an entry in its column, and in those only the columns of the pivot row;
// each entry gets the arithmetic a dense tableau would give it.

#include <cstdint>
#include <vector>

#include "compact/compaction/CompactionTypes.h"

class LinearProgrammingSimplexMethod {
public:
    // N ≤ 0 throws AlgoException 6; objective has N coefficients.
    LinearProgrammingSimplexMethod(int32_t variableCount, const double* objective);

    void SetCallback(CompactionCallback callback) { this->callback = callback; }
    // row is (b, a1 … aN); b < 0 throws AlgoException 6.
    void AddConstraint(ConstraintKind kind, const double* row);

    // 0 solved (solution gets N values), 1 no feasible point, 2 no pivot row
    // (unbounded, or phase one cannot go on), 3 stopped by the callback with code 4,
    // 4 stopped with another code. Other results leave solution alone.
    int32_t Calculate(double* solution);

    int32_t VariableCount() const { return variableCount; }
    // The rows of one kind as stored, N + 1 values each: b, then −a1 … −aN.
    std::vector<double> StoredRows(ConstraintKind kind) const;
    const std::vector<double>& Objective() const { return objective; }

    // The code the callback wrote at the report that stopped the solve.
    int32_t StopCode() const { return block.stopCode; }
    // Pivot steps done by the last Calculate (both phases).
    int64_t PivotCount() const { return pivotCount; }

private:
    int32_t PhaseOne();
    int32_t PhaseTwo();
    // The admissible column with the largest entry of row (by value or by absolute
    // value); -1 when no column is admissible.
    void MaxColumn(const double* row, bool byAbsolute, int32_t* kp, double* bmax) const;
    int32_t PivotRow(int32_t j) const;
    // Bland's rule: the admissible column of the smallest variable whose entry of row
    // passes `least`, and the row of the smallest ratio in column j, a tie going to the
    // smallest basic variable.
    int32_t SmallestVariableColumn(const double* row, double least) const;
    int32_t SmallestVariableRow(int32_t j) const;
    void Pivot(bool withAuxiliary, int32_t ip, int32_t j);
    void FlipColumn(int32_t j);
    int32_t Report(int32_t progress);
    struct Entry {
        int32_t column;
        double value;
    };
    using SparseRow = std::vector<Entry>;
    // Entry k of row i (0 where it holds none).
    double At(int32_t i, std::size_t k) const;
    static double* Find(SparseRow& row, std::size_t k);
    // Row i written out whole into `dense`.
    const double* Dense(int32_t i);

    int32_t variableCount;
    std::size_t width;  // N + 1
    std::vector<double> objective;
    std::vector<double> auxiliary;
    std::vector<SparseRow> lessRows, moreRows, equalRows;  // rows of each kind as stored
    std::vector<SparseRow> tableau;                        // rowCount rows
    std::vector<double> dense;                             // scratch: one row written out
    SparseRow merged;                                      // scratch: a row being updated
    int32_t lessCount = 0, moreCount = 0, equalCount = 0, rowCount = 0;
    std::vector<int32_t> columnVariable;
    std::vector<int32_t> rowVariable;
    std::vector<int32_t> admissible;
    std::vector<int32_t> openArtificial;
    std::vector<int32_t> pivotEntries;  // the non-zero columns of the pivot row
    CompactionCallback callback = nullptr;
    CompactionProgress block;
    int64_t pivotCount = 0;
};
