/*
 * Holds the engine's fault count, fault observer, random generator and clock as process-wide state
 * behind free functions. Observer, clock and generator are function-local statics built on first
 * use, so even code running during static initialisation can call them.
 */
#include "laymoralgo/core/EngineServices.h"

#include <ctime>
#include <utility>

namespace {
int g_faults = 0;
std::function<void(int, const char*)>& Observer()
{
    static std::function<void(int, const char*)> observer;
    return observer;
}
NClockFn& Clock()
{
    static NClockFn clock;
    return clock;
}
}  // namespace

int EngineFaultAt(int code, const char* where)
{
    if (code == 1) {
        ++g_faults;
        // Calling an empty std::function throws, so the observer is tested first; the fault is
        // counted either way.
        if (Observer())
            Observer()(code, where);
    }
    return 0;
}

int EngineFault(int code) { return EngineFaultAt(code, ""); }
int EngineFaultCount() { return g_faults; }
void ResetEngineFaults() { g_faults = 0; }
void SetEngineFaultObserver(std::function<void(int, const char*)> observer)
{
    Observer() = std::move(observer);
}

NRandom& EngineRandom()
{
    static NRandom random;
    return random;
}

void EngineSeed(uint32_t seed) { EngineRandom().Seed(seed); }

void SetEngineClock(NClockFn clock) { Clock() = std::move(clock); }

bool HasEngineClock() { return static_cast<bool>(Clock()); }

long long EngineTime()
{
    if (Clock())
        return Clock()();
    return static_cast<long long>(std::time(nullptr));
}
