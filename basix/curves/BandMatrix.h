#pragma once
// The bordered band matrix of the spline fit: full in its first m rows and columns,
// banded (half band k, diagonal included) elsewhere, solved in place without pivoting.
// The storage and the elimination are the suite's shared bordered band matrix.

#include "basix/base/BasixExport.h"
#include "geomcore/shared/AlgoException.h"
#include "geomcore/shared/BandMatrix.h"

class BASIX_API CBaseBandMatrix {
public:
    // AlgoException 4 unless 0 < n, 0 <= m <= n and 0 < k <= n; 2 when the storage
    // cannot be had. Every element starts at 0.
    CBaseBandMatrix(int n, int m, int k);
    ~CBaseBandMatrix();
    CBaseBandMatrix(const CBaseBandMatrix&) = delete;
    CBaseBandMatrix& operator=(const CBaseBandMatrix&) = delete;

    int Count() const;
    int Clear();
    // Only elements inside the border or the band may be addressed in compact storage.
    double& Element(int i, int j);
    // b holds the right-hand side and receives the solution: 0, or -1 when a pivot is
    // below 1e-12 (the matrix and b are then partly eliminated).
    int Solve(double* b);

    int GetOrder() const { return n; }
    int GetBorder() const { return m; }
    int GetHalfBand() const { return k; }
    int IsBanded() const { return banded; }

private:
    int n;
    int m;
    int k;
    int w;
    short banded;
    BorderedBandMatrix* matrix;
};
