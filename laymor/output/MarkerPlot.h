// Plotting and cutting the laid marker through one job of the plot library: the job every
// plotting routine draws into, the tool of each internal object, the labels of placed
// pieces, the frame and register marks of one page, where the next page of a paged plot
// starts so that no piece is split, and which placed items a plot of a block-fused marker
// takes. All coordinates are marker coordinates in cm (x along the length).
#pragma once

#include <functional>
#include <limits>
#include <string>

#include "laymor/marker/MarkerRecords.h"
#include "misc/DoubleRect.h"
#include "plotter/job/PlotTools.h"

struct PlotParms;
struct DoPrintParms;

namespace laymor {

// The tool and head codes of the plot engine.
enum PlotToolCode : int {
    ToolCut = 250,
    ToolDragKnife = 260,
    ToolPunch = 270,
    ToolDrill = 275,
    ToolSecondDrill = 278,
    ToolSew = 290,
    ToolPen = 299,
};

// The one plot job of the program and what the plot command set for it before the pieces
// are sent: every plotting routine of the program reads it.
struct PlotJobSettings {
    PlotParms* MarkerPlotJob = nullptr;
    int MarkerPlotDevice = 0;  // file_format of the open job
    int CutOnlyOutput = 0;     // only what is cut, drilled or punched
    int CutDartPoints = 0;     // dart legs cut with the drag knife, else only drawn
    double PlotMarkSize = 0.0;
    int stripeNumbers = 0;     // stripe adjust numbers at the object, on every device
    int moveBeforeStop = 0;    // stops move to their position first
    int notchOverCut = 0;      // notches and outline lines with the device's overcut
    int tiNotchesAsLines = 1;  // T and I notches as lines of the outline walk
};
PlotJobSettings& PlotJob();

// The tool code an internal object asks for, before its layer is looked up.
int InternalToolCode(const InternalObject& object);
// The tool that cuts or draws the internal: its own layer with the code, the outline's
// layer with the cut code for a notch cut with the outline, else the code; the preferred
// tool only off a cutter.
CPlotTool SelectInternalTool(const PieceRecord* piece, const InternalObject& object,
                             const CPlotTool* preferred);
// The same for a given job (its own device and tools).
CPlotTool SelectInternalTool(PlotParms* job, const PieceRecord* piece, const InternalObject& object,
                             const CPlotTool* preferred);

// The direction a label is written in so that it never reads upside down: turned by pi
// when above 81 or below -99 degrees.
double ReadableLabelAngle(double angle);
// Writes the label lines of a placed item into the job (nothing in a cut-only job).
// piece null: the item's own piece. partPending set: pPart first, then cleared.
void PlotPieceLabel(int itemIndex, PieceRecord* piece, const CPlotTool* labelTool, int* partPending,
                    int textKind, double sine, double cosine);

// A rectangle with one diagonal around (x, y), drawn with the pen; nothing when a half
// size is below 0.001.
void PlotRegisterMark(double x, double y, double halfWidth, double halfHeight);

// Placed-item filters of a plot: -1 every item, 0 no block items, below -1 the items not
// inside a block, n > 0 block n - 1 and the items inside it, kPlotAllBlockContents every
// block and the items inside one. Items wholly outside the nesting window and items marked
// "Don't Cut the Piece" are never taken.
inline constexpr int kPlotAllBlockContents = std::numeric_limits<int>::min();
int IsItemOutOfPlot(int index, int filter);
// The filter a BLOCK_FUSE_PLOT answer selects (1 marker without blocks, -1 all nested,
// -2 with block spaces, -3 contents of all blocks, 2 + i contents of block item i).
int PlotFilterForBlockChoice(int choice);

// Where a page along the direction (1 x, 0 y) that starts at start and may reach limit
// ends (limit) and where the next page starts, so that no taken item is split.
void FindPageBreak(int direction, double start, double* limit, double* nextStart, int filter);

// One plot page: its window, shift, frame lines and register marks; content draws the
// items of the page with the notch flags and the mark's half sizes.
struct PlotPageArgs {
    int a = 0, b = 0;
    double dx0 = 0, dy0 = 0;
    double* position = nullptr;
    double rowHeight = 0;
    CDoubleRect window;  // the page's part of the marker
    double markWidth = 0, markHeight = 0;
    double usedLength = 0;
    double scale = 1;
    int* frame = nullptr;  // the frame request, cleared once a page drew it
    double ox = 0, oy = 0;
    double lx = 0, ly = 0;
    int shift = 0;
    int registerMarks = 0;
    int noDecoration = 0;
};
struct PlotPageContent {
    int cut = 0;
    double frameGap = 0;
    int topNotch = 0, bottomNotch = 0;
    double markHalfWidth = 0, markHalfHeight = 0;
};
void PlotPageFrame(const PlotPageArgs& args, const std::function<void(const PlotPageContent&)>& content);

// The most pages a plot of the marker takes: pages so small that it would take more are
// refused before anything is written (a page of a millimetre plotted a 150 cm marker in
// millions of pages, for hours).
inline constexpr int kMaxPlotPages = 10000;
inline constexpr int kPlotTooManyPages = -2;
// The pages the plot of the marker takes for the request: its stretches along the used
// length times its bands across the width (1 for one page).
double PlotPageCount(const DoPrintParms& request);
// The plot of the marker for a filled plot request: opens the job, plots it in pages
// (whole pieces when the request asks for them), closes it. The pages plotted, -1 when the
// job could not be opened, kPlotTooManyPages (nothing written) when the pages would be
// more than kMaxPlotPages. With the request's status line on, the status text (the
// marker's statistics as the status line gives them) is written under the marker's near
// side on the first page.
int PlotMarkerToRequest(const DoPrintParms& request, int filter, const std::string& statusText = {});

}  // namespace laymor
