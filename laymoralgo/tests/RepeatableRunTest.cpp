// The marker a fixed seed and round limit give, pinned: the inner loops may be made
// faster, but a run must keep laying every piece exactly where it did.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/NLaymorRun.h"
#include "laymoralgo/tests/GarmentFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Pinned {
    const char* name;
    int kinds;
    int quantity;
    int rotations;
    int rounds;
    double width;
    // What the run gave when pinned.
    int count;
    double efficiency;
    uint64_t layout;  // FNV-1a of the placements printed to a millionth
};

// Every placement (component, orientation, fold, placed corner) in order, hashed.
uint64_t LayoutHash(const NWorld& w)
{
    uint64_t h = 1469598103934665603ull;
    char line[128];
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NInst* inst = w.GetInst(i);
        std::snprintf(line, sizeof line, "%d %d %d %.6f %.6f;", inst->GetComponent()->itsID,
                      inst->GetOrient(), inst->GetFold(), inst->GetPlacedBox().minx,
                      inst->GetPlacedBox().miny);
        for (const char* c = line; *c; ++c)
            h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    }
    return h;
}

}  // namespace

TEST(RepeatableRun, FixedSeedAndRoundsGiveThePinnedMarker)
{
    const Pinned cases[] = {
        {"100 pieces, two turns", 5, 20, 2, 3, 150, 100, 0.807265774471, 967346579658591470ull},
        {"36 pieces, four turns", 6, 6, 4, 4, 120, 36, 0.839052114388, 4709040299568210840ull},
    };
    for (const Pinned& c : cases) {
        SetEngineClock([] { return 0LL; });
        EngineSeed(1);
        NWorld w;
        w.SetBounds(NBox(0, 0, 3000, c.width));
        for (int k = 0; k < c.kinds; ++k) {
            std::vector<NPos> ring;
            for (const laymortest::Pt& p : laymortest::GarmentOutline(k, 1.0))
                ring.emplace_back(p.x, p.y);
            NShape s(NPolygon(ring.data(), static_cast<int>(ring.size())));
            s.Normalise();
            auto* comp = new NComp(s);
            comp->owned = 1;
            comp->quantity = c.quantity;
            comp->rotations = c.rotations;
            comp->itsID = k;
            w.AddComp(comp);
        }
        NLaymorRun run(&w);
        run.RunSimpleByTime(-1.0, 0.0, 100.0, 0, -1, c.rounds, -1, nullptr);
        SetEngineClock(nullptr);
        EXPECT_TRUE(w.IsAllPlaced()) << c.name;
        EXPECT_EQ(w.GetNofInsts(), c.count) << c.name;
        EXPECT_NEAR(w.GetEfficiency(), c.efficiency, 1e-9) << c.name;
        EXPECT_EQ(LayoutHash(w), c.layout) << c.name;
        w.FreeAll(true);
    }
}
