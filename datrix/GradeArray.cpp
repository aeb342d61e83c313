#include <functional>

#include "datrix/GenFile.h"
#include "datrix/GradeVal.h"
#include "datrix/PointType.h"
#include "datrix/VectorT.h"

namespace {
const char* const kGradeArrayReadError = "Grade Array read error";

// The step from b's place to a's.
void StepBetween(CGradeVal& a, const CGradeVal& b)
{
    a.SetDelta(a.AbsX() - b.AbsX(), a.AbsY() - b.AbsY(), a.AbsZ() - b.AbsZ());
}
}  // namespace

// ---- CGradeVal ----

CGradeVal::CGradeVal(const CGradeVal* source)
{
    if (source)
        CopyCoordinates(*source);
}

void CGradeVal::CopyCoordinates(const CGradeVal& o)
{
    SetDelta(o.m_dx, o.m_dy, o.m_dz);
    SetAbs(o.m_ax, o.m_ay, o.m_az);
    m_vpx = o.m_vpx;
    m_vpy = o.m_vpy;
    m_vmx = o.m_vmx;
    m_vmy = o.m_vmy;
}

CGradeVal::CGradeVal(double dx, double dy) : m_dx(dx), m_dy(dy) {}

CGradeVal& CGradeVal::operator=(const CGradeVal& o)
{
    m_dx = o.m_dx;
    m_dy = o.m_dy;
    m_ax = o.m_ax;
    m_ay = o.m_ay;
    return *this;
}

// ---- CGradeArray ----

CGradeArray::CGradeArray(CSizeList* list)
{
    // The array frees its values itself (DeleteAll): the base must not delete those
    // that live in the block.
    SetAutoDelete(0);
    if (list) {
        m_pSizeList = list;
        SetNumSizes(list->GetSize());
    }
}

CGradeArray::CGradeArray(const CGradeArray& other) : CGradeArray(static_cast<CSizeList*>(nullptr))
{
    *this = other;
}

CGradeArray::CGradeArray(const CGradeArray* other) : CGradeArray(static_cast<CSizeList*>(nullptr))
{
    if (other)
        *this = *other;
}

CGradeArray::~CGradeArray() { DeleteAll(); }

void CGradeArray::NewBlock(int n)
{
    m_block = std::make_unique<CGradeVal[]>(n);
    m_blockCount = n;
}

bool CGradeArray::InBlock(const CQRObject* p) const
{
    const std::less<const CQRObject*> before;
    const CGradeVal* first = m_block.get();
    return m_blockCount > 0 && !before(p, first) && before(p, first + m_blockCount);
}

template <typename Init>
void CGradeArray::Refill(int n, Init init)
{
    DeleteAll();
    if (n <= 0)
        return;
    NewBlock(n);
    SetSize(n);
    for (int i = 0; i < n; ++i) {
        init(m_block[i], i);
        SetAt(i, &m_block[i]);
    }
    MarkChanged();
}

CGradeArray& CGradeArray::operator=(const CGradeArray& other)
{
    if (this == &other)
        return *this;
    m_pSizeList = other.m_pSizeList;
    if (GetSize() != other.GetSize()) {
        Refill(other.GetSize(), [&](CGradeVal& v, int i) {
            if (const CGradeVal* o = other.Val(i))
                v.CopyCoordinates(*o);
        });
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
    CQRObject** items = GetData();
    for (int i = 0; i < GetSize(); ++i)
        if (!InBlock(items[i]))
            delete items[i];
    SetSize(0);
    m_block.reset();
    m_blockCount = 0;
    m_streamFill = false;
}

void CGradeArray::SetNumSizes(int n)
{
    Refill(n, [](CGradeVal&, int) {});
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
    auto add = [&out](const CGradeVal* v) {
        out.x += v->Dx();
        out.y += v->Dy();
        out.z += v->Dz();
    };
    // The base may lie outside the array (a list grown since): only existing steps count.
    if (i > b) {
        for (int k = b + 1; k <= i; ++k)
            if (k >= 0 && Val(k))
                add(Val(k));
    } else if (i < b) {
        for (int k = b - 1; k >= i; --k)
            if (k < GetSize() && Val(k))
                add(Val(k));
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
        Val(b)->SetAbs(p.x, p.y, 0.0);
    double sx = 0.0, sy = 0.0;
    for (int i = b + 1; i < GetSize(); ++i) {
        if (!Val(i))
            continue;
        sx += Val(i)->Dx();
        sy += Val(i)->Dy();
        Val(i)->SetAbs(p.x + sx, p.y + sy, 0.0);
    }
    sx = sy = 0.0;
    for (int i = b - 1; i >= 0; --i) {
        if (!Val(i))
            continue;
        sx += Val(i)->Dx();
        sy += Val(i)->Dy();
        Val(i)->SetAbs(p.x + sx, p.y + sy, 0.0);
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
            StepBetween(*Val(i + 1), *Val(i));
    for (int i = b; i >= 1; --i)
        if (Val(i) && Val(i - 1))
            StepBetween(*Val(i - 1), *Val(i));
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
        if (CGradeVal* v = Val(i)) {
            CVectorT p(v->AbsX(), v->AbsY(), v->AbsZ(), 1.0);
            t.TransformVec(p);
            v->SetAbs(p.x, p.y, p.z);
        }
    DeltasFromAbs();
}

// Data part: id, 999. Item: 380, delta x, delta y.

void CGradeArray::StoreData(CGenFile& f) { f << m_id << OBJ_END; }

void CGradeArray::LoadData(CGenFile& f)
{
    // The stream's reader empties the array without freeing the values.
    DeleteAll();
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
    // The reader emptied and sized the array before the first value (LoadData freed
    // the old values): the values of one record go into one block made then.
    if (i == 0)
        m_streamFill = !m_block && GetSize() > 0;
    if (i == 0 && m_streamFill)
        NewBlock(GetSize());
    if (m_streamFill && i < m_blockCount) {
        m_block[i].SetDelta(dx, dy, 0.0);
        SetAt(i, &m_block[i]);
    } else {
        SetAt(i, new CGradeVal(dx, dy));
    }
    if (i + 1 >= GetSize())
        m_streamFill = false;
}
