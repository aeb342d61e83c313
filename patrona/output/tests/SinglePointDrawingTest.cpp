// The single-point kinds drawn by the output layer: buttons and circles on the board, on
// output and for the plot job.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"

namespace {

// The fixture shared by the button and circle tests: a board view with a fixed scale and one
// helper that makes test buttons. It keeps no state of its own, so a test can draw without
// BoardView when it needs just a bare device.
class ButtonDrawing : public PatronaTest {
protected:
    // 10 pixels a centimetre over 20 x 20 cm, drawing into dc.
    static void BoardView(CViewTransform& view, platform::RecordingDC& dc)
    {
        // 200 pixels over 20 cm give 10 pixels a centimetre; the pixel values expected in the
        // tests below rest on this scale.
        ShowWorldSquare(view, 200, 20, &dc);
        InstallBoardHooks();
    }
    static std::unique_ptr<CspButton> Make(int code, double size, const std::string& name = "")
    {
        return MakeTestButton(code, size, name);
    }
};

using CircleDrawing = ThreeSizeTest;

TEST_F(ButtonDrawing, GradeAxesOfASelectedButtonOrCircleAtTheBaseSize)
{
    platform::RecordingDC dc(200, 200);
    CViewTransform view;
    BoardView(view, dc);
    bool shown = true;
    // The hook captures shown by reference, so changing the local variable switches the axes on
    // and off without installing the hook again.
    SpecialDrawHooks().GradeAxesShown = [&] { return shown; };
    const double xs[] = {2.0}, ys[] = {3.0};
    std::unique_ptr<Cspecial_list> specials[] = {
        Make(10020, 0.4), std::make_unique<CspCircle>(xs, ys, 1.0, 1, nullptr, 10004, "", -1, "")};
    // Clears the record before it draws, so the count is that of a single drawing with the given
    // selection and size and nothing adds up between calls.
    auto lines = [&](Cspecial_list& s, int selection, int size) {
        dc.Clear();
        s.SetSelection(selection);
        DrawSpecialKind(s, nullptr, view, size, 0, 0);
        int n = 0;
        for (const auto& r : dc.Records())
            n += r.op == platform::RecordingDC::Op::Line;
        return n;
    };
    for (auto& s : specials) {
        SCOPED_TRACE(s->GetSpecialKind());
        const int base = Design().BaseSizeIndex;
        // The unselected count is measured, not written down, because a button and a circle need
        // not draw the same number of lines. What counts is the difference that selection makes.
        const int plain = lines(*s, 0, base);
        // Two arrows, each an arm and a closed head of three strokes.
        EXPECT_EQ(lines(*s, 1, base), plain + 8);
        // With the axes hidden the selected special gives the plain count again, so the eight
        // extra lines come from the axes and not from the selection itself.
        shown = false;
        EXPECT_EQ(lines(*s, 1, base), plain);
        shown = true;
    }
}

TEST_F(ButtonDrawing, DrawnOnTheBoardAndDrilledByThePlotJob)
{
    platform::RecordingDC dc(200, 200);
    CViewTransform view;
    BoardView(view, dc);
    auto button = Make(10020, 0.4);
    DrawSpecialKind(*button, nullptr, view, 0, 0, 0);
    // Code 10020 is a circle with a cross in it: one ellipse and two lines.
    int ellipses = 0, lines = 0;
    for (const auto& r : dc.Records()) {
        ellipses += r.op == platform::RecordingDC::Op::Ellipse;
        lines += r.op == platform::RecordingDC::Op::Line;
    }
    EXPECT_EQ(ellipses, 1);
    EXPECT_EQ(lines, 2);
    // At the base size the label shows the units digit and, under its bit, the name.
    dc.Clear();
    // Both bits are needed for the text checked below: one for the digit, one for the name. Code
    // 13025 ends in 5, which with the name B gives 'B',5.
    Design().ShowModeInternal |= 0x100 | 0x2000000;
    DrawSpecialKind(*Make(13025, 0.4, "B"), nullptr, view, Design().BaseSizeIndex, 0, 0);
    // An assertion that ends the test, since back() on an empty list is undefined. The label is
    // the last thing drawn, so it is the last record.
    ASSERT_FALSE(dc.Records().empty());
    EXPECT_EQ(dc.Records().back().text, "'B',5");

    // Its rectangle on the view covers the mark (10 pixels per cm).
    platform::Rect rect;
    // The button stands at x 2 cm, pixel 20, and its size 0.4 is a diameter: half of it is 0.2 cm
    // or 2 pixels, which gives 18 to 22.
    button->GetScreenRect(view, rect, 0);
    EXPECT_EQ(rect.left, 18);
    EXPECT_EQ(rect.right, 22);
    EXPECT_EQ(rect.top, 168);
    EXPECT_EQ(rect.bottom, 172);

    struct Drill {
        double x, y, radius;
        int tool;
        bool circle, cross;
    };
    std::vector<Drill> drills;
    // The hook passes the tool before the radius while Drill holds the radius first, so the values
    // are put in order by hand here.
    SpecialPlotHooks().Drill = [&](double x, double y, int tool, double radius, bool circle, bool cross) {
        drills.push_back({x, y, radius, tool, circle, cross});
    };
    // While this flag is set the buttons go to the Drill hook and leave nothing on the device
    // context. It is global state, so it is put back right after the loop.
    PathDrawState().PlottingInProgress = 1;
    dc.Clear();
    for (int code : {10000, 10010, 10020, 10030, 10090})
        DrawSpecialKindOutput(*Make(code, 0.4), nullptr, dc, 0, 0, 0);
    PathDrawState().PlottingInProgress = 0;
    EXPECT_TRUE(dc.Records().empty());
    ASSERT_EQ(drills.size(), 5u);
    // In the order of the codes above: 10000 a circle, 10010 a cross, 10020 both, 10030 both with
    // tool 1, 10090 neither. The kind with neither mark still reaches the hook, hence five drills.
    const bool circles[] = {true, false, true, true, false}, crosses[] = {false, true, true, true, false};
    for (size_t i = 0; i < drills.size(); ++i) {
        EXPECT_EQ(drills[i].circle, circles[i]) << i;
        EXPECT_EQ(drills[i].cross, crosses[i]) << i;
        EXPECT_EQ(drills[i].tool, i == 3 ? 1 : 0) << i;
        EXPECT_DOUBLE_EQ(drills[i].radius, 0.2);
        EXPECT_DOUBLE_EQ(drills[i].x, 2.0);
    }
}

TEST_F(ButtonDrawing, ANestOfSizesDrawsAStillButtonOnce)
{
    Design().SizeCount = 3;
    auto button = Make(10000, 0.4);
    button->AddSizes(2);
    button->Position().SetDX(2, 1.0);  // size 2 moves away
    platform::RecordingDC dc;
    // NestNextSize names the size to compare with. Size 0 is left out because size 1 lies on it,
    // size 1 is drawn because size 2 has moved, and -1 draws without comparing. The record is not
    // cleared in between, so the count goes from 0 to 1 to 2.
    NestNextSize() = 1;
    DrawSpecialKindOutput(*button, nullptr, dc, 0, 0, 0);  // sizes 0 and 1 at the same place: skipped
    EXPECT_TRUE(dc.Records().empty());
    NestNextSize() = 2;
    DrawSpecialKindOutput(*button, nullptr, dc, 1, 0, 0);
    EXPECT_EQ(dc.Records().size(), 1u);
    NestNextSize() = -1;
    DrawSpecialKindOutput(*button, nullptr, dc, 0, 0, 0);
    EXPECT_EQ(dc.Records().size(), 2u);
}

TEST_F(CircleDrawing, DrawnWithItsNameLabelAtTheBaseSize)
{
    const ScopedBoard board;
    platform::RecordingDC dc(200, 200);
    // The board's own view transform is global and borrows the local dc, so it has to let go of it
    // at the end of the test.
    BoardViewState().ViewTransform.SetDC(&dc, 1);
    auto circle = MakeGradedCircle(2.0);
    Design().ShowModePiece &= ~0x20u;
    Design().ShowModeInternal |= 0x10 | 0x4000000;
    DrawSpecialKind(*circle, nullptr, BoardViewState().ViewTransform, 1, 0, 0);
    ASSERT_EQ(dc.Records().size(), 2u);
    EXPECT_EQ(dc.Records()[0].op, platform::RecordingDC::Op::Ellipse);
    EXPECT_EQ(dc.Records()[1].text, "'C1'");
    dc.Clear();
    DrawSpecialKind(*circle, nullptr, BoardViewState().ViewTransform, 2, 0,
                    0);  // not at the base size: no label
    EXPECT_EQ(dc.Records().size(), 1u);
    BoardViewState().ViewTransform.SetDC(nullptr, 1);
}

}  // namespace
