#include "datrix/SplineSolver.h"
#include "datrix/AvxClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "geomcore/shared/Hypot.h"

namespace {
constexpr double kSamePoint = 0.0001;

// Whether every point stands apart from the one before it (mostly so).
bool AllApart(const double* x, const double* y, int n)
{
    int kept = 1;
    while (kept < n &&
           (std::fabs(x[kept] - x[kept - 1]) > kSamePoint || std::fabs(y[kept] - y[kept - 1]) > kSamePoint))
        ++kept;
    return kept == n;
}

// The chord lengths and their running sums of points all apart, two chords at a time.
[[gnu::always_inline]] inline void MeasureChords(const double* x, const double* y, int n, double* chords,
                                                 double* param)
{
    const auto pairAt = [](const double* v) {
        HypotPair pair;
        std::memcpy(&pair, v, sizeof pair);
        return pair;
    };
    param[0] = 0.0;
    int j = 1;
    for (; j + 1 < n; j += 2) {
        const HypotPair h =
            ExactHypotPair(pairAt(x + j) - pairAt(x + j - 1), pairAt(y + j) - pairAt(y + j - 1));
        std::memcpy(chords + j, &h, sizeof h);
        param[j] = param[j - 1] + h[0];
        param[j + 1] = param[j] + h[1];
    }
    if (j < n) {
        chords[j] = ExactHypot(x[j] - x[j - 1], y[j] - y[j - 1]);
        param[j] = param[j - 1] + chords[j];
    }
}
}  // namespace

void SolveSplineSlopes(const double* chord, const double* /*cumulative*/, const double* value, double* slope,
                       short count, int /*endCondition*/)
{
    // Only the open curve with natural ends is known; every caller passes 0.
    if (count < 2) {
        for (int i = 0; i < count; ++i)
            slope[i] = 0.0;
        return;
    }
    const int m = count - 1;
    const double* v = value;
    const double* hh = chord;
    if (count == 2) {
        // Two rows do not make a band: the dense elimination, as the band matrix does it.
        thread_local CBandMatrix a(2, 0, 2);
        a.Reshape(count, 0, 2);
        a.At(0, 0) = 1.0;
        a.At(0, 1) = 0.5;
        slope[0] = 1.5 * (v[1] - v[0]) / hh[1];
        a.At(1, 0) = 2.0;
        a.At(1, 1) = 4.0;
        slope[1] = 6.0 * (v[1] - v[0]) / hh[1];
        a.Solve(slope);
        return;
    }
    // A tridiagonal system: sub-diagonal lower, diagonal diag, super-diagonal upper,
    // kept per thread (a document's refresh solves one small system per curve stretch
    // and size).
    thread_local std::vector<double> lower, diag, upper;
    lower.resize(static_cast<size_t>(count));
    diag.resize(static_cast<size_t>(count));
    upper.resize(static_cast<size_t>(count));
    diag[0] = 1.0;
    upper[0] = 0.5;
    slope[0] = 1.5 * (v[1] - v[0]) / hh[1];
    for (int i = 1; i < m; ++i) {
        lower[i] = hh[i + 1];
        diag[i] = 2.0 * (hh[i] + hh[i + 1]);
        upper[i] = hh[i];
        slope[i] = 3.0 * ((v[i] - v[i - 1]) * hh[i + 1] * hh[i + 1] + (v[i + 1] - v[i]) * hh[i] * hh[i]) /
                   (hh[i] * hh[i + 1]);
    }
    lower[m] = 2.0;
    diag[m] = 4.0;
    slope[m] = 6.0 * (v[m] - v[m - 1]) / hh[m];
    // The band matrix's elimination step for step (the same operations in the same
    // order, so the same bits): the upper diagonal is cleared from the last column
    // back, then the rows are substituted forwards. The system is diagonally
    // dominant, so the pivots never vanish; a tiny one stops the solve where the band
    // matrix would.
    constexpr double kPivotMin = 1e-12;
    for (int c = m; c >= 1; --c) {
        const double p = diag[c];
        if (std::fabs(p) < kPivotMin)
            return;
        const double f = upper[c - 1] / p;
        diag[c - 1] -= f * lower[c];
        slope[c - 1] -= f * slope[c];
    }
    if (std::fabs(diag[0]) < kPivotMin)
        return;
    slope[0] = slope[0] / diag[0];
    for (int i = 1; i <= m; ++i)
        slope[i] = (slope[i] - lower[i] * slope[i - 1]) / diag[i];
}

namespace {

// An x and a y side by side: the two coordinates' right-hand sides take the same
// steps, each operation on both at once (each to the bits it has alone).
typedef double SlopeXY __attribute__((vector_size(2 * sizeof(double))));

// A row of a stretch's tridiagonal system: its sub-diagonal, diagonal and
// super-diagonal elements and both coordinates' right-hand sides.
struct SlopeRow {
    double lower, diag, upper;
    SlopeXY rhs;
};

// Room for one stretch's system, kept per thread (a document's refresh solves one
// small system per curve stretch).
struct SlopeRoom {
    std::vector<SlopeRow> rows;
};
thread_local SlopeRoom roomA, roomB;

// One stretch's two-coordinate solve, a step at a time: the matrix and right-hand
// sides set up as SolveSplineSlopes does, then the elimination from the last column
// back and the forward substitution, each step SolveSplineSlopes's step for both
// coordinates. Each step takes the value the step before made: kept here (not read
// back from memory), the chains of dependent divisions run without a store and
// reload between steps, and two solves stepped in turn run their independent chains
// side by side. A chain is a local of its solve and its rows lie in a SlopeRoom, so
// a store through an output cannot touch the chain's own values, which stay in
// registers; the right-hand sides of both coordinates lie side by side until the
// substitution writes each slope out (or, when the solve stops, all of them as they
// stand).
struct SlopeChain {
    SlopeRow* row = nullptr;
    double* slopeX = nullptr;
    double* slopeY = nullptr;
    double p = 0.0;
    SlopeXY s{0.0, 0.0};
    int m = 0;
    int c = 0;          // the elimination's column, then the substitution's row
    bool done = false;  // stopped at a tiny pivot

    [[gnu::always_inline]] void Setup(SlopeRoom& room, const double* hh, const double* x, const double* y,
                                      double* outX, double* outY, int count)
    {
        m = count - 1;
        slopeX = outX;
        slopeY = outY;
        room.rows.resize(static_cast<size_t>(count));
        row = room.rows.data();
        SlopeXY back{x[0], y[0]}, at{x[1], y[1]};
        row[0].diag = 1.0;
        row[0].upper = 0.5;
        row[0].rhs = 1.5 * (at - back) / hh[1];
        for (int i = 1; i < m; ++i) {
            const SlopeXY ahead{x[i + 1], y[i + 1]};
            row[i].lower = hh[i + 1];
            row[i].diag = 2.0 * (hh[i] + hh[i + 1]);
            row[i].upper = hh[i];
            row[i].rhs = 3.0 * ((at - back) * hh[i + 1] * hh[i + 1] + (ahead - at) * hh[i] * hh[i]) /
                         (hh[i] * hh[i + 1]);
            back = at;
            at = ahead;
        }
        row[m].lower = 2.0;
        row[m].diag = 4.0;
        row[m].rhs = 6.0 * (at - back) / hh[m];
        p = row[m].diag;
        s = row[m].rhs;
        c = m;
        done = false;
    }

    static constexpr double kPivotMin = 1e-12;

    // Whether the next elimination step may run: a column left and its pivot sound
    // (a tiny one stops the solve where the band matrix stops).
    [[gnu::always_inline]] bool Eliminating() const { return c >= 1 && std::fabs(p) >= kPivotMin; }
    [[gnu::always_inline]] void EliminationStep()
    {
        const double f = row[c - 1].upper / p;
        p = row[c - 1].diag - f * row[c].lower;
        s = row[c - 1].rhs - f * s;
        row[c - 1].diag = p;
        row[c - 1].rhs = s;
        --c;
    }
    // After the elimination: the first row solved, or the solve stopped (its slopes
    // the right-hand sides as they stand). True when the substitution follows.
    [[gnu::always_inline]] bool EndElimination()
    {
        if (c >= 1 || std::fabs(p) < kPivotMin) {
            done = true;
            for (int i = 0; i <= m; ++i) {
                slopeX[i] = row[i].rhs[0];
                slopeY[i] = row[i].rhs[1];
            }
            return false;
        }
        s = s / p;
        slopeX[0] = s[0];
        slopeY[0] = s[1];
        c = 1;
        return true;
    }
    [[gnu::always_inline]] bool Substituting() const { return !done && c <= m; }
    [[gnu::always_inline]] void SubstitutionStep()
    {
        s = (row[c].rhs - row[c].lower * s) / row[c].diag;
        slopeX[c] = s[0];
        slopeY[c] = s[1];
        ++c;
    }
    [[gnu::always_inline]] void Solve()
    {
        while (Eliminating())
            EliminationStep();
        if (EndElimination())
            while (c <= m)
                SubstitutionStep();
    }
};

}  // namespace

void SolveSplineSlopesXY(const double* chord, const double* x, const double* y, double* slopeX,
                         double* slopeY, short count)
{
    if (count < 3) {
        SolveSplineSlopes(chord, nullptr, x, slopeX, count, 0);
        SolveSplineSlopes(chord, nullptr, y, slopeY, count, 0);
        return;
    }
    // The steps of SolveSplineSlopes, each coordinate's in the same order: the
    // matrix depends on the chords alone, so one elimination of it serves both.
    SlopeChain chain;
    chain.Setup(roomA, chord, x, y, slopeX, slopeY, count);
    chain.Solve();
}

namespace {
// SolveSplineSlopesXYPair, inline where CalcCurveSlopesPair calls it.
[[gnu::always_inline]] inline void SolvePairInline(const SplineSolve& a, const SplineSolve& b)
{
    if (a.count < 3 || b.count < 3) {
        SolveSplineSlopesXY(a.chord, a.x, a.y, a.slopeX, a.slopeY, a.count);
        SolveSplineSlopesXY(b.chord, b.x, b.y, b.slopeX, b.slopeY, b.count);
        return;
    }
    SlopeChain A, B;
    A.Setup(roomA, a.chord, a.x, a.y, a.slopeX, a.slopeY, a.count);
    B.Setup(roomB, b.chord, b.x, b.y, b.slopeX, b.slopeY, b.count);
    // Side by side while both have steps of the same phase left; the longer one's
    // remaining steps alone.
    while (A.Eliminating() && B.Eliminating()) {
        A.EliminationStep();
        B.EliminationStep();
    }
    while (A.Eliminating())
        A.EliminationStep();
    while (B.Eliminating())
        B.EliminationStep();
    A.EndElimination();
    B.EndElimination();
    while (A.Substituting() && B.Substituting()) {
        A.SubstitutionStep();
        B.SubstitutionStep();
    }
    while (A.Substituting())
        A.SubstitutionStep();
    while (B.Substituting())
        B.SubstitutionStep();
}
}  // namespace

void SolveSplineSlopesXYPair(const SplineSolve& a, const SplineSolve& b) { SolvePairInline(a, b); }

bool CalcCurveSlopes(const double* x, const double* y, short n, double* slopeX, double* slopeY, double* param,
                     int /*endCondition*/, double* chords)
{
    if (n <= 0)
        return false;
    try {
        // Work arrays kept per thread; every call sizes and clears them first.
        thread_local std::vector<double> px, py, chord, cumulative, sx, sy;
        // Mostly every point stands apart from the one before it: then every point is
        // kept, and the results go straight where they are asked for.
        if (n >= 2 && AllApart(x, y, n)) {
            const bool asked = chords != nullptr;
            if (!asked) {
                chord.resize(static_cast<size_t>(n));
                chords = chord.data();
            }
            MeasureChords(x, y, n, chords, param);
            SolveSplineSlopesXY(chords, x, y, slopeX, slopeY, n);
            return asked;
        }
        thread_local std::vector<short> map;
        px.clear();
        py.clear();
        map.assign(static_cast<size_t>(n), 0);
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
            return false;
        }
        chord.assign(static_cast<size_t>(k), 0.0);
        cumulative.assign(static_cast<size_t>(k), 0.0);
        for (int j = 1; j < k; ++j) {
            chord[j] = ExactHypot(px[j] - px[j - 1], py[j] - py[j - 1]);
            cumulative[j] = cumulative[j - 1] + chord[j];
        }
        sx.assign(static_cast<size_t>(k), 0.0);
        sy.assign(static_cast<size_t>(k), 0.0);
        SolveSplineSlopesXY(chord.data(), px.data(), py.data(), sx.data(), sy.data(), static_cast<short>(k));
        for (int i = 0; i < n; ++i) {
            slopeX[i] = sx[map[i]];
            slopeY[i] = sy[map[i]];
            param[i] = cumulative[map[i]];
        }
        if (!chords || k != n)
            return false;
        for (int i = 1; i < n; ++i)
            chords[i] = chord[static_cast<size_t>(i)];
        return true;
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    }
}

// Made for processors with AVX and for others, the chords' measures and the solves inline.
AVX_CLONES void CalcCurveSlopesPair(CurveStretch& a, CurveStretch& b)
{
    const auto plain = [](const CurveStretch& c) { return c.n >= 2 && c.chords && AllApart(c.x, c.y, c.n); };
    if (!plain(a) || !plain(b)) {
        for (CurveStretch* c : {&a, &b})
            c->measured = CalcCurveSlopes(c->x, c->y, c->n, c->slopeX, c->slopeY, c->param, 0, c->chords);
        return;
    }
    try {
        MeasureChords(a.x, a.y, a.n, a.chords, a.param);
        MeasureChords(b.x, b.y, b.n, b.chords, b.param);
        SolvePairInline({a.chords, a.x, a.y, a.slopeX, a.slopeY, a.n},
                        {b.chords, b.x, b.y, b.slopeX, b.slopeY, b.n});
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    }
    a.measured = b.measured = true;
}
