#include "patrona/shell/DesignPictures.h"

#include <algorithm>
#include <utility>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PieceClipboard.h"
#include "patrona/shell/ShellServices.h"
#include "platform/image.h"
#include "platform/picture.h"

namespace {

// Margin of the clipboard pictures around the drawing, in pixels.
constexpr int kRasterOrigin = 4;
constexpr int kVectorMargin = 5;

// The pieces a picture of the scope shows.
std::vector<Celement*> ScopePieces(int scope)
{
    std::vector<Celement*> out;
    CPieceArray* array = Design().PieceArray.get();
    if (!array)
        return out;
    if (scope == PieceScopeCurrent) {
        if (Celement* piece = array->GetAt(GetCurrentPieceIndex()))
            out.push_back(piece);
        return out;
    }
    for (int i = 0; i < array->GetSize(); ++i) {
        Celement* piece = array->GetAt(i);
        if (piece && piece->IsOnBoard() && (scope != PieceScopeSelected || piece->IsSelected()))
            out.push_back(piece);
    }
    return out;
}

platform::Rect Unite(const platform::Rect& a, const platform::Rect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The pieces as the board draws them (every shown size, their marks and internal
// objects) through a view; a vector drawing keeps 1-pixel pens, a raster picture widens
// them to 2, and the board's screen-only marks (selection frames, markers of the tools)
// stay out.
void DrawOutlines(platform::DC& dc, CViewTransform& view, const std::vector<Celement*>& pieces, bool vector)
{
    (void)dc;
    const int wasPicture = std::exchange(PieceDrawingState().PictureDrawingActive, 1);
    const int wasMetafile = std::exchange(PathDrawState().MetafileDrawing, vector ? 1 : 0);
    CPieceDrawFlags flags;
    flags.cull = 0;
    for (Celement* piece : pieces)
        DrawPieceOnView(view, *piece, flags);
    PathDrawState().MetafileDrawing = wasMetafile;
    PieceDrawingState().PictureDrawingActive = wasPicture;
    view.SetDC(nullptr, 1);
}

bool WorldBox(Celement& piece, double& x0, double& y0, double& x1, double& y1)
{
    CContourPath* path = piece.GetSizePath(Design().BaseSizeIndex);
    if (!path)
        return false;
    path->GetBounds(x0, y0, x1, y1);
    return true;
}

// The device box of a piece on the board, its linked piece included.
std::optional<platform::Rect> DeviceBox(const CDeviceMapping& view, Celement& piece)
{
    std::optional<platform::Rect> box;
    for (Celement* p : {&piece, piece.GetLinkedPiece()}) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!p || !WorldBox(*p, x0, y0, x1, y1))
            continue;
        const platform::Rect r{view.WorldToDeviceX(x0), view.WorldToDeviceY(y1), view.WorldToDeviceX(x1) + 1,
                               view.WorldToDeviceY(y0) + 1};
        box = box ? Unite(*box, r) : r;
    }
    return box;
}

// Draws the pieces through a copy of the board's mapping moved by (dx, dy) device pixels.
void DrawPieces(platform::DC& dc, const std::vector<Celement*>& pieces, int dx, int dy, bool vector)
{
    int l = 0, t = 0, r = 0, b = 0;
    BoardViewState().ViewTransform.GetDeviceRect(l, t, r, b);
    double w[4];
    BoardViewState().ViewTransform.GetWorldWindow(w[0], w[1], w[2], w[3]);
    CViewTransform view;
    view.SetDC(&dc, 1);
    view.SetDeviceRect(l + dx, t + dy, r + dx, b + dy);
    view.SetWorldWindow(w[0], w[1], w[2], w[3], 0);
    DrawOutlines(dc, view, pieces, vector);
}

// For its life every size of the size table but the base size is hidden, as the board's
// size switches would hide them (the colours of the current piece follow from that too);
// afterwards every size is shown or hidden as before.
class CBaseSizeOnly {
public:
    CBaseSizeOnly()
    {
        CDesignContext& d = Design();
        for (int i = 0; i < std::clamp(d.SizeCount, 0, SizeTableSlots); ++i) {
            enabled.push_back(d.SizeTable[i].enabled);
            if (i != d.BaseSizeIndex)
                d.SizeTable[i].enabled = 0;
        }
    }
    ~CBaseSizeOnly()
    {
        for (size_t i = 0; i < enabled.size(); ++i)
            Design().SizeTable[i].enabled = enabled[i];
    }
    CBaseSizeOnly(const CBaseSizeOnly&) = delete;
    CBaseSizeOnly& operator=(const CBaseSizeOnly&) = delete;

private:
    std::vector<int> enabled;
};

}  // namespace

void PreviewWorldWindow(const double board[4], double out[4])
{
    const double w = board[2] - board[0], h = board[3] - board[1];
    const double s = std::max(w, h);
    const double cx = (board[0] + board[2]) / 2, cy = (board[1] + board[3]) / 2;
    const double half = s / 2 + s / 20;
    out[0] = cx - half;
    out[1] = cy - half;
    out[2] = cx + half;
    out[3] = cy + half;
}

void BuildDesignPreview()
{
    DesignRecords().DesignPicture.clear();
    if (GetCurrentPieceIndex() < 0 || !Design().PieceArray)
        return;
    double board[4], window[4];
    BoardViewState().ViewTransform.GetWorldWindow(board[0], board[1], board[2], board[3]);
    PreviewWorldWindow(board, window);
    std::vector<Celement*> pieces;
    for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
        if (Celement* piece = Design().PieceArray->GetAt(i); piece && piece->IsOnBoard())
            pieces.push_back(piece);
    // The preview shows the base size only: no other size's outline is built or drawn for it.
    const CBaseSizeOnly baseOnly;
    const auto picture = platform::DrawRasterPicture(
        {DesignPreviewSide, DesignPreviewSide}, ProgramColor(0), [&](platform::DC& dc) {
            CViewTransform view;
            view.SetDC(&dc, 1);
            view.SetDeviceRect(0, 0, DesignPreviewSide, DesignPreviewSide);
            view.SetWorldWindow(window[0], window[1], window[2], window[3], 1);
            DrawOutlines(dc, view, pieces, false);
        });
    if (!picture)
        return;
    if (auto png = platform::EncodePngImage(*picture))
        DesignRecords().DesignPicture.assign(png->begin(), png->end());
}

std::optional<platform::ClipboardBytes> ScopePicturePng(int scope)
{
    if (!BoardViewState().BoardWindow)
        return std::nullopt;
    const std::vector<Celement*> pieces = ScopePieces(scope);
    if (pieces.empty())
        return std::nullopt;
    platform::Rect area = BoardViewState().BoardWindow->GetClientRect();
    for (Celement* piece : pieces)
        if (auto box = DeviceBox(BoardViewState().ViewTransform, *piece))
            area = Unite(area, *box);
    const auto picture = platform::DrawRasterPicture(
        {area.Width() + 6, area.Height() + 6}, ProgramColor(0), [&](platform::DC& dc) {
            DrawPieces(dc, pieces, kRasterOrigin - area.left, kRasterOrigin - area.top, false);
        });
    if (!picture)
        return std::nullopt;
    return platform::EncodePngImage(*picture);
}

std::optional<platform::ClipboardBytes> ScopePictureSvg(int scope)
{
    const std::vector<Celement*> pieces = ScopePieces(scope);
    std::optional<platform::Rect> extent;
    for (Celement* piece : pieces)
        if (auto box = DeviceBox(BoardViewState().ViewTransform, *piece))
            extent = extent ? Unite(*extent, *box) : *box;
    if (!extent)
        return std::nullopt;
    return platform::DrawVectorPicture(
        {extent->Width() + 2 * kVectorMargin, extent->Height() + 2 * kVectorMargin}, [&](platform::DC& dc) {
            DrawPieces(dc, pieces, kVectorMargin - extent->left, kVectorMargin - extent->top, true);
        });
}

void InstallDesignPictures()
{
    PieceClipboardHooks().ScopePicture = ScopePicturePng;
    PieceClipboardHooks().ScopeVectorPicture = ScopePictureSvg;
}
