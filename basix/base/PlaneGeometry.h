#pragma once
// Plane geometry of the library: comparison within the library's tolerance, rotations,
// implicit lines (a x + b y + c = 0), feet of perpendiculars, reflections, distances,
// segment crossings with their degenerate cases, and the per-size rigid transform.
// Internal to the library except the transform record. Angles are radians,
// counter-clockwise.

#include "basix/base/BasePointType.h"
#include "basix/base/BasixExport.h"

// Two points coincide, or a point lies on a line, within this distance.
inline constexpr double kBaseTolerance = 0.033333;

class CBaseGradesArray;

class BASIX_API CBaseTransformCoeff {
public:
    double angle = 0.0;
    double originX = 0.0;
    double originY = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    int mirror = 0;
};

int cmp_tol(double a, double b);
int cmp_tol_at(const double* a, const double* b);
void rotate_point(double* x, double* y, double angle, const double* pSin, const double* pCos);
CBasePointType rotate_about(double angle, double cx, double cy, double x, double y);
void line_coeffs(double x1, double y1, double x2, double y2, double* a, double* b, double* c, int normalise);
void line_through(const double* x1, const double* y1, const double* x2, const double* y2, double* a,
                  double* b, double* c);
int lines_intersection(const double* a1, const double* b1, const double* c1, const double* a2,
                       const double* b2, const double* c2, double* x, double* y);
int project_to_line(const double* a, const double* b, const double* c, double* x, double* y);
int foot_on_line(double x1, double y1, double x2, double y2, double* x, double* y);
void mirror_point(double x1, double y1, double x2, double y2, double x, double y, double* outX, double* outY);
double dist_point_line(double x1, double y1, double x2, double y2, double px, double py);
int point_within_segment(const double* x1, const double* y1, const double* x2, const double* y2,
                         const double* px, const double* py, double tolerance);
int point_within_segment_xy(double x1, double y1, double x2, double y2, double px, double py,
                            double tolerance);
int nearest_on_segment(const double* x1, const double* y1, const double* x2, const double* y2, double* px,
                       double* py);
double dist_point_segment(double x1, double y1, double x2, double y2, double px, double py);
int point_on_line(double x1, double y1, double x2, double y2, double px, double py, double scale);
int segments_cross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double* x, double* y, double tolerance);
int segments_meet(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                  double* x, double* y);
int segments_intersection(const double* ax, const double* ay, const double* bx, const double* by,
                          const double* cx, const double* cy, const double* dx, const double* dy, double* x,
                          double* y, double tolerance);
void transform_grades(CBaseGradesArray& xs, CBaseGradesArray& ys, int n, const CBaseTransformCoeff& coeff);
