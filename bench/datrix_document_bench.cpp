// Speed of storing and loading a whole document: 200 pieces of 500 graded points each
// over a run of 20 sizes, through memory in both stream formats.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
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

void BM_LoadDocument(benchmark::State& state)
{
    const bool compact = state.range(0) != 0;
    CGenFileMem stored(1 << 20);
    Store(Document(), stored, compact);
    const std::vector<unsigned char> bytes(stored.GetBuffer(), stored.GetBuffer() + stored.GetLength());
    for (auto _ : state) {
        state.PauseTiming();
        CGenFileMem m(1 << 20);
        m.WriteD(bytes.data(), static_cast<unsigned>(bytes.size()));
        m.SeekBeg(0);
        m.Open(nullptr, 1);
        auto doc = std::make_unique<CAllData>();
        state.ResumeTiming();
        if (!doc->Load(m))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc->GetElementArray());
        // The document is destroyed outside the timing.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
