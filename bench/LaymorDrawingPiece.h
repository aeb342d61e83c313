#pragma once
// The piece the marker drawing benchmarks draw: an ellipse of 40 by 24 cm with notches, a
// line, a button, a text and a grain line inside, and a name for its label.

#include <cmath>
#include <string>

#include "laymor/internals/OutlineNotches.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"

namespace benchpieces {

using namespace laymor;

// An ellipse of 40 by 24 cm in points, with notches standing out of it, a line, a button, a
// text and a grain line inside, and a name for its label.
inline PieceRecord* DrawingPiece(int points, int notches, bool withText = true)
{
    PieceRecord* piece = NewPieceRecord(points);
    InitPieceRecord(piece, points);
    for (int i = 0; i < points; ++i) {
        const double a = 2.0 * M_PI * i / points;
        piece->points[static_cast<std::size_t>(i)] = {20.0 * std::cos(a), 12.0 * std::sin(a)};
    }
    UpdateExtremeIndices(piece);
    piece->internals = new InternalBlock;
    for (int k = 0; k < notches; ++k) {
        const double a = 2.0 * M_PI * (k + 0.25) / notches;  // off the axes: every tip inside the box
        InternalObject n;
        n.kind = NotchV;
        n.x = 20.0 * std::cos(a);
        n.y = 12.0 * std::sin(a);
        n.x2 = 21.0 * std::cos(a);
        n.y2 = 13.0 * std::sin(a);
        n.size = 0.8;
        piece->internals->push_back(n);
    }
    InternalObject line;
    line.kind = InternalLine;
    line.x = -10;
    line.x2 = 10;
    InternalObject button;
    button.kind = InternalButton;
    button.modeCode = MakeInternalModeCode(0, 0, OpDrill, 0, 0);
    button.x = 5;
    button.y = 5;
    button.x2 = 1;
    InternalObject text;
    text.kind = InternalText;
    text.x = -5;
    text.y = -5;
    text.size = 1;
    text.text = new std::string("FRONT");
    InternalObject grain;
    grain.kind = InternalBaseLine;
    grain.y = -8;
    grain.y2 = 8;
    for (const InternalObject& o : {line, button, grain})
        piece->internals->push_back(o);
    if (withText)
        piece->internals->push_back(text);
    else
        delete text.text;
    piece->internalCount = static_cast<int>(piece->internals->size());
    piece->offOutlineNotchCount = notches;
    SetField(piece->name, withText ? "Front" : "...");  // "...": no label
    return piece;
}

}  // namespace benchpieces
