#pragma once
// The output drawing layer: pieces, annotations, report pages and print pages are drawn
// in world coordinates (centimetres, y up) through one world-to-device mapping that
// serves whatever device context the caller hands in (screen, printer page, picture).
// While a plot job runs (PlotOutputActive) the same calls go, still in world units, to
// the job through CurrentPlotSession, so one drawing routine serves screen, paper and
// plotter. The layer also gathers the device box of what was drawn, from which a
// piece's world bounds are set afterwards.
//
// The mapping is separate from the board's own (ViewTransform); FitOutputToBoard brings
// the board's window into it.

#include <string>

#include "patrona/piece/DrawTarget.h"

class Celement;
namespace platform {
class DC;
}

struct COutputState {
    int windowSet = 0;
    double aspect = 1.0;  // physical width of a device pixel over its height
    int left = 0, top = 0, right = 1, bottom = 1;
    double x0 = 0.0, y0 = 0.0, x1 = 1.0, y1 = 1.0;  // effective world window
    double scaleX = 1.0, scaleY = 1.0;
    double currentX = 0.0, currentY = 0.0;
    int boundsMinX = 0, boundsMaxX = 0, boundsMinY = 0, boundsMaxY = 0;
    // The base text height of labels and plotted texts (cm): [Plotter] DefaultFontSize, a
    // running plot's own; below 0.1 it is 0.5. Plotted texts of negative height take it.
    double PlotTextHeight = 0.8;
};
// The output layer's mapping, bounds and text height; ResetOutputState makes them fresh.
COutputState& OutputState();

// Mapping state.
int IsOutputWindowSet();
void SetOutputAspectFromDevice(platform::DC& dc);
void SetOutputAspectFromPixelSize(platform::DC& dc);
double GetOutputAspect();
void SetOutputDeviceRect(int left, int top, int right, int bottom);
// Equal physical scale on both axes: the window is widened about its centre along one
// axis (y only with widenY set; otherwise x runs on from x0). A window narrower than
// 0.001 on either axis is refused and the mapping stays.
void SetOutputWorldWindow(double x0, double y0, double x1, double y1, int widenY);
// Each axis its own scale.
void SetOutputWorldWindowExact(double x0, double y0, double x1, double y1);
void GetOutputWorldWindow(double& x0, double& y0, double& x1, double& y1);
int OutputWorldToDeviceX(double x);
int OutputWorldToDeviceY(double y);
double OutputDeviceToWorldX(int x);
double OutputDeviceToWorldY(int y);
// Length times the axis scale, cut towards zero; 0 at 32767 pixels or more.
int OutputLengthToDeviceX(double length);
int OutputLengthToDeviceY(double length);
// The nearer of floor and ceiling; a tie takes the ceiling.
long long RoundToNearest(double v);
// The board's client rectangle less 20 pixels a side and BoardWorldWindow become the
// layer's mapping; the effective window goes back into BoardWorldWindow.
void FitOutputToBoard();

// Drawing; every call takes the device context first (ignored while plotting).
void OutputMoveTo(platform::DC* dc, double x, double y);
// A dash length of 1 or more draws dashes of that many pixels (screen and paper only);
// the overcut flag asks the plot job for an overcut line.
void OutputLineTo(platform::DC* dc, double x, double y, int dashLength = 0, int overcut = 0);
void OutputMoveToDevice(platform::DC* dc, int x, int y);
void OutputLineToDevice(platform::DC* dc, int x, int y);
// An arc about the current point from start to end (counter-clockwise on the device).
void OutputArc(platform::DC* dc, double startX, double startY, double endX, double endY);
// An arc from the current point to (x, y) of signed radius; nothing when the radius is
// shorter than half the chord. Ends with a move to (x, y).
void OutputArcTo(platform::DC* dc, double x, double y, double radius);
void OutputCircle(platform::DC* dc, double x, double y, double radius);
void OutputEllipse(platform::DC* dc, double x0, double y0, double x1, double y1);
// Angle (radians) and height (cm; negative: PlotTextHeight) reach the plot job only;
// on a device the selected font draws the text.
void OutputText(platform::DC* dc, double x, double y, const std::string& text, double angle, double height);
void OutputTextAtDevice(platform::DC* dc, int x, int y, const std::string& text, double angle, double height);
// The text made fit for the plot job's text command.
std::string PrepareTextForPlot(const std::string& text);

// The device box of what was drawn.
void ResetOutputBounds(int x, int y);
void ExtendOutputBounds(int x, int y);
// The box back in world units, widened by the piece's base-size points, becomes the
// piece's world bounds (nothing for a piece without points).
void ApplyOutputBoundsToPiece(Celement& piece);

// Reads it from the settings (the program's start-up).
void LoadPlotTextHeight();

// The mapping and the bounds back to their start values.
void ResetOutputState();
