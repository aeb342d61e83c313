#include "laymor/placement/CurveFlattening.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "algolum/AlgoLum.h"
#include "geomcore/shared/AlgoException.h"
#include "laymor/marker/ArcFlattening.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OutlineOps.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "misc/Point.h"

namespace laymor {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMerge = 0.005;
constexpr int kBatchPoints = 97;
constexpr int kMaxSamples = 16200;
// The given vertices on each side of a batch that its curve is fitted through besides its
// own: the tangents of a spline through all of a curve's vertices hang on its far vertices
// by a factor of about 0.27 a vertex, so at twelve a batch's curve is the whole curve's.
constexpr int kFitContext = 12;

bool IsCurve(const ArcSection& a) { return std::fabs(a.radius) <= 0.001; }

bool IsTied(const InternalObject& o)
{
    const int kind = std::abs(o.kind);
    return (kind == InternalDartPoint || kind == InternalPleat) && o.toolLayer < -1;
}

// The turn between the vectors from a point to its two neighbours (0 on a straight run).
double TurnAt(const InterfacePoint& before, const InterfacePoint& at, const InterfacePoint& after)
{
    double a = tfVecAngle(before.x - at.x, before.y - at.y, after.x - at.x, after.y - at.y);
    if (a > kPi)
        a -= 2 * kPi;
    return kPi - std::fabs(a);
}

// Whether the turn at a point passes the angle limit (`orEqual`: or reaches it). The turn
// is pi less the angle between the vectors to the neighbours, so it passes a limit below a
// right angle where the dot product d of the vectors passes -cos(limit) times their
// lengths' product: always where d >= 0, else where d * d < cos(limit)^2 * |a|^2 * |b|^2.
// Only where the two sides lie too close for rounding to tell, and for the vectors the
// angle takes as none, is the angle itself measured, so every answer is the angle's own.
class TurnLimit {
public:
    explicit TurnLimit(double limit)
        : m_limit(limit), m_cos2(std::cos(limit) * std::cos(limit)),
          m_quick(limit > 0.002 && limit < kPi / 2 - 0.01)
    {}

    bool Passes(const InterfacePoint& before, const InterfacePoint& at, const InterfacePoint& after,
                bool orEqual) const
    {
        const double ax = before.x - at.x, ay = before.y - at.y;
        const double bx = after.x - at.x, by = after.y - at.y;
        auto some = [](double x, double y) { return std::fabs(x) >= 0.001 || std::fabs(y) >= 0.001; };
        if (m_quick && some(ax, ay) && some(bx, by)) {
            const double d = ax * bx + ay * by;
            if (d >= 0)
                return true;
            const double bound = m_cos2 * ((ax * ax + ay * ay) * (bx * bx + by * by));
            constexpr double kClear = 1e-9;
            if (d * d < bound * (1 - kClear))
                return true;
            if (d * d > bound * (1 + kClear))
                return false;
        }
        const double turn = TurnAt(before, at, after);
        return orEqual ? turn >= m_limit : turn > m_limit;
    }

private:
    double m_limit, m_cos2;
    bool m_quick;  // the angle's snapping near 0 and pi lies well clear of the limit
};

// A vertex index held in an internal's coordinate; anything that is no index gives -1.
int IndexOf(double value) { return value >= -1e9 && value <= 1e9 ? static_cast<int>(value) : -1; }

bool Near(const InterfacePoint& a, const InterfacePoint& b, double d)
{
    return std::fabs(a.x - b.x) <= d && std::fabs(a.y - b.y) <= d;
}

// One batch's arrays, held for the whole call.
struct Batch {
    std::array<double, kBatchPoints + 2> x{}, y{}, t{}, tx{}, ty{};
    std::array<int, kBatchPoints + 2> vertex{};  // the outline vertex of each batch point
    std::array<int, kBatchPoints + 2> sampleOf{};
    std::vector<InterfacePoint> samples;
    std::vector<double> sampleT;
    std::vector<InterfacePoint> output;
    // The curve's fit: its nodes (the batch's points with given vertices on each side),
    // their parameters and tangents.
    std::vector<double> fitX, fitY, fitT, fitTx, fitTy;
    Batch()
    {
        samples.reserve(kMaxSamples + kBatchPoints + 2);
        sampleT.reserve(kMaxSamples + kBatchPoints + 2);
        output.reserve(kMaxOutlinePoints);
    }
};

}  // namespace

int SplitCurveSectionsAtTiedInternals(PieceRecord* record, ArcBlock& sections, int count)
{
    if (!HasEntries(record->internals))
        return count;
    for (const InternalObject& o : *record->internals) {
        if (!IsTied(o))
            continue;
        for (double value : {o.x2, o.y2}) {
            const int v = IndexOf(value);
            for (int s = 0; s < count && s < static_cast<int>(sections.size()); ++s) {
                ArcSection& a = sections[static_cast<std::size_t>(s)];
                if (!IsCurve(a) || !(a.from < v && v < a.to))
                    continue;
                const ArcSection tail{v, a.to, a.radius};
                a.to = v;
                sections.insert(sections.begin() + s + 1, tail);
                ++count;
                break;
            }
        }
    }
    return count;
}

void ShiftTiedInternalIndices(PieceRecord* record, int first, int shift)
{
    const int n = record->pointCount;
    if (!HasEntries(record->internals) || n <= 0)
        return;
    for (InternalObject& o : *record->internals) {
        if (!IsTied(o))
            continue;
        for (double* value : {&o.x2, &o.y2}) {
            int i = IndexOf(*value);
            if (i >= first)
                i += shift;
            while (i < 0)
                i += n;
            *value = i % n;
        }
    }
}

int PrepareCurveSections(int count, PieceRecord* record, ArcBlock& sections)
{
    if (HasEntries(record->internals))
        count = SplitCurveSectionsAtTiedInternals(record, sections, count);
    const int n = record->pointCount;
    if (count <= 0 || n <= 0)
        return count;
    ArcSection& first = sections.front();
    ArcSection& last = sections[static_cast<std::size_t>(count - 1)];
    const bool whole = count == 1 && first.from < 0 && first.to >= n;
    if (whole || !IsCurve(first) || !IsCurve(last))
        return count;
    const int a = last.to;
    if (!(a > n || first.from < 0))
        return count;
    if (a >= n && first.from < 0 && count > 1) {
        first.from = last.from - n;
        sections.erase(sections.begin() + count - 1);
        --count;
    }
    if (record->isOpen)
        return count;
    int c = sections.front().from;
    if (c < 0)
        c += n;
    c %= n;
    if (c == 0)
        return count;
    std::rotate(record->points.begin(), record->points.begin() + c, record->points.begin() + n);
    for (int s = 0; s < count; ++s) {
        ArcSection& section = sections[static_cast<std::size_t>(s)];
        section.from = ((section.from + n - c) % n + n) % n;
        section.to = ((section.to + n - c) % n + n) % n;
    }
    if (sections[static_cast<std::size_t>(count - 1)].to == 0)
        sections[static_cast<std::size_t>(count - 1)].to = n;
    ShiftTiedInternalIndices(record, 0, n - c);
    return count;
}

double EvaluateHermiteStep(double u, const double* t, const double* x, const double* y, const double* tx,
                           const double* ty, int count, int* cursor, double* outX, double* outY, double floor,
                           double sagitta, double smallest, double largest)
{
    int i = std::max(*cursor, 1);
    while (i < count - 1 && t[i] <= u)
        ++i;
    *cursor = i;
    const double w = t[i] - t[i - 1];
    if (w < 0.001) {
        *outX = x[i - 1];
        *outY = y[i - 1];
        return largest;
    }
    const double s = (u - t[i - 1]) / w;
    double value[2], d1[2], d2[2];
    const double* p[2] = {x, y};
    const double* m[2] = {tx, ty};
    for (int k = 0; k < 2; ++k) {
        const double p0 = p[k][i - 1], dp = p[k][i] - p0;
        const double t0 = w * m[k][i - 1], dt = w * (m[k][i] - m[k][i - 1]);
        const double b = 3 * dp - 3 * t0 - dt, c = dt + 2 * t0 - 2 * dp;
        value[k] = p0 + s * (t0 + s * (b + s * c));
        // Derivatives with respect to the parameter u (ds/du = 1/w).
        d1[k] = (t0 + s * (2 * b + 3 * s * c)) / w;
        d2[k] = (2 * b + 6 * s * c) / (w * w);
    }
    *outX = value[0];
    *outY = value[1];
    const double kappa = std::fabs(d1[0] * d2[1] - d1[1] * d2[0]);
    if (kappa < floor)
        return largest;
    // Most steps end at a bound: the square of the step, from the plain root of the speed,
    // tells which unless it lies too close to one for rounding to tell.
    const double square = 8.0 * sagitta * std::sqrt(d1[0] * d1[0] + d1[1] * d1[1]) / kappa;
    constexpr double kClear = 1e-9;
    if (square < smallest * smallest * (1 - kClear))
        return smallest;
    if (square > smallest * smallest * (1 + kClear) && square > largest * largest * (1 + kClear))
        return largest;
    const double step = std::sqrt(8.0 * sagitta * std::hypot(d1[0], d1[1]) / kappa);
    return std::clamp(step, smallest, largest);
}

namespace {

// Samples the stretch from point 1 to point e of the batch (steps 7 of the flattening);
// the sample index of every given point goes into sampleOf, the kept point's sample into
// keptSample (-1 none).
void SampleBatch(Batch& b, int count, int e, double g, double keptT, int* keptSample)
{
    const MarkerState& ms = Marker();
    const double tol = ms.FlatteningTolerance;
    const double sagitta = g > 1 ? 3 * tol : tol;
    double smallest = 3 * tol;
    const TurnLimit turnLimit(ms.SplineAngleLimit);
    const double largest = (b.t[static_cast<std::size_t>(e)] - b.t[1]) / 7.0;
    double u = b.t[1], m = 0.0, m0 = 0.0;
    int retries = 0, cursor = 1, nextGiven = 1, lastGivenSample = -1;
    b.samples.clear();
    b.sampleT.clear();
    *keptSample = -1;
    while (static_cast<int>(b.samples.size()) < kMaxSamples && u < b.t[static_cast<std::size_t>(e)]) {
        InterfacePoint p;
        double proposed = EvaluateHermiteStep(u, b.t.data(), b.x.data(), b.y.data(), b.tx.data(), b.ty.data(),
                                              count, &cursor, &p.x, &p.y, 1e-6, sagitta, smallest, largest) /
                          5.0;
        b.samples.push_back(p);
        b.sampleT.push_back(u);
        while (nextGiven <= e && b.t[static_cast<std::size_t>(nextGiven)] - 0.0005 < u) {
            const InterfacePoint given{b.x[static_cast<std::size_t>(nextGiven)],
                                       b.y[static_cast<std::size_t>(nextGiven)]};
            const double gt = b.t[static_cast<std::size_t>(nextGiven)];
            if (gt + 0.0005 > u) {
                b.samples.back() = given;
                b.sampleT.back() = gt;
            } else {
                b.samples.insert(b.samples.end() - 1, given);
                b.sampleT.insert(b.sampleT.end() - 1, gt);
            }
            b.sampleOf[static_cast<std::size_t>(nextGiven)] =
                static_cast<int>(b.samples.size()) - (gt + 0.0005 > u ? 1 : 2);
            lastGivenSample = b.sampleOf[static_cast<std::size_t>(nextGiven)];
            ++nextGiven;
        }
        if (std::fabs(m) > 0.001 && std::fabs(proposed) > 2 * std::fabs(m))
            proposed = proposed * m < 0 ? -m : 2 * m;
        const int k = static_cast<int>(b.samples.size()) - 1;
        bool refused = false;
        if (k - lastGivenSample >= 2 && smallest > 0.004 && m > 0.004 && k >= 2) {
            refused = turnLimit.Passes(b.samples[static_cast<std::size_t>(k - 2)],
                                       b.samples[static_cast<std::size_t>(k - 1)],
                                       b.samples[static_cast<std::size_t>(k)], false);
        }
        if (refused) {
            b.samples.pop_back();
            b.sampleT.pop_back();
            double back = m;
            if (retries == 1 && static_cast<int>(b.samples.size()) > 2 &&
                static_cast<int>(b.samples.size()) - 1 > lastGivenSample) {
                back = m + m0;
                b.samples.pop_back();
                b.sampleT.pop_back();
                u -= back;
                m = m0 / 4.0;
                // A given point placed among the samples lies behind the step gone
                // back over: the walk goes on from it, never behind it, or the samples
                // taken again would follow it out of order and fold the outline back.
                if (u < b.sampleT.back() - 0.0005)
                    u = b.sampleT.back();
            } else {
                u -= back;
                m = back / 4.0;
            }
            ++retries;
            if (smallest + 0.001 > m)
                smallest /= 2.0;
            cursor = 1;
        } else {
            m0 = m;
            m = proposed;
            retries = 0;
        }
        if (keptT > u + 0.001 && keptT < u + m - 0.001) {
            u = keptT;
            *keptSample = static_cast<int>(b.samples.size());
        } else {
            u += m;
        }
    }
    for (; nextGiven <= e; ++nextGiven) {
        b.samples.push_back(
            {b.x[static_cast<std::size_t>(nextGiven)], b.y[static_cast<std::size_t>(nextGiven)]});
        b.sampleT.push_back(b.t[static_cast<std::size_t>(nextGiven)]);
        b.sampleOf[static_cast<std::size_t>(nextGiven)] = static_cast<int>(b.samples.size()) - 1;
    }
}

// Thins the samples to the output points between the stretch's ends (step 8).
void ThinBatch(Batch& b, int e, double g, int keptSample)
{
    const MarkerState& ms = Marker();
    const double limit = g * ms.FlatteningTolerance * ms.FlatteningTolerance;
    const TurnLimit turnLimit(ms.SplineAngleLimit);
    const std::vector<InterfacePoint>& s = b.samples;
    const int last = b.sampleOf[static_cast<std::size_t>(e)];
    b.output.clear();
    int anchor = 0, window = 4, nextGiven = 2, outputCount = 0;
    InterfacePoint before{b.x[0], b.y[0]};
    while (anchor < last) {
        while (nextGiven < e && b.sampleOf[static_cast<std::size_t>(nextGiven)] <= anchor)
            ++nextGiven;
        const int given = b.sampleOf[static_cast<std::size_t>(nextGiven)];
        int low = anchor + 1, bad = given;
        int candidate = std::max(low, std::min(low + window, given));
        int chosen = low;
        for (;;) {
            if (keptSample > anchor && keptSample < candidate)
                candidate = keptSample;
            if (low >= candidate) {
                chosen = low;
                break;
            }
            const InterfacePoint& a = s[static_cast<std::size_t>(anchor)];
            if (outputCount > 0)
                while (candidate > anchor + 1 &&
                       turnLimit.Passes(before, a, s[static_cast<std::size_t>(candidate)], true)) {
                    --candidate;
                    --bad;
                }
            const double sx = s[static_cast<std::size_t>(candidate)].x - a.x;
            const double sy = s[static_cast<std::size_t>(candidate)].y - a.y;
            const double ss = sx * sx + sy * sy;
            bool passes = true;
            for (int h = anchor + 1; h < candidate; ++h) {
                const double dx = s[static_cast<std::size_t>(h)].x - a.x,
                             dy = s[static_cast<std::size_t>(h)].y - a.y;
                const double dd = dx * dx + dy * dy, ds = dx * sx + dy * sy;
                if (dd * ss - ds * ds > limit * ss) {
                    passes = false;
                    break;
                }
            }
            if (!passes) {
                bad = candidate - 1;
                candidate = (low + candidate) / 2;
                continue;
            }
            low = candidate;
            candidate = bad == given ? std::min(candidate + window, given) : (bad + candidate + 1) / 2;
        }
        if (chosen >= last)
            break;
        window = chosen - anchor + 1;
        before = outputCount > 0 ? s[static_cast<std::size_t>(anchor)] : InterfacePoint{b.x[0], b.y[0]};
        anchor = chosen;
        b.output.push_back(s[static_cast<std::size_t>(chosen)]);
        ++outputCount;
    }
}

}  // namespace

int FlattenCurveSections(PieceRecord* record, ArcBlock& sections, int count, const InterfacePoint* kept)
{
    if (count <= 0 || record->pointCount < 2)
        return 0;
    UpdatePieceGeometry(record);
    const bool clockwise = record->clockwise != 0;
    // The batch's room is large; a style's pieces all share one.
    thread_local Batch b;
    for (int si = 0; si < count && si < static_cast<int>(sections.size()); ++si) {
        if (!IsCurve(sections[static_cast<std::size_t>(si)]))
            continue;
        int n = record->pointCount;
        const bool closed = sections[static_cast<std::size_t>(si)].from < 0 &&
                            sections[static_cast<std::size_t>(si)].to >= n - 1;
        // The closed curve of the whole outline runs from vertex 0 round to vertex n (vertex
        // 0 again); another section starting before vertex 0 starts at 0.
        int s = closed ? 0 : std::max(sections[static_cast<std::size_t>(si)].from, 0);
        int e =
            closed ? n : std::min(sections[static_cast<std::size_t>(si)].to, n - (record->isOpen ? 1 : 0));
        if (!closed && e >= n)
            e = n;
        // The section's vertices as given (a closed curve's as a ring): a batch's curve
        // goes on through those on each side of it, not through the output points spliced
        // in before it, so that it is the curve through all of them; `from` is the given
        // index of the batch's first point.
        std::vector<InterfacePoint> given;
        for (int i = closed ? 0 : s; i <= (closed ? n - 1 : e); ++i)
            given.push_back(record->points[static_cast<std::size_t>(((i % n) + n) % n)]);
        const int ring = static_cast<int>(given.size());
        int from = 0;
        bool firstBatch = true;
        while (s < e) {
            n = record->pointCount;
            auto vertex = [&](int i) { return record->points[static_cast<std::size_t>(((i % n) + n) % n)]; };
            int count1 = 0;
            int v = s;
            for (; v <= e && count1 < kBatchPoints; ++v) {
                const InterfacePoint p = vertex(v);
                if (count1 > 0 &&
                    Near(p, {b.x[static_cast<std::size_t>(count1)], b.y[static_cast<std::size_t>(count1)]},
                         kMerge) &&
                    v != e) {
                    b.x[static_cast<std::size_t>(count1)] = p.x;
                    b.y[static_cast<std::size_t>(count1)] = p.y;
                    b.vertex[static_cast<std::size_t>(count1)] = v;
                    continue;
                }
                ++count1;
                b.x[static_cast<std::size_t>(count1)] = p.x;
                b.y[static_cast<std::size_t>(count1)] = p.y;
                b.vertex[static_cast<std::size_t>(count1)] = v;
            }
            const int lastVertex = b.vertex[static_cast<std::size_t>(count1)];
            if (count1 < 2)
                break;
            if (closed || !firstBatch) {
                const InterfacePoint p = vertex(s - 1);
                b.x[0] = p.x;
                b.y[0] = p.y;
            } else {
                b.x[0] = 2 * b.x[1] - b.x[2];
                b.y[0] = 2 * b.y[1] - b.y[2];
            }
            int total = count1 + 1;
            // The curve through the batch's points and up to kFitContext given vertices on
            // each side of them. An open section's own ends are where its curve ends, with
            // no bend there, as the pattern program draws the run between two corners; a
            // point made up beyond such an end (the first batch's point 0, kept for the
            // thinning's first angle) would bend the curve and cut a cap's crown
            // millimetres inside. A batch that goes on from another, or a closed curve,
            // takes the given vertices around it, so that the pieces join on one curve: a
            // short last batch fitted through the output point before it alone (a curve
            // of 96 points between corners ends in a batch of one span) strayed from the
            // curve by millimetres.
            {
                const int to = from + (lastVertex - s);
                auto givenAt = [&](int i) {
                    return given[static_cast<std::size_t>(((i % ring) + ring) % ring)];
                };
                std::vector<InterfacePoint> before, after;
                InterfacePoint last{b.x[1], b.y[1]};
                // A ring is gone round once at most beyond the context.
                const int steps = ring + kFitContext;
                for (int i = from - 1;
                     static_cast<int>(before.size()) < kFitContext && (closed ? i >= from - steps : i >= 0);
                     --i) {
                    if (Near(givenAt(i), last, kMerge))
                        continue;
                    last = givenAt(i);
                    before.push_back(last);
                }
                last = {b.x[static_cast<std::size_t>(count1)], b.y[static_cast<std::size_t>(count1)]};
                for (int i = to + 1;
                     static_cast<int>(after.size()) < kFitContext && (closed ? i <= to + steps : i < ring);
                     ++i) {
                    if (Near(givenAt(i), last, kMerge))
                        continue;
                    last = givenAt(i);
                    after.push_back(last);
                }
                // The end extension: the first vertex after the batch.
                if (!after.empty()) {
                    b.x[static_cast<std::size_t>(total)] = after.front().x;
                    b.y[static_cast<std::size_t>(total)] = after.front().y;
                    ++total;
                }
                b.fitX.clear();
                b.fitY.clear();
                for (auto p = before.rbegin(); p != before.rend(); ++p) {
                    b.fitX.push_back(p->x);
                    b.fitY.push_back(p->y);
                }
                for (int i = 1; i <= count1; ++i) {
                    b.fitX.push_back(b.x[static_cast<std::size_t>(i)]);
                    b.fitY.push_back(b.y[static_cast<std::size_t>(i)]);
                }
                for (const InterfacePoint& p : after) {
                    b.fitX.push_back(p.x);
                    b.fitY.push_back(p.y);
                }
                const std::size_t nodes = b.fitX.size();
                b.fitT.assign(nodes, 0.0);
                b.fitTx.assign(nodes, 0.0);
                b.fitTy.assign(nodes, 0.0);
                MakeParamGetTangent(b.fitX.data(), b.fitY.data(), static_cast<short>(nodes), b.fitTx.data(),
                                    b.fitTy.data(), b.fitT.data(), 0);
                // The batch's points and its end extension take their values from the fit.
                for (int i = 1; i < total; ++i) {
                    const std::size_t k = before.size() + static_cast<std::size_t>(i - 1);
                    const std::size_t q = static_cast<std::size_t>(i);
                    b.t[q] = b.fitT[k];
                    b.tx[q] = b.fitTx[k];
                    b.ty[q] = b.fitTy[k];
                }
                b.t[0] = b.t[1] - std::hypot(b.x[1] - b.x[0], b.y[1] - b.y[0]);
                b.tx[0] = b.tx[1];
                b.ty[0] = b.ty[1];
                from = to;
            }
            const int last = count1;
            double keptT = -1.0;
            if (kept != nullptr)
                for (int i = 1; i <= last; ++i)
                    if (Near({b.x[static_cast<std::size_t>(i)], b.y[static_cast<std::size_t>(i)]},
                             {kept->x, kept->y}, 0.001))
                        keptT = b.t[static_cast<std::size_t>(i)];
            int left = 0, right = 0;
            for (int k = 1; k <= last - 3; ++k) {
                const std::size_t q = static_cast<std::size_t>(k);
                const double z = (b.x[q + 1] - b.x[q]) * (b.y[q + 2] - b.y[q + 1]) -
                                 (b.y[q + 1] - b.y[q]) * (b.x[q + 2] - b.x[q + 1]);
                if (z > 1e-6)
                    ++left;
                else if (z < -1e-6)
                    ++right;
            }
            const bool against =
                (left > 0 && right == 0 && clockwise) || (right > 0 && left == 0 && !clockwise);
            const double g = against ? 12.0 : 1.0;
            int keptSample = -1;
            SampleBatch(b, total, last, g, keptT, &keptSample);
            ThinBatch(b, last, g, keptSample);
            // Splice: the vertices between the stretch's ends become the output points.
            const int interior = lastVertex - s - 1;
            const int grow = static_cast<int>(b.output.size()) - interior;
            const int newCount = n + grow;
            if (static_cast<int>(b.output.size()) > kMaxOutlinePoints - 1 || newCount + 1 > kMaxOutlinePoints)
                return 1;
            // In place: the vertices after the stretch move to follow the output points.
            const std::size_t endIndex = static_cast<std::size_t>(std::min(lastVertex, n));
            const std::size_t moved =
                static_cast<std::size_t>(n) - std::min(endIndex, static_cast<std::size_t>(n));
            const std::size_t to = static_cast<std::size_t>(s) + 1 + b.output.size();
            std::vector<InterfacePoint>& points = record->points;
            if (points.size() < to + moved)
                points.resize(to + moved);
            const auto from = points.begin() + static_cast<std::ptrdiff_t>(endIndex);
            if (to > endIndex)
                std::copy_backward(from, from + static_cast<std::ptrdiff_t>(moved),
                                   points.begin() + static_cast<std::ptrdiff_t>(to + moved));
            else
                std::copy(from, from + static_cast<std::ptrdiff_t>(moved),
                          points.begin() + static_cast<std::ptrdiff_t>(to));
            std::copy(b.output.begin(), b.output.end(), points.begin() + s + 1);
            record->pointCount = static_cast<int>(to + moved);
            for (int later = si + 1; later < count && later < static_cast<int>(sections.size()); ++later) {
                sections[static_cast<std::size_t>(later)].from += grow;
                sections[static_cast<std::size_t>(later)].to += grow;
            }
            sections[static_cast<std::size_t>(si)].to += grow;
            ShiftTiedInternalIndices(record, lastVertex, grow);
            e += grow;
            // The next batch starts where this one ended, so no chord is left between them.
            s = lastVertex + grow;
            firstBatch = false;
        }
    }
    UpdatePieceGeometry(record);
    return 0;
}

namespace {

// Where each vertex of the old outline went in the new one (every vertex is kept, in order;
// the new outline may start elsewhere): tied darts and pleats follow their vertices.
void RemapTiedInternalIndices(PieceRecord* record, const std::vector<InterfacePoint>& before)
{
    const int n = static_cast<int>(before.size()), m = record->pointCount;
    if (!HasEntries(record->internals) || n <= 0 || m <= 0)
        return;
    std::vector<int> to(static_cast<std::size_t>(n), -1);
    int j = 0;
    for (int i = 0; i < n; ++i) {
        const InterfacePoint p = before[static_cast<std::size_t>(i)];
        for (int k = 0; k < m; ++k) {
            const int at = (j + k) % m;
            const InterfacePoint q = record->points[static_cast<std::size_t>(at)];
            if (q.x == p.x && q.y == p.y) {
                to[static_cast<std::size_t>(i)] = at;
                j = at;
                break;
            }
        }
    }
    for (InternalObject& o : *record->internals) {
        if (!IsTied(o))
            continue;
        for (double* value : {&o.x2, &o.y2}) {
            int i = IndexOf(*value) % n;
            if (i < 0)
                i += n;
            if (to[static_cast<std::size_t>(i)] >= 0)
                *value = to[static_cast<std::size_t>(i)];
        }
    }
}

// Turns the outline to start at the anchor's vertex again (a given vertex, which the
// flattening keeps: the exact point, else the vertex it was merged into), the sections and
// the tied darts and pleats with it; a section may then start before vertex 0.
void TurnToAnchor(PieceRecord* record, ArcBlock& sections, const ArcAnchor& anchor)
{
    const int n = record->pointCount;
    int d = -1;
    for (int i = 0; i < n && d < 0; ++i) {
        const InterfacePoint& q = record->points[static_cast<std::size_t>(i)];
        if (q.x == anchor.x && q.y == anchor.y)
            d = i;
    }
    for (int i = 0; i < n && d < 0; ++i)
        if (Near(record->points[static_cast<std::size_t>(i)], {anchor.x, anchor.y}, kMerge))
            d = i;
    if (d <= 0)
        return;
    std::rotate(record->points.begin(), record->points.begin() + d, record->points.begin() + n);
    for (ArcSection& section : sections) {
        section.from -= d;
        section.to -= d;
    }
    ShiftTiedInternalIndices(record, 0, -d);
    UpdatePieceGeometry(record);
}

}  // namespace

int RebuildArcOutline(PieceRecord* record, ArcBlock& sections, const ArcAnchor* anchor)
{
    if (record == nullptr)
        return 0;
    const int count = static_cast<int>(sections.size());
    bool turnLater = false;
    if (count > 0) {
        // The arcs into chord points by the display's arc expansion, which never passes
        // the record's room (an arc without room stays its chord).
        PieceRecord* rebuilt = NewPieceRecord(kMaxOutlinePoints);
        if (rebuilt == nullptr)
            return 0;
        const std::vector<InterfacePoint> before(record->points.begin(),
                                                 record->points.begin() + std::max(record->pointCount, 0));
        // A curve section runs on across the outline's start as the sections were fitted:
        // the outline goes back to its anchor once the curves are flattened, not before,
        // which would cut such a curve at the anchor (its part before it left as chords).
        const bool curves = std::any_of(sections.begin(), sections.end(), IsCurve);
        const int expanded =
            ExpandPieceArcs(record, rebuilt, sections.data(), count, curves ? nullptr : anchor);
        std::vector<InterfacePoint> points(rebuilt->points.begin(),
                                           rebuilt->points.begin() + (expanded ? rebuilt->pointCount : 0));
        // The rebuilt record shares the piece's blocks: only its points are its own.
        static_cast<PieceHeader&>(*rebuilt) = PieceHeader{};
        FreePieceRecord(rebuilt, 1);
        if (!expanded)
            return 0;
        record->points = std::move(points);
        record->pointCount = static_cast<int>(record->points.size());
        RemapTiedInternalIndices(record, before);
        turnLater = curves && anchor != nullptr && anchor->flag;
    }
    // Then the curves (what was done stays when the room runs out).
    GrowPieceRecord(record);
    try {
        FlattenCurveSections(record, sections, count, nullptr);
    } catch (AlgoException) {
        // A curve no Hermite fit takes (a damaged file's points): the outline is not made.
        ShrinkPieceRecord(record);
        return 0;
    }
    if (turnLater)
        TurnToAnchor(record, sections, *anchor);
    ShrinkPieceRecord(record);
    return 1;
}

}  // namespace laymor
