#pragma once
// The properties of a whole internal contour: element type and output pass (digits of
// its attribute code), closed or open, layer and name, and further copies at a repeated
// offset. The code chosen becomes the default of new internal lines and contours
// (InternalLineMode, kept in velmora.ini).

#include <string>

#include "misc/Point.h"
#include "patrona/internals/InternalModes.h"

class Celement;
class CContourPoint;
class CspContour;

// Reads InternalModes().InternalLineMode from the program's section of velmora.ini
// (10001 when absent).
void LoadInternalLineMode();
// A code chosen in a dialog becomes the default (written to velmora.ini when it changed).
void RememberInternalLineMode(int code);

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
void ApplyInternalContourProperties(Celement& piece, CspContour& contour,
                                    const CInternalContourValues& values);

// ---- offset copy ----

// The point takes the other point's grade steps in every size of both sets but their base
// sizes.
void CopyGradeSteps(CContourPoint& to, const CContourPoint& from);

// The 1-based run an offset copy takes from the contour's selection: a whole selected
// contour (-2) or a single point of a closed contour gives one point, which means the
// whole loop; an open contour gives all its points; a selected range stays. False when
// nothing of the contour is selected.
bool OffsetCopyRun(CspContour& contour, int& first, int& last);
// A parallel copy of the run first..last (1-based; first == last: the whole closed loop,
// or all points of an open one) moved by offset to the left of the contour's direction
// (a negative offset to its right), added to the piece; with allSizes every grade point
// of the copy takes the grading of its source point. The piece's element, or null.
CspContour* OffsetCopyInternalContour(CspContour& contour, Celement& piece, int first, int last,
                                      double offset, int allSizes);
