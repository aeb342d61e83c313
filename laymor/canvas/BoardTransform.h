// The board's world-to-screen transform (marker centimetres to board pixels, y up on the
// marker and down on the screen), its drawing wrappers, and the working units of entry
// and display.
#pragma once

#include <vector>

#include "platform/gdi.h"

struct InterfacePoint;

namespace platform {
class Window;
}

namespace laymor {

struct BoardTransformState {
    int viewLeft = 0, viewTop = 0, viewRight = 100, viewBottom = 100;
    double worldX0 = 0.0, worldY0 = 0.0, worldX1 = 100.0, worldY1 = 100.0;
    double scaleX = 1.0, scaleY = 1.0;
    double pixelAspect = 1.0;
    double currentX = 0.0, currentY = 0.0;
    // A print job lays out pages with independent scales; a dialog preview centres.
    bool printJobActive = false;
    bool previewPaintActive = false;
};

BoardTransformState& BoardTransform();

void SetViewportRect(int left, int top, int right, int bottom);
void SetWorldWindow(double x0, double y0, double x1, double y1, int fitAll);
void GetWorldWindow(double* x0, double* y0, double* x1, double* y1);
void SetPixelAspectFromDC(const platform::DC& dc);
double GetPixelAspect();

double ScreenToWorldX(int px);
double ScreenToWorldY(int py);
int WorldToScreenX(double x);
int WorldToScreenY(double y);
// The board points of n world points (WorldToScreenX and Y of each), replacing out.
void WorldToScreenPoints(const InterfacePoint* points, int n, std::vector<platform::Point>& out);

void WorldMoveTo(platform::DC& dc, double x, double y);
void WorldLineTo(platform::DC& dc, double x, double y);
void WorldArc(platform::DC& dc, double xs, double ys, double xe, double ye);
void WorldArcTo(platform::DC& dc, double x, double y, double r);
void WorldCircle(platform::DC& dc, double cx, double cy, double r);

// Working units: 1 mm, 2 cm, 3 inch, 4 foot, 5 yard, 6 metre.
struct WorkingUnits {
    int LinearUnit = 2;
    int AreaUnit = 6;
};
WorkingUnits& Units();
int UnitCodeForWord(const char* word);
// Reads section "Units" ("Linear", default "cm"; "Square", default "meters").
void LoadWorkingUnits();
double GetLinearUnitFactor();
double GetAreaUnitFactor();
// Fills the name of the linear unit (linear nonzero) or of the area unit into the "%s" of a
// dialog item's text ("Dimensions (%s)"); an item without text, or without a "%s" left,
// keeps its text. The text is no format: nothing else in it is read as one.
void FormatUnitLabel(platform::Window* dialog, int itemId, int linear);

}  // namespace laymor
