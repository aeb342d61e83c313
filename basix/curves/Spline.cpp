/*
 * Turns a run of chain points into nodes with tangents and evaluates the cubics between them. The
 * image constructor merges close points into nodes and counts them, then image_fit, spline_fit and
 * spline_tangents fill in the tangents and cumulative chord lengths that hermite_at reads. A
 * segment's CBaseSpline uses those counts to find its pair of nodes and stores polynomial
 * coefficients over t from 0 to 1. Its length is worked out on first request, and that step also
 * sets the sampling step for distance search and area, so both call get_ln first.
 */
#include "basix/curves/Spline.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "basix/curves/BandMatrix.h"
#include "basix/curves/Chain.h"
#include "geomcore/shared/AlgoException.h"

namespace {

// Points nearer than this to the node before them are merged into it.
constexpr double kNodeMerge = 0.0033333;

// The zero fill is a plain memset, so T must be a type for which all-zero bytes are a valid value,
// as with the double and int used here. A failed allocation becomes AlgoNoMemory instead of a null
// result.
template <class T>
T* Take(int n)
{
    T* p = new (std::nothrow) T[static_cast<size_t>(n)];
    if (!p)
        throw AlgoNoMemory;
    std::memset(p, 0, static_cast<size_t>(n) * sizeof(T));
    return p;
}

}  // namespace

// Interval k runs from s[k - 1] to s[k], so k must be at least 1. Both ends count as inside: a u
// equal to an inner node matches the intervals on either side of it.
int interval_cmp(double u, const double* s, int k)
{
    if (u > s[k])
        return 1;
    if (u < s[k - 1])
        return -1;
    return 0;
}

// The sign of cmp steers the search: positive moves right, negative moves left, zero accepts. With
// s = 0, 2, 5, 9, u = 6 and lo..hi = 1..3, mid 2 gives 1, then mid 3 gives 0, so 3 is returned.
int bisect_interval(const double* s, double u, int, int lo, int hi, int (*cmp)(double, const double*, int))
{
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = cmp(u, s, mid);
        if (c == 0)
            return mid;
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// Tangents d are per unit of s, not per unit of tau, which is why their weights are built from w.
// Halfway through an interval the result is the mean of the two values plus H / 8 times (d[k - 1]
// - d[k]). Values of u outside the range are held at the end nodes.
double hermite_at(double u, const double* s, const double* f, const double* d, int n)
{
    if (n <= 0)
        return 0.0;
    if (u <= 0.0 || n == 1)
        return f[0];
    if (u > s[n - 1])
        u = s[n - 1];
    int k = bisect_interval(s, u, n, 1, n - 1, interval_cmp);
    if (k < 1)
        k = n - 1;
    // Points that spline_fit merged share one s, which leaves an interval of no width; returning
    // its first value avoids dividing by H.
    const double H = s[k] - s[k - 1];
    if (std::fabs(H) <= 0.0001)
        return f[k - 1];
    const double w = u - s[k - 1], tau = w / H;
    const double t2 = tau * tau, t3 = t2 * tau;
    return f[k - 1] * (2 * t3 - 3 * t2 + 1) + f[k] * (3 * t2 - 2 * t3) +
           d[k - 1] * (w - 2 * w * w / H + w * w * w / (H * H)) + d[k] * (w * w * w / (H * H) - w * w / H);
}

// Solves one equation per node for the tangents. h[i] is the length from node i - 1 to node i, so
// h[0] is not read, and the others are divisors that must not be zero.
void spline_tangents(const double* h, const double*, const double* f, double* d, int m)
{
    if (m < 2) {
        if (m == 1)
            d[0] = 0.0;
        return;
    }
    CBaseBandMatrix a(m, 0, 2);
    std::vector<double> rhs = AlgoWorkArray(static_cast<size_t>(m));
    // The first and last rows set the second derivative to zero at the ends. With two nodes they
    // alone form the system, and both tangents come out as the chord slope (f[1] - f[0]) / h[1].
    a.Element(0, 0) = 1.0;
    a.Element(0, 1) = 0.5;
    rhs[0] = 1.5 * (f[1] - f[0]) / h[1];
    // Inner rows make the second derivative agree on both sides of node i. With h = 1 on both
    // sides and values 0, 1, 4 the row reads d[i-1] + 4 d[i] + d[i+1] = 3 (1 + 3) = 12.
    for (int i = 1; i + 1 < m; ++i) {
        const double Di = f[i] - f[i - 1], Dn = f[i + 1] - f[i];
        a.Element(i, i - 1) = h[i + 1];
        a.Element(i, i) = 2.0 * (h[i] + h[i + 1]);
        a.Element(i, i + 1) = h[i];
        rhs[i] = 3.0 * (Di * h[i + 1] / h[i] + Dn * h[i] / h[i + 1]);
    }
    a.Element(m - 1, m - 2) = 2.0;
    a.Element(m - 1, m - 1) = 4.0;
    rhs[m - 1] = 6.0 * (f[m - 1] - f[m - 2]) / h[m - 1];
    // Solve leaves the solution in the right-hand side array, from which the tangents are then
    // copied.
    a.Solve(rhs.data());
    for (int i = 0; i < m; ++i)
        d[i] = rhs[i];
}

void spline_fit(const double* x, const double* y, int n, double* dx, double* dy, double* s)
{
    if (n <= 0)
        return;
    // node maps each input point to its distinct node, so results can be spread back over the
    // duplicates: inputs A, A, B give 0, 0, 1. Repeats are dropped before the solve because they
    // would give zero interval lengths.
    std::vector<int> node;
    std::vector<double> ux, uy;
    try {
        node.resize(static_cast<size_t>(n));
        ux.reserve(static_cast<size_t>(n));
        uy.reserve(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    }
    for (int i = 0; i < n; ++i) {
        if (i > 0 && std::fabs(x[i] - x[i - 1]) <= 0.0001 && std::fabs(y[i] - y[i - 1]) <= 0.0001) {
            node[i] = node[i - 1];
            continue;
        }
        ux.push_back(x[i]);
        uy.push_back(y[i]);
        node[i] = static_cast<int>(ux.size()) - 1;
    }
    const int m = static_cast<int>(ux.size());
    // One distinct node has no chord to take a direction from, so tangents and parameters are all
    // zero.
    if (m == 1) {
        for (int i = 0; i < n; ++i)
            dx[i] = dy[i] = s[i] = 0.0;
        return;
    }
    std::vector<double> us = AlgoWorkArray(static_cast<size_t>(m)),
                        hs = AlgoWorkArray(static_cast<size_t>(m)),
                        udx = AlgoWorkArray(static_cast<size_t>(m)),
                        udy = AlgoWorkArray(static_cast<size_t>(m));
    // The loop starts at 1, so the origin of the parameter relies on us[0] being zero in the fresh
    // work array.
    for (int i = 1; i < m; ++i) {
        hs[i] = std::hypot(ux[i] - ux[i - 1], uy[i] - uy[i - 1]);
        us[i] = us[i - 1] + hs[i];
    }
    // x and y are fitted separately but over the same chord lengths, which makes (dx, dy) the
    // tangent of one common curve.
    spline_tangents(hs.data(), us.data(), ux.data(), udx.data(), m);
    spline_tangents(hs.data(), us.data(), uy.data(), udy.data(), m);
    for (int i = 0; i < n; ++i) {
        dx[i] = udx[node[i]];
        dy[i] = udy[node[i]];
        s[i] = us[node[i]];
    }
}

// A single point gets the tangent (1, 1) here, unlike the zero tangents spline_fit gives when
// several points collapse into one. With n at zero or below the outputs are left untouched.
void image_fit(const double* x, const double* y, int n, double* dx, double* dy, double* s)
{
    if (n == 1) {
        dx[0] = dy[0] = 1.0;
        s[0] = 0.0;
        return;
    }
    if (n > 1)
        spline_fit(x, y, n, dx, dy, s);
}

// Without usable input the image stays empty, with null arrays and npt 0, which si_x and si_y
// answer with 0.
CBaseSplineImage::CBaseSplineImage(int a, int b, double* x, double* y, int n, int* marks)
    : closed(0), spx(nullptr), spy(nullptr), dx(nullptr), dy(nullptr), s(nullptr), npt(0), start(0), end(0),
      counts(nullptr)
{
    if (n <= 0 || !x || !y)
        return;
    a = ((a % n) + n) % n;
    b = ((b % n) + n) % n;
    int points;  // chain points the run visits, the first included
    int slots, first;
    if (a != b) {
        // The run may wrap past the last chain point: with n = 10, a = 8 and b = 1 it has 4
        // points, namely 8, 9, 0 and 1.
        points = ((b - a + n) % n) + 1;
        slots = points + 2;
        first = 1;
    } else if (marks && marks[a]) {
        // Two slots are kept free in front of the loop and one behind it for the neighbours copied
        // in below.
        closed = 1;
        points = n + 1;
        slots = n + 4;
        first = 2;
    } else {
        points = n + 1;
        slots = n + 3;
        first = 1;
    }
    Allocate(slots);
    int k = first;
    for (int j = 0; j < points; ++j) {
        const int p = (a + j) % n;
        // The distance is taken to the last kept node. The first point has no node before it,
        // hence the j > 0 test. The count records how many chain points a node stands for, which
        // later lets a raw point index be turned into a node.
        if (j > 0 && std::hypot(x[p] - spx[k - 1], y[p] - spy[k - 1]) < kNodeMerge) {
            ++counts[k - 1];
            continue;
        }
        spx[k] = x[p];
        spy[k] = y[p];
        counts[k] = 1;
        ++k;
    }
    if (closed) {
        npt = k + 1;  // the run ends on its first point again, two slots before the end
        // Copying neighbours across the seam keeps the zero-curvature end condition away from the
        // loop's own nodes. For four points p0 to p3 without merging, npt is 8 and the slots hold
        // p2, p3, p0, p1, p2, p3, p0, p1, with start 2 and end 6.
        if (npt > 3) {
            auto copySlot = [&](int to, int from) {
                spx[to] = spx[from];
                spy[to] = spy[from];
                counts[to] = counts[from];
            };
            copySlot(0, npt - 4);
            copySlot(1, npt - 3);
            copySlot(npt - 2, 2);
            copySlot(npt - 1, 3);
        }
        start = 2;
        end = npt - 2;
    } else {
        // Open runs were filled from slot 1, so the nodes move down by one and node 0 is the run's
        // first point.
        const int real = k - 1;
        for (int i = 0; i < real; ++i) {
            spx[i] = spx[i + 1];
            spy[i] = spy[i + 1];
            counts[i] = counts[i + 1];
        }
        npt = real;
        start = 0;
        end = npt - 1;
    }
    image_fit(spx, spy, npt, dx, dy, s);
}

// Overwrites the pointers without freeing them, so the object must hold no arrays when this is
// called.
void CBaseSplineImage::Allocate(int n)
{
    spx = Take<double>(n);
    spy = Take<double>(n);
    dx = Take<double>(n);
    dy = Take<double>(n);
    s = Take<double>(n);
    counts = Take<int>(n);
}

void CBaseSplineImage::Free()
{
    delete[] spx;
    delete[] spy;
    delete[] dx;
    delete[] dy;
    delete[] s;
    delete[] counts;
    // Cleared pointers let CopyFrom leave a valid empty image when the source has no nodes, and
    // make a second Free harmless.
    spx = spy = dx = dy = s = nullptr;
    counts = nullptr;
}

// Expects an object without arrays. It allocates npt slots, which may be fewer than the source
// owns, since merging leaves spare slots at its end.
void CBaseSplineImage::CopyFrom(const CBaseSplineImage& other)
{
    closed = other.closed;
    npt = other.npt;
    start = other.start;
    end = other.end;
    if (npt <= 0)
        return;
    Allocate(npt);
    for (int i = 0; i < npt; ++i) {
        spx[i] = other.spx[i];
        spy[i] = other.spy[i];
        dx[i] = other.dx[i];
        dy[i] = other.dy[i];
        s[i] = other.s[i];
        counts[i] = other.counts[i];
    }
}

CBaseSplineImage::CBaseSplineImage(const CBaseSplineImage& other)
    : closed(0), spx(nullptr), spy(nullptr), dx(nullptr), dy(nullptr), s(nullptr), npt(0), start(0), end(0),
      counts(nullptr)
{
    CopyFrom(other);
}

CBaseSplineImage& CBaseSplineImage::operator=(const CBaseSplineImage& other)
{
    // Self-assignment must be skipped, because Free would destroy the arrays about to be copied.
    if (this != &other) {
        Free();
        CopyFrom(other);
    }
    return *this;
}

CBaseSplineImage::~CBaseSplineImage() { Free(); }

double CBaseSplineImage::si_x(double u) const { return hermite_at(u, s, spx, dx, npt); }
double CBaseSplineImage::si_y(double u) const { return hermite_at(u, s, spy, dy, npt); }

// Turns chain point counts, measured from each end of the run, into node steps. Each result is the
// largest step whose running count does not exceed the input. With counts 1, 3, 1, 1, start 0 and
// end 3, an input of 4 from the start gives 1 (sums 1, 4, 5), and 2 from the end also gives 1
// (sums 1, 2, 5).
void CBaseSplineImage::correct_df_dt(int* fromStart, int* fromEnd) const
{
    if (start >= end) {
        *fromStart = 0;
        *fromEnd = 0;
        return;
    }
    int front = 0, back = 0, outStart = 0, outEnd = 0;
    for (int k = start; k < end; ++k) {
        front += counts[k];
        back += counts[end - k + start];
        if (front <= *fromStart)
            outStart = k - start;
        if (back <= *fromEnd)
            outEnd = k - start;
        if (front > *fromStart && back > *fromEnd)
            break;
    }
    *fromStart = outStart;
    *fromEnd = outEnd;
}

CBaseSpline::CBaseSpline(double px, double py, double chx, double chy, double tx, double ty, double dtx,
                         double dty)
    : h(1.0), x0(px), y0(py), cx(chx), cy(chy), t0x(tx), t0y(ty), tdx(dtx), tdy(dty), lengthScale(1.0),
      lengthKnown(0), lengthValue(0.0)
{
    SetCoefficients();
}

// Starts as a zero piece at the origin and stays so if the chain has fewer than two points or the
// run's image has fewer than two nodes.
CBaseSpline::CBaseSpline(int i, CBaseChain* chain) : CBaseSpline(0, 0, 0, 0, 0, 0, 0, 0)
{
    const int n = chain ? chain->get_vertexs_num() : 0;
    if (n < 2)
        return;
    i = ((i % n) + n) % n;
    const int next = (i + 1) % n;
    // A segment can touch a run with just one end, so the run is looked up from the end point when
    // that is marked, otherwise from the start point.
    const int from = chain->get_mark(next) ? next : i;
    const int runStart = chain->get_spline_start_point(from);
    const int runEnd = chain->get_spline_end_point(from);
    CBaseSplineImage* image = chain->GetImage(runStart, runEnd);
    const int npt = image ? image->get_npt() : 0;
    if (npt < 2)
        return;
    // The node that holds the segment's start point, by the points each node took.
    const int j = ((i - runStart) % n + n) % n;
    // With counts 1, 3, 1 and j = 2, node 0 is passed and node 1 holds the point, so the piece
    // runs from node 1 to node 2. Starting at get_start skips the copied nodes of a closed image,
    // and the cap on k keeps the last piece inside the arrays.
    int k = image->get_start(), sum = 0;
    while (k < npt - 1 && sum + image->get_count(k) <= j)
        sum += image->get_count(k++);
    k = k + 1 < npt ? k + 1 : npt - 1;
    x0 = image->get_spx(k - 1);
    y0 = image->get_spy(k - 1);
    cx = image->get_spx(k) - x0;
    cy = image->get_spy(k) - y0;
    t0x = image->get_v1(k - 1);
    t0y = image->get_v2(k - 1);
    tdx = image->get_v1(k) - t0x;
    tdy = image->get_v2(k) - t0y;
    SetCoefficients();
}

// P(t) = P0 + a t + b t^2 + c t^3.
void CBaseSpline::SetCoefficients()
{
    // Node tangents are per unit of chord length while t runs from 0 to 1, so they are scaled by
    // the chord L. A chord (2, 0) with both tangents (1, 0) gives a = 2, b = 0, c = 0 in x, a
    // straight line at even speed.
    const double L = std::hypot(cx, cy);
    pax = L * t0x;
    pay = L * t0y;
    pbx = 3 * cx - 3 * L * t0x - L * tdx;
    pby = 3 * cy - 3 * L * t0y - L * tdy;
    pcx = -2 * cx + 2 * L * t0x + L * tdx;
    pcy = -2 * cy + 2 * L * t0y + L * tdy;
}

void CBaseSpline::Coefficients(double& ax, double& ay, double& bx, double& by, double& c3x, double& c3y) const
{
    ax = pax;
    ay = pay;
    bx = pbx;
    by = pby;
    c3x = pcx;
    c3y = pcy;
}

// Null outputs are skipped. The tangent is the derivative by t, so its size is the speed along the
// piece and not 1.
void CBaseSpline::si_tg(double t, double* x, double* y, double* tx, double* ty) const
{
    double ax, ay, bx, by, c3x, c3y;
    Coefficients(ax, ay, bx, by, c3x, c3y);
    if (x)
        *x = x0 + t * (ax + t * (bx + t * c3x));
    if (y)
        *y = y0 + t * (ay + t * (by + t * c3y));
    if (tx)
        *tx = ax + t * (2 * bx + 3 * t * c3x);
    if (ty)
        *ty = ay + t * (2 * by + 3 * t * c3y);
}

double CBaseSpline::si_x(double t) const
{
    double x;
    si_tg(t, &x, nullptr, nullptr, nullptr);
    return x;
}

double CBaseSpline::si_y(double t) const
{
    double y;
    si_tg(t, nullptr, &y, nullptr, nullptr);
    return y;
}

double CBaseSpline::DfLength(double t) const
{
    double tx, ty;
    si_tg(t, nullptr, nullptr, &tx, &ty);
    // A derivative's components are far from overflow: the plain root is exact enough and
    // several times cheaper than hypot in the length integrals.
    return std::sqrt(tx * tx + ty * ty);
}

namespace {

// Composite Simpson on |P'| over [0, span] with step halving until two rounds agree
// within 0.005 or the step falls below 1e-5; the step reached goes to stepOut.
template <class F>
double SimpsonLength(const F& f, double span, double third, double* stepOut)
{
    double step = span, even = 0.0, odd = 0.0, prev = 0.0, sum = 0.0;
    const double ends = f(0.0) + f(span);
    while (step >= 1e-5) {
        step *= 0.5;
        // Points that were odd in the last round are even in this one, so just the new midpoints
        // are evaluated. For f = 2 over span 1, the rounds at step 0.5 and 0.25 both give 2, and
        // the loop stops at 0.25.
        even += odd;
        double fresh = 0.0;
        const long count = std::lround(span / step);
        for (long i = 1; i < count; i += 2)
            fresh += f(static_cast<double>(i) * step);
        odd = 2.0 * fresh;
        sum = (2.0 * odd + even + ends) * step * third;
        if (std::fabs(sum - prev) <= 0.005)
            break;
        prev = sum;
    }
    if (stepOut)
        *stepOut = step;
    return sum;
}

}  // namespace

// Keeps the step at which the integral settled in h, so a piece that needs finer sampling also
// gets it in the distance search and the area. The coefficients do not change after construction,
// so the stored length stays valid.
void CBaseSpline::length()
{
    double step = 1.0;
    lengthValue = SimpsonLength([this](double t) { return DfLength(t); }, 1.0, 0.3333333333333, &step);
    h = step;
    lengthScale = lengthValue > 1.0 ? lengthValue : 1.0;
    lengthKnown = 1;
}

double CBaseSpline::get_ln()
{
    if (!lengthKnown)
        length();
    return lengthValue;
}

double CBaseSpline::segment_part_length(double t) const
{
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    if (t == 0.0)
        return 0.0;
    return SimpsonLength([this](double u) { return DfLength(u); }, t, 0.333333333333, nullptr);
}

CBasePointType CBaseSpline::find_point_by_distance(double s, int forward, double* tOut,
                                                   CBasePointType* tangent)
{
    // This call must come first, since it also sets h and lengthScale used below. Distances
    // outside the piece are held at its ends.
    const double total = get_ln();
    if (!forward)
        s = total - s;
    double t;
    if (s <= 0.0) {
        t = 0.0;
    } else if (s >= total) {
        t = 1.0;
    } else {
        auto simpson = [this](double a, double half) {
            return (DfLength(a) + 4.0 * DfLength(a + half) + DfLength(a + 2.0 * half)) * half / 3.0;
        };
        // Walks panels of width h until the summed length passes s, remembering where the last
        // panel began and the length before it.
        double step = h / 2.0, at = 0.0, acc = 0.0, start = 0.0, accStart = 0.0;
        while (acc <= s && at < 1.0) {
            start = at;
            accStart = acc;
            acc += simpson(at, step);
            at += 2.0 * step;
        }
        // [start, start + 2 step] holds the distance; bracket is its length.
        double bracket = acc - accStart;
        // Halves the panel, keeping the half that contains s, until its width times the length
        // scale is at most 0.005. est is the length of the first half.
        while (std::fabs(2.0 * step * lengthScale) > 0.005) {
            step *= 0.5;
            const double est =
                (DfLength(start) + 4.0 * DfLength(start + step) + DfLength(start + 2.0 * step)) * step *
                0.3333333333333;
            if (accStart + est <= s) {
                start += 2.0 * step;
                accStart += est;
                bracket -= est;
            } else {
                bracket = est;
            }
        }
        // A bracket with almost no length cannot be divided by, so the middle is taken. Otherwise
        // t is interpolated: start 0.5, step 0.001, bracket 0.004 and 0.001 left to go give
        // 0.5005.
        if (std::fabs(2.0 * bracket / step) <= 0.005)
            t = start + step;
        else
            t = start + 2.0 * step * (s - accStart) / bracket;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    }
    double x, y, tx, ty;
    si_tg(t, &x, &y, &tx, &ty);
    if (tangent) {
        // A derivative of length 0.001 or less is returned unscaled, so callers cannot count on a
        // unit vector. The direction follows increasing t even when s was measured from the end.
        const double len = std::hypot(tx, ty);
        if (len > 0.001) {
            tx /= len;
            ty /= len;
        }
        *tangent = CBasePointType(tx, ty);
    }
    if (tOut)
        *tOut = t;
    return CBasePointType(x, y);
}

double CBaseSpline::area()
{
    // Called for its side effect of setting h, from which the chord step is taken.
    get_ln();
    const double step = h / 4.0;
    double px = x0, py = y0, sum = 0.0;
    for (int k = 1;; ++k) {
        const double t = k * step;
        // The last chord is recognised within half a step of 1 and ends at exactly t = 1, so
        // rounding in k * step can neither add a sliver nor miss the end point.
        const bool last = !(t < 1.0 - step / 2.0);
        double x, y;
        si_tg(last ? 1.0 : t, &x, &y, nullptr, nullptr);
        sum += (x - px) * (y + py);
        px = x;
        py = y;
        if (last)
            break;
    }
    return sum;
}

BaseArcList::BaseArcList(CBaseSplineImage* img, int s, int e) : image(img), next(nullptr), start(s), end(e) {}

// Copies the pointers, so both nodes then share the same image and the same following nodes;
// CopyList is the way to get independent ones.
BaseArcList& BaseArcList::operator=(const BaseArcList& other) = default;

// Copies each node with its own image. tail points at the link to fill next, which keeps the order
// and needs no special case for the first node; an empty list gives null.
BaseArcList* BaseArcList::CopyList(const BaseArcList* list)
{
    BaseArcList* head = nullptr;
    BaseArcList** tail = &head;
    for (; list; list = list->next) {
        *tail = new BaseArcList(list->image ? new CBaseSplineImage(*list->image) : nullptr, list->start,
                                list->end);
        tail = &(*tail)->next;
    }
    return head;
}

BaseSSlist::BaseSSlist(CBaseSpline* sp, int i) : spline(sp), next(nullptr), index(i) {}

// As with BaseArcList, assignment shares the spline and the rest of the list, while CopyList
// duplicates them.
BaseSSlist& BaseSSlist::operator=(const BaseSSlist& other) = default;

BaseSSlist* BaseSSlist::CopyList(const BaseSSlist* list)
{
    BaseSSlist* head = nullptr;
    BaseSSlist** tail = &head;
    for (; list; list = list->next) {
        *tail = new BaseSSlist(list->spline ? new CBaseSpline(*list->spline) : nullptr, list->index);
        tail = &(*tail)->next;
    }
    return head;
}
