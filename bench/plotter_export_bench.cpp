// Exporting 500 pieces of 300 points: an AAMA file in block form (block definitions
// in the output, inserts in the work file) and a DXF file whose entities all go
// through the work file, which the job appends to the output as a stream at the end.
// ezdxf writing the same polylines is the peer.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/PeerRatio.h"
#include "plotter/export/ExportBlocks.h"
#include "plotter/export/ExportEntities.h"
#include "plotter/export/ExportJob.h"
#include "plotter/export/ExportPolylines.h"

namespace {

constexpr int kPieces = 500;
constexpr int kPoints = 300;

std::string ScratchPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

double PointX(int piece, int i) { return (piece % 25) * 30.0 + 12 * std::cos(2 * M_PI * i / kPoints); }
double PointY(int piece, int i) { return (piece / 25) * 10.0 + 4 * std::sin(2 * M_PI * i / kPoints); }

size_t ExportAama(const std::string& path)
{
    ExportBlock* job =
        export_start("Export", path.c_str(), EXPORT_AAMA, 1, 1, 0, 0, 10, 0, 36, 0.015, 0.5, 0.5, 5000, 0);
    for (int p = 0; p < kPieces; ++p) {
        export_block(job);
        exp_polyline(job, "1", 1);
        for (int i = 0; i < kPoints; ++i)
            exp_polyline_line(job, PointX(p, i), PointY(p, i), "1");
        exp_polyline_end(job);
    }
    export_end(job);
    return std::filesystem::file_size(path);
}

size_t ExportDxfThroughWorkFile(const std::string& path)
{
    ExportBlock* job =
        export_start("Export", path.c_str(), EXPORT_DXF, 1, 1, 0, 0, 10, 0, 36, 0.015, 0.5, 0.5, 5000, 0);
    for (int p = 0; p < kPieces; ++p)
        for (int i = 0; i < kPoints; ++i)
            exp_line(job, PointX(p, i), PointY(p, i), PointX(p, i + 1), PointY(p, i + 1), "1", 1);
    export_end(job);
    return std::filesystem::file_size(path);
}

// Times one export and reports the file's size and the bytes written per second.
void TimeExport(benchmark::State& state, const char* name, size_t (*write)(const std::string&))
{
    const std::string path = ScratchPath(name);
    size_t bytes = 0;
    for (auto _ : state)
        bytes = write(path);
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
    state.counters["file_MB"] = double(bytes) / 1e6;
    std::filesystem::remove(path);
}

void BM_ExportAamaBlocks(benchmark::State& state)
{
    TimeExport(state, "velmora-bench-export.aam", ExportAama);
}
BENCHMARK(BM_ExportAamaBlocks)->Unit(benchmark::kMillisecond);

void BM_ExportDxfWorkFile(benchmark::State& state)
{
    TimeExport(state, "velmora-bench-export.dxf", ExportDxfThroughWorkFile);
}
BENCHMARK(BM_ExportDxfWorkFile)->Unit(benchmark::kMillisecond);

// The same polylines written by ezdxf (R12, as our files are), interpreter start
// included; the ratio is our AAMA export's time over its time.
void BM_ExportAamaVersusEzdxf(benchmark::State& state)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) {
        state.SkipWithError("python3-ezdxf is not installed");
        return;
    }
    const std::string script = ScratchPath("velmora-bench-export.py"),
                      peerFile = ScratchPath("velmora-bench-peer.dxf");
    std::ofstream(script) << "import math, sys, ezdxf\n"
                             "doc = ezdxf.new('R12')\nmsp = doc.modelspace()\n"
                             "for p in range("
                          << kPieces
                          << "):\n"
                             "    b = doc.blocks.new(str(p + 1))\n"
                             "    pts = [((p % 25) * 30.0 + 12 * math.cos(2 * math.pi * i / "
                          << kPoints
                          << "),"
                             " (p // 25) * 10.0 + 4 * math.sin(2 * math.pi * i / "
                          << kPoints << ")) for i in range(" << kPoints
                          << ")]\n"
                             "    b.add_polyline2d(pts, close=True, dxfattribs={'layer': '1'})\n"
                             "    msp.add_blockref(str(p + 1), (0, 0))\n"
                             "doc.saveas(sys.argv[1])\n";
    const std::string path = ScratchPath("velmora-bench-export.aam");
    const std::string command = "/usr/bin/python3 '" + script + "' '" + peerFile + "'";
    double ratio = 0;
    for (auto _ : state)
        ratio =
            benchpeer::RatioToPeer([&] { ExportAama(path); }, [&] { (void)std::system(command.c_str()); });
    state.counters["ratio_to_ezdxf"] = ratio;
    std::filesystem::remove(path);
    std::filesystem::remove(peerFile);
    std::filesystem::remove(script);
}
BENCHMARK(BM_ExportAamaVersusEzdxf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
