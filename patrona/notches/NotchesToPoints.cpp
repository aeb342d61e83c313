#include "patrona/notches/NotchesToPoints.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "patrona/grading/PointInsertion.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"

namespace {

// One size of one set.
struct SizeRef {
    bool second = false;
    int size = 0;
};

// Every size of the first set, then those of the second set when it is on.
std::vector<SizeRef> AllSizes()
{
    const CDesignContext& d = Design();
    std::vector<SizeRef> sizes;
    for (int s = 0; s < d.SizeCount; ++s)
        sizes.push_back({false, s});
    if (d.SecondSizeSetEnabled)
        for (int s = 0; s < d.SecondSetSizeCount; ++s)
            sizes.push_back({true, s});
    return sizes;
}

bool IsBaseSize(const SizeRef& r) { return !r.second && r.size == Design().BaseSizeIndex; }

double Chord(const CContourPoint& a, const CContourPoint& b, const SizeRef& r)
{
    return DistanceAtSize(a, b, r.size, r.second);
}

double Offset(const Cnotch& notch, const SizeRef& r)
{
    return notch.Shape(r.second).PointDistance.GetAt(r.size);
}

Cpoint_type NotchAt(const Cnotch& notch, const SizeRef& r)
{
    const CNotchShape& shape = notch.Shape(r.second);
    return {shape.BaseX.GetAt(r.size), shape.BaseY.GetAt(r.size)};
}

double NotchDistance(const CContourPoint& point, const Cnotch& notch, const SizeRef& r)
{
    return Distance(PositionAt(point, r.size, r.second), NotchAt(notch, r));
}

// The point of the contour, walked forward from `from` once round, within the tolerance of
// the notch's base-size place; null when none is.
CContourPoint* FindPointAtNotch(const Ccont& contour, CContourPoint* from, const Cnotch& notch)
{
    const SizeRef base{false, Design().BaseSizeIndex};
    const double tolerance = Design().Tolerance;
    CContourPoint* p = from;
    for (int i = 0; p && i < contour.GetPointCount(); ++i, p = contour.GetNextPoint(p))
        if (NotchDistance(*p, notch, base) <= tolerance)
            return p;
    return nullptr;
}

// Whether the point lies within the tolerance of the notch in every size but the base size.
bool OnNotchInEverySize(const CContourPoint& point, const Cnotch& notch, const std::vector<SizeRef>& sizes,
                        bool withBase)
{
    for (const SizeRef& r : sizes)
        if ((withBase || !IsBaseSize(r)) && NotchDistance(point, notch, r) > Design().Tolerance)
            return false;
    return true;
}

// The placement test, and the point whose segment holds the notch at the base size.
int CheckPlacement(Ccont& contour, CContourPoint* point, const Cnotch& notch, bool strict,
                   CContourPoint** windowOut)
{
    const CDesignContext& d = Design();
    const double tolerance = d.Tolerance;
    const int n = contour.GetPointCount();
    if (n < 2 || !point)
        return 1;
    const SizeRef base{false, d.BaseSizeIndex};
    bool anySegment = false;
    for (int i = 0; i < n && !anySegment; ++i)
        anySegment = Chord(*contour.GetPointAt(i), *contour.GetPointAt((i + 1) % n), base) > tolerance;
    if (!anySegment)
        return 1;

    const std::vector<SizeRef> sizes = AllSizes();
    size_t baseSlot = 0;
    std::vector<double> offset(sizes.size());
    for (size_t k = 0; k < sizes.size(); ++k) {
        offset[k] = Offset(notch, sizes[k]);
        if (IsBaseSize(sizes[k]))
            baseSlot = k;
    }
    // The window moves to the point whose segment holds the notch at the base size; only
    // these working offsets change.
    CContourPoint* window = point;
    for (int steps = 0; offset[baseSlot] < -tolerance && steps < n; ++steps) {
        CContourPoint* prev = contour.GetPrevPoint(window);
        for (size_t k = 0; k < sizes.size(); ++k)
            offset[k] += Chord(*prev, *window, sizes[k]);
        window = prev;
    }
    for (int steps = 0; steps < n; ++steps) {
        CContourPoint* next = contour.GetNextPoint(window);
        if (offset[baseSlot] <= tolerance + Chord(*window, *next, base))
            break;
        for (size_t k = 0; k < sizes.size(); ++k)
            offset[k] -= Chord(*window, *next, sizes[k]);
        window = next;
    }
    if (windowOut)
        *windowOut = window;

    CContourPoint* prev = contour.GetPrevPoint(window);
    CContourPoint* next = contour.GetNextPoint(window);
    CContourPoint* afterNext = contour.GetNextPoint(next);
    enum { None, Before, Inside, Beyond } kind = None;
    for (size_t k = 0; k < sizes.size(); ++k) {
        const double b = Chord(*prev, *window, sizes[k]);
        const double f = Chord(*window, *next, sizes[k]);
        const double g = Chord(*next, *afterNext, sizes[k]);
        const double dk = offset[k];
        if (dk > f + g + tolerance || dk < -tolerance - b)
            return 1;
        const auto sizeKind = dk > f + tolerance ? Beyond
                              : dk > tolerance   ? Inside
                              : dk < -tolerance  ? Before
                                                 : None;
        if (sizeKind == None)
            continue;
        if (kind != None && sizeKind != kind)
            return 1;
        kind = sizeKind;
    }
    if (strict) {
        auto everySize = [&](bool atNext) {
            for (size_t k = 0; k < sizes.size(); ++k) {
                const double target = atNext ? Chord(*window, *next, sizes[k]) : 0.0;
                if (std::fabs(offset[k] - target) >= tolerance)
                    return false;
            }
            return true;
        };
        const double f = Chord(*window, *next, base);
        if (std::fabs(offset[baseSlot]) < tolerance && !window->IsCurvePoint())
            return everySize(false) ? 1 : 0;
        if (std::fabs(offset[baseSlot] - f) < tolerance && !next->IsCurvePoint())
            return everySize(true) ? 1 : 0;
    }
    return 0;
}

void ZeroOffsets(Cnotch& notch)
{
    for (CNotchShape* shape : {&notch.FirstSetShape, &notch.SecondSetShape})
        for (int s = 0; s < shape->PointDistance.GetCount(); ++s)
            shape->PointDistance.SetAt(s, 0.0);
}

// The point takes the notch's places as its grading, in both sets.
void GradeAtNotch(CContourPoint& point, const Cnotch& notch)
{
    const CNotchShape& first = notch.FirstSetShape;
    point.SetArray(first.BaseX, true, true, true);
    point.SetArray(first.BaseY, false, true, true);
    if (Design().SecondSizeSetEnabled) {
        const CNotchShape& second = notch.SecondSetShape;
        point.SetArraySecondSet(second.BaseX, true, true, true);
        point.SetArraySecondSet(second.BaseY, false, true, true);
    }
}

void Rehang(Cnotch& notch, CContourPoint& from, CContourPoint& to)
{
    from.GetNotches().RemoveAt(notch.IndexInPoint);
    to.GetNotches().Add(&notch);
    ZeroOffsets(notch);
}

// A new grade point at the notch's base place on the segment that starts at `after`.
CContourPoint* InsertAtNotch(Ccont& contour, CContourPoint& after, const Cnotch& notch, bool onOutline)
{
    const Cpoint_type at = NotchAt(notch, {false, Design().BaseSizeIndex});
    PointInsertOptions options;
    options.noRegrade = true;
    options.gradePoint = true;
    CContourPoint* next = contour.GetNextPoint(&after);
    options.curve = after.IsCurvePoint() || (next && next->IsCurvePoint());
    CContourPoint* point = nullptr;
    if (Celement* piece = onOutline ? dynamic_cast<Celement*>(&contour) : nullptr)
        point = InsertPiecePoint(&after, at.x, at.y, piece, options);
    else
        point = InsertInternalContourPoint(&after, at.x, at.y, &contour, options);
    if (!point)
        return nullptr;
    point->SetRuleNo1(0);
    point->SetRuleNo2(0);
    point->SetSelected(0);
    GradeAtNotch(*point, notch);
    contour.InvalidatePaths();
    return point;
}

}  // namespace

int NotchPlacementCheck(Ccont& contour, CContourPoint* point, const Cnotch& notch, int strict)
{
    return CheckPlacement(contour, point, notch, strict != 0, nullptr);
}

int NotchPointState(Ccont& contour)
{
    const CDesignContext& d = Design();
    const std::vector<SizeRef> sizes = AllSizes();
    int state = NotchPointsNothingToDo;
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* point = contour.GetPointAt(i);
        for (const Cnotch* notch : point->GetNotches()) {
            if (NotchPlacementCheck(contour, point, *notch, 0) == 1)
                return NotchPointsRegrade;
            const CContourPoint* found = FindPointAtNotch(contour, point, *notch);
            if (!found) {
                state = NotchPointsNeedNewPoint;
                continue;
            }
            if (!OnNotchInEverySize(*found, *notch, sizes, false))
                return NotchPointsRegrade;
            const double offset = notch->FirstSetShape.PointDistance.GetAt(d.BaseSizeIndex);
            if (std::fabs(offset) > d.Tolerance && state == NotchPointsNothingToDo)
                state = NotchPointsOnOtherPoint;
        }
    }
    return state;
}

int PieceNotchPointState(Celement& piece)
{
    int state = NotchPointState(piece);
    for (Ccont* contour : InternalContourContainers(piece)) {
        if (state >= NotchPointsRegrade)
            break;
        if (!contour)
            continue;
        const int t = NotchPointState(*contour);
        if (t != NotchPointsNothingToDo && (state == NotchPointsNothingToDo || t > state))
            state = t;
    }
    return state;
}

int ConvertNotchesToPoints(Ccont& contour, int onOutline)
{
    const std::vector<SizeRef> sizes = AllSizes();
    const bool strict = !NotchAngleDirectionOn();
    // The notches as they hang now: one that moves on is not met again at its new point.
    std::vector<std::pair<CContourPoint*, Cnotch*>> notches;
    for (int i = 0; i < contour.GetPointCount(); ++i)
        for (Cnotch* notch : contour.GetPointAt(i)->GetNotches())
            notches.emplace_back(contour.GetPointAt(i), notch);
    int changed = 0;
    for (auto [point, notch] : notches) {
        CContourPoint* window = nullptr;
        if (CheckPlacement(contour, point, *notch, strict, &window) == 1)
            continue;
        CContourPoint* target = FindPointAtNotch(contour, point, *notch);
        if (target && OnNotchInEverySize(*target, *notch, sizes, true)) {
            if (target == point)
                continue;
            target->SetGradePoint(1);
        } else if (target) {
            target->SetGradePoint(1);
            GradeAtNotch(*target, *notch);
            // The notch stands on its point in every size now, also when that is its own.
            ZeroOffsets(*notch);
            contour.InvalidatePaths();
        } else {
            target = window ? InsertAtNotch(contour, *window, *notch, onOutline != 0) : nullptr;
            if (!target)
                continue;
        }
        if (target != point)
            Rehang(*notch, *point, *target);
        changed = 1;
    }
    if (changed) {
        contour.InvalidatePaths();
        UpdateContourNotches(contour, 0);
    }
    return changed;
}

int ConvertPieceNotchesToPoints(Celement& piece)
{
    int changed = ConvertNotchesToPoints(piece, 1);
    for (Ccont* contour : InternalContourContainers(piece))
        if (contour && ConvertNotchesToPoints(*contour, 0))
            changed = 1;
    return changed;
}
