/*
 * Keeps the per-size geometry of notches and the numbering that tells an array which notches it
 * owns. A notch holds one data set for each of the two size sets, and shifting or rotating treats
 * both alike with their own arrays. The field idx ties a notch to its slot: the array methods set
 * it on entry, reset it to -1 on removal or transfer, and RemoveAll deletes a notch only where the
 * two agree. Any new method that moves pointers between slots therefore has to renumber as well.
 */
#include "basix/base/Notch.h"

#include <cmath>
#include <initializer_list>

#include "basix/base/PlaneGeometry.h"

CBaseNotchData::CBaseNotchData(int n, int base) { init(n, base); }

CBaseNotchData::CBaseNotchData(const CBaseNotchData& other) : SizesNum(0), BaseSize(0) { copyFrom(other); }

CBaseNotchData& CBaseNotchData::operator=(const CBaseNotchData& other)
{
    copyFrom(other);
    return *this;
}

CBaseNotchData::~CBaseNotchData() = default;

void CBaseNotchData::copyFrom(const CBaseNotchData& other)
{
    if (this == &other)
        return;
    SizesNum = other.SizesNum;
    BaseSize = other.BaseSize;
    Grade = other.Grade;
    FloatAttr = other.FloatAttr;
    N_x1 = other.N_x1;
    N_y1 = other.N_y1;
    N_x2 = other.N_x2;
    N_y2 = other.N_y2;
    NLinePos = other.NLinePos;
}

void CBaseNotchData::copyFromPtr(const CBaseNotchData* other)
{
    if (other)
        copyFrom(*other);
}

void CBaseNotchData::init(int n, int base)
{
    // A negative n is stored as given and only the array length is clamped to 0; loops up to
    // SizesNum then do nothing.
    SizesNum = n;
    BaseSize = base;
    const int count = n < 0 ? 0 : n;
    Grade.SetSize(0, -1);
    Grade.SetSize(count, -1);
    for (int i = 0; i < count; ++i)
        Grade[i] = 1;
    for (CBaseGradesArray* a : {&FloatAttr, &N_x1, &N_y1, &N_x2, &N_y2, &NLinePos}) {
        a->SetSize(0, -1);
        a->SetSize(count, -1);
    }
}

CBaseNotch::CBaseNotch(int n, int base, int parN, int parBase) { init(n, base, parN, parBase); }

// The slot number is not copied, so the new notch belongs to no array until one takes it. With
// bClearUnits a code of 20017 becomes 20010.
CBaseNotch::CBaseNotch(const CBaseNotch& other, int bClearUnits) : main(other.main), idx(-1), par(other.par)
{
    CopyScalars(other);
    if (bClearUnits)
        code = (code / 10) * 10;
}

CBaseNotch::CBaseNotch(const CBaseNotch& other) : CBaseNotch(other, 0) {}

CBaseNotch& CBaseNotch::operator=(const CBaseNotch& other)
{
    if (this != &other) {
        main = other.main;
        par = other.par;
        CopyScalars(other);
    }
    idx = -1;
    return *this;
}

CBaseNotch::~CBaseNotch() = default;

void CBaseNotch::init(int n, int base, int parN, int parBase)
{
    main.init(n, base);
    par.init(parN, parBase);
    idx = -1;
    angle = 0.0;
    type = 10;
    tag = -1;
    code = 20000;
    width = 0.0;
    length = 0.0;
    fixed = 0;
    notchMode = 0;
}

// Leaves out idx on purpose, since it describes a slot and not the notch. A new scalar field must
// be added both here and in init.
void CBaseNotch::CopyScalars(const CBaseNotch& other)
{
    angle = other.angle;
    type = other.type;
    tag = other.tag;
    code = other.code;
    width = other.width;
    length = other.length;
    fixed = other.fixed;
    notchMode = other.notchMode;
}

namespace {

// Both ends move by the same amount, so length and direction of the line are kept. The index
// operator used here is the growing one, so an offset array shorter than SizesNum is lengthened in
// the caller's hands.
void ShiftSet(CBaseNotchData& d, CBaseGradesArray& dx, CBaseGradesArray& dy)
{
    for (int i = 0; i < d.SizesNum; ++i) {
        d.N_x1[i] += dx[i];
        d.N_y1[i] += dy[i];
        d.N_x2[i] += dx[i];
        d.N_y2[i] += dy[i];
    }
}

void RotateSet(CBaseNotchData& d, CBaseGradesArray& angle, CBaseGradesArray& cx, CBaseGradesArray& cy)
{
    for (int i = 0; i < d.SizesNum; ++i) {
        // Both results are worked out before anything is stored, because each rotated coordinate
        // depends on the old x and y together.
        const CBasePointType a = rotate_about(angle[i], cx[i], cy[i], d.N_x1[i], d.N_y1[i]);
        const CBasePointType b = rotate_about(angle[i], cx[i], cy[i], d.N_x2[i], d.N_y2[i]);
        d.N_x1[i] = a.x;
        d.N_y1[i] = a.y;
        d.N_x2[i] = b.x;
        d.N_y2[i] = b.y;
    }
}

}  // namespace

void CBaseNotch::shift_vec(CBaseGradesArray& dx, CBaseGradesArray& dy, CBaseGradesArray& dxPar,
                           CBaseGradesArray& dyPar)
{
    ShiftSet(main, dx, dy);
    ShiftSet(par, dxPar, dyPar);
}

void CBaseNotch::rotate_vec(CBaseGradesArray& angle, CBaseGradesArray& anglePar, CBaseGradesArray& cx,
                            CBaseGradesArray& cy, CBaseGradesArray& cxPar, CBaseGradesArray& cyPar)
{
    RotateSet(main, angle, cx, cy);
    RotateSet(par, anglePar, cxPar, cyPar);
}

// Writes only the inner end, from the current start point, length and angle; it has to be called
// again after any of these changes.
void init_notch_tg(CBaseNotch* notch, int size, CBasePointType* tangent, int bPar)
{
    if (!notch || !tangent || size < 0)
        return;
    CBaseNotchData& d = bPar ? notch->GetPar() : notch->GetCurrNotchData();
    const double x1 = d.N_x1[size], y1 = d.N_y1[size];
    // Turns the tangent a quarter turn clockwise and scales it by the length. Tangent (1,0) and
    // length 5 give (0,-5), which an angle of 90 then turns to (5,0). A tangent that is not of
    // unit length would stretch the notch.
    double ex = notch->length * tangent->y, ey = -notch->length * tangent->x;
    rotate_point(&ex, &ey, notch->angle * 0.017453292519943295, nullptr, nullptr);
    d.N_x2[size] = x1 + ex;
    d.N_y2[size] = y1 + ey;
}

CBaseNotchesArray::CBaseNotchesArray() = default;
CBaseNotchesArray::CBaseNotchesArray(const CBaseNotchesArray& other) : CBasePtrArray(other) {}
CBaseNotchesArray::~CBaseNotchesArray() = default;

CBaseNotchesArray& CBaseNotchesArray::operator=(const CBaseNotchesArray& other)
{
    // Without this test RemoveAll would empty the source before it is copied.
    if (this == &other)
        return *this;
    RemoveAll();
    for (int i = 0; i < other.GetSize(); ++i)
        Add(new CBaseNotch(*other[i], 0));
    return *this;
}

// Runs upwards, so a notch held in several slots ends with the highest index, as RemoveAll
// expects. Empty slots are skipped.
void CBaseNotchesArray::Renumber(int from)
{
    for (int i = from < 0 ? 0 : from; i < GetSize(); ++i)
        if (CBaseNotch* n = (*this)[i])
            n->idx = i;
}

int CBaseNotchesArray::Add(CBaseNotch* notch)
{
    const int at = CBasePtrArray::Add(notch);
    if (notch)
        notch->idx = at;
    return at;
}

void CBaseNotchesArray::SetAt(int i, CBaseNotch* notch)
{
    CBasePtrArray::SetAt(i, notch);
    if (notch)
        notch->idx = i;
}

void CBaseNotchesArray::SetAtGrow(int i, CBaseNotch* notch)
{
    CBasePtrArray::SetAtGrow(i, notch);
    if (notch)
        notch->idx = i;
}

// With count above 1 the same pointer fills several slots: inserted at 1 with count 2, it ends
// with idx 2. Notches pushed back get their new numbers too.
void CBaseNotchesArray::InsertAt(int i, CBaseNotch* notch, int count)
{
    CBasePtrArray::InsertAt(i, notch, count);
    Renumber(i);
}

void CBaseNotchesArray::InsertAt(int i, CBaseNotchesArray* other)
{
    CBasePtrArray::InsertAt(i, other);
    Renumber(i);
}

void CBaseNotchesArray::RemoveAt(int i, int count)
{
    // The marks must be set while the pointers are still in their slots. Renumbering afterwards
    // closes the gap: with slot 1 of four removed, the notches numbered 2 and 3 become 1 and 2.
    for (int k = i; k < i + count && k < GetSize(); ++k)
        if (CBaseNotch* n = (*this)[k])
            n->idx = -1;
    CBasePtrArray::RemoveAt(i, count);
    Renumber(i);
}

void CBaseNotchesArray::RemoveAll()
{
    // A notch the array owns carries its slot's index; one pointer held in several slots
    // carries the last of them, so it is deleted once.
    for (int i = 0; i < GetSize(); ++i) {
        CBaseNotch* n = (*this)[i];
        if (n && n->idx == i) {
            n->idx = -1;
            delete n;
        }
    }
    CBasePtrArray::RemoveAll();
}

// Appends the notches to target in their order, dropping empty slots, and leaves this array empty.
// Ownership passes with the pointers, which Add numbers anew.
void CBaseNotchesArray::move_array(CBaseNotchesArray* target)
{
    if (!target || target == this)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        CBaseNotch* n = (*this)[i];
        if (!n)
            continue;
        n->idx = -1;
        target->Add(n);
    }
    // The base version is called because this class's own RemoveAll deletes by index: moved into
    // an empty target, the notches can keep their old numbers and would be deleted here.
    CBasePtrArray::RemoveAll();
}
