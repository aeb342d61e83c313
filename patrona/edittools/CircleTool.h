#pragma once
// The circle tool (mode 16): the first click fixes the centre, a rubber circle follows
// the mouse, the second click fixes a point on the circle; the circle dialog then sets
// its kind, class, name, radius, layer and a row of copies (unless the new-object dialog
// switch leaves it closed). With Shift a click edits the circle under it.

#include "misc/Point.h"

class Celement;
class CspCircle;
class Cspecial_list;
namespace platform {
class DC;
}

constexpr int ToolModeAddCircle = 16;
constexpr int CircleCentreStep = 12;

// A left click of the tool (flags: Shift 4, Ctrl 8; board pixels).
void CircleTool(unsigned flags, int x, int y, int second);
// The circle of the second click: centre the stored one, radius its distance to the
// snapped point, the code given; appended to the current piece and returned. Null for a
// radius of 0.
CspCircle* CreateCircle(int x, int y, int code, unsigned flags);
// The rubber circle: started at the centre, drawn (and taken off by drawing it again).
void BeginCircleRubberBand(const Cpoint_type& centre);
void DrawCircleRubberBand(platform::DC& dc);
// The circle dialog on a circle of the piece; 1 when confirmed and applied. insideStep:
// the caller's undo step is open.
int EditCircle(Celement* piece, CspCircle* circle, int insideStep);

// A new element's display bits (its object kind and its type) are switched on; when it
// was hidden before, every piece is recalculated and the whole board repainted.
void SwitchOnElementDisplay(bool shownBefore, unsigned bits);
// The display bit of an element's type (circles: the units digit, buttons: the tens
// digit; 0 for a type without one).
unsigned ElementKindDisplayBit(const Cspecial_list& element);

void InstallCircleTool();
