#pragma once
// Drawing targets of output jobs. While a plot job is open (PlottingInProgress) contours
// are drawn through a CPlotDrawTarget, which hands every move and line to the job as well;
// the CAD export draws them through a CExportDrawTarget, which turns them into the export
// job's elements under the element name it was given.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "patrona/piece/DrawTarget.h"

class CExportBlock;

class CPlotDrawTarget : public CDrawTarget {
public:
    CPlotDrawTarget(platform::DC* dc, const CDeviceMapping& view) : CDrawTarget(dc, view) {}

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

// World moves start a polyline point, lines become polyline lines (spline vertices polyline
// splines), or single lines when the job writes no polylines; each carries the name.
class CExportDrawTarget : public CDrawTarget {
public:
    // A point written, in world coordinates without the offset; curve: a spline vertex.
    struct Vertex {
        double x = 0.0, y = 0.0;
        int curve = 0;
    };

    CExportDrawTarget(CExportBlock& block, const CDeviceMapping& view, const char* layer);

    // A null name keeps the previous one.
    void SetName(const char* name);
    const std::string& GetName() const { return m_name; }
    // Added to every point written (the piece's place in the export).
    void SetOffset(double dx, double dy)
    {
        m_dx = dx;
        m_dy = dy;
    }

    void LineToWorld(double x, double y, int splineVertex) override;
    void MoveToWorld(double x, double y) override;
    void LineTo(int x, int y) override;
    void MoveTo(int x, int y) override;

    // Every point written so far, in order: where the points that mark a line's turn and
    // curve points stand.
    const std::vector<Vertex>& Written() const { return m_written; }
    void ClearWritten() { m_written.clear(); }
    // The design's own points of what is drawn next (curve: a curve point), each vertex
    // written at one of them marked with its kind (KindMarkCorner, KindMarkCurvePoint).
    void MarkDesignPoints(std::vector<Vertex> points) { m_design = std::move(points); }

private:
    void MarkVertex(double x, double y);

    CExportBlock& m_block;
    std::string m_layer;
    std::string m_name;
    double m_dx = 0.0;
    double m_dy = 0.0;
    std::vector<Vertex> m_written;
    std::vector<Vertex> m_design;
};
