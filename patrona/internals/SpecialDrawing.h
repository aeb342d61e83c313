#pragma once
// What the drawing of the internal objects of a piece reads of them (the output layer's
// SpecialChainDrawing.h draws them): the colour passes by element type, the focus frame's
// rectangle, the plot tool of an element while plotting, and the hooks through which the
// plot job and the colour settings are reached.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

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
// 10 pixels long at 18 degrees about the arm; its strokes, and the device rectangle of both
// arms and their heads (what a repaint needs). Whether the grade dialog asks for it now.
std::vector<std::pair<platform::Point, platform::Point>> GradeCrossStrokes(int x, int y, double angle);
platform::Rect GradeCrossRectAtDevice(int x, int y, double angle);
bool GradeAxesShown();

// The frame the focus frame (output/SpecialChainDrawing.h) draws round an element's screen rectangle.
platform::Rect FocusFrameRect(platform::Rect rect);
// Internal contours and texts are resized by the handles of their focus frame.
bool HasResizeHandles(const Cspecial_list& special);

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
