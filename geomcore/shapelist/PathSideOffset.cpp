/*
 * Offsets a path to one side by sweeping a closed band, the path forwards and then back, and
 * keeping only the outline pieces that carry a tag. The tag goes on the forward sources for the
 * right side and on the reversed ones for the left, while the two end caps stay untagged. The
 * sweep works in local stores, so its pieces are copied to the caller's, cut at the open ends if
 * asked, and added to out.
 */
#include "geomcore/shapelist/PathSideOffset.h"

#include <cmath>
#include <vector>

#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/shapelist/SweepOffset.h"
#include "geomcore/shared/AlgoException.h"

namespace {
constexpr double kBandTolerance = 1e-4;
constexpr double kFrame = 1e6;

// Moves the line's end (start) to the foot of p on it when the foot lies inside.
void TrimLineTo(GeomSegment* s, const InterfacePoint& p, bool atStart, PointDeque* points)
{
    if (s->kind != GeomKindLine)
        return;
    const InterfacePoint a = *s->start, b = *s->end;
    const InterfacePoint v = b - a;
    const double len2 = Dot(v, v);
    if (len2 <= 0.0)
        return;
    // t is the share of the line at which the foot of p lies: for a line from (0,0) to (10,0) and
    // p = (3,5), t = 30 / 100 = 0.3 and the new end is (3,0). A foot on the line's opposite end is
    // refused, so the line keeps some length.
    const double t = Dot(p - a, v) / len2;
    if (atStart ? (t < 0.0 || t >= 1.0) : (t <= 0.0 || t > 1.0))
        return;
    points->push_back(a + t * v);
    if (atStart)
        s->AttachStartPoint(&points->back());
    else
        s->AttachEndPoint(&points->back());
}
}  // namespace

GeomSegment* CopySegmentToStore(GeomSegment* segment, PointDeque* points, GeomSegmentStore* segments,
                                bool reversed)
{
    if (!segment || !points || !segments)
        ThrowAlgoException(AlgoInvalidInput);
    GeomSegment* copy = reversed ? segments->Adopt(segment->Reversed(1)) : segments->Add(*segment);
    points->push_back(*copy->start);
    InterfacePoint* s = &points->back();
    points->push_back(*copy->end);
    InterfacePoint* e = &points->back();
    copy->AttachStartPoint(s);
    copy->AttachEndPoint(e);
    return copy;
}

bool OffsetPathToSide(std::deque<GeomSegment*>::const_iterator begin,
                      std::deque<GeomSegment*>::const_iterator end, std::deque<GeomSegment*>& out,
                      PointDeque* points, GeomSegmentStore* segments, double distance, double cornerRatio,
                      double /*reserved*/, bool inOrder)
{
    // These stores own the sweep's pieces and die with the call, so nothing from op may go into
    // out without a copy.
    PointDeque work;
    GeomSegmentStore store;
    // The band is always offset to the right of travel: forwards that is the path's
    // right side, on the way back its left.
    SweepOffset op(-std::fabs(distance), kBandTolerance, &work, &store, cornerRatio, 0.01);
    const bool left = distance > 0.0;
    const std::vector<GeomSegment*> path(begin, end);
    try {
        const InterfacePoint frame[4] = {
            {-kFrame, -kFrame}, {-kFrame, kFrame}, {kFrame, kFrame}, {kFrame, -kFrame}};
        op.AddSquareChain(frame);
        if (!path.empty()) {
            void* tag = path.front();
            void* sideTag = left ? nullptr : tag;
            void* returnTag = left ? tag : nullptr;
            op.BeginChain();
            for (std::size_t i = 0; i < path.size(); ++i) {
                op.untaggedJoins = i + 1 == path.size();  // the cap at the far end
                op.AddSegment(path[i], sideTag);
            }
            for (std::size_t i = path.size(); i-- > 0;) {
                op.untaggedJoins = i == 0;  // the cap at the start
                op.AddSegment(store.Adopt(path[i]->Reversed(1)), returnTag);
            }
            op.untaggedJoins = false;
            op.CloseChain();
        }
        if (op.EdgesFed() > 0)
            op.Run();
    } catch (AlgoException) {
        return false;
    }
    const bool trimEnds = cornerRatio > 0.0 && !path.empty();
    InterfacePoint endA, endB;  // where the side begins and ends
    if (trimEnds) {
        endA = left ? *path.back()->end : *path.front()->start;
        endB = left ? *path.front()->start : *path.back()->end;
    }
    bool trimmed = false;
    while (op.NextResultShape()) {
        while (op.NextResultContour()) {
            std::vector<GeomSegment*> held, side;
            bool untaggedSeen = false;
            LoopPiece piece;
            while (op.NextResultPiece(&piece)) {
                if ((piece.mark & kOffsetTaggedMark) == 0) {
                    untaggedSeen = true;
                    continue;
                }
                (untaggedSeen ? side : held).push_back(piece.segment);
            }
            // A contour may start in the middle of the side. Pieces met before the first untagged
            // one are then its last part: tagged 1, 2, untagged, tagged 3, 4 gives the order 3, 4,
            // 1, 2. An outline without tags, such as the frame's, ends up empty and is skipped.
            side.insert(side.end(), held.begin(), held.end());
            if (side.empty())
                continue;
            std::vector<GeomSegment*> copies;
            for (GeomSegment* s : side)
                copies.push_back(CopySegmentToStore(s, points, segments, false));
            // A side that closes on itself has no open ends to cut. One open side per call is cut;
            // a second one throws, and since the try block has ended, that exception reaches the
            // caller.
            if (trimEnds && !PointsEqual(*copies.front()->start, *copies.back()->end, kBandTolerance)) {
                if (trimmed)
                    ThrowAlgoException(AlgoInvalidInput);
                trimmed = true;
                TrimLineTo(copies.front(), endA, true, points);
                TrimLineTo(copies.back(), endB, false, points);
            }
            for (GeomSegment* c : copies) {
                // Prepending reversed copies turns pieces 1, 2, 3 into 3, 2, 1, each run
                // backwards, so they still join end to start.
                if (inOrder)
                    out.push_back(c);
                else
                    out.push_front(CopySegmentToStore(c, points, segments, true));
            }
        }
    }
    return !out.empty();
}
