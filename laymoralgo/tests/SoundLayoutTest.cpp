// Seeded random piece sets (slivers with corners of 15-25 degrees, pieces with holes, tiny
// pieces, garment outlines, mixed turning and mirroring) nested through the flat entry the
// way laymor-nest drives it, and laid by the four strategies, every marker judged by GEOS:
// no two pieces share interior and every piece lies on the fabric. A marker with an
// overlap ruins the fabric it is cut from.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/tests/GarmentFixtures.h"
#include "laymoralgo/tests/GeosOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace laymortest;

namespace {

constexpr double kPi = 3.14159265358979323846;

// splitmix64: the same sets on every standard library.
struct Rng {
    uint64_t s;
    uint64_t Next()
    {
        uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double Uniform(double lo, double hi)
    {
        return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1p-53;
    }
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
};

struct Piece {
    std::vector<std::vector<NPoint>> contours;  // outer first, holes after
    int quantity = 1;
    int rotations = 1;
    int flips = 0;
};

double Rad(double deg) { return deg * kPi / 180; }

// Clockwise ring (outer contours are clockwise; Normalise puts any ring right anyway).
std::vector<NPoint> Clockwise(std::vector<NPoint> r, bool clockwise = true)
{
    double a = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        const NPoint& p = r[i];
        const NPoint& q = r[(i + 1) % r.size()];
        a += p.x * q.y - q.x * p.y;
    }
    if ((a > 0) == clockwise)
        std::reverse(r.begin(), r.end());
    return r;
}

Piece RandomPiece(Rng& g, double width)
{
    Piece p;
    const int kind = g.Int(0, 8) % 7;  // the three sharp kinds come twice as often
    const double sharp = Rad(g.Uniform(15, 25));
    std::vector<NPoint> ring;
    switch (kind) {
    case 0: {  // sliver triangle: one corner of 15-25 degrees
        const double len = g.Uniform(10, std::min(60.0, width * 0.9));
        const double lean = g.Uniform(-0.3, 0.3);
        ring = {{0, 0},
                {len, len * std::tan(sharp) * (0.5 + lean)},
                {len, -len * std::tan(sharp) * (0.5 - lean)}};
        break;
    }
    case 1: {  // parallelogram with two sharp corners
        const double len = g.Uniform(8, 40), base = g.Uniform(3, 25);
        ring = {{0, 0},
                {base, 0},
                {base + len * std::cos(sharp), len * std::sin(sharp)},
                {len * std::cos(sharp), len * std::sin(sharp)}};
        break;
    }
    case 2: {  // a block with a sharp spike on one side
        const double w = g.Uniform(8, 25), h = g.Uniform(6, 20), spike = g.Uniform(6, 20);
        const double half = spike * std::tan(sharp / 2);
        const double mid = g.Uniform(half + 0.5, h - half - 0.5 > half + 0.5 ? h - half - 0.5 : half + 0.5);
        ring = {{0, 0}, {w, 0}, {w, mid - half}, {w + spike, mid}, {w, mid + half}, {w, h}, {0, h}};
        break;
    }
    case 3: {  // a frame: a piece with a hole (sometimes a sharp triangular one)
        const double w = g.Uniform(10, 35), h = g.Uniform(10, 30), m = g.Uniform(1.5, 4);
        ring = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        std::vector<NPoint> hole;
        if (g.Int(0, 1))
            hole = {{m, m}, {w - m, m}, {w - m, h - m}, {m, h - m}};
        else
            hole = {{m, m}, {w - m, h / 2}, {m, h / 2 + std::min(h / 2 - m, (w - 2 * m) * std::tan(sharp))}};
        p.contours.push_back(Clockwise(hole, false));
        break;
    }
    case 4: {  // tiny piece
        const double s = g.Uniform(0.8, 3);
        if (g.Int(0, 1))
            ring = {{0, 0}, {s, 0}, {s, s * g.Uniform(0.5, 1.5)}, {0, s}};
        else
            ring = {{0, 0}, {s * 2, 0}, {s * 2 * std::cos(sharp), s * 2 * std::sin(sharp)}};
        break;
    }
    default: {  // garment outline, scaled down
        const double s = g.Uniform(0.25, std::min(0.9, width / 70));
        for (const Pt& q : GarmentOutline(g.Int(0, 5), s))
            ring.push_back({q.x, q.y});
        break;
    }
    }
    p.contours.insert(p.contours.begin(), Clockwise(ring));
    const int turns[] = {1, 2, 4};
    p.rotations = turns[g.Int(0, 2)];
    p.flips = g.Int(0, 3) == 0 ? g.Int(1, 3) : 0;
    p.quantity = kind == 4 ? g.Int(2, 8) : g.Int(1, 5);
    return p;
}

struct Verdict {
    int layouts = 0;
    int overlaps = 0;  // pairs of pieces sharing more than a film
    int outside = 0;   // pieces off the fabric
    double worst = 0;  // the largest area shared
    std::string first;
};

struct Judge {
    std::string name;
    double width = 0;
    Verdict v;
};
Judge g_judge;

void Note(const std::string& what)
{
    if (g_judge.v.first.empty())
        g_judge.v.first = g_judge.name + ": " + what;
}

// Every piece on the fabric (the strip's width across, 0 to the length along) and no two
// sharing interior. Pieces laid edge on edge within the engine's tolerance share a film
// of that width: what is shared counts once it is still there shrunk by the tolerance.
void JudgeLayout(const NWorld& w, double length, const char* when)
{
    constexpr double kTol = 0.001;
    Geos geos;
    ++g_judge.v.layouts;
    const NPolygon fabric(NBox(0, 0, length, g_judge.width));
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NShape& a = w.GetInst(i)->GetPlacedOutline();
        const NBox ba = a.BoundingBox();
        if (!geos.Within(a, fabric, kTol)) {
            ++g_judge.v.outside;
            Note(std::string(when) + ": piece " + std::to_string(i) + " leaves the fabric (box " +
                 std::to_string(ba.minx) + " " + std::to_string(ba.miny) + " " + std::to_string(ba.maxx) +
                 " " + std::to_string(ba.maxy) + ", length " + std::to_string(length) + ")");
        }
        for (int j = i + 1; j < w.GetNofInsts(); ++j) {
            const NShape& b = w.GetInst(j)->GetPlacedOutline();
            if (!BoxesOverlap(ba, b.BoundingBox()) || geos.OverlapBeyond(a, b, kTol) <= 0)
                continue;
            const double shared = geos.OverlapArea(a, b);
            ++g_judge.v.overlaps;
            g_judge.v.worst = std::max(g_judge.v.worst, shared);
            Note(std::string(when) + ": pieces " + std::to_string(i) + " and " + std::to_string(j) +
                 " share " + std::to_string(shared));
        }
    }
}

// The host: judges every marker the run shows.
int JudgingUpdate(int*, NPoint*, double*, int*, int*, int count, double)
{
    if (count >= 0 && LaymorWorld())
        JudgeLayout(*LaymorWorld(), LaymorWorld()->GetLength(-1), "shown");
    return 1;
}

int AddPiece(int id, const Piece& p)
{
    std::vector<std::vector<NPoint>> copy = p.contours;
    std::vector<NPoint*> rings;
    std::vector<int> counts;
    for (auto& r : copy) {
        rings.push_back(r.data());
        counts.push_back(static_cast<int>(r.size()));
    }
    return NAddComp(id, rings.data(), counts.data(), static_cast<int>(rings.size()), p.quantity, -1, 1,
                    p.rotations, p.flips, 0, 0, 0, 0);
}

struct SetCase {
    uint64_t seed;
    int kinds;
    double width;
    int ticks;  // the time limit in reads of the ticking clock: a few reads a round
};

// Nests one seeded set as laymor-nest does (NAutoNest on a strip of the width, grown as
// needed) and judges every marker shown and the one read back.
Verdict NestAndJudge(const SetCase& c)
{
    ResetLaymorAlgoState();
    // A clock that moves one second a read: the limit counts rounds, not wall time.
    auto now = std::make_shared<long long>(0);
    SetEngineClock([now] { return (*now)++; });
    Rng g{c.seed};
    g_judge = Judge();
    g_judge.name = "seed " + std::to_string(c.seed);
    g_judge.width = c.width;
    EXPECT_EQ(NInit(1.0, c.width, 1, 2), 1);
    int added = 0;
    for (int k = 0; k < c.kinds; ++k)
        if (AddPiece(100 + k, RandomPiece(g, c.width)) >= 0)
            ++added;
    EXPECT_GT(added, 0) << g_judge.name;
    NSetUpdateCB(JudgingUpdate);
    NSetSeed(static_cast<int>(c.seed));
    const int n = NWorld::kMaxInsts + 1;
    std::vector<int> ids(n), flips(n), folds(n);
    std::vector<NPoint> centres(n);
    std::vector<double> angles(n);
    double length = 0;
    int count = 0;
    EXPECT_EQ(NAutoNest(0, c.ticks, 100.0, 1, &length, ids.data(), centres.data(), angles.data(),
                        flips.data(), folds.data(), &count),
              1)
        << g_judge.name;
    if (const NWorld* w = LaymorWorld()) {
        EXPECT_TRUE(w->IsAllPlaced()) << g_judge.name;
        EXPECT_EQ(count, w->GetNofInsts()) << g_judge.name;
        JudgeLayout(*w, length, "read back");
    }
    Verdict v = g_judge.v;
    ResetLaymorAlgoState();
    return v;
}

// The same sets laid by one of the strategies (a time code of its own) on a marker of a
// fixed length: what it lays must be sound, whether or not it lays every piece.
Verdict StrategyAndJudge(const SetCase& c, int code, double length)
{
    ResetLaymorAlgoState();
    auto now = std::make_shared<long long>(0);
    SetEngineClock([now] { return (*now)++; });
    Rng g{c.seed};
    g_judge = Judge();
    g_judge.name = "seed " + std::to_string(c.seed) + " by code " + std::to_string(code);
    g_judge.width = c.width;
    EXPECT_EQ(NInit(length, c.width, 1, 2), 1);
    for (int k = 0; k < c.kinds; ++k)
        AddPiece(100 + k, RandomPiece(g, c.width));
    NSetUpdateCB(JudgingUpdate);
    NSetTime(code, 0.0);
    EXPECT_EQ(NDoNest(), 1) << g_judge.name;
    if (const NWorld* w = LaymorWorld())
        JudgeLayout(*w, length, "laid");
    Verdict v = g_judge.v;
    ResetLaymorAlgoState();
    return v;
}

}  // namespace

TEST(SoundLayout, SeededSharpSetsLaidByTheStrategiesStaySound)
{
    const int codes[] = {kNestByMatching, kNestByRectangles, kNestByIrregular, kNestByRectIrregular};
    int layouts = 0, overlaps = 0, outside = 0;
    for (const int code : codes)
        for (uint64_t s = 1; s <= 20; ++s) {
            const Verdict v =
                StrategyAndJudge({s, 8 + static_cast<int>(s % 5), s % 2 ? 60.0 : 100.0, 0}, code, 400);
            layouts += v.layouts;
            overlaps += v.overlaps;
            outside += v.outside;
            EXPECT_EQ(v.overlaps, 0) << v.first;
            EXPECT_EQ(v.outside, 0) << v.first;
        }
    std::printf("[  judged  ] %d layouts: %d overlapping pairs, %d pieces off the fabric\n", layouts,
                overlaps, outside);
}

TEST(SoundLayout, SeededSharpSetsNeverOverlapNorLeaveTheFabric)
{
    // Strips of 40, 60 and 100 across; 8 to 12 kinds a set.
    std::vector<SetCase> cases;
    for (uint64_t s = 1; s <= 130; ++s)
        cases.push_back({s, 8 + static_cast<int>(s % 5), s % 3 == 0 ? 40.0 : s % 3 == 1 ? 60.0 : 100.0, 20});
    int layouts = 0, overlaps = 0, outside = 0;
    double worst = 0;
    for (const SetCase& c : cases) {
        const Verdict v = NestAndJudge(c);
        layouts += v.layouts;
        overlaps += v.overlaps;
        outside += v.outside;
        worst = std::max(worst, v.worst);
        EXPECT_EQ(v.overlaps, 0) << v.first;
        EXPECT_EQ(v.outside, 0) << v.first;
        EXPECT_GT(v.layouts, 1) << "seed " << c.seed;
    }
    std::printf("[  judged  ] %d layouts: %d overlapping pairs (largest %.4g), %d pieces off the fabric\n",
                layouts, overlaps, worst, outside);
}
