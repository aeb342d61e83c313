#pragma once
// Chord-length natural cubic spline slopes, and the banded linear solver they use.

#include <cstddef>
#include <vector>

// Thrown by value from the numeric code.
enum AlgoException {
    AlgoNoMemory = 2,          // working storage could not be allocated
    AlgoInvalidDimensions = 4  // a banded matrix was given invalid dimensions
};

// An n x n matrix whose first `border` rows and columns are full and whose remaining
// block is banded with half band h (the diagonal and h - 1 neighbours on each side).
// When the band would not save anything the matrix is stored dense.
class CBandMatrix {
public:
    CBandMatrix(int n, int border, int h);

    void Zero();
    int StorageSize() const;
    bool IsBanded() const { return banded; }
    int GetSize() const { return n; }

    // Element (r, c). An element that is not stored (outside the band, or outside the
    // matrix) reads as 0 and a write to it is dropped.
    double& At(int r, int c);

    // Solves in place: rhs holds the right-hand side on entry and the solution on
    // success. Returns 0, or -1 when a pivot's magnitude is below 1e-12 (rhs is then
    // partly changed).
    int Solve(double* rhs);

private:
    bool IsStored(int r, int c) const;
    int SolveDense(double* rhs);
    int SolveBanded(double* rhs);
    // Stored columns of row r that lie before column `before`, as at most two ranges.
    struct Range { int from, to; };  // [from, to)
    int ColumnsBefore(int r, int before, Range out[2]) const;

    int n, border, h, w;
    bool banded;
    std::vector<double> data;
    // Offset into data of element (r, 0), possibly negative for band rows: element (r, c)
    // of a band row lies at rowStart[r] + c.
    std::vector<std::ptrdiff_t> rowStart;
    double outside = 0.0;
};

// For one coordinate: the slope at each of `count` distinct points of a natural cubic
// spline parameterised by chord length. chord[j] is the distance from point j-1 to j
// (chord[0] unused), cumulative the running sum. Only endCondition 0 is known.
void SolveSplineSlopes(const double* chord, const double* cumulative, const double* value,
                       double* slope, short count, int endCondition);

// Fills slopeX, slopeY (dx/dt, dy/dt) and param (t) of every input point. Points within
// 0.0001 of their predecessor in both coordinates collapse into it and share its values.
void CalcCurveSlopes(const double* x, const double* y, short n, double* slopeX, double* slopeY,
                     double* param, int endCondition);
