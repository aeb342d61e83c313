// Loading the template registry at start-up from a folder of 500 template libraries of
// four entries each (boxes of 24 graded points), made once per run with the library
// writer in a folder of the run's own.
//
// - LoadRegistry: the basic shapes and every library of the folder registered (each
//   library opened, walked and its pieces copied into the registry). Beside it, in the
//   same run, the peer: the same files' bytes read with plain reads (open, read, close);
//   `vs_plain_reads` is the load's time over the peer's.
//
// Last figures (2026-12-19, shared 15-core machine under load, wall clock, five
// repetitions): the load of 500 libraries (2013 templates, 1.75 MB) 64-84 ms (CPU
// 67-87 ms; 87-191 ms in an earlier, busier hour); vs_plain_reads 27-30. The load builds
// every piece (its points with their grading and rule links) from the design stream's
// byte-by-byte reads; the bytes themselves are a small part of it. Handing the piece read
// to the registry rather than registering a copy took the CPU time from 113-118 ms to
// 96-97 ms in the same minutes.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/designfile/TemplateRegistry.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "platform/testing/TempFolder.h"

namespace {

constexpr int Libraries = 500, Entries = 4, Points = 24;

const platform::testing::TempFolder& Folder()
{
    static const platform::testing::TempFolder folder("velmora-template-registry-bench");
    return folder;
}

// The libraries, written once per run.
const std::vector<std::string>& LibraryFiles()
{
    static const std::vector<std::string> files = [] {
        ResetPatronaState();
        std::vector<std::string> paths;
        for (int n = 0; n < Libraries; ++n) {
            for (int e = 0; e < Entries; ++e) {
                Celement* piece = CreateNewPiece(1);
                piece->SetName("Shape " + std::to_string(e));
                const double w = 5.0 + e, h = 3.0 + n % 7;
                for (int i = 0; i < Points; ++i) {
                    const int side = i / (Points / 4), step = i % (Points / 4);
                    const double t = double(step) / (Points / 4);
                    const double x = side == 0 ? 0.0 : side == 1 ? w * t : side == 2 ? w : w * (1.0 - t);
                    const double y = side == 0 ? h * t : side == 1 ? h : side == 2 ? h * (1.0 - t) : 0.0;
                    piece->AppendNewPoint(x, y)->SetGradePoint(1);
                }
                piece->SetClosed(1);
            }
            const std::string path = Folder().File("library-" + std::to_string(n) + ".tpl");
            if (!WriteTemplateLibrary(path, 0, TemplateScopeAll, 0, "Library " + std::to_string(n)))
                std::abort();
            paths.push_back(path);
            ResetPatronaState();
        }
        return paths;
    }();
    return files;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The peer: every file's bytes read with plain reads. Seconds; the bytes read go to
// `total`.
double PlainReads(const std::vector<std::string>& files, size_t& total)
{
    std::vector<char> buffer(1 << 16);
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : files) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            std::abort();
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += size_t(n);
        ::close(fd);
    }
    return Seconds(start);
}

void BM_LoadRegistry(benchmark::State& state)
{
    const std::vector<std::string>& files = LibraryFiles();
    double loading = 0.0, reading = 0.0;
    size_t bytes = 0;
    int templates = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            CTemplateRegistry registry;
            if (!registry.LoadTemplates(Folder().Path().string()))
                std::abort();
            templates = registry.GetSize();
            benchmark::DoNotOptimize(registry.Lookup(FirstTemplateId + templates - 1));
        }
        const double each = Seconds(start);
        loading += each;
        state.SetIterationTime(each);
        bytes = 0;
        reading += PlainReads(files, bytes);
    }
    state.counters["templates"] = templates;
    state.counters["bytes"] = double(bytes);
    if (reading > 0.0)
        state.counters["vs_plain_reads"] = loading / reading;
}
BENCHMARK(BM_LoadRegistry)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
