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
#include "laymoralgo/tests/SplitMix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace laymortest;

namespace {

constexpr double kPi = 3.14159265358979323846;

using Rng = SplitMix;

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
    int reshaped = 0;  // pieces whose outline is no longer the one they were added with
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

// Each component's outer point count and area as the engine took it in, by id.
struct Outline {
    int points = 0;
    double area = 0;
};
std::map<int, Outline> TakenOutlines(const NWorld& w)
{
    Geos geos;
    std::map<int, Outline> taken;
    for (int i = 0; i < w.GetNofComps(); ++i) {
        const NComp& c = *w.GetComp(i);
        taken[c.itsID] = {c.GetOutline().Outer().Count(), geos.Area(c.GetOutline())};
    }
    return taken;
}

// Every component keeps the outline it was added with, and every placed piece is that
// outline moved (turned, mirrored): a real piece laid as some other shape is cut wrong.
void JudgeOutlines(const NWorld& w, const std::map<int, Outline>& taken)
{
    Geos geos;
    const auto differs = [](double a, double b) { return std::abs(a - b) > 1e-6 * std::max(1.0, b); };
    for (const auto& [id, o] : taken) {
        const NComp* c = w.GetCompById(id);
        if (!c || c->GetOutline().Outer().Count() != o.points ||
            differs(geos.Area(c->GetOutline()), o.area)) {
            ++g_judge.v.reshaped;
            Note("component " + std::to_string(id) + " lost its outline");
        }
    }
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NInst& inst = *w.GetInst(i);
        const auto o = taken.find(inst.GetComponent()->itsID);
        if (o == taken.end() || differs(geos.Area(inst.GetPlacedOutline()), o->second.area)) {
            ++g_judge.v.reshaped;
            Note("piece " + std::to_string(i) + " is laid with an area of " +
                 std::to_string(geos.Area(inst.GetPlacedOutline())));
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

// A hexagon and pentagons: pieces with the point counts the world operators know
// separator and slot marks by.
std::vector<Piece> MarkLikePieces()
{
    Piece hexagon, pentagon;
    hexagon.contours = {Clockwise({{0, 5}, {3, 10}, {9, 10}, {12, 5}, {9, 0}, {3, 0}})};
    pentagon.contours = {Clockwise({{0, 0}, {0, 7}, {5, 11}, {10, 7}, {10, 0}})};
    hexagon.quantity = pentagon.quantity = 2;
    hexagon.rotations = pentagon.rotations = 4;
    return {hexagon, pentagon, pentagon};
}

// The same sets laid by one of the strategies (a time code of its own) on a marker of a
// fixed length, with the pieces of extra after them: what it lays must be sound, whether
// or not it lays every piece, and every piece keeps its outline.
Verdict StrategyAndJudge(const SetCase& c, int code, double length, const std::vector<Piece>& extra = {})
{
    ResetLaymorAlgoState();
    auto now = std::make_shared<long long>(0);
    SetEngineClock([now] { return (*now)++; });
    Rng g{c.seed};
    g_judge = Judge();
    g_judge.name = "seed " + std::to_string(c.seed) + " by code " + std::to_string(code) +
                   (extra.empty() ? "" : " with " + std::to_string(extra.size()) + " more");
    g_judge.width = c.width;
    EXPECT_EQ(NInit(length, c.width, 1, 2), 1);
    for (int k = 0; k < c.kinds; ++k)
        AddPiece(100 + k, RandomPiece(g, c.width));
    for (size_t k = 0; k < extra.size(); ++k)
        AddPiece(200 + static_cast<int>(k), extra[k]);
    const std::map<int, Outline> taken = TakenOutlines(*LaymorWorld());
    NSetUpdateCB(JudgingUpdate);
    NSetTime(code, 0.0);
    EXPECT_EQ(NDoNest(), 1) << g_judge.name;
    if (const NWorld* w = LaymorWorld()) {
        JudgeLayout(*w, length, "laid");
        JudgeOutlines(*w, taken);
    }
    Verdict v = g_judge.v;
    ResetLaymorAlgoState();
    return v;
}

}  // namespace

TEST(SoundLayout, SeededSharpSetsLaidByTheStrategiesStaySound)
{
    // Every set by the four strategies, and by the two rectangle strategies once more with
    // a hexagon and pentagons after it.
    const int codes[] = {kNestByMatching, kNestByRectangles, kNestByIrregular, kNestByRectIrregular};
    const int rectangleCodes[] = {kNestByRectangles, kNestByRectIrregular};
    int layouts = 0, overlaps = 0, outside = 0;
    const auto judge = [&](const Verdict& v) {
        layouts += v.layouts;
        overlaps += v.overlaps;
        outside += v.outside;
        EXPECT_EQ(v.overlaps, 0) << v.first;
        EXPECT_EQ(v.outside, 0) << v.first;
        EXPECT_EQ(v.reshaped, 0) << v.first;
    };
    const auto set = [](uint64_t s) {
        return SetCase{s, 8 + static_cast<int>(s % 5), s % 2 ? 60.0 : 100.0, 0};
    };
    for (const int code : codes)
        for (uint64_t s = 1; s <= 20; ++s)
            judge(StrategyAndJudge(set(s), code, 400));
    for (const int code : rectangleCodes)
        for (uint64_t s = 1; s <= 20; ++s)
            judge(StrategyAndJudge(set(s), code, 400, MarkLikePieces()));
    std::printf("[  judged  ] %d layouts: %d overlapping pairs, %d pieces off the fabric\n", layouts,
                overlaps, outside);
}

TEST(SoundLayout, HexagonalAndPentagonalPiecesKeepTheirOutlines)
{
    // Rectangles, a hexagon and pentagons in either order through the rectangle strategies,
    // on a marker that holds them all: each piece laid is its own outline, and what is read
    // back is what the world holds.
    Piece rectangle;
    rectangle.contours = {Clockwise({{0, 0}, {0, 20}, {30, 20}, {30, 0}})};
    rectangle.quantity = 3;
    rectangle.rotations = 4;
    const std::vector<Piece> sixAndFive = MarkLikePieces();
    const struct {
        const char* name;
        int code;
        bool rectanglesFirst;
    } cases[] = {
        {"strategy 2, rectangles first", kNestByRectangles, true},
        {"strategy 2, hexagon first", kNestByRectangles, false},
        {"strategy 4, rectangles first", kNestByRectIrregular, true},
        {"strategy 4, hexagon first", kNestByRectIrregular, false},
    };
    for (const auto& c : cases) {
        ResetLaymorAlgoState();
        g_judge = Judge();
        g_judge.name = c.name;
        g_judge.width = 100;
        ASSERT_EQ(NInit(400, 100, 1, 2), 1);
        std::vector<Piece> pieces = sixAndFive;
        pieces.insert(c.rectanglesFirst ? pieces.begin() : pieces.end(), rectangle);
        if (c.rectanglesFirst)
            pieces.push_back(rectangle);
        int wanted = 0;
        for (size_t k = 0; k < pieces.size(); ++k) {
            ASSERT_GE(AddPiece(1 + static_cast<int>(k), pieces[k]), 0) << c.name;
            wanted += pieces[k].quantity;
        }
        const std::map<int, Outline> taken = TakenOutlines(*LaymorWorld());
        NSetTime(c.code, 100);
        ASSERT_EQ(NDoNest(), 1) << c.name;
        const NWorld& w = *LaymorWorld();
        JudgeLayout(w, 400, "laid");
        JudgeOutlines(w, taken);
        EXPECT_EQ(g_judge.v.overlaps, 0) << g_judge.v.first;
        EXPECT_EQ(g_judge.v.outside, 0) << g_judge.v.first;
        EXPECT_EQ(g_judge.v.reshaped, 0) << g_judge.v.first;
        if (c.code == kNestByRectIrregular) {
            EXPECT_EQ(w.GetNofInsts(), wanted) << c.name << ": every piece laid";
        }
        const size_t n = NWorld::kMaxInsts + 1;
        std::vector<int> ids(n), flips(n), folds(n);
        std::vector<NPoint> centres(n);
        std::vector<double> angles(n);
        double length = 0;
        int count = -1;
        ASSERT_EQ(NGetNest(0, &length, ids.data(), centres.data(), angles.data(), flips.data(), folds.data(),
                           &count),
                  1)
            << c.name;
        ASSERT_EQ(count, w.GetNofInsts()) << c.name;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(ids[static_cast<size_t>(i)], w.GetInst(i)->GetComponent()->itsID) << c.name << " " << i;
    }
    ResetLaymorAlgoState();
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
