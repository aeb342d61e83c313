// The exchange export of a graded style: 50 pieces of 40 points (every fifth a grade
// corner with a notch, the others curve points) in 12 sizes, written as an AAMA drawing
// with its grade rule table (600 blocks, a rule per grade point and size) and as an ASTM
// drawing with its validation curves, through the plot library's export job.
// Last figures (RelWithDebInfo, one core, median of 3): AAMA 0.60 s for 16.0 MB, ASTM 0.54 s for
// 10.4 MB; most of the time goes into formatting the numbers and writing the files.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "patrona/commands/ExchangeExport.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/ExchangeExportCommands.h"
#include "patrona/shell/PatronaState.h"
#include "platform/fileio.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"

namespace {

constexpr int Pieces = 50, Points = 40, Sizes = 12;

void BuildStyle()
{
    ResetPatronaState();
    Design().SizeCount = Sizes;
    Design().BaseSizeIndex = Sizes / 2;
    for (int s = 0; s < Sizes; ++s)
        Design().SizeTable[s].SetName(std::to_string(34 + 2 * s).c_str());
    for (int k = 0; k < Pieces; ++k) {
        auto* piece = new Celement();
        piece->SetName("Piece " + std::to_string(k));
        const double cx = 30.0 + 60.0 * (k % 10), cy = 30.0 + 60.0 * (k / 10);
        for (int i = 0; i < Points; ++i) {
            const double a = -2.0 * std::numbers::pi * i / Points;
            const double r = 25.0 + std::sin(5.0 * a + k);
            CContourPoint* p = piece->AppendNewPoint(cx + r * std::cos(a), cy + r * std::sin(a));
            p->SetSizeCount(Sizes);
            p->SetGradePoint(i % 5 == 0 ? 1 : 0);
            p->SetCurve(i % 5 == 0 ? 0 : 1);
            for (int s = 0; s < Sizes; ++s)
                p->SetXYAtSize(s, cx + (r + 0.5 * (s - Sizes / 2)) * std::cos(a),
                               cy + (r + 0.5 * (s - Sizes / 2)) * std::sin(a));
        }
        piece->SetClosed(1);
        piece->SetOnBoard(1);
        Design().PieceArray->AddPiece(piece);
        for (int i = 0; i < Points; i += 5) {
            CContourPoint* p = piece->GetPointAt(i);
            CreateNotch(p, NotchKindV, NotchModeDefault, p->GetX(), p->GetY(), Sizes);
        }
    }
}

void Export(benchmark::State& state, int format, const char* name)
{
    platform::testing::TestEnv env{"velmora-exchange-bench"};
    platform::WriteProfileString(platform::kVelmoraIni, "Export", "UseLayersTab", "1");
    BuildStyle();
    ExchangeExportRequest request;
    request.path = env.Path(name);
    request.format = format;
    request.gradeTable = 1;
    request.scope = ExchangeScopeOnBoard;
    for (auto _ : state)
        if (!WriteExchangeExport(request))
            state.SkipWithError("the export failed");
    const auto file = platform::ReadWholeFile(request.path);
    state.counters["MB"] = file ? double(file->size()) / 1e6 : 0.0;
    ResetPatronaState();
}

void BM_ExportAama50PiecesIn12Sizes(benchmark::State& state) { Export(state, ExportFormatAama, "style.aam"); }
void BM_ExportAstm50PiecesIn12Sizes(benchmark::State& state) { Export(state, ExportFormatAstm, "style.d13"); }

}  // namespace

BENCHMARK(BM_ExportAama50PiecesIn12Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportAstm50PiecesIn12Sizes)->Unit(benchmark::kMillisecond);
