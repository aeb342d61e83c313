#pragma once
// One size of a contour (or of an internal contour) laid out as flat per-point arrays
// (CPathPoints): world coordinates, their pixels in the path's view and per-point flags,
// running from one contour point to another. Paths are what the program draws, plots,
// measures, picks and intersects. They are built lazily by the contour's per-size caches
// and dropped on every change; curve runs become cached Hermite curve pieces.
//
// Indices: "absolute" indices address the arrays; "relative" ones count from StartIndex
// (absolute = (relative + StartIndex) modulo the count).

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "patrona/piece/CurvePiece.h"
#include "patrona/piece/PathDeviceCalls.h"
#include "patrona/piece/PathPoints.h"

class Ccont;
class CContourPoint;
class CContourSizePositions;
class CDeviceMapping;
class CDrawTarget;
class CGradedValueArray;
class CPointPosition;
class CViewTransform;
class Cpoint_type;
namespace platform {
class DC;
class Surface;
}  // namespace platform

// Settings a path is built with (all constructors take them; defaults draw nothing).
struct CPathOptions {
    platform::Surface* liveWindow = nullptr;  // XOR previews go here; not owned
    // The view of the device coordinates and previews (not owned); null: the board's.
    const CDeviceMapping* view = nullptr;
    bool drawEnabled = false;
    bool forceCurves = false;  // curve runs even while CurveMode is 0
    double curveStep = 0.0;    // sampling step of SampledCurves (chord-length units)
    bool worldOutput = false;
    bool sampledCurves = false;
    bool wantDartMarks = false;
    bool secondSet = false;  // size index addresses the second size set
};

// One cached curve run, keyed by its two corner indices.
struct CCurvePieceNode {
    std::unique_ptr<CCurvePiece> piece;
    int from = 0;
    int to = 0;
};

class CContourPath : public CPathPoints {
public:
    // ---- construction (ContourPath.cpp) ----------------------------------------------
    CContourPath();
    // The path of a size from start to end along the contour (end null: start). An empty
    // path when the contour or the start is null. Drawn on the live window when given.
    CContourPath(const Ccont* contour, const CContourPoint* start, const CContourPoint* end, int size,
                 const CPathOptions& options = {});
    // Each point at its first-set size plus its second-set size minus its base position.
    // The live window is stored; nothing is drawn.
    static std::unique_ptr<CContourPath> AtTwoSizes(const Ccont* contour, int firstSetSize, int secondSetSize,
                                                    const CContourPoint* start, const CContourPoint* end,
                                                    const CPathOptions& options = {});
    // Closed base-size outline round the contour from start, each dart's interior
    // replaced by the dart's own point.
    static std::unique_ptr<CContourPath> FoldedBaseOutline(const Ccont* contour, const CContourPoint* start,
                                                           platform::Surface* liveWindow = nullptr,
                                                           const CDeviceMapping* view = nullptr);
    // From coordinate arrays (count = the shorter array; empty when 0). Null flags: all 0.
    static std::unique_ptr<CContourPath> FromWorld(std::span<const double> x, std::span<const double> y,
                                                   int closed, const int* curveFlags = nullptr,
                                                   const uint8_t* gradeFlags = nullptr,
                                                   const CPathOptions& options = {});
    static std::unique_ptr<CContourPath> FromDevice(std::span<const int> x, std::span<const int> y,
                                                    int closed, const int* curveFlags = nullptr,
                                                    const uint8_t* gradeFlags = nullptr,
                                                    const CPathOptions& options = {});
    // Point i is (x value i, y value i); values beyond an array's count are 0.
    static std::unique_ptr<CContourPath> FromValues(const CGradedValueArray& x, const CGradedValueArray& y,
                                                    int count, int closed, const int* curveFlags = nullptr,
                                                    const uint8_t* gradeFlags = nullptr,
                                                    const CPathOptions& options = {});
    // One point per position at the size; curve flags from CurveMode and the position.
    static std::unique_ptr<CContourPath> FromPositions(std::span<CPointPosition* const> positions, int size,
                                                       int closed);
    // The path of another size (or contour) built into this one, reusing its storage:
    // what the constructor builds, without drawing.
    void Rebuild(const Ccont* contour, const CContourPoint* start, const CContourPoint* end, int size,
                 const CPathOptions& options = {});
    // What Rebuild builds at another first-set size of the same contour, without walking
    // the contour again: the same points and flags, each moved to its position in the
    // contour's table. startPoint is the contour index of the start Rebuild was given.
    // Nothing happens when the table does not hold the contour's points or the size.
    // worldOnly: the device coordinates read 0 (a path that is only measured).
    void MoveToSize(const CContourSizePositions& positions, int size, int startPoint, bool worldOnly = false);
    // Deep copy, caches included; nothing drawn.
    CContourPath(const CContourPath& source);
    // Copy bound to another live window (EndIndex 0); drawn on it when not null.
    CContourPath(const CContourPath& source, platform::Surface* liveWindow);
    CContourPath& operator=(const CContourPath&) = delete;
    // Erases a live preview by drawing it once more.
    ~CContourPath();

    // index modulo count, never negative; 0 for an empty path.
    static int Wrap(int index, int count)
    {
        if (count <= 0)
            return 0;
        index %= count;
        return index < 0 ? index + count : index;
    }

    int IsClosed() const { return Closed; }
    int GetArrayIndex() const { return ArrayIndex; }
    void SetArrayIndex(int index) { ArrayIndex = index; }
    int GetStartIndex() const { return StartIndex; }
    int GetEndIndex() const { return EndIndex; }
    double GetX(int index) const { return WorldX[static_cast<size_t>(index)]; }
    double GetY(int index) const { return WorldY[static_cast<size_t>(index)]; }
    int IsCurveAt(int index) const { return CurveFlags[static_cast<size_t>(index)]; }
    void SetOutputMode(int worldOutput) { WorldOutput = worldOutput; }
    void SetDrawEnabled(int flag) { DrawEnabled = flag; }
    void SetCurveStep(double step) { CurveStep = step; }
    void SetSampledCurves(int flag) { SampledCurves = flag; }
    platform::Surface* GetLiveWindow() const { return LiveWindow; }
    // The view the device coordinates follow: the path's own, else the board's.
    const CDeviceMapping& Mapping() const;
    // Another view (null: the board's); the device coordinates follow it.
    void SetView(const CDeviceMapping* view);
    const int* GetDartMarks() const { return DartMarks.empty() ? nullptr : DartMarks.data(); }

    // The run from corner `from` to corner `to` solved in runs[0] (with the run after it in
    // runs[1] where the two can be solved together), unless runs holds it already; null
    // where a curve piece has to stand for it: a run that wraps once round, is too long
    // for the stack, has points closer than `limit` (what a piece merges) or that the
    // solver refuses. Nothing is kept by the path.
    const CShortCurveRun* SolveShortRun(CShortCurveRun (&runs)[2], int from, int to, double limit) const;

    // Caches. Every change of a world coordinate drops both and the bounds.
    void DropCurvePieces();
    // Back to a path of no points, as made new, its arrays' room kept for the next build.
    void ClearForReuse();
    CCurvePiece* GetCurvePiece(int from, int to);
    // The same; where it is built and the curve run after it (from its end corner) is
    // not built yet either, the two are built together (a walk along the path asks for
    // that one next).
    CCurvePiece* GetCurvePieceAndNext(int from, int to);
    CCurveSegment* GetCurveSegment(int index);
    // World bounds of the span StartIndex..EndIndex, the bulges of its curves included
    // (cached): the union of BuildBoundsList's boxes.
    void GetBounds(double& minX, double& minY, double& maxX, double& maxY);
    // The box of the points the path goes through from its start to its end: within its
    // bounds, and far cheaper than them while they are not worked out.
    CBoundsBox GetPointsBox() const;
    // The boxes that together cover the span StartIndex..EndIndex (a closed path ending at
    // its last point or at its start: once round): one per straight segment, one exact box
    // per Hermite segment of a curve run, only the segments inside the span.
    void BuildBoundsList(CBoundsSink& sink);
    // The same put in front of `list` (the caller frees it: FreeBoundsList); the new head.
    CBoundsNode* BuildBoundsList(CBoundsNode* list);
    void BuildBoundsList(std::vector<CBoundsBox>& boxes);
    int SavePositions();
    // Plot output in one pass with the notch cuts at their places (PlotOutput.cpp); without
    // notches the span is drawn as on a screen, in world coordinates.
    void PlotWithNotches(const std::vector<struct CPlotNotchCut>* notches, int forward, int from, int to,
                         CDrawTarget* target, int checkVisibility = 0, CContourPath* basePath = nullptr);
    // The design-file record body of the path with its per-point data (ContourPathRecord.cpp).
    void Save(FILE* file, const struct CContourPathPointData& data) const;

    // ---- drawing on the live window or a target, through the path's view
    // (ContourPathDraw.cpp) -------------------------------------------------------------
    void DrawSpan(int from, int to, CDrawTarget* target = nullptr, int checkVisibility = 0,
                  CContourPath* basePath = nullptr);
    void DrawWholeLive();
    // The XOR rubber band drawn again on a paint's own context, so only inside what the
    // paint covered: drawn on the whole window it would take the band out everywhere else.
    void DrawWholeLiveOn(platform::DC& paint);
    void DrawWhole(CDrawTarget* target, int checkVisibility = 0, CContourPath* basePath = nullptr);
    void BuildCurvePieces();
    void DrawMarkers(int from, int to, const uint8_t* skip, CDrawTarget* target);
    void DrawAllMarkers(CDrawTarget* target, const uint8_t* skip);
    int Flatten(std::vector<Cpoint_type>& points);
    // Within 20 pixels of the rectangle, in the path's view; the board: its world window.
    int CurveMeetsRect(double x0, double y0, double x1, double y1, CCurvePiece* piece);
    int CurveMeetsBoard(CCurvePiece* piece);
    // Drawing into a view is the view's: canvas/ContourPathView.h.

    // --- measuring: point access, segment lengths, walking, nearest points -------------

    // Relative indices count from StartIndex (negative ones wrap where said); absolute
    // ones address the arrays. Segment lengths are addressed by their end point.
    Cpoint_type GetPoint(int relative) const;                 // negative wraps
    void GetDevicePoint(int& x, int& y, int relative) const;  // negative wraps
    int IsCurvePoint(int relative) const;
    void SetCurvePoint(int relative, int flag);  // redraws the live preview round it
    void GetXY(double& x, double& y, int index) const;
    void SetXY(double x, double y, int index);
    void SetDeviceXY(int x, int y, int index);
    void UpdateDeviceCoords();
    void SetGradePointFlag(uint8_t flag, int index);
    uint8_t IsGradePointAt(int index) const;
    int NextCornerIndex(int start) const;
    int PrevCornerIndex(int index) const;
    double SegmentLengthAt(int index);
    // The same with the design's tolerance read once by a caller that walks many segments.
    double SegmentLengthAt(int index, double tolerance);
    double GetSegmentLength(int relative);
    int StoreSegmentLengths();
    void SetStoredSegmentLength(double length, int index);
    double GetStoredSegmentLength(int index) const;
    // Arc length from one point to another, dart interiors left out; from == to: once
    // round.
    double LengthBetween(int from, int to);
    double LengthAlongSegment(int relative, double chordDistance);
    double GetArea();  // never negative
    // GetArea() and LengthBetween(0, 0) to the bit, from one walk of the segments. Short
    // curve runs whose points stand apart are solved on the stack: the path keeps no
    // curve pieces or segments of them.
    void GetAreaAndLength(double& area, double& length);

    // Walking (ContourPathWalk.cpp). Directions are unit vectors, (1, 0) when none.
    Cpoint_type PointAtDistance(int relative, double distance, double* walked = nullptr,
                                int* segment = nullptr, Cpoint_type* direction = nullptr, int bisector = 0);
    double LocateDistance(int relative, double chordDistance, int* segment = nullptr);
    Cpoint_type PointOnSegmentAtDistance(int relative, double distance, int fromStart,
                                         double* fraction = nullptr, Cpoint_type* direction = nullptr);
    Cpoint_type PointAtPolylineDistance(int relative, double distance, Cpoint_type* direction = nullptr,
                                        int bisector = 0);
    void PointAndDirectionOnSegment(int from, int to, double along, double chord, Cpoint_type* point,
                                    Cpoint_type* direction);
    void PointAtLengthOnSegment(int relative, double length, double* fraction, Cpoint_type* point);
    Cpoint_type PointAtChordDistance(int relative, double chordDistance, CCurveSegment* curve = nullptr);
    Cpoint_type ExtendedPointOnSegment(int relative, double chordDistance, CCurveSegment* curve = nullptr);
    // from: relative, negative for StartIndex; to: absolute, negative for EndIndex.
    Cpoint_type MidPointBetween(int from, int to, int* segment = nullptr);

    // Nearest points and containment (ContourPathNearest.cpp).
    double NearestPoint(double x, double y, int* segment = nullptr, double* outX = nullptr,
                        double* outY = nullptr, int vertexIndex = 0);
    Cpoint_type ProjectOnSegment(int relative, double x, double y, Cpoint_type* out = nullptr);
    // A box that holds the segment (its chord's box when straight, the box of its Bezier
    // control points on a curve): a search for segments near a point skips the ones whose
    // box lies farther away without projecting on them.
    CBoundsBox SegmentBounds(int relative);
    Cpoint_type ProjectDeviceOnSegment(int relative, int x, int y, Cpoint_type* out = nullptr);
    Cpoint_type NearestOnCurveRun(int from, int to, double x, double y, Cpoint_type* out, int segment);
    Cpoint_type NearestVertex(double x, double y, int* index = nullptr) const;
    // 0 outside, 1 inside, 2 on the path (within radius, at least Tolerance).
    int ContainsPoint(double x, double y, double step, double radius);
    int ContainsPointChords(double x, double y) const;
    int IsOutsideBounds(double x, double y, double margin) const;

    // Curve runs flattened to device points (CurvePiece.cpp); results are the number of
    // points written. Without a view: the path's own (Mapping).
    int FlattenCurveRun(const CDeviceMapping& view, int from, int to, platform::Point* out, int capacity);
    int FlattenCurveRun(int from, int to, platform::Point* out, int capacity);
    int FlattenToDevice(const CDeviceMapping& view, platform::Point* out, int capacity);
    // The same starting at the corner `from` (absolute; a curve point or an index out of
    // range starts as above).
    int FlattenToDevice(const CDeviceMapping& view, int from, platform::Point* out, int capacity);
    int FlattenToDevice(platform::Point* out, int capacity);

    // --- end of measuring ---------------------------------------------------------------

    // --- intersection and editing: path pieces, intersections, edits, offsets ----------

    // Path pieces and intersections (PathPieces.cpp, PathIntersection.cpp). Chains are
    // the caller's (CListNode::DeleteChain).
    // With a reach, the curve spans beyond it are left out (PathPieces.h).
    CPathPieceNode* BuildPieceList(CPathPieceNode* list = nullptr, const class CLineReach* reach = nullptr);
    class CPathIntersection* Intersect(CContourPath& other);
    // The whole line through the two points; second indices relative to StartIndex.
    class CPathIntersection* IntersectLine(double x1, double y1, double x2, double y2);
    // The same against the path's pieces built beforehand (BuildPieceList, the path
    // unchanged since), for many lines crossed with one path.
    class CPathIntersection* IntersectLine(double x1, double y1, double x2, double y2,
                                           const CPathPieceNode* pieces);
    class CPathIntersection* IntersectLinePieces(double x1, double y1, double x2, double y2);
    // The first crossing of the line with a segment in [from, to) (relative indices).
    int FirstIntersectionInRange(int from, int to, double x1, double y1, double x2, double y2, double* x,
                                 double* y, int* segment);

    // Point-array edits (ContourPathEdit.cpp); absolute indices.
    void AppendPoint(double x, double y, int curve = 0, uint8_t grade = 0, int noRedraw = 0);
    void AppendDevicePoint(int x, int y, int curve = 0, uint8_t grade = 0, int noRedraw = 0);
    // Before `index`; negative appends, above the count wraps.
    void InsertPoint(double x, double y, int curve, int index, int redraw = 0, uint8_t grade = 0);
    void RemovePoint(int index);
    void RemoveLastPoint();
    void RemoveFirstPoint();
    void RotateToStart(int index);
    void Reverse();
    void SetLiveWindow(platform::Surface* window);
    // Transforms.
    void Rotate(double angle, double cx, double cy);
    void Mirror(int negateX);
    // Leaves device coordinates and caches stale: the caller refreshes them.
    void ScaleByPercent(double percentX, double percentY);
    // Parallel offsets, d > 0 to the left of travel; `perPoint` (one entry a point, or null)
    // follows the points and gets 0 where a point was trimmed or merged.
    void Offset(double d, std::vector<int>* perPoint = nullptr);
    void OffsetClosed(double d, std::vector<int>* perPoint = nullptr);
    // Interactive moves with XOR previews on the live window; relative indices, cursor in
    // device coordinates unless said.
    void MovePointDevice(int x, int y, int relative, int whole);
    void MovePointWorld(double x, double y, int relative, int whole);
    void RotateSpan(int cursorX, int cursorY, const Cpoint_type& pivot, int dragged, int from, int to,
                    int whole, int movePreviews);
    void MoveSpan(int cursorX, int cursorY, int dragged, int from, int to, int whole, int anchorA,
                  int anchorB, int movePreviews);
    void DragPointWithSpan(int cursorX, int cursorY, int dragged, int anchorA, int anchorB, int whole,
                           int singleAnchor);
    // Queries.
    int IsShorterThan(double limit) const;
    Cpoint_type PointNearVertex(int relative, double distance, int sign, double lengthBefore,
                                double lengthAfter);
    Cpoint_type NearestOnCurveRunDevice(int from, int to, int x, int y, Cpoint_type* out, int segment);

    // --- end of intersection and editing --------------------------------------------------

    // A curve run's nodes, for whoever draws the path (the board's view among them): the
    // node offsets (from the piece's first node) of the run's inner start and end.
    void RunNodeOffsets(const CCurvePiece& piece, int f, int g, int innerStart, int innerEnd, int& first,
                        int& last);
    // Receives world samples with their spline-vertex flag.
    using SampleOut = std::function<void(double x, double y, int splineVertex)>;
    // The run's nodes from the inner start to the inner end: sampled (paced like the base
    // path's run) or handed to `curve` as node offsets.
    void EmitRun(CCurvePiece& piece, int f, int g, int innerStart, int innerEnd, bool sampled,
                 CContourPath* basePath, const SampleOut& out,
                 const std::function<void(int first, int last)>& curve);

    // ---- data (the per-point arrays: CPathPoints) -------------------------------------
    int ArrayIndex = -1;
    std::vector<CCurvePieceNode> CurvePieces;
    // The segments built, by the absolute index of their start points (a few of a path's
    // at most, where notches and measures asked for them).
    struct CKeptSegment {
        int index = 0;
        std::unique_ptr<CCurveSegment> segment;
    };
    std::vector<CKeptSegment> CurveSegments;
    // Curve objects of dropped caches, built again in place rather than allocated anew.
    std::vector<std::unique_ptr<CCurvePiece>> SparePieces;
    std::vector<std::unique_ptr<CCurveSegment>> SpareSegments;
    int DrawEnabled = 0;
    int BoundsValid = 0;
    int CacheOnly = 0;
    int WorldOutput = 0;
    int SampledCurves = 0;
    platform::Surface* LiveWindow = nullptr;
    platform::DC* LivePaintDC = nullptr;   // set by DrawWholeLiveOn for its one drawing
    const CDeviceMapping* View = nullptr;  // null: the board's
    CDrawTarget* Target = nullptr;
    int Closed = 0;
    int StartIndex = 0;
    int EndIndex = 0;
    double CurveStep = 0.0;
    CBoundsBox Bounds;
    // The device calls of the path's last drawing into a view, null until it is drawn
    // (not copied with the path).
    std::unique_ptr<CPathDeviceCalls> ViewCalls;
    // The point marks of the last walk over the path's points on the board (not copied).
    std::unique_ptr<CPathMarkCalls> ViewMarks;

private:
    // Per point: the CurvePieces entry built last from it, -1 when none starts there (so
    // a run asked for the first time is built without searching every cached one).
    std::vector<int> PieceSlots;
    // The slots worked out again from CurvePieces for the present point count.
    void RebuildPieceSlots();
    // The cached piece of the run, or null; a piece to build into; a built piece kept.
    CCurvePiece* FindCurvePiece(int from, int to);
    std::unique_ptr<CCurvePiece> TakeSparePiece();
    CCurvePiece* KeepCurvePiece(std::unique_ptr<CCurvePiece> piece, int from, int to);
    // n points, every per-point value 0, no curve segments cached.
    void Allocate(int n);
    // Built segments go to the spares; every slot becomes null.
    void RecycleSegments();
    void BuildFromContour(const Ccont& contour, const CContourPoint* start, const CContourPoint* end,
                          int size, int secondSize, int twoSizes, const CPathOptions& options);
    void ApplyOptions(const CPathOptions& options);
    // A path of count points; fill(view, i, x, y) gives point i's world position.
    template <class Fill>
    static std::unique_ptr<CContourPath> FromArrays(int count, int closed, const int* curveFlags,
                                                    const uint8_t* gradeFlags, const CPathOptions& options,
                                                    Fill fill);
    void PlotPass(const std::vector<struct CPlotNotchCut>& notches, int from, int to, CDrawTarget& target,
                  int direction);
    Cpoint_type PlotPointOnSegment(int segment, double chordDistance);
    // A curve run while plotting: evenly sampled in its parameter through the smoothing filter.
    void PlotCurveRun(CCurvePiece& piece, int f, int g, int innerStart, int innerEnd);
    void CopyFrom(const CContourPath& source);
    // Drawing helper (ContourPathDraw.cpp).
    void DrawCurveRun(int f, int g, int checkVisibility, CContourPath* basePath, int innerStart,
                      int innerEnd);
    // The run from corner f to corner g as samples (world points).
    void SampleCurveRun(int f, int g, std::vector<Cpoint_type>& points);
    void EmitSamples(CCurvePiece& piece, CCurvePiece* stepSource, int firstNode, int lastNode, int f,
                     const SampleOut& out);
    int PrevDevX = 0;
    int PrevDevY = 0;
};

// Decides which point markers a path shows in a view and which of them are grade points.
// Path indices are the owner's point indices (its paths start at its first point).
class CPathMarkerOwner {
public:
    virtual ~CPathMarkerOwner() = default;
    // 1 when the marker of the point shows at the size; `distance` is the view's
    // MarkerDistance.
    virtual int ShowsMarker(int size, int index, double distance) const = 0;
    virtual int IsGradePointAt(int index) const = 0;
};

// The marker owner of a contour: while a comparison size is chosen for the graded
// display, only points that move more than the marker distance (in x or y) between the
// shown size and the comparison size show.
class CContourMarkerOwner : public CPathMarkerOwner {
public:
    explicit CContourMarkerOwner(const Ccont& contour, int comparisonSize = -1)
        : contour(contour), comparisonSize(comparisonSize)
    {}
    int ShowsMarker(int size, int index, double distance) const override;
    int IsGradePointAt(int index) const override;

private:
    const Ccont& contour;
    int comparisonSize;  // negative: none chosen
};

// Preview paths of pieces: copied and deleted here.
CContourPath* ClonePreviewPath(const CContourPath& path);
// Frees the curve pieces and paths kept from dropped paths for the next ones (this thread's).
void ReleaseRecycledCurvePieces();
// A dropped size path is kept with the room of its arrays for the next one built (a change
// drops every size's path and builds them again); a path kept, cleared, or null.
CContourPath* TakeRecycledPath();
void RecyclePath(CContourPath* path);
void DestroyPreviewPath(CContourPath* path);

// Slot access of the per-size caches clamped to the last element.
class CContourPathArray;
CContourPath* ObArrayElementAtClamped(const CContourPathArray& array, int index);

// Further preview paths of the current tool; span drags move them along (not owned).
std::vector<CContourPath*>& ToolPreviewPaths();
double PointRecordDistance(const Cpoint_type& a, const Cpoint_type& b);
Cpoint_type PointRecordSum(const Cpoint_type& a, const Cpoint_type& b);
