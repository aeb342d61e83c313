#pragma once
// The start of the piece command tests: the command table installed, undo recording
// piece snapshots, and boxes (clockwise, on the board) with or without a cut line.

#include <gtest/gtest.h>

#include <vector>

#include "patrona/commands/CommandTable.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"

class PieceCommandTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::headless::Reset();
        ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* piece) {
            if (CUndoManager* undo = GetUndoManager(); undo && undo->IsStepOpen())
                undo->SavePiece(index, kind, piece);
        };
        InstallCommandTable();
    }
    void TearDown() override
    {
        platform::headless::Reset();
        PatronaTest::TearDown();
    }
    // A clockwise box on the board, made current; with a seam width its cut line is built.
    static Celement* Box(double x0, double y0, double x1, double y1, double seam = 0.0)
    {
        Celement* piece =
            PieceBuilder().AsNewPiece().Box(x0, y0, x1, y1).Grade(1).Seam(seam).OnBoard().Current().Add();
        if (seam != 0.0)
            ReseamPiece(piece, 1, 1);
        return piece;
    }
    // A new piece of grade points through the points, on the board and current.
    static Celement* PieceThrough(const std::vector<PieceBuilder::XY>& points)
    {
        return PieceBuilder().AsNewPiece().Through(points).Grade(1).OnBoard().Current().Add();
    }
    static Celement* At(int index) { return Design().PieceArray->GetAt(index); }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
    static void Undo() { GetUndoManager()->Undo(); }
    static platform::CommandUI State(int id)
    {
        platform::CommandUI ui;
        EXPECT_TRUE(CommandTable().UpdateState(id, ui)) << id;
        return ui;
    }
};
