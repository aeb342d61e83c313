#include "patrona/geomops/MirrorPiece.h"

#include <cmath>

#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

struct CLine {
    Cpoint_type p, q;
};

double DistanceFromLine(const CLine& line, const Cpoint_type& x)
{
    return PerpendicularDistance(line.p.x, line.p.y, line.q.x, line.q.y, x.x, x.y);
}

Cpoint_type FootOnLine(const CLine& line, const Cpoint_type& x)
{
    const double dx = line.q.x - line.p.x, dy = line.q.y - line.p.y;
    const double t = ((x.x - line.p.x) * dx + (x.y - line.p.y) * dy) / (dx * dx + dy * dy);
    return {line.p.x + t * dx, line.p.y + t * dy};
}

// The base-size line through p and q, false when the two cannot make one (with
// gradePoints, also when one of them is not a grade point).
bool BaseLine(const CContourPoint* p, const CContourPoint* q, bool gradePoints, CLine& line)
{
    if (!p || !q || p == q || (gradePoints && (!p->IsGradePoint() || !q->IsGradePoint())))
        return false;
    const int base = Design().BaseSizeIndex;
    line = {PositionAt(*p, base), PositionAt(*q, base)};
    const double length = std::hypot(line.q.x - line.p.x, line.q.y - line.p.y);
    return gradePoints ? length > Design().Tolerance : length >= Design().Tolerance;
}

// The sizes of a set other than its base size: first set, then second set when enabled.
template <typename F>
void ForEachOtherSize(F&& each)
{
    const CDesignContext& d = Design();
    for (int s = 0; s < d.SizeCount; ++s)
        if (s != d.BaseSizeIndex)
            each(s, false);
    if (d.SecondSizeSetEnabled)
        for (int s = 0; s < d.SecondSetSizeCount; ++s)
            if (s != d.SecondSetBaseIndex)
                each(s, true);
}

}  // namespace

int GetMirrorLine(const Celement& piece, CContourPoint*& a, CContourPoint*& b)
{
    a = b = nullptr;
    CContourPoint* ma = piece.GetMarkedPointA();
    CContourPoint* mb = piece.GetMarkedPointB();
    if (ma && mb && ma != mb && piece.GetNextPoint(ma) == mb) {
        a = ma;
        b = mb;
        return 1;
    }
    CContourPoint* first = nullptr;
    CContourPoint* second = nullptr;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        if (!p->IsSelected())
            continue;
        if (second)
            return 0;
        (first ? second : first) = p;
    }
    if (!first || !second || piece.GetPointCount() < 3)
        return 0;
    if (piece.GetNextPoint(second) == first)
        std::swap(first, second);  // the last and the first point
    if (piece.GetNextPoint(first) != second)
        return 0;
    a = first;
    b = second;
    return 1;
}

int MirrorLineWithoutLength(const CContourPoint& a, const CContourPoint& b, int& size, bool& secondSet)
{
    const CDesignContext& d = Design();
    for (const bool second : {false, true}) {
        if (second && !d.SecondSizeSetEnabled)
            break;
        for (int s = 0; s < (second ? d.SecondSetSizeCount : d.SizeCount); ++s)
            if (DistanceAtSize(a, b, s, second) < d.Tolerance) {
                size = s;
                secondSet = second;
                return 1;
            }
    }
    return 0;
}

int PieceOnBothSidesOfLine(const Celement& piece, const CContourPoint& a, const CContourPoint& b, int& size,
                           bool& secondSet)
{
    const CDesignContext& d = Design();
    for (const bool second : {false, true}) {
        if (second && !d.SecondSizeSetEnabled)
            break;
        for (int s = 0; s < (second ? d.SecondSetSizeCount : d.SizeCount); ++s) {
            const Cpoint_type p = PositionAt(a, s, second), q = PositionAt(b, s, second);
            const double length = Distance(p, q);
            if (length < d.Tolerance)
                continue;
            bool left = false, right = false;
            for (int i = 0; i < piece.GetPointCount(); ++i) {
                const Cpoint_type x = PositionAt(*piece.GetPointAt(i), s, second);
                // The signed distance from the line, positive on its left.
                const double side = ((q.x - p.x) * (x.y - p.y) - (q.y - p.y) * (x.x - p.x)) / length;
                left = left || side > d.Tolerance;
                right = right || side < -d.Tolerance;
            }
            if (left && right) {
                size = s;
                secondSet = second;
                return 1;
            }
        }
    }
    return 0;
}

Celement* MirrorPieceAcrossLine(Celement& piece, CContourPoint*& a, CContourPoint*& b, int keepBaseLine)
{
    a = b = nullptr;
    CContourPoint* lineA = nullptr;
    CContourPoint* lineB = nullptr;
    CContourPoint* foldA = nullptr;
    CContourPoint* foldB = nullptr;
    // The unfolding finds its own fold line; it must be the mirror line, or the new piece
    // would be mirrored across a line the user did not choose.
    if (!GetMirrorLine(piece, lineA, lineB) || !piece.FindFoldPoints(foldA, foldB) || foldA != lineA ||
        foldB != lineB)
        return nullptr;
    int size = 0;
    bool second = false;
    if (MirrorLineWithoutLength(*lineA, *lineB, size, second))
        return nullptr;
    CContourPoint* join1 = nullptr;
    CContourPoint* join2 = nullptr;
    Celement* whole = piece.Unfold(&join1, &join2, keepBaseLine);
    if (!whole)
        return nullptr;
    a = join1;
    b = join2;
    return whole;
}

int SizesAlignedOnLine(const CContourPoint* p, const CContourPoint* q)
{
    CLine line;
    if (!BaseLine(p, q, true, line))
        return 1;
    int aligned = 1;
    ForEachOtherSize([&](int s, bool second) {
        const double limit = second ? 0.001 : Design().Tolerance / 2;
        if (DistanceFromLine(line, PositionAt(*p, s, second)) > limit ||
            DistanceFromLine(line, PositionAt(*q, s, second)) > limit)
            aligned = 0;
    });
    return aligned;
}

void AlignSizesToLine(const CContourPoint* p, const CContourPoint* q, Ccont* owner, Celement* piece)
{
    CLine line;
    if (!owner || !piece || !BaseLine(p, q, false, line))
        return;
    const double direction = std::atan2(line.q.y - line.p.y, line.q.x - line.p.x);
    CGradedValueArray angle[2], cx[2], cy[2];
    for (bool second : {false, true})
        for (int s = 0; s < (second ? Design().SecondSetSizeCount : Design().SizeCount); ++s) {
            angle[second].SetAt(s, 0.0);
            cx[second].SetAt(s, 0.0);
            cy[second].SetAt(s, 0.0);
        }
    ForEachOtherSize([&](int s, bool second) {
        const Cpoint_type ps = PositionAt(*p, s, second), qs = PositionAt(*q, s, second);
        angle[second].SetAt(s, direction - std::atan2(qs.y - ps.y, qs.x - ps.x));
        cx[second].SetAt(s, ps.x);
        cy[second].SetAt(s, ps.y);
    });
    piece->RotatePerSize(angle[0], angle[1], cx[0], cy[0], cx[1], cy[1], 1, 1, 1);
    CGradedValueArray dx[2], dy[2];
    for (bool second : {false, true})
        for (int s = 0; s < (second ? Design().SecondSetSizeCount : Design().SizeCount); ++s) {
            dx[second].SetAt(s, 0.0);
            dy[second].SetAt(s, 0.0);
        }
    ForEachOtherSize([&](int s, bool second) {
        const Cpoint_type ps = PositionAt(*p, s, second), foot = FootOnLine(line, ps);
        dx[second].SetAt(s, foot.x - ps.x);
        dy[second].SetAt(s, foot.y - ps.y);
    });
    piece->MovePerSize(dx[0], dy[0], dx[1], dy[1], 1, 1, 1);
    piece->InvalidatePaths();
    if (owner != piece)
        owner->InvalidatePaths();
}
