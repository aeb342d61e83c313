#pragma once
// The contour: an ordered array of contour points, closed or open, with per-size caches
// of the paths through the points, bounds over the sizes and layer sections. Every piece
// is a contour and every internal contour element embeds one.

#include <functional>
#include <memory>
#include <vector>

#include "patrona/piece/ContourPoint.h"

class CContourPath;
class CContourSizePositions;
struct CContourMarkFlags;

// Points in contour order; each point stores its position here (-1 while in none).
class CContourPointArray {
public:
    CContourPointArray() = default;
    CContourPointArray(const CContourPointArray&) = delete;
    CContourPointArray& operator=(const CContourPointArray&) = delete;
    // The points belong to the array's owner, which removes them before it dies.
    virtual ~CContourPointArray() = default;

    int GetSize() const { return static_cast<int>(points.size()); }
    // The points in order, GetSize() of them.
    CContourPoint* const* PointsBegin() const { return points.data(); }
    CContourPoint*& ElementAt(int index) { return points.at(static_cast<size_t>(index)); }
    int Add(CContourPoint* point);
    void InsertAt(int position, CContourPoint* point, int n = 1);
    // Takes the points out without deleting them.
    void RemoveAt(int position, int n = 1);
    // Takes the given points out in one pass (not deleted); the others keep their order.
    void RemovePoints(const std::vector<CContourPoint*>& gone);
    void DeleteAll();
    // Inserts the points at a position and renumbers from there.
    void InsertPointsAt(int position, const std::vector<CContourPoint*>& inserted);
    // Every index to -1 and the array emptied; the points are not deleted.
    void DetachAllPoints();

protected:
    void Renumber(int from);
    std::vector<CContourPoint*> points;
};

// Cached paths by size; every path stores its slot (-1 while in none), empty slots are null.
class CContourPathArray {
public:
    CContourPathArray() = default;
    CContourPathArray(const CContourPathArray&) = delete;
    CContourPathArray& operator=(const CContourPathArray&) = delete;
    ~CContourPathArray() { DeleteAll(); }

    int GetSize() const { return static_cast<int>(paths.size()); }
    CContourPath* GetAt(int slot) const;
    int Add(CContourPath* path);
    void SetAt(int slot, CContourPath* path);
    CContourPath* GetAtClamped(int slot) const;
    void DeleteAll();

private:
    std::vector<CContourPath*> paths;
};

// A section of the contour drawn on its own layer. A negative start -k-1 runs backward
// from point k.
struct CLayerSection {
    CLayerSection* next = nullptr;
    int start = 0;
    int span = 0;
    int layer = 0;
    int startId = 0;
    int endId = 0;
};

class Ccont : public CContourPointArray {
public:
    Ccont();
    ~Ccont() override;
    Ccont(const Ccont&) = delete;
    Ccont& operator=(const Ccont&) = delete;

    // Navigation; next and previous wrap for open contours too.
    int GetPointCount() const { return GetSize(); }
    // Inline: record writers and measures ask for every point of large designs.
    CContourPoint* GetPointAt(int index) const
    {
        return index < 0 || index >= GetSize() ? nullptr : points[static_cast<size_t>(index)];
    }
    CContourPoint* GetFirstPoint() const;
    CContourPoint* GetLastPoint() const;
    CContourPoint* GetNextPoint(const CContourPoint* point) const;
    CContourPoint* GetPrevPoint(const CContourPoint* point) const;
    // The next (previous) grade point before coming back to the start; never the start.
    CContourPoint* NextGradePoint(const CContourPoint* point) const;
    CContourPoint* PrevGradePoint(const CContourPoint* point) const;

    void SetClosed(int flag);
    int IsClosed() const { return closed; }
    int GetLayer() const { return layer; }
    void SetLayer(int value) { layer = value; }
    CContourPoint* GetMarkedPointA() const { return markedA; }
    CContourPoint* GetMarkedPointB() const { return markedB; }
    void SetMarkedPointA(CContourPoint* p) { markedA = p; }
    void SetMarkedPointB(CContourPoint* p) { markedB = p; }

    // Path caches: built on first request, dropped after every change of the points.
    CContourPath* GetSizePath(int size);
    // Every first-set size's path that is not yet cached (only those of the sizes `wanted`
    // answers true for, when given), each what GetSizePath builds: for a walk over the
    // sizes, which then finds them built. The positions of every size are summed in one
    // pass per point.
    void FillSizePaths(const std::function<bool(int size)>& wanted = {});
    // Each first-set size's path in turn (of the sizes `wanted` answers true for, when
    // given), as GetSizePath gives it: the cached one, else
    // one path of the walk's own moved from size to size (what GetSizePath would build,
    // cached by none, gone after the walk). For a walk that reads every size once where
    // the paths are not cached yet (just read, or just changed). `worldOnly`: the walk
    // reads world places alone, and its own path's device coordinates are left zero.
    void VisitSizePaths(const std::function<void(int size, CContourPath& path)>& visit,
                        const std::function<bool(int size)>& wanted = {}, bool worldOnly = false);
    // The same walk over every first-set size, world places alone, with the points where
    // `positions` (filled for this contour and every size) holds them: one path of the
    // walk's own moved to each size, no cached path read. False, nothing visited, where
    // the table does not fit the contour.
    bool VisitSizePathsAt(const CContourSizePositions& positions,
                          const std::function<void(int size, CContourPath& path)>& visit);
    void InvalidatePaths();
    // Drops only the first set's cached paths.
    void InvalidateFirstSetPaths();
    void CopyPathCaches(const Ccont& source);
    int GetCachedPathCount(int secondSet) const;

    // Bounds.
    void GetExtents(int allSizes, double& x0, double& y0, double& x1, double& y1, int shownOnly,
                    int outputMode, int withSecondSet, int labelMode);
    void UpdateExtentsIfDirty(int labelMode);
    void GetBounds(double& x0, double& y0, double& x1, double& y1) const;
    void ComputeExtents(double& x0, double& y0, double& x1, double& y1, int labelMode);
    void SetBounds(double x0, double y0, double x1, double y1);
    int AreBoundsDirty() const { return boundsDirty; }
    void GetDeviceRect(int& left, int& top, int& right, int& bottom) const;
    void UpdateDeviceRect();

    // Points.
    CContourPoint* InsertPointCopyAt(int afterIndex, const CContourPoint& source, int withoutAttached);
    CContourPoint* InsertPointCopyAfter(const CContourPoint& source, const CContourPoint* after,
                                        int withoutAttached);
    CContourPoint* AppendNewPoint(double x, double y, int tagA = 0, int tagB = 0);
    CContourPoint* AppendPointCopy(const CContourPoint& point, int withoutAttached);
    void RemovePoint(CContourPoint* point, int keepNotches, int noNotchFix, int attachedFlag);
    // Removes and deletes points that carry no notches and no attached objects, on a
    // contour where no point carries attached objects (no dart or axis span to shrink) and
    // the points before them carry no notches: as RemovePoint one after the other would.
    void RemovePlainPoints(const std::vector<CContourPoint*>& gone);
    int CollectPositions(std::vector<CPointPosition*>& positions, int gradedOnly);

    // Contour upkeep (ContourMaintenance.cpp). The ring counts as closed whatever the
    // closed flag says. Segments i and j cross at the base size (at a size), the crossing
    // in (x, y); segments one short segment apart never cross.
    bool SegmentsCross(int i, int j, double& x, double& y, double tolerance) const;
    bool SegmentsCrossAtSize(int i, int j, double& x, double& y, int size, double tolerance) const;
    // Signed area sum of the ring from..to closed back to from (base size); positive for
    // a loop running clockwise.
    double LoopAreaSum(int from, int to) const;
    // Cuts every self-intersection loop off at its crossing point; the smaller side goes.
    void RemoveLoops();
    // Copies of every point of another contour appended; the count of the other contour.
    int AppendPointsOf(const Ccont& other, int withoutAttached, int keepIds);
    int CountSelectedPoints(int gradePointsOnly) const;
    // Removes the points the trace tool marked; the point count left.
    int RemoveTraceMarkedPoints();

    void InterpolateNonGradePoints();

    // Notches.
    int ClampNotchDistances(int size, int secondSet);
    int ClampAllNotchDistances();
    void FlipNotchAngles(int onlyNonZero, int mirror);
    void DedupNotchSlots();

    // Layer sections.
    CLayerSection* GetLayerSections() const { return layerSections; }
    // Sets the head of the list; the sections there are not deleted (they change hands).
    void SetLinkList(CLayerSection* head) { layerSections = head; }
    void AddLayerSection(int start, int span, int layer);
    void CopyLayerSections(const Ccont& source);
    void DeleteLayerSections();
    int ResolveLayerSections();
    void ReverseLayerSections();
    void UpdateLayerSectionAnchors();

    // Queries (ElementQueries.cpp).
    int CountPointsBetween(const CContourPoint* from, const CContourPoint* to, int gradeOnly) const;
    double GetArea(int size);
    // The last of a run of coincident points starting the nearest segment; with `vertex`
    // the next point when the position lies on it. The path defaults to the base size's.
    CContourPoint* NearestContourPoint(double x, double y, double& distance, CContourPath* path, int vertex);
    // 1 and the dart's base-size position when a dart walking back from the point ends here.
    int GetDartPointEndingAt(const CContourPoint* point, Cpoint_type& position) const;

    // The fold line (ElementUnfold.cpp): the marked stretch when it runs straight, else two
    // neighbouring selected points; B follows A.
    int FindFoldPoints(CContourPoint*& a, CContourPoint*& b) const;
    int IsMarkedStretchStraight() const;
    double MaxDeviationOfMarkedStretch() const;
    // Nothing may hang on the fold line's ends or cross it.
    void ClearFoldAttachments(CContourPoint* a, CContourPoint* b);
    // Moves the point's notches to its neighbours, keeping their places along the contour.
    void RehangNotchesOfPoint(CContourPoint* point);

    // Direction and spans of attached objects (ElementMirror.cpp).
    int IsClockwise() const;
    // Filters of -1 (kind, tens digit, number) or 0 (the flags) are off.
    void MoveNotchesToGradePoints(int value, int valueFilter, int kind, int tensDigit, int number,
                                  int selectedOnly);
    void RehangNotchesAfterReverse();
    int MakeSpansForward();
    void WrapSpans();

    CContourPoint* FindLineCrossing(double x1, double y1, double x2, double y2, double& outX, double& outY,
                                    int size);

    // The points' state the board's last point-mark walks over the contour read, null
    // until one did (not copied).
    std::unique_ptr<CContourMarkFlags> ViewMarkFlags;

protected:
    CContourPathArray sizePaths;
    CContourPathArray secondPaths;
    int closed = 1;
    double bounds[4] = {0.0, 0.0, 0.0, 0.0};
    int deviceRect[4] = {0, 0, 0, 0};
    int boundsDirty = 1;
    CLayerSection* layerSections = nullptr;
    int layer = -1;
    CContourPoint* markedA = nullptr;
    CContourPoint* markedB = nullptr;
};

// Centre and radius of the circle through three points; 0 when they are collinear.
// Every out may be null.
int CircleThroughThreePoints(double x1, double y1, double x2, double y2, double x3, double y3, double* cx,
                             double* cy, double* radius);

// Distance of X from the line through P and Q (base positions).
double DistanceToLineThrough(const CContourPoint& p, const CContourPoint& q, const CContourPoint& x);
// Length of the straight polyline through the points from a forward to b, at a size of a set.
double StraightPolylineLength(const Ccont& contour, const CContourPoint* a, const CContourPoint* b, int size,
                              bool secondSet);

// While one lives on a thread, the extents of every size (Ccont::GetExtents) keep none of
// the paths they build: the sizes whose paths are not cached are walked along a path of
// the extents' own (Ccont::VisitSizePaths). For the box of a piece about to move, whose
// paths would go with the move.
class CExtentsKeepNoPaths {
public:
    CExtentsKeepNoPaths();
    ~CExtentsKeepNoPaths();
    CExtentsKeepNoPaths(const CExtentsKeepNoPaths&) = delete;
    CExtentsKeepNoPaths& operator=(const CExtentsKeepNoPaths&) = delete;
};
