// Speed of the data model's hot paths: refreshing a large curved contour in every
// size of a long size run, and streaming many points out and back in.
//
// Last figures (2026-12, a quiet core of a shared machine): the refresh of the 2000-point
// contour in 50 shown sizes 3.15 ms without grading, 4.77 ms with it (from 3.65 and
// 5.17 ms before the curved stretches were solved two at a time).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/GenFile.h"
#include "datrix/GradeVal.h"

namespace {

constexpr int kSizes = 50;
constexpr int kPoints = 2000;

// A wavy closed outline: curve points with a corner every 50 points and a grade point
// every 10, the grade points graded over the whole size run.
struct GradedContour {
    CAllData doc;
    CContour contour{OBJ_CONTOUR_OUTER};

    GradedContour()
    {
        CSizeList* list = doc.GetSizeList();
        for (int s = 0; s < kSizes; ++s)
            list->AddSize(CGenString("S"), 0, 0, 1);
        list->SetBaseSize(list->GetAt(kSizes / 2));
        list->SetVisible(1);
        contour.SetClosed(1);
        for (int i = 0; i < kPoints; ++i) {
            const double a = 2 * std::numbers::pi * i / kPoints;
            const double r = 50 + 3 * std::sin(17 * a);
            CPointInfo p(r * std::cos(a), r * std::sin(a));
            p.SetCurvePoint(i % 50 != 0);
            p.SetGradePoint(i % 10 == 0);
            contour.AddPoint(&p);
        }
        contour.SetDataPtr(&doc);
        for (int i = 0; i < kPoints; i += 10) {
            CPointInfo* p = contour.GetP(i);
            auto* g = new CGradeArray(list);
            for (int s = 0; s < kSizes; ++s) {
                g->Val(s)->Dx(0.01 * p->x);
                g->Val(s)->Dy(0.02 * p->y);
            }
            p->SetGradeArray(g);
            p->SetAbsVals();
        }
        contour.Refresh(1);
    }
};

void BM_RefreshGradedContour(benchmark::State& state)
{
    GradedContour g;
    const int withGrading = static_cast<int>(state.range(0));
    for (auto _ : state) {
        g.contour.SetChanged(1);
        g.contour.Refresh(withGrading);
        benchmark::DoNotOptimize(g.contour.GetP(1)->GetVpx());
    }
    state.SetItemsProcessed(state.iterations() * kPoints * kSizes);
}
BENCHMARK(BM_RefreshGradedContour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

constexpr int kStreamPoints = 100000;
constexpr int kPerContour = 25000;  // a record holds at most 32767 points

void BM_StreamPoints(benchmark::State& state)
{
    const bool compact = state.range(0) != 0;
    std::vector<std::unique_ptr<CContour>> contours;
    for (int k = 0; k < kStreamPoints / kPerContour; ++k) {
        auto c = std::make_unique<CContour>(OBJ_CONTOUR_INTERNAL);
        for (int i = 0; i < kPerContour; ++i) {
            CPointInfo p(i * 0.1, k + std::sin(i * 0.01));
            p.SetID(k * kPerContour + i + 101);
            c->AddPoint(&p);
        }
        contours.push_back(std::move(c));
    }
    size_t bytes = 0;
    for (auto _ : state) {
        CGenFileMem out(1 << 20);
        if (compact)
            out.SetFrmt(CGenFile::kMagicCompact);
        out.Open(nullptr, 2);
        for (auto& c : contours)
            out << *c;
        bytes = out.GetLength();
        out.SeekBeg(0);
        CGenFileMem& in = out;
        in.Open(nullptr, 1);
        int read = 0;
        for (size_t k = 0; k < contours.size(); ++k) {
            CContour back(OBJ_CONTOUR_INTERNAL);
            in >> back;
            read += back.GetSize();
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * kStreamPoints);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StreamPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
