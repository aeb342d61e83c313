// The piece dialogs on the headless backend: the bump and cut lines grid, the pattern
// editor's operations and its enabling, the global piece information's scopes, and the
// piece information's questions and rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/AllSizesDialog.h"
#include "laymor/dialogs/BumpLinesDialog.h"
#include "laymor/dialogs/GlobalChangeDialog.h"
#include "laymor/dialogs/GlobalInfoDialog.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/OrderQuantities.h"
#include "laymor/dialogs/PatternEditor.h"
#include "laymor/dialogs/PieceDialogFields.h"
#include "laymor/dialogs/PieceInfoDialog.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/SelectionRules.h"
#include "laymor/placement/PieceBuffers.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "resources/laymor_res/laymor_res.h"

namespace laymortest {
namespace {

using namespace laymor;

// Fixture for the dialog tests: it adds the headless backend, the dialog resources and a sink for
// message boxes to the editing marker. A test builds pieces with Piece, runs a dialog through Run,
// then reads the piece records, the marker state or the questions the sink collected.
class PieceDialogsTest : public EditingMarkerTest {
protected:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        platform::headless::Install();
        scope = std::make_unique<platform::ResourceScope>(LoadLaymorRes());
        sink.ListenForQuestions();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the resources go while the backend is still
        // there, and the marker state goes last.
        scope.reset();
        platform::headless::Reset();
        EditingMarkerTest::TearDown();
    }
    // Runs a modal dialog with the handler as the user.
    template <class D>
    void Run(D& dialog, std::function<void(D&)> user)
    {
        // The handler must be queued before DoModal, which calls it. It captures by reference,
        // which holds because DoModal returns before user goes out of scope. The cast to a
        // reference throws if some other dialog type opens first.
        platform::headless::PushDialogHandler([&](platform::Dialog& d) { user(dynamic_cast<D&>(d)); });
        dialog.DoModal();
    }
    // Appends a piece of style 0 and size 0 with quantity 2. Many tests below compare against that
    // 2 to show that a piece was left alone. Tests that need another size or piece number change
    // the field afterwards through the returned pointer.
    PieceRecord* Piece(const std::vector<InterfacePoint>& outline, const char* name = "P")
    {
        PieceRecord* p = MakePiece(outline);
        p->styleIndex = 0;
        p->sizeIndex = 0;
        p->quantity = 2;
        SetField(p->name, name);
        AppendPiece(p);
        return p;
    }
    std::unique_ptr<platform::ResourceScope> scope;
    QuestionSink sink;
};

// ---------------------------------------------------------------- bump and cut lines

TEST_F(PieceDialogsTest, InchesTenIsStoredAsTwentyFivePointFourAndShownAsTen)
{
    // Linear unit 3 is inches here, while positions are stored in centimetres: 10 * 2.54 = 25.4.
    Units().LinearUnit = 3;
    cBumpLinesDialog dialog(nullptr);
    Run<cBumpLinesDialog>(dialog, [](cBumpLinesDialog& d) {
        d.SendCommand(IdcBumpLinesAdd);
        d.Grid().UserTypeInCell(1, cBumpLinesGrid::ColCoordinate, "10");
        d.SendCommand(IdcBumpLinesApply);
        // Apply leaves the dialog open, so the cell can be read again: the stored 25.4 has to come
        // back as exactly "10", without rounding noise.
        EXPECT_EQ(d.Grid().GetValueRowCol(1, cBumpLinesGrid::ColCoordinate), "10");
        d.SendCommand(platform::IDCANCEL);
    });
    // The dialog was left with Cancel, yet the line is there: Cancel does not take back what Apply
    // has already stored.
    ASSERT_EQ(BumpLines().GetSize(), 1);
    EXPECT_NEAR(BumpLines()[0].GetPosition(), 25.4, 1e-9);
    EXPECT_EQ(Marker().MarkerModified, 1);
}

// Five rows go in and three come out: the empty one is dropped, and 20 and 20.0005 are close
// enough to become one line. The order is not by coordinate alone, since the horizontal line at 10
// follows the vertical one at 20, and the cut line at 30 comes last.
TEST_F(PieceDialogsTest, ApplyOrdersMergesAndDropsEmptyRows)
{
    cBumpLinesDialog dialog(nullptr);
    Run<cBumpLinesDialog>(dialog, [](cBumpLinesDialog& d) {
        cBumpLinesGrid& g = d.Grid();
        const struct {
            const char* at;
            bool horizontal;
            bool hide, cut;
        } rows[] = {{"30", false, false, true},
                    {"20", false, false, false},
                    {"10", true, false, false},
                    {"20.0005", false, true, false},
                    {"", false, false, false}};
        for (const auto& r : rows) {
            d.SendCommand(IdcBumpLinesAdd);
            // Grid rows count from 1 and a new row is added at the end, so the row count is also
            // the new row's number.
            const int row = g.GetRowCount();
            g.UserTypeInCell(row, cBumpLinesGrid::ColCoordinate, r.at);
            g.SetValueRange(row, cBumpLinesGrid::ColDirection, r.horizontal ? "Horizontal" : "Vertical");
            g.SetValueRange(row, cBumpLinesGrid::ColHide, r.hide ? "1" : "0");
            g.SetValueRange(row, cBumpLinesGrid::ColCut, r.cut ? "1" : "0");
        }
        d.SendCommand(IdcBumpLinesApply);
        // An ASSERT, because the reads below address rows 1 to 3 by number.
        ASSERT_EQ(g.GetRowCount(), 3);
        EXPECT_EQ(g.GetValueRowCol(1, cBumpLinesGrid::ColCoordinate), "20");
        EXPECT_EQ(g.GetValueRowCol(1, cBumpLinesGrid::ColHide), "0");  // a shown row merged with a hidden one
        EXPECT_EQ(g.GetValueRowCol(2, cBumpLinesGrid::ColDirection), "Horizontal");
        EXPECT_EQ(g.GetValueRowCol(3, cBumpLinesGrid::ColCut), "1");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(BumpLines().GetSize(), 3);
}

TEST_F(PieceDialogsTest, ShowHideAllDeleteWholeRowsAndTheSettingsLimits)
{
    for (double x : {10.0, 20.0, 30.0, 40.0, 50.0, 60.0})
        BumpLines().AddLine(x, true, 0);
    // Row 1 alone is hidden, so the first use of the show/hide button starts from a mixed grid.
    BumpLines()[0].SetShown(false);
    cBumpLinesDialog dialog(nullptr);
    Run<cBumpLinesDialog>(dialog, [](cBumpLinesDialog& d) {
        cBumpLinesGrid& g = d.Grid();
        ASSERT_EQ(g.GetRowCount(), 6);
        d.SendCommand(IdcBumpLinesShowHide);  // row 1 hidden: every row shown
        for (int r = 1; r <= 6; ++r)
            EXPECT_EQ(g.GetValueRowCol(r, cBumpLinesGrid::ColHide), "0");
        // The button goes by the state of row 1 and gives all rows the opposite one. Row 1 is
        // shown by now, so this second press hides all six.
        d.SendCommand(IdcBumpLinesShowHide);
        for (int r = 1; r <= 6; ++r)
            EXPECT_EQ(g.GetValueRowCol(r, cBumpLinesGrid::ColHide), "1");
        // The range reads top, left, bottom, right: rows 2 to 5, but columns 2 and 3 alone. Delete
        // ignores such a partial selection, so the count stays 6.
        g.SelectRange({2, 2, 5, 3});  // single cells, not whole rows
        d.SendCommand(IdcBumpLinesDelete);
        EXPECT_EQ(g.GetRowCount(), 6);
        // The same rows from column 1 to 5 count as whole rows: 6 - 4 = 2 remain.
        g.SelectRange({2, 1, 5, 5});
        d.SendCommand(IdcBumpLinesDelete);
        EXPECT_EQ(g.GetRowCount(), 2);
        // Both values lie below their limits. On OK the over cut of -1 is raised to 0 and the
        // minimum cut of 0 to 0.001, without keeping the dialog open.
        d.SetDlgItemText(IdcBumpOverCutUp, "-1");
        d.SetDlgItemText(IdcBumpMinCut, "0");
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(BumpLines().GetSize(), 2);
    EXPECT_DOUBLE_EQ(BumpSettings().BumpOverCutUp, 0.0);
    EXPECT_DOUBLE_EQ(BumpMinCut(), 0.001);
    // The profile gets the corrected value, written with four decimals, not the 0 that was typed.
    EXPECT_EQ(platform::GetProfileString("velmora.ini", "Laymor", "BCLminCut", ""), "0.0010");
}

TEST_F(PieceDialogsTest, AnApplyThatChangesNoLineLeavesTheMarkerUnmodified)
{
    // The line goes straight into the list, which leaves the modified flag at 0. OK must then find
    // the grid equal to the list and not set the flag just because it stored something.
    BumpLines().AddLine(10.0, true, cBumpLine::Cut);
    cBumpLinesDialog dialog(nullptr);
    Run<cBumpLinesDialog>(dialog, [](cBumpLinesDialog& d) { d.SendCommand(platform::IDOK); });
    EXPECT_EQ(Marker().MarkerModified, 0);
    EXPECT_EQ(BumpLines().GetSize(), 1);
}

// ---------------------------------------------------------------- the pattern editor

TEST_F(PieceDialogsTest, EditorShowsBufferWidthsAndEnablesByShape)
{
    // The rectangles carry a buffer (code 200) and cannot be mirrored, though an unbuffered one
    // can, as the mirror test below shows. The triangle is unbuffered and can be mirrored, but has
    // no point to spare for deletion. The widths are shown without trailing zeros: 2.0 as "2".
    const struct {
        std::vector<InterfacePoint> outline;
        double buffer;
        int code;
        const char* shown;
        bool del, mirror;
    } cases[] = {
        {Rect(0, 0, 10, 10), 1.5, 200, "1.5", true, false},
        {Rect(0, 0, 10, 10), 2.0, 200, "2", true, false},
        {{{0, 0}, {10, 0}, {5, 8}}, 0.0, 100, "0", false, true},
    };
    for (const auto& c : cases) {
        // Pieces would otherwise pile up from case to case, and SelectOnlyPiece(0, 0) would keep
        // picking the first one. The base class SetUp is called by name so that the backend and
        // the resource scope are not set up a second time.
        ResetLaymorState();
        EditingMarkerTest::SetUp();
        PieceRecord* p = Piece(c.outline);
        p->bufferSize = c.buffer;
        p->bufferCode = c.code;
        SelectOnlyPiece(0, 0);
        CEditPatternDialog dialog(nullptr);
        Run<CEditPatternDialog>(dialog, [&](CEditPatternDialog& d) {
            ASSERT_EQ(d.Piece(), p);
            EXPECT_EQ(d.GetDlgItemText(IdcPatternBufferWidth), c.shown);
            EXPECT_EQ(d.GetDlgItem(IdcPatternDelPoint)->IsWindowEnabled(), c.del);
            EXPECT_EQ(d.GetDlgItem(IdcPatternMirror)->IsWindowEnabled(), c.mirror);
            d.SendCommand(platform::IDCANCEL);
        });
    }
    std::vector<InterfacePoint> many;
    // A circle of 1000 points. The last angle is 999 * 0.00628 = 6.274, just short of a full turn
    // of 6.283, so the end does not repeat the first point.
    for (int k = 0; k < 1000; ++k)
        many.push_back({10 * std::cos(k * 0.00628), 10 * std::sin(k * 0.00628)});
    ResetLaymorState();
    EditingMarkerTest::SetUp();
    Piece(many);
    SelectOnlyPiece(0, 0);
    CEditPatternDialog dialog(nullptr);
    Run<CEditPatternDialog>(dialog, [&](CEditPatternDialog& d) {
        // This piece has no buffer, so it is the number of points that rules out mirroring here.
        EXPECT_FALSE(d.GetDlgItem(IdcPatternMirror)->IsWindowEnabled());
        d.SendCommand(platform::IDCANCEL);
    });
}

// Mirroring makes a new piece and leaves the picked one unchanged, and its OK ends the dialog. The
// other operations tested here leave the dialog open after OK, so their handlers finish with
// Cancel.
TEST_F(PieceDialogsTest, EditorMirrorsAboutThePickedEdgeAndCloses)
{
    PieceRecord* p = Piece(Rect(0, 0, 10, 5));
    SelectOnlyPiece(0, 0);
    CEditPatternDialog dialog(nullptr);
    Run<CEditPatternDialog>(dialog, [&](CEditPatternDialog& d) {
        d.SendCommand(IdcPatternMirror);
        const platform::Point at = d.WorldToPreview(10, 2.5);  // the right edge's middle
        const platform::Rect frame = d.GetDlgItem(IdcPatternPreview)->GetWindowRect();
        platform::MouseEvent e;
        e.kind = platform::MouseEvent::Move;
        e.flags = platform::MK_LBUTTON;
        // WorldToPreview counts from the preview's own corner, while a mouse event is placed like
        // the window rectangle, so the corner is added. Without it the click would land elsewhere
        // in the dialog.
        e.pt = {at.x + frame.left, at.y + frame.top};
        d.OnMouse(e);
        // An edge has the index of its first point: edge 1 runs from point 1 at (10, 0) to point 2
        // at (10, 5).
        EXPECT_EQ(d.SelectedIndex(), 1);
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_EQ(Marker().Pieces.count, 2);
    // Both halves have 4 points, but the two on the mirror edge are shared: 4 + 4 - 2 = 6.
    EXPECT_EQ(Marker().Pieces.handles[1]->pointCount, 6);
    EXPECT_EQ(p->pointCount, 4);
    EXPECT_EQ(Marker().MarkerModified, 1);
}

// A buffer that fails leaves the piece as it was, not at its net outline.
TEST_F(PieceDialogsTest, AFailedBufferLeavesThePieceAsItWas)
{
    PieceRecord* p = Piece(Rect(0, 0, 10, 10));
    PieceBuffers().BufferFromNetOutline = 1;
    // Buffering from the net outline gives the piece a net outline to fall back on. That is what
    // makes the test meaningful: a failed attempt could leave the piece at its unbuffered size.
    // The range ends of -1 mean that no range is picked.
    ASSERT_EQ(BufferPiece(p, 1.0, DirAround, -1, -1, 0), 1);
    const double buffered = std::fabs(p->area);
    const int points = p->pointCount;
    SelectOnlyPiece(0, 0);
    CEditPatternDialog dialog(nullptr);
    Run<CEditPatternDialog>(dialog, [&](CEditPatternDialog& d) {
        d.SendCommand(IdcPatternBuffer);
        // Going 40 inwards from each side of a 10 by 10 square leaves no outline, so the buffering
        // has to fail.
        d.SetDlgItemText(IdcPatternBufferWidth, "-40");
        d.SendCommand(platform::IDOK);
        // The failed OK does not close the dialog, so Cancel has to end it.
        d.SendCommand(platform::IDCANCEL);
    });
    // Checked first because calling back() on an empty vector is undefined.
    ASSERT_FALSE(sink.questions.empty());
    EXPECT_EQ(sink.questions.back(), "Cannot perform buffering");
    EXPECT_NEAR(std::fabs(p->area), buffered, 1e-9);
    // The area alone could match by chance, so the number of points and the net outline are
    // compared too: the piece must still be a buffered one.
    EXPECT_EQ(p->pointCount, points);
    EXPECT_NE(p->netOutline, nullptr);
}

TEST_F(PieceDialogsTest, ConcaveCornerIsNoRangeEndOfABufferAround)
{
    Piece({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});  // (10, 10) is concave
    SelectOnlyPiece(0, 0);
    CEditPatternDialog dialog(nullptr);
    Run<CEditPatternDialog>(dialog, [&](CEditPatternDialog& d) {
        d.SendCommand(IdcPatternBuffer);
        d.SendCommand(IdcPatternAround);
        const platform::Rect frame = d.GetDlgItem(IdcPatternPreview)->GetWindowRect();
        const auto dbl = [&](double x, double y) {
            const platform::Point at = d.WorldToPreview(x, y);
            platform::MouseEvent e;
            e.kind = platform::MouseEvent::LDblClk;
            e.pt = {at.x + frame.left, at.y + frame.top};
            d.OnMouse(e);
        };
        // The corner is refused as the start of the range, which stays at -1, meaning none.
        dbl(10, 10);
        EXPECT_EQ(d.RangeStart(), -1);
        // (20, 0) is convex and is point 1 of the outline, so the same double click is accepted
        // there. This shows that the refusal above came from the corner and not from a missed
        // click.
        dbl(20, 0);
        EXPECT_EQ(d.RangeStart(), 1);
        d.SendCommand(platform::IDCANCEL);
    });
}

// Two copies of one piece lie on the marker and the second is selected. Cutting must use up that
// copy, leave the other in place, and ignore a seam that the edition does not offer.
TEST_F(PieceDialogsTest, CutTakesTheSelectedCopyOfTwoAndTheReducedEditionHasNoSeam)
{
    Marker().GarmentEdition = 0;
    PieceRecord* p = Piece(Rect(0, 0, 20, 10));
    const int a = PlacePiece(p, 10, 10);
    Marker().Pieces.count = 0;  // PlacePiece appended it again
    AppendPiece(p);
    // The second copy is built by hand from the same record, since PlacePiece would append the
    // piece to the table once more.
    PlacedItem second;
    second.piece = p;
    second.transform.dx = 50;
    second.transform.dy = 50;
    const int b = AppendPlacedItem(second);
    Marker().Items.items[static_cast<std::size_t>(b)].flags |= ItemSelected;
    // Items hold their own bounds, which have to be computed once the transforms are set. The minX
    // check at the end reads them.
    UpdateItemBounds(a, 0);
    UpdateItemBounds(b, 0);
    SelectOnlyPiece(0, 0);
    CEditPatternDialog dialog(nullptr);
    Run<CEditPatternDialog>(dialog, [&](CEditPatternDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IdcPatternSeam), "0");
        d.SendCommand(IdcPatternCut);
        EXPECT_FALSE(d.GetDlgItem(IdcPatternSeam)->IsWindowEnabled());
        // The field is disabled, but its text can still be set from code. This 2 must have no
        // effect on the cut.
        d.SetDlgItemText(IdcPatternSeam, "2");
        d.SendCommand(platform::IDOK);
    });
    MarkerState& m = Marker();
    // The original and its two halves make three pieces. The halves are in the table but not on
    // the marker, where one item remains.
    ASSERT_EQ(m.Pieces.count, 3);
    ASSERT_EQ(m.Items.count, 1);
    EXPECT_NEAR(m.Items.items[0].minX, 10.0, 1e-9);  // the unselected copy stays
    double x0, y0, x1, y1;
    GetPieceBounds(m.Pieces.handles[1], &x0, &y0, &x1, &y1);
    // With no line picked, the cut goes through the middle of the 20 wide piece, so the first half
    // ends at x = 10. A seam of 2 would have taken it to 12.
    EXPECT_NEAR(x1, 10.0, 1e-9);  // no seam
    // One of the two pieces ordered was cut up, so 2 becomes 1.
    EXPECT_EQ(p->quantity, 1);
}

// A picked point or edge as the user picks it: a double click (or a right click for a
// range's end) at a world point of the preview.
void PickAt(CEditPatternDialog& d, platform::MouseEvent::Kind kind, double x, double y)
{
    const platform::Point at = d.WorldToPreview(x, y);
    const platform::Rect frame = d.GetDlgItem(IdcPatternPreview)->GetWindowRect();
    platform::MouseEvent e;
    e.kind = kind;
    e.pt = {at.x + frame.left, at.y + frame.top};
    d.OnMouse(e);
}

TEST_F(PieceDialogsTest, EditorBuffersASideRangeAndOneEdge)
{
    PieceRecord* p = Piece(Rect(0, 0, 20, 10));
    SelectOnlyPiece(0, 0);
    CEditPatternDialog dialog(nullptr);
    Run<CEditPatternDialog>(dialog, [&](CEditPatternDialog& d) {
        // Up over the top edge, from its right corner to its left one.
        d.SendCommand(IdcPatternBuffer);
        d.SendCommand(IdcPatternUp);
        d.SetDlgItemText(IdcPatternBufferWidth, "2");
        // The order of the picks matters: a double click sets the start of the range, and the
        // right click that follows sets its end.
        PickAt(d, platform::MouseEvent::LDblClk, 20, 10);
        PickAt(d, platform::MouseEvent::RDown, 0, 10);
        EXPECT_EQ(d.RangeStart(), 2);
        EXPECT_EQ(d.RangeEnd(), 3);
        d.SendCommand(platform::IDOK);
        double x0, y0, x1, y1;
        GetPieceBounds(p, &x0, &y0, &x1, &y1);
        // The top moves from 10 to 10 + 2 = 12 and the bottom stays at 0, so the buffer went on
        // one side and not all around.
        EXPECT_NEAR(y1, 12.0, 1e-9);
        EXPECT_NEAR(y0, 0.0, 1e-9);
        // Special: the right edge alone, 1 further out.
        d.SendCommand(IdcPatternBuffer);
        d.SendCommand(IdcPatternSpecial);
        d.SetDlgItemText(IdcPatternBufferWidth, "1");
        PickAt(d, platform::MouseEvent::LDblClk, 20, 5);
        // The first buffering may have added points, so the right edge's index is not fixed; the
        // test asks just that some edge was picked.
        ASSERT_GE(d.SelectedIndex(), 0);
        d.SendCommand(platform::IDOK);
        GetPieceBounds(p, &x0, &y0, &x1, &y1);
        // The second buffer builds on the first in the same dialog: the right side moves from 20
        // to 20 + 1 = 21.
        EXPECT_NEAR(x1, 21.0, 1e-9);
        d.SendCommand(platform::IDCANCEL);
    });
}

TEST_F(PieceDialogsTest, EditorDeletesAndMovesPoints)
{
    // A square with a peak: (5, 14) is point 3, and without it the four corners remain.
    PieceRecord* p = Piece({{0, 0}, {10, 0}, {10, 10}, {5, 14}, {0, 10}});
    SelectOnlyPiece(0, 0);
    CEditPatternDialog dialog(nullptr);
    Run<CEditPatternDialog>(dialog, [&](CEditPatternDialog& d) {
        d.SendCommand(IdcPatternDelPoint);
        PickAt(d, platform::MouseEvent::LDblClk, 5, 14);
        EXPECT_EQ(d.SelectedIndex(), 3);
        d.SendCommand(platform::IDOK);
        EXPECT_EQ(p->pointCount, 4);
        // Deleting a point changes the buffer code as well, to 400, so the piece no longer counts
        // as having its original outline.
        EXPECT_EQ(p->bufferCode, 400);
        // Move Point: the corner (10, 10) dragged to (12, 11).
        d.SendCommand(IdcPatternMovePoint);
        const platform::Rect frame = d.GetDlgItem(IdcPatternPreview)->GetWindowRect();
        // Two moves with the left button held: the first, at the corner, picks the point, and the
        // second carries it to the new place. A single move to (12, 11) would find no point to
        // drag.
        for (const InterfacePoint& at : {InterfacePoint{10, 10}, InterfacePoint{12, 11}}) {
            const platform::Point pt = d.WorldToPreview(at.x, at.y);
            platform::MouseEvent e;
            e.kind = platform::MouseEvent::Move;
            e.flags = platform::MK_LBUTTON;
            e.pt = {pt.x + frame.left, pt.y + frame.top};
            d.OnMouse(e);
        }
        EXPECT_EQ(d.SelectedIndex(), 2);
        d.SendCommand(platform::IDOK);
        // The tolerance is wide because the target went through preview pixels and back, which
        // rounds it.
        EXPECT_NEAR(p->points[2].x, 12.0, 0.2);
        EXPECT_NEAR(p->points[2].y, 11.0, 0.2);
        d.SendCommand(platform::IDCANCEL);
    });
}

TEST_F(PieceDialogsTest, EditorTurnsAndFlipsThePieceWithItsInternalsOnce)
{
    PieceRecord* p = Piece({{0, 0}, {20, 0}, {20, 10}, {5, 10}});
    AddInternal(p, InternalLine, 2, 2, 6, 2);
    SelectOnlyPiece(0, 0);
    CEditPatternDialog dialog(nullptr);
    Run<CEditPatternDialog>(dialog, [&](CEditPatternDialog& d) {
        ASSERT_NE(p->netOutline, nullptr);
        // The piece and its net outline point to one list of internals. Code that turns both
        // outlines must turn this list a single time.
        ASSERT_EQ(p->netOutline->internals, p->internals);
        d.SendCommand(IdcPatternFlip);
        d.SendCommand(IdcPatternVertical);
        d.SendCommand(platform::IDOK);
        // About x = 10: the line from (2, 2) lies at x = 18 now, in the piece and its net
        // outline alike (one list, flipped once).
        EXPECT_NEAR(p->internals->at(0).x, 18.0, 1e-9);
        EXPECT_NEAR(p->netOutline->internals->at(0).x, 18.0, 1e-9);
        double x0, y0, x1, y1;
        GetPieceBounds(p->netOutline, &x0, &y0, &x1, &y1);
        // The net outline itself is flipped as well, about the same axis, so it still runs from 0
        // to 20.
        EXPECT_NEAR(x0, 0.0, 1e-9);
        EXPECT_NEAR(x1, 20.0, 1e-9);
        d.SendCommand(IdcPatternRotate);
        d.SetDlgItemText(IdcPatternAngle, "90");
        d.SendCommand(platform::IDOK);
        GetPieceBounds(p, &x0, &y0, &x1, &y1);
        // A quarter turn swaps the sides of the 20 by 10 piece. Sizes are compared and not
        // positions, since the turn may shift the piece.
        EXPECT_NEAR(x1 - x0, 10.0, 1e-6);
        EXPECT_NEAR(y1 - y0, 20.0, 1e-6);
        d.SendCommand(platform::IDCANCEL);
    });
}

// ---------------------------------------------------------------- global piece information

TEST_F(PieceDialogsTest, GlobalInfoScopesAndItsNoOps)
{
    // Two sizes give the set list its two lines. Pieces A and G belong to the first and B to the
    // second, and G is a composite that has A as its component.
    AddStyle("Shirt", 2);
    PieceRecord* a = Piece(Rect(0, 0, 10, 10), "A");
    PieceRecord* b = Piece(Rect(0, 0, 10, 10), "B");
    b->sizeIndex = 1;
    PieceRecord* group = Piece(Rect(0, 0, 10, 10), "G");
    group->components = new ComponentBlock(1);
    (*group->components)[0].piece = a;
    group->componentCount = 1;
    a->selected = 1;  // one selected: the selected-only box stays off
    CGlobalInfoDlg dialog(nullptr);
    Run<CGlobalInfoDlg>(dialog, [&](CGlobalInfoDlg& d) {
        EXPECT_FALSE(d.GetDlgItem(IdcGlobalSelectedOnly)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItem(IdcGlobalSetList)->GetCount(), 2);
        // The set list: net area over all plies in m2 and its weight.
        d.SetDlgItemText(IdcGlobalWeightPerArea, "2");
        d.SendCommand(IdcGlobalRecalc);
        char line[128];
        // Piece A covers 100 cm2, or 0.01 m2, and with quantity 2 that is 0.02; at a weight of 2
        // per area it comes to 0.04. The composite is of the same size and quantity but is not
        // added, or the area would be larger.
        std::snprintf(line, sizeof line, "%-18s %9.4f %12.4f", StyleSizeLabel(0, 0).c_str(), 0.02, 0.04);
        EXPECT_EQ(d.GetDlgItem(IdcGlobalSetList)->GetItemText(0), line);
        // Size only without a chosen set: the message, nothing applied.
        d.CheckDlgButton(IdcGlobalSizeOnly, platform::BST_CHECKED);
        d.SetDlgItemText(IdcGlobalQuantity, "7");
        d.SendCommand(IdcGlobalQuantityApply);
        EXPECT_EQ(sink.questions.back(), "Must select a set");
        EXPECT_EQ(a->quantity, 2);
        // The second set holds B alone, so B gets the 7 while A keeps its 2.
        d.GetDlgItem(IdcGlobalSetList)->SetCurSel(1);
        d.SendCommand(IdcGlobalQuantityApply);
        EXPECT_EQ(a->quantity, 2);
        EXPECT_EQ(b->quantity, 7);
        d.CheckDlgButton(IdcGlobalSizeOnly, platform::BST_UNCHECKED);
        // Any for all: the composite gets 4-way.
        d.SendCommand(IdcGlobalAnyWay);
        d.SendCommand(IdcGlobalRotationApply);
        EXPECT_EQ(a->rotationAllowance, 15);
        EXPECT_EQ(group->rotationAllowance, 3);
        // Scale 1.0005 and 0 change nothing.
        Marker().MarkerModified = 0;
        d.SetDlgItemText(IdcGlobalScaleX, "1.0005");
        d.SetDlgItemText(IdcGlobalScaleY, "0");
        d.SendCommand(IdcGlobalScaleApply);
        EXPECT_EQ(Marker().MarkerModified, 0);
        // The area is compared as well, in case the piece was scaled without the flag being set.
        EXPECT_NEAR(std::fabs(a->area), 100.0, 1e-9);
        d.SendCommand(platform::IDCANCEL);
    });
}

// The net outline shares its piece's description: a new description reaches both, and
// the old block is freed once.
TEST_F(PieceDialogsTest, ANewDescriptionReachesTheNetOutlineToo)
{
    PieceRecord* p = Piece(Rect(0, 0, 10, 10));
    p->description = new TextBlock("old");
    PieceBuffers().BufferFromNetOutline = 1;
    // Buffering creates the net outline, which takes over the pointer to the description and not a
    // copy of the text.
    ASSERT_EQ(BufferPiece(p, 1.0, DirAround, -1, -1, 0), 1);
    ASSERT_NE(p->netOutline, nullptr);
    ASSERT_EQ(p->netOutline->description, p->description);
    CGlobalInfoDlg dialog(nullptr);
    Run<CGlobalInfoDlg>(dialog, [](CGlobalInfoDlg& d) {
        d.SetDlgItemText(IdcGlobalDescription, "new text");
        d.SendCommand(IdcGlobalNamesApply);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_NE(p->description, nullptr);
    EXPECT_EQ(*p->description, "new text");
    // The pointers are compared, not the texts: a separate copy with the same words would break
    // the sharing, and a pointer left at the old block would dangle.
    EXPECT_EQ(p->netOutline->description, p->description);
}

TEST_F(PieceDialogsTest, GlobalBufferAsksWhenPiecesArePlacedAndNoLeavesThem)
{
    PieceRecord* p = Piece(Rect(0, 0, 10, 10));
    // PlacePiece appends the piece itself, so the table is emptied first; otherwise the piece
    // would be in it twice.
    Marker().Pieces.count = 0;
    PlacePiece(p, 20, 20);
    CGlobalInfoDlg dialog(nullptr);
    // The answer has to be set before the dialog runs, as the sink replies at the moment the
    // question comes up. The handler changes it to Yes later to take the other path.
    sink.answer = platform::IDNO;
    Run<CGlobalInfoDlg>(dialog, [&](CGlobalInfoDlg& d) {
        d.SetDlgItemText(IdcGlobalBuffer, "1");
        d.SendCommand(IdcGlobalBufferApply);
        EXPECT_EQ(sink.questions.back(), "Piece already on the Marker. Perform buffering ?");
        // Code 100 is that of a piece without a buffer, so No has left it untouched. After Yes the
        // code is 200.
        EXPECT_EQ(p->bufferCode, 100);
        sink.answer = platform::IDYES;
        d.SendCommand(IdcGlobalBufferApply);
        EXPECT_EQ(p->bufferCode, 200);
        EXPECT_NEAR(p->bufferSize, 1.0, 1e-9);
        // Around with 0 takes the buffer away again; a side with 0 does nothing.
        d.SetDlgItemText(IdcGlobalBuffer, "0");
        d.SendCommand(IdcGlobalUp);
        // The number of questions is kept to show that a side buffer of 0 is dropped before the
        // user is asked, not after.
        const std::size_t asked = sink.questions.size();
        d.SendCommand(IdcGlobalBufferApply);
        EXPECT_EQ(sink.questions.size(), asked);
        d.SendCommand(IdcGlobalAround);
        d.SendCommand(IdcGlobalBufferApply);
        // Taking the buffer away brings back the 10 by 10 outline. The answer is still Yes from
        // above, so a question would not stop it.
        EXPECT_NEAR(std::fabs(p->area), 100.0, 1e-6);
        d.SendCommand(platform::IDCANCEL);
    });
}

// ---------------------------------------------------------------- piece information

TEST_F(PieceDialogsTest, PieceInformationAsksAboutOddAndEvenQuantities)
{
    PieceRecord* p = Piece(Rect(0, 0, 10, 10));
    SelectOnlyPiece(0, 0);
    CPartDialog dialog;
    // This dialog is created hidden and driven directly, without DoModal, so OnInitDialog is
    // called by hand and no handler is queued. It takes several OKs in a row and has to be
    // destroyed at the end.
    ASSERT_TRUE(dialog.CreateHidden(nullptr));
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.PieceIndex(), 0);
    // An odd quantity is questioned when opposite pieces are wanted, and an even one when the
    // piece has an orientation but no opposite. Zero raises no question. It comes last because it
    // is the case that writes the quantity; the two before it rely on the piece still having 2.
    const struct {
        const char* quantity;
        int orient, opposite;
        const char* question;
    } cases[] = {
        {"3", IdcInfoOrientNone, IdcInfoOppositeUpDown, "Odd quantity"},
        {"4", IdcInfoOrientLeft, IdcInfoOppositeNone, "Even quantity"},
        {"0", IdcInfoOrientLeft, IdcInfoOppositeUpDown, nullptr},
    };
    for (const auto& c : cases) {
        sink.questions.clear();
        // Cancel is the answer in the third case too. The 0 is stored all the same, which confirms
        // that nothing was asked.
        sink.answer = platform::IDCANCEL;
        dialog.SetDlgItemText(IdcInfoQuantity, c.quantity);
        dialog.SendCommand(c.orient);
        dialog.SendCommand(c.opposite);
        dialog.SendCommand(platform::IDOK);
        if (c.question != nullptr) {
            ASSERT_EQ(sink.questions.size(), 1u) << c.quantity;
            EXPECT_NE(sink.questions[0].find(c.question), std::string::npos);
            EXPECT_EQ(p->quantity, 2);  // Cancel leaves the piece
        } else {
            EXPECT_TRUE(sink.questions.empty());
            EXPECT_EQ(p->quantity, 0);
        }
    }
    dialog.DestroyWindow();
}

TEST_F(PieceDialogsTest, PieceInformationRules)
{
    PieceRecord* p = Piece(Rect(0, 0, 10, 10));
    // An allowance of 7 is shown as 2-way at first, but as 4-way once the edition is 0. The same
    // stored value therefore picks a different button depending on the edition.
    p->rotationAllowance = 7;
    SelectOnlyPiece(0, 0);
    CPartDialog dialog;
    ASSERT_TRUE(dialog.CreateHidden(nullptr));
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.IsDlgButtonChecked(IdcInfoTwoWay), platform::BST_CHECKED);
    Marker().GarmentEdition = 0;
    // Called again so that the dialog reads the piece anew under the changed edition.
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.IsDlgButtonChecked(IdcInfoFourWay), platform::BST_CHECKED);
    dialog.SetDlgItemText(IdcInfoMaterial, "0");
    dialog.SendCommand(platform::IDOK);
    // A material of "0" means no material and is stored as empty text.
    EXPECT_STREQ(p->material, "");
    // OK stores what the buttons show and not what was loaded: 4-way is 3, so the 7 is replaced
    // although the user changed nothing there.
    EXPECT_EQ(p->rotationAllowance, 3);
    // A block is always stored locked.
    p->isBlock = 1;
    dialog.OnInitDialog();
    // The user's choice is overruled for a block: the box is cleared, yet OK stores the piece as
    // locked.
    dialog.CheckDlgButton(IdcInfoLocked, platform::BST_UNCHECKED);
    dialog.SendCommand(platform::IDOK);
    EXPECT_EQ(p->locked, 1);
    dialog.DestroyWindow();
}

TEST_F(PieceDialogsTest, PieceInformationBuffersOnlyWhenTheBufferChanges)
{
    PieceRecord* p = Piece(Rect(0, 0, 10, 10));
    SelectOnlyPiece(0, 0);
    CPartDialog dialog;
    ASSERT_TRUE(dialog.CreateHidden(nullptr));
    dialog.OnInitDialog();
    // Up with size 0 on an unbuffered piece: no buffer.
    dialog.SetDlgItemText(IdcInfoBuffer, "0");
    // The direction alone has changed, with the size still 0. That is not enough to start
    // buffering, and the code stays at 100.
    dialog.SendCommand(IdcInfoUp);
    dialog.SendCommand(platform::IDOK);
    EXPECT_EQ(p->bufferCode, 100);
    // Around 1: buffered; Around 0 again: the buffer goes (the size differs).
    dialog.SendCommand(IdcInfoAround);
    dialog.SetDlgItemText(IdcInfoBuffer, "1");
    dialog.SendCommand(platform::IDOK);
    EXPECT_EQ(p->bufferCode, 200);
    // A buffer of 1 on each side makes the square 12 by 12, about 144 in area. The loose limit of
    // 120 holds whether the corners come out square or rounded.
    EXPECT_GT(std::fabs(p->area), 120.0);
    dialog.SetDlgItemText(IdcInfoBuffer, "0");
    dialog.SendCommand(platform::IDOK);
    // Around is still chosen from the step before, so it is the size going from 1 to 0 that
    // triggers the change and restores the area of 100.
    EXPECT_NEAR(std::fabs(p->area), 100.0, 1e-6);
    dialog.DestroyWindow();
}

TEST_F(PieceDialogsTest, GlobalInfoTextSizes)
{
    PieceRecord* p = Piece(Rect(0, 0, 10, 10));
    // The text starts at size 5, above the maximum of 2 applied below, so clamping has something
    // to change.
    AddInternal(p, InternalText, 2, 2, 0, 0, 5.0).text = new TextBlock("big");
    // A known default is written beforehand. It differs from the 2 applied below, so an unwanted
    // write of the defaults would show up.
    platform::WriteProfileString("velmora.ini", "Laymor", "MaxSpecText", "3.0000");
    CGlobalInfoDlg dialog(nullptr);
    Run<CGlobalInfoDlg>(dialog, [](CGlobalInfoDlg& d) {
        // Labels: a minimum above the maximum is lowered to it.
        d.SetDlgItemText(IdcGlobalLabelMin, "5");
        d.SetDlgItemText(IdcGlobalLabelMax, "2");
        d.SendCommand(IdcGlobalLabelApply);
        EXPECT_EQ(d.GetDlgItemText(IdcGlobalLabelMin), "2");
        // Internal texts without "Set to default": the texts clamped, the defaults kept.
        d.SetDlgItemText(IdcGlobalTextMin, "1");
        d.SetDlgItemText(IdcGlobalTextMax, "2");
        d.SendCommand(IdcGlobalTextApply);
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_DOUBLE_EQ(Marker().LabelTextMin, 2.0);
    // The label sizes also go to the profile, and again the lowered minimum is stored, not the 5
    // that was typed.
    EXPECT_EQ(platform::GetProfileString("velmora.ini", "Laymor", "MinText", ""), "2.0000");
    EXPECT_NEAR(p->internals->at(0).size, 2.0, 1e-9);
    EXPECT_EQ(platform::GetProfileString("velmora.ini", "Laymor", "MaxSpecText", ""), "3.0000");
}

// An applied material joins the user's list of materials, which the next dialog offers.
TEST_F(PieceDialogsTest, AppliedNamesJoinTheUsersLists)
{
    PieceRecord* p = Piece(Rect(0, 0, 10, 10));
    {
        // The inner block destroys the first dialog before the second is made. The name must
        // therefore come from a list kept outside the dialog.
        CGlobalInfoDlg dialog(nullptr);
        Run<CGlobalInfoDlg>(dialog, [](CGlobalInfoDlg& d) {
            d.SetDlgItemText(IdcGlobalMaterial, "Denim");
            d.SendCommand(IdcGlobalMaterialApply);
            d.SendCommand(platform::IDCANCEL);
        });
    }
    EXPECT_STREQ(p->material, "Denim");
    CGlobalInfoDlg again(nullptr);
    Run<CGlobalInfoDlg>(again, [](CGlobalInfoDlg& d) {
        // A start of -1 searches the list from its beginning, and CB_ERR is the result when
        // nothing matches.
        EXPECT_NE(d.GetDlgItem(IdcGlobalMaterial)->FindStringExact(-1, "Denim"), platform::CB_ERR);
        d.SendCommand(platform::IDCANCEL);
    });
}

// ---------------------------------------------------------------- all sizes

TEST_F(PieceDialogsTest, AllSizesWritesEveryRecordOfThePieceNumber)
{
    // Both "Front" pieces keep the default piece number and differ in size, while "Pocket" gets
    // number 1. Selecting the small one must therefore reach the large one and leave the pocket
    // alone.
    AddStyle("Shirt", 2);
    PieceRecord* small = Piece(Rect(0, 0, 10, 10), "Front");
    PieceRecord* large = Piece(Rect(0, 0, 12, 12), "Front");
    large->sizeIndex = 1;
    PieceRecord* other = Piece(Rect(0, 0, 5, 5), "Pocket");
    other->pieceNumber = 1;
    SelectOnlyPiece(0, 0);
    CAllSizesDialog dialog;
    ASSERT_TRUE(dialog.CreateHidden(nullptr));
    dialog.OnInitDialog();
    // The field opens empty even though the selected piece has quantity 2, so an apply without
    // typing cannot spread that 2 to the other sizes.
    EXPECT_EQ(dialog.GetDlgItemText(IdcSizesQuantity), "");
    // An empty quantity stays empty and changes nothing; 0 is a quantity.
    dialog.SendCommand(IdcSizesQuantityApply);
    EXPECT_EQ(small->quantity, 2);
    dialog.SetDlgItemText(IdcSizesQuantity, "0");
    dialog.SendCommand(IdcSizesQuantityApply);
    EXPECT_EQ(small->quantity, 0);
    EXPECT_EQ(large->quantity, 0);
    EXPECT_EQ(other->quantity, 2);
    // Min. text size 5 with max. 2 stores both as 2; 0.05 is ignored.
    dialog.SetDlgItemText(IdcSizesLabelMin, "5");
    dialog.SetDlgItemText(IdcSizesLabelMax, "2");
    // The minimum gives way to the maximum here, as in the global dialog: 5 against 2 becomes 2
    // and 2.
    dialog.SendCommand(IdcSizesLabelApply);
    EXPECT_DOUBLE_EQ(Marker().LabelTextMin, 2.0);
    EXPECT_DOUBLE_EQ(Marker().LabelTextMax, 2.0);
    dialog.SetDlgItemText(IdcSizesLabelMax, "0.05");
    dialog.SendCommand(IdcSizesLabelApply);
    EXPECT_DOUBLE_EQ(Marker().LabelTextMax, 2.0);
    // Buffer Up with 0 does nothing.
    dialog.SetDlgItemText(IdcSizesBuffer, "0");
    dialog.SendCommand(IdcSizesUp);
    dialog.SendCommand(IdcSizesBufferApply);
    EXPECT_EQ(small->bufferCode, 100);
    dialog.SendCommand(IdcSizesAnyWay);
    dialog.SendCommand(IdcSizesRotationApply);
    EXPECT_EQ(small->rotationAllowance, 15);
    EXPECT_EQ(large->rotationAllowance, 15);
    // The pocket still has the allowance it was made with, so this apply also went by piece
    // number.
    EXPECT_EQ(other->rotationAllowance, 1);
    dialog.DestroyWindow();
}

// ---------------------------------------------------------------- global change of internals

class GlobalChangeTest : public PieceDialogsTest {
protected:
    // One call the dialog made for a piece. The codes are copied, so they can still be checked
    // after the dialog has filled in new ones.
    struct Call {
        PieceRecord* piece;
        GlobalChangeCodes codes;
    };
    std::vector<Call> calls;
    // Gives the dialog a function that notes its arguments and returns 1 in place of changing
    // internals. The tests can then check which pieces are visited, in what order and with which
    // codes. It captures the fixture, which outlives the dialog.
    GlobalChangeOnePiece Recorder()
    {
        return [this](PieceRecord* p, const GlobalChangeCodes& c) {
            calls.push_back({p, c});
            return 1;
        };
    }
    bool Enabled(platform::Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
    void Click(platform::Dialog& d, int id) { d.SendCommand(id); }
    void Tick(platform::Dialog& d, int id, bool on)
    {
        // Setting the check mark from code does not notify the dialog, so the command is sent as
        // well; without it the rules that enable other controls would not run.
        d.CheckDlgButton(id, on ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        d.SendCommand(id);
    }
};

TEST_F(GlobalChangeTest, ClassRulesEnableAndResetTheColumns)
{
    Piece(Rect(0, 0, 10, 10));
    CGlobalChangeDialog dialog(nullptr, Recorder());
    Run<CGlobalChangeDialog>(dialog, [&](CGlobalChangeDialog& d) {
        // A single piece: neither scope but All.
        EXPECT_FALSE(Enabled(d, IdcChangeAllSizes));
        EXPECT_FALSE(Enabled(d, IdcChangeSelected));
        // The dialog opens on notches, whose tools include the punch but not the drill.
        EXPECT_EQ(d.ClassLetter(), 'N');
        EXPECT_TRUE(Enabled(d, IdcCurPunch));
        EXPECT_FALSE(Enabled(d, IdcCurDrill));
        EXPECT_FALSE(Enabled(d, IdcNewToLine));
        // Convert to Line only while the current kind is I; another kind takes it back.
        Click(d, 4331);
        EXPECT_TRUE(Enabled(d, IdcNewToLine));
        Click(d, IdcNewToLine);
        Click(d, IdcCurT);
        EXPECT_FALSE(Enabled(d, IdcNewToLine));
        EXPECT_TRUE(IsChecked(d, IdcNewKindNoChange));
        // New kind I disables the width, T enables it again (sizes set).
        Tick(d, IdcSetSizes, true);
        Click(d, IdcNewI);
        EXPECT_FALSE(Enabled(d, IdcWidth));
        Click(d, IdcNewT);
        EXPECT_TRUE(Enabled(d, IdcWidth));
        // Picks something other than the default, so that the reset on changing the class has a
        // choice to undo.
        Click(d, IdcNewCut);
        // Buttons: the columns reset; drills and Convert to Circle, no punch, no kinds.
        Click(d, IdcChangeButtons);
        EXPECT_TRUE(IsChecked(d, IdcNewNoChange));
        EXPECT_TRUE(IsChecked(d, IdcCurAll));
        EXPECT_TRUE(IsChecked(d, IdcNewKindNoChange));
        EXPECT_TRUE(Enabled(d, IdcCurDrill));
        EXPECT_FALSE(Enabled(d, IdcCurPunch));
        EXPECT_TRUE(Enabled(d, IdcNewToCircle));
        EXPECT_FALSE(Enabled(d, IdcCurT));
        EXPECT_FALSE(Enabled(d, IdcChangeExternal));
        // The depth field is filled with the default radius for buttons, in the user's unit, when
        // the class changes.
        EXPECT_EQ(d.GetDlgItemText(IdcDepth), MeasureText(Marker().DefaultButtonRadius, 1));
        Click(d, IdcChangeContours);
        EXPECT_TRUE(Enabled(d, IdcCurSew));
        EXPECT_FALSE(Enabled(d, IdcSetSizes));
        d.SendCommand(platform::IDCANCEL);
    });
    // The dialog was left without an OK, so changing the choices alone must not have called the
    // function.
    EXPECT_TRUE(calls.empty());
}

// Three OKs in one dialog: one with nothing to do, one for the sizes of the selected piece, and
// one for all pieces.
TEST_F(GlobalChangeTest, ApplyPassesTheCodesForTheChosenPieces)
{
    AddStyle("Shirt", 2);
    PieceRecord* a = Piece(Rect(0, 0, 10, 10), "A");
    PieceRecord* b = Piece(Rect(0, 0, 12, 12), "A");
    b->sizeIndex = 1;
    PieceRecord* c = Piece(Rect(0, 0, 5, 5), "C");
    c->pieceNumber = 1;
    SelectOnlyPiece(0, 0);
    CGlobalChangeDialog dialog(nullptr, Recorder());
    Run<CGlobalChangeDialog>(dialog, [&](CGlobalChangeDialog& d) {
        // Available here, unlike with a single piece, because B shares the piece number of the
        // selected A and differs in size.
        EXPECT_TRUE(Enabled(d, IdcChangeAllSizes));
        // Nothing to change: nothing happens, the marker stays unmodified.
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(Marker().MarkerModified, 0);
        // Circles with depth 0: sizes are unchecked, the new mode goes through.
        Click(d, IdcChangeCircles);
        Tick(d, IdcSetSizes, true);
        // A circle of depth 0 is not a size, so OK clears the sizes box instead of refusing the
        // whole change. The drawing mode chosen next still reaches the pieces.
        d.SetDlgItemText(IdcDepth, "0");
        Click(d, IdcNewDraw);
        Click(d, IdcChangeAllSizes);
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(IsChecked(d, IdcSetSizes));
        // Both sizes of the selected piece are visited in table order, and C with its other number
        // is left out. The ASSERT guards the indexing below.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].piece, a);
        EXPECT_EQ(calls[1].piece, b);
        EXPECT_EQ(calls[0].codes.internalsClass, 2);
        EXPECT_EQ(calls[0].codes.newOperation, 1);
        EXPECT_EQ(calls[0].codes.setSizes, 0);
        // No current tool was picked after the class changed, and that arrives as -2.
        EXPECT_EQ(calls[0].codes.toolFilter, -2);
        EXPECT_EQ(Marker().MarkerModified, 1);
        // Internal notches of kind V to I, cut after the piece, an angle of 90 degrees.
        calls.clear();
        Click(d, IdcChangeNotches);
        // The internal scope changes the class code: notches limited to internals arrive as 6.
        Click(d, IdcChangeInternal);
        Click(d, 4330);
        Click(d, IdcNewI);
        Click(d, IdcNewAfter);
        Tick(d, IdcSetAngle, true);
        d.SetDlgItemText(IdcAngle, "90");
        Click(d, IdcChangeAll);
        d.SendCommand(platform::IDOK);
        // The scope is now all pieces, so C is visited too, as the last one in the table.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[2].piece, c);
        const GlobalChangeCodes& k = calls[0].codes;
        EXPECT_EQ(k.internalsClass, 6);
        EXPECT_EQ(k.kindFilter, 11);
        EXPECT_EQ(k.newKind, 12);
        EXPECT_EQ(k.newTime, 3);
        EXPECT_EQ(k.setAngle, 1);
        // The angle is typed in degrees but passed in radians: 90 becomes pi / 2.
        EXPECT_NEAR(k.angle, 3.14159265358979 / 2, 1e-9);
        // No width was typed, so the default notch width is passed.
        EXPECT_NEAR(k.width, Marker().DefaultNotchWidth, 1e-9);
        d.SendCommand(platform::IDCANCEL);
    });
}

}  // namespace
}  // namespace laymortest
