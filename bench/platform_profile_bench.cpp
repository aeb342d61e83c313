// Listing the names of a large settings file: 40,000 keys in one section, and
// 40,000 sections. Both stay linear in the number of names.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/profile.h"

namespace {

constexpr int kNames = 40000;

// A settings file in a folder of its own, removed when the holder goes.
class LargeIni {
public:
    explicit LargeIni(bool sections)
    {
        std::string templ = (std::filesystem::temp_directory_path() / "velmora-profile-bench-XXXXXX").string();
        if (::mkdtemp(templ.data())) folder_ = templ;
        path_ = folder_ + "/large.ini";
        std::ofstream out(path_, std::ios::binary);
        if (!sections) out << "[Keys]\n";
        for (int i = 0; i < kNames; ++i) {
            if (sections)
                out << "[Section" << i << "]\nkey=" << i << "\n";
            else
                out << "Key" << i << "=" << i << "\n";
        }
    }
    ~LargeIni()
    {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    LargeIni(const LargeIni&) = delete;
    LargeIni& operator=(const LargeIni&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

void BM_ListKeys(benchmark::State& state)
{
    const LargeIni ini(false);
    for (auto _ : state) {
        const auto keys = platform::GetProfileKeys(ini.Path(), "keys");
        if (keys.size() != kNames) state.SkipWithError("keys missing");
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_ListKeys)->Unit(benchmark::kMillisecond);

void BM_ListSections(benchmark::State& state)
{
    const LargeIni ini(true);
    for (auto _ : state) {
        const auto sections = platform::GetProfileSections(ini.Path());
        if (sections.size() != kNames) state.SkipWithError("sections missing");
        benchmark::DoNotOptimize(sections.data());
    }
}
BENCHMARK(BM_ListSections)->Unit(benchmark::kMillisecond);

}  // namespace
