// Pieces placed in one batch go where they go one at a time, and a batch that is no edit
// leaves nothing to undo.
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/PiecePlacement.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class PlacementBatchTest : public ProgramTest {
protected:
    // Every piece of the bar placed as a click places it (one on the board stays as it is);
    // the pieces' boxes afterwards.
    static std::vector<CPlacementBox> PlaceAll()
    {
        for (int cell = 0; cell < GetGroupCount(); ++cell)
            Cparts::PlacePieceOnBoard(GetGroupHeadByOrdinal(cell), 1);
        std::vector<CPlacementBox> boxes;
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            boxes.push_back(PieceBox(*Design().PieceArray->GetAt(i)));
        return boxes;
    }
};

TEST_F(PlacementBatchTest, ABatchKeepsEachPlacedPiecesBoxAsItIsAndMayKeepNoUndo)
{
    // Pieces that all start in one place: each after the first is moved to a free one.
    Start("\"" + SyntheticDesignPath(12, 24, 5) + "\"");
    {
        const CPlacementBatch placing(CPlacementBatch::NotRecorded);
        for (int cell = 0; cell < GetGroupCount(); ++cell) {
            const int index = GetGroupHeadByOrdinal(cell);
            Cparts::PlacePieceOnBoard(index, 1);
            Celement& piece = *Design().PieceArray->GetAt(index);
            const CPlacementBox kept = PieceBox(piece);
            piece.RecalcBounds(0);
            double x0, y0, x1, y1;
            piece.GetWorldBounds(x0, y0, x1, y1);
            EXPECT_NEAR(kept.xmin, x0, 1e-9) << cell;
            EXPECT_NEAR(kept.ymin, y0, 1e-9) << cell;
            EXPECT_NEAR(kept.xmax, x1, 1e-9) << cell;
            EXPECT_NEAR(kept.ymax, y1, 1e-9) << cell;
        }
    }
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);
    EXPECT_EQ(GetUndoManager()->CanUndo(), 0);
    EXPECT_EQ(GetUndoManager()->IsRecording(), 1);
}

}  // namespace
