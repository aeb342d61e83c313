#include "patrona/canvas/DisplayMode.h"

#include <cmath>
#include <numbers>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"

namespace {

unsigned DisplayModeFlags = FullPieceDrawingBit;

template <class F>
void ForPiecesOnBoard(F&& visit)
{
    CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; array && i < array->GetSize(); ++i)
        if (Celement* p = array->GetAt(i); p && p->IsOnBoard() && p->GetFirstPoint())
            visit(*p);
}

Cpoint_type FirstPointAtBase(const Celement& piece)
{
    return PositionAt(*piece.GetFirstPoint(), Design().BaseSizeIndex);
}

// The nest of a piece: its first point and its outline's world box, angle 0.
void SetUpNest(Celement& piece)
{
    CGradedNestData& nest = piece.GetNestData();
    const Cpoint_type origin = FirstPointAtBase(piece);
    nest.originX = origin.x;
    nest.originY = origin.y;
    nest.angle = 0.0;
    if (CContourPath* outline = piece.GetSizePath(Design().BaseSizeIndex))
        outline->GetBounds(nest.left, nest.bottom, nest.right, nest.top);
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
    if (BoardWindow)
        BoardWindow->Invalidate(true);
}

}  // namespace

unsigned GetDisplayModeFlags() { return DisplayModeFlags; }

void SetDisplayMode(int mode)
{
    mode &= 3;
    const int current = int(DisplayModeFlags & 3);
    if (mode == current)
        return;
    if (mode == 3)
        ForPiecesOnBoard(SetUpNest);
    else if (current == 3)
        ForPiecesOnBoard(RestoreFromNest);
    DisplayModeFlags = (DisplayModeFlags & ~3u) | unsigned(mode);
    RepaintBoardErased();
}

int ToggleFullPieceDrawing()
{
    DisplayModeFlags ^= FullPieceDrawingBit;
    RepaintBoardErased();
    int n = 0;
    ForPiecesOnBoard([&](Celement& p) {
        p.Recalc(-1, 1, 0);
        ++n;
    });
    return n;
}

void InitDisplayMode() { DisplayModeFlags = FullPieceDrawingBit; }

int RefreshGradedNest()
{
    if ((DisplayModeFlags & 3) != 3)
        return 0;
    ForPiecesOnBoard([](Celement& p) {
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
