// Reading an AAMA piece of many points: a boundary of n vertices, each a turn point with a
// grading-rule number of its own ("# k" at the point), and a notch at every fourth vertex.
// The design writer looks up the rule number of every point it writes and the recognition
// places every notch against the outline's edges; both were walks over the whole drawing
// or the whole outline at each point, so the reading grew with the square of n.
//
// BM_ReadDensePiece/<n>: n boundary points (up to 2400: beyond 2500 turn points the
// reader keeps them as points).
//
// Figures (2026-12-29, shared machine at a load of about 12, Release with line tables),
// n = 300, 600, 1200, 2400: with the walks 10.0, 28.9, 89.3 and 333 ms (58 n^2 ns); with the
// rule texts in cells and the outline's edges in a grid 6.2, 11.0, 15.8 and 37.4 ms
// (15 n us).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "ExchangeDrawing.h"
#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportEntry.h"

namespace {

std::string DensePiece(int n)
{
    ExchangeDrawingWriter w;
    w.d << "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n";
    w.d << "  0\nSECTION\n  2\nENTITIES\n";
    for (const char* t : {"Style Name: DENSE", "Units: METRIC", "Piece Name: FRONT"})
        w.Text("1", 400, 400, t);
    auto at = [n](int k, double inward, double* x, double* y) {
        const double t = 2 * 3.141592653589793 * k / n, r = 300 + 20 * std::sin(11 * t) - inward;
        *x = 400 + r * std::cos(t);
        *y = 400 + 0.8 * r * std::sin(t);
    };
    w.Entity("POLYLINE", "1");
    w.d << " 66\n1\n";
    w.Xy(0, 0);
    w.d << " 70\n1\n";
    for (int k = 0; k < n; ++k) {
        double x, y;
        at(k, 0, &x, &y);
        w.Entity("VERTEX", "1");
        w.Xy(x, y);
    }
    w.Entity("SEQEND", "1");
    for (int k = 0; k < n; ++k) {
        double x, y;
        at(k, 0, &x, &y);
        w.Point("2", x, y);
        w.Text("2", x, y, "# " + std::to_string(k + 1));
        if (k % 4 == 0) {
            double ix, iy;
            at(k, 6, &ix, &iy);
            w.Line("4", x, y, ix, iy);
        }
    }
    w.d << "  0\nENDSEC\n  0\nEOF\n";
    return w.d.str();
}

void BM_ReadDensePiece(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::string drawing = DensePiece(n);
    const ExchangeDrawingFile file("velmora-aama-dense-piece-bench", "in.aam", drawing);
    for (auto _ : state) {
        ImportContext ctx;
        ctx.callerKind = 3;
        if (switch_read(0.1, ImportFormatAama, file.in.c_str(), file.out.c_str(), &ctx) != 1 ||
            ctx.writtenPieceCount != 1)
            state.SkipWithError("the drawing was not read as one piece");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_ReadDensePiece)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1200)
    ->Arg(2400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
