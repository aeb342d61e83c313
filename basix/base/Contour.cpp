#include "basix/base/Contour.h"

#include <new>

CBaseCont::CBaseCont() : closed(1) {}

CBaseCont::CBaseCont(CBaseCont& other, int bNoNotches, int bNoImps) : closed(other.closed)
{
    append_points_to_element(other, bNoNotches, bNoImps);
}

CBaseCont::CBaseCont(CBaseCont& other) : CBaseCont(other, 0, 0) {}

CBaseCont::~CBaseCont()
{
    SetChanged();
    RemoveAllDel();
}

void CBaseCont::SetChanged()
{
    mainChains.RemoveAll();
    parChains.RemoveAll();
}

CBaseChain* CBaseCont::GetChain(int n)
{
    if (GetSize() < 2)
        return nullptr;
    CBasePoint* p0 = (*this)[0];
    const bool par = n < 0;
    const int size = par ? -n - 1 : n;
    if (size >= (par ? p0->GetParSizesNum() : p0->GetSizesNum()))
        return nullptr;
    CBaseChainArray& chains = par ? parChains : mainChains;
    if (chains.GetSize() <= size)
        chains.CBasePtrArray::SetSize(size + 1, -1);
    CBaseChain* chain = static_cast<CBaseChain*>(chains.CBasePtrArray::GetAt(size));
    if (!chain) {
        CBasePoint* end = (par || closed) ? p0 : get_last_point();
        chain = new CBaseChain(this, p0, end, size, par ? 1 : 0);
        chains.SetAt(size, chain);
    }
    return chain;
}

void CBaseCont::SetClosed(int flag)
{
    closed = flag;
    SetChanged();
}

CBasePoint* CBaseCont::get_first_point() const { return GetSize() > 0 ? (*this)[0] : nullptr; }
CBasePoint* CBaseCont::get_last_point() const { return GetSize() > 0 ? (*this)[GetSize() - 1] : nullptr; }

CBasePoint* CBaseCont::get_point_by_num(int i) const
{
    if (i < 0 || i >= GetSize())
        return nullptr;
    return (*this)[i];
}

CBasePoint* CBaseCont::get_next_point(CBasePoint* p) const
{
    const int n = GetSize();
    if (!p || n == 0 || p->get_idx() < 0 || p->get_idx() >= n)
        return nullptr;
    return (*this)[(p->get_idx() + 1) % n];
}

CBasePoint* CBaseCont::get_prev_point(CBasePoint* p) const
{
    const int n = GetSize();
    if (!p || n == 0 || p->get_idx() < 0 || p->get_idx() >= n)
        return nullptr;
    return (*this)[(p->get_idx() + n - 1) % n];
}

CBasePoint* CBaseCont::get_next_grade(CBasePoint* p) const
{
    for (CBasePoint* q = get_next_point(p); q && q != p; q = get_next_point(q))
        if (q->get_grade())
            return q;
    return nullptr;
}

CBasePoint* CBaseCont::get_prev_grade(CBasePoint* p) const
{
    for (CBasePoint* q = get_prev_point(p); q && q != p; q = get_prev_point(q))
        if (q->get_grade())
            return q;
    return nullptr;
}

CBasePoint* CBaseCont::append_point(CBasePoint* p, int bNoNotches, int bNoImps)
{
    if (!p)
        return nullptr;
    CBasePoint* copy = new (std::nothrow) CBasePoint(*p, bNoNotches, bNoImps);
    if (!copy)
        return nullptr;
    Add(copy);
    SetChanged();
    return copy;
}

CBasePoint* CBaseCont::append_point(int i, CBasePoint* p, int bNoNotches, int bNoImps)
{
    if (!p)
        return nullptr;
    CBasePoint* copy = new (std::nothrow) CBasePoint(*p, bNoNotches, bNoImps);
    if (!copy)
        return nullptr;
    const int at = i + 1 < 0 ? 0 : (i + 1 > GetSize() ? GetSize() : i + 1);
    InsertAt(at, copy);
    SetChanged();
    return copy;
}

CBasePoint* CBaseCont::append_point(CBasePoint* p, CBasePoint* after, int bNoNotches, int bNoImps)
{
    if (!after || after->get_idx() < 0)
        return append_point(p, bNoNotches, bNoImps);
    return append_point(after->get_idx(), p, bNoNotches, bNoImps);
}

void CBaseCont::append_points_to_element(const CBaseCont& other, int bNoNotches, int bNoImps)
{
    const int n = other.GetSize();
    for (int i = 0; i < n; ++i)
        append_point(other[i], bNoNotches, bNoImps);
}
