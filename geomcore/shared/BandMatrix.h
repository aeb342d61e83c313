#pragma once
// Bordered band matrices: dense in a few leading rows and columns (the variables shared
// by a whole curve), banded elsewhere (each variable couples only with its neighbours),
// solved by elimination that never leaves the stored pattern. No pivoting: a pivot below
// 1e-12 in magnitude reports a singular system.
//
// Header-only so that the data model's spline code can share it without linking the
// geometry library.

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <vector>

#include "geomcore/shared/AlgoException.h"

// Gaussian elimination without pivoting on n row pointers, then back substitution; x
// holds the right-hand side on entry and the solution on return. 0, or -1 for a pivot
// below 1e-12 (the rows and x are then partly transformed).
inline int SolveDenseRows(double** rows, int n, double* x)
{
    constexpr double kPivotMin = 1e-12;
    if (n < 1)
        return 0;
    for (int i = 0; i + 1 < n; ++i) {
        const double p = rows[i][i];
        if (std::fabs(p) < kPivotMin)
            return -1;
        for (int j = i + 1; j < n; ++j) {
            const double f = rows[j][i] / p;
            rows[j][i] = 0.0;
            for (int k = i + 1; k < n; ++k)
                rows[j][k] -= f * rows[i][k];
            x[j] -= f * x[i];
        }
    }
    if (std::fabs(rows[n - 1][n - 1]) < kPivotMin)
        return -1;
    for (int i = n - 1; i >= 0; --i) {
        double sum = x[i];
        for (int k = i + 1; k < n; ++k)
            sum -= x[k] * rows[i][k];
        x[i] = sum / rows[i][i];
    }
    return 0;
}

inline int SolveDenseSystem(double** rows, short n, double* x) { return SolveDenseRows(rows, n, x); }

struct System2x2 {
    double a11, a12, a21, a22;
    double r1, r2;
    double x1, x2;
};

// 0 with x1, x2 written, or -1 when the determinant vanishes against |a12 a21|.
inline int Solve2x2(System2x2& s)
{
    const double det = s.a11 * s.a22 - s.a12 * s.a21;
    if (std::fabs(s.a12 * s.a21) * 1e-12 >= std::fabs(det))
        return -1;
    s.x1 = (s.a22 * s.r1 - s.a12 * s.r2) / det;
    s.x2 = (s.a11 * s.r2 - s.a21 * s.r1) / det;
    return 0;
}

// An n x n matrix whose first b rows and columns are full and whose trailing block holds
// entry (i, j) only when |i - j| <= w - 1. Stored compactly when the band (2w - 1 wide)
// fits in the trailing block, else densely.
// Runs a matrix's allocation; storage that cannot be had is the solver's out-of-memory code.
template <class Allocate>
void OrNoMemory(Allocate&& allocate)
{
    try {
        allocate();
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    } catch (const std::length_error&) {
        throw AlgoNoMemory;
    }
}

class BorderedBandMatrix {
public:
    // AlgoException 4 unless n >= 1, b >= 0, w >= 1, n >= b and n >= w; 2 when the
    // storage cannot be had. Every element starts at 0.
    BorderedBandMatrix(int n, int b, int w) : m_order(n), m_border(b), m_halfBand(w) { Reshape(n, b, w); }

    // The matrix a new one of that shape would be (every element 0), in this one's
    // storage; the same exceptions as the constructor, which leave this one as it was.
    void Reshape(int n, int b, int w)
    {
        if (n < 1 || b < 0 || w < 1 || n < b || n < w)
            throw AlgoInvalidDimensions;
        const int bandWidth = 2 * w - 1;
        const bool compact = bandWidth <= n - b;
        const int64_t count = CountFor(n, b, w, compact);
        if (count > INT_MAX)
            throw AlgoNoMemory;
        OrNoMemory([&] {
            m_elements.reserve(static_cast<size_t>(count));
            if (compact)
                m_bandStart.reserve(static_cast<size_t>(n - b));
        });
        m_order = n;
        m_border = b;
        m_halfBand = w;
        m_bandWidth = bandWidth;
        m_compact = compact;
        m_outside = 0.0;
        m_elements.assign(static_cast<size_t>(count), 0.0);
        m_bandStart.clear();
        if (!m_compact)
            return;
        const int m = m_order - m_border;
        m_bandStart.resize(static_cast<size_t>(m));
        std::ptrdiff_t offset =
            static_cast<std::ptrdiff_t>(m_border) * m_order + static_cast<std::ptrdiff_t>(m) * m_border;
        for (int k = 0; k < m; ++k) {
            const int first = k - m_halfBand + 1 > 0 ? k - m_halfBand + 1 : 0;
            const int last = k + m_halfBand - 1 < m - 1 ? k + m_halfBand - 1 : m - 1;
            m_bandStart[static_cast<size_t>(k)] = offset - first;  // + (j - b) addresses (b + k, j)
            offset += last - first + 1;
        }
    }

    int Order() const { return m_order; }
    int Border() const { return m_border; }
    int HalfBand() const { return m_halfBand; }
    bool IsCompact() const { return m_compact; }
    int ElementCount() const { return static_cast<int>(m_elements.size()); }

    bool IsStored(int i, int j) const
    {
        if (i < 0 || j < 0 || i >= m_order || j >= m_order)
            return false;
        if (!m_compact || i < m_border || j < m_border)
            return true;
        return i - j < m_halfBand && j - i < m_halfBand;
    }

    // Entry (i, j). An entry outside the stored pattern reads as 0 and a write to it is
    // dropped, so a caller's slip cannot reach outside the storage.
    double& At(int i, int j)
    {
        if (!IsStored(i, j)) {
            m_outside = 0.0;
            return m_outside;
        }
        return Elem(i, j);
    }
    double At(int i, int j) const
    {
        return IsStored(i, j) ? const_cast<BorderedBandMatrix*>(this)->Elem(i, j) : 0.0;
    }

    // AlgoException 6 unless the shapes agree.
    void CopyValuesFrom(const BorderedBandMatrix& other)
    {
        if (other.m_order != m_order || other.m_border != m_border || other.m_halfBand != m_halfBand ||
            other.m_elements.size() != m_elements.size() || m_elements.empty())
            throw AlgoInvalidInput;
        m_elements = other.m_elements;
    }

    void Clear()
    {
        for (double& e : m_elements)
            e = 0.0;
    }

    // x holds the right-hand side on entry and the solution on return. 0, or -1 when a
    // pivot is below 1e-12 (the matrix and x are then partly transformed). The matrix is
    // consumed by the elimination.
    int Solve(double* x)
    {
        if (!m_compact) {
            std::vector<double*> rows(static_cast<size_t>(m_order));
            for (int i = 0; i < m_order; ++i)
                rows[static_cast<size_t>(i)] = m_elements.data() + static_cast<std::ptrdiff_t>(i) * m_order;
            return SolveDenseRows(rows.data(), m_order, x);
        }
        return SolveCompact(x);
    }

private:
    static int64_t CountFor(int64_t n, int64_t b, int64_t w, bool compact)
    {
        if (!compact)
            return n * n;
        const int64_t bw = 2 * w - 1;
        return 2 * n * b - b * b + (n - b) * bw - (bw * bw - 1) / 4;
    }

    double& Elem(int i, int j)
    {
        if (!m_compact || i < m_border)
            return m_elements[static_cast<size_t>(i) * static_cast<size_t>(m_order) + static_cast<size_t>(j)];
        if (j < m_border)
            return m_elements[static_cast<size_t>(m_border) * static_cast<size_t>(m_order) +
                              static_cast<size_t>(i - m_border) * static_cast<size_t>(m_border) +
                              static_cast<size_t>(j)];
        return m_elements[static_cast<size_t>(m_bandStart[static_cast<size_t>(i - m_border)] +
                                              (j - m_border))];
    }

    // Clears the upper triangle column by column from the last one, then substitutes
    // forwards; only stored entries are touched.
    int SolveCompact(double* x)
    {
        constexpr double kPivotMin = 1e-12;
        for (int c = m_order - 1; c >= 1; --c) {
            const double p = Elem(c, c);
            if (std::fabs(p) < kPivotMin)
                return -1;
            if (c < m_border + m_halfBand) {
                // Near the border every entry left of column c is stored.
                for (int i = c - 1; i >= 0; --i) {
                    const double f = Elem(i, c) / p;
                    Elem(i, c) = 0.0;
                    for (int k = c - 1; k >= 0; --k)
                        Elem(i, k) -= f * Elem(c, k);
                    x[i] -= f * x[c];
                }
                continue;
            }
            auto eliminate = [&](int i) {
                const double f = Elem(i, c) / p;
                Elem(i, c) = 0.0;
                for (int k = c - 1; k >= c - m_halfBand + 1; --k)
                    Elem(i, k) -= f * Elem(c, k);
                for (int k = m_border - 1; k >= 0; --k)
                    Elem(i, k) -= f * Elem(c, k);
                x[i] -= f * x[c];
            };
            for (int i = c - 1; i >= c - m_halfBand + 1; --i)
                eliminate(i);
            for (int i = m_border - 1; i >= 0; --i)
                eliminate(i);
        }
        if (std::fabs(Elem(0, 0)) < kPivotMin)
            return -1;
        const int nearBorder = m_border + m_halfBand < m_order ? m_border + m_halfBand : m_order;
        for (int i = 0; i < nearBorder; ++i) {
            double sum = x[i];
            for (int k = 0; k < i; ++k)
                sum -= Elem(i, k) * x[k];
            x[i] = sum / Elem(i, i);
        }
        for (int i = nearBorder; i < m_order; ++i) {
            double sum = x[i];
            for (int k = 0; k < m_border; ++k)
                sum -= Elem(i, k) * x[k];
            for (int k = i - m_halfBand + 1; k < i; ++k)
                sum -= Elem(i, k) * x[k];
            x[i] = sum / Elem(i, i);
        }
        return 0;
    }

    int m_order, m_border, m_halfBand;
    int m_bandWidth = 1;
    bool m_compact = false;
    std::vector<double> m_elements;
    std::vector<std::ptrdiff_t> m_bandStart;  // per trailing row: offset of its column b
    double m_outside = 0.0;
};

// The shape a BorderedBandMatrix takes with half band 2 and at most one border row and
// column (a tridiagonal system, closed into a ring by the border), kept in flat arrays.
// Solve performs exactly the operations BorderedBandMatrix::Solve performs on its compact
// storage, in the same order, so the two give the same bits; only shapes that storage
// would hold compactly are taken. The arrays are kept between Reshape calls.
class BorderedTridiagonal {
public:
    // False, leaving this one as it was, unless b is 0 or 1 and n - b >= 3; AlgoException
    // 2 when the storage cannot be had. Every element starts at 0.
    bool Reshape(int n, int b)
    {
        if ((b != 0 && b != 1) || n - b < 3)
            return false;
        // The five diagonals and borders share one store: one fill of zeros.
        OrNoMemory([&] { m_store.assign(5 * static_cast<size_t>(n), 0.0); });
        m_order = n;
        m_border = b;
        return true;
    }

    int Order() const { return m_order; }

    // Entry (i, j) of the stored pattern: the three diagonals, and with a border row 0
    // and column 0. Anything else reads as 0 and a write to it is dropped.
    double& At(int i, int j)
    {
        if (i >= 0 && j >= 0 && i < m_order && j < m_order) {
            if (j == i)
                return Diagonal(0)[i];
            if (j == i - 1)
                return Diagonal(1)[i];
            if (j == i + 1)
                return Diagonal(2)[i];
            if (m_border == 1 && i == 0)
                return Diagonal(3)[j];
            if (m_border == 1 && j == 0)
                return Diagonal(4)[i];
        }
        m_outside = 0.0;
        return m_outside;
    }

    // As BorderedBandMatrix::Solve.
    int Solve(double* x) { return Eliminate<false>(x, nullptr); }
    // Two right-hand sides at once: each gets the bits a solve of its own on the same
    // matrix gives (the same operations in the same order), the matrix is eliminated once.
    int Solve(double* x, double* y) { return Eliminate<true>(x, y); }

private:
    template <bool Pair>
    int Eliminate(double* x, double* y)
    {
        constexpr double kPivotMin = 1e-12;
        double* d = Diagonal(0);
        double* lo = Diagonal(1);
        double* up = Diagonal(2);
        double* row = Diagonal(3);  // (0, j) for j >= 2
        double* col = Diagonal(4);  // (i, 0) for i >= 2
        const bool ring = m_border == 1;
        for (int c = m_order - 1; c >= 1; --c) {
            const double p = d[c];
            if (std::fabs(p) < kPivotMin)
                return -1;
            if (ring && c == 2) {
                double f = up[1] / p;
                up[1] = 0.0;
                d[1] -= f * lo[2];
                lo[1] -= f * col[2];
                x[1] -= f * x[2];
                if constexpr (Pair)
                    y[1] -= f * y[2];
                f = row[2] / p;
                row[2] = 0.0;
                up[0] -= f * lo[2];
                d[0] -= f * col[2];
                x[0] -= f * x[2];
                if constexpr (Pair)
                    y[0] -= f * y[2];
                continue;
            }
            if (c == 1) {
                const double f = up[0] / p;
                up[0] = 0.0;
                d[0] -= f * lo[1];
                x[0] -= f * x[1];
                if constexpr (Pair)
                    y[0] -= f * y[1];
                continue;
            }
            double f = up[c - 1] / p;
            up[c - 1] = 0.0;
            d[c - 1] -= f * lo[c];
            if (ring)
                col[c - 1] -= f * col[c];
            x[c - 1] -= f * x[c];
            if constexpr (Pair)
                y[c - 1] -= f * y[c];
            if (!ring)
                continue;
            f = row[c] / p;
            row[c] = 0.0;
            row[c - 1] -= f * lo[c];
            d[0] -= f * col[c];
            x[0] -= f * x[c];
            if constexpr (Pair)
                y[0] -= f * y[c];
        }
        if (std::fabs(d[0]) < kPivotMin)
            return -1;
        x[0] = x[0] / d[0];
        if constexpr (Pair)
            y[0] = y[0] / d[0];
        for (int i = 1; i < m_order; ++i) {
            double sum = x[i];
            if (ring && i >= 2)
                sum -= col[i] * x[0];
            sum -= lo[i] * x[i - 1];
            x[i] = sum / d[i];
            if constexpr (Pair) {
                double other = y[i];
                if (ring && i >= 2)
                    other -= col[i] * y[0];
                other -= lo[i] * y[i - 1];
                y[i] = other / d[i];
            }
        }
        return 0;
    }

    // 0: the diagonal, 1: below it (i, i - 1), 2: above it (i, i + 1), 3: the border row,
    // 4: the border column; each m_order long.
    double* Diagonal(int which)
    {
        return m_store.data() + static_cast<size_t>(which) * static_cast<size_t>(m_order);
    }

    int m_order = 0, m_border = 0;
    std::vector<double> m_store;
    double m_outside = 0.0;
};
