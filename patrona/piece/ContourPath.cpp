/*
 * Turns a stretch of a contour, or plain coordinate arrays, into a path: world and device
 * positions with curve and grade flags in parallel arrays, and the start and end marked inside
 * them. Curve pieces, curve segments and bounds are worked out when first asked for and then kept,
 * so code that moves the points has to call DropCurvePieces. A path on a live window is drawn when
 * built and once more when destroyed. Dropped paths and curve pieces go to stores of the current
 * thread, from which later builds take them.
 */
#include "patrona/piece/ContourPath.h"

#include <algorithm>
#include <cmath>

#include "patrona/notches/Dart.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/designfile/records/PointRecords.h"
#include "platform/StateReset.h"

namespace {

const Cmatper* AsDart(const CAttachedObject* object) { return dynamic_cast<const Cmatper*>(object); }

// Position of a contour point at a size of either set.
void PositionAt(const CContourPoint& p, int size, int secondSet, double& x, double& y)
{
    // Sizes below zero name the second set, counted from -1: -1 is its size 0 and -3 its size 2.
    if (size < 0) {
        size = -size - 1;
        secondSet = 1;
    }
    p.GetXYAtSize(size, &x, &y, nullptr, secondSet != 0);
}

// Walks from `from` (forwards or backwards) over curve points to the first corner and
// returns it; `met` is set when `stop` comes first (the walk ends there). A contour
// without a corner answers null or `from` itself.
const CContourPoint* PastCurveRun(const Ccont& contour, const CContourPoint* from, const CContourPoint* stop,
                                  bool forward, bool& met)
{
    auto step = [&](const CContourPoint* p) {
        return forward ? contour.GetNextPoint(p) : contour.GetPrevPoint(p);
    };
    const int n = contour.GetPointCount();
    const CContourPoint* p = step(from);
    for (int steps = 0; p && p != from && steps++ < n; p = step(p)) {
        // Tested before the corner test, so that a `stop` which is itself a corner still counts as
        // met. `met` is only ever raised here, so the caller has to clear it first.
        if (p == stop) {
            met = true;
            break;
        }
        if (!p->IsCurvePoint())
            break;
    }
    return p;
}

}  // namespace

// ---- construction ----------------------------------------------------------------------

CContourPath::CContourPath() = default;

// Takes over the settings a path needs after its build. The second set, forced curves and dart
// marks of the options matter only while building and are not kept.
void CContourPath::ApplyOptions(const CPathOptions& options)
{
    LiveWindow = options.liveWindow;
    View = options.view;
    DrawEnabled = options.drawEnabled;
    CurveStep = options.curveStep;
    WorldOutput = options.worldOutput;
    SampledCurves = options.sampledCurves;
}

// Segments made for the former points move to the spares. Curve pieces are not touched here, which
// is why Rebuild drops them beforehand.
void CContourPath::Allocate(int n)
{
    AllocatePoints(n);
    RecycleSegments();
}

void CContourPath::RecycleSegments()
{
    for (CKeptSegment& kept : CurveSegments)
        if (kept.segment)
            SpareSegments.push_back(std::move(kept.segment));
    CurveSegments.clear();
}

CContourPath::CContourPath(const Ccont* contour, const CContourPoint* start, const CContourPoint* end,
                           int size, const CPathOptions& options)
{
    Rebuild(contour, start, end, size, options);
    if (LiveWindow && GetCount() > 1)
        DrawWholeLive();
}

// Builds the path again in place, so its arrays and spares can be reused, and draws nothing.
// Without a contour, a start or points the path is left empty; a null end stands for the start.
void CContourPath::Rebuild(const Ccont* contour, const CContourPoint* start, const CContourPoint* end,
                           int size, const CPathOptions& options)
{
    DropCurvePieces();
    ApplyOptions(options);
    if (!contour || !start || contour->GetPointCount() == 0) {
        Allocate(0);
        Closed = StartIndex = EndIndex = 0;
        return;
    }
    int secondSet = options.secondSet;
    if (size < 0) {
        size = -size - 1;
        secondSet = 1;
    }
    CPathOptions o = options;
    o.secondSet = secondSet;
    BuildFromContour(*contour, start, end, size, 0, 0, o);
}

// Moves a built path to another size without walking the contour again. Only positions change,
// while flags, start, end and Closed stay, so the positions must belong to the contour the path
// was built on. A size out of range, an empty path or one with more points than the contour leaves
// everything as it was.
void CContourPath::MoveToSize(const CContourSizePositions& positions, int size, int startPoint,
                              bool worldOnly)
{
    const int n = positions.Points();
    if (size < 0 || size >= positions.Sizes() || GetCount() > n || GetCount() <= 0)
        return;
    DropCurvePieces();
    const CDeviceMapping& view = Mapping();
    // The path runs forwards round the contour from the point before its start.
    int k = Wrap(startPoint - StartIndex, n);
    // With 10 contour points, startPoint 1 and StartIndex 3 the walk begins at point 8 and reaches
    // point 1 at path index 3.
    const size_t count = static_cast<size_t>(GetCount());
    if (worldOnly) {
        for (size_t i = 0; i < count; ++i, k = k + 1 == n ? 0 : k + 1)
            positions.At(k, size, WorldX[i], WorldY[i]);
        // Zeros rather than the device positions of the former size; they have to be worked out
        // from the world positions before use, as SetView does.
        std::fill(DeviceX.begin(), DeviceX.end(), 0);
        std::fill(DeviceY.begin(), DeviceY.end(), 0);
    } else {
        for (size_t i = 0; i < count; ++i, k = k + 1 == n ? 0 : k + 1) {
            double x = 0.0, y = 0.0;
            positions.At(k, size, x, y);
            WorldX[i] = x;
            WorldY[i] = y;
            DeviceX[i] = view.WorldToDeviceX(x);
            DeviceY[i] = view.WorldToDeviceY(y);
        }
    }
    // Lengths measured at the former size no longer hold.
    std::fill(SegmentLengths.begin(), SegmentLengths.end(), 0.0);
}

// Places each point at its first set size and adds the offset that its second set size has from
// the base position. Without a contour, start or points the path is empty but still carries the
// options.
std::unique_ptr<CContourPath> CContourPath::AtTwoSizes(const Ccont* contour, int firstSetSize,
                                                       int secondSetSize, const CContourPoint* start,
                                                       const CContourPoint* end, const CPathOptions& options)
{
    auto path = std::make_unique<CContourPath>();
    path->ApplyOptions(options);
    if (contour && start && contour->GetPointCount() > 0)
        path->BuildFromContour(*contour, start, end, firstSetSize, secondSetSize, 1, options);
    return path;
}

// A curve takes its shape from its whole run between corners, so with curves on the stretch from S
// to E is widened: back from S to a corner R and on from E to a corner F. StartIndex and EndIndex
// then mark S and E inside the wider stretch. Where the widening meets the other end or finds no
// corner, the whole ring is taken.
void CContourPath::BuildFromContour(const Ccont& contour, const CContourPoint* start,
                                    const CContourPoint* end, int size, int secondSize, int twoSizes,
                                    const CPathOptions& options)
{
    const CContourPoint* S = start;
    const CContourPoint* E = end ? end : start;
    Closed = S == E ? 1 : 0;
    const bool curves = Design().CurveMode == 1 || options.forceCurves;
    const CContourPoint* R = S;
    const CContourPoint* F = E;
    const int n = contour.GetPointCount();
    if (curves) {
        const CContourPoint* Ep = E;
        if (S->IsCurvePoint()) {
            bool metEnd = false;
            const CContourPoint* p = PastCurveRun(contour, S, E, false, metEnd);
            if (metEnd)
                Closed = 1;
            if (!p || p == S || Closed) {
                // Putting both ends on S makes R equal F further down, which selects the whole
                // ring.
                R = S;
                Ep = S;
            } else {
                R = p;
            }
        }
        F = Ep;
        if (R != Ep && Ep->IsCurvePoint()) {
            bool metStart = false;
            const CContourPoint* q = PastCurveRun(contour, Ep, R, true, metStart);
            if (metStart)
                Closed = 1;
            F = q ? q : Ep;
        }
    }
    // The ring is laid out from its first point, so S may come after E in the arrays. Closed lets
    // later walks wrap from the last index to the first.
    if (R == F) {
        R = contour.GetFirstPoint();
        F = contour.GetPrevPoint(R);
        Closed = 1;
    }
    // Points from R to F inclusive along the ring.
    int count = 1;
    // The bound keeps the walk finite should F not turn up, and the path gets no more points than
    // the ring has.
    for (const CContourPoint* p = R; p != F && count <= n; p = contour.GetNextPoint(p))
        ++count;
    count = std::min(count, n);
    Allocate(count);
    if (options.wantDartMarks)
        SetDartMarks(std::vector<int>(static_cast<size_t>(GetCount()), 0));

    // The points only for the dart marks (an outline of every size is built here).
    std::vector<const CContourPoint*> points(options.wantDartMarks ? static_cast<size_t>(GetCount()) : 0);
    const CDeviceMapping& view = Mapping();
    const CContourPoint* p = R;
    StartIndex = EndIndex = 0;
    bool startSeen = false, endSeen = false;
    // Forwards round the contour as GetNextPoint steps, without its call per point.
    const auto next = [&contour, n](const CContourPoint* q) {
        return contour.GetPointAt((q->GetIndex() + 1) % n);
    };
    for (int i = 0; i < GetCount(); ++i, p = next(p)) {
        if (options.wantDartMarks)
            points[size_t(i)] = p;
        double x = 0.0, y = 0.0;
        if (twoSizes) {
            double x2 = 0.0, y2 = 0.0;
            PositionAt(*p, size, 0, x, y);
            PositionAt(*p, secondSize, 1, x2, y2);
            // The second set adds only its distance from the base position: base 10, first 12 and
            // second 11 give 13.
            x += x2 - p->GetX();
            y += y2 - p->GetY();
        } else {
            PositionAt(*p, size, options.secondSet, x, y);
        }
        WorldX[size_t(i)] = x;
        WorldY[size_t(i)] = y;
        DeviceX[size_t(i)] = view.WorldToDeviceX(x);
        DeviceY[size_t(i)] = view.WorldToDeviceY(y);
        // With curves off the flags stay 0, so the path counts as straight chords.
        CurveFlags[size_t(i)] = curves && p->IsCurvePoint() ? 1 : 0;
        GradeFlags[size_t(i)] = p->IsGradePoint() ? 1 : 0;
        if (p == S && !startSeen) {
            StartIndex = i;
            startSeen = true;
        }
        if (p == E && !endSeen) {
            EndIndex = i;
            endSeen = true;
        }
    }
    if (!options.wantDartMarks)
        return;
    // The first point of a dart's span in path order is 1, the last 2, those between 3.
    for (int i = 0; i < GetCount(); ++i) {
        for (const CAttachedObject* o = points[size_t(i)]->GetFirstAttached(); o; o = o->GetNextAttached()) {
            const Cmatper* dart = AsDart(o);
            if (!dart)
                continue;
            const int v = dart->GetPointOffset();
            if (v == 0)
                continue;
            // The span wraps within the path: with 8 points, i = 6 and v = 3 it ends at index 1,
            // so 6 is marked 1, index 1 is marked 2, and 7 and 0 are marked 3. A negative offset
            // puts the other end before point i, which is then the last.
            const int k = ((i + v) % GetCount() + GetCount()) % GetCount();
            DartMarks[size_t(i)] = v < 1 ? 2 : 1;
            DartMarks[size_t(k)] = v < 0 ? 1 : 2;
            const int base = v < 1 ? k : i;
            const int span = std::min(std::abs(v), GetCount());
            for (int j = 1; j < span; ++j)
                DartMarks[size_t((j + base) % GetCount())] = 3;
        }
    }
}

// Goes once round the contour at the base size. At a point with a dart it adds the dart's own
// position and jumps to the dart's end, so the points inside the dart are left out.
std::unique_ptr<CContourPath> CContourPath::FoldedBaseOutline(const Ccont* contour,
                                                              const CContourPoint* start,
                                                              platform::Surface* liveWindow,
                                                              const CDeviceMapping* view)
{
    auto path = std::make_unique<CContourPath>();
    path->LiveWindow = liveWindow;
    path->View = view;
    if (!contour || !start || contour->GetPointCount() == 0)
        return path;
    const int n = contour->GetPointCount();
    const int base = Design().BaseSizeIndex;
    const int curveMode = Design().CurveMode == 1;
    int count = n;
    // A dart of offset v adds one point and skips v - 1, a change of 2 - v. Six points with a dart
    // of offset 2 on point 1 stay six: 0, 1, the dart, 3, 4 and 5.
    for (int i = 0; i < n; ++i)
        for (const CAttachedObject* o = contour->GetPointAt(i)->GetFirstAttached(); o;
             o = o->GetNextAttached())
            if (const Cmatper* dart = AsDart(o))
                count += 2 - dart->GetPointOffset();
    // A dart offset larger than the contour must not shrink the count below one point per
    // contour point nor grow it without bound.
    count = std::clamp(count, 1, 3 * n);
    path->Allocate(count);
    path->Closed = 1;
    int k = 0;
    const CContourPoint* p = start;
    int walked = 0;
    // k is bounded by the room in the arrays and `walked` by one trip round the contour.
    while (k < count && walked < n) {
        double x = 0.0, y = 0.0;
        PositionAt(*p, base, 0, x, y);
        path->WorldX[size_t(k)] = x;
        path->WorldY[size_t(k)] = y;
        path->CurveFlags[size_t(k)] = curveMode && p->IsCurvePoint() ? 1 : 0;
        ++k;
        const Cmatper* dart = nullptr;
        for (const CAttachedObject* o = p->GetFirstAttached(); o && !dart; o = o->GetNextAttached())
            dart = AsDart(o);
        int skip = 1;
        if (dart && k < count) {
            double dx = 0.0, dy = 0.0;
            dart->GetPosition(dx, dy, base, 0);
            path->WorldX[size_t(k)] = dx;
            path->WorldY[size_t(k)] = dy;
            path->CurveFlags[size_t(k)] = 0;
            ++k;
            // Continue at the dart's end point, skipping its interior.
            skip = std::max(1, dart->GetPointOffset());
        }
        // An offset below 1 still steps on by one point, so the walk cannot stall.
        for (int s = 0; s < skip && walked < n; ++s) {
            p = contour->GetNextPoint(p);
            ++walked;
        }
        if (p == start)
            break;
    }
    // The count above is an estimate, so the arrays are cut to the points really written before
    // the device positions are worked out.
    path->TruncatePoints(k);
    path->UpdateDeviceCoords();
    path->StartIndex = path->EndIndex = 0;
    if (liveWindow && path->GetCount() > 1)
        path->DrawWholeLive();
    return path;
}

// Shared by the builders from arrays: `fill` sets the world position of point i and the device
// position is derived from it, so FromDevice converts to world and back. Missing flag arrays count
// as all 0, and a count of 0 or less gives an empty path.
template <class Fill>
std::unique_ptr<CContourPath> CContourPath::FromArrays(int count, int closed, const int* curveFlags,
                                                       const uint8_t* gradeFlags, const CPathOptions& options,
                                                       Fill fill)
{
    auto path = std::make_unique<CContourPath>();
    path->ApplyOptions(options);
    if (count <= 0)
        return path;
    path->Allocate(count);
    path->Closed = closed ? 1 : 0;
    path->StartIndex = 0;
    // The last index even on a closed path; BuildBoundsList reads that as once round, including
    // the segment back to the first point.
    path->EndIndex = count - 1;
    const CDeviceMapping& view = path->Mapping();
    for (int i = 0; i < count; ++i) {
        fill(view, i, path->WorldX[size_t(i)], path->WorldY[size_t(i)]);
        path->DeviceX[size_t(i)] = view.WorldToDeviceX(path->WorldX[size_t(i)]);
        path->DeviceY[size_t(i)] = view.WorldToDeviceY(path->WorldY[size_t(i)]);
        path->CurveFlags[size_t(i)] = curveFlags ? (curveFlags[i] ? 1 : 0) : 0;
        path->GradeFlags[size_t(i)] = gradeFlags ? gradeFlags[i] : 0;
    }
    if (path->LiveWindow && count > 1)
        path->DrawWholeLive();
    return path;
}

std::unique_ptr<CContourPath> CContourPath::FromWorld(std::span<const double> x, std::span<const double> y,
                                                      int closed, const int* curveFlags,
                                                      const uint8_t* gradeFlags, const CPathOptions& options)
{
    const int count = static_cast<int>(std::min(x.size(), y.size()));
    return FromArrays(count, closed, curveFlags, gradeFlags, options,
                      [&](const CDeviceMapping&, int i, double& wx, double& wy) {
                          wx = x[size_t(i)];
                          wy = y[size_t(i)];
                      });
}

std::unique_ptr<CContourPath> CContourPath::FromDevice(std::span<const int> x, std::span<const int> y,
                                                       int closed, const int* curveFlags,
                                                       const uint8_t* gradeFlags, const CPathOptions& options)
{
    const int count = static_cast<int>(std::min(x.size(), y.size()));
    return FromArrays(count, closed, curveFlags, gradeFlags, options,
                      [&](const CDeviceMapping& view, int i, double& wx, double& wy) {
                          wx = view.DeviceToWorldX(x[size_t(i)]);
                          wy = view.DeviceToWorldY(y[size_t(i)]);
                      });
}

std::unique_ptr<CContourPath> CContourPath::FromValues(const CGradedValueArray& x, const CGradedValueArray& y,
                                                       int count, int closed, const int* curveFlags,
                                                       const uint8_t* gradeFlags, const CPathOptions& options)
{
    return FromArrays(count, closed, curveFlags, gradeFlags, options,
                      [&](const CDeviceMapping&, int i, double& wx, double& wy) {
                          wx = x.GetAt(i);
                          wy = y.GetAt(i);
                      });
}

// A null entry keeps its place, so path index i still matches entry i, and is never a curve point.
// Here a curve mode other than 0 is enough for curve flags, while BuildFromContour asks for mode 1
// or forced curves.
std::unique_ptr<CContourPath> CContourPath::FromPositions(std::span<CPointPosition* const> positions,
                                                          int size, int closed)
{
    const int curveMode = Design().CurveMode;
    auto path = FromArrays(static_cast<int>(positions.size()), closed, nullptr, nullptr, {},
                           [&](const CDeviceMapping&, int i, double& wx, double& wy) {
                               const CPointPosition* p = positions[size_t(i)];
                               if (p)
                                   p->GetXYAtSize(size, &wx, &wy);
                           });
    for (int i = 0; i < path->GetCount(); ++i) {
        const CPointPosition* p = positions[size_t(i)];
        path->CurveFlags[size_t(i)] = curveMode && p && p->IsCurve() ? 1 : 0;
    }
    return path;
}

// Pieces and segments are cloned, as each path owns its own, while spares stay with the source.
// The slot table is left empty; FindCurvePiece rebuilds it when its size does not fit the point
// count.
void CContourPath::CopyFrom(const CContourPath& s)
{
    CPathPoints::operator=(s);
    DrawEnabled = s.DrawEnabled;
    BoundsValid = s.BoundsValid;
    CacheOnly = 0;
    WorldOutput = s.WorldOutput;
    SampledCurves = s.SampledCurves;
    LiveWindow = s.LiveWindow;
    View = s.View;
    Target = s.Target;
    Closed = s.Closed;
    StartIndex = s.StartIndex;
    EndIndex = s.EndIndex;
    CurveStep = s.CurveStep;
    Bounds = s.Bounds;
    CurvePieces.clear();
    PieceSlots.clear();
    CurvePieces.reserve(s.CurvePieces.size());
    for (const CCurvePieceNode& node : s.CurvePieces)
        CurvePieces.push_back(
            {node.piece ? std::make_unique<CCurvePiece>(*node.piece) : nullptr, node.from, node.to});
    CurveSegments.clear();
    CurveSegments.reserve(s.CurveSegments.size());
    for (const CKeptSegment& kept : s.CurveSegments)
        CurveSegments.push_back({kept.index, std::make_unique<CCurveSegment>(*kept.segment)});
}

CContourPath::CContourPath(const CContourPath& source) { CopyFrom(source); }

CContourPath::CContourPath(const CContourPath& source, platform::Surface* liveWindow)
{
    CopyFrom(source);
    EndIndex = 0;
    LiveWindow = liveWindow;
    Target = nullptr;
    if (LiveWindow && GetCount() > 1)
        DrawWholeLive();
}

namespace {

// Curve pieces of the paths that went, kept with the room of their arrays for the paths
// built next: a change drops every size's path and builds them again with as many
// pieces. One store per thread, of a bounded size; a piece taken from it is built again
// from nothing (CCurvePiece::Assign), like a new one.
constexpr size_t RecycledPieceLimit = 4096;
// Raised by the store's destructor. A plain bool can still be read while the thread's objects are
// being destroyed, when a path that dies late must not touch the store.
thread_local bool RecycledPiecesGone = false;

struct RecycledPieceStore {
    std::vector<std::unique_ptr<CCurvePiece>> pieces;
    ~RecycledPieceStore() { RecycledPiecesGone = true; }
};

// Null once the thread's store has gone (paths dying after it free their pieces).
std::vector<std::unique_ptr<CCurvePiece>>* RecycledPieces()
{
    if (RecycledPiecesGone)
        return nullptr;
    // Made on first use in each thread, so no lock is needed. A piece goes to the store of the
    // thread on which its path is destroyed.
    thread_local RecycledPieceStore store;
    return &store.pieces;
}

void Recycle(std::unique_ptr<CCurvePiece>& piece, std::vector<std::unique_ptr<CCurvePiece>>* store)
{
    if (piece && store && store->size() < RecycledPieceLimit)
        store->push_back(std::move(piece));
}

// Dropped paths kept for the next builds, up to a number of points in all (the room a
// redraw after an edit of a usual design builds again).
constexpr size_t RecycledPathPointLimit = 1 << 18;
thread_local bool RecycledPathsGone = false;

struct RecycledPathStore {
    // Each with the points it had when it was dropped.
    std::vector<std::pair<std::unique_ptr<CContourPath>, size_t>> paths;
    // The sum of the counts noted above. It has to change together with the list, as RecyclePath
    // decides by it whether another path fits.
    size_t points = 0;
    ~RecycledPathStore() { RecycledPathsGone = true; }
};

RecycledPathStore* RecycledPaths()
{
    if (RecycledPathsGone)
        return nullptr;
    thread_local RecycledPathStore store;
    return &store;
}

}  // namespace

void ReleaseRecycledCurvePieces()
{
    if (auto* store = RecycledPieces())
        std::vector<std::unique_ptr<CCurvePiece>>().swap(*store);
    if (RecycledPathStore* paths = RecycledPaths()) {
        decltype(paths->paths)().swap(paths->paths);
        paths->points = 0;
    }
}

// Hands out the path dropped last, emptied by ClearForReuse, or null when none is kept. The caller
// owns it and has to build it before use.
CContourPath* TakeRecycledPath()
{
    RecycledPathStore* store = RecycledPaths();
    if (!store || store->paths.empty())
        return nullptr;
    CContourPath* path = store->paths.back().first.release();
    store->points -= store->paths.back().second;
    store->paths.pop_back();
    return path;
}

// Takes ownership in every case: the path is stored or deleted, so the caller's pointer is
// finished. A path with a live window is deleted, because its destructor is what erases the
// preview.
void RecyclePath(CContourPath* path)
{
    if (!path)
        return;
    RecycledPathStore* store = RecycledPaths();
    // Read before ClearForReuse sets the count to 0; TakeRecycledPath later subtracts this same
    // number.
    const size_t room = static_cast<size_t>(std::max(path->GetCount(), 0));
    if (!store || path->LiveWindow || store->points + room > RecycledPathPointLimit) {
        delete path;
        return;
    }
    path->ClearForReuse();
    store->points += room;
    store->paths.emplace_back(std::unique_ptr<CContourPath>(path), room);
}

// Puts the settings back but keeps the spares for the next build. LiveWindow is cleared without
// drawing, so a path whose preview is still on screen must not come here.
void CContourPath::ClearForReuse()
{
    // The curve pieces and segments stay as spares, the kept calls' room with no calls.
    DropCurvePieces();
    CurveSegments.clear();
    PieceSlots.clear();
    AllocatePoints(0);
    ArrayIndex = -1;
    DrawEnabled = BoundsValid = CacheOnly = WorldOutput = SampledCurves = 0;
    LiveWindow = nullptr;
    LivePaintDC = nullptr;
    View = nullptr;
    Target = nullptr;
    Closed = StartIndex = EndIndex = 0;
    CurveStep = 0.0;
    Bounds = CBoundsBox();
    if (ViewCalls) {
        ViewCalls->key.Clear();
        ViewCalls->drawnOnce.Clear();
    }
    ViewMarks.reset();
    PrevDevX = PrevDevY = 0;
}
VELMORA_STATE_RESET(Drawing, ReleaseRecycledCurvePieces);

CContourPath::~CContourPath()
{
    // Drawing once more erases the XOR preview.
    if (LiveWindow && GetCount() > 1) {
        // An exception that leaves a destructor ends the program, so a failed drawing is
        // swallowed.
        try {
            DrawWholeLive();
        } catch (...) {}
    }
    // Pieces in use and spares both go to the thread's store; what it does not take is freed with
    // the path.
    auto* store = RecycledPieces();
    for (CCurvePieceNode& node : CurvePieces)
        Recycle(node.piece, store);
    for (std::unique_ptr<CCurvePiece>& piece : SparePieces)
        Recycle(piece, store);
}

// The view is not owned by the path, so it has to live as long as the path uses it.
const CDeviceMapping& CContourPath::Mapping() const { return View ? *View : BoardMapping(); }

// Curve pieces may stay, as they are built from world positions, which a change of view leaves
// alone.
void CContourPath::SetView(const CDeviceMapping* view)
{
    View = view;
    UpdateDeviceCoords();
}

// ---- caches --------------------------------------------------------------------------

void CContourPath::DropCurvePieces()
{
    // The pieces become spares that a later build fills anew, so pointers from GetCurvePiece must
    // not be used after this.
    for (CCurvePieceNode& node : CurvePieces)
        if (node.piece)
            SparePieces.push_back(std::move(node.piece));
    CurvePieces.clear();
    // The table keeps its size and now says that no piece starts anywhere. If the point count
    // changes afterwards, FindCurvePiece sees that the size differs and rebuilds it.
    std::fill(PieceSlots.begin(), PieceSlots.end(), -1);
    RecycleSegments();
    BoundsValid = 0;
    // Whatever was drawn from the points before may be stale now.
    NoteChange();
}

// A slot holds the place in CurvePieces of the piece that starts at that point, or -1. Where
// several start at one point the one built last wins, as in KeepCurvePiece.
void CContourPath::RebuildPieceSlots()
{
    PieceSlots.assign(static_cast<size_t>(std::max(GetCount(), 0)), -1);
    for (size_t k = 0; k < CurvePieces.size(); ++k)
        if (const int from = CurvePieces[k].from; from >= 0 && from < GetCount())
            PieceSlots[static_cast<size_t>(from)] = static_cast<int>(k);
}

CCurvePiece* CContourPath::FindCurvePiece(int from, int to)
{
    if (PieceSlots.size() != static_cast<size_t>(std::max(GetCount(), 0)))
        RebuildPieceSlots();
    const bool slotted = from >= 0 && from < GetCount();
    // A slot of -1 settles that no piece starts here. A start outside the path has no slot and
    // gets 0 only to pass that test, after which the whole list is searched.
    const int slot = slotted ? PieceSlots[static_cast<size_t>(from)] : 0;
    if (slot < 0)
        return nullptr;
    if (slotted && static_cast<size_t>(slot) < CurvePieces.size()) {
        const CCurvePieceNode& last = CurvePieces[static_cast<size_t>(slot)];
        if (last.from == from && last.to == to)
            return last.piece.get();
    }
    // Walks ask for the run they are in, mostly the one built last: search from the end.
    for (auto node = CurvePieces.rbegin(); node != CurvePieces.rend(); ++node)
        if (node->from == from && node->to == to)
            return node->piece.get();
    return nullptr;
}

// The path's own spares come first, then the thread's store; a new piece is made only when both
// are empty.
std::unique_ptr<CCurvePiece> CContourPath::TakeSparePiece()
{
    std::vector<std::unique_ptr<CCurvePiece>>* from = &SparePieces;
    if (from->empty()) {
        from = RecycledPieces();
        if (!from || from->empty())
            return std::make_unique<CCurvePiece>();
    }
    std::unique_ptr<CCurvePiece> piece = std::move(from->back());
    from->pop_back();
    return piece;
}

// The slot table must fit the point count by now, which callers ensure by asking FindCurvePiece
// first. The returned pointer survives growth of the list, because the list holds pointers to the
// pieces.
CCurvePiece* CContourPath::KeepCurvePiece(std::unique_ptr<CCurvePiece> piece, int from, int to)
{
    CurvePieces.push_back({std::move(piece), from, to});
    if (from >= 0 && from < GetCount())
        PieceSlots[static_cast<size_t>(from)] = static_cast<int>(CurvePieces.size() - 1);
    return CurvePieces.back().piece.get();
}

CCurvePiece* CContourPath::GetCurvePiece(int from, int to)
{
    if (CCurvePiece* found = FindCurvePiece(from, to))
        return found;
    if (GetCount() <= 0)
        return nullptr;
    std::unique_ptr<CCurvePiece> piece = TakeSparePiece();
    piece->Assign(from, to, WorldX.data(), WorldY.data(), GetCount(), CurveFlags.data());
    return KeepCurvePiece(std::move(piece), from, to);
}

// Builds the run asked for together with the one after it, which a forward walk wants next. With
// corners at 0, 4 and 8 and curve points between them, asking for 0 to 4 also keeps 4 to 8.
CCurvePiece* CContourPath::GetCurvePieceAndNext(int from, int to)
{
    if (CCurvePiece* found = FindCurvePiece(from, to))
        return found;
    const int n = GetCount();
    const int after = to + 1;
    if (n <= 0 || from == to || after >= n || !CurveFlags[static_cast<size_t>(after)])
        return GetCurvePiece(from, to);
    const int nextFrom = PrevCornerIndex(after), nextTo = NextCornerIndex(after);
    // There is no pair to build when the next run is the whole path, is this same run or is
    // already kept.
    if (nextFrom == nextTo || (nextFrom == from && nextTo == to) || FindCurvePiece(nextFrom, nextTo))
        return GetCurvePiece(from, to);
    std::unique_ptr<CCurvePiece> piece = TakeSparePiece(), next = TakeSparePiece();
    CCurvePiece::AssignPair(*piece, from, to, *next, nextFrom, nextTo, WorldX.data(), WorldY.data(), n,
                            CurveFlags.data());
    CCurvePiece* built = KeepCurvePiece(std::move(piece), from, to);
    KeepCurvePiece(std::move(next), nextFrom, nextTo);
    return built;
}

// The index wraps both ways, so -1 means 9 in a path of 10 points. CurveSegments stays sorted by
// index, which the binary search and the trimming from the end rely on.
CCurveSegment* CContourPath::GetCurveSegment(int index)
{
    if (GetCount() <= 0)
        return nullptr;
    index = ((index % GetCount()) + GetCount()) % GetCount();
    // Those of points the path no longer has go.
    while (!CurveSegments.empty() && CurveSegments.back().index >= GetCount()) {
        SpareSegments.push_back(std::move(CurveSegments.back().segment));
        CurveSegments.pop_back();
    }
    auto at = std::lower_bound(CurveSegments.begin(), CurveSegments.end(), index,
                               [](const CKeptSegment& k, int i) { return k.index < i; });
    if (at != CurveSegments.end() && at->index == index)
        return at->segment.get();
    std::unique_ptr<CCurveSegment> segment;
    if (SpareSegments.empty()) {
        segment = std::make_unique<CCurveSegment>();
    } else {
        segment = std::move(SpareSegments.back());
        SpareSegments.pop_back();
    }
    // Built before it takes its slot: building may add curve pieces, never segments.
    segment->Assign(*this, index);
    at = std::lower_bound(CurveSegments.begin(), CurveSegments.end(), index,
                          [](const CKeptSegment& k, int i) { return k.index < i; });
    return CurveSegments.insert(at, {index, std::move(segment)})->segment.get();
}

// Solves a run in the caller's two slots without making a curve piece, together with the next run
// where both can be gathered, so a forward walk finds its next answer ready. Null sends the caller
// to the curve pieces. The result points into `runs` and is overwritten when another run is
// solved.
const CShortCurveRun* CContourPath::SolveShortRun(CShortCurveRun (&runs)[2], int from, int to,
                                                  double limit) const
{
    for (const CShortCurveRun& r : runs)
        if (r.from == from && r.to == to)
            return r.solved ? &r : nullptr;
    const int n = GetCount();
    CShortCurveRun& now = runs[0];
    CShortCurveRun& ahead = runs[1];
    // Marks the second slot as empty, so that an older run left in it cannot be matched later.
    ahead.from = ahead.to = -1;
    if (!now.Gather(from, to, WorldX.data(), WorldY.data(), n, limit))
        return nullptr;
    const int after = to + 1;
    if (after < n && CurveFlags[static_cast<size_t>(after)]) {
        const int nextFrom = PrevCornerIndex(after), nextTo = NextCornerIndex(after);
        if (nextFrom != nextTo && !(nextFrom == from && nextTo == to) &&
            ahead.Gather(nextFrom, nextTo, WorldX.data(), WorldY.data(), n, limit)) {
            CShortCurveRun::SolvePair(now, ahead);
            return now.solved ? &now : nullptr;
        }
    }
    return now.Solve() ? &now : nullptr;
}

// Walks the segments from StartIndex to EndIndex and hands the sink the boxes that cover them:
// straight segments one by one, a curve run in one step as far as the path goes. Fewer than two
// points give no box.
void CContourPath::BuildBoundsList(CBoundsSink& sink)
{
    const int n = GetCount();
    if (n < 2)
        return;
    // The short runs that no curve piece holds yet are solved here and kept by none: the
    // bounds of many paths, most of them never drawn as curves, keep no pieces.
    CShortCurveRun runs[2];
    const double limit = CurrentTolerance() / 10.0;
    const int start = std::clamp(StartIndex, 0, n - 1);
    int end = std::clamp(EndIndex, 0, n - 1);
    // A closed path that ends at its last point goes once round.
    if (Closed && end == n - 1)
        end = start;
    // The number of segments to cover. A closed path may wrap, so 10 points from 7 to 2 have 5; an
    // open path whose end is not after its start has none.
    int total = 0;
    if (Closed)
        total = end == start ? n : Wrap(end - start, n);
    else if (end > start)
        total = end - start;
    int a = start;
    for (int done = 0; done < total;) {
        const int next = a + 1 == n ? 0 : a + 1;
        const size_t sa = static_cast<size_t>(a), sn = static_cast<size_t>(next);
        if (!CurveFlags[sa] && !CurveFlags[sn]) {
            sink.Add(CBoundsBox::FromPoints(WorldX[sa], WorldY[sa], WorldX[sn], WorldY[sn]));
            a = next;
            ++done;
            continue;
        }
        // The curve run the segment lies in, from the corner at or before it to the corner
        // at or after it (the whole path when it has no corner): its Hermite segments from
        // point a up to that corner or to the end of the path, whichever comes first.
        const int k = CurveFlags[sn] ? next : a;
        const int from = PrevCornerIndex(k), to = NextCornerIndex(k);
        const int runLength = from == to ? n : Wrap(to - from, n);
        // The part to cover, as offsets within the run. With corners at 2 and 6 of 12 points and a
        // path from 4 to 9, `first` is 2 and `last` is min(4, 2 + 5) = 4, so two segments are done
        // and the walk goes on at 6.
        const int first = Wrap(a - from, n);
        const int last = std::min(runLength, first + (total - done));
        // A piece that is already kept is used as it is. Otherwise the short solution is tried,
        // and a piece is built only when that gives nothing.
        const CShortCurveRun* run = FindCurvePiece(from, to) ? nullptr : SolveShortRun(runs, from, to, limit);
        const CCurvePiece* piece = run ? nullptr : GetCurvePieceAndNext(from, to);
        if (run) {
            // Every point of the run is a node of its own.
            run->AppendSegmentBounds(sink, first, last);
        } else if (piece && piece->NodeCount() >= 2) {
            // A piece can have fewer nodes than the run has points, so point offsets are turned
            // into node numbers counted from the piece's first node.
            const int j0 = piece->NodeAtPointOffset(first) - piece->FirstNode();
            const int j1 = piece->NodeAtPointOffset(last) - piece->FirstNode();
            if (j1 > j0)
                piece->AppendSegmentBounds(sink, j0, j1);
        } else {
            // A run collapsed to one node is drawn as its chords.
            for (int i = first; i < last; ++i) {
                const size_t s0 = static_cast<size_t>(Wrap(from + i, n)),
                             s1 = static_cast<size_t>(Wrap(from + i + 1, n));
                sink.Add(CBoundsBox::FromPoints(WorldX[s0], WorldY[s0], WorldX[s1], WorldY[s1]));
            }
        }
        done += last - first;
        a = Wrap(a + last - first, n);
    }
}

CBoundsNode* CContourPath::BuildBoundsList(CBoundsNode* list)
{
    CBoundsListSink sink(list);
    BuildBoundsList(sink);
    return sink.head;
}

void CContourPath::BuildBoundsList(std::vector<CBoundsBox>& boxes)
{
    CBoundsVectorSink sink(boxes);
    BuildBoundsList(sink);
}

namespace {

// The union of the boxes added, started from one point.
class UnionSink final : public CBoundsSink {
public:
    // Starting from a point of the path keeps the origin out of the union and gives a path of one
    // point, for which no boxes come, a box of its own.
    UnionSink(double x, double y) : box(CBoundsBox::FromPoints(x, y, x, y)) {}
    void Add(const CBoundsBox& b) override { box.ResizeRect(b); }
    CBoundsBox box;
};

}  // namespace

// Covers the curves themselves, unlike GetPointsBox. The result is kept until DropCurvePieces
// clears BoundsValid; an empty path gives zeros.
void CContourPath::GetBounds(double& minX, double& minY, double& maxX, double& maxY)
{
    if (GetCount() <= 0) {
        minX = minY = maxX = maxY = 0.0;
        return;
    }
    if (!BoundsValid) {
        const size_t s = static_cast<size_t>(std::clamp(StartIndex, 0, GetCount() - 1));
        UnionSink all(WorldX[s], WorldY[s]);
        BuildBoundsList(all);
        Bounds = all.box;
        BoundsValid = 1;
    }
    minX = Bounds.xmin;
    maxX = Bounds.xmax;
    minY = Bounds.ymin;
    maxY = Bounds.ymax;
}

// A cheap box over the points that solves no curve, so a curve may bulge beyond it. If GetBounds
// has already stored its result, that is returned instead, and the answer can differ from an
// earlier one.
CBoundsBox CContourPath::GetPointsBox() const
{
    const int n = GetCount();
    if (n <= 0)
        return CBoundsBox::FromPoints(0.0, 0.0, 0.0, 0.0);
    if (BoundsValid)
        return Bounds;
    // The points BuildBoundsList walks over.
    const int start = std::clamp(StartIndex, 0, n - 1);
    int end = std::clamp(EndIndex, 0, n - 1);
    if (Closed && end == n - 1)
        end = start;
    int total = 0;
    if (Closed)
        total = end == start ? n : Wrap(end - start, n);
    else if (end > start)
        total = end - start;
    const size_t s = static_cast<size_t>(start);
    CBoundsBox box = CBoundsBox::FromPoints(WorldX[s], WorldY[s], WorldX[s], WorldY[s]);
    // The start point is in the box already, so each step adds just the far end of one segment.
    for (int a = start, done = 0; done < total; ++done) {
        a = a + 1 == n ? 0 : a + 1;
        box.ExtendX(WorldX[static_cast<size_t>(a)]);
        box.ExtendY(WorldY[static_cast<size_t>(a)]);
    }
    return box;
}

int CContourPath::SavePositions()
{
    CopyWorldToSaved();
    return GetCount();
}

CContourPath* ObArrayElementAtClamped(const CContourPathArray& array, int index)
{
    return array.GetAtClamped(index);
}

// The copy belongs to the caller and is given back through DestroyPreviewPath.
CContourPath* ClonePreviewPath(const CContourPath& path) { return new CContourPath(path); }

// Null is allowed, as delete ignores it. A path with a live window is drawn once more on the way
// out.
void DestroyPreviewPath(CContourPath* path) { delete path; }
