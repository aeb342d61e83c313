#pragma once
// The CAD export's drawing target: a CExportDrawTarget turns what contours draw into the
// export job's elements under the element name it was given. (The plot job's target is the
// output layer's, output/DCDrawTarget.h.)

#include <string>
#include <utility>
#include <vector>

#include "patrona/piece/DrawTarget.h"

class CExportBlock;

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
