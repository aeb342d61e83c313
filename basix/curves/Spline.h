#pragma once
// Cubic splines of the curved runs of a chain: a run of curve points is interpolated by
// one natural C2 cubic spline parametrised by cumulative chord length (an image: nodes
// with their tangents), and each chain segment inside the run is the cubic Hermite piece
// between two neighbouring nodes.

#include "basix/base/BasePointType.h"
#include "basix/base/BasixExport.h"

class CBaseMinmaxRectList;
class CBaseSplineRectList;

class BASIX_API CBaseSplineImage {
public:
    // The run of a chain of n points from point start to point end (modulo n); marks are
    // the chain's curve-point marks. start == end: the closed loop when that point is a
    // curve point, else once around from it back to it.
    CBaseSplineImage(int start, int end, double* x, double* y, int n, int* marks);
    CBaseSplineImage(const CBaseSplineImage& other);
    CBaseSplineImage& operator=(const CBaseSplineImage& other);
    ~CBaseSplineImage();

    double si_x(double u) const;
    double si_y(double u) const;
    void correct_df_dt(int* fromStart, int* fromEnd) const;

    int get_npt() const { return npt; }
    int get_start() const { return start; }
    int get_end() const { return end; }
    int get_closed() const { return closed; }
    double get_s(int i) const { return s[i]; }
    double get_spx(int i) const { return spx[i]; }
    double get_spy(int i) const { return spy[i]; }
    double get_v1(int i) const { return dx[i]; }
    double get_v2(int i) const { return dy[i]; }
    int get_count(int i) const { return counts[i]; }

    // The pieces (monotone in x and y) of intervals from..to-1 of the run, put in front of
    // list with their raw segment index (chainStart is the run's raw start, n the chain's
    // point count).
    CBaseSplineRectList* form_rect_list(int chainStart, int from, int to, int n, CBaseSplineRectList* list);
    CBaseMinmaxRectList* form_minmax_list(CBaseMinmaxRectList* list, int from, int to);

private:
    void Allocate(int n);
    void Free();
    void CopyFrom(const CBaseSplineImage& other);

    int closed;
    double* spx;
    double* spy;
    double* dx;
    double* dy;
    double* s;
    int npt;
    int start;
    int end;
    int* counts;
};

class CBaseChain;

class BASIX_API CBaseSpline {
public:
    CBaseSpline(double x0, double y0, double cx, double cy, double t0x, double t0y, double tdx, double tdy);
    // The piece of the chain segment that starts at raw point i, from the image of its run.
    CBaseSpline(int i, CBaseChain* chain);

    double si_x(double t) const;
    double si_y(double t) const;
    void si_tg(double t, double* x, double* y, double* tx, double* ty) const;
    double get_ln();
    double segment_part_length(double t) const;
    // The point at arc length s from the start (forward) or from the end.
    CBasePointType find_point_by_distance(double s, int forward, double* tOut, CBasePointType* tangent);
    // The unhalved signed area term: the sum of (x - x_prev)(y + y_prev) over the chords.
    double area();

private:
    void length();
    double DfLength(double t) const;
    void Coefficients(double& ax, double& ay, double& bx, double& by, double& cx3, double& cy3) const;
    // The polynomial's coefficients, worked out once: the length walks evaluate it often.
    void SetCoefficients();

    double h;
    double x0, y0;
    double cx, cy;
    double t0x, t0y;
    double tdx, tdy;
    double pax = 0, pay = 0, pbx = 0, pby = 0, pcx = 0, pcy = 0;
    double lengthScale;
    int lengthKnown;
    double lengthValue;
};

class BASIX_API BaseArcList {
public:
    BaseArcList(CBaseSplineImage* image, int start, int end);
    BaseArcList& operator=(const BaseArcList& other);
    static BaseArcList* CopyList(const BaseArcList* list);

    CBaseSplineImage* image;
    BaseArcList* next;
    int start;
    int end;
};

class BASIX_API BaseSSlist {
public:
    BaseSSlist(CBaseSpline* spline, int index);
    BaseSSlist& operator=(const BaseSSlist& other);
    static BaseSSlist* CopyList(const BaseSSlist* list);

    CBaseSpline* spline;
    BaseSSlist* next;
    int index;
};

// Internal: the fit beneath the images.
void image_fit(const double* x, const double* y, int n, double* dx, double* dy, double* s);
void spline_fit(const double* x, const double* y, int n, double* dx, double* dy, double* s);
void spline_tangents(const double* h, const double* s, const double* f, double* d, int n);
double hermite_at(double u, const double* s, const double* f, const double* d, int n);
int interval_cmp(double u, const double* s, int k);
int bisect_interval(const double* s, double u, int n, int lo, int hi, int (*cmp)(double, const double*, int));
