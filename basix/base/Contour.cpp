/*
 * Implements a contour as an owning, cyclic list of points plus a lazily built cache of chains,
 * one per size in the main and Par sets. Editing methods copy points in, renumber them and call
 * SetChanged, after which GetChain builds chains anew on request. Bounding boxes and
 * nearest-segment searches work on those chains, whereas neighbour walks, orientation and seam
 * sides work on the points directly. Code that alters a point's position from outside must call
 * SetChanged itself, or the cached chains stay as they were.
 */
#include "basix/base/Contour.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "basix/base/Implements.h"
#include "basix/base/PlaneGeometry.h"

CBaseCont::CBaseCont() : closed(1) {}

CBaseCont::CBaseCont(CBaseCont& other, int bNoNotches, int bNoImps) : closed(other.closed)
{
    append_points_to_element(other, bNoNotches, bNoImps);
}

CBaseCont::CBaseCont(CBaseCont& other) : CBaseCont(other, 0, 0) {}

CBaseCont::~CBaseCont()
{
    // The chains were built from pointers to the points, so they are dropped before the points go.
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
    // Par sizes are coded as -1 - size so that size 0 has a code of its own: -1 means Par size 0
    // and -3 means Par size 2.
    const int size = par ? -n - 1 : n;
    if (size >= (par ? p0->GetParSizesNum() : p0->GetSizesNum()))
        return nullptr;
    CBaseChainArray& chains = par ? parChains : mainChains;
    // Growing leaves null in the slots of sizes nobody has asked for yet; they are built when
    // their turn comes.
    if (chains.GetSize() <= size)
        chains.CBasePtrArray::SetSize(size + 1, -1);
    CBaseChain* chain = static_cast<CBaseChain*>(chains.CBasePtrArray::GetAt(size));
    if (!chain) {
        // A chain that ends at its own start point runs all the way round; just the main chains of
        // an open contour stop at the last point.
        CBasePoint* end = (par || closed) ? p0 : get_last_point();
        chain = new CBaseChain(this, p0, end, size, par ? 1 : 0);
        chains.SetAt(size, chain);
    }
    return chain;
}

void CBaseCont::find_minmax(int bAllSizes, double* minX, double* minY, double* maxX, double* maxY, int bPar)
{
    if (GetSize() == 0) {
        *minX = *minY = *maxX = *maxY = 0.0;
        return;
    }
    *minX = *minY = 1e35;
    *maxX = *maxY = -1e35;
    CBasePoint* p0 = (*this)[0];
    // Widens the box by one set: sizes 0 to n - 1, or the single size base when bAllSizes is 0.
    auto set = [&](int n, int base, int par) {
        if (bAllSizes)
            find_minmaxSizeSet(0, n, *minX, *minY, *maxX, *maxY, par);
        else
            find_minmaxSizeSet(base, base + 1, *minX, *minY, *maxX, *maxY, par);
    };
    set(p0->GetSizesNum(), p0->GetBaseSize(), 0);
    if (bPar)
        set(p0->GetParSizesNum(), p0->GetParBaseSize(), 1);
}

void CBaseCont::find_minmaxSizeSet(int from, int to, double& minX, double& minY, double& maxX, double& maxY,
                                   int bPar)
{
    if (GetSize() == 0 || from >= to)
        return;
    for (int s = from; s < to; ++s) {
        CBaseChain* chain = GetChain(bPar ? -1 - s : s);
        // A size without a chain leaves the box as it is.
        if (!chain)
            continue;
        double x0, y0, x1, y1;
        chain->get_chain_min_max(&x0, &y0, &x1, &y1);
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
        maxX = std::max(maxX, x1);
        maxY = std::max(maxY, y1);
    }
}

void CBaseCont::SetClosed(int flag)
{
    closed = flag;
    // The end point of a main chain depends on the flag, so chains built under the old one can't
    // be kept.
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
    // Adding n before subtracting keeps the operand from going negative: of 5 points, index 0
    // gives 4.
    return (*this)[(p->get_idx() + n - 1) % n];
}

CBasePoint* CBaseCont::get_next_grade(CBasePoint* p) const
{
    // The walk ends when it is back at p, so null comes out when p is the only grade point, and
    // also when p has no valid index.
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
    // The contour stores a copy it owns, and p stays with the caller.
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
    // The copy goes behind slot i; -1 puts it first, and a value out of range is clamped to the
    // nearer end.
    const int at = i + 1 < 0 ? 0 : (i + 1 > GetSize() ? GetSize() : i + 1);
    InsertAt(at, copy);
    SetChanged();
    return copy;
}

CBasePoint* CBaseCont::append_point(CBasePoint* p, CBasePoint* after, int bNoNotches, int bNoImps)
{
    // Without a usable neighbour the point goes to the end.
    if (!after || after->get_idx() < 0)
        return append_point(p, bNoNotches, bNoImps);
    return append_point(after->get_idx(), p, bNoNotches, bNoImps);
}

void CBaseCont::append_points_to_element(const CBaseCont& other, int bNoNotches, int bNoImps)
{
    // The count is fixed before the loop, so appending a contour to itself doubles it and then
    // stops.
    const int n = other.GetSize();
    for (int i = 0; i < n; ++i)
        append_point(other[i], bNoNotches, bNoImps);
}

void CBaseCont::CopyChains(const CBaseCont& other)
{
    for (int set = 0; set < 2; ++set) {
        const CBaseChainArray& from = set ? other.parChains : other.mainChains;
        CBaseChainArray& to = set ? parChains : mainChains;
        for (int i = 0; i < from.GetSize(); ++i) {
            auto* c = static_cast<CBaseChain*>(from.CBasePtrArray::GetAt(i));
            if (c) {
                to.Add(new CBaseChain(*c));
            } else {
                // The null keeps slot numbers equal to size numbers. Since copies are appended,
                // that holds when this contour's caches are empty beforehand.
                to.CBasePtrArray::Add(nullptr);
            }
        }
    }
}

void CBaseCont::update_grading()
{
    const int n = GetSize();
    if (n < 2)
        return;
    CBasePoint* p0 = (*this)[0];
    const int sizes = p0->GetSizesNum(), base = p0->GetBaseSize();
    const int parSizes = p0->GetParSizesNum(), parBase = p0->GetParBaseSize();
    std::vector<int> grades;
    for (int i = 0; i < n; ++i)
        if ((*this)[i]->GetIsGradePoint())
            grades.push_back(i);
    // With no grade point every other size falls onto the base size, as all offsets become 0; with
    // a single one the whole contour shifts along with it.
    if (grades.size() <= 1) {
        CBasePoint* g = grades.empty() ? nullptr : (*this)[grades[0]];
        for (int i = 0; i < n; ++i) {
            CBasePoint* p = (*this)[i];
            if (p == g)
                continue;
            for (int s = 0; s < sizes; ++s) {
                // The base size is the reference the offsets are measured from, so it is left
                // alone.
                if (s == base)
                    continue;
                p->set_dx(s, g ? g->get_dx(s) : 0.0);
                p->set_dy(s, g ? g->get_dy(s) : 0.0);
            }
            for (int s = 0; s < parSizes; ++s) {
                if (s == parBase)
                    continue;
                p->GetParData().SetDX(s, g ? g->GetParData().GetDX(s) : 0.0);
                p->GetParData().SetDY(s, g ? g->GetParData().GetDY(s) : 0.0);
            }
        }
        SetChanged();
        return;
    }
    for (size_t k = 0; k < grades.size(); ++k) {
        CBasePoint* g1 = (*this)[grades[k]];
        // The modulo closes the ring, so the points behind the last grade point are placed between
        // it and the first.
        CBasePoint* g2 = (*this)[grades[(k + 1) % grades.size()]];
        const double L0 = std::hypot(g2->get_x() - g1->get_x(), g2->get_y() - g1->get_y());
        const double A0 = std::atan2(g2->get_y() - g1->get_y(), g2->get_x() - g1->get_x());
        for (CBasePoint* p = get_next_point(g1); p && p != g2; p = get_next_point(p)) {
            const double Lp = std::hypot(p->get_x() - g1->get_x(), p->get_y() - g1->get_y());
            const double Ap = std::atan2(p->get_y() - g1->get_y(), p->get_x() - g1->get_x());
            for (int s = 0; s < sizes; ++s) {
                if (s == base)
                    continue;
                const double gx = g1->Get_x(s, 0), gy = g1->Get_y(s, 0);
                double px = gx, py = gy;
                const double Ls = std::hypot(g2->Get_x(s, 0) - gx, g2->Get_y(s, 0) - gy);
                // L0 is a divisor, and the angle of a very short distance means nothing; in those
                // cases the point takes the place of g1 in this size.
                if (L0 >= kBaseTolerance && Lp >= kBaseTolerance && Ls >= kBaseTolerance) {
                    // The point keeps its share of the distance and its angle to the line g1-g2.
                    // With g1 at (0, 0), g2 at (10, 0) and p at (5, 0), a size that puts g2 at (0,
                    // 20) has Ls = 20 and a quarter turn, so p lands at (0, 10).
                    const double As = std::atan2(g2->Get_y(s, 0) - gy, g2->Get_x(s, 0) - gx);
                    px = gx + (Ls * Lp / L0) * std::cos(As + Ap - A0);
                    py = gy + (Ls * Lp / L0) * std::sin(As + Ap - A0);
                }
                p->Set_x(s, px, 0);
                p->Set_y(s, py, 0);
            }
        }
    }
    SetChanged();
}

void CBaseCont::del_point(CBasePoint* p, int bSkipImplements)
{
    // Comparing the slot with p keeps a point of another contour from removing the one here with
    // the same index.
    if (!p || p->get_idx() < 0 || p->get_idx() >= GetSize() || (*this)[p->get_idx()] != p)
        return;
    // An implement hung on any point may cover p, so all lists are searched, and this happens
    // while p still has its place in the contour.
    if (!bSkipImplements)
        for (int i = 0; i < GetSize(); ++i) {
            CBasePoint* owner = (*this)[i];
            for (CBaseImpList* e = owner->get_imp(); e; e = e->get_next_imp())
                if (e->is_point_in_imp(p, owner, this, 0, nullptr))
                    e->decrease_point_number(1);
        }
    SetChanged();
    RemoveAt(p->get_idx(), 1);
    delete p;
    // Fewer than 3 points enclose no area, so the contour opens.
    if (closed && GetSize() < 3)
        closed = 0;
}

void CBaseCont::shift_begin(CBasePoint* p)
{
    if (!p || p->get_idx() <= 0 || p->get_idx() >= GetSize())
        return;
    const int n = GetSize(), at = p->get_idx();
    // The new order is gathered first, because emptying the array releases its slots.
    std::vector<CBasePoint*> order;
    for (int i = 0; i < n; ++i)
        order.push_back((*this)[(at + i) % n]);
    // The base version drops the slots and leaves the point objects alive; Add then puts them back
    // in the new order.
    CBasePtrArray::RemoveAll();
    for (CBasePoint* q : order)
        Add(q);
    SetChanged();
}

int CBaseCont::is_between(int a, int b, int c) const
{
    const int n = GetSize();
    // Positions before a are lifted by n so that the range reads straight on. With n = 10, a = 8
    // and b = 2, the end becomes 12: c = 1 counts as 11 and is inside, c = 5 counts as 15 and is
    // not. Both ends belong to the range, and a equal to b spans the whole ring.
    const int bb = b <= a ? b + n : b;
    const int cc = c < a ? c + n : c;
    return cc <= bb ? 1 : 0;
}

int CBaseCont::is_between(CBasePoint* a, CBasePoint* b, CBasePoint* c) const
{
    if (!a || !b || !c)
        return 0;
    return is_between(a->get_idx(), b->get_idx(), c->get_idx());
}

int CBaseCont::get_chain_point_number(CBasePoint* p1, CBasePoint* p2, int bGradeOnly) const
{
    const int n = GetSize();
    if (!p1 || !p2 || n == 0)
        return 0;
    // Both ends count: from index 3 to index 1 of 5 points the result is 4, for 3, 4, 0 and 1.
    if (!bGradeOnly)
        return (p2->get_idx() - p1->get_idx() + n) % n + 1;
    int count = 0;
    for (CBasePoint* q = p1;; q = get_next_point(q)) {
        if (q->get_grade())
            ++count;
        if (q == p2 || !q)
            break;
        // Stops after one full lap even if p2 never turned up.
        if (get_next_point(q) == p1)
            break;
    }
    return count;
}

int CBaseCont::is_clockwise() const
{
    const int n = GetSize();
    if (n < 3)
        return 1;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const CBasePoint* a = (*this)[i];
        const CBasePoint* b = (*this)[(i + 1) % n];
        // Sums twice the signed area, positive for clockwise with y pointing up: the square (0,
        // 0), (0, 1), (1, 1), (1, 0) gives 2. An outline of no area gives 0 and counts as
        // clockwise.
        sum += (b->get_x() - a->get_x()) * (a->get_y() + b->get_y());
    }
    return sum >= 0.0 ? 1 : 0;
}

int CBaseCont::create_seam_sgn()
{
    int side = 0;
    for (int i = 0; i < GetSize() && side == 0; ++i) {
        const CBasePoint* p = (*this)[i];
        // A seam of practically no width has no side of its own, so seam_nx decides if seam_var_nx
        // is set: 0.0005 with a seam_nx of -5 gives side -1.
        const double w =
            (std::fabs(p->get_seam()) < 0.001 && p->get_seam_var_nx()) ? p->get_seam_nx() : p->get_seam();
        if (w > 0.001)
            side = 1;
        else if (w < -0.001)
            side = -1;
    }
    // No width reaches beyond 0.001 either way, so there is no side to impose and nothing is
    // changed.
    if (side == 0)
        return 0;
    for (int i = 0; i < GetSize(); ++i) {
        CBasePoint* p = (*this)[i];
        if (p->get_seam() * side < 0.0) {
            p->set_seam(-p->get_seam());
            if (p->get_seam_var_nx() && p->get_seam_nx() * side < 0.0)
                p->set_seam_nx(-p->get_seam_nx());
        }
    }
    return side;
}

CBasePoint* CBaseCont::find_segment(double x, double y, double* pDist, CBaseChain* chain, int flag)
{
    if (GetSize() < 2)
        return nullptr;
    // Without a chain from the caller, the search runs on the base size.
    CBaseChain* c = chain ? chain : GetChain((*this)[0]->GetBaseSize());
    if (!c)
        return nullptr;
    int segment = 0;
    const double d = c->dist_point_to_chain(x, y, &segment, nullptr, nullptr, flag);
    if (pDist)
        *pDist = d;
    const int n = GetSize();
    // The segment number counts from the chain's first point, so it is turned into a contour
    // index; the second modulo brings negative sums into range, as -1 of 5 points becomes 4.
    const int startIndex = ((c->get_first_index() + segment) % n + n) % n;
    CBasePoint* p = (*this)[startIndex];
    for (CBasePoint* q = get_next_point(p); q; q = get_next_point(p)) {
        if (std::hypot(q->get_x() - p->get_x(), q->get_y() - p->get_y()) > 0.001)
            break;
        p = q;
        // When all points coincide, the walk comes back to its start and must end there.
        if (p->get_idx() == startIndex)
            break;
    }
    return p;
}
