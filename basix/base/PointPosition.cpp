/*
 * Keeps a position for many sizes as one base point plus steps outward from the base size, in two
 * sets that share that point. Most edits turn the steps into absolute coordinates, change those,
 * and take differences again. Writing the main set back also moves the shared base point, while
 * writing the second set changes its steps alone. The base entries of both sets therefore have to
 * agree after an edit, or the second set comes back displaced. SizesNum and the array lengths are
 * separate: the resizing methods touch the arrays and leave the counts alone.
 */
#include "basix/base/PointPosition.h"

#include <cmath>
#include <initializer_list>

#include "basix/base/PlaneGeometry.h"

CBasePointPositionData::CBasePointPositionData(int n, int base) { Init(n, base); }

CBasePointPositionData::CBasePointPositionData(const CBaseGradesArray& dx, const CBaseGradesArray& dy, int n,
                                               int base)
    : DxGradesArray(dx), DyGradesArray(dy), SizesNum(n), BaseSize(base)
{}

CBasePointPositionData::CBasePointPositionData(const CBasePointPositionData& other)
    : DxGradesArray(other.DxGradesArray), DyGradesArray(other.DyGradesArray), SizesNum(other.SizesNum),
      BaseSize(other.BaseSize)
{}

// The pointer is dereferenced at once, so it must not be null.
CBasePointPositionData::CBasePointPositionData(const CBasePointPositionData* other)
    : CBasePointPositionData(*other)
{}

CBasePointPositionData& CBasePointPositionData::operator=(const CBasePointPositionData& other)
{
    copyFrom(other);
    return *this;
}

void CBasePointPositionData::copyFrom(const CBasePointPositionData& other)
{
    if (this == &other)
        return;
    DxGradesArray = other.DxGradesArray;
    DyGradesArray = other.DyGradesArray;
    SizesNum = other.SizesNum;
    BaseSize = other.BaseSize;
}

void CBasePointPositionData::Init(int n, int base)
{
    SizesNum = n;
    BaseSize = base;
    // Emptying the arrays first drops the old steps, since a plain resize keeps the values already
    // there. With n of 0 or less they stay empty.
    DxGradesArray.SetSize(0, -1);
    DyGradesArray.SetSize(0, -1);
    if (n > 0) {
        DxGradesArray.SetSize(n, -1);
        DyGradesArray.SetSize(n, -1);
    }
}

// Changes the array lengths alone; SizesNum and BaseSize keep their values, so Delta goes on using
// the old range.
void CBasePointPositionData::SyncSizes(int n)
{
    DxGradesArray.SetSize(n < 0 ? 0 : n, -1);
    DyGradesArray.SetSize(n < 0 ? 0 : n, -1);
}

double CBasePointPositionData::Delta(const CBaseGradesArray& d, int i) const
{
    if (i < 0 || i >= SizesNum || i == BaseSize)
        return 0.0;
    double sum = 0.0;
    // Steps are summed from the base outward, and the base's own slot is left out. With base 2,
    // size 4 gives d[3] + d[4] and size 0 gives d[0] + d[1].
    if (i > BaseSize)
        for (int k = BaseSize + 1; k <= i; ++k)
            sum += d[k];
    else
        for (int k = i; k < BaseSize; ++k)
            sum += d[k];
    return sum;
}

// Absolute per-size coordinates of both sets.
struct CBasePointPosition::Absolute {
    CBaseGradesArray x, y, xPar, yPar;
};

CBasePointPosition::CBasePointPosition(int n, int base, int parN, int parBase)
{
    DefaultInit(n, base, parN, parBase);
}

CBasePointPosition::CBasePointPosition(const CBasePointPosition& other)
    : main(other.main), x(other.x), y(other.y), par(other.par), curve(other.curve),
      gradePoint(other.gradePoint)
{}

CBasePointPosition::CBasePointPosition(const CBasePointPosition* other) : CBasePointPosition(*other) {}

// The cast is needed because CopyToPoint is not const: it reads the grade flag through a virtual
// getter that is not const either. An override of that getter or its setter thus takes part in
// assignment, whereas the copy constructor copies the field directly.
CBasePointPosition& CBasePointPosition::operator=(const CBasePointPosition& other)
{
    if (this != &other)
        const_cast<CBasePointPosition&>(other).CopyToPoint(this);
    return *this;
}

CBasePointPosition::~CBasePointPosition() = default;

void CBasePointPosition::CopyToPoint(CBasePointPosition* target)
{
    if (!target || target == this)
        return;
    target->main = main;
    target->par = par;
    target->x = x;
    target->y = y;
    target->SetIsGradePoint(GetIsGradePoint());
    target->curve = curve;
}

void CBasePointPosition::DefaultInit(int n, int base, int parN, int parBase)
{
    main.Init(n, base);
    par.Init(parN, parBase);
    x = y = 0.0;
    curve = 0;
    gradePoint = 1;
}

int CBasePointPosition::GetSizesNum(int bPar)
{
    const int n = bPar ? par.SizesNum : main.SizesNum;
    return n < 1 ? 1 : n;
}

void CBasePointPosition::SetSizesNum(int n, int bPar) { (bPar ? par : main).SyncSizes(n); }
int CBasePointPosition::GetIsGradePoint() { return gradePoint; }
void CBasePointPosition::SetIsGradePoint(int flag) { gradePoint = flag; }

// A size outside the set has a delta of 0 and so reads as the base position.
double CBasePointPosition::Get_x(int size, int bPar) const { return x + (bPar ? par : main).GetDeltaX(size); }
double CBasePointPosition::Get_y(int size, int bPar) const { return y + (bPar ? par : main).GetDeltaY(size); }

// Moves one size and holds the others of its set in place by taking the change back out of the
// next step outward. From base 10 with steps 2 and 3 the sizes sit at 10, 12, 15; setting the
// middle one to 13 makes the steps 3 and 2, and the last stays at 15.
void CBasePointPosition::SetOne(int size, double v, int bPar, bool alongX)
{
    CBasePointPositionData& set = bPar ? par : main;
    const int b = set.BaseSize, n = set.SizesNum;
    // A size outside the set has no place of its own to move.
    if (size < 0 || size >= n)
        return;
    CBaseGradesArray& d = alongX ? set.DxGradesArray : set.DyGradesArray;
    // The old place has to be read before any step is altered, because it is summed from those
    // steps.
    const double old = alongX ? Get_x(size, bPar) : Get_y(size, bPar);
    const double change = v - old;
    if (size != b) {
        d[size] += change;
        if (size > b && size + 1 < n)
            d[size + 1] -= change;
        else if (size < b && size >= 1)
            d[size - 1] -= change;
        return;
    }
    (alongX ? x : y) = v;
    // Both neighbours step from the base, so both give back the change. The other set shares the
    // base but is not corrected, and all its sizes move along.
    if (b > 0)
        d[b - 1] -= change;
    if (b < n - 1)
        d[b + 1] -= change;
}

void CBasePointPosition::Set_x(int size, double v, int bPar) { SetOne(size, v, bPar, true); }
void CBasePointPosition::Set_y(int size, double v, int bPar) { SetOne(size, v, bPar, false); }

namespace {

// Turns steps into absolute values in place, by running sums outward from the base. With base 1 at
// 10, the steps -2, _, 3, 4 become 8, 10, 13, 17. If the base lies outside the range, the array
// keeps its plain steps.
void Accumulate(CBaseGradesArray& arr, int n, int base, double baseValue)
{
    if (n < 1)
        n = 1;
    if (base < 0 || base >= n)
        return;
    arr.SetSize(n, -1);  // one slot a size, new ones 0
    arr[base] = baseValue;
    for (int i = base + 1; i < n; ++i)
        arr[i] += arr[i - 1];
    for (int i = base - 1; i >= 0; --i)
        arr[i] += arr[i + 1];
}

// Deltas from absolute values: steps outward from the base.
void Differences(CBaseGradesArray& d, const CBaseGradesArray& arr, int base, bool clearBase)
{
    const int n = arr.GetSize();
    d.SetSize(n, -1);
    for (int i = base + 1; i < n; ++i)
        d[i] = arr[i] - arr[i - 1];
    for (int i = base - 1; i >= 0; --i)
        d[i] = arr[i] - arr[i + 1];
    if (clearBase && base >= 0 && base < n)
        d[base] = 0.0;
}

}  // namespace

void CBasePointPosition::GetArray(CBaseGradesArray& arr, int bX, int bAbs)
{
    arr = bX ? main.DxGradesArray : main.DyGradesArray;
    if (bAbs)
        Accumulate(arr, main.SizesNum, main.BaseSize, bX ? x : y);
}

void CBasePointPosition::GetArrayPar(CBaseGradesArray& arr, int bX, int bAbs)
{
    arr = bX ? par.DxGradesArray : par.DyGradesArray;
    if (bAbs)
        Accumulate(arr, par.SizesNum, par.BaseSize, bX ? x : y);
}

void CBasePointPosition::SetArray(CBaseGradesArray& arr, int bX, int bAbs)
{
    CBaseGradesArray& d = bX ? main.DxGradesArray : main.DyGradesArray;
    if (!bAbs) {
        d = arr;
        return;
    }
    double& base = bX ? x : y;
    // A single value is taken as the base position whatever BaseSize says.
    if (arr.GetSize() == 1) {
        base = arr[0];
        d.SetSize(1, -1);
        d[0] = 0.0;
        return;
    }
    // An empty array holds no base value: the base position stays.
    if (arr.GetSize() > 0)
        base = static_cast<const CBaseGradesArray&>(arr)[main.BaseSize];
    Differences(d, arr, main.BaseSize, true);
}

void CBasePointPosition::SetArrayPar(CBaseGradesArray& arr, int bX, int bAbs)
{
    CBaseGradesArray& d = bX ? par.DxGradesArray : par.DyGradesArray;
    if (!bAbs) {
        d = arr;
        return;
    }
    // Unlike SetArray, this leaves x and y alone. If the entry at the base size differs from them,
    // the whole set reads back shifted by that difference.
    Differences(d, arr, par.BaseSize, true);
}

void CBasePointPosition::set_rel_pointsPar(CBaseGradesArray& xs, CBaseGradesArray& ys)
{
    // The steps are rebuilt as in SetArrayPar, except that the value in the base slot survives: it
    // is saved before the resize and put back if the slot still exists.
    const double keepX = par.DxGradesArray[par.BaseSize < 0 ? 0 : par.BaseSize];
    const double keepY = par.DyGradesArray[par.BaseSize < 0 ? 0 : par.BaseSize];
    Differences(par.DxGradesArray, xs, par.BaseSize, false);
    Differences(par.DyGradesArray, ys, par.BaseSize, false);
    if (par.BaseSize >= 0 && par.BaseSize < xs.GetSize())
        par.DxGradesArray[par.BaseSize] = keepX;
    if (par.BaseSize >= 0 && par.BaseSize < ys.GetSize())
        par.DyGradesArray[par.BaseSize] = keepY;
}

void CBasePointPosition::Absulute2Relative()
{
    for (int bX = 1; bX >= 0; --bX) {
        // On entry the main arrays hold absolute values in place of steps. A copy is made because
        // SetArray writes into those same arrays, and its base slot is filled from x or y so that
        // the base does not move.
        CBaseGradesArray arr(bX ? main.DxGradesArray : main.DyGradesArray);
        if (main.BaseSize >= 0)
            arr[main.BaseSize] = bX ? x : y;
        SetArray(arr, bX, 1);
    }
}

// Clears all steps and then sets the lengths, so no earlier step survives, unlike in
// SetPointAddSizes.
void CBasePointPosition::SetTemplPointSizes(int n, int parN)
{
    for (CBaseGradesArray* d : {&main.DxGradesArray, &main.DyGradesArray}) {
        d->SetSize(0, -1);
        d->SetSize(n < 0 ? 0 : n, -1);
    }
    for (CBaseGradesArray* d : {&par.DxGradesArray, &par.DyGradesArray}) {
        d->SetSize(0, -1);
        d->SetSize(parN < 0 ? 0 : parN, -1);
    }
}

void CBasePointPosition::SetPointAddSizes(int n, int parN)
{
    auto resize = [](CBaseGradesArray& d, int count, int oldCount) {
        d.SetSize(count < 0 ? 0 : count, -1);
        // Existing steps stay and slots from the old count on get 0, which puts each added upper
        // size on the one before it. The old count comes from SizesNum, so this has to run before
        // SizesNum is raised.
        for (int i = oldCount < 0 ? 0 : oldCount; i < d.GetSize(); ++i)
            d[i] = 0.0;
    };
    resize(main.DxGradesArray, n, main.SizesNum);
    resize(main.DyGradesArray, n, main.SizesNum);
    resize(par.DxGradesArray, parN, par.SizesNum);
    resize(par.DyGradesArray, parN, par.SizesNum);
}

void CBasePointPosition::Equel(int bX, int bZero)
{
    const int b = main.BaseSize, n = main.SizesNum;
    // The step next to the base is the model for the rest, taken from above or, if the base is the
    // last size, from below. With the base as the only size there is nothing to do.
    int ref = b + 1;
    if (ref >= n)
        ref = b - 1;
    if (ref < 0 || ref >= n)
        return;
    CBaseGradesArray& d = bX ? main.DxGradesArray : main.DyGradesArray;
    const double g = d[ref];
    const bool refAbove = ref > b;
    for (int i = 0; i < n; ++i) {
        if (i == b)
            continue;
        // Steps run outward, so the sign flips across the base to keep one even progression. With
        // base 1 at 10 and d[2] = 3, the steps become -3, _, 3, 3 and the sizes 7, 10, 13, 16.
        // With bZero all sizes fall on the base.
        d[i] = bZero ? 0.0 : (((i > b) == refAbove) ? g : -g);
    }
}

CBasePointPosition::Absolute CBasePointPosition::TakeAbsolute()
{
    Absolute a;
    GetArray(a.x, 1, 1);
    GetArray(a.y, 0, 1);
    GetArrayPar(a.xPar, 1, 1);
    GetArrayPar(a.yPar, 0, 1);
    return a;
}

// Expects absolute arrays as TakeAbsolute gives them. Just the main set's base entry reaches x and
// y, so callers keep the second set's base entry equal to it.
void CBasePointPosition::StoreAbsolute(Absolute& a)
{
    SetArrayPar(a.xPar, 1, 1);
    SetArrayPar(a.yPar, 0, 1);
    SetArray(a.x, 1, 1);
    SetArray(a.y, 0, 1);
}

namespace {

void RotateEntry(CBaseGradesArray& xs, CBaseGradesArray& ys, int i, double cx, double cy, double s, double c)
{
    double dx = xs[i] - cx, dy = ys[i] - cy;
    // The angle of 0.0 is not used, since sine and cosine are both supplied.
    rotate_point(&dx, &dy, 0.0, &s, &c);
    xs[i] = cx + dx;
    ys[i] = cy + dy;
}

}  // namespace

void CBasePointPosition::Rotate(double angle, double cx, double cy, int size, int bPar, double* pSin,
                                double* pCos)
{
    if (size >= (bPar ? par.SizesNum : main.SizesNum))
        return;
    const double s = pSin ? *pSin : std::sin(angle);
    const double c = pCos ? *pCos : std::cos(angle);
    Absolute a = TakeAbsolute();
    // A negative size turns all sizes of both sets.
    if (size < 0) {
        for (int i = 0; i < a.x.GetSize(); ++i)
            RotateEntry(a.x, a.y, i, cx, cy, s, c);
        for (int i = 0; i < a.xPar.GetSize(); ++i)
            RotateEntry(a.xPar, a.yPar, i, cx, cy, s, c);
    } else if (bPar) {
        RotateEntry(a.xPar, a.yPar, size, cx, cy, s, c);
        // The base entry stands for one point shared by both sets, so its turned place is copied
        // to the other set; otherwise the two would disagree when stored. Other sizes stay where
        // they were, as their steps are recomputed.
        if (size == par.BaseSize && main.BaseSize >= 0) {
            a.x[main.BaseSize] = a.xPar[size];
            a.y[main.BaseSize] = a.yPar[size];
        }
    } else {
        RotateEntry(a.x, a.y, size, cx, cy, s, c);
        if (size == main.BaseSize && par.SizesNum >= 1 && par.BaseSize >= 0) {
            a.xPar[par.BaseSize] = a.x[size];
            a.yPar[par.BaseSize] = a.y[size];
        }
    }
    StoreAbsolute(a);
}

// Changes the second set's steps and not the shared base point. When the whole set is turned, the
// centre cancels out of the differences, so the sizes turn about the base point wherever (cx, cy)
// lies.
void CBasePointPosition::RotatePar(double angle, double cx, double cy, int size)
{
    if (size >= par.SizesNum)
        return;
    const double s = std::sin(angle), c = std::cos(angle);
    CBaseGradesArray xs, ys;
    GetArrayPar(xs, 1, 1);
    GetArrayPar(ys, 0, 1);
    if (size < 0)
        for (int i = 0; i < xs.GetSize(); ++i)
            RotateEntry(xs, ys, i, cx, cy, s, c);
    else
        RotateEntry(xs, ys, size, cx, cy, s, c);
    SetArrayPar(xs, 1, 1);
    SetArrayPar(ys, 0, 1);
}

void CBasePointPosition::shift_vec(CBaseGradesArray& dx, CBaseGradesArray& dy, CBaseGradesArray& dxPar,
                                   CBaseGradesArray& dyPar)
{
    Absolute a = TakeAbsolute();
    // Each size has its own shift. The entries for the two base sizes have to match: with 5 in the
    // main set and 3 in the second, the base moves by 5 and the whole second set lands 2 too far.
    for (int i = 0; i < a.x.GetSize(); ++i) {
        a.x[i] += dx[i];
        a.y[i] += dy[i];
    }
    for (int i = 0; i < a.xPar.GetSize(); ++i) {
        a.xPar[i] += dxPar[i];
        a.yPar[i] += dyPar[i];
    }
    StoreAbsolute(a);
}

void CBasePointPosition::rotate_vec(CBaseGradesArray& angle, CBaseGradesArray& anglePar, CBaseGradesArray& cx,
                                    CBaseGradesArray& cy, CBaseGradesArray& cxPar, CBaseGradesArray& cyPar)
{
    // All absolute places are taken before anything turns, so no size is affected by another's
    // turn. As with shift_vec, both base entries need the same angle and centre.
    Absolute a = TakeAbsolute();
    for (int i = 0; i < a.x.GetSize(); ++i)
        RotateEntry(a.x, a.y, i, cx[i], cy[i], std::sin(angle[i]), std::cos(angle[i]));
    for (int i = 0; i < a.xPar.GetSize(); ++i)
        RotateEntry(a.xPar, a.yPar, i, cxPar[i], cyPar[i], std::sin(anglePar[i]), std::cos(anglePar[i]));
    StoreAbsolute(a);
}

void CBasePointPosition::rotate_scale_vec(CBaseGradesArray& angle, CBaseGradesArray& anglePar,
                                          CBaseGradesArray& cx, CBaseGradesArray& cy, CBaseGradesArray& cxPar,
                                          CBaseGradesArray& cyPar, CBaseGradesArray& scale,
                                          CBaseGradesArray& scalePar)
{
    Absolute a = TakeAbsolute();
    auto one = [](CBaseGradesArray& xs, CBaseGradesArray& ys, int i, double ang, double ox, double oy,
                  double k) {
        // Scaling and turning use the same centre, so their order does not affect the place
        // reached; a scale of 0 puts the size on the centre.
        xs[i] = ox + (xs[i] - ox) * k;
        ys[i] = oy + (ys[i] - oy) * k;
        RotateEntry(xs, ys, i, ox, oy, std::sin(ang), std::cos(ang));
    };
    for (int i = 0; i < a.x.GetSize(); ++i)
        one(a.x, a.y, i, angle[i], cx[i], cy[i], scale[i]);
    for (int i = 0; i < a.xPar.GetSize(); ++i)
        one(a.xPar, a.yPar, i, anglePar[i], cxPar[i], cyPar[i], scalePar[i]);
    StoreAbsolute(a);
}

void CBasePointPosition::Mirror(CBaseGradesArray& x1, CBaseGradesArray& y1, CBaseGradesArray& x2,
                                CBaseGradesArray& y2)
{
    CBaseGradesArray xs, ys;
    GetArray(xs, 1, 1);
    GetArray(ys, 0, 1);
    // The coordinates are passed by value, which lets the results go straight back into the same
    // slots. Each size has its own axis.
    for (int i = 0; i < xs.GetSize(); ++i)
        mirror_point(x1[i], y1[i], x2[i], y2[i], xs[i], ys[i], &xs[i], &ys[i]);
    SetArray(xs, 1, 1);
    SetArray(ys, 0, 1);
}

void CBasePointPosition::Mirror(CBaseGradesArray& x1, CBaseGradesArray& y1, CBaseGradesArray& x2,
                                CBaseGradesArray& y2, CBaseGradesArray& x1Par, CBaseGradesArray& y1Par,
                                CBaseGradesArray& x2Par, CBaseGradesArray& y2Par)
{
    // The second set goes first because its absolute places are read from x and y, which the final
    // call moves. The other way round, they would be measured from the base already mirrored.
    CBaseGradesArray xs, ys;
    GetArrayPar(xs, 1, 1);
    GetArrayPar(ys, 0, 1);
    for (int i = 0; i < xs.GetSize(); ++i)
        mirror_point(x1Par[i], y1Par[i], x2Par[i], y2Par[i], xs[i], ys[i], &xs[i], &ys[i]);
    SetArrayPar(xs, 1, 1);
    SetArrayPar(ys, 0, 1);
    Mirror(x1, y1, x2, y2);
}

void CBasePointPosition::transform(int n, const CBaseTransformCoeff* coeff)
{
    if (!coeff)
        return;
    CBaseGradesArray xs, ys;
    GetArray(xs, 1, 1);
    GetArray(ys, 0, 1);
    // Sizes from n on keep their absolute place, the base included if it is among them. The second
    // set's steps are not turned or mirrored; that set just follows the base point.
    transform_grades(xs, ys, n < xs.GetSize() ? n : xs.GetSize(), *coeff);
    SetArray(xs, 1, 1);
    SetArray(ys, 0, 1);
}
