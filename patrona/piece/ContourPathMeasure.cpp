// Point access, corners, segment lengths, lengths between points and the enclosed area
// of a contour path.

#include <cmath>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/PlaneGeometry.h"

Cpoint_type CContourPath::GetPoint(int relative) const
{
    if (Count <= 0)
        return Cpoint_type();
    const size_t i = static_cast<size_t>(Wrap(relative + StartIndex, Count));
    return Cpoint_type(WorldX[i], WorldY[i]);
}

void CContourPath::GetDevicePoint(int& x, int& y, int relative) const
{
    if (Count <= 0) {
        x = y = 0;
        return;
    }
    const size_t i = static_cast<size_t>(Wrap(relative + StartIndex, Count));
    x = DeviceX[i];
    y = DeviceY[i];
}

int CContourPath::IsCurvePoint(int relative) const
{
    if (Count <= 0)
        return 0;
    return CurveFlags[static_cast<size_t>(Wrap(relative + StartIndex, Count))];
}

void CContourPath::SetCurvePoint(int relative, int flag)
{
    if (Count <= 0)
        return;
    const int index = Wrap(relative + StartIndex, Count);
    int before = index - 1, after = index + 1;
    if (!Closed) {
        if (index == 0)
            before = 0;
        if (index == Count - 1)
            after = index;
    }
    if (before < 0)
        before += Count;
    if (after >= Count)
        after -= Count;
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
    if (index < 0 || index >= Count) {
        x = y = 0.0;
        return;
    }
    x = WorldX[static_cast<size_t>(index)];
    y = WorldY[static_cast<size_t>(index)];
}

void CContourPath::SetXY(double x, double y, int index)
{
    if (index < 0 || index >= Count)
        return;
    const size_t i = static_cast<size_t>(index);
    WorldX[i] = x;
    WorldY[i] = y;
    const CDeviceMapping& view = Mapping();
    DeviceX[i] = view.WorldToDeviceX(x);
    DeviceY[i] = view.WorldToDeviceY(y);
    DropCurvePieces();
}

void CContourPath::SetDeviceXY(int x, int y, int index)
{
    if (index < 0 || index >= Count)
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
    for (size_t i = 0; i < static_cast<size_t>(Count); ++i) {
        DeviceX[i] = view.WorldToDeviceX(WorldX[i]);
        DeviceY[i] = view.WorldToDeviceY(WorldY[i]);
    }
    BoundsValid = 0;
}

void CContourPath::SetGradePointFlag(uint8_t flag, int index)
{
    if (index >= 0 && index < Count)
        GradeFlags[static_cast<size_t>(index)] = flag;
}

uint8_t CContourPath::IsGradePointAt(int index) const
{
    return index >= 0 && index < Count ? GradeFlags[static_cast<size_t>(index)] : 0;
}

int CContourPath::NextCornerIndex(int start) const
{
    if (Count <= 0)
        return 0;
    const int s = Wrap(start, Count);
    for (int i = s; i < Count; ++i)
        if (!CurveFlags[static_cast<size_t>(i)])
            return i;
    if (!Closed)
        return Count - 1;
    for (int i = 0; i < s; ++i)
        if (!CurveFlags[static_cast<size_t>(i)])
            return i;
    return 0;
}

int CContourPath::PrevCornerIndex(int index) const
{
    if (Count <= 0)
        return 0;
    const int a = Wrap(index, Count);
    for (int i = a; i >= 0; --i)
        if (!CurveFlags[static_cast<size_t>(i)])
            return i;
    for (int i = Count - 1; i > a; --i)
        if (!CurveFlags[static_cast<size_t>(i)])
            return i;
    return 0;
}

double CContourPath::SegmentLengthAt(int index)
{
    if (Count <= 0)
        return 0.0;
    const int p = Wrap(index - 1, Count), q = Wrap(index, Count);
    const size_t ip = static_cast<size_t>(p), iq = static_cast<size_t>(q);
    const double chord = Distance(WorldX[ip], WorldY[ip], WorldX[iq], WorldY[iq]);
    const double tolerance = CurrentTolerance();
    if (chord < 0.4 * tolerance)
        return 0.0;
    if ((CurveFlags[ip] || CurveFlags[iq]) && chord >= tolerance)
        if (const CCurveSegment* segment = GetCurveSegment(p))
            return segment->GetLength();
    return chord;
}

double CContourPath::GetSegmentLength(int relative)
{
    if (Count <= 0)
        return 0.0;
    return SegmentLengthAt(Wrap(relative + StartIndex, Count));
}

int CContourPath::StoreSegmentLengths()
{
    for (int r = 0; r < Count; ++r)
        SegmentLengths[static_cast<size_t>(r)] = GetSegmentLength(r);
    return Count;
}

void CContourPath::SetStoredSegmentLength(double length, int index)
{
    if (index >= 0 && index < Count)
        SegmentLengths[static_cast<size_t>(index)] = length;
}

double CContourPath::GetStoredSegmentLength(int index) const
{
    return index >= 0 && index < Count ? SegmentLengths[static_cast<size_t>(index)] : 0.0;
}

double CContourPath::LengthBetween(int from, int to)
{
    if (Count <= 0)
        return 0.0;
    int d = Wrap(from + StartIndex, Count);
    const int e = Wrap(to + StartIndex, Count);
    const bool marks = !DartMarks.empty();
    double sum = 0.0;
    // At most one round: from == to walks the whole path once.
    for (int steps = 0; steps < Count; ++steps) {
        const int k = (d + 1) % Count;
        if (!marks || DartMarks[static_cast<size_t>(k)] < 2)
            sum += SegmentLengthAt(k);
        if (k == e)
            break;
        d = k;
    }
    return sum;
}

double CContourPath::LengthAlongSegment(int relative, double chordDistance)
{
    if (Count <= 0)
        return 0.0;
    const int i = Wrap(relative + StartIndex, Count), j = (i + 1) % Count;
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
    for (int i = 0; i < Count; ++i) {
        const int j = (i + 1) % Count;
        const size_t si = static_cast<size_t>(i), sj = static_cast<size_t>(j);
        if ((CurveFlags[si] || CurveFlags[sj]) &&
            Distance(WorldX[si], WorldY[si], WorldX[sj], WorldY[sj]) >= tolerance) {
            if (const CCurveSegment* segment = GetCurveSegment(i)) {
                sum += segment->AreaTerm();
                continue;
            }
        }
        sum += (WorldX[sj] - WorldX[si]) * (WorldY[sj] + WorldY[si]);
    }
    return std::fabs(sum) / 2.0;
}
