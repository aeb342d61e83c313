/*
 * Draws internal contours through a board view or straight onto an output device and compares what
 * was recorded with what should appear. The drawing tests flip display bits in shared design
 * state, draw into a recording device and count shapes by operation and size, clearing the record
 * between drawings. The plotting tests build on the same setup but switch plotting on, so the
 * output arrives at a job as an ordered list of tool choices, moves and lines. Plotting flag and
 * session are shared state too and are reset after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "patrona/testing/InnerContour.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/notches/Notch.h"
#include "patrona/output/InternalContourDrawing.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/PlotOutput.h"
#include "patrona/testing/RecordingOutput.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"

namespace {

using Op = platform::RecordingDC::Op;
using testing_output::RecordingPlotJob;
using Strings = std::vector<std::string>;

using patronatest::XY;

// The view shows 20 world units on 200 pixels, so one unit is 10 pixels. Size 1 is the base size
// in these tests.
class ContourDrawing : public ThreeSizeTest {
protected:
    void SetUp() override
    {
        ThreeSizeTest::SetUp();
        ShowWorldSquare(view, 200, 20, &dc);
        InstallBoardHooks();
        Design().ShowModeInternal |= 0x40;
        // Outline only, grade point squares, diamonds and segment lengths all start switched off,
        // so a test counts just what it switches on itself.
        Design().ShowModePiece &= ~(0x20u | 0x20000000u | 0x10000000u | 0x40000000u);
    }
    void TearDown() override
    {
        PathDrawState().PlottingInProgress = 0;
        // The session is a member of the plotting fixture, so the shared pointer must not stay
        // behind when that object goes.
        CurrentPlotSession() = nullptr;
        ThreeSizeTest::TearDown();
    }
    static std::unique_ptr<CspContour> Make(std::initializer_list<XY> points,
                                            std::initializer_list<int> grade, bool closed)
    {
        return patronatest::MakeInnerContour(points, grade, closed);
    }
    // With points at 0, operations of any length are counted.
    int Count(Op op, size_t points = 0) const
    {
        int n = 0;
        for (const auto& r : dc.Records())
            n += r.op == op && (points == 0 || r.pts.size() == points);
        return n;
    }
    // Marks are drawn edge by edge: a square's edges run 4 pixels along an axis, a
    // diamond's 2 pixels along each axis.
    int MarkEdges(int dx, int dy) const
    {
        int n = 0;
        for (const auto& r : dc.Records())
            if (r.op == Op::Line && r.pts.size() == 2) {
                const int ax = std::abs(r.pts[1].x - r.pts[0].x), ay = std::abs(r.pts[1].y - r.pts[0].y);
                // Either axis may be the longer one. Edges of the contours used with the mark
                // counts are 50 pixels long and cannot be taken for edges of a mark.
                n += (ax == dx && ay == dy) || (ax == dy && ay == dx);
            }
        return n;
    }
    int Squares() const { return MarkEdges(4, 0) / 4; }
    int Diamonds() const { return MarkEdges(2, 2) / 4; }
    platform::RecordingDC dc{200, 200};
    // Declared after dc and therefore destroyed before it, as the view draws on that device.
    CViewTransform view;
};

TEST_F(ContourDrawing, WhatTheBoardDrawingLeavesOut)
{
    // One point: never drawn.
    auto single = Make({{5, 5}}, {1}, false);
    DrawInternalContour(*single, nullptr, view, 1, 0, 0);
    EXPECT_TRUE(dc.Records().empty());

    auto c = Make({{5, 5}, {10, 5}, {10, 10}}, {1, 1, 1}, false);
    // Internal contours hidden.
    Design().ShowModeInternal &= ~0x40u;
    DrawInternalContour(*c, nullptr, view, 1, 0, 0);
    EXPECT_TRUE(dc.Records().empty());
    Design().ShowModeInternal |= 0x40;
    // A hidden element type.
    c->SetAttributeCode(10000);
    // This bit shows the element type of code 10000. The same contour is drawn again with the bit
    // back on, which proves that nothing else held it back.
    Design().ShowModeInternal &= ~0x2000u;
    DrawInternalContour(*c, nullptr, view, 1, 0, 0);
    EXPECT_TRUE(dc.Records().empty());
    Design().ShowModeInternal |= 0x2000;
    DrawInternalContour(*c, nullptr, view, 1, 0, 0);
    EXPECT_FALSE(dc.Records().empty());
}

TEST_F(ContourDrawing, ANestSkipsASizeThatDoesNotDifferFromTheNextOne)
{
    auto c = Make({{5, 5}, {10, 5}, {10, 10}}, {1, 1, 1}, false);
    // Moves point 2 at size 2 only, from (10, 10) to (12, 12); sizes 0 and 1 stay alike.
    c->SetPointXYAtSize(2, 2, 12.0, 12.0, false, false);
    // The size to compare with. Size 0 has the same points as size 1 and is skipped by the view
    // and by the output alike, while size 2 differs and is drawn.
    NestNextSize() = 1;
    DrawInternalContour(*c, nullptr, view, 0, 0, 0);  // size 0 equals size 1
    EXPECT_TRUE(dc.Records().empty());
    DrawInternalContourOutput(*c, nullptr, dc, 0, 0, 0);
    EXPECT_TRUE(dc.Records().empty());
    DrawInternalContour(*c, nullptr, view, 2, 0, 0);  // size 2 moved a point
    EXPECT_FALSE(dc.Records().empty());
    // A notch whose distance differs is enough.
    dc.Clear();
    Cnotch* notch = CreateNotch(c->GetPointAt(0), NotchKindT, NotchModeDefault, 5.0, 5.0, 3);
    ASSERT_NE(notch, nullptr);
    ASSERT_TRUE(notch->IsShown());
    // The points of sizes 0 and 1 still agree; only this distance, 1.0 against 0.0, tells them
    // apart.
    notch->FirstSetShape.PointDistance.SetAt(0, 1.0);
    notch->FirstSetShape.PointDistance.SetAt(1, 0.0);
    DrawInternalContour(*c, nullptr, view, 0, 0, 0);
    EXPECT_FALSE(dc.Records().empty());
}

TEST_F(ContourDrawing, PointMarksFollowTheDisplayBits)
{
    // Points 0 and 2 are grade points and point 1 is not, which gives the two squares and one
    // diamond when both bits are set. With the diamond bit alone all three points get a diamond.
    auto c = Make({{5, 5}, {10, 5}, {10, 10}}, {1, 0, 1}, false);
    struct Case {
        const char* name;
        uint32_t bits;
        int squares, diamonds;
    } cases[] = {
        {"grade points only", 0x20000000, 2, 0},
        {"every point", 0x30000000, 2, 1},
        {"diamonds only", 0x10000000, 0, 3},
        {"outline only hides all", 0x30000020, 0, 0},
    };
    for (const Case& k : cases) {
        dc.Clear();
        // The three bits are cleared first, or those of the previous case would stay on.
        Design().ShowModePiece = (Design().ShowModePiece & ~0x30000020u) | k.bits;
        DrawInternalContour(*c, nullptr, view, 1, 0, 1);
        EXPECT_EQ(Squares(), k.squares) << k.name;
        EXPECT_EQ(Diamonds(), k.diamonds) << k.name;
    }
    // Redrawing one non-grade point's mark gives a diamond whatever the bits say.
    dc.Clear();
    // With this bit alone a full drawing leaves point 1 without a mark, so the diamond below comes
    // from the single-point call.
    Design().ShowModePiece = (Design().ShowModePiece & ~0x30000020u) | 0x20000000;
    DrawContourPointMark(*c, view, 1, 1);
    EXPECT_EQ(Diamonds(), 1);
    EXPECT_EQ(Squares(), 0);
    dc.Clear();
    DrawContourPointMark(*c, view, 0, 1);
    EXPECT_EQ(Squares(), 1);
    // With the point selected its cross is added at the base size.
    dc.Clear();
    // Selection numbers start at 1, so this selects the point with index 0. Its cross is two
    // diagonal strokes of 14 pixels.
    c->SetSelection(1, false);
    DrawContourPointMark(*c, view, 0, 1);
    EXPECT_EQ(Squares(), 1);
    EXPECT_EQ(MarkEdges(14, 14), 2);
}

TEST_F(ContourDrawing, AContourOffTheViewIsDrawnWhenANotchIsInIt)
{
    // The view ends at 20 units, so the whole contour lies outside it.
    auto c = Make({{50, 50}, {60, 50}, {60, 60}}, {1, 1, 1}, false);
    DrawInternalContour(*c, nullptr, view, 1, 0, 1);
    EXPECT_TRUE(dc.Records().empty());
    Cnotch* notch = CreateNotch(c->GetPointAt(0), NotchKindT, NotchModeDefault, 50.0, 50.0, 3);
    // The base is moved at the drawn size only. At 210 pixels it is beyond the edge of 200 but
    // still near enough to count as in view.
    notch->FirstSetShape.BaseX.SetAt(1, 21.0);  // 10 pixels outside the view
    notch->FirstSetShape.BaseY.SetAt(1, 10.0);
    DrawInternalContour(*c, nullptr, view, 1, 0, 1);
    EXPECT_FALSE(dc.Records().empty());
}

TEST_F(ContourDrawing, LabelsOnlyAtTheBaseSizeWithoutOutlineOnly)
{
    auto c = Make({{5, 5}, {10, 5}, {10, 10}}, {1, 1, 1}, false);
    for (int i = 0; i < 3; ++i)
        c->GetPointAt(i)->SetName("p" + std::to_string(i));
    Design().ShowModeInternal |= 0x200000;
    DrawInternalContour(*c, nullptr, view, 1, 0, 0);
    EXPECT_EQ(Count(Op::TextOut), 3);
    dc.Clear();
    DrawInternalContour(*c, nullptr, view, 0, 0, 0);
    EXPECT_EQ(Count(Op::TextOut), 0);
    dc.Clear();
    // The label bit stays on, so outline only is what removes the names.
    Design().ShowModePiece |= 0x20;
    DrawInternalContour(*c, nullptr, view, 1, 0, 0);
    EXPECT_EQ(Count(Op::TextOut), 0);
    // Segment lengths come with bit 0x40000000.
    dc.Clear();
    Design().ShowModePiece &= ~0x20u;
    Design().ShowModePiece |= 0x40000000;
    DrawInternalContour(*c, nullptr, view, 1, 0, 1);
    // An open contour of three points has two segments, hence two lengths. The names are left out
    // in this call although their bit is still set.
    EXPECT_EQ(Count(Op::TextOut), 2);
}

TEST_F(ContourDrawing, DrawnOnOutputInTheChosenSize)
{
    auto c = Make({{0, 0}, {10, 0}, {10, 10}}, {1, 1, 1}, true);
    platform::RecordingDC out(400, 400);
    DrawInternalContourOutput(*c, nullptr, out, 1, 0, 0);
    EXPECT_FALSE(out.Records().empty());
}

TEST_F(ContourDrawing, SelectionCrossesMarkEverySelectedPointInsideTheDevice)
{
    auto contour =
        Make({{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}}, {}, true);  // device x 10, 20, .. 50 at y 100
    contour->SetSelection(4, false);
    // Extends the selection from point 4 past the closing of the contour to point 1. Three points
    // with two strokes each make the 6 lines.
    contour->SetSelection(1, true);  // 4, 5, 1
    DrawSelectionMarks(*contour, dc, view, 1);
    EXPECT_EQ(Count(Op::Line), 6);
    dc.Clear();
    // A point at device x 6 or 32761 has no cross.
    auto edge = Make({{1, 10}, {2, 10}}, {}, false);
    // At pixel 6 an arm of 7 would reach to -1, off the device.
    edge->SetPointXYAtSize(0, 1, 0.6, 10.0, false, false);
    edge->SetSelection(1, false);
    DrawSelectionMarks(*edge, dc, view, 1);
    EXPECT_EQ(Count(Op::Line), 0);
    // Shifts the window without changing its scale, so world x 0 falls on pixel 32761. An arm of 7
    // would end at 32768, one more than a signed 16-bit coordinate can hold.
    view.SetWorldWindow(-3276.1, 0, -3256.1, 20, 1);
    edge->SetPointXYAtSize(0, 1, 0.0, 10.0, false, false);
    DrawSelectionMarks(*edge, dc, view, 1);
    EXPECT_EQ(Count(Op::Line), 0);
    // The whole contour has no crosses.
    view.SetWorldWindow(0, 0, 20, 20, 1);
    // Selection -2 stands for the contour as a whole, not for a point.
    contour->SetSelection(-2, false);
    DrawSelectionMarks(*contour, dc, view, 1);
    EXPECT_EQ(Count(Op::Line), 0);
}

class ContourPlotting : public ContourDrawing {
protected:
    void SetUp() override
    {
        ContourDrawing::SetUp();
        CurrentPlotSession() = &session;
        PathDrawState().PlottingInProgress = 1;
        SpecialDrawHooks().CurrentTool = [] { return 7; };
        // The two hooks leave different words in the job, so the list of calls shows by which of
        // the two ways a tool was chosen.
        SpecialDrawHooks().SelectToolObject = [this](int tool) {
            job.calls.push_back("object " + std::to_string(tool));
        };
        SpecialDrawHooks().SelectToolByNumber = [this](int n) {
            job.calls.push_back("number " + std::to_string(n));
            return true;
        };
    }
    RecordingPlotJob job;
    // Keeps the address of job, which is declared first and so exists before the session and
    // outlives it.
    CPlotSession session{&job};
};

TEST_F(ContourPlotting, LayerSectionsPlotWithTheirOwnTools)
{
    auto c = Make({{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {1, 1, 1, 1}, true);
    c->Contour().AddLayerSection(0, 2, 3);   // 0 -> 2 on layer 3
    c->Contour().AddLayerSection(2, 2, -1);  // 2 -> 0 with tool 299
    DrawInternalContourOutput(*c, nullptr, dc, 1, 0, 0);
    // Each section chooses its tool and then moves to its own start. Layer 3 gives tool 103, and
    // the point (4, 4) ends the first section and begins the second.
    EXPECT_EQ(job.calls, (Strings{"object 103", "move 0 0 0", "line 0 4", "line 4 4", "number 299",
                                  "move 4 4 0", "line 4 0", "line 0 0"}));
    EXPECT_EQ(Count(Op::Line), 0);  // nothing on the device while plotting
}

TEST_F(ContourPlotting, ASectionWithoutItsAnchorPlotsTheWholeContourWithTheCurrentTool)
{
    auto c = Make({{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {1, 1, 1, 1}, true);
    c->Contour().AddLayerSection(0, 2, 3);
    c->DeletePoint(2, true);  // the section's end point
    DrawInternalContourOutput(*c, nullptr, dc, 1, 0, 0);
    // The list has no tool entry: the current tool stays and the remaining three points are
    // plotted as one closed line.
    EXPECT_EQ(job.calls, (Strings{"move 0 0 0", "line 0 4", "line 4 0", "line 0 0"}));
    EXPECT_EQ(c->Contour().GetLayerSections(), nullptr);
}

TEST_F(ContourPlotting, LayerToolChoice)
{
    // A layer other than 0 wins over the given tool: 2 becomes 102 and -1 becomes 299 even with
    // tool 7. For layer 0 the given tool counts, and only when that is 0 does the cut kind decide
    // between 290 and 250.
    struct Case {
        const char* name;
        int tool, layer;
        bool cutKind;
        std::string want;
    } cases[] = {
        {"negative layer", 7, -1, false, "number 299"},
        {"layer with a tool", 7, 2, false, "object 102"},
        {"layer 0 keeps the given tool", 7, 0, false, "object 7"},
        {"layer 0 without a tool, cut kind", 0, 0, true, "number 290"},
        {"layer 0 without a tool", 0, 0, false, "number 250"},
    };
    for (const Case& c : cases) {
        job.calls.clear();
        SelectPlotToolForLayer(c.tool, c.layer, c.cutKind);
        EXPECT_EQ(job.calls, Strings{c.want}) << c.name;
    }
}

}  // namespace
