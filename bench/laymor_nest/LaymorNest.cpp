// laymor-nest: nests a strip-packing instance through the engine's flat entry and
// prints the strip length used and the density (piece area / strip area used).
//
//   laymor-nest FILE.json [--time SECONDS] [--seed N] [--svg OUT.svg] [--json OUT.json]
//
// The input is read by NestInput.h. An instance the engine cannot hold is refused at
// once, exit 1, with the item and the limit named: a piece of no area, a sliver, a
// non-finite or absurd coordinate (past 1e6), a piece wider than the strip in every
// allowed turn, more than 2,048 items or 4,096 pieces, an id outside the int range,
// pieces that laid end to end reach past 10,000 strip heights (a round would outlast
// any time limit).
//
// Last figures (RelWithDebInfo, shared machine, 2026-12-17; the search is chaotic, so single
// figures move by a point either way): samples/markers/garments.json, 5 s, seeds 0 to 4:
// 84.0, 84.0, 83.9, 84.4 and 84.0 % (mean 84.1 %), the best marker reached after 0.4-1.4 s.
// Two public instances (seed 0, before the column step weighed its candidates; the files are
// not in the repository): shirts (strip 40, 99 pieces) 80.8 % in 5 s and 81.0 % in 60 s;
// jakobs1 (strip 40.004, 25 pieces) 81.2 % in both.

#include "bench/laymor_nest/NestInput.h"
#include "bench/laymor_nest/NestOutput.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"
#include "platform/fileio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Progress {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int markers = 0;
    double best = -1;
};
Progress g_progress;
double g_height = 0;
double g_area = 0;

int OnUpdate(int*, NPoint*, double*, int*, int*, int count, double length)
{
    if (count >= 0 && length > 0) {
        ++g_progress.markers;
        if (g_progress.best < 0 || length < g_progress.best)
            g_progress.best = length;
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - g_progress.start).count();
        std::fprintf(stderr, "\r%7.1f s  markers %5d  length %10.3f  density %6.2f %%", s, g_progress.markers,
                     g_progress.best, 100 * g_area / (g_progress.best * g_height));
    }
    return 1;
}

constexpr const char* kUsage =
    "usage: laymor-nest FILE.json [--time SECONDS(1..59999)] [--seed N] [--svg OUT.svg] [--json OUT.json]\n"
    "  Refused at once (exit 1, naming the item and the limit): pieces of no area, slivers thinner\n"
    "  than 0.01, coordinates that are not finite or lie past 1e6, pieces wider than the strip in\n"
    "  every allowed turn, more than 2048 items or 4096 pieces, ids outside the int range,\n"
    "  pieces that laid end to end reach past 10000 strip heights.\n";

}  // namespace

int main(int argc, char** argv)
{
    std::string file, svg, json;
    int seconds = 60;
    int seed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "laymor-nest: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--time")
            seconds = std::atoi(next().c_str());
        else if (a == "--seed")
            seed = std::atoi(next().c_str());
        else if (a == "--svg")
            svg = next();
        else if (a == "--json")
            json = next();
        else if (file.empty() && a.rfind("--", 0) != 0)
            file = a;
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (file.empty() || seconds < 1 || seconds >= 60000) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    NestInstance inst;
    std::string refused;
    try {
        inst = ReadNestInstance(file);
        refused = LoadNestInstance(inst);
    } catch (const std::exception& e) {
        refused = e.what();
    }
    if (!refused.empty()) {
        std::fprintf(stderr, "laymor-nest: %s: %s\n", file.c_str(), refused.c_str());
        NInit(0, 0, 1, 0);
        return 1;
    }
    g_height = inst.height;
    g_area = inst.PieceArea();
    const int pieces = inst.Pieces();
    NSetUpdateCB(OnUpdate);
    NSetSeed(seed);
    // Room for a full world: the engine writes every instance it holds.
    const int n = NWorld::kMaxInsts;
    std::vector<int> ids(n + 1), flips(n + 1), folds(n + 1);
    std::vector<NPoint> centres(n + 1);
    std::vector<double> angles(n + 1);
    double length = 0;
    int count = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int ok = NAutoNest(0, seconds, 100.0, 1, &length, ids.data(), centres.data(), angles.data(),
                             flips.data(), folds.data(), &count);
    const double used = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "\n");
    const NWorld* w = LaymorWorld();
    if (!ok || !w) {
        if (*NRefusal())
            std::fprintf(stderr, "laymor-nest: %s: %s\n", file.c_str(), NRefusal());
        else
            std::fprintf(stderr, "laymor-nest: the engine found no marker\n");
        NInit(0, 0, 1, 0);
        return 1;
    }
    const bool complete = w->IsAllPlaced();
    length = w->GetLength(-1);
    const double density = length > 0 ? w->GetPlacedArea() / (length * inst.height) : 0;
    std::printf("%s: length %.4f  density %.2f %%  pieces %d of %d  time %.1f s%s\n",
                inst.name.empty() ? file.c_str() : inst.name.c_str(), length, 100 * density, count, pieces,
                used, complete ? "" : "  (incomplete)");
    int rc = complete ? 0 : 1;
    if (!svg.empty() &&
        !platform::WriteFileAtomically(svg, MarkerSvg(*w, inst, length, density, count, pieces, ids))) {
        std::fprintf(stderr, "laymor-nest: cannot write %s\n", svg.c_str());
        rc = 1;
    }
    if (!json.empty() && !platform::WriteFileAtomically(
                             json, PlacementsJson(*w, inst, length, density, count, ids, centres, angles))) {
        std::fprintf(stderr, "laymor-nest: cannot write %s\n", json.c_str());
        rc = 1;
    }
    NInit(0, 0, 1, 0);
    return rc;
}
