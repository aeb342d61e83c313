// Darts: selection, redraw requests and the searches over a contour's darts.

#include <algorithm>
#include <cstdlib>

#include "patrona/grading/PointSelection.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/ModelHooks.h"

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
            selected = 1;
        }
        CallHook(hooks.RefreshGradeBar);
    }
    if (!noRedraw)
        InvalidateMark(Design().BaseSizeIndex);
}

void Cmatper::InvalidateMark(int size) const
{
    const auto& invalidate = NotchHooks().InvalidateBoardRect;
    if (!invalidate)
        return;
    const Cpoint_type d = GetPosition(size);
    int dx = 0, dy = 0;
    if (!BoardWorldToDevice(d.x, d.y, dx, dy))
        return;
    const bool wide =
        size == Design().BaseSizeIndex && DartHooks().GradeBarShowsAxes && DartHooks().GradeBarShowsAxes();
    const int half = wide ? 60 : 21;
    invalidate(dx - half, dy - half, dx + half, dy + half);
}

void Cmatper::Invalidate(const Ccont& contour, const CContourPoint& start) const
{
    const auto& invalidate = NotchHooks().InvalidateBoardRect;
    if (!invalidate)
        return;
    bool any = false;
    int l = 0, t = 0, r = 0, b = 0;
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
    const int grow = DartHooks().GradeBarShowsAxes && DartHooks().GradeBarShowsAxes() ? 60 : 21;
    invalidate(l - grow, t - grow, r + grow, b + grow);
}

Cmatper* FindDartSpanning(const CContourPoint* point, const Ccont& contour, int endsExcluded,
                          CContourPoint** start)
{
    if (start)
        *start = nullptr;
    const int count = contour.GetPointCount();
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
