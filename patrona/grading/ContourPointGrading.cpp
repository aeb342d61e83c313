/*
 * Carries size and mirror changes of a contour point through to what hangs on it. The size
 * operations change the graded position first and then pass the same change to each non-null
 * notch, so both keep matching size indices. Mirroring also reaches the attached objects, either
 * their per-size geometry or the darts' names. The seam and notch helpers only read or store
 * values on the point.
 */
#include "patrona/grading/ContourPointGrading.h"

#include <cmath>
#include <span>
#include <vector>

#include "patrona/grading/RuleNames.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"

void ContourPointAddSizes(CContourPoint& point, int n)
{
    // Call this before the design's own count goes up, since the new total is built from it: 5
    // sizes and n = 2 give the point 7, while the notches receive the increment 2.
    if (n < 1 || n + Design().SizeCount >= MaxSizeCount)
        return;
    point.SetSizeCount(n + Design().SizeCount);
    for (Cnotch* notch : point.GetNotches())
        if (notch)
            notch->ExtendSizes(n);
}

void ContourPointSwapSizeSets(CContourPoint& point)
{
    // The qualified call runs the position's own form alone; the notches follow in the loop below.
    point.CPointPosition::SwapSizeSets();
    for (Cnotch* notch : point.GetNotches())
        if (notch)
            notch->SwapSizeSets();
}

void ContourPointSwapSizes(CContourPoint& point, int a, int b, bool secondSet)
{
    point.CPointPosition::SwapSizes(a, b, secondSet);
    for (Cnotch* notch : point.GetNotches())
        if (notch)
            notch->SwapSizes(a, b, secondSet);
}

void ContourPointReorderSizes(CContourPoint& point, const int* map, bool secondSet)
{
    if (!map)
        return;
    point.CPointPosition::PermuteSizes(map, secondSet);
    const int n = secondSet ? Design().SecondSetSizeCount : Design().SizeCount;
    // The pointer carries no length, so the chosen set's count bounds the copy; a count of 0 or
    // less gives an empty map.
    const std::vector<int> newIndex(map, map + (n > 0 ? n : 0));
    for (Cnotch* notch : point.GetNotches())
        if (notch)
            notch->ReorderSizes(newIndex, secondSet);
}

void ContourPointMirrorPerSize(CContourPoint& point, const CGradedValueArray& x1, const CGradedValueArray& y1,
                               const CGradedValueArray& x2, const CGradedValueArray& y2)
{
    // The tables are read for every size of the first set: short ones are padded.
    const int n = Design().SizeCount > 0 ? Design().SizeCount : 1;
    // The point and its attached objects are mirrored from the same four tables, so they use
    // identical lines at every size.
    std::vector<double> t[4];
    const CGradedValueArray* src[4] = {&x1, &y1, &x2, &y2};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < n; ++i)
            t[k].push_back(src[k]->GetAt(i));
    point.MirrorPerSize(t[0].data(), t[1].data(), t[2].data(), t[3].data());
    // A reflection reverses the sense of rotation, hence the sign change.
    for (Cnotch* notch : point.GetNotches())
        if (notch)
            notch->Angle = -notch->Angle;
    for (CAttachedObject* o = point.GetFirstAttached(); o; o = o->GetNextAttached())
        o->MirrorPerSize(std::span<const double>(t[0]), std::span<const double>(t[1]),
                         std::span<const double>(t[2]), std::span<const double>(t[3]));
}

std::string FlipNameMark(const std::string& name, bool xAxis) { return ToggleRuleFlip(name, xAxis); }

void ContourPointMirror(CContourPoint& point, bool xAxis, bool inGradeFrame, bool alsoSecondSet,
                        bool keepBase, bool keepNames)
{
    point.MirrorAxis(xAxis, inGradeFrame, alsoSecondSet, keepBase);
    if (keepNames)
        return;
    if (!point.GetName().empty())
        point.SetName(FlipNameMark(point.GetName(), xAxis));
    // Only darts are renamed here, and an empty name stays empty instead of becoming a bare mark.
    for (CAttachedObject* o = point.GetFirstAttached(); o; o = o->GetNextAttached())
        if (dynamic_cast<Cmatper*>(o) && !o->GetName().empty())
            o->SetName(FlipNameMark(o->GetName(), xAxis));
}

int HasSeam(const CContourPoint& point)
{
    // The absolute value makes a negative width count as a seam too.
    return std::fabs(point.GetSeamWidth()) > Design().Tolerance ? 1 : 0;
}

double GetSeamWidth(const CContourPoint* point) { return point ? point->GetSeamWidth() : 0.0; }

void SetSeamValues(CContourPoint& point, double width, double cornerParam, int seamFlag, int hasSecondWidth,
                   double secondWidth)
{
    point.SetSeamWidth(width);
    point.SetCornerParam(cornerParam);
    point.SetSeamFlag(seamFlag);
    point.SetHasSecondSeamWidth(hasSecondWidth);
    point.SetSecondSeamWidth(secondWidth);
}

Cnotch* FindNotchById(const CContourPoint& point, int id)
{
    for (Cnotch* notch : point.GetNotches())
        if (notch && notch->Id.GetId() == id)
            return notch;
    return nullptr;
}
