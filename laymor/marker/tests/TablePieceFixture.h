#pragma once
// Fixture of the composite and deletion tests: the program's questions answered No unless
// a case says otherwise, and 10 by 5 pieces of a style's size, each with its number, in
// the piece table.

#include "laymor/marker/PieceTable.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/messagebox.h"

class TablePieceTest : public laymortest::MarkerTest, protected laymortest::QuestionSink {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        ListenForQuestions();
        answer = platform::IDNO;
    }
    static laymor::PieceRecord* TablePiece(int style, int size, int number, int block)
    {
        laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 5));
        piece->styleIndex = style;
        piece->sizeIndex = size;
        piece->pieceNumber = number;
        piece->isBlock = block;
        laymor::AppendPiece(piece);
        return piece;
    }
    // The piece placed once more, its cut chain one segment long.
    static void PlaceWithCut(laymor::PieceRecord* piece, int flags = 0, double dx = 0.0)
    {
        laymor::PlacedItem item;
        item.piece = piece;
        item.flags = flags;
        item.transform.dx = dx;
        item.cutChain.next = new laymor::CutSegment{1, 2, 0, nullptr};
        laymor::AppendPlacedItem(item);
    }
};
