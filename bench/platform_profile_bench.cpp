// Listing the names of a large settings file: 40,000 keys in one section, and
// 40,000 sections; deleting a section that appears 40,000 times, and a key that
// appears 40,000 times in one section. All stay linear in the number of lines.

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
    enum Shape { ManyKeys, ManySections, OneSectionRepeated, OneKeyRepeated };

    explicit LargeIni(Shape shape) : m_shape(shape), m_path(m_folder.File("large.ini")) { Rewrite(); }

    void Rewrite() const
    {
        std::ofstream out(m_path, std::ios::binary);
        if (m_shape == ManyKeys || m_shape == OneKeyRepeated)
            out << "[Keys]\n";
        for (int i = 0; i < kNames; ++i) {
            switch (m_shape) {
            case ManyKeys: out << "Key" << i << "=" << i << "\n"; break;
            case ManySections: out << "[Section" << i << "]\nkey=" << i << "\n"; break;
            case OneSectionRepeated:
                out << "[Other" << i << "]\nkey=" << i << "\n[Gone]\nkey=" << i << "\n";
                break;
            case OneKeyRepeated: out << "Gone=" << i << "\nKey" << i << "=" << i << "\n"; break;
            }
        }
    }

    const std::string& Path() const { return m_path; }

private:
    Shape m_shape;
    platform::testing::TempFolder m_folder{"velmora-profile-bench"};
    std::string m_path;
};

void BM_ListKeys(benchmark::State& state)
{
    const LargeIni ini(LargeIni::ManyKeys);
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
    const LargeIni ini(LargeIni::ManySections);
    for (auto _ : state) {
        const auto sections = platform::GetProfileSections(ini.Path());
        if (sections.size() != kNames)
            state.SkipWithError("sections missing");
        benchmark::DoNotOptimize(sections.data());
    }
}
BENCHMARK(BM_ListSections)->Unit(benchmark::kMillisecond);

// Each round deletes from a fresh copy of the file; writing the copy is not timed.
// left counts the names the deletes must leave.
template <class Delete, class Left>
void RunDeletes(benchmark::State& state, LargeIni::Shape shape, Delete erase, Left left)
{
    const LargeIni ini(shape);
    for (auto _ : state) {
        state.PauseTiming();
        ini.Rewrite();
        state.ResumeTiming();
        if (!erase(ini.Path()))
            state.SkipWithError("delete failed");
    }
    if (left(ini.Path()) != kNames)
        state.SkipWithError("wrong names left");
}

void BM_DeleteRepeatedSection(benchmark::State& state)
{
    RunDeletes(
        state, LargeIni::OneSectionRepeated,
        [](const std::string& path) { return platform::DeleteProfileSection(path, "gone"); },
        [](const std::string& path) { return platform::GetProfileSections(path).size(); });
}
BENCHMARK(BM_DeleteRepeatedSection)->Unit(benchmark::kMillisecond);

void BM_DeleteRepeatedKey(benchmark::State& state)
{
    RunDeletes(
        state, LargeIni::OneKeyRepeated,
        [](const std::string& path) { return platform::DeleteProfileKey(path, "keys", "gone"); },
        [](const std::string& path) { return platform::GetProfileKeys(path, "Keys").size(); });
}
BENCHMARK(BM_DeleteRepeatedKey)->Unit(benchmark::kMillisecond);

}  // namespace
