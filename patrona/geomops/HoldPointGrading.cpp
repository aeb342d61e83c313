#include "patrona/geomops/HoldPointGrading.h"

#include <cmath>
#include <vector>

#include "patrona/grading/GradeBetween.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"

namespace {

// Takes the reference's steps off one graded position, size by size (the base size has
// none). In the angle frame only the chosen turned axes count; the change goes back into
// the world frame before it is taken off, so a reference without grading changes nothing.
bool HoldPosition(CPointPosition& point, const CPointPosition& reference, double angle, int holdX, int holdY)
{
    bool changed = false;
    const CDesignContext& d = Design();
    for (int i = 0; i < d.SizeCount; ++i) {
        if (i == d.BaseSizeIndex)
            continue;
        double cx = reference.GetDX(i), cy = reference.GetDY(i);
        if (!holdX || !holdY) {
            // The step along the turned axis kept, turned back into the world frame.
            const double c = std::cos(angle), s = std::sin(angle);
            const double along = holdX ? cx * c + cy * s : -cx * s + cy * c;
            cx = holdX ? along * c : -along * s;
            cy = holdX ? along * s : along * c;
        }
        if (cx != 0.0)
            point.SetDX(i, point.GetDX(i) - cx);
        if (cy != 0.0)
            point.SetDY(i, point.GetDY(i) - cy);
        changed = changed || cx != 0.0 || cy != 0.0;
    }
    return changed;
}

void MoveNotchAtSize(Cnotch& notch, int size, double dx, double dy)
{
    CNotchShape& shape = notch.Shape(false);
    for (CGradedValueArray* xs : {&shape.BaseX, &shape.EndX})
        if (size < xs->GetCount())
            xs->SetAt(size, xs->GetAt(size) + dx);
    for (CGradedValueArray* ys : {&shape.BaseY, &shape.EndY})
        if (size < ys->GetCount())
            ys->SetAt(size, ys->GetAt(size) + dy);
}

double FrameAngle(const CPointPosition& reference)
{
    return HoldGradingInAngleFrame(reference) ? reference.GetGradeAngle() : 0.0;
}

}  // namespace

bool HoldGradingInAngleFrame(const CPointPosition& reference)
{
    const auto& frameShown = GradeBetweenHooks().GradeAngleSetting;
    return frameShown && frameShown() && std::fabs(reference.GetGradeAngle()) > Design().Tolerance;
}

bool HoldPointGrading(Ccont& contour, const CContourPoint& reference, int holdX, int holdY)
{
    if (!holdX && !holdY)
        return false;
    bool changed = false;
    // The reference may be a point of this contour: its steps change on the way.
    const CContourPoint held(reference, 1, 1);
    const double angle = FrameAngle(held);
    const CDesignContext& d = Design();
    const int sizes = d.SizeCount;
    std::vector<double> moveX(static_cast<size_t>(sizes)), moveY(static_cast<size_t>(sizes));
    for (int k = 0; k < contour.GetPointCount(); ++k) {
        CContourPoint* point = contour.GetPointAt(k);
        if (k == 0)
            for (int i = 0; i < sizes; ++i) {
                moveX[i] = -point->GetXAtSize(i);
                moveY[i] = -point->GetYAtSize(i);
            }
        changed = HoldPosition(*point, held, angle, holdX, holdY) || changed;
        // Every point moves by the same vector in a size: the first point's.
        if (k == 0)
            for (int i = 0; i < sizes; ++i) {
                moveX[i] += point->GetXAtSize(i);
                moveY[i] += point->GetYAtSize(i);
            }
        for (int i = 0; i < sizes; ++i) {
            if (i == d.BaseSizeIndex || (moveX[i] == 0.0 && moveY[i] == 0.0))
                continue;
            for (Cnotch* notch : point->GetNotches())
                MoveNotchAtSize(*notch, i, moveX[i], moveY[i]);
            for (CAttachedObject* a = point->GetFirstAttached(); a; a = a->GetNextAttached())
                a->MoveBy(moveX[i], moveY[i], i, 0);
        }
    }
    contour.InvalidatePaths();
    return changed;
}

bool HoldPointGradingOfSpecials(Celement& piece, const CContourPoint& reference, int holdX, int holdY)
{
    if (!holdX && !holdY)
        return false;
    bool changed = false;
    const CContourPoint held(reference, 1, 1);
    const double angle = FrameAngle(held);
    std::vector<CPointPosition*> positions;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        positions.clear();
        s->CollectPositions(positions, 0);
        for (CPointPosition* position : positions)
            changed = HoldPosition(*position, held, angle, holdX, holdY) || changed;
        if (auto* contour = dynamic_cast<CspContour*>(s))
            contour->InvalidateCaches();
    }
    return changed;
}
