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
// A block dimension: its chain with a bar on every link, at the base size only, while
// dimensions are shown.
void DrawBlockDimension(Cspecial_list& block, Celement* piece, CViewTransform& view, int size, int mode,
                        int flag);
void DrawBlockDimensionOutput(Cspecial_list& block, Celement* piece, platform::DC& dc, int size, int mode,
                              int flag);
// A fixed dimension: its lines, arrowheads and label (in the measurement font) at the base
// size only, while dimensions are shown.
void DrawFixedDimension(Cspecial_list& dim, Celement* piece, CViewTransform& view, int size, int mode,
                        int flag);
void DrawFixedDimensionOutput(Cspecial_list& dim, Celement* piece, platform::DC& dc, int size, int mode,
                              int flag);
// A circle: the circle while circles (and its type) are shown, once in a nest of sizes where
// it stands still; on a view its name label at the base size and the grade axes while
// selected.
void DrawCircleSpecial(Cspecial_list& circle, Celement* piece, CViewTransform& view, int size, int mode,
                       int flag);
void DrawCircleSpecialOutput(Cspecial_list& circle, Celement* piece, platform::DC& dc, int size, int mode,
                             int flag);
// A straight internal line from end to end; on a view its ends' labels at the base size
// unless the flag asks for the line alone.
void DrawStraightLine(Cspecial_list& line, Celement* piece, CViewTransform& view, int size, int mode,
                      int flag);
void DrawStraightLineOutput(Cspecial_list& line, Celement* piece, platform::DC& dc, int size, int mode,
                            int flag);
// A button: its mark while shown, once in a nest of sizes where it stands still; on a view
// its label at the base size and the grade axes while selected; while plotting the plot
// job drills it instead.
void DrawButton(Cspecial_list& button, Celement* piece, CViewTransform& view, int size, int mode, int flag);
void DrawButtonOutput(Cspecial_list& button, Celement* piece, platform::DC& dc, int size, int mode, int flag);
// A text: written once in a nest of sizes where it stands still, transparent from its
// top-left corner in the device's font at the text's height (at least MinScreenFontSize
// pixels unless exact heights are shown) and angle; its label at the base size unless the
// flag asks for the text alone; while plotting the plot job writes it from the start of its
// base line instead.
void DrawTextSpecial(Cspecial_list& text, Celement* piece, CViewTransform& view, int size, int mode,
                     int flag);
void DrawTextSpecialOutput(Cspecial_list& text, Celement* piece, platform::DC& dc, int size, int mode,
                           int flag);
