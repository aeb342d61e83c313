#pragma once
// The piece label and the base line: the box the label takes round its stored centre, and
// keeping the label with a base line that is moved through it.

#include <functional>
#include <string>
#include <vector>

#include "patrona/internals/LabelPlacement.h"

class Celement;
class Cspecial_list;

// The label box: centre, angle of the text (radians) and half extents along and across.
struct CPieceLabelBox {
    double centreX = 0.0, centreY = 0.0;
    double angle = 0.0;
    double halfAlong = 0.0, halfAcross = 0.0;
};

struct CPieceLabelHooks {
    // The lines of a piece's label as output prints them.
    std::function<std::vector<std::string>(const Celement& piece)> LabelLines;
};
CPieceLabelHooks& PieceLabelHooks();
void ResetPieceLabelHooks();

// The box of the label placement (stored, else the default): 0.6 x height x (longest
// line + 3) / 2 along the text, (lines + 0.2) x height / 2 across it. The lines come from the hook; without one the
// piece's name is the label.
CPieceLabelBox GetPieceLabelBox(const Celement& piece);
// 1 when the base line's base-size segment crosses a side of the piece's label box.
int BaseLineCrossesLabel(const Celement& piece, const Cspecial_list& baseLine);
// Moves the stored label centre by (dx, dy) when the element is a base line crossing it.
void MoveLabelWithBaseLine(Celement* piece, Cspecial_list* element, double dx, double dy);
// BaseLineCrossesLabel for the piece's first base line; 0 without one.
int FirstBaseLineCrossesLabel(const Celement& piece);
