// Writing the text dialog's texts into pieces: this size, another size by the boxes'
// proportions (an axis without extent keeps its offset), the label, empty texts left out.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/dialogs/TextDialog.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/testing/InternalsTest.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;

namespace {

class TextWritingTest : public laymortest::MarkerTest {
protected:
    static CTextRects Texts()
    {
        CTextRects texts;
        texts.Add(CTextRect(laymortest::MakeTextBox(8, 4, 12, 6), "ONE", 1.5, MarkerLogFont{}, nullptr, 0,
                            TextQuality));
        texts.Add(CTextRect(laymortest::MakeTextBox(1, 1, 2, 2), "", 1.0, MarkerLogFont{}, nullptr, 1, 0));
        texts.Add(CTextRect(laymortest::MakeTextBox(9, 4, 11, 6), "@", 2.0, MarkerLogFont{}, nullptr, 2,
                            TextPieceLabel));
        return texts;
    }
};

TEST_F(TextWritingTest, TextsReplaceTheOldOnesAndTheLabelMovesToItsBox)
{
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 10));
    laymortest::AddInternal(piece, InternalText, 1, 1, 0, 0, 1).text = new std::string("OLD");
    laymortest::AddInternal(piece, InternalButton, 5, 5, 1, 0);
    ASSERT_EQ(CTextDlg::WriteTexts(piece, Texts(), piece, false), 1);
    ASSERT_EQ(piece->internalCount, 2) << "the button, then the one text with a text";
    const InternalObject& button = (*piece->internals)[0];
    const InternalObject& text = (*piece->internals)[1];
    EXPECT_EQ(button.kind, InternalButton);
    EXPECT_EQ(text.kind, InternalText);
    EXPECT_EQ(*text.text, "ONE");
    EXPECT_DOUBLE_EQ(text.x, 8);
    EXPECT_DOUBLE_EQ(text.y, 6) << "the anchor is the box's top left";
    EXPECT_DOUBLE_EQ(text.size, 1.5);
    EXPECT_EQ(GetOperationMode(text.modeCode), OpQuality);
    EXPECT_DOUBLE_EQ(piece->labelX, 10);
    EXPECT_DOUBLE_EQ(piece->labelY, 5);
    EXPECT_DOUBLE_EQ(piece->labelHeight, 2);
    FreePieceRecord(piece, 1);
}

TEST_F(TextWritingTest, AnotherSizeTakesTheProportionsAndAFlatAxisKeepsItsOffset)
{
    PieceRecord* from = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 10));
    PieceRecord* larger = laymortest::MakePiece(laymortest::Rect(0, 0, 22, 11));
    ASSERT_EQ(CTextDlg::WriteTexts(larger, Texts(), from, true), 1);
    const InternalObject& text = (*larger->internals)[0];
    // x: 2 left of the centre 10 becomes 2.2 left of 11; y: 1 above 5 becomes 1.1 above 5.5.
    EXPECT_NEAR(text.x, 11 - 2.2, 1e-12);
    EXPECT_NEAR(text.y, 5.5 + 1.1, 1e-12);
    // A piece of no height (a line) does not divide by zero: the y offset stays as it is.
    PieceRecord* flat = laymortest::MakePiece({{0, 0}, {20, 0}, {20, 0}, {0, 0}});
    PieceRecord* flatLarge = laymortest::MakePiece({{0, 0}, {22, 0}, {22, 0}, {0, 0}});
    ASSERT_EQ(CTextDlg::WriteTexts(flatLarge, Texts(), flat, true), 1);
    const InternalObject& kept = (*flatLarge->internals)[0];
    EXPECT_NEAR(kept.x, 11 - 2.2, 1e-12);
    EXPECT_NEAR(kept.y, 6.0, 1e-12);
    EXPECT_TRUE(std::isfinite(flatLarge->labelY));
    for (PieceRecord* r : {from, larger, flat, flatLarge})
        FreePieceRecord(r, 1);
}

}  // namespace
