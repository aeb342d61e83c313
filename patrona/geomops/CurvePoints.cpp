/*
 * Adds points to the curved segments of a contour until none both strays from its chord by more
 * than the deviation and has a chord longer than eight times the deviation, unless the point or
 * pass limit ends the work first. Each pass measures the segments at the base size, collects those
 * to split, then inserts a point halfway along each of their curves. The cached paths are dropped
 * after a pass so that the next one measures the new shape. Notch parameters are stored before
 * each insertion and applied again after it.
 */
#include "patrona/geomops/CurvePoints.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/CurvePiece.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Samples per segment when measuring how far its curve strays from the chord.
constexpr int StraySamples = 48;
// Every pass at most halves the longest stray chord; this bounds the passes whatever the
// geometry.
constexpr int MaxPasses = 64;

// The curve object of a segment, null when the segment is drawn straight.
CCurveSegment* CurveOf(CContourPath& path, int index)
{
    const int n = path.GetCount();
    if (n < 2 || index < 0 || index >= n)
        return nullptr;
    // The last segment ends on point 0. One curve point at either end is enough to make the
    // segment curved.
    const int next = (index + 1) % n;
    if (!path.IsCurveAt(index) && !path.IsCurveAt(next))
        return nullptr;
    return path.GetCurveSegment(index);
}

// The segment starts the pass looks at: from..to (to excluded), or every segment.
std::vector<CContourPoint*> SegmentStarts(Ccont& contour, CContourPoint* from, CContourPoint* to)
{
    std::vector<CContourPoint*> starts;
    const int n = contour.GetPointCount();
    // A missing end, or the same point twice, means the whole contour. On a closed contour of 5
    // points, from 3 and to 1 give the starts 3, 4 and 0.
    const bool whole = !from || !to || from == to;
    CContourPoint* first = whole ? contour.GetFirstPoint() : from;
    CContourPoint* q = first;
    for (int i = 0; i < n && q; ++i) {
        if (!whole && q == to)
            break;
        // The last point of an open contour starts no segment.
        if (contour.IsClosed() || q->GetIndex() < n - 1)
            starts.push_back(q);
        q = contour.GetNextPoint(q);
        if (q == first)
            break;
    }
    return starts;
}

}  // namespace

double CurveStrayOfSegment(Ccont& contour, int index, double* chord)
{
    if (chord)
        *chord = 0.0;
    CContourPath* path = contour.GetSizePath(Design().BaseSizeIndex);
    if (!path)
        return 0.0;
    const int n = path->GetCount();
    if (n < 2 || index < 0 || index >= n)
        return 0.0;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    path->GetXY(x0, y0, index);
    path->GetXY(x1, y1, (index + 1) % n);
    // Set before the curve is looked up, so a straight segment reports its chord along with a
    // stray of 0.
    if (chord)
        *chord = std::hypot(x1 - x0, y1 - y0);
    CCurveSegment* curve = CurveOf(*path, index);
    if (!curve)
        return 0.0;
    double stray = 0.0;
    // The samples run from 1/48 to 47/48 of the curve; the ends are left out because they lie on
    // the chord.
    for (int k = 1; k < StraySamples; ++k) {
        double x = 0.0, y = 0.0;
        curve->PointAtFraction(static_cast<double>(k) / StraySamples, &x, &y);
        stray = std::max(stray, NearestOnSegment(x0, y0, x1, y1, x, y));
    }
    return stray;
}

int AddCurvePoints(Ccont& contour, double deviation, CspContour* internal, CContourPoint* from,
                   CContourPoint* to)
{
    const int n = contour.GetPointCount();
    // The negated comparison also turns away a deviation that is not a number, and isfinite turns
    // away infinity.
    if (n < 3 || n > CurvePointLimit || !(deviation > 0.0) || !std::isfinite(deviation))
        return 0;
    Celement* piece = internal ? nullptr : dynamic_cast<Celement*>(&contour);
    if (!internal && !piece)
        return 0;
    // With a deviation of 0.1, chords of 0.8 or less are left alone however far they stray, so
    // tight bends don't fill up with points.
    const double longest = 8.0 * deviation;

    if (SegmentStarts(contour, from, to).empty())
        return 0;

    // New points move the notches that count along their segment: each insertion keeps
    // their places through.
    PointInsertOptions options;
    options.curve = true;
    int added = 0;
    for (int pass = 0; pass < MaxPasses && contour.GetPointCount() < CurvePointLimit; ++pass) {
        CContourPath* path = contour.GetSizePath(Design().BaseSizeIndex);
        if (!path)
            break;
        // Collected before anything is inserted, so every split point comes from the unchanged
        // curves. Points are held by pointer because an insertion shifts the indices after it.
        std::vector<std::pair<CContourPoint*, Cpoint_type>> splits;
        for (CContourPoint* start : SegmentStarts(contour, from, to)) {
            double chord = 0.0;
            const double stray = CurveStrayOfSegment(contour, start->GetIndex(), &chord);
            if (chord <= longest || stray <= deviation)
                continue;
            // Not null here: a segment without a curve has a stray of 0 and was skipped above.
            CCurveSegment* curve = CurveOf(*path, start->GetIndex());
            splits.emplace_back(start, curve->PointAtLength(0.5 * curve->GetLength(), 1, nullptr, nullptr));
        }
        if (splits.empty())
            break;
        for (const auto& [after, at] : splits) {
            // Checked for each split too, since one pass can add many points.
            if (contour.GetPointCount() >= CurvePointLimit)
                break;
            CContourPoint* notchFrom = nullptr;
            CContourPoint* notchTo = nullptr;
            const bool keepNotches =
                FindNotchRange(contour, after, contour.GetNextPoint(after), notchFrom, notchTo);
            if (keepNotches)
                StoreNotchParameters(contour, notchFrom, notchTo);
            CContourPoint* made = internal ? InsertInternalContourPoint(after, at.x, at.y, &contour, options)
                                           : InsertPiecePoint(after, at.x, at.y, piece, options);
            // Done before the result is checked, so the notches are placed again even when no
            // point was made.
            if (keepNotches)
                PlaceNotchesPerSize(contour, notchFrom, notchTo);
            if (!made || made == after)
                continue;
            // Marked as a curve point so that both halves count as curved and can be split again
            // in the next pass.
            made->SetCurve(1);
            ++added;
        }
        contour.InvalidatePaths();
    }
    if (internal)
        internal->InvalidateCaches();
    return added;
}
