// laymor-nest's layouts as an outside checker sees them: each item's own polygon, turned by
// the written rotation and moved by the written translation, judged by GEOS. No two pieces
// may share any area at all and none may leave the strip, and the turns written are only
// the turns the item lists.

#include "laymoralgo/cli/NestDriver.h"
#include "laymoralgo/cli/NestInput.h"
#include "laymoralgo/cli/NestOutput.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/tests/SplitMix.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/SourceTree.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path PublicSets() { return platform::testing::PublicNestingSets(); }

const char* const kSetNames[] = {"albano",  "dagli",  "fu",   "jakobs1",  "jakobs2", "mao",
                                 "marques", "shirts", "swim", "trousers", "large-80"};

using Rng = SplitMix;

class Checker {
public:
    Checker() : m_h(GEOS_init_r()) {}
    ~Checker()
    {
        for (GEOSGeometry* g : m_owned)
            GEOSGeom_destroy_r(m_h, g);
        GEOS_finish_r(m_h);
    }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // The ring turned by degrees about the origin and moved by (tx, ty) as shapely does it:
    // a cosine or sine below 2.5e-16 is 0, so a quarter turn is exact.
    GEOSGeometry* Placed(const std::vector<NPoint>& ring, double degrees, double tx, double ty)
    {
        const double r = degrees * std::acos(-1.0) / 180;
        double c = std::cos(r), s = std::sin(r);
        if (std::fabs(c) < 2.5e-16)
            c = 0;
        if (std::fabs(s) < 2.5e-16)
            s = 0;
        std::vector<NPoint> turned;
        for (const NPoint& p : ring)
            turned.push_back({c * p.x - s * p.y + tx, s * p.x + c * p.y + ty});
        return Polygon(turned);
    }
    GEOSGeometry* Polygon(const std::vector<NPoint>& ring)
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_h, static_cast<unsigned>(ring.size() + 1), 2);
        for (size_t i = 0; i <= ring.size(); ++i)
            GEOSCoordSeq_setXY_r(m_h, seq, static_cast<unsigned>(i), ring[i % ring.size()].x,
                                 ring[i % ring.size()].y);
        GEOSGeometry* g = GEOSGeom_createPolygon_r(m_h, GEOSGeom_createLinearRing_r(m_h, seq), nullptr, 0);
        m_owned.push_back(g);
        return g;
    }
    GEOSGeometry* Polygon(const NShape& shape)
    {
        std::vector<NPoint> ring;
        for (int i = 0; i < shape.Outer().Count(); ++i)
            ring.push_back({shape.Outer()[i].x, shape.Outer()[i].y});
        return Polygon(ring);
    }
    double OverlapArea(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        GEOSGeometry* both = GEOSIntersection_r(m_h, a, b);
        double area = 0;
        if (both) {
            GEOSArea_r(m_h, both, &area);
            GEOSGeom_destroy_r(m_h, both);
        }
        return area;
    }
    // The area of a not covered by b.
    double Uncovered(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        GEOSGeometry* rest = GEOSDifference_r(m_h, a, b);
        double area = 0;
        if (rest) {
            GEOSArea_r(m_h, rest, &area);
            GEOSGeom_destroy_r(m_h, rest);
        }
        return area;
    }
    bool Covers(const GEOSGeometry* a, const GEOSGeometry* b) const { return GEOSCovers_r(m_h, a, b) == 1; }
    void Bounds(const GEOSGeometry* g, double& x0, double& y0, double& x1, double& y1) const
    {
        GEOSGeom_getXMin_r(m_h, g, &x0);
        GEOSGeom_getYMin_r(m_h, g, &y0);
        GEOSGeom_getXMax_r(m_h, g, &x1);
        GEOSGeom_getYMax_r(m_h, g, &y1);
    }

private:
    GEOSContextHandle_t m_h;
    std::vector<GEOSGeometry*> m_owned;
};

}  // namespace

// The engine works on its own cleaned, thinned outline of each item; that outline must hold
// the item's polygon whole, or a piece laid against the strip's edge or a neighbour pokes
// past it.
TEST(NestSoundLayout, TheEnginesOutlineHoldsEveryItemsPolygon)
{
    const fs::path sets = PublicSets();
    if (sets.empty())
        ORACLE_MISSING("the public nesting sets are not beside the source tree");
    Checker geos;
    int items = 0;
    for (const char* name : kSetNames) {
        SCOPED_TRACE(name);
        NestInstance inst = ReadNestInstance((sets / (std::string(name) + ".json")).string());
        ASSERT_EQ(LoadNestInstance(inst), "");
        const NWorld& w = *LaymorWorld();
        for (const NestItem& item : inst.items) {
            if (item.demand == 0)
                continue;
            const NComp* comp = w.GetCompById(item.id);
            ASSERT_NE(comp, nullptr);
            std::vector<NPoint> turned;
            for (const NPoint& p : item.ring)
                turned.push_back(QuarterTurn(p, item.BaseTurn()));
            const GEOSGeometry* polygon = geos.Polygon(turned);
            const GEOSGeometry* outline = geos.Polygon(comp->GetOutline());
            EXPECT_TRUE(geos.Covers(outline, polygon))
                << "item " << item.id << ": " << geos.Uncovered(polygon, outline)
                << " of its area is outside";
            ++items;
        }
        ResetLaymorAlgoState();
    }
    std::printf("[  judged  ] %d items\n", items);
}

namespace {

// The best marker laymor-nest would write for the instance, from a round limit and seed.
std::string LayoutJson(const NestInstance& inst, int rounds, int seed, NestRun* best = nullptr)
{
    std::string json;
    const auto watch = [&](const NestRun& run, bool isBest) {
        const NWorld* w = LaymorWorld();
        if (!isBest || !w || run.placed == 0)
            return;
        const int n = NWorld::kMaxInsts;
        std::vector<int> ids(n), flips(n), folds(n);
        std::vector<NPoint> centres(n);
        std::vector<double> angles(n);
        double length = 0;
        int count = 0;
        ASSERT_EQ(NGetNest(0, &length, ids.data(), centres.data(), angles.data(), flips.data(), folds.data(),
                           &count),
                  1);
        json = PlacementsJson(*w, inst, run.length, run.density, count, ids, centres, angles);
    };
    NestBudget budget;
    budget.seconds = 0;
    budget.rounds = rounds;
    budget.seed = seed;
    const NestRun run = DriveEngine(inst, budget, watch);
    if (best)
        *best = run;
    ResetLaymorAlgoState();
    return json;
}

// What an outside checker finds wrong with a layout (empty when sound): every piece placed,
// only listed turns, nothing past the strip, no area shared by any two pieces.
std::string Faults(const NestInstance& inst, const std::string& json)
{
    if (json.empty())
        return "no layout";
    const NestResult r = ParseNestResult(json);
    Checker geos;
    std::map<int, const NestItem*> items;
    std::map<int, int> placed;
    for (const NestItem& it : inst.items)
        items[it.id] = &it;
    struct Piece {
        GEOSGeometry* g;
        double x0, y0, x1, y1;
    };
    std::vector<Piece> pieces;
    for (const NestPlacement& p : r.placements) {
        const NestItem* item = items.at(p.itemId);
        ++placed[p.itemId];
        const double turn = std::fmod(std::fmod(p.rotation, 360) + 360, 360);
        if (turn != std::round(turn / 90) * 90 || !((item->turns >> (static_cast<int>(turn / 90) % 4)) & 1))
            return "item " + std::to_string(p.itemId) + " turned " + std::to_string(p.rotation);
        Piece piece{geos.Placed(item->ring, p.rotation, p.x, p.y), 0, 0, 0, 0};
        geos.Bounds(piece.g, piece.x0, piece.y0, piece.x1, piece.y1);
        if (piece.y0 < 0 || piece.y1 > inst.height || piece.x0 < 0)
            return "item " + std::to_string(p.itemId) + " leaves the strip: y " + JsonNumber(piece.y0) +
                   ".." + JsonNumber(piece.y1) + ", x from " + JsonNumber(piece.x0);
        pieces.push_back(piece);
    }
    for (const NestItem& it : inst.items)
        if (placed[it.id] != it.demand)
            return "item " + std::to_string(it.id) + " placed " + std::to_string(placed[it.id]) + " times";
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece &a = pieces[i], &b = pieces[j];
            if (a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0)
                continue;
            if (const double area = geos.OverlapArea(a.g, b.g); area > 0)
                return "pieces " + std::to_string(i) + " and " + std::to_string(j) + " overlap by " +
                       JsonNumber(area);
        }
    return {};
}

// Turn lists as a marker maker writes them.
const std::vector<std::vector<double>> kTurnLists = {
    {0}, {180}, {90}, {270}, {0, 180}, {90, 270}, {0, 90}, {0, 90, 180}, {0, 90, 180, 270}, {-90, 450}};

}  // namespace

// Whole public sets at a few rounds, and seeded sets of their shapes with every kind of
// turn list: every layout sound to the last digit as GEOS sees the items' own polygons.
TEST(NestSoundLayout, PublicShapesWithTurnsNeverShareAreaNorLeaveTheStrip)
{
    const fs::path sets = PublicSets();
    if (sets.empty())
        ORACLE_MISSING("the public nesting sets are not beside the source tree");
    std::vector<NestInstance> whole;
    for (const char* name : kSetNames)
        whole.push_back(ReadNestInstance((sets / (std::string(name) + ".json")).string()));
    int layouts = 0;
    // The large set takes minutes whole; its shapes come in the seeded sets below.
    for (size_t k = 0; k + 1 < whole.size(); ++k)
        for (int seed : {0, 1}) {
            const std::string json = LayoutJson(whole[k], 1, seed);
            EXPECT_EQ(Faults(whole[k], json), "") << kSetNames[k] << " seed " << seed;
            ++layouts;
        }
    for (uint64_t s = 1; s <= 24; ++s) {
        Rng g{s};
        const NestInstance& from = whole[s % whole.size()];
        NestInstance inst;
        inst.name = std::string(kSetNames[s % whole.size()]) + " seed " + std::to_string(s);
        inst.height = from.height;
        std::set<size_t> taken;
        const int kinds = std::min<int>(g.Int(3, 6), static_cast<int>(from.items.size()));
        while (static_cast<int>(taken.size()) < kinds)
            taken.insert(static_cast<size_t>(g.Int(0, static_cast<int>(from.items.size()) - 1)));
        for (size_t i : taken) {
            NestItem item = from.items[i];
            // The large set's pieces of a thousand points take seconds a search: one each.
            item.demand = g.Int(1, &from == &whole.back() ? 1 : 3);
            item.angles = kTurnLists[static_cast<size_t>(g.Int(0, static_cast<int>(kTurnLists.size()) - 1))];
            item.turns = NestTurns(item.angles, "item");
            inst.items.push_back(item);
        }
        if (!LoadNestInstance(inst).empty()) {
            // A piece wider than the strip in every turn its list allows: refused, not laid.
            ResetLaymorAlgoState();
            continue;
        }
        ResetLaymorAlgoState();
        const std::string json = LayoutJson(inst, 2, static_cast<int>(s));
        EXPECT_EQ(Faults(inst, json), "") << inst.name;
        ++layouts;
    }
    std::printf("[  judged  ] %d layouts\n", layouts);
}

// Each list keeps exactly its turns: a piece is laid only in a turn listed (one with no
// quarter turn never lies turned by one, one without 0 never lies unturned).
TEST(NestSoundLayout, OnlyTheListedTurnsAreLaid)
{
    struct Case {
        std::vector<double> list;
        int demand;
        std::set<double> allowed;
    } const cases[] = {
        {{90}, 2, {90}},
        {{180}, 2, {180}},
        {{270}, 1, {270}},
        {{90, 270}, 1, {90, 270}},
        {{90, 270}, 3, {90, 270}},
        {{0, 90}, 3, {0, 90}},
        {{0, 90, 180}, 4, {0, 90, 180}},
        {{180, 270}, 3, {180, 270}},
        {{-90}, 2, {270}},
        {{360, 540}, 3, {0, 180}},
        {{}, 2, {0}},
        {{0, 90, 180, 270}, 4, {0, 90, 180, 270}},
    };
    for (const Case& c : cases) {
        NestInstance inst;
        inst.name = "turns";
        inst.height = 40;
        NestItem item;
        item.id = 3;
        item.demand = c.demand;
        item.angles = c.list;
        item.turns = NestTurns(c.list, "item 3");
        // An L: every turn of it is told apart, and it fits the strip in each.
        item.ring = {{0, 0}, {30, 0}, {30, 8}, {6, 8}, {6, 20}, {0, 20}};
        inst.items = {item};
        std::string list;
        for (double a : c.list)
            list += std::to_string(a) + " ";
        const std::string json = LayoutJson(inst, 2, 1);
        ASSERT_FALSE(json.empty()) << list;
        EXPECT_EQ(Faults(inst, json), "") << list;
        const NestResult r = ParseNestResult(json);
        ASSERT_EQ(static_cast<int>(r.placements.size()), c.demand) << list;
        for (const NestPlacement& p : r.placements)
            EXPECT_TRUE(c.allowed.count(p.rotation)) << list << "laid at " << p.rotation;
    }
}

// A turn the engine cannot make is refused at once, naming the item; a missing list is no
// turn at all.
TEST(NestSoundLayout, AnAngleThatIsNoQuarterTurnIsRefused)
{
    const auto instance = [](const std::string& orientations) {
        return "{\"strip_height\": 40, \"items\": [{\"id\": 5, \"demand\": 1" + orientations +
               ", \"shape\": {\"type\": \"simple_polygon\", \"data\": [[0, 0], [10, 0], [10, 5]]}}]}";
    };
    for (const char* bad : {"[45]", "[0, 90.5]", "[30, 180]", "[1e-3]"}) {
        try {
            ParseNestInstance(instance(std::string(", \"allowed_orientations\": ") + bad));
            ADD_FAILURE() << bad << " was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("item 5: the turn of "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("is not a multiple of 90"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ParseNestInstance(instance("")).items.at(0).turns, 1);
    EXPECT_EQ(ParseNestInstance(instance(", \"allowed_orientations\": [90, 270]")).items.at(0).turns, 0xA);
    EXPECT_EQ(ParseNestInstance(instance(", \"orientation\": {\"rotation\": {\"angles\": [180]}}"))
                  .items.at(0)
                  .turns,
              4);
}

// A polygon shape with holes is laid by its outer ring: no piece goes into a hole, which
// the marker made from the layout would not show as one.
TEST(NestSoundLayout, APolygonWithHolesIsLaidByItsOuterRing)
{
    const std::string text =
        "{\"strip_height\": 30, \"items\": ["
        "{\"id\": 0, \"demand\": 2, \"allowed_orientations\": [0, 90], \"shape\": {\"type\": \"polygon\", "
        "\"data\": {\"outer\": [[0, 0], [20, 0], [20, 20], [0, 20], [0, 0]], "
        "\"inner\": [[[4, 4], [4, 16], [16, 16], [16, 4]], [[1, 1], [2, 1], [2, 2]]]}}},"
        "{\"id\": 1, \"demand\": 6, \"shape\": {\"type\": \"polygon\", \"data\": {\"outer\": "
        "[[0, 0], [6, 0], [6, 5], [0, 5]]}}}]}";
    const NestInstance inst = ParseNestInstance(text);
    ASSERT_EQ(inst.items.size(), 2u);
    EXPECT_EQ(inst.items[0].ring.size(), 4u);
    EXPECT_EQ(inst.items[0].holes, 2);
    EXPECT_DOUBLE_EQ(inst.items[0].area, 400);
    EXPECT_EQ(inst.items[1].holes, 0);
    const std::string json = LayoutJson(inst, 2, 1);
    EXPECT_EQ(Faults(inst, json), "");
    // Read back, the outer rings share no area, so nothing lies in a hole.
    EXPECT_EQ(ParseNestResult(json).placements.size(), 8u);
    for (const char* bad :
         {"{\"type\": \"multi_polygon\", \"data\": []}", "{\"type\": \"polygon\", \"data\": {\"inner\": []}}",
          "{\"type\": \"polygon\", \"data\": {\"outer\": [[0, 0], [1, 0], [1, 1]], \"inner\": 3}}"}) {
        try {
            ParseNestInstance("{\"strip_height\": 30, \"items\": [{\"id\": 4, \"demand\": 1, \"shape\": " +
                              std::string(bad) + "}]}");
            ADD_FAILURE() << bad << " was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("item 4", 0), 0u) << e.what();
        }
    }
}
