// Reading a graded exchange drawing as an exchange program writes it: one block per piece
// and size (its boundary a closed polyline of many points, a validation curve, an internal
// line, an internal cut-out and its piece texts), the sample size's blocks carrying turn and
// curve points, notches and rule numbers, the file-wide texts in the entities. The same file
// is read as AAMA and as plain DXF; both should cost about as much per block as the file
// grows.
//
// BM_ReadGradedDrawing/<format>/<pieces>: 30 pieces in 12 sizes make a drawing of about
// 1.4 MB; 60 pieces double it.
//
// Figures (2026-12-29, shared machine at a load of about 6), 30 and 60 pieces: AAMA 43 and
// 85 ms, DXF 74 and 148 ms: the reading grows with the file. What grew faster than the file
// was the pattern program placing the pieces it takes in (each piece placed worked out the
// box of every piece before it, reading the display settings for each): an ezdxf drawing of
// this kind (1.7 MB) took 70 s through the import command as DXF (750 pieces), 1.3 s since.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "ExchangeDrawing.h"
#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportEntry.h"

namespace {

constexpr int Sizes = 12;
constexpr int BoundaryPoints = 28;

std::string Drawing(int pieces)
{
    ExchangeDrawingWriter w;
    w.d << "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n";
    w.d << "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n9\n";
    for (const char* l : {"1", "2", "3", "4", "6", "8", "11", "84", "85"})
        w.d << "  0\nLAYER\n  2\n" << l << "\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n";
    w.d << "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n";
    const int sample = Sizes / 2;
    for (int p = 0; p < pieces; ++p)
        for (int s = 0; s < Sizes; ++s) {
            const double g = 1 + 0.02 * (s - sample), wd = 200 * g, ht = 300 * g;
            const std::string name = "P" + std::to_string(p) + "_S" + std::to_string(s);
            w.Entity("BLOCK", "1");
            w.d << "  2\n" << name << "\n 70\n0\n";
            w.Xy(0, 0);
            w.d << "  3\n" << name << "\n";
            w.Polyline("1", BoundaryPoints, wd, ht, 1, 1);
            w.Polyline("84", BoundaryPoints, wd, ht, 4, 0);
            w.Line("8", wd / 2, ht * 0.2, wd / 2, ht * 0.8);
            w.Entity("POLYLINE", "11");
            w.d << " 66\n1\n 70\n1\n";
            for (auto [x, y] : {std::pair{0.40, 0.40}, {0.45, 0.40}, {0.45, 0.45}, {0.40, 0.45}}) {
                w.Entity("VERTEX", "11");
                w.Xy(wd * x, ht * y);
            }
            w.Entity("SEQEND", "11");
            w.Text("1", wd * 0.3, ht * 0.5, "Piece Name: P" + std::to_string(p));
            w.Text("1", wd * 0.3, ht * 0.45, "Size: S" + std::to_string(s));
            // Every boundary point a turn or curve point; in the sample size each with a
            // rule number of its own.
            for (int k = 0; k < BoundaryPoints; ++k) {
                const double t = 2 * 3.141592653589793 * k / BoundaryPoints;
                const double x = wd * (0.5 + 0.5 * std::cos(t));
                const double y = ht * (0.5 + 0.45 * std::sin(t)) + 3 * std::sin(7 * t);
                w.Point(k % 25 ? "3" : "2", x, y);
                if (s == sample)
                    w.Text(k % 25 ? "3" : "2", x, y, "# " + std::to_string(k + 1));
            }
            if (s == sample) {
                w.Line("4", wd / 2, ht * 0.05, wd / 2, ht * 0.05 + 3);
                w.Text("1", wd * 0.3, ht * 0.4, "Annotation: piece " + std::to_string(p));
            }
            w.Entity("ENDBLK", "1");
        }
    w.d << "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    for (const char* t : {"Style Name: BENCH", "Sample Size: S6", "Units: METRIC", "Grade Rule Table: *"})
        w.Text("1", 0, 0, t);
    for (int p = 0; p < pieces; ++p)
        for (int s = 0; s < Sizes; ++s) {
            w.Entity("INSERT", "1");
            w.d << "  2\nP" << p << "_S" << s << "\n";
            w.Xy(p * 250, s * 350);
        }
    w.d << "  0\nENDSEC\n  0\nEOF\n";
    return w.d.str();
}

void BM_ReadGradedDrawing(benchmark::State& state)
{
    const int format = static_cast<int>(state.range(0)), pieces = static_cast<int>(state.range(1));
    const std::string drawing = Drawing(pieces);
    const ExchangeDrawingFile file("velmora-graded-drawing-bench", "in.aam", drawing);
    int written = 0;
    for (auto _ : state) {
        ImportContext ctx;
        ctx.callerKind = 3;
        // As the pattern program reads a millimetre drawing.
        if (switch_read(0.1, format, file.in.c_str(), file.out.c_str(), &ctx) != 1 || !ctx.piecesWritten)
            state.SkipWithError("the drawing was not read");
        written = ctx.writtenPieceCount;
    }
    state.counters["MB"] = drawing.size() / 1e6;
    state.counters["pieces"] = written;
    state.SetItemsProcessed(state.iterations() * pieces * Sizes);
}
BENCHMARK(BM_ReadGradedDrawing)
    ->ArgNames({"format", "pieces"})
    ->Args({ImportFormatAama, 30})
    ->Args({ImportFormatAama, 60})
    ->Args({ImportFormatDxf, 30})
    ->Args({ImportFormatDxf, 60})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
