// The program's state reset forgets what the construction tools and the insertion
// commands kept from the last run.
#include <gtest/gtest.h>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/InsertAlongSegment.h"
#include "patrona/commands/PointAtDistance.h"
#include "patrona/edittools/BuildPieceCells.h"
#include "patrona/edittools/BuildPieceMake.h"
#include "patrona/edittools/FlipAlongTool.h"
#include "patrona/edittools/FoldOutTool.h"
#include "patrona/edittools/TracePiecesTool.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/PatronaTest.h"

namespace {

class ConstructionToolsState : public PatronaTest {};

TEST_F(ConstructionToolsState, ResetForgetsTheToolsState)
{
    CContourPoint point;
    FlipAlongState().FlipLine.x1 = {1.0};
    FoldOutState().FoldSegmentStart = FoldOutState().FoldSegmentEnd = &point;
    TracePiecesState().TraceFirstRunOnly = 1;
    TracePiecesState().TraceStartGradeRef = &point;
    ToolDispatchState().CancelledToolState = 29;
    AutoReseamFlags() = 1;
    SuspendAutoReseam();
    BuildPieceState().ToolSavedScratchPiece = CreateNewPiece(0);

    ResetPatronaState();

    EXPECT_FALSE(FlipAlongState().FlipLine.IsSet());
    EXPECT_EQ(FoldOutState().FoldSegmentStart, nullptr);
    EXPECT_EQ(FoldOutState().FoldSegmentEnd, nullptr);
    EXPECT_EQ(TracePiecesState().TraceFirstRunOnly, 0);
    EXPECT_EQ(TracePiecesState().TraceStartGradeRef, nullptr);
    EXPECT_EQ(ToolDispatchState().CancelledToolState, 0);
    EXPECT_EQ(BuildPieceState().ToolSavedScratchPiece, nullptr);
    // A suspension left open by the last run does not hold the next one.
    AutoReseamFlags() = 1;
    SuspendAutoReseam();
    EXPECT_EQ(AutoReseamFlags(), 0);
    ResumeAutoReseam();
    EXPECT_EQ(AutoReseamFlags(), 1);
}

}  // namespace
