#pragma once
// Where paths put their output, seen through a view: the moves, lines, ellipses and
// curves of a path in world or device coordinates. The target itself keeps the pen and
// draws nothing; the output layer's targets draw on a device context
// (output/DCDrawTarget.h) and the CAD export writes elements (PlotDrawTarget.h). Also the
// program-wide switches that path drawing reads.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "patrona/piece/ColorTable.h"
#include "platform/types.h"

class CCurvePiece;
class CDeviceMapping;
namespace platform {
class DC;
class Surface;
}  // namespace platform

class CDrawTarget {
public:
    // The view (world coordinates go through it) belongs to the creator.
    explicit CDrawTarget(const CDeviceMapping& view);
    virtual ~CDrawTarget();
    CDrawTarget(const CDrawTarget&) = delete;
    CDrawTarget& operator=(const CDrawTarget&) = delete;

    // The device context the target draws on; null for one that draws on none.
    virtual platform::DC* GetDC() const { return nullptr; }
    const CDeviceMapping& GetView() const { return *view; }

    // The spline-vertex flag matters to export targets only.
    virtual void LineToWorld(double x, double y, int splineVertex);
    virtual void LineTo(int, int) {}
    virtual void MoveToWorld(double x, double y);
    virtual void MoveTo(int, int) {}
    virtual void BeginOpenFigure() {}
    virtual void EllipseWorld(double x1, double y1, double x2, double y2);
    virtual void Ellipse(int, int, int, int) {}
    // Nodes of the piece from first offset a to last offset b (b < 0: to the end) as
    // one PolyBezier.
    virtual void DrawCurvePiece(const CCurvePiece* piece, int a, int b);
    virtual int ShowProgress() { return 0; }

protected:
    // Where the device's pen stands, for a world line clipped from there; false for a
    // target without a device (a world line then only moves the pen).
    virtual bool CurrentDevicePosition(platform::Point&) const { return false; }
    // A Bezier run of device points (its start, then control and end points in threes); the
    // device's pen stays where it was.
    virtual void PolyBezier(const std::vector<platform::Point>&) {}

private:
    const CDeviceMapping* view;
};

// The XOR target on a path's live window (or on the context of a paint of it) in the
// colour of a colour-table entry, for the length of one drawing; null when the window gives
// no device context. The view installs it.
struct CPathDrawHooks {
    std::function<std::unique_ptr<CDrawTarget>(platform::Surface& window, platform::DC* paint,
                                               const CDeviceMapping& view, int colourEntry)>
        LiveTarget;
};
CPathDrawHooks& PathDrawHooks();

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
