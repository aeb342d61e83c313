/*
 * Carries notches across a rebuild of their contour by copying them into plain records and later
 * creating new notches from those records. MakeSavedNotch fills one record per call, with the size
 * counts taken from the shared design context, and links it into a list that owns its nodes.
 * RestoreSavedNotches walks the list, picks a hanging point by base-size position, has
 * CreateNotchAt make the notch and then writes modes and distances size by size. The records hold
 * no pointer to a contour or point, so the old contour need not exist by then.
 */
#include "patrona/notches/SavedNotches.h"

#include <cmath>

#include "patrona/grading/NotchGrading.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Straight distance between two points in one size. The second size set is addressed by the
// complement of the size index, so its size 0 is asked for as -1 and its size 2 as -3.
double Chord(const CContourPoint* a, const CContourPoint* b, int size, bool second)
{
    double ax = 0, ay = 0, bx = 0, by = 0;
    a->GetXYAtSize(second ? ~size : size, &ax, &ay, nullptr, false);
    b->GetXYAtSize(second ? ~size : size, &bx, &by, nullptr, false);
    return std::hypot(bx - ax, by - ay);
}

// The value of a size by the saved tables: the size itself below the saved count, else
// the saved base size.
template <class T>
T SavedAt(const std::vector<T>& values, int size, int baseIndex)
{
    // With three saved sizes and saved base index 1, size 2 reads entry 2 and size 4 falls back to
    // entry 1. Without a usable base entry the result is zero.
    if (size >= 0 && size < static_cast<int>(values.size()))
        return values[size_t(size)];
    return baseIndex >= 0 && baseIndex < static_cast<int>(values.size()) ? values[size_t(baseIndex)] : T();
}

}  // namespace

// The caller gives up the old list and gets the new head, so saving A and then B leaves B in
// front, and restoring makes B first.
std::unique_ptr<SavedNotch> MakeSavedNotch(const Cnotch& notch, const CContourPoint& point,
                                           std::unique_ptr<SavedNotch> list)
{
    const CDesignContext& design = Design();
    auto r = std::make_unique<SavedNotch>();
    const int base = design.BaseSizeIndex;
    const CNotchShape& shape = notch.FirstSetShape;
    r->baseX = r->lineX1 = shape.BaseX.GetAt(base);
    r->baseY = r->lineY1 = shape.BaseY.GetAt(base);
    r->lineX2 = shape.EndX.GetAt(base);
    r->lineY2 = shape.EndY.GetAt(base);
    r->angle = notch.Angle;
    r->kind = notch.Kind;
    r->layer = notch.LayerIndex;
    r->flag = notch.NotchFlag;
    r->width = notch.Width;
    r->length = notch.Length;
    r->code = notch.ModeCode;
    r->onGradePoint = point.IsGradePoint() != 0;
    r->sizeCount = design.SizeCount;
    r->baseIndex = base;
    for (int s = 0; s < design.SizeCount; ++s) {
        r->modes.push_back(shape.GetAt(s));
        r->distances.push_back(shape.PointDistance.GetAt(s));
        r->baseXs.push_back(shape.BaseX.GetAt(s));
        r->baseYs.push_back(shape.BaseY.GetAt(s));
        r->endXs.push_back(shape.EndX.GetAt(s));
        r->endYs.push_back(shape.EndY.GetAt(s));
    }
    if (design.SecondSizeSetEnabled) {
        const CNotchShape& second = notch.SecondSetShape;
        r->secondSizeCount = design.SecondSetSizeCount;
        r->secondBaseIndex = design.SecondSetBaseIndex;
        for (int s = 0; s < design.SecondSetSizeCount; ++s) {
            r->secondModes.push_back(second.GetAt(s));
            r->secondDistances.push_back(second.PointDistance.GetAt(s));
        }
    }
    r->next = std::move(list);
    return r;
}

void DeleteSavedNotchList(std::unique_ptr<SavedNotch>& list)
{
    // Moving next out before the old head is destroyed leaves each node without a tail when it
    // dies. Destroying the head directly would nest one destructor call per record.
    while (list)
        list = std::move(list->next);
}

int RestoreSavedNotches(Ccont& contour, const SavedNotch* list)
{
    const CDesignContext& design = Design();
    const int base = design.BaseSizeIndex;
    const double tolerance = design.Tolerance;
    int made = 0;
    for (const SavedNotch* r = list; r; r = r->next.get()) {
        CContourPoint* hang = nullptr;
        CContourPoint* nearestGrade = nullptr;
        bool zero = false;
        // A notch saved from a grade point looks for the nearest grade point in the base size.
        // With a saved distance within tolerance it sits on that point; otherwise it hangs on the
        // grade point before it, and the distance up to the nearest one is filled in below.
        if (r->onGradePoint) {
            double best = 1e300;
            for (int i = 0; i < contour.GetPointCount(); ++i) {
                CContourPoint* p = contour.GetPointAt(i);
                if (!p->IsGradePoint())
                    continue;
                const double d = std::hypot(p->GetX() - r->baseX, p->GetY() - r->baseY);
                if (d < best) {
                    best = d;
                    nearestGrade = p;
                }
            }
            // A record that finds no point is passed over and is missing from the returned count.
            if (!nearestGrade)
                continue;
            const double savedDistance = SavedAt(r->distances, base, r->baseIndex);
            zero = !(savedDistance > tolerance);
            hang = zero ? nearestGrade : contour.PrevGradePoint(nearestGrade);
        } else {
            double d = 0.0;
            hang = contour.NearestContourPoint(r->baseX, r->baseY, d, nullptr, 0);
        }
        if (!hang)
            continue;
        Cnotch* notch = CreateNotchAt(contour, hang, r->baseX, r->baseY);
        if (!notch)
            continue;
        ++made;
        notch->Selected = 0;
        notch->Kind = r->kind;
        notch->LayerIndex = r->layer;
        notch->NotchFlag = r->flag;
        notch->Width = r->width;
        notch->Length = r->length;
        notch->ModeCode = r->code;
        notch->Angle = r->angle;
        // The saved distances stand where the point and its neighbours carry no seam and
        // the saved distance still fits the point's segment; otherwise each size is
        // measured again from the saved base point of that size.
        const CContourPoint* before = contour.GetPrevPoint(hang);
        const CContourPoint* after = contour.GetNextPoint(hang);
        const double savedBase = SavedAt(r->distances, base, r->baseIndex);
        const bool keep = std::fabs(hang->GetSeamWidth()) < 0.001 && before && after &&
                          std::fabs(before->GetSeamWidth()) < 0.001 &&
                          std::fabs(after->GetSeamWidth()) < 0.001 && savedBase >= 0.0 &&
                          savedBase <= Chord(hang, after, base, false);
        for (int s = 0; s < design.SizeCount; ++s) {
            notch->FirstSetShape.SetAt(s, SavedAt(r->modes, s, r->baseIndex));
            double distance = SavedAt(r->distances, s, r->baseIndex);
            if (r->onGradePoint) {
                // Measured in each size, so the notch follows the grading: a span of 10 in one
                // size and 10.5 in the next gives just these distances.
                distance = zero ? 0.0 : Chord(hang, nearestGrade, s, false);
            } else if (!keep && s != base) {
                CContourPath* path = contour.GetSizePath(s);
                int segment = 0;
                double ox = 0, oy = 0;
                if (path && path->GetCount() > 1) {
                    // The saved base point of this size is projected onto the new path of the same
                    // size. The distance is the contour length from the hanging point to the start
                    // of the segment hit, plus the straight rest: 12 to the start and 3 beyond it
                    // give 15.
                    path->NearestPoint(SavedAt(r->baseXs, s, r->baseIndex),
                                       SavedAt(r->baseYs, s, r->baseIndex), &segment, &ox, &oy);
                    const int n = contour.GetPointCount();
                    const CContourPoint* start = contour.GetPointAt(CContourPath::Wrap(segment, n));
                    double sx = 0, sy = 0;
                    start->GetXYAtSize(s, &sx, &sy, nullptr, false);
                    distance = GetPolylineLength(&contour, hang, start, s, 0) + std::hypot(ox - sx, oy - sy);
                }
            }
            notch->FirstSetShape.PointDistance.SetAt(s, distance);
        }
        if (design.SecondSizeSetEnabled)
            for (int s = 0; s < design.SecondSetSizeCount; ++s) {
                notch->SecondSetShape.SetAt(s, SavedAt(r->secondModes, s, r->secondBaseIndex));
                double distance = SavedAt(r->secondDistances, s, r->secondBaseIndex);
                if (r->onGradePoint)
                    distance = zero ? 0.0 : Chord(hang, nearestGrade, s, true);
                notch->SecondSetShape.PointDistance.SetAt(s, distance);
            }
    }
    if (made)
        UpdateContourNotches(contour, 0);
    return made;
}
