// Point access, corners, segment lengths, lengths between points and the enclosed area
// of a contour path.

#include <algorithm>
#include <cmath>
#include <vector>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPathEditing.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/PlaneGeometry.h"

Cpoint_type CContourPath::GetPoint(int relative) const
{
    if (GetCount() <= 0)
        return Cpoint_type();
    const size_t i = static_cast<size_t>(Wrap(relative + StartIndex, GetCount()));
    return Cpoint_type(WorldX[i], WorldY[i]);
}

void CContourPath::GetDevicePoint(int& x, int& y, int relative) const
{
    if (GetCount() <= 0) {
        x = y = 0;
        return;
    }
    const size_t i = static_cast<size_t>(Wrap(relative + StartIndex, GetCount()));
    x = DeviceX[i];
    y = DeviceY[i];
}

int CContourPath::IsCurvePoint(int relative) const
{
    if (GetCount() <= 0)
        return 0;
    return CurveFlags[static_cast<size_t>(Wrap(relative + StartIndex, GetCount()))];
}

void CContourPath::SetCurvePoint(int relative, int flag)
{
    if (GetCount() <= 0)
        return;
    const int index = Wrap(relative + StartIndex, GetCount());
    int before = index - 1, after = index + 1;
    if (!Closed) {
        if (index == 0)
            before = 0;
        if (index == GetCount() - 1)
            after = index;
    }
    if (before < 0)
        before += GetCount();
    if (after >= GetCount())
        after -= GetCount();
    // The live preview is drawn with an exclusive-or pen: the first pass takes the old
    // curve off, the second draws the new one.
    if (LiveWindow)
        DrawSpan(before, after);
    CurveFlags[static_cast<size_t>(index)] = flag;
    DropCurvePieces();
    if (LiveWindow)
        DrawSpan(before, after);
}

void CContourPath::GetXY(double& x, double& y, int index) const
{
    if (index < 0 || index >= GetCount()) {
        x = y = 0.0;
        return;
    }
    x = WorldX[static_cast<size_t>(index)];
    y = WorldY[static_cast<size_t>(index)];
}

void CContourPath::SetXY(double x, double y, int index)
{
    if (index < 0 || index >= GetCount())
        return;
    pathedit::StoreWorld(*this, index, x, y);
    DropCurvePieces();
}

void CContourPath::SetDeviceXY(int x, int y, int index)
{
    if (index < 0 || index >= GetCount())
        return;
    const size_t i = static_cast<size_t>(index);
    DeviceX[i] = x;
    DeviceY[i] = y;
    const CDeviceMapping& view = Mapping();
    WorldX[i] = view.DeviceToWorldX(x);
    WorldY[i] = view.DeviceToWorldY(y);
    DropCurvePieces();
}

void CContourPath::UpdateDeviceCoords()
{
    const CDeviceMapping& view = Mapping();
    for (size_t i = 0; i < static_cast<size_t>(GetCount()); ++i) {
        DeviceX[i] = view.WorldToDeviceX(WorldX[i]);
        DeviceY[i] = view.WorldToDeviceY(WorldY[i]);
    }
    BoundsValid = 0;
}

void CContourPath::SetGradePointFlag(uint8_t flag, int index)
{
    if (index >= 0 && index < GetCount())
        GradeFlags[static_cast<size_t>(index)] = flag;
}

uint8_t CContourPath::IsGradePointAt(int index) const
{
    return index >= 0 && index < GetCount() ? GradeFlags[static_cast<size_t>(index)] : 0;
}

int CContourPath::NextCornerIndex(int start) const
{
    if (GetCount() <= 0)
        return 0;
    const int s = Wrap(start, GetCount());
    for (int i = s; i < GetCount(); ++i)
        if (!CurveFlags[static_cast<size_t>(i)])
            return i;
    if (!Closed)
        return GetCount() - 1;
    for (int i = 0; i < s; ++i)
        if (!CurveFlags[static_cast<size_t>(i)])
            return i;
    return 0;
}

int CContourPath::PrevCornerIndex(int index) const
{
    if (GetCount() <= 0)
        return 0;
    const int a = Wrap(index, GetCount());
    for (int i = a; i >= 0; --i)
        if (!CurveFlags[static_cast<size_t>(i)])
            return i;
    for (int i = GetCount() - 1; i > a; --i)
        if (!CurveFlags[static_cast<size_t>(i)])
            return i;
    return 0;
}

double CContourPath::SegmentLengthAt(int index) { return SegmentLengthAt(index, CurrentTolerance()); }

double CContourPath::SegmentLengthAt(int index, double tolerance)
{
    if (GetCount() <= 0)
        return 0.0;
    const int p = Wrap(index - 1, GetCount()), q = Wrap(index, GetCount());
    const size_t ip = static_cast<size_t>(p), iq = static_cast<size_t>(q);
    const bool curve = CurveFlags[ip] || CurveFlags[iq];
    // A curve segment's chord only decides whether its arc counts: a chord of at least the
    // tolerance is not below 0.4 of it either.
    if (curve && DistanceAtLeast(WorldX[ip], WorldY[ip], WorldX[iq], WorldY[iq], tolerance))
        if (const CCurveSegment* segment = GetCurveSegment(p))
            return segment->GetLength();
    const double chord = Distance(WorldX[ip], WorldY[ip], WorldX[iq], WorldY[iq]);
    if (chord < 0.4 * tolerance)
        return 0.0;
    return chord;
}

double CContourPath::GetSegmentLength(int relative)
{
    if (GetCount() <= 0)
        return 0.0;
    return SegmentLengthAt(Wrap(relative + StartIndex, GetCount()));
}

int CContourPath::StoreSegmentLengths()
{
    for (int r = 0; r < GetCount(); ++r)
        SegmentLengths[static_cast<size_t>(r)] = GetSegmentLength(r);
    return GetCount();
}

void CContourPath::SetStoredSegmentLength(double length, int index)
{
    if (index >= 0 && index < GetCount())
        SegmentLengths[static_cast<size_t>(index)] = length;
}

double CContourPath::GetStoredSegmentLength(int index) const
{
    return index >= 0 && index < GetCount() ? SegmentLengths[static_cast<size_t>(index)] : 0.0;
}

double CContourPath::LengthBetween(int from, int to)
{
    if (GetCount() <= 0)
        return 0.0;
    int d = Wrap(from + StartIndex, GetCount());
    const int e = Wrap(to + StartIndex, GetCount());
    const bool marks = !DartMarks.empty();
    const double tolerance = CurrentTolerance();
    double sum = 0.0;
    // At most one round: from == to walks the whole path once.
    for (int steps = 0; steps < GetCount(); ++steps) {
        const int k = (d + 1) % GetCount();
        if (!marks || DartMarks[static_cast<size_t>(k)] < 2)
            sum += SegmentLengthAt(k, tolerance);
        if (k == e)
            break;
        d = k;
    }
    return sum;
}

double CContourPath::LengthAlongSegment(int relative, double chordDistance)
{
    if (GetCount() <= 0)
        return 0.0;
    const int i = Wrap(relative + StartIndex, GetCount()), j = (i + 1) % GetCount();
    const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
    const double a = Distance(WorldX[si], WorldY[si], WorldX[sj], WorldY[sj]);
    if (std::fabs(a) < 0.005)
        return 0.0;
    double v = chordDistance < 0.005 ? 0.0 : chordDistance;
    if (v >= a - 0.005)
        v = a;
    if ((CurveFlags[si] || CurveFlags[sj]) && a >= CurrentTolerance())
        if (const CCurveSegment* segment = GetCurveSegment(i))
            return segment->LengthToFraction(v / a);
    return v;
}

double CContourPath::GetArea()
{
    const double tolerance = CurrentTolerance();
    double sum = 0.0;
    for (int i = 0; i < GetCount(); ++i) {
        const int j = (i + 1) % GetCount();
        const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
        if ((CurveFlags[si] || CurveFlags[sj]) &&
            DistanceAtLeast(WorldX[si], WorldY[si], WorldX[sj], WorldY[sj], tolerance)) {
            if (const CCurveSegment* segment = GetCurveSegment(i)) {
                sum += segment->AreaTerm();
                continue;
            }
        }
        sum += (WorldX[sj] - WorldX[si]) * (WorldY[sj] + WorldY[si]);
    }
    return std::fabs(sum) / 2.0;
}

void CContourPath::GetAreaAndLength(double& area, double& length)
{
    const int n = GetCount();
    if (n <= 0) {
        area = length = 0.0;
        return;
    }
    const double tolerance = CurrentTolerance();
    // Each segment's length as SegmentLengthAt gives it, noted in the area's walk (a curve
    // segment counts in both when its chord reaches the tolerance), then summed in the
    // order LengthBetween sums them.
    thread_local std::vector<double> lengths;
    lengths.resize(static_cast<size_t>(n));
    // Each segment's term of the area's sum, summed in the walk's order at the end.
    thread_local std::vector<double> terms;
    terms.resize(static_cast<size_t>(n));
    // The segments kept, met in the order of their points.
    auto kept = CurveSegments.begin();
    // The curve segments that are not cached are built on the stack, each from its run
    // (solved on the stack, or the path's piece of it): the run's corners (what CCurveSegment::Assign looks for) are looked for
    // again only where the segment's curve point is not the last one's or the next on.
    // Their lengths and area terms are worked out two at a time: a segment built waits in
    // one slot for the next one built into the other.
    CCurveSegment local[2];
    int slot = 0;
    size_t waiting = static_cast<size_t>(-1);  // the point whose segment waits, if any
    // A short run whose points all stand apart is worked out on the stack, with the run
    // after it beside it, and no piece is kept; other runs take the path's pieces.
    CShortCurveRun runs[2];
    const double limit = tolerance / 10.0;  // what a piece merges
    const CShortCurveRun* run = nullptr;
    const CCurvePiece* runPiece = nullptr;
    int runPoint = -2, runFrom = 0;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
        if ((CurveFlags[si] || CurveFlags[sj]) &&
            DistanceAtLeast(WorldX[si], WorldY[si], WorldX[sj], WorldY[sj], tolerance)) {
            while (kept != CurveSegments.end() && kept->index < i)
                ++kept;
            if (const CCurveSegment* segment =
                    kept != CurveSegments.end() && kept->index == i ? kept->segment.get() : nullptr) {
                terms[si] = segment->AreaTerm();
                lengths[si] = segment->GetLength();
                continue;
            }
            const int k = CurveFlags[sj] ? j : i;
            // Next on without wrapping: the same corners on open paths too.
            if (k != runPoint && k != runPoint + 1) {
                runFrom = PrevCornerIndex(k);
                const int runTo = NextCornerIndex(k);
                run = SolveShortRun(runs, runFrom, runTo, limit);
                runPiece = run ? nullptr : GetCurvePieceAndNext(runFrom, runTo);
            }
            runPoint = k;
            CCurveSegment& built = local[slot];
            if (run)
                run->AssignSegment(built, i);
            else
                built.AssignInRun(*this, i, runPiece, runFrom);
            if (waiting == static_cast<size_t>(-1)) {
                waiting = si;
                slot ^= 1;
            } else {
                CCurveSegment::GetLengths(local[slot ^ 1], built, lengths[waiting], lengths[si]);
                CCurveSegment::AreaTerms(local[slot ^ 1], built, terms[waiting], terms[si]);
                waiting = static_cast<size_t>(-1);
            }
            continue;
        }
        terms[si] = (WorldX[sj] - WorldX[si]) * (WorldY[sj] + WorldY[si]);
        const double chord = Distance(WorldX[si], WorldY[si], WorldX[sj], WorldY[sj]);
        lengths[si] = chord < 0.4 * tolerance ? 0.0 : chord;
    }
    if (waiting != static_cast<size_t>(-1)) {
        lengths[waiting] = local[slot ^ 1].GetLength();
        terms[waiting] = local[slot ^ 1].AreaTerm();
    }
    double sum = 0.0;
    for (const double term : terms)
        sum += term;
    area = std::fabs(sum) / 2.0;
    // Segment k runs from point k - 1 to k: once round from the point after the start.
    const int e = Wrap(StartIndex, n);
    const bool marks = !DartMarks.empty();
    double walked = 0.0;
    for (int d = e, steps = 0; steps < n; ++steps) {
        const int k = d + 1 == n ? 0 : d + 1;
        if (!marks || DartMarks[static_cast<size_t>(k)] < 2)
            walked += lengths[static_cast<size_t>(d)];
        if (k == e)
            break;
        d = k;
    }
    length = walked;
}
