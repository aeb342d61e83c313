/*
 * Fits lines and arcs to a chain of connected segments within a tolerance. Segments are added in
 * order, Fit or FitRange then covers the chain span by span, and NextResult hands out the fitted
 * pieces. A span that no line or arc fits is split, preferably at the strongest break point inside
 * it, and its first part is tried again. The chain holds the input segments first and the results
 * behind them, so segmentCount marks the border and no segment may be added once fitting has
 * begun. Neighbouring segments share their point objects, so stored points must not move when more
 * are added.
 */
#include "geomcore/fitting/PolyArcFitter.h"

#include <cmath>
#include <memory>
#include "geomcore/fitting/ArcFitNumerics.h"
#include "geomcore/fitting/FittingRecords.h"

namespace {

constexpr double kArcLengthPrecision = 1e-4;
constexpr double kPieceMinChord = 1e-4;
// Spans with this many segments or more are split without being tried.
constexpr int kUntriedSpanSegments = 1000;

// The pieces of one span: whole chain segments and cut parts, the cut ones owned.
class SpanPieces {
public:
    explicit SpanPieces(int n)
    {
        try {
            m_pieces.assign(static_cast<size_t>(n), nullptr);
            // A span has at most two cut pieces, its first and its last, so no reallocation
            // happens while pieces are added.
            m_owned.reserve(2);
        } catch (const std::bad_alloc&) {
            throw AlgoNoMemory;
        }
    }
    SpanPieces(const SpanPieces&) = delete;
    SpanPieces& operator=(const SpanPieces&) = delete;
    GeomSegment** Data() { return m_pieces.data(); }
    // Takes ownership of the piece; the slot holds only a plain pointer, as it does for chain
    // segments, which stay owned elsewhere.
    void SetCut(int slot, GeomSegment* piece)
    {
        if (piece == nullptr)
            ThrowAlgoException(AlgoDegenerate);
        m_owned.emplace_back(piece);
        m_pieces[static_cast<size_t>(slot)] = piece;
    }
    void SetWhole(int slot, GeomSegment* segment) { m_pieces[static_cast<size_t>(slot)] = segment; }

private:
    std::vector<GeomSegment*> m_pieces;
    std::vector<std::unique_ptr<GeomSegment>> m_owned;
};

bool IsLineOrArc(const GeomSegment* s) { return s->kind == GeomKindLine || s->kind == GeomKindArc; }

}  // namespace

PolyArcFitter::PolyArcFitter(double fitTolerance, short isClosed) : closed(isClosed), tolerance(fitTolerance)
{}

PolyArcFitter::~PolyArcFitter() = default;

// Exactly the first call must set isFirst, and each later segment must start within 1e-12 of the
// previous end. On a closed chain the last segment must return to the chain's start in the same
// way.
void PolyArcFitter::AddSegment(InterfaceSegment& segment, short isFirst, short isLast)
{
    InterfacePoint* start = nullptr;
    if (isFirst == 1) {
        if (segmentCount != 0)
            ThrowAlgoException(AlgoInvalidInput);
        start = &points.emplace_back(segment.start);
    } else {
        if (segmentCount <= 0)
            ThrowAlgoException(AlgoInvalidInput);
        // Uses the previous end point itself rather than an equal copy, so a joint is one point
        // object for both segments.
        start = chain[static_cast<size_t>(segmentCount - 1)]->end;
        if (!PointsEqual(segment.start, *start, 1e-12))
            ThrowAlgoException(AlgoInvalidInput);
    }
    if (segment.kind < 0 || segment.kind > 3)
        ThrowAlgoException(AlgoInvalidInput);
    InterfacePoint* end = nullptr;
    if (closed != 0 && isLast == 1) {
        // A chain of one segment closes on its own start.
        InterfacePoint* first = segmentCount == 0 ? start : chain[0]->start;
        if (!PointsEqual(segment.end, *first, 1e-12))
            ThrowAlgoException(AlgoInvalidInput);
        end = first;
    } else {
        end = &points.emplace_back(segment.end);
    }
    // Must come before the segment is stored, because the fitting steps handle only lines, arcs
    // and cubic curves.
    RaiseQuadraticRecord(segment);
    chain.push_back(StoreRecordSegment(store, points, segment, start, end));
    ++segmentCount;
}

// Replaces the search for break points: the flag set at the end makes FindBreakPoints return at
// once. The list must be in chain order, and its order fields are overwritten here.
void PolyArcFitter::SetBreakPoints(std::deque<ChainPosition>& list)
{
    int index = 0;
    for (ChainPosition& p : list) {
        p.order = index++;
        breakPoints.push_back(p);
    }
    breakPointsReady = 1;
}

// The order field is the entry's own index in breakPoints; positions made up elsewhere carry -1 to
// show that they are not in the list.
void PolyArcFitter::AppendBreak(int segment, double t, double weight)
{
    breakPoints.push_back({segment, t, weight, static_cast<int>(breakPoints.size())});
}

// If this position was cut before, emplace keeps the earlier point and returns it, so the span
// ending here and the span starting here meet in one point object. The match needs exactly the
// same t.
InterfacePoint* PolyArcFitter::SharedCutPoint(const ChainPosition& at, InterfacePoint* made)
{
    auto [it, added] = cutPoints.emplace(std::make_pair(at.segmentIndex, at.t), made);
    return it->second;
}

void PolyArcFitter::FindBreakPoints()
{
    if (breakPointsReady != 0)
        return;
    // The ends of an open chain get a weight meant to beat the others, so that InitialPositions
    // picks them as the range to fit.
    if (closed == 0)
        AppendBreak(0, 0.0, 1e20);
    // Entries are appended in chain order, the joint at a segment's start before the breaks inside
    // it. StrongestBreak and SplitSpan rely on this, since they treat a range of indices as a
    // stretch of the chain.
    for (int i = 0; i < segmentCount; ++i) {
        GeomSegment* previous = nullptr;
        if (i > 0)
            previous = chain[static_cast<size_t>(i - 1)];
        else if (closed != 0)
            previous = chain[static_cast<size_t>(segmentCount - 1)];
        if (previous != nullptr || (i == 0 && closed != 0))
            AddJunctionBreak(previous, chain[static_cast<size_t>(i)], i);
        AddInnerBreaks(chain[static_cast<size_t>(i)], i);
    }
    if (closed == 0)
        AppendBreak(segmentCount - 1, 1.0, 1e20);
    breakPointsReady = 1;
}

void PolyArcFitter::AddJunctionBreak(GeomSegment* previous, GeomSegment* next, int index)
{
    if (previous == nullptr || next == nullptr)
        ThrowAlgoException(AlgoDegenerate);
    const double l1 = previous->CalculateLength(kArcLengthPrecision);
    const double l2 = next->CalculateLength(kArcLengthPrecision);
    // A joint between two segments that are both shorter than the tolerance is no candidate; one
    // longer neighbour is enough to have it weighed.
    if (l1 < tolerance && l2 < tolerance)
        return;
    const double w = JunctionBreakWeightOf(previous, next, l1, l2, cornerHalfSine, curvatureJumpRatio);
    if (w > 1e-12)
        AppendBreak(index, 0.0, w);
}

void PolyArcFitter::AddInnerBreaks(GeomSegment* segment, int index)
{
    if (segment == nullptr || segment->kind < 1 || segment->kind > 3)
        ThrowAlgoException(AlgoDegenerate);
    if (segment->kind != GeomKindBezier3)
        return;
    auto* curve = dynamic_cast<GeomBezier3*>(segment);
    if (curve == nullptr)
        ThrowAlgoException(AlgoDegenerate);
    InterfacePoint controls[4];
    curve->GetControlPolygon(controls);
    // The arrays bound the result: FindPeaks may report no more than 19 peaks.
    double t[19], rate[19];
    const int m = BezierCurvatureRate(controls).FindPeaks(t, rate);
    for (int k = 0; k < m; ++k) {
        const double before = k == 0 ? 0.0 : t[k - 1];
        const double after = k + 1 == m ? 1.0 : t[k + 1];
        // The weight grows with the room on both sides. For peaks at 0.2 and 0.6, each with rate
        // 5, the weights are 5 * 0.2 * 0.4 = 0.4 and 5 * 0.4 * 0.4 = 0.8, so peaks crowded
        // together or near an end count less.
        AppendBreak(index, t[k], std::fabs(rate[k]) * (t[k] - before) * (after - t[k]));
    }
}

// Returns the index of the heaviest break from one index to another, or -1 if no weight is above
// 0; on a tie the first one met wins. On a closed chain the walk wraps: with 5 breaks, from 3 to 1
// visits 3, 4, 0 and then 1. On an open chain running past the end is an error.
int PolyArcFitter::StrongestBreak(int from, bool includeFrom, int to, bool includeTo)
{
    // A range of one entry is returned whatever its weight.
    if (from == to)
        return includeFrom && includeTo ? to : -1;
    const int n = static_cast<int>(breakPoints.size());
    int i = from;
    if (!includeFrom) {
        i = from + 1;
        if (i >= n && closed != 0)
            i = 0;
        if (i == to)
            return includeTo ? to : -1;
    }
    double best = 0.0;
    int bestIndex = -1;
    while (i != to) {
        if (i >= n) {
            if (closed == 0)
                ThrowAlgoException(AlgoDegenerate);
            i = 0;
            continue;
        }
        if (breakPoints[static_cast<size_t>(i)].weight > best) {
            best = breakPoints[static_cast<size_t>(i)].weight;
            bestIndex = i;
        }
        ++i;
    }
    if (includeTo && breakPoints[static_cast<size_t>(to)].weight > best)
        bestIndex = to;
    return bestIndex;
}

void PolyArcFitter::InitialPositions(ChainPosition& from, ChainPosition& to)
{
    const int n = static_cast<int>(breakPoints.size());
    bool anyWeight = false;
    for (const ChainPosition& b : breakPoints)
        anyWeight = anyWeight || b.weight > 0.0;
    // Without usable weights the range starts at segment 0 and ends halfway, at segment 3 of 7.
    // The order of -1 makes SplitSpan choose by geometry instead of by list.
    if (n == 0 || (!anyWeight && n > 1)) {
        from = {0, 0.0, 0.5, -1};
        to = {segmentCount / 2, 0.0, 0.5, -1};
        return;
    }
    // The strongest break becomes the start and the strongest of the others the end. On an open
    // chain with its two end weights this gives index 0 and then the last index, thus the whole
    // chain.
    const int b = StrongestBreak(0, true, n - 1, true);
    from = breakPoints[static_cast<size_t>(b < 0 ? 0 : b)];
    const int before = StrongestBreak(0, true, b, false);
    const int after = StrongestBreak(b, false, n - 1, true);
    if (before >= 0 && after >= 0)
        to = breakPoints[static_cast<size_t>(breakPoints[static_cast<size_t>(before)].weight >
                                                     breakPoints[static_cast<size_t>(after)].weight
                                                 ? before
                                                 : after)];
    else if (before >= 0 || after >= 0)
        to = breakPoints[static_cast<size_t>(before >= 0 ? before : after)];
    else {
        // Only one break is usable, so the other position lies half the chain further on: with 8
        // segments and a break at 6, 4 + 6 = 10 wraps to 2.
        int s = segmentCount / 2 + from.segmentIndex;
        if (s >= segmentCount)
            s -= segmentCount;
        to = {s, 0.0, 0.5, -1};
    }
}

void PolyArcFitter::Fit()
{
    if (segmentCount <= 0)
        ThrowAlgoException(AlgoDegenerate);
    FindBreakPoints();
    ChainPosition from, to;
    if (closed != 0 && segmentCount == 1) {
        // A loop of one segment: its two halves. A line or an arc cannot close on itself.
        if (IsLineOrArc(chain[0]))
            ThrowAlgoException(AlgoDegenerate);
        from = {0, 0.0, 0.5, -1};
        to = {0, 0.5, 0.5, -1};
    } else {
        InitialPositions(from, to);
    }
    // A closed chain is fitted in two ranges that together go round once, because a single span
    // with equal ends has no chord to fit.
    FitRange(from, to);
    if (closed != 0)
        FitRange(to, from);
}

// The pending stack holds the end positions still to be reached, the nearest on top. The start p
// moves on only after a success, so results appear in chain order: if 0 to 8 fails and splits at
// 4, then 0 to 4 is fitted before 4 to 8 is tried.
void PolyArcFitter::FitRange(const ChainPosition& from, const ChainPosition& to)
{
    FindBreakPoints();
    ChainPosition p = from;
    ChainPosition q = to;
    pending.push_back(q);
    for (;;) {
        const int n = SpanSegmentCount(p, q);
        const int r = n < kUntriedSpanSegments ? TryFitSpan(p, q) : -1;
        if (r == 0) {
            p = q;
            pending.pop_back();
            if (pending.empty())
                return;
            q = pending.back();
            continue;
        }
        ChainPosition m;
        if (SplitSpan(p, q, m) != 0)
            ThrowAlgoException(AlgoDegenerate);
        pending.push_back(m);
        q = m;
    }
}

// Counts the segments a span touches. A span ending at t = 0 does not touch that last segment:
// from (2, 0.5) to (5, 0) gives 3, to (5, 0.3) gives 4. On a closed chain of 6, from segment 5 to
// the start of segment 1 gives -4 + 6 = 2.
int PolyArcFitter::SpanSegmentCount(const ChainPosition& p, const ChainPosition& q)
{
    if (p.segmentIndex == q.segmentIndex) {
        if (q.t >= p.t)
            return 1;
        if (closed == 0)
            ThrowAlgoException(AlgoDegenerate);
        // Once around; a span ending at the very start of the segment does not touch it again.
        return q.t >= 1e-12 ? segmentCount + 1 : segmentCount;
    }
    int d = q.segmentIndex - p.segmentIndex;
    if (d < 0) {
        if (closed == 0)
            ThrowAlgoException(AlgoDegenerate);
        d += segmentCount;
    }
    return q.t >= 1e-12 ? d + 1 : d;
}

// Says whether a fitted piece must keep the chain's direction at this position. Inside a segment
// and at the ends of an open chain it must; at a joint only if the sine between the two tangents
// is below the limit, so a corner leaves the fit free. A negative limit switches the demand off.
short PolyArcFitter::KeepsTangentAt(const ChainPosition& position)
{
    if (smoothJunctionSine < 0.0)
        return 0;
    const int i = position.segmentIndex;
    const double t = position.t;
    if (t <= 1e-12) {
        if (closed == 0 && i == 0)
            return 1;
        GeomSegment* previous = chain[static_cast<size_t>(i > 0 ? i - 1 : segmentCount - 1)];
        return std::fabs(Cross(previous->EndTangent(), chain[static_cast<size_t>(i)]->StartTangent())) <
                       smoothJunctionSine
                   ? 1
                   : 0;
    }
    if (t >= 0.999999999999) {
        if (closed == 0 && i == segmentCount - 1)
            return 1;
        GeomSegment* next = chain[static_cast<size_t>(i + 1 < segmentCount ? i + 1 : 0)];
        return std::fabs(Cross(chain[static_cast<size_t>(i)]->EndTangent(), next->StartTangent())) <
                       smoothJunctionSine
                   ? 1
                   : 0;
    }
    return 1;
}

// Returns 0 once a line or arc for the span has been appended and -1 if the span has to be split.
// The span is laid out as pieces first: a cut tail, whole segments, a cut head. From (2, 0.5) to
// (5, 0.3) these are the tail of 2, all of 3 and 4, and the head of 5.
int PolyArcFitter::TryFitSpan(const ChainPosition& p, const ChainPosition& q)
{
    const int n = SpanSegmentCount(p, q);
    GeomSegment* first = chain[static_cast<size_t>(p.segmentIndex)];
    if (n == 1 && IsLineOrArc(first)) {
        AppendResult(*first);
        return 0;
    }
    SpanPieces span(n);
    // True when the span runs on past the segment it starts in, including once around a closed
    // chain back into the same segment.
    const bool leaves = p.segmentIndex != q.segmentIndex || q.t < p.t;
    int slot = 0;
    int walk = p.segmentIndex;
    if (p.t >= 1e-12 && leaves) {
        span.SetCut(slot, first->TailFromRatio(p.t, kPieceMinChord, &points));
        GeomSegment* lead = span.Data()[slot++];
        // The cut made its own start point; it is exchanged for the one shared with the span that
        // ended here.
        lead->AttachStartPoint(SharedCutPoint(p, lead->start));
        walk = walk + 1 < segmentCount ? walk + 1 : 0;
    }
    int lastSlot = n;
    // A span that ends at the very end of a segment takes it whole, keeping its end point.
    if (q.t >= 1e-12 && !(q.t >= 0.999999999999 && (leaves || p.t < 1e-12))) {
        GeomSegment* last = chain[static_cast<size_t>(q.segmentIndex)];
        lastSlot = n - 1;
        if (leaves)
            span.SetCut(lastSlot, last->HeadToRatio(q.t, kPieceMinChord, &points));
        else
            span.SetCut(lastSlot, last->SubSegment(p.t, q.t, kPieceMinChord, &points));
        GeomSegment* trail = span.Data()[lastSlot];
        if (!leaves && p.t >= 1e-12)
            trail->AttachStartPoint(SharedCutPoint(p, trail->start));
        trail->AttachEndPoint(SharedCutPoint(q, trail->end));
    }
    for (; slot < lastSlot; ++slot) {
        span.SetWhole(slot, chain[static_cast<size_t>(walk)]);
        walk = walk + 1 < segmentCount ? walk + 1 : 0;
    }
    GeomSegment** pieces = span.Data();
    const short keepStart = KeepsTangentAt(p);
    const short keepEnd = KeepsTangentAt(q);
    InterfacePoint* A = pieces[0]->start;
    InterfacePoint* B = pieces[n - 1]->end;
    // Coinciding ends define neither a chord nor an arc, so the span must be split.
    if (PointsEqual(*A, *B, 1e-12))
        return -1;
    if (TryNearlyStraightSpan(pieces, n, keepStart, keepEnd) == 0)
        return 0;
    // Spares long spans that are clearly not circular the full fit below.
    if (QuickCircleCheck(pieces, n) != 0)
        return -1;
    InterfacePoint C;
    double R = 0.0;
    if (FitCircleToPieces(pieces, n, C, R) != 0) {
        double chordMax = 0.0;
        GeomLine line(A, B);
        if (ChordDeviation(pieces, n, chordMax) == 0 &&
            CheckEndTangents(line, *pieces[0], *pieces[n - 1], keepStart, keepEnd) == 0) {
            AppendResult(line);
            return 0;
        }
        return -1;
    }
    double area = 0.0;
    GeomArc arc;
    if (!CandidateArc(pieces, n, C, area, arc))
        return -1;
    const double phi = arc.GetSweep();
    double arcMax = 0.0;
    // Seen from the centre, the pieces should enclose about the area of the arc's sector, give or
    // take a band one tolerance wide along the arc. With R = 10, a sweep of 1 and a tolerance of
    // 0.1, the sector is 50 and areas between 49 and 51 pass. The point-by-point check comes last
    // because it visits every piece.
    if (std::fabs(phi) * R * tolerance > std::fabs(area - R * R * phi / 2.0) &&
        CheckEndTangents(arc, *pieces[0], *pieces[n - 1], keepStart, keepEnd) == 0 &&
        ArcDeviation(pieces, n, arc, arcMax) == 0) {
        AppendResult(arc);
        return 0;
    }
    return -1;
}

bool PolyArcFitter::CandidateArc(GeomSegment** pieces, int n, const InterfacePoint& C, double& area,
                                 GeomArc& arc)
{
    area = SignedArea(pieces, n, C);
    // The arc's direction follows the sign of the area that the pieces sweep around the centre.
    arc = GeomArc(pieces[0]->start, pieces[n - 1]->end, C, area > 0.0 ? 0 : 1);
    arc.CalculateAngles();
    return true;
}

// Handles spans whose probe points all lie within tolerance of the chord. An arc is taken only if
// it passes its checks and strays less than the chord does; otherwise the line is used, provided
// the end tangents allow it.
int PolyArcFitter::TryNearlyStraightSpan(GeomSegment** pieces, int n, short keepStart, short keepEnd)
{
    double chordMax = 0.0;
    if (ChordDeviation(pieces, n, chordMax) != 0)
        return -1;
    InterfacePoint C;
    double R = 0.0;
    if (FitCircleToPieces(pieces, n, C, R) == 0 && R > 0.0) {
        double area = 0.0;
        GeomArc arc;
        CandidateArc(pieces, n, C, area, arc);
        const double phi = arc.GetSweep();
        double arcMax = 0.0;
        // Equivalent to the area lying between the sectors of radius R - tolerance and R +
        // tolerance. With R = 10, a tolerance of 1 and a sweep of 1 these are 40.5 and 60.5: their
        // mean is 50.5 and half their difference is 10.
        if (std::fabs(phi) * R * tolerance > std::fabs(area - (R * R + tolerance * tolerance) * phi / 2.0) &&
            CheckEndTangents(arc, *pieces[0], *pieces[n - 1], keepStart, keepEnd) == 0 &&
            ArcDeviation(pieces, n, arc, arcMax) == 0 && arcMax < chordMax) {
            AppendResult(arc);
            return 0;
        }
    }
    GeomLine line(pieces[0]->start, pieces[n - 1]->end);
    if (CheckEndTangents(line, *pieces[0], *pieces[n - 1], keepStart, keepEnd) == 0) {
        AppendResult(line);
        return 0;
    }
    return -1;
}

// A result of 0 means only that the full fit is worth trying; spans of up to 10 pieces get it
// without a check.
int PolyArcFitter::QuickCircleCheck(GeomSegment** pieces, int n)
{
    if (n <= 10)
        return 0;
    InterfacePoint samples[6];
    samples[0] = *pieces[0]->start;
    for (int j = 1; j <= 4; ++j)
        samples[j] = *pieces[(j * n + 4) / 5]->start;
    samples[5] = *pieces[n - 1]->end;
    InterfacePoint C;
    double R = 0.0;
    if (FitCircleToPoints(samples, 6, C, R) != 0)
        return -1;
    // The two end samples help to find the circle but are not tested against it.
    return PointsNearCircle(samples + 1, 4, C, R);
}

int PolyArcFitter::PointsNearCircle(const InterfacePoint* pts, int n, const InterfacePoint& centre,
                                    double radius)
{
    for (int i = 0; i < n; ++i)
        if (std::fabs(VectorLength(pts[i] - centre) - radius) > tolerance)
            return -1;
    return 0;
}

// Runs the test on the joints first and then on points inside the pieces, stopping at the first
// failure. The span's own two ends are left out, since the fitted piece runs through them. Line
// middles are needed only against an arc: a line whose ends are both close enough to a chord is
// close enough all along.
template <class Test>
bool PolyArcFitter::ForEachProbe(GeomSegment** pieces, int n, bool withLineMiddles, Test test)
{
    for (int i = 1; i < n; ++i)
        if (!test(*pieces[i]->start))
            return false;
    for (int i = 0; i < n; ++i) {
        GeomSegment* s = pieces[i];
        switch (s->kind) {
        case GeomKindLine:
            if (withLineMiddles && !test(s->Midpoint()))
                return false;
            break;
        case GeomKindArc:
            if (!test(s->Midpoint()))
                return false;
            break;
        case GeomKindBezier3:
            if (!test(s->EvaluateAtRatio(0.25)) || !test(s->EvaluateAtRatio(0.5)) ||
                !test(s->EvaluateAtRatio(0.75)))
                return false;
            break;
        default: ThrowAlgoException(AlgoDegenerate);
        }
    }
    return true;
}

int PolyArcFitter::ChordDeviation(GeomSegment** pieces, int n, double& maxDistance)
{
    const InterfacePoint A = *pieces[0]->start;
    const InterfacePoint B = *pieces[n - 1]->end;
    const InterfacePoint AB = B - A;
    // The lower bound keeps the division below defined when the ends nearly coincide.
    const double L = std::fmax(VectorLength(AB), 1e-12);
    double worst = 0.0;
    // The distance to the chord itself, not to its line: a span that runs on past an end
    // of the chord and comes back (a hairpin narrower than the tolerance) is no line.
    const bool ok = ForEachProbe(pieces, n, false, [&](const InterfacePoint& P) {
        // This is the position along the chord multiplied by its length, so the chord covers 0 to
        // L * L. For a chord from (0, 0) to (10, 0), the point (12, 0) gives 120, more than 100,
        // and its distance is measured to the far end: 2.
        const double along = Dot(AB, P - A);
        double d;
        if (along < 0.0) {
            d = VectorLength(P - A);
        } else if (along > L * L) {
            d = VectorLength(P - B);
        } else {
            const double c = std::fabs(Cross(AB, P - A));
            if (c > tolerance * L)
                return false;
            d = c / L;
        }
        if (d > tolerance)
            return false;
        worst = std::fmax(worst, d);
        return true;
    });
    if (!ok)
        return -1;
    // Written only on success; after a failure the caller's value is unchanged.
    maxDistance = worst;
    return 0;
}

int PolyArcFitter::ArcDeviation(GeomSegment** pieces, int n, GeomArc& arc, double& maxDistance)
{
    const InterfacePoint C = arc.GetCentre();
    const double R = arc.GetRadius();
    double worst = 0.0;
    const auto within = [&](const InterfacePoint& P) {
        const double d = std::fabs(VectorLength(P - C) - R);
        // Being near the circle is not enough: the point must also lie within the arc's sweep, not
        // on the part of the circle that the arc leaves out.
        if (d > tolerance || arc.CheckAngleWithin(P) != 0)
            return false;
        worst = std::fmax(worst, d);
        return true;
    };
    if (!ForEachProbe(pieces, n, true, within))
        return -1;
    // Along a line the distance to the centre is least at the centre's foot on it, which
    // lies off the line's middle where its ends stand at different distances: there the
    // line may pass farther inside the circle than at its ends and its middle. A foot
    // beyond the line's ends is no point of its own (the vertices are tried above, and
    // the span's two ends are the arc's).
    for (int i = 0; i < n; ++i) {
        if (pieces[i]->kind != GeomKindLine)
            continue;
        const InterfacePoint a = *pieces[i]->start;
        const InterfacePoint d = *pieces[i]->end - a;
        const double l2 = Dot(d, d);
        // The foot as a ratio along the line. For a centre (0, 0) and a line from (-1, 5) to (3,
        // 5) it is 4 / 16 = 0.25, the point (0, 5), while the middle is (1, 5). A line without
        // length gives 0 and is skipped.
        const double t = l2 > 0.0 ? Dot(C - a, d) / l2 : 0.0;
        if (t > 0.0 && t < 1.0 && !within(a + t * d))
            return -1;
    }
    maxDistance = worst;
    return 0;
}

// With a circle's centre as origin, pieces lying on the circle give R * R * sweep / 2, the value
// the area tests compare against.
double PolyArcFitter::SignedArea(GeomSegment** pieces, int n, const InterfacePoint& origin)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += DoubleAreaSeenFrom(*pieces[i], origin);
    return sum / 2.0;
}

// Compares directions by the sine between them, and only at the ends the caller asks to keep.
int PolyArcFitter::CheckEndTangents(GeomSegment& fitted, GeomSegment& first, GeomSegment& last,
                                    short keepStart, short keepEnd)
{
    if (keepStart != 0 &&
        std::fabs(Cross(fitted.StartTangent(), first.StartTangent())) > tangentDeviationSine)
        return -1;
    if (keepEnd != 0 && std::fabs(Cross(fitted.EndTangent(), last.EndTangent())) > tangentDeviationSine)
        return -1;
    return 0;
}

void PolyArcFitter::AppendResult(GeomSegment& segment)
{
    // Results go behind the input in the same chain while segmentCount stays as it is, so loops
    // over the input must use segmentCount and not the chain's size.
    chain.push_back(store.Add(segment));
    ++resultCount;
}

// Chooses a position inside a span that could not be fitted; -1 means there is none to choose.
// Listed breaks come first, then the middle of a single curve, then a joint, and last the point at
// half the length.
int PolyArcFitter::SplitSpan(const ChainPosition& p, const ChainPosition& q, ChainPosition& at)
{
    if (p.segmentIndex < 0 || p.segmentIndex >= segmentCount || q.segmentIndex < 0 ||
        q.segmentIndex >= segmentCount)
        return -1;
    const int listSize = static_cast<int>(breakPoints.size());
    if (p.order >= 0 && q.order >= 0) {
        // The number of breaks strictly between the two. In a closed list of 6, from 4 to 1 gives
        // -4 + 6 = 2, namely breaks 5 and 0.
        int k = q.order - p.order - 1;
        if (k < 0)
            k += listSize;
        if (k > 0) {
            double best = 0.0;
            int bestIndex = -1;
            int i = p.order + 1;
            for (int c = 0; c < k; ++c, ++i) {
                if (i >= listSize) {
                    if (closed == 0)
                        ThrowAlgoException(AlgoDegenerate);
                    i = 0;
                }
                if (breakPoints[static_cast<size_t>(i)].weight > best) {
                    best = breakPoints[static_cast<size_t>(i)].weight;
                    bestIndex = i;
                }
            }
            if (!(best > 1e-12)) {
                // None of the breaks has weight, so the middle one is taken: with 3 breaks after
                // order 2, that is 2 + 2 = 4.
                bestIndex = p.order + (k + 1) / 2;
                if (bestIndex >= listSize)
                    bestIndex -= listSize;
            }
            // The copy keeps its order, so both halves can be split by the list again.
            at = breakPoints[static_cast<size_t>(bestIndex)];
            return 0;
        }
    }
    const int n = SpanSegmentCount(p, q);
    if (n == 1) {
        GeomSegment* s = chain[static_cast<size_t>(p.segmentIndex)];
        if (IsLineOrArc(s))
            return -1;
        if (s->kind != GeomKindBezier3)
            ThrowAlgoException(AlgoDegenerate);
        double qt = q.t;
        if (q.segmentIndex != p.segmentIndex || q.t < p.t) {
            if (q.t != 0.0)
                ThrowAlgoException(AlgoDegenerate);
            // The start of the following segment is the same place as the end of this one: from t
            // = 0.5 the split then falls at 0.75.
            qt = 1.0;
        }
        at = {p.segmentIndex, (p.t + qt) / 2.0, 0.5, -1};
        return 0;
    }
    if (n >= 5) {
        // Long spans are cut at a joint near the middle: 7 segments starting at segment 2 are cut
        // at the start of segment 6.
        int s = p.segmentIndex + (n + 1) / 2;
        if (s >= segmentCount)
            s -= segmentCount;
        at = {s, 0.0, 0.5, -1};
        return 0;
    }
    for (int j = 0; j < n; ++j) {
        const int index = (p.segmentIndex + j) % segmentCount;
        if (!IsLineOrArc(chain[static_cast<size_t>(index)]))
            continue;
        // Cuts beside a line or arc so that it stays whole. In the first half the cut goes after
        // it, otherwise before it, so the joint is never the span's own start or end: of 3
        // segments, a line at place 0 or at place 1 both give the joint between them.
        if (j < n / 2)
            at = {index + 1 < segmentCount ? index + 1 : 0, 0.0, 0.5, -1};
        else
            at = {index, 0.0, 0.5, -1};
        return 0;
    }
    // Only curves are left, at most 4 of them, and the cut goes where half of their length is
    // reached.
    double c[4] = {};
    double sum = 0.0;
    for (int j = 0; j < n; ++j) {
        double l = chain[static_cast<size_t>((p.segmentIndex + j) % segmentCount)]->CalculateLength(
            kArcLengthPrecision);
        // The length of a partly used curve is estimated from its share of the parameter, which is
        // enough for choosing a cut.
        if (j == 0)
            l *= 1.0 - p.t;
        if (j == n - 1 && q.t >= 1e-12)
            l *= q.t;
        sum += l;
        c[j] = sum;
    }
    const double h = c[n - 1] / 2.0;
    int j = 0;
    while (j < n - 1 && !(c[j] > h))
        ++j;
    const double before = j == 0 ? 0.0 : c[j - 1];
    // Lengths 2 and 6 give sums 2 and 8 and a half of 4, so the cut lies in the second curve at (4
    // - 2) / 6, one third. A curve that adds no length is cut in its middle.
    const double f = c[j] > before ? (h - before) / (c[j] - before) : 0.5;
    const double a = j == 0 ? p.t : 0.0;
    const double b = j == n - 1 && q.t >= 1e-12 ? q.t : 1.0;
    // Maps the share onto the part of the curve that belongs to the span, which may begin at p.t
    // or end at q.t.
    double t = a + (b - a) * f;
    if (t <= 1e-12)
        t = 0.0;
    if (t >= 0.999999999999)
        t = 0.999999999999;
    at = {(p.segmentIndex + j) % segmentCount, t, 0.5, -1};
    return 0;
}

// Each call hands out the next fitted piece and moves the cursor; once all are read it returns 0
// and leaves the record untouched.
short PolyArcFitter::NextResult(InterfaceSegment& out)
{
    if (nextResult >= resultCount)
        return 0;
    GeomSegment* s = chain[static_cast<size_t>(segmentCount + nextResult)];
    const bool isArc = s->kind == GeomKindArc;
    out.kind = isArc ? 1 : 0;
    out.start = *s->start;
    out.end = *s->end;
    out.bulge = isArc ? s->GetBulge() : 0.0;
    ++nextResult;
    return 1;
}

// Fits one arc to a range of input segments without testing it against the tolerance, and adds
// nothing to the results.
void PolyArcFitter::FitSingleArc(int first, int last, InterfaceSegment* out)
{
    if (out == nullptr || first < 0 || first >= segmentCount || last < -1 || last >= segmentCount)
        ThrowAlgoException(AlgoInvalidInput);
    int n = last - first + 1;
    if (n < 0) {
        if (closed == 0)
            ThrowAlgoException(AlgoDegenerate);
        // A range on a closed chain may run over its start: with 6 segments, first 4 and last 1
        // give -2 + 6 = 4, namely 4, 5, 0 and 1.
        n += segmentCount;
    }
    // An empty range has no end points to fit through.
    if (n == 0)
        ThrowAlgoException(AlgoInvalidInput);
    SpanPieces span(n);
    for (int i = 0; i < n; ++i)
        span.SetWhole(i, chain[static_cast<size_t>((first + i) % segmentCount)]);
    GeomSegment** pieces = span.Data();
    const InterfacePoint A = *pieces[0]->start;
    const InterfacePoint B = *pieces[n - 1]->end;
    // Ends that coincide give a circle of radius 0: no arc is defined.
    if (PointsEqual(A, B, 1e-12))
        ThrowAlgoException(AlgoDegenerate);
    InterfacePoint C;
    double R = 0.0;
    const int found = FitCircleToPieces(pieces, n, C, R);
    out->start = A;
    out->end = B;
    // Where no circle can be found, the answer is a line between the two ends.
    if (found != 0) {
        out->kind = 0;
        return;
    }
    double area = 0.0;
    GeomArc arc;
    CandidateArc(pieces, n, C, area, arc);
    out->kind = 1;
    out->bulge = arc.GetBulge();
}
