#pragma once
// A contour of a piece: an ordered list of points through which its outline runs as
// straight segments and cubic Bezier curves. The segment from a point to the next is
// a curve when either end is a curve point; its handles are stored relative to their
// points and are derived data: every change of the points sets the changed flag, and
// Refresh recomputes the handles (for every shown size) before curves are used.
//
// Navigation is cyclic: the point after the last is the first, open or closed.

#include <vector>

#include "datrix/GenString.h"
#include "datrix/GeometryArray.h"
#include "datrix/Line.h"
#include "datrix/PointType.h"
#include "datrix/Segment.h"

class CAllData;
class CButtn;
class CLineArray;
class CSizeT;

struct ContourStretchWork;  // a curved stretch's nodes and work arrays (ContourGrade.cpp)

class CContour : public CGeometryArray {
public:
    static constexpr double kFlatness = 0.005;        // twice a triangle area
    static constexpr double kCoincidence = 1e-5;      // chain stretching
    static constexpr double kLengthAccuracy = 0.001;  // curve lengths
    static constexpr double kLengthStepFloor = 0.0005;
    static constexpr double kThird = 0.3333333333333;  // the curve length's own third
    static constexpr double kShortSegment = 0.0001;    // straight segment handles

    explicit CContour(CContour* source = nullptr);
    explicit CContour(ObjectType kind);
    CContour(const CContour& source);
    // Deep: points re-created by this contour's factory with the source's ids; then
    // name, number, closed, changed, attribute, layer, segments and texture. The hit
    // fields and the scratch objects stay.
    CContour& operator=(const CContour& source);
    ~CContour() override;

    int CreateFromChain(CContour* source, int& first, int& last);

    // ---- points ----
    CPointInfo* GetP(int i) const { return static_cast<CPointInfo*>(CPointrArray::GetAt(i)); }
    CButtn* GetButton(int i) const;
    CPointType* GetPoint(int i) const { return static_cast<CPointType*>(CPointrArray::GetAt(i)); }
    CGeometry* CreateNewGeometry(CGeometry* source, ObjectType type) override;
    // A full-format record's points without grading or a name are made and read
    // straight from the stream's window, each in one step (the others, and a derived
    // contour's, as LoadItem reads them).
    void LoadItems(int count, CGenFile& f) override;
    // A notch's end of its cut, which its record keeps, worked out before it is written.
    void StoreItem(int i, CGenFile& f) override;
    // Appends a copy of source (a point for the point kinds; a button or nothing for
    // the point group) and returns it; null when the kind takes no such point.
    CPointType* AddPoint(CGeometry* source);
    // Sets the changed flag and the point's index. Final: ResetIndexes does the same
    // for every point in one loop.
    void ResetItemIndex(int i) final;
    void ResetIndexes() override;
    // Destroys the points (and the segments) only when the contour owns them.
    void DeleteAll() override;
    // Destroys the points whether or not the contour owns them; the segments stay.
    virtual void Clear();

    // ---- flags and fields ----
    int GetChanged() const { return m_changed; }
    void SetChanged(int changed) { m_changed = changed; }
    const CGenString& GetName() const { return m_name; }
    void SetName(const CGenString& name) { m_name = name; }
    int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }
    int GetLayer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    int GetAttribute() const { return m_attribute; }
    void SetAttribute(int code) { m_attribute = code; }
    int IsClosed() const { return m_closed; }
    void SetClosed(int closed)
    {
        m_closed = closed;
        m_changed = 1;
    }
    // Kinds 200, 210, 220 and 235 hold contour points; 230 holds buttons.
    int HoldsContourPoints() const
    {
        switch (m_objectType) {
        case OBJ_CONTOUR_OUTER:
        case OBJ_CONTOUR_SEAM:
        case OBJ_CONTOUR_INTERNAL:
        case OBJ_CONTOUR_LINE: return 1;
        default: return 0;
        }
    }

    CPointInfo* GetHitStart() const { return m_pHitStart; }
    CPointInfo* GetHitEnd() const { return m_pHitEnd; }
    void SetHitSegment(CPointInfo* start, CPointInfo* end)
    {
        m_pHitStart = start;
        m_pHitEnd = end;
    }
    CPointInfo& GetHitPoint() { return m_hitPoint; }
    double GetHitParameter() const { return m_hitParameter; }

    CSegArr& GetSegArr() { return m_segments; }
    const CSegArr& GetSegArr() const { return m_segments; }
    CSegment& GetEdge() { return m_edge; }
    // Scratch points: 0-2 grading work, 3-4 spare, 5 the texture offset.
    CPointType& GetWorkPoint(int i) { return m_work[i]; }
    CPointType& GetTextureOffset() { return m_work[kTextureOffset]; }
    double GetTextureScale() const { return m_textureScale; }
    void SetTextureScale(double scale) { m_textureScale = scale; }
    CLine& GetScratchLine() { return m_line; }

    // ---- navigation (cyclic; null for a point that is not in this contour) ----
    CPointType* GetNextPoint(CPointType* p) const;
    CPointType* GetPrevPoint(CPointType* p) const;
    CPointInfo* GetNextPoint(CPointInfo* p) const;
    CPointInfo* GetPrevPoint(CPointInfo* p) const;
    CPointInfo* GetNextGradePoint(CPointInfo* p, int stopAtSegmentEnd);
    CPointInfo* GetPrevGradePoint(CPointInfo* p);
    CPointInfo* GetNextFlagPoint(CPointInfo* p, unsigned long flag);
    // Index of p in this contour, or -1.
    int IndexOf(const CQRObject* p) const;
    // The same by address alone: p is never looked at, so it may be stale.
    int FindSlot(const void* p) const;

    // ---- ids and the document's map ----
    void ResetIDs() override;
    void SetAllIds(CAllData* doc);
    void RemoveFromMap(CAllData* doc);
    void AddRemoveFromMap(CAllData* doc, int remove) override;
    void AddSegmentsToMap(CAllData* doc, int remove);

    // ---- segments ----
    CSegment* AddSegment(CSegment& s);
    int RemoveSegment(CSegment* s, CAllData* doc);
    CSegment* GetSegmentByIndexs(int i, int j);
    void BeginEdge(int atStart);
    void EndEdge(int atStart);
    void MarkSegPoints();

    // ---- point data ----
    void SetNotchSeamDataByPrevPt();
    // Whether a point of the outline is a notch.
    bool HoldsNotches() const;
    void SetTextureCoords(CPointType* offset, double scale);

    // ---- storage: the data part of the contour's array record ----
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;

    // ---- grading and refresh ----
    void Refresh(int withGrading);
    // The handles of the curved stretch from corner point a to corner point b in one
    // size (null: the base positions); a == b runs once around the contour.
    void Refresh(int a, int b, CSizeT* size);
    void CalcGrade();
    // How P moves when A moves by dA and B by dB (x and y only).
    void Grade(CPointType* A, CPointType* B, CPointType* P, const CPointType& dA, const CPointType& dB,
               CPointType& out);
    void Grade(CPointType* A, CPointType* B, CPointType* P);
    void MoveIntermediatePoints();
    void MovePoint(CQRObject* point, CPointType& offset, int withNeighbours) override;
    void MoveToDCM() override;
    void ChangeBaseSize(CSizeT* newBase) override;

    // ---- curves ----
    static void GetBezier(CPointType* a, CPointType* b, PointXYZ bez[4], CSizeT* size);
    static void SubdivideBezierAtMiddlePoint(const PointXYZ bez[4], PointXYZ left[4], PointXYZ right[4]);
    // Twice the signed area of the triangle p, a, b (positive counter-clockwise).
    static double AreaPtLine(const PointXYZ& p, const PointXYZ& a, const PointXYZ& b);
    static int IsFlat(const PointXYZ bez[4]);
    // Length of a cubic Bezier by step-halving Simpson's rule.
    static double BezierLength(const PointXYZ bez[4]);

    // ---- hit tests and searches ----
    int HitTestSegment(CPointInfo& a, CPointInfo& b, const CPointType& p, double& tolerance);
    int HitTestBezier(const CPointType& p, PointXYZ bez[4], double& tolerance, double& parameter);
    int HitTestContour(const CPointType& p, double& tolerance, int from, int to, int toGradePoints);
    CQRObject* FindGeometryByDist(const CPointType& p, double& distance, CGeometry* skip,
                                  unsigned int filter) override;
    CPointType* FindAnyPointByDist(const CPointType& p, double& distance, CGeometry* skip);
    CPointType* FindGradePointByDist(const CPointType& p, double& distance, CGeometry* skip, int notOff);
    CPointType* FindPointByDistToLine(CLine* line, double& distance) override;
    int DistPtToCont(CPointInfo& p, double& d);

    // ---- intersections ----
    int IntersectLine(CLine* line, CPointType& out, int straightOnly);
    int IntersectLine(CLine* line, CContour* result);
    static int IntersectBezier(PointXYZ bez[4], CLine* line, CPointType& out, CDblRect& limits);

    // ---- lengths and sorting ----
    double Length(int i);
    double Length(int from, int to);
    int IndexesReversed(int a, int b);
    int GradePointsAdjacent(int a, int b);
    void SetDistBetPt(CPointInfo* from, CPointInfo* to);
    void SortByChord();
    void SortByCoord(int byX);

    // ---- area and orientation ----
    double Area();
    int SetCW(int cw);
    void Reverse() override;
    int PointInContour(const CPointType& p);

    // ---- extent and rigid moves ----
    CDblRect GetMinMax() override;
    void InflateMinMaxRect(CDblRect& r) override;
    void Move(const CPointType& d) override;
    void Transform(CTransformT& t) override;
    int FastCopy(double* xs, double* ys, int toArrays);
    void OffsetChain(int from, int to, const CPointType& d);

    // ---- chain operations (the stretch from point from forward to point to) ----
    void AllignChain(int from, int to);
    void Bulge(int from, int to, double amount);
    void MoveByBulge(int from, int to, double amount);
    void Extend(int from, int to, double amount, int);

    // ---- point editing (ContourEdit.cpp): a changed point list marks the contour
    // changed; InsertPoint refreshes it at once ----
    static constexpr double kBackTrack = 0.01;  // twice a triangle area
    static constexpr double kAlignment = 0.05;  // aligned grade points
    static constexpr double kMinAlignedDistSq = 0.1;

    // A new point made from source between the neighbours prev and next, graded like
    // prev; null when this kind of contour takes no such point.
    CQRObject* InsertPoint(CQRObject* source, CQRObject* prev, CQRObject* next);
    // Destroys the points from index from forward to index to (one point when they
    // are equal); nothing when the range would cover every point. Segments and the
    // document's id map keep no pointer to a destroyed point.
    void RemovePoints(int from, int to);
    void SwapPoints(CPointInfo* a, CPointInfo* b);
    int RemovePtOnPt();
    int SwapNonCWPoints();
    void RemoveEqualPoints(CAllData* doc);
    int RearrangePoints(int count, CPointType* a, CPointType* b, double step);
    int AddPoints(double step, int from, int to);
    int AddPointsToNonStitchSegs(double step);
    void AddLine(CAllData* doc, CLineArray* lines, CLine* line, CPointType* p1, CPointType* p2);
    int AddLinesAuto(CAllData* doc, CLineArray* lines);

private:
    // Point editing helpers: a removed point's successor takes its place in the
    // segments (and in the dimensions of the document); destroyed points leave the
    // hit fields, the segments and the id map.
    void RedirectPoint(CPointType* from, CPointType* to, CAllData* doc);
    void DestroyPoints(const std::vector<CQRObject*>& gone, CAllData* doc);

    static constexpr int kTextureOffset = 5;

    int Count() const { return GetSize(); }
    int Next(int i) const { return i + 1 < Count() ? i + 1 : 0; }
    int Prev(int i) const { return i > 0 ? i - 1 : Count() - 1; }
    // The contour point at i for the point kinds, null for buttons (inline: the
    // refresh asks for every point of every size).
    CPointInfo* InfoAt(int i) const { return HoldsContourPoints() ? GetP(i) : nullptr; }
    int CurveAt(int i) const
    {
        const CPointInfo* p = InfoAt(i);
        return (p && p->GetCurvePoint()) ? 1 : 0;
    }
    bool IsCurveSegment(int i) const { return CurveAt(i) || CurveAt(Next(i)); }
    void RefreshIfChanged()
    {
        if (m_changed)
            Refresh(1);
    }
    // Forgets hit ends that are points of this contour (before they are destroyed).
    void ForgetOwnHitPoints();
    int IntersectRange(CLine* line, CPointType& out, int straightOnly, int from, int end);
    // The size list that Refresh and CalcGrade work with, or null.
    CSizeList* DocSizes() const;
    void StraightHandles(int a, int b, CSizeT* size);
    // A curved stretch's nodes in one size, gathered for its handles (false: the
    // stretch does not lie on this contour's points).
    bool GatherStretch(int a, int b, CSizeT* size, ContourStretchWork& w) const;
    // Refresh(a1, b1, size) and Refresh(a2, b2, size) of two stretches apart from
    // each other, their spline solves run side by side.
    void RefreshPair(int a1, int b1, int a2, int b2, CSizeT* size);
    int HitTestBezierAt(const CPointType& p, const PointXYZ bez[4], double& tolerance, int depth);
    static int IntersectBezierAt(const PointXYZ bez[4], CLine* line, CPointType& out, CDblRect& limits,
                                 int depth);
    void RotateAbout(const CPointType& base, double angle);

    int m_changed = 1;
    CGenString m_name;
    int m_number = 0;
    int m_layer = 0;
    int m_attribute = 0;
    int m_closed = 0;
    CPointInfo* m_pHitStart = nullptr;  // not owned
    CPointInfo* m_pHitEnd = nullptr;    // not owned
    CPointInfo m_hitPoint;
    double m_hitParameter = 0.0;
    CSegArr m_segments;
    CSegment m_edge;
    CPointType m_work[6];
    double m_textureScale = 1.0;
    CLine m_line;
};

// Handles of one curved stretch computed on plain node arrays: nodes first..last are
// consecutive contour points (periodic stretches carry two extra nodes at each end).
// Writes, for every node k in [first, last], the outgoing handle (k < last) and the
// incoming handle (k > first); the other entries are left alone.
void ContourChainHandles(const double* nx, const double* ny, int m, int first, int last, double* vpx,
                         double* vpy, double* vmx, double* vmy);

// Refresh(1) of every contour in contours (each one marked changed first when mark
// is set), the contours shared out over `workers` threads (0: as many as the
// amount of grading is worth, 1: this thread alone). A contour's refresh touches
// its own points and their grade arrays only, so every value comes out the same,
// bit for bit, in any split. An exception from a refresh is passed on after every
// thread has stopped (the one of the contour listed first when several fail).
void RefreshContours(const std::vector<CContour*>& contours, int mark, int workers = 0);
// The threads that RefreshContours(contours, ...) shares them out over by itself.
size_t ContourRefreshThreads(const std::vector<CContour*>& contours);

class CTransformT;

// A light copy of a contour's points and handles in plain arrays, stretched, refreshed
// and measured many times without touching the contour.
class CContourCurveCopy {
public:
    explicit CContourCurveCopy(CContour* contour);

    void Transform(CTransformT& t);  // the linear part only
    void Refresh();
    void RefreshChain(int a, int b);
    double SegmentLength(int i) const;
    double Length(int from, int to) const;
    void SavePositions();
    void RestorePositions();
    void AlignChain(int from, int to);
    void Extend(int from, int to, double amount);

    int GetCount() const { return n; }
    int IsClosed() const { return closed; }

    std::vector<double> x, y;
    std::vector<double> Vpx, Vpy, Vmx, Vmy;
    std::vector<int> curve;

private:
    int Next(int i) const { return i + 1 < n ? i + 1 : 0; }
    void Straight(int a, int b);

    int n = 0;
    int closed = 0;
    bool saved = false;
    std::vector<double> savedX, savedY;
};
