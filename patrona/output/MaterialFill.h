#pragma once
// The fabric pictures of the board's display modes 1 to 3: one repeat of a material's
// picture at screen scale (the tile) laid on a world grid of the repeat into a bitmap of
// the area being painted (the window), pieces cut out by raster operations only, and in
// the graded nest a picture fixed to each piece, turned with its nest angle.

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "misc/Point.h"
#include "platform/resources.h"
#include "platform/types.h"

class CMaterialBlock;
class CViewTransform;
struct CGradedNestData;
namespace platform {
class DC;
}

// A memory device context with a bitmap.
class CBitmapBuffer {
public:
    CBitmapBuffer() = default;
    ~CBitmapBuffer();
    CBitmapBuffer(const CBitmapBuffer&) = delete;
    CBitmapBuffer& operator=(const CBitmapBuffer&) = delete;

    // Compatible with source; copied from it at *from, else white.
    bool Create(platform::DC& source, int width, int height, const platform::Point* from = nullptr);
    // White, with the picture of the document's first material (or of `material`)
    // stretched over it.
    bool CreateFromFirstPicture(platform::DC& source, int width, int height);
    bool CreateFromMaterialPicture(const CMaterialBlock& material, platform::DC& source, int width,
                                   int height);
    // From (0, 0) of the buffer to (x, y) of the target: its whole size, or `size`.
    void BlitTo(platform::DC& target, int x, int y, const platform::Size* size, unsigned rop);
    // Turned by the angle (radians, counter-clockwise); the size becomes the turned one.
    void Rotate(double angle);
    platform::Size GetSize() const { return {width, height}; }
    platform::DC* GetDC() const { return dc.get(); }
    void Release();

private:
    std::unique_ptr<platform::DC> dc;
    int width = 0, height = 0;
};

// One painting call's fill context.
class CMaterialFill {
public:
    // The current material's values, the first material's picture, the window over the
    // transform's world window.
    explicit CMaterialFill(CViewTransform& transform);
    // The named material (or the first when it is missing or has no picture). Without
    // withWindow only the tile is made: the fills of several materials share one window.
    CMaterialFill(CViewTransform& transform, const std::string& materialName, bool withWindow = true);
    // Through ViewTransform over an update rectangle of a device context.
    CMaterialFill(platform::DC& dc, const platform::Rect& update);
    ~CMaterialFill();
    CMaterialFill(const CMaterialFill&) = delete;
    CMaterialFill& operator=(const CMaterialFill&) = delete;

    bool IsReady() const { return tile && window; }
    void TileTo(CViewTransform& transform, CBitmapBuffer& target, unsigned rop,
                const platform::Point* origin);
    void Tile(CBitmapBuffer& target, unsigned rop, const platform::Point* origin);
    void BackgroundPassTo(CViewTransform& transform);
    void BackgroundPass();
    void OutlinePassTo(CViewTransform& transform, int filled);
    void OutlinePass(int filled);
    void GradedNestPassTo(CViewTransform& transform);
    void GradedNestPass();
    // The window bitmap back to the target at its left/top (SRCCOPY).
    void CopyBackTo(platform::DC& target);

    // The repeat in pixels a tile may take on the screen; beyond it fills stop.
    static constexpr int MaxTilePixels = 1024;

    int left = 0, top = 0, right = 0, bottom = 0;
    std::unique_ptr<CBitmapBuffer> tile;
    std::unique_ptr<CBitmapBuffer> window;
    int printing = 0;
    double repeatWidth = 0.0, repeatHeight = 0.0, offsetX = 0.0, offsetY = 0.0;
    CViewTransform* transform = nullptr;  // the "To" forms' transform, else null

    // What a window of tiles alone was laid from: the device kind, the window's size, the
    // tiles' places (TilePlaces) and the tile's pixels.
    struct CWindowKey {
        const std::type_info* kind = nullptr;
        platform::Size size{};
        std::vector<int> columns, rows;
        platform::Bitmap tile;
        bool operator==(const CWindowKey& other) const;
    };

private:
    // Whether the window will show its tiles alone, covering it whole (display mode 1 on
    // the board with full drawing), and what it is then laid from.
    bool KeepableWindow(CViewTransform& map, platform::DC& dc, CWindowKey& key) const;
    // Set for a window of tiles alone: it is kept when the fill ends, and a window kept from
    // the last paint with the same key is taken instead of a new one.
    std::unique_ptr<CWindowKey> keptKey;
    bool windowTiled = false;  // the window shows its tiles already
    // The tile of the picture (null: the first material's) and, with withWindow, the
    // window over left/top/right/bottom, copied from dc or white.
    void MakeBitmaps(CViewTransform& map, platform::DC& dc, const CMaterialBlock* picture, bool withWindow,
                     bool copyWindow);
    // The passes through a mapping; onBoard: ViewTransform, whose polygons give the pieces
    // their bounds while full drawing is off.
    void TileThrough(CViewTransform& map, CBitmapBuffer& target, unsigned rop, const platform::Point* origin);
    // Where the tiles go in a target of the size whose corner is at o on the device: per
    // column its left and width, per row its top and height, relative to the target;
    // false when there are none to lay.
    bool TilePlaces(CViewTransform& map, const platform::Size& size, const platform::Point& o,
                    std::vector<int>& columns, std::vector<int>& rows) const;
    void LayTiles(platform::DC& into, const std::vector<int>& columns, const std::vector<int>& rows,
                  unsigned rop);
    // Display mode 1's tiles over the whole window, copying them (SRCCOPY), unless the
    // window kept from the last paint shows them already.
    void TileWindowThrough(CViewTransform& map);
    void BackgroundThrough(CViewTransform& map, bool onBoard);
    void OutlineThrough(CViewTransform& map, bool onBoard, int filled);
    void GradedNestThrough(CViewTransform& map, bool onBoard);
};

// Whether a tiled window of the last paint is kept for the next one (display mode 1 on
// the board); the program's reset lets it go.
bool TiledWindowKept();

// Display mode 2 through a transform: each piece on the board filled with its own
// material's picture (one tile per material, one window for all).
void FillPiecesWithOwnMaterialTo(CViewTransform& transform);
// The named material (found without regard to case) when it has a picture file (and,
// with loadedPicture, its picture is loaded), else the first material when that has;
// null when neither.
const CMaterialBlock* ChooseFillMaterial(const std::string& name, bool loadedPicture);
// The top-left of the nest rectangle turned about the nest origin, moved with the first
// point F.
Cpoint_type RotatedNestTopLeft(const CGradedNestData& nest, const Cpoint_type& first);
Cpoint_type RotateCornerAbout(const Cpoint_type& point, const Cpoint_type& centre, double angle);
