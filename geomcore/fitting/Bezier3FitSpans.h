#pragma once
// Walking the spans of a break-point range and the source pieces of one span; shared
// by the engine's tests of spans and by the assembly of its least-squares system.
#include <cmath>
#include <memory>
#include "geomcore/fitting/Bezier3FittingEngine.h"

template <class F>
void Bezier3FittingEngine::ForEachSpan(Record start, Record end, F f)
{
    Record current = start;
    do {
        current = Next(current);
        if (current == breakPoints.end())
            return;
        Record previous = Prev(current);
        // f may insert records before current; the walk goes on behind it.
        f(previous, current);
    } while (current != end);
}

// f(piece, visit, count, a, b, startLength, endLength) for each source piece of the
// span: a and b its lengths from the span start, the two lengths its clipped ones
// counted on from the span start's (past the end of a closed source they go on
// beyond the total length). f returns false to stop.
template <class F>
void Bezier3FittingEngine::ForEachSpanPiece(const BreakPointRecord& previous, const BreakPointRecord& current,
                                            F f)
{
    const int n = SourceCount();
    const double spanStart = previous.length;
    const double spanEnd = spanStart + SpanLength(previous, current);
    int first = static_cast<int>(std::floor(previous.position + 3e-13));
    const int lastRaw = static_cast<int>(std::floor(current.position - 3e-13));
    if (first >= n)
        first -= n;
    // A span that ends at position 0 of a closed source ends with its last segment.
    const int last = lastRaw < 0 ? n - 1 : lastRaw;
    int count = last - first;
    if (count < 0 || (count == 0 && lastRaw >= 0 && current.length < previous.length))
        count += n;
    if (count < 0 || (closed == 0 && last < first))
        ThrowAlgoException(AlgoDegenerate);
    count += 1;
    double offset = 0.0;
    for (int visit = 0, k = first; visit < count; ++visit) {
        const double startOriginal = LengthAt(k - 1) + offset;
        double Ls = startOriginal;
        double Le = LengthAt(k) + offset;
        double t0 = 0.0, t1 = 1.0;
        if (visit == 0 && Ls + 1e-12 < spanStart) {
            t0 = (spanStart - Ls) / (Le - Ls);
            Ls = spanStart;
        }
        if (visit + 1 == count && Le - 1e-12 > spanEnd) {
            t1 = (spanEnd - startOriginal) / (Le - startOriginal);
            Le = spanEnd;
        }
        if (t0 < -1e-12 || t0 > 1.000000000001 || t1 < -1e-12 || t1 > 1.000000000001)
            ThrowAlgoException(AlgoDegenerate);
        GeomSegment* segment = source[static_cast<size_t>(k)];
        if (++k == n) {
            k = 0;
            offset += totalLength;
        }
        std::unique_ptr<GeomSegment> cut;
        if (t0 > 1e-12 || t1 < 0.999999999999) {
            if (!(t1 > t0))
                continue;
            cut.reset(segment->SubSegment(t0, t1, 1e-4, &points));
            if (!cut)
                continue;
            segment = cut.get();
        }
        if (!f(*segment, visit, count, Ls - spanStart, Le - spanStart, Ls, Le))
            return;
    }
}
