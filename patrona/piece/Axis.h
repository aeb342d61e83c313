#pragma once
// A piece axis: a straight line between two contour points of a piece. It hangs on the
// chain of its anchor point and says how many points further along the contour its
// other end lies (positive forward, negative backward), so both ends follow the points
// through every size and every contour edit. It has no graded data of its own.

#include <cstdio>
#include <string>

#include "patrona/piece/ContourPoint.h"

class Caxe : public CAttachedObject {
public:
    // Linked in front of `before` (nowhere when null); a size count below 1 becomes 1.
    Caxe(int span, int sizeCount, CListNode* before, int plotPen, const std::string& name);
    // Copies kind, name, plot pen, selected flag, span and size count; linked nowhere.
    Caxe(const Caxe& source);
    Caxe& operator=(const Caxe&) = delete;
    ~Caxe() override = default;

    int GetSpan() const override { return span; }
    void SetSpan(int value) override { span = value; }
    int GetKind() const { return kind; }
    void SetKind(int value) { kind = value; }
    int GetSizeCount() const { return sizeCount; }

    // The point |span| steps from the anchor (the anchor itself for span 0).
    CContourPoint* GetEndPoint(const CContourPoint& anchor, const Ccont& contour) const;
    // Distance from (x, y) to the axis at a size; the nearest point of the axis when asked.
    double NearestPointOnAxis(double x, double y, int size, const Ccont& contour, const CContourPoint& anchor,
                              double* outX, double* outY) const;
    // A one-element list with the straight path piece between the ends at a size (the
    // caller frees it with FreePathPieceList), or null without ends.
    struct CPathPieceNode* MakePathPieces(int size, const CContourPoint& anchor, const Ccont& contour) const;
    // Design record: tag 9 and the span, the plot pen (86), and unless the older format
    // is written the object id (84) and a non-empty name (126).
    void Save(FILE* file) const;

    CAttachedObject* Clone(CListNode* before) const override;
    void Rotate(double, double, double, int, int) override {}
    void Mirror(int, int) override {}
    void Scale(double, double, int) override {}
    void SetSelected(CContourPoint* anchor, Ccont* contour, int on, int noRedraw) override;
    void SyncSizeCount() override;
    void CopySizeFrom(const CAttachedObject& source, int size) override;
    Cpoint_type GetPosition(int size) const override;
    void NearestPointTo(const Ccont& contour, const CContourPoint& anchor, int size, double x, double y,
                        double& outX, double& outY) const override;
    double DistanceTo(const Ccont& contour, const CContourPoint& anchor, int size, double x,
                      double y) const override;
    void IncreaseSpan(int n) override;
    int DecreaseSpan(int n) override;
    int ContainsPoint(const CContourPoint* point, const CContourPoint& anchor, const Ccont& contour,
                      int innerOnly, const CContourPoint* second) const override;
    void MoveBy(double, double, int, int) override {}
    void ReverseDirection() override { span = -span; }
    int GetEndPositions(int size, double& x1, double& y1, double& x2, double& y2, const Ccont& contour,
                        const CContourPoint& anchor) const override;
    void ShiftPerSize(std::span<const double>, std::span<const double>, std::span<const double>,
                      std::span<const double>) override
    {}
    void RotatePerSize(std::span<const double>, std::span<const double>, std::span<const double>,
                       std::span<const double>, std::span<const double>, std::span<const double>) override
    {}
    int IsEqual(const CAttachedObject* other) const override;

private:
    int span = 0;
    int sizeCount = 1;
    int kind = 1;
};

// A new axis from start forward to end (both points of the contour), made the head of
// start's chain.
Caxe* CreateAxisBetween(CContourPoint* start, CContourPoint* end, const Ccont& contour);
// After a point was inserted: every axis whose stretch holds it grows by one.
void GrowAxesAtInsertedPoint(const CContourPoint& inserted, Ccont& contour);
// Before a point leaves the contour: every axis whose stretch holds it shrinks by one and
// goes at span 0. Axes spanning half the contour or more count their ends as inner.
void ShrinkAxesAtRemovedPoint(CContourPoint& removed, Ccont& contour, int innerOnly);
// The first selected axis of the current piece and its anchor point.
Caxe* FindSelectedAxe(CContourPoint** anchor);
// The kind dialog for an axis of the current piece; a chosen kind is set in an undo step.
void EditAxisKind(Caxe* axis);
