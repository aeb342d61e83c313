#pragma once
// One cell of a printed page of pieces (and of its preview): a frame, the piece drawn to
// the common scale of every cell (the largest piece of the design fills its cell), and two
// lines of text under it: name and code, quantity and the first annotation line. In the
// preview the current piece's cell is shown inverted.

#include "platform/types.h"

namespace platform {
class DC;
}

// cell in device units; offsetX/Y the page offsets of a piece larger than a page. The line
// height is the device font's (height and external leading). passThrough has no effect.
void PrintPieceCell(platform::DC& dc, const platform::Rect& cell, int pieceIndex, int allSizes, int onlyShown,
                    int drawPoints, int size, int passThrough, int drawInternals, int offsetX, int offsetY);
