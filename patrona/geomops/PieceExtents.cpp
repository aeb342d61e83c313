// Piece extents beyond the contour: internal elements, darts and notches.

#include "patrona/geomops/PieceExtents.h"

#include <algorithm>
#include <cmath>

#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SegmentLabel.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"

namespace {

bool SizeShown(int size)
{
    // The range is tested before the table is read, so an index outside the table counts as not
    // shown.
    return size >= 0 && size < SizeTableSlots && Design().SizeTable[size].IsEnabled();
}

// The first rectangle is copied, later ones united.
void Gather(platform::Rect& rect, const platform::Rect& found, int& any)
{
    // The caller's rectangle is not read until something has been found, so it needs no starting
    // value. The flag is set even when the found rectangle is empty; a later union then replaces
    // that empty one.
    if (any)
        UnionRect(rect, found);
    else
        rect = found;
    any = 1;
}

// Visits the notches point by point in contour order and skips null entries.
template <class F>
void ForEachNotch(const Celement& piece, F&& f)
{
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (const Cnotch* notch : piece.GetPointAt(i)->GetNotches())
            if (notch)
                f(*notch);
}

// Shared loop of the two notch functions below. The callback fills the four device corners for one
// notch and size and returns false when there is nothing to draw, which leaves that notch and size
// out.
int NotchRect(const Celement& piece, platform::Rect& rect,
              const std::function<bool(const Cnotch&, int[4][2], int)>& quad)
{
    int any = 0;
    ForEachNotch(piece, [&](const Cnotch& notch) {
        for (int s = 0; s < Design().SizeCount; ++s) {
            int points[4][2] = {};
            // Visibility is tested first, so no corners are worked out for a hidden size.
            if (!SizeShown(s) || !quad(notch, points, s))
                continue;
            platform::Rect r;
            GetNotchScreenRect(points, r.left, r.top, r.right, r.bottom);
            Gather(rect, r, any);
        }
    });
    return any;
}

}  // namespace

void UnionRect(platform::Rect& into, const platform::Rect& other)
{
    if (other.IsEmpty())
        return;
    // Taking the minimum and maximum with an empty rectangle would pull its meaningless edges into
    // the result.
    if (into.IsEmpty()) {
        into = other;
        return;
    }
    into.left = std::min(into.left, other.left);
    into.top = std::min(into.top, other.top);
    into.right = std::max(into.right, other.right);
    into.bottom = std::max(into.bottom, other.bottom);
}

// The four values must hold valid bounds on entry, since they take part in the comparisons.
// Elements whose display is switched off do not count.
void GetSpecialsExtents(const Celement& piece, int allSizes, double* minX, double* minY, double* maxX,
                        double* maxY, int shownOnly)
{
    const CDesignContext& d = Design();
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (!s->IsDisplayEnabled())
            continue;
        const int first = allSizes ? 0 : d.BaseSizeIndex;
        // The end is exclusive: with base size 3 and allSizes off, the loop runs for size 3 alone.
        const int last = allSizes ? d.SizeCount : d.BaseSizeIndex + 1;
        for (int size = first; size < last; ++size) {
            if (shownOnly && !SizeShown(size))
                continue;
            if (size != d.BaseSizeIndex && s->GetSpecialKind() == SpecialKindBaseLine)
                continue;
            double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
            s->GetExtents(size, x0, y0, x1, y1);
            *minX = std::min(*minX, x0);
            *minY = std::min(*minY, y0);
            *maxX = std::max(*maxX, x1);
            *maxY = std::max(*maxY, y1);
        }
    }
}

// Unlike the display bounds, this counts hidden sizes and elements that are switched off, because
// they move along with the piece.
void GrowPieceReach(const Celement& piece, double& reachX, double& reachY)
{
    auto grow = [&](double x0, double y0, double x1, double y1) {
        // The reach is a distance from the origin to either side: a box from -30 to 20 in x gives
        // 30.
        reachX = std::max({reachX, std::fabs(x0), std::fabs(x1)});
        reachY = std::max({reachY, std::fabs(y0), std::fabs(y1)});
    };
    // The linked piece may be null; the test of p in the loop condition then skips it.
    for (Celement* p : {const_cast<Celement*>(&piece), piece.GetLinkedPiece()}) {
        for (int size = 0; p && size < Design().SizeCount; ++size) {
            if (CContourPath* path = p->GetSizePath(size)) {
                double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
                path->GetBounds(x0, y0, x1, y1);
                grow(x0, y0, x1, y1);
            }
            for (Cspecial_list* s = p->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
                double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
                s->GetExtents(size, x0, y0, x1, y1);
                grow(x0, y0, x1, y1);
            }
        }
    }
}

// Returns 1 as soon as one displayed element exists, even if its rectangle turns out empty.
int GetSpecialsScreenRect(const Celement& piece, CViewTransform& transform, platform::Rect& rect)
{
    int any = 0;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (!s->IsDisplayEnabled())
            continue;
        platform::Rect r;
        s->GetScreenRectAllSizes(transform, r, 0);
        Gather(rect, r, any);
    }
    return any;
}

int GetSpecialsCanvasRect(const Celement& piece, platform::Rect& rect)
{
    int any = 0;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (!s->IsDisplayEnabled())
            continue;
        platform::Rect r;
        s->GetCanvasRectAllSizes(r, 0);
        Gather(rect, r, any);
    }
    return any;
}

int GetNotchesScreenRect(const CDeviceMapping& view, platform::Rect& rect, const Celement& piece)
{
    return NotchRect(piece, rect, [&view](const Cnotch& notch, int points[4][2], int size) {
        // The call needs room for these corners, but the rectangle is built from the integer
        // points alone.
        Cpoint_type corners[4];
        return ComputeNotchScreenQuad(view, notch, points, size, corners) != 0;
    });
}

int GetNotchesCanvasRect(platform::Rect& rect, const Celement& piece)
{
    return NotchRect(piece, rect, [](const Cnotch& notch, int points[4][2], int size) {
        Cpoint_type corners[4];
        return ComputeNotchCanvasQuad(notch, points, size, corners);
    });
}

int GetDartsScreenRect(platform::Rect& rect, const Celement& piece)
{
    int any = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* point = piece.GetPointAt(i);
        for (CAttachedObject* o = point->GetFirstAttached(); o; o = o->GetNextAttached()) {
            // Points carry attached objects of several types; those that are not darts are passed
            // over.
            const auto* dart = dynamic_cast<const Cmatper*>(o);
            if (!dart)
                continue;
            for (int s = 0; s < Design().SizeCount; ++s) {
                platform::Rect r;
                if (SizeShown(s) &&
                    dart->GetScreenRectAtSize(piece, *point, s, r.left, r.top, r.right, r.bottom))
                    Gather(rect, r, any);
            }
        }
    }
    return any;
}

// Changes the world bounds only. The device rectangle is out of step until UpdateDeviceRect runs,
// which the callers in this file do once at their end.
void WidenBoundsByDeviceRect(Celement& piece, const CDeviceMapping& view, const platform::Rect& rect)
{
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    piece.GetWorldBounds(x0, y0, x1, y1);
    x0 = std::min(x0, view.DeviceToWorldX(rect.left));
    x1 = std::max(x1, view.DeviceToWorldX(rect.right));
    // Device y grows downwards and world y upwards, so the bottom edge gives the smallest world y
    // and the top edge the largest.
    y0 = std::min(y0, view.DeviceToWorldY(rect.bottom));
    y1 = std::max(y1, view.DeviceToWorldY(rect.top));
    piece.SetWorldBounds(x0, y0, x1, y1);
}

// Starts from the bounds the piece already has and can only widen them. After the piece has
// shrunk, the caller must set fresh contour bounds first.
void UpdateBoundingBox(Celement& piece)
{
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    piece.GetWorldBounds(x0, y0, x1, y1);
    GetSpecialsExtents(piece, 1, &x0, &y0, &x1, &y1, 1);
    piece.SetWorldBounds(x0, y0, x1, y1);
    const CDeviceMapping& board = BoardMapping();
    platform::Rect r;
    if (GetDartsScreenRect(r, piece))
        WidenBoundsByDeviceRect(piece, board, r);
    platform::Rect n;
    if (GetNotchesScreenRect(board, n, piece))
        WidenBoundsByDeviceRect(piece, board, n);
    piece.UpdateDeviceRect();
}

bool LabelFrameWidensBounds(const Celement& piece)
{
    // Bit 0x10000000 of ShowModeInternal, when set, keeps the label frame out.
    return !(Design().ShowModeInternal & 0x10000000u) && !piece.IsSeamPiece() && piece.FindBaseLine();
}

void ComputeDisplayBounds(Celement& piece, CViewTransform* transform, const CDeviceMapping& view,
                          int isScreen, double fontHeight, const CPieceLabelFrame* frame)
{
    // The device rectangles go straight into the piece's stored bounds, so all three steps must
    // come before those bounds are read into the local values further down. Reading them earlier
    // would lose the widening when the locals are written back.
    platform::Rect r;
    if (transform && piece.GetFirstSpecial() && GetSpecialsScreenRect(piece, *transform, r))
        WidenBoundsByDeviceRect(piece, view, r);
    platform::Rect d;
    if (GetDartsScreenRect(d, piece))
        WidenBoundsByDeviceRect(piece, view, d);
    platform::Rect n;
    if (GetNotchesScreenRect(view, n, piece))
        WidenBoundsByDeviceRect(piece, view, n);
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    piece.GetWorldBounds(x0, y0, x1, y1);
    if (isScreen) {
        // Rule numbers are drawn up and to the right of their point.
        const double h = std::fabs(fontHeight);
        // The height is added to world coordinates, so it must be in world units. With a height of
        // 4, a point at (10, 20) with a rule number pushes the right bound to at least 20 and the
        // upper one to at least 32.
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const CContourPoint* p = piece.GetPointAt(i);
            if (p->GetRuleNo1() > 0 || p->GetRuleNo2() > 0) {
                x1 = std::max(x1, p->GetX() + 2.5 * h);
                y1 = std::max(y1, p->GetY() + 3.0 * h);
            }
        }
    }
    if (frame && LabelFrameWidensBounds(piece)) {
        const double c = std::cos(frame->angle), s = std::sin(frame->angle);
        for (int i : {-1, 1})
            for (int k : {-1, 1}) {
                // With i and k taking both signs, the corners reach halfLength * |c| + halfHeight
                // * |s| from the centre in x and halfLength * |s| + halfHeight * |c| in y. At a
                // quarter turn, a frame with half length 10 and half height 2 reaches 2 sideways
                // and 10 up and down.
                const double x = frame->cx + i * frame->halfLength * c + k * frame->halfHeight * s;
                const double y = frame->cy + i * frame->halfLength * s + k * frame->halfHeight * c;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    // Segment length labels, where they are shown (they are measured on screen views only).
    if (transform && (Design().ShowModePiece & ShowPieceSegmentLengths)) {
        // The labels widen the local values, which are stored only after both label steps.
        CSegmentLabel labels(&piece);
        labels.AddExtents(*transform, x0, y0, x1, y1);
    }
    if (transform && (Design().ShowModePiece & ShowContourSegmentLengths))
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* contour = dynamic_cast<CspContour*>(s)) {
                CSegmentLabel labels(contour, &piece);
                labels.AddExtents(*transform, x0, y0, x1, y1);
            }
    piece.SetWorldBounds(x0, y0, x1, y1);
    if (!piece.GetLinkOwner()) {
        // Order is left, top, right, bottom; the top comes from the largest world y because the
        // axes run in opposite directions.
        int rect[4] = {view.WorldToDeviceX(x0) - 1, view.WorldToDeviceY(y1) - 1, view.WorldToDeviceX(x1) + 1,
                       view.WorldToDeviceY(y0) + 1};
        piece.UnionLabelRects(view, rect);
        // Converting back turns the margin into part of the stored bounds. A second call without
        // resetting the bounds starts from these and adds the margin again.
        piece.SetWorldBounds(view.DeviceToWorldX(rect[0]), view.DeviceToWorldY(rect[3]),
                             view.DeviceToWorldX(rect[2]), view.DeviceToWorldY(rect[1]));
    }
    piece.UpdateDeviceRect();
}
