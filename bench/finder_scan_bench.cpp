// The design finder's search over a folder of 1,000 design files, each read only as far
// as its text summary (copies of the bundled sample, made once per run in a temporary
// folder), against the plainest way to touch the same bytes.
//
// - Scan: one search of the folder for every piece (one row per piece): the folder
//   listed, every file's status read, its summary read line by line and matched, its
//   rows added. The pump between entries runs without its wait (what the walk costs
//   beside the window). `files_per_s` is files searched per second; `vs_plain_reads` is
//   the search's time over one pass of the peer below, timed in the same run.
// - PlainReads: the peer: open, read the summary's length in bytes (one read), close,
//   for every file.
// - ScanWithPumpWait: the search as the window runs it, with its 4 ms wait before each
//   entry (once: it takes seconds).
//
// Last figures (2026-12-19, shared 15-core machine at a load of 5 to 10, files in the
// page cache, summaries of 766 bytes): the search 19.9 ms for the 1,000 files (50,000
// files a second, 4,000 rows), vs_plain_reads 4.8 (the plain reads 5.5 ms, 183,000 files
// a second); with the pump's 4 ms wait before each entry 4.3 s (230 files a second): the
// wait, not the reading, is what a search in the window costs.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "finder/FinderSheet.h"
#include "patrona/shell/DesignFinder.h"
#include "resources/patrona_res/patrona_res.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 1000;

struct CScanFolder {
    std::string folder;
    std::vector<std::string> files;
    size_t summaryBytes = 0;

    CScanFolder()
    {
        const char* root = std::getenv("VELMORA_SOURCE_DIR");
        const fs::path sample = (root ? fs::path(root) : fs::path(__FILE__).parent_path() / "..") /
                                "samples" / "designs" / "sample.dsn";
        std::ifstream in(sample, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t end = bytes.find("@ End");
        summaryBytes = end == std::string::npos ? 4096 : end + 8;
        char name[] = "/tmp/finder-scan-XXXXXX";
        folder = mkdtemp(name) ? name : "/tmp/finder-scan";
        for (int i = 0; i < kFiles; ++i) {
            files.push_back(folder + "/style" + std::to_string(i) + ".dsn");
            std::ofstream(files.back(), std::ios::binary) << bytes;
        }
    }
    ~CScanFolder() { fs::remove_all(folder); }
};

CScanFolder& Folder()
{
    static CScanFolder folder;
    return folder;
}

size_t PlainReads(const CScanFolder& f)
{
    std::vector<char> buffer(f.summaryBytes);
    size_t total = 0;
    for (const std::string& path : f.files) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        total += n > 0 ? size_t(n) : 0;
        ::close(fd);
    }
    return total;
}

int Search(CDesignFinderDlg& finder, const CScanFolder& f)
{
    CFinderResultList& results = *finder.m_pSheet->m_pResults;
    results.SetCriteria("", "*.dsn", f.folder.c_str(), "", "", "", "", "", 0, 0, 0, 2);
    results.Search(nullptr, 1);
    return results.GetItemCount();
}

struct CFinderSetUp {
    CFinderSetUp()
    {
        platform::SetAppResourceModule(LoadPatronaRes());
        InitFinderDLL();
    }
};

void BM_Scan(benchmark::State& state)
{
    static CFinderSetUp setUp;
    const CScanFolder& f = Folder();
    CDesignFinderDlg finder;
    finder.m_pSheet->m_btnStop.m_nSleepMs = 0;
    finder.m_pSheet->m_pResults->InitList(&finder.m_pSheet->m_bStop, &finder, finder.m_pSheet.get());
    int rows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = Search(finder, f));
    const double scan = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        double(state.iterations());
    // The peer, in the same run: the best of a few passes.
    double plain = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainReads(f));
        plain = std::min(plain, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["rows"] = rows;
    state.counters["files_per_s"] =
        benchmark::Counter(double(kFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["vs_plain_reads"] = scan / plain;
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainReads(benchmark::State& state)
{
    const CScanFolder& f = Folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainReads(f));
    state.counters["bytes_per_file"] = double(f.summaryBytes);
    state.counters["files_per_s"] =
        benchmark::Counter(double(kFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainReads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanWithPumpWait(benchmark::State& state)
{
    static CFinderSetUp setUp;
    const CScanFolder& f = Folder();
    CDesignFinderDlg finder;
    finder.m_pSheet->m_pResults->InitList(&finder.m_pSheet->m_bStop, &finder, finder.m_pSheet.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(Search(finder, f));
    state.counters["files_per_s"] =
        benchmark::Counter(double(kFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScanWithPumpWait)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
