/*
 * Keeps a chain's points in parallel arrays and measures lengths and areas, building spline images
 * and pieces only when asked. Raw indexes count stored points; logical ones count from first and
 * wrap, with Raw converting them. Measuring goes from len and area through is_curved_segment to
 * GetSingleSec, which fills a cache the chain owns. Edits to points, marks or closure call
 * ClearArcList, so a pointer from GetImage or GetSingleSec dies at the next such edit.
 * CBaseChainArray uses a chain's arrayIndex as its mark of ownership, so slot changes and
 * renumbering have to go together.
 */
#include "basix/curves/Chain.h"

#include <algorithm>
#include <cmath>

#include "basix/base/Contour.h"
#include "basix/base/PlaneGeometry.h"
#include "basix/curves/Spline.h"

namespace {

// A chord shorter than this has no length.
constexpr double kNoLength = 0.0133332;

void DeleteImages(BaseArcList* l)
{
    while (l) {
        BaseArcList* next = l->next;
        delete l->image;
        delete l;
        l = next;
    }
}

void DeletePieces(BaseSSlist* l)
{
    while (l) {
        BaseSSlist* next = l->next;
        delete l->spline;
        delete l;
        l = next;
    }
}

}  // namespace

// Null or empty coordinates leave n at 0 and last at -1, so get_num() gives 0. Null marks or flags
// read as 0, and a mark of 0 makes the point a corner.
CBaseChain::CBaseChain(const double* px, const double* py, int count, int isClosed, int* m, unsigned char* f)
    : arrayIndex(-1), imageCache(nullptr), pieceCache(nullptr), n(0), closed(isClosed), first(0), last(-1)
{
    if (count < 1 || !px || !py)
        return;
    n = count;
    x.assign(px, px + n);
    y.assign(py, py + n);
    marks.assign(static_cast<size_t>(n), 0);
    flags.assign(static_cast<size_t>(n), 0);
    attrs.assign(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        if (m)
            marks[i] = m[i];
        if (f)
            flags[i] = f[i];
    }
    last = n - 1;
}

// Widens the stretch from p1 to p2 until both ends are corners, because spline images run from
// corner to corner. s and f are the widened ends, e the requested end. When the widening meets
// itself, the whole contour is stored from its own first point, and first and last only mark where
// p1 and e lie in it. A null p2 counts as p1 and also gives the whole, closed contour.
CBaseChain::CBaseChain(CBaseCont* contour, CBasePoint* p1, CBasePoint* p2, int size, int bPar)
    : arrayIndex(-1), imageCache(nullptr), pieceCache(nullptr), n(0), closed(0), first(0), last(-1)
{
    if (!contour || !p1 || contour->GetSize() == 0)
        return;
    CBasePoint* e = p2 ? p2 : p1;
    if (p2 == p1)
        closed = 1;
    auto curve = [](CBasePoint* p) { return p->get_splined() != 0; };
    bool whole = false;
    CBasePoint* s = p1;
    if (curve(p1)) {
        if (e == p1) {
            whole = true;
        } else {
            CBasePoint* q = contour->get_prev_point(p1);
            // Walks back from a curve point p1 to the nearest corner. Coming round to p1, or
            // reaching p2 first, leaves no corner outside the stretch to start from, so the whole
            // contour is taken.
            for (;;) {
                if (!q || q == p1 || q == e) {
                    whole = true;
                    break;
                }
                if (!curve(q)) {
                    s = q;
                    break;
                }
                q = contour->get_prev_point(q);
            }
        }
    }
    CBasePoint* f = e;
    if (!whole) {
        if (e == s) {
            whole = true;
        } else if (curve(e)) {
            CBasePoint* q = contour->get_next_point(e);
            // The same walk forward from a curve point p2. Arriving at s means the widened stretch
            // goes all the way round.
            for (;;) {
                if (!q || q == e) {
                    f = e;
                    break;
                }
                if (q == s) {
                    closed = 1;
                    f = s;
                    break;
                }
                if (!curve(q)) {
                    f = q;
                    break;
                }
                q = contour->get_next_point(q);
            }
            if (f == s)
                whole = true;
        }
    }
    if (whole) {
        s = contour->get_first_point();
        f = contour->get_prev_point(s);
        closed = 1;
    }
    int k = 0;
    for (CBasePoint* q = s;; q = contour->get_next_point(q)) {
        double qx, qy;
        q->get_one_point(size, &qx, &qy, bPar);
        x.push_back(qx);
        y.push_back(qy);
        marks.push_back(q->get_splined());
        flags.push_back(q->get_grade() ? 1 : 0);
        attrs.push_back(0.0);
        // Points taken in before p1 get raw indexes below first. With a corner and one curve point
        // ahead of p1, first is 2 and logical point 0 is still p1.
        if (q == p1)
            first = k;
        if (q == e)
            last = k;
        ++k;
        // The count ends the walk even if f is never met.
        if (q == f || k > contour->GetSize())
            break;
    }
    n = k;
    if (last < 0)
        last = n - 1;
}

// pieceAt is rebuilt instead of copied, because the other chain's table points at pieces which
// that chain deletes. The copy starts with arrayIndex -1, owned by no array.
CBaseChain::CBaseChain(const CBaseChain& other)
    : arrayIndex(-1), x(other.x), y(other.y), marks(other.marks),
      imageCache(BaseArcList::CopyList(other.imageCache)), pieceCache(BaseSSlist::CopyList(other.pieceCache)),
      n(other.n), closed(other.closed), first(other.first), last(other.last), flags(other.flags),
      attrs(other.attrs)
{
    IndexPieces();
}

// arrayIndex is left alone, so the target stays in the array slot it had. The old lists are freed
// before their heads are overwritten.
CBaseChain& CBaseChain::operator=(const CBaseChain& other)
{
    if (this == &other)
        return *this;
    ClearArcList();
    x = other.x;
    y = other.y;
    marks = other.marks;
    flags = other.flags;
    attrs = other.attrs;
    n = other.n;
    closed = other.closed;
    first = other.first;
    last = other.last;
    imageCache = BaseArcList::CopyList(other.imageCache);
    pieceCache = BaseSSlist::CopyList(other.pieceCache);
    IndexPieces();
    return *this;
}

CBaseChain::~CBaseChain() { ClearArcList(); }

// The second remainder brings negative values into range: with n = 5 and first = 3, logical 4
// gives raw 2 and logical -4 gives raw 4.
int CBaseChain::Raw(int logical) const
{
    if (n <= 0)
        return 0;
    return (((first + logical) % n) + n) % n;
}

double CBaseChain::Chord(int raw) const
{
    const int j = (raw + 1) % n;
    return std::hypot(x[j] - x[raw], y[j] - y[raw]);
}

void CBaseChain::get_point(double* px, double* py, int raw) const
{
    *px = x[raw];
    *py = y[raw];
}

void CBaseChain::set_point(double px, double py, int raw)
{
    x[raw] = px;
    y[raw] = py;
    ClearArcList();
}

void CBaseChain::change_to_spline(int logical, int mark)
{
    marks[Raw(logical)] = mark;
    ClearArcList();
}

CBasePointType CBaseChain::get_float_point(int logical) const
{
    int k = logical;
    while (k < 0 && n > 0)
        k += n;
    const int raw = (first + k) % n;
    return CBasePointType(x[raw], y[raw]);
}

// A closed chain gets last equal to first, which form_minmax_list reads as a full turn.
void CBaseChain::set_closed(int flag)
{
    closed = flag;
    ClearArcList();
    last = closed ? first : n - 1;
}

void CBaseChain::append_point_to_chain(double px, double py, int mark, unsigned char f)
{
    insert_point_to_chain(px, py, mark, -1, f);
}

// A negative index appends, and one above n wraps: with four points, 6 inserts before raw point 2.
// All five arrays must grow at the same place, or marks and flags would belong to other points.
// last moves up by one but stays within the new n - 1.
void CBaseChain::insert_point_to_chain(double px, double py, int mark, int index, unsigned char f)
{
    if (index < 0)
        index = n;
    else if (index > n && n >= 1)
        index %= n;
    x.insert(x.begin() + index, px);
    y.insert(y.begin() + index, py);
    marks.insert(marks.begin() + index, mark);
    flags.insert(flags.begin() + index, f);
    attrs.insert(attrs.begin() + index, 0.0);
    ++n;
    last = last + 1 < n - 1 ? last + 1 : n - 1;
    ClearArcList();
}

// An index out of range changes nothing, so this also covers an empty chain. last moves down by
// one but never below first.
void CBaseChain::delete_vertex(int raw)
{
    if (raw < 0 || raw > n - 1)
        return;
    ClearArcList();
    x.erase(x.begin() + raw);
    y.erase(y.begin() + raw);
    marks.erase(marks.begin() + raw);
    flags.erase(flags.begin() + raw);
    attrs.erase(attrs.begin() + raw);
    --n;
    last = last - 1 > first ? last - 1 : first;
}

// Raw point k becomes raw point 0. first and last keep their numbers, so logical point 0 moves
// along the chain as well.
void CBaseChain::set_first_point(int k)
{
    if (k < 1 || k > n - 1)
        return;
    auto turn = [k](auto& v) { std::rotate(v.begin(), v.begin() + k, v.end()); };
    turn(x);
    turn(y);
    turn(marks);
    turn(flags);
    turn(attrs);
    ClearArcList();
}

void CBaseChain::rotate_chain(double angle, double cx, double cy)
{
    const double s = std::sin(angle), c = std::cos(angle);
    for (int i = 0; i < n; ++i) {
        double dx = x[i] - cx, dy = y[i] - cy;
        rotate_point(&dx, &dy, angle, &s, &c);
        set_point(cx + dx, cy + dy, i);
    }
}

// sx and sy are percentages added to the size, measured from the origin: 10 multiplies by 1.1, and
// -100 collapses the coordinate to 0.
void CBaseChain::ScaleChain(double sx, double sy)
{
    for (int i = 0; i < n; ++i) {
        x[i] *= 1.0 + sx * 0.01;
        y[i] *= 1.0 + sy * 0.01;
    }
    ClearArcList();
}

// The nearest corners at or after and at or before every point, found once per shape.
void CBaseChain::IndexRuns() const
{
    runEndAt.assign(static_cast<size_t>(n), 0);
    runStartAt.assign(static_cast<size_t>(n), 0);
    int after = -1;
    // One backward and one forward pass find the corners without wrapping; -1 means there is none
    // on that side. The loop below then adds the wrap.
    std::vector<int> nextCorner(static_cast<size_t>(n), -1), prevCorner(static_cast<size_t>(n), -1);
    for (int i = n - 1; i >= 0; --i) {
        if (!marks[i])
            after = i;
        nextCorner[static_cast<size_t>(i)] = after;
    }
    int before = -1;
    for (int i = 0; i < n; ++i) {
        if (!marks[i])
            before = i;
        prevCorner[static_cast<size_t>(i)] = before;
    }
    // In a closed chain of six points with corners 2 and 4, point 5 has its run end at 2, and
    // points 0 and 1 have their run start at 4. With no corner at all, start and end are both 0.
    // An open chain ends its last run at n - 1, but its start may still wrap here, which
    // WalkSegments corrects.
    const int firstCorner = nextCorner[0], lastCorner = prevCorner[static_cast<size_t>(n - 1)];
    for (int r = 0; r < n; ++r) {
        const int e = nextCorner[static_cast<size_t>(r)];
        runEndAt[static_cast<size_t>(r)] =
            e >= 0 ? e : (!closed ? n - 1 : (firstCorner >= 0 ? firstCorner : 0));
        const int b = prevCorner[static_cast<size_t>(r)];
        runStartAt[static_cast<size_t>(r)] = b >= 0 ? b : (lastCorner > r ? lastCorner : 0);
    }
}

int CBaseChain::get_spline_end_point(int raw) const
{
    if (n <= 0)
        return 0;
    // ClearArcList empties the table, so a size other than n means it has to be built again.
    if (runEndAt.size() != static_cast<size_t>(n))
        IndexRuns();
    return runEndAt[static_cast<size_t>(((raw % n) + n) % n)];
}

int CBaseChain::get_spline_start_point(int raw) const
{
    if (n <= 0)
        return 0;
    if (runStartAt.size() != static_cast<size_t>(n))
        IndexRuns();
    return runStartAt[static_cast<size_t>(((raw % n) + n) % n)];
}

// Images are found by their exact pair of ends, so the same run must be asked for with the same
// start and end to share one. The chain keeps ownership of the result.
CBaseSplineImage* CBaseChain::GetImage(int start, int end)
{
    BaseArcList** tail = &imageCache;
    for (BaseArcList* l = imageCache; l; l = l->next) {
        if (l->start == start && l->end == end)
            return l->image;
        tail = &l->next;
    }
    auto* image = new CBaseSplineImage(start, end, x.data(), y.data(), n, marks.data());
    *tail = new BaseArcList(image, start, end);
    return image;
}

// The pieces by segment, so that a walk over a long chain finds each in one step.
void CBaseChain::IndexPieces()
{
    // Where two nodes carry the same index the first in the list wins, as it does in the list
    // search of GetSingleSec.
    pieceAt.assign(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    for (BaseSSlist* l = pieceCache; l; l = l->next)
        if (l->index >= 0 && l->index < n && !pieceAt[static_cast<size_t>(l->index)])
            pieceAt[static_cast<size_t>(l->index)] = l->spline;
}

// Returns the cached piece for the segment that starts at raw, or builds it. Indexes outside 0 to
// n - 1 have no place in pieceAt, so they are looked up in the list alone. The chain keeps
// ownership.
CBaseSpline* CBaseChain::GetSingleSec(int raw)
{
    const bool indexed = raw >= 0 && raw < n;
    if (indexed) {
        if (pieceAt.size() != static_cast<size_t>(n))
            IndexPieces();
        if (CBaseSpline* known = pieceAt[static_cast<size_t>(raw)])
            return known;
    } else {
        for (BaseSSlist* l = pieceCache; l; l = l->next)
            if (l->index == raw)
                return l->spline;
    }
    auto* piece = new CBaseSpline(raw, this);
    auto* node = new BaseSSlist(piece, raw);
    node->next = pieceCache;
    pieceCache = node;
    if (indexed)
        pieceAt[static_cast<size_t>(raw)] = piece;
    return piece;
}

// Deletes every image and piece and empties the tables derived from them and from the marks.
// pieceAt must go together with pieceCache, or it would hold pointers to deleted pieces.
void CBaseChain::ClearArcList()
{
    DeleteImages(imageCache);
    DeletePieces(pieceCache);
    imageCache = nullptr;
    pieceCache = nullptr;
    pieceAt.clear();
    runEndAt.clear();
    runStartAt.clear();
}

// Segment raw runs to the next raw point, and the last one runs back to point 0 even in an open
// chain.
int CBaseChain::is_curved_segment(int raw) const
{
    if (n < 2)
        return 0;
    const int j = (raw + 1) % n;
    return (marks[raw] || marks[j]) && Chord(raw) >= kBaseTolerance ? 1 : 0;
}

// Measures the segment that ends at raw, so raw 0 gives the closing segment. Very short chords
// count as 0. A chord of 0.02 between curve points is above that limit but too short to bend, so
// it is returned as it is.
double CBaseChain::length(int raw)
{
    if (n < 2)
        return 0.0;
    const int from = ((raw - 1) % n + n) % n;
    const double chord = Chord(from);
    if (chord < kNoLength)
        return 0.0;
    if (!is_curved_segment(from))
        return chord;
    return GetSingleSec(from)->get_ln();
}

double CBaseChain::len(int logical) { return length(Raw(logical)); }

// Adds the segments from logical i forward to j, wrapping as needed: with n = 5, going from 3 to 1
// takes three segments. Equal ends mean a full turn, not 0.
double CBaseChain::len(int i, int j)
{
    if (n < 2)
        return 0.0;
    int steps = ((j - i) % n + n) % n;
    if (steps == 0)
        steps = n;
    double sum = 0.0;
    for (int k = 1; k <= steps; ++k)
        sum += length(Raw(i + k));
    return sum;
}

// Slot k receives the length of the segment ending at logical point k.
void CBaseChain::set_length_in_float_attr()
{
    for (int k = 0; k < n; ++k)
        attrs[k] = length((k + first) % n);
}

// The sum is twice the signed area, so a curved piece must report its share on the same doubled,
// signed scale. For the unit square (0,0), (0,1), (1,1), (1,0) the terms are 0, 2, 0 and 0, giving
// 1. The wrap closes an open chain with a straight or curved last segment, and the absolute value
// removes the direction of travel.
double CBaseChain::area()
{
    if (n <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        if (is_curved_segment(i))
            sum += GetSingleSec(i)->area();
        else
            sum += (x[j] - x[i]) * (y[i] + y[j]);
    }
    return std::fabs(sum) * 0.5;
}

CBaseChainArray::CBaseChainArray() = default;

CBaseChainArray::CBaseChainArray(const CBaseChainArray& other) : CBasePtrArray() { *this = other; }

// Makes a deep copy: each filled slot gets a chain of its own, and null slots are kept so that the
// indexes match.
CBaseChainArray& CBaseChainArray::operator=(const CBaseChainArray& other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    for (int i = 0; i < other.GetSize(); ++i) {
        CBaseChain* c = static_cast<CBaseChain*>(other.GetAt(i));
        Add(c ? new CBaseChain(*c) : nullptr);
    }
    return *this;
}

CBaseChainArray::~CBaseChainArray() { RemoveAll(); }

// Goes upwards so that a chain found in several slots ends up with the last of them, which
// RemoveAll relies on.
void CBaseChainArray::Renumber(int from)
{
    for (int i = from < 0 ? 0 : from; i < GetSize(); ++i)
        if (CBaseChain* c = static_cast<CBaseChain*>(GetAt(i)))
            c->arrayIndex = i;
}

int CBaseChainArray::Add(CBaseChain* chain)
{
    const int at = CBasePtrArray::Add(chain);
    if (chain)
        chain->arrayIndex = at;
    return at;
}

void CBaseChainArray::SetAt(int i, CBaseChain* chain)
{
    CBasePtrArray::SetAt(i, chain);
    if (chain)
        chain->arrayIndex = i;
}

void CBaseChainArray::SetAtGrow(int i, CBaseChain* chain)
{
    CBasePtrArray::SetAtGrow(i, chain);
    if (chain)
        chain->arrayIndex = i;
}

void CBaseChainArray::InsertAt(int i, CBaseChain* chain, int count)
{
    CBasePtrArray::InsertAt(i, chain, count);
    Renumber(i);
}

void CBaseChainArray::InsertAt(int i, CBaseChainArray* other)
{
    CBasePtrArray::InsertAt(i, other);
    Renumber(i);
}

// Takes chains out without deleting them; with arrayIndex -1 they are the caller's to free.
// Renumbering afterwards moves the later chains to their new slots.
void CBaseChainArray::RemoveAt(int i, int count)
{
    for (int k = i; k < i + count && k < GetSize(); ++k)
        if (CBaseChain* c = static_cast<CBaseChain*>(GetAt(k)))
            c->arrayIndex = -1;
    CBasePtrArray::RemoveAt(i, count);
    Renumber(i);
}

// A chain the array owns carries its slot's index; one chain in several slots carries the
// last of them and is destroyed once.
void CBaseChainArray::RemoveAll()
{
    for (int i = 0; i < GetSize(); ++i) {
        CBaseChain* c = static_cast<CBaseChain*>(GetAt(i));
        // Since the index names the last slot holding the chain, earlier slots are looked at while
        // it still exists. A chain whose index names another slot is left alone.
        if (c && c->arrayIndex == i) {
            c->arrayIndex = -1;
            delete c;
        }
    }
    CBasePtrArray::RemoveAll();
}

// Hands every chain to the end of dest. The base RemoveAll has to empty this array: moved into an
// empty dest, the chains keep the same slot numbers, and this class's own RemoveAll would take
// them for its own and delete them.
void CBaseChainArray::move_array(CBaseChainArray* dest)
{
    if (!dest || dest == this)
        return;
    for (int i = 0; i < GetSize(); ++i)
        if (CBaseChain* c = static_cast<CBaseChain*>(GetAt(i)))
            c->arrayIndex = -1;
    dest->InsertAt(dest->GetSize(), this);
    CBasePtrArray::RemoveAll();
}

// Needs a non-empty array. Assigning through the reference does not touch arrayIndex; SetAt does,
// and so sets the ownership too.
CBaseChain*& CBaseChainArray::operator[](int i)
{
    const int k = i < GetSize() - 1 ? i : GetSize() - 1;
    return reinterpret_cast<CBaseChain*&>(ElementAt(k));
}

CBaseChain* CBaseChainArray::operator[](int i) const
{
    const int k = i < GetSize() - 1 ? i : GetSize() - 1;
    if (k < 0)
        return nullptr;
    return static_cast<CBaseChain*>(GetAt(k));
}
