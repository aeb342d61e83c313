#include <vector>

#include "datrix/GenFile.h"
#include "datrix/GradeVal.h"
#include "datrix/PointType.h"

namespace {
const char* const kGradeArrayReadError = "Grade Array read error";
}

// ---- CGradeVal ----

CGradeVal::CGradeVal(const CGradeVal* source)
{
    if (source) {
        m_delta = source->m_delta;
        m_abs = source->m_abs;
    }
}

CGradeVal::CGradeVal(double dx, double dy)
{
    m_delta.x = dx;
    m_delta.y = dy;
}

CGradeVal::CGradeVal(const CGradeVal& source)
    : CQRObject(source), m_delta(source.m_delta), m_abs(source.m_abs)
{}

CGradeVal::~CGradeVal() = default;

CGradeVal& CGradeVal::operator=(const CGradeVal& o)
{
    m_delta.x = o.m_delta.x;
    m_delta.y = o.m_delta.y;
    m_abs.x = o.m_abs.x;
    m_abs.y = o.m_abs.y;
    return *this;
}

double CGradeVal::Dx() const { return m_delta.x; }
double CGradeVal::Dy() const { return m_delta.y; }
double CGradeVal::AbsX() const { return m_abs.x; }
double CGradeVal::AbsY() const { return m_abs.y; }
void CGradeVal::Dx(double v) { m_delta.x = v; }
void CGradeVal::Dy(double v) { m_delta.y = v; }

// ---- CGradeArray ----

CGradeArray::CGradeArray(CSizeList* list)
{
    if (list) {
        m_pSizeList = list;
        SetNumSizes(list->GetSize());
    }
}

CGradeArray::CGradeArray(const CGradeArray& other) : CPointrArray() { *this = other; }

CGradeArray::CGradeArray(const CGradeArray* other)
{
    if (other)
        *this = *other;
}

CGradeArray::~CGradeArray() { DeleteAll(); }

template <typename MakeValue>
void CGradeArray::Refill(int n, MakeValue make)
{
    DeleteAll();
    if (n <= 0)
        return;
    // One block of the final size rather than growing it value by value.
    SetSize(n);
    for (int i = 0; i < n; ++i)
        SetAt(i, make(i));
    MarkChanged();
}

CGradeArray& CGradeArray::operator=(const CGradeArray& other)
{
    if (this == &other)
        return *this;
    m_pSizeList = other.m_pSizeList;
    if (GetSize() != other.GetSize()) {
        Refill(other.GetSize(), [&](int i) { return new CGradeVal(other.Val(i)); });
    } else {
        for (int i = 0; i < GetSize(); ++i) {
            if (!other.Val(i))
                continue;
            if (Val(i))
                *Val(i) = *other.Val(i);
            else
                SetAt(i, new CGradeVal(other.Val(i)));
        }
    }
    return *this;
}

void CGradeArray::DeleteAll()
{
    std::vector<CQRObject*> items(GetData(), GetData() + GetSize());
    SetSize(0);
    for (CQRObject* p : items)
        delete p;
}

void CGradeArray::SetNumSizes(int n)
{
    Refill(n, [](int) { return new CGradeVal(); });
}

int CGradeArray::SetSizeList(CSizeList* list)
{
    if (!list)
        return 0;
    while (GetSize() < list->GetSize())
        Add(new CGradeVal());
    m_pSizeList = list;
    return 1;
}

int CGradeArray::BaseIndexInside() const
{
    if (!m_pSizeList || !m_pSizeList->GetBaseSize())
        return -1;
    const int b = m_pSizeList->GetBaseSize()->GetIndex();
    return (b >= 0 && b < GetSize()) ? b : -1;
}

int CGradeArray::GetDeltaBySize(CSizeT* size, CPointType& out)
{
    if (!size || !m_pSizeList || !m_pSizeList->GetBaseSize())
        return 0;
    const int i = size->GetIndex();
    if (i < 0 || i >= GetSize())
        return 0;
    const int b = m_pSizeList->GetBaseSize()->GetIndex();
    out.Set(0.0, 0.0, 0.0);
    // The base may lie outside the array (a list grown since): only existing steps count.
    if (i > b) {
        for (int k = b + 1; k <= i; ++k)
            if (k >= 0 && Val(k))
                out += Val(k)->Delta();
    } else if (i < b) {
        for (int k = b - 1; k >= i; --k)
            if (k < GetSize() && Val(k))
                out += Val(k)->Delta();
    }
    return 1;
}

int CGradeArray::SetAbsVals(CGeometry* owner)
{
    if (owner)
        m_pOwner = owner;
    const int b = BaseIndexInside();
    if (!m_pOwner || b < 0 || !m_pSizeList->GetVisible())
        return 0;
    const PointXYZ p = m_pOwner->GetPosition();
    if (Val(b))
        Val(b)->Abs().Set(p.x, p.y, 0.0);
    double sx = 0.0, sy = 0.0;
    for (int i = b + 1; i < GetSize(); ++i) {
        if (!Val(i))
            continue;
        sx += Val(i)->Dx();
        sy += Val(i)->Dy();
        Val(i)->Abs().Set(p.x + sx, p.y + sy, 0.0);
    }
    sx = sy = 0.0;
    for (int i = b - 1; i >= 0; --i) {
        if (!Val(i))
            continue;
        sx += Val(i)->Dx();
        sy += Val(i)->Dy();
        Val(i)->Abs().Set(p.x + sx, p.y + sy, 0.0);
    }
    return 1;
}

void CGradeArray::DeltasFromAbs()
{
    const int b = BaseIndexInside();
    if (b < 0)
        return;
    for (int i = b; i + 1 < GetSize(); ++i)
        if (Val(i) && Val(i + 1))
            Val(i + 1)->Delta() = Val(i + 1)->Abs() - Val(i)->Abs();
    for (int i = b; i >= 1; --i)
        if (Val(i) && Val(i - 1))
            Val(i - 1)->Delta() = Val(i - 1)->Abs() - Val(i)->Abs();
}

void CGradeArray::BaseSizeChanged()
{
    if (!m_pOwner || BaseIndexInside() < 0)
        return;
    DeltasFromAbs();
    SetAbsVals(nullptr);
}

void CGradeArray::Transform(CTransformT& t)
{
    for (int i = 0; i < GetSize(); ++i)
        if (Val(i))
            Val(i)->Abs().Transform(t);
    DeltasFromAbs();
}

// Data part: id, 999. Item: 380, delta x, delta y.

void CGradeArray::StoreData(CGenFile& f) { f << m_id << OBJ_END; }

void CGradeArray::LoadData(CGenFile& f)
{
    ObjectType end;
    f >> m_id >> end;
    if (f.Failed() || end != OBJ_END)
        ThrowStreamError(kGradeArrayReadError);
}

void CGradeArray::StoreItem(int i, CGenFile& f)
{
    const CGradeVal* v = Val(i);
    f << OBJ_GRADEVAL << (v ? v->Dx() : 0.0) << (v ? v->Dy() : 0.0);
}

void CGradeArray::LoadItem(int i, CGenFile& f)
{
    int type;
    double dx, dy;
    f >> type >> dx >> dy;  // the type is not checked
    if (f.Failed())
        ThrowStreamError(kGradeArrayReadError);
    SetAt(i, new CGradeVal(dx, dy));
}
