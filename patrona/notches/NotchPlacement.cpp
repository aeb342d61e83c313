#include "patrona/notches/NotchPlacement.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"

namespace {

// Size s of the second set is path -1 - s.
CContourPath* SizePath(Ccont& contour, int size, bool secondSet)
{
    return contour.GetSizePath(secondSet ? -1 - size : size);
}

int SetCount(bool secondSet)
{
    const CDesignContext& d = Design();
    return secondSet ? d.SecondSetSizeCount : d.SizeCount;
}

// Walks a size's path from the notch's point by a straight-segment distance and shapes the
// notch there.
void PlaceAtSize(Cnotch& notch, CContourPath& path, int pointIndex, int size, bool secondSet, double distance,
                 int bisector)
{
    Cpoint_type direction(1.0, 0.0);
    const Cpoint_type at = path.PointAtPolylineDistance(pointIndex, distance, &direction, bisector);
    CNotchShape& shape = notch.Shape(secondSet);
    shape.BaseX.SetAt(size, at.x);
    shape.BaseY.SetAt(size, at.y);
    notch.SetShapeAtSize(size, direction, secondSet);
}

// Length of the segment starting at point index p (paths address segments by their end).
double SegmentLength(CContourPath& path, int p) { return path.GetSegmentLength(p + 1); }

}  // namespace

void PlaceNotchAtLength(Cnotch& notch, CContourPath& path, int pointIndex, int size, double length,
                        int bisector)
{
    double walked = 0.0;
    Cpoint_type direction(1.0, 0.0);
    const Cpoint_type at = path.PointAtDistance(pointIndex, length, &walked, nullptr, &direction, bisector);
    CNotchShape& shape = notch.FirstSetShape;
    shape.PointDistance.SetAt(size, walked);
    shape.BaseX.SetAt(size, at.x);
    shape.BaseY.SetAt(size, at.y);
    notch.SetShapeAtSize(size, direction, false);
}

void NotchesBeforePointRemoval(Ccont& contour, CContourPoint& prev)
{
    const int n = contour.GetPointCount();
    const int i = prev.GetIndex();
    if (n < 3 || i < 0)
        return;
    for (int size = 0; size < Design().SizeCount; ++size) {
        CContourPath* path = contour.GetSizePath(size);
        if (!path || path->GetCount() != n)
            continue;
        const double across = path->LengthBetween(i, (i + 2) % n);
        for (Cnotch* notch : prev.GetNotches()) {
            CGradedValueArray& d = notch->FirstSetShape.PointDistance;
            d.SetAt(size, across - path->LocateDistance(i, d.GetAt(size)));
        }
    }
}

void NotchesAfterPointRemoval(Ccont& contour, CContourPoint& prev)
{
    const int i = prev.GetIndex();
    if (contour.GetPointCount() < 2 || i < 0)
        return;
    for (int size = 0; size < Design().SizeCount; ++size) {
        CContourPath* path = contour.GetSizePath(size);
        if (!path || path->GetCount() != contour.GetPointCount())
            continue;
        const double segment = path->GetSegmentLength(i + 1);
        for (Cnotch* notch : prev.GetNotches())
            PlaceNotchAtLength(*notch, *path, i, size,
                               segment - notch->FirstSetShape.PointDistance.GetAt(size), 0);
    }
}

bool NotchAngleDirectionOn()
{
    const std::string value =
        platform::GetProfileString(platform::kVelmoraIni, "Import", "NotchAngleDirection", "YES");
    return !value.empty() && (value[0] == 'Y' || value[0] == 'y');
}

namespace {

// A contour's notches in point order, each with its point (a few of hundreds of points).
std::vector<std::pair<int, Cnotch*>> ContourNotches(const Ccont& contour)
{
    std::vector<std::pair<int, Cnotch*>> notches;
    for (int j = 0; j < contour.GetPointCount(); ++j)
        for (Cnotch* notch : contour.GetPointAt(j)->GetNotches())
            notches.emplace_back(j, notch);
    return notches;
}

// The notches placed at a first-set size on its path.
void PlaceFirstSetAtSize(const std::vector<std::pair<int, Cnotch*>>& notches, int size, CContourPath& path,
                         int resetStripe, int bisector)
{
    const CDesignContext& d = Design();
    for (const auto& [j, notch] : notches) {
        notch->SecondSetShape.PointDistance.SetAt(d.SecondSetBaseIndex,
                                                  notch->FirstSetShape.PointDistance.GetAt(d.BaseSizeIndex));
        if (resetStripe)
            notch->ModeCode -= notch->ModeCode % 10;
        PlaceAtSize(*notch, path, j, size, false, notch->FirstSetShape.PointDistance.GetAt(size), bisector);
    }
}

}  // namespace

void UpdateContourNotches(Ccont& contour, int resetStripe)
{
    const CDesignContext& d = Design();
    if (contour.GetPointCount() == 0)
        return;
    // Only the notches read the paths here: a contour without any builds none. They are
    // gathered once, in point order, for every size's walk.
    const std::vector<std::pair<int, Cnotch*>> notches = ContourNotches(contour);
    if (notches.empty())
        return;
    const int bisector = NotchAngleDirectionOn() ? 1 : 0;
    // The first set's paths that are not cached are not built for the cache: a piece
    // just read or changed is drawn, measured or moved (which drops them) next. The
    // places are walked in world coordinates alone.
    contour.VisitSizePaths(
        [&](int size, CContourPath& path) {
            PlaceFirstSetAtSize(notches, size, path, resetStripe, bisector);
        },
        {}, true);
    if (!d.SecondSizeSetEnabled)
        return;
    for (int size = 0; size < SetCount(true); ++size)
        if (CContourPath* path = SizePath(contour, size, true))
            for (const auto& [j, notch] : notches)
                PlaceAtSize(*notch, *path, j, size, true, notch->SecondSetShape.PointDistance.GetAt(size),
                            bisector);
}

bool UpdateContourNotchesAt(Ccont& contour, const CContourSizePositions& positions)
{
    if (Design().SecondSizeSetEnabled)
        return false;
    const std::vector<std::pair<int, Cnotch*>> notches = ContourNotches(contour);
    if (notches.empty() || contour.GetPointCount() == 0)
        return true;
    const int bisector = NotchAngleDirectionOn() ? 1 : 0;
    return contour.VisitSizePathsAt(positions, [&](int size, CContourPath& path) {
        PlaceFirstSetAtSize(notches, size, path, 0, bisector);
    });
}

void PlaceNotchAtAllSizes(Cnotch& notch, Ccont& contour, int pointIndex, int bisector)
{
    for (int second = 0; second < (Design().SecondSizeSetEnabled ? 2 : 1); ++second) {
        const bool secondSet = second == 1;
        for (int size = 0; size < SetCount(secondSet); ++size)
            if (CContourPath* path = SizePath(contour, size, secondSet))
                PlaceAtSize(notch, *path, pointIndex, size, secondSet,
                            notch.Shape(secondSet).PointDistance.GetAt(size), bisector);
    }
}

void ReplacePieceNotches(Celement& piece, int withPartner, int resetStripe)
{
    UpdateContourNotches(piece, resetStripe);
    for (Ccont* contour : InternalContourContainers(piece))
        if (contour)
            UpdateContourNotches(*contour, resetStripe);
    if (withPartner)
        if (Celement* seam = piece.GetLinkedPiece())
            UpdateContourNotches(*seam, resetStripe);
}

void ReplaceDesignNotches(bool onBoardOnly)
{
    CPieceArray* pieces = Design().PieceArray.get();
    if (!pieces)
        return;
    for (int i = 0; i < pieces->GetSize(); ++i)
        if (Celement* piece = pieces->GetAt(i); piece && (!onBoardOnly || piece->IsOnBoard()))
            ReplacePieceNotches(*piece, 1, 0);
}

namespace {
CNotchPlacementBatch*& OpenNotchBatch()
{
    static CNotchPlacementBatch* batch = nullptr;
    return batch;
}
}  // namespace

CNotchPlacementBatch::CNotchPlacementBatch() : outer(OpenNotchBatch()) { OpenNotchBatch() = this; }

CNotchPlacementBatch::~CNotchPlacementBatch() { Close(); }

void CNotchPlacementBatch::Close()
{
    if (!open)
        return;
    open = false;
    if (OpenNotchBatch() == this)
        OpenNotchBatch() = outer;
}

void CNotchPlacementBatch::Place()
{
    Close();
    const std::vector<Celement*> pieces = std::move(touched);
    touched.clear();
    for (Celement* piece : pieces)
        ReplaceNotchesAfterEdit(*piece);
}

bool DeferNotchPlacement(Celement& piece)
{
    CNotchPlacementBatch* batch = OpenNotchBatch();
    if (!batch)
        return false;
    ++batch->requests;
    if (std::find(batch->touched.begin(), batch->touched.end(), &piece) == batch->touched.end())
        batch->touched.push_back(&piece);
    return true;
}

void ReplaceNotchesAfterEdit(Celement& piece)
{
    if (!DeferNotchPlacement(piece))
        ReplacePieceNotches(piece, 1, 0);
}

void InvalidatePiecePaths(Celement& piece)
{
    piece.InvalidatePaths();
    for (Ccont* contour : InternalContourContainers(piece))
        if (contour)
            contour->InvalidatePaths();
    if (Celement* seam = piece.GetLinkedPiece())
        seam->InvalidatePaths();
}

void RegradeNotchFromBase(Cnotch& notch, CContourPoint& point, int skipBase, Ccont* contour)
{
    if (!contour)
        contour = GetCurrentPiece();
    if (!contour || contour->GetPointCount() == 0)
        return;
    const CDesignContext& d = Design();
    const int base = d.BaseSizeIndex;
    const int p = point.GetIndex();
    CContourPoint* next = contour->GetNextPoint(&point);
    CContourPath* basePath = contour->GetSizePath(base);
    if (!basePath || !next)
        return;
    const double tolerance = d.Tolerance;
    const int bisector = NotchAngleDirectionOn() ? 1 : 0;
    CNotchShape& shape = notch.FirstSetShape;
    const double segB = SegmentLength(*basePath, p);
    const double sB = basePath->LocateDistance(p, shape.PointDistance.GetAt(base));
    for (int w = 0; w < d.SizeCount; ++w) {
        if (skipBase && w == base)
            continue;
        CContourPath* path = contour->GetSizePath(w);
        if (!path)
            continue;
        const double chord = DistanceAtSize(point, *next, w, false);
        const double segW = SegmentLength(*path, p);
        double s = 0.0;
        switch (shape.GetModeAt(w)) {
        case 1: s = std::fabs(segB) < 0.001 ? 0.0 : sB * segW / segB; break;
        case 2: s = sB; break;
        case 3: s = sB + segW - segB; break;
        default: s = 0.0; break;
        }
        PlaceNotchAtLength(notch, *path, p, w, s, bisector);
        // Exactly on a point stays exactly on it.
        const double distance = shape.PointDistance.GetAt(w);
        if (std::fabs(distance) <= tolerance)
            shape.PointDistance.SetAt(w, 0.0);
        else if (std::fabs(distance - chord) <= tolerance)
            shape.PointDistance.SetAt(w, chord);
    }
}

void RegradeNotches(Ccont& contour, CContourPoint* from, CContourPoint* to, int keepOwn, int keepMarked)
{
    const int count = contour.GetPointCount();
    if (count == 0)
        return;
    const CDesignContext& d = Design();
    const int base = d.BaseSizeIndex;
    if (!from)
        from = contour.GetFirstPoint();
    const int i0 = from->GetIndex();
    int i1 = to ? to->GetIndex() : i0 + count;
    if (i0 >= i1)
        i1 += count;
    const int bisector = NotchAngleDirectionOn() ? 1 : 0;

    struct SizeLengths {
        double prev = 0.0, seg = 0.0, next = 0.0;
    };
    std::vector<SizeLengths> table(static_cast<size_t>(d.SizeCount));
    for (int i = i0; i < i0 + count; ++i) {
        CContourPoint* p = contour.GetPointAt(i % count);
        if (p->GetNotches().GetSize() == 0)
            continue;
        CContourPoint* g1 = p->IsGradePoint() ? p : contour.PrevGradePoint(p);
        CContourPoint* n = contour.GetNextPoint(p);
        CContourPoint* g2 = nullptr;
        if (g1)
            g2 = n->IsGradePoint() ? n : contour.NextGradePoint(n);
        for (int s = 0; s < d.SizeCount; ++s) {
            CContourPath* path = contour.GetSizePath(s);
            SizeLengths& t = table[static_cast<size_t>(s)];
            t = SizeLengths();
            if (!path)
                continue;
            if (g1 && g1 != p)
                t.prev = path->LengthBetween(g1->GetIndex(), p->GetIndex());
            t.seg = SegmentLength(*path, p->GetIndex());
            if (g2 && g2 != n)
                t.next = path->LengthBetween(n->GetIndex(), g2->GetIndex());
        }
        const SizeLengths& b = table[static_cast<size_t>(base)];
        for (Cnotch* notch : p->GetNotches()) {
            if (i >= i1 && IsNotchOutsideRange(contour, from, to, *notch, *p))
                continue;
            CNotchShape& shape = notch->FirstSetShape;
            CContourPath* basePath = contour.GetSizePath(base);
            if (!basePath)
                continue;
            const double sB = basePath->LocateDistance(p->GetIndex(), shape.PointDistance.GetAt(base));
            for (int g = 0; g < d.SizeCount; ++g) {
                CContourPath* path = contour.GetSizePath(g);
                if (!path)
                    continue;
                const int mode = shape.GetModeAt(g) - 1;
                int keep = keepOwn;
                if (g == base)
                    keep = 1;
                else if (keepMarked)
                    keep = shape.GradeParam.GetAt(g) < -0.5;
                const SizeLengths& t = table[static_cast<size_t>(g)];
                double s = 0.0;
                if (keep) {
                    s = path->LocateDistance(p->GetIndex(), shape.PointDistance.GetAt(g));
                } else if (mode == 0) {
                    // A span with no length at the base size puts the notch on its grade point.
                    const double span = b.prev + b.seg + b.next;
                    s = (std::fabs(span) <= 0.001 ? 0.0 : (t.prev + t.seg + t.next) * (b.prev + sB) / span) -
                        t.prev;
                } else if (mode == 1) {
                    s = b.prev + sB - t.prev;
                } else if (mode == 2) {
                    s = t.seg + t.next - (b.seg + b.next - sB);
                }
                PlaceNotchAtLength(*notch, *path, p->GetIndex(), g, s, bisector);
            }
        }
    }
}

void Cnotch::ReshapeAtSize(CContourPoint& point, int size, Ccont& contour, double distance, int store,
                           bool secondSet)
{
    const double tolerance = Design().Tolerance;
    const int n = contour.GetPointCount();
    if (n == 0)
        return;
    auto xy = [&](const CContourPoint& p) {
        return Cpoint_type(p.GetXAtSize(size, nullptr, secondSet), p.GetYAtSize(size, nullptr, secondSet));
    };
    const Cpoint_type origin = xy(point);
    CContourPoint* next = contour.GetNextPoint(&point);
    int steps = 0;
    while (next && next != &point && Distance(origin, xy(*next)) < tolerance && steps++ < n)
        next = contour.GetNextPoint(next);
    if (!next || next == &point || Distance(origin, xy(*next)) < tolerance) {
        // Nothing to walk on: the notch lies flat along x from its point.
        CNotchShape& shape = Shape(secondSet);
        shape.BaseX.SetAt(size, origin.x);
        shape.BaseY.SetAt(size, origin.y);
        shape.EndX.SetAt(size, origin.x + Length);
        shape.EndY.SetAt(size, origin.y);
        return;
    }
    // Bring the distance onto one segment.
    CContourPoint* start = &point;
    double b = distance;
    for (int guard = 0; guard < 4 * n; ++guard) {
        CContourPoint* end = contour.GetNextPoint(start);
        const double length = Distance(xy(*start), xy(*end));
        if (b > length + tolerance) {
            b -= length;
            start = end;
        } else if (b < -tolerance) {
            start = contour.GetPrevPoint(start);
            b += Distance(xy(*start), xy(*contour.GetNextPoint(start)));
        } else {
            break;
        }
    }
    if (store)
        FirstSetShape.PointDistance.SetAt(size, distance);
    CContourPath* path = contour.GetSizePath(secondSet ? -1 - size : size);
    if (!path)
        return;
    Cpoint_type direction(1.0, 0.0);
    path->PointAtPolylineDistance(start->GetIndex(), b, &direction, 1);
    SetShapeAtSize(size, direction, secondSet);
}

int IsNotchOutsideRangeAtSize(Ccont& contour, CContourPoint* from, CContourPoint* to,
                              const CNotchShape& block, CContourPoint& point, int size)
{
    const int n = contour.GetPointCount();
    if (n == 0 || !from || !to)
        return 1;
    double remaining = block.PointDistance.GetAt(size);
    CContourPoint* p = &point;
    if (remaining < 0.0) {
        // Backwards: each step crosses the segment ending at the current point.
        for (int steps = 0; remaining < 0.0 && steps < n; ++steps) {
            CContourPoint* prev = contour.GetPrevPoint(p);
            if (prev == to)
                return 0;
            remaining += DistanceAtSize(*prev, *p, size, false);
            p = prev;
        }
        return 1;
    }
    for (int steps = 0; remaining > 0.0 && steps < n; ++steps) {
        CContourPoint* next = contour.GetNextPoint(p);
        if (next == from)
            return 0;
        remaining -= DistanceAtSize(*p, *next, size, false);
        p = next;
    }
    return 1;
}

int IsNotchOutsideRange(Ccont& contour, CContourPoint* from, CContourPoint* to, const Cnotch& notch,
                        CContourPoint& point)
{
    if (!from || !to)
        return 1;
    // Inside the run from..to (walking forward from `from`).
    for (CContourPoint* p = from;; p = contour.GetNextPoint(p)) {
        if (p == &point)
            return 0;
        if (p == to || !p)
            break;
    }
    for (int size = 0; size < Design().SizeCount; ++size)
        if (!IsNotchOutsideRangeAtSize(contour, from, to, notch.FirstSetShape, point, size))
            return 0;
    return 1;
}

int NormaliseNotchDistances(Ccont& contour)
{
    const CDesignContext& d = Design();
    const int n = contour.GetPointCount();
    if (n == 0)
        return 0;
    int changed = 0;
    for (int second = 0; second < (d.SecondSizeSetEnabled ? 2 : 1); ++second) {
        const bool secondSet = second == 1;
        for (int size = 0; size < SetCount(secondSet); ++size) {
            double perimeter = 0.0;
            for (int i = 0; i < n; ++i)
                perimeter +=
                    DistanceAtSize(*contour.GetPointAt(i), *contour.GetPointAt((i + 1) % n), size, secondSet);
            if (perimeter < d.Tolerance)
                continue;
            for (int i = 0; i < n; ++i) {
                for (Cnotch* notch : contour.GetPointAt(i)->GetNotches()) {
                    CGradedValueArray& distances = notch->Shape(secondSet).PointDistance;
                    double v = distances.GetAt(size);
                    const double old = v;
                    while (v > perimeter / 2.0)
                        v -= perimeter;
                    while (v < -perimeter / 2.0)
                        v += perimeter;
                    if (v != old) {
                        distances.SetAt(size, v);
                        changed = 1;
                    }
                }
            }
        }
    }
    return changed;
}

double GetNotchCurveDistance(CContourPoint& point, const Cnotch& notch, Ccont& contour, int size,
                             int fromPoint, int subPath)
{
    const double distance = notch.FirstSetShape.PointDistance.GetAt(size);
    double length = 0.0;
    double segment = 0.0;
    if (subPath) {
        CContourPath path(&contour, &point, &point, size, CPathOptions());
        length = path.LocateDistance(0, distance);
        segment = path.GetSegmentLength(1);
    } else {
        CContourPath* path = contour.GetSizePath(size);
        if (!path)
            return 0.0;
        length = path->LocateDistance(point.GetIndex(), distance);
        segment = SegmentLength(*path, point.GetIndex());
    }
    return fromPoint ? length : segment - length;
}

double GetPolylineLength(const Ccont* contour, const CContourPoint* from, const CContourPoint* to, int size,
                         int secondSet)
{
    if (!contour || !from || !to || from == to)
        return 0.0;
    double sum = 0.0;
    const CContourPoint* p = from;
    for (int steps = 0; steps < contour->GetPointCount() && p != to; ++steps) {
        const CContourPoint* next = contour->GetNextPoint(p);
        sum += DistanceAtSize(*p, *next, size, secondSet != 0);
        p = next;
    }
    return sum;
}
