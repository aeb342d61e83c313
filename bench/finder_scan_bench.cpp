// The design finder's search over folders of design files, each read only as far as its
// text summary, against the plainest way to touch the same bytes.
//
// - Scan: one search of a folder of 1,000 designs (copies of the bundled sample, made once
//   per run in a temporary folder) for every piece (one row per piece): the folder listed,
//   every file's status read, its summary read line by line and matched, its rows added.
//   The pump runs the events at every entry. `files_per_s` is files searched per second;
//   `vs_plain_reads` is the search's time over one pass of the peer below, timed in the
//   same run.
// - PlainReads: the peer: open, read the summary's length in bytes (one read), close,
//   for every file.
// - ScanWithWindowPump: the same search with the window's pump, which lets the events run
//   once per 15 ms slice instead of waiting 4 ms before every entry.
// - Walk10000: the walk over a tree of 10,000 designs (10 folders of 10 folders of 100
//   files each, the sample's head up to the end of its summary, made in the benchmark's
//   set-up) with subfolders, one row per file, with the window's pump. `entries` is how
//   often the walk called the pump, `pumps` how often the pump let the events run, and
//   `per_entry_wait_s` what a 4 ms wait before each entry would have added.
//
// Last figures: see the end of the file.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
#include "platform/testing/SourceTree.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 1000;

struct CScanFolder {
    std::string folder;
    std::vector<std::string> files;
    size_t summaryBytes = 0;

    CScanFolder()
    {
        const fs::path sample = platform::testing::SourceFolder("samples/designs/sample.dsn");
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
    finder.m_pSheet->m_btnStop.m_nSliceMs = 0;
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

void BM_ScanWithWindowPump(benchmark::State& state)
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
BENCHMARK(BM_ScanWithWindowPump)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tree of 10,000 designs: 10 folders of 10 folders of 100 files.
struct CScanTree {
    static constexpr int kTop = 10, kInner = 10, kPerFolder = 100;
    static constexpr int kFiles = kTop * kInner * kPerFolder;
    std::string root;

    CScanTree()
    {
        const fs::path sample = platform::testing::SourceFolder("samples/designs/sample.dsn");
        std::ifstream in(sample, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The summary is all the search reads: the head up to the line after "@ End".
        const size_t end = bytes.find("@ End");
        if (end != std::string::npos)
            bytes.resize(std::min(bytes.size(), bytes.find('\n', end) + 1));
        char name[] = "/tmp/finder-tree-XXXXXX";
        root = mkdtemp(name) ? name : "/tmp/finder-tree";
        for (int i = 0; i < kTop; ++i)
            for (int j = 0; j < kInner; ++j) {
                const std::string folder = root + "/f" + std::to_string(i) + "/g" + std::to_string(j);
                fs::create_directories(folder);
                for (int k = 0; k < kPerFolder; ++k)
                    std::ofstream(folder + "/style" + std::to_string(k) + ".dsn", std::ios::binary) << bytes;
            }
    }
    ~CScanTree() { fs::remove_all(root); }
};

void BM_Walk10000(benchmark::State& state)
{
    static CFinderSetUp setUp;
    static CScanTree tree;
    CDesignFinderDlg finder;
    CFinderResultList& results = *finder.m_pSheet->m_pResults;
    results.InitList(&finder.m_pSheet->m_bStop, &finder, finder.m_pSheet.get());
    CFinderStopButton& pump = finder.m_pSheet->m_btnStop;
    int rows = 0;
    for (auto _ : state) {
        pump.m_nCalls = pump.m_nPumped = 0;
        results.SetCriteria("", "*.dsn", tree.root.c_str(), "", "", "", "", "", 1, 0, 0, 2);
        results.Search(nullptr, 0);
        benchmark::DoNotOptimize(rows = results.GetItemCount());
    }
    state.counters["rows"] = rows;
    state.counters["entries"] = double(pump.m_nCalls);
    state.counters["pumps"] = double(pump.m_nPumped);
    state.counters["per_entry_wait_s"] = double(pump.m_nCalls) * 0.004;
    state.counters["files_per_s"] = benchmark::Counter(double(CScanTree::kFiles) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Walk10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Last figures (2026-12-19, shared 15-core machine at a load of 10 to 14, files in the
// page cache, summaries of 766 bytes): Scan 23.4 ms for the 1,000 designs (42,800 files
// a second, 4,000 rows), vs_plain_reads 5.9 (the plain reads 4.3 ms); ScanWithWindowPump
// 18.4 ms (54,400 files a second; with the earlier 4 ms wait before each entry it took
// 4.3 s). Walk10000: 189 ms for the 10,000 designs of the tree (52,800 files a second,
// 10,000 rows); the walk called the pump 10,221 times and the pump let the events run 14
// times; a 4 ms wait per entry would have added 40.9 s.
