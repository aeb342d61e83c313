// A large design in the program, off-screen: N pieces of 480 graded points in 40 sizes
// (800 pieces make the 817 MB design of a big order; the run here holds 100 of them, 98 MB).
//
// - Preview/<pieces>: the preview picture the first save builds (200 x 200 pixels of the
//   pieces on the board at the base size), on a design opened with its pieces on the board
//   (placed as the picture run places them, then saved); `opened_MB` is the process's memory
//   after the opening, `peak_MB` its peak while the preview is built.
// - ScreenshotRun/<pieces>: the real executable, `patrona --screenshot`, as a process of its
//   own: start, the design read, its pieces placed, the window's picture written, the exit;
//   `child_peak_MB` is its peak memory.
// VELMORA_LARGE_DESIGN_PIECES=800 runs the design of a big order; VELMORA_LARGE_DESIGN_FOLDER
// keeps the designs written.
//
// Figures (2026-12-29, shared 15-core machine under load, RelWithDebInfo), 100 pieces:
// Preview 0.83-0.90 s while it drew every shown size, 37-68 ms and no memory added with the
// base size alone; ScreenshotRun 11.8 s and 740 MB before the picture run placed its pieces
// in one batch, 4.2 s (less load) after, 3.3 s and 730 MB once the batch kept no undo copies
// and moved the boxes of moved pieces. At 800 pieces (785 MB as written here): before, the
// first save's preview 15.2 s and 4.18 GB, the picture run 276 s and 4.97 GB; now the
// preview 0.2 s adding under 1 MB to the 4.0 GB of the opened design, the picture run
// 23.7-29.7 s and 5.5 GB (by hand, `patrona --screenshot`: 23.7 s; on the design saved
// with its pieces on the board, which places nothing, 11.8 s and 4.15 GB). What is left:
// reading the design; working out each piece's box over all 40 sizes (on opening, to fit
// the view, and on placing), which builds every size's outline and its curve bounds;
// fitting each new base line into every size; the board's drawing of every shown size.
// Then (2026-12-29, the machine at a load of 40 on 15 cores, the two programs run one after
// the other on the same 785 MB design, by hand): 36.3 s (25.9 s user) and 5.5 GB before,
// 21.0 s (14.4 s user) and 5.5 GB after the piece lists were filled once at the end of the
// read instead of once per piece, the placing kept the outlines it had built (the opening's
// and those after the move) instead of building all 40 sizes again for the last bounds, a
// piece without its base line no longer laid one across every size only to find that its
// label frame did not count, and a line crossed with an outline cut into pieces only the
// curve spans it can reach. The picture written is the same, byte for byte. What is left:
// the curve runs of every size at the piece's first place (for its box) and again after
// it moved; the base line fitted into every size; the read; freeing it all at the end.
// Tried 2026-12-30 (callgrind of the picture run at 100 pieces, 11.08 G instructions):
// boxes and line crossings that build their curve runs into two reused scratch pieces
// instead of keeping them run more, 12.10 G (crossings alone 11.50 G): the board's drawing
// of every size then builds the runs again, so the first build has to be kept. With the
// board paint's changes of that day: 10.90 G, the picture the same; by hand at 800 pieces
// under a load of 21, 17.8-26.9 s before and 19.3-22.9 s after, within the noise.
// Then (2026-12-31, load 32-37 on 15 cores, `patrona --screenshot` on the 785 MB design by
// hand, the two programs one after the other four times): 15.7-16.7 s (median 16.5 s,
// 10.7 s user and 5.0 s system) and 5.4 GB before, 7.0-7.2 s (median 7.0 s, 5.0 s user
// and 1.6 s system) and 2.07 GB after: a curve piece's node columns in one block, grade
// values and reals read in blocks, the design left to the exit; short curve runs crossed
// with a line or boxed solved on the stack and kept by no piece, and no piece built for a
// run drawn as lines; the paths of every size filled at once (the positions summed in one
// pass per point, the layout copied); notches, and the box of a piece about to be placed,
// worked out along one path moved from size to size instead of caching paths that the
// move drops. The picture is the same, byte for byte, and so is the placed design saved.
// Preview at 800 pieces: 0.86 s before, 0.19 s after, on a design opened in 4.27 GB
// before and 1.62 GB after, the preview adding under 1 MB. What is left (perf, 49 Hz):
// placing about 55 % (every size's paths after the move 10 %, the base line's crossings
// 8 %, the boxes before and after the move 10 % and 6 %, the seam partners' copies 9 %),
// the tangent solves of crossings and boxes 15 %, reading 14 %, drawing 7 %.
// 2027-01-02 (`patrona --screenshot` on the 785 MB design by hand, one core, the machine at
// a load of 14 to 20; the two programs one after the other three times): peak 2058 MB ->
// 1458 MB, 5.2-11.9 s (user and system 5.2-5.5 s) -> 4.6-10.3 s (4.6-5.0 s); this
// benchmark's ScreenshotRun at 800 pieces 4.4-5.5 s and child_peak_MB 1458. What held the
// memory (heaptrack): the seam partners' copies of every point's per-size steps (344 MB,
// now shared with the piece's until either changes), the steps' tables 16 sizes longer
// than the design's (98 MB), and a slot per point for curve segments in each of the 32,000
// outlines (114 MB, and 122 MB more once notches were placed: only the segments asked for
// are kept now). The picture is the same, byte for byte, and so is the placed design saved.
// What is left: the points themselves (210 MB read, 210 MB more in the seam partners), the
// outlines of every size the board draws (690 MB), the curve runs of the base lines'
// crossings (59 MB).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/main/PatronaProgram.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/DesignPictures.h"
#include "patrona/shell/PatronaState.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/PiecePlacement.h"
#include "patrona/shell/PiecesBar.h"
#include "platform/process.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/TempFolder.h"

#ifndef PATRONA_PROGRAM
#error "PATRONA_PROGRAM names the built program"
#endif

namespace {

constexpr int kPoints = 480, kSizes = 40;

const std::filesystem::path& BenchHome()
{
    static const platform::testing::TempFolder folder("velmora-large-design-bench");
    ::setenv("VELMORA_HOME", folder.Path().c_str(), 1);
    return folder.Path();
}

// Where the designs go: VELMORA_LARGE_DESIGN_FOLDER keeps them between runs (a run then
// reads a design written by an earlier one, and measures a process that never wrote it).
std::filesystem::path DesignFolder()
{
    const char* kept = std::getenv("VELMORA_LARGE_DESIGN_FOLDER");
    BenchHome();
    return kept && *kept ? std::filesystem::path(kept) : BenchHome();
}

// The design of that many pieces, written once per run.
std::string DesignOf(int pieces)
{
    static std::map<int, std::string> written;
    if (const auto it = written.find(pieces); it != written.end())
        return it->second;
    const std::string path = (DesignFolder() / ("pieces" + std::to_string(pieces) + ".dsn")).string();
    if (std::filesystem::exists(path) && DesignFolder() != BenchHome())
        return written[pieces] = path;
    ResetPatronaState();
    BuildSyntheticDesign(pieces, kPoints, kSizes);
    const bool saved = SaveDesignFile(path, SaveScopeDesign, 0, 1);
    ResetPatronaState();
    return written[pieces] = saved ? path : std::string();
}

// A line of /proc/self/status (VmHWM: the peak, VmRSS: now), in megabytes.
double StatusMegabytes(const char* key)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, std::strlen(key)) == 0)
            kb = std::atof(line + std::strlen(key));
    std::fclose(f);
    return kb / 1024;
}
double PeakMegabytes() { return StatusMegabytes("VmHWM:"); }

// Starts the peak over from what the process holds now (Linux: clear_refs 5).
void ResetPeak()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// VELMORA_LARGE_DESIGN_PIECES runs another count than 100 (800: the design of a big order).
int Pieces()
{
    const char* n = std::getenv("VELMORA_LARGE_DESIGN_PIECES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 100;
}

bool StartOn(CPatternApp& app, const std::string& design)
{
    static int argc = 1;
    static char arg0[] = "patrona_large_design_bench";
    static char* argv[] = {arg0, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::qt::Install(argc, argv);
    ResetPatronaState();
    app.ShowStartupWindows = false;
    return StartPatrona(app, design, "patrona");
}

// The design with its pieces on the board, placed as the picture run places them and saved.
std::string PlacedDesignOf(int pieces)
{
    static std::map<int, std::string> written;
    if (const auto it = written.find(pieces); it != written.end())
        return it->second;
    const std::string design = DesignOf(pieces);
    const std::string path = (DesignFolder() / ("placed" + std::to_string(pieces) + ".dsn")).string();
    if (std::filesystem::exists(path) && DesignFolder() != BenchHome())
        return written[pieces] = path;
    bool saved = false;
    if (!design.empty()) {
        CPatternApp app;
        if (StartOn(app, design)) {
            {
                const CPlacementBatch placing(CPlacementBatch::NotRecorded);
                for (int cell = 0; cell < GetGroupCount(); ++cell)
                    Cparts::PlacePieceOnBoard(GetGroupHeadByOrdinal(cell), 1);
            }
            saved = SaveDesignFile(path, SaveScopeDesign, 0, 1) != 0;
            app.ExitInstance();
        }
        ResetPatronaState();
    }
    return written[pieces] = saved ? path : std::string();
}

void Preview(benchmark::State& state)
{
    const std::string design = PlacedDesignOf(int(state.range(0)));
    if (design.empty()) {
        state.SkipWithError("the design could not be written");
        return;
    }
    ::malloc_trim(0);  // what writing the design freed goes back
    CPatternApp app;
    if (!StartOn(app, design)) {
        state.SkipWithError("start-up failed");
        return;
    }
    state.counters["opened_MB"] = StatusMegabytes("VmRSS:");
    ResetPeak();
    for (auto _ : state) {
        BuildDesignPreview();
        if (DesignRecords().DesignPicture.empty()) {
            state.SkipWithError("no preview picture");
            break;
        }
    }
    state.counters["peak_MB"] = PeakMegabytes();
    app.ExitInstance();
    ResetPatronaState();
}
BENCHMARK(Preview)->Arg(Pieces())->Unit(benchmark::kMillisecond)->Iterations(1);

void ScreenshotRun(benchmark::State& state)
{
    const std::string design = DesignOf(int(state.range(0)));
    if (design.empty()) {
        state.SkipWithError("the design could not be written");
        return;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string picture = (BenchHome() / "large.png").string();
    for (auto _ : state)
        if (platform::RunAndWait({PATRONA_PROGRAM, "--screenshot", picture, design}) != 0) {
            state.SkipWithError("the program's run failed");
            break;
        }
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    state.counters["child_peak_MB"] = double(children.ru_maxrss) / 1024;
}
BENCHMARK(ScreenshotRun)->Arg(Pieces())->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
