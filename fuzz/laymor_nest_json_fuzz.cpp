// laymor-nest's instance reading on arbitrary text, and, for a small instance it reads,
// the engine's input checks and a nest of a few rounds (on a clock that moves a second
// a read, so a run ends after a fixed number of reads). Refusals are fine; a crash, a
// hang or a placement that is not a finite number is a finding.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "laymoralgo/cli/NestInput.h"
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NWorld.h"

namespace {

bool Small(const NestInstance& inst)
{
    if (inst.items.size() > 6 || inst.Pieces() > 12)
        return false;
    for (const NestItem& it : inst.items)
        if (it.ring.size() > 64)
            return false;
    return true;
}

void Nest(const NestInstance& inst)
{
    auto now = std::make_shared<long long>(0);
    SetEngineClock([now] { return (*now)++; });
    if (!LoadNestInstance(inst).empty())
        return;
    static std::vector<int> ids(NWorld::kMaxInsts + 1), flips(ids.size()), folds(ids.size());
    static std::vector<NPoint> centres(ids.size());
    static std::vector<double> angles(ids.size());
    double length = 0;
    int count = 0;
    if (NAutoNest(0, 2, 100.0, 1, &length, ids.data(), centres.data(), angles.data(), flips.data(),
                  folds.data(), &count) != 1)
        return;
    if (count < 0 || count > NWorld::kMaxInsts || !std::isfinite(length))
        std::abort();
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(centres[i].x) || !std::isfinite(centres[i].y) || !std::isfinite(angles[i]))
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NestInstance inst;
    try {
        inst = ParseNestInstance(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (Small(inst))
        Nest(inst);
    ResetLaymorAlgoState();
    return 0;
}
