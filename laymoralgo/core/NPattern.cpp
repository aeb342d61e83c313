/*
 * Turns a measured trial arrangement into piece counts and reaches, and keeps the rectangle
 * records that use them. Measure stores the edges of the trial instances, MeasureBoth derives the
 * spacing per axis from them, and SetFlatDirection and the count and reach methods work from that
 * spacing. A rectangle of a lattice kind asks its pattern for counts, exchanging the axes when it
 * is paved turned; other kinds divide by the size of one piece. Lists hold records in items and
 * the sequence of use in order, as indices into items, so sorting moves no record.
 */
#include "laymoralgo/core/NPattern.h"

#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/geometry/NTolerance.h"
#include "laymoralgo/geometry/NWork.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

NPattern& NPattern::operator=(const NPattern& o)
{
    if (this == &o)
        return *this;
    id = o.id;
    compId = o.compId;
    direction = o.direction;
    flatDirection = o.flatDirection;
    repeat = o.repeat;
    rows = o.rows;
    cols = o.cols;
    // The component is cloned because each pattern owns its own; the copy stays valid when the
    // source is destroyed.
    comp.reset(o.comp ? o.comp->Clone() : nullptr);
    m_m = o.m_m;
    xPeriod = o.xPeriod;
    xReach2 = o.xReach2;
    xReach1 = o.xReach1;
    yPeriod = o.yPeriod;
    yReach2 = o.yReach2;
    yReach1 = o.yReach1;
    return *this;
}

void NPattern::DeleteAndClear(NPattern** holder)
{
    if (!holder)
        return;
    delete *holder;
    *holder = nullptr;
}

// Matrix ids start at 1. An index outside the grid, or an unmeasured pattern, gives -1.1, the same
// value that fills unset entries.
double NPattern::At(int matrix, int i, int k) const
{
    const std::vector<double>& m = m_m[(matrix - 1) % 5];
    if (m.empty() || i < 0 || k < 0 || i >= rows || k >= cols)
        return -1.1;
    return m[i * cols + k];
}

void NPattern::SetAt(int matrix, int i, int k, double v)
{
    // rows and cols must be set beforehand, as they fix the size of the matrices made on the first
    // call.
    if (rows < 1 || cols < 1 || i < 0 || k < 0 || i >= rows || k >= cols)
        return;
    if (!IsMeasured())
        for (auto& m : m_m)
            m.assign(static_cast<size_t>(rows * cols), -1.1);
    m_m[(matrix - 1) % 5][static_cast<size_t>(i * cols + k)] = v;
}

void NPattern::Measure(const NWorld& W)
{
    const std::vector<NInst*> insts = W.GetInsts(true);
    const int n = static_cast<int>(insts.size());
    if (W.patRows != 3 && W.patCols != 3)
        return;
    rows = W.patRows;
    cols = W.patCols;
    if (W.GetMode() == 2) {
        direction = 2;
        return;
    }
    if (W.GetMode() != 4)
        return;
    direction = 4;
    if (n > 1 && insts[0]->GetComponent()) {
        compId = insts[0]->GetComponent()->itsID;
        comp.reset(insts[0]->GetComponent()->Clone());
    }
    // One instance more than the grid has cells is expected, so a 3 x 3 trial needs ten; the tenth
    // is not read in the loops below. On any other number the direction and component are already
    // set but the matrices are left as they were.
    if (n != rows * cols + 1)
        return;
    for (auto& m : m_m)
        m.assign(static_cast<size_t>(rows * cols), -1.1);
    // Edges are stored relative to the lower-left corner of the first instance, so the bottom and
    // left entries at (0, 0) are 0.
    const NPos ref = insts[0]->GetPlacedBox().MinCorner();
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < cols; ++k) {
            const NBox& b = insts[k * 3 + i]->GetPlacedBox();
            const size_t at = static_cast<size_t>(i * cols + k);
            m_m[0][at] = b.maxy - ref.y;
            m_m[1][at] = b.miny - ref.y;
            m_m[2][at] = b.maxx - ref.x;
            m_m[3][at] = b.minx - ref.x;
            m_m[4][at] = insts[i * 3 + k]->GetOrient();
        }
}

// Reads three successive pieces along one axis: down the first column for y, along the first row
// for x. Any d other than 2 means x.
void NPattern::MeasureDirection(int d)
{
    if (!IsMeasured() || rows < 3 || cols < 3)
        return;
    double t[3], b[3];
    for (int j = 0; j < 3; ++j) {
        if (d == 2) {
            t[j] = At(kTop, j, 0);
            b[j] = At(kBottom, j, 0);
        } else {
            t[j] = At(kRight, 0, j);
            b[j] = At(kLeft, 0, j);
        }
    }
    double& p = d == 2 ? yPeriod : xPeriod;
    double& r = d == 2 ? yReach2 : xReach2;
    double& s = d == 2 ? yReach1 : xReach1;
    // The period runs from the first piece's start to the third's. r is how far the second piece
    // extends past the third's start, and s is the third piece's own extent. With starts 0, 10, 18
    // and ends 12, 21, 30, p is 18, r is 3 and s is 12.
    p = b[2] - b[0];
    r = t[1] - b[2];
    s = t[2] - b[2];
}

void NPattern::MeasureBoth()
{
    MeasureDirection(3);
    MeasureDirection(2);
}

void NPattern::SetFlatDirection()
{
    // An axis is flat when the second piece of a pair does not extend past the start of the next
    // pair, so pairs do not interlock. An axis not yet measured has a reach of 0 and counts as
    // flat.
    const bool flatY = yReach2 < 0.001, flatX = xReach2 < 0.001;
    if (direction == 2 && flatY)
        flatDirection = 2;
    else if (direction == 3 && flatX)
        flatDirection = 3;
    else if (direction == 4)
        flatDirection = flatX && flatY ? 4 : flatY ? 2 : flatX ? 3 : flatDirection;
}

void NPattern::ChooseDirection(int allowance)
{
    if (allowance == 1)
        direction = 2;
    else if (allowance == 2)
        direction = 3;
}

// Directions other than 2 and 3 are left alone, so two calls in a row restore the starting state.
void NPattern::SwapDirection()
{
    if (direction == 2)
        direction = 3;
    else if (direction == 3)
        direction = 2;
}

int NPattern::CountAlong(double L) const
{
    if (direction != 2 && direction != 3)
        return -1;
    return CountAlongAxis(direction, L);
}

int NPattern::CountAlongAxis(int d, double L) const
{
    const double p = d == 2 ? yPeriod : xPeriod;
    const double r = d == 2 ? yReach2 : xReach2;
    const double s = d == 2 ? yReach1 : xReach1;
    // The 0.001 slack here and below lets a length that is short by rounding still hold the piece.
    if (L < s - 0.001)
        return 0;
    // An unmeasured lattice has no period: one piece is all it can promise.
    if (!(p > 0.001))
        return 1;
    if (L < p - 0.001)
        return 1;
    if (L < p + s - 0.001)
        return 2;
    // Whole periods are counted as pairs, then corrected. With p 18, r 3 and s 12, a length of 37
    // gives h = 2, but two pairs need 36 + 3 = 39, so h drops to 1; a single piece then ends at 12
    // + 18 = 30 and fits, giving 3.
    const double g = TolSnapInt(L / p);
    int h = static_cast<int>(std::trunc(g));
    if (L < p * h + r - 0.001)
        --h;
    return 2 * h + (s + p * h <= L + 0.001 ? 1 : 0);
}

double NPattern::ReachOf(int n) const
{
    if (direction != 2 && direction != 3)
        return 0;
    return ReachAlongAxis(direction, n);
}

double NPattern::ReachAlongAxis(int d, int n) const
{
    if (n <= 0)
        return 0;
    const double p = d == 2 ? yPeriod : xPeriod;
    const double r = d == 2 ? yReach2 : xReach2;
    const double s = d == 2 ? yReach1 : xReach1;
    // An even count ends with a full pair and an odd one with a single piece. With p 18, r 3 and s
    // 12, two pieces reach 18 + 3 = 21 and three reach 18 + 12 = 30.
    return (n / 2) * p + (n % 2 ? s : r);
}

// Takes x along the current direction and y along the other one; the second swap restores the
// direction. In a direction other than 2 and 3 both counts are -1.
NPos NPattern::CountInBoth(double x, double y)
{
    const int a = CountAlong(x);
    SwapDirection();
    const int b = CountAlong(y);
    SwapDirection();
    return NPos(a, b);
}

// n is measured in the swapped direction and m in the current one, which is restored before the
// second reach is taken.
NPos NPattern::ReachOfBoth(int n, int m)
{
    SwapDirection();
    const double a = ReachOf(n);
    SwapDirection();
    return NPos(a, ReachOf(m));
}

bool NPattern::OrientationsAllowed() const
{
    if (!comp || !IsMeasured())
        return false;
    // Orientation codes are kept as doubles beside the edges, hence the cast. The codes in the
    // first column are the ones tested.
    for (int i = 0; i < rows; ++i)
        if (!comp->IsOrientAllowed(static_cast<int>(At(kOrient, i, 0))))
            return false;
    return true;
}

NRectangle NRectangle::Free(double x, double y, double w, double h)
{
    NRectangle r;
    r.compId = 18;
    r.nx = r.ny = 1.0;
    r.x0 = x;
    r.y0 = y;
    r.w = w;
    r.h = h;
    return r;
}

// Applying this twice gives the starting kind back, so Transpose undoes itself.
int NRectangle::TurnedKind(int kind)
{
    switch (kind) {
    case 3: return 4;
    case 4: return 3;
    case 9: return 10;
    case 10: return 9;
    default: return kind;
    }
}

// The pattern keeps its learnt axes; the changed kind is what makes PavedTransposed exchange them
// later.
void NRectangle::Transpose()
{
    std::swap(x0, y0);
    std::swap(w, h);
    std::swap(nx, ny);
    kind = TurnedKind(kind);
}

bool NRectangle::PavedTransposed() const
{
    // The component's direction is used, not the pattern's, with 1 assumed when there is no
    // component. Kind 10 is transposed for direction 1, other kinds for direction 2, so a turned
    // block of a lattice learnt turned is not transposed again.
    const int dir = pattern && pattern->GetComp() ? pattern->GetComp()->direction : 1;
    return kind == 10 ? dir == 1 : dir == 2;
}

bool NRectangle::PavedOrientsAllowed() const
{
    const NComp* c = pattern ? pattern->GetComp() : nullptr;
    if (!c)
        return true;
    // Cell orientations are those of unturned paving, so a transposed record has to convert them
    // before asking the component.
    const bool turned = PavedTransposed();
    // Repeat codes alternate orientations over up to four copies each way.
    for (int l = 0; l < 4; ++l)
        for (int m = 0; m < 4; ++m) {
            const int o = pattern->CellOrient(l, m);
            if (!c->IsOrientAllowed(turned ? OrientTurnBack(o) : o))
                return false;
        }
    return true;
}

NVec2 NRectangle::CountInSize(const NVec2& size) const
{
    if (IsLatticeKind() && pattern) {
        const bool t = PavedTransposed();
        // Axis 3 is x and 2 is y. When paved transposed, the lattice's y spacing runs along x, so
        // the two are exchanged; SizeOfCounts must use the same mapping to agree.
        return NVec2(pattern->CountAlongAxis(t ? 2 : 3, size.x), pattern->CountAlongAxis(t ? 3 : 2, size.y));
    }
    return Snapped(Divided(size, NVec2(w, h)));
}

NVec2 NRectangle::SizeOfCounts(int n, int m) const
{
    if (IsLatticeKind() && pattern) {
        const bool t = PavedTransposed();
        return NVec2(pattern->ReachAlongAxis(t ? 2 : 3, n), pattern->ReachAlongAxis(t ? 3 : 2, m));
    }
    return NVec2(n * w, m * h);
}

// Changes one side at most: when both are zero, w gets the value and h stays 0.
void NRectangle::SetZeroSide(double value)
{
    if (TolEqual(w, 0))
        w = value;
    else if (TolEqual(h, 0))
        h = value;
}

bool NRectangle::Inside(const NRectangle& o) const
{
    return TolNotAbove(o.x0, x0) && TolNotAbove(o.y0, y0) && TolNotAbove(x0 + w, o.x0 + o.w) &&
           TolNotAbove(y0 + h, o.y0 + o.h);
}

NRectangleList::NRectangleList(const NRectangle& r)
{
    Add(r);
    // A list started from a free rectangle, main or not, takes the free rectangle status; other
    // kinds give ordinary.
    kind = (r.kind == 5 || r.kind == 6) ? 4 : 0;
}

void NRectangleList::Add(const NRectangle& r)
{
    // The index is pushed before the record, while Count() is still the position the record will
    // take.
    order.push_back(Count());
    items.push_back(r);
    total += r.quantity;
}

void NRectangleList::Append(const NRectangleList& other)
{
    // Taken before the insertion, since the other list's indices must move up by the old count:
    // its index 0 becomes 3 in a list that held three records.
    const int base = Count();
    items.insert(items.end(), other.items.begin(), other.items.end());
    for (int o : other.order)
        order.push_back(o + base);
    total += other.total;
    kind = other.kind;
}

void NRectangleList::Translate(double dx, double dy)
{
    for (NRectangle& r : items) {
        r.x0 += dx;
        r.y0 += dy;
    }
}

NRectangleList NRectangleList::Thickened(double value) const
{
    NRectangleList c(*this);
    // The copy's status is set anew: empty or ordinary, whatever this list had.
    c.kind = c.IsEmpty() ? 2 : 0;
    for (NRectangle& r : c.items)
        r.SetZeroSide(value);
    return c;
}

// Goes back to the order of insertion. order must hold one valid index per record, as sorting and
// InOrder rely on it.
void NRectangleList::ResetOrder()
{
    order.resize(items.size());
    for (int i = 0; i < Count(); ++i)
        order[static_cast<size_t>(i)] = i;
}

void NRectangleList::Sort(int mode)
{
    // Half the mode picks the measure and its lowest bit the sense: mode 3 is the shorter side,
    // smallest first.
    auto key = [mode](const NRectangle& r) {
        switch (mode / 2) {
        case 0: return r.Area();
        case 1: return std::min(r.w, r.h);
        default: return std::max(r.w, r.h);
        }
    };
    if (mode == 6) {
        // B (later) goes before A when the rule says so; a stable insertion sort.
        auto before = [](const NRectangle& b, const NRectangle& a) {
            if ((b.quantity > 0) != (a.quantity > 0))
                return b.quantity > 0;
            // Comparing by a factor of three is not transitive: of areas 1, 2 and 4 only 4 against
            // 1 is decided here. A standard sort needs a consistent ordering, which is why mode 6
            // has its own insertion loop.
            if (b.Area() > 3 * a.Area())
                return true;
            if (a.Area() > 3 * b.Area())
                return false;
            auto passes = [&a](const NRectangle& r) {
                // Both records are tried in a square of a's trial side, so SetTrialSide should
                // have given the list one value; the default is negative. A record passes when at
                // least one piece fits along an axis and neither count exceeds its quantity.
                const NVec2 c = r.CountInSize(NVec2(a.trialSide, a.trialSide));
                return (c.x > 0 || c.y > 0) && c.x <= r.quantity && c.y <= r.quantity;
            };
            const bool pa = passes(a), pb = passes(b);
            if (pa != pb)
                return pb;
            // The margin makes equal shorter sides answer true, so the later of two such records
            // moves ahead.
            return std::min(b.w, b.h) + 0.0001 > std::min(a.w, a.h);
        };
        for (size_t i = 1; i < order.size(); ++i)
            for (size_t j = i; j > 0 && before(items[static_cast<size_t>(order[j])],
                                               items[static_cast<size_t>(order[j - 1])]);
                 --j)
                std::swap(order[j], order[j - 1]);
        return;
    }
    const bool largestFirst = mode % 2 == 0;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const double ka = key(items[static_cast<size_t>(a)]), kb = key(items[static_cast<size_t>(b)]);
        return largestFirst ? TolBelow(kb, ka) : TolBelow(ka, kb);
    });
}

// Moves the first unfilled main rectangle to the end of the order, so it is taken last; the rest
// keep their sequence.
void NRectangleList::MoveMainToEnd()
{
    for (size_t i = 0; i < order.size(); ++i) {
        const NRectangle& r = items[static_cast<size_t>(order[i])];
        if (r.kind == 6 && r.skip == 0) {
            const int o = order[i];
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(i));
            order.push_back(o);
            return;
        }
    }
}

// Marks one record, the first in order whose height matches within tolerance.
void NRectangleList::MarkMain(double height)
{
    for (int o : order)
        if (TolEqual(items[static_cast<size_t>(o)].h, height)) {
            items[static_cast<size_t>(o)].kind = 6;
            return;
        }
}

void NRectangleList::SetKind(int k)
{
    if (k != 6) {
        for (NRectangle& r : items)
            r.kind = k;
        return;
    }
    // Kind 6 is spread rather than set: records exactly as high as the first one already marked
    // become main too. Without a marked record, as before MarkMain, nothing changes.
    const NRectangle* main = nullptr;
    for (const NRectangle& r : items)
        if (r.kind == 6) {
            main = &r;
            break;
        }
    if (!main)
        return;
    const double h = main->h;
    for (NRectangle& r : items)
        if (r.h == h)
            r.kind = 6;
}

void NRectangleList::SetTrialSide(double value)
{
    for (NRectangle& r : items)
        r.trialSide = value;
}

// Adds up the records afresh, which matters after quantities were edited directly, since total is
// kept up only by Add and Append.
int NRectangleList::SumOfQuantities() const
{
    int t = 0;
    for (const NRectangle& r : items)
        t += r.quantity;
    return t;
}

// The weight is the position in items, not in order, raised to the power. Areas 10 and 20 with
// power 1 give 1 * 10 + 2 * 20 = 50; power 0 gives the plain sum.
double NRectangleList::WeightedArea(double power) const
{
    double a = 0;
    for (int i = 0; i < Count(); ++i)
        a += std::pow(i + 1, power) * items[static_cast<size_t>(i)].Area();
    return a;
}

void NRectangleList::TurnAll()
{
    for (NRectangle& r : items)
        r.Transpose();
}

void NFillResult::Merge(const NFillResult& other)
{
    // Lists are joined slot by slot, so blocks stay with blocks. With counts 1 and 3, slot 0 is
    // appended to and slots 1 and 2 are copied. count must change after the loop, which tests the
    // old value.
    for (int i = 0; i < 5; ++i) {
        if (i < count && i < other.count)
            lists[i].Append(other.lists[i]);
        else if (i < other.count)
            lists[i] = other.lists[i];
    }
    count = std::max(count, other.count);
    total += other.total;
}

// The start and the result are positions in items, not in order. An empty list gives -2 even for
// start 0.
int NRectangleList::Find(int id, int start) const
{
    if (start < 0 || start >= Count())
        return -2;
    for (int i = start; i < Count(); ++i)
        if (items[static_cast<size_t>(i)].compId == id)
            return i;
    return -1;
}

bool NRectangle::IsZeroSize() const { return TolEqual(w, 0) || TolEqual(h, 0); }

double NRectangle::CoveredArea(const NRectangle& a, const NRectangle& b)
{
    const auto over = [](const NRectangle& p, const NRectangle& q) {
        // q starts inside p and reaches beyond it on both axes.
        return p.x0 <= q.x0 && q.x0 < p.x0 + p.w && p.y0 <= q.y0 && q.y0 < p.y0 + p.h &&
               q.x0 + q.w >= p.x0 + p.w && q.y0 + q.h >= p.y0 + p.h;
    };
    // Boxes that merely touch are no match, because the corner test is strict at the far edges.
    const NRectangle* p = over(a, b) ? &a : over(b, a) ? &b : nullptr;
    if (!p)
        return -1.0;
    const NRectangle& q = p == &a ? b : a;
    // The shared part is counted in both areas, so it is taken off once. A 4 x 3 box at (0, 0) and
    // a 5 x 4 box at (3, 1) share 1 * 2, giving 12 + 20 - 2 = 30.
    const double shared = (p->x0 + p->w - q.x0) * (p->y0 + p->h - q.y0);
    return a.Area() + b.Area() - shared;
}

NRectangleList NRectangleList::Concat(const NRectangleList& other) const
{
    NRectangleList r(*this);
    r.Append(other);
    return r;
}

NRectangleList NRectangleList::CopyPlus(const NRectangle& item) const
{
    NRectangleList r(*this);
    r.Add(item);
    return r;
}

NFillResult NFillResult::Combined(const NFillResult& other) const
{
    NFillResult r(*this);
    r.Merge(other);
    return r;
}
