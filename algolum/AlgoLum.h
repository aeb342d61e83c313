#pragma once
// AlgoLum: interpolation of plane points by C2 cubic splines in Hermite form, their
// evaluation, and the fitting of polylines by such splines.
//
// Errors are thrown as AlgoException values and nothing here catches them: callers must
// catch AlgoException around every call. Invalid input (null arrays, too few nodes,
// points that are not finite, a closed run that does not close, a negative tolerance)
// is AlgoException 6; an allocation failure is 2; an inconsistent fitting state is 4.
// A tangent system that cannot be solved (an unknown end mode, a singular system) is
// no error: the tangents are left as they were.
//
// Every array belongs to the caller; nothing returned needs freeing.

#include "geomcore/shared/AlgoException.h"
#include "geomcore/kernel/InterfaceRecords.h"

// End conditions of the tangent system.
enum HermiteEndMode {
    HermiteNaturalEnds = 0,    // second derivative zero at both ends
    HermiteClosed = 1,         // periodic: the last node links back to the first
    HermiteParabolicEnds = 2,  // end tangents from the parabolas through three end nodes
    HermiteGivenStart = 3,     // given start tangent, natural end
    HermiteGivenEnd = 4,       // natural start, given end tangent
    HermiteGivenEnds = 5       // given tangents at both ends
};

// Chord-length parameters and node tangents of n points. Points within 0.0001 of their
// predecessor share its values. In closed mode the caller repeats the first point last.
// In modes 3 to 5 the given end tangents are read from tanX/tanY of the first and last
// point. An unknown mode writes the parameters and leaves the tangents unchanged.
void MakeParamGetTangent(const double* x, const double* y, short n, double* tanX, double* tanY, double* param,
                         int mode);
// The same with each point's chord from its predecessor, the value its parameter was
// summed from (the hypot of the two points' differences; in closed mode the last point's
// runs from the point before it to the first point), where both points are nodes of
// their own; -1 for the first point and where a point was merged into another.
void MakeParamGetTangentChords(const double* x, const double* y, short n, double* tanX, double* tanY,
                               double* param, double* chord, int mode);
// Two open runs of n points each with natural ends at once, each given what
// MakeParamGetTangentChords gives it, bit for bit, their arithmetic side by side. Only
// short runs whose points all stand apart and that solve without trouble are done: 1;
// otherwise 0 with nothing written (each run is then the caller's to make alone).
int MakeParamGetTangentChordsPair(const double* xa, const double* ya, double* tanXa, double* tanYa,
                                  double* parama, double* chorda, const double* xb, const double* yb,
                                  double* tanXb, double* tanYb, double* paramb, double* chordb, short n);

// Node tangents m of one coordinate y from chords h (h[i] = t[i] - t[i-1]; closed mode
// has h[n], the closing chord, and y[n] = y[0]). t is read only in mode 2. An unknown
// mode or a system without a solution (a pivot below 1e-12, a chord that is not
// positive) leaves m unchanged and unreported; hermite::SolveTangents tells which.
void GetTangentAtNode(const double* h, const double* t, const double* y, double* m, short n, int mode);

// The interpolant and its first derivative at parameter t (clamped to the node range),
// in O(log n): the parameters are those MakeParamGetTangent made, which it checked.
// Other arrays are read within their n entries, and NaN parameters are refused where
// the search meets them.
double HermEval(double t, const double* param, const double* value, const double* tangent, short n);
double HermDerv(double t, const double* param, const double* value, const double* tangent, short n);

// Sorts every input point into removable (0), smooth node (1) or corner (2) in flags
// (input flag 1 marks a point to be treated as smooth). Returns the number of pieces that
// could not meet the tolerance, or 1 when there are fewer than two segments.
int PtsToHermite(const InterfacePoint* pts, int n, double tolerance, int* flags);

// Writes the surviving points to outPts (room for n) with 1 (corner) or 0 (smooth) in the
// first *outCount entries of flags. Returns the number of pieces beyond the tolerance.
int OutPtsToHermite(const InterfacePoint* pts, int n, double tolerance, InterfacePoint* outPts, int* flags,
                    int* outCount);
