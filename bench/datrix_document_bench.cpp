// Speed of storing and loading a whole document: 200 pieces of 500 graded points each
// over a run of 20 sizes, through memory and from a file on disk, in both stream
// formats. A load's time is that of Load alone. A full-format load also reports
// x_compact: its time over that of a compact-format load of the same document
// timed in the same iterations. A load may share its grading out over threads:
// cpu_ms is the processor time of a load (every thread's), and cpu_x_compact
// compares it with the compact load's as x_compact compares wall times.
// BM_LoadScaling loads a reference document (200 pieces, 20 sizes) and one with four
// times the sizes or the pieces in the same iterations, and reports x_sizes or
// x_pieces: the larger load's time over the reference's (4 where the load is linear).
//
// Scaling (2026-12-19, medians, shared machine): x_sizes 2.8 (49 ms over 17.6 ms), on
// two cores (taskset -c 0,1) 3.3; x_pieces 3.6, on two cores 3.6. Before grade values
// of more than 64 sizes came from the slot pools, x_sizes was 4.8, on two cores 8.9
// (526 ms over 59 ms): every load faulted in its 700 MB of grade values afresh.
//
// Last figures (2026-12, medians, shared 8-core machine): the compact load (2.9 MB, no
// sizes) 8.1-9.6 ms from memory and 8.7-9.1 ms from a file; the full load (14.8 MB, 20
// sizes, about 144 MB of grade values once loaded) with eight cores free 12.8-16 ms from
// memory and 15.8-18.8 ms from a file, x_compact 1.3-1.5 (on a busy machine 23-28 ms,
// x_compact 2.3-2.5); on two cores 31-35 ms, x_compact about 3.2. A full load's cpu_ms is
// 57-75 ms, the grading's sines and cosines alone about 25 ms; the serial read before the
// grading about 4 ms (29 M instructions, the compact format's 31 M). Of the refresh's
// 480 M instructions on one thread, 270 M are sincos, atan2 and hypot. Not in these
// figures: the first large load of a process pays 0.15-0.8 s more for first touching that
// memory, which the slot pools then keep for the next document.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/GradeVal.h"
#include "platform/testing/TempFolder.h"

namespace {

constexpr int kPieces = 200;
constexpr int kPoints = 500;
constexpr int kSizes = 20;

// Wavy closed outlines with a corner every 25 points; every tenth point is graded
// over the whole size run.
std::unique_ptr<CAllData> MakeDocument(int pieces = kPieces, int sizeCount = kSizes)
{
    auto doc = std::make_unique<CAllData>();
    doc->CreateObjects();
    CSizeList* sizes = doc->GetSizeList();
    for (int s = 0; s < sizeCount; ++s)
        sizes->AddSize(CGenString("S"), 0, 0, 1);
    sizes->SetBaseSize(sizes->GetAt(sizeCount / 2));
    sizes->SetVisible(1);
    for (int k = 0; k < pieces; ++k) {
        CElement* piece = doc->GetElementArray()->AddNewElem();
        auto* outer = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
        outer->SetClosed(1);
        for (int i = 0; i < kPoints; ++i) {
            const double a = 2 * std::numbers::pi * i / kPoints;
            const double r = 30 + 2 * std::sin(7 * a);
            CPointInfo p(100.0 * (k % 20) + r * std::cos(a), 100.0 * (k / 20) + r * std::sin(a));
            p.SetCurvePoint(i % 25 != 0);
            p.SetGradePoint(i % 10 == 0);
            CPointType* q = outer->AddPoint(&p);
            if (i % 10 == 0) {
                auto* g = new CGradeArray(sizes);
                for (int s = 0; s < sizeCount; ++s) {
                    g->Val(s)->Dx(0.1 * std::cos(a));
                    g->Val(s)->Dy(0.1 * std::sin(a));
                }
                q->SetGradeArray(g);
            }
        }
        doc->AddElementToMap(piece);
    }
    return doc;
}

CAllData& Document()
{
    static std::unique_ptr<CAllData> doc = MakeDocument();
    return *doc;
}

void Store(CAllData& doc, CGenFileMem& m, bool compact)
{
    m.SetFrmt(compact ? CGenFile::kMagicCompact : CGenFile::kMagicFull);
    m.Open(nullptr, 2);
    doc.Store(m);
}

void BM_StoreDocument(benchmark::State& state)
{
    const bool compact = state.range(0) != 0;
    CAllData& doc = Document();
    size_t bytes = 0;
    for (auto _ : state) {
        CGenFileMem m(1 << 20);
        Store(doc, m, compact);
        bytes = m.GetLength();
        benchmark::DoNotOptimize(m.GetBuffer());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StoreDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::vector<unsigned char> StoredBytes(bool compact)
{
    CGenFileMem stored(1 << 20);
    Store(Document(), stored, compact);
    return {stored.GetBuffer(), stored.GetBuffer() + stored.GetLength()};
}

// A memory stream holding stored bytes, opened for reading.
void Fill(CGenFileMem& m, const std::vector<unsigned char>& bytes)
{
    m.WriteD(bytes.data(), static_cast<unsigned>(bytes.size()));
    m.SeekBeg(0);
    m.Open(nullptr, 1);
}

// The wall and processor seconds of one load.
struct LoadTime {
    double wall = 0, cpu = 0;
};

double ProcessSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The time that load(doc) takes on a fresh document, which is made and destroyed
// outside that time; a wall time of -1 when the load fails.
template <typename LoadInto>
LoadTime TimedLoad(LoadInto load)
{
    auto doc = std::make_unique<CAllData>();
    const double cpuStart = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int ok = load(*doc);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double cpu = ProcessSeconds() - cpuStart;
    benchmark::DoNotOptimize(doc->GetElementArray());
    return {ok ? took.count() : -1.0, cpu};
}

LoadTime LoadFromMemory(const std::vector<unsigned char>& bytes)
{
    CGenFileMem m(1 << 20);
    Fill(m, bytes);
    return TimedLoad([&](CAllData& doc) { return doc.Load(m); });
}

LoadTime LoadFromFile(const char* path)
{
    return TimedLoad([&](CAllData& doc) {
        double version = 0;
        return doc.Load(path, version);
    });
}

// The timed loads of one benchmark. A full-format run also loads the compact form
// of the same document after each of its loads (outside its own time) and reports
// x_compact, its time over the compact one's.
void RunLoads(benchmark::State& state, uintmax_t bytes, const std::function<LoadTime()>& load,
              const std::function<LoadTime()>& compactLoad)
{
    LoadTime sum, compactSum;
    for (auto _ : state) {
        const LoadTime took = load();
        const LoadTime reference = compactLoad ? compactLoad() : LoadTime{};
        if (took.wall < 0 || reference.wall < 0) {
            state.SkipWithError("load failed");
            break;
        }
        state.SetIterationTime(took.wall);
        sum.wall += took.wall;
        sum.cpu += took.cpu;
        compactSum.wall += reference.wall;
        compactSum.cpu += reference.cpu;
    }
    if (state.iterations() > 0)
        state.counters["cpu_ms"] = 1e3 * sum.cpu / static_cast<double>(state.iterations());
    if (compactSum.wall > 0)
        state.counters["x_compact"] = sum.wall / compactSum.wall;
    if (compactSum.cpu > 0)
        state.counters["cpu_x_compact"] = sum.cpu / compactSum.cpu;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_LoadDocument(benchmark::State& state)
{
    const bool compact = state.range(0) != 0;
    const std::vector<unsigned char> bytes = StoredBytes(compact);
    std::vector<unsigned char> compactBytes;
    std::function<LoadTime()> reference;
    if (!compact) {
        compactBytes = StoredBytes(true);
        reference = [&] { return LoadFromMemory(compactBytes); };
    }
    RunLoads(
        state, bytes.size(), [&] { return LoadFromMemory(bytes); }, reference);
}
BENCHMARK(BM_LoadDocument)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The full-format stored bytes of a document of `pieces` pieces over `sizeCount`
// sizes; the document itself is gone before the loads start.
std::vector<unsigned char> StoredBytesOf(int pieces, int sizeCount)
{
    std::unique_ptr<CAllData> doc = MakeDocument(pieces, sizeCount);
    CGenFileMem stored(1 << 20);
    Store(*doc, stored, false);
    return {stored.GetBuffer(), stored.GetBuffer() + stored.GetLength()};
}

// How a full-format load grows with its work: args are a reference document's piece
// and size counts and a larger one's. Each iteration loads both from memory (the
// larger one is the timed one) and reports x_work, the larger load's time over the
// reference's, beside work, the larger document's grade values over the reference's
// (a linear load has x_work near work). x_sizes or x_pieces names the ratio after
// the count that grew.
void BM_LoadScaling(benchmark::State& state)
{
    const int refPieces = static_cast<int>(state.range(0));
    const int refSizes = static_cast<int>(state.range(1));
    const int pieces = static_cast<int>(state.range(2));
    const int sizeCount = static_cast<int>(state.range(3));
    const std::vector<unsigned char> refBytes = StoredBytesOf(refPieces, refSizes);
    const std::vector<unsigned char> bytes = StoredBytesOf(pieces, sizeCount);
    // The first load of each fills the slot pools, which later loads reuse.
    LoadFromMemory(refBytes);
    LoadFromMemory(bytes);
    LoadTime sum, refSum;
    for (auto _ : state) {
        const LoadTime took = LoadFromMemory(bytes);
        const LoadTime ref = LoadFromMemory(refBytes);
        if (took.wall < 0 || ref.wall < 0) {
            state.SkipWithError("load failed");
            break;
        }
        state.SetIterationTime(took.wall);
        sum.wall += took.wall;
        sum.cpu += took.cpu;
        refSum.wall += ref.wall;
        refSum.cpu += ref.cpu;
    }
    if (state.iterations() == 0 || refSum.wall <= 0)
        return;
    const double n = static_cast<double>(state.iterations());
    const double ratio = sum.wall / refSum.wall;
    state.counters["ref_ms"] = 1e3 * refSum.wall / n;
    state.counters["cpu_ms"] = 1e3 * sum.cpu / n;
    state.counters["work"] =
        (static_cast<double>(pieces) * sizeCount) / (static_cast<double>(refPieces) * refSizes);
    state.counters["x_work"] = ratio;
    state.counters["cpu_x_work"] = refSum.cpu > 0 ? sum.cpu / refSum.cpu : 0.0;
    if (sizeCount != refSizes)
        state.counters["x_sizes"] = ratio;
    if (pieces != refPieces)
        state.counters["x_pieces"] = ratio;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadScaling)
    ->ArgNames({"ref_pieces", "ref_sizes", "pieces", "sizes"})
    ->Args({kPieces, kSizes, kPieces, 4 * kSizes})
    ->Args({kPieces, kSizes, 4 * kPieces, kSizes})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A document file written once into a scratch folder, removed afterwards.
class StoredFile {
public:
    explicit StoredFile(bool compact) : m_dir("datrix-bench")
    {
        if (m_dir.Path().empty())
            return;
        m_path = m_dir.File("document.dat");
        CGenFile f;
        f.SetFrmt(compact ? CGenFile::kMagicCompact : CGenFile::kMagicFull);
        if (!f.Open(m_path.c_str(), 2))
            return;
        Document().Store(f);
        f.Close();
        m_ok = !f.Failed();
        m_bytes = m_ok ? std::filesystem::file_size(m_path) : 0;
    }
    StoredFile(const StoredFile&) = delete;
    StoredFile& operator=(const StoredFile&) = delete;

    bool Ok() const { return m_ok; }
    const char* Path() const { return m_path.c_str(); }
    uintmax_t Bytes() const { return m_bytes; }

private:
    platform::testing::TempFolder m_dir;
    std::string m_path;
    uintmax_t m_bytes = 0;
    bool m_ok = false;
};

// A whole document from a file on disk: opening, reading in blocks and connecting.
void BM_LoadDocumentFile(benchmark::State& state)
{
    const bool compact = state.range(0) != 0;
    const StoredFile file(compact);
    std::unique_ptr<StoredFile> compactFile;
    std::function<LoadTime()> reference;
    if (!compact) {
        compactFile = std::make_unique<StoredFile>(true);
        reference = [&] { return LoadFromFile(compactFile->Path()); };
    }
    if (!file.Ok() || (compactFile && !compactFile->Ok())) {
        state.SkipWithError("could not write the document file");
        return;
    }
    RunLoads(
        state, file.Bytes(), [&] { return LoadFromFile(file.Path()); }, reference);
}
BENCHMARK(BM_LoadDocumentFile)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
