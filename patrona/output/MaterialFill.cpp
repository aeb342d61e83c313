/*
 * Paints fabric pictures into the pieces on the board by composing them in an off-screen window
 * that is copied to the target last. A fill takes a material's repeat and offsets, then makes the
 * tile and the window; a background or graded nest pass draws into that window, and the copy back
 * shows the result. Pieces are cut out by laying the same tiles twice with exclusive-or around a
 * black fill, so both layings of a pair must hit identical pixels. A window holding tiles alone
 * outlives its fill and passes to a later one through a shared slot.
 */
#include "patrona/output/MaterialFill.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <typeinfo>
#include <vector>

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
#include "platform/StateReset.h"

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
    // A repeat of 10 units at scale 12.37 gives 123 pixels. The finite test comes before the cast
    // because converting an infinite or NaN double to int is undefined; such a value counts as too
    // large and gives -1.
    const double px = std::trunc(std::fabs(length * scale));
    return std::isfinite(px) && px <= CMaterialFill::MaxTilePixels ? int(px) : -1;
}

// Visits in array order, so later pieces paint over earlier ones. The index goes along with the
// piece because the polygon builders find their piece by index.
template <class F>
void ForFillPiecesOnBoard(F&& visit)
{
    CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; array && i < array->GetSize(); ++i)
        if (Celement* p = array->GetAt(i); p && p->IsOnBoard() && p->GetFirstPoint())
            visit(i, *p);
}

bool FillFullDrawingOn() { return (GetDisplayModeFlags() & FullPieceDrawingBit) != 0; }

// Both builders receive the window's corner as origin, so that the polygon can be drawn straight
// into the window bitmap rather than at board positions.
bool BuildFillPolygon(CPiecePolygon& polygon, CViewTransform& map, bool onBoard, int index,
                      const platform::Point& origin)
{
    return onBoard ? polygon.Build(index, &origin) : polygon.BuildTo(map, index, &origin);
}

// Mode 1's tiled window of the last paint on the board, with what it was laid from.
struct CTiledWindow {
    std::unique_ptr<CBitmapBuffer> picture;
    CMaterialFill::CWindowKey key;
};

// The slot holds at most one window. It is emptied when a fill takes the picture and filled again
// when that fill ends, so the bitmap has a single owner throughout.
CTiledWindow& KeptTiledWindow()
{
    static CTiledWindow kept;
    return kept;
}
VELMORA_STATE_STRUCT(Drawing, KeptTiledWindow);

// Whether spans of (start, length) pairs cover 0 to `end` with no gap, each at most
// `limit` long (what one tile covers).
bool SpansCover(const std::vector<int>& spans, int end, int limit)
{
    std::vector<std::pair<int, int>> sorted;
    for (size_t i = 0; i + 1 < spans.size(); i += 2)
        sorted.emplace_back(spans[i], std::min(spans[i + 1], limit));
    std::sort(sorted.begin(), sorted.end());
    int reached = 0;
    for (const auto& [start, length] : sorted) {
        if (length <= 0 || start > reached)
            return false;
        reached = std::max(reached, start + length);
    }
    return reached >= end;
}

}  // namespace

// ---- CBitmapBuffer --------------------------------------------------------------------

CBitmapBuffer::~CBitmapBuffer() { Release(); }

// The old bitmap is released first, so a failed call leaves an empty buffer of size 0 by 0, not
// the previous picture. Width and height are set only once the device context exists.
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

// A document without materials still gets a tile, a white one, and the call succeeds.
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
    // The white ground from Create stays visible when the material's picture is missing or null.
    // That is not a failure: true means that a bitmap exists, not that a picture was drawn.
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

// When the pixels cannot be turned or the new device context cannot be made, the buffer keeps its
// unturned picture and size. On success the size usually grows, so callers must compute the
// position from the turned corners, as RotatedNestTopLeft does.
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
    // The new context is made from the old one, which therefore has to live until the turned
    // picture is drawn; only then is it replaced.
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
    // Repeat and offsets come from the current material, while the null picture passed below
    // selects the first material's picture. The values must be set before MakeBitmaps, which
    // derives the tile size from them.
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
    // A loaded picture is not required here, so a material with a picture file but no loaded
    // bitmap gives a white tile. With no usable material the fill stays without tile and window,
    // and IsReady is false.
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

// The transform member stays null here. MakeBitmaps then keeps the update rectangle instead of
// computing one from the world window, and KeepableWindow refuses to keep the result.
CMaterialFill::CMaterialFill(platform::DC& dc, const platform::Rect& update)
{
    const CCurrentMaterial& m = *GetCurrentMaterial();
    repeatWidth = m.placement[0];
    repeatHeight = m.placement[1];
    offsetX = m.placement[2];
    offsetY = m.placement[3];
    // The conditional applies to the whole "or": either state gives 1. It has to be known before
    // MakeBitmaps, which chooses the size rule and the window's ground by it.
    printing = PathDrawState().PrintingInProgress || BoardViewState().ViewTransform.IsPrinting() ? 1 : 0;
    left = update.left;
    top = update.top;
    right = update.right;
    bottom = update.bottom;
    // Paper has no picture to show through: the window starts white there.
    MakeBitmaps(BoardViewState().ViewTransform, dc, nullptr, true, !printing);
}

CMaterialFill::~CMaterialFill()
{
    // A window that shows nothing but its tiles is kept for the next paint.
    if (keptKey && windowTiled && window)
        KeptTiledWindow() = {std::move(window), std::move(*keptKey)};
}

bool TiledWindowKept() { return KeptTiledWindow().picture != nullptr; }

bool CMaterialFill::CWindowKey::operator==(const CWindowKey& o) const
{
    // Cheap fields come first and the pixel comparison last, so a changed size or grid is found
    // without reading the whole tile. The kind is compared by the address of its type information.
    return kind == o.kind && size.cx == o.size.cx && size.cy == o.size.cy && columns == o.columns &&
           rows == o.rows && tile.width == o.tile.width && tile.height == o.tile.height &&
           tile.pixels == o.tile.pixels;
}

bool CMaterialFill::KeepableWindow(CViewTransform& map, platform::DC& dc, CWindowKey& key) const
{
    // Display mode 1 on the board with full drawing: the window gets its tiles and
    // nothing else. When the tiles cover it whole nothing of what lay under them shows, and
    // the same tile at the same places lays the same picture as the last paint's.
    if (!transform || printing || !tile || tile->GetSize().cx < 8 || tile->GetSize().cy < 8 ||
        (GetDisplayModeFlags() & 3) != 1 || !FillFullDrawingOn() || !ViewLineShortcutsAllowed())
        return false;
    key.size = {right - left, bottom - top};
    if (!TilePlaces(map, key.size, {left, top}, key.columns, key.rows))
        return false;
    // The pixels are part of the key, so a different picture at the same scale and places does not
    // match the kept window.
    key.tile = tile->GetDC()->ReadPixels();
    key.kind = &typeid(dc);
    // The tile's own size is the limit because a copy cannot fill more than the tile holds, even
    // where the span is longer.
    return !key.tile.IsNull() && SpansCover(key.columns, key.size.cx, tile->GetSize().cx) &&
           SpansCover(key.rows, key.size.cy, tile->GetSize().cy);
}

void CMaterialFill::MakeBitmaps(CViewTransform& map, platform::DC& dc, const CMaterialBlock* picture,
                                bool withWindow, bool copyWindow)
{
    int tw = RepeatPixels(repeatWidth, map.GetXScale()), th = RepeatPixels(repeatHeight, map.GetYScale());
    if (printing) {
        // A printer's pixels are small: the limit is the screen's.
        tw = std::abs(map.LengthToDeviceX(repeatWidth));
        th = std::abs(map.LengthToDeviceY(repeatHeight));
    }
    // A repeat over the limit ends here with neither tile nor window made, and the passes that ask
    // IsReady then do nothing.
    if (tw < 0 || th < 0)
        return;
    // This runs even when no window is wanted: fills sharing another fill's window still need the
    // same left and top, since TileThrough takes them as the origin of the grid.
    if (transform) {
        double x0, y0, x1, y1;
        map.GetWorldWindow(x0, y0, x1, y1);
        left = map.WorldToDeviceX(x0) - FillWindowMargin;
        right = map.WorldToDeviceX(x1) + FillWindowMargin;
        // The greatest world y gives the top, because device y grows downwards. Edges at device
        // 100 and 900 become 80 and 920 with the margin.
        top = map.WorldToDeviceY(y1) - FillWindowMargin;
        bottom = map.WorldToDeviceY(y0) + FillWindowMargin;
    }
    auto t = std::make_unique<CBitmapBuffer>();
    // The extra pixel covers uneven columns. A repeat of 10.6 pixels is cut to 10, but its edges
    // on the device can lie 11 apart, and a tile of 10 would leave a line uncovered.
    const bool made = picture ? t->CreateFromMaterialPicture(*picture, dc, tw + 1, th + 1)
                              : t->CreateFromFirstPicture(dc, tw + 1, th + 1);
    if (!made)
        return;
    tile = std::move(t);
    if (!withWindow)
        return;
    // Only fills with the first material's picture get this far; a named material passes its
    // picture and is never kept. The key needs the tile and the rectangle, so both are made before
    // this.
    if (CWindowKey key; !picture && KeepableWindow(map, dc, key)) {
        CTiledWindow& kept = KeptTiledWindow();
        if (kept.picture && kept.key == key) {
            window = std::move(kept.picture);
            windowTiled = true;
        }
        // The slot is cleared on a mismatch too, which frees the outdated bitmap before a new
        // window is allocated.
        kept = {};
        keptKey = std::make_unique<CWindowKey>(std::move(key));
        if (window)
            return;
    }
    auto w = std::make_unique<CBitmapBuffer>();
    const platform::Point from{left, top};
    // If the window cannot be made the tile is dropped as well, so a fill that wanted a window has
    // both or neither.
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
    TileThrough(BoardViewState().ViewTransform, target, rop, origin);
}

// Works in world units first and maps to the device last, so the grid stays fixed to the world
// while the painted area moves. Callers must have ruled out a zero repeat.
bool CMaterialFill::TilePlaces(CViewTransform& map, const platform::Size& size, const platform::Point& o,
                               std::vector<int>& columns, std::vector<int>& rows) const
{
    columns.clear();
    rows.clear();
    const double w = std::fabs(repeatWidth), h = std::fabs(repeatHeight);
    // The grid repeats every w and h: offsets beyond one repeat shift it no further.
    const double ox = std::fmod(offsetX, w), oy = std::fmod(offsetY, h);
    // Starting one repeat early makes up for the offset. With repeat 50, offset 120 and a left
    // edge at world 130, ox is 20 and xs is (2 - 1) * 50 + 20 = 70. For a right edge at 330, xe is
    // 380 and seven columns are laid.
    const double xs = (std::floor(map.DeviceToWorldX(o.x) / w) - 1.0) * w + ox;
    const double xe = map.DeviceToWorldX(o.x + size.cx) + w;
    // The target's bottom edge has the lowest world y, so rows are counted upwards from there.
    const double ys = (std::floor(map.DeviceToWorldY(o.y + size.cy) / h) - 1.0) * h + oy;
    const double ye = map.DeviceToWorldY(o.y) + h;
    const double across = std::ceil((xe - xs) / w), down = std::ceil((ye - ys) / h);
    // Tiles of 8 pixels or more: a count beyond the pixels of any device is a bad value.
    if (!(across > 0.0 && down > 0.0 && across * down < 1e8))
        return false;
    for (int i = 0; i < int(across); ++i) {
        const double x = xs + i * w;
        const int X = map.WorldToDeviceX(x);
        // The width is the difference of two mapped edges, not a fixed pixel count, so rounding
        // does not add up from column to column.
        columns.insert(columns.end(), {X - o.x, map.WorldToDeviceX(x + w) - X});
    }
    for (int j = 0; j < int(down); ++j) {
        const double y = ys + j * h;
        const int Y = map.WorldToDeviceY(y);
        // A tile hangs down from y to y - h, so its height is measured to the mapped lower edge.
        rows.insert(rows.end(), {Y - o.y, map.WorldToDeviceY(y - h) - Y});
    }
    return true;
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
    std::vector<int> columns, rows;
    if (!TilePlaces(map, target.GetSize(), o, columns, rows))
        return;
    LayTiles(*into, columns, rows, rop);
}

void CMaterialFill::LayTiles(platform::DC& into, const std::vector<int>& columns,
                             const std::vector<int>& rows, unsigned rop)
{
    for (size_t i = 0; i + 1 < columns.size(); i += 2)
        for (size_t j = 0; j + 1 < rows.size(); j += 2) {
            const platform::Size block{columns[i + 1], rows[j + 1]};
            tile->BlitTo(into, columns[i], rows[j], &block, rop);
        }
}

// Without a key the places are computed and the tiles laid. With a key they are taken from it, and
// setting windowTiled lets the destructor keep the window.
void CMaterialFill::TileWindowThrough(CViewTransform& map)
{
    if (windowTiled)
        return;
    if (!keptKey) {
        TileThrough(map, *window, platform::SRCCOPY, nullptr);
        return;
    }
    LayTiles(*window->GetDC(), keptKey->columns, keptKey->rows, platform::SRCCOPY);
    windowTiled = true;
}

void CMaterialFill::BackgroundPassTo(CViewTransform& view) { BackgroundThrough(view, false); }

void CMaterialFill::BackgroundPass() { BackgroundThrough(BoardViewState().ViewTransform, true); }

void CMaterialFill::BackgroundThrough(CViewTransform& map, bool onBoard)
{
    if (!IsReady())
        return;
    // The low two bits hold the display mode. Mode 1 replaces the window's content, whereas the
    // other values combine the tiles with it.
    const int mode = int(GetDisplayModeFlags() & 3);
    if (mode == 1)
        TileWindowThrough(map);
    else
        TileThrough(map, *window, platform::SRCINVERT, nullptr);
    // Traced for one byte: ground 0x0F with tile 0x3C gives 0x33. Outside a piece the second pass
    // returns 0x0F; inside, the black fill made it 0, and the second pass gives 0x3C, the picture.
    if (mode == 2) {
        // Outside the pieces the two exclusive-or passes cancel; inside, the picture
        // stands on the black fill.
        OutlineThrough(map, onBoard, 1);
        TileThrough(map, *window, platform::SRCINVERT, nullptr);
    }
    // Unfilled drawing comes after the last tiling; done earlier, its pixels would be inverted
    // with the picture.
    if (!FillFullDrawingOn())
        OutlineThrough(map, onBoard, 0);
}

void CMaterialFill::OutlinePassTo(CViewTransform& view, int filled) { OutlineThrough(view, false, filled); }

void CMaterialFill::OutlinePass(int filled) { OutlineThrough(BoardViewState().ViewTransform, true, filled); }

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

void CMaterialFill::GradedNestPass() { GradedNestThrough(BoardViewState().ViewTransform, true); }

// Each piece gets a picture of its own and goes through the whole exclusive-or sequence before the
// next begins. A return inside the visitor skips only that piece.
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
        // A nest rectangle that maps to zero width or height is also skipped here, because Create
        // refuses it.
        if (bw > MaxNestPicturePixels || bh > MaxNestPicturePixels || !picture.Create(into, bw, bh))
            return;
        // The picture is laid once in the nest rectangle, turned with the piece and moved
        // with its first point.
        const platform::Point corner{map.WorldToDeviceX(nest.left), map.WorldToDeviceY(nest.top)};
        // The corner is the unmoved nest rectangle's, so the pattern is cut from the world grid at
        // the nest's place and then travels with the piece instead of sliding under it.
        TileThrough(map, picture, platform::SRCCOPY, &corner);
        const Cpoint_type first = PositionAt(*piece.GetFirstPoint(), Design().BaseSizeIndex);
        platform::Point at;
        if (nest.angle != 0.0) {
            picture.Rotate(nest.angle);
            const Cpoint_type t = RotatedNestTopLeft(nest, first);
            at = {map.WorldToDeviceX(t.x), map.WorldToDeviceY(t.y)};
        } else {
            // With the nest origin at x 100, the first point at 130 and 2 device pixels per unit,
            // the picture shifts by 60 pixels.
            at = {corner.x + map.LengthToDeviceX(first.x - nest.originX),
                  corner.y - map.LengthToDeviceY(first.y - nest.originY)};
        }
        // Up to here the position is on the device; the window's bitmap starts at left and top, so
        // both are subtracted.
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
        // The folded name is the key, so spellings that fold alike share one tile. A fill that
        // failed stays in the map too and is not tried again for each piece.
        std::unique_ptr<CMaterialFill>& fill = fills[FoldMaterialName(piece.GetMaterial())];
        if (!fill) {
            // Only a fill made while no window exists yet asks for one. If the first material is
            // unusable, the next new material's fill supplies the window.
            fill = std::make_unique<CMaterialFill>(transform, piece.GetMaterial(), !window);
            if (fill->window) {
                window = std::move(fill->window);
                left = fill->left;
                top = fill->top;
            }
        }
        if (!fill->tile || !window)
            return;
        // The shared window is lent to this piece's fill and taken back at the end of the visit.
        // Leaving between the two moves would lose it for the remaining pieces.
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

// The result points into the document's material array, so it must not be used after that array
// changes. A named material that is found but not usable falls back to the first one, just like an
// unknown name.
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

// Goes through distance and direction: (3, 0) about (0, 0) by a quarter turn gives (0, 3). A point
// on the centre has distance 0 and stays there whatever the angle.
Cpoint_type RotateCornerAbout(const Cpoint_type& point, const Cpoint_type& centre, double angle)
{
    const double d = Distance(point, centre);
    const double a = myArctan2(point.y - centre.y, point.x - centre.x) + angle;
    return Cpoint_type(centre.x + d * std::cos(a), centre.y + d * std::sin(a));
}

// A nest from (0, 0) to (4, 2) with origin (0, 0), turned a quarter, has least x -2 and greatest y
// 4. With the first point at (10, 10) the result is (8, 14), where the turned picture's top-left
// belongs.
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
