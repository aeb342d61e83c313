// The contour segment buffer: copy, transforms and pastes.

#include "patrona/geomops/SegmentBuffer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "patrona/grading/ContourPointGrading.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PlaneGeometry.h"
#include "platform/StateReset.h"

namespace {

// The mapping of buffer positions onto the chord from A to B.
struct ChordMap {
    double ax = 0.0, ay = 0.0, fx = 0.0, fy = 0.0, scale = 1.0, cosT = 1.0, sinT = 0.0;
    Cpoint_type operator()(double x, double y) const
    {
        const double dx = (x - fx) * scale, dy = (y - fy) * scale;
        return {ax + dx * cosT - dy * sinT, ay + dx * sinT + dy * cosT};
    }
};

ChordMap MapOnto(double ax, double ay, double bx, double by)
{
    ChordMap m;
    m.ax = ax;
    m.ay = ay;
    m.fx = ContourSegmentBuffer().previewPath->WorldX[0];
    m.fy = ContourSegmentBuffer().previewPath->WorldY[0];
    const double target = std::hypot(bx - ax, by - ay);
    m.scale = std::fabs(ContourSegmentBuffer().chordLength) <= Design().Tolerance
                  ? 1.0
                  : target / ContourSegmentBuffer().chordLength;
    // The counter-clockwise angle from the chord vector to B - A.
    const double theta = std::atan2(by - ay, bx - ax) -
                         std::atan2(ContourSegmentBuffer().chordY, ContourSegmentBuffer().chordX);
    m.cosT = std::cos(theta);
    m.sinT = std::sin(theta);
    return m;
}

// Darts that end inside the stretch stay on the copy; everything else hung on it goes.
bool KeepDarts(CContourPoint& copy, int stepsLeft, int copyIndex)
{
    CAttachedObject* keptHead = nullptr;
    for (CAttachedObject* o = copy.GetFirstAttached(); o;) {
        CAttachedObject* next = o->GetNextAttached();
        const int span = o->IsDart() ? o->GetSpan() : 0;
        const bool keep =
            o->IsDart() && ((span > 0 && stepsLeft >= span) || (span < 0 && copyIndex >= -span));
        if (keep) {
            if (!keptHead)
                keptHead = o;
        } else {
            o->Unlink();
            delete o;
        }
        o = next;
    }
    copy.SetFirstAttached(keptHead);
    return keptHead != nullptr;
}

bool Graded()
{
    return ContourSegmentBuffer().graded && ContourSegmentBuffer().useGrading && ContourSegmentBuffer().piece;
}

// A copy of a buffer notch for a paste scaled by the factor: its distances along the
// contour in every size of the first set scaled with it.
Cnotch* ScaledNotchCopy(const Cnotch& notch, double scale)
{
    auto* copy = new Cnotch(notch);
    for (int size = 0; size < copy->FirstSetShape.PointDistance.GetCount(); ++size)
        copy->FirstSetShape.PointDistance[size] = notch.FirstSetShape.PointDistance.GetAt(size) * scale;
    return copy;
}

// The buffer's darts hung on the pasted points (a's own darts give way), each dart point
// carried by the chord mapping, per size when the grading is pasted.
void PasteDarts(Celement& owner, CContourPoint* a, CContourPoint* b, const ChordMap& map)
{
    for (CAttachedObject* o = a->GetFirstAttached(); o;) {
        CAttachedObject* next = o->GetNextAttached();
        if (dynamic_cast<Cmatper*>(o)) {
            if (a->GetFirstAttached() == o)
                a->SetFirstAttached(next);
            o->Unlink();
            delete o;
        }
        o = next;
    }
    const CDesignContext& d = Design();
    Celement& source = *ContourSegmentBuffer().piece;
    int index = 0;
    for (CContourPoint* p = a; index < source.GetPointCount(); p = owner.GetNextPoint(p), ++index) {
        for (CAttachedObject* o = source.GetPointAt(index)->GetFirstAttached(); o; o = o->GetNextAttached()) {
            CAttachedObject* clone = o->Clone(nullptr);
            if (auto* dart = dynamic_cast<Cmatper*>(clone)) {
                const auto* original = static_cast<const Cmatper*>(o);
                for (int size = 0; size < d.SizeCount; ++size) {
                    if (size != d.BaseSizeIndex && !Graded())
                        continue;
                    const Cpoint_type at = PositionAt(original->DartPoint(), size);
                    const Cpoint_type mapped = map(at.x, at.y);
                    dart->DartPoint().SetXYAtSize(size, mapped.x, mapped.y);
                }
                if (!Graded()) {
                    const Cpoint_type at = PositionAt(original->DartPoint(), d.BaseSizeIndex);
                    const Cpoint_type mapped = map(at.x, at.y);
                    for (int size = 0; size < d.SizeCount; ++size)
                        dart->DartPoint().SetXYAtSize(size, mapped.x, mapped.y);
                }
            }
            if (CAttachedObject* head = p->GetFirstAttached())
                clone->InsertAfter(head->GetTail());
            else
                p->SetFirstAttached(clone);
        }
        if (p == b)
            break;
    }
}

struct PathPoint {
    double x, y;
    int curve;
    int grade;
};

// The segment's own length kept: a copy of the preview moved sideways by half the chord's
// change of length (along the turn of its first segment against the chord), cut by the
// line through its ends, and its inner points set after `a` turned onto the chord without
// scaling. With fewer than two crossings the copy keeps its ends.
void PasteKeepingLength(Celement& owner, CContourPoint* a, const ChordMap& map)
{
    CContourPath copy(*ContourSegmentBuffer().previewPath);
    const int n = copy.GetCount();
    if (n < 2)
        return;
    const double p0x = copy.WorldX[0], p0y = copy.WorldY[0];
    const double plx = copy.WorldX[n - 1], ply = copy.WorldY[n - 1];
    double sinPhi = 0.0;
    AngleBetweenRays(copy.WorldX[1] - p0x, copy.WorldY[1] - p0y, 0.0, 0.0, ContourSegmentBuffer().chordX,
                     ContourSegmentBuffer().chordY, &sinPhi);
    copy.Offset(sinPhi *
                (map.scale * ContourSegmentBuffer().chordLength - ContourSegmentBuffer().chordLength) / 2.0);
    std::vector<PathPoint> points;
    for (int i = 0; i < copy.GetCount(); ++i)
        points.push_back({copy.WorldX[i], copy.WorldY[i], copy.CurveFlags[i], copy.GradeFlags[i]});
    CPathIntersection* chain = copy.IntersectLine(p0x, p0y, plx, ply);
    std::vector<std::pair<double, CPathIntersection*>> crossings;
    for (CPathIntersection* c = chain; c; c = c->Next())
        crossings.emplace_back(c->GetSegmentIndex() + c->GetParamB(), c);
    std::sort(crossings.begin(), crossings.end(),
              [](const auto& l, const auto& r) { return l.first < r.first; });
    if (crossings.size() >= 2) {
        const CPathIntersection* first = crossings[0].second;
        const CPathIntersection* next = crossings[1].second;
        std::vector<PathPoint> cut{{first->GetX(), first->GetY(), 0, 1}};
        for (int i = first->GetSegmentIndex() + 1;
             i <= next->GetSegmentIndex() && i < static_cast<int>(points.size()); ++i)
            cut.push_back(points[static_cast<size_t>(i)]);
        cut.push_back({next->GetX(), next->GetY(), 0, 1});
        points = std::move(cut);
    }
    if (chain)
        chain->DeleteChain();
    ChordMap turn = map;
    turn.scale = 1.0;
    turn.fx = points.front().x;
    turn.fy = points.front().y;
    CContourPoint* after = a;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const Cpoint_type at = turn(points[i].x, points[i].y);
        CContourPoint* p = InsertPiecePoint(owner, after, at.x, at.y);
        if (!p)
            break;
        p->SetCurve(points[i].curve);
        p->SetGradePoint(points[i].grade);
        after = p;
    }
    owner.InvalidatePaths();
}

// A new internal contour of the piece from the buffer's points, point i at size s placed
// by at(i, s) for the first `sizes` sizes (one size: every size takes its shape), with the
// buffer's flags; open, its ends are corners. With the notches pasted their distances
// along the contour are scaled by the factor.
CspContour* AddSegmentContour(Celement& piece, int sizes, double notchScale,
                              const std::function<Cpoint_type(int i, int size)>& at)
{
    const CContourPath& preview = *ContourSegmentBuffer().previewPath;
    // A walk from a point to itself ends on the point it began with: the closed contour
    // holds it once, as a design file reads it back.
    int n = preview.GetCount();
    if (preview.IsClosed() && n > 2 &&
        std::hypot(preview.WorldX[0] - preview.WorldX[n - 1], preview.WorldY[0] - preview.WorldY[n - 1]) <
            Design().Tolerance)
        --n;
    std::vector<std::unique_ptr<CContourPath>> paths;
    std::vector<int> nonGrade(static_cast<size_t>(n));
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    std::vector<int> curves(static_cast<size_t>(n));
    for (int size = 0; size < sizes; ++size) {
        for (int i = 0; i < n; ++i) {
            const Cpoint_type p = at(i, size);
            xs[static_cast<size_t>(i)] = p.x;
            ys[static_cast<size_t>(i)] = p.y;
            curves[static_cast<size_t>(i)] = preview.CurveFlags[i];
            nonGrade[static_cast<size_t>(i)] = preview.GradeFlags[i] ? 0 : 1;
        }
        paths.push_back(CContourPath::FromWorld(xs, ys, preview.IsClosed(), curves.data()));
    }
    std::vector<CContourPath*> raw;
    for (auto& p : paths)
        raw.push_back(p.get());
    CspContour contour(raw, nonGrade.data());
    if (sizes == 1)
        contour.AddSizes(Design().SizeCount - 1);
    auto* added = dynamic_cast<CspContour*>(piece.AddSpecial(&contour, 0, 0, 0, 0));
    if (!added)
        return nullptr;
    if (!added->IsClosed() && added->GetPointCount() > 0) {
        added->SetCurvePoint(0, false);
        added->SetCurvePoint(added->GetPointCount() - 1, false);
    }
    if (ContourSegmentBuffer().hasNotches && ContourSegmentBuffer().useNotches &&
        ContourSegmentBuffer().piece) {
        const int count = std::min(added->GetPointCount(), ContourSegmentBuffer().piece->GetPointCount());
        for (int i = 0; i < count; ++i)
            for (const Cnotch* notch : ContourSegmentBuffer().piece->GetPointAt(i)->GetNotches())
                added->GetPointAt(i)->GetNotches().Add(ScaledNotchCopy(*notch, notchScale));
        added->UpdateContourNotches();
    }
    return added;
}

}  // namespace

CContourSegmentBuffer& ContourSegmentBuffer()
{
    static CContourSegmentBuffer buffer;
    return buffer;
}

int HasContourSegment() { return ContourSegmentBuffer().previewPath ? 1 : 0; }

void ClearContourSegment() { ContourSegmentBuffer() = CContourSegmentBuffer(); }
VELMORA_STATE_RESET(Drawing, ClearContourSegment);

void CopyContourSegment(Ccont& owner, CContourPoint* from, CContourPoint* to)
{
    ClearContourSegment();
    if (!from || !to || owner.GetPointCount() == 0)
        return;
    ContourSegmentBuffer().piece = std::make_unique<Celement>();
    Celement& copy = *ContourSegmentBuffer().piece;
    ContourSegmentBuffer().graded = Design().SizeCount > 1 && from->IsGradePoint() && to->IsGradePoint();
    ContourSegmentBuffer().hasNotches = from->GetNotches().GetSize() > 0;
    int steps = 0;
    for (const CContourPoint* p = from; p != to && steps <= owner.GetPointCount(); p = owner.GetNextPoint(p))
        ++steps;
    std::vector<double> xs{from->GetX()}, ys{from->GetY()};
    std::vector<int> curves{from->IsCurvePoint()};
    std::vector<uint8_t> grades{static_cast<uint8_t>(from->IsGradePoint())};
    CContourPoint* first = copy.AppendPointCopy(*from, 0);
    first->SetCurve(0);
    ContourSegmentBuffer().hasDarts = KeepDarts(*first, steps, 0) ? 1 : 0;
    double lastX = from->GetX(), lastY = from->GetY();
    const CContourPoint* visited = from;
    for (CContourPoint* b = owner.GetNextPoint(from);; b = owner.GetNextPoint(b)) {
        --steps;
        visited = b;
        if (b->GetX() != lastX || b->GetY() != lastY) {
            lastX = b->GetX();
            lastY = b->GetY();
            xs.push_back(lastX);
            ys.push_back(lastY);
            curves.push_back(b->IsCurvePoint());
            grades.push_back(static_cast<uint8_t>(b->IsGradePoint()));
            CContourPoint* c = copy.AppendPointCopy(*b, 0);
            if (KeepDarts(*c, steps, c->GetIndex()))
                ContourSegmentBuffer().hasDarts = 1;
            if (b->GetNotches().GetSize() > 0 && b != to)
                ContourSegmentBuffer().hasNotches = 1;
            if (b == to) {
                c->DeleteNotches();
                c->DeleteAttached();
                c->SetCurve(0);
                curves.back() = 0;
            }
        }
        if (b == to || static_cast<int>(xs.size()) > owner.GetPointCount() + 1)
            break;
    }
    ContourSegmentBuffer().chordX = visited->GetX() - from->GetX();
    ContourSegmentBuffer().chordY = visited->GetY() - from->GetY();
    ContourSegmentBuffer().chordLength =
        std::hypot(ContourSegmentBuffer().chordX, ContourSegmentBuffer().chordY);
    ContourSegmentBuffer().previewPath =
        CContourPath::FromWorld(xs, ys, from == to ? 1 : 0, curves.data(), grades.data());
    if (ContourSegmentBuffer().hasNotches && copy.GetPointCount() > 0)
        StoreNotchParameters(copy, copy.GetFirstPoint(), copy.GetLastPoint());
}

void PlaceCopiedNotch(Ccont& owner, CContourPoint& point)
{
    if (owner.GetPointCount() < 2)
        return;
    PlaceNotchesPerSize(owner, &point, &point);
}

int PasteSegmentNotches(Ccont& owner, CContourPoint* from, CContourPoint* to)
{
    if (!ContourSegmentBuffer().piece || !ContourSegmentBuffer().hasNotches || owner.GetPointCount() == 0)
        return 0;
    if (!from)
        from = owner.GetFirstPoint();
    if (!to)
        to = from;
    Celement& source = *ContourSegmentBuffer().piece;
    CContourPoint* first = source.GetFirstPoint();
    // A walk from a point to itself goes once round.
    const bool whole = from == to;
    CContourPoint* t = from;
    CContourPoint* b = first;
    int pasted = 0;
    for (int guard = 0; guard <= owner.GetPointCount() + source.GetPointCount(); ++guard) {
        for (int k = 0; !t->IsGradePoint() && (whole || t != to) && k < owner.GetPointCount(); ++k)
            t = owner.GetNextPoint(t);
        if (!t->IsGradePoint())
            break;
        while (!b->IsGradePoint()) {
            b = source.GetNextPoint(b);
            if (b == first)
                return pasted;
        }
        // The grade point's notches and those of the non-grade points after it.
        for (CContourPoint* q = b;;) {
            for (const Cnotch* notch : q->GetNotches()) {
                t->GetNotches().Add(new Cnotch(*notch));
                pasted = 1;
            }
            q = source.GetNextPoint(q);
            if (q == first || q->IsGradePoint())
                break;
        }
        PlaceCopiedNotch(owner, *t);
        if (!whole && t == to)
            break;
        t = owner.GetNextPoint(t);
        if (whole && t == from)
            break;
        b = source.GetNextPoint(b);
        if (b == first)
            break;
    }
    return pasted;
}

CspContour* PasteSegmentAsInternalContour(Celement& piece, double ax, double ay, double bx, double by)
{
    if (!HasContourSegment() || std::hypot(bx - ax, by - ay) <= Design().Tolerance)
        return nullptr;
    const ChordMap map = MapOnto(ax, ay, bx, by);
    const CContourPath& preview = *ContourSegmentBuffer().previewPath;
    return AddSegmentContour(piece, Graded() ? Design().SizeCount : 1, map.scale, [&](int i, int size) {
        Cpoint_type at(preview.WorldX[i], preview.WorldY[i]);
        if (Graded() && i < ContourSegmentBuffer().piece->GetPointCount())
            at = PositionAt(*ContourSegmentBuffer().piece->GetPointAt(i), size);
        return map(at.x, at.y);
    });
}

CspContour* PasteSegmentAtAnchor(Celement& piece, const std::vector<Cpoint_type>& anchor)
{
    const int sizes = Design().SizeCount;
    if (!HasContourSegment() || ContourSegmentBuffer().previewPath->GetCount() < 2 || sizes < 1 ||
        static_cast<int>(anchor.size()) < sizes)
        return nullptr;
    const CContourPath& preview = *ContourSegmentBuffer().previewPath;
    const double p0x = preview.WorldX[0], p0y = preview.WorldY[0];
    CspContour* added = AddSegmentContour(piece, sizes, 1.0, [&](int i, int size) {
        const Cpoint_type& a = anchor[static_cast<size_t>(size)];
        return Cpoint_type(a.x + preview.WorldX[i] - p0x, a.y + preview.WorldY[i] - p0y);
    });
    if (!added)
        return nullptr;
    const int n = added->GetPointCount();
    added->SetGradePoint(0, true);
    if (!added->IsClosed())
        added->SetGradePoint(n - 1, true);
    if (Graded()) {
        const int count = std::min(n, ContourSegmentBuffer().piece->GetPointCount());
        for (int i = 0; i < count; ++i)
            for (bool xAxis : {true, false})
                added->GetPointAt(i)->PasteAxisGrading(*ContourSegmentBuffer().piece->GetPointAt(i), xAxis);
        added->InvalidateCaches();
        added->UpdateContourNotches();
    }
    return added;
}

int CountSegmentGradePoints()
{
    int n = 0;
    if (ContourSegmentBuffer().piece)
        for (int i = 0; i < ContourSegmentBuffer().piece->GetPointCount(); ++i)
            n += ContourSegmentBuffer().piece->GetPointAt(i)->IsGradePoint() ? 1 : 0;
    return n;
}

void PasteContourSegment(Celement& owner, CContourPoint* a, CContourPoint* b, int keepLength)
{
    if (!HasContourSegment() || !a)
        return;
    if (!b || a == b)
        b = owner.GetNextPoint(a);
    if (!b || b == a)
        return;
    while (owner.GetNextPoint(a) != b)
        owner.RemovePoint(owner.GetNextPoint(a), 0, 0, 0, 1);
    const double ax = a->GetX(), ay = a->GetY(), bx = b->GetX(), by = b->GetY();
    if (std::hypot(bx - ax, by - ay) <= Design().Tolerance)
        return;
    if (Graded()) {
        a->SetGradePoint(1);
        b->SetGradePoint(1);
    }
    const ChordMap map = MapOnto(ax, ay, bx, by);
    if (keepLength) {
        PasteKeepingLength(owner, a, map);
        return;
    }
    const CDesignContext& d = Design();
    const CContourPath& preview = *ContourSegmentBuffer().previewPath;
    const int n = preview.GetCount();
    Celement* source = ContourSegmentBuffer().piece.get();
    auto placeSizes = [&](CContourPoint& target, int index) {
        if (!Graded() || index >= source->GetPointCount())
            return;
        for (int size = 0; size < d.SizeCount; ++size) {
            if (size == d.BaseSizeIndex)
                continue;
            const Cpoint_type at = PositionAt(*source->GetPointAt(index), size);
            const Cpoint_type mapped = map(at.x, at.y);
            target.SetXYAtSize(size, mapped.x, mapped.y);
        }
    };
    if (Graded()) {
        placeSizes(*a, 0);
        placeSizes(*b, source->GetPointCount() - 1);
    }
    CContourPoint* after = a;
    for (int i = 1; i < n - 1; ++i) {
        const Cpoint_type mapped = map(preview.WorldX[i], preview.WorldY[i]);
        CContourPoint* p = InsertPiecePoint(owner, after, mapped.x, mapped.y);
        if (!p)
            break;
        p->SetCurve(preview.CurveFlags[i]);
        p->SetGradePoint(preview.GradeFlags[i]);
        placeSizes(*p, i);
        after = p;
    }
    if (Graded())
        GradeIntermediatePoints(owner, 1);
    if (ContourSegmentBuffer().hasNotches && ContourSegmentBuffer().useNotches) {
        int index = 0;
        for (CContourPoint* p = a; index < source->GetPointCount(); p = owner.GetNextPoint(p), ++index) {
            for (const Cnotch* notch : source->GetPointAt(index)->GetNotches())
                p->GetNotches().Add(ScaledNotchCopy(*notch, map.scale));
            if (p == b)
                break;
        }
        ReplacePieceNotches(owner, 0, 0);
    }
    if (ContourSegmentBuffer().hasDarts && ContourSegmentBuffer().useDarts)
        PasteDarts(owner, a, b, map);
    owner.InvalidatePaths();
}

void GetContourSegmentExtents(double& minX, double& minY, double& maxX, double& maxY)
{
    if (!HasContourSegment())
        return;
    ContourSegmentBuffer().previewPath->GetBounds(minX, minY, maxX, maxY);
    if (!Graded())
        return;
    for (int i = 0; i < ContourSegmentBuffer().piece->GetPointCount(); ++i)
        for (int size = 0; size < Design().SizeCount; ++size) {
            const Cpoint_type at = PositionAt(*ContourSegmentBuffer().piece->GetPointAt(i), size);
            minX = std::min(minX, at.x);
            minY = std::min(minY, at.y);
            maxX = std::max(maxX, at.x);
            maxY = std::max(maxY, at.y);
        }
}

void ReverseContourSegment()
{
    if (!HasContourSegment())
        return;
    ContourSegmentBuffer().previewPath->Reverse();
    ContourSegmentBuffer().chordX = -ContourSegmentBuffer().chordX;
    ContourSegmentBuffer().chordY = -ContourSegmentBuffer().chordY;
    if (!ContourSegmentBuffer().piece || ContourSegmentBuffer().piece->GetPointCount() == 0)
        return;
    ContourSegmentBuffer().piece->EnsureClockwise(1);
    StoreNotchParameters(*ContourSegmentBuffer().piece, ContourSegmentBuffer().piece->GetFirstPoint(),
                         ContourSegmentBuffer().piece->GetLastPoint());
}

void MirrorContourSegment()
{
    if (!HasContourSegment())
        return;
    CContourPath& path = *ContourSegmentBuffer().previewPath;
    path.Mirror(1);
    const int last = path.GetCount() - 1;
    ContourSegmentBuffer().chordX = path.WorldX[last] - path.WorldX[0];
    ContourSegmentBuffer().chordY = path.WorldY[last] - path.WorldY[0];
    ContourSegmentBuffer().chordLength =
        std::hypot(ContourSegmentBuffer().chordX, ContourSegmentBuffer().chordY);
    if (!ContourSegmentBuffer().piece)
        return;
    for (int i = 0; i < ContourSegmentBuffer().piece->GetPointCount(); ++i) {
        CContourPoint* p = ContourSegmentBuffer().piece->GetPointAt(i);
        ContourPointMirror(*p, true, false, true, false, true);
        for (Cnotch* notch : p->GetNotches())
            notch->Angle = -notch->Angle;
    }
    ContourSegmentBuffer().piece->InvalidatePaths();
    if (ContourSegmentBuffer().piece->GetPointCount() > 0)
        StoreNotchParameters(*ContourSegmentBuffer().piece, ContourSegmentBuffer().piece->GetFirstPoint(),
                             ContourSegmentBuffer().piece->GetLastPoint());
}
