#pragma once
// Drawing targets on a device context: paths drawn on the board, pages and pictures, the
// plot job's target that hands every move and line to the job as well, and the XOR target
// of a path's live window.

#include <memory>

#include "patrona/piece/DrawTarget.h"

class CDCDrawTarget : public CDrawTarget {
public:
    // The device context (may be null: nothing is drawn) and the view belong to the creator.
    CDCDrawTarget(platform::DC* dc, const CDeviceMapping& view) : CDrawTarget(view), dc(dc) {}

    platform::DC* GetDC() const override { return dc; }
    void LineTo(int x, int y) override;
    void MoveTo(int x, int y) override;
    // The marks drawn in world units are outlines: whatever brush the painter holds stays
    // out of them.
    void EllipseWorld(double x1, double y1, double x2, double y2) override;
    void Ellipse(int left, int top, int right, int bottom) override;

protected:
    bool CurrentDevicePosition(platform::Point& at) const override;
    void PolyBezier(const std::vector<platform::Point>& points) override;

private:
    platform::DC* dc;
};

// While a plot job is open (PlottingInProgress) contours are drawn through this target.
class CPlotDrawTarget : public CDCDrawTarget {
public:
    CPlotDrawTarget(platform::DC* dc, const CDeviceMapping& view) : CDCDrawTarget(dc, view) {}

    // World moves and lines reach the plot job; the device context draws only while no
    // plot job is open. The pen (OutputPenX/Y) ends at the point.
    void LineToWorld(double x, double y, int splineVertex) override;
    void MoveToWorld(double x, double y) override;
    // Device moves and lines reach the plot job (converted to world) and the device context.
    void LineTo(int x, int y) override;
    void MoveTo(int x, int y) override;
    // While plotting a circle (a box as wide as high) is the job's circle.
    void EllipseWorld(double x1, double y1, double x2, double y2) override;
};

// The target an element's output drawing on a device context goes through: while a plot
// job is open a CPlotDrawTarget, so that its lines reach the job; else the context alone.
std::unique_ptr<CDrawTarget> MakeOutputTarget(platform::DC* dc, const CDeviceMapping& view);

// The path's live target (PathDrawHooks().LiveTarget): on the context of a paint, or on one
// of the window for the target's life, with a pen of the entry's colour against the
// background's by exclusive-or.
std::unique_ptr<CDrawTarget> MakeLiveTarget(platform::Surface& window, platform::DC* paint,
                                            const CDeviceMapping& view, int colourEntry);
