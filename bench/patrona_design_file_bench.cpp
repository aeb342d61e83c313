// Saving and opening a large design file: 200 pieces of 500 graded points over 40 sizes,
// each piece with a notch and an internal line (both must stay well under a second).
// The save includes writing both piece sections, the summary and the flush to disk.
//
// - Save/<summary>/<pieces>: the save with (1) or without (0) the text summary. Beside
//   it, in the same run, the raw write of the same bytes (one write to a file beside the
//   target, fsync, rename over it: what the disk costs any save of them, right after each
//   save); `vs_raw_median` is the median over the iterations of each save's time over the
//   raw write after it (the bar: at most 1.2). The run of 800 pieces prints `vs_200`, its
//   time over the 200-piece run's (4 for a save linear in the pieces).
// - WriteStream: the stream to a sink that keeps nothing (the work without the disk), CPU
//   time of every thread (the summary measures its pieces on several).
// - MeasureSummary: the summary alone (its outlines measured at every size).
// - SaveScaling/<ref pieces>/<ref sizes>/<pieces>/<sizes>/<how>: a reference design and
//   a larger one built in turn in every iteration, three saves of each (how 1: to a file
//   with the summary; 2: the stream with the summary to a sink that keeps nothing);
//   `x_pieces` or `x_sizes` is the larger save's median over the reference's (the
//   median over the iterations), `work` the ratio of the designs' grade values (what a
//   linear save matches), `cpu_x_work` the same ratio of processor time.
//
// The file is 204 MB, most of it the first section's record per size and point.
// Last figures (2026-12-19, shared 15-core machine at a load of 13 to 18, wall clock,
// pinned to two cores with `taskset -c 12,13`, six runs alternated with a build of the
// previous tree in the same minutes, medians): the save with the summary 0.44 s
// (0.31-0.57 s; before 0.57 s, 0.50-0.73 s); the stream with the summary 0.39 s, CPU
// 0.56 s (before 0.45 s, CPU 0.63 s); the summary alone 0.23 s, CPU 0.44 s (before
// 0.25 s, CPU 0.49 s). The 800-piece save 1.7-2.1 s against 2.2-2.4 s, vs_200 4.1-4.6
// (3.4-3.6 before: the 200-piece save gained more; see Scaling below). Callgrind of the stream with the summary: the summary's
// measuring 3.90 G instructions (4.45 G before), the records 0.99 G (1.32 G). What went:
// the sums of every size's positions below the base run four sizes at a time in
// registers (0.67 G to 0.24 G for the records' and the summary's tables together), a
// curve run's node at a point offset is found without a search, the run's nodes are
// appended inline, the records find a piece's notched points in a list, and the
// replaced file's old contents (86-98 ms to free for 200 MB) are let go on a thread of
// their own after the save. What the summary costs now: the tangent solves (a fifth with
// their hypot), the Simpson sums of the arc lengths (an eighth), gathering the runs'
// nodes (an eighth), setting up the segments and the cubics' areas. On a machine loaded
// well over its cores the summary's threads wait for cores, and the save's time follows
// the disk's.
//
// Scaling (later the same day, `taskset -c 6,7`, machine at a load of 13 to 30, four
// runs alternated with the previous build): SaveScaling 200 to 800 pieces with the
// summary x_pieces 3.6-5.0, median 4.0, cpu_x_work 3.5-4.4 (before 4.4-6.3, median 4.7;
// cpu_x_work 4.3-5.1), the 800-piece save 1.45-2.06 s; the stream alone x_pieces 3.9-4.4,
// cpu_x_work 4.2. The work was linear before too (the stream's 3.9; on a tmpfs the
// save's vs_200 2.8): what grew faster was the system time of the file's writing, with the
// user time 4.0 and the system time 4.8 times the 200-piece save's, most likely the
// system making room in its file cache for the whole 817 MB; the writer thread now lets
// go of the pages more than 64 MB behind (WriteBehindFile.cpp). The flush to disk at the
// end takes 2-80 ms of either save. Save/1/200 440-717 ms (before 495-1070 ms).
//
// Rechecked 2026-12-20 (`taskset -c 10,11`, machine at a load of 11 to 24, ten runs of
// each build alternated with the previous tree's in the same minutes, medians): a curve
// run's nodes go into arrays that keep their length from the run before, and a run solved
// side by side with the next one gets no zeros first (the paired solve writes every
// tangent, parameter and chord of both, or none; the zeros stay for the other ways). The
// summary 4.04 G -> 3.74 G instructions (callgrind of MeasureSummary, 5.16 G -> 4.85 G with
// the design's set-up). Wall clock moved less clearly than the work: the save with the
// summary 0.29-0.87 s, median 0.48 s, under 0.5 s in five of ten runs (the previous tree
// 0.27-0.75 s, median 0.54 s, four of ten); the stream with the summary 0.28-0.51 s
// against 0.28-0.54 s; the summary alone 0.16-0.54 s against 0.17-0.37 s. The spread is
// the machine's: the raw write of the same bytes beside the save took 0.1 to 1.2 s in the
// same runs (vs_raw 0.29-6.5). Five of the ten runs had the first of the two changes only.
//
// Last figures (2026-12-20, `taskset -c 12,13`, machine at a load of 12 to 16, eight runs
// of each build alternated with the previous tree's in the same minutes, medians): the
// summary's measuring 3.71 G -> 2.83 G instructions (callgrind of MeasureSummary, the
// helper threads' Work); the records of the stream 0.98 G, unchanged. What went: a short
// curve run whose points stand apart is solved on the stack beside the run after it and
// its segments are set up inline, no curve piece kept (3.19 G); the short solve checks
// its chords, pivots and results lane by lane at once and takes the chord products once,
// a run reads its nodes where they lie, the measured path's zeros are filled in one go,
// the two runs' chords share one register, and two segments' area terms are worked out
// beside their lengths (the area summed in the walk's order at the end). Processor time:
// the summary alone 361 -> 286 ms (wall 183 -> 158 ms), the stream with the summary
// 466 -> 394 ms (wall 309 -> 268 ms). The save with the summary 327 -> 288 ms
// (252-845 ms against 260-715 ms); the save without it 190 and 179 ms in the same runs
// (130-558 ms): the spread is the disk's (vs_raw 0.20-1.19), and a busy machine's disk
// can still hold the save above 0.5 s. SaveScaling 200 to 800 pieces (two runs of each
// build): x_pieces 3.56 and 4.01 with the summary (cpu_x_work 4.36, 4.03), the stream 3.82
// and 3.82 (3.88, 3.89); the previous tree 4.31 and 3.85 (4.38, 4.15), 4.16 and 4.10
// (4.13, 4.04).
// What the summary costs now: the paired tangent solves (a quarter), the Simpson sums of
// the lengths (a sixth), setting up the segments (a seventh), the walk itself, gathering
// the runs, the area terms and the positions of every size.
//
// 2026-12-29 (`taskset -c 12,13`, machine at a load of 17 to 47): where the save's extra
// time over the raw write went in a run of one iteration each (vs_raw 1.6 and 2.0 in
// those runs, as before) was the set-up, not the save: the untimed first save left its
// 204 MB on their way to the disk, and the first timed save's flush waited for them as
// well as for its own, while the raw write that followed found the disk quiet and
// replaced no file. With the set-up's writes flushed first and a raw file to replace from
// the start, five runs: with the summary vs_raw 0.91-1.33, median 1.07 (the save 578-894
// ms); without it 0.72-0.98. With more iterations and the old set-up (min time 2 s) the
// same: 0.91-1.24. On two cores the save's processor time is about a third the kernel's
// copying into the file cache, a quarter the summary's measuring (the short curve runs'
// tangent solves, the segments' Simpson lengths and their hypot), the rest the records.
//
// 2026-12-30 (`taskset -c 4,5`, load 17 to 26): one pair a run left the ratio to a single
// flush's luck; now five pairs a run, each save beside the raw write that follows it, and
// vs_raw_median the median of the pairs. Five runs: with the summary vs_raw 0.83-0.95
// (vs_raw_median 0.81-1.05; the save 463-565 ms), without it 0.78-0.97.
//
// 2027-01-02: the ratio of the sums (`vs_raw`) is gone: beside the median of the pairs it
// read a second, different figure of the same thing. Three runs on the shared machine
// (load 16): with the summary vs_raw_median 1.15, 1.09, 1.13 (the save 143-152 ms);
// without it 1.05, 1.22, 0.86.
//
// 2027-01-02, later (load 15 to 20, the previous build's bench and this one alternating,
// four runs each): with the summary vs_raw_median 1.05-1.46 -> 0.66-1.13 (the save 149-163
// -> 131-141 ms), without it 0.95-1.19 -> 0.74-0.91 (115-127 -> 95-98 ms). Pinned to one
// core (`taskset -c 1`, three runs each), where the summary's threads and the writer wait
// for the save's own thread: with the summary 2.87-3.42 -> 2.54-2.72 (332-351 -> 304-311
// ms), without it 1.32-1.54 -> 1.07-1.24 (161-172 -> 134-142 ms). Callgrind of the save's
// own thread, 1.51 G -> 1.23 G instructions a save: placing every notch at every size
// before the records walked every point of the contour for each size (0.50 G -> 0.30 G,
// the notches now gathered once and the walk's outline moved in world places alone), and
// the records' values of a few bytes each went through a write call apiece (0.10 G less).
// The file is the same, byte for byte. What is left: the records (0.75 G, a fifth of it
// every size's positions worked out once more after the notches' walk), the notches'
// walk (each size's positions of every point, a path moved to each), the summary's wait.
//
// 2027-01-04 (load 2 to 10, three builds alternated in the same minutes, eleven runs of the
// two older, seven of this one): a file now holds what a read gives, the other sizes'
// positions summed from the base and the steps as floats and the notches placed on the
// contours as kept. That had taken the save without the summary from 95-103 to 156-163 ms
// on two cores (`taskset -c 1,2`; vs_raw_median 0.93-1.19, median 1.03, to 1.39-1.80, 1.61),
// from 139-148 to 197-212 ms on one (`taskset -c 2`; 1.19-1.66 to 1.87-2.28), and the stream
// without it from 73-79 to 90-96 ms. Now 110-117 ms on two cores (vs_raw_median 1.03-1.33,
// median 1.13), 149-167 ms on one (1.46-1.81), the stream 67-70 ms; with the summary
// 186-200 ms on two cores (169-186 before the fixes, 221-240 after them). Callgrind of the
// save's own thread: 1.57 G instructions a save before the fixes, 2.91 G after them, 1.93 G
// now (the records 1.28 G, 1.27 G before). What went: the records' table of a contour's
// positions holds them as kept (at the base as they stand), one table, summed from the
// steps taken as floats once; a contour whose every value is a float already (a design
// just read) has its notches placed once, on the design in memory; any other has them
// placed for the write on its positions as kept, summed into a table and a path moved to
// each size (the points left as they are, no copies of their step tables made and put
// back), right after its placing on the design in memory while its points are still in the
// cache; the check that a float reads back is inline. What is left over the save before
// the fixes is that second placing (0.32 G: every size's positions summed once more and a
// path moved to each) on a design like this one, none of whose values a float holds.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/DesignSummary.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "platform/testing/TempFolder.h"

namespace {

constexpr int Points = 500, Sizes = 40;

const platform::testing::TempFolder& Folder()
{
    static const platform::testing::TempFolder folder("velmora-design-file-bench");
    return folder;
}

// In a folder of the run's own, removed when the run ends.
std::string BenchPath() { return Folder().File("large.dsn"); }

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The peer: the bytes written as a careful writer of any file would, to a temporary file
// beside the target renamed over it once on disk. Seconds, negative on failure.
double RawWrite(const std::vector<char>& bytes, const std::string& target)
{
    const std::string temp = target + ".tmp";
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return -1.0;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0)
        return -1.0;
    return Seconds(start);
}

// Seconds of a save with the summary per piece count, for the scaling counter.
std::map<int, double>& SaveSeconds()
{
    static std::map<int, double> seconds;
    return seconds;
}

// Arguments: 1 with the text summary (the area and length of every piece at every size),
// 0 the records alone; the number of pieces.
void BM_SaveLargeDesign(benchmark::State& state)
{
    const int summary = static_cast<int>(state.range(0));
    const int pieces = static_cast<int>(state.range(1));
    ResetPatronaState();
    BuildSyntheticDesign(pieces, Points, Sizes);
    const std::string path = BenchPath();
    const std::string rawPath = Folder().File("raw.dsn");
    if (!SaveDesignFile(path, SaveScopeDesign, summary ? 0 : 1, 0)) {
        state.SkipWithError("save failed");
        return;
    }
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Both start alike: each replaces a file of the same bytes, and the set-up's writes
    // are on the disk before the first is timed (else the first save's flush waits for
    // them as well as for its own).
    if (RawWrite(bytes, rawPath) < 0.0) {
        state.SkipWithError("raw write failed");
        return;
    }
    WaitForReplacedDesignFiles();
    ::sync();
    double saving = 0.0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!SaveDesignFile(path, SaveScopeDesign, summary ? 0 : 1, 0))
            state.SkipWithError("save failed");
        const double each = Seconds(start);
        saving += each;
        state.SetIterationTime(each);
        // The replaced file's old contents are freed beside the save: not during the peer.
        WaitForReplacedDesignFiles();
        const double peer = RawWrite(bytes, rawPath);
        if (peer < 0.0)
            state.SkipWithError("raw write failed");
        if (peer > 0.0)
            ratios.push_back(each / peer);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    // Each save beside the raw write right after it: the disk's moods fall on both, and
    // the median of the pairs leaves out a flush that met another writer's.
    if (!ratios.empty()) {
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
        state.counters["vs_raw_median"] = ratios[ratios.size() / 2];
    }
    const double each = saving / static_cast<double>(state.iterations());
    if (summary) {
        SaveSeconds()[pieces] = each;
        const auto base = SaveSeconds().find(200);
        if (pieces != 200 && base != SaveSeconds().end())
            state.counters["vs_200"] = each / base->second;
    }
    ResetPatronaState();
    std::filesystem::remove(path);
    std::filesystem::remove(rawPath);
}
// The 200-piece run with the summary goes first: the 800-piece one prints its ratio to it.
BENCHMARK(BM_SaveLargeDesign)
    ->Args({1, 200})
    ->Args({0, 200})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The wall and processor seconds (every thread's) of one save; negative on failure.
struct SaveTime {
    double wall = -1.0, cpu = -1.0;
};

double ProcessSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The medians of `runs` calls of once(), after one untimed call; negative when any failed.
SaveTime MedianTimes(const std::function<SaveTime()>& once, int runs)
{
    if (once().wall < 0.0)
        return {};
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const SaveTime t = once();
        if (t.wall < 0.0)
            return {};
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(wall), median(cpu)};
}

// How a save grows with the design: args are a reference piece count and size count, a
// larger design's, and whether the summary comes too (1) or the save goes to a sink
// that keeps nothing (2, the stream with the summary: the work without the disk). Only
// one design lives at a time, so each iteration builds the reference design and takes
// the median of three saves, then does the same with the larger one, whose median is
// the iteration's time (the builds are not timed). x_pieces or x_sizes is the median
// over the iterations of the larger median over the reference's, beside work, the
// ratio of their grade values (which a linear save matches): both are taken in every
// iteration so that a change in the machine's load falls on both. cpu_x_work is the
// same ratio of processor time (every thread's), which waiting for a core on a busy
// machine does not add to.
void BM_SaveScaling(benchmark::State& state)
{
    const int refPieces = static_cast<int>(state.range(0));
    const int refSizes = static_cast<int>(state.range(1));
    const int pieceCount = static_cast<int>(state.range(2));
    const int sizeCount = static_cast<int>(state.range(3));
    const int how = static_cast<int>(state.range(4));
    const std::string path = BenchPath();
    FILE* sink = how == 2 ? std::fopen("/dev/null", "wb") : nullptr;
    if (how == 2 && !sink) {
        state.SkipWithError("no /dev/null");
        return;
    }
    if (sink)
        std::setvbuf(sink, nullptr, _IOFBF, 1 << 20);
    const auto once = [&]() -> SaveTime {
        const double cpuStart = ProcessSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (sink) {
            std::rewind(sink);
            WriteDesignStream(sink, SaveScopeDesign, 0, 1, 1, 1);
            std::fflush(sink);
        } else if (!SaveDesignFile(path, SaveScopeDesign, how == 1 ? 0 : 1, 0)) {
            return {};
        }
        const SaveTime took{Seconds(start), ProcessSeconds() - cpuStart};
        WaitForReplacedDesignFiles();
        return took;
    };
    std::vector<double> ratios, cpuRatios;
    double refSum = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPatronaState();
        BuildSyntheticDesign(refPieces, Points, refSizes);
        const SaveTime ref = MedianTimes(once, 3);
        ResetPatronaState();
        BuildSyntheticDesign(pieceCount, Points, sizeCount);
        state.ResumeTiming();
        const SaveTime took = MedianTimes(once, 3);
        if (ref.wall <= 0.0 || took.wall < 0.0) {
            state.SkipWithError("save failed");
            break;
        }
        state.SetIterationTime(took.wall);
        refSum += ref.wall;
        ratios.push_back(took.wall / ref.wall);
        if (ref.cpu > 0.0)
            cpuRatios.push_back(took.cpu / ref.cpu);
    }
    if (sink)
        std::fclose(sink);
    ResetPatronaState();
    std::filesystem::remove(path);
    if (ratios.empty())
        return;
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double ratio = median(ratios);
    state.counters["ref_ms"] = 1e3 * refSum / static_cast<double>(ratios.size());
    state.counters["work"] =
        (static_cast<double>(pieceCount) * sizeCount) / (static_cast<double>(refPieces) * refSizes);
    state.counters["x_work"] = ratio;
    if (!cpuRatios.empty())
        state.counters["cpu_x_work"] = median(cpuRatios);
    if (pieceCount != refPieces)
        state.counters["x_pieces"] = ratio;
    if (sizeCount != refSizes)
        state.counters["x_sizes"] = ratio;
}
BENCHMARK(BM_SaveScaling)
    ->ArgNames({"ref_pieces", "ref_sizes", "pieces", "sizes", "how"})
    ->Args({200, Sizes, 800, Sizes, 1})
    ->Args({200, Sizes, 800, Sizes, 2})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same design written as a stream to a sink that keeps nothing: the work of the
// save without the disk (what the disk adds depends on the machine). CPU time counts
// every thread (the summary measures its pieces on several).
void BM_WriteLargeDesignStream(benchmark::State& state)
{
    ResetPatronaState();
    BuildSyntheticDesign(static_cast<int>(state.range(1)), Points, Sizes);
    FILE* sink = std::fopen("/dev/null", "wb");
    if (!sink) {
        state.SkipWithError("no /dev/null");
        return;
    }
    std::setvbuf(sink, nullptr, _IOFBF, 1 << 20);
    const int noSummary = state.range(0) ? 0 : 1;
    for (auto _ : state) {
        std::rewind(sink);
        WriteDesignStream(sink, SaveScopeDesign, noSummary, 1, 1, 1);
        std::fflush(sink);
    }
    std::fclose(sink);
    ResetPatronaState();
}
BENCHMARK(BM_WriteLargeDesignStream)
    ->Args({1, 200})
    ->Args({0, 200})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The summary's text with every outline measured at every size; argument: the pieces.
void BM_MeasureSummary(benchmark::State& state)
{
    ResetPatronaState();
    BuildSyntheticDesign(static_cast<int>(state.range(0)), Points, Sizes);
    for (auto _ : state) {
        CTextSummary summary(BenchPath());
        summary.Finish();
        benchmark::DoNotOptimize(summary.Text().data());
    }
    ResetPatronaState();
}
BENCHMARK(BM_MeasureSummary)->Arg(200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_OpenLargeDesign(benchmark::State& state)
{
    ResetPatronaState();
    BuildSyntheticDesign(200, Points, Sizes);
    const std::string path = BenchPath();
    SaveDesignFile(path, SaveScopeDesign, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        ClearDesign(0, 0, 0);
        state.ResumeTiming();
        if (OpenDesignFile(path) != DesignReadOk || Design().PieceArray->GetCount(1) != 200)
            state.SkipWithError("open failed");
    }
    ResetPatronaState();
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenLargeDesign)->Unit(benchmark::kMillisecond);

}  // namespace
