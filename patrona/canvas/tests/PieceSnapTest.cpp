// Picking and snapping over two overlapping boxes on a board showing 0..100 (0.5 per pixel):
// where a click lands after the point, intersection and line snaps, and which piece a
// click means.
#include <gtest/gtest.h>

#include <numbers>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/ArcSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/piece/ModelHooks.h"
#include "misc/Point.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/StatusPanes.h"
#include "patrona/testing/HeardChanges.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/PatronaTest.h"

namespace {

// Two boxes share the area from (30, 20) to (40, 40), so a position can be near both contours,
// inside both pieces or in one alone. The board supplies the pixel scale and takes the mouse and
// key events; the snap functions are called directly.
class PieceSnapTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        InstallBoardHooks();
        m_board = std::make_unique<CBoard>();
        ASSERT_TRUE(m_board->Create({0, 0, 240, 240}, nullptr));
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 100, 100, 1);
        m_a = AddBoxPiece(10, 10, 40, 40);  // index 0
        m_b = AddBoxPiece(30, 20, 60, 50);  // index 1; crosses A at (40, 20) and (30, 40)
        // A loaded design has its bounds computed; the point pick rejects by them.
        m_a->RecalcBounds(0);
        m_b->RecalcBounds(0);
        // Piece A is current unless a test says otherwise. The piece lock, the skipping of the
        // current piece and the picking rules all start from this.
        SetCurrentPieceIndex(0);
    }
    void TearDown() override
    {
        m_board.reset();
        PatronaTest::TearDown();
    }
    // Drives the board as real input would. The position matters beyond the event itself: a later
    // Ctrl+Tab acts on the piece under the last cursor position.
    void Mouse(platform::MouseEvent::Kind kind, double x, double y)
    {
        platform::MouseEvent e;
        e.kind = kind;
        e.pt = {BoardViewState().ViewTransform.WorldToDeviceX(x),
                BoardViewState().ViewTransform.WorldToDeviceY(y)};
        m_board->OnMouse(e);
    }
    void Key(int vk, unsigned flags)
    {
        platform::KeyEvent e;
        e.vk = vk;
        e.flags = flags;
        m_board->OnKey(e);
    }

    // An internal line (x1, y1)-(x2, y2) followed by a circle round (cx, cy): the
    // piece's internal elements.
    static void GiveALineAndACircle(Celement& piece, double x1, double y1, double x2, double y2, double cx,
                                    double cy, double r, CspLine*& line, CspCircle*& circle)
    {
        // Fills the first entry only, which is the base value of a graded coordinate.
        auto base = [](double v) {
            CGradedValueArray t;
            t[0] = v;
            return t;
        };
        line = new CspLine(base(x1), base(y1), base(x2), base(y2), nullptr, 10001, "", -1, "");
        const double xs[] = {cx}, ys[] = {cy};
        circle = new CspCircle(xs, ys, r, 1, nullptr, 10001, "", -1, "");
        // The elements form a chain: the circle hangs behind the line and the piece gets the line
        // as its head. Without this link the piece would not reach the circle.
        circle->InsertAfter(line);
        piece.SetFirstSpecial(line);
    }

    std::unique_ptr<CBoard> m_board;
    Celement* m_a = nullptr;
    Celement* m_b = nullptr;
};

// The tolerance is a diagonal because both axes may be off by SnapPixels. At 0.5 per pixel and 5
// pixels this is the root of 2.5 squared twice, about 3.54.
TEST_F(PieceSnapTest, TheToleranceIsTheDiagonalOfSnapPixels)
{
    const double unit =
        BoardViewState().ViewTransform.DeviceToWorldX(1) - BoardViewState().ViewTransform.DeviceToWorldX(0);
    // The expected values are multiples of this unit, and a zero unit would make the comparisons
    // pass without proving anything.
    ASSERT_GT(unit, 0.0);
    EXPECT_NEAR(SnapTolerance(), std::hypot(5 * unit, 5 * unit), 1e-9);
    // The hook sets the reach in pixels and replaces the default of 5; 500 is cut down to 100.
    ModelHooks().PickMarginPixels = [] { return 500; };  // at most 100
    EXPECT_NEAR(PixelsAlongX(SnapPixels()), 100 * unit, 1e-9);
}

// The snaps are tried in the order point, intersection, line, and the first hit decides. Ctrl
// (flag 8) drops the point snap. A result of 0 leaves the position as it was.
TEST_F(PieceSnapTest, AClickSnapsOntoAPointThenAnIntersectionThenALine)
{
    struct Case {
        const char* name;
        unsigned flags;
        int lines, intersections;
        double x, y;
        int snapped;
        double ex, ey;
    };
    // Worked distances: (40.8, 20.6) is 1.0 from the crossing (40, 20), 0.8 from A's right side
    // and 0.6 from B's bottom side, so with crossings off B's side wins and only y changes. (43,
    // 23) is about 4.24 from the crossing, beyond 3.54.
    const Case cases[] = {
        {"a corner of the current piece", 0, 1, 1, 10.5, 10.6, 1, 10, 10},
        {"a corner of another piece", 0, 1, 1, 59.4, 49.5, 1, 60, 50},
        // Equally near two sides of one contour: the earlier segment wins.
        {"Ctrl: no point snap, the first nearest line", 8, 1, 0, 10.5, 10.5, 1, 10, 10.5},
        {"Ctrl with both settings off: where it falls", 8, 0, 0, 10.5, 10.5, 0, 10.5, 10.5},
        {"near the crossing of the two contours", 0, 1, 1, 40.8, 20.6, 1, 40, 20},
        {"crossing off: the nearer of the two lines", 0, 1, 0, 40.8, 20.6, 1, 40.8, 20},
        {"crossing off, lines off: where it falls", 0, 0, 0, 40.8, 20.6, 0, 40.8, 20.6},
        {"beyond the tolerance of the crossing", 0, 0, 1, 43, 23, 0, 43, 23},
        {"empty board space", 0, 1, 1, 80, 80, 0, 80, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceSnapSettings().SnapToContoursLines = c.lines;
        PieceSnapSettings().SnapToContoursIntersections = c.intersections;
        // The snap writes its result into x and y, so each row works on copies.
        double x = c.x, y = c.y;
        EXPECT_EQ(SnapClickPoint(c.flags, x, y), c.snapped);
        EXPECT_NEAR(x, c.ex, 1e-9);
        EXPECT_NEAR(y, c.ey, 1e-9);
    }
}

// The piece argument works both ways: it goes in as the piece to search, with -1 or an index past
// the end for all of them, and comes out as the piece that was hit.
TEST_F(PieceSnapTest, LineSnapReportsPieceAndSegmentAndHonoursItsRange)
{
    struct Case {
        const char* name;
        int pieceIn, skip, includeCurrent;
        int snapped, pieceOut, segment;
        double ex;
    };
    // (41, 30): 1 from A's right side (segment 2), 11 from B's left side.
    const Case cases[] = {
        {"all pieces", -1, 0, 0, 1, 0, 2, 40},
        {"an index past the end means all", 7, 0, 0, 1, 0, 2, 40},
        {"only piece B: nothing within reach", 1, 0, 0, 0, 1, -1, 41},
        {"the current piece skipped", -1, 1, 0, 0, -1, -1, 41},
        {"skipped but included", -1, 1, 1, 1, 0, 2, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = 41, y = 30;
        int piece = c.pieceIn, segment = -1;
        EXPECT_EQ(
            SnapToContourLines(x, y, SnapTolerance(), &piece, &segment, nullptr, 0, c.skip, c.includeCurrent),
            c.snapped);
        // Piece and segment are compared for a hit only; in the other rows those two columns have
        // no effect.
        if (c.snapped) {
            EXPECT_EQ(piece, c.pieceOut);
            EXPECT_EQ(segment, c.segment);
        }
        EXPECT_NEAR(x, c.ex, 1e-9);
    }
    double x = 41, y = 30;
    // The same position snapped to A above. With no place to put the piece, segment or element,
    // the call reports no snap.
    EXPECT_EQ(SnapToContourLines(x, y, SnapTolerance(), nullptr, nullptr, nullptr, 0, 0, 0), 0);
}

// The limit is strict and holds for each axis alone: with a reach of 12 pixels, 11 off still snaps
// and 12 off does not.
TEST_F(PieceSnapTest, ABoardPointSnapsOntoAPieceOnlyWithinSnapPixelsOnBothAxes)
{
    // A wide pick reach, so that PickAt finds the corner farther than SnapPixels away.
    ModelHooks().PickMarginPixels = [] { return 12; };
    const int cx = BoardViewState().ViewTransform.WorldToDeviceX(10),
              cy = BoardViewState().ViewTransform.WorldToDeviceY(10);
    struct Case {
        const char* name;
        int dx, dy;
        int snapped;
    };
    const Case cases[] = {
        {"on the corner", 0, 0, 1},
        {"11 pixels off in x", 11, 0, 1},
        {"exactly 12 pixels off in x", 12, 0, 0},
        {"exactly 12 pixels off in y", 0, -12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int x = cx + c.dx, y = cy + c.dy;
        // World coordinates are filled by the pick, while the device position moves only on a
        // snap. A caller must therefore go by the return value and not by whether wx and wy were
        // set.
        double wx = 0, wy = 0;
        EXPECT_EQ(SnapDevicePointToPiece(x, y, *m_a, 0x80, &wx, &wy, 0), c.snapped);
        EXPECT_EQ(x, c.snapped ? cx : cx + c.dx);
        EXPECT_EQ(y, c.snapped ? cy : cy + c.dy);
        EXPECT_NEAR(wx, 10, 1e-9);  // what PickAt found, snapped or not
    }
}

// Both tests answer 0 for outside, 1 for inside and 2 for on the contour. They differ in reach and
// in sizes: half a unit off a side is outside for the first but on the contour for the second,
// whose radius is 1.
TEST_F(PieceSnapTest, HitTestsTellInsideFromOnTheContourOverTheShownSizes)
{
    struct Case {
        const char* name;
        double x, y;
        int shown;
        int contour, sizes;  // HitTestContour, HitTestPieceSizes with a radius of 1
    };
    const Case cases[] = {
        {"inside", 25, 25, 1, 1, 1},
        {"on a side", 40, 25, 1, 2, 2},
        // HitTestContour allows only Tolerance (1/30) off the contour.
        {"half a unit off a side", 40.5, 25, 1, 0, 2},
        {"outside, beyond the radius", 42, 25, 1, 0, 0},
        {"inside, the size hidden", 25, 25, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hiding the size affects HitTestPieceSizes alone, which then has no contour left to test
        // and answers 0. HitTestContour still answers 1.
        Design().SizeTable[0].enabled = c.shown;
        EXPECT_EQ(HitTestContour(c.x, c.y, *m_a), c.contour);
        EXPECT_EQ(HitTestPieceSizes(c.x, c.y, *m_a, 1.0, 1.0), c.sizes);
    }
    // The last row leaves the size hidden, so it is switched on again.
    Design().SizeTable[0].enabled = 1;
}

// Uses two positions that snap while B is on the board: one near its crossing with A, one near its
// corner (60, 50). Taking B off must remove both.
TEST_F(PieceSnapTest, PiecesOffTheBoardAreNoTargets)
{
    m_b->SetOnBoard(0);
    double x = 40.8, y = 20.6;
    EXPECT_EQ(SnapToContourIntersections(x, y, SnapTolerance(), 0, -1, nullptr, 0, 1), 0);
    x = 59.4, y = 49.5;
    Cpoint_type position(x, y);
    // Point kinds are not narrowed here, so the missing hit comes from B being off the board.
    EXPECT_EQ(SnapToPiecePoint(x, y, &position, 0xFF, nullptr, 0), 0);
}

// A click inside the current piece keeps it unless another contour is nearer. At (31, 30) B's left
// side is 1 away and A's right side 9, so B wins; at (35, 30) both are 5 away and A stays. The
// lock turns a click on B into -1.
TEST_F(PieceSnapTest, TheClickedPieceFollowsTheCurrentPieceRules)
{
    struct Case {
        const char* name;
        int current, lock;
        double x, y;
        int expected;
    };
    const Case cases[] = {
        {"no current piece, on a contour", -1, 0, 10, 20, -1},
        {"deep inside the current piece", 0, 0, 20, 30, 0},
        {"inside the current piece, another contour nearer", 0, 0, 31, 30, 1},
        {"inside the current piece, another contour farther", 0, 0, 35, 30, 0},
        {"on another piece only", 0, 0, 55, 45, 1},
        {"on another piece while locked", 0, 1, 55, 45, -1},
        {"on the current piece while locked", 0, 1, 20, 30, 0},
        {"empty board space", 0, 0, 80, 80, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are made anew for each row, since they are shared state and would carry
        // over from the row before.
        SetCurrentPieceIndex(c.current);
        ToolDispatchState().CurrentPieceOnly = c.lock;
        EXPECT_EQ(PickPieceAt(BoardViewState().ViewTransform.WorldToDeviceX(c.x),
                              BoardViewState().ViewTransform.WorldToDeviceY(c.y), 0),
                  c.expected);
    }
}

// The cursor is placed once and not moved again, so the same key gives a different result purely
// because F3 locked and then released the piece.
TEST_F(PieceSnapTest, CtrlTabOnTheBoardActivatesThePieceUnderTheCursorUnlessLocked)
{
    Mouse(platform::MouseEvent::Move, 55, 45);
    Key(VkF3, 0);  // lock onto A
    // The lock is checked before Ctrl+Tab; otherwise an unchanged current piece could also mean
    // that the key did nothing.
    ASSERT_EQ(ToolDispatchState().CurrentPieceOnly, 1);
    Key(VkTab, platform::MK_CONTROL);
    EXPECT_EQ(GetCurrentPieceIndex(), 0);
    Key(VkF3, 0);
    ASSERT_EQ(ToolDispatchState().CurrentPieceOnly, 0);
    Key(VkTab, platform::MK_CONTROL);
    EXPECT_EQ(GetCurrentPieceIndex(), 1);
}

TEST_F(PieceSnapTest, ActivatingAnotherPieceLeavesTheOldOneWithNothingSelected)
{
    // Set up before anything is activated, so that the changes of the whole test are counted.
    HeardChanges heard;
    m_a->GetPointAt(1)->SetSelected(1);
    // The piece under the cursor is current already: nothing changes.
    Mouse(platform::MouseEvent::Move, 20, 30);
    Key(VkTab, platform::MK_CONTROL);
    // Activating the piece that is already current tells nobody and keeps its selection, which a
    // repeated key press would otherwise lose.
    EXPECT_EQ(heard.Passes(kDesignPiecesBarChanged), 0);
    EXPECT_TRUE(m_a->GetPointAt(1)->IsSelected());
    Mouse(platform::MouseEvent::Move, 55, 45);
    Key(VkTab, platform::MK_CONTROL);
    EXPECT_EQ(GetCurrentPieceIndex(), 1);
    EXPECT_GT(heard.Passes(kDesignPiecesBarChanged), 0);
    EXPECT_FALSE(m_a->GetPointAt(1)->IsSelected());
    // An index of -1 is a valid request: it succeeds and leaves no piece current.
    EXPECT_EQ(ActivatePiece(-1, 0, 0, 0), 1);
    EXPECT_EQ(GetCurrentPieceIndex(), -1);
}

// Internal elements join the search only if the caller passes a place for the found element, which
// stays null when none is hit.
TEST_F(PieceSnapTest, InternalLinesAndCirclesAreLineTargetsOnlyWhenAsked)
{
    // A line from (15, 15) to (25, 15) and a circle of radius 5 round (20, 30) inside A; the
    // tolerance is 3.54.
    CspLine* line = nullptr;
    CspCircle* circle = nullptr;
    GiveALineAndACircle(*m_a, 15, 15, 25, 15, 20, 30, 5, line, circle);
    struct Case {
        const char* name;
        double x, y;
        bool elements;
        int snapped;
        double ex, ey;
        const Cspecial_list* element;
    };
    // (29, 15) is 4 past the line's end, so the line is not extended to meet it. (20, 36) is 6
    // from the centre and 1 from the circle, giving (20, 35). The centre itself is 5 from the
    // circle, beyond the tolerance.
    const Case cases[] = {
        {"near the line", 20, 16, true, 1, 20, 15, line},
        {"beyond the line's end", 29, 15, true, 0, 29, 15, nullptr},
        {"near the circle", 20, 36, true, 1, 20, 35, circle},
        {"at the circle's centre: nothing within reach", 20, 30, true, 0, 20, 30, nullptr},
        {"near the line, elements not asked for", 20, 16, false, 0, 20, 16, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = c.x, y = c.y;
        int piece = -1;
        Cspecial_list* element = nullptr;
        EXPECT_EQ(SnapToContourLines(x, y, SnapTolerance(), &piece, nullptr, c.elements ? &element : nullptr,
                                     0, 0, 1),
                  c.snapped);
        EXPECT_NEAR(x, c.ex, 1e-9);
        EXPECT_NEAR(y, c.ey, 1e-9);
        EXPECT_EQ(element, c.element);
    }
    double x = 20, y = 20, fx = 0, fy = 0;
    // From the centre each point of the circle is equally near, so the direction has to be fixed:
    // (20, 30) plus the radius 5 along x gives (25, 30).
    EXPECT_NEAR(NearestPointOnCircleSpecial(*circle, -1, 20, 30, &fx, &fy), 5.0, 1e-9);
    EXPECT_NEAR(fx, 25.0, 1e-9);  // from the centre: along +x
    // The outputs for the nearest point may be null when only the distance is wanted; here y goes
    // from 20 to the line at 15.
    EXPECT_NEAR(NearestPointOnLineSpecial(*line, 5, x, y, nullptr, nullptr), 5.0, 1e-9);
}

// With onePartner set, only crossings of the given element count, so naming the circle near the
// line's crossing finds nothing. A selected element is left out only when the skip flag is also
// set.
TEST_F(PieceSnapTest, InternalElementsCrossContoursAndEachOther)
{
    // A line from (15, 15) out through A's right side at (40, 15); a circle of radius 5
    // round (20, 38) through A's top side at x = 20 +- 4.583.
    CspLine* line = nullptr;
    CspCircle* circle = nullptr;
    GiveALineAndACircle(*m_a, 15, 15, 45, 15, 20, 38, 5, line, circle);
    // The top side is 2 above the circle's centre, so the half chord is the root of 25 - 4, about
    // 4.583, and the right-hand crossing lies at x = 24.583.
    const double rightX = 20 + std::sqrt(21.0);
    struct Case {
        const char* name;
        double x, y;
        int onePartner;
        const Cspecial_list* partner;
        int skip, selectLine;
        int snapped;
        double ex, ey;
    };
    const Case cases[] = {
        {"line across the contour", 40.6, 15.8, 0, nullptr, 0, 0, 1, 40, 15},
        {"circle across the contour", 24.9, 40.5, 0, nullptr, 0, 0, 1, rightX, 40},
        {"partner: the line", 40.6, 15.8, 1, line, 0, 0, 1, 40, 15},
        {"partner: the circle, which does not pass there", 40.6, 15.8, 1, circle, 0, 0, 0, 40.6, 15.8},
        {"a selected line is skipped", 40.6, 15.8, 0, nullptr, 1, 1, 0, 40.6, 15.8},
        {"a selected line counts without the skip flag", 40.6, 15.8, 0, nullptr, 0, 1, 1, 40, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection stays on the line between calls, so each row sets it, and it is cleared
        // after the loop.
        line->Select(c.selectLine, nullptr);
        double x = c.x, y = c.y;
        EXPECT_EQ(SnapToContourIntersections(x, y, SnapTolerance(), c.onePartner, 0,
                                             const_cast<Cspecial_list*>(c.partner), c.skip, 1),
                  c.snapped);
        // Crossings with curves come from a subdivision search.
        EXPECT_NEAR(x, c.ex, 1e-3);
        EXPECT_NEAR(y, c.ey, 1e-3);
    }
    line->Select(0, nullptr);
}

// An arc is cut against the contour as a circle would be, but crossings outside its angles do not
// count. The crossing sits about 23.6 degrees above the centre's horizontal, inside 0 to pi and
// outside the lower half.
TEST_F(PieceSnapTest, ArcsCrossContoursOnlyWithinTheirOpening)
{
    // Round (20, 38), radius 5: the upper half crosses A's top side at x = 20 +- 4.583, the
    // lower half does not reach it.
    const double rightX = 20 + std::sqrt(21.0);
    for (bool upper : {true, false}) {
        // The angles are in radians and run from a0 to a1; swapping them selects the other half of
        // the same circle.
        const double cx = 20, cy = 38, a0 = upper ? 0.0 : std::numbers::pi,
                     a1 = upper ? std::numbers::pi : 0.0;
        auto* arc = new CspArc(&cx, &cy, 5.0, &a0, &a1, 1, nullptr, 10001, "", -1, "");
        m_a->SetFirstSpecial(arc);
        double x = 24.9, y = 40.5;
        EXPECT_EQ(SnapToContourIntersections(x, y, SnapTolerance(), 0, 0, nullptr, 0, 1), upper ? 1 : 0);
        if (upper) {
            EXPECT_NEAR(x, rightX, 1e-3);
            EXPECT_NEAR(y, 40.0, 1e-3);
        }
        // The arc is detached before it is deleted, so the piece is not left pointing at freed
        // memory when the next round or the teardown uses it.
        m_a->SetFirstSpecial(nullptr);
        delete arc;
    }
}

// Each step must reach listeners as a single delivery with a single pane change, and the pane must
// hold the new text by then. The steps build on each other: the last F3 unlocks what the first one
// locked.
TEST_F(PieceSnapTest, ThePieceLockAndToolPromptsAreToldToTheStatusBarInOnePass)
{
    HeardChanges heard;
    // Stands in for the resource strings. The id is part of the text, so a wrong id is seen at
    // once, and 99999 gives the empty string of a missing resource.
    ModelHooks().LoadResString = [](int id) {
        return id == 99999 ? std::string() : "text " + std::to_string(id);
    };
    struct Step {
        const char* name;
        int key;       // a board key, or 0 for a tool prompt by id
        int promptId;  // for a tool prompt
        int pane;
        const char* text;
    };
    const Step steps[] = {
        {"F3 locks onto the current piece", VkF3, 0, 2, "text 28803"},
        {"a tool's prompt", 0, 4711, 1, "text 4711"},
        {"an id the resources lack clears the pane", 0, 99999, 1, ""},
        {"F3 again unlocks and clears the lock pane", VkF3, 0, 2, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Forgets the deliveries of the step before, so the count of one applies to this step
        // alone.
        heard.Clear();
        if (s.key)
            Key(s.key, 0);
        else
            SetStatusPaneTextId(s.promptId);
        // Changes are collected until they are delivered, so this has to come before counting what
        // was heard.
        platform::Changes().Deliver();
        ASSERT_EQ(heard.Heard().size(), 1u);
        std::vector<platform::Change> panes;
        // Other kinds of change may travel in the same delivery, as with the lock key; only those
        // of the status panes are compared.
        for (const platform::Change& c : heard.Heard()[0])
            if (c.kind == kStatusPaneChanged)
                panes.push_back(c);
        EXPECT_EQ(panes, (std::vector<platform::Change>{{kStatusPaneChanged, s.pane}}));
        EXPECT_EQ(GetStatusPaneText(s.pane), s.text);
    }
    // Text given directly is kept as it is, without going through the resource lookup replaced
    // above.
    SetStatusPaneText(3, "exactly this");
    EXPECT_EQ(GetStatusPaneText(3), "exactly this");
}

}  // namespace
