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
    FlipLine.x1 = {1.0};
    FoldSegmentStart = FoldSegmentEnd = &point;
    TraceFirstRunOnly = 1;
    TraceStartGradeRef = &point;
    CancelledToolState = 29;
    AutoReseamFlags() = 1;
    SuspendAutoReseam();
    ToolSavedScratchPiece = CreateNewPiece(0);

    ResetPatronaState();

    EXPECT_FALSE(FlipLine.IsSet());
    EXPECT_EQ(FoldSegmentStart, nullptr);
    EXPECT_EQ(FoldSegmentEnd, nullptr);
    EXPECT_EQ(TraceFirstRunOnly, 0);
    EXPECT_EQ(TraceStartGradeRef, nullptr);
    EXPECT_EQ(CancelledToolState, 0);
    EXPECT_EQ(ToolSavedScratchPiece, nullptr);
    // A suspension left open by the last run does not hold the next one.
    AutoReseamFlags() = 1;
    SuspendAutoReseam();
    EXPECT_EQ(AutoReseamFlags(), 0);
    ResumeAutoReseam();
    EXPECT_EQ(AutoReseamFlags(), 1);
}

}  // namespace
