// Drawing the specials of a 200-piece design onto the board: each piece holds 3 texts,
// 4 buttons, 2 circles and an internal line, graded over 20 sizes, all drawn at the base
// size through the board's transform into a recording context (what a repaint of the
// whole board spends on internals). The peer draws the same number of device points as
// plain polylines into the same context in the same run: vs_plain is the specials' time
// over the peer's.
//
// Last figures (2026-12-19, shared machine at a load of 9-11): 200 pieces, 2,000 specials,
// 2,800 records, 0.58-0.63 ms (a twenty-fifth of a 16 ms frame); vs_plain 6.2-6.7 (the peer
// draws only lines: texts and circles cost more than their points).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/shell/PatronaState.h"
#include "bench/PlainPolylines.h"
#include "platform/gdi.h"

namespace {

constexpr int Sizes = 20;
constexpr int Pieces = 200;

struct DesignWithSpecials {
    DesignWithSpecials()
    {
        ResetPatronaState();
        Design().SizeCount = Sizes;
        Design().BaseSizeIndex = Sizes / 2;
        for (int k = 0; k < Pieces; ++k) {
            auto piece = std::make_unique<Celement>();
            const double x0 = 60.0 * (k % 20), y0 = 50.0 * (k / 20);
            for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, 40.0}, {50.0, 40.0}, {50.0, 0.0}})
                piece->AppendNewPoint(x0 + x, y0 + y);
            Cspecial_list* last = nullptr;
            const auto add = [&](Cspecial_list* s) {
                if (!last)
                    piece->SetFirstSpecial(s);
                last = s;
            };
            const auto at = [&](double x, double y) {
                auto p = std::make_unique<CContourPoint>(x0 + x, y0 + y, 0, 0);
                p->SetSizeCount(Sizes);
                for (int s = 0; s < Sizes; ++s) {
                    p->SetDX(s, 0.2 * (s - Sizes / 2));
                    p->SetDY(s, 0.1 * (s - Sizes / 2));
                }
                anchors.push_back(std::move(p));
                return anchors.back().get();
            };
            for (int t = 0; t < 3; ++t)
                add(new CspText(at(5, 8 + 8 * t), "Front 38 cut 2", last, 0.0, 1.2, 10001, -1, ""));
            for (int b = 0; b < 4; ++b)
                add(new CspButton(at(40, 5 + 9 * b), 10002, last, 1.0, -1, ""));
            for (int c = 0; c < 2; ++c)
                add(new CspCircle(at(25, 12 + 16 * c), 2.0, last, 10003, -1, ""));
            CGradedValueArray x1, y1, x2, y2;
            for (int s = 0; s < Sizes; ++s) {
                x1.SetAt(s, x0 + 10);
                y1.SetAt(s, y0 + 35);
                x2.SetAt(s, x0 + 40 + 0.1 * s);
                y2.SetAt(s, y0 + 35);
            }
            add(new CspLine(x1, y1, x2, y2, last, 10004, "", -1, ""));
            pieces.push_back(std::move(piece));
        }
    }
    ~DesignWithSpecials()
    {
        pieces.clear();
        ResetPatronaState();
    }
    void Draw()
    {
        for (auto& piece : pieces)
            DrawSpecialsOnCanvas(piece.get(), piece->GetFirstSpecial(), BoardViewState().ViewTransform,
                                 Design().BaseSizeIndex, 0);
    }

    std::vector<std::unique_ptr<CContourPoint>> anchors;
    std::vector<std::unique_ptr<Celement>> pieces;
};

void SetBoard(platform::DC* dc)
{
    BoardViewState().ViewTransform = CViewTransform();
    BoardViewState().ViewTransform.SetDeviceRect(0, 0, 2000, 1500);
    BoardViewState().ViewTransform.SetWorldWindow(-10.0, -10.0, 1210.0, 510.0, 1);
    BoardViewState().ViewTransform.SetDC(dc, 1);
    InstallBoardHooks();
}

void BM_DrawSpecials(benchmark::State& state)
{
    DesignWithSpecials design;
    platform::RecordingDC dc(2000, 1500);
    SetBoard(&dc);
    design.Draw();
    const size_t records = dc.Records().size();
    const auto lines = PlainLinesLike(dc);
    double ours = 0, peer = 0;
    for (auto _ : state) {
        dc.Clear();
        auto t0 = std::chrono::steady_clock::now();
        design.Draw();
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(dc.Records().data());
        dc.Clear();
        state.PauseTiming();
        const auto p0 = std::chrono::steady_clock::now();
        for (const auto& line : lines)
            dc.Polyline(line);
        const auto p1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(dc.Records().data());
        state.ResumeTiming();
        ours += std::chrono::duration<double>(t1 - t0).count();
        peer += std::chrono::duration<double>(p1 - p0).count();
    }
    state.counters["specials"] = Pieces * 10;
    state.counters["records"] = static_cast<double>(records);
    state.counters["vs_plain"] = peer > 0 ? ours / peer : 0;
    SetBoard(nullptr);
}
BENCHMARK(BM_DrawSpecials)->Unit(benchmark::kMillisecond);

}  // namespace
