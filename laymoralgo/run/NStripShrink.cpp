#include "laymoralgo/run/NStripShrink.h"

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/core/PieceOverlap.h"
#include "laymoralgo/geometry/NPolygon.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace {

// The pair tables are square in the pieces: past this many the search does not run.
constexpr int kMaxPieces = 1500;
constexpr int kCircles = 24;
// Samples per move: anywhere on the strip, then near the best so far, then the descent.
constexpr int kGlobalSamples = 40;
constexpr int kLocalSamples = 20;
constexpr int kDescentSteps = 40;
// Rounds without a lower overlap before a cut is given up, and rounds at most.
constexpr int kPatience = 25;
constexpr int kStrikes = 3;
constexpr int kMaxRounds = 1000;
constexpr double kSmallestCut = 0.001;
// A pair that stays overlapped weighs kWeightGrowth to kWeightGrowth + kWeightSpread times
// more each round (the deepest the most), up to kMostWeight: weights that grow fast make
// pieces jump into deep overlaps with pairs that still weigh little.
constexpr double kWeightGrowth = 1.05;
constexpr double kWeightSpread = 0.25;
constexpr double kMostWeight = 1000;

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

class Shrinker {
public:
    Shrinker(NWorld& world, const NShrinkLimits& limits) : m_world(world), m_limits(limits) {}
    NShrinkResult Run();

private:
    bool Prepare();
    const PieceShape& ShapeOf(int i, int k) const { return m_shapes[m_pieces[i].shapes[k]]; }
    const PieceShape& Shape(int i) const { return ShapeOf(i, m_pieces[i].cur); }
    double Uniform() { return (EngineRand() * 32768.0 + EngineRand()) / (32768.0 * 32768.0); }
    int Pick(int n) { return std::min(n - 1, static_cast<int>(Uniform() * n)); }
    // Once told to stop, the search does not ask again.
    bool Stopped()
    {
        m_stopped = m_stopped || (m_limits.stop && m_limits.stop());
        return m_stopped;
    }
    double& Weight(int i, int j) { return m_weight[static_cast<size_t>(i) * m_n + j]; }
    double& Overlap(int i, int j) { return m_overlap[static_cast<size_t>(i) * m_n + j]; }
    double Cost(int i, int k, const NPos& at, double cutoff);
    void UpdateOverlaps(int i);
    void Move(int i);
    bool Separate();
    double Used() const;
    std::vector<Place> Snapshot() const;
    void Restore(const std::vector<Place>& places);
    bool WriteSound();

    NWorld& m_world;
    const NShrinkLimits& m_limits;
    std::vector<Piece> m_pieces;
    std::vector<PieceShape> m_shapes;
    std::vector<double> m_weight, m_overlap;
    std::vector<double> m_pieceOverlap;
    int m_n = 0;
    double m_x0 = 0, m_y0 = 0, m_y1 = 0;
    double m_length = 0;  // the strip the search lays into
    bool m_stopped = false;
};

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
        if (!IsPlaceFree(m_world, *m_world.GetInst(i)))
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
            const auto key = std::make_tuple(comp, fold, o);
            auto it = made.find(key);
            if (it == made.end() || !comp) {
                NShape outline;
                if (o == now || !comp) {
                    outline = p.inst->GetPlacedOutline();
                } else {
                    NInst probe(comp);
                    probe.PlaceAt(NPos(0, 0), o, fold);
                    outline = probe.GetPlacedOutline();
                }
                m_shapes.push_back(MakePieceShape(outline, kCircles));
                it = made.emplace(key, static_cast<int>(m_shapes.size()) - 1).first;
            }
            p.orients.push_back(o);
            p.shapes.push_back(it->second);
        }
        p.at = p.inst->GetPlacedBox().MinCorner();
        m_pieces.push_back(p);
    }
    m_n = n;
    m_weight.assign(static_cast<size_t>(n) * n, 1.0);
    m_overlap.assign(static_cast<size_t>(n) * n, 0.0);
    m_pieceOverlap.assign(n, 0.0);
    return true;
}

double Shrinker::Cost(int i, int k, const NPos& at, double cutoff)
{
    const PieceShape& s = ShapeOf(i, k);
    double cost = 0;
    for (int j = 0; j < m_n && cost < cutoff; ++j) {
        if (j == i)
            continue;
        const PieceShape& t = Shape(j);
        const NPos& q = m_pieces[j].at;
        if (at.x >= q.x + t.width || q.x >= at.x + s.width || at.y >= q.y + t.height ||
            q.y >= at.y + s.height)
            continue;
        if (const double o = PieceOverlap(s, at, t, q); o > 0)
            cost += Weight(i, j) * o;
    }
    return cost;
}

void Shrinker::UpdateOverlaps(int i)
{
    const PieceShape& s = Shape(i);
    const NPos at = m_pieces[i].at;
    for (int j = 0; j < m_n; ++j) {
        if (j == i)
            continue;
        const double o = PieceOverlap(s, at, Shape(j), m_pieces[j].at);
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

void Shrinker::Move(int i)
{
    Piece& p = m_pieces[i];
    int bestK = p.cur;
    NPos bestAt = p.at;
    double best = Cost(i, p.cur, p.at, 1e300);
    const auto tryAt = [&](int k, NPos q) {
        const PieceShape& s = ShapeOf(i, k);
        const double xHi = m_x0 + m_length - s.width, yHi = m_y1 - s.height;
        if (xHi < m_x0 || yHi < m_y0)
            return false;
        q.x = std::clamp(q.x, m_x0, xHi);
        q.y = std::clamp(q.y, m_y0, yHi);
        const double c = Cost(i, k, q, best);
        if (c >= best)
            return false;
        best = c;
        bestK = k;
        bestAt = q;
        return true;
    };
    const int orients = static_cast<int>(p.orients.size());
    for (int n = 0; n < kGlobalSamples && best > 0; ++n) {
        const int k = Pick(orients);
        const PieceShape& s = ShapeOf(i, k);
        tryAt(k, NPos(m_x0 + Uniform() * (m_length - s.width), m_y0 + Uniform() * (m_y1 - m_y0 - s.height)));
    }
    for (int n = 0; n < kLocalSamples && best > 0; ++n) {
        const int k = Uniform() < 0.8 ? bestK : Pick(orients);
        const PieceShape& s = ShapeOf(i, k);
        const double reach = n % 3 == 0 ? 0.5 : n % 3 == 1 ? 0.1 : 0.02;
        tryAt(k, NPos(bestAt.x + (2 * Uniform() - 1) * reach * s.width,
                      bestAt.y + (2 * Uniform() - 1) * reach * s.height));
    }
    // Coordinate descent from the best place: steps along the axes, halved when none helps.
    const PieceShape& s = ShapeOf(i, bestK);
    double step = 0.05 * std::max(s.width, s.height);
    const double least = 1e-4 * std::max(s.width, s.height);
    for (int n = 0; n < kDescentSteps && best > 0 && step > least; ++n) {
        const NPos from = bestAt;
        const bool moved =
            tryAt(bestK, NPos(from.x + step, from.y)) || tryAt(bestK, NPos(from.x - step, from.y)) ||
            tryAt(bestK, NPos(from.x, from.y + step)) || tryAt(bestK, NPos(from.x, from.y - step));
        if (!moved)
            step *= 0.5;
    }
    p.cur = bestK;
    p.at = bestAt;
    UpdateOverlaps(i);
}

bool Shrinker::Separate()
{
    for (int i = 0; i < m_n; ++i)
        UpdateOverlaps(i);
    const auto total = [&] {
        double t = 0;
        for (int i = 0; i < m_n; ++i)
            t += m_pieceOverlap[i];
        return t / 2;
    };
    double least = total();
    if (least <= 0)
        return true;
    std::vector<Place> leastPlaces = Snapshot();
    std::vector<int> order;
    int rounds = 0;
    // Each strike searches until the overlap stops falling, then goes back to the least
    // overlap seen (the weights stay as they grew).
    for (int strike = 0; strike < kStrikes; ++strike) {
        for (int calm = 0; calm < kPatience && rounds < kMaxRounds; ++rounds) {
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
            const double now = total();
            if (now <= 0)
                return true;
            if (now < least * 0.999) {
                least = now;
                leastPlaces = Snapshot();
                calm = 0;
            } else {
                ++calm;
            }
            // Pairs that stay overlapped weigh more, the more the deeper; the others relax.
            double deepest = 0;
            for (double o : m_overlap)
                deepest = std::max(deepest, o);
            for (size_t k = 0; k < m_overlap.size(); ++k) {
                if (m_overlap[k] > 0)
                    m_weight[k] = std::min(
                        kMostWeight, m_weight[k] * (kWeightGrowth + kWeightSpread * m_overlap[k] / deepest));
                else if (m_weight[k] > 1)
                    m_weight[k] = std::max(1.0, m_weight[k] * 0.95);
            }
        }
        Restore(leastPlaces);
        for (int i = 0; i < m_n; ++i)
            UpdateOverlaps(i);
    }
    return false;
}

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

// Lays the search's places into the world; keeps them when the exact relation finds every
// piece free, else puts the world back as it was.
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
    if (!sound)
        for (int i = 0; i < m_n; ++i)
            if (!m_pieces[i].fixed)
                m_pieces[i].inst->PlaceAt(before[i].first, before[i].second, m_pieces[i].inst->GetFold());
    return sound;
}

NShrinkResult Shrinker::Run()
{
    NShrinkResult r;
    if (!Prepare())
        return r;
    r.ran = true;
    r.startLength = r.length = Used();
    std::vector<Place> best = Snapshot();
    double cut = m_limits.firstCut;
    while (!Stopped() && (m_limits.maxAttempts <= 0 || r.attempts < m_limits.maxAttempts)) {
        ++r.attempts;
        Restore(best);
        std::fill(m_weight.begin(), m_weight.end(), 1.0);
        m_length = r.length * (1 - cut);
        // The strip closes up at a line drawn at random: the pieces wholly beyond it move
        // back by the cut, so that the overlap is spread thin along the line; what is still
        // past the new end goes back inside.
        const double split = m_x0 + Uniform() * r.length;
        bool fits = true;
        for (int i = 0; i < m_n; ++i) {
            Piece& p = m_pieces[i];
            if (!p.fixed && p.at.x >= split)
                p.at.x = std::max(m_x0, p.at.x - (r.length - m_length));
            const double over = p.at.x + Shape(i).width - (m_x0 + m_length);
            if (over <= 0)
                continue;
            if (p.fixed || Shape(i).width > m_length)
                fits = false;
            p.at.x = std::max(m_x0, p.at.x - over);
        }
        if (fits && Separate() && WriteSound()) {
            r.length = Used();
            best = Snapshot();
            ++r.shortened;
            continue;
        }
        cut = std::max(kSmallestCut, cut * 0.7);
        if (cut <= kSmallestCut && Pick(4) == 0)
            cut = m_limits.firstCut;
    }
    Restore(best);
    return r;
}

}  // namespace

NShrinkResult ShrinkStrip(NWorld& world, const NShrinkLimits& limits)
{
    Shrinker s(world, limits);
    return s.Run();
}
