// Sturm-sequence root isolation on a closed interval.

#include "geomcore/kernel/RootIsolation.h"

#include <algorithm>
#include <cmath>

namespace {

// Deep enough to split roots 2^-200 apart; two distinct roots closer than that are
// beyond double precision and the isolation gives up.
constexpr int kMaxBisectionDepth = 200;

// A working step that never vanishes: tolerance 0 would step past an end root forever.
double StepOf(double tolerance) { return std::max(tolerance, 1e-12); }

}  // namespace

// Compares the value of the polynomial, not the distance to a root, so scaling the coefficients
// changes the answer.
int SturmRootFinder::IsRootAt(double x) const
{
    return std::fabs(polynomial.Evaluate(x)) <= tolerance ? 1 : 0;
}

void SturmRootFinder::BuildSturmSequence()
{
    // The sequence is built once. Giving polynomial a new value without clearing built would leave
    // the old sequence in use.
    if (built)
        return;
    if (polynomial.IsEmpty())
        throw AlgoInvalidInput;
    if (polynomial.Degree() == 0) {
        sturmCount = 0;
        built = 1;
        zeroPolynomial = std::fabs(polynomial.Coefficient(0)) <= tolerance ? 1 : 0;
        // -1 tells FindRoots that the polynomial is constant and has no sequence to count with.
        rootCount = -1;
        return;
    }
    sturmSequence.clear();
    sturmSequence.push_back(polynomial);
    sturmCount = 1;
    Base_Polynomial p1 = polynomial.Differentiate();
    const double norm0 = p1.MaxAbsCoefficient();
    size_t cursor = 0;
    for (;;) {
        if (p1.Degree() == 0)
            break;
        sturmSequence.push_back(p1);
        ++sturmCount;
        // Dividing by the absolute leading coefficient scales the divisor without flipping its
        // sign, so the remainder is unchanged.
        const Base_Polynomial q = p1 / std::fabs(p1.Coefficient(p1.Degree()));
        // Each new member is the negated remainder of the two before it; the minus sign is what
        // makes the sign changes count roots. For x^2 - 1 the sequence is x^2 - 1, 2x, 1: two
        // changes at -2, none at 2, so two roots between.
        p1 = (-sturmSequence[cursor]) % q;
        // A remainder this small beside the derivative is taken as rounding noise around zero. The
        // last member then divides the polynomial and its derivative, which means a repeated root.
        if (p1.MaxAbsCoefficient() < 1e-10 * norm0) {
            double zero = 0.0;
            p1 = Base_Polynomial(0, &zero);
            break;
        }
        ++cursor;
    }
    if (std::fabs(p1.Coefficient(0)) < tolerance) {
        squareFree = 0;
    } else {
        sturmSequence.push_back(p1);
        ++sturmCount;
        squareFree = 1;
    }
    built = 1;
}

// Counts sign changes along the sequence at x; the difference between two positions is the number
// of distinct roots between them. Leading zeros are skipped, and a sequence that is zero
// throughout gives 0.
int SturmRootFinder::SignChanges(double x) const
{
    if (!built)
        throw AlgoInvalidInput;
    int i = 0;
    double prev = 0.0;
    for (; i < sturmCount; ++i) {
        prev = sturmSequence[static_cast<size_t>(i)].Evaluate(x);
        if (!IsZero(prev))
            break;
    }
    if (i == sturmCount)
        return 0;
    int changes = 0;
    for (++i; i < sturmCount; ++i) {
        const double v = sturmSequence[static_cast<size_t>(i)].Evaluate(x);
        // A zero inside the sequence is counted on leaving it, not on entering, so +, 0, - gives
        // one change.
        if (IsZero(prev) || (!IsZero(v) && prev * v < 0.0))
            ++changes;
        prev = v;
    }
    return changes;
}

void SturmRootFinder::FindRoots(double a, double b)
{
    // NaN needs its own tests because each comparison with it is false.
    if (std::fabs(a - b) < tolerance || a > b || std::isnan(a) || std::isnan(b))
        throw AlgoDegenerate;
    BuildSturmSequence();
    if (rootCount == -1) {
        rootCount = zeroPolynomial ? 99 : 0;
        return;
    }
    const bool za = IsZero(polynomial.Evaluate(a));
    const bool zb = IsZero(polynomial.Evaluate(b));
    int endRoots = 0;
    // Step off a root that sits on an end; the step grows so that a polynomial that
    // stays within tolerance of zero cannot keep us here.
    auto stepOff = [this](double x, double direction, double limit) {
        // With tolerance 1e-6 the first 16 steps cover 1.6e-5 and the next 16 twice that. Reaching
        // limit returns it, which ends the search.
        double step = StepOf(tolerance);
        for (int i = 0; IsRootAt(x); ++i) {
            x += direction * step;
            if ((direction > 0 && x >= limit) || (direction < 0 && x <= limit))
                return limit;
            if (i % 16 == 15)
                step *= 2.0;
        }
        return x;
    };
    double a1 = a, b1 = b;
    if (za) {
        ++endRoots;
        a1 = stepOff(a, 1.0, b);
    }
    if (zb) {
        ++endRoots;
        // The limit is a1, not a, so the two ends cannot step past each other.
        b1 = stepOff(b, -1.0, a1);
    }
    roots.clear();
    separators.clear();
    auto onlyEndRoots = [&] {
        rootCount = endRoots;
        if (za)
            roots.push_back(a);
        if (zb)
            roots.push_back(b);
    };
    if (a1 >= b1) {
        // Nothing but the end roots is distinguishable.
        onlyEndRoots();
        return;
    }
    changesAtLower = SignChanges(a1);
    changesAtUpper = SignChanges(b1);
    rootCount = changesAtLower - changesAtUpper;
    // The count cannot rise from left to right in exact arithmetic, so a negative difference shows
    // that rounding has spoilt the sequence.
    if (rootCount < 0)
        throw AlgoDegenerate;
    if (rootCount == 0) {
        onlyEndRoots();
        return;
    }
    lower = a1;
    upper = b1;
    // IsolateRoots reads lower, upper, both change counts and rootCount, which must still exclude
    // the end roots here; they are added afterwards.
    IsolateRoots();
    const int inner = rootCount;
    rootCount += endRoots;
    // a goes in before the inner roots and b after them, which keeps roots ascending without a
    // sort.
    if (za)
        roots.push_back(a);
    // Neighbouring separators enclose one root, so n roots need n + 1 of them.
    if (separators.size() != static_cast<size_t>(inner) + 1)
        throw AlgoDegenerate;
    for (int i = 0; i < inner; ++i) {
        const double lo = separators[static_cast<size_t>(i)];
        const double hi = separators[static_cast<size_t>(i) + 1];
        const double mid = (lo + hi) * 0.5;
        double r = 0.0;
        int status = 0;
        if (!IsZero(polynomial.Evaluate(lo)) && !IsZero(polynomial.Evaluate(hi))) {
            status = RefineRoot(lo, hi, &r);
        } else if (SignChanges(lo) == SignChanges(mid)) {
            status = RefineRoot(mid, hi, &r);
        } else if (SignChanges(mid) == SignChanges(hi)) {
            // The upper half has no root, so the next gap can start at mid, away from the doubtful
            // bound, and still enclose one root.
            separators[static_cast<size_t>(i) + 1] = mid;
            status = RefineRoot(lo, mid, &r);
        } else {
            throw AlgoDegenerate;
        }
        if (status != 1)
            throw AlgoDegenerate;
        roots.push_back(r);
    }
    if (zb)
        roots.push_back(b);
}

void SturmRootFinder::CopyRoots(double* out) const { std::copy(roots.begin(), roots.end(), out); }

void SturmRootFinder::IsolateRoots()
{
    separators.clear();
    separators.push_back(lower);
    separators.push_back(upper);
    // A single root is already enclosed by lower and upper.
    if (rootCount == 1)
        return;
    BisectInterval(lower, changesAtLower, upper, changesAtUpper, 0);
    // The recursion adds midpoints out of order, while FindRoots pairs neighbours.
    std::sort(separators.begin(), separators.end());
}

// Expects at least two roots between lo and hi; with one it would keep halving until the depth
// limit throws. Three roots split as one left and two right add mid and search only the right
// half, so n roots add n - 1 separators.
void SturmRootFinder::BisectInterval(double lo, int changesLo, double hi, int changesHi, int depth)
{
    if (depth > kMaxBisectionDepth)
        throw AlgoDegenerate;
    double mid = (lo + hi) / 2.0;
    // A separator must not sit on a root, so mid moves toward lo: for 0 and 8 it tries 4, 2, 1.
    while (IsZero(polynomial.Evaluate(mid))) {
        mid = (mid + lo) / 2.0;
        if (IsZero(mid - lo))
            throw AlgoDegenerate;
    }
    const int changesMid = SignChanges(mid);
    // The count at mid must lie between those at the ends; otherwise rounding has made the
    // sequence useless here.
    if (changesMid < changesHi || changesMid > changesLo)
        throw AlgoDegenerate;
    const int left = changesLo - changesMid;
    const int right = changesMid - changesHi;
    if (left != 0 && right != 0) {
        separators.push_back(mid);
        if (left > 1)
            BisectInterval(lo, changesLo, mid, changesMid, depth + 1);
        if (right > 1)
            BisectInterval(mid, changesMid, hi, changesHi, depth + 1);
    } else if (right != 0) {
        BisectInterval(mid, changesMid, hi, changesHi, depth + 1);
    } else if (left != 0) {
        BisectInterval(lo, changesLo, mid, changesMid, depth + 1);
    }
}

// Equal signs at both ends mean that the curve touches zero without crossing, so the root is
// sought where the derivative vanishes. For (x-1)^2 on 0..3 the values are 1 and 4, while the
// derivative goes from -2 to 4 and is zero at 1.
int SturmRootFinder::RefineRoot(double a, double b, double* root) const
{
    const double tol = StepOf(tolerance);
    if (polynomial.Evaluate(a) * polynomial.Evaluate(b) >= 0.0)
        return polynomial.GetDerivative(1).FindRootInInterval(a, b, tol, root);
    return polynomial.FindRootInInterval(a, b, tol, root);
}

namespace {

// Bisection with Newton steps inside a sign-changing bracket, to full precision.
double RootInBracket(const Base_Polynomial& p, const Base_Polynomial& dp, double lo, double hi)
{
    double flo = p.Evaluate(lo);
    // Keeps the part of the bracket on which p still changes sign; true at a root.
    auto splitAt = [&](double x) {
        const double fx = p.Evaluate(x);
        if (fx == 0.0)
            return true;
        if ((fx < 0) == (flo < 0)) {
            lo = x;
            flo = fx;
        } else {
            hi = x;
        }
        return false;
    };
    // The width limit grows with the size of lo because doubles lie further apart there. The count
    // of 200 bounds the work in any case.
    for (int i = 0; i < 200 && hi - lo > 4e-16 * std::max(1.0, std::fabs(lo)); ++i) {
        double mid = 0.5 * (lo + hi);
        const double d = dp.Evaluate(mid);
        if (d != 0.0) {
            const double newton = mid - p.Evaluate(mid) / d;
            // A Newton step is taken only if it lands strictly inside the bracket; otherwise the
            // midpoint stands.
            if (newton > lo && newton < hi)
                mid = newton;
        }
        if (splitAt(mid))
            return mid;
        if (mid != 0.5 * (lo + hi) && i % 2 == 1) {
            // Alternate with plain halving so that a one-sided Newton run still closes.
            const double half = 0.5 * (lo + hi);
            if (splitAt(half))
                return half;
        }
    }
    return 0.5 * (lo + hi);
}

}  // namespace

std::vector<double> RootsInInterval(const Base_Polynomial& p, double a, double b, double tolerance,
                                    int samples, bool* constantZero)
{
    *constantZero = false;
    std::vector<double> found;
    {
        SturmRootFinder finder;
        finder.tolerance = tolerance;
        finder.polynomial = p;
        try {
            finder.FindRoots(a, b);
            if (finder.rootCount == 99) {
                *constantZero = true;
                return {};
            }
            found = finder.roots;
        } catch (AlgoException e) {
            // Only a failed isolation is swallowed, leaving found empty for the scan to fill;
            // other errors, such as an empty polynomial, reach the caller.
            if (e != AlgoDegenerate)
                throw;
        }
    }
    if (p.Degree() < 1)
        return found;
    const Base_Polynomial dp = p.Differentiate();
    // Roots closer than this count as the same one: 1e-7 on an interval of length 1, and not less
    // than 1e-9 on short ones.
    const double spacing = std::max(1e-9, (b - a) * 1e-7);
    double x0 = a, f0 = p.Evaluate(a);
    for (int i = 1; i <= samples; ++i) {
        // The last sample is b itself, so rounding cannot leave a sliver at the end unscanned.
        const double x1 = i == samples ? b : a + (b - a) * i / samples;
        const double f1 = p.Evaluate(x1);
        if ((f0 < 0 && f1 > 0) || (f0 > 0 && f1 < 0)) {
            const double r = RootInBracket(p, dp, x0, x1);
            bool known = false;
            for (double k : found)
                known = known || std::fabs(k - r) < spacing;
            if (!known)
                found.push_back(r);
        }
        x0 = x1;
        f0 = f1;
    }
    // Roots added by the scan were appended after those of the finder.
    std::sort(found.begin(), found.end());
    return found;
}
