/*
 * Turns the engine's numeric limits into refusal texts: each check tests its input in a fixed
 * order and returns the first reason found, or an empty string. The checks keep no state and
 * change nothing. Several comparisons are written negated, as in !(x > limit), so that a NaN falls
 * on the refusing side. CheckContours looks at the raw points, while CheckOutline needs the shape
 * built and thinned from them.
 */
#include "laymoralgo/run/EntryChecks.h"

#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/geometry/NTolerance.h"
#include "laymoralgo/run/LaymorMain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string Num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

bool InRange(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

// The modulus joins the last point to the first, so the closing edge is counted without the first
// point being repeated.
double Perimeter(const NPolygon& p)
{
    double len = 0;
    for (int i = 0; i < p.Count(); ++i) {
        const NPos& a = p[i];
        const NPos& b = p[(i + 1) % p.Count()];
        len += Distance(a, b);
    }
    return len;
}

}  // namespace

std::string CheckMarkerSize(double length, double width, int layers)
{
    // Zero sizes pass this check; a marker to nest on must also pass CheckMarkerAspect.
    if (!std::isfinite(length) || !std::isfinite(width))
        return "the marker's size is not a finite number";
    if (length < 0 || width < 0)
        return "the marker's size " + Num(length) + " x " + Num(width) + " is negative";
    if (length > kMaxCoordinate || width > kMaxCoordinate)
        return "the marker's size " + Num(length) + " x " + Num(width) + " is past the engine's limit of " +
               Num(kMaxCoordinate);
    if (layers < 1 || layers > kMaxLayers)
        return "layers " + std::to_string(layers) + " outside 1.." + std::to_string(kMaxLayers);
    return {};
}

std::string CheckMarkerAspect(double length, double width)
{
    // Tested before the division below, which needs a width above the tolerance.
    if (!(width > kTol))
        return "the marker has no width (" + Num(width) + ")";
    if (!(length / width <= kMaxMarkerAspect))
        return "the marker is " + Num(length) + " long and " + Num(width) +
               " wide, past the engine's limit of " + Num(kMaxMarkerAspect) + " widths";
    return {};
}

std::string CheckContours(const NPoint* const* contours, const int* pointCounts, int contourCount)
{
    if (!contours || !pointCounts || contourCount < 1)
        return "no outline";
    if (contourCount > kMaxContours)
        return std::to_string(contourCount) + " contours, the engine takes at most " +
               std::to_string(kMaxContours);
    for (int i = 0; i < contourCount; ++i) {
        const int n = pointCounts[i];
        // Contour 0 is the outline and needs 3 points; later contours are holes and may be short
        // or empty, since NAddComp skips those under 3 points.
        if (i == 0 && n < 3)
            return "its outline has fewer than 3 points";
        if (n > kMaxOutlinePoints)
            return "a contour of " + std::to_string(n) + " points, the engine takes at most " +
                   std::to_string(kMaxOutlinePoints);
        if (n > 0 && !contours[i])
            return "a contour without points";
        for (int k = 0; k < n; ++k) {
            const NPoint& p = contours[i][k];
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return "a coordinate is not a finite number";
            if (!InRange(p.x) || !InRange(p.y))
                return "a coordinate (" + Num(p.x) + ", " + Num(p.y) +
                       ") lies beyond the engine's limit of " + Num(kMaxCoordinate);
        }
    }
    return {};
}

std::string CheckOutline(const NShape& outline)
{
    const double area = outline.Area();
    if (outline.Outer().Count() < 3 || !(area > 0))
        return "its outline encloses no area (its points coincide or lie on one line, or crossing edges "
               "cancel it)";
    // For a long strip this comes close to its width: 10 x 0.005 gives 0.1 / 20.01, about 0.005,
    // and is refused. A square gives half its side, so one of side 0.02 sits at the limit.
    const double thickness = 2 * area / Perimeter(outline.Outer());
    if (!(thickness >= kMinPieceThickness))
        return "it is too thin or too small (twice its area over its perimeter is " + Num(thickness) +
               ", the engine needs " + Num(kMinPieceThickness) + ")";
    return {};
}

std::string CheckFreedoms(int quantity, int layers, int rotations, int flipAllowance, int foldMask)
{
    // Quantity counts pieces over all layers, so 4 layers allow four times kMaxInsts. The product
    // is taken in long long to keep it from overflowing an int.
    const long long most = static_cast<long long>(NWorld::kMaxInsts) * std::max(layers, 1);
    if (quantity < 0 || quantity > most)
        return "quantity " + std::to_string(quantity) + ": the engine holds at most " +
               std::to_string(NWorld::kMaxInsts) + " instances";
    if (rotations < 0 || rotations > 4)
        return "rotations " + std::to_string(rotations) + " outside 0..4";
    if (flipAllowance < 0 || flipAllowance > 3)
        return "mirror allowance " + std::to_string(flipAllowance) + " outside 0..3";
    if (foldMask < 0 || foldMask > 15)
        return "fold mask " + std::to_string(foldMask) + " outside 0..15";
    return {};
}

std::string CheckFoldCode(int fold)
{
    // The pairs join one of 1 and 2 with one of 4 and 8 (5 = 1 + 4, 10 = 2 + 8); 3 and 12 are
    // therefore refused.
    for (int code : {0, 1, 2, 4, 8, 5, 6, 9, 10})
        if (fold == code)
            return {};
    return "fold code " + std::to_string(fold) + " is none of 0, 1, 2, 4, 8, 5, 6, 9, 10";
}
