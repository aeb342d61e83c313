#pragma once
// Every real root of one polynomial in a closed interval: counted with a Sturm
// sequence, separated by bisection, refined one by one. tolerance serves as the
// value threshold of a root, the step past a root on an interval end, the smallest
// interval and the refinement tolerance.

#include <vector>

#include "geomcore/kernel/Polynomial.h"

class SturmRootFinder {
public:
    SturmRootFinder() = default;
    SturmRootFinder(const SturmRootFinder&) = delete;
    SturmRootFinder& operator=(const SturmRootFinder&) = delete;

    // Fills roots (ascending) and rootCount; 99 for a constant within tolerance of zero.
    // AlgoException 4 for an interval shorter than tolerance, reversed, or when the
    // isolation or a refinement fails.
    void FindRoots(double a, double b);
    // out needs rootCount entries.
    void CopyRoots(double* out) const;
    int IsRootAt(double x) const;

    void BuildSturmSequence();
    int SignChanges(double x) const;
    void IsolateRoots();
    void BisectInterval(double lo, int changesLo, double hi, int changesHi, int depth = 0);
    int RefineRoot(double a, double b, double* root) const;

    A_Polynomial polynomial;
    double tolerance = 0.0;
    int sturmCount = 0;
    int squareFree = 0;
    int built = 0;
    int zeroPolynomial = 0;
    int rootCount = 0;
    int changesAtUpper = 0;
    int changesAtLower = 0;
    double lower = 0.0;
    double upper = 0.0;
    std::vector<Base_Polynomial> sturmSequence;
    std::vector<double> separators;
    std::vector<double> roots;
};

// The roots of p in [a, b], ascending: those of a SturmRootFinder with the given
// tolerance, completed by a scan for sign changes over `samples` equal steps. A Sturm
// sequence of degree 6 to 9 can lose a root to cancellation; a scanned sign change
// cannot be lost, and the Sturm count still finds the double roots that a scan
// misses. A failed isolation leaves the scan alone. *constantZero is set when p is
// a constant within tolerance of zero (then nothing is returned).
std::vector<double> RootsInInterval(const Base_Polynomial& p, double a, double b, double tolerance,
                                    int samples, bool* constantZero);
