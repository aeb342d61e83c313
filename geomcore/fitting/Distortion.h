#pragma once
// Carrying contours through a mapping function (MapFunctions.h). A Distortion owns
// the domain rectangle a map is bound to, the axis segments it cuts contours at (the
// map's grid lines), the break points its adaptive sampling finds and the points of
// every working segment it makes. Contours come in and go out as lists of records;
// output records belong to the caller.
//
// Stages: DistortContourNoMapping cuts a contour at the axis segments; the two
// sampling methods (DistortionSampling.cpp) replace each segment by mapped points
// joined by lines; the fitting methods and the three pipelines (DistortionFitting.cpp)
// turn the samples back into arcs or cubic Beziers.
#include <deque>
#include <memory>

#include "geomcore/fitting/MapFunctions.h"
#include "geomcore/fitting/PolyArcFitter.h"

class Distortion {
public:
    Distortion();
    Distortion(double x1, double y1, double x2, double y2);
    // Copies are deep: the copy has its own points, axis segments and break points;
    // a map bound to the source is not bound to the copy.
    Distortion(const Distortion& other);
    Distortion& operator=(const Distortion& other);
    ~Distortion();

    void setDomain(double x1, double y1, double x2, double y2);
    // Binds the map to this object's domain and range with the mode as its buildAxis,
    // then takes the map's axis table as axis segments.
    void setMapping(MapFunctionBase* map, int mode);
    void setSegAxisTable(InterfaceList* table);
    void DeleteAxisTable();

    void DistortPoint(MapFunctionBase* map, double x, double y, InterfacePoint& result);
    // Cuts at the axes and maps end and control points directly (an arc keeps its bulge).
    void DistortContourNoSamplingNoFitting(MapFunctionBase* map, InterfaceList* in, InterfaceList* out,
                                           double tolerance, int mode);
    // Cuts at the axes (mode nonzero) without mapping; out must be given (AlgoException 6).
    void DistortContourNoMapping(MapFunctionBase* map, InterfaceList* in, InterfaceList* out,
                                 double tolerance, int mode);

    // Sampling: both consume in and replace what out holds.
    void SampleContourSegmentsAtConstRatio(MapFunctionBase* map, InterfaceList* in, InterfaceList* out,
                                           double ratio);
    void SampleContourSegmentsAtLineBoundRatio(MapFunctionBase* map, InterfaceList* in, InterfaceList* out,
                                               double angle, double tolerance);

    // Pipelines: the preview replaces what out holds, the other two append.
    void DistortContourPreView(MapFunctionBase* map, InterfaceList* in, InterfaceList* out, double ratio,
                               double tolerance);
    void DistortContourConstRatioSamplingWithFitting(MapFunctionBase* map, InterfaceList* in,
                                                     InterfaceList* out, short closed, double ratio,
                                                     double angle, double tolerance, int mode);
    void DistortContourAccurate(MapFunctionBase* map, InterfaceList* in, InterfaceList* out, short closed,
                                double angle, double tolerance, double axisTolerance, int mode, int arcs);
    // Fitting with this object's break points; both append to out.
    short FittingPolySegmentToPolyArc(InterfaceList& in, short closed, InterfaceList& out, double tolerance,
                                      double angle);
    short FittingPolySegmentToPolyBezier(InterfaceList& in, short closed, InterfaceList& out,
                                         double tolerance, double angle);

    PointDeque pointStore;
    DomainType domain;
    RangeType range;
    std::unique_ptr<std::deque<GeomSegment*>> axisSegments;
    std::deque<ChainPosition> breakPoints;
    std::deque<int> segmentStarts;

private:
    void BindForContours(MapFunctionBase* map, int mode);
};

// Replaces the working segments of list by their pieces between the crossings with
// d's axis segments (after loading table as d's axes when one is given), noting in
// d.segmentStarts where each segment's pieces begin. A segment crossed nowhere is kept
// as it is; a cut one is deleted. Without axis segments nothing changes.
void SplitContourAtAxes(Distortion& d, std::deque<GeomSegment*>& list, InterfaceList* table,
                        double tolerance);

// Helpers of the sampling.
InterfacePoint DistortedPoint(Distortion& d, MapFunctionBase* map, const InterfacePoint& p);
// Lines through the points, continuing from the end of what out holds (the first
// point then stands for that end).
void AppendPolyline(const std::deque<InterfacePoint>& points, InterfaceList* out);
// True when a or b is missing, or their joint turns so that |cos| <= |limit|.
short IsCornerJoint(GeomSegment* a, GeomSegment* b, double limit);
// Whether the inner points lie within tol of the chord from P[0] to P[n - 1] and
// project inside it (points within tol of P[0] are not tested).
short PointsWithinChordBand(const InterfacePoint* P, int n, double tol);
