// Recognition of one piece: the free primitives inside a piece outline collected into its item
// table and taken through the recognition passes. The outline has 400 points, the piece holds
// lines, points and texts; the scaling over the item count is printed (up to the table's
// 1,000 items, where collection stops).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "import/pipeline/ImportContour.h"

namespace {

struct Piece {
    ImportContext ctx;
    ImportStore store;
    ImportContour* outline = nullptr;

    explicit Piece(int items)
    {
        ctx.store = &store;
        store.format = ImportFormatDxf;
        outline = NewImportContour(ctx);
        // A wavy square of 400 points, 200 wide.
        const int side = 100;
        for (int k = 0; k < 4 * side; ++k) {
            const int s = k / side, i = k % side;
            const double t = i * 2.0, wave = std::sin(i * 0.3);
            ImportContourPoint p;
            switch (s) {
            case 0: p.x = t, p.y = wave; break;
            case 1: p.x = 200 + wave, p.y = t; break;
            case 2: p.x = 200 - t, p.y = 200 + wave; break;
            default: p.x = wave, p.y = 200 - t; break;
            }
            outline->points.push_back(p);
        }
        outline->pointCount = static_cast<int>(outline->points.size());
        outline->UpdateExtents(ctx);
        outline->used = 1;
        for (int k = 0; k < items; ++k) {
            auto p = std::make_unique<ImportPrimitive>();
            const double x = 10 + (k % 30) * 6, y = 10 + (k / 30) * 5;
            p->code = -1;
            switch (k % 3) {
            case 0:
                p->kind = PrimLine;
                p->x1 = x, p->y1 = y, p->x2 = x + 3, p->y2 = y + 2;
                break;
            case 1:
                p->kind = PrimPoint;
                p->x1 = x, p->y1 = y, p->arcValue = 20;
                break;
            default:
                p->kind = PrimText;
                p->x1 = x, p->y1 = y, p->arcValue = 1;
                p->text = "T" + std::to_string(k);
                break;
            }
            store.primitives.push_back(std::move(p));
        }
    }
};

void BM_RecognizePieceItems(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    Piece piece(items);
    for (auto _ : state) {
        ResetUsedMarks(piece.ctx, 0);
        piece.outline->textFlags = 0;
        piece.outline->pieceName.clear();
        RecognitionItem* table = nullptr;
        piece.outline->RecognizePieceItems(piece.ctx, &table);
        benchmark::DoNotOptimize(table);
        if (piece.store.itemCount != items - 1)  // one text became the piece name
            state.SkipWithError("items missing");
        DeleteRecognitionItems(piece.ctx);
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.SetComplexityN(items);
}
BENCHMARK(BM_RecognizePieceItems)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
