#include "patrona/canvas/DisplayMode.h"

#include <cmath>
#include <numbers>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/output/PiecePolygon.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

unsigned& DisplayModeBits()
{
    static unsigned flags = FullPieceDrawingBit;
    return flags;
}

template <class F>
void ForPiecesOnBoard(F&& visit)
{
    CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; array && i < array->GetSize(); ++i)
        if (Celement* p = array->GetAt(i); p && p->IsOnBoard() && p->GetFirstPoint())
            visit(i, *p);
}

Cpoint_type FirstPointAtBase(const Celement& piece)
{
    return PositionAt(*piece.GetFirstPoint(), Design().BaseSizeIndex);
}

// The nest of a piece: its first point and the world box of its outline polygon as the
// transform shows it, angle 0. The board's own transform also gives the piece its bounds
// while full drawing is off.
void SetUpNest(CViewTransform& transform, int index, Celement& piece)
{
    CGradedNestData& nest = piece.GetNestData();
    const Cpoint_type origin = FirstPointAtBase(piece);
    nest.originX = origin.x;
    nest.originY = origin.y;
    nest.angle = 0.0;
    CPiecePolygon polygon;
    const bool built = &transform == &BoardViewState().ViewTransform ? polygon.Build(index)
                                                                     : polygon.BuildTo(transform, index);
    if (!built) {
        // Nothing to show: an empty nest, which lays no picture.
        nest.left = nest.right = origin.x;
        nest.top = nest.bottom = origin.y;
        return;
    }
    const platform::Rect r = polygon.GetBounds();
    nest.left = transform.DeviceToWorldX(r.left);
    nest.top = transform.DeviceToWorldY(r.top);
    nest.right = transform.DeviceToWorldX(r.right);
    nest.bottom = transform.DeviceToWorldY(r.bottom);
}

// Undoes the nest's turn about the first point and moves that point back to the origin.
void RestoreFromNest(Celement& piece)
{
    const CGradedNestData& nest = piece.GetNestData();
    Cpoint_type p = FirstPointAtBase(piece);
    if (nest.angle != 0.0) {
        constexpr double turn = 2.0 * std::numbers::pi;
        const double back = -nest.angle - std::floor(-nest.angle / turn) * turn;
        piece.Rotate(back, p.x, p.y, piece.GetFirstPoint(), piece.GetLastPoint(), -1, 1, 0);
        p = FirstPointAtBase(piece);
    }
    piece.Move(nest.originX - p.x, nest.originY - p.y, 1);
}

void RepaintBoardErased()
{
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(true);
}

}  // namespace

unsigned GetDisplayModeFlags() { return DisplayModeBits(); }

void SetDisplayMode(int mode) { SetDisplayModeWith(BoardViewState().ViewTransform, mode); }

void SetDisplayModeWith(CViewTransform& transform, int mode)
{
    mode &= 3;
    const int current = int(DisplayModeBits() & 3);
    if (mode == current)
        return;
    if (mode == 3)
        ForPiecesOnBoard([&](int i, Celement& p) { SetUpNest(transform, i, p); });
    else if (current == 3)
        ForPiecesOnBoard([](int, Celement& p) { RestoreFromNest(p); });
    DisplayModeBits() = (DisplayModeBits() & ~3u) | unsigned(mode);
    RepaintBoardErased();
}

int ToggleFullPieceDrawing()
{
    DisplayModeBits() ^= FullPieceDrawingBit;
    RepaintBoardErased();
    int n = 0;
    ForPiecesOnBoard([&](int, Celement& p) {
        p.Recalc(-1, 1, 0);
        ++n;
    });
    return n;
}

void InitDisplayMode() { DisplayModeBits() = FullPieceDrawingBit; }
VELMORA_STATE_RESET(Drawing, InitDisplayMode);

int RefreshGradedNest()
{
    if ((DisplayModeBits() & 3) != 3)
        return 0;
    ForPiecesOnBoard([](int, Celement& p) {
        CGradedNestData& nest = p.GetNestData();
        const Cpoint_type origin = FirstPointAtBase(p);
        nest.angle = 0.0;
        nest.originX = origin.x;
        nest.originY = origin.y;
    });
    SetDisplayMode(2);
    SetDisplayMode(3);
    return 1;
}
