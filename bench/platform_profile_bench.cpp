// Listing the names of a large settings file: 40,000 keys in one section, and
// 40,000 sections. Both stay linear in the number of names.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/profile.h"
#include "platform/testing/TempFolder.h"

namespace {

constexpr int kNames = 40000;

// A settings file in a folder of its own, removed when the holder goes.
class LargeIni {
public:
    explicit LargeIni(bool sections) : m_path(m_folder.File("large.ini"))
    {
        std::ofstream out(m_path, std::ios::binary);
        if (!sections)
            out << "[Keys]\n";
        for (int i = 0; i < kNames; ++i) {
            if (sections)
                out << "[Section" << i << "]\nkey=" << i << "\n";
            else
                out << "Key" << i << "=" << i << "\n";
        }
    }

    const std::string& Path() const { return m_path; }

private:
    platform::testing::TempFolder m_folder{"velmora-profile-bench"};
    std::string m_path;
};

void BM_ListKeys(benchmark::State& state)
{
    const LargeIni ini(false);
    for (auto _ : state) {
        const auto keys = platform::GetProfileKeys(ini.Path(), "keys");
        if (keys.size() != kNames)
            state.SkipWithError("keys missing");
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_ListKeys)->Unit(benchmark::kMillisecond);

void BM_ListSections(benchmark::State& state)
{
    const LargeIni ini(true);
    for (auto _ : state) {
        const auto sections = platform::GetProfileSections(ini.Path());
        if (sections.size() != kNames)
            state.SkipWithError("sections missing");
        benchmark::DoNotOptimize(sections.data());
    }
}
BENCHMARK(BM_ListSections)->Unit(benchmark::kMillisecond);

}  // namespace
