// The segment buffer commands on small pieces: copying a selected stretch (no undo
// step), the enabling of the pastes by the buffer's closure and grade points, the paste as
// an internal contour at its anchor, the notch paste, both pastes into a stretch (each one
// undo step), the three choices and the dialog's reverse, mirror and check boxes.
#include <cmath>
#include <memory>

#include "patrona/commands/SegmentBufferCommands.h"
#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/SegmentBufferDlg.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/ContourPath.h"

namespace {

// The tests ask this id only for its enabled state and never run it.
constexpr int PlaceSegmentCommand = 188;

// Each test starts on a fresh 20 by 10 box as the piece to paste into. The segment buffer is
// reached through free functions and belongs to no fixture, so a test has to fill it itself and
// leave it empty for the next one.
class SegmentBufferCommandsTest : public PieceCommandTest {
protected:
    void SetUp() override
    {
        PieceCommandTest::SetUp();
        piece = Box(0, 0, 20, 10);  // (0, 0) (0, 10) (20, 10) (20, 0), grade points
    }
    void TearDown() override
    {
        // The buffer outlives the test object. Left filled, it would enable the pastes in a later
        // test that expects them off with nothing copied.
        ClearContourSegment();
        PieceCommandTest::TearDown();
    }
    // A 10 cm stretch from (0, 0) to (10, 0) bulging to (5, 2) in the buffer.
    static void BufferBulge()
    {
        // Only points 0 to 2 go into the buffer; the two points at y = -5 just complete the source
        // outline. The chord is 10 and the middle point stands 2 above it, the figures from which
        // the paste tests work out their expected places.
        auto source = PieceBuilder({{0, 0}, {5, 2}, {10, 0}, {10, -5}, {0, -5}}).Grade(1).Loose();
        CopyContourSegment(*source, source->GetPointAt(0), source->GetPointAt(2));
    }
    void Select(int from, int to) const
    {
        // The old selection goes first, so that a second call selects just the new range and does
        // not add to the last one. With from equal to to, a single point is selected.
        DeselectAllContourPoints(1, piece);
        SelectContourPointRange(piece->GetPointAt(from), piece->GetPointAt(to), 0, 1, 0);
    }
    static bool Enabled(int id) { return State(id).enabled != 0; }
    static void Run(int id) { CommandTable().Run(id); }
    // Walks the whole list of specials and keeps the last contour met, passing over other kinds.
    // Null means that the piece has no internal contour, which is how the paste test sees that an
    // undo took the contour away.
    CspContour* LastContour() const
    {
        CspContour* last = nullptr;
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* c = dynamic_cast<CspContour*>(s))
                last = c;
        return last;
    }
    static Cpoint_type Base(const CContourPoint& p) { return {p.GetX(), p.GetY()}; }
    // Goes stale after Undo, which puts a new piece object into the design; fetch it again with
    // At(0) before further use.
    Celement* piece = nullptr;
};

TEST_F(SegmentBufferCommandsTest, CopyTakesTheSelectedStretchAndOpensNoUndoStep)
{
    // Nothing is selected on the fresh box, so there is no stretch to copy yet.
    EXPECT_FALSE(Enabled(CopySegmentCommandId));
    Select(1, 2);
    ASSERT_TRUE(Enabled(CopySegmentCommandId));
    const int steps = Steps();
    // Cleared after the set-up, so that the check below sees only what the copy itself does to the
    // flag.
    Design().DocumentModified = 0;
    Run(CopySegmentCommandId);
    ASSERT_TRUE(HasContourSegment());
    EXPECT_EQ(ContourSegmentBuffer().previewPath->GetCount(), 2);
    EXPECT_FALSE(ContourSegmentBuffer().previewPath->IsClosed());
    // The stretch runs from (0, 10) to (20, 10), hence a chord of 20.
    EXPECT_DOUBLE_EQ(ContourSegmentBuffer().chordLength, 20.0);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Design().DocumentModified, 0);
    // One point alone: the whole outline once round, closed.
    Select(1, 1);
    Run(CopySegmentCommandId);
    EXPECT_TRUE(ContourSegmentBuffer().previewPath->IsClosed());
    // The four corners plus the starting corner once more at the end, which closes the path.
    EXPECT_EQ(ContourSegmentBuffer().previewPath->GetCount(), 5);
}

TEST_F(SegmentBufferCommandsTest, AnInternalContourWithoutARangeIsCopiedFromItsFirstToItsLastPoint)
{
    CspContour* contour = AddInternalContour(*piece, {{2, 2}, {5, 4}, {8, 2}}, false);
    ASSERT_NE(contour, nullptr);
    // Selects the second point alone, with no range, so the command has to choose the ends itself.
    contour->SetSelection(2, false);
    ASSERT_TRUE(Enabled(CopySegmentCommandId));
    Run(CopySegmentCommandId);
    // The copy also writes the range it took into the contour: -1 stands for a range, and its ends
    // count from one, so 1 to 3 covers the three points.
    EXPECT_EQ(contour->GetSelection(), -1);
    EXPECT_EQ(contour->GetRangeStart(), 1);
    EXPECT_EQ(contour->GetRangeEnd(), 3);
    ASSERT_TRUE(HasContourSegment());
    EXPECT_EQ(ContourSegmentBuffer().previewPath->GetCount(), 3);
    // From (2, 2) to (8, 2) in a straight line; the middle point at y = 4 does not count for the
    // chord.
    EXPECT_DOUBLE_EQ(ContourSegmentBuffer().chordLength, 6.0);
}

TEST_F(SegmentBufferCommandsTest, ThePastesAreEnabledByTheBufferAndItsClosure)
{
    const int pastes[] = {SegmentBufferDialogCommandId, PlaceSegmentCommand, PasteSegmentAsContourCommandId,
                          PasteSegmentFittedCommandId, PasteSegmentKeepLengthCommandId};
    // A stretch is selected before the buffer is filled, so the empty buffer is what keeps the
    // pastes off.
    Select(0, 1);
    for (int id : pastes)
        EXPECT_FALSE(Enabled(id)) << id << " with an empty buffer";
    BufferBulge();
    for (int id : pastes)
        EXPECT_TRUE(Enabled(id)) << id << " with an open segment";
    Select(2, 2);
    Run(CopySegmentCommandId);  // the whole outline: closed
    ASSERT_TRUE(ContourSegmentBuffer().previewPath->IsClosed());
    // A closed segment shuts out placing and the fitted paste, while the contour paste and the one
    // that keeps the length stay on.
    EXPECT_FALSE(Enabled(PlaceSegmentCommand));
    EXPECT_FALSE(Enabled(PasteSegmentFittedCommandId));
    EXPECT_TRUE(Enabled(PasteSegmentAsContourCommandId));
    EXPECT_TRUE(Enabled(PasteSegmentKeepLengthCommandId));
    // The template piece takes no paste.
    piece->SetTemplate(1);
    EXPECT_FALSE(Enabled(PasteSegmentAsContourCommandId));
    EXPECT_FALSE(Enabled(PasteSegmentKeepLengthCommandId));
}

TEST_F(SegmentBufferCommandsTest, TheChoicesAreOfferedOnlyForWhatTheBufferCarries)
{
    BufferBulge();
    // One size: no grading to take, even where the buffer says it has some.
    ContourSegmentBuffer().graded = 1;
    EXPECT_FALSE(Enabled(SegmentWithGradingCommandId));
    EXPECT_FALSE(Enabled(SegmentWithNotchesCommandId));
    EXPECT_FALSE(Enabled(SegmentWithDartsCommandId));
    // The flag is set by hand and the buffered path has no notch of its own: the command goes by
    // hasNotches. Whether a paste takes them is a separate flag, useNotches, which is still off
    // here and gives the check mark.
    ContourSegmentBuffer().hasNotches = 1;
    ASSERT_TRUE(Enabled(SegmentWithNotchesCommandId));
    EXPECT_FALSE(State(SegmentWithNotchesCommandId).checked);
    Run(SegmentWithNotchesCommandId);
    EXPECT_EQ(ContourSegmentBuffer().useNotches, 1);
    EXPECT_TRUE(State(SegmentWithNotchesCommandId).checked);
    // A second run switches the choice off again.
    Run(SegmentWithNotchesCommandId);
    EXPECT_EQ(ContourSegmentBuffer().useNotches, 0);
    Run(SegmentWithDartsCommandId);  // disabled: nothing changes
    EXPECT_EQ(ContourSegmentBuffer().useDarts, 0);
}

TEST_F(SegmentBufferCommandsTest, PasteAsContourLaysTheSegmentUnscaledOnItsAnchor)
{
    BufferBulge();
    struct Case {
        int rangeEnd;  // -1: nothing selected
        Cpoint_type first;
    };
    // Nothing selected: the centre of the piece's bounds; else the range end.
    for (const Case& c : {Case{-1, {10, 5}}, Case{2, {20, 10}}}) {
        SCOPED_TRACE(c.rangeEnd);
        DeselectAllContourPoints(1, piece);
        if (c.rangeEnd >= 0)
            Select(c.rangeEnd, c.rangeEnd);
        const int steps = Steps();
        Run(PasteSegmentAsContourCommandId);
        ASSERT_EQ(Steps(), steps + 1);
        CspContour* added = LastContour();
        ASSERT_NE(added, nullptr);
        ASSERT_EQ(added->GetPointCount(), 3);
        // The buffer's offsets (0, 0), (5, 2) and (10, 0) are added to the anchor without scaling
        // or turning. From (10, 5) that gives (10, 5), (15, 7), (20, 5); from (20, 10) the contour
        // runs out to x = 30, beyond the box, and is pasted all the same.
        const Cpoint_type expect[] = {c.first, {c.first.x + 5, c.first.y + 2}, {c.first.x + 10, c.first.y}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(Base(*added->GetPointAt(i)).x, expect[i].x, 1e-9) << i;
            EXPECT_NEAR(Base(*added->GetPointAt(i)).y, expect[i].y, 1e-9) << i;
        }
        EXPECT_TRUE(added->IsGradePoint(0));
        EXPECT_TRUE(added->IsGradePoint(2));
        // The selection moves from the outline to the first point of the new contour, counted from
        // one.
        EXPECT_EQ(added->GetSelection(), 1);
        EXPECT_EQ(piece->CountSelectedPoints(0), 0);
        EXPECT_EQ(Design().DocumentModified, 1);
        Undo();
        piece = At(0);  // undo puts back a new piece object
        EXPECT_EQ(LastContour(), nullptr);
    }
}

TEST_F(SegmentBufferCommandsTest, NotchesGoOntoAStretchWithAsManyGradePoints)
{
    auto square = PieceBuilder().Box(0, 0, 10, 10).Grade(1).Loose();
    CContourPoint* p = square->GetPointAt(0);
    // The notch stands at (0, 5), halfway up the edge from (0, 0) to (0, 10), and hangs on the
    // point where that edge starts.
    ASSERT_NE(CreateNotch(p, NotchKindT, NotchModeDefault, 0, 5, Design().SizeCount), nullptr);
    CopyContourSegment(*square, square->GetPointAt(0), square->GetPointAt(2));
    // Corners 0, 1 and 2 are all grade points. The notch paste needs the same number in the
    // selected stretch, which is why 0 to 3 is refused and 0 to 2 accepted.
    ASSERT_EQ(CountSegmentGradePoints(), 3);
    Select(0, 3);  // four grade points
    EXPECT_FALSE(Enabled(PasteSegmentNotchesCommandId));
    Select(0, 2);
    ASSERT_TRUE(Enabled(PasteSegmentNotchesCommandId));
    const int steps = Steps();
    Run(PasteSegmentNotchesCommandId);
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(piece->GetPointAt(0)->GetNotches().GetSize(), 1);
    // The left edge of the target box is also 10 long, so the notch lands at the same height of 5.
    EXPECT_NEAR(piece->GetPointAt(0)->GetNotches().GetAt(0)->FirstSetShape.BaseY.GetAt(0), 5.0, 1e-9);
    Undo();
    EXPECT_EQ(At(0)->GetPointAt(0)->GetNotches().GetSize(), 0);
}

TEST_F(SegmentBufferCommandsTest, BothPastesIntoAStretchAreOneUndoStepAndChangeTheDesign)
{
    BufferBulge();
    struct Case {
        int id;
        bool fitted;
    };
    for (const Case& c :
         {Case{PasteSegmentFittedCommandId, true}, Case{PasteSegmentKeepLengthCommandId, false}}) {
        SCOPED_TRACE(c.id);
        // The undo at the end of the first pass replaced the piece, so the second pass must fetch
        // the new object before selecting on it.
        piece = At(0);
        Select(1, 2);  // (0, 10) to (20, 10): twice the buffer's chord
        Design().DocumentModified = 0;
        const int steps = Steps();
        Run(c.id);
        ASSERT_EQ(Steps(), steps + 1);
        EXPECT_EQ(Design().DocumentModified, 1);
        // The four corners and at least one inserted point; the bound leaves the exact number open
        // for both ways of pasting.
        ASSERT_GE(piece->GetPointCount(), 5);
        // The stretch starts at index 1, so index 2 is the first point that the paste put in.
        const Cpoint_type inserted = Base(*piece->GetPointAt(2));
        if (c.fitted) {
            // Scaled by two: the bulge of 2 becomes 4.
            EXPECT_NEAR(inserted.x, 10.0, 1e-9);
            // The chord of 20 over the buffer's 10 gives the factor 2, so (5, 2) becomes (10, 4)
            // above the edge at y = 10.
            EXPECT_NEAR(inserted.y, 14.0, 1e-9);
        } else {
            EXPECT_GT(inserted.y, 10.0);
            // Unscaled, the bulge is 2 high and would reach y = 12 at most, while the fitted paste
            // reaches 14; the bound of 13 tells the two apart.
            EXPECT_LT(inserted.y, 13.0) << "the segment keeps its own length";
        }
        Undo();
        // Back to the four corners, so the next pass starts from the same outline.
        EXPECT_EQ(At(0)->GetPointCount(), 4);
    }
}

TEST_F(SegmentBufferCommandsTest, TheDialogReversesMirrorsAndSetsTheChoices)
{
    auto square = PieceBuilder().Box(0, 0, 10, 10).Grade(1).Loose();
    // The notch at (5, 10) lies on the edge after point 1, inside the stretch copied next, so the
    // dialog has notches to offer.
    ASSERT_NE(CreateNotch(square->GetPointAt(1), NotchKindT, NotchModeDefault, 5, 10, Design().SizeCount),
              nullptr);
    CopyContourSegment(*square, square->GetPointAt(0), square->GetPointAt(2));
    // A copy of its own, since the dialog's buttons change the buffered path in place and the
    // comparison at the end needs the old values.
    const CContourPath before(*ContourSegmentBuffer().previewPath);
    auto firstX = [] { return ContourSegmentBuffer().previewPath->WorldX[0]; };
    bool gradingOffered = true, notchesOffered = false;
    double reversedX = 0.0, mirroredX = 0.0;
    // The handler is queued first and runs while the command has the dialog open, so its findings
    // go into outer variables that are checked once the command has returned.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        gradingOffered = d.GetDlgItem(CSegmentBufferDlg::WithGradingCheck)->IsWindowEnabled();
        notchesOffered = d.GetDlgItem(CSegmentBufferDlg::WithNotchesCheck)->IsWindowEnabled();
        d.SendCommand(CSegmentBufferDlg::ReverseButton);
        reversedX = firstX();
        // Reversing twice, like mirroring twice below, must bring the path back to where it was.
        d.SendCommand(CSegmentBufferDlg::ReverseButton);
        d.SendCommand(CSegmentBufferDlg::MirrorButton);
        mirroredX = firstX();
        d.SendCommand(CSegmentBufferDlg::MirrorButton);
        d.CheckDlgButton(CSegmentBufferDlg::WithNotchesCheck, platform::BST_CHECKED);
        // Ticking the box and sending its command are separate steps; the command lets the dialog
        // act on the new state.
        d.SendCommand(CSegmentBufferDlg::WithNotchesCheck);
        d.SendCommand(platform::IDCANCEL);
    });
    Run(SegmentBufferDialogCommandId);
    EXPECT_FALSE(gradingOffered) << "one size";
    EXPECT_TRUE(notchesOffered);
    EXPECT_DOUBLE_EQ(reversedX, 10.0) << "reversed, the segment starts at its other end";
    // The double comparison takes -0.0 and 0.0 as equal: the start point at x = 0 keeps that value
    // when mirrored.
    EXPECT_DOUBLE_EQ(mirroredX, -0.0);
    const CContourPath& after = *ContourSegmentBuffer().previewPath;
    ASSERT_EQ(after.GetCount(), before.GetCount());
    for (int i = 0; i < after.GetCount(); ++i) {
        EXPECT_DOUBLE_EQ(after.WorldX[i], before.WorldX[i]) << i;
        EXPECT_DOUBLE_EQ(after.WorldY[i], before.WorldY[i]) << i;
    }
    EXPECT_EQ(ContourSegmentBuffer().useNotches, 1) << "Cancel keeps what the box set";
}

}  // namespace
