#pragma once
// Drawing the internal objects of a piece on the board, on printers and plotters: one
// special with its colour, selection cross and focus frame; whole chains with the filters
// of the screen, of the colour passes by element type and of the plot passes; and the
// plot tool of an element while plotting. The plot job and the colour settings are
// reached through SpecialDrawHooks().

#include <cstdint>
#include <functional>

#include "misc/Point.h"
#include "platform/types.h"

class Celement;
class CExportBlock;
class CDeviceMapping;
class Cspecial_list;
class CViewTransform;
namespace platform {
class DC;
}

struct CSpecialDrawHooks {
    // The main window's switch that colours internal elements by their type.
    std::function<bool()> ColourByType;
    // The colour of a piece at a size (0xBBGGRR).
    std::function<uint32_t(Celement* piece, int size)> PieceColour;
    // A printed piece report or a bitmap export is being drawn.
    std::function<bool()> ReportOrBitmapOutput;
    // The plot job: its tool-per-element setting, whether it drives a cutter, selecting its
    // tool of a number (false when it has none) and the tool of a layer or a tool code.
    std::function<bool()> ToolPerElement;
    std::function<bool()> IsCutter;
    std::function<bool(int toolNumber)> SelectToolByNumber;
    std::function<void(int layer, int toolCode)> SelectTool;
    // The plot job's current tool (0: none), and selecting a tool the job answered.
    std::function<int()> CurrentTool;
    std::function<void(int tool)> SelectToolObject;
    // The grade dialog is visible with its grade-axes switch on.
    std::function<bool()> GradeAxesShown;
};
CSpecialDrawHooks& SpecialDrawHooks();
// Also sets NestNextSize back to -1.
void ResetSpecialDrawHooks();
// While output draws a nest of sizes: the next size of the nest (else -1). A point-like
// special that stands still between the drawn size and that one is drawn once.
int& NestNextSize();

// The grade cross at a device point: an arm 30 pixels along the grade angle (radians,
// counter-clockwise) and one 60 pixels at right angles to it, each ending in a closed head
// 10 pixels long at 18 degrees about the arm, in the selected pen. Without a dc nothing is
// drawn. Answers the device rectangle of both arms and their heads (what a repaint needs).
platform::Rect DrawGradeCrossAtDevice(platform::DC* dc, int x, int y, double angle);
// The same at a world point; and whether the grade dialog asks for it now.
void DrawGradeAxes(platform::DC& dc, const CDeviceMapping& view, double x, double y, double angle);
bool GradeAxesShown();

// The dotted focus frame of a selected object two pixels outside rect, drawn with XOR so
// that a second drawing takes it away.
// Its left and top edges stay at least 2 pixels inside the device.
void DrawFocusFrame(platform::DC& dc, platform::Rect rect);
// The frame DrawFocusFrame draws round an element's screen rectangle.
platform::Rect FocusFrameRect(platform::Rect rect);
// Internal contours and texts are resized by the handles of their focus frame.
bool HasResizeHandles(const Cspecial_list& special);
// The same frame wherever rect lies.
void DrawDottedFrame(platform::DC& dc, platform::Rect rect);

// The selection cross about a world point: two diagonals of 7 pixels, kept off the
// device's edges.
void DrawSelectionCrossAt(platform::DC& dc, const CDeviceMapping& view, const Cpoint_type& p);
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
// While plotting: the job's tool of the element (by number, or by layer and type code).
void SelectPlotToolForSpecial(const Cspecial_list& special, int toolNumber, int size);
// The job's tool numbered toolIndex + 1, when its tool table is in use and it drives no
// cutter; false when that tool was not selected.
bool SelectTableTool(int toolIndex);
// A special written to a CAD export job at a size (-1: the base size), moved by (dx, dy);
// a base line only when withBaseLine is set and base lines are shown (ShowModeInternal 0x1).
void ExportSpecial(Cspecial_list& special, CExportBlock& block, double dx, double dy, const char* layer,
                   int size, bool withBaseLine, int flag);
// Whether an element is drawn in a colour pass.
bool IsInColourPass(const Cspecial_list& special, int pass);
// The plot tool code of an element's type: 299 types 1 and 8, 290 type 6, 275 type 2,
// 278 type 3, 260 others.
int PlotToolCodeFor(const Cspecial_list& special);
