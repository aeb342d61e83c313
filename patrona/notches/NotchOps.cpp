// Notches on contour points: creation, removal, selection and redraw requests.

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/ModelHooks.h"

// The mode, distance and base point are worked out once and copied to each size, so a new notch
// starts identical in all of them. The distance is a straight line from the point's own position:
// point (0, 0) and notch (3, 4) give 5. Without a point it is 0. Entry 0 is written even when
// count is 0.
void CNotchShape::InitFromPoint(const CContourPoint* point, int count, double x, double y)
{
    SetAt(0, GetNotchDefaultGrading());
    const double dist = point ? std::hypot(x - point->GetX(), y - point->GetY()) : 0.0;
    PointDistance.SetAt(0, dist);
    BaseX.SetAt(0, x);
    BaseY.SetAt(0, y);
    const int mode = GetAt(0);
    for (int i = 1; i < count; ++i) {
        PointDistance.SetAt(i, dist);
        SetAt(i, mode);
        BaseX.SetAt(i, x);
        BaseY.SetAt(i, y);
    }
}

// Add runs while the unique_ptr still holds the notch, so an exception there frees it; release
// follows only once the point's array has the pointer. Null means no point or no memory for the
// object, and the array is then unchanged.
Cnotch* CreateNotch(CContourPoint* point, int kind, int modeCode, double x, double y, int fillSizes)
{
    if (!point)
        return nullptr;
    NotchSpec spec;
    spec.kind = kind;
    spec.modeCode = modeCode;
    spec.x = x;
    spec.y = y;
    spec.fillSizes = fillSizes;
    spec.point = point;
    std::unique_ptr<Cnotch> notch(new (std::nothrow) Cnotch(spec));
    if (!notch)
        return nullptr;
    point->GetNotches().Add(notch.get());
    return notch.release();
}

Cnotch* CopyNotchToPoint(CContourPoint* point, const Cnotch* notch, bool clearStripe)
{
    if (!point || !notch)
        return nullptr;
    std::unique_ptr<Cnotch> copy(new (std::nothrow) Cnotch(*notch, clearStripe));
    if (!copy)
        return nullptr;
    point->GetNotches().Add(copy.get());
    return copy.release();
}

void DeleteNotch(Cnotch* notch, CContourPoint* point)
{
    if (!notch)
        return;
    // Must come first: the rectangles are computed from the notch's shape, which is gone after the
    // delete.
    InvalidateNotchAllSizes(*notch);
    if (point && notch->IndexInPoint >= 0) {
        CNotchArray& notches = point->GetNotches();
        // Only take it out when it really is that entry: a stale index must not free another.
        if (notch->IndexInPoint < notches.GetSize() && notches.GetAt(notch->IndexInPoint) == notch)
            notches.RemoveAt(notch->IndexInPoint);
    }
    // Runs even when the notch was not found in the point's array or point is null, so a caller
    // passing null must make sure that no array still holds the notch.
    delete notch;
}

namespace {
// An internal contour's selection is its selected point's number + 1 (0: none); its
// selected notch hangs on that point.
void SetContourNotch(Cspecial_list& special, Cnotch* notch, int selection)
{
    if (auto* contour = dynamic_cast<CspContour*>(&special)) {
        contour->SelectedNotch = notch;
        contour->SetSelection(selection);
    }
}

// The reverse of SetContourNotch: selection 3 means GetPointAt(2). Without a selected notch or a
// selection above 0 the result is null and point is not written.
Cnotch* GetContourNotch(Cspecial_list& special, CContourPoint*& point)
{
    auto* contour = dynamic_cast<CspContour*>(&special);
    if (!contour || !contour->SelectedNotch || contour->GetSelection() <= 0)
        return nullptr;
    point = contour->Contour().GetPointAt(contour->GetSelection() - 1);
    return point ? contour->SelectedNotch : nullptr;
}
}  // namespace

// Other selected notches keep their flag, so a caller that wants a single selection clears them
// first. pointIndex counts from 0 (point 0 is stored as selection 1) and matters only when a notch
// of an internal contour is switched on.
void SelectNotch(Cnotch* notch, bool on, Cspecial_list* internalContour, int pointIndex)
{
    if (!notch)
        return;
    notch->Selected = on ? 1 : 0;
    if (internalContour)
        SetContourNotch(*internalContour, on ? notch : nullptr, on ? pointIndex + 1 : 0);
    InvalidateNotch(*notch, Design().BaseSizeIndex);
    // The delete tool reads it.
    if (on)
        NotchPickState().notchSelected = true;
}

// Fills corners with the symbol's world corners and devicePoints with the same four in the same
// order, in pixels. The order matters to NotchFrameQuad, which merges entries 2 and 3. The result
// is 1 in every case.
int ComputeNotchScreenQuad(const CDeviceMapping& view, const Cnotch& notch, int devicePoints[4][2], int size,
                           Cpoint_type corners[4])
{
    notch.GetSymbolCorners(size, corners);
    for (int i = 0; i < 4; ++i) {
        devicePoints[i][0] = view.WorldToDeviceX(corners[i].x);
        devicePoints[i][1] = view.WorldToDeviceY(corners[i].y);
    }
    return 1;
}

// Without a board window there is no mapping to use: the result is false and neither array is
// filled, so callers must check it before reading them.
bool ComputeNotchCanvasQuad(const Cnotch& notch, int devicePoints[4][2], int size, Cpoint_type corners[4])
{
    if (!GetBoardWindow())
        return false;
    return ComputeNotchScreenQuad(BoardMapping(), notch, devicePoints, size, corners) != 0;
}

void GetNotchScreenRect(const int devicePoints[4][2], int& left, int& top, int& right, int& bottom)
{
    // Any corner can be the outermost one, so all four are compared. Corner x values 10, 14, 18
    // and 12 give 10 to 18, and 7 to 21 after widening.
    left = right = devicePoints[0][0];
    top = bottom = devicePoints[0][1];
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, devicePoints[i][0]);
        right = std::max(right, devicePoints[i][0]);
        top = std::min(top, devicePoints[i][1]);
        bottom = std::max(bottom, devicePoints[i][1]);
    }
    left -= 3;
    top -= 3;
    right += 3;
    bottom += 3;
}

void NotchFrameQuad(const Cnotch& notch, int quad[4][2])
{
    if (notch.Kind == NotchKindV || notch.Kind == NotchKindI) {
        const int mx = (quad[2][0] + quad[3][0]) / 2, my = (quad[2][1] + quad[3][1]) / 2;
        quad[2][0] = quad[3][0] = mx;
        quad[2][1] = quad[3][1] = my;
    } else if (notch.Kind == NotchKindL) {
        quad[3][0] = quad[2][0];
        quad[3][1] = quad[2][1];
    }
}

void GetNotchLabelMargin(const CTextMeasure& measure, int& dx, int& dy)
{
    const platform::Size text = MeasureText(measure, "99");
    dx = text.cx + 2;
    dy = text.cy + 2;
}

void InvalidateNotch(const Cnotch& notch, int size)
{
    int device[4][2];
    Cpoint_type corners[4];
    if (!ComputeNotchCanvasQuad(notch, device, size, corners))
        return;
    int l, t, r, b;
    GetNotchScreenRect(device, l, t, r, b);
    // Only the base size gets the label margin. It goes on all four sides, so the area does not
    // depend on which side of the notch the label is drawn.
    if (size == Design().BaseSizeIndex) {
        // Room for the notch's number label, measured on the board.
        int dx = 0, dy = 0;
        GetNotchLabelMargin(BoardTextMeasure(), dx, dy);
        l -= dx;
        r += dx;
        t -= dy;
        b += dy;
    }
    NoteBoardAreaChanged({l, t, r, b});
}

void InvalidateNotchAllSizes(const Cnotch& notch)
{
    for (int s = 0; s < Design().SizeCount; ++s)
        if (Design().SizeTable[s].enabled)
            InvalidateNotch(notch, s);
}

// The outline's points are searched first and internal contours only when no notch there is
// selected, so one result never mixes the two. Without count the search ends at the first hit. The
// lists are filled only when count, notches and points are all given; equal indexes then pair a
// notch with its point.
Cnotch* FindSelectedNotches(CContourPoint** point, int* count, std::vector<Cnotch*>* notches,
                            std::vector<CContourPoint*>* points, Cspecial_list** internalContour)
{
    if (point)
        *point = nullptr;
    if (count)
        *count = 0;
    if (notches)
        notches->clear();
    if (points)
        points->clear();
    if (internalContour)
        *internalContour = nullptr;
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return nullptr;

    Cnotch* first = nullptr;
    int found = 0;
    const bool lists = count && notches && points;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        if (!p)
            continue;
        for (Cnotch* n : p->GetNotches()) {
            if (!n || !n->Selected)
                continue;
            if (!first) {
                first = n;
                if (point)
                    *point = p;
                if (!count)
                    return first;
            }
            ++found;
            if (lists) {
                notches->push_back(n);
                points->push_back(p);
            }
        }
    }
    // count cannot be null here: without it the loop has already returned at the first hit.
    if (first) {
        *count = found;
        return first;
    }

    // The first contour with a selected notch ends the search, so the count is 1 at most.
    // internalContour is set only on this path, which tells the caller where the notch lies.
    for (Cspecial_list* s = static_cast<Cspecial_list*>(piece->GetSpecialChain()); s;
         s = s->GetNextSpecial()) {
        if (s->GetSelection() == 0)
            continue;
        CContourPoint* p = nullptr;
        Cnotch* n = GetContourNotch(*s, p);
        if (!n)
            continue;
        if (point)
            *point = p;
        if (count)
            *count = 1;
        if (lists) {
            notches->push_back(n);
            points->push_back(p);
        }
        if (internalContour)
            *internalContour = s;
        return n;
    }
    return nullptr;
}
