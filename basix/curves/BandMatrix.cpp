/*
 * Checks the dimensions of a bordered band matrix, then leaves storage, element access and the
 * in-place solve to the shared matrix object it owns.
 */
#include "basix/curves/BandMatrix.h"

CBaseBandMatrix::CBaseBandMatrix(int order, int border, int halfBand)
    : n(order), m(border), k(halfBand), w(2 * halfBand - 1), banded(0), matrix(nullptr)
{
    // k counts the diagonal, so k = 1 is a purely diagonal band.
    if (n <= 0 || m < 0 || m > n || k <= 0 || k > n)
        throw AlgoInvalidDimensions;
    OrNoMemory([&] { matrix = new BorderedBandMatrix(n, m, k); });
    banded = matrix->IsCompact() ? 1 : 0;
}

CBaseBandMatrix::~CBaseBandMatrix() { delete matrix; }

int CBaseBandMatrix::Count() const { return matrix->ElementCount(); }

int CBaseBandMatrix::Clear()
{
    matrix->Clear();
    return Count();
}

double& CBaseBandMatrix::Element(int i, int j) { return matrix->At(i, j); }

int CBaseBandMatrix::Solve(double* b) { return matrix->Solve(b); }
