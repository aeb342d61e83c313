#pragma once
// A dart: a wedge cut into a piece's contour. It hangs in the attached-object chain
// of its start point, reaches its end point by counting contour points, and carries
// its own graded tip (the dart point), so every size has its own dart geometry.
// The start point is never stored: operations receive it with its contour.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "patrona/grading/PointPosition.h"
#include "patrona/piece/ContourPoint.h"

class Ccont;

enum DartDrillMode {
    DartDrillCut = 0,
    DartDrillDraw = 1,
    DartDrillDrill = 2,
    DartDrillAux = 3,
    DartDrillNone = 9
};

// Arguments of the dart constructor from values.
struct CDartRecord {
    CGradedValueArray x;  // absolute per-size positions of the dart point
    CGradedValueArray y;
    int pointOffset = 0;
    int drillMode = DartDrillNone;
    double drillDistance = 0.0;
    double drillRadius = 0.0;
    CListNode* before = nullptr;  // chain node in front of which the dart is linked
    int sizeIndex = -1;
    std::string name;
};

// Grading-bar services a dart uses when it is selected; unset hooks mean no bar.
struct CDartHooks {
    std::function<bool()> GradeBarExists;
    // The bar is visible and shows grade axes (wider redraw around the point).
    std::function<bool()> GradeBarShowsAxes;
    std::function<void(CPointPosition& position)> ShowObjectGrading;
    // Picking: the board's size made the picked one, and the mouse cursor and coordinate
    // window brought to a world point.
    std::function<void(int size)> SelectSize;
    std::function<void(double x, double y)> MoveCursorToWorld;
    // The program's colour mode: an entry's colour (0xBBGGRR) and pen style; false while
    // the colour mode is off (unset: off).
    std::function<bool(int entry, uint32_t& colour, int& style)> ColourModeEntry;
};
CDartHooks& DartHooks();
void ResetDartHooks();

// ShowModeInternal bits of darts: shown at all, legs in full.
constexpr unsigned ShowDarts = 0x8;
constexpr unsigned FullDartLegs = 0x200;

class Cmatper : public CAttachedObject, public CPointPosition {
public:
    explicit Cmatper(const CDartRecord& record);
    Cmatper(const Cmatper& source, CListNode* before);
    ~Cmatper() override = default;
    Cmatper& operator=(const Cmatper&) = delete;

    using CAttachedObject::GetId;
    using CAttachedObject::SetId;
    int GetDartPointId() const { return CPointPosition::GetId(); }
    CPointPosition& DartPoint() { return *this; }
    const CPointPosition& DartPoint() const { return *this; }

    // Fields.
    int GetPointOffset() const { return PointOffset; }
    void SetPointOffset(int offset) { PointOffset = offset; }
    int GetDrillMode() const { return DrillMode; }
    void SetDrillMode(int mode) { DrillMode = mode; }
    double GetDrillDistance() const { return DrillDistance; }
    void SetDrillDistance(double d) { DrillDistance = d; }
    double GetDrillRadius() const { return DrillRadius; }
    void SetDrillRadius(double r) { DrillRadius = r; }
    int GetSizeIndex() const { return GetPlotPen(); }

    // Design record of the dart at a size, inside its start point's record; a
    // second-set size of 0 or more adds that size's offset from the set's base.
    void Save(FILE* file, int size, int secondSetSize) const;
    using CPointPosition::Save;

    // Geometry.
    CContourPoint* FindEndPoint(const Ccont& contour, const CContourPoint& start) const;
    int ClampSize(int size) const;
    // The dart point at a clamped size (of the second set with the flag); 0 for a negative size.
    int GetPosition(double& x, double& y, int size, int secondSet) const;
    int GetDrillPosition(const CContourPoint& start, const Ccont& contour, double& x, double& y,
                         int size) const;
    // The legs (S, D) and (D, E) at a size: 2, or 0 without an end point.
    int GetLineSegments(int size, double xa[2], double ya[2], double xb[2], double yb[2],
                        const Ccont& contour, const CContourPoint& start) const;
    void SetPositionsAndOffset(const CGradedValueArray& x, const CGradedValueArray& y, int offset);
    // Trues the legs in every size (DartLegs.cpp): 1 the dart point onto the bisector of
    // the leg ends, 2 the start leg to the end leg's length, 3 the end leg to the start
    // leg's, 4 both to their mean. 0 for another mode or a dart without an end point.
    int EqualizeLegs(Ccont& contour, CContourPoint& start, int mode);

    // Picking.
    Cpoint_type PickDistance(int size, double px, double py, const Ccont& contour, const CContourPoint& start,
                             double& distance) const;

    void ScaleAxes(double sx, double sy, int baseOnly);
    int IsEqual(const Cmatper* other, double dx, double dy) const;

    void InvalidateMark(int size) const;
    void Invalidate(const Ccont& contour, const CContourPoint& start) const;

    // Attached-object operations.
    CAttachedObject* Clone(CListNode* before) const override;
    void Rotate(double angle, double cx, double cy, int size, int flag) override;
    void Mirror(int axis, int secondSet) override;
    void Scale(double fx, double fy, int baseOnly) override;
    void SetSelected(CContourPoint* anchor, Ccont* contour, int on, int noRedraw) override;
    void MirrorPerSize(std::span<const double> x1, std::span<const double> y1, std::span<const double> x2,
                       std::span<const double> y2) override;
    void MirrorPerSize(const double* x1, const double* y1, const double* x2, const double* y2) override;
    void SyncSizeCount() override;
    void CopySizeFrom(const CAttachedObject& source, int size) override;
    Cpoint_type GetPosition(int size) const override;
    Cpoint_type GetPositionDistance(int size, double& distance, double x, double y) const override;
    void NearestPointTo(const Ccont& contour, const CContourPoint& anchor, int size, double x, double y,
                        double& outX, double& outY) const override;
    double DistanceTo(const Ccont& contour, const CContourPoint& anchor, int size, double x,
                      double y) const override;
    void IncreaseSpan(int n) override;
    int DecreaseSpan(int n) override;
    int ContainsPoint(const CContourPoint* point, const CContourPoint& anchor, const Ccont& contour,
                      int innerOnly, const CContourPoint* second) const override;
    void MoveBy(double dx, double dy, int size, int secondSet) override;
    void ReverseDirection() override { PointOffset = -PointOffset; }
    int GetSpan() const override { return PointOffset; }
    void SetSpan(int span) override { PointOffset = span; }
    int IsDart() const override { return 1; }
    int GetEndPositions(int size, double& x1, double& y1, double& x2, double& y2, const Ccont& contour,
                        const CContourPoint& anchor) const override;
    void ScaleUniform(double factor) override;
    void ShiftPerSize(std::span<const double> dx, std::span<const double> dy, std::span<const double> dx2,
                      std::span<const double> dy2) override;
    void ShiftPerSize(const double* dxs, const double* dys, const double* secondDxs,
                      const double* secondDys) override;
    void RotatePerSize(std::span<const double> angles, std::span<const double> angles2,
                       std::span<const double> cx, std::span<const double> cy, std::span<const double> cx2,
                       std::span<const double> cy2) override;
    void RotatePerSize(const double* angles, const double* secondAngles, const double* cxs, const double* cys,
                       const double* secondCxs, const double* secondCys) override;
    int IsEqual(const CAttachedObject* other) const override;
    // The board's device rectangle of the drawing (output/DartDrawing.cpp) at a size: the legs, the points inside
    // the span and the drill hole, room for the marks round the dart point. False
    // without an end point.
    bool GetScreenRectAtSize(const Ccont& contour, const CContourPoint& start, int size, int& l, int& t,
                             int& r, int& b) const;
    // CAD export (DartExport.cpp): the legs as two lines, the drill hole as a circle (or a
    // point with [Export] ExportDrillRadius for Drill and AuxDrill), the tip's grading.
    void ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size,
                       CContourPoint& anchor, const Ccont& contour) override;

private:
    int PointOffset = 0;
    int DrillMode = DartDrillNone;
    double DrillDistance = 0.0;
    double DrillRadius = 0.0;
};

// The first dart whose span holds the point, with its start point; null when none.
Cmatper* FindDartSpanning(const CContourPoint* point, const Ccont& contour, int endsExcluded,
                          CContourPoint** start);
// 1 when the point lies strictly inside the span of a dart of the contour.
int IsPointInsideDart(const CContourPoint* point, const Ccont& contour);
// The contour point of the current piece whose chain holds the object, and the
// piece's contour; null when there is no current piece or the object is not found.
CContourPoint* FindAttachedObjectPoint(const CAttachedObject* object, Ccont** contour = nullptr);
// Every dart of the contour hung on its start point with a positive offset: a dart with
// a negative offset moves (as a copy) to its end point, one with offset 0 goes.
void RebuildDartsAfterRead(Ccont& contour);
