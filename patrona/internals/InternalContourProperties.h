#pragma once
// The properties of a whole internal contour: element type and output pass (digits of
// its attribute code), closed or open, layer and name, and further copies at a repeated
// offset. The code chosen becomes the default of new internal lines and contours
// (InternalLineMode, kept in velmora.ini).

#include <string>

#include "misc/Point.h"

class Celement;
class CspContour;

// The default attribute code of new internal lines and internal contours.
extern int InternalLineMode;
constexpr int DefaultInternalLineMode = 10001;
// Reads it from the program's section of velmora.ini (10001 when absent).
void LoadInternalLineMode();

constexpr int InternalContourUndoStringId = 60067;

// The code with another element type (units digit): output pass 3 when the code has it,
// else pass 1; with another output pass (1 or 3): the units digit kept, the rest dropped.
int CodeWithElementType(int code, int digit);
int CodeWithOutputPass(int code, int pass);

struct CInternalContourValues {
    int code = DefaultInternalLineMode;
    int closed = 0;
    int layer = -1;
    std::string name;
    int copies = 1;  // n gives n - 1 further copies
    Cpoint_type offset{0.0, 0.0};
};

// The values the dialog opens with.
CInternalContourValues InternalContourValuesOf(const CspContour& contour);
// Applies the values as one undo step: layer, trimmed name, code (and InternalLineMode),
// closing (clockwise) or opening at the selected point, and the copies.
void ApplyInternalContourProperties(Celement& piece, CspContour& contour, const CInternalContourValues& values);
