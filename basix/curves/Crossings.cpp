#include "basix/curves/Crossings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Boxes nearer than this still meet.
constexpr double kBoxSlack = 0.0005;
// Pieces and directions smaller than this count as points.
constexpr double kTiny = 0.001;
// The subdivision stack holds at most this many pieces (two a pair).
constexpr int kStackPieces = 200;
// Links nearer than this are one crossing.
constexpr double kSamePoint = 0.033333;

double BoxGap(const CBaseSplineRect& a, const CBaseSplineRect& b)
{
    return std::max({a.xmin - b.xmax, b.xmin - a.xmax, a.ymin - b.ymax, b.ymin - a.ymax, 0.0});
}

struct PiecePair {
    CBaseSplineRect a, b;
};

}  // namespace

CBaseMinmaxRect::CBaseMinmaxRect(double x1, double y1, double x2, double y2)
    : xmin(std::min(x1, x2)), xmax(std::max(x1, x2)), ymin(std::min(y1, y2)), ymax(std::max(y1, y2))
{}

void CBaseMinmaxRect::Add_x(double x)
{
    if (x < xmin)
        xmin = x;
    else if (x > xmax)
        xmax = x;
}

void CBaseMinmaxRect::Add_y(double y)
{
    if (y < ymin)
        ymin = y;
    else if (y > ymax)
        ymax = y;
}

namespace {

// One body for both list kinds: every node from l on, with the item it holds.
template <class List>
void DeleteNodes(List* l)
{
    while (l) {
        List* after = l->next;
        delete l->item;
        delete l;
        l = after;
    }
}

template <class List>
List& CopyNode(List& to, const List& from)
{
    to.next = from.next;
    to.item = from.item;
    return to;
}

}  // namespace

CBaseMinmaxRectList::CBaseMinmaxRectList(CBaseMinmaxRectList* n, CBaseMinmaxRect* i) : next(n), item(i) {}
CBaseMinmaxRectList& CBaseMinmaxRectList::operator=(const CBaseMinmaxRectList& other)
{
    return CopyNode(*this, other);
}
void CBaseMinmaxRectList::delete_list() { DeleteNodes(this); }

CBaseSplineRectList::CBaseSplineRectList(CBaseSplineRectList* n, CBaseSplineRect* i) : next(n), item(i) {}
CBaseSplineRectList& CBaseSplineRectList::operator=(const CBaseSplineRectList& other)
{
    return CopyNode(*this, other);
}
void CBaseSplineRectList::delete_list() { DeleteNodes(this); }

CBaseSplineRect::CBaseSplineRect()
    : index(0), offset(0), t0(0), t1(0), a3(1), a2(1), a1(1), a0(1), b3(1), b2(1), b1(1), b0(1), xs(1), ys(1),
      xe(1), ye(1), kind(0), xmin(1), ymin(1), xmax(1), ymax(1)
{}

CBaseSplineRect::CBaseSplineRect(int i, double x1, double y1, double x2, double y2, double off)
    : index(i), offset(off), t0(0), t1(0), a3(0), a2(0), a1(0), a0(x1), b3(0), b2(0), b1(0), b0(y1), xs(x1),
      ys(y1), xe(x2), ye(y2), kind(0)
{
    const double L = std::hypot(x2 - x1, y2 - y1);
    t1 = L;
    if (L > kTiny) {
        a1 = (x2 - x1) / L;
        b1 = (y2 - y1) / L;
    }
    SetBox();
}

CBaseSplineRect::CBaseSplineRect(int i, double off, double from, double to, double xa3, double xa2,
                                 double xa1, double xa0, double yb3, double yb2, double yb1, double yb0)
    : index(i), offset(off), t0(from), t1(to), a3(xa3), a2(xa2), a1(xa1), a0(xa0), b3(yb3), b2(yb2), b1(yb1),
      b0(yb0), kind(1)
{
    xs = x(t0);
    ys = y(t0);
    xe = x(t1);
    ye = y(t1);
    SetBox();
}

CBaseSplineRect::CBaseSplineRect(int i, double r, double cx, double cy, double angle0, double angle1,
                                 double off)
    : index(i), offset(off), a3(cx), a2(r), a1(angle0), a0(0), b3(cy), b2(0), b1(angle1), b0(0), kind(2)
{
    if (std::fabs(r) < kTiny)
        a2 = r = 1.0;
    t0 = r * angle0;
    t1 = r * angle1;
    xs = a0 = x(t0);
    ys = b0 = y(t0);
    xe = x(t1);
    ye = y(t1);
    SetBox();
}

CBaseSplineRect::CBaseSplineRect(const CBaseSplineRect* src, int upper, double t, double px, double py)
    : CBaseSplineRect(*src)
{
    if (upper) {
        t0 = t;
        xs = px;
        ys = py;
    } else {
        t1 = t;
        xe = px;
        ye = py;
    }
    SetBox();
}

void CBaseSplineRect::SetBox()
{
    xmin = std::min(xs, xe);
    xmax = std::max(xs, xe);
    ymin = std::min(ys, ye);
    ymax = std::max(ys, ye);
}

double CBaseSplineRect::x(double t) const
{
    if (kind == 2)
        return a3 + a2 * std::cos(t / a2);
    return ((a3 * t + a2) * t + a1) * t + a0;
}

double CBaseSplineRect::y(double t) const
{
    if (kind == 2)
        return b3 + a2 * std::sin(t / a2);
    return ((b3 * t + b2) * t + b1) * t + b0;
}

int CBaseSplineRect::no_intersection(CBaseSplineRect* o) const
{
    return xmax + kBoxSlack < o->xmin || o->xmax + kBoxSlack < xmin || ymax + kBoxSlack < o->ymin ||
           o->ymax + kBoxSlack < ymin;
}

int CBaseSplineRect::no_intersection(double px, double py, double r) const
{
    return px - r > xmax || px + r < xmin || py - r > ymax || py + r < ymin;
}

double CBaseSplineRect::size() const { return std::max(xmax - xmin, ymax - ymin); }

void CBaseSplineRect::form_line_rect(double x1, double y1, double x2, double y2, double* ox1, double* oy1,
                                     double* ox2, double* oy2) const
{
    *ox1 = x1;
    *oy1 = y1;
    *ox2 = x2;
    *oy2 = y2;
    const double dx = std::fabs(x1 - x2), dy = std::fabs(y1 - y2);
    const double w = xmax - xmin, h = ymax - ymin;
    auto yAt = [&](double X) { return ((x1 - X) * y2 + (X - x2) * y1) / (x1 - x2); };
    auto xAt = [&](double Y) { return ((y1 - Y) * x2 + (Y - y2) * x1) / (y1 - y2); };
    if (dx >= dy && dx >= kTiny) {
        *ox1 = xmin - w / 2;
        *oy1 = yAt(*ox1);
        *ox2 = xmax + w / 2;
        *oy2 = yAt(*ox2);
    } else if (dy > dx && dy >= kTiny) {
        *oy1 = ymin - h / 2;
        *ox1 = xAt(*oy1);
        *oy2 = ymax + h / 2;
        *ox2 = xAt(*oy2);
    }
}

namespace {

// The search beneath intersection_list; stackPieces <= 0 lets the stack grow as it must.
class PieceSearch {
public:
    PieceSearch(int* budget, int& lastIndex, double& lastParam, double tolerance, CBaseChainLinks* links)
        : budget(budget), lastIndex(lastIndex), lastParam(lastParam), tolerance(tolerance), links(links)
    {}

    CBaseChainLinks* Run(const CBaseSplineRect& a0, const CBaseSplineRect& b0, int stackPieces,
                         int* truncated)
    {
        std::vector<PiecePair> stack;
        stack.reserve(static_cast<size_t>(stackPieces > 0 ? stackPieces / 2 : 64));
        stack.push_back({a0, b0});
        const size_t most = stackPieces > 0 ? static_cast<size_t>(stackPieces / 2) : static_cast<size_t>(-1);
        while (!stack.empty() && stack.size() < most && *budget >= 1) {
            PiecePair p = stack.back();
            stack.pop_back();
            Step(p.a, p.b, stack);
        }
        if (truncated && !stack.empty())
            *truncated = 1;
        return links;
    }

private:
    // A link already on that piece near (px, py): the pair only finds the crossing again.
    // Links are ordered by the first piece, so the one found last need not be the first.
    bool NearLinkOn(int index, double px, double py) const
    {
        for (CBaseChainLinks* l = links; l; l = l->next_link())
            if (l->get_idx2() == index && std::hypot(px - l->get_x(), py - l->get_y()) < tolerance)
                return true;
        return false;
    }

    void Record(double px, double py, const CBaseSplineRect& a, const CBaseSplineRect& b, double s1,
                double s2)
    {
        auto* link = new CBaseChainLinks(px, py, a.index, b.index, s1, s2, nullptr);
        links = link->insert_by_first_order(links);
        --*budget;
    }

    void Step(CBaseSplineRect& a, CBaseSplineRect& b, std::vector<PiecePair>& stack)
    {
        if (a.no_intersection(&b))
            return;
        if (b.index == lastIndex && std::fabs(lastParam - a.offset - a.t0) < tolerance &&
            std::fabs(lastParam - a.offset - a.t1) < tolerance && NearLinkOn(b.index, a.xs, a.ys))
            return;
        const double sizeA = a.size(), sizeB = b.size();
        if (sizeA < kTiny && sizeB < kTiny) {
            Record(a.xs, a.ys, a, b, a.t0, b.t0);
            lastIndex = b.index;
            lastParam = a.t0 + a.offset;
            return;
        }
        if (a.kind == 0 && b.kind == 0) {
            CrossStraight(a, b);
            return;
        }
        const double gap = BoxGap(a, b);
        CBaseSplineRect& big = sizeA >= sizeB ? a : b;
        const double tm = (big.t0 + big.t1) / 2;
        const double mx = big.x(tm), my = big.y(tm);
        const CBaseSplineRect lower(&big, 0, tm, mx, my), upper(&big, 1, tm, mx, my);
        for (const CBaseSplineRect* part : {&lower, &upper}) {
            const CBaseSplineRect& other = &big == &a ? b : a;
            if (BoxGap(*part, other) - kTiny > gap)
                continue;
            if (&big == &a)
                stack.push_back({*part, b});
            else
                stack.push_back({a, *part});
        }
    }

    // A point piece against a straight one: the link at the point when it lies on the line.
    void CrossPoint(const CBaseSplineRect& a, const CBaseSplineRect& b, const CBaseSplineRect& point,
                    const CBaseSplineRect& line)
    {
        const double px = point.a0, py = point.b0;
        const double xs = line.xs, ys = line.ys, xe = line.xe, ye = line.ye;
        const bool onLine = std::fabs((px - xe) * (ys - ye) - (xs - xe) * (py - ye)) < kTiny;
        if (!onLine && ((std::fabs(px - xe) >= kTiny && std::fabs(ys - ye) >= kTiny) ||
                        (std::fabs(py - ye) >= kTiny && std::fabs(xs - xe) >= kTiny)))
            return;
        Record(px, py, a, b, a.t0, b.t0);
    }

    void CrossStraight(const CBaseSplineRect& a, const CBaseSplineRect& b)
    {
        if (std::hypot(a.a1, a.b1) < kTiny) {
            CrossPoint(a, b, a, b);
            return;
        }
        if (std::hypot(b.a1, b.b1) < kTiny) {
            CrossPoint(a, b, b, a);
            return;
        }
        const double det = b.a1 * a.b1 - b.b1 * a.a1;
        if (std::fabs(det) <= kTiny) {
            // Each end on the other piece, in A's ends, then B's.
            auto onPiece = [](const CBaseSplineRect& on, double px, double py, double* along) {
                const double ux = px - on.a0, uy = py - on.b0;
                if (std::fabs(ux * on.b1 - uy * on.a1) >= kTiny)
                    return false;
                if ((px - on.xs) * on.a1 + (py - on.ys) * on.b1 <= -kTiny ||
                    (on.xe - px) * on.a1 + (on.ye - py) * on.b1 <= -kTiny)
                    return false;
                *along = on.t0 + std::hypot(px - on.xs, py - on.ys);
                return true;
            };
            double along;
            if (onPiece(b, a.xs, a.ys, &along))
                Record(a.xs, a.ys, a, b, a.t0, along);
            if (onPiece(b, a.xe, a.ye, &along))
                Record(a.xe, a.ye, a, b, a.t1, along);
            if (onPiece(a, b.xs, b.ys, &along))
                Record(b.xs, b.ys, a, b, along, b.t0);
            if (onPiece(a, b.xe, b.ye, &along))
                Record(b.xe, b.ye, a, b, along, b.t1);
            return;
        }
        const double Dx = a.a0 - b.a0, Dy = a.b0 - b.b0;
        const double ta = (Dx * b.b1 - Dy * b.a1) / det;
        const double tb = (Dx * a.b1 - Dy * a.a1) / det;
        if (ta < a.t0 || ta > a.t1 || tb < b.t0 - kTiny || tb > b.t1 + kTiny)
            return;
        Record(a.x(ta), a.y(ta), a, b, ta, tb);
        lastIndex = b.index;
        lastParam = ta + a.offset;
    }

    int* budget;
    int& lastIndex;
    double& lastParam;
    double tolerance;
    CBaseChainLinks* links;
};

}  // namespace

CBaseChainLinks* CBaseSplineRect::intersection_list(CBaseSplineRect* other, int* budget, int& lastIndex,
                                                    double& lastParam, double& tolerance,
                                                    CBaseChainLinks* links, int* truncated)
{
    if (no_intersection(other))
        return links;
    return PieceSearch(budget, lastIndex, lastParam, tolerance, links)
        .Run(*this, *other, kStackPieces, truncated);
}

// Unbounded: for a caller that must not lose a crossing once a bounded search was cut short.
CBaseChainLinks* search_pieces_unbounded(CBaseSplineRect* a, CBaseSplineRect* b, int& lastIndex,
                                         double& lastParam, double tolerance, CBaseChainLinks* links)
{
    if (a->no_intersection(b))
        return links;
    int budget = 1 << 30;
    return PieceSearch(&budget, lastIndex, lastParam, tolerance, links).Run(*a, *b, 0, nullptr);
}

CBaseChainLinks::CBaseChainLinks(double px, double py, int i1, int i2, double t1, double t2,
                                 CBaseChainLinks* before)
    : CBaseList(before), x(px), y(py), idx1(i1), idx2(i2), s1(t1), s2(t2), pp1(nullptr), pp2(nullptr)
{}

CBaseChainLinks::CBaseChainLinks(const CBaseChainLinks& o)
    : CBaseList(), x(o.x), y(o.y), idx1(o.idx1), idx2(o.idx2), s1(o.s1), s2(o.s2), pp1(o.pp1), pp2(o.pp2)
{}

CBaseChainLinks& CBaseChainLinks::operator=(const CBaseChainLinks& o)
{
    x = o.x;
    y = o.y;
    idx1 = o.idx1;
    idx2 = o.idx2;
    s1 = o.s1;
    s2 = o.s2;
    pp1 = o.pp1;
    pp2 = o.pp2;
    return *this;
}

CBaseChainLinks::~CBaseChainLinks() = default;

void CBaseChainLinks::set_link(double px, double py, int i1, int i2, double t1, double t2)
{
    x = px;
    y = py;
    idx1 = i1;
    idx2 = i2;
    s1 = t1;
    s2 = t2;
}

CBaseChainLinks* CBaseChainLinks::get_link_by_idx1(int i)
{
    for (CBaseChainLinks* l = this; l; l = l->next_link())
        if (l->idx1 == i)
            return l;
    return nullptr;
}

CBaseChainLinks* CBaseChainLinks::get_link_by_idx2(int i)
{
    for (CBaseChainLinks* l = this; l; l = l->next_link())
        if (l->idx2 == i)
            return l;
    return nullptr;
}

CBaseChainLinks* CBaseChainLinks::get_nearest_link_by_idx1(int i, CBasePointType& p)
{
    CBaseChainLinks* best = nullptr;
    double bestDist = 0;
    for (CBaseChainLinks* l = this; l; l = l->next_link()) {
        if (l->idx1 != i)
            continue;
        const double d = std::hypot(l->x - p.x, l->y - p.y);
        if (!best || d < bestDist) {
            best = l;
            bestDist = d;
        }
    }
    return best;
}

CBaseChainLinks* CBaseChainLinks::get_nearest_link_by_idx2(int i, CBasePointType& p)
{
    CBaseChainLinks* best = nullptr;
    double bestDist = 0;
    for (CBaseChainLinks* l = this; l; l = l->next_link()) {
        if (l->idx2 != i)
            continue;
        const double d = std::hypot(l->x - p.x, l->y - p.y);
        if (!best || d < bestDist) {
            best = l;
            bestDist = d;
        }
    }
    return best;
}

CBaseChainLinks* CBaseChainLinks::insert_by_first_order(CBaseChainLinks* list)
{
    if (!list) {
        disconnect();
        return this;
    }
    CBaseChainLinks* at = list;
    while (at && (at->idx1 < idx1 || (at->idx1 == idx1 && at->s1 < s1))) {
        if (!at->next_link()) {
            insert_after(at);
            return list;
        }
        at = at->next_link();
    }
    insert_befor(at);
    return at == list ? this : list;
}

void CBaseChainLinks::remove_duplicate()
{
    for (CBaseChainLinks* l = this; l; l = l->next_link()) {
        for (CBaseChainLinks* m = l->next_link(); m;) {
            CBaseChainLinks* after = m->next_link();
            if (std::hypot(m->x - l->x, m->y - l->y) < kSamePoint)
                delete m;
            m = after;
        }
    }
}

void CBaseChainLinks::AppendLink(CBaseChainLinks* other) { insert_list_befor(other); }
