#pragma once
// Process-wide services of the nesting engine: the fault hook, the random generator
// and the clock. The engine runs on one thread; none of this is locked.

#include <cstdint>
#include <functional>

// Reports a state that must not occur. Code 1 is counted (and passed to the installed
// observer); every code returns 0 so that the caller goes on with its fallback.
int EngineFault(int code);
// Number of code-1 faults reported since the last reset.
int EngineFaultCount();
void ResetEngineFaults();
// Called with every code-1 fault and a short reason; null removes it.
void SetEngineFaultObserver(std::function<void(int code, const char* where)> observer);
// EngineFault with the place it was raised, for the observer.
int EngineFaultAt(int code, const char* where);

// The engine's only source of random numbers. It reproduces the C run-time rand() of
// the platform the engine was first written for: seed * 214013 + 2531011, bits 16 to
// 30, so that equal seeds give equal runs on every platform. Never glibc's rand().
class NRandom {
public:
    static constexpr int kMax = 32767;
    explicit NRandom(uint32_t seed = 1) : m_state(seed) {}
    void Seed(uint32_t seed) { m_state = seed; }
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7fffu);
    }
    // A fraction in [0, 1]: Next() / 32767.
    double Fraction() { return Next() / static_cast<double>(kMax); }

private:
    uint32_t m_state;
};

// The engine-wide generator (seeded by the nest with its time value).
NRandom& EngineRandom();
void EngineSeed(uint32_t seed);
inline int EngineRand() { return EngineRandom().Next(); }

// Whole seconds as the time limits read them. Defaults to the system clock; tests
// install their own so that runs by time repeat.
using NClockFn = std::function<long long()>;
void SetEngineClock(NClockFn clock);  // empty: back to the system clock
long long EngineTime();
// Whether a clock of a test or tool stands in for the system clock.
bool HasEngineClock();
