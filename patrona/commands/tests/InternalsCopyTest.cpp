// Copy internals (787) and Paste internals (789): which elements go into the buffer, their
// place relative to the piece's centre in another piece, the offset of a paste onto the
// copied elements themselves (none with Shift), and a pasted base line replacing the
// piece's own with its grain line.
#include <cmath>

#include "patrona/commands/InternalsCopy.h"
#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"

namespace {

// Fixture for copying from one piece and pasting into the current one. Tests place elements with a
// chosen selection state, run the commands or call PasteInternals directly, and compare the
// positions found in the piece afterwards.
class InternalsCopyTest : public PieceCommandTest {
protected:
    void TearDown() override
    {
        // The buffer is not part of the design, so without this a copy made in one test would
        // still be there in the next and leave Paste enabled.
        ClearInternalsBuffer();
        PieceCommandTest::TearDown();
    }
    template <class T>
    static T* Append(Celement* piece, T* element)
    {
        AppendSpecialToPiece(*piece, element);
        return element;
    }
    static CspButton* Button(Celement* piece, double x, double y, int selected)
    {
        auto* b = Append(piece, new CspButton(x, y, 10000, nullptr, "", 0.5, -1, ""));
        b->SetSelection(selected);
        return b;
    }
    static CspLine* Line(Celement* piece, double x1, double y1, double x2, double y2, bool base, int selected)
    {
        CGradedValueArray ax, ay, bx, by;
        // Values are set for size index 0 alone, so these lines suit the tests that leave the size
        // count as it is; the test with three sizes uses a button.
        ax[0] = x1, ay[0] = y1, bx[0] = x2, by[0] = y2;
        CspLine* line = base ? new CspBaseLine(ax, ay, bx, by, nullptr, 1, "", -1, "")
                             : new CspLine(ax, ay, bx, by, nullptr, 1, "", -1, "");
        Append(piece, line);
        line->SetSelection(selected);
        return line;
    }
    // Collects the base-size position of each element of one kind in chain order. A pasted element
    // comes after the existing ones, so tests find it at the end. For a line the position is its
    // first end point.
    static std::vector<Cpoint_type> Anchors(const Celement& piece, int kind)
    {
        std::vector<Cpoint_type> at;
        for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == kind) {
                Cpoint_type p;
                s->GetPointPosition(p, Design().BaseSizeIndex, 1);
                at.push_back(p);
            }
        return at;
    }
    static bool Run(int id) { return CommandTable().Run(id); }
    static bool Enabled(int id) { return State(id).enabled != 0; }
};

TEST_F(InternalsCopyTest, OnlySelectedElementsOfTheCopiedKindsGoIntoTheBuffer)
{
    Celement* piece = Box(0, 0, 20, 10);
    Line(piece, 2, 2, 8, 2, false, 1);
    EXPECT_FALSE(Enabled(CopyInternalsCommandId)) << "a line is not copied";
    EXPECT_FALSE(Enabled(PasteInternalsCommandId));
    Button(piece, 3, 3, 0);
    EXPECT_FALSE(Enabled(CopyInternalsCommandId)) << "an unselected button is not copied";
    Button(piece, 5, 5, 1);
    ASSERT_TRUE(Enabled(CopyInternalsCommandId));
    const int steps = Steps();
    Run(CopyInternalsCommandId);
    EXPECT_EQ(Steps(), steps) << "copying changes no piece";
    Celement* buffer = InternalsBuffer();
    ASSERT_NE(buffer, nullptr);
    // The buffer is itself a piece with a single grade point at the centre of the source, here
    // (10, 5). A paste measures the elements from that point.
    ASSERT_EQ(buffer->GetPointCount(), 1);
    EXPECT_DOUBLE_EQ(buffer->GetPointAt(0)->GetX(), 10.0);
    EXPECT_DOUBLE_EQ(buffer->GetPointAt(0)->GetY(), 5.0);
    EXPECT_TRUE(buffer->GetPointAt(0)->IsGradePoint());
    ASSERT_NE(buffer->GetFirstSpecial(), nullptr);
    EXPECT_EQ(buffer->GetFirstSpecial()->GetSpecialKind(), SpecialKindButton);
    // One element is left of the three on the piece: the line was selected but of the wrong kind,
    // and the first button was not selected.
    EXPECT_EQ(buffer->GetFirstSpecial()->GetNextSpecial(), nullptr);
    EXPECT_TRUE(Enabled(PasteInternalsCommandId));
}

TEST_F(InternalsCopyTest, AnotherPieceTakesTheElementsAtTheirPlaceFromItsCentre)
{
    Celement* source = Box(0, 0, 20, 10);  // centre (10, 5)
    Button(source, 12, 6, 1);
    Run(CopyInternalsCommandId);
    Celement* target = Box(100, 50, 140, 70);  // centre (120, 60), a larger piece
    const int steps = Steps();
    Run(PasteInternalsCommandId);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Design().DocumentModified, 1);
    const auto at = Anchors(*At(1), SpecialKindButton);
    ASSERT_EQ(at.size(), 1u);
    // The button lies (2, 1) from the source's centre, and (120, 60) plus that is (122, 61). The
    // offset is not scaled to the larger target.
    EXPECT_NEAR(at[0].x, 122.0, 1e-9);
    EXPECT_NEAR(at[0].y, 61.0, 1e-9);
    Undo();
    EXPECT_TRUE(Anchors(*At(1), SpecialKindButton).empty());
    (void)target;
}

TEST_F(InternalsCopyTest, APasteOntoTheCopiedElementsIsMovedAsideUnlessShiftIsHeld)
{
    Celement* piece = Box(0, 0, 20, 10);
    Button(piece, 12, 6, 1);
    Run(CopyInternalsCommandId);
    // The argument says whether Shift is held. Source and target are the same piece, so the copy
    // would fall exactly on the button at (12, 6) and is shifted by the duplicate offset instead.
    ASSERT_TRUE(PasteInternals(false));
    auto at = Anchors(*At(0), SpecialKindButton);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[1].x, 12.0 + DuplicatePasteOffsetX, 1e-9);
    EXPECT_NEAR(at[1].y, 6.0 + DuplicatePasteOffsetY, 1e-9);
    // With Shift the elements go to their exact place, even though one is already there.
    ASSERT_TRUE(PasteInternals(true));
    at = Anchors(*At(0), SpecialKindButton);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[2].x, 12.0, 1e-9);
    EXPECT_NEAR(at[2].y, 6.0, 1e-9);
}

TEST_F(InternalsCopyTest, APastedBaseLineReplacesThePiecesOwnAndItsGrainLine)
{
    Celement* source = Box(0, 0, 20, 10);
    Line(source, 2, 1, 18, 9, true, 1);
    Run(CopyInternalsCommandId);
    Celement* target = Box(40, 0, 60, 10);
    // The target's own base line is not selected; it has to go all the same, because the pasted
    // one takes its role.
    Line(target, 41, 5, 59, 5, true, 0);
    Run(PasteInternalsCommandId);
    target = At(1);
    const auto lines = Anchors(*target, SpecialKindBaseLine);
    ASSERT_EQ(lines.size(), 1u) << "the old base line went";
    // The centres (10, 5) and (50, 5) are 40 apart in x, so the ends (2, 1) and (18, 9) arrive at
    // (42, 1) and (58, 9). The grain line below must have the same two ends.
    EXPECT_NEAR(lines[0].x, 42.0, 1e-9);
    EXPECT_NEAR(lines[0].y, 1.0, 1e-9);
    const CDoubleLine grain = target->GetGrainLine();
    EXPECT_NEAR(grain.x1, 42.0, 1e-9);
    EXPECT_NEAR(grain.y1, 1.0, 1e-9);
    EXPECT_NEAR(grain.x2, 58.0, 1e-9);
    EXPECT_NEAR(grain.y2, 9.0, 1e-9);
}

// The buffer outlives the design: pasted into a design of more sizes, the elements take
// that design's sizes.
TEST_F(InternalsCopyTest, ThePastedElementsTakeTheSizesOfTheDesignTheyArePastedInto)
{
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 1;
    Celement* piece = Box(0, 0, 20, 10);
    Button(piece, 12, 6, 1)->SetSizeCount(3);
    Run(CopyInternalsCommandId);
    ASSERT_EQ(InternalsBuffer()->GetFirstSpecial()->GetSizeCount(), 3);
    // Raising the count after the copy stands in for opening another design: the buffer still
    // holds three sizes while the new box is made with five.
    Design().SizeCount = 5;
    Box(40, 0, 60, 10);
    ASSERT_TRUE(PasteInternals(false));
    const Cspecial_list* pasted = At(1)->GetFirstSpecial();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetSizeCount(), 5);
}

}  // namespace
