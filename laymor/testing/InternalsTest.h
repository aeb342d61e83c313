#pragma once
// Small builders for tests of internals: an internal object, a piece carrying internals,
// a text rectangle.

#include <utility>
#include <vector>

#include "laymor/internals/GlobalRect.h"
#include "laymor/marker/Internals.h"
#include "laymor/testing/MarkerTest.h"

namespace laymortest {

// An internal of a kind from (x, y) to (x2, y2) (a notch's position and tip) with a size (a
// notch's width) and an operation mode and stop digit.
inline laymor::InternalObject MakeInternal(int kind, double x, double y, double x2, double y2, double size,
                                           int mode = laymor::OpCut, int stop = 0)
{
    laymor::InternalObject o;
    o.kind = kind;
    o.modeCode = laymor::MakeInternalModeCode(0, 0, mode, stop, 0);
    o.x = x;
    o.y = y;
    o.x2 = x2;
    o.y2 = y2;
    o.size = size;
    return o;
}

// A stored piece with the outline and internals; protruding notches counted by the caller.
inline laymor::PieceRecord* MakePieceWithInternals(const std::vector<InterfacePoint>& outline,
                                                   std::vector<laymor::InternalObject> internals)
{
    laymor::PieceRecord* piece = MakePiece(outline);
    if (!internals.empty()) {
        piece->internalCount = static_cast<int>(internals.size());
        piece->internals = new laymor::InternalBlock(std::move(internals));
    }
    return piece;
}

// The unturned box x0..x1, y0..y1 as a text rectangle (anchor at the top left).
inline laymor::CGlobalRect MakeTextBox(double x0, double y0, double x1, double y1)
{
    laymor::CGlobalRect r;
    r.AddCorner({x0, y1});
    r.AddCorner({x1, y1});
    r.AddCorner({x1, y0});
    r.AddCorner({x0, y0});
    return r;
}

}  // namespace laymortest
