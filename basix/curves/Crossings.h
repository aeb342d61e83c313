#pragma once
// Crossings of chains with lines and with other chains. Both sides are covered by small
// parametric pieces with their boxes (straight segments, cubic pieces monotone in x and
// y, circular arcs); pairs whose boxes meet are halved until the pieces are tiny or both
// straight and can be crossed exactly. The crossings found are links ordered by the
// first piece's index and parameter.

#include "basix/base/BaseList.h"
#include "basix/base/BasePointType.h"
#include "basix/base/BasixExport.h"

class CBasePoint;

class BASIX_API CBaseMinmaxRect {
public:
    CBaseMinmaxRect(double x1, double y1, double x2, double y2);
    void Add_x(double x);
    void Add_y(double y);

    double xmin, xmax, ymin, ymax;
};

class CBaseSplineRect;
class CBaseChainLinks;

class BASIX_API CBaseMinmaxRectList {
public:
    CBaseMinmaxRectList(CBaseMinmaxRectList* next, CBaseMinmaxRect* item);
    CBaseMinmaxRectList& operator=(const CBaseMinmaxRectList& other);
    // Frees this node and every one after it with the boxes they hold.
    void delete_list();

    CBaseMinmaxRectList* next;
    CBaseMinmaxRect* item;
};

class BASIX_API CBaseSplineRectList {
public:
    CBaseSplineRectList(CBaseSplineRectList* next, CBaseSplineRect* item);
    CBaseSplineRectList& operator=(const CBaseSplineRectList& other);
    void delete_list();

    CBaseSplineRectList* next;
    CBaseSplineRect* item;
};

class BASIX_API CBaseSplineRect {
public:
    CBaseSplineRect();
    // The straight piece from (x1, y1) to (x2, y2), parametrised by length.
    CBaseSplineRect(int i, double x1, double y1, double x2, double y2, double offset);
    // A cubic piece: x(t) = ((a3 t + a2) t + a1) t + a0, y likewise with b.
    CBaseSplineRect(int i, double offset, double t0, double t1, double a3, double a2, double a1, double a0,
                    double b3, double b2, double b1, double b0);
    // An arc about (cx, cy) from angle0 to angle1, parametrised by r times the angle.
    CBaseSplineRect(int i, double r, double cx, double cy, double angle0, double angle1, double offset);
    // The upper (upper != 0) or lower part of src cut at t, whose point is (x, y).
    CBaseSplineRect(const CBaseSplineRect* src, int upper, double t, double x, double y);

    int geti() const { return index; }
    void seti(int i) { index = i; }
    double x(double t) const;
    double y(double t) const;
    int no_intersection(CBaseSplineRect* other) const;
    int no_intersection(double px, double py, double r) const;
    double size() const;
    void form_line_rect(double x1, double y1, double x2, double y2, double* ox1, double* oy1, double* ox2,
                        double* oy2) const;
    // Adds the crossings with other to links and returns the new first link. truncated,
    // when given, is set to 1 when the search stopped with pairs still to look at.
    CBaseChainLinks* intersection_list(CBaseSplineRect* other, int* budget, int& lastIndex, double& lastParam,
                                       double& tolerance, CBaseChainLinks* links, int* truncated = nullptr);

    int index;
    double offset;
    double t0, t1;
    double a3, a2, a1, a0;
    double b3, b2, b1, b0;
    double xs, ys;  // the point at t0
    double xe, ye;  // the point at t1
    int kind;       // 0 straight, 1 cubic, 2 arc
    double xmin, ymin, xmax, ymax;

private:
    void SetBox();
};

class BASIX_API CBaseChainLinks : public CBaseList {
public:
    CBaseChainLinks(double x, double y, int idx1, int idx2, double s1, double s2, CBaseChainLinks* before);
    CBaseChainLinks(const CBaseChainLinks& other);
    CBaseChainLinks& operator=(const CBaseChainLinks& other);
    ~CBaseChainLinks() override;

    void set_link(double x, double y, int idx1, int idx2, double s1, double s2);
    double get_x() const { return x; }
    void set_x(double v) { x = v; }
    double get_y() const { return y; }
    void set_y(double v) { y = v; }
    double get_s1() const { return s1; }
    void set_s1(double v) { s1 = v; }
    double get_s2() const { return s2; }
    void set_s2(double v) { s2 = v; }
    int get_idx1() const { return idx1; }
    void set_idx1(int v) { idx1 = v; }
    int get_idx2() const { return idx2; }
    void set_idx2(int v) { idx2 = v; }
    CBasePoint* get_pp1() const { return pp1; }
    void set_pp1(CBasePoint* p) { pp1 = p; }
    CBasePoint* get_pp2() const { return pp2; }
    void set_pp2(CBasePoint* p) { pp2 = p; }
    CBaseChainLinks* next_link() const { return static_cast<CBaseChainLinks*>(next); }

    CBaseChainLinks* get_link_by_idx1(int i);
    CBaseChainLinks* get_link_by_idx2(int i);
    CBaseChainLinks* get_nearest_link_by_idx1(int i, CBasePointType& p);
    CBaseChainLinks* get_nearest_link_by_idx2(int i, CBasePointType& p);
    // Puts this link into the list ordered by (idx1, s1); the list's first link.
    CBaseChainLinks* insert_by_first_order(CBaseChainLinks* list);
    void remove_duplicate();
    void AppendLink(CBaseChainLinks* other);

private:
    double x, y;
    int idx1, idx2;
    double s1, s2;
    CBasePoint* pp1;
    CBasePoint* pp2;
};

// Internal: the piece search with neither budget nor stack bound.
CBaseChainLinks* search_pieces_unbounded(CBaseSplineRect* a, CBaseSplineRect* b, int& lastIndex,
                                         double& lastParam, double tolerance, CBaseChainLinks* links);
