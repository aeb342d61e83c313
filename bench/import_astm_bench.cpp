// Importing an ASTM exchange drawing: pieces drawn in their sample size with grade rule
// references on their corners, graded through a rule table into every size. Each piece
// has a boundary of many curve points between its ruled corners, an internal line and a
// tied notch, so the grading between ruled points carries the cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportEntry.h"

namespace {

// Each piece is expected once per size, and the table lists S0 up to S11. Index 5 and the name S5
// are written out below as the sample size, so this must stay above 5.
constexpr int Sizes = 12;

std::string Drawing(int pieces, int pointsPerSide)
{
    std::ostringstream d;
    d << "0\nSECTION\n2\nBLOCKS\n";
    for (int p = 0; p < pieces; ++p) {
        d << "0\nBLOCK\n2\nP" << p << "\n8\n1\n10\n0\n20\n0\n0\nPOLYLINE\n8\n1\n66\n1\n70\n1\n";
        // The fifth entry repeats the first so that corners[c + 1] is valid on the closing side, c
        // = 3.
        const double corners[5][2] = {{0, 0}, {300, 0}, {300, 500}, {0, 500}, {0, 0}};
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < pointsPerSide; ++k) {
                // t stays below 1, so a side never writes its end corner; the next side's k = 0
                // does, and no vertex is doubled.
                const double t = double(k) / pointsPerSide;
                const double x = corners[c][0] + t * (corners[c + 1][0] - corners[c][0]);
                const double y = corners[c][1] + t * (corners[c + 1][1] - corners[c][1]);
                // The bow shifts y on sides 0 and 2 and x on sides 1 and 3, and is zero at the
                // corners. With 25 points per side, side 0 at k = 5 has t = 0.2, giving x = 60 and
                // y = 5.88.
                const double bow = k == 0 ? 0 : 10 * std::sin(t * 3.14159265358979);
                d << "0\nVERTEX\n8\n1\n10\n"
                  << x + (c % 2 ? bow : 0) << "\n20\n"
                  << y + (c % 2 ? 0 : bow) << "\n70\n"
                  << (k == 0 ? 0 : 8) << "\n";
            }
        d << "0\nSEQEND\n";
        d << "0\nPOLYLINE\n8\n8\n66\n1\n70\n0\n";
        for (int k = 0; k <= 20; ++k)
            d << "0\nVERTEX\n8\n8\n10\n150\n20\n" << 50 + 20 * k << "\n";
        d << "0\nSEQEND\n";
        d << "0\nPOINT\n8\n4\n10\n150\n20\n0\n30\n5\n39\n2\n50\n90\n";
        d << "0\nATTDEF\n8\n4\n1\nLink:4\n2\nDependency\n10\n150\n20\n0\n11\n150\n21\n0\n";
        // The rule labels sit exactly on the unbowed corners, and their numbers 1 to 4 must match
        // the rules that Table() writes.
        for (int c = 0; c < 4; ++c)
            d << "0\nTEXT\n8\n1\n10\n"
              << corners[c][0] << "\n20\n"
              << corners[c][1] << "\n40\n2\n1\n# " << c + 1 << "\n";
        d << "0\nTEXT\n8\n1\n10\n0\n20\n-10\n40\n2\n1\nPiece Name: P" << p << "\n0\nENDBLK\n";
    }
    d << "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (const char* t : {"Grade Rule Table: rules", "Sample Size: S5", "Style Name: BENCH"})
        d << "0\nTEXT\n8\n1\n10\n0\n20\n0\n40\n2\n1\n" << t << "\n";
    d << "0\nENDSEC\n0\nEOF\n";
    return d.str();
}

std::string Table()
{
    std::ostringstream t;
    t << "UNITS: METRIC\nNUMBER OF SIZES: " << Sizes << "\nSIZE LIST:";
    for (int i = 0; i < Sizes; ++i)
        t << " S" << i;
    t << "\nSAMPLE SIZE: S5\n";
    for (int r = 1; r <= 4; ++r) {
        t << "\nRULE: DELTA " << r << "\n";
        // Deltas are zero at the sample size and grow linearly away from it: at i = 7, rule 1
        // gives 4,-2 and rule 4 gives -4,6.
        for (int i = 0; i < Sizes; ++i)
            t << " " << (i - 5) * (r % 2 ? 2 : -2) << "," << (i - 5) * (r > 2 ? 3 : -1);
        t << "\n";
    }
    t << "END";
    return t.str();
}

void Write(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void BM_ImportAstmGraded(benchmark::State& state)
{
    const int pieces = 50, side = static_cast<int>(state.range(0));
    const auto dir = std::filesystem::temp_directory_path() / "velmora-import-astm-bench";
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "in.d13").string(), out = (dir / "out.dsn").string();
    Write(in, Drawing(pieces, side));
    // The import call receives only the drawing's path; this file's name matches the drawing's
    // "Grade Rule Table: rules" text, so keep the two in step.
    Write((dir / "rules.txt").string(), Table());
    for (auto _ : state) {
        // A fresh context per iteration keeps one run's piece count out of the next run's check.
        ImportContext ctx;
        ctx.callerKind = 3;
        benchmark::DoNotOptimize(switch_read(1.0, ImportFormatAstm, in.c_str(), out.c_str(), &ctx));
        // A full import writes 50 * 12 = 600 pieces; fewer would mean that the timing covers less
        // work than the item count claims.
        if (ctx.writtenPieceCount != pieces * Sizes)
            state.SkipWithError("pieces missing");
    }
    state.SetItemsProcessed(state.iterations() * pieces * Sizes);
    state.counters["points"] = 4.0 * side;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ImportAstmGraded)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
