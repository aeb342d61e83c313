#pragma once
// Where paths put their output: a device context seen through a view. Output code
// derives plot, page and CAD-export targets from it. Also the program-wide switches
// that path drawing reads.

#include <cstdint>

#include "patrona/piece/ColorTable.h"

class CCurvePiece;
class CDeviceMapping;
namespace platform {
class DC;
}

class CDrawTarget {
public:
    // The device context and the view (world coordinates go through it) belong to the
    // creator.
    CDrawTarget(platform::DC* dc, const CDeviceMapping& view);
    virtual ~CDrawTarget();
    CDrawTarget(const CDrawTarget&) = delete;
    CDrawTarget& operator=(const CDrawTarget&) = delete;

    platform::DC* GetDC() const { return dc; }
    const CDeviceMapping& GetView() const { return *view; }

    // The spline-vertex flag matters to export targets only.
    virtual void LineToWorld(double x, double y, int splineVertex);
    virtual void LineTo(int x, int y);
    virtual void MoveToWorld(double x, double y);
    virtual void MoveTo(int x, int y);
    virtual void BeginOpenFigure() {}
    virtual void EllipseWorld(double x1, double y1, double x2, double y2);
    virtual void Ellipse(int left, int top, int right, int bottom);
    // Nodes of the piece from first offset a to last offset b (b < 0: to the end) as
    // one PolyBezier.
    virtual void DrawCurvePiece(const CCurvePiece* piece, int a, int b);
    virtual int ShowProgress() { return 0; }

private:
    platform::DC* dc;
    const CDeviceMapping* view;
};

// A device line within the device range: far points are clipped in floating point, so
// no coordinate wraps; the pen ends at (x, y) (clamped into the range).
void ClipDeviceLineTo(CDrawTarget& target, double x, double y, double prevX, double prevY);

// A world polyline of n points as dashes of `dashPixels` device pixels of the target's view
// with gaps as long, the pattern running on across the corners; solid for 0 or less.
void DashedPolylineWorld(CDrawTarget& target, const double* x, const double* y, int n, int dashPixels);

// The pen and the program-wide switches of path drawing; ResetPathDrawState makes them fresh.
struct CPathDrawState {
    // The current world pen of output drawing.
    double OutputPenX = 0.0;
    double OutputPenY = 0.0;
    // Program-wide switches of path drawing (set by printing, plotting, clipboard pictures
    // and the tools).
    int PrintingInProgress = 0;
    int PlottingInProgress = 0;
    int MetafileDrawing = 0;
    double PlotCurveStep = 0.5;
    int AltPreviewColour = 0;
};
CPathDrawState& PathDrawState();

// Every switch above and the colour table back to their start values.
void ResetPathDrawState();
