#pragma once
// Implements hung on a contour point: the axis (a line from its owner to the point its
// span reaches) and the dart (a graded dart point of its own, with a leg from the owner
// to it and one from it to the point its span reaches). Spans are signed: forward along
// the contour for a positive value, backward otherwise. A point's implements form one
// list, owned by the point.

#include "basix/base/BaseList.h"
#include "basix/base/BasePointType.h"
#include "basix/base/BasixExport.h"
#include "basix/base/PointPosition.h"

class CBaseCont;
class CBaseSplineRectList;
class CBasePoint;

class BASIX_API CBaseImpList : public CBaseList {
public:
    explicit CBaseImpList(CBaseImpList* before = nullptr);
    ~CBaseImpList() override;

    virtual CBaseImpList* create_copy_impl(CBaseImpList* before) = 0;
    virtual CBasePointType get_impliment_coordinates(int size, int bPar) = 0;
    virtual void reform_CW() = 0;
    virtual int get_impliment_lines(int size, double* x1, double* y1, double* x2, double* y2, CBaseCont* cont,
                                    CBasePoint* owner, int bPar) = 0;
    virtual int is_point_in_imp(CBasePoint* p, CBasePoint* owner, CBaseCont* cont, int bInnerOnly,
                                CBasePoint* altP) = 0;
    virtual void increase_point_number(int k) = 0;
    virtual int decrease_point_number(int k) = 0;

    // Copies this implement and those after it; the copies stand in reverse order, the
    // first in front of dest. The last copy made, or dest when there was nothing to copy.
    CBaseImpList* copy_all_impliments(CBaseImpList* dest);
    CBaseImpList* get_first_imp() { return static_cast<CBaseImpList*>(get_first()); }
    CBaseImpList* get_next_imp() const { return static_cast<CBaseImpList*>(next); }

    int code;
    int kind;  // 1 axis, 2 dart
};

class BASIX_API CBaseAxe : public CBaseImpList {
public:
    CBaseAxe(int axe, CBaseImpList* before, int code);
    CBaseAxe(CBaseAxe& other);

    CBaseImpList* create_copy_impl(CBaseImpList* before) override;
    CBasePointType get_impliment_coordinates(int size, int bPar) override;
    void reform_CW() override;
    int get_impliment_lines(int size, double* x1, double* y1, double* x2, double* y2, CBaseCont* cont,
                            CBasePoint* owner, int bPar) override;
    int is_point_in_imp(CBasePoint* p, CBasePoint* owner, CBaseCont* cont, int bInnerOnly,
                        CBasePoint* altP) override;
    void increase_point_number(int k) override;
    int decrease_point_number(int k) override;

    void set_axe(int v) { axe = v; }
    int get_axe_cw() const { return axe; }
    CBasePoint* get_axe_end(CBasePoint* owner, CBaseCont* cont);
    double dist_to_point(double x, double y, int size, CBaseCont* cont, CBasePoint* owner, double* nearX,
                         double* nearY, int bPar);
    // The axis segment in that size as a one-piece list for crossing searches; null when
    // the axis has no line.
    CBaseSplineRectList* create_rect_list(int size, CBaseCont* cont, CBasePoint* owner, int bPar);

    int axe;
    int axeFlag;
};

class BASIX_API CBaseMatper : public CBaseImpList, public CBasePointPosition {
public:
    CBaseMatper(CBaseGradesArray& xs, CBaseGradesArray& ys, CBaseGradesArray& xsPar, CBaseGradesArray& ysPar,
                int n, int base, int parN, int parBase, int dart_cw, int drill_mode, double drill_dist,
                double dart_val, CBaseImpList* before, int code);
    CBaseMatper(CBasePointPosition& point, int dart_cw, int drill_mode, double drill_dist, double dart_val,
                int code, CBaseImpList* before);
    CBaseMatper(CBaseMatper& other, CBaseImpList* before);
    CBaseMatper(CBaseMatper& other);

    CBaseImpList* create_copy_impl(CBaseImpList* before) override;
    CBasePointType get_impliment_coordinates(int size, int bPar) override;
    void reform_CW() override;
    int get_impliment_lines(int size, double* x1, double* y1, double* x2, double* y2, CBaseCont* cont,
                            CBasePoint* owner, int bPar) override;
    int is_point_in_imp(CBasePoint* p, CBasePoint* owner, CBaseCont* cont, int bInnerOnly,
                        CBasePoint* altP) override;
    void increase_point_number(int k) override;
    int decrease_point_number(int k) override;

    int get_dart_cw() const { return dart_cw; }
    void set_dart_cw(int v) { dart_cw = v; }
    void set_matper(CBaseGradesArray& xs, CBaseGradesArray& ys, CBaseGradesArray& xsPar,
                    CBaseGradesArray& ysPar, int dartCw);
    CBasePoint* get_point_dart(CBaseCont* cont, CBasePoint* owner);
    CBasePoint* FindDartPointP(CBaseCont* cont);
    int get_center_point(double* x, double* y, int size, int bPar);
    // On the bisector of the dart at drill_dist from the dart point, on the side of the
    // opening; 0 when the dart has none.
    int get_drill_point(CBasePoint* owner, CBaseCont* cont, double* x, double* y, int size, int bPar);

    int dart_cw;
    int drill_mode;  // 9: no drill point
    double drill_dist;
    double dart_val;
};
