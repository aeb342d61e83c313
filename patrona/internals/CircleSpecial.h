#pragma once
// A circle inside a piece: a graded centre and one radius, the same in every size. It can
// become an internal contour of eight graded points, hand four quarter arcs to the
// intersection snapping, and take the radius that touches the piece outline.

#include "patrona/internals/InternalModes.h"
#include "patrona/internals/SinglePointSpecial.h"

struct CPathPieceNode;
class CspContour;
class CDrawTarget;

// Reads InternalModes().InternalCircleMode from velmora.ini.
void LoadInternalCircleMode();
// A confirmed circle's code that differs from InternalCircleMode becomes the mode, in
// memory and in the settings.
void RememberInternalCircleMode(int code);

class CspCircle : public CspSizedPoint {
public:
    // count absolute centres (at least one).
    CspCircle(const double* xs, const double* ys, double radius, int count, CListNode* previous, int code,
              const std::string& movieName, int layer, const std::string& name);
    CspCircle(const CPointPosition* centre, double radius, CListNode* previous, int code, int layer,
              const std::string& name);
    explicit CspCircle(const CSpecialData& data);

    int GetSpecialKind() const override { return SpecialKindCircle; }
    bool GetSortAnchor(int atStart, double& x, double& y) const override;
    double GetRadius() const { return radius; }
    void SetRadius(double r) { radius = r; }
    bool IsShown() const;

    void ExportToBlock(CExportBlock& block, double dx, double dy, const char* layer, int size,
                       int flag) override;
    void Save(FILE* file, int size, int secondSetSize, int perSize) override;
    int IsEqual(const Cspecial_list* other, double dx, double dy) const override;
    Cspecial_list* Clone(int flag) const override;
    void GetExtents(int size, double& x0, double& y0, double& x1, double& y1) override;
    // The distance to the circle line.
    double DistanceTo(double x, double y, int size) const override;
    // A circle is never taken as lying inside a contour.
    Cspecial_list* CloneIfInside(Celement*, int& allInside) const override
    {
        allInside = 0;
        return nullptr;
    }
    // The radius grows by d while it stays above the tolerance.
    void ExtendBy(double d, int allSizes, int size) override;
    // The radius that touches the outline where the centre comes closest to it.
    void SnapToContour(Celement* piece, int allSizes, int size) override;
    Cspecial_list* ConvertToContour() const override;
    // Four quarter arcs of the circle at a size (negative: the base size) for the
    // intersection snapping, the last one made at the list's head; the caller frees the
    // list (FreePathPieceList).
    CPathPieceNode* ToCurvePieces(int size) const;
    // The circle's four extreme points (left, top, right, bottom) as a smooth closed path.
    CContourPath* CreateOutline(int size) override;
    // Eight graded curve points, grade points at 0, 90, 180 and 270 degrees; null for a
    // circle without sizes or radius. The caller owns it.
    CspContour* ToContour() const;

protected:
    double& Extent() override { return radius; }

private:
    double radius = 0.0;
};
