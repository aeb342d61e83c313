// Marker files: a marker of 60 styles, 2,999 pieces of 200 to 1,999 points and 5,999
// placed items written and read (the whole marker, and a half and a quarter of it, to
// see the cost stay linear in its size), beside a plain copy of the same bytes; and a
// design of 149 pieces in 20 sizes (2,980 records, as many as the piece table takes)
// read as a style. Goal: linear in the size, 50 MB/s or more.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/PeerRatio.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/PieceDataWriter.h"
#include "laymor/markerfile/StyleReader.h"
#include "platform/StateReset.h"

namespace {

using namespace laymor;

constexpr int kStyles = 60;
constexpr int kPieces = kMaxPieces - 1;
constexpr int kItems = kMaxPlacedItems - 1;

// A star-like outline of n points around (r, r); an irregular one has no axis of
// symmetry (as real pieces: a design read as a style tests every piece for one).
PieceRecord* MakeOutline(int n, double r, int style, int size, bool irregular = false)
{
    PieceRecord* piece = NewPieceRecord(n);
    InitPieceRecord(piece, n);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        const double radius =
            r * (i % 2 ? 0.9 : 1.0) * (irregular ? 1.0 + 0.1 * std::sin(3.0 * a + 0.7) : 1.0);
        piece->points[static_cast<std::size_t>(i)] = {r + radius * std::cos(a), r + radius * std::sin(a)};
    }
    piece->styleIndex = style;
    piece->sizeIndex = size;
    piece->quantity = 2;
    piece->quantityPerGarment = 1;
    std::snprintf(piece->name, sizeof piece->name, "P%d", n);
    UpdatePieceGeometry(piece);
    ShrinkPieceRecord(piece);
    return piece;
}

// The marker at a fraction of its full size.
void BuildMarker(double fraction)
{
    platform::ResetRegisteredState();
    MarkerState& m = Marker();
    m.MarkerLength = 20000;
    m.MarkerWidth = 160;
    m.NestingWindow = NestingWindowValues{0, 20000, 0, 160, 0};
    m.FabricLayers = 1;
    const int styles = std::max(1, static_cast<int>(kStyles * fraction));
    const int pieces = static_cast<int>(kPieces * fraction);
    const int items = static_cast<int>(kItems * fraction);
    for (int s = 0; s < styles; ++s) {
        StyleEntry& style = m.Styles.styles[static_cast<std::size_t>(s)];
        style = StyleEntry{};
        std::snprintf(style.name, sizeof style.name, "Style %d", s);
        std::snprintf(style.path, sizeof style.path, "/styles/style%d.dsn", s);
        style.sizeCount = 2;
        std::strcpy(style.sizes[0].name, "S");
        std::strcpy(style.sizes[1].name, "M");
        style.sizes[0].bundles = style.sizes[1].bundles = 1;
        ++m.Styles.count;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> points(200, kMaxOutlinePoints - 1);
    for (int i = 0; i < pieces; ++i)
        AppendPiece(MakeOutline(points(random), 10.0, i * styles / pieces, i % 2));
    for (int i = 0; i < items; ++i) {
        PlacedItem item;
        item.piece = PieceAt(i % pieces);
        item.transform.dx = 21.0 * (i / 7);
        item.transform.dy = 21.0 * (i % 7);
        item.cutChain = CutSegment{0, 10, 250, nullptr};
        AppendPlacedItem(item);
    }
}

std::vector<char> WriteToMemory()
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&data, &size);
    WriteMarkerStream(f, 0);
    std::fclose(f);
    std::vector<char> bytes(data, data + size);
    std::free(data);
    return bytes;
}

// Writing the marker's records into a file, against writing its bytes at once.
void BM_WriteMarker(benchmark::State& state)
{
    BuildMarker(state.range(0) / 4.0);
    const std::vector<char> bytes = WriteToMemory();
    std::FILE* f = std::tmpfile();
    const auto ours = [&] {
        std::rewind(f);
        WriteMarkerStream(f, 0);
        std::fflush(f);
    };
    const auto plain = [&] {
        std::rewind(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fflush(f);
    };
    for (auto _ : state)
        ours();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["MB"] = bytes.size() / 1e6;
    state.counters["x_plain_copy"] = benchpeer::RatioToPeer(ours, plain);
    std::fclose(f);
}

// Opening the marker from its bytes (every piece and item made anew), against copying them.
void BM_ReadMarker(benchmark::State& state)
{
    BuildMarker(state.range(0) / 4.0);
    std::vector<char> bytes = WriteToMemory();
    std::vector<char> copy(bytes.size());
    const auto ours = [&] {
        std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
        if (!ReadMarkerStream(f, 0))
            std::abort();
        std::fclose(f);
    };
    const auto plain = [&] {
        std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
        if (std::fread(copy.data(), 1, copy.size(), f) != copy.size())
            std::abort();
        std::fclose(f);
    };
    for (auto _ : state)
        ours();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["MB"] = bytes.size() / 1e6;
    state.counters["pieces"] = Marker().Pieces.count;
    state.counters["x_plain_copy"] = benchpeer::RatioToPeer(ours, plain);
}

// The whole save (summary, records, the atomic replace with its sync) and open of a file.
void BM_SaveAndOpenFile(benchmark::State& state)
{
    BuildMarker(1.0);
    const std::string path =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/laymor_markerfile_bench.dsp";
    MarkerSaveFlags flags;
    flags.withHistory = false;
    std::size_t size = 0;
    for (auto _ : state) {
        if (!SaveMarkerFile(path.c_str(), flags) || !ReadMarkerFile(path.c_str(), 0))
            std::abort();
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        size = static_cast<std::size_t>(std::ftell(f));
        std::fclose(f);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["MB"] = size / 1e6;
}

// A design's style data: 149 pieces in 20 sizes, read as a style.
void BM_ReadDesignAsStyle(benchmark::State& state)
{
    platform::ResetRegisteredState();
    constexpr int kDesignPieces = 149, kSizes = 20;
    std::vector<PieceRecord*> records;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> points(200, 800);
    for (int p = 0; p < kDesignPieces; ++p)
        for (int z = 0; z < kSizes; ++z)
            records.push_back(MakeOutline(points(random), 10.0 + z * 0.2, 0, z, true));
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    WriteMarkerByte(DesignTagDesignName, out);
    WriteMarkerString("Design", out);
    for (int z = 0; z < kSizes; ++z) {
        WriteMarkerByte(DesignTagSizeName, out);
        WriteMarkerString(("Z" + std::to_string(z)).c_str(), out);
    }
    WriteMarkerByte(TagDoubleReals, out);
    WriteMarkerByte(TagWideInts, out);
    for (const PieceRecord* r : records)
        WriteStylePieceRecord(r, DesignTagPiece, 0, out);
    WriteMarkerByte(DesignTagEnd, out);
    std::fclose(out);
    for (PieceRecord* r : records)
        FreePieceRecord(r, 1);
    std::vector<char> bytes(data, data + size);
    std::free(data);
    for (auto _ : state) {
        state.PauseTiming();
        platform::ResetRegisteredState();
        state.ResumeTiming();
        std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
        if (!ReadStyleFromStream(f, SeamBoth, 0))
            std::abort();
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["MB"] = bytes.size() / 1e6;
    state.counters["records"] = Marker().Pieces.count;
}

}  // namespace

BENCHMARK(BM_WriteMarker)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMarker)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndOpenFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDesignAsStyle)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
