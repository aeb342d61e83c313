// Chord-length parametrisation, node tangents and evaluation of cubic Hermite splines.

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "algolum/AlgoLum.h"
#include "algolum/HermiteSpline.h"
#include "geomcore/shared/BandMatrix.h"

namespace {

constexpr double kSamePoint = 0.0001;      // points closer on both axes are one point
constexpr double kShortInterval = 0.0001;  // evaluation treats such an interval as a point

bool Distinct(double x0, double y0, double x1, double y1)
{
    return std::fabs(x1 - x0) > kSamePoint || std::fabs(y1 - y0) > kSamePoint;
}

bool KnownMode(int mode) { return mode >= HermiteNaturalEnds && mode <= HermiteGivenEnds; }

// The interval k (1 <= k <= n-1) with param[k-1] <= t <= param[k], by bisection. Only
// entries 0 to n-1 are read. For param[0] <= t <= param[n-1] one is always found,
// sorted or not, and it has no negative length; only NaN parameters can make it fail.
int FindInterval(double t, const double* param, int n)
{
    int lo = 1, hi = n - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (t > param[mid])
            lo = mid + 1;
        else if (t < param[mid - 1])
            hi = mid - 1;
        else
            return mid;
    }
    throw AlgoInvalidInput;
}

}  // namespace

namespace {
// A work array of n zeros in storage kept from earlier calls; running out of memory is
// reported as AlgoNoMemory.
void ZeroWorkArray(std::vector<double>& v, std::size_t n)
{
    try {
        v.assign(n, 0.0);
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    } catch (const std::length_error&) {
        throw AlgoNoMemory;
    }
}
}  // namespace

namespace hermite {

// The tangent system's matrix: it depends on the chords and the mode alone.
template <class Matrix>
void FillMatrix(Matrix& a, const double* h, int n, int mode)
{
    const int last = n - 1;
    for (int i = 1; i < last; ++i) {
        a.At(i, i - 1) = h[i + 1];
        a.At(i, i) = 2 * (h[i] + h[i + 1]);
        a.At(i, i + 1) = h[i];
    }
    switch (mode) {
    case HermiteClosed: {
        const double r = h[n] / h[1];
        a.At(0, last) = 1;
        a.At(0, 0) = 2 * (r + 1);
        a.At(0, 1) = r;
        break;
    }
    case HermiteParabolicEnds:
    case HermiteGivenStart:
    case HermiteGivenEnds: a.At(0, 0) = 1; break;
    default:
        a.At(0, 0) = 1;
        a.At(0, 1) = 0.5;
        break;
    }
    switch (mode) {
    case HermiteClosed:
        a.At(last, last - 1) = h[n];
        a.At(last, last) = 2 * (h[last] + h[n]);
        a.At(last, 0) = h[last];
        break;
    case HermiteParabolicEnds:
    case HermiteGivenEnd:
    case HermiteGivenEnds: a.At(last, last) = 1; break;
    default:
        a.At(last, last - 1) = 2;
        a.At(last, last) = 4;
        break;
    }
}

// The right-hand side of one coordinate's tangent system (n entries).
void FillRhs(double* rhs, const double* h, const double* t, const double* y, const double* m, int n, int mode)
{
    const int last = n - 1;
    auto yAt = [&](int i) { return i == n ? y[0] : y[i]; };
    auto interiorRhs = [&](int i) {
        return 3 * (h[i] * h[i] * (yAt(i + 1) - y[i]) + h[i + 1] * h[i + 1] * (y[i] - y[i - 1])) /
               (h[i] * h[i + 1]);
    };
    for (int i = 1; i < last; ++i)
        rhs[i] = interiorRhs(i);
    switch (mode) {
    case HermiteClosed:
        rhs[0] = 3 * h[n] * (y[1] - y[0]) / (h[1] * h[1]) - 3 * (y[last] - y[0]) / h[n];
        break;
    case HermiteParabolicEnds:
        rhs[0] =
            (y[1] - y[0]) / (t[1] - t[0]) -
            ((t[1] - t[0]) * (y[2] - y[1]) - (y[1] - y[0]) * (t[2] - t[1])) / ((t[2] - t[1]) * (t[2] - t[0]));
        break;
    case HermiteGivenStart:
    case HermiteGivenEnds: rhs[0] = m[0]; break;
    default: rhs[0] = 1.5 * (y[1] - y[0]) / h[1]; break;
    }
    switch (mode) {
    case HermiteClosed: rhs[last] = interiorRhs(last); break;
    case HermiteParabolicEnds: {
        const int A = last, B = last - 1, C = last - 2;
        rhs[last] =
            (y[A] - y[B]) / (t[A] - t[B]) -
            ((y[B] - y[C]) * (t[A] - t[B]) - (y[A] - y[B]) * (t[B] - t[C])) / ((t[B] - t[C]) * (t[A] - t[C]));
        break;
    }
    case HermiteGivenEnd:
    case HermiteGivenEnds: rhs[last] = m[last]; break;
    default: rhs[last] = 6 * (y[last] - y[last - 1]) / h[last]; break;
    }
}

// The tangent system's rows, solved into m; the checks are the caller's.
template <class Matrix>
TangentResult FillAndSolve(Matrix& a, const double* h, const double* t, const double* y, double* m, int n,
                           int mode)
{
    thread_local std::vector<double> rhs;
    ZeroWorkArray(rhs, static_cast<size_t>(n));
    FillMatrix(a, h, n, mode);
    FillRhs(rhs.data(), h, t, y, m, n, mode);
    // A failed solve leaves the caller's tangents as they were.
    if (a.Solve(rhs.data()) != 0)
        return TangentResult::Singular;
    for (int i = 0; i < n; ++i)
        m[i] = rhs[static_cast<size_t>(i)];
    return TangentResult::Solved;
}

// What SolveTangents answers before it solves anything; Solved here means "solve".
TangentResult CheckSystem(const double* h, const double* t, const double* y, const double* m, int n, int mode,
                          bool& nothingToSolve)
{
    nothingToSolve = false;
    if (h == nullptr || y == nullptr || m == nullptr || n < 2)
        throw AlgoInvalidInput;
    if (!KnownMode(mode))
        return TangentResult::UnknownMode;
    const bool closed = mode == HermiteClosed;
    if ((closed || mode == HermiteParabolicEnds) && n < 3)
        throw AlgoInvalidInput;
    if (mode == HermiteParabolicEnds && t == nullptr)
        throw AlgoInvalidInput;
    const int lastChord = closed ? n : n - 1;
    for (int i = 1; i <= lastChord; ++i)
        if (!(h[i] > 0) || !std::isfinite(h[i]))
            return TangentResult::Singular;
    if (mode == HermiteParabolicEnds)
        for (int i = 1; i < n; ++i)
            if (!(t[i] > t[i - 1]))
                return TangentResult::Singular;
    nothingToSolve = mode == HermiteGivenEnds && n == 2;  // both unknowns are given
    return TangentResult::Solved;
}

TangentResult SolveTangents(const double* h, const double* t, const double* y, double* m, int n, int mode,
                            bool generalSolver)
{
    bool nothingToSolve = false;
    const TangentResult checked = CheckSystem(h, t, y, m, n, mode, nothingToSolve);
    if (checked != TangentResult::Solved || nothingToSolve)
        return checked;
    const bool closed = mode == HermiteClosed;
    // Kept between calls: a contour's curve runs are solved by the thousand. The flat
    // tridiagonal form gives the band matrix's bits at a fraction of its cost.
    thread_local BorderedTridiagonal ring;
    if (!generalSolver && ring.Reshape(n, closed ? 1 : 0))
        return FillAndSolve(ring, h, t, y, m, n, mode);
    thread_local BorderedBandMatrix a(1, 0, 1);
    a.Reshape(n, closed ? 1 : 0, 2);
    return FillAndSolve(a, h, t, y, m, n, mode);
}

// Both coordinates' systems share their matrix (and with it every check and pivot): the
// flat form eliminates it once for the two right-hand sides, each solution the bits of
// its own solve.
TangentResult SolveTangentPair(const double* h, const double* t, const double* x, const double* y, double* mx,
                               double* my, int n, int mode, bool generalSolver)
{
    bool nothingToSolve = false;
    const TangentResult checked = CheckSystem(h, t, x, mx, n, mode, nothingToSolve);
    if (checked != TangentResult::Solved || nothingToSolve)
        return checked;
    thread_local BorderedTridiagonal ring;
    if (generalSolver || !ring.Reshape(n, mode == HermiteClosed ? 1 : 0)) {
        const TangentResult result = SolveTangents(h, t, x, mx, n, mode, generalSolver);
        return result == TangentResult::Solved ? SolveTangents(h, t, y, my, n, mode, generalSolver) : result;
    }
    thread_local std::vector<double> rhs;
    ZeroWorkArray(rhs, 2 * static_cast<size_t>(n));
    double* rx = rhs.data();
    double* ry = rx + n;
    FillMatrix(ring, h, n, mode);
    FillRhs(rx, h, t, x, mx, n, mode);
    FillRhs(ry, h, t, y, my, n, mode);
    if (ring.Solve(rx, ry) != 0)
        return TangentResult::Singular;
    for (int i = 0; i < n; ++i) {
        mx[i] = rx[i];
        my[i] = ry[i];
    }
    return TangentResult::Solved;
}

namespace {

// Runs up to this many points take the short way below.
constexpr int kShortRun = 64;

// Two lanes of doubles, each operation done on both (packed where the machine has it).
typedef double Lanes __attribute__((vector_size(2 * sizeof(double))));

// One lane is a double, two are Lanes: each value made lane by lane, read lane by lane.
template <int L>
using LanesOf = std::conditional_t<L == 1, double, Lanes>;
template <int L, class Value>
LanesOf<L> MakeLanes(Value&& value)
{
    if constexpr (L == 1)
        return value(0);
    else
        return Lanes{value(0), value(1)};  // both at once: a lane written alone, read as a pair, waits
}
template <int L>
double LaneOf(const LanesOf<L>& v, int r)
{
    if constexpr (L == 1)
        return v;
    else
        return v[r];
}
// ExactHypot of both lanes, each to its bits: side by side, both of the correction's
// ways worked out and each lane's taken, where both lanes lie in its range.
Lanes ChordLengths(Lanes dx, Lanes dy)
{
#if defined(__SSE2__) && !defined(__FMA__) && !defined(__FP_FAST_FMA)
    typedef long long Mask __attribute__((vector_size(2 * sizeof(long long))));
    const Mask magnitude = {0x7FFFFFFFFFFFFFFFLL, 0x7FFFFFFFFFFFFFFFLL};
    const Lanes a = reinterpret_cast<Lanes>(reinterpret_cast<Mask>(dx) & magnitude);
    const Lanes b = reinterpret_cast<Lanes>(reinterpret_cast<Mask>(dy) & magnitude);
    const Mask swap = b > a;
    const Lanes ax = swap ? b : a, ay = swap ? a : b;
    const Mask inRange = (ax <= 0x1p511) & (ay >= 0x1p-459) & (ay > ax * 0x1p-54);
    if ((inRange[0] & inRange[1]) == 0)
        return Lanes{ExactHypot(dx[0], dy[0]), ExactHypot(dx[1], dy[1])};
    const Lanes h = reinterpret_cast<Lanes>(_mm_sqrt_pd(reinterpret_cast<__m128d>(ax * ax + ay * ay)));
    const Lanes near = h - ay, far = h - ax;
    const Lanes nearTerms = ax * (2.0 * near - ax) + (near - 2.0 * (ax - ay)) * near;
    const Lanes farTerms = 2.0 * far * (ax - 2.0 * ay) + ((4.0 * far - ay) * ay + far * far);
    const Lanes terms = h <= 2.0 * ay ? nearTerms : farTerms;
    return h - terms / (2.0 * h);
#else
    return Lanes{ExactHypot(dx[0], dy[0]), ExactHypot(dx[1], dy[1])};
#endif
}

// A comparison's result (a bool for one lane, a mask for two) true in every lane.
template <int L, class Mask>
bool AllLanes(const Mask& m)
{
    if constexpr (L == 1)
        return m;
    else
        return (m[0] & m[1]) != 0;
}

// ParamAndTangents for L short open runs of n points with natural ends whose points all
// stand apart from their predecessors (so none merge), lane r run r: the same
// operations in the same order as the general way (chords, FillMatrix, FillRhs,
// BorderedTridiagonal's elimination of both right-hand sides), on the stack, without the
// general way's zeroed work arrays. False, with nothing written, unless every run takes
// this way (the general way then throws or solves).
template <int L>
bool ShortNaturalRuns(const double* const x[L], const double* const y[L], int n, double* const tanX[L],
                      double* const tanY[L], double* const param[L], double* const chordOut[L])
{
    using V = LanesOf<L>;
    if (n < 3 || n > kShortRun)
        return false;
    for (int r = 0; r < L; ++r)
        for (int i = 1; i < n; ++i)
            if (!Distinct(x[r][i - 1], y[r][i - 1], x[r][i], y[r][i]))
                return false;
    auto splat = [](double v) { return MakeLanes<L>([v](int) { return v; }); };
    V h[kShortRun], t[kShortRun], vx[kShortRun], vy[kShortRun];
    h[0] = splat(0.0);
    t[0] = splat(0.0);
    for (int j = 0; j < n; ++j) {
        vx[j] = MakeLanes<L>([&](int r) { return x[r][j]; });
        vy[j] = MakeLanes<L>([&](int r) { return y[r][j]; });
    }
    for (int j = 1; j < n; ++j) {
        if constexpr (L == 1)
            h[j] = ExactHypot(x[0][j] - x[0][j - 1], y[0][j] - y[0][j - 1]);
        else
            h[j] = ChordLengths(vx[j] - vx[j - 1], vy[j] - vy[j - 1]);
        t[j] = t[j - 1] + h[j];
    }
    // Every chord positive and finite, and so their sum: compared lane by lane at once.
    constexpr double kHuge = std::numeric_limits<double>::infinity();
    if (!AllLanes<L>(t[n - 1] < kHuge))
        return false;
    for (int i = 1; i < n; ++i)
        if (!AllLanes<L>((h[i] > 0) & (h[i] < kHuge)))
            return false;
    // The matrix: d the diagonal, lo (i, i - 1), up (i, i + 1); rx, ry the right-hand sides,
    // whose chord products (the same for both) are taken once.
    const int last = n - 1;
    V d[kShortRun], lo[kShortRun], up[kShortRun], rx[kShortRun], ry[kShortRun], hh[kShortRun];
    for (int i = 1; i < n; ++i)
        hh[i] = h[i] * h[i];
    for (int i = 1; i < last; ++i) {
        lo[i] = h[i + 1];
        d[i] = 2 * (h[i] + h[i + 1]);
        up[i] = h[i];
        const V across = h[i] * h[i + 1];
        rx[i] = 3 * (hh[i] * (vx[i + 1] - vx[i]) + hh[i + 1] * (vx[i] - vx[i - 1])) / across;
        ry[i] = 3 * (hh[i] * (vy[i + 1] - vy[i]) + hh[i + 1] * (vy[i] - vy[i - 1])) / across;
    }
    d[0] = splat(1);
    up[0] = splat(0.5);
    lo[last] = splat(2);
    d[last] = splat(4);
    rx[0] = 1.5 * (vx[1] - vx[0]) / h[1];
    ry[0] = 1.5 * (vy[1] - vy[0]) / h[1];
    rx[last] = 6 * (vx[last] - vx[last - 1]) / h[last];
    ry[last] = 6 * (vy[last] - vy[last - 1]) / h[last];
    // A pivot below the limit fails the run; the elimination goes on meanwhile (nothing
    // it works out is kept then).
    constexpr double kPivotMin = 1e-12;
    auto fine = [](const V& p) {
        if constexpr (L == 1)
            return !(p < kPivotMin && p > -kPivotMin);
        else
            return ~((p < kPivotMin) & (p > -kPivotMin));
    };
    auto pivots = fine(d[last]);
    for (int c = last; c >= 1; --c) {
        const V p = d[c];
        const V f = up[c - 1] / p;
        d[c - 1] -= f * lo[c];
        rx[c - 1] -= f * rx[c];
        ry[c - 1] -= f * ry[c];
        pivots &= fine(d[c - 1]);
    }
    if (!AllLanes<L>(pivots))
        return false;
    rx[0] = rx[0] / d[0];
    ry[0] = ry[0] / d[0];
    for (int i = 1; i < n; ++i) {
        V sum = rx[i];
        sum -= lo[i] * rx[i - 1];
        rx[i] = sum / d[i];
        V other = ry[i];
        other -= lo[i] * ry[i - 1];
        ry[i] = other / d[i];
    }
    // v - v is 0 for a finite v and NaN for any other: one sum tells whether all are.
    V spread = splat(0.0);
    for (int i = 0; i < n; ++i)
        spread += (rx[i] - rx[i]) + (ry[i] - ry[i]);
    if (!AllLanes<L>(spread == 0))
        return false;
    for (int r = 0; r < L; ++r) {
        for (int i = 0; i < n; ++i) {
            tanX[r][i] = LaneOf<L>(rx[i], r);
            tanY[r][i] = LaneOf<L>(ry[i], r);
            param[r][i] = LaneOf<L>(t[i], r);
        }
        if (chordOut[r]) {
            chordOut[r][0] = -1.0;
            for (int i = 1; i < n; ++i)
                chordOut[r][i] = LaneOf<L>(h[i], r);
        }
    }
    return true;
}

}  // namespace

TangentResult ParamAndTangents(const double* x, const double* y, int n, double* tanX, double* tanY,
                               double* param, int mode, bool generalSolver, double* chordOut)
{
    if (x == nullptr || y == nullptr || tanX == nullptr || tanY == nullptr || param == nullptr || n < 1)
        throw AlgoInvalidInput;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            throw AlgoInvalidInput;
    // A contour's curve runs are mostly a few points each: for them the general way's
    // set-up costs more than its arithmetic.
    if (mode == HermiteNaturalEnds && !generalSolver &&
        ShortNaturalRuns<1>(&x, &y, n, &tanX, &tanY, &param, &chordOut))
        return TangentResult::Solved;
    // Merge runs of points that stand within 0.0001 of their predecessor. A point must
    // also stand apart from the last retained point, so that a drift followed by a jump
    // back cannot make a chord of length zero.
    thread_local std::vector<int> owner;
    thread_local std::vector<int> retained;
    try {
        owner.assign(static_cast<size_t>(n), 0);
        retained.clear();
        retained.reserve(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    }
    retained.push_back(0);
    owner[0] = 0;
    for (int i = 1; i < n; ++i) {
        const int lastKept = retained.back();
        if (Distinct(x[i - 1], y[i - 1], x[i], y[i]) && Distinct(x[lastKept], y[lastKept], x[i], y[i])) {
            owner[static_cast<size_t>(i)] = static_cast<int>(retained.size());
            retained.push_back(i);
        } else {
            owner[static_cast<size_t>(i)] = owner[static_cast<size_t>(i - 1)];
        }
    }
    const bool closed = mode == HermiteClosed;
    if (retained.size() == 1) {
        for (int i = 0; i < n; ++i) {
            tanX[i] = tanY[i] = param[i] = 0.0;
            if (chordOut)
                chordOut[i] = -1.0;
        }
        return TangentResult::Solved;
    }
    int k = static_cast<int>(retained.size());
    if (closed) {
        if (Distinct(x[0], y[0], x[n - 1], y[n - 1]))
            throw AlgoInvalidInput;  // a closed run repeats its first point last
        --k;
    }
    if ((closed || mode == HermiteParabolicEnds) && k < 3)
        throw AlgoInvalidInput;

    const size_t size = static_cast<size_t>(k) + 1;
    // The six work arrays of `size` zeros share one store (one fill, not six).
    thread_local std::vector<double> work;
    ZeroWorkArray(work, 6 * size);
    double* const px = work.data();
    double* const py = px + size;
    double* const chord = py + size;
    double* const t = chord + size;
    double* const mx = t + size;
    double* const my = mx + size;
    for (int j = 0; j < k; ++j) {
        px[static_cast<size_t>(j)] = x[retained[static_cast<size_t>(j)]];
        py[static_cast<size_t>(j)] = y[retained[static_cast<size_t>(j)]];
    }
    for (int j = 1; j < k; ++j) {
        chord[static_cast<size_t>(j)] =
            ExactHypot(px[static_cast<size_t>(j)] - px[static_cast<size_t>(j - 1)],
                       py[static_cast<size_t>(j)] - py[static_cast<size_t>(j - 1)]);
        t[static_cast<size_t>(j)] = t[static_cast<size_t>(j - 1)] + chord[static_cast<size_t>(j)];
    }
    if (closed) {
        chord[static_cast<size_t>(k)] =
            ExactHypot(px[0] - px[static_cast<size_t>(k - 1)], py[0] - py[static_cast<size_t>(k - 1)]);
        t[static_cast<size_t>(k)] = t[static_cast<size_t>(k - 1)] + chord[static_cast<size_t>(k)];
        px[static_cast<size_t>(k)] = px[0];
        py[static_cast<size_t>(k)] = py[0];
    }
    // The parameters are checked here, once, so that evaluation need not: finite and
    // increasing (every chord of distinct points is positive).
    if (!std::isfinite(t[static_cast<size_t>(closed ? k : k - 1)]))
        throw AlgoInvalidInput;
    // Given end tangents come from the caller's entries of the first and last point.
    mx[0] = tanX[0];
    my[0] = tanY[0];
    mx[static_cast<size_t>(k - 1)] = tanX[n - 1];
    my[static_cast<size_t>(k - 1)] = tanY[n - 1];
    TangentResult result = SolveTangentPair(chord, t, px, py, mx, my, k, mode, generalSolver);
    // Chords above 0.0001 make the system diagonally dominant: it fails only where
    // double precision overflows.
    if (result == TangentResult::Singular)
        throw AlgoInvalidInput;
    const bool solved = result == TangentResult::Solved;
    if (solved)
        for (int j = 0; j < k; ++j)
            if (!std::isfinite(mx[static_cast<size_t>(j)]) || !std::isfinite(my[static_cast<size_t>(j)]))
                throw AlgoInvalidInput;
    for (int i = 0; i < n; ++i) {
        int j = owner[static_cast<size_t>(i)];
        const double tj = t[static_cast<size_t>(j)];
        if (j == k)  // the closing point: the total length and the first point's tangents
            j = 0;
        if (solved) {
            tanX[i] = mx[static_cast<size_t>(j)];
            tanY[i] = my[static_cast<size_t>(j)];
        }
        param[i] = tj;
    }
    if (chordOut) {
        chordOut[0] = -1.0;
        if (retained.size() == static_cast<size_t>(n)) {
            // Every point a node of its own (the closing one too: chord[k] is its chord).
            for (int i = 1; i < n; ++i)
                chordOut[i] = chord[static_cast<size_t>(i)];
        } else {
            auto own = [&](int i) {
                return retained[static_cast<size_t>(owner[static_cast<size_t>(i)])] == i;
            };
            for (int i = 1; i < n; ++i)
                chordOut[i] =
                    own(i) && own(i - 1) ? chord[static_cast<size_t>(owner[static_cast<size_t>(i)])] : -1.0;
        }
    }
    return result;
}

}  // namespace hermite

void MakeParamGetTangent(const double* x, const double* y, short n, double* tanX, double* tanY, double* param,
                         int mode)
{
    hermite::ParamAndTangents(x, y, n, tanX, tanY, param, mode);
}

void MakeParamGetTangentChords(const double* x, const double* y, short n, double* tanX, double* tanY,
                               double* param, double* chord, int mode)
{
    hermite::ParamAndTangents(x, y, n, tanX, tanY, param, mode, false, chord);
}

int MakeParamGetTangentChordsPair(const double* xa, const double* ya, double* tanXa, double* tanYa,
                                  double* parama, double* chorda, const double* xb, const double* yb,
                                  double* tanXb, double* tanYb, double* paramb, double* chordb, short n)
{
    if (xa == nullptr || ya == nullptr || tanXa == nullptr || tanYa == nullptr || parama == nullptr ||
        xb == nullptr || yb == nullptr || tanXb == nullptr || tanYb == nullptr || paramb == nullptr)
        return 0;
    // A point that is not finite makes a chord that is not (or NaN): the short way refuses it.
    const double* const x[2] = {xa, xb};
    const double* const y[2] = {ya, yb};
    double* const tanX[2] = {tanXa, tanXb};
    double* const tanY[2] = {tanYa, tanYb};
    double* const param[2] = {parama, paramb};
    double* const chord[2] = {chorda, chordb};
    return hermite::ShortNaturalRuns<2>(x, y, n, tanX, tanY, param, chord) ? 1 : 0;
}

// An unknown mode or a singular system leaves m as the caller gave it, unreported.
void GetTangentAtNode(const double* h, const double* t, const double* y, double* m, short n, int mode)
{
    (void)hermite::SolveTangents(h, t, y, m, n, mode);
}

namespace {
// The interval of the curve that holds t; 0 when t lies at or before the start (or
// there is one node). The parameters were checked when the spline was made, so this
// costs O(log n): the bisection reads nothing outside the arrays whatever they hold,
// and only the interval it finds is checked.
int LocateParameter(double& t, const double* param, const double* value, const double* tangent, short n)
{
    if (param == nullptr || value == nullptr || tangent == nullptr || n < 1 || std::isnan(t))
        throw AlgoInvalidInput;
    if (t <= 0 || n == 1)
        return 0;
    if (t > param[n - 1])
        t = param[n - 1];
    if (t < param[0])
        t = param[0];
    const int k = FindInterval(t, param, n);
    if (!std::isfinite(param[k - 1]) || !std::isfinite(param[k]))
        throw AlgoInvalidInput;
    return k;
}
}  // namespace

double HermEval(double t, const double* param, const double* value, const double* tangent, short n)
{
    const int k = LocateParameter(t, param, value, tangent, n);
    if (k == 0)
        return value[0];
    const double H = param[k] - param[k - 1];
    if (std::fabs(H) <= kShortInterval)
        return value[k - 1];
    const double s = (t - param[k - 1]) / H;
    const double s2 = s * s, s3 = s2 * s;
    return value[k - 1] * (2 * s3 - 3 * s2 + 1) + value[k] * (3 * s2 - 2 * s3) +
           tangent[k - 1] * H * (s3 - 2 * s2 + s) + tangent[k] * H * (s3 - s2);
}

double HermDerv(double t, const double* param, const double* value, const double* tangent, short n)
{
    const int k = LocateParameter(t, param, value, tangent, n);
    if (k == 0)
        return tangent[0];
    const double H = param[k] - param[k - 1];
    // Points merged into one node share its tangent; their interval has no length.
    if (std::fabs(H) <= kShortInterval)
        return tangent[k - 1];
    const double s = (t - param[k - 1]) / H;
    const double s2 = s * s;
    return value[k - 1] * (6 * s2 - 6 * s) / H + value[k] * (6 * s - 6 * s2) / H +
           tangent[k - 1] * (3 * s2 - 4 * s + 1) + tangent[k] * (3 * s2 - 2 * s);
}
