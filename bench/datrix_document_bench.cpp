// Speed of storing and loading a whole document: 200 pieces of 500 graded points each
// over a run of 20 sizes, through memory and from a file on disk, in both stream
// formats. A full-format load also reports x_compact: its time over that of a
// compact-format load of the same document timed in the same iterations.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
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

namespace {

constexpr int kPieces = 200;
constexpr int kPoints = 500;
constexpr int kSizes = 20;

// Wavy closed outlines with a corner every 25 points; every tenth point is graded
// over the whole size run.
std::unique_ptr<CAllData> MakeDocument()
{
    auto doc = std::make_unique<CAllData>();
    doc->CreateObjects();
    CSizeList* sizes = doc->GetSizeList();
    for (int s = 0; s < kSizes; ++s)
        sizes->AddSize(CGenString("S"), 0, 0, 1);
    sizes->SetBaseSize(sizes->GetAt(kSizes / 2));
    sizes->SetVisible(1);
    for (int k = 0; k < kPieces; ++k) {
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
                for (int s = 0; s < kSizes; ++s) {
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

// Loads a stored document from memory and returns the seconds Load took; the
// stream is filled and the document destroyed outside that time.
double LoadFromMemory(const std::vector<unsigned char>& bytes)
{
    CGenFileMem m(1 << 20);
    Fill(m, bytes);
    auto doc = std::make_unique<CAllData>();
    const auto start = std::chrono::steady_clock::now();
    const int ok = doc->Load(m);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(doc->GetElementArray());
    return ok ? took.count() : -1.0;
}

// The compact-format load of the same document, timed beside a full-format one.
class CompactReference {
public:
    void Run() { m_seconds += LoadFromMemory(m_bytes); }
    void Report(benchmark::State& state, double seconds) const
    {
        if (m_seconds > 0)
            state.counters["x_compact"] = seconds / m_seconds;
    }

private:
    std::vector<unsigned char> m_bytes = StoredBytes(true);
    double m_seconds = 0;
};

void BM_LoadDocument(benchmark::State& state)
{
    const bool compact = state.range(0) != 0;
    const std::vector<unsigned char> bytes = StoredBytes(compact);
    std::unique_ptr<CompactReference> reference;
    if (!compact)
        reference = std::make_unique<CompactReference>();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CGenFileMem m(1 << 20);
        Fill(m, bytes);
        auto doc = std::make_unique<CAllData>();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!doc->Load(m))
            state.SkipWithError("load failed");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(doc->GetElementArray());
        // The document is destroyed outside the timing.
        state.PauseTiming();
        doc.reset();
        seconds += took.count();
        if (reference)
            reference->Run();
        state.ResumeTiming();
    }
    if (reference)
        reference->Report(state, seconds);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A document file written once into a scratch folder, removed afterwards.
class StoredFile {
public:
    explicit StoredFile(bool compact)
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "datrix-bench-XXXXXX").string();
        std::vector<char> name(tmpl.begin(), tmpl.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()))
            m_dir = name.data();
        m_path = (m_dir / "document.dat").string();
        CGenFile f;
        f.SetFrmt(compact ? CGenFile::kMagicCompact : CGenFile::kMagicFull);
        if (m_dir.empty() || !f.Open(m_path.c_str(), 2))
            return;
        Document().Store(f);
        f.Close();
        m_ok = !f.Failed();
        m_bytes = m_ok ? std::filesystem::file_size(m_path) : 0;
    }
    StoredFile(const StoredFile&) = delete;
    StoredFile& operator=(const StoredFile&) = delete;
    ~StoredFile()
    {
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir);
    }

    bool Ok() const { return m_ok; }
    const char* Path() const { return m_path.c_str(); }
    uintmax_t Bytes() const { return m_bytes; }

private:
    std::filesystem::path m_dir;
    std::string m_path;
    uintmax_t m_bytes = 0;
    bool m_ok = false;
};

// A whole document from a file on disk: opening, reading in blocks and connecting.
void BM_LoadDocumentFile(benchmark::State& state)
{
    const bool compact = state.range(0) != 0;
    const StoredFile file(compact);
    if (!file.Ok()) {
        state.SkipWithError("could not write the document file");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CAllData>();
        state.ResumeTiming();
        double version = 0;
        if (!doc->Load(file.Path(), version))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc->GetElementArray());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
}
BENCHMARK(BM_LoadDocumentFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
