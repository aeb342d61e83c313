#pragma once
// An arc: a circle piece inside a piece with a centre and an opening per size and one
// radius for all sizes. It holds no graded positions: the centre is a table of absolute
// places and the opening a table of two angles, one entry per size.
//
// Angle order. The arc runs counter-clockwise from the start angle to the end angle.
// Every operation that sets angles keeps the end angle not below the start angle and at
// most one turn above it (the end gains or loses whole turns), so the numbers always
// describe the arc that is drawn: the contour made from the arc, the distance test and the
// path pieces step from the start angle up to the end angle.
//
// Stepping through the arc's points (selection 1 the centre, 2 the start point, 3 the end
// point): forward centre, start, end, centre again; backward the other way round; from no
// selection forward gives the centre and backward the end point.

#include <vector>

#include "misc/Point.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/PlaneGeometry.h"

class CSpecialData;
class CspContour;
struct CPathPieceNode;
struct RigidTransform;
struct CDoubleLine;

class CspArc : public Cspecial_list {
public:
    // count sizes from the arrays (at least one; null arrays give zeros).
    CspArc(const double* cx, const double* cy, double radius, const double* start, const double* end,
           int count, CListNode* previous, int code, const std::string& movieName, int layer,
           const std::string& name);
    // From a record: one size.
    explicit CspArc(const CSpecialData& data);

    int GetSpecialKind() const override { return SpecialKindArc; }
    double GetRadius() const { return radius; }
    // Values of a size, cut to the last size held (negative: the base size).
    int ClampSize(int size) const;
    Cpoint_type CentreAt(int size) const;
    double StartAngle(int size) const { return start[size_t(ClampSize(size))]; }
    double EndAngle(int size) const { return end[size_t(ClampSize(size))]; }
    Cpoint_type StartPoint(int size) const;
    Cpoint_type EndPoint(int size) const;
    CDoubleLine GetEndPoints(int size) const;
    // The arc at a size as monotone arc pieces (split at the quarter turns); the caller
    // frees the chain with FreePathPieceList.
    CPathPieceNode* GetPathPieces(int size) const;
    CSpecialData& GetSpecialData(CSpecialData& data, int size) const;
    void SelectNextPoint(bool forward);
    CspContour* ToContour() const;

    void ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size,
                       int flag) override;
    void CopySizeGrading(int target, int source) override;
    void Flip(int mirrorY, int aboutBase, int unused, int size, int keepRuleLinks) override;
    void Scale(double sx, double sy, int baseOnly) override;
    // Only the radius: the centres keep their places.
    void ScaleBy(double sx, double sy, int size) override;
    int IsEqual(const Cspecial_list* other, double dx, double dy) const override;
    // The arrays follow the count: new sizes repeat the last one held.
    void SetSizeCount(int count) override { Resize(count, sizeCount - 1); }
    int GetSizeCount() const override { return sizeCount; }
    Cspecial_list* Clone(int flag) const override;
    void AddSizes(int count) override;
    void Mirror(int mirrorY, double a, double b) override;
    Cpoint_type GetPointPosition(Cpoint_type& out, int size, int pointNumber) const override;
    void CopyGradingFrom(const Cspecial_list& source, int size, int absolute) override;
    void CopyGradingFrom(const Cspecial_list& source) override;
    void InsertSizes(int at, int count) override;
    void Move(double dx, double dy, int size, int flag) override;
    CContourPath* CreateOutline(int size) override;
    void GetScreenRect(CViewTransform& transform, platform::Rect& rect, int size) override;
    void GetCanvasRect(platform::Rect& rect, int size) override;
    void GetExtents(int size, double& x0, double& y0, double& x1, double& y1) override;
    void Rotate(double angle, double px, double py, int size, int a, int b, int c) override;
    Cpoint_type HitTestPoint(Cpoint_type& out, int size, const Cpoint_type& point, int& pointNumber) override;
    Cpoint_type GetAnchor(Cpoint_type& out, int size, int flag) const override;
    void ReorderSizes(const std::vector<int>& map) override;
    void PasteGrading(const CPointPosition& grading, int pasteX, int pasteY, int pointNumber) override;
    void ReverseDirection() override {}
    void Save(FILE* file, int size, int a, int b) override;
    void SavePosition(FILE*) override {}
    int LoadPosition(FILE*) override { return 1; }
    void MirrorAcrossLinePerSize(const CGradedValueArray& x1, const CGradedValueArray& y1,
                                 const CGradedValueArray& x2, const CGradedValueArray& y2) override;
    void DeleteSize(int size) override;
    double DistanceTo(double x, double y, int size) const override;
    Cspecial_list* ConvertToContour() const override;
    int IsGradable() const override { return 1; }
    int CollectPositions(std::vector<CPointPosition*>&, int) override { return 0; }
    void ShiftPerSize(const double*, const double*, const double*, const double*) override {}
    void RotatePerSize(const double*, const double*, const double*, const double*, const double*,
                       const double*) override
    {}
    void ApplyTransform(const RigidTransform& t);

private:
    // Brings the end angle of a size to within one turn above the start angle.
    void OrderAngles(int size);
    // The opening of a size mirrored: start d - end, end d - start (d pi or 2 pi).
    void MirrorOpening(int size, double d);
    // Grows the tables to count entries, new ones copying `from`.
    void Resize(int count, int from);

    int sizeCount = 1;
    std::vector<double> cx, cy;
    double radius = 0.0;
    std::vector<double> start, end;
};
