#include "datrix/SplineSolver.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace {
constexpr double kPivotMin = 1e-12;
constexpr double kSamePoint = 0.0001;

int64_t StorageFor(int64_t n, int64_t border, int64_t w, bool banded)
{
    if (!banded)
        return n * n;
    return (2 * n - border) * border + (n - border) * w - (w * w - 1) / 4;
}
}  // namespace

CBandMatrix::CBandMatrix(int n_, int border_, int h_) : n(n_), border(border_), h(h_)
{
    if (n <= 0 || border < 0 || h <= 0 || border > n || h > n)
        throw AlgoInvalidDimensions;
    w = 2 * h - 1;
    banded = w <= n - border;
    const int64_t size = StorageFor(n, border, w, banded);
    if (size > INT_MAX)
        throw AlgoNoMemory;
    try {
        data.assign(static_cast<size_t>(size), 0.0);
        rowStart.resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    } catch (const std::length_error&) {
        throw AlgoNoMemory;
    }
    if (!banded) {
        for (int r = 0; r < n; ++r)
            rowStart[r] = static_cast<std::ptrdiff_t>(r) * n;
        return;
    }
    // Border rows, then the border columns of the other rows, then the band rows, each
    // holding only the columns within h - 1 of its diagonal.
    for (int r = 0; r < border; ++r)
        rowStart[r] = static_cast<std::ptrdiff_t>(r) * n;
    const int m = n - border;
    std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(border) * n +
                            static_cast<std::ptrdiff_t>(m) * border;
    for (int i = 0; i < m; ++i) {
        const int first = std::max(0, i - h + 1);
        const int last = std::min(m - 1, i + h - 1);
        rowStart[border + i] = offset - first - border;
        offset += last - first + 1;
    }
}

void CBandMatrix::Zero()
{
    std::fill(data.begin(), data.end(), 0.0);
}

int CBandMatrix::StorageSize() const
{
    return static_cast<int>(data.size());
}

bool CBandMatrix::IsStored(int r, int c) const
{
    if (r < 0 || c < 0 || r >= n || c >= n)
        return false;
    if (!banded || r < border || c < border)
        return true;
    return std::abs(r - c) <= h - 1;
}

double& CBandMatrix::At(int r, int c)
{
    if (!IsStored(r, c)) {
        outside = 0.0;
        return outside;
    }
    if (banded && r >= border && c < border)
        return data[static_cast<size_t>(border) * n + static_cast<size_t>(r - border) * border + c];
    return data[static_cast<size_t>(rowStart[r] + c)];
}

int CBandMatrix::ColumnsBefore(int r, int before, Range out[2]) const
{
    if (!banded || r < border) {
        out[0] = {0, before};
        return 1;
    }
    int count = 0;
    out[count++] = {0, std::min(border, before)};
    const int bandFrom = std::max(border, r - h + 1);
    if (bandFrom < before)
        out[count++] = {bandFrom, before};
    return count;
}

int CBandMatrix::Solve(double* rhs)
{
    return banded ? SolveBanded(rhs) : SolveDense(rhs);
}

int CBandMatrix::SolveDense(double* rhs)
{
    // Gaussian elimination without row exchange.
    for (int k = 0; k < n - 1; ++k) {
        const double pivot = At(k, k);
        if (std::fabs(pivot) < kPivotMin)
            return -1;
        for (int i = k + 1; i < n; ++i) {
            const double f = At(i, k) / pivot;
            At(i, k) = 0.0;
            for (int j = k + 1; j < n; ++j)
                At(i, j) -= f * At(k, j);
            rhs[i] -= f * rhs[k];
        }
    }
    if (std::fabs(At(n - 1, n - 1)) < kPivotMin)
        return -1;
    for (int i = n - 1; i >= 0; --i) {
        double sum = rhs[i];
        for (int j = i + 1; j < n; ++j)
            sum -= At(i, j) * rhs[j];
        rhs[i] = sum / At(i, i);
    }
    return 0;
}

int CBandMatrix::SolveBanded(double* rhs)
{
    // Clear the upper part column by column from the last one, leaving a lower
    // triangle; row k holds no element right of k by the time column k is cleared.
    Range cols[2];
    for (int k = n - 1; k >= 1; --k) {
        const double pivot = At(k, k);
        if (std::fabs(pivot) < kPivotMin)
            return -1;
        const int nCols = ColumnsBefore(k, k, cols);
        auto eliminate = [&](int r) {
            const double f = At(r, k) / pivot;
            At(r, k) = 0.0;
            for (int i = 0; i < nCols; ++i)
                for (int c = cols[i].from; c < cols[i].to; ++c)
                    At(r, c) -= f * At(k, c);
            rhs[r] -= f * rhs[k];
        };
        if (k >= border) {
            for (int r = k - 1; r >= std::max(border, k - h + 1); --r)
                eliminate(r);
            for (int r = border - 1; r >= 0; --r)
                eliminate(r);
        } else {
            for (int r = k - 1; r >= 0; --r)
                eliminate(r);
        }
    }
    if (std::fabs(At(0, 0)) < kPivotMin)
        return -1;
    for (int r = 0; r < n; ++r) {
        double sum = rhs[r];
        const int nCols = ColumnsBefore(r, r, cols);
        for (int i = 0; i < nCols; ++i)
            for (int c = cols[i].from; c < cols[i].to; ++c)
                sum -= At(r, c) * rhs[c];
        rhs[r] = sum / At(r, r);
    }
    return 0;
}

void SolveSplineSlopes(const double* chord, const double* /*cumulative*/, const double* value,
                       double* slope, short count, int /*endCondition*/)
{
    // Only the open curve with natural ends is known; every caller passes 0.
    if (count < 2) {
        for (int i = 0; i < count; ++i)
            slope[i] = 0.0;
        return;
    }
    const int m = count - 1;
    CBandMatrix a(count, 0, 2);
    const double* v = value;
    const double* hh = chord;
    a.At(0, 0) = 1.0;
    a.At(0, 1) = 0.5;
    slope[0] = 1.5 * (v[1] - v[0]) / hh[1];
    for (int i = 1; i < m; ++i) {
        a.At(i, i - 1) = hh[i + 1];
        a.At(i, i) = 2.0 * (hh[i] + hh[i + 1]);
        a.At(i, i + 1) = hh[i];
        slope[i] = 3.0 * ((v[i] - v[i - 1]) * hh[i + 1] * hh[i + 1] +
                          (v[i + 1] - v[i]) * hh[i] * hh[i]) /
                   (hh[i] * hh[i + 1]);
    }
    a.At(m, m - 1) = 2.0;
    a.At(m, m) = 4.0;
    slope[m] = 6.0 * (v[m] - v[m - 1]) / hh[m];
    // The system is diagonally dominant, so the pivots never vanish.
    a.Solve(slope);
}

void CalcCurveSlopes(const double* x, const double* y, short n, double* slopeX, double* slopeY,
                     double* param, int endCondition)
{
    if (n <= 0)
        return;
    try {
        std::vector<double> px, py;
        std::vector<short> map(static_cast<size_t>(n));
        px.reserve(static_cast<size_t>(n));
        py.reserve(static_cast<size_t>(n));
        px.push_back(x[0]);
        py.push_back(y[0]);
        map[0] = 0;
        for (int i = 1; i < n; ++i) {
            // A point must also stand apart from the distinct point before it, else a run
            // that drifts and jumps back would give a zero chord.
            const size_t last = px.size() - 1;
            if ((std::fabs(x[i] - x[i - 1]) > kSamePoint || std::fabs(y[i] - y[i - 1]) > kSamePoint) &&
                (std::fabs(x[i] - px[last]) > kSamePoint || std::fabs(y[i] - py[last]) > kSamePoint)) {
                map[i] = static_cast<short>(px.size());
                px.push_back(x[i]);
                py.push_back(y[i]);
            } else {
                map[i] = map[i - 1];
            }
        }
        const int k = static_cast<int>(px.size());
        if (n < 2 || k == 1) {
            for (int i = 0; i < n; ++i)
                slopeX[i] = slopeY[i] = param[i] = 0.0;
            return;
        }
        std::vector<double> chord(static_cast<size_t>(k), 0.0), cumulative(static_cast<size_t>(k), 0.0);
        for (int j = 1; j < k; ++j) {
            chord[j] = std::hypot(px[j] - px[j - 1], py[j] - py[j - 1]);
            cumulative[j] = cumulative[j - 1] + chord[j];
        }
        std::vector<double> sx(static_cast<size_t>(k)), sy(static_cast<size_t>(k));
        SolveSplineSlopes(chord.data(), cumulative.data(), px.data(), sx.data(), static_cast<short>(k),
                          endCondition);
        SolveSplineSlopes(chord.data(), cumulative.data(), py.data(), sy.data(), static_cast<short>(k),
                          endCondition);
        for (int i = 0; i < n; ++i) {
            slopeX[i] = sx[map[i]];
            slopeY[i] = sy[map[i]];
            param[i] = cumulative[map[i]];
        }
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    }
}
