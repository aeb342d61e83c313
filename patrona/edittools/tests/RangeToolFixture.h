#pragma once
// Fixture of the point range tools' tests: a box piece on the board, each range end's
// relative point dialog confirmed as it opens, and edit commands run as the menu runs them.

#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"

class RangeToolFixture : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        AnswerEveryDialogOf<CRelativePointDlg>(platform::IDOK);
        AddBoxPiece(10, 10, 40, 40)->RecalcBounds(0);
        ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
    }
    static Celement* Piece(int i = 0) { return Design().PieceArray->GetAt(i); }
    static int Pieces() { return Design().PieceArray->GetSize(); }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
};
