#include "patrona/piece/Contour.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "misc/Point.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/designfile/records/PointRecords.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/PathDeviceCalls.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"

// ---- CContourPointArray --------------------------------------------------------------

void CContourPointArray::Renumber(int from)
{
    for (int i = from < 0 ? 0 : from; i < GetSize(); ++i)
        if (points[static_cast<size_t>(i)])
            points[static_cast<size_t>(i)]->SetIndex(i);
}

int CContourPointArray::Add(CContourPoint* point)
{
    points.push_back(point);
    const int index = GetSize() - 1;
    if (point)
        point->SetIndex(index);
    return index;
}

void CContourPointArray::InsertAt(int position, CContourPoint* point, int n)
{
    if (n < 1)
        return;
    position = std::clamp(position, 0, GetSize());
    points.insert(points.begin() + position, static_cast<size_t>(n), point);
    Renumber(position);
}

void CContourPointArray::RemoveAt(int position, int n)
{
    if (position < 0 || position >= GetSize() || n < 1)
        return;
    n = std::min(n, GetSize() - position);
    for (int i = position; i < position + n; ++i)
        if (points[static_cast<size_t>(i)])
            points[static_cast<size_t>(i)]->SetIndex(-1);
    points.erase(points.begin() + position, points.begin() + position + n);
    Renumber(position);
}

void CContourPointArray::RemovePoints(const std::vector<CContourPoint*>& gone)
{
    if (gone.empty())
        return;
    for (CContourPoint* p : gone)
        if (p)
            p->SetIndex(-1);
    const auto first = std::find_if(points.begin(), points.end(),
                                    [](const CContourPoint* p) { return p && p->GetIndex() < 0; });
    const int from = static_cast<int>(first - points.begin());
    points.erase(
        std::remove_if(first, points.end(), [](const CContourPoint* p) { return p && p->GetIndex() < 0; }),
        points.end());
    Renumber(from);
}

void CContourPointArray::InsertPointsAt(int position, const std::vector<CContourPoint*>& inserted)
{
    position = std::clamp(position, 0, GetSize());
    points.insert(points.begin() + position, inserted.begin(), inserted.end());
    Renumber(position);
}

void CContourPointArray::DetachAllPoints()
{
    for (CContourPoint* point : points)
        if (point)
            point->SetIndex(-1);
    points.clear();
}

void CContourPointArray::DeleteAll()
{
    for (int i = GetSize() - 1; i >= 0; --i) {
        CContourPoint* point = points[static_cast<size_t>(i)];
        if (point) {
            point->SetIndex(-1);
            delete point;
        }
    }
    points.clear();
}

// ---- CContourPathArray ---------------------------------------------------------------

namespace {
void StoreSlot(CContourPath* path, int slot)
{
    if (path)
        path->SetArrayIndex(slot);
}

void DestroyPath(CContourPath* path) { RecyclePath(path); }

// The path of a size from the first point back to it (closed) or to the last point.
CContourPath* BuildSizePath(const Ccont& contour, int size, int closed)
{
    if (contour.GetPointCount() == 0)
        return nullptr;
    CPathOptions options;
    options.drawEnabled = 1;
    const CContourPoint* end = closed ? contour.GetFirstPoint() : contour.GetLastPoint();
    if (CContourPath* path = TakeRecycledPath()) {
        path->Rebuild(&contour, contour.GetFirstPoint(), end, size, options);
        return path;
    }
    return new CContourPath(&contour, contour.GetFirstPoint(), end, size, options);
}

CContourPath* ClonePath(const CContourPath& path) { return new CContourPath(path); }

// Every size's positions of the contour worked on: this thread's table, its room kept.
CContourSizePositions& SizePositions()
{
    thread_local CContourSizePositions positions;
    return positions;
}

bool PathBounds(CContourPath& path, int worldOutput, int drawEnabled, double& x0, double& y0, double& x1,
                double& y1)
{
    if (worldOutput >= 0)
        path.SetOutputMode(worldOutput);
    if (drawEnabled >= 0)
        path.SetDrawEnabled(drawEnabled);
    if (path.GetCount() <= 0)
        return false;
    path.GetBounds(x0, y0, x1, y1);
    return true;
}
}  // namespace

CContourPath* CContourPathArray::GetAt(int slot) const
{
    if (slot < 0 || slot >= GetSize())
        return nullptr;
    return paths[static_cast<size_t>(slot)];
}

int CContourPathArray::Add(CContourPath* path)
{
    paths.push_back(path);
    StoreSlot(path, GetSize() - 1);
    return GetSize() - 1;
}

void CContourPathArray::SetAt(int slot, CContourPath* path)
{
    if (slot < 0)
        return;
    if (slot >= GetSize())
        paths.resize(static_cast<size_t>(slot) + 1, nullptr);
    paths[static_cast<size_t>(slot)] = path;
    StoreSlot(path, slot);
}

CContourPath* CContourPathArray::GetAtClamped(int slot) const
{
    if (paths.empty() || slot < 0)
        return nullptr;
    return paths[static_cast<size_t>(std::min(slot, GetSize() - 1))];
}

void CContourPathArray::DeleteAll()
{
    for (CContourPath*& path : paths) {
        if (path) {
            // A path whose slot is gone was handed on and is not ours to delete.
            if (path->GetArrayIndex() >= 0) {
                StoreSlot(path, -1);
                DestroyPath(path);
            }
        }
        path = nullptr;
    }
    paths.clear();
}

// ---- Ccont: navigation ---------------------------------------------------------------

Ccont::Ccont() = default;

Ccont::~Ccont()
{
    DeleteLayerSections();
    InvalidatePaths();
}

CContourPoint* Ccont::GetFirstPoint() const { return points.empty() ? nullptr : points.front(); }
CContourPoint* Ccont::GetLastPoint() const { return points.empty() ? nullptr : points.back(); }

CContourPoint* Ccont::GetNextPoint(const CContourPoint* point) const
{
    const int n = GetSize();
    if (!point || n == 0)
        return nullptr;
    return GetPointAt((point->GetIndex() + 1) % n);
}

CContourPoint* Ccont::GetPrevPoint(const CContourPoint* point) const
{
    const int n = GetSize();
    if (!point || n == 0)
        return nullptr;
    return GetPointAt((point->GetIndex() + n - 1) % n);
}

CContourPoint* Ccont::NextGradePoint(const CContourPoint* point) const
{
    if (!point || point->GetIndex() < 0)
        return nullptr;
    for (CContourPoint* p = GetNextPoint(point); p && p != point; p = GetNextPoint(p))
        if (p->IsGradePoint())
            return p;
    return nullptr;
}

CContourPoint* Ccont::PrevGradePoint(const CContourPoint* point) const
{
    if (!point || point->GetIndex() < 0)
        return nullptr;
    for (CContourPoint* p = GetPrevPoint(point); p && p != point; p = GetPrevPoint(p))
        if (p->IsGradePoint())
            return p;
    return nullptr;
}

void Ccont::SetClosed(int flag)
{
    closed = flag;
    InvalidatePaths();
}

// ---- Ccont: path caches --------------------------------------------------------------

CContourPath* Ccont::GetSizePath(int size)
{
    const CDesignContext& design = Design();
    if (size < -design.SecondSetSizeCount || size >= design.SizeCount)
        return nullptr;
    const bool second = size < 0;
    const int slot = second ? -size - 1 : size;
    CContourPathArray& cache = second ? secondPaths : sizePaths;
    if (cache.GetSize() < slot + 1)
        cache.SetAt(slot, nullptr);
    if (CContourPath* path = cache.GetAt(slot))
        return path;
    CContourPath* path = BuildSizePath(*this, size, second ? 1 : closed);
    cache.SetAt(slot, path);
    return path;
}

void Ccont::FillSizePaths(const std::function<bool(int size)>& wanted)
{
    const CDesignContext& design = Design();
    const int sizes = std::min(design.SizeCount, SizeTableSlots);
    if (points.empty() || sizes < 2)
        return;
    int missing = 0;
    for (int size = 0; size < sizes; ++size)
        missing += !sizePaths.GetAt(size) && (!wanted || wanted(size));
    if (missing < 2)
        return;
    // One size laid out along the contour; the others are its copies moved to their
    // positions (the same points, flags and ends at every size).
    CContourSizePositions& positions = SizePositions();
    positions.Fill(*this, sizes);
    const CContourPath* layout = nullptr;
    for (int size = 0; size < sizes; ++size) {
        if (sizePaths.GetAt(size) || (wanted && !wanted(size)))
            continue;
        CContourPath* path = nullptr;
        if (layout) {
            path = new CContourPath(*layout);
            path->MoveToSize(positions, size, 0);
        } else {
            path = BuildSizePath(*this, size, closed);
            if (path && path->GetCount() > 0 && path->GetCount() <= GetPointCount())
                layout = path;
        }
        sizePaths.SetAt(size, path);
    }
}

void Ccont::VisitSizePaths(const std::function<void(int size, CContourPath& path)>& visit,
                           const std::function<bool(int size)>& wanted, bool worldOnly)
{
    const int sizes = Design().SizeCount;
    if (points.empty())
        return;
    int missing = 0;
    for (int size = 0; size < sizes; ++size)
        missing += !sizePaths.GetAt(size) && (!wanted || wanted(size));
    if (missing < 2) {
        for (int size = 0; size < sizes; ++size)
            if (!wanted || wanted(size))
                if (CContourPath* path = GetSizePath(size))
                    visit(size, *path);
        return;
    }
    CContourSizePositions& positions = SizePositions();
    positions.Fill(*this, sizes);
    std::unique_ptr<CContourPath> own;
    bool movable = false;
    for (int size = 0; size < sizes; ++size) {
        if (wanted && !wanted(size))
            continue;
        if (CContourPath* kept = sizePaths.GetAt(size)) {
            visit(size, *kept);
            continue;
        }
        if (own && movable) {
            own->MoveToSize(positions, size, 0, worldOnly);
        } else {
            own.reset(BuildSizePath(*this, size, closed));
            if (!own)
                return;
            movable = own->GetCount() > 0 && own->GetCount() <= GetPointCount();
        }
        visit(size, *own);
    }
}

bool Ccont::VisitSizePathsAt(const CContourSizePositions& positions,
                             const std::function<void(int size, CContourPath& path)>& visit)
{
    const int sizes = Design().SizeCount;
    if (points.empty())
        return true;
    if (positions.Points() != GetPointCount() || positions.Sizes() < sizes)
        return false;
    std::unique_ptr<CContourPath> own(BuildSizePath(*this, 0, closed));
    if (!own || own->GetCount() <= 0 || own->GetCount() > GetPointCount())
        return false;
    for (int size = 0; size < sizes; ++size) {
        own->MoveToSize(positions, size, 0, true);
        visit(size, *own);
    }
    return true;
}

void Ccont::InvalidatePaths()
{
    boundsDirty = 1;
    sizePaths.DeleteAll();
    secondPaths.DeleteAll();
}

void Ccont::InvalidateFirstSetPaths()
{
    boundsDirty = 1;
    sizePaths.DeleteAll();
}

int Ccont::GetCachedPathCount(int secondSet) const
{
    const CContourPathArray& cache = secondSet ? secondPaths : sizePaths;
    int n = 0;
    for (int i = 0; i < cache.GetSize(); ++i)
        if (cache.GetAt(i))
            ++n;
    return n;
}

void Ccont::CopyPathCaches(const Ccont& source)
{
    auto copyInto = [&](CContourPathArray& target, const CContourPathArray& from) {
        for (int i = 0; i < from.GetSize(); ++i) {
            const CContourPath* path = from.GetAt(i);
            target.Add(path ? ClonePath(*path) : nullptr);
        }
    };
    copyInto(sizePaths, source.sizePaths);
    copyInto(secondPaths, source.secondPaths);
}

// ---- Ccont: bounds -------------------------------------------------------------------

namespace {
thread_local int ExtentsKeepNoPathsDepth = 0;
}  // namespace

CExtentsKeepNoPaths::CExtentsKeepNoPaths() { ++ExtentsKeepNoPathsDepth; }
CExtentsKeepNoPaths::~CExtentsKeepNoPaths() { --ExtentsKeepNoPathsDepth; }

namespace {
void Widen(double box[4], double x0, double y0, double x1, double y1)
{
    box[0] = std::min(box[0], x0);
    box[1] = std::min(box[1], y0);
    box[2] = std::max(box[2], x1);
    box[3] = std::max(box[3], y1);
}
}  // namespace

void Ccont::GetExtents(int allSizes, double& x0, double& y0, double& x1, double& y1, int shownOnly,
                       int outputMode, int withSecondSet, int labelMode)
{
    const CDesignContext& design = Design();
    const CModelHooks& hooks = ModelHooks();
    double box[4] = {1.0e35, 1.0e35, -1.0e35, -1.0e35};
    const bool plotting = PathDrawState().PlottingInProgress != 0;

    auto widenByPath = [&](CContourPath* path, int worldOutput, int drawEnabled) {
        double a = 0, b = 0, c = 0, d = 0;
        if (path && PathBounds(*path, worldOutput, drawEnabled, a, b, c, d))
            Widen(box, a, b, c, d);
    };

    if (!points.empty()) {
        auto widenBySize = [&](int size, CContourPath* path) {
            const int enabled = design.SizeTable[size].enabled;
            const int worldOutput = (plotting || (outputMode && enabled)) ? 1 : 0;
            widenByPath(path, worldOutput, -1);
            if (size == design.BaseSizeIndex && labelMode != 0)
                CallHook(hooks.WidenByPointLabels, *this, labelMode, box);
        };
        auto wanted = [&design, shownOnly](int size) { return !shownOnly || design.SizeTable[size].enabled; };
        if (allSizes && ExtentsKeepNoPathsDepth > 0) {
            VisitSizePaths([&](int size, CContourPath& path) { widenBySize(size, &path); }, wanted);
        } else {
            if (allSizes)
                FillSizePaths(wanted);
            const int first = allSizes ? 0 : design.BaseSizeIndex;
            const int last = allSizes ? design.SizeCount - 1 : design.BaseSizeIndex;
            for (int size = first; size <= last; ++size)
                if (wanted(size))
                    widenBySize(size, GetSizePath(size));
        }
        if (withSecondSet) {
            const int sFirst = allSizes ? 0 : design.SecondSetBaseIndex;
            const int sLast = allSizes ? design.SecondSetSizeCount - 1 : design.SecondSetBaseIndex;
            for (int s = sFirst; s <= sLast; ++s) {
                const int enabled = design.SecondSizeTable[s].enabled;
                if (shownOnly && !enabled)
                    continue;
                const int drawEnabled = (outputMode && enabled) ? 1 : 0;
                CContourPath* path = BuildSizePath(*this, -s - 1, 1);
                widenByPath(path, -1, drawEnabled);
                if (path)
                    DestroyPath(path);
            }
        }
    }
    x0 = box[0];
    y0 = box[1];
    x1 = box[2];
    y1 = box[3];
}

void Ccont::UpdateExtentsIfDirty(int labelMode)
{
    if (!boundsDirty)
        return;
    boundsDirty = 0;
    GetExtents(1, bounds[0], bounds[1], bounds[2], bounds[3], 1, 0, 0, labelMode);
}

void Ccont::GetBounds(double& x0, double& y0, double& x1, double& y1) const
{
    x0 = bounds[0];
    y0 = bounds[1];
    x1 = bounds[2];
    y1 = bounds[3];
}

void Ccont::ComputeExtents(double& x0, double& y0, double& x1, double& y1, int labelMode)
{
    GetExtents(1, x0, y0, x1, y1, 1, 0, 0, labelMode);
}

void Ccont::SetBounds(double x0, double y0, double x1, double y1)
{
    bounds[0] = x0;
    bounds[1] = y0;
    bounds[2] = x1;
    bounds[3] = y1;
    boundsDirty = 0;
}

void Ccont::GetDeviceRect(int& left, int& top, int& right, int& bottom) const
{
    left = deviceRect[0];
    top = deviceRect[1];
    right = deviceRect[2];
    bottom = deviceRect[3];
}

void Ccont::UpdateDeviceRect()
{
    const CDeviceMapping& board = BoardMapping();
    const int l = board.WorldToDeviceX(bounds[0]), t = board.WorldToDeviceY(bounds[3]);
    const int r = board.WorldToDeviceX(bounds[2]), b = board.WorldToDeviceY(bounds[1]);
    deviceRect[0] = l - 1;
    deviceRect[1] = t - 1;
    deviceRect[2] = r + 1;
    deviceRect[3] = b + 1;
}

// ---- Ccont: points -------------------------------------------------------------------

CContourPoint* Ccont::InsertPointCopyAt(int afterIndex, const CContourPoint& source, int withoutAttached)
{
    auto* point = new CContourPoint(source, withoutAttached, 0);
    InsertAt(std::clamp(afterIndex + 1, 0, GetSize()), point);
    InvalidatePaths();
    return point;
}

CContourPoint* Ccont::InsertPointCopyAfter(const CContourPoint& source, const CContourPoint* after,
                                           int withoutAttached)
{
    return InsertPointCopyAt(after ? after->GetIndex() : -1, source, withoutAttached);
}

CContourPoint* Ccont::AppendNewPoint(double x, double y, int tagA, int tagB)
{
    auto* point = new CContourPoint(x, y, tagA, tagB);
    Add(point);
    return point;
}

CContourPoint* Ccont::AppendPointCopy(const CContourPoint& point, int withoutAttached)
{
    return InsertPointCopyAt(GetSize() - 1, point, withoutAttached);
}

void Ccont::RemovePoint(CContourPoint* point, int keepNotches, int noNotchFix, int attachedFlag)
{
    if (!point || point->GetIndex() < 0 || GetPointAt(point->GetIndex()) != point)
        return;
    if (markedA == point)
        markedA = nullptr;
    if (markedB == point)
        markedB = nullptr;
    const CDesignContext& design = Design();
    CContourPoint* prev = GetPrevPoint(point);
    CContourPoint* next = GetNextPoint(point);
    const bool fixNotches = prev != next && !noNotchFix && prev != point;

    if (fixNotches && keepNotches && point->GetNotches().GetSize() > 0) {
        // The moved notches keep their place: their distances now count from prev.
        const int firstMoved = prev->GetNotches().GetSize();
        point->GetNotches().MoveAllTo(prev->GetNotches());
        for (int size = 0; size < design.SizeCount; ++size) {
            double px = 0, py = 0, qx = 0, qy = 0;
            prev->GetXYAtSize(size, &px, &py);
            point->GetXYAtSize(size, &qx, &qy);
            const double d = std::hypot(qx - px, qy - py);
            for (int i = firstMoved; i < prev->GetNotches().GetSize(); ++i)
                prev->GetNotches()[i]->FirstSetShape.PointDistance.ElementAt(size) += d;
        }
    }
    if (fixNotches && prev->GetNotches().GetSize() > 0)
        NotchesBeforePointRemoval(*this, *prev);
    InvalidatePaths();

    CContourPoint* anchor = nullptr;
    if (Cmatper* dart = FindDartSpanning(point, *this, attachedFlag, &anchor)) {
        if (!dart->DecreaseSpan(1)) {
            if (anchor && anchor->GetFirstAttached() == dart)
                anchor->SetFirstAttached(dart->GetNextAttached());
            delete dart;
        }
    }
    ShrinkAxesAtRemovedPoint(*point, *this, attachedFlag);

    point->DeleteNotches();
    point->DeleteAttached();
    RemoveAt(point->GetIndex());
    delete point;

    if (closed && GetSize() < 3)
        closed = 0;
    InvalidatePaths();
    if (fixNotches && prev->GetNotches().GetSize() > 0)
        NotchesAfterPointRemoval(*this, *prev);
}

void Ccont::RemovePlainPoints(const std::vector<CContourPoint*>& gone)
{
    if (gone.empty())
        return;
    for (CContourPoint* point : gone) {
        if (markedA == point)
            markedA = nullptr;
        if (markedB == point)
            markedB = nullptr;
    }
    RemovePoints(gone);
    for (CContourPoint* point : gone)
        delete point;
    if (closed && GetSize() < 3)
        closed = 0;
    InvalidatePaths();
}

int Ccont::CollectPositions(std::vector<CPointPosition*>& positions, int gradedOnly)
{
    const size_t before = positions.size();
    for (CContourPoint* p : points)
        if (p && (!gradedOnly || p->IsGradePoint()))
            positions.push_back(p);
    return positions.size() > before ? 1 : 0;
}

// ---- Ccont: grading of non-grade points ----------------------------------------------

namespace {
// Every non-base delta of `target` in both sets becomes that of `source` (0 when null).
void TakeDeltas(CContourPoint& target, const CContourPoint* source)
{
    const CDesignContext& design = Design();
    for (int i = 0; i < design.SizeCount; ++i) {
        if (i == design.BaseSizeIndex)
            continue;
        target.SetDX(i, source ? source->GetDX(i) : 0.0);
        target.SetDY(i, source ? source->GetDY(i) : 0.0);
    }
    if (!design.SecondSizeSetEnabled)
        return;
    CPointPositionData& block = target.GetSecondSetData();
    for (int i = 0; i < design.SecondSetSizeCount; ++i) {
        if (i == design.SecondSetBaseIndex)
            continue;
        block.SetDX(i, source ? source->GetSecondSetData().GetDX(i) : 0.0);
        block.SetDY(i, source ? source->GetSecondSetData().GetDY(i) : 0.0);
    }
}
}  // namespace

void Ccont::InterpolateNonGradePoints()
{
    const CDesignContext& design = Design();
    const int n = GetSize();
    if (n < 2) {
        InvalidatePaths();
        return;
    }
    std::vector<CContourPoint*> grade;
    for (CContourPoint* p : points)
        if (p->IsGradePoint())
            grade.push_back(p);

    if (grade.empty()) {
        for (CContourPoint* p : points)
            TakeDeltas(*p, nullptr);
    } else if (grade.size() == 1) {
        for (CContourPoint* p : points)
            if (p != grade.front())
                TakeDeltas(*p, grade.front());
    } else {
        const double tolerance = design.Tolerance;
        for (size_t g = 0; g < grade.size(); ++g) {
            const CContourPoint* p = grade[g];
            const CContourPoint* q = grade[(g + 1) % grade.size()];
            const double a = std::hypot(q->GetX() - p->GetX(), q->GetY() - p->GetY());
            const double w = myArctan2(q->GetY() - p->GetY(), q->GetX() - p->GetX());
            for (CContourPoint* f = GetNextPoint(p); f && f != q; f = GetNextPoint(f)) {
                const double e = std::hypot(f->GetX() - p->GetX(), f->GetY() - p->GetY());
                const double gAngle = myArctan2(f->GetY() - p->GetY(), f->GetX() - p->GetX());
                for (int j = 0; j < design.SizeCount; ++j) {
                    if (j == design.BaseSizeIndex)
                        continue;
                    const double pjx = p->GetXAtSize(j), pjy = p->GetYAtSize(j);
                    double x = pjx, y = pjy;
                    if (a >= tolerance && e >= tolerance) {
                        const double qjx = q->GetXAtSize(j), qjy = q->GetYAtSize(j);
                        const double u = std::hypot(qjx - pjx, qjy - pjy);
                        if (u >= tolerance) {
                            const double t = myArctan2(qjy - pjy, qjx - pjx) + gAngle - w;
                            x = pjx + u * e / a * std::cos(t);
                            y = pjy + u * e / a * std::sin(t);
                        }
                    }
                    f->SetXAtSize(j, x);
                    f->SetYAtSize(j, y);
                }
            }
        }
    }
    InvalidatePaths();
}

// ---- Ccont: notches ------------------------------------------------------------------

int Ccont::ClampNotchDistances(int size, int secondSet)
{
    const int n = GetSize();
    if (n == 0)
        return 0;
    const int index = secondSet ? -size - 1 : size;
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        points[static_cast<size_t>(i)]->GetXYAtSize(index, &xs[static_cast<size_t>(i)],
                                                    &ys[static_cast<size_t>(i)]);
    double total = 0.0;
    for (int i = 1; i < n; ++i)
        total += std::hypot(xs[static_cast<size_t>(i)] - xs[static_cast<size_t>(i - 1)],
                            ys[static_cast<size_t>(i)] - ys[static_cast<size_t>(i - 1)]);
    int changed = 0;
    double walked = 0.0;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            walked += std::hypot(xs[static_cast<size_t>(i)] - xs[static_cast<size_t>(i - 1)],
                                 ys[static_cast<size_t>(i)] - ys[static_cast<size_t>(i - 1)]);
        const double rest = total - walked;
        for (Cnotch* notch : points[static_cast<size_t>(i)]->GetNotches()) {
            double& d = notch->Shape(secondSet != 0).PointDistance.ElementAt(size);
            if (d < -walked) {
                d = -walked;
                changed = 1;
            } else if (d > rest) {
                d = rest;
                changed = 1;
            }
        }
    }
    return changed;
}

int Ccont::ClampAllNotchDistances()
{
    if (closed)
        return 0;
    const CDesignContext& design = Design();
    int changed = 0;
    for (int s = 0; s < design.SizeCount; ++s)
        changed |= ClampNotchDistances(s, 0);
    if (design.SecondSizeSetEnabled)
        for (int s = 0; s < design.SecondSetSizeCount; ++s)
            changed |= ClampNotchDistances(s, 1);
    return changed;
}

void Ccont::FlipNotchAngles(int onlyNonZero, int mirror)
{
    for (CContourPoint* p : points)
        for (Cnotch* notch : p->GetNotches()) {
            double a = notch->Angle;
            if (onlyNonZero && a == 0.0)
                continue;
            a = mirror ? 180.0 - a : a + 180.0;
            if (a >= 360.0)
                a -= 360.0;
            else if (a <= -360.0)
                a += 360.0;
            notch->Angle = a;
        }
}

void Ccont::DedupNotchSlots()
{
    bool seen[10] = {};
    for (CContourPoint* p : points)
        for (Cnotch* notch : p->GetNotches()) {
            const int slot = notch->ModeCode % 10;
            if (slot < 1 || slot > 9)
                continue;
            if (seen[slot])
                notch->ModeCode = notch->ModeCode / 10 * 10;
            else
                seen[slot] = true;
        }
}

// ---- Ccont: layer sections -----------------------------------------------------------

void Ccont::AddLayerSection(int start, int span, int sectionLayer)
{
    auto* section = new CLayerSection;
    section->start = start;
    section->span = span;
    section->layer = sectionLayer;
    CLayerSection** tail = &layerSections;
    while (*tail)
        tail = &(*tail)->next;
    *tail = section;
    UpdateLayerSectionAnchors();
}

void Ccont::DeleteLayerSections()
{
    while (layerSections) {
        CLayerSection* next = layerSections->next;
        delete layerSections;
        layerSections = next;
    }
}

void Ccont::CopyLayerSections(const Ccont& source)
{
    if (&source == this)
        return;
    DeleteLayerSections();
    CLayerSection** tail = &layerSections;
    for (const CLayerSection* s = source.layerSections; s; s = s->next) {
        *tail = new CLayerSection(*s);
        (*tail)->next = nullptr;
        tail = &(*tail)->next;
    }
    UpdateLayerSectionAnchors();
}

int Ccont::ResolveLayerSections()
{
    if (!layerSections)
        return 1;
    const int n = GetSize();
    auto find = [&](int id) {
        for (int i = 0; i < n; ++i)
            if (points[static_cast<size_t>(i)]->GetId() == id)
                return i;
        return -1;
    };
    for (CLayerSection* s = layerSections; s; s = s->next) {
        const int a = find(s->startId);
        const int b = find(s->endId);
        if (a < 0 || b < 0) {
            DeleteLayerSections();
            return 2;
        }
        if (s->start < 0) {
            s->start = -a - 1;
            s->span = (a + n - b) % n;
        } else {
            s->start = a;
            s->span = (b + n - a) % n;
        }
    }
    if (!layerSections->next)
        layerSections->layer = layer < 0 ? 0 : layer;
    return 0;
}

void Ccont::UpdateLayerSectionAnchors()
{
    const int n = GetSize();
    if (n == 0)
        return;
    for (CLayerSection* s = layerSections; s; s = s->next) {
        const bool backward = s->start < 0;
        const int start = CContourPath::Wrap(backward ? -s->start - 1 : s->start, n);
        const int span = CContourPath::Wrap(s->span, n);
        const int end = backward ? (start + n - span) % n : (start + span) % n;
        s->startId = points[static_cast<size_t>(start)]->GetId();
        s->endId = points[static_cast<size_t>(end)]->GetId();
    }
}

void Ccont::ReverseLayerSections()
{
    if (!closed)
        return;
    const int n = GetSize();
    for (CLayerSection* s = layerSections; s; s = s->next)
        s->start = s->start >= 0 ? s->start - n : s->start + n;
    UpdateLayerSectionAnchors();
}

// ---- Ccont: crossing with a line -----------------------------------------------------

CContourPoint* Ccont::FindLineCrossing(double x1, double y1, double x2, double y2, double& outX, double& outY,
                                       int size)
{
    if (points.empty())
        return nullptr;
    CContourPath* path = GetSizePath(size);
    if (!path)
        return nullptr;
    const double tolerance = Design().Tolerance;
    CPathIntersection* chain = path->IntersectLine(x1, y1, x2, y2);
    const CPathIntersection* best = nullptr;
    double bestDistance = 0.0;
    for (const CPathIntersection* c = chain; c; c = c->Next()) {
        const double cx = c->GetX();
        const double cy = c->GetY();
        const bool between =
            IsPointOnSegment(cx, cy, x2, y2, x1, y1) || IsPointOnSegment(x2, y2, cx, cy, x1, y1);
        if (!between || std::hypot(cx - x1, cy - y1) < tolerance)
            continue;
        const double d = std::hypot(cx - x2, cy - y2);
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    CContourPoint* result = nullptr;
    if (best) {
        outX = best->GetX();
        outY = best->GetY();
        const int segment = best->GetSegmentIndex();
        if (segment >= 0 && segment < GetPointCount())
            result = GetPointAt(segment);
    }
    if (chain)
        chain->DeleteChain();
    return result;
}

// ---- circles -------------------------------------------------------------------------

int CircleThroughThreePoints(double x1, double y1, double x2, double y2, double x3, double y3, double* cx,
                             double* cy, double* radius)
{
    const double a = 2.0 * (x2 - x1);
    const double b = 2.0 * (y2 - y3);
    const double c = 2.0 * (x2 - x3);
    const double d = 2.0 * (y2 - y1);
    const double det = a * b - c * d;
    if (std::fabs(det) < 0.001)
        return 0;
    const double s = x3 * x3 + y3 * y3 - x2 * x2 - y2 * y2;
    const double t = x1 * x1 + y1 * y1 - x2 * x2 - y2 * y2;
    const double x = (d * s - b * t) / det;
    const double y = (c * t - a * s) / det;
    if (cx)
        *cx = x;
    if (cy)
        *cy = y;
    if (radius)
        *radius = std::hypot(x - x1, y - y1);
    return 1;
}

double StraightPolylineLength(const Ccont& contour, const CContourPoint* a, const CContourPoint* b, int size,
                              bool secondSet)
{
    double length = 0.0;
    const CContourPoint* p = a;
    for (int i = 0; p && i < contour.GetPointCount() && p != b; ++i) {
        const CContourPoint* q = contour.GetNextPoint(p);
        const Cpoint_type u = PositionAt(*p, size, secondSet), v = PositionAt(*q, size, secondSet);
        length += std::hypot(v.x - u.x, v.y - u.y);
        p = q;
    }
    return length;
}
