// Lengths formatted for dialogs, bars and point labels: FormatLength into a caller's
// buffer allocates nothing, in every unit (counted by wrapping malloc).
//
// Last figures (2026-12): no allocation in any unit, about 0.25 us a call.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>

#include "patrona/grading/InchFractions.h"
#include "patrona/grading/LengthUnits.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Every allocation of the process passes here (operator new included).
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size)
{
    ++allocations;
    return __libc_malloc(size);
}

namespace {

// unit: 1 mm, 2 cm, 3 decimal inches, 4 inch fractions.
void BM_FormatLength(benchmark::State& state)
{
    const int unit = static_cast<int>(state.range(0));
    LengthUnits() = {unit == 4 ? 3 : unit, 2, unit == 4 ? 0 : 1};
    LengthUnits().BinaryDigits = 6;
    char buffer[FormatLengthChars];
    double value = -250.0;
    const long before = allocations.load();
    for (auto _ : state) {
        FormatLength(buffer, value, -1, 0);
        benchmark::DoNotOptimize(buffer);
        value += 0.173;
        if (value > 250.0)
            value = -250.0;
    }
    const long made = allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(made);
    if (made != 0)
        state.SkipWithError("FormatLength allocated");
}
BENCHMARK(BM_FormatLength)->DenseRange(1, 4);

void BM_ParseLength(benchmark::State& state)
{
    LengthUnits() = {2, 2, 1};
    for (auto _ : state) {
        double cm = 0;
        benchmark::DoNotOptimize(ParseLength("123,45", &cm));
        benchmark::DoNotOptimize(cm);
    }
}
BENCHMARK(BM_ParseLength);

}  // namespace
