// Plotting a marker of about 200,000 segments: output speed and time per line call of the
// plot job, beside a plain write of the same bytes to the same kind of file.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"

namespace {

// Plots one fixed marker through the plot job and sets the time against a bare write of the same
// bytes. A reference plot is read back first; its bytes give the size for the rates and the
// content of the plain write. Each timed round then plots the marker again and, with the
// benchmark's clock paused, writes those bytes to the same path.
constexpr int kPieces = 400;
constexpr int kPointsPerPiece = 500;  // 200,000 segments in all

std::string ScratchPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

struct MarkerPoint {
    double x, y;
    bool start;
};

// The piece outlines, wavy ellipses in rows on a 160 cm wide marker, computed once so
// that the runs time the plot job alone.
const std::vector<MarkerPoint>& Marker()
{
    static const std::vector<MarkerPoint> points = [] {
        std::vector<MarkerPoint> v;
        for (int p = 0; p < kPieces; ++p) {
            // Twenty pieces to a row: piece 21 has its centre at x = 20 + 1 * 30 = 50, y = 15 + 1
            // * 8 = 23. The wave takes the half axes to at most 12.6 and 3.675, under half of the
            // 30 and 8 spacing, so outlines never touch.
            const double cx = 20 + (p % 20) * 30.0, cy = 15 + (p / 20) * 8.0;
            // The end is inclusive: 501 points make 500 lines, and the last point comes back to
            // the first, up to rounding, to close the outline.
            for (int i = 0; i <= kPointsPerPiece; ++i) {
                const double a = 2 * M_PI * i / kPointsPerPiece;
                const double r = 1 + 0.05 * std::sin(9 * a);
                v.push_back({cx + 12 * r * std::cos(a), cy + 3.5 * r * std::sin(a), i == 0});
            }
        }
        return v;
    }();
    return points;
}

void PlotMarker(PlotParms* job)
{
    for (const MarkerPoint& p : Marker()) {
        if (p.start)
            pMoveTo(job, p.x, p.y, 0);
        else
            pLineTo(job, p.x, p.y);
    }
}

std::string PlotFile(int device, const std::string& path)
{
    char name[] = "Marker";
    PlotParms* job = pStart(path.c_str(), device, 1, 1, 1, 0, 0, 0, 0, 0, 1, 160, 600, 1, 1, 1, "", 0, name,
                            nullptr, 0.01, 0, 0, 0, 1);
    PlotMarker(job);
    pEnd(job, nullptr);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

double PlainWriteSeconds(const std::string& bytes, const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlotMarker(benchmark::State& state)
{
    const int device = static_cast<int>(state.range(0));
    const std::string path = ScratchPath("velmora-plot-bench.plt");
    // Also builds the static marker points, so no timed round pays for them.
    const std::string bytes = PlotFile(device, path);
    double plotSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        // A clock of its own, because the ratio to the plain write needs the plot's seconds as a
        // number inside this function.
        const auto start = std::chrono::steady_clock::now();
        char name[] = "Marker";
        PlotParms* job = pStart(path.c_str(), device, 1, 1, 1, 0, 0, 0, 0, 0, 1, 160, 600, 1, 1, 1, "", 0,
                                name, nullptr, 0.01, 0, 0, 0, 1);
        PlotMarker(job);
        pEnd(job, nullptr);
        plotSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        plainSeconds += PlainWriteSeconds(bytes, path);
        state.ResumeTiming();
    }
    const double segments = double(kPieces) * kPointsPerPiece;
    state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
    state.counters["MB"] = double(bytes.size()) / 1e6;
    // Start and end of the job are spread over the lines: 20 ms a round would read as 100 ns.
    state.counters["ns_per_line"] = plotSeconds / double(state.iterations()) / segments * 1e9;
    state.counters["plain_MB/s"] = double(bytes.size()) * double(state.iterations()) / plainSeconds / 1e6;
    // Above 1 the plot job is slower than the plain write.
    state.counters["vs_plain"] = plotSeconds / plainSeconds;
    std::filesystem::remove(path);
}
BENCHMARK(BM_PlotMarker)->Arg(30)->Arg(40)->Arg(51)->Unit(benchmark::kMillisecond);

}  // namespace
