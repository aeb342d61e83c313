#include "patrona/output/MaterialFill.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "misc/Material.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/output/PiecePolygon.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/CurrentMaterial.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/gdi.h"
#include "platform/image.h"

namespace {

constexpr platform::Color FillWhite = platform::RGB(255, 255, 255);
// The window of a transform reaches this far beyond its device rectangle.
constexpr int FillWindowMargin = 20;
// A nest picture larger than this a side is not made: zoomed in that far it would take
// gigabytes, and the board shows but a corner of it.
constexpr int MaxNestPicturePixels = 16384;

// Pixels of a world repeat on one axis (cut towards zero), -1 beyond the tile limit.
int RepeatPixels(double length, double scale)
{
    const double px = std::trunc(std::fabs(length * scale));
    return std::isfinite(px) && px <= CMaterialFill::MaxTilePixels ? int(px) : -1;
}

template <class F>
void ForFillPiecesOnBoard(F&& visit)
{
    CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; array && i < array->GetSize(); ++i)
        if (Celement* p = array->GetAt(i); p && p->IsOnBoard() && p->GetFirstPoint())
            visit(i, *p);
}

bool FillFullDrawingOn() { return (GetDisplayModeFlags() & FullPieceDrawingBit) != 0; }

bool BuildFillPolygon(CPiecePolygon& polygon, CViewTransform& map, bool onBoard, int index,
                      const platform::Point& origin)
{
    return onBoard ? polygon.Build(index, &origin) : polygon.BuildTo(map, index, &origin);
}

}  // namespace

// ---- CBitmapBuffer --------------------------------------------------------------------

CBitmapBuffer::~CBitmapBuffer() { Release(); }

bool CBitmapBuffer::Create(platform::DC& source, int w, int h, const platform::Point* from)
{
    Release();
    dc = w > 0 && h > 0 ? source.CreateCompatibleDC(w, h) : nullptr;
    if (!dc)
        return false;
    width = w;
    height = h;
    if (from)
        dc->BitBlt({0, 0}, {w, h}, source, *from, platform::SRCCOPY);
    else
        dc->FillRect({0, 0, w, h}, FillWhite);
    return true;
}

bool CBitmapBuffer::CreateFromFirstPicture(platform::DC& source, int w, int h)
{
    const CMaterialArray& materials = Design().Materials;
    if (materials.GetSize() > 0)
        return CreateFromMaterialPicture(materials[0], source, w, h);
    return Create(source, w, h);
}

bool CBitmapBuffer::CreateFromMaterialPicture(const CMaterialBlock& material, platform::DC& source, int w,
                                              int h)
{
    if (!Create(source, w, h))
        return false;
    if (const platform::Bitmap* picture = GetMaterialPicture(material.m_hPicture);
        picture && !picture->IsNull())
        dc->DrawBitmap(*picture, {0, 0, w, h});
    return true;
}

void CBitmapBuffer::BlitTo(platform::DC& target, int x, int y, const platform::Size* size, unsigned rop)
{
    if (dc)
        target.BitBlt({x, y}, size ? *size : GetSize(), *dc, {0, 0}, rop);
}

void CBitmapBuffer::Rotate(double angle)
{
    if (!dc)
        return;
    platform::Bitmap pixels = dc->ReadPixels();
    if (pixels.IsNull()) {
        // A device without pixels of its own still takes the turned size.
        pixels.width = width;
        pixels.height = height;
        pixels.pixels.assign(size_t(width) * size_t(height), 0xFFFFFFFFu);
    }
    const platform::Bitmap turned = platform::RotateBitmap(pixels, angle);
    std::unique_ptr<platform::DC> next =
        turned.IsNull() ? nullptr : dc->CreateCompatibleDC(turned.width, turned.height);
    if (!next)
        return;
    next->DrawBitmap(turned, {0, 0, turned.width, turned.height});
    dc = std::move(next);
    width = turned.width;
    height = turned.height;
}

void CBitmapBuffer::Release()
{
    dc.reset();
    width = height = 0;
}

// ---- CMaterialFill --------------------------------------------------------------------

CMaterialFill::CMaterialFill(CViewTransform& view) : transform(&view)
{
    const CCurrentMaterial& m = *GetCurrentMaterial();
    repeatWidth = m.placement[0];
    repeatHeight = m.placement[1];
    offsetX = m.placement[2];
    offsetY = m.placement[3];
    if (platform::DC* dc = view.GetDC())
        MakeBitmaps(view, *dc, nullptr, true, true);
}

CMaterialFill::CMaterialFill(CViewTransform& view, const std::string& materialName, bool withWindow)
    : transform(&view)
{
    const CMaterialBlock* material = ChooseFillMaterial(materialName, false);
    if (!material)
        return;
    repeatWidth = material->m_sizeX;
    repeatHeight = material->m_sizeY;
    offsetX = material->m_offsetX;
    offsetY = material->m_offsetY;
    if (platform::DC* dc = view.GetDC())
        MakeBitmaps(view, *dc, material, withWindow, true);
}

CMaterialFill::CMaterialFill(platform::DC& dc, const platform::Rect& update)
{
    const CCurrentMaterial& m = *GetCurrentMaterial();
    repeatWidth = m.placement[0];
    repeatHeight = m.placement[1];
    offsetX = m.placement[2];
    offsetY = m.placement[3];
    printing = PrintingInProgress || ViewTransform.IsPrinting() ? 1 : 0;
    left = update.left;
    top = update.top;
    right = update.right;
    bottom = update.bottom;
    // Paper has no picture to show through: the window starts white there.
    MakeBitmaps(ViewTransform, dc, nullptr, true, !printing);
}

CMaterialFill::~CMaterialFill() = default;

void CMaterialFill::MakeBitmaps(CViewTransform& map, platform::DC& dc, const CMaterialBlock* picture,
                                bool withWindow, bool copyWindow)
{
    int tw = RepeatPixels(repeatWidth, map.GetXScale()), th = RepeatPixels(repeatHeight, map.GetYScale());
    if (printing) {
        // A printer's pixels are small: the limit is the screen's.
        tw = std::abs(map.LengthToDeviceX(repeatWidth));
        th = std::abs(map.LengthToDeviceY(repeatHeight));
    }
    if (tw < 0 || th < 0)
        return;
    if (transform) {
        double x0, y0, x1, y1;
        map.GetWorldWindow(x0, y0, x1, y1);
        left = map.WorldToDeviceX(x0) - FillWindowMargin;
        right = map.WorldToDeviceX(x1) + FillWindowMargin;
        top = map.WorldToDeviceY(y1) - FillWindowMargin;
        bottom = map.WorldToDeviceY(y0) + FillWindowMargin;
    }
    auto t = std::make_unique<CBitmapBuffer>();
    const bool made = picture ? t->CreateFromMaterialPicture(*picture, dc, tw + 1, th + 1)
                              : t->CreateFromFirstPicture(dc, tw + 1, th + 1);
    if (!made)
        return;
    tile = std::move(t);
    if (!withWindow)
        return;
    auto w = std::make_unique<CBitmapBuffer>();
    const platform::Point from{left, top};
    if (w->Create(dc, right - left, bottom - top, copyWindow ? &from : nullptr))
        window = std::move(w);
    else
        tile.reset();
}

void CMaterialFill::TileTo(CViewTransform& view, CBitmapBuffer& target, unsigned rop,
                           const platform::Point* origin)
{
    TileThrough(view, target, rop, origin);
}

void CMaterialFill::Tile(CBitmapBuffer& target, unsigned rop, const platform::Point* origin)
{
    TileThrough(ViewTransform, target, rop, origin);
}

void CMaterialFill::TileThrough(CViewTransform& map, CBitmapBuffer& target, unsigned rop,
                                const platform::Point* origin)
{
    platform::DC* into = target.GetDC();
    if (!tile || !into || tile->GetSize().cx < 8 || tile->GetSize().cy < 8)
        return;
    // Without an origin the target is the window, whose own rectangle is the area: the
    // tiles then lie on their world grid in every form of the paint.
    const platform::Point o = origin ? *origin : platform::Point{left, top};
    const platform::Size size = target.GetSize();
    const double w = std::fabs(repeatWidth), h = std::fabs(repeatHeight);
    // The grid repeats every w and h: offsets beyond one repeat shift it no further.
    const double ox = std::fmod(offsetX, w), oy = std::fmod(offsetY, h);
    const double xs = (std::floor(map.DeviceToWorldX(o.x) / w) - 1.0) * w + ox;
    const double xe = map.DeviceToWorldX(o.x + size.cx) + w;
    const double ys = (std::floor(map.DeviceToWorldY(o.y + size.cy) / h) - 1.0) * h + oy;
    const double ye = map.DeviceToWorldY(o.y) + h;
    const double across = std::ceil((xe - xs) / w), down = std::ceil((ye - ys) / h);
    // Tiles of 8 pixels or more: a count beyond the pixels of any device is a bad value.
    if (!(across > 0.0 && down > 0.0 && across * down < 1e8))
        return;
    const int columns = int(across), rows = int(down);
    for (int i = 0; i < columns; ++i) {
        const double x = xs + i * w;
        const int X = map.WorldToDeviceX(x), width = map.WorldToDeviceX(x + w) - X;
        for (int j = 0; j < rows; ++j) {
            const double y = ys + j * h;
            const int Y = map.WorldToDeviceY(y);
            const platform::Size block{width, map.WorldToDeviceY(y - h) - Y};
            tile->BlitTo(*into, X - o.x, Y - o.y, &block, rop);
        }
    }
}

void CMaterialFill::BackgroundPassTo(CViewTransform& view) { BackgroundThrough(view, false); }

void CMaterialFill::BackgroundPass() { BackgroundThrough(ViewTransform, true); }

void CMaterialFill::BackgroundThrough(CViewTransform& map, bool onBoard)
{
    if (!IsReady())
        return;
    const int mode = int(GetDisplayModeFlags() & 3);
    TileThrough(map, *window, mode == 1 ? platform::SRCCOPY : platform::SRCINVERT, nullptr);
    if (mode == 2) {
        // Outside the pieces the two exclusive-or passes cancel; inside, the picture
        // stands on the black fill.
        OutlineThrough(map, onBoard, 1);
        TileThrough(map, *window, platform::SRCINVERT, nullptr);
    }
    if (!FillFullDrawingOn())
        OutlineThrough(map, onBoard, 0);
}

void CMaterialFill::OutlinePassTo(CViewTransform& view, int filled) { OutlineThrough(view, false, filled); }

void CMaterialFill::OutlinePass(int filled) { OutlineThrough(ViewTransform, true, filled); }

void CMaterialFill::OutlineThrough(CViewTransform& map, bool onBoard, int filled)
{
    if (!window || !window->GetDC())
        return;
    CPiecePolygon polygon;
    const platform::Point origin{left, top};
    ForFillPiecesOnBoard([&](int i, Celement& piece) {
        if (BuildFillPolygon(polygon, map, onBoard, i, origin))
            polygon.Draw(*window->GetDC(), filled, piece);
    });
}

void CMaterialFill::GradedNestPassTo(CViewTransform& view) { GradedNestThrough(view, false); }

void CMaterialFill::GradedNestPass() { GradedNestThrough(ViewTransform, true); }

void CMaterialFill::GradedNestThrough(CViewTransform& map, bool onBoard)
{
    if (!IsReady())
        return;
    platform::DC& into = *window->GetDC();
    const bool full = FillFullDrawingOn();
    CPiecePolygon polygon;
    const platform::Point origin{left, top};
    ForFillPiecesOnBoard([&](int i, Celement& piece) {
        if (!BuildFillPolygon(polygon, map, onBoard, i, origin))
            return;
        const CGradedNestData& nest = piece.GetNestData();
        const int bw = std::abs(map.LengthToDeviceX(nest.right - nest.left));
        const int bh = std::abs(map.LengthToDeviceY(nest.top - nest.bottom));
        // A piece put on the board after the nest was laid out has no picture yet.
        CBitmapBuffer picture;
        if (bw > MaxNestPicturePixels || bh > MaxNestPicturePixels || !picture.Create(into, bw, bh))
            return;
        // The picture is laid once in the nest rectangle, turned with the piece and moved
        // with its first point.
        const platform::Point corner{map.WorldToDeviceX(nest.left), map.WorldToDeviceY(nest.top)};
        TileThrough(map, picture, platform::SRCCOPY, &corner);
        const Cpoint_type first = PositionAt(*piece.GetFirstPoint(), Design().BaseSizeIndex);
        platform::Point at;
        if (nest.angle != 0.0) {
            picture.Rotate(nest.angle);
            const Cpoint_type t = RotatedNestTopLeft(nest, first);
            at = {map.WorldToDeviceX(t.x), map.WorldToDeviceY(t.y)};
        } else {
            at = {corner.x + map.LengthToDeviceX(first.x - nest.originX),
                  corner.y - map.LengthToDeviceY(first.y - nest.originY)};
        }
        at.x -= left;
        at.y -= top;
        picture.BlitTo(into, at.x, at.y, nullptr, platform::SRCINVERT);
        polygon.Draw(into, 1, piece);
        picture.BlitTo(into, at.x, at.y, nullptr, platform::SRCINVERT);
        if (!full)
            polygon.Draw(into, 0, piece);
    });
}

void CMaterialFill::CopyBackTo(platform::DC& target)
{
    if (window)
        window->BlitTo(target, left, top, nullptr, platform::SRCCOPY);
}

// ---- mode 2 through a transform, the nest corners ---------------------------------------

void FillPiecesWithOwnMaterialTo(CViewTransform& transform)
{
    platform::DC* dc = transform.GetDC();
    if (!dc)
        return;
    // Composing every piece in one window before one copy shows what a copy after each
    // piece would: each piece goes over what the earlier ones left.
    std::map<std::string, std::unique_ptr<CMaterialFill>> fills;
    std::unique_ptr<CBitmapBuffer> window;
    int left = 0, top = 0;
    const bool full = FillFullDrawingOn();
    CPiecePolygon polygon;
    ForFillPiecesOnBoard([&](int i, Celement& piece) {
        std::unique_ptr<CMaterialFill>& fill = fills[FoldMaterialName(piece.GetMaterial())];
        if (!fill) {
            fill = std::make_unique<CMaterialFill>(transform, piece.GetMaterial(), !window);
            if (fill->window) {
                window = std::move(fill->window);
                left = fill->left;
                top = fill->top;
            }
        }
        if (!fill->tile || !window)
            return;
        fill->window = std::move(window);
        CBitmapBuffer& into = *fill->window;
        fill->TileTo(transform, into, platform::SRCINVERT, nullptr);
        const platform::Point origin{left, top};
        if (polygon.BuildTo(transform, i, &origin))
            polygon.Draw(*into.GetDC(), 1, piece);
        fill->TileTo(transform, into, platform::SRCINVERT, nullptr);
        if (!full && !polygon.Points().empty())
            polygon.Draw(*into.GetDC(), 0, piece);
        window = std::move(fill->window);
    });
    if (window)
        window->BlitTo(*dc, left, top, nullptr, platform::SRCCOPY);
}

const CMaterialBlock* ChooseFillMaterial(const std::string& name, bool loadedPicture)
{
    const CMaterialArray& materials = Design().Materials;
    const auto usable = [loadedPicture](const CMaterialBlock& m) {
        if (m.m_pictureFile.empty())
            return false;
        const platform::Bitmap* picture = loadedPicture ? GetMaterialPicture(m.m_hPicture) : nullptr;
        return !loadedPicture || (picture && !picture->IsNull());
    };
    if (materials.GetSize() == 0)
        return nullptr;
    const int found = materials.find_material(name.c_str());
    if (found >= 0 && usable(materials[found]))
        return &materials[found];
    return usable(materials[0]) ? &materials[0] : nullptr;
}

Cpoint_type RotateCornerAbout(const Cpoint_type& point, const Cpoint_type& centre, double angle)
{
    const double d = Distance(point, centre);
    const double a = myArctan2(point.y - centre.y, point.x - centre.x) + angle;
    return Cpoint_type(centre.x + d * std::cos(a), centre.y + d * std::sin(a));
}

Cpoint_type RotatedNestTopLeft(const CGradedNestData& nest, const Cpoint_type& first)
{
    const Cpoint_type centre(nest.originX, nest.originY);
    const Cpoint_type corners[] = {Cpoint_type(nest.left, nest.top), Cpoint_type(nest.right, nest.top),
                                   Cpoint_type(nest.right, nest.bottom), Cpoint_type(nest.left, nest.bottom)};
    // From the nest origin, the least x and the greatest y of the turned corners.
    Cpoint_type corner = centre;
    for (const Cpoint_type& c : corners) {
        const Cpoint_type r = RotateCornerAbout(c, centre, nest.angle);
        corner.x = std::min(corner.x, r.x);
        corner.y = std::max(corner.y, r.y);
    }
    return Cpoint_type(corner.x + first.x - nest.originX, corner.y + first.y - nest.originY);
}
