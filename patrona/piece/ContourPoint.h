#pragma once
// A contour point: a graded position with seam-allowance values, a chain of objects
// hung on it (axes and darts), the notches placed relative to it and two texts. Also
// the abstract base of the attached objects and the notch array a point owns.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "misc/Point.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ListNode.h"

class Ccont;
class Celement;
class CContourPoint;
class Cnotch;
class CExportBlock;

// Base of the objects hung on a contour point (piece axes, darts). The chain is owned
// by whoever owns the point; see Ccont::RemovePoint.
class CAttachedObject : public CListNode {
public:
    explicit CAttachedObject(CListNode* before = nullptr);
    CAttachedObject(const CAttachedObject& source);
    ~CAttachedObject() override;

    int GetId() const { return id.GetId(); }
    void SetId(int value) { id.SetId(value); }
    int GetPlotPen() const { return plotPen; }
    void SetPlotPen(int pen) { plotPen = pen; }
    const std::string& GetName() const { return name; }
    void SetName(const std::string& text) { name = text; }
    int IsSelected() const { return selected; }
    CAttachedObject* GetNextAttached() const { return static_cast<CAttachedObject*>(GetNext()); }

    virtual CAttachedObject* Clone(CListNode* before) const = 0;
    virtual void Rotate(double angle, double cx, double cy, int size, int flag) = 0;
    virtual void Mirror(int axis, int secondSet) = 0;
    virtual void Scale(double fx, double fy, int flag) = 0;
    virtual void SetSelected(CContourPoint* anchor, Ccont* contour, int on, int noRedraw) = 0;
    virtual void MirrorPerSize(std::span<const double> x1, std::span<const double> y1,
                               std::span<const double> x2, std::span<const double> y2);
    virtual void Reserved(int, int, int, int) {}
    virtual void SyncSizeCount() = 0;
    virtual void CopySizeFrom(const CAttachedObject& source, int size) = 0;
    virtual Cpoint_type GetPosition(int size) const = 0;
    // The position of GetPosition and its distance to (x, y).
    virtual Cpoint_type GetPositionDistance(int size, double& distance, double x, double y) const;
    // The object's point nearest (x, y); the base answers its position at the size.
    virtual void NearestPointTo(const Ccont& contour, const CContourPoint& anchor, int size, double x,
                                double y, double& outX, double& outY) const;
    virtual double DistanceTo(const Ccont& contour, const CContourPoint& anchor, int size, double x,
                              double y) const = 0;
    // The export form; the screen and output forms are the output layer's
    // (output/AttachedDrawing.h), by kind.
    virtual void ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size,
                               CContourPoint& anchor, const Ccont& contour);
    // The signed number of contour steps from the anchor to the object's end (0: none).
    virtual int GetSpan() const { return 0; }
    virtual void SetSpan(int) {}
    // Darts go round with their own point; axes only change their span.
    virtual int IsDart() const { return 0; }
    virtual void IncreaseSpan(int n) = 0;
    virtual int DecreaseSpan(int n) = 0;
    virtual int ContainsPoint(const CContourPoint* point, const CContourPoint& anchor, const Ccont& contour,
                              int innerOnly, const CContourPoint* second) const = 0;
    virtual void MoveBy(double dx, double dy, int size, int flag) = 0;
    virtual void ReverseDirection() = 0;
    virtual int GetEndPositions(int size, double& x1, double& y1, double& x2, double& y2,
                                const Ccont& contour, const CContourPoint& anchor) const = 0;
    virtual void ScaleUniform(double factor);
    virtual void ShiftPerSize(std::span<const double> dx, std::span<const double> dy,
                              std::span<const double> dx2, std::span<const double> dy2) = 0;
    virtual void RotatePerSize(std::span<const double> angles, std::span<const double> angles2,
                               std::span<const double> cx, std::span<const double> cy,
                               std::span<const double> cx2, std::span<const double> cy2) = 0;
    virtual int IsEqual(const CAttachedObject* other) const = 0;

protected:
    CUniqueId id;
    int plotPen = -1;
    std::string name;
    int selected = 0;
};

// The notches of a contour point. Owns its notches; every notch stores its position
// in the array (-1 while in none) and every operation keeps that equal to the position.
class CNotchArray {
public:
    CNotchArray() = default;
    CNotchArray(const CNotchArray&) = delete;
    CNotchArray& operator=(const CNotchArray&) = delete;
    ~CNotchArray();

    int GetSize() const { return static_cast<int>(items.size()); }
    int GetCount() const { return GetSize(); }
    Cnotch* GetAt(int index) const;
    Cnotch*& ElementAt(int index) { return items.at(static_cast<size_t>(index)); }
    Cnotch* operator[](int index) const { return GetAt(index); }

    int Add(Cnotch* notch);
    void InsertAt(int position, Cnotch* notch, int n = 1);
    void InsertArrayAt(int position, CNotchArray& other);
    // Takes the notches out without deleting them; returns the new size.
    int RemoveAt(int position, int n = 1);
    void MoveAllTo(CNotchArray& destination);
    void DeleteAll();
    // Appends n sizes to the first-set block of every notch.
    void ExtendSizes(int n);

    std::vector<Cnotch*>::const_iterator begin() const { return items.begin(); }
    std::vector<Cnotch*>::const_iterator end() const { return items.end(); }

private:
    void Renumber(int from);
    std::vector<Cnotch*> items;
};

// Aligned to 32 so that the members a walk over every point reads share a cache line
// (see the members); the points themselves come from a pool of equal slots, whose huge
// pages a large design's points fill in the order they are made (final: every point is
// one slot's size).
class alignas(32) CContourPoint final : public CPointPosition {
public:
    static void* operator new(std::size_t n);
    static void operator delete(void* p, std::size_t n);
    // Null when memory runs out; the second frees a point of this class whose
    // construction failed after that form made it.
    static void* operator new(std::size_t n, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;

    CContourPoint();
    CContourPoint(double x, double y, int tagA, int tagB);
    // Deep copy; the attached chain and the notches may be left out.
    CContourPoint(const CContourPoint& source, int withoutAttached = 0, int withoutNotches = 0);
    CContourPoint& operator=(const CContourPoint&) = delete;
    ~CContourPoint() override;

    // Every member to its default, the grading to SizeCount zero deltas (and the second
    // set's when it is on).
    void Reset();

    // Changes with every change, in any contour point, of what its mark on the board
    // shows beside its place (its kind, selection, seam width, attached objects, index,
    // rule numbers, rule link and name) or of which notches it carries, and with every
    // point made: while it stays, what was read from those members of a contour's points
    // still holds for the same points.
    static uint64_t MarkStateStamp()
    {
        return markStates.load(std::memory_order_relaxed) + CPointRuleNames::LinkStamp();
    }

    int GetIndex() const { return index; }
    void SetIndex(int value)
    {
        if (index != value) {
            index = value;
            NoteMarkState();
        }
    }
    int IsSelected() const { return selected; }
    CContourPoint* SetSelected(int flag)
    {
        if (selected != flag) {
            selected = flag;
            NoteMarkState();
        }
        return this;
    }
    void SetGradePoint(int flag) override
    {
        if (gradePoint != flag)
            NoteMarkState();
        CPointPosition::SetGradePoint(flag);
    }
    int GetWorkMark() const { return workMark; }
    void SetWorkMark(int flag) { workMark = flag; }
    // Set by the trace segments tool on points it takes over; a copy starts without it.
    int GetTraceMark() const { return traceMark; }
    void SetTraceMark(int flag) { traceMark = flag; }
    // Set on a point made where a cut crossed an outline: it is graded by interpolation
    // when the built piece is finished, then made a grade point. A copy starts without it.
    int GetPendingGradePoint() const { return pendingGradePoint; }
    void SetPendingGradePoint(int flag) { pendingGradePoint = flag; }
    int GetTagA() const { return tagA; }
    int GetTagB() const { return tagB; }
    double GetSeamWidth() const { return seamWidth; }
    void SetSeamWidth(double w)
    {
        if (!(seamWidth == w))
            NoteMarkState();
        seamWidth = w;
    }
    double GetCornerParam() const { return cornerParam; }
    void SetCornerParam(double v) { cornerParam = v; }
    int GetSeamFlag() const { return seamFlag; }
    void SetSeamFlag(int v) { seamFlag = v; }
    // The seam flag is the taper flag: the segment's width runs from this point's width
    // to its end width.
    int GetSeamOption() const { return seamFlag; }
    void SetSeamOption(int v) { seamFlag = v; }
    int HasSecondSeamWidth() const { return hasSecondWidth; }
    void SetHasSecondSeamWidth(int v) { hasSecondWidth = v; }
    double GetSecondSeamWidth() const { return secondSeamWidth; }
    void SetSecondSeamWidth(double w) { secondSeamWidth = w; }
    CAttachedObject* GetFirstAttached() const { return attached; }
    CContourPoint* SetFirstAttached(CAttachedObject* object)
    {
        if (attached != object) {
            attached = object;
            NoteMarkState();
        }
        return this;
    }
    int GetRuleNo1() const { return ruleNo1; }
    void SetRuleNo1(int v)
    {
        if (ruleNo1 != v) {
            ruleNo1 = v;
            NoteMarkState();
        }
    }
    int GetRuleNo2() const { return ruleNo2; }
    void SetRuleNo2(int v)
    {
        if (ruleNo2 != v) {
            ruleNo2 = v;
            NoteMarkState();
        }
    }
    // The seam corner code (SeamCornerCode, 100 to 109).
    int GetCornerCode() const { return cornerType; }
    void SetCornerCode(int code) { cornerType = code; }
    int GetCornerType() const { return cornerType; }
    CContourPoint* SetCornerType(int type)
    {
        cornerType = type;
        return this;
    }
    const std::string& GetName() const { return pointName; }
    void SetName(const std::string& text)
    {
        if (pointName != text) {
            pointName = text;
            NoteMarkState();
        }
    }
    const std::string& GetMovieName() const { return movieName; }
    void SetMovieName(const std::string& text) { movieName = text; }
    CNotchArray& GetNotches() { return notches; }
    const CNotchArray& GetNotches() const { return notches; }
    int IsCurvePoint() const { return IsCurve(); }
    // First-set grade steps at a size.
    double GetGradeDX(int size) const { return GetDX(size); }
    double GetGradeDY(int size) const { return GetDY(size); }
    void SetGradeDX(int size, double value) { SetDX(size, value); }
    void SetGradeDY(int size, double value) { SetDY(size, value); }

    // Brings the position and every notch to the current size counts.
    void SyncSizes() override;
    // Grows the position and every notch by count sizes (while the table has room).
    void AppendSizes(int count);
    void DeleteNotches() { notches.DeleteAll(); }
    // Deletes the chain of attached objects and clears the head.
    void DeleteAttached();
    // Equal up to the shift (dx, dy): position, seam values, attached objects, rule
    // numbers, name (ignoring case) and notches.
    int IsSameAs(const CContourPoint& other, double dx, double dy) const;
    using CPointPosition::IsSameAs;

    // Design record of the position followed by the notches' per-size records.
    void Save(FILE* file) const override;
    int Load(FILE* file) override;

private:
    friend class CNotchArray;
    // A plain increment, not a locked one: renumbering a long contour changes thousands of
    // indexes, and only the thread that edits the design and paints it reads the stamp.
    static void NoteMarkState()
    {
        markStates.store(markStates.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    static inline std::atomic<uint64_t> markStates{0};
    void CopyAttachedFrom(const CContourPoint& source);
    void CopyNotchesFrom(const CContourPoint& source);

    // The id (the position's last member), the index, the attached chain's head and the
    // notches' bounds fill the 32 bytes from offset 416, which the class's alignment keeps
    // within one cache line: a walk that renumbers every point and looks for the few
    // carrying notches or attached objects reads one line of each point (and one page
    // for every few thousand points, the pool's huge pages).
    int index = -1;
    CAttachedObject* attached = nullptr;
    CNotchArray notches;
    int selected = 0;
    int workMark = 0;
    int traceMark = 0;
    int pendingGradePoint = 0;
    int tagA = 0;
    int tagB = 0;
    int cornerType = 0;
    double seamWidth = 0.0;
    double cornerParam = 0.0;
    int seamFlag = 0;
    int hasSecondWidth = 0;
    double secondSeamWidth = 0.0;
    int ruleNo1 = 0;
    int ruleNo2 = 0;
    std::string movieName;
    std::string pointName;
};

// Point flags as free functions, for the operations that take them as callbacks.
inline int PointIsSelected(const CContourPoint& point) { return point.IsSelected(); }
inline int PointIsCurve(const CContourPoint& point) { return point.IsCurvePoint(); }
inline int PointIsGraded(const CContourPoint& point) { return point.IsGradePoint(); }
inline void PointSetCurve(CContourPoint& point, int flag) { point.SetCurve(flag); }
// A clone of an attached object that hangs in no chain yet.
inline CAttachedObject* CloneAttachedObject(const CAttachedObject& object) { return object.Clone(nullptr); }
// The position of a graded point at a size of a set, as a point.
inline Cpoint_type PositionAt(const CPointPosition& point, int size, bool secondSet = false)
{
    double x = 0.0, y = 0.0;
    point.GetXYAtSize(size, &x, &y, nullptr, secondSet);
    return {x, y};
}
// The position the point stores: PositionAt the base size, to the bit.
inline Cpoint_type BasePosition(const CPointPosition& point) { return {point.GetX(), point.GetY()}; }
// Straight distance of two points at the base size, and at a size of a set.
inline double BaseDistance(const CPointPosition& a, const CPointPosition& b)
{
    return Distance(BasePosition(a), BasePosition(b));
}
inline double DistanceAtSize(const CPointPosition& a, const CPointPosition& b, int size,
                             bool secondSet = false)
{
    return Distance(PositionAt(a, size, secondSet), PositionAt(b, size, secondSet));
}
