#include "laymoralgo/run/NStripShrink.h"

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/core/PieceOverlap.h"
#include "laymoralgo/geometry/NExact.h"
#include "laymoralgo/geometry/NPolygon.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <span>
#include <tuple>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The pieces a moving piece's box meets are picked eight at a time where the processor has
// AVX-512 (comparisons only: the same answers).
#include "laymoralgo/core/WideLanes.h"

uint32_t ShrinkSeed()
{
    const uint32_t high = static_cast<uint32_t>(EngineRand());
    return high << 15 ^ static_cast<uint32_t>(EngineRand());
}

namespace {

// The pair tables are square in the pieces: past this many the search does not run.
constexpr int kMaxPieces = 1500;
constexpr int kCircles = 24;
// Samples per move: anywhere on the strip, then about the piece's own place; the best few
// (told apart by a twentieth of the piece's size) are refined by a descent along the axes
// and diagonals.
constexpr int kGlobalSamples = 50;
constexpr int kLocalSamples = 25;
constexpr int kRefined = 3;
// The descents' first and last steps, shares of the piece's smaller side: coarse for each
// of the best samples, fine for the best of them.
constexpr double kCoarseSteps[] = {0.25, 0.02};
constexpr double kFineSteps[] = {0.01, 0.001};
// Rounds without the overlap falling by 2 % end a strike; strikes without such a fall end
// the separation; rounds at most per separation.
constexpr int kPatience = 50;
// Passes a round: each moves the overlapping pieces in an order of its own from the same
// marker, and the one leaving the least weighted overlap goes on (two orders pick the
// better of two ways out of a jam where one order alone falls back into it).
constexpr int kPasses = 2;
constexpr int kStrikes = 4;
constexpr int kMaxRounds = 2000;
// Exploring cuts the strip by the first cut while it separates, and works on at the same
// length from a disturbed marker when it does not; compressing (the last part of the time)
// cuts the best marker by a share that shrinks steadily from the first to the last as the
// time (or the attempts) runs out.
constexpr double kExploreShare = 0.8;
constexpr int kQuickRounds = 5;
constexpr double kLargestCut = 0.1;
constexpr double kCompressFirst = 0.001;
constexpr double kCompressLast = 0.00001;
// Failures at one length after which exploring halves its cut (down to this) and starts
// again from the best marker.
constexpr int kMostFailures = 6;
constexpr double kSmallestExploreCut = 0.0005;
// A pair that stays overlapped weighs kWeightLeast to kWeightMost times more each round
// (the deepest the most), the others relax towards 1.
constexpr double kWeightLeast = 1.2;
constexpr double kWeightMost = 2.0;
constexpr double kWeightRelax = 0.95;
constexpr double kWeightCap = 1e12;
// Snapping after a descent: the nearest vertex lines of the neighbours (and the strip's
// edges) within this share of the piece's smaller side, so many per axis.
constexpr double kSnapReach = 0.1;
constexpr int kSnapLines = 5;
// Only pieces of few vertex lines are snapped (straight-edged pieces, where tight fits are
// exact; along curves the lines are many, the snaps cost time and seldom fit).
constexpr std::size_t kSnapMostLines = 12;
// A piece snapped onto a neighbour's line stops this share of the strip's scale past it:
// laid exactly on the line, the outlines as the world computes them may cross it by a
// rounding, which an outside check sees as an overlap.
constexpr double kSnapClearance = 1e-9;
// Where every loose piece is small beside the strip (its larger side at most this share of
// the strip's height, or of the height the caller judges them by), many meet at their
// corners, and a corner poked into a neighbour where no circles reach weighs its depth: else
// every such place weighs the same floor.
// Among larger pieces the circles cover what decides, and the depth only misleads. Such a
// search that keeps failing at its smallest cut changes measure every kMostFailures
// failures: a marker one measure jams the other may part.
constexpr double kCornerPieceShare = 0.25;
// There a cut often jams a row of pieces whose whole-unit sides add up past the strip, every
// other row parted: a failed marker with at most so many pieces overlapping is worked on by
// exchanging one of them with a narrower piece (one of the so many best exchanges at random),
// on every other retry at the smallest exploring cut and once after a failed compressing cut.
constexpr std::size_t kFewJammed = 4;
constexpr int kExchangeChoice = 3;
// Besides the places drawn anywhere, a move tries contact places (kContactSamples more): a
// corner of its box on a vertex of a piece it overlaps (a piece of many points offers its
// convex hull's vertices), or in a corner of the strip. The share of these samples that are
// contact places is learned in the run: each kind's reward (the share of the piece's overlap
// the move took away, credited to the kind of the sample that became the move's place) over
// the samples it spent, both fading by kKindMemory a move, gives its share, never below
// kKindFloor. Pieces of at most kContactFewPoints points and of more keep separate accounts.
// Where the corners count (every loose piece small beside the strip) the contact places
// pull the jammed rows back into their jams: there the moves draw anywhere only.
// There, too, a single move takes a piece out of a row of whole-unit sides only at the cost
// of an overlap as deep as the piece: a piece still overlapping after a pass changes places,
// with this chance (every such piece: one half left more runs at the wall), with a piece of
// like area (or of its box) and another outline, kept where the two then weigh less. Curved
// pieces of many points (past kContactFewPoints on the mean) trade places so too: a single
// move slides a curve along its neighbour's and rarely out of the nest it fills.
constexpr double kSwapChance = 1.0;
constexpr double kSwapArea = 0.25;  // like area: within this share of the larger
constexpr int kContactSamples = 12;
constexpr std::size_t kContactFewPoints = 12;
constexpr double kKindFloor = 0.1;
constexpr double kKindMemory = 0.999;

struct Piece {
    NInst* inst = nullptr;
    bool fixed = false;
    std::vector<int> orients;
    std::vector<int> shapes;  // per entry of orients
    int cur = 0;              // index into orients
    NPos at;                  // box corner
};

struct Place {
    int cur;
    NPos at;
};

struct Layout {
    std::vector<Place> places;
    double loss = 0;
};

class Shrinker {
public:
    // Its own generator, seeded from the engine's: searches on other threads draw apart.
    Shrinker(NWorld& world, const NShrinkLimits& limits)
        : m_world(world), m_limits(limits), m_random(limits.seed ? *limits.seed : ShrinkSeed())
    {}
    NShrinkResult Run();

private:
    bool Prepare();
    const PieceShape& ShapeOf(int i, int k) const { return m_shapes[m_pieces[i].shapes[k]]; }
    const PieceShape& Shape(int i) const { return ShapeOf(i, m_pieces[i].cur); }
    // The distinct x and y of a shape's vertices (box corner at the origin).
    const std::vector<double>& LinesOf(int i, int k, int axis) const
    {
        return m_lines[m_pieces[i].shapes[k]][axis];
    }
    double Uniform() { return (m_random.Next() * 32768.0 + m_random.Next()) / (32768.0 * 32768.0); }
    int Pick(int n) { return std::min(n - 1, static_cast<int>(Uniform() * n)); }
    // Once told to stop, the search does not ask again.
    bool Stopped()
    {
        m_stopped = m_stopped || (m_limits.stop && m_limits.stop());
        return m_stopped;
    }
    double& Weight(int i, int j) { return m_weight[static_cast<size_t>(i) * m_n + j]; }
    double& Overlap(int i, int j) { return m_overlap[static_cast<size_t>(i) * m_n + j]; }
    char& Conflict(int i, int j) { return m_conflict[static_cast<size_t>(i) * m_n + j]; }
    double Cost(int i, int k, const NPos& at, double cutoff);
    bool Clamp(int i, int k, NPos& q) const;
    void UpdateOverlaps(int i);
    void UpdateAll();
    double Total() const;
    // The overlap of every pair weighed by its weight.
    double WeightedTotal() const;
    // The places and the pair tables a pass starts from or leaves.
    struct PassState {
        std::vector<Place> places;
        std::vector<double> overlap, pieceOverlap;
        std::vector<char> conflict;
    };
    void SavePass(PassState& state) const;
    void LoadPass(const PassState& state);
    void Move(int i);
    // Piece i and a piece of like area (or of the same box) of another outline change places,
    // each laid centred where the other was in its best turn and descended; true when the
    // two weigh less so.
    bool SwapMove(int i);
    // exact: cost is what Cost gives at `at` (not a held place's, which counts refused pairs).
    bool Snap(int i, int k, NPos& at, double& cost, bool exact);
    bool ExactlyApart();
    bool Separate();
    void Cut(double length);
    void Disturb();
    bool ExchangeJammed();
    double Progress(int attempts) const;
    bool Exploring(int attempts) const;
    double Used() const;
    std::vector<Place> Snapshot() const;
    void Restore(const std::vector<Place>& places);
    bool LaidMeet(int i, int j) const;
    bool WriteSound();
    bool StartsFree(int i) const;
    // The pieces' outlines as they lie, for a host that moves the marker as one.
    NShrinkMarker AsLaid() const;
    // The loose pieces moved by the host's moves; false when there is not one a piece or one
    // leaves the strip of that length.
    bool MoveAll(const std::vector<NVec2>& moves, double length);
    // The marker as it lies moved as one by the host: kept (laid in the world), and true, when
    // the moved marker is shorter than `length` and sound; else the places stay as they were.
    bool Compact(double length);

    NWorld& m_world;
    const NShrinkLimits& m_limits;
    NRandom m_random;
    std::vector<Piece> m_pieces;
    std::vector<PieceShape> m_shapes;
    std::vector<std::array<std::vector<double>, 2>> m_lines;  // per shape
    // Per shape, the vertices a contact place may put a box corner on: all of them for a
    // shape of few points, else its convex hull's.
    std::vector<std::vector<NPos>> m_contactVertices;
    // The kinds' accounts, [few points or many][drawn anywhere or contact]: reward and
    // samples spent, both fading; even to start, as if each had spent a few samples for a
    // small reward.
    double m_kindReward[2][2] = {{0.5, 0.5}, {0.5, 0.5}};
    double m_kindSpent[2][2] = {{50, 50}, {50, 50}};
    // The share of a move's samples anywhere that are contact places, for a piece of few
    // points (cls 0) or many (1); 0 where the moves draw anywhere only.
    double ContactShare(int cls) const;
    std::vector<double> m_weight, m_overlap;
    // Pairs the exact relation finds meeting where the search's measure found them apart;
    // they count the least overlap until one of them moves.
    std::vector<char> m_conflict;
    std::vector<double> m_pieceOverlap;
    int m_n = 0;
    double m_x0 = 0, m_y0 = 0, m_y1 = 0;
    double m_clearance = 0;  // a snapped piece's distance from its neighbour's line
    double m_length = 0;     // the strip the search lays into
    double m_least = 0;      // the least overlap the last separation reached
    int m_rounds = 0;        // the rounds it took
    bool m_stopped = false;
    bool m_corners = false;         // the overlap measure counts corners' depth
    bool m_cornersAllowed = false;  // every loose piece small beside the strip
    bool m_manyPoints = false;      // the loose pieces' outlines past kContactFewPoints points on the mean
    // While piece m_lyingFor moves (the others stay put), every piece's box as it lies, side
    // by side (least x and y, most x and y), for the cost's test of the pieces a place meets;
    // the moving piece's never meets.
    std::array<std::vector<double>, 4> m_lying;
    // The pieces among from .. from + 63 whose boxes as they lie meet box (x0, y0)-(x1, y1):
    // bit k for piece from + k.
    std::uint64_t LyingMeet(int from, double x0, double y0, double x1, double y1) const;
    int m_lyingFor = -1;
    // While a piece moves, the pair of edges last found crossing with each piece it met.
    std::vector<PieceCrossing> m_crossing;
    PassState m_passStart, m_passBest;
};

// Whether the world's piece i may start the search where it lies: on the marker, and free of
// every other piece by the engine's relation or, where the relation's tolerance takes two
// pieces for meeting, sharing no interior with it to the last digit. A marker laid by other
// means than this search (one of the strip turned, turned back and pressed into the strip
// by linear programs) can hold edges a few ten-millionths apart along a thousandth: the
// pieces are apart, and the markers the search keeps are free by both relations.
bool Shrinker::StartsFree(int i) const
{
    const NInst& inst = *m_world.GetInst(i);
    if (IsPlaceFree(m_world, inst))
        return true;
    // Off the marker, or taken for meeting some piece: the exact relation decides the latter.
    if (!IsPlaceFreeAmong(m_world, inst, {}))
        return false;
    for (int j = 0; j < m_world.GetNofInsts(); ++j) {
        const NInst* other = m_world.GetInst(j);
        if (j != i && !IsPlaceFreeAmong(m_world, inst, std::span<const NInst* const>(&other, 1)) &&
            InteriorsMeetExactly(other->GetPlacedOutline(), inst.GetPlacedOutline()))
            return false;
    }
    return true;
}

bool Shrinker::Prepare()
{
    const NInst* bounds = m_world.GetBoundsInst();
    if (!bounds || bounds->GetPlacedOutline().HoleCount() != 0 ||
        !IsAxisRectangle(bounds->GetPlacedOutline().Outer()))
        return false;
    const int first = m_world.GetNofStays();
    const int n = m_world.GetNofInsts();
    if (n - first < 2 || n > kMaxPieces)
        return false;
    for (int i = first; i < n; ++i)
        if (!StartsFree(i))
            return false;
    const NBox b = bounds->GetPlacedBox();
    m_x0 = b.minx;
    m_y0 = b.miny;
    m_y1 = b.maxy;
    std::map<std::tuple<const NComp*, int, int>, int> made;
    for (int i = 0; i < n; ++i) {
        Piece p;
        p.inst = m_world.GetInst(i);
        p.fixed = i < first;
        NComp* comp = p.inst->GetComponent();
        const int fold = p.inst->GetFold();
        const int now = p.inst->GetOrient();
        for (int o = 0; o < 8; ++o) {
            if (o != now && (p.fixed || !comp || !comp->IsOrientAllowed(o)))
                continue;
            if (o == now)
                p.cur = static_cast<int>(p.orients.size());
            // A loose piece's shape is its outline as the world lays it at the origin: laid
            // at a place, the world adds the place to these very points, so the search and
            // the world see the same values to the last digit. A fixed piece (or one of no
            // component) has a shape of its own, its outline as it lies, never shared with
            // the loose pieces of its component.
            const bool own = p.fixed || !comp;
            const auto key = std::make_tuple(comp, fold, o);
            auto it = own ? made.end() : made.find(key);
            int shape = it != made.end() ? it->second : -1;
            if (shape < 0) {
                NShape outline;
                if (own) {
                    outline = p.inst->GetPlacedOutline();
                } else {
                    NInst probe(comp);
                    probe.PlaceAt(NPos(0, 0), o, fold);
                    outline = probe.GetPlacedOutline();
                }
                m_shapes.push_back(MakePieceShape(outline, kCircles));
                shape = static_cast<int>(m_shapes.size()) - 1;
                if (!own)
                    made.emplace(key, shape);
            }
            p.orients.push_back(o);
            p.shapes.push_back(shape);
        }
        p.at = p.inst->GetPlacedBox().MinCorner();
        m_pieces.push_back(p);
    }
    for (const PieceShape& shape : m_shapes) {
        std::array<std::vector<double>, 2> lines;
        for (const NPos& v : shape.points) {
            lines[0].push_back(v.x);
            lines[1].push_back(v.y);
        }
        for (std::vector<double>& l : lines) {
            std::sort(l.begin(), l.end());
            l.erase(std::unique(l.begin(), l.end()), l.end());
        }
        m_lines.push_back(std::move(lines));
        if (shape.points.size() <= kContactFewPoints) {
            m_contactVertices.push_back(shape.points);
            continue;
        }
        // Else the outer ring's convex hull (monotone chain).
        const std::size_t outer = static_cast<std::size_t>(shape.ringEnd.empty() ? 0 : shape.ringEnd[0]);
        std::vector<NPos> pts(shape.points.begin(),
                              shape.points.begin() + static_cast<std::ptrdiff_t>(outer));
        std::sort(pts.begin(), pts.end(),
                  [](const NPos& a, const NPos& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        std::vector<NPos> hull(2 * pts.size() + 1);
        std::size_t h = 0;
        const auto turn = [](const NPos& o, const NPos& a, const NPos& b) {
            return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
        };
        for (std::size_t m = 0; m < pts.size(); ++m) {
            while (h >= 2 && turn(hull[h - 2], hull[h - 1], pts[m]) <= 0)
                --h;
            hull[h++] = pts[m];
        }
        for (std::size_t m = pts.size() - 1, low = h + 1; m-- > 0;) {
            while (h >= low && turn(hull[h - 2], hull[h - 1], pts[m]) <= 0)
                --h;
            hull[h++] = pts[m];
        }
        hull.resize(h > 1 ? h - 1 : h);
        m_contactVertices.push_back(std::move(hull));
    }
    m_n = n;
    m_cornersAllowed = true;
    const double judged = m_limits.judgedHeight > 0 ? m_limits.judgedHeight : m_y1 - m_y0;
    for (int i = first; i < n; ++i)
        m_cornersAllowed =
            m_cornersAllowed && std::max(Shape(i).width, Shape(i).height) <= kCornerPieceShare * judged;
    m_corners = m_cornersAllowed;
    std::size_t points = 0;
    for (int i = first; i < n; ++i)
        points +=
            Shape(i).ringEnd.empty() ? Shape(i).points.size() : static_cast<std::size_t>(Shape(i).ringEnd[0]);
    m_manyPoints = points > kContactFewPoints * static_cast<std::size_t>(n - first);
    double scale = std::max({m_y1 - m_y0, std::fabs(m_y0), std::fabs(m_y1), std::fabs(m_x0)});
    for (int i = 0; i < n; ++i)
        scale = std::max(scale, std::fabs(m_pieces[i].at.x) + Shape(i).width);
    m_clearance = kSnapClearance * scale;
    m_weight.assign(static_cast<size_t>(n) * n, 1.0);
    m_overlap.assign(static_cast<size_t>(n) * n, 0.0);
    m_conflict.assign(static_cast<size_t>(n) * n, 0);
    m_pieceOverlap.assign(n, 0.0);
    return true;
}

double Shrinker::ContactShare(int cls) const
{
    if (m_cornersAllowed)
        return 0;
    const double drawn = m_kindReward[cls][0] / m_kindSpent[cls][0];
    const double contact = m_kindReward[cls][1] / m_kindSpent[cls][1];
    const double sum = drawn + contact;
    const double share = sum > 0 ? contact / sum : 0.5;
    return kKindFloor + (1 - 2 * kKindFloor) * share;
}

double Shrinker::Cost(int i, int k, const NPos& at, double cutoff)
{
    const PieceShape& s = ShapeOf(i, k);
    const bool lying = m_lyingFor == i;
    double cost = 0;
    // A pair need only be measured until it reaches what is left below the cutoff; true once
    // the cost reached it.
    const auto add = [&](int j) {
        const double w = Weight(i, j);
        const double bound = (cutoff - cost) / w;
        const double o = PieceOverlap(s, at, Shape(j), m_pieces[j].at, bound, m_corners,
                                      lying ? &m_crossing[static_cast<std::size_t>(j)] : nullptr);
        if (o <= 0)
            return false;
        if (o >= bound) {
            cost = std::max(cost + w * o, cutoff);
            return true;
        }
        cost += w * o;
        return false;
    };
    if (lying) {
        for (int from = 0; from < m_n && cost < cutoff; from += 64)
            for (std::uint64_t meet = LyingMeet(from, at.x, at.y, at.x + s.width, at.y + s.height);
                 meet != 0 && cost < cutoff; meet &= meet - 1)
                if (add(from + std::countr_zero(meet)))
                    return cost;
        return cost;
    }
    for (int j = 0; j < m_n && cost < cutoff; ++j) {
        if (j == i)
            continue;
        const PieceShape& t = Shape(j);
        const NPos& q = m_pieces[j].at;
        if (at.x >= q.x + t.width || q.x >= at.x + s.width || at.y >= q.y + t.height ||
            q.y >= at.y + s.height)
            continue;
        if (add(j))
            return cost;
    }
    return cost;
}

#if defined(VELMORA_WIDE_LANES)
namespace {

// Of the n boxes (least x and y, most x and y side by side), those that meet box
// (x0, y0)-(x1, y1), edges aside: bit k for box k.
VELMORA_WIDE_LANES_TARGET std::uint64_t BoxesMeetWide(const double* lx, const double* ly, const double* hx,
                                                      const double* hy, int n, double x0, double y0,
                                                      double x1, double y1)
{
    const __m512d ax0 = _mm512_set1_pd(x0), ay0 = _mm512_set1_pd(y0), ax1 = _mm512_set1_pd(x1),
                  ay1 = _mm512_set1_pd(y1);
    std::uint64_t bits = 0;
    for (int k = 0; k < n; k += 8) {
        const auto valid = static_cast<__mmask8>(n - k >= 8 ? 0xffu : (1u << (n - k)) - 1);
        __mmask8 in = _mm512_mask_cmp_pd_mask(valid, ax0, _mm512_maskz_loadu_pd(valid, hx + k), _CMP_LT_OQ);
        in = _mm512_mask_cmp_pd_mask(in, _mm512_maskz_loadu_pd(valid, lx + k), ax1, _CMP_LT_OQ);
        in = _mm512_mask_cmp_pd_mask(in, ay0, _mm512_maskz_loadu_pd(valid, hy + k), _CMP_LT_OQ);
        in = _mm512_mask_cmp_pd_mask(in, _mm512_maskz_loadu_pd(valid, ly + k), ay1, _CMP_LT_OQ);
        bits |= static_cast<std::uint64_t>(in) << k;
    }
    return bits;
}

}  // namespace
#endif

std::uint64_t Shrinker::LyingMeet(int from, double x0, double y0, double x1, double y1) const
{
    const int n = std::min(m_n - from, 64);
    const double* lx = m_lying[0].data() + from;
    const double* ly = m_lying[1].data() + from;
    const double* hx = m_lying[2].data() + from;
    const double* hy = m_lying[3].data() + from;
#if defined(VELMORA_WIDE_LANES)
    if (WideLanesHere())
        return BoxesMeetWide(lx, ly, hx, hy, n, x0, y0, x1, y1);
#endif
    std::uint64_t bits = 0;
    int k = 0;
#if defined(__SSE2__)
    const __m128d ax0 = _mm_set1_pd(x0), ay0 = _mm_set1_pd(y0), ax1 = _mm_set1_pd(x1), ay1 = _mm_set1_pd(y1);
    for (; k + 2 <= n; k += 2) {
        const __m128d in = _mm_and_pd(
            _mm_and_pd(_mm_cmplt_pd(ax0, _mm_loadu_pd(hx + k)), _mm_cmplt_pd(_mm_loadu_pd(lx + k), ax1)),
            _mm_and_pd(_mm_cmplt_pd(ay0, _mm_loadu_pd(hy + k)), _mm_cmplt_pd(_mm_loadu_pd(ly + k), ay1)));
        bits |= static_cast<std::uint64_t>(_mm_movemask_pd(in)) << k;
    }
#endif
    for (; k < n; ++k)
        if (x0 < hx[k] && lx[k] < x1 && y0 < hy[k] && ly[k] < y1)
            bits |= std::uint64_t{1} << k;
    return bits;
}

// Moves q so that piece i turned by orientation entry k lies on the strip; false when it
// cannot lie there at all.
bool Shrinker::Clamp(int i, int k, NPos& q) const
{
    const PieceShape& s = ShapeOf(i, k);
    const double xHi = m_x0 + m_length - s.width, yHi = m_y1 - s.height;
    if (xHi < m_x0 || yHi < m_y0)
        return false;
    q.x = std::clamp(q.x, m_x0, xHi);
    q.y = std::clamp(q.y, m_y0, yHi);
    return true;
}

void Shrinker::UpdateOverlaps(int i)
{
    const PieceShape& s = Shape(i);
    const NPos at = m_pieces[i].at;
    for (int j = 0; j < m_n; ++j) {
        if (j == i)
            continue;
        Conflict(i, j) = Conflict(j, i) = 0;
        // (The measure's own first test, asked here: most pieces lie far off.)
        const PieceShape& t = Shape(j);
        const NPos& q = m_pieces[j].at;
        const double o =
            at.x >= q.x + t.width || q.x >= at.x + s.width || at.y >= q.y + t.height || q.y >= at.y + s.height
                ? 0
                : PieceOverlap(s, at, t, q, HUGE_VAL, m_corners);
        const double was = Overlap(i, j);
        if (o == was)
            continue;
        m_pieceOverlap[i] += o - was;
        m_pieceOverlap[j] += o - was;
        Overlap(i, j) = Overlap(j, i) = o;
    }
    if (m_pieceOverlap[i] < 1e-12)
        m_pieceOverlap[i] = 0;
}

void Shrinker::UpdateAll()
{
    std::fill(m_overlap.begin(), m_overlap.end(), 0.0);
    std::fill(m_conflict.begin(), m_conflict.end(), 0);
    std::fill(m_pieceOverlap.begin(), m_pieceOverlap.end(), 0.0);
    for (int i = 0; i < m_n; ++i)
        for (int j = i + 1; j < m_n; ++j) {
            const double o =
                PieceOverlap(Shape(i), m_pieces[i].at, Shape(j), m_pieces[j].at, HUGE_VAL, m_corners);
            Overlap(i, j) = Overlap(j, i) = o;
            m_pieceOverlap[i] += o;
            m_pieceOverlap[j] += o;
        }
}

double Shrinker::WeightedTotal() const
{
    // Most pairs lie apart: their terms (a weight times 0) leave the sum as it is, so only
    // the overlapping ones are added, in the same order.
    double t = 0;
    for (int i = 0; i < m_n; ++i) {
        const double* w = m_weight.data() + static_cast<size_t>(i) * m_n;
        const double* o = m_overlap.data() + static_cast<size_t>(i) * m_n;
        for (int j = i + 1; j < m_n; ++j)
            if (o[j] != 0)
                t += w[j] * o[j];
    }
    return t;
}

void Shrinker::SavePass(PassState& state) const
{
    state.places = Snapshot();
    state.overlap = m_overlap;
    state.pieceOverlap = m_pieceOverlap;
    state.conflict = m_conflict;
}

void Shrinker::LoadPass(const PassState& state)
{
    Restore(state.places);
    m_overlap = state.overlap;
    m_pieceOverlap = state.pieceOverlap;
    m_conflict = state.conflict;
}

double Shrinker::Total() const
{
    double t = 0;
    for (int i = 0; i < m_n; ++i)
        t += m_pieceOverlap[i];
    return t / 2;
}

// A piece a descent left a hair into its neighbours is tried where one of its vertex lines
// meets one of theirs or a strip edge, the nearest first, along each axis and both: the
// tight fits of straight-edged pieces (a piece in a notch, two triangles making a square)
// are single points a continuous search comes near but never lands on. A neighbour's line
// it passes by the clearance: on the side its own line faces (its low side on the line, it
// lies above it; its high side, below), on in the direction it moved for a line inside its
// box (the overlap it leaves lies behind it). A line its two sides meet at once (a notch of
// just its width) is tried past by the clearance either way and, where both overlap, on the
// line itself: a clearance from one side is an overlap on the other. True when it found a
// place of less overlap (at and cost changed).
bool Shrinker::Snap(int i, int k, NPos& at, double& cost, bool exact)
{
    const PieceShape& s = ShapeOf(i, k);
    const double reach = kSnapReach * std::min(s.width, s.height);
    const double extent[2] = {s.width, s.height};
    double near[2][kSnapLines] = {};
    double gap[2][kSnapLines] = {};
    double clear[2][kSnapLines] = {};  // the clearance kept from the line, signed
    bool both[2][kSnapLines] = {};     // offered with clearances of both signs
    int count[2] = {0, 0};
    const double here[2] = {at.x, at.y};
    // v: the piece's own line met there (negative for a strip edge).
    const auto offer = [&](int axis, double value, double v) {
        const double d = std::fabs(value - here[axis]);
        if (d > reach || d < 1e-12 * reach)
            return;
        const double c = v < 0                ? 0
                         : v == 0             ? m_clearance
                         : v == extent[axis]  ? -m_clearance
                         : value > here[axis] ? m_clearance
                                              : -m_clearance;
        int& n = count[axis];
        for (int m = 0; m < n; ++m)
            if (std::fabs(near[axis][m] - value) < 1e-12 * reach) {
                both[axis][m] = both[axis][m] || c * clear[axis][m] < 0;
                return;
            }
        if (n == kSnapLines && d >= gap[axis][n - 1])
            return;
        int m = n < kSnapLines ? n++ : n - 1;
        for (; m > 0 && gap[axis][m - 1] > d; --m) {
            near[axis][m] = near[axis][m - 1];
            gap[axis][m] = gap[axis][m - 1];
            clear[axis][m] = clear[axis][m - 1];
            both[axis][m] = both[axis][m - 1];
        }
        near[axis][m] = value;
        gap[axis][m] = d;
        clear[axis][m] = c;
        both[axis][m] = false;
    };
    offer(0, m_x0, -1);
    offer(0, m_x0 + m_length - s.width, -1);
    offer(1, m_y0, -1);
    offer(1, m_y1 - s.height, -1);
    const std::vector<double>* own[2] = {&LinesOf(i, k, 0), &LinesOf(i, k, 1)};
    for (int j = 0; j < m_n; ++j) {
        if (j == i)
            continue;
        const PieceShape& t = Shape(j);
        const NPos& q = m_pieces[j].at;
        if (at.x >= q.x + t.width + reach || q.x >= at.x + s.width + reach ||
            at.y >= q.y + t.height + reach || q.y >= at.y + s.height + reach)
            continue;
        const double base[2] = {q.x, q.y};
        for (int axis = 0; axis < 2; ++axis)
            for (double w : LinesOf(j, m_pieces[j].cur, axis))
                for (double v : *own[axis])
                    offer(axis, base[axis] + w - v, v);
    }
    bool moved = false;
    const NPos from = at;
    // Places already measured here: a place measured whole (it became the best) or against
    // the very cutoff that holds now gives the same answer again, so it is not measured twice
    // (lines beyond the strip's edge all come back to the edge).
    struct Tried {
        NPos at;
        double cutoff;
        bool whole;
    };
    thread_local std::vector<Tried> tried;
    tried.clear();
    if (exact)
        tried.push_back({from, cost, true});
    // The clearances tried on a line, as shares of its own: past it, and for a line met by
    // both sides, past it the other way, then on it.
    static constexpr double kOne[] = {1}, kEither[] = {1, -1, 0};
    const auto shares = [](bool either) {
        return either ? std::span<const double>(kEither) : std::span<const double>(kOne);
    };
    for (int a = -1; a < count[0]; ++a)
        for (int b = -1; b < count[1]; ++b) {
            if (a < 0 && b < 0)
                continue;
            for (const double fx : shares(a >= 0 && both[0][a]))
                for (const double fy : shares(b >= 0 && both[1][b])) {
                    NPos q(a < 0 ? from.x : near[0][a] + fx * clear[0][a],
                           b < 0 ? from.y : near[1][b] + fy * clear[1][b]);
                    if (!Clamp(i, k, q))
                        continue;
                    if (std::any_of(tried.begin(), tried.end(), [&](const Tried& t) {
                            return t.at.x == q.x && t.at.y == q.y && (t.whole || t.cutoff == cost);
                        }))
                        continue;
                    const double c = Cost(i, k, q, cost);
                    tried.push_back({q, cost, c < cost});
                    if (c < cost) {
                        at = q;
                        cost = c;
                        moved = true;
                        if (c <= 0)
                            return true;
                    }
                }
        }
    return moved;
}

void Shrinker::Move(int i)
{
    Piece& p = m_pieces[i];
    for (std::vector<double>& side : m_lying)
        side.resize(m_n);
    for (int j = 0; j < m_n; ++j) {
        const NPos& q = m_pieces[j].at;
        m_lying[0][j] = q.x;
        m_lying[1][j] = q.y;
        m_lying[2][j] = q.x + Shape(j).width;
        m_lying[3][j] = q.y + Shape(j).height;
    }
    m_crossing.assign(static_cast<std::size_t>(m_n), PieceCrossing{});
    m_lying[0][i] = m_lying[1][i] = HUGE_VAL;
    m_lying[2][i] = m_lying[3][i] = -HUGE_VAL;
    m_lyingFor = i;
    // src: where the sample came from (0 its own place, 1 drawn anywhere, 2 about its own
    // place, 3 a contact place).
    struct Sample {
        int k;
        NPos at;
        double cost;
        int src;
    };
    // The place it holds counts the pairs the exact relation refused there.
    const double measured = Cost(i, p.cur, p.at, 1e300);
    double here = measured;
    for (int j = 0; j < m_n; ++j)
        if (Conflict(i, j))
            here += Weight(i, j) * Overlap(i, j);
    Sample kept[kRefined + 1];
    int nKept = 0;
    const double apart = 0.05 * std::min(Shape(i).width, Shape(i).height);
    // The best kRefined samples, each at least `apart` from the others in the same turn.
    const auto report = [&](int k, const NPos& q, double c, int src) {
        for (int m = 0; m < nKept; ++m)
            if (kept[m].k == k && std::fabs(kept[m].at.x - q.x) < apart &&
                std::fabs(kept[m].at.y - q.y) < apart) {
                if (c < kept[m].cost)
                    kept[m] = {k, q, c, src};
                std::sort(kept, kept + nKept,
                          [](const Sample& u, const Sample& v) { return u.cost < v.cost; });
                return;
            }
        if (nKept == kRefined && c >= kept[nKept - 1].cost)
            return;
        if (nKept < kRefined)
            ++nKept;
        kept[nKept - 1] = {k, q, c, src};
        std::sort(kept, kept + nKept, [](const Sample& u, const Sample& v) { return u.cost < v.cost; });
    };
    const auto worst = [&] { return nKept < kRefined ? 1e300 : kept[nKept - 1].cost; };
    report(p.cur, p.at, here, 0);
    const auto tryAt = [&](int k, NPos q, int src) {
        if (!Clamp(i, k, q))
            return;
        report(k, q, Cost(i, k, q, worst()), src);
    };
    const int orients = static_cast<int>(p.orients.size());
    const int cls = Shape(i).points.size() <= kContactFewPoints ? 0 : 1;
    const double contactShare = ContactShare(cls);
    // The pieces it overlaps, whose vertices contact places put a box corner on.
    thread_local std::vector<int> touching;
    touching.clear();
    if (contactShare > 0)
        for (int j = 0; j < m_n; ++j)
            if (j != i && Overlap(i, j) > 0)
                touching.push_back(j);
    int spent[2] = {0, 0};
    const int anywhere = contactShare > 0 ? kGlobalSamples + kContactSamples : kGlobalSamples;
    for (int n = 0; n < anywhere && kept[0].cost > 0; ++n) {
        const int k = Pick(orients);
        const PieceShape& s = ShapeOf(i, k);
        if (contactShare > 0 && Uniform() < contactShare) {
            ++spent[1];
            const int e = Pick(static_cast<int>(touching.size()) + 1);
            const int corner = Pick(4);
            if (e == static_cast<int>(touching.size())) {
                tryAt(
                    k,
                    NPos(corner & 1 ? m_x0 + m_length - s.width : m_x0, corner & 2 ? m_y1 - s.height : m_y0),
                    3);
            } else {
                const int j = touching[static_cast<std::size_t>(e)];
                const std::vector<NPos>& vs = m_contactVertices[static_cast<std::size_t>(
                    m_pieces[j].shapes[static_cast<std::size_t>(m_pieces[j].cur)])];
                const NPos& v = vs[static_cast<std::size_t>(Pick(static_cast<int>(vs.size())))];
                tryAt(k,
                      NPos(m_pieces[j].at.x + v.x - (corner & 1 ? s.width : 0),
                           m_pieces[j].at.y + v.y - (corner & 2 ? s.height : 0)),
                      3);
            }
            continue;
        }
        ++spent[0];
        tryAt(k, NPos(m_x0 + Uniform() * (m_length - s.width), m_y0 + Uniform() * (m_y1 - m_y0 - s.height)),
              1);
    }
    // About its own place: the box moved by up to half its size, mostly in the same turn.
    const PieceShape& own = Shape(i);
    const NPos mid(p.at.x + own.width / 2, p.at.y + own.height / 2);
    for (int n = 0; n < kLocalSamples && kept[0].cost > 0; ++n) {
        const int k = Uniform() < 0.75 ? p.cur : Pick(orients);
        const PieceShape& s = ShapeOf(i, k);
        tryAt(k,
              NPos(mid.x + (Uniform() - 0.5) * own.width - s.width / 2,
                   mid.y + (Uniform() - 0.5) * own.height - s.height / 2),
              2);
    }
    // Descent: a step along an axis or a diagonal both ways, grown after a gain, halved
    // (and another direction drawn) after none, from a share of the piece's smaller side
    // down to another.
    const auto descend = [&](Sample& c, double first, double last) {
        const PieceShape& s = ShapeOf(i, c.k);
        const double size = std::min(s.width, s.height);
        double sx = first * size, sy = first * size;
        const double least = last * size;
        int axis = Pick(4);
        for (int steps = 0; steps < 200 && (sx > least || sy > least) && c.cost > 0; ++steps) {
            const double dx = axis == 1 ? 0 : axis == 3 ? -sx : sx;
            const double dy = axis == 0 ? 0 : sy;
            bool gained = false;
            for (int side : {1, -1}) {
                NPos q(c.at.x + side * dx, c.at.y + side * dy);
                if (!Clamp(i, c.k, q))
                    continue;
                // A step the strip's edge holds back to where the piece stands costs what it
                // costs there: no gain (unless that cost is the held place's, which counts
                // the refused pairs besides the measure).
                if (q.x == c.at.x && q.y == c.at.y &&
                    !(here != measured && c.k == p.cur && c.at.x == p.at.x && c.at.y == p.at.y))
                    continue;
                if (const double cost = Cost(i, c.k, q, c.cost); cost < c.cost) {
                    c.at = q;
                    c.cost = cost;
                    gained = true;
                    break;
                }
            }
            const double f = gained ? 1.1 : 0.5;
            if (axis != 1)
                sx *= axis == 0 ? f : std::sqrt(f);
            if (axis != 0)
                sy *= axis == 1 ? f : std::sqrt(f);
            if (!gained)
                axis = Pick(4);
        }
    };
    // Each kept sample coarsely, then the best of them finely and snapped.
    Sample best = kept[0];
    for (int m = 0; m < nKept && best.cost > 0; ++m) {
        Sample c = kept[m];
        descend(c, kCoarseSteps[0], kCoarseSteps[1]);
        if (c.cost < best.cost)
            best = c;
    }
    if (best.cost > 0) {
        descend(best, kFineSteps[0], kFineSteps[1]);
        if (best.cost > 0 && LinesOf(i, best.k, 0).size() <= kSnapMostLines &&
            LinesOf(i, best.k, 1).size() <= kSnapMostLines)
            Snap(i, best.k, best.at, best.cost,
                 !(here != measured && best.k == p.cur && best.at.x == p.at.x && best.at.y == p.at.y &&
                   best.cost == here));
    }
    m_lyingFor = -1;
    if (contactShare > 0) {
        // The kind whose sample became the place is credited with the share of the overlap
        // the move took away; both kinds' accounts fade.
        double* reward = m_kindReward[cls];
        double* used = m_kindSpent[cls];
        for (int k = 0; k < 2; ++k) {
            reward[k] *= kKindMemory;
            used[k] = used[k] * kKindMemory + spent[k];
        }
        if (here > 0 && (best.src == 1 || best.src == 3))
            reward[best.src == 3 ? 1 : 0] += std::max(0.0, here - best.cost) / here;
    }
    p.cur = best.k;
    p.at = best.at;
    UpdateOverlaps(i);
}

bool Shrinker::SwapMove(int i)
{
    const PieceShape& si = Shape(i);
    const auto sameBox = [](const PieceShape& a, const PieceShape& b) {
        const double tol = 1e-6 * (a.width + a.height);
        return std::fabs(std::min(a.width, a.height) - std::min(b.width, b.height)) <= tol &&
               std::fabs(std::max(a.width, a.height) - std::max(b.width, b.height)) <= tol;
    };
    thread_local std::vector<int> like;
    like.clear();
    for (int j = 0; j < m_n; ++j) {
        if (j == i || m_pieces[j].fixed ||
            m_pieces[j].inst->GetComponent() == m_pieces[i].inst->GetComponent())
            continue;
        const PieceShape& t = Shape(j);
        // The same outline (two items alike) changes nothing.
        if (t.points.size() == si.points.size() && std::fabs(t.area - si.area) <= 1e-9 * si.area &&
            sameBox(t, si))
            continue;
        if (std::fabs(t.area - si.area) <= kSwapArea * std::max(t.area, si.area) || sameBox(t, si))
            like.push_back(j);
    }
    if (like.empty())
        return false;
    const int j = like[static_cast<std::size_t>(Pick(static_cast<int>(like.size())))];
    const Place was[2] = {{m_pieces[i].cur, m_pieces[i].at}, {m_pieces[j].cur, m_pieces[j].at}};
    const NPos away(m_x0 - 1e6, m_y0 - 1e6);
    // The two's cost as they lie (their own overlap counted once).
    m_pieces[j].at = away;
    const double ci = Cost(i, was[0].cur, was[0].at, 1e300);
    m_pieces[j].at = was[1].at;
    const double here = ci + Cost(j, was[1].cur, was[1].at, 1e300);
    if (here <= 0)
        return false;
    const NPos centre[2] = {NPos(was[0].at.x + si.width / 2, was[0].at.y + si.height / 2),
                            NPos(was[1].at.x + Shape(j).width / 2, was[1].at.y + Shape(j).height / 2)};
    // Piece p laid centred at c in its turn of least cost, then descended; its cost.
    const auto lay = [&](int p, const NPos& c, double cutoff) {
        Place best{m_pieces[p].cur, m_pieces[p].at};
        double least = cutoff;
        for (int k = 0; k < static_cast<int>(m_pieces[p].orients.size()); ++k) {
            NPos q(c.x - ShapeOf(p, k).width / 2, c.y - ShapeOf(p, k).height / 2);
            if (!Clamp(p, k, q))
                continue;
            if (const double o = Cost(p, k, q, least); o < least) {
                least = o;
                best = {k, q};
            }
        }
        if (least >= cutoff)
            return HUGE_VAL;
        const double size = std::min(ShapeOf(p, best.cur).width, ShapeOf(p, best.cur).height);
        double step = kCoarseSteps[0] * size;
        int axis = Pick(4);
        for (int steps = 0; steps < 200 && step > kFineSteps[1] * size && least > 0; ++steps) {
            const double dx = axis == 1 ? 0 : axis == 3 ? -step : step;
            const double dy = axis == 0 ? 0 : step;
            bool gained = false;
            for (int side : {1, -1}) {
                NPos q(best.at.x + side * dx, best.at.y + side * dy);
                if (!Clamp(p, best.cur, q) || (q.x == best.at.x && q.y == best.at.y))
                    continue;
                if (const double o = Cost(p, best.cur, q, least); o < least) {
                    least = o;
                    best.at = q;
                    gained = true;
                    break;
                }
            }
            step *= gained ? 1.1 : 0.5;
            if (!gained)
                axis = Pick(4);
        }
        m_pieces[p].cur = best.cur;
        m_pieces[p].at = best.at;
        return least;
    };
    m_pieces[i].at = away;
    m_pieces[j].at = NPos(away.x, away.y - 1e6);
    const double oi = lay(i, centre[1], here);
    const double oj = oi < here ? lay(j, centre[0], here - oi) : HUGE_VAL;
    if (!(oi + oj < here)) {
        for (int m = 0; m < 2; ++m) {
            Piece& p = m_pieces[m == 0 ? i : j];
            p.cur = was[m].cur;
            p.at = was[m].at;
        }
        return false;
    }
    UpdateOverlaps(i);
    UpdateOverlaps(j);
    return true;
}

// Whether the exact relation finds every pair of pieces apart; the pairs it does not
// count the least overlap (until one of them moves), so that the search goes on.
bool Shrinker::ExactlyApart()
{
    bool apart = true;
    thread_local NShape la, lb;
    for (int i = 0; i < m_n; ++i) {
        const PieceShape& s = Shape(i);
        const NPos& pi = m_pieces[i].at;
        for (int j = i + 1; j < m_n; ++j) {
            if (m_pieces[i].fixed && m_pieces[j].fixed)
                continue;
            const PieceShape& t = Shape(j);
            const NPos& pj = m_pieces[j].at;
            if (pi.x > pj.x + t.width || pj.x > pi.x + s.width || pi.y > pj.y + t.height ||
                pj.y > pi.y + s.height)
                continue;
            la = s.outline;
            la.Translate(pi.x, pi.y);
            lb = t.outline;
            lb.Translate(pj.x, pj.y);
            // A marker is kept only when no two pieces share interior to the last digit: a
            // pair the relation forgives a rounding into each other is not yet apart.
            if (!ShapesInteract(la, lb) && !InteriorsMeetExactly(la, lb))
                continue;
            apart = false;
            const double o = std::max(s.floor, t.floor) * std::sqrt(s.scale * t.scale);
            Conflict(i, j) = Conflict(j, i) = 1;
            Overlap(i, j) = Overlap(j, i) = o;
            m_pieceOverlap[i] += o;
            m_pieceOverlap[j] += o;
        }
    }
    return apart;
}

bool Shrinker::Separate()
{
    UpdateAll();
    double least = Total();
    m_least = least;
    m_rounds = 0;
    if (least <= 0 && ExactlyApart())
        return true;
    least = Total();
    std::vector<Place> leastPlaces = Snapshot();
    std::vector<int> order;
    int& rounds = m_rounds;
    rounds = 0;
    // Each strike searches until the overlap stops falling, then goes back to the least
    // overlap seen (the weights stay as they grew).
    for (int strike = 0; strike < kStrikes && rounds < kMaxRounds;) {
        const double first = least;
        for (int calm = 0; calm < kPatience && rounds < kMaxRounds; ++rounds) {
            // Each pass moves the overlapping pieces in an order of its own, from the same
            // marker; the pass that leaves the least weighted overlap goes on.
            double bestWeighted = HUGE_VAL;
            bool bestHere = true;  // the best pass is the one the tables now hold
            SavePass(m_passStart);
            for (int pass = 0; pass < kPasses; ++pass) {
                if (pass > 0)
                    LoadPass(m_passStart);
                order.clear();
                for (int i = 0; i < m_n; ++i)
                    if (!m_pieces[i].fixed && m_pieceOverlap[i] > 0)
                        order.push_back(i);
                for (size_t k = order.size(); k > 1; --k)
                    std::swap(order[k - 1], order[Pick(static_cast<int>(k))]);
                for (int i : order) {
                    if (Stopped())
                        return false;
                    if (m_pieceOverlap[i] > 0)
                        Move(i);
                }
                if (m_cornersAllowed || m_manyPoints)
                    for (int i : order)
                        if (m_pieceOverlap[i] > 0 && Uniform() < kSwapChance)
                            SwapMove(i);
                const double weighted = WeightedTotal();
                bestHere = weighted < bestWeighted;
                if (bestHere) {
                    bestWeighted = weighted;
                    if (weighted <= 0)  // apart: no other pass can do better
                        break;
                    if (pass + 1 < kPasses)
                        SavePass(m_passBest);
                }
            }
            if (!bestHere)
                LoadPass(m_passBest);
            double now = Total();
            if (now <= 0) {
                if (ExactlyApart())
                    return true;
                now = Total();
            }
            if (now < least) {
                if (now < least * 0.98)
                    calm = 0;
                else
                    ++calm;
                least = now;
                leastPlaces = Snapshot();
                m_least = least;
            } else {
                ++calm;
            }
            // Pairs that stay overlapped weigh more, the more the deeper; the others relax.
            // (The greatest in four runs side by side: the same value, without one long chain.)
            double most[4] = {0, 0, 0, 0};
            const std::size_t pairs = m_overlap.size();
            std::size_t k4 = 0;
            for (; k4 + 4 <= pairs; k4 += 4)
                for (int r = 0; r < 4; ++r)
                    most[r] = std::max(most[r], m_overlap[k4 + r]);
            for (; k4 < pairs; ++k4)
                most[0] = std::max(most[0], m_overlap[k4]);
            const double deepest = std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
            for (size_t k = 0; k < m_overlap.size(); ++k) {
                if (m_overlap[k] > 0)
                    m_weight[k] =
                        std::min(kWeightCap, m_weight[k] * (kWeightLeast + (kWeightMost - kWeightLeast) *
                                                                               m_overlap[k] / deepest));
                else if (m_weight[k] > 1)
                    m_weight[k] = std::max(1.0, m_weight[k] * kWeightRelax);
            }
        }
        strike = first * 0.98 <= least ? strike + 1 : 0;
        Restore(leastPlaces);
        UpdateAll();
    }
    return false;
}

// Sets the strip to `length`: it closes up at a line drawn at random, the pieces wholly
// beyond it moving back by the difference, so that the overlap is spread thin along the
// line; what is still past the new end goes back inside.
void Shrinker::Cut(double length)
{
    const double was = Used();
    m_length = length;
    const double split = m_x0 + Uniform() * was;
    for (int i = 0; i < m_n; ++i) {
        Piece& p = m_pieces[i];
        if (p.fixed)
            continue;
        if (p.at.x >= split)
            p.at.x = std::max(m_x0, p.at.x - (was - m_length));
        const double over = p.at.x + Shape(i).width - (m_x0 + m_length);
        if (over > 0)
            p.at.x = std::max(m_x0, p.at.x - over);
    }
}

// Two large pieces of different shapes change places (each centred where the other was);
// the pieces that lay under the one that moved in move over to where it came from.
void Shrinker::Disturb()
{
    std::vector<int> loose;
    double total = 0;
    for (int i = 0; i < m_n; ++i)
        if (!m_pieces[i].fixed) {
            loose.push_back(i);
            total += Shape(i).area;
        }
    if (loose.size() < 2)
        return;
    // Large: the pieces that together make half the area, the largest first.
    std::vector<int> bySize = loose;
    std::sort(bySize.begin(), bySize.end(), [&](int a, int b) { return Shape(a).area > Shape(b).area; });
    double sum = 0, cutoff = 0;
    for (int i : bySize) {
        sum += Shape(i).area;
        cutoff = Shape(i).area;
        if (sum > 0.5 * total)
            break;
    }
    std::vector<int> large;
    for (int i : loose)
        if (Shape(i).area >= cutoff)
            large.push_back(i);
    const int a = large[Pick(static_cast<int>(large.size()))];
    std::vector<int> other;
    for (int i : large)
        if (std::fabs(Shape(i).area - Shape(a).area) > 0.01 * Shape(a).area)
            other.push_back(i);
    if (other.empty())
        for (int i : loose)
            if (i != a)
                other.push_back(i);
    const int b = other[Pick(static_cast<int>(other.size()))];
    const auto centre = [&](int i) {
        return NPos(m_pieces[i].at.x + Shape(i).width / 2, m_pieces[i].at.y + Shape(i).height / 2);
    };
    const NPos ca = centre(a), cb = centre(b);
    // What lies under a piece: the pieces whose largest circle's centre it holds.
    const auto under = [&](int i, int skip) {
        std::vector<int> held;
        for (int j = 0; j < m_n; ++j) {
            if (j == i || j == skip || m_pieces[j].fixed || Shape(j).circles.empty())
                continue;
            const NPos c(m_pieces[j].at.x + Shape(j).circles[0].centre.x,
                         m_pieces[j].at.y + Shape(j).circles[0].centre.y);
            if (PieceHolds(Shape(i), m_pieces[i].at, c))
                held.push_back(j);
        }
        return held;
    };
    const auto moveTo = [&](int i, const NPos& c) {
        NPos q(c.x - Shape(i).width / 2, c.y - Shape(i).height / 2);
        if (Clamp(i, m_pieces[i].cur, q))
            m_pieces[i].at = q;
    };
    moveTo(a, cb);
    moveTo(b, ca);
    for (const auto& [moved, from, to] : {std::tuple{a, ca, cb}, std::tuple{b, cb, ca}})
        for (int j : under(moved, moved == a ? b : a)) {
            NPos q(m_pieces[j].at.x + from.x - to.x, m_pieces[j].at.y + from.y - to.y);
            if (Clamp(j, m_pieces[j].cur, q))
                m_pieces[j].at = q;
        }
}

// Where a failed marker has few pieces still overlapping (a pair jammed where the pieces'
// whole-unit sides add up past the strip), one of them changes places with a piece of
// another box that comes in narrower along the strip: of every such exchange, each piece
// centred where the other was in its turn of least overlap (the incoming one only in turns
// narrower than the jammed one), one of the kExchangeChoice of least overlap. False (nothing
// moved) where many overlap or no exchange fits.
bool Shrinker::ExchangeJammed()
{
    UpdateAll();
    // Two pieces of one box (in either turn) leave the sides that add up as they were.
    const auto alike = [&](int i, int j) {
        const PieceShape& a = ShapeOf(i, 0);
        const PieceShape& b = ShapeOf(j, 0);
        const double tol = 1e-6 * (a.width + a.height);
        return std::fabs(std::min(a.width, a.height) - std::min(b.width, b.height)) <= tol &&
               std::fabs(std::max(a.width, a.height) - std::max(b.width, b.height)) <= tol;
    };
    std::vector<int> jammed;
    for (int i = 0; i < m_n; ++i)
        if (!m_pieces[i].fixed && m_pieceOverlap[i] > 0)
            jammed.push_back(i);
    if (jammed.empty() || jammed.size() > kFewJammed)
        return false;
    const auto centre = [&](int i, int k) {
        return NPos(m_pieces[i].at.x + ShapeOf(i, k).width / 2, m_pieces[i].at.y + ShapeOf(i, k).height / 2);
    };
    // Piece i laid centred at c in its turn of least overlap with the pieces as they lie.
    const auto layAt = [&](int i, const NPos& c, double widest) {
        Place best{m_pieces[i].cur, m_pieces[i].at};
        double least = HUGE_VAL;
        for (int k = 0; k < static_cast<int>(m_pieces[i].orients.size()); ++k) {
            if (ShapeOf(i, k).width > widest)
                continue;
            NPos q(c.x - ShapeOf(i, k).width / 2, c.y - ShapeOf(i, k).height / 2);
            if (!Clamp(i, k, q))
                continue;
            if (const double o = Cost(i, k, q, least); o < least) {
                least = o;
                best = {k, q};
            }
        }
        m_pieces[i].cur = best.cur;
        m_pieces[i].at = best.at;
        return least;
    };
    struct Exchange {
        double cost;
        Place a, b;
        int i, j;
    };
    std::vector<Exchange> found;
    for (int i : jammed)
        for (int j = 0; j < m_n; ++j) {
            if (j == i || m_pieces[j].fixed || alike(i, j))
                continue;
            const Place pi{m_pieces[i].cur, m_pieces[i].at}, pj{m_pieces[j].cur, m_pieces[j].at};
            const NPos ci = centre(i, pi.cur), cj = centre(j, pj.cur);
            // Both moved away first, so that each is measured against the other in its new place.
            m_pieces[i].at = NPos(m_x0 - 1e6, m_y0);
            m_pieces[j].at = NPos(m_x0 - 1e6, m_y0 - 1e6);
            // The piece that comes in is narrower along the strip than the jammed one.
            const double oj = layAt(j, ci, ShapeOf(i, pi.cur).width * (1 - 1e-3));
            const double oi = oj < HUGE_VAL ? layAt(i, cj, HUGE_VAL) : HUGE_VAL;
            if (oi + oj < HUGE_VAL)
                found.push_back(
                    {oi + oj, {m_pieces[i].cur, m_pieces[i].at}, {m_pieces[j].cur, m_pieces[j].at}, i, j});
            m_pieces[i].cur = pi.cur;
            m_pieces[i].at = pi.at;
            m_pieces[j].cur = pj.cur;
            m_pieces[j].at = pj.at;
        }
    if (found.empty())
        return false;
    std::sort(found.begin(), found.end(),
              [](const Exchange& u, const Exchange& v) { return u.cost < v.cost; });
    const Exchange& e = found[Pick(std::min<int>(kExchangeChoice, static_cast<int>(found.size())))];
    m_pieces[e.i].cur = e.a.cur;
    m_pieces[e.i].at = e.a.at;
    m_pieces[e.j].cur = e.b.cur;
    m_pieces[e.j].at = e.b.at;
    return true;
}

// How far the search has gone (0..1): by the cuts tried when they are limited (so that the
// clock changes nothing), else by the caller's clock; with neither, it explores throughout.
double Shrinker::Progress(int attempts) const
{
    if (m_limits.maxAttempts > 0)
        return static_cast<double>(attempts) / m_limits.maxAttempts;
    if (m_limits.progress)
        return m_limits.progress();
    return 0;
}

bool Shrinker::Exploring(int attempts) const { return Progress(attempts) < kExploreShare; }

double Shrinker::Used() const
{
    double right = m_x0;
    for (int i = 0; i < m_n; ++i)
        right = std::max(right, m_pieces[i].at.x + Shape(i).width);
    return right - m_x0;
}

std::vector<Place> Shrinker::Snapshot() const
{
    std::vector<Place> places;
    places.reserve(m_pieces.size());
    for (const Piece& p : m_pieces)
        places.push_back({p.cur, p.at});
    return places;
}

void Shrinker::Restore(const std::vector<Place>& places)
{
    for (int i = 0; i < m_n; ++i) {
        m_pieces[i].cur = places[i].cur;
        m_pieces[i].at = places[i].at;
    }
}

// Whether pieces i and j, as the world holds them, share interior to the last digit.
bool Shrinker::LaidMeet(int i, int j) const
{
    const NInst& a = *m_pieces[i].inst;
    const NInst& b = *m_pieces[j].inst;
    return BoxesOverlap(a.GetPlacedBox(), b.GetPlacedBox()) &&
           InteriorsMeetExactly(a.GetPlacedOutline(), b.GetPlacedOutline());
}

// Lays the search's places into the world; keeps them when the exact relation finds every
// piece free and no two share interior, else puts the world back as it was.
bool Shrinker::WriteSound()
{
    std::vector<std::pair<NPos, int>> before;
    for (const Piece& p : m_pieces)
        before.emplace_back(p.inst->GetPlacedBox().MinCorner(), p.inst->GetOrient());
    for (Piece& p : m_pieces)
        if (!p.fixed)
            p.inst->PlaceAt(p.at, p.orients[p.cur], p.inst->GetFold());
    bool sound = true;
    for (int i = 0; i < m_n && sound; ++i)
        sound = m_pieces[i].fixed || IsPlaceFree(m_world, *m_pieces[i].inst);
    // The relation forgives what lies within its tolerance; an outside check does not: no
    // two pieces, as the world now holds them, may share interior to the last digit.
    for (int i = 0; i < m_n && sound; ++i)
        for (int j = i + 1; j < m_n && sound; ++j)
            sound = (m_pieces[i].fixed && m_pieces[j].fixed) || !LaidMeet(i, j);
    if (sound && m_limits.accept)
        sound = m_limits.accept(m_world);
    if (!sound)
        for (int i = 0; i < m_n; ++i)
            if (!m_pieces[i].fixed)
                m_pieces[i].inst->PlaceAt(before[i].first, before[i].second, m_pieces[i].inst->GetFold());
    return sound;
}

NShrinkMarker Shrinker::AsLaid() const
{
    NShrinkMarker m;
    m.height = m_y1 - m_y0;
    for (int i = 0; i < m_n; ++i) {
        const PieceShape& s = Shape(i);
        const std::size_t end = s.ringEnd.empty() ? s.points.size() : static_cast<std::size_t>(s.ringEnd[0]);
        std::vector<NPos> outline;
        outline.reserve(end);
        const NPos& at = m_pieces[i].at;
        for (std::size_t k = 0; k < end; ++k)
            outline.emplace_back(s.points[k].x + at.x - m_x0, s.points[k].y + at.y - m_y0);
        m.outlines.push_back(std::move(outline));
        m.fixed.push_back(m_pieces[i].fixed ? 1 : 0);
    }
    return m;
}

bool Shrinker::MoveAll(const std::vector<NVec2>& moves, double length)
{
    if (moves.size() != static_cast<std::size_t>(m_n))
        return false;
    // The moves come back through the host's arithmetic: a piece on an edge may lie a
    // rounding past it, and goes back onto it.
    const double hair = 1e-9 * (m_y1 - m_y0);
    bool inside = true;
    for (int i = 0; i < m_n; ++i) {
        Piece& p = m_pieces[i];
        if (p.fixed)
            continue;
        p.at.x += moves[static_cast<std::size_t>(i)].x;
        p.at.y += moves[static_cast<std::size_t>(i)].y;
        const PieceShape& s = Shape(i);
        inside = inside && p.at.x >= m_x0 - hair && p.at.x + s.width <= m_x0 + length + hair &&
                 p.at.y >= m_y0 - hair && p.at.y + s.height <= m_y1 + hair && Clamp(i, p.cur, p.at);
    }
    return inside;
}

bool Shrinker::Compact(double length)
{
    std::vector<NVec2> moves;
    if (!m_limits.compact || !m_limits.compact(AsLaid(), moves))
        return false;
    const std::vector<Place> was = Snapshot();
    const double strip = m_length;
    m_length = length;
    bool kept = MoveAll(moves, length) && Used() < length;
    if (kept && !WriteSound()) {
        // A pair left a rounding into each other: parted by the search at the new length,
        // from even weights (the separation's own figures are the caller's).
        const double least = m_least;
        const int rounds = m_rounds;
        m_length = Used();
        std::fill(m_weight.begin(), m_weight.end(), 1.0);
        kept = Separate() && WriteSound();
        m_least = least;
        m_rounds = rounds;
    }
    if (!kept)
        Restore(was);
    m_length = strip;
    return kept;
}

NShrinkResult Shrinker::Run()
{
    NShrinkResult r;
    if (!Prepare())
        return r;
    r.ran = true;
    r.startLength = r.length = Used();
    std::vector<Place> best = Snapshot();
    double widest = 0;
    for (int i = 0; i < m_n; ++i)
        if (m_pieces[i].fixed)
            widest = std::max(widest, m_pieces[i].at.x + Shape(i).width - m_x0);
    const auto more = [&] {
        return !Stopped() && (m_limits.maxAttempts <= 0 || r.attempts < m_limits.maxAttempts);
    };
    // A separated marker: the new best when the engine's relation finds it sound.
    const auto keep = [&] {
        if (!WriteSound())
            return false;
        r.length = Used();
        best = Snapshot();
        ++r.shortened;
        return true;
    };
    // Exploring: cut, separate; on failure work on at the same length from one of the
    // markers that failed there (the less overlap, the likelier), disturbed.
    // A marker that separates at once is loose: the cut doubles (up to kLargestCut) until
    // one takes longer; a larger cut that fails is not worked on.
    // The best marker cut by a share; false when the fixed pieces leave no room for it.
    const auto cutBest = [&](double by) {
        Restore(best);
        const double length = r.length * (1 - by);
        if (length <= widest)
            return false;
        Cut(length);
        return true;
    };
    // One separation; true when it gave a new best marker. At a new length the pairs start
    // at even weights; working on at the same length from a marker that failed there keeps
    // the weights the failures grew, so that the pairs that stayed jammed weigh from the start.
    const auto separated = [&](bool again) {
        if (!again)
            std::fill(m_weight.begin(), m_weight.end(), 1.0);
        ++r.attempts;
        return Separate() && keep();
    };
    std::vector<Layout> failed;
    bool cut = true;
    double share = m_limits.firstCut;
    while (more() && Exploring(r.attempts)) {
        if (cut && !cutBest(share))
            break;
        if (separated(!cut)) {
            failed.clear();
            cut = true;
            share = m_rounds <= kQuickRounds ? std::min(kLargestCut, 2 * share) : m_limits.firstCut;
            continue;
        }
        if (Stopped())
            break;
        if (share > m_limits.firstCut) {
            share = m_limits.firstCut;
            cut = true;
            continue;
        }
        if (m_cornersAllowed && share <= kSmallestExploreCut && (failed.size() + 1) % kMostFailures == 0)
            m_corners = !m_corners;
        // So many failures at one length: a smaller cut of the best marker instead.
        if (static_cast<int>(failed.size()) + 1 >= kMostFailures && share > kSmallestExploreCut) {
            share = std::max(share / 2, kSmallestExploreCut);
            failed.clear();
            cut = true;
            continue;
        }
        Layout l{Snapshot(), m_least};
        failed.insert(std::upper_bound(failed.begin(), failed.end(), l,
                                       [](const Layout& u, const Layout& v) { return u.loss < v.loss; }),
                      std::move(l));
        // |N(0, 0.25)| picks among them, the least overlap first.
        const double u1 = std::max(Uniform(), 1e-12), u2 = Uniform();
        const double normal = std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
        const double g = std::min(0.999, std::fabs(0.25 * normal));
        Restore(failed[static_cast<size_t>(g * failed.size())].places);
        // Where the corners count, every other retry at the smallest cut exchanges a jammed
        // piece instead.
        if (!m_cornersAllowed || share > kSmallestExploreCut || failed.size() % 2 == 0 || !ExchangeJammed())
            Disturb();
        cut = false;
    }
    // Compressing: ever smaller cuts of the best marker, one separation each, until the time
    // (or the attempts) runs out.
    while (more()) {
        const double t = std::clamp((Progress(r.attempts) - kExploreShare) / (1 - kExploreShare), 0.0, 1.0);
        if (!cutBest(kCompressFirst + (kCompressLast - kCompressFirst) * t))
            break;
        // A cut that jams a few pieces gets one more try with one of them exchanged.
        if (!separated(false) && m_cornersAllowed && more() && ExchangeJammed())
            separated(true);
    }
    Restore(best);
    // The best marker moved as one: every piece pushed towards the start together may take
    // off what no single move could (kept only shorter and sound).
    if (Compact(r.length)) {
        r.length = Used();
        ++r.shortened;
    }
    return r;
}

}  // namespace

NShrinkResult ShrinkStrip(NWorld& world, const NShrinkLimits& limits)
{
    Shrinker s(world, limits);
    return s.Run();
}
