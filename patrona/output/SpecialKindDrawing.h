#pragma once
// How the kinds of internal objects draw themselves, one pair of functions per kind for the
// table of SpecialChainDrawing.h: on a view, and on a device context through the board's
// mapping.

class Celement;
class Cspecial_list;
class CViewTransform;
namespace platform {
class DC;
}

// An arc: one system arc through its start and end points.
void DrawArc(Cspecial_list& arc, Celement* piece, CViewTransform& view, int size, int mode, int flag);
void DrawArcOutput(Cspecial_list& arc, Celement* piece, platform::DC& dc, int size, int mode, int flag);
