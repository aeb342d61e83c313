#pragma once
// Chord-length natural cubic spline slopes, and the banded linear solver they use.

#include <vector>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/shared/BandMatrix.h"

// The kernel's bordered band matrix under the data model's names: an n x n matrix whose
// first `border` rows and columns are full and whose remaining block is banded with half
// band h (the diagonal and h - 1 neighbours on each side), stored dense when the band
// would not save anything. An element outside the stored pattern reads as 0 and a write
// to it is dropped. Solve returns 0, or -1 when a pivot's magnitude is below 1e-12.
class CBandMatrix : public BorderedBandMatrix {
public:
    CBandMatrix(int n, int border, int h) : BorderedBandMatrix(n, border, h) {}

    void Zero() { Clear(); }
    int StorageSize() const { return ElementCount(); }
    bool IsBanded() const { return IsCompact(); }
    int GetSize() const { return Order(); }
};

// For one coordinate: the slope at each of `count` distinct points of a natural cubic
// spline parameterised by chord length. chord[j] is the distance from point j-1 to j
// (chord[0] unused), cumulative the running sum. Only endCondition 0 is known.
void SolveSplineSlopes(const double* chord, const double* cumulative, const double* value, double* slope,
                       short count, int endCondition);

// SolveSplineSlopes for x and y at once (the system is the same; the slopes are
// those the two single solves give, bit for bit).
void SolveSplineSlopesXY(const double* chord, const double* x, const double* y, double* slopeX,
                         double* slopeY, short count);

// One stretch's SolveSplineSlopesXY arguments.
struct SplineSolve {
    const double* chord;
    const double* x;
    const double* y;
    double* slopeX;
    double* slopeY;
    short count;
};

// SolveSplineSlopesXY of two stretches (their outputs apart), stepped in turn so that
// their chains of dependent divisions overlap; each gets the bits its own solve gives.
void SolveSplineSlopesXYPair(const SplineSolve& a, const SplineSolve& b);

// One stretch's CalcCurveSlopes arguments (chords given), and its result.
struct CurveStretch {
    const double* x;
    const double* y;
    short n;
    double* slopeX;
    double* slopeY;
    double* param;
    double* chords;
    bool measured;
};

// CalcCurveSlopes of two stretches (their outputs apart): when both keep every point
// their solves run side by side (SolveSplineSlopesXYPair), else one after the other;
// each stretch's outputs and result are those of its own call.
void CalcCurveSlopesPair(CurveStretch& a, CurveStretch& b);

// Fills slopeX, slopeY (dx/dt, dy/dt) and param (t) of every input point. Points within
// 0.0001 of their predecessor in both coordinates collapse into it and share its values.
// When chords is given and no point collapsed, chords[i] (0 < i < n) receives the
// distance from point i - 1 to point i (std::hypot of their differences), and the
// result is true.
bool CalcCurveSlopes(const double* x, const double* y, short n, double* slopeX, double* slopeY, double* param,
                     int endCondition, double* chords = nullptr);
