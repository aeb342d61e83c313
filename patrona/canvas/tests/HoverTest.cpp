// The hover information over a board showing 0..100 (240 pixels, 5 pixels of pick
// distance about 2.1 cm): what the mouse is over, which lines its bubble shows, the
// highlight drawn and taken away, and the tie-break of clicks that find several objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "misc/Buble.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/BubbleInfo.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/Hover.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

// Puts a board, one box piece of a single grade and the hover functions together, so that a test
// can either call the search and text functions directly or send mouse moves and read the shared
// state through HoverTarget().
class HoverTest : public PatronaTest {
protected:
    void SetUp() override
    {
        // The order matters: the hooks are installed before the board is created, and the world
        // window is set before r is taken, because r is measured through the view transform.
        PatronaTest::SetUp();
        platform::SetCurrentResourceModule(LoadPatronaRes());
        InstallBoardHooks();
        m_board = std::make_unique<CBoard>();
        ASSERT_TRUE(m_board->Create({0, 0, 240, 240}, nullptr));
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 100, 100, 1);
        m_piece = PieceBuilder().Box(10, 10, 40, 40).Grade(1).OnBoard().Current().Add();
        // The point search rejects a piece by its bounds, so they are computed once the piece is
        // in place.
        m_piece->RecalcBounds(0);
        // The world length of SnapPixels() along x, which is the radius the tests hand to
        // FindHoverTarget. It is measured as the distance between two device columns, so it
        // follows the window set above.
        r = std::fabs(BoardViewState().ViewTransform.DeviceToWorldX(0) -
                      BoardViewState().ViewTransform.DeviceToWorldX(SnapPixels()));
    }
    void TearDown() override
    {
        // Hover state outlives a test and may hold a bubble whose parent window is m_board,
        // besides pointers into the piece. It is therefore emptied before the board is destroyed.
        ResetHover();
        m_board.reset();
        PatronaTest::TearDown();
    }
    static platform::Point Device(double x, double y)
    {
        return {BoardViewState().ViewTransform.WorldToDeviceX(x),
                BoardViewState().ViewTransform.WorldToDeviceY(y)};
    }
    // Sends a move through the board's own mouse handling, with no button or key flags. The world
    // position is rounded to a pixel on the way, so expected positions should not depend on
    // fractions of a pixel.
    void Move(double x, double y)
    {
        const platform::Point p = Device(x, y);
        m_board->OnMouse({platform::MouseEvent::Move, p, 0, 0});
    }
    CContourPoint& Corner(int i) { return *m_piece->GetPointAt(i); }

    std::unique_ptr<CBoard> m_board;
    Celement* m_piece = nullptr;
    double r = 0.0;
};

// Which lines appear depends on the flag bits and on the point itself: the number line needs a
// grade point, and a marked one gets " #" after its number. Numbers shown are one higher than the
// index, so index 1 reads "Point 2".
TEST_F(HoverTest, APointBubbleShowsTheChosenLinesOfThePoint)
{
    BubbleSettings().BubbleInfoFlags = 0x3;
    CContourPoint& p = Corner(1);  // (10, 40), the second grade point
    p.SetName("A");
    struct Case {
        int grade;
        int marked;
        std::vector<std::string> lines;
    } cases[] = {
        {1, 0, {"Name: A", "Point 2"}},
        {0, 0, {"Name: A"}},
        {1, 1, {"Name: A", "Point 2 #"}},
    };
    for (const Case& c : cases) {
        p.SetGradePoint(c.grade);
        p.SetMarked(c.marked);
        const CHoverBubbleText text = PointBubbleText(p, -1, m_piece, nullptr);
        EXPECT_EQ(text.lines, c.lines) << c.grade << c.marked;
        EXPECT_EQ(text.at.x, BoardViewState().ViewTransform.WorldToDeviceX(10));
        // The bubble is anchored three pixels off the point in device y, so the text does not
        // start on the point itself.
        EXPECT_EQ(text.at.y, BoardViewState().ViewTransform.WorldToDeviceY(40) - 3);
    }
    // The angle, the kind of point and the seam, and no line at all without a bit.
    BubbleSettings().BubbleInfoFlags = 0x4 | 0x10 | 0x8;
    p.SetSeamWidth(1.0);
    // The lines come in the order of the text function, whatever the order in which the bits were
    // combined: the kind, then the angle, then the seam.
    EXPECT_EQ(PointBubbleText(p, -1, m_piece, nullptr).lines,
              (std::vector<std::string>{"Corner point", "Angle: 90.0", "Seam 1"}));
    BubbleSettings().BubbleInfoFlags = 0;
    EXPECT_TRUE(PointBubbleText(p, -1, m_piece, nullptr).lines.empty());
    // With no lines to show there is no bubble object at all, so callers must expect null here.
    EXPECT_EQ(MakePointBubble(p, -1, m_piece, nullptr), nullptr);
}

// The cursor is 0.2 from the lower point and about 1.51 from the upper one (0.2 across, 1.5 up).
// The lower wins on distance until the upper is selected; its lag of about 1.31 is less than r, so
// it then takes over.
TEST_F(HoverTest, ASelectedPointWinsOverAnUnselectedOneUpToAPickDistanceNearer)
{
    // Two points 1.5 cm apart on the left edge; the cursor 0.2 cm right of the lower.
    CContourPoint* near = m_piece->GetPointAt(0);
    // The new point follows the corner at index 0, which makes it index 1 and moves the other
    // corners up by one.
    CContourPoint* selected = m_piece->InsertPoint(CContourPoint(10, 11.5, 0, 0), near, 1, 0);
    ASSERT_NE(selected, nullptr);
    m_piece->RecalcBounds(0);
    HoverState found;
    FindHoverTarget(found, r, 10.2, 10.0);
    EXPECT_EQ(found.point, near);
    selected->SetSelected(1);
    // Same cursor and same radius as before, so the selection alone accounts for the different
    // result.
    FindHoverTarget(found, r, 10.2, 10.0);
    EXPECT_EQ(found.point, selected);
    EXPECT_EQ(found.index, 1);
    EXPECT_EQ(found.x, 10.0);
    EXPECT_EQ(found.y, 11.5);
}

// At (11.8, 10.5) the button is 0.2 away and the corner (10, 10) about 1.87, yet the corner is
// reported: a button is a fallback and does not compete by distance.
TEST_F(HoverTest, AButtonShowsOnlyWhereNothingElseIsWithinThePickDistance)
{
    auto* button = new CspButton(12, 10.5, 10000, nullptr, "", 0.2, -1, "B");
    // The button is given the design's number of sizes before it is attached to the piece.
    button->SetSizeCount(Design().SizeCount);
    m_piece->SetFirstSpecial(button);
    HoverState found;
    // The button is nearer, but the corner point lies within the pick distance.
    FindHoverTarget(found, r, 11.8, 10.5);
    EXPECT_EQ(found.point, m_piece->GetPointAt(0));
    EXPECT_EQ(found.internalObject, nullptr);
    // Further in, only the button is near.
    button->Move(5, 5, -1, 0);
    FindHoverTarget(found, r, 17.0, 15.5);
    EXPECT_EQ(found.point, nullptr);
    EXPECT_EQ(found.internalObject, button);
    EXPECT_EQ(found.piece, m_piece);
    BubbleSettings().BubbleInfoFlags = 0x8000;
    EXPECT_EQ(ButtonBubbleText(*button).lines, std::vector<std::string>{"Name B"});
}

// An angle of exactly 0 or 90 degrees gives no line even on an angled guide, since it then looks
// like a horizontal or vertical one.
TEST_F(HoverTest, OnlyAnAngledGuideShowsItsAngle)
{
    BubbleSettings().BubbleInfoFlags = 0x10;
    struct Case {
        int kind;
        double degrees;
        std::vector<std::string> lines;
    } cases[] = {
        {GuideAngled, 30.0, {"30.0 Deg"}}, {GuideAngled, 90.0, {}},   {GuideAngled, 0.0, {}},
        {GuideHorizontal, 0.0, {}},        {GuideVertical, 90.0, {}},
    };
    for (const Case& c : cases) {
        // Guides take their angle in radians while the bubble shows degrees, so 30.0 in the table
        // goes through pi / 6 and must come back as "30.0 Deg".
        const CBoardGuide guide(c.kind, c.degrees * std::numbers::pi / 180.0, 50, 50);
        EXPECT_EQ(GuideBubbleText(guide, 7, 9).lines, c.lines) << c.kind << " " << c.degrees;
    }
    // The angle needs its own bit: with 0x8 alone even an angled guide has no line.
    BubbleSettings().BubbleInfoFlags = 0x8;
    EXPECT_TRUE(GuideBubbleText(CBoardGuide(GuideAngled, 0.5, 50, 50), 7, 9).lines.empty());
}

// (70, 70) lies outside the box and on the guide, so the target has a guide index but no piece. At
// (90, 20) the cursor is about 53 from the guide and both index and bubble are reset.
TEST_F(HoverTest, RestingOnAnAngledGuideShowsItsAngleBesideTheCursor)
{
    BubbleSettings().BubbleInfoFlags = 0x10;
    DesignRecords().Guides.push_back(CBoardGuide(GuideAngled, std::numbers::pi / 6.0, 70, 70));
    Move(70, 70);
    EXPECT_EQ(HoverTarget().piece, nullptr);
    EXPECT_EQ(HoverTarget().guideIndex, 0);
    ASSERT_NE(HoverTarget().bubble, nullptr);
    EXPECT_EQ(HoverTarget().bubble->Lines(), std::vector<std::string>{"30.0 Deg"});
    Move(90, 20);
    EXPECT_EQ(HoverTarget().guideIndex, -1);
    EXPECT_EQ(HoverTarget().bubble, nullptr);
}

// Follows a whole visit: nothing, then the corner with highlight and bubble, then a small move on
// the same corner, then nothing again. Each step relies on the state the one before left behind.
TEST_F(HoverTest, MovingOntoAPointHighlightsItAndShowsItsBubbleAndMovingOffTakesBothAway)
{
    BubbleSettings().BubbleInfoFlags = 0x1;
    Move(60, 60);
    EXPECT_EQ(HoverTarget().piece, nullptr);
    EXPECT_EQ(HoverTarget().bubble, nullptr);

    Move(40, 40);
    EXPECT_EQ(HoverTarget().point, m_piece->GetPointAt(2));
    EXPECT_EQ(HoverTarget().highlightDrawn, 1);
    ASSERT_NE(HoverTarget().bubble, nullptr);
    EXPECT_EQ(HoverTarget().bubble->Lines(), std::vector<std::string>{"Point 3"});
    EXPECT_EQ(HoverTarget().bubble->ParentWindow(), m_board.get());
    // Kept to compare addresses: a bubble rebuilt for every mouse move would show the same text,
    // so the text alone could not tell the difference.
    const CBuble* shown = HoverTarget().bubble.get();
    // Resting on the same point keeps the bubble.
    Move(40.3, 40);
    EXPECT_EQ(HoverTarget().bubble.get(), shown);

    Move(60, 60);
    EXPECT_EQ(HoverTarget().piece, nullptr);
    EXPECT_EQ(HoverTarget().highlightDrawn, 0);
    EXPECT_EQ(HoverTarget().bubble, nullptr);
}

// The move sets the hover target first; TrackHoverAfterPaint then draws it into a recording device
// context, whose records can be searched by shape and pen colour.
TEST_F(HoverTest, TheHighlightIsDrawnInTheHighlightColourAndAgainAfterAPaint)
{
    Move(40, 40);
    platform::RecordingDC dc(240, 240);
    BoardViewState().ViewTransform.SetDC(&dc, 1);
    TrackHoverAfterPaint(dc);
    // dc is a local object, so the view transform must let go of it before the test ends.
    BoardViewState().ViewTransform.SetDC(nullptr, 1);
    int highlighted = 0;
    for (const auto& rec : dc.Records())
        highlighted += rec.op == platform::RecordingDC::Op::Polygon &&
                       rec.pen.color == platform::Color(CColorTable::GetColor(2));
    EXPECT_GE(highlighted, 2) << "the grade point's square and octagon";
    EXPECT_EQ(HoverTarget().highlightDrawn, 1);
}

TEST_F(HoverTest, BubblesSwitchedOffStillHighlight)
{
    // The value is 2 to the power 31 plus 1. Its top bit makes the flags negative as a signed
    // number, and the next line reads that sign as bubbles switched off. The low bit would
    // otherwise give "Point 3".
    BubbleSettings().BubbleInfoFlags = ParseBubbleInfoFlags("2147483649");  // bit 31 and the number line
    BubbleSettings().BubblesEnabled = BubbleSettings().BubbleInfoFlags >= 0;
    Move(40, 40);
    EXPECT_EQ(HoverTarget().point, m_piece->GetPointAt(2));
    EXPECT_EQ(HoverTarget().highlightDrawn, 1);
    EXPECT_EQ(HoverTarget().bubble, nullptr);
}

// The switch covers both highlight and bubble, unlike BubblesEnabled, which takes away the bubble
// alone. The number bit is set, so an empty bubble setting cannot be the reason for the missing
// bubble.
TEST_F(HoverTest, WithTheHoverInformationOffNothingIsHighlighted)
{
    BubbleSettings().BubbleInfoFlags = 0x1;
    ToggleFullPieceDrawing();
    // The toggle depends on the state it starts from, so the test first makes sure that it really
    // switched the bit off.
    ASSERT_EQ(GetDisplayModeFlags() & FullPieceDrawingBit, 0u);
    Move(40, 40);
    EXPECT_EQ(HoverTarget().piece, nullptr);
    EXPECT_EQ(HoverTarget().highlightDrawn, 0);
    EXPECT_EQ(HoverTarget().bubble, nullptr);
}

// A target remembers where its point was found. Shifting the point from x = 40 to 41 makes the
// stored target stale although the point still exists, and a new move is needed to renew it.
TEST_F(HoverTest, AStoredTargetThatMovedOrWentIsNoLongerValid)
{
    Move(40, 40);
    ASSERT_TRUE(IsHoverTargetValid());
    m_piece->GetPointAt(2)->SetX(41);
    EXPECT_FALSE(IsHoverTargetValid());
    // The next move finds the point where it is now and highlights it again.
    Move(41, 40);
    EXPECT_TRUE(IsHoverTargetValid());
    EXPECT_EQ(HoverTarget().highlightDrawn, 1);
}

TEST_F(HoverTest, NoCurrentPieceNothingIsHovered)
{
    BubbleSettings().BubbleInfoFlags = 0x1;
    Move(40, 40);
    ASSERT_NE(HoverTarget().bubble, nullptr);
    // Only the current index changes; the piece stays on the board and the second move goes to the
    // same place, so the hover must be dropped for want of a current piece.
    Design().CurrentPieceIndex = -1;
    Move(40, 40);
    EXPECT_EQ(HoverTarget().piece, nullptr);
    EXPECT_EQ(HoverTarget().bubble, nullptr);
}

// The notch sits at (40, 25) on the right side, which starts at point 2, so a hit reports the
// notch together with that point. The reported position is the notch's base, not the cursor at
// (40.3, 25.2).
TEST_F(HoverTest, ANotchShowsItsOwnLinesAndMovingOntoItFromItsPointKeepsTheBubble)
{
    auto* notch = new Cnotch();
    notch->FirstSetShape.BaseX.SetAt(0, 40.0);
    notch->FirstSetShape.BaseY.SetAt(0, 25.0);
    // The end lies one unit inward from the base, giving the notch a direction into the piece.
    notch->FirstSetShape.EndX.SetAt(0, 39.0);
    notch->FirstSetShape.EndY.SetAt(0, 25.0);
    notch->Name = "N1";
    m_piece->GetPointAt(2)->GetNotches().Add(notch);
    ASSERT_TRUE(notch->IsShown());
    HoverState found;
    FindHoverTarget(found, r, 40.3, 25.2);
    EXPECT_EQ(found.notch, notch);
    EXPECT_EQ(found.point, m_piece->GetPointAt(2));
    EXPECT_EQ(found.notchIndex, 0);
    EXPECT_EQ(found.x, 40.0);
    EXPECT_EQ(found.y, 25.0);
    // Two bits, two lines, again in the text function's own order.
    BubbleSettings().BubbleInfoFlags = 0x400 | 0x200;
    EXPECT_EQ(NotchBubbleText(*notch).lines, (std::vector<std::string>{"Text N1", "Cut with the outline"}));

    // The sheet's "Width" box shows the width under its label, "Length" the length.
    notch->Width = 0.3;
    // Width and length differ, so a mix-up of the two bits would show up as the wrong number.
    notch->Length = 0.6;
    BubbleSettings().BubbleInfoFlags = 0x2000;
    EXPECT_EQ(NotchBubbleText(*notch).lines, std::vector<std::string>{"Width 0.3"});
    BubbleSettings().BubbleInfoFlags = 0x1000;
    EXPECT_EQ(NotchBubbleText(*notch).lines, std::vector<std::string>{"Measure 0.6"});

    // The number bit is added so that the corner has a line of its own to show before the cursor
    // goes on to the notch.
    BubbleSettings().BubbleInfoFlags = 0x400 | 0x200 | 0x1;
    Move(40, 40);
    ASSERT_NE(HoverTarget().bubble, nullptr);
    EXPECT_EQ(HoverTarget().bubble->Lines(), std::vector<std::string>{"Point 3"});
    const CBuble* shown = HoverTarget().bubble.get();
    Move(40.3, 25.2);
    EXPECT_EQ(HoverTarget().notch, notch);
    // Corner and notch share point 2, so the bubble made at the corner stays although the target
    // now names the notch.
    EXPECT_EQ(HoverTarget().bubble.get(), shown);
    EXPECT_EQ(HoverTarget().highlightDrawn, 1);
}

// The depth is measured from the line between the dart's start and end points, here x = 10 from
// (10, 10) to (10, 40). A dart point at x = 17 gives 7, on the right of that direction; x = 3
// gives -7 on the left.
TEST_F(HoverTest, ADartShowsItsNameAndItsSignedDepth)
{
    CDartRecord rec;
    rec.x.SetAt(0, 17);
    rec.y.SetAt(0, 25);
    rec.pointOffset = 1;  // from (10, 10) to (10, 40)
    rec.name = "D";
    auto* dart = new Cmatper(rec);
    m_piece->GetPointAt(0)->SetFirstAttached(dart);
    EXPECT_EQ(FindPointHoldingAttached(*dart, *m_piece), m_piece->GetPointAt(0));
    EXPECT_DOUBLE_EQ(GetDartDepth(*m_piece, *dart), 7.0);
    BubbleSettings().BubbleInfoFlags = 0x400000 | 0x2000000;
    EXPECT_EQ(DartBubbleText(*dart, m_piece).lines, (std::vector<std::string>{"Dart D", "Measure 7"}));
    // The depth needs the piece's outline, so without a piece the measure line is left out even
    // though its bit is set.
    EXPECT_EQ(DartBubbleText(*dart, nullptr).lines, std::vector<std::string>{"Dart D"});
    HoverState found;
    FindHoverTarget(found, r, 17.3, 25.0);
    EXPECT_EQ(found.attached, dart);
    EXPECT_EQ(found.point, m_piece->GetPointAt(0));
    // The dart point left of the way from its start to its end: a negative depth.
    dart->SetXYAtSize(0, 3, 25);
    EXPECT_DOUBLE_EQ(GetDartDepth(*m_piece, *dart), -7.0);
}

// An index found on an internal contour counts along that contour, and found.point stays null
// because it refers to the outline. Code reading the index has to check which of the two it
// belongs to.
TEST_F(HoverTest, AnInternalContourPointIsNumberedAlongItsContour)
{
    CspContour* contour = AddInternalContour(*m_piece, {{15, 15}, {20, 30}, {30, 20}}, true);
    ASSERT_NE(contour, nullptr);
    // Makes (20, 30) a grade point. On the outline a point without this flag has no number line,
    // and the bubble expected below is that line.
    contour->SetGradePoint(1, true);
    HoverState found;
    FindHoverTarget(found, r, 20.2, 30.1);
    EXPECT_EQ(found.internalContour, contour);
    EXPECT_EQ(found.internalObject, contour);
    EXPECT_EQ(found.index, 1);
    EXPECT_EQ(found.point, nullptr);
    BubbleSettings().BubbleInfoFlags = 0x1;
    Move(20.2, 30.1);
    ASSERT_NE(HoverTarget().bubble, nullptr);
    EXPECT_EQ(HoverTarget().bubble->Lines(), std::vector<std::string>{"Point 2"});
}

// ResolvePickCandidates works on flags and distances only, so no board or piece is needed. On a
// tie the internal element comes last, after point, notch and attached object.
TEST(HoverPickTest, TiesGoToThePointThenTheNotchThenTheAttachedObject)
{
    CContourPoint point(0, 0, 0, 0);
    struct Case {
        bool withPoint;
        // Without a point the first distance is 0 in the table, which would beat all the others if
        // it were counted; it must be ignored when the point is null.
        double a, b, c, d;  // point, internal, attached, notch distances
        int internal, attached, notch;
    } cases[] = {
        {true, 1, 1, 1, 1, 0, 0, 0},   // the point beats every other on a tie
        {false, 0, 1, 1, 1, 0, 0, 1},  // then the notch
        {false, 0, 1, 1, 2, 0, 1, 0},  // then the attached object
        {false, 0, 1, 2, 2, 1, 0, 0},  // the internal element wins only when strictly nearer
        {false, 0, 2, 1, 3, 0, 1, 0},
        {true, 3, 1, 2, 2, 1, 0, 0},  // a farther point leaves the nearest internal element
    };
    for (const Case& c : cases) {
        // All three candidates start as found, and the call clears the losers in place. The point
        // is passed as a plain pointer, so it can win but is not itself cleared.
        int internal = 1, attached = 1, notch = 1;
        ResolvePickCandidates(internal, c.withPoint ? &point : nullptr, attached, notch, c.a, c.b, c.c, c.d);
        EXPECT_EQ(internal, c.internal) << c.a << c.b << c.c << c.d;
        EXPECT_EQ(attached, c.attached) << c.a << c.b << c.c << c.d;
        EXPECT_EQ(notch, c.notch) << c.a << c.b << c.c << c.d;
    }
}

}  // namespace
