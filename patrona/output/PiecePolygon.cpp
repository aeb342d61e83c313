#include "patrona/output/PiecePolygon.h"

#include <algorithm>

#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceColours.h"
#include "platform/gdi.h"

namespace {

// Room for the points and the two the original's polygon calls kept spare.
constexpr size_t PolygonBufferPoints = 4096;

Celement* PolygonPiece(int index)
{
    const CPieceArray* array = Design().PieceArray.get();
    return array && index >= 0 && index < array->GetSize() ? array->GetAt(index) : nullptr;
}

// The first point that is neither a curve point nor on a dart: a polygon started inside
// a curve run or a dart would be cut (at the cap) in the middle of it.
int PolygonStartIndex(const Celement& piece)
{
    const int n = piece.GetPointCount();
    for (int i = 0; i < n; ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        if (p && !p->IsCurvePoint() && !FindDartSpanning(p, piece, 0, nullptr))
            return i;
    }
    return 0;
}

void ShiftPolygonPoints(std::vector<platform::Point>& points, const platform::Point* origin)
{
    if (origin)
        for (platform::Point& p : points) {
            p.x -= origin->x;
            p.y -= origin->y;
        }
}

}  // namespace

bool CPiecePolygon::BuildThrough(CViewTransform& transform, int pieceIndex, const platform::Point* origin,
                                 int start)
{
    // The buffer keeps its room from piece to piece: a pass over the board allocates once.
    points.clear();
    Celement* piece = PolygonPiece(pieceIndex);
    if (!piece || piece->GetPointCount() < 1)
        return false;
    CContourPath* path = piece->GetSizePath(Design().BaseSizeIndex);
    if (!path || path->GetCount() < 1)
        return false;
    points.resize(PolygonBufferPoints);
    const int n = path->FlattenToDevice(transform, start < 0 ? PolygonStartIndex(*piece) : start,
                                        points.data(), MaxPoints);
    points.resize(size_t(std::clamp(n, 0, MaxPoints)));
    ShiftPolygonPoints(points, origin);
    return !points.empty();
}

bool CPiecePolygon::Build(int pieceIndex, const platform::Point* origin)
{
    if (!BuildThrough(BoardViewState().ViewTransform, pieceIndex, nullptr))
        return false;
    // Without full drawing nothing else tells the piece where it shows.
    if (!(GetDisplayModeFlags() & FullPieceDrawingBit)) {
        const platform::Rect r = GetBounds();
        PolygonPiece(pieceIndex)
            ->SetWorldBounds(BoardViewState().ViewTransform.DeviceToWorldX(r.left),
                             BoardViewState().ViewTransform.DeviceToWorldY(r.bottom),
                             BoardViewState().ViewTransform.DeviceToWorldX(r.right),
                             BoardViewState().ViewTransform.DeviceToWorldY(r.top));
    }
    ShiftPolygonPoints(points, origin);
    return true;
}

bool CPiecePolygon::BuildTo(CViewTransform& transform, int pieceIndex, const platform::Point* origin)
{
    return BuildThrough(transform, pieceIndex, origin);
}

bool CPiecePolygon::BuildFromFirstTo(CViewTransform& transform, int pieceIndex)
{
    return BuildThrough(transform, pieceIndex, nullptr, 0);
}

void CPiecePolygon::Draw(platform::DC& dc, int filled, const Celement& piece) const
{
    if (points.empty())
        return;
    const uint32_t colour = PieceOutlineColour(piece);
    platform::Brush brush;
    if (filled)
        brush.color = platform::RGB(0, 0, 0);
    else
        brush.style = platform::BS_NULL;
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 1, colour});
    penScope.SelectBrush(brush);
    dc.Polygon(points);
}

platform::Rect CPiecePolygon::GetBounds() const
{
    if (points.empty())
        return {};
    platform::Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const platform::Point& p : points) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}
