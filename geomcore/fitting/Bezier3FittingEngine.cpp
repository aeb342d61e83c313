/*
 * Fits a chain of source segments with cubic Beziers that meet at break points. A break point is
 * placed twice over: by position, which is a segment index plus a fraction, and by length along
 * the chain, and the two must agree. After the source is loaded and break points are given or
 * found, Fit solves for the free values, checks the spans against the source, halves those that
 * fail and solves again. The list of break points is the shared state: it stays in chain order,
 * and its variables are renumbered after a change. Results are read from neighbouring pairs, with
 * derivatives taken per unit of chain length.
 */
#include "geomcore/fitting/Bezier3FittingEngine.h"

#include <algorithm>
#include <cmath>
#include "geomcore/fitting/ArcFitNumerics.h"
#include "geomcore/fitting/Bezier3FitSpans.h"
#include "geomcore/fitting/FittingRecords.h"
#include "geomcore/kernel/BezierProximity.h"

namespace {

constexpr double kSourceLengthPrecision = 1e-4;
// Fit tests this after a solve, so going over it ends the splitting with solved values rather than
// with an error.
constexpr size_t kMostBreakPoints = 10000;

// The point and derivatives keep their defaults here; a caller that knows the point sets it
// afterwards. The first variable index is not valid until Renumber has run.
BreakPointRecord NewRecord(int type, double position, double length, int placement, double tolerance)
{
    BreakPointRecord r;
    r.type = type;
    r.position = position;
    r.length = length;
    r.placement = placement;
    r.tolerance = tolerance;
    CountVariables(r);
    return r;
}

}  // namespace

// The region tolerance starts equal to the fit tolerance, so corners get no special treatment
// until SetRegionTolerance is called. The quick check is looser than the real one: a tolerance of
// 0.1 gives it 0.15.
Bezier3FittingEngine::Bezier3FittingEngine(double fitTolerance, short isClosed, short isDiscrete,
                                           short sparse, short margin)
    : tolerance(fitTolerance), closed(isClosed), discrete(isDiscrete), regionTolerance(fitTolerance),
      quickTolerance(1.5 * fitTolerance), sparseCheck(sparse), cornerMargin(margin)
{}

Bezier3FittingEngine::~Bezier3FittingEngine() = default;

void Bezier3FittingEngine::SetRegionTolerance(double tol, double size)
{
    regionTolerance = tol;
    regionSize = size;
}

// An engine takes one source in its life; a second load throws. All records are checked before the
// first is stored, so a bad one leaves the engine empty.
void Bezier3FittingEngine::LoadSource(std::deque<InterfaceSegment*>& records)
{
    if (records.empty() || !source.empty())
        ThrowAlgoException(AlgoInvalidInput);
    for (InterfaceSegment* r : records)
        if (r == nullptr || r->kind < 0 || r->kind > 3)
            ThrowAlgoException(AlgoInvalidInput);
    // Neighbouring segments share one point object, the end of one being the start of the next.
    // The raw pointers require that points keeps its elements in place while it grows.
    InterfacePoint* first = &points.emplace_back(records.front()->start);
    InterfacePoint* start = first;
    double sum = 0.0;
    source.reserve(records.size());
    cumulative.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        InterfaceSegment& r = *records[i];
        // The last segment of a closed chain ends on the first start point itself, so the loop
        // joins exactly even if the record's end differs slightly.
        InterfacePoint* end = closed != 0 && i + 1 == records.size() ? first : &points.emplace_back(r.end);
        RaiseQuadraticRecord(r);
        GeomSegment* s = StoreRecordSegment(store, points, r, start, end);
        source.push_back(s);
        sum += s->CalculateLength(kSourceLengthPrecision);
        // Entry i is the length from the chain's start to the end of segment i; segments of length
        // 2 and 4 give 2 and 6.
        cumulative.push_back(sum);
        start = end;
    }
    totalLength = sum;
}

// The whole part of the position picks the segment and the fraction is a share of its length, not
// a curve parameter. With cumulative lengths 2 and 6, position 1.5 gives 2 + 0.5 * 4 = 4.
double Bezier3FittingEngine::PositionToLength(double position) const
{
    const int n = SourceCount();
    const double a = std::floor(position);
    const double f = position - a;
    // Written as a negated range test so that a NaN position is rejected too.
    if (!(f >= 0.0 && f <= 1.0) || a < 0.0 || a > n)
        ThrowAlgoException(AlgoInvalidInput);
    const int k = static_cast<int>(a);
    // Position n is the end of the chain and has no segment of its own to interpolate in.
    if (k == n)
        return totalLength;
    return LengthAt(k - 1) + f * (LengthAt(k) - LengthAt(k - 1));
}

// The inverse of PositionToLength. On a closed chain a length at or past the total is first taken
// back by one round.
double Bezier3FittingEngine::LengthToPosition(double length) const
{
    const int n = SourceCount();
    if (closed != 0 && length >= totalLength)
        length -= totalLength;
    // The search finds the first segment that ends beyond the length, so a junction belongs to the
    // segment after it: with cumulative lengths 2 and 6, length 2 gives position 1, not the end of
    // segment 0. The chain's very end finds none and falls back to the last segment, with t = 1.
    int k =
        static_cast<int>(std::upper_bound(cumulative.begin(), cumulative.end(), length) - cumulative.begin());
    if (k >= n)
        k = n - 1;
    const double from = LengthAt(k - 1), to = LengthAt(k);
    double t = to > from ? (length - from) / (to - from) : 0.0;
    // Rounding just outside the segment is clamped below; a length further off does not lie on the
    // chain.
    if (t < -1e-9 || t > 1.0 + 1e-9)
        ThrowAlgoException(AlgoDegenerate);
    t = std::clamp(t, 0.0, 1.0);
    return k + t;
}

// Makes a length difference non-negative. On a closed chain of length 10, -3 becomes 7; a negative
// value within 1e-12 of zero counts as rounding and becomes 0 instead of nearly a whole round.
double Bezier3FittingEngine::WrapOpen(double value) const
{
    if (value >= 0.0)
        return value;
    if (value > -1e-12)
        return 0.0;
    if (closed == 0)
        ThrowAlgoException(AlgoDegenerate);
    return value + totalLength;
}

// A span that passes the chain's start comes out negative and gains one round: from 8 to 3 on a
// closed chain of length 10 is 5. Two break points at the same length throw, since callers use the
// result as a real span length.
double Bezier3FittingEngine::SpanLength(const BreakPointRecord& previous,
                                        const BreakPointRecord& current) const
{
    double S = current.length - previous.length;
    if (S <= 0.0) {
        if (closed == 0 || S > -1e-12)
            ThrowAlgoException(AlgoDegenerate);
        S += totalLength;
    }
    if (S < 1e-12)
        ThrowAlgoException(AlgoDomain);
    return S;
}

// On an open chain this can return the list's end, which the caller has to test before use; a
// closed chain wraps to the first record.
Bezier3FittingEngine::Record Bezier3FittingEngine::Next(Record r)
{
    ++r;
    if (r == breakPoints.end() && closed != 0)
        r = breakPoints.begin();
    return r;
}

// Before the first record of an open chain there is nothing, and the list's end stands for that.
Bezier3FittingEngine::Record Bezier3FittingEngine::Prev(Record r)
{
    if (r == breakPoints.begin())
        return closed != 0 ? std::prev(breakPoints.end()) : breakPoints.end();
    return std::prev(r);
}

// Gives the records consecutive blocks of variables in list order: counts 4, 2 and 4 start at 0, 4
// and 6. It has to run after an insertion or a change of variable count, or the indices no longer
// match the list.
void Bezier3FittingEngine::Renumber()
{
    int next = 0;
    for (BreakPointRecord& r : breakPoints) {
        r.firstVariable = next;
        next += r.variableCount;
    }
}

Bezier3FittingEngine::Record Bezier3FittingEngine::AppendRecord(const BreakPointRecord& r)
{
    breakPoints.push_back(r);
    Renumber();
    return std::prev(breakPoints.end());
}

// The source must be loaded already, because the length of a break point is worked out from its
// position. Input may come in any order.
void Bezier3FittingEngine::AddBreakPoints(const std::list<InputBreakPoint*>& input)
{
    for (const InputBreakPoint* in : input) {
        if (in == nullptr)
            ThrowAlgoException(AlgoInvalidInput);
        BreakPointRecord r;
        r.type = in->type;
        r.point = in->point;
        r.derivativeIn = in->derivativeIn;
        r.derivativeOut = in->derivativeOut;
        r.position = in->position;
        r.placement = in->placement;
        // A tolerance of zero or less means the engine's own.
        r.tolerance = in->tolerance > 0.0 ? in->tolerance : tolerance;
        // A straight line beside a break point is accepted for these three types and refused for
        // the rest.
        if (in->lineBefore != 0 || in->lineAfter != 0) {
            if (r.type != FreeCorner && r.type != FixedCorner && r.type != FreeGivenTangents)
                ThrowAlgoException(AlgoInvalidInput);
            if (in->lineBefore != 0)
                r.flags |= BreakPointRecord::lineBeforeFlag;
            if (in->lineAfter != 0)
                r.flags |= BreakPointRecord::lineAfterFlag;
        }
        CountVariables(r);
        r.length = PositionToLength(r.position);
        // Inserting before the first larger position keeps the list sorted and leaves records at
        // equal positions in input order.
        auto at = std::find_if(breakPoints.begin(), breakPoints.end(),
                               [&](const BreakPointRecord& b) { return b.position > r.position; });
        breakPoints.insert(at, r);
    }
    Renumber();
}

// Puts break points at segment junctions, plus one at each end of an open chain. A closed chain
// without corners gets none here; Fit then adds defaults.
void Bezier3FittingEngine::FindCorners(double angleDegrees, double curvatureJumpRatio)
{
    const int n = SourceCount();
    if (n == 0)
        ThrowAlgoException(AlgoInvalidInput);
    // The junction test takes the sine of half the turning angle, so 60 degrees is passed as 0.5.
    const double halfSine = std::sin(angleDegrees * 0.5 * 3.141592653589793 / 180.0);
    if (closed == 0) {
        BreakPointRecord r = NewRecord(pinEnds != 0 ? FixedCorner : FreeSmooth, 0.0, 0.0, 0, tolerance);
        r.point = *source.front()->start;
        AppendRecord(r);
    }
    for (int k = 0; k < n; ++k) {
        // Segment 0 of a closed chain is compared with the last segment, so a corner at the
        // closing point is found as well.
        GeomSegment* previous = k > 0 ? source[static_cast<size_t>(k - 1)]
                                      : (closed != 0 ? source[static_cast<size_t>(n - 1)] : nullptr);
        if (previous == nullptr)
            continue;
        if (JunctionBreakWeight(previous, source[static_cast<size_t>(k)], tolerance, halfSine,
                                curvatureJumpRatio) >= 2.0) {
            // A repeated point (a segment of no length) puts both its ends at one
            // place: one break there, not two with a span of no length between.
            const double at = LengthAt(k - 1);
            if (!breakPoints.empty() && std::fabs(at - breakPoints.back().length) < 1e-12)
                continue;
            // On a closed chain length 0 and the total length are the same place, so a junction
            // ahead of a closing segment of no length must not add a second break there.
            if (closed != 0 && !breakPoints.empty() && breakPoints.front().length < 1e-12 &&
                std::fabs(at - totalLength) < 1e-12)
                continue;
            BreakPointRecord r = NewRecord(FreeCorner, k, at, 1, tolerance);
            r.point = *source[static_cast<size_t>(k)]->start;
            breakPoints.push_back(r);
        }
    }
    if (closed == 0) {
        // Held just below n so that rounding down still finds the last segment: with 4 segments, 4
        // - 5e-13 gives index 3. It is also near enough to n for Fit to find it by that position.
        BreakPointRecord r =
            NewRecord(pinEnds != 0 ? FixedCorner : FreeSmooth, n - 5e-13, totalLength, 2, tolerance);
        r.point = *source.back()->end;
        breakPoints.push_back(r);
    }
    Renumber();
}

// A fit needs two break points. An open chain has to be given its ends, while a closed one can be
// cut anywhere, so smooth breaks are added half the segment count apart.
void Bezier3FittingEngine::DefaultBreakPoints()
{
    if (breakPoints.size() > 1)
        return;
    if (closed == 0 || source.empty())
        ThrowAlgoException(AlgoDegenerate);
    const double n = SourceCount();
    if (breakPoints.empty()) {
        breakPoints.push_back(NewRecord(FreeSmooth, 0.0, 0.0, 1, tolerance));
        const double half = n * 0.5;
        breakPoints.push_back(NewRecord(FreeSmooth, half, PositionToLength(half), 1, tolerance));
    } else {
        const double p = breakPoints.front().position;
        // With 5 segments and a break at 4, q is 6.5 and wraps to 1.5; being smaller than 4, it
        // goes to the front to keep the list sorted.
        double q = p + n * 0.5;
        if (q >= n)
            q -= n;
        BreakPointRecord r = NewRecord(FreeSmooth, q, PositionToLength(q), 1, tolerance);
        if (q > p)
            breakPoints.push_back(r);
        else
            breakPoints.push_front(r);
    }
    Renumber();
}

// Both positions must match existing break points within 1e-12. On a closed chain two equal
// positions mean the whole loop, with start and end on the same record; on an open chain they are
// an error.
short Bezier3FittingEngine::Fit(double fromPosition, double toPosition, short smooth)
{
    DefaultBreakPoints();
    Record start = breakPoints.begin();
    Record end = breakPoints.begin();
    if (fromPosition != toPosition) {
        auto find = [&](double position) {
            for (Record r = breakPoints.begin(); r != breakPoints.end(); ++r)
                if (std::fabs(r->position - position) <= 1e-12)
                    return r;
            ThrowAlgoException(AlgoInvalidInput);
        };
        start = find(fromPosition);
        end = find(toPosition);
        if (closed == 0 && !(start->position < end->position))
            ThrowAlgoException(AlgoInvalidInput);
    } else if (closed == 0) {
        ThrowAlgoException(AlgoInvalidInput);
    }
    PreSplit(start, end);
    bool firstPass = true;
    for (;;) {
        int variables = 0;
        for (const BreakPointRecord& r : breakPoints)
            variables += r.variableCount;
        // If no break point has a free variable, the first pass goes straight to checking the
        // values as given.
        if (!firstPass || variables > 0)
            SolveRange(0, start, end);
        firstPass = false;
        if (breakPoints.size() > kMostBreakPoints)
            break;
        const size_t before = breakPoints.size();
        // A failing span may be too short to split. Comparing the count keeps such a span from
        // repeating the same solve forever.
        if (SplitFailingSpans(start, end) && breakPoints.size() != before)
            continue;
        // Pinning moves points that neighbouring spans depend on, so after it the loop solves and
        // checks again.
        if (!PinStrayBreakPoints(start, end))
            break;
    }
    if (smooth != 0) {
        refinementCounter = 6;
        // Eight solves: six bisections of every weight, then its best passing value.
        for (;;) {
            SolveRange(1, start, end);
            AdjustFairing(start, end);
            // The test uses the value before the decrement, so passes run with the counter from 6
            // down to -1. The pass at 0 sets the weights to their low bounds and the last one
            // solves with them; the weights set after that solve are not used by it.
            const short before = refinementCounter--;
            if (before < 0)
                break;
        }
    }
    return 0;
}

// Adds break points to long spans before the first full solve, judging by the source alone because
// nothing is solved yet. The loop tests at its end, since start and end are the same record when a
// whole loop is fitted.
void Bezier3FittingEngine::PreSplit(Record start, Record end)
{
    Record current = start;
    do {
        current = Next(current);
        if (current == breakPoints.end())
            return;
        const Record previous = Prev(current);
        if (current->LineBefore())
            continue;
        // The first half is checked again until it passes; the walk then goes on with
        // the halves behind it. A span too short to take a break point stays as it is.
        Record target = current;
        while (!QuickCheck(previous, target)) {
            const Record inserted = InsertBreakPoint(previous, target, 0.5);
            if (inserted == breakPoints.end())
                break;
            target = inserted;
        }
        current = target;
    } while (current != end);
}

// Fits one trial cubic to a few junctions inside the span and tells whether it stays near them.
// Spans of few segments pass untested and are left to CheckSpan.
bool Bezier3FittingEngine::QuickCheck(Record previous, Record current)
{
    const int n = SourceCount();
    int d = static_cast<int>(current->position - previous->position);
    // The sign is taken from the difference itself, because -0.5 would be cut to 0 and the wrap
    // past the chain's start missed.
    if (current->position - previous->position < 0.0)
        d = static_cast<int>(current->position - previous->position + n);
    if (d < 2 * quickSampleCount)
        return true;
    const int a = static_cast<int>(previous->position);
    const int s = static_cast<int>(current->position);
    int span = s - a;
    if (span < 0)
        span += n;
    // The trial runs over the whole segments between the two break points, from the end of the one
    // holding the first to the start of the one holding the second.
    const InterfacePoint P0 = *source[static_cast<size_t>(a)]->end;
    const InterfacePoint P3 = s >= n ? *source.back()->end : *source[static_cast<size_t>(s)]->start;
    const double L0 = LengthAt(a);
    double S = LengthAt(s - 1) - L0;
    if (S < 0.0)
        S += totalLength;
    if (S < 1e-12)
        return true;
    const double step = static_cast<double>(span - 1) / (quickSampleCount + 1);
    // The arrays limit quickSampleCount to six.
    InterfacePoint samples[6];
    double params[6];
    int j = 0;
    for (int k = 1; k < span - 1 && j < quickSampleCount; ++k) {
        // Spreads the samples evenly by segment count. Four samples over a span of 21 would give a
        // step of 4 and take k = 5, 9, 13 and 17.
        if (!(k > (j + 1) * step))
            continue;
        int q = a + k;
        if (q >= n)
            q -= n;
        double numerator = LengthAt(q) - L0;
        if (numerator < 0.0) {
            if (closed == 0)
                ThrowAlgoException(AlgoDegenerate);
            numerator += totalLength;
        }
        samples[j] = *source[static_cast<size_t>(q)]->end;
        params[j] = numerator / S;
        ++j;
    }
    if (j != quickSampleCount)
        ThrowAlgoException(AlgoDegenerate);
    // Least squares for the two inner control points with both ends held. The matrix depends on
    // the parameters alone, so x and y share it and differ in the right-hand side.
    double c11 = 0, c12 = 0, c22 = 0;
    InterfacePoint r1{}, r2{};
    for (int i = 0; i < j; ++i) {
        double B[4];
        CubicBernsteinBasis(params[i], B);
        const InterfacePoint rest = samples[i] - B[0] * P0 - B[3] * P3;
        c11 += B[1] * B[1];
        c12 += B[1] * B[2];
        c22 += B[2] * B[2];
        r1 = r1 + B[1] * rest;
        r2 = r2 + B[2] * rest;
    }
    System2x2 sx{c11, c12, c12, c22, r1.x, r2.x, 0.0, 0.0};
    System2x2 sy{c11, c12, c12, c22, r1.y, r2.y, 0.0, 0.0};
    if (Solve2x2(sx) != 0 || Solve2x2(sy) != 0)
        ThrowAlgoException(AlgoDegenerate);
    const InterfacePoint bezier[4] = {P0, {sx.x1, sy.x1}, {sx.x2, sy.x2}, P3};
    // The parameters are already shares from 0 to 1, hence a span length of 1.0 here where
    // CheckSegment passes the real one.
    for (int i = 1; i < j; ++i)
        if (PointNearBezier(bezier, 1.0, samples[i], params[i], quickTolerance) == 0)
            return false;
    return true;
}

// Fixes free break points that the solve has carried away from the source by more than their
// tolerance. The type changes from free to fixed and is not changed back here, so a record is
// pinned at most once and the loop in Fit can end.
bool Bezier3FittingEngine::PinStrayBreakPoints(Record start, Record end)
{
    const int n = SourceCount();
    bool pinned = false;
    for (Record r = Next(start); r != breakPoints.end() && r != end; r = Next(r)) {
        if (r->type != FreeSmooth && r->type != FreeCorner)
            continue;
        // The source where the break point stands, and the pieces beside it.
        int k = static_cast<int>(std::floor(r->position));
        double t = r->position - k;
        // A break at position n lies at the end of the last segment, not in a segment n.
        if (k >= n) {
            k = n - 1;
            t = 1.0;
        }
        if (k < 0) {
            k = 0;
            t = 0.0;
        }
        double nearest = source[static_cast<size_t>(k)]->PointDistance(r->point, 1e-12, nullptr);
        // The solved point may have slid past a junction, so the nearest of three segments counts.
        for (int d : {-1, 1}) {
            int j = k + d;
            if (closed != 0)
                j = (j + n) % n;
            if (j >= 0 && j < n)
                nearest = std::fmin(nearest,
                                    source[static_cast<size_t>(j)]->PointDistance(r->point, 1e-12, nullptr));
        }
        if (nearest <= r->tolerance)
            continue;
        r->type = r->type == FreeSmooth ? FixedSmooth : FixedCorner;
        r->point = source[static_cast<size_t>(k)]->EvaluateAtRatio(std::fmin(std::fmax(t, 0.0), 1.0));
        // The fixed type can have a different variable count, and values cached for the free one
        // no longer apply; the renumbering below follows from the same change.
        CountVariables(*r);
        r->DropCache();
        pinned = true;
    }
    if (pinned)
        Renumber();
    return pinned;
}

// Returns true for a failing span even when it was too short to split, so the caller has to look
// at the record count as well.
bool Bezier3FittingEngine::SplitFailingSpans(Record start, Record end)
{
    bool failed = false;
    ForEachSpan(start, end, [&](Record previous, Record current) {
        if (current->LineBefore())
            return;
        if (CheckSpan(previous, current) != 0) {
            InsertBreakPoint(previous, current, 0.5);
            failed = true;
        }
    });
    return failed;
}

// Bisects the fairing weight kept on the record that ends each span, looking for the largest that
// still passes. From bounds 0 and 1 with w at 0.5, a pass gives 0.75 and a failure after that
// 0.625.
void Bezier3FittingEngine::AdjustFairing(Record start, Record end)
{
    ForEachSpan(start, end, [&](Record previous, Record current) {
        if (current->LineBefore())
            return;
        if (CheckSpan(previous, current) != 0)
            current->wHigh = current->w;
        else
            current->wLow = current->w;
        current->w = refinementCounter != 0 ? (current->wLow + current->wHigh) * 0.5 : current->wLow;
    });
}

// Puts a smooth break point between two neighbours and returns it, or the list's end if the span
// is shorter than six tolerances. That limit stops repeated halving. The new point has no
// coordinates until the next solve.
Bezier3FittingEngine::Record Bezier3FittingEngine::InsertBreakPoint(Record previous, Record current,
                                                                    double fraction)
{
    const int n = SourceCount();
    double S = current->length - previous->length;
    if (S < 0.0) {
        if (S > -1e-12)
            S = 0.0;
        else if (closed != 0)
            S += totalLength;
        else
            ThrowAlgoException(AlgoDegenerate);
    }
    if (S < 6.0 * tolerance)
        return breakPoints.end();
    int d = static_cast<int>(current->position - previous->position);
    if (current->position - previous->position < 0.0)
        d = static_cast<int>(current->position - previous->position + n);
    double length = 0.0;
    double position = 0.0;
    // Close neighbours are split by length, which may fall inside a segment. Wider spans are split
    // at a junction near the middle and ignore fraction: from 2 to 12, d is 10 and the break goes
    // to 7. With 20 segments, from 16 to 4, d is 8 and 20 wraps to 0.
    if (d < 5) {
        length = fraction * S + previous->length;
        if (closed != 0 && length >= totalLength)
            length -= totalLength;
        position = LengthToPosition(length);
    } else {
        int p = static_cast<int>(previous->position) + (d + 1) / 2;
        if (p >= n)
            p -= n;
        position = p;
        length = PositionToLength(position);
    }
    BreakPointRecord r = NewRecord(FreeSmooth, position, length, 1, current->tolerance);
    // Both halves go on with the weight and bounds of the span they came from.
    r.w = current->w;
    r.wLow = current->wLow;
    r.wHigh = current->wHigh;
    // What was cached for this record belonged to the longer span.
    current->DropCache();
    Record inserted;
    // In a span that passes the chain's start, current is at the front of the list. A new break
    // still before the start belongs behind the last record; inserting it before current would
    // break the order.
    if (current->length < previous->length && length > current->length && length > previous->length) {
        breakPoints.push_back(r);
        inserted = std::prev(breakPoints.end());
    } else {
        inserted = breakPoints.insert(current, r);
    }
    Renumber();
    return inserted;
}

// Returns 0 if the cubic between the two break points stays near the source, nonzero otherwise.
// The control points lie a third of the span length along the derivatives: a span of 3 with a unit
// derivative puts them about 1 from their ends.
int Bezier3FittingEngine::CheckSpan(Record previous, Record current)
{
    const double S = SpanLength(*previous, *current);
    const InterfacePoint P0 = previous->point;
    const InterfacePoint P3 = current->point;
    const InterfacePoint bezier[4] = {P0, P0 + (S * 0.3333333333) * previous->derivativeOut,
                                      P3 - (S * 0.3333333333) * current->derivativeIn, P3};
    int result = 0;
    bool noisy = false;
    bool skipNext = false;
    ForEachSpanPiece(
        *previous, *current,
        [&](GeomSegment& piece, int visit, int count, double, double b, double Ls, double Le) {
            if (skipNext) {
                skipNext = false;
                return visit + 1 < count;
            }
            const double endDistance = b;
            const double remaining = previous->length + S - Ls;
            double tol = tolerance;
            // Near a corner the region tolerance applies, elsewhere the normal one. With a region
            // size of 2, a piece ending 1.5 after a corner gets the region tolerance, and one
            // ending at 3 does not unless a corner closes the span within reach.
            if (endDistance < regionSize && previous->IsCorner())
                tol = regionTolerance;
            else if (remaining >= regionSize)
                tol = tolerance;
            else if (current->IsCorner())
                tol = regionTolerance;
            // Later pieces need no start check, as the end of the piece before has covered it.
            const bool checkStart = sparseCheck == 0 && visit == 0;
            const bool checkMiddle = Le - Ls > 4.0 * tolerance;
            int r = CheckSegment(piece, bezier, S, endDistance, tol, checkStart, checkMiddle);
            if (noiseSuppression > 0.0) {
                if (r == 0) {
                    // A single failing piece is excused if its end is within the wider noise
                    // distance. A second failure in a row gets no such retry and fails the span; a
                    // passing piece resets this.
                    noisy = false;
                } else if (!noisy) {
                    r = PointNearBezier(bezier, S, *piece.end, endDistance, noiseSuppression) != 0 ? 0 : -1;
                    noisy = true;
                }
            }
            result = r;
            if (r != 0)
                return false;
            // In sparse mode the piece after a passing one is skipped, which halves the work.
            skipNext = sparseCheck != 0;
            return true;
        });
    return result;
}

int Bezier3FittingEngine::CheckSegment(GeomSegment& piece, const InterfacePoint bezier[4], double S,
                                       double endDistance, double tol, bool checkStart, bool checkMiddle)
{
    if (checkStart && PointNearBezier(bezier, S, *piece.start, 0.0, tol) == 0)
        return -1;
    if (PointNearBezier(bezier, S, *piece.end, endDistance, tol) == 0)
        return -1;
    if (checkMiddle) {
        // Steps back half the piece's length from its end: end distance 5 and length 2 give 4. A
        // piece that begins before the break point could give a negative value, so it is held at
        // 0.
        const double middle =
            std::fmax(endDistance - 0.5 * piece.CalculateLength(kSourceLengthPrecision), 0.0);
        if (PointNearBezier(bezier, S, piece.Midpoint(), middle, tol) == 0)
            return -1;
    }
    return 0;
}

void Bezier3FittingEngine::MakeOutputSegment(const BreakPointRecord& previous,
                                             const BreakPointRecord& current, InterfaceSegment& out)
{
    out = InterfaceSegment{};
    out.start = previous.point;
    out.end = current.point;
    out.kind = 3;
    if (previous.LineAfter() || current.LineBefore()) {
        // A straight span has to be marked from both sides; a mark on one side alone is a
        // contradiction in the input.
        if (!previous.LineAfter() || !current.LineBefore())
            ThrowAlgoException(AlgoDegenerate);
        out.kind = 0;
        return;
    }
    const double S = SpanLength(previous, current);
    const double l = S * 0.3333333333;
    out.control1 = out.start + l * previous.derivativeOut;
    out.control2 = out.end - l * current.derivativeIn;
}

void Bezier3FittingEngine::GetResults(std::deque<InterfaceSegment*>& out)
{
    if (breakPoints.size() < 2)
        return;
    // Records are collected here first, so an error on a later span leaves the caller's deque as
    // it was.
    std::deque<InterfaceSegment> made;
    InterfaceSegment r;
    if (closed == 0) {
        for (Record c = std::next(breakPoints.begin()); c != breakPoints.end(); ++c) {
            MakeOutputSegment(*std::prev(c), *c, r);
            made.push_back(r);
        }
        // Near-zero end derivatives would put the control point on the end point.
        const double m0 = VectorLength(breakPoints.front().derivativeOut);
        // The control point is set m0 away from the start towards the other control point,
        // whatever the span length: a derivative of length 0.1 puts it 0.1 away. Lines have no
        // control points to mend.
        if (m0 < 0.2 && made.front().kind == 3) {
            const InterfacePoint u = UnitVector(made.front().control2 - made.front().start);
            made.front().control1 = made.front().start + m0 * u;
        }
        const double m1 = VectorLength(breakPoints.back().derivativeIn);
        if (m1 < 0.2 && made.back().kind == 3) {
            const InterfacePoint u = UnitVector(made.back().control1 - made.back().end);
            made.back().control2 = made.back().end + m1 * u;
        }
    } else {
        // A closed chain starts at the record placed as a beginning, if there is one, and stops at
        // one placed as an end. Without such marks the walk goes once round from the front of the
        // list.
        Record first = std::find_if(breakPoints.begin(), breakPoints.end(),
                                    [](const BreakPointRecord& b) { return b.placement == 0; });
        if (first == breakPoints.end())
            first = breakPoints.begin();
        Record p = first;
        do {
            Record c = Next(p);
            MakeOutputSegment(*p, *c, r);
            made.push_back(r);
            p = c;
        } while (p != first && p->placement != 2);
    }
    AppendResultRecords(made, out);
}

// Replaces the break points with two fixed corners at the chain's ends and solves once. The result
// is not checked against the tolerance or split, so it is the best single cubic, however far off.
void Bezier3FittingEngine::FitSingle(InterfaceSegment* out)
{
    if (out == nullptr || source.empty())
        ThrowAlgoException(AlgoInvalidInput);
    breakPoints.clear();
    BreakPointRecord a = NewRecord(FixedCorner, 0.0, 0.0, 0, tolerance);
    a.point = *source.front()->start;
    BreakPointRecord b = NewRecord(FixedCorner, SourceCount() - 5e-13, totalLength, 2, tolerance);
    b.point = *source.back()->end;
    Record first = AppendRecord(a);
    Record last = AppendRecord(b);
    SolveRange(0, first, last);
    MakeOutputSegment(*first, *last, *out);
}
