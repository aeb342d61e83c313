// Darts: selection, redraw requests and the searches over a contour's darts.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "patrona/grading/PointSelection.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/ModelHooks.h"

// Deselecting also passes through the grading bar branch, so the design-change note goes out in
// both directions whenever the bar exists. noRedraw holds back just the repaint of the base-size
// mark, not that note.
void Cmatper::SetSelected(CContourPoint* /*anchor*/, Ccont* /*contour*/, int on, int noRedraw)
{
    selected = on ? 1 : 0;
    const CDartHooks& hooks = DartHooks();
    if (hooks.GradeBarExists && hooks.GradeBarExists()) {
        if (on) {
            // The grading bar edits one thing at a time: the dart alone stays selected.
            CallHook(hooks.ShowObjectGrading, static_cast<CPointPosition&>(*this));
            DeselectAllContourPoints();
            DeselectAllSpecials();
            DeselectPieceNotches(nullptr, false);
            // Set again so that the dart ends up selected whatever the deselect calls above did to
            // its flag.
            selected = 1;
        }
        NoteDesignChanged(kDesignGradeSelectionChanged);
    }
    if (!noRedraw)
        InvalidateMark(Design().BaseSizeIndex);
}

void Cmatper::InvalidateMark(int size) const
{
    // With the dart point at device (200, 100) the area is 179..221 by 79..121, or 140..260 by
    // 40..160 when the bar shows its axes and the size is the base size. A point that fails to map
    // to the board asks for no redraw.
    const Cpoint_type d = GetPosition(size);
    int dx = 0, dy = 0;
    if (!BoardWorldToDevice(d.x, d.y, dx, dy))
        return;
    const bool wide =
        size == Design().BaseSizeIndex && DartHooks().GradeBarShowsAxes && DartHooks().GradeBarShowsAxes();
    const int half = wide ? 60 : 21;
    NoteBoardAreaChanged({dx - half, dy - half, dx + half, dy + half});
}

void Cmatper::Invalidate(const Ccont& contour, const CContourPoint& start) const
{
    bool any = false;
    int l = 0, t = 0, r = 0, b = 0;
    // The smaller of the two counts keeps s valid for the dart's own sizes and for the design's
    // size table.
    const int n = std::min(CPointPosition::GetSizeCount(), Design().SizeCount);
    for (int s = 0; s < n; ++s) {
        if (!Design().SizeTable[s].enabled)
            continue;
        int sl, st, sr, sb;
        if (!GetScreenRectAtSize(contour, start, s, sl, st, sr, sb))
            continue;
        if (!any) {
            l = sl, t = st, r = sr, b = sb;
            any = true;
        } else {
            l = std::min(l, sl), t = std::min(t, st), r = std::max(r, sr), b = std::max(b, sb);
        }
    }
    if (!any)
        return;
    // This comes on top of the margins GetScreenRectAtSize has already added to each rectangle.
    const int grow = DartHooks().GradeBarShowsAxes && DartHooks().GradeBarShowsAxes() ? 60 : 21;
    NoteBoardAreaChanged({l - grow, t - grow, r + grow, b + grow});
}

Cmatper* FindDartSpanning(const CContourPoint* point, const Ccont& contour, int endsExcluded,
                          CContourPoint** start)
{
    if (start)
        *start = nullptr;
    const int count = contour.GetPointCount();
    // The first match wins, in contour order from index 0 and then in chain order on a point, so
    // of two overlapping darts the one hung on the lower index is returned.
    for (int i = 0; i < count; ++i) {
        CContourPoint* q = contour.GetPointAt(i);
        if (!q)
            continue;
        for (CAttachedObject* a = q->GetFirstAttached(); a; a = a->GetNextAttached()) {
            auto* dart = dynamic_cast<Cmatper*>(a);
            if (!dart)
                continue;
            // A dart spanning half the contour or more would swallow its own ends.
            if (endsExcluded && 2 * std::abs(dart->GetPointOffset()) >= count)
                endsExcluded = 0;
            if (dart->ContainsPoint(point, *q, contour, endsExcluded, nullptr)) {
                if (start)
                    *start = q;
                return dart;
            }
        }
    }
    return nullptr;
}

// Unlike FindDartSpanning, this keeps the ends excluded however many points a dart spans.
int IsPointInsideDart(const CContourPoint* point, const Ccont& contour)
{
    const int count = contour.GetPointCount();
    for (int i = 0; i < count; ++i) {
        const CContourPoint* q = contour.GetPointAt(i);
        if (!q)
            continue;
        for (CAttachedObject* a = q->GetFirstAttached(); a; a = a->GetNextAttached())
            if (auto* dart = dynamic_cast<Cmatper*>(a))
                if (dart->ContainsPoint(point, *q, contour, 1, nullptr))
                    return 1;
    }
    return 0;
}

CContourPoint* FindAttachedObjectPoint(const CAttachedObject* object, Ccont** contour)
{
    if (contour)
        *contour = nullptr;
    Celement* piece = GetCurrentPiece();
    if (!piece || !object)
        return nullptr;
    // The search goes by pointer identity over the current piece alone: the object is compared but
    // not read, and one hanging on another piece gives null.
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint* q = piece->GetPointAt(i);
        if (!q)
            continue;
        for (CAttachedObject* a = q->GetFirstAttached(); a; a = a->GetNextAttached())
            if (a == object) {
                if (contour)
                    *contour = piece;
                return q;
            }
    }
    return nullptr;
}

bool Cmatper::GetScreenRectAtSize(const Ccont& contour, const CContourPoint& start, int size, int& l, int& t,
                                  int& r, int& b) const
{
    const int s = ClampSize(size);
    double xa[2], ya[2], xb[2], yb[2];
    // Anything but exactly two segments means there is no dart shape to bound at this size, and
    // the outputs stay unset, so callers must test the result.
    if (s < 0 || GetLineSegments(s, xa, ya, xb, yb, contour, start) != 2)
        return false;
    double x0 = std::min({xa[0], xa[1], xb[1]}), x1 = std::max({xa[0], xa[1], xb[1]});
    double y0 = std::min({ya[0], ya[1], yb[1]}), y1 = std::max({ya[0], ya[1], yb[1]});
    auto widen = [&](double x, double y) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    };
    const int n = contour.GetPointCount();
    const int step = PointOffset < 0 ? -1 : 1;
    // The spanned points may bulge past the legs, so they widen the box too. The walk follows the
    // sign of the offset and wraps: start index 1 of 10 points with offset -3 visits 0 and 9. The
    // far end is left to the segments.
    for (int k = 1; k < std::abs(PointOffset) && n > 0; ++k) {
        double x = 0.0, y = 0.0;
        contour.GetPointAt(CContourPath::Wrap(start.GetIndex() + k * step, n))->GetXYAtSize(s, &x, &y);
        widen(x, y);
    }
    double hx = 0.0, hy = 0.0;
    if (GetDrillMode() != DartDrillNone && GetDrillPosition(start, contour, hx, hy, s))
        widen(hx, hy);
    const CDeviceMapping& view = BoardMapping();
    int dl = view.WorldToDeviceX(x0), dr = view.WorldToDeviceX(x1);
    int dt = view.WorldToDeviceY(y0), db = view.WorldToDeviceY(y1);
    // The mapping may flip an axis, which turns the world minimum into the device maximum. The
    // margins below need ordered edges.
    if (dl > dr)
        std::swap(dl, dr);
    if (dt > db)
        std::swap(dt, db);
    constexpr int MarkRoom = 21;
    // Room for the mark is kept in device units, so it doesn't shrink with the zoom.
    const int dx = view.WorldToDeviceX(xa[1]), dy = view.WorldToDeviceY(ya[1]);
    dl = std::min(dl, dx - MarkRoom), dr = std::max(dr, dx + MarkRoom);
    dt = std::min(dt, dy - MarkRoom), db = std::max(db, dy + MarkRoom);
    // Subtracting the mapped zero removes the view's offset and leaves a pure length; the extra 1
    // covers rounding.
    const int grow = static_cast<int>(std::lround(std::fabs(view.WorldToDeviceXd(DefaultButtonSize() / 5) -
                                                            view.WorldToDeviceXd(0)))) +
                     1;
    l = dl - grow, t = dt - grow, r = dr + grow, b = db + grow;
    return true;
}
