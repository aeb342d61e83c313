#pragma once
// The internal objects that stand at one graded point: buttons and drill holes, circles
// and texts. The base keeps the point in step with the size table, moves, turns and
// scales it, answers its position in a size, and writes the fields that the records of
// all three kinds share.

#include "patrona/grading/PointPosition.h"
#include "patrona/internals/SpecialList.h"

class CSpecialData;

class CspSinglePoint : public Cspecial_list {
public:
    CspSinglePoint(CListNode* previous, int code, const std::string& movieName, int layer,
                   const std::string& name);
    // From a record: code, movie name, layer and name; the position's id (when stored),
    // place and grade angle, and its rule link.
    explicit CspSinglePoint(const CSpecialData& data);
    CspSinglePoint(const CspSinglePoint& source);

    CPointPosition& Position() { return point; }
    const CPointPosition& Position() const { return point; }
    // The point at a size, cut to the last size held (negative: the base size).
    Cpoint_type PositionAt(int size) const;
    int ClampSize(int size) const;

    // Size bookkeeping.
    int GetSizeCount() const override;
    void SetSizeCount(int count) override;
    void AddSizes(int count) override;
    void CopySizeGrading(int target, int source) override;
    void DeleteSize(int size) override;
    void InsertSizes(int at, int count) override;
    void ReorderSizes(const std::vector<int>& map) override;
    void CopyGradingFrom(const Cspecial_list& source) override;
    void CopyGradingFrom(const Cspecial_list& source, int size, int absolute) override;
    void PasteGrading(const CPointPosition& grading, int pasteX, int pasteY, int pointNumber) override;
    int CollectPositions(std::vector<CPointPosition*>& positions, int onlySelected) override;

    // Geometry.
    // size -1 moves every size; another size moves only that size of the chosen set.
    void Move(double dx, double dy, int size, int secondSet) override;
    void Rotate(double angle, double cx, double cy, int size, int secondSet, int, int) override;
    void ShiftPerSize(const double* dx, const double* dy, const double* dx2, const double* dy2) override;
    void RotatePerSize(const double* angles, const double* angles2, const double* cx, const double* cy,
                       const double* cx2, const double* cy2) override;
    // About the origin; baseOnly keeps every size's offset from the base.
    void Scale(double sx, double sy, int baseOnly) override;
    // As Scale of every size, unless skip is set.
    void ScaleBy(double sx, double sy, int skip) override;
    Cpoint_type GetAnchor(Cpoint_type& out, int size, int flag) const override;
    Cpoint_type GetPointPosition(Cpoint_type& out, int size, int pointNumber) const override;
    // No distance test: the caller has made its own; the selection becomes point 1.
    Cpoint_type HitTestPoint(Cpoint_type& out, int size, const Cpoint_type& point, int& pointNumber) override;
    void ReverseDirection() override {}
    void GetScreenRect(CViewTransform& view, platform::Rect& rect, int size) override
    {
        rect = ExtentsRect(&view, size);
    }
    void GetCanvasRect(platform::Rect& rect, int size) override { rect = ExtentsRect(nullptr, size); }
    // The closed outline of the canvas rectangle at a size, in world coordinates.
    CContourPath* CreateOutline(int size) override;
    int IsGradable() const override { return 1; }

    // The point's grading record.
    void SavePosition(FILE* file) override { point.Save(file); }
    int LoadPosition(FILE* file) override { return point.Load(file); }

    bool IsEqualSinglePoint(const Cspecial_list* other, double dx, double dy) const;
    // In a drawn nest of sizes: the point stands within the tolerance of its place in the
    // nest's next size (clamped to the last size unless unclamped; within or at the
    // tolerance with orAt).
    bool StandsStillInNest(int size, bool unclamped, bool orAt) const;

protected:
    // The leading fields of a record at a size (kind, position id, place with the
    // second-set offset) and the trailing ones (movie name, name).
    void SaveRecordHead(FILE* file, int kind, int size, int secondSetSize) const;
    void SaveRecordTail(FILE* file) const;

    CPointPosition point;
};

// A single-point special with one length of its own (a button's size, a circle's radius):
// the length scales by |sx| (else |sy|, else 1) with the point, and mirrors toggle the
// name's flip suffix while the point is mirrored per size keeping its rule link (whose
// mirror mark toggles).
class CspSizedPoint : public CspSinglePoint {
public:
    using CspSinglePoint::CspSinglePoint;
    void Scale(double sx, double sy, int baseOnly) override;
    void ScaleBy(double sx, double sy, int skip) override;
    void Mirror(int axis, double x, double y) override;
    void Flip(int mirrorY, int aboutBase, int unused, int bothSets, int keepName) override;

protected:
    virtual double& Extent() = 0;
    // The square of half side `half` about the point at a size.
    void SquareExtents(int size, double half, double& x0, double& y0, double& x1, double& y1) const;
};
