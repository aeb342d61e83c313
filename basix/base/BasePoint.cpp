/*
 * Stores a point's position for a range of sizes, with its seam values, notches and implements,
 * and keeps arrays of such points numbered. One size is the base and holds x and y; the others
 * hold steps, each measured from the neighbour nearer the base. The get_abs and set_rel methods
 * convert between steps and absolute coordinates. A point owns its implements, whereas the array
 * deletes its points only in RemoveAllDel(). The array methods keep each point's idx equal to its
 * place, with -1 for a point taken out.
 */
#include "basix/base/BasePoint.h"

#include <cmath>

#include "basix/base/Implements.h"

CBasePoint::CBasePoint(int n, int base, int parN, int parBase) : CBasePointPosition(n, base, parN, parBase)
{
    init(n, base, parN, parBase);
}

CBasePoint::CBasePoint(double px, double py) : CBasePoint(1, 0, 1, 0) { set_xy(px, py); }

// init() does not run here, so idx and imp are set in the initializer list and CopyPointValues()
// supplies the seam fields. The copy belongs to no array yet, hence the -1. A nonzero flag leaves
// out the notches or the implements.
CBasePoint::CBasePoint(const CBasePoint& other, int bNoNotches, int bNoImps)
    : CBasePointPosition(other), idx(-1), imp(nullptr)
{
    CopyPointValues(other);
    if (!bNoNotches)
        notches = other.notches;
    if (!bNoImps && other.imp)
        imp = other.imp->get_first_imp()->copy_all_impliments(nullptr);
}

CBasePoint::CBasePoint(const CBasePoint& other) : CBasePoint(other, 0, 0) {}

CBasePoint& CBasePoint::operator=(const CBasePoint& other)
{
    // Going on would delete the implements and then copy from them. idx is reset in this case as
    // well.
    if (this == &other) {
        idx = -1;
        return *this;
    }
    CBasePointPosition::operator=(other);
    idx = -1;
    CopyPointValues(other);
    notches = other.notches;
    DeleteImplements();
    if (other.imp)
        imp = other.imp->get_first_imp()->copy_all_impliments(nullptr);
    return *this;
}

CBasePoint::~CBasePoint()
{
    notches.RemoveAll();
    DeleteImplements();
}

void CBasePoint::DeleteImplements()
{
    if (imp)
        imp->remove_list();
    // operator= relies on this null when the other point has no implements.
    imp = nullptr;
}

void CBasePoint::init(int n, int base, int parN, int parBase)
{
    idx = -1;
    seam_type = 0;
    seam = seam_mit = seam_nx = 0.0;
    seam_var = seam_var_nx = 0;
    imp = nullptr;
    DefaultInit(n, base, parN, parBase);
}

// A seam field added to init() must be added here too, or copies will miss it.
void CBasePoint::CopyPointValues(const CBasePoint& other)
{
    seam_type = other.seam_type;
    seam = other.seam;
    seam_mit = other.seam_mit;
    seam_var = other.seam_var;
    seam_var_nx = other.seam_var_nx;
    seam_nx = other.seam_nx;
}

void CBasePoint::set_xy(int size, double px, double py)
{
    Set_x(size, px, 0);
    Set_y(size, py, 0);
}

void CBasePoint::get_one_point(int size, double* px, double* py, int bPar) const
{
    *px = Get_x(size, bPar);
    *py = Get_y(size, bPar);
}

// Moves one size and corrects the next step outward, so the other sizes stay put. With base 1 and
// x values 10, 20, 30, 40, setting size 2 to 33 turns its step from 10 into 13 and the step of
// size 3 from 10 into 7, which leaves size 3 at 40. A negative size is ignored.
void CBasePoint::set_one_point(int size, double px, double py)
{
    if (size < 0)
        return;
    CBasePointPositionData& d = GetMainData();
    const int n = d.SizesNum, base = d.BaseSize;
    SetSizesNum((size > n ? size : n) + 1, 0);
    const double ox = Get_x(size, 0), oy = Get_y(size, 0);
    const double ddx = px - ox, ddy = py - oy;
    CBaseGradesArray& dx = d.DxGradesArray;
    CBaseGradesArray& dy = d.DyGradesArray;
    if (size > base) {
        dx[size] += ddx;
        dy[size] += ddy;
        if (size + 1 < n) {
            dx[size + 1] -= ddx;
            dy[size + 1] -= ddy;
        }
    } else if (size == base) {
        // Moving the base would carry all sizes along, so the first step on either side takes the
        // shift back.
        Set_x(px);
        Set_y(py);
        if (base > 0) {
            dx[base - 1] -= ddx;
            dy[base - 1] -= ddy;
        }
        if (base + 1 < n) {
            dx[base + 1] -= ddx;
            dy[base + 1] -= ddy;
        }
    } else {
        dx[size] += ddx;
        dy[size] += ddy;
        if (size > 0) {
            dx[size - 1] -= ddx;
            dy[size - 1] -= ddy;
        }
    }
}

// Both arrays need room for GetSizesNum() values.
void CBasePoint::get_abs_points(double* xs, double* ys)
{
    const int n = GetSizesNum();
    for (int i = 0; i < n; ++i) {
        xs[i] = Get_x(i, 0);
        ys[i] = Get_y(i, 0);
    }
}

void CBasePoint::get_abs_points(CBaseGradesArray& xs, CBaseGradesArray& ys)
{
    GetArray(xs, 1, 1);
    GetArray(ys, 0, 1);
}

// Afterwards the step arrays of out hold absolute coordinates, the form in which
// set_rel_points(CBasePoint&) reads them.
void CBasePoint::get_abs_points(CBasePoint& out)
{
    get_abs_points(out.GetMainData().DxGradesArray, out.GetMainData().DyGradesArray);
}

void CBasePoint::get_abs_Par_points(CBaseGradesArray& xs, CBaseGradesArray& ys)
{
    GetArrayPar(xs, 1, 1);
    GetArrayPar(ys, 0, 1);
}

// Works outward from the base: with base 1, the values 10, 20, 35 give x = 20, a step of -10 for
// size 0 and 15 for size 2. A base outside either array changes nothing.
void CBasePoint::set_rel_points(CBaseGradesArray& xs, CBaseGradesArray& ys)
{
    CBasePointPositionData& d = GetMainData();
    const int base = d.BaseSize;
    if (base < 0 || base >= xs.GetSize() || base >= ys.GetSize())
        return;
    const CBaseGradesArray& cx = xs;
    const CBaseGradesArray& cy = ys;
    Set_x(cx[base]);
    Set_y(cy[base]);
    for (int i = base + 1; i < xs.GetSize(); ++i)
        d.DxGradesArray[i] = cx[i] - cx[i - 1];
    for (int i = base + 1; i < ys.GetSize(); ++i)
        d.DyGradesArray[i] = cy[i] - cy[i - 1];
    // One loop can serve both arrays, since base was checked against both sizes.
    for (int i = base - 1; i >= 0; --i) {
        d.DxGradesArray[i] = cx[i] - cx[i + 1];
        d.DyGradesArray[i] = cy[i] - cy[i + 1];
    }
}

void CBasePoint::set_rel_points(CBasePoint& in)
{
    // Copies first: in may be this point.
    CBaseGradesArray xs(in.GetMainData().DxGradesArray), ys(in.GetMainData().DyGradesArray);
    set_rel_points(xs, ys);
}

void CBasePoint::RotatePar(double angle, double cx, double cy, CBasePointType origin)
{
    // x and y are swapped for origin during the calculation and put back at the end, so they come
    // out unchanged.
    const double keepX = Get_x(), keepY = Get_y();
    Set_x(origin.x);
    Set_y(origin.y);
    CBaseGradesArray xs, ys;
    get_abs_Par_points(xs, ys);
    const double s = std::sin(angle), c = std::cos(angle);
    for (int i = 0; i < xs.GetSize(); ++i) {
        // Both differences are taken before xs[i] is overwritten, because ys[i] needs the old x. A
        // quarter turn about (0, 0) takes (1, 0) to (0, 1).
        const double dx = xs[i] - cx, dy = ys[i] - cy;
        xs[i] = cx + c * dx - s * dy;
        ys[i] = cy + c * dy + s * dx;
    }
    set_rel_pointsPar(xs, ys);
    Set_x(keepX);
    Set_y(keepY);
}

// A negative start counts as 0, and null entries are skipped but still take up a number.
void CBasePointsArray::Renumber(int from)
{
    for (int i = from < 0 ? 0 : from; i < GetSize(); ++i)
        if (CBasePoint* p = (*this)[i])
            p->set_idx(i);
}

int CBasePointsArray::Add(CBasePoint* p)
{
    const int at = CBasePtrArray::Add(p);
    if (p)
        p->set_idx(at);
    return at;
}

void CBasePointsArray::SetAt(int i, CBasePoint* p)
{
    CBasePtrArray::SetAt(i, p);
    if (p)
        p->set_idx(i);
}

void CBasePointsArray::SetAtGrow(int i, CBasePoint* p)
{
    CBasePtrArray::SetAtGrow(i, p);
    if (p)
        p->set_idx(i);
}

void CBasePointsArray::InsertAt(int i, CBasePoint* p)
{
    CBasePtrArray::InsertAt(i, p, 1);
    // Everything from i on has moved, so the whole rest is renumbered.
    Renumber(i);
}

void CBasePointsArray::InsertAt(int i, CBasePointsArray* other)
{
    CBasePtrArray::InsertAt(i, other);
    Renumber(i);
}

void CBasePointsArray::RemoveAt(int i, int count)
{
    // Marked while the pointers can still be reached. Removing B from A, B, C gives B -1 and C 1;
    // B itself is not deleted.
    for (int k = i; k < i + count && k < GetSize(); ++k)
        if (CBasePoint* p = (*this)[k])
            p->set_idx(-1);
    CBasePtrArray::RemoveAt(i, count);
    Renumber(i);
}

void CBasePointsArray::RemoveAll()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CBasePoint* p = (*this)[i])
            p->set_idx(-1);
    CBasePtrArray::RemoveAll();
}

// Each entry is cleared before its point is deleted, so the array holds no pointer to a freed
// point. A point must be listed only once, as a second entry for it would not be cleared.
void CBasePointsArray::RemoveAllDel()
{
    for (int i = GetSize() - 1; i >= 0; --i) {
        CBasePoint* p = (*this)[i];
        (*this)[i] = nullptr;
        if (p) {
            p->set_idx(-1);
            delete p;
        }
    }
    CBasePtrArray::RemoveAll();
}
