// Misc's point class and its flat plane-geometry functions. Angles are in
// radians, y up, counter-clockwise positive; the tolerance is 0.001 unless a
// function takes another. Nothing here keeps state or allocates.
#pragma once

#include <cmath>

#include "geomcore/shared/InterfacePoint.h"
#include "geomcore/shared/PlaneVector.h"

// The programs' plane point: the plane point record with the framework object's virtual
// destructor (so an array of it is no InterfacePoint array: its items are wider). Its own
// operators keep their results in the class; products, lengths and distances are the
// record's (InterfacePoint.h).
class Cpoint_type : public InterfacePoint {
public:
    Cpoint_type() = default;
    Cpoint_type(double px, double py) : InterfacePoint{px, py} {}
    explicit Cpoint_type(const InterfacePoint& p) : InterfacePoint(p) {}
    Cpoint_type(const Cpoint_type&) = default;
    virtual ~Cpoint_type() = default;

    Cpoint_type& operator=(const Cpoint_type& p)
    {
        x = p.x;
        y = p.y;
        return *this;
    }
    Cpoint_type& operator*=(double f)
    {
        x *= f;
        y *= f;
        return *this;
    }
    Cpoint_type operator*(double f) const { return Cpoint_type(x * f, y * f); }
    Cpoint_type& operator+=(const Cpoint_type& p)
    {
        x += p.x;
        y += p.y;
        return *this;
    }
    Cpoint_type operator+(const Cpoint_type& p) const { return Cpoint_type(Plain() + p); }
    Cpoint_type& operator-=(const Cpoint_type& p)
    {
        x -= p.x;
        y -= p.y;
        return *this;
    }
    Cpoint_type operator-(const Cpoint_type& p) const { return Cpoint_type(Plain() - p); }

private:
    const InterfacePoint& Plain() const { return *this; }
};

// Angle primitives
double myArctan2(double y, double x);
double tfNormAngle(double angle);
double tfVecAngle(double x1, double y1, double x2, double y2);
double tfSimplexAngle(double x0, double y0, double ax, double ay, double bx, double by);
double tfDensArc(double radius, double angle);
double tfArcDens(double radius, double tolerance);

// Lines and points (a line is a*x + b*y + c = 0)
// Euclidean distance of two points, computed as a hypotenuse (Distance of two points is
// the record's).
double Distance(double x1, double y1, double x2, double y2);
void tfLineABC(double x1, double y1, double x2, double y2, double* a, double* b, double* c, int normalise);
void tfSimPoint(double x, double y, double a, double b, double c, double* xs, double* ys);
int tfSameSide(double x1, double y1, double x2, double y2, double a, double b, double c);
int tfNearest2(double x, double y, double x1, double y1, double x2, double y2, double* xo, double* yo);
int tfPointOnLine(double x, double y, double x1, double y1, double x2, double y2);
// xf, yf and where may be null; a negative tolerance asks for the squared distance.
double tfDistPointLine(double x1, double y1, double x2, double y2, double x, double y, double* xf, double* yf,
                       int* where, double tolerance);
void tfLongLine(double x1, double y1, double x2, double y2, double d, double* xo, double* yo);
void tfShiftLine(double x1, double y1, double x2, double y2, double d, int side, double* xa, double* ya,
                 double* xb, double* yb);

// Segments, arcs and corners
int tfIintsectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                    double* xi, double* yi, double tolerance);
int tfIntsectLineArc(double x1, double y1, double x2, double y2, double xc, double yc, double r, double* xa,
                     double* ya, double* xb, double* yb);
int tfFindVertex(double x1, double y1, double x2, double y2, double x3, double y3, double d, int side,
                 int shiftFirst, int shiftSecond, double* xo, double* yo);
int tfFindBufferPoints(double x1, double y1, double x2, double y2, double x3, double y3, double d, int side,
                       double* xa, double* ya, double* xb, double* yb);

// Polygons: closed, edge i runs from vertex i to vertex (i + 1) modulo n.
int tfMinMax(int count, const double* values, double* minimum, double* maximum);
void tfPolMinMax(int count, const InterfacePoint* points, double* xmin, double* ymin, double* xmax,
                 double* ymax);
int tfPolLongestEdge(int count, const double* x, const double* y);
int tfPolLongestEdge(int count, const InterfacePoint* points);
double tfPolArea(int count, const double* x, const double* y);
double tfPolArea(int count, const InterfacePoint* points);
int tfPolClockwise(int count, const double* x, const double* y);
int tfPolClockwise(int count, const InterfacePoint* points);
int tfPolIntPoint(int count, const double* x, const double* y, double px, double py);
int tfPolIntPoint(int count, const InterfacePoint* points, double px, double py);
// The same over the listed edges only (edge i from point i to the next): the whole
// outline's answer when the list holds every edge whose y range, widened by
// tfOnLineTolerance, holds py.
int tfPolIntPointOfEdges(int count, const InterfacePoint* points, const int* edges, int edgeCount, double px,
                         double py);
inline constexpr double tfOnLineTolerance = 0.001;
int tfPolsIntersect(int count1, const double* x1, const double* y1, int count2, const double* x2,
                    const double* y2);
