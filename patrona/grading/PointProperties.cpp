// The point properties of a piece's selected contour points.

#include "patrona/grading/PointProperties.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"

namespace {
// The position in each array is the dialog's list item. ItemOfCornerCode holds the inverse tables,
// so a reordering here has to be repeated there: item 2 is code 106, and both[106 - 100] is 2.
constexpr int BothSideCodes[8] = {100, 103, 106, 107, 104, 105, 108, 109};
constexpr int OneSideCodes[3] = {100, 101, 102};

// Seam 0 on one side: the point's own width, or the previous point's second width when
// it has one, else its width, is below the tolerance.
bool SeamZeroOnOneSide(const Celement& piece, int index)
{
    const double tol = Design().Tolerance;
    const CContourPoint* p = piece.GetPointAt(index);
    const int n = piece.GetPointCount();
    // Adding n before the modulo wraps index 0 to the last point: with n = 4, index 0 reads point
    // 3.
    const CContourPoint* prev = piece.GetPointAt((index + n - 1) % n);
    const double before = prev->HasSecondSeamWidth() ? prev->GetSecondSeamWidth() : prev->GetSeamWidth();
    return std::fabs(p->GetSeamWidth()) < tol || std::fabs(before) < tol;
}
}  // namespace

// The bits are not contiguous, since 0x80, 0x100 and 0x8000 belong to other selection flags.
// Together they make up PointCornerBits, so a new code needs its bit in that mask too.
int CornerCodeBit(int code)
{
    switch (code) {
    case 100: return 0x10;
    case 101: return 0x20;
    case 102: return 0x40;
    case 103: return 0x200;
    case 104: return 0x400;
    case 105: return 0x800;
    case 106: return 0x1000;
    case 107: return 0x2000;
    case 108: return 0x4000;
    case 109: return 0x10000;
    default: return 0;
    }
}

namespace {
// The flags of one selected point; the values too when it is the first.
int PointFlags(const CContourPoint& p, bool first, CPointSeamValues& values)
{
    // One bit of each pair is set per point. After the flags of several points are or-ed together,
    // both bits of a pair being set means a mixed selection.
    int flags = p.IsGradePoint() ? PointHasGrade : PointHasNoGrade;
    flags |= p.IsCurvePoint() ? PointHasCurve : PointHasNoCurve;
    flags |= CornerCodeBit(p.GetCornerCode());
    if (p.IsMarked())
        flags |= PointMarked;
    if (first) {
        values.width = p.GetSeamWidth();
        values.cornerParam = p.GetCornerParam();
        values.secondWidth = p.GetSecondSeamWidth();
        values.option = p.GetSeamOption();
        values.hasSecondWidth = p.HasSecondSeamWidth();
    }
    return flags;
}
}  // namespace

int CollectPointProperties(const Celement& piece, CPointSeamValues& values)
{
    // With several points selected, values comes from the first in walking order; with none
    // selected it is left untouched.
    int flags = 0;
    int selected = 0;
    if (const CspContour* contour = SelectedInternalContour(piece)) {
        // An internal contour has no seam: its points' flags only.
        for (int i : SelectedContourPoints(*contour))
            flags |= PointFlags(*contour->GetPointAt(i), ++selected == 1, values);
        // The corner bits are cleared after the loop because PointFlags adds them for any point.
        flags = (flags | PointOnInternalContour) & ~PointCornerBits;
    } else {
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const CContourPoint* p = piece.GetPointAt(i);
            if (!p->IsSelected())
                continue;
            flags |= PointFlags(*p, ++selected == 1, values);
            if (SeamZeroOnOneSide(piece, i))
                flags |= PointSeamZeroOneSide;
        }
    }
    if (selected > 1)
        flags |= PointSeveral;
    return flags;
}

CspContour* SelectedInternalContour(const Celement& piece)
{
    // GetSelection is a 1-based point number when positive and -1 for a range.
    for (CspContour* contour : InternalContoursOf(piece))
        if (contour->GetSelection() >= 1 || contour->GetSelection() == -1)
            return contour;
    return nullptr;
}

std::vector<int> SelectedContourPoints(const CspContour& contour)
{
    const int n = contour.GetPointCount();
    const int selection = contour.GetSelection();
    if (selection >= 1)
        return selection <= n ? std::vector<int>{selection - 1} : std::vector<int>{};
    // Range ends are 1-based as well; a 0 becomes -1 here and is rejected below with an empty
    // result.
    const int first = contour.GetRangeStart() - 1, last = contour.GetRangeEnd() - 1;
    if (selection != -1 || first < 0 || first >= n || last < 0 || last >= n)
        return {};
    // Start == end is the whole loop on a closed contour.
    const int stop = first == last && contour.IsClosed() ? (first + n - 1) % n : last;
    std::vector<int> points;
    for (int i = first; static_cast<int>(points.size()) < n; i = (i + 1) % n) {
        points.push_back(i);
        if (i == stop)
            break;
    }
    return points;
}

double ContourCornerAngle(const CspContour& contour, int index, int size)
{
    const int n = contour.GetPointCount();
    // An end point of an open contour has a single neighbour, while CornerAngle would wrap round
    // and use the opposite end as the other one.
    if (n <= 2 || index < 0 || index >= n || (!contour.IsClosed() && (index == 0 || index == n - 1)))
        return std::numbers::pi;
    return CornerAngle(contour.Contour(), index, size, false);
}

bool AnySelectedPointDiffers(const Celement& piece, int kind, int value)
{
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        if (!p->IsSelected())
            continue;
        // Any kind other than 1 tests the curve flag. Both sides are compared as zero or non-zero,
        // and an empty selection yields false.
        const int flag = kind == 1 ? p->IsGradePoint() : p->IsCurvePoint();
        if ((flag != 0) != (value != 0))
            return true;
    }
    return false;
}

int CornerCodeOfItem(int list, int item)
{
    // An item outside the list, such as -1, gives 0, for which CornerCodeBit has no bit.
    if (list == CornerListBoth)
        return item >= 0 && item < 8 ? BothSideCodes[item] : 0;
    return item >= 0 && item < 3 ? OneSideCodes[item] : 0;
}

int ItemOfCornerCode(int list, int code)
{
    // Codes of the other list select their nearest kind.
    static constexpr int both[10] = {0, 0, 0, 1, 4, 5, 2, 3, 6, 7};
    // The mapping loses detail across lists: code 107 gives item 1 here, and CornerCodeOfItem
    // turns that back into 101, not 107.
    static constexpr int oneSide[10] = {0, 1, 2, 0, 2, 2, 1, 1, 0, 0};
    if (code < 100 || code > 109)
        return -1;
    return list == CornerListBoth ? both[code - 100] : oneSide[code - 100];
}

double CornerAngle(const Ccont& contour, int index, int size, bool bisector)
{
    const int n = contour.GetPointCount();
    const CContourPoint* p = contour.GetPointAt(index);
    if (n < 3 || !p || p->IsCurvePoint())
        return std::numbers::pi;
    // All three positions are taken in the given size, so the angle can differ from size to size.
    const Cpoint_type at = PositionAt(*p, size);
    const Cpoint_type a = PositionAt(*contour.GetPointAt((index + n - 1) % n), size);
    const Cpoint_type b = PositionAt(*contour.GetPointAt((index + 1) % n), size);
    const double toA = std::atan2(a.y - at.y, a.x - at.x);
    const double toB = std::atan2(b.y - at.y, b.x - at.x);
    if (bisector)
        return (toA + toB) / 2.0;
    double angle = toB - toA;
    // The difference of two atan2 results can reach almost two turns of pi either way. With toA at
    // 170 degrees and toB at -170 it is -340, and adding 360 gives the real turn of 20.
    if (angle > std::numbers::pi)
        angle -= 2.0 * std::numbers::pi;
    else if (angle < -std::numbers::pi)
        angle += 2.0 * std::numbers::pi;
    return angle;
}

std::string FormatCornerAngle(double degrees)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%#5.1f", degrees);
    std::string text = buffer;
    text.erase(0, text.find_first_not_of(' '));
    // The format guarantees a decimal point, so the loop stops there and cannot eat zeros of the
    // whole part: "100.0" becomes "100." and then "100".
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    if (text.size() > 1 && text.back() == '.')
        text.pop_back();
    return text;
}
