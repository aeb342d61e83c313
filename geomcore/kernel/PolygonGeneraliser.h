#pragma once
// GeneralPolygon: the implementation behind GeneralPolygonInterface. It bounds the
// input, lays a CellGrid over it, draws the segments, closes and traces the marked
// region, and refines the traced ring against the input segments (RingRefine.cpp).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "geomcore/kernel/CellGrid.h"
#include "geomcore/kernel/GeneralPolygon.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/InterfaceRecords.h"

using GeneralSegments = std::deque<InterfaceSegment*>;
using GeneralPoints = std::deque<InterfacePoint*>;

// One contour's boxes (box k belongs to segment k) and its widened bounds.
struct ContourBounds {
    std::vector<GeomBoundBox> boxes;
    InterfacePoint min;
    InterfacePoint max;
};

class GeneralPolygon {
public:
    // AlgoException 2 when a work buffer cannot be had, 6 for a tolerance that is not a number.
    GeneralPolygon(std::uint16_t flags, double tolerance);
    ~GeneralPolygon();
    GeneralPolygon(const GeneralPolygon&) = delete;
    GeneralPolygon& operator=(const GeneralPolygon&) = delete;

    GeneralizeResult GeneralizeSegments(const GeneralSegments& segments, GeneralPoints& points);
    GeneralizeResult GeneralizeShape(const InterfaceShape& shape, GeneralPoints& points);

    double Tolerance() const { return tolerance; }
    std::uint8_t FlagBits() const { return flags; }
    std::size_t CellBufferSize() const { return cellBuffer.size(); }
    int VertexCapacity() const { return static_cast<int>(vertexBuffer.size()); }
    int GridSide() const { return m_gridSide; }

    // Pipeline steps.
    void BoundSegments(const GeneralSegments& segments, std::vector<GeomBoundBox>& boxes, InterfacePoint& min,
                       InterfacePoint& max) const;
    static void MergeContourBoxes(std::vector<GeomBoundBox>& boxes, ContourBounds& contour,
                                  InterfacePoint& min, InterfacePoint& max);
    static void AppendSegments(GeneralSegments& all, const GeneralSegments& contour);
    // 0: the first box lies inside the second; 1: the first contains the second; 2: neither.
    static int CompareBoxes(const InterfacePoint& min1, const InterfacePoint& max1,
                            const InterfacePoint& min2, const InterfacePoint& max2);
    // 0, GeneralizeUnknownKind or GeneralizeRasterFailed. contourEnds[i] is the number of
    // segments up to and including contour i; contour i draws with label i + 1.
    static GeneralizeResult DrawSegments(const GeneralSegments& segments, CellGrid& grid,
                                         const std::vector<std::size_t>* contourEnds);
    // Appends the traced corners as new points; returns the index of the first one.
    std::size_t EmitPoints(GeneralPoints& points, const CellGrid& grid,
                           std::span<const GridVertex> vertices) const;

    // Ring refinement. The ring is points[first ..]; only those points are read,
    // replaced and deleted. Returns 1.
    static int RefineRing(GeneralPoints& points, std::size_t first, const GeneralSegments& segments,
                          const std::vector<GeomBoundBox>& boxes, double cell);
    static bool PointOnSegment(const InterfacePoint& a, const InterfacePoint& p, const InterfacePoint& b,
                               double tol);
    static bool TurnTest(const InterfacePoint& a, const InterfacePoint& b, const InterfacePoint& c,
                         double& cross, double& dot);
    static bool EdgeCrossesInput(const InterfacePoint& a, const InterfacePoint& p,
                                 const GeneralSegments& segments, const std::vector<GeomBoundBox>& boxes,
                                 double tol);
    static bool EdgeCrossesSegment(const InterfacePoint& a, const InterfacePoint& p,
                                   const InterfaceSegment& segment, double tol);
    static bool EdgeCrossesLine(const InterfacePoint& a, const InterfacePoint& b, const InterfacePoint& c,
                                const InterfacePoint& d, double tol);
    static bool EdgeCrossesArc(const InterfacePoint& a, const InterfacePoint& b, const InterfaceSegment& arc,
                               double tol);
    static bool EdgeCrossesBezier(const InterfacePoint& a, const InterfacePoint& b,
                                  const InterfaceSegment& bezier, double tol);
    static int ControlHull(InterfacePoint& s0, InterfacePoint& s1, InterfacePoint& s2, InterfacePoint& s3,
                           double tol);
    static void SlideVertex(const InterfacePoint& a, InterfacePoint& b, const InterfacePoint& c,
                            const GeneralSegments& segments, const std::vector<GeomBoundBox>& boxes,
                            double tol);

private:
    void AllocateBuffers();
    GeneralizeResult Generalize(const GeneralSegments& segments, std::vector<GeomBoundBox>& boxes,
                                const InterfacePoint& min, const InterfacePoint& max,
                                const std::vector<std::size_t>* contourEnds, GeneralPoints& points);

    int m_gridSide = 0;  // n = ceil(1 / tolerance) + 2
    double tolerance = 0.05;
    std::vector<GridVertex> vertexBuffer;  // 10 n corners
    std::vector<std::byte> cellBuffer;     // room for an n x n grid of 32-bit cells (CellValue)
    std::uint8_t flags = 0;
};
