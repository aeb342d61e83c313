#pragma once
// Drawing the internal objects of a piece on the board, on printers and plotters: one
// special with its colour, selection cross and focus frame; whole chains with the filters
// of the screen, of the colour passes by element type and of the plot passes. How a kind
// draws itself comes from a table by kind (the type of the object): a kind without an entry
// (the base line, drawn only as the piece's grain symbol) draws nothing.

#include <typeinfo>

#include "misc/Point.h"
#include "platform/types.h"

class CDeviceMapping;
class Celement;
class Cspecial_list;
class CViewTransform;
namespace platform {
class DC;
}

struct CSpecialDrawing {
    // On a view: the board, a picture or a page.
    void (*draw)(Cspecial_list& special, Celement* piece, CViewTransform& view, int size, int mode,
                 int flag) = nullptr;
    // On a device context seen through the board's mapping: the printer, or the plot job.
    void (*output)(Cspecial_list& special, Celement* piece, platform::DC& dc, int size, int mode,
                   int flag) = nullptr;
};
void SetSpecialDrawing(const std::type_info& kind, const CSpecialDrawing& drawing);

// The kind's own drawing alone, at a size: no colour, cross or frame.
void DrawSpecialKind(Cspecial_list& special, Celement* piece, CViewTransform& view, int size, int mode,
                     int flag);
void DrawSpecialKindOutput(Cspecial_list& special, Celement* piece, platform::DC& dc, int size, int mode,
                           int flag);

// The dotted focus frame of a selected object two pixels outside rect, drawn with XOR so
// that a second drawing takes it away.
// Its left and top edges stay at least 2 pixels inside the device.
void DrawFocusFrame(platform::DC& dc, platform::Rect rect);
// The same frame wherever rect lies.
void DrawDottedFrame(platform::DC& dc, platform::Rect rect);
// The selection cross about a world point: two diagonals of 7 pixels, kept off the device's
// edges; and one at each point an element's selection marks.
void DrawSelectionCrossAt(platform::DC& dc, const CDeviceMapping& view, const Cpoint_type& p);
void DrawSelectionMarks(const Cspecial_list& special, platform::DC& dc, const CDeviceMapping& view, int size);
// The grade cross (GradeCrossStrokes) at a device point in the selected pen; without a dc
// nothing is drawn. Its device rectangle. The same at a world point.
platform::Rect DrawGradeCrossAtDevice(platform::DC* dc, int x, int y, double angle);
void DrawGradeAxes(platform::DC& dc, const CDeviceMapping& view, double x, double y, double angle);
void DrawSpecial(Cspecial_list& special, Celement* piece, CViewTransform& transform, int size, int mode);
void DrawSpecialOutput(Cspecial_list& special, Celement* piece, platform::DC& dc, int size, int mode);
// Every special of the chain (size -1: the base size); base lines only at the base size
// and not while plotting; type-9 elements not while plotting.
void DrawSpecialsOnCanvas(Celement* piece, Cspecial_list* chain, CViewTransform& transform, int size,
                          int mode);
void DrawSpecialsOutput(Celement* piece, Cspecial_list* chain, platform::DC& dc, int size, int mode);
// One colour pass (2 to 8): an element of type 1, 0, 6, 8, 2, 3 or 9 only in its own
// pass (2 to 8 in that order), any other in every pass.
void DrawSpecialsOfType(Celement* piece, Cspecial_list* chain, CViewTransform& transform, int pass, int size,
                        int mode);
void DrawSpecialsOfTypeOutput(Celement* piece, Cspecial_list* chain, platform::DC& dc, int pass, int size,
                              int mode);
// One plot pass: elements of that output pass, not of type 9, each with its plot tool.
void DrawSpecialsOfPass(Celement* piece, int pass, Cspecial_list* chain, platform::DC& dc, int size, int mode,
                        int toolNumber);
void DrawChainAtSize(Cspecial_list* chain, Celement* piece, CViewTransform& transform, int size);
int DrawAllSizesOutput(Cspecial_list& special, Celement* piece, platform::DC& dc);
// The chain's first base line drawn as the grain symbol of a piece's rotation code; on
// output while plotting with its plot tool first.
void DrawBaseLineOnCanvas(Cspecial_list* chain, CViewTransform& transform, int rotationCode);
void DrawBaseLineOutput(Cspecial_list* chain, platform::DC& dc, int rotationCode);
