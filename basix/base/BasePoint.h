/*
 * Declares a contour point, whose position accessors forward to its CBasePointPosition base, and
 * the array that numbers such points. Coordinates, per-size offsets and the grade and curve flags
 * are reached through that base, while the index, seam values, implement list and notches are the
 * point's own fields. Point and array are tied by idx: CBaseCont steps from a point to its
 * neighbours through idx alone, so points must enter and leave through the array's own methods to
 * keep that number right.
 */
#pragma once
// A point of a base contour: a graded position with its index in its contour, the seam
// values read at it, the notches standing at it and the implements hung on it. The
// point owns its notches and its implements.

#include "basix/base/BasePointType.h"
#include "basix/base/BasePtrArray.h"
#include "basix/base/BasixExport.h"
#include "basix/base/Notch.h"
#include "basix/base/PointPosition.h"

class CBaseImpList;

class BASIX_API CBasePoint : public CBasePointPosition {
public:
    CBasePoint(int n = 1, int base = 0, int parN = 1, int parBase = 0);
    CBasePoint(double x, double y);
    CBasePoint(const CBasePoint& other, int bNoNotches, int bNoImps);
    CBasePoint(const CBasePoint& other);
    CBasePoint& operator=(const CBasePoint& other);
    ~CBasePoint() override;

    int get_idx() const { return idx; }
    // Stores the number and moves nothing; a value out of step with the slot sends
    // CBaseCont::get_next_point to the wrong neighbour.
    void set_idx(int i) { idx = i; }
    int get_seam_type() const { return seam_type; }
    void set_seam_type(int v) { seam_type = v; }
    double get_seam() const { return seam; }
    void set_seam(double v) { seam = v; }
    double get_seam_mit() const { return seam_mit; }
    void set_seam_mit(double v) { seam_mit = v; }
    int get_seam_var() const { return seam_var; }
    void set_seam_var(int v) { seam_var = v; }
    int get_seam_var_nx() const { return seam_var_nx; }
    void set_seam_var_nx(int v) { seam_var_nx = v; }
    double get_seam_nx() const { return seam_nx; }
    void set_seam_nx(double v) { seam_nx = v; }
    CBaseImpList* get_imp() const { return imp; }
    // Swaps the pointer without deleting the list held before, so the caller has to deal with the
    // old list first.
    void set_imp(CBaseImpList* list) { imp = list; }
    int get_grade() { return GetIsGradePoint(); }
    void set_grade(int flag) { SetIsGradePoint(flag); }
    int get_splined() const { return GetCurve(); }
    void set_splined(int flag) { SetCurve(flag); }

    double get_x() const { return Get_x(); }
    double get_y() const { return Get_y(); }
    void set_x(double v) { Set_x(v); }
    void set_y(double v) { Set_y(v); }
    void set_xy(double px, double py)
    {
        Set_x(px);
        Set_y(py);
    }
    CBasePointType get_xy() const { return CBasePointType(Get_x(), Get_y()); }
    CBasePointType get_xy(int size) const { return CBasePointType(Get_x(size, 0), Get_y(size, 0)); }
    void set_xy(int size, double px, double py);
    void set_xy(int size, const CBasePointType& p) { set_xy(size, p.x, p.y); }
    // This and the next three reach the offsets of the main set; Par offsets go through
    // GetParData(), as in CBaseCont::update_grading.
    double get_dx(int size) { return GetMainData().GetDX(size); }
    double get_dy(int size) { return GetMainData().GetDY(size); }
    void set_dx(int size, double v) { GetMainData().SetDX(size, v); }
    void set_dy(int size, double v) { GetMainData().SetDY(size, v); }
    void get_one_point(int size, double* px, double* py, int bPar) const;
    void set_one_point(int size, double px, double py);
    void get_abs_points(double* xs, double* ys);
    void get_abs_points(CBaseGradesArray& xs, CBaseGradesArray& ys);
    void get_abs_points(CBasePoint& out);
    void get_abs_Par_points(CBaseGradesArray& xs, CBaseGradesArray& ys);
    void set_rel_points(CBaseGradesArray& xs, CBaseGradesArray& ys);
    void set_rel_points(CBasePoint& in);
    void RotatePar(double angle, double cx, double cy, CBasePointType origin);

    CBaseNotchesArray notches;

private:
    void init(int n, int base, int parN, int parBase);
    void CopyPointValues(const CBasePoint& other);
    void DeleteImplements();

    int idx;
    int seam_type;
    // The sign carries the side of the seam, which CBaseCont::create_seam_sgn may flip.
    double seam;
    double seam_mit;
    int seam_var;
    // While this is 0, CBaseCont::create_seam_sgn ignores seam_nx.
    int seam_var_nx;
    double seam_nx;
    CBaseImpList* imp;
};

// The points of a contour: each point's idx is kept equal to its slot, -1 once it leaves.
class BASIX_API CBasePointsArray : public CBasePtrArray {
public:
    CBasePoint* operator[](int i) const { return static_cast<CBasePoint*>(CBasePtrArray::GetAt(i)); }
    // Hands out the raw slot, viewed as a CBasePoint pointer: assigning through it leaves the idx
    // of both the old and the new point untouched.
    CBasePoint*& operator[](int i) { return reinterpret_cast<CBasePoint*&>(CBasePtrArray::ElementAt(i)); }
    // The methods from here on hide the non-virtual ones of CBasePtrArray, so a call made through
    // the base class or with its name in front skips the point versions.
    int Add(CBasePoint* p);
    void SetAt(int i, CBasePoint* p);
    void SetAtGrow(int i, CBasePoint* p);
    void InsertAt(int i, CBasePoint* p);
    void InsertAt(int i, CBasePointsArray* other);
    void RemoveAt(int i, int count = 1);
    void RemoveAll();
    void RemoveAllDel();

private:
    void Renumber(int from);
};
