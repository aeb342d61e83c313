// A pattern maker chooses in Settings > Bubble information what the measuring bubble
// shows, then rests the mouse on a grade point of the current piece: the point is drawn
// again in the highlight colour and a bubble beside it shows the chosen lines. Moving
// away to an empty part of the board takes both away. Judged by the bubble's lines and
// by the board's pixels.
#include <cstdlib>

#include "misc/Buble.h"
#include "patrona/canvas/BubbleInfo.h"
#include "patrona/canvas/Hover.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/grading/PointLabels.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/popup.h"

namespace {

class ProgramScenarioHover : public ProgramScreenTest {
protected:
    // Pixels of the highlight colour (pure red) within `half` pixels of a board point.
    static int RedPixelsAround(const platform::Bitmap& b, platform::Point p, int half)
    {
        int n = 0;
        for (int y = p.y - half; y <= p.y + half; ++y)
            for (int x = p.x - half; x <= p.x + half; ++x) {
                if (x < 0 || y < 0 || x >= b.width || y >= b.height)
                    continue;
                const uint32_t c = b.pixels[size_t(y) * size_t(b.width) + size_t(x)];
                const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, bl = c & 0xFF;
                n += r > 200 && g < 60 && bl < 60;
            }
        return n;
    }
    static bool SameAround(const platform::Bitmap& a, const platform::Bitmap& b, platform::Point p, int half)
    {
        for (int y = p.y - half; y <= p.y + half; ++y)
            for (int x = p.x - half; x <= p.x + half; ++x) {
                if (x < 0 || y < 0 || x >= a.width || y >= a.height)
                    continue;
                const size_t i = size_t(y) * size_t(a.width) + size_t(x);
                if ((a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF))
                    return false;
            }
        return true;
    }
};

TEST_F(ProgramScenarioHover, RestingOnAGradePointHighlightsItAndShowsTheChosenLines)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const Celement* piece = Design().PieceArray->GetAt(Design().CurrentPieceIndex);
    ASSERT_NE(piece, nullptr);

    // The grade point number and whether it is a curve or a corner point.
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(1603, platform::BST_CHECKED);
        d.CheckDlgButton(1591, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Bubble information..."}));
    ASSERT_EQ(BubbleSettings().BubbleInfoFlags, 0x5);

    // A grade point of the current piece with nothing else of any piece near it.
    CContourPoint* point = nullptr;
    for (int i = 0; i < piece->GetPointCount() && !point; ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        if (!p->IsGradePoint())
            continue;
        HoverState probe;
        const Cpoint_type at = BasePosition(*p);
        FindHoverTarget(probe,
                        20.0 * std::fabs(BoardViewState().ViewTransform.DeviceToWorldX(0) -
                                         BoardViewState().ViewTransform.DeviceToWorldX(1)),
                        at.x, at.y);
        if (probe.point == p && !probe.notch && !probe.attached)
            point = p;
    }
    ASSERT_NE(point, nullptr) << "the sample's current piece has a lone grade point";
    const Cpoint_type world = BasePosition(*point);
    const platform::Point device = At(world.x, world.y);

    // Away from every piece first: nothing is hovered.
    const WorldPoint empty = OnBoard(0.01, 0.01);
    Mouse(platform::MouseEvent::Move, empty.x, empty.y);
    Pump();
    EXPECT_EQ(HoverTarget().piece, nullptr);
    const platform::Bitmap plain = GrabBoard();

    Mouse(platform::MouseEvent::Move, world.x, world.y);
    Pump();
    EXPECT_EQ(HoverTarget().point, point);
    ASSERT_NE(HoverTarget().bubble, nullptr);
    const std::string number = GradePointNumber(*piece, *point);
    ASSERT_FALSE(number.empty());
    const std::vector<std::string> lines = {"Point " + number + (point->IsMarked() ? " #" : ""),
                                            point->IsCurvePoint() ? "Curve point" : "Corner point"};
    EXPECT_EQ(HoverTarget().bubble->Lines(), lines);
    EXPECT_EQ(HoverTarget().bubble->ParentWindow(), main->Board());

    // The bubble shows itself after its pause, over the board.
    for (int waited = 0; waited < 1500 && !HoverTarget().bubble->IsWindowVisible();)
        waited += platform::WaitMessage(100);
    EXPECT_TRUE(HoverTarget().bubble->IsWindowVisible());
    const platform::Bitmap hovered = GrabBoard();
    EXPECT_GT(RedPixelsAround(hovered, device, 4), RedPixelsAround(plain, device, 4))
        << "the point is drawn again in the highlight colour";
    Shot("hover-point");

    // A repaint keeps the highlight.
    main->Board()->Invalidate(false);
    const platform::Bitmap repainted = GrabBoard();
    EXPECT_GT(RedPixelsAround(repainted, device, 4), RedPixelsAround(plain, device, 4));

    // Off the piece again: the bubble goes and the point looks as before.
    Mouse(platform::MouseEvent::Move, empty.x, empty.y);
    Pump();
    EXPECT_EQ(HoverTarget().piece, nullptr);
    EXPECT_EQ(HoverTarget().bubble, nullptr);
    const platform::Bitmap left = GrabBoard();
    EXPECT_TRUE(SameAround(left, plain, device, 4)) << "the highlight is gone";

    // With the full piece drawing (and with it the hover information) off, nothing follows.
    ASSERT_TRUE(Choose({"View", "Display", "Full piece drawing"}));
    Mouse(platform::MouseEvent::Move, world.x, world.y);
    Pump();
    EXPECT_EQ(HoverTarget().piece, nullptr);
    EXPECT_EQ(HoverTarget().bubble, nullptr);
    BubbleSettings().BubbleInfoFlags = 0;
}

}  // namespace
