// Keeping a contour's curves consistent with its points: the handles are recomputed
// from the corner points, the curve points between them and a natural spline through
// them; the points between two grade points follow those grade points by one rule.

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The points between two grade points are graded by a form made for processors with
// AVX where the processor has it, chosen at run time where AVX_CLONES makes two forms
// (GRADE_AVX_RUNTIME), always where a GCC build is for AVX: it writes a new
// array's values past the cache 32 bytes at a time. Both forms make the same
// operations in the same order, so the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) && !defined(__AVX__)
#define GRADE_AVX_RUNTIME 1
#define GRADE_AVX_TARGET __attribute__((target("avx")))
#elif defined(__AVX__) && defined(__GNUC__) && !defined(__clang__)
#define GRADE_AVX_ALWAYS 1
#define GRADE_AVX_TARGET
#endif

#include "datrix/AllData.h"
#include "datrix/AvxClones.h"
#include "datrix/Contour.h"
#include "datrix/GradeVal.h"
#include "datrix/ShareOut.h"
#include "datrix/SplineSolver.h"
#include "geomcore/shared/Hypot.h"

namespace {

constexpr double kTiny = 1e-5;

// The chord A B before its ends move: where it starts, its length and direction.
struct Chord {
    double ax, ay, l0, a0;
};

Chord ChordFrom(double ax, double ay, double bx, double by)
{
    return {ax, ay, ExactHypot(bx - ax, by - ay), std::atan2(by - ay, bx - ax)};
}

// The same chord after A moved by (dax, day) and B by (dbx, dby).
struct MovedChord {
    double ax1, ay1, l1, a1;
    double dax, day, dbx, dby;
    double toBx, toBy;  // B less A after the move
};

// MoveChord but its direction a1 (left zero).
MovedChord MoveChordEnds(const Chord& c, double bx, double by, double dax, double day, double dbx, double dby)
{
    const double ax1 = c.ax + dax, ay1 = c.ay + day;
    const double bx1 = bx + dbx, by1 = by + dby;
    const double toBx = bx1 - ax1, toBy = by1 - ay1;
    return {ax1, ay1, ExactHypot(toBx, toBy), 0.0, dax, day, dbx, dby, toBx, toBy};
}

MovedChord MoveChord(const Chord& c, double bx, double by, double dax, double day, double dbx, double dby)
{
    MovedChord m = MoveChordEnds(c, bx, by, dax, day, dbx, dby);
    m.a1 = m.l1 > kTiny ? std::atan2(m.toBy, m.toBx) : 0.0;
    return m;
}

// An x and a y side by side: a point's move is worked out the same way in both, each
// operation on both at once (each to the bits it has alone).
typedef double XY __attribute__((vector_size(2 * sizeof(double))));

// What the points between a chord's ends take from its move in one size.
struct ChordMove {
    bool follows;  // the chord has a length before and after the move
    // Where a grading finds the cosine and the sine of a point's turn in this size
    // (which sizes that turn alike share).
    const double* cosSin;
    XY l1;   // its new length, in both halves (as a point's distance from A is taken)
    XY a1;   // where A went
    XY mid;  // the mean of both ends' moves
};

// The mean of both ends' moves.
XY MeanMove(const MovedChord& m) { return XY{(m.dax + m.dbx) / 2.0, (m.day + m.dby) / 2.0}; }

// What MoveOf gives but the mean of the ends' moves, which only a chord that does not
// follow hands on.
void FollowingMoveOf(const Chord& c, const MovedChord& m, ChordMove& out)
{
    out.follows = c.l0 > kTiny && m.l1 > kTiny;
    out.l1 = XY{m.l1, m.l1};
    out.cosSin = nullptr;
    out.a1 = XY{m.ax1, m.ay1};
}

ChordMove MoveOf(const Chord& c, const MovedChord& m)
{
    ChordMove out;
    FollowingMoveOf(c, m, out);
    out.mid = MeanMove(m);
    return out;
}

// sin and cos of t, as one call.
inline void SinCos(double t, double& sinT, double& cosT)
{
#if defined(__GLIBC__)
    ::sincos(t, &sinT, &cosT);
#else
    sinT = std::sin(t);
    cosT = std::cos(t);
#endif
}

// FollowChord for a chord that follows (m.follows). The chord's old length l0 and
// P's distance pr are given in both halves: P's new distance from A is worked out in
// both, each to the bits it has alone, ready to scale the cosine and the sine.
[[gnu::always_inline]] inline XY FollowTurningChord(XY l0, const ChordMove& m, XY p, XY pr, XY cosSin)
{
    const XY r = pr * m.l1 / l0;
    return m.a1 + r * cosSin - p;
}

// How P (at p, at distance pr from A) moves with the chord: it keeps its place
// relative to the chord while the chord turns (by t: the chord's turn plus P's
// direction from A, whose cosine and sine are given) and stretches. Inline: the
// grading of a document runs it once per point and size.
[[gnu::always_inline]] inline XY FollowChord(XY l0, const ChordMove& m, XY p, XY pr, XY cosSin)
{
    return m.follows ? FollowTurningChord(l0, m, p, pr, cosSin) : m.mid;
}

// How P moves when A moves by (dax, day) and B by (dbx, dby).
void GradeXY(double ax, double ay, double bx, double by, double px, double py, double dax, double day,
             double dbx, double dby, double& ox, double& oy)
{
    const Chord c = ChordFrom(ax, ay, bx, by);
    const MovedChord moved = MoveChord(c, bx, by, dax, day, dbx, dby);
    const ChordMove m = MoveOf(c, moved);
    double sinT = 0.0, cosT = 0.0;
    if (m.follows)
        SinCos(std::atan2(py - ay, px - ax) + (moved.a1 - c.a0), sinT, cosT);
    const double pr = ExactHypot(px - ax, py - ay);
    const XY o = FollowChord(XY{c.l0, c.l0}, m, XY{px, py}, XY{pr, pr}, XY{cosT, sinT});
    ox = o[0];
    oy = o[1];
}

// Tangents where the spline solver cannot take the stretch (more nodes than its
// 16-bit count): central differences over the chord lengths.
void ChordTangents(const double* nx, const double* ny, int m, double* tx, double* ty)
{
    for (int k = 0; k < m; ++k) {
        const int lo = k > 0 ? k - 1 : k;
        const int hi = k + 1 < m ? k + 1 : k;
        const double d =
            ExactHypot(nx[hi] - nx[k], ny[hi] - ny[k]) + ExactHypot(nx[k] - nx[lo], ny[k] - ny[lo]);
        tx[k] = d > 0.0 ? (nx[hi] - nx[lo]) / d : 0.0;
        ty[k] = d > 0.0 ? (ny[hi] - ny[lo]) / d : 0.0;
    }
}

}  // namespace

namespace {

// The handles of nodes first..last from their slopes: the chord from k to k + 1 sets
// k's outgoing handle and k + 1's incoming one, its length worked out once for both
// (the solver's when it measured every chord).
void HandlesFromSlopes(const double* nx, const double* ny, int first, int last, const double* tx,
                       const double* ty, const double* chords, bool measured, double* vpx, double* vpy,
                       double* vmx, double* vmy)
{
    double back = 0.0;  // the chord from k - 1 to k
    for (int k = first; k <= last; ++k) {
        if (k > first) {
            vmx[k] = -tx[k] * back / 3.0;
            vmy[k] = -ty[k] * back / 3.0;
        }
        if (k < last) {
            back = measured ? chords[static_cast<size_t>(k) + 1]
                            : ExactHypot(nx[k + 1] - nx[k], ny[k + 1] - ny[k]);
            vpx[k] = tx[k] * back / 3.0;
            vpy[k] = ty[k] * back / 3.0;
        }
    }
}

}  // namespace

void ContourChainHandles(const double* nx, const double* ny, int m, int first, int last, double* vpx,
                         double* vpy, double* vmx, double* vmy)
{
    if (m <= 0 || first < 0 || last >= m || first > last)
        return;
    // Work arrays kept per thread: one call per curve stretch and size. Both ways
    // below fill every entry.
    thread_local std::vector<double> tx, ty, param, chords;
    for (std::vector<double>* v : {&tx, &ty, &param, &chords})
        v->resize(static_cast<size_t>(m));
    // The solver's chord lengths serve the handles too when it kept every point.
    bool measured = false;
    if (m <= SHRT_MAX)
        measured = CalcCurveSlopes(nx, ny, static_cast<short>(m), tx.data(), ty.data(), param.data(), 0,
                                   chords.data());
    else
        ChordTangents(nx, ny, m, tx.data(), ty.data());
    HandlesFromSlopes(nx, ny, first, last, tx.data(), ty.data(), chords.data(), measured, vpx, vpy, vmx, vmy);
}

CSizeList* CContour::DocSizes() const
{
    CAllData* doc = GetDataPtr();
    return doc ? doc->GetSizeList() : nullptr;
}

// ---- refresh ----

void CContour::Refresh(int withGrading)
{
    const int n = Count();
    if (!m_changed || n == 0)
        return;
    if (!m_closed || n < 3) {
        // An open outline has no joint at its ends.
        if (CPointInfo* p = InfoAt(0))
            p->SetCurvePoint(0);
        if (CPointInfo* p = InfoAt(n - 1))
            p->SetCurvePoint(0);
        if (CPointType* p = GetPoint(0)) {
            p->SetVmx(0.0);
            p->SetVmy(0.0);
        }
        if (CPointType* p = GetPoint(n - 1)) {
            p->SetVpx(0.0);
            p->SetVpy(0.0);
        }
    }
    if (withGrading)
        CalcGrade();

    CSizeList* list = DocSizes();
    if (list && list->GetSize() < 1)
        list = nullptr;
    const bool perSize = list && list->GetSize() > 1 && list->GetVisible();
    const int passes = perSize ? list->GetSize() : 1;
    // The stretches between corner points are the same in every size: found once.
    // Only curve points: one periodic stretch (start -1).
    int start = 0;
    if (m_closed && CurveAt(0)) {
        start = -1;
        for (int i = 1; i < n; ++i)
            if (!CurveAt(i)) {
                start = i;
                break;
            }
    }
    std::vector<std::pair<int, int>> stretches;
    for (int a = start, guard = 0; start >= 0 && guard <= n; ++guard) {
        int b = Next(a);
        for (int steps = 0; CurveAt(b) && steps < n; ++steps)
            b = Next(b);
        stretches.emplace_back(a, b);
        if (m_closed ? b == start : b == n - 1)
            break;
        a = b;
    }
    for (int s = 0; s < passes; ++s) {
        CSizeT* size = nullptr;
        if (perSize) {
            size = list->GetAt(s);
            if (!size || !size->GetVisible())
                continue;
        }
        if (start < 0) {
            // The other sizes still get their own handles.
            Refresh(0, 0, size);
            continue;
        }
        // Curved stretches go in pairs, their spline solves side by side: stretches
        // share only their end points, whose handles on either side are each set by
        // one stretch, and read nothing another sets.
        int heldA = -1, heldB = -1;  // a curved stretch waiting for a partner
        for (const auto& [a, b] : stretches) {
            if (b == Next(a)) {
                StraightHandles(a, b, size);
            } else if (heldA < 0) {
                heldA = a;
                heldB = b;
            } else {
                RefreshPair(heldA, heldB, a, b, size);
                heldA = heldB = -1;
            }
        }
        if (heldA >= 0)
            Refresh(heldA, heldB, size);
    }
    m_changed = 0;
}

void CContour::StraightHandles(int a, int b, CSizeT* size)
{
    CPointType* pa = GetPoint(a);
    CPointType* pb = GetPoint(b);
    if (!pa || !pb)
        return;
    const CSizePoint A = pa->Abs(size);
    const CSizePoint B = pb->Abs(size);
    const double ex = B.X() - A.X(), ey = B.Y() - A.Y();
    const double l = ExactHypot(ex, ey);
    if (l < kShortSegment) {
        B.SetVmx(-1.0);
        B.SetVmy(0.0);
        A.SetVpx(1.0);
        A.SetVpy(0.0);
        return;
    }
    // A handle a third of a unit long along the segment.
    B.SetVmx(-ex / l / 3.0);
    B.SetVmy(-ey / l / 3.0);
    A.SetVpx(ex / l / 3.0);
    A.SetVpy(ey / l / 3.0);
}

// Work arrays kept per thread: a refresh gathers nodes once per curve stretch and
// size (two sets: stretches are refreshed in pairs). The handles read back are those
// ContourChainHandles writes.
struct ContourStretchWork {
    // A node's point and the grade value that holds its place in the size (null:
    // the point's own fields), as CPointType::Abs views them.
    struct Node {
        CPointType* point;
        CGradeVal* val;
    };
    std::vector<Node> node;
    std::vector<double> nx, ny, vpx, vpy, vmx, vmy, tx, ty, param, chords;
    int m = 0, first = 0, last = 0;
};

namespace {
thread_local ContourStretchWork stretchWork[2];

void WriteStretch(const ContourStretchWork& w);
}  // namespace

bool CContour::GatherStretch(int a, int b, CSizeT* size, ContourStretchWork& w) const
{
    const int n = Count();
    if (n == 0 || a < 0 || a >= n || b < 0 || b >= n)
        return false;
    const bool periodic = a == b && CurveAt(a);
    int m, shift;
    if (periodic) {
        // Two extra nodes at each end close the spline on itself.
        m = n + 4;
        w.first = 2;
        w.last = n + 2;
        shift = n - 2;  // node k is point (a + k - 2) mod n
    } else {
        m = a == b ? n + 1 : (n - a + b) % n + 1;
        w.first = 0;
        w.last = m - 1;
        shift = 0;
    }
    w.m = m;
    w.node.resize(static_cast<size_t>(m));
    for (std::vector<double>* v : {&w.nx, &w.ny, &w.vpx, &w.vpy, &w.vmx, &w.vmy})
        v->resize(static_cast<size_t>(m));
    // Node k is point (a + k + shift) mod n, followed round the contour.
    for (int k = 0, at = (a + shift) % n; k < m; ++k, at = at + 1 < n ? at + 1 : 0) {
        CPointType* p = GetPoint(at);
        if (!p)
            return false;
        CGradeVal* v = p->AbsVal(size);
        w.node[k] = {p, v};
        w.nx[k] = v ? v->AbsX() : p->x;
        w.ny[k] = v ? v->AbsY() : p->y;
    }
    return true;
}

namespace {

void SingleStretchHandles(ContourStretchWork& w)
{
    ContourChainHandles(w.nx.data(), w.ny.data(), w.m, w.first, w.last, w.vpx.data(), w.vpy.data(),
                        w.vmx.data(), w.vmy.data());
}

// HandlesFromSlopes of w's nodes from w's slopes and chords, then WriteStretch, in one
// walk: each handle written to its place as it is worked out.
void WriteHandlesFromSlopes(const ContourStretchWork& w, bool measured)
{
    const double* nx = w.nx.data();
    const double* ny = w.ny.data();
    const double* tx = w.tx.data();
    const double* ty = w.ty.data();
    const double* chords = w.chords.data();
    double back = 0.0;  // the chord from k - 1 to k
    for (int k = w.first; k <= w.last; ++k) {
        const ContourStretchWork::Node& at = w.node[k];
        const CSizePoint place = at.val ? at.val->Place() : at.point->Place();
        if (k > w.first) {
            place.SetVmx(-tx[k] * back / 3.0);
            place.SetVmy(-ty[k] * back / 3.0);
        }
        if (k < w.last) {
            back = measured ? chords[static_cast<size_t>(k) + 1]
                            : ExactHypot(nx[k + 1] - nx[k], ny[k + 1] - ny[k]);
            place.SetVpx(tx[k] * back / 3.0);
            place.SetVpy(ty[k] * back / 3.0);
        }
    }
}

void WriteStretch(const ContourStretchWork& w)
{
    for (int k = w.first; k <= w.last; ++k) {
        const ContourStretchWork::Node& at = w.node[k];
        const CSizePoint place = at.val ? at.val->Place() : at.point->Place();
        if (k < w.last) {
            place.SetVpx(w.vpx[k]);
            place.SetVpy(w.vpy[k]);
        }
        if (k > w.first) {
            place.SetVmx(w.vmx[k]);
            place.SetVmy(w.vmy[k]);
        }
    }
}

}  // namespace

void CContour::Refresh(int a, int b, CSizeT* size)
{
    ContourStretchWork& w = stretchWork[0];
    if (!GatherStretch(a, b, size, w))
        return;
    SingleStretchHandles(w);
    WriteStretch(w);
}

void CContour::RefreshPair(int a1, int b1, int a2, int b2, CSizeT* size)
{
    ContourStretchWork& w1 = stretchWork[0];
    ContourStretchWork& w2 = stretchWork[1];
    const bool ok1 = GatherStretch(a1, b1, size, w1);
    const bool ok2 = GatherStretch(a2, b2, size, w2);
    // Plain stretches only go side by side; anything else takes the single way.
    const auto plain = [](const ContourStretchWork& w) {
        return w.m >= 2 && w.m <= SHRT_MAX && w.first == 0;
    };
    if (!ok1 || !ok2 || !plain(w1) || !plain(w2)) {
        for (auto [ok, w] : {std::pair{ok1, &w1}, std::pair{ok2, &w2}}) {
            if (!ok)
                continue;
            SingleStretchHandles(*w);
            WriteStretch(*w);
        }
        return;
    }
    CurveStretch c[2];
    ContourStretchWork* ws[2] = {&w1, &w2};
    for (int i = 0; i < 2; ++i) {
        ContourStretchWork& w = *ws[i];
        for (std::vector<double>* v : {&w.tx, &w.ty, &w.param, &w.chords})
            v->resize(static_cast<size_t>(w.m));
        c[i] = {w.nx.data(), w.ny.data(),    static_cast<short>(w.m), w.tx.data(),
                w.ty.data(), w.param.data(), w.chords.data(),         false};
    }
    CalcCurveSlopesPair(c[0], c[1]);
    for (int i = 0; i < 2; ++i)
        WriteHandlesFromSlopes(*ws[i], c[i].measured);
}

// ---- refreshing many contours ----

size_t ContourRefreshThreads(const std::vector<CContour*>& contours)
{
    // Points times sizes that make a thread worth starting: about half a millisecond
    // of grading.
    constexpr size_t kWorkPerThread = 20000;
    size_t work = 0;
    for (CContour* c : contours) {
        CAllData* doc = c ? c->GetDataPtr() : nullptr;
        const CSizeList* list = doc ? doc->GetSizeList() : nullptr;
        // Without a size run there is no grading, and the handles alone are
        // cheaper than a thread.
        if (list && list->GetSize() > 1)
            work += static_cast<size_t>(c->GetSize()) * static_cast<size_t>(list->GetSize());
    }
    return shareout::ThreadsFor(work, kWorkPerThread, contours.size());
}

void RefreshContours(const std::vector<CContour*>& contours, int mark, int workers)
{
    if (mark)
        for (CContour* c : contours)
            if (c)
                c->SetChanged(mark);
    const size_t threads = workers > 0 ? static_cast<size_t>(workers) : ContourRefreshThreads(contours);
    shareout::Run(contours.size(), threads, [&contours](size_t i) {
        if (contours[i])
            contours[i]->Refresh(1);
    });
}

// ---- grading ----

void CContour::Grade(CPointType* A, CPointType* B, CPointType* P, const CPointType& dA, const CPointType& dB,
                     CPointType& out)
{
    double ox, oy;
    GradeXY(A->x, A->y, B->x, B->y, P->x, P->y, dA.x, dA.y, dB.x, dB.y, ox, oy);
    out.x = ox;
    out.y = oy;
    out.z = 0.0;
}

void CContour::Grade(CPointType* A, CPointType* B, CPointType* P)
{
    if (!A || !B || !P || (!A->GetTransformed() && !B->GetTransformed()))
        return;
    CPointType& dA = m_work[0];
    CPointType& dB = m_work[1];
    CPointType& out = m_work[2];
    dA.Set(A->GetTransformed() ? A->GetDx() : 0.0, A->GetTransformed() ? A->GetDy() : 0.0, 0.0);
    dB.Set(B->GetTransformed() ? B->GetDx() : 0.0, B->GetTransformed() ? B->GetDy() : 0.0, 0.0);
    Grade(A, B, P, dA, dB, out);
    *P += out;
    m_changed = 1;
}

void CContour::MoveIntermediatePoints()
{
    if (!HoldsContourPoints())
        return;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        CPointInfo* A = GetP(i);
        if (!A || !A->IsGrade())
            continue;
        CPointInfo* B = GetNextGradePoint(A, 0);
        for (int j = Next(i); j != i && GetP(j) != B; j = Next(j))
            Grade(A, B, GetP(j));
    }
}

namespace {

// The turns of one chord in its sizes, each filed once with a number and found by
// its bits: open addressing over a table of at least twice the sizes; entries of an
// earlier chord are told apart by their round.
class TurnTable {
public:
    // A new chord of up to `count` sizes.
    void Start(int count)
    {
        size_t n = 16;
        int bits = 4;
        while (n < 2 * static_cast<size_t>(count)) {
            n *= 2;
            ++bits;
        }
        if (m_entries.size() != n) {
            m_entries.assign(n, Entry{});
            m_round = 0;
        }
        m_shift = 64 - bits;
        if (++m_round == 0) {
            for (Entry& e : m_entries)
                e.round = 0;
            m_round = 1;
        }
    }
    // The number filed under the turn's bits in this chord, or -1 after filing s there.
    int FindOrAdd(double turn, int s)
    {
        const uint64_t bits = std::bit_cast<uint64_t>(turn);
        const size_t mask = m_entries.size() - 1;
        for (size_t i = static_cast<size_t>((bits * 0x9E3779B97F4A7C15ULL) >> m_shift);; i = (i + 1) & mask) {
            Entry& e = m_entries[i];
            if (e.round != m_round) {
                e = {bits, s, m_round};
                return -1;
            }
            if (e.bits == bits)
                return e.size;
        }
    }

private:
    struct Entry {
        uint64_t bits = 0;
        int size = -1;
        unsigned round = 0;
    };
    std::vector<Entry> m_entries;
    unsigned m_round = 0;
    int m_shift = 60;
};

// Work of a contour's grading, kept per thread: the shown sizes and a chord's move
// in each.
struct GradeWork {
    std::vector<CSizeT*> shown;  // null for a hidden size
    std::vector<int> index;      // of each shown size, its own
    std::vector<ChordMove> moves;
    // The chord's turns, each once (sizes turned by the same turn, to the bit, have
    // the same sine and cosine); a size's move finds its own turn's cosine and sine
    // in cosSin (the first turn's for a size the chord does not turn the points with).
    std::vector<double> ownTurn;
    size_t ownTurns = 0;  // of ownTurn, those of the chord (it holds room for every size)
    TurnTable turns;
    // Of each size whose chord follows, in size order: the size and the chord's move.
    std::vector<int> turning;
    std::vector<XY> turningToB;       // B less A after the move
    std::vector<double> turningTurn;  // how far the chord turned
    // Every size but the base shown, and the chord turning the points with it in each.
    bool plain = false;
    // Of a point's turn by each of ownTurn, the cosine and the sine side by side.
    std::vector<double> cosSin;
    // Slots of a contour's new grade arrays and blocks of their values.
    std::vector<void*> arraySlots, valueBlocks;
};
thread_local GradeWork gradeWork;

// The grade arrays that a contour's grading makes for its points without one: at the
// first, the slots of as many arrays as the contour has points without one and of
// their values are taken at once, each array made with room for the values of
// `count` sizes. Slots left when the grading ends go back.
class NewArrays {
public:
    NewArrays(GradeWork& w, const CContour& contour, int count)
        : m_arrays(w.arraySlots), m_blocks(w.valueBlocks), m_contour(contour), m_count(count)
    {}
    NewArrays(const NewArrays&) = delete;
    NewArrays& operator=(const NewArrays&) = delete;
    ~NewArrays()
    {
        for (size_t k = m_next; k < m_taken; ++k) {
            CGradeArray::operator delete(m_arrays[k], sizeof(CGradeArray));
            if (m_blocksTaken)
                CGradeValBlocks::Give(m_blocks[k], static_cast<size_t>(m_count));
        }
    }

    // A new array without values with room for count values (as new CGradeArray()
    // followed by RoomForSteps(count)).
    CGradeArray* Make()
    {
        if (m_next == m_taken && !TakeSlots()) {
            auto* g = new CGradeArray();
            g->RoomForSteps(m_count);
            return g;
        }
        const size_t k = m_next++;
        return ::new (m_arrays[k]) CGradeArray(m_blocks[k], m_count);
    }

private:
    bool TakeSlots()
    {
        if (m_taken > 0)
            return false;  // every point without an array had its slots
        int without = 0;
        for (int i = 0, n = m_contour.GetSize(); i < n; ++i)
            if (const CPointInfo* P = m_contour.GetP(i))
                without += P->GetGradeArray() ? 0 : 1;
        if (without == 0)
            return false;
        m_arrays.resize(static_cast<size_t>(without));
        m_blocks.resize(static_cast<size_t>(without));
        CGradeArray::TakeSlots(m_arrays.data(), without);
        m_taken = m_arrays.size();  // from here on the slots go back however the grading ends
        CGradeValBlocks::TakeMany(static_cast<size_t>(m_count), m_blocks.data(), without);
        m_blocksTaken = true;
        return true;
    }

    std::vector<void*>& m_arrays;
    std::vector<void*>& m_blocks;
    const CContour& m_contour;
    const int m_count;
    size_t m_taken = 0, m_next = 0;
    bool m_blocksTaken = false;
};

// Makes v, in place, the value of a step without a place (CGradeVal(dx, dy)),
// written past the cache: a load that writes no places reads none of these values
// back, and the memory of a large document's values would only push out what the
// rest of the load reads. Its 16-byte halves are aligned as a block of values is.
[[gnu::always_inline]] inline void MakeStepPastTheCache(CGradeVal& v, XY d)
{
#if defined(__SSE2__)
    static_assert(sizeof(CGradeVal) == 5 * sizeof(__m128d));
    auto* at = reinterpret_cast<double*>(&v);
    const __m128d zero = _mm_setzero_pd();
    _mm_stream_pd(at, static_cast<__m128d>(d));
    for (int k = 1; k < 5; ++k)
        _mm_stream_pd(at + 2 * k, zero);
#else
    ::new (static_cast<void*>(&v)) CGradeVal(d[0], d[1]);
#endif
}

#if defined(GRADE_AVX_TARGET)
// Four doubles side by side: 32 bytes, one AVX register.
typedef double XY4 __attribute__((vector_size(4 * sizeof(double))));

// v, 32-byte aligned, written past the cache in one store. Written out as the
// instruction itself: the grading's lambdas are made for any processor until they
// are made inline in the form for AVX, the only one that reaches this.
[[gnu::always_inline]] inline void Stream32(double* at, XY4 v)
{
    asm volatile("vmovntpd %1, %0" : "=m"(*reinterpret_cast<XY4*>(at)) : "x"(v));
}

// d and 16 zero bytes after it, 32-byte aligned, written past the cache in one store
// (the move of d's register to itself clears the register's upper half).
[[gnu::always_inline]] inline void Stream32WithZeros(double* at, XY d)
{
    asm volatile("vmovapd %x1, %x1\n\tvmovntpd %t1, %0" : "=m"(*reinterpret_cast<XY4*>(at)), "+x"(d));
}

// MakeStepPastTheCache in three stores: v's place is 32-byte aligned (phase false) or
// 16 bytes past that (phase true); a value is 80 bytes, so the next one has the other
// phase.
template <bool kPhase>
[[gnu::always_inline]] inline void MakeStepPastTheCacheWide(CGradeVal& v, XY d)
{
    static_assert(sizeof(CGradeVal) == 80);
    auto* at = reinterpret_cast<double*>(&v);
    const XY4 zero{0.0, 0.0, 0.0, 0.0};
    if constexpr (kPhase) {
        _mm_stream_pd(at, static_cast<__m128d>(d));
        Stream32(at + 2, zero);
        Stream32(at + 6, zero);
    } else {
        Stream32WithZeros(at, d);
        Stream32(at + 4, zero);
        _mm_stream_pd(at + 8, _mm_setzero_pd());
    }
}
#endif

// A point's places in the sizes, as p->Abs(size) views them, with the lookups that
// are the same in every size made once: a chord reads both its ends' places in
// every size.
class PlacesOf {
public:
    explicit PlacesOf(CPointType* p) : m_x(p->x), m_y(p->y)
    {
        if (const CGradeArray* grade = p->GetGradeArray(); grade && grade->GetSize() > 0) {
            const CSizeList* list = grade->GetSizeList();
            m_base = list ? list->GetBaseSize() : nullptr;
            m_count = static_cast<unsigned>(grade->GetSize());
            m_vals = grade->Val(0);
        }
    }
    // x and y of the place in size (not null); at index: size's own index.
    void XY(const CSizeT* size, int index, double& x, double& y) const
    {
        if (static_cast<unsigned>(index) < m_count && size != m_base) {
            x = m_vals[index].AbsX();
            y = m_vals[index].AbsY();
        } else {
            x = m_x;
            y = m_y;
        }
    }

    // Its values, when the place in every size s but the list's base is m_vals[s]: it
    // has a value for each of the count sizes and its base is none of the others
    // (`listBase`, which the caller made sure no other size is, or none). Null else.
    const CGradeVal* Own(const CSizeT* listBase, int count) const
    {
        return m_count >= static_cast<unsigned>(count) && (!m_base || m_base == listBase) ? m_vals : nullptr;
    }

private:
    double m_x, m_y;
    const CSizeT* m_base = nullptr;
    const CGradeVal* m_vals = nullptr;
    unsigned m_count = 0;  // of m_vals; none without grading
};

// R's steps in every size (and with `places`, its places: what SetAbsVals gives
// them) written into its array g, as an assignment from a fresh array of steps
// leaves them: step and place of every size; the base's step zero, a hidden size's
// step zero with the next size's measured from the last shown one. It and its loops
// are made inline, in whichever form of the grading calls them (AVX_CLONES).
template <bool kWide>
[[gnu::always_inline]] inline void GradeBetween(const Chord& chord, GradeWork& w, CPointInfo* R,
                                                CSizeList* list, int base, int count, bool places)
{
    double pr = 0.0, pa = 0.0;
    if (chord.l0 > kTiny) {
        pr = ExactHypot(R->x - chord.ax, R->y - chord.ay);
        pa = std::atan2(R->y - chord.ay, R->x - chord.ax);
    }
    // The turns' sines and cosines first, in a loop of their own: a call keeps no
    // floating-point value in a register, so the sums below would be stored and
    // read back around every call. The base size has no step.
    CSizeT* const* shown = w.shown.data();
    const ChordMove* moves = w.moves.data();
    // A vector's memory is aligned for an XY.
    double* cosSin = static_cast<double*>(__builtin_assume_aligned(w.cosSin.data(), alignof(XY)));
    const double* turns = w.ownTurn.data();
#pragma GCC unroll 2
    for (size_t k = 0, n = w.ownTurns; k < n; ++k)
        SinCos(pa + turns[k], cosSin[2 * k + 1], cosSin[2 * k]);
    const auto cosSinOf = [](const ChordMove& m) {
        XY v;
        std::memcpy(&v, __builtin_assume_aligned(m.cosSin, alignof(XY)), sizeof v);
        return v;
    };
    // The point's own array takes the steps in place; a count that differs starts
    // from zero values. A new array's values are made whole where they land (the
    // zeros of z and the handles with them), each written once.
    CGradeArray* g = R->GetGradeArray();
    CGradeVal* made = g->StepsToMake(list, count);
    if (!made)
        g->PrepareSteps(list, count);
    g->SetOwner(R);
    const XY p{R->x, R->y};
    // The chord's old length and R's distance from A in both halves.
    const XY l0{chord.l0, chord.l0}, prs{pr, pr};
    const PointXYZ position = places ? R->GetPosition() : PointXYZ{};
    const XY at{position.x, position.y};
    CGradeVal* vals = made ? made : g->Val(0);
    // The value of a size: its step and, with places, its place.
    const auto put = [](CGradeVal & v, XY d, XY a, auto make, auto withPlaces) __attribute__((always_inline))
    {
        if constexpr (make && !withPlaces) {
            MakeStepPastTheCache(v, d);
        } else if constexpr (make) {
            ::new (static_cast<void*>(&v)) CGradeVal(d[0], d[1], a[0], a[1]);
        } else {
            v = CGradeVal(d[0], d[1]);
            if constexpr (withPlaces)
                v.SetAbs(a[0], a[1], 0.0);
        }
    };
    // From the base outwards in either direction: each step from the place of the
    // size before it, each place the sum of the steps from the base, in that order.
    // Whether places are written, whether the chord is plain (w.plain: no size to
    // ask whether it is shown and followed) and whether the values are made anew are
    // constants of each loop.
    // The len sizes from the base on in direction dir (one step up or down), walked
    // by pointers that each stay inside its array: going down, each points just past
    // the size it reads. The loop's bounds are set up in fewer steps than an index's.
    const auto steps = [&](int len, auto dir, auto plain, auto withPlaces, auto make)
        __attribute__((always_inline))
    {
        constexpr int first = dir() > 0 ? 1 : 0, lead = dir() > 0 ? 0 : -1;
        const ChordMove* m = moves + base + first;
        CSizeT* const* isShown = shown + base + first;
        CGradeVal* v = vals + base + first;
        XY prev{0.0, 0.0}, sum{0.0, 0.0};
        // The step of the size at m, v.
        const auto step = [&]() __attribute__((always_inline))
        {
            XY d{0.0, 0.0};
            if (plain || isShown[lead]) {
                XY o;
                if constexpr (plain)
                    o = FollowTurningChord(l0, m[lead], p, prs, cosSinOf(m[lead]));
                else
                    o = FollowChord(l0, m[lead], p, prs, cosSinOf(m[lead]));
                d = o - prev;
                prev = o;
            }
            return d;
        };
#if defined(GRADE_AVX_TARGET)
        if constexpr (kWide && make && !withPlaces) {
            // Two sizes a turn, the first of each turn at the same phase.
            const auto pairs = [&](auto phase) __attribute__((always_inline))
            {
                const auto next = [&] {
                    m += dir();
                    isShown += dir();
                    v += dir();
                };
                int t = 0;
                for (; t + 1 < len; t += 2) {
                    MakeStepPastTheCacheWide<phase()>(v[lead], step());
                    next();
                    MakeStepPastTheCacheWide<!phase()>(v[lead], step());
                    next();
                }
                if (t < len)
                    MakeStepPastTheCacheWide<phase()>(v[lead], step());
            };
            if (reinterpret_cast<uintptr_t>(&v[lead]) & 16)
                pairs(std::true_type{});
            else
                pairs(std::false_type{});
        } else
#endif
        {
            // Two sizes a turn: the loop's own steps are shared by both.
#pragma GCC unroll 2
            for (int t = 0; t < len; ++t, m += dir(), isShown += dir(), v += dir()) {
                const XY d = step();
                if constexpr (withPlaces)
                    sum += d;
                put(v[lead], d, at + sum, make, withPlaces);
            }
        }
    };
    const auto all = [&](auto plain, auto withPlaces, auto make) __attribute__((always_inline))
    {
        steps(count - 1 - base, std::integral_constant<int, 1>{}, plain, withPlaces, make);
        if constexpr (make) {
            put(vals[base], XY{0.0, 0.0}, at, make, withPlaces);
        } else {
            vals[base] = CGradeVal();
            if constexpr (withPlaces)
                vals[base].SetAbs(at[0], at[1], 0.0);
        }
        steps(base, std::integral_constant<int, -1>{}, plain, withPlaces, make);
    };
    const auto madeOrNot = [&](auto plain, auto withPlaces) __attribute__((always_inline))
    {
        if (made)
            all(plain, withPlaces, std::true_type{});
        else
            all(plain, withPlaces, std::false_type{});
    };
    const auto withPlaces = [&](auto plain) __attribute__((always_inline))
    {
        if (places)
            madeOrNot(plain, std::true_type{});
        else
            madeOrNot(plain, std::false_type{});
    };
    if (w.plain)
        withPlaces(std::true_type{});
    else
        withPlaces(std::false_type{});
}

// The points of a contour between the grade points at i and Q, graded by one chord.
struct PointRun {
    const Chord& chord;
    GradeWork& w;
    CQRObject* const* points;
    int n, i;
    CPointInfo* Q;
    CSizeList* list;
    int base, count;
    bool places;
    NewArrays& fresh;
};

template <bool kWide>
[[gnu::always_inline]] inline void GradePoints(const PointRun& run)
{
    // Its fields in locals: what a call may write is read from them no more.
    const Chord chord = run.chord;
    GradeWork& w = run.w;
    CQRObject* const* const points = run.points;
    const int n = run.n, i = run.i, base = run.base, count = run.count;
    CPointInfo* const Q = run.Q;
    CSizeList* const list = run.list;
    const bool places = run.places;
    NewArrays& fresh = run.fresh;
    const auto pointAt = [points](int j) { return static_cast<CPointInfo*>(points[j]); };
    const auto next = [n](int j) { return j + 1 < n ? j + 1 : 0; };
    // Each point between them gets its array (a new one from the pool when it
    // has none) a point before its grading, and the processor is asked for
    // the array's memory then: the grading of the point before hides the wait.
    const auto ready = [&](CPointInfo* R) {
        if (!R)
            return;
        CGradeArray* g = R->GetGradeArray();
        const bool made = !g;  // a new array has the room
        if (made) {
            g = fresh.Make();
            R->SetGradeArray(g);
        }
        if (places)
            g->FetchSteps(count);
        else if (!made)
            g->RoomForSteps(count);
    };
    // R at j, and whether it lies between them.
    int j = next(i);
    CPointInfo* R = pointAt(j);
    bool inside = j != i && R != Q;
    if (inside)
        ready(R);
    while (inside) {
        const int k = next(j);
        CPointInfo* const S = pointAt(k);
        const bool nextInside = k != i && S != Q;
        if (nextInside)
            ready(S);
        if (R)
            GradeBetween<kWide>(chord, w, R, list, base, count, places);
        j = k;
        R = S;
        inside = nextInside;
    }
}

#if defined(GRADE_AVX_RUNTIME)
[[gnu::noinline]] GRADE_AVX_TARGET void GradePointsAvx(const PointRun& run) { GradePoints<true>(run); }
[[gnu::noinline]] void GradePointsPlain(const PointRun& run) { GradePoints<false>(run); }
#endif

}  // namespace

// Made for processors with AVX and for others: its steps' loop is most of a load.
AVX_CLONES void CContour::CalcGrade()
{
    CSizeList* list = DocSizes();
    if (!list || list->GetSize() == 0 || !HoldsContourPoints())
        return;
    const int count = list->GetSize();
    // Read from the base size itself: GetBaseIndex would also write the list's copy
    // of it, and contours of one list are graded on several threads at once.
    const int listBase = list->GetBaseSize() ? list->GetBaseSize()->GetIndex() : -1;
    const int base = listBase >= 0 && listBase < count ? listBase : 0;
    // A point's places follow its steps (SetAbsVals) when the list is shown and its
    // base lies inside.
    const bool places = list->GetVisible() && listBase == base;
#if defined(__SSE2__)
    // Values written past the cache (without places) are in memory before another
    // thread may read them, however the grading ends.
    struct FenceAtEnd {
        bool on;
        ~FenceAtEnd()
        {
            if (on)
                _mm_sfence();
        }
    } fence{!places};
#endif
    GradeWork& w = gradeWork;
    w.shown.resize(static_cast<size_t>(count));
    w.index.resize(static_cast<size_t>(count));
    w.cosSin.resize(2 * static_cast<size_t>(count));
    w.moves.resize(static_cast<size_t>(count));
    w.ownTurn.resize(static_cast<size_t>(count));
    w.turning.resize(static_cast<size_t>(count));
    w.turningToB.resize(static_cast<size_t>(count));
    w.turningTurn.resize(static_cast<size_t>(count));
    // Whether every shown size but the base is its own index and not the list's base
    // size: then a chord's ends whose arrays hold every size and the same base have
    // their places straight at the size's own value.
    const CSizeT* const baseSize = list->GetBaseSize();
    bool ownIndices = true;
    for (int s = 0; s < count; ++s) {
        CSizeT* size = list->GetAt(s);
        w.shown[s] = size && size->GetVisible() ? size : nullptr;
        w.index[s] = w.shown[s] ? size->GetIndex() : -1;
        if (s != base && w.shown[s] && (w.index[s] != s || size == baseSize))
            ownIndices = false;
    }
    const int n = Count();
    // The grading adds and removes no point: the points are read from where they
    // are (GetP and Next, without reading the array anew after each write).
    CQRObject* const* const points = GetData();
    const auto pointAt = [points](int j) { return static_cast<CPointInfo*>(points[j]); };
    const auto next = [n](int j) { return j + 1 < n ? j + 1 : 0; };
    // The points between grade points that have no grade array yet get one each.
    NewArrays fresh(w, *this, count);
    // The grade point whose places were last set: the end of one chord starts the next.
    CPointInfo* placed = nullptr;
    for (int i = 0; i < n; ++i) {
        CPointInfo* P = pointAt(i);
        if (!P || !P->IsGrade())
            continue;
        // The next grade point round the contour (GetNextGradePoint, from i), at qAt:
        // the points before it are none, so the walk goes on from there.
        CPointInfo* Q = P;
        int qAt = i;
        for (int j = next(i); j != i; j = next(j))
            if (CPointInfo* q = pointAt(j); q && q->IsGrade()) {
                Q = q;
                qAt = j;
                break;
            }
        if (P != placed)
            P->SetAbsVals();
        Q->SetAbsVals();
        placed = Q;
        // A grade point without grading leaves the rest as it was.
        if (!P->GetGradeArray())
            return;
        // The chord between two grade points moves the same way in a size for every
        // point between them: it is worked out once per chord and size (but the
        // base size, which takes no step).
        const Chord chord = ChordFrom(P->x, P->y, Q->x, Q->y);
        w.turns.Start(count);
        const PlacesOf placesP(P), placesQ(Q);
        // The ends' own places and the work's arrays at hand for every size.
        const double Px = P->x, Py = P->y, Qx = Q->x, Qy = Q->y;
        CSizeT* const* shown = w.shown.data();
        const int* index = w.index.data();
        ChordMove* moves = w.moves.data();
        const double* const cosSin = w.cosSin.data();
        // The moves in three loops: the ends' moves, then the chord's direction in the
        // sizes where it follows (in a loop of its own: a call keeps no floating-point
        // value in a register), then where those sizes find their turns' sines and
        // cosines. Only a chord that follows takes its direction.
        int* turning = w.turning.data();
        XY* toB = w.turningToB.data();
        int turningCount = 0;
        bool plain = true;
        const CGradeVal* const ownP = ownIndices ? placesP.Own(baseSize, count) : nullptr;
        const CGradeVal* const ownQ = ownIndices ? placesQ.Own(baseSize, count) : nullptr;
        // Whether the chord had a length, the same in every size.
        const bool longChord = chord.l0 > kTiny;
        // With both ends' places at the sizes' own values (own), read straight there.
        const auto endsMoves = [&](auto own) __attribute__((always_inline))
        {
#pragma GCC unroll 2
            for (int s = 0; s < count; ++s) {
                if (s == base)
                    continue;
                if (!shown[s]) {
                    plain = false;
                    continue;
                }
                double px, py, qx, qy;
                if constexpr (own) {
                    px = ownP[s].AbsX();
                    py = ownP[s].AbsY();
                    qx = ownQ[s].AbsX();
                    qy = ownQ[s].AbsY();
                } else {
                    placesP.XY(shown[s], index[s], px, py);
                    placesQ.XY(shown[s], index[s], qx, qy);
                }
                const MovedChord moved = MoveChordEnds(chord, Qx, Qy, px - Px, py - Py, qx - Qx, qy - Qy);
                ChordMove& m = moves[s];
                m.follows = longChord && moved.l1 > kTiny;
                m.l1 = XY{moved.l1, moved.l1};
                m.cosSin = cosSin;
                m.a1 = XY{moved.ax1, moved.ay1};
                if (m.follows) {
                    turning[turningCount] = s;
                    toB[turningCount++] = XY{moved.toBx, moved.toBy};
                    continue;
                }
                m.mid = MeanMove(moved);
                plain = false;
            }
        };
        if (ownP && ownQ)
            endsMoves(std::true_type{});
        else
            endsMoves(std::false_type{});
        // The chord's turn in each of those sizes (MoveOf's), from the direction that
        // MoveChord gives.
        const double a0 = chord.a0;
        double* turn = w.turningTurn.data();
#pragma GCC unroll 2
        for (int k = 0; k < turningCount; ++k)
            turn[k] = std::atan2(toB[k][1], toB[k][0]) - a0;
        // The same turn as an earlier size's gives the same sine and cosine: worked out
        // once.
        double* ownTurn = w.ownTurn.data();
        int own = 0;
        for (int k = 0; k < turningCount; ++k) {
            ChordMove& m = moves[turning[k]];
            if (const int same = w.turns.FindOrAdd(turn[k], own); same >= 0) {
                m.cosSin += 2 * static_cast<size_t>(same);
            } else {
                m.cosSin += 2 * static_cast<size_t>(own);
                ownTurn[own++] = turn[k];
            }
        }
        w.ownTurns = static_cast<size_t>(own);
        w.plain = plain;
        const PointRun run{chord, w, points, n, i, Q, list, base, count, places, fresh};
#if defined(GRADE_AVX_RUNTIME)
        static const bool avx = __builtin_cpu_supports("avx");
        if (avx)
            GradePointsAvx(run);
        else
            GradePointsPlain(run);
#elif defined(GRADE_AVX_ALWAYS)
        GradePoints<true>(run);
#else
        GradePoints<false>(run);
#endif
        // Past the last grade point the walk came round to the first.
        if (qAt <= i)
            break;
        i = qAt - 1;
    }
}

void CContour::MovePoint(CQRObject* point, CPointType& offset, int withNeighbours)
{
    auto moveAlone = [&] {
        CGeometryArray::MovePoint(point, offset, 0);
        m_changed = 1;
    };
    const int idx = IndexOf(point);
    if (!withNeighbours || !HoldsContourPoints() || idx < 0) {
        moveAlone();
        return;
    }
    CPointInfo* P = GetP(idx);
    CPointInfo* G1 = GetPrevGradePoint(P);
    CPointInfo* G2 = GetNextGradePoint(P, 0);
    // Without grade points around it the point has no neighbours to take along.
    if (!G1 || !G2) {
        moveAlone();
        return;
    }
    P->SetDx(offset.x);
    P->SetDy(offset.y);
    G2->SetDx(0.0);
    G2->SetDy(0.0);
    P->SetTransformed(1);
    G1->SetTransformed(1);
    G2->SetTransformed(1);
    for (int j = Next(idx); j != idx && GetP(j) != G2; j = Next(j))
        Grade(P, G2, GetP(j));
    G1->SetDx(0.0);
    G1->SetDy(0.0);
    for (int j = Prev(idx); j != idx && GetP(j) != G1; j = Prev(j))
        Grade(G1, P, GetP(j));
    P->x += offset.x;
    P->y += offset.y;
    P->z += offset.z;
    P->SetTransformed(0);
    G1->SetTransformed(0);
    G2->SetTransformed(0);
    m_changed = 1;
}

void CContour::MoveToDCM()
{
    if (m_objectType != OBJ_CONTOUR_POINTGROUP)
        MoveIntermediatePoints();
    for (int i = 0; i < Count(); ++i) {
        CPointType* p = GetPoint(i);
        if (p && p->GetTransformed())
            p->SetDCMTrans();
    }
    m_changed = 1;
}

void CContour::ChangeBaseSize(CSizeT* newBase)
{
    CGeometryArray::ChangeBaseSize(newBase);
    // The base positions moved: their handles must follow.
    m_changed = 1;
}
