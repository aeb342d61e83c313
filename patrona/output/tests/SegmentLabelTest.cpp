/*
 * Checks the length labels set along the outline of a piece or an inner contour, one for each run
 * between grade points. Labels are drawn in two ways: as text written straight to a view, or from
 * a prepared list that is built, then measured, then drawn by exclusive-or so that a second
 * drawing removes it. Most tests read a recording device context and turn its texts into centre
 * points. The rest look at the widened bounds, at the list itself or at real pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "patrona/testing/InnerContour.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SegmentLabel.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/output/SegmentLabelDrawing.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"
#include "platform/process.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/RasterDC.h"

namespace {

using patronatest::XY;

// The view shows 20 cm on 200 pixels, so 1 cm is 10 pixels. World (0, 0) is the bottom left pixel
// corner (0, 200) and y counts upwards: (5, 10) lands at (50, 100).
class SegmentLabels : public ThreeSizeTest {
protected:
    void SetUp() override
    {
        ThreeSizeTest::SetUp();
        ShowWorldSquare(view, 200, 20, &dc);
        InstallBoardHooks();
    }
    static std::unique_ptr<Celement> Piece(std::initializer_list<XY> points, std::initializer_list<int> grade)
    {
        PieceBuilder piece;
        for (const XY& p : points)
            piece.Point(p.x, p.y);
        // The marks go to the points by position, so both lists must be in the same order; 1 makes
        // a grade point.
        int i = 0;
        for (int g : grade)
            piece.GradeAt(i++, g);
        return piece.Grade(1).SizeCount(-1).Loose();
    }
    static std::unique_ptr<CspContour> Contour(std::initializer_list<XY> points,
                                               std::initializer_list<int> grade, bool closed)
    {
        return patronatest::MakeInnerContour(points, grade, closed);
    }
    // The texts drawn with the device point at their centre.
    struct Label {
        std::string text;
        int cx, cy;
    };
    std::vector<Label> Labels() const
    {
        std::vector<Label> out;
        for (const auto& r : dc.Records())
            if (r.op == platform::RecordingDC::Op::TextOut) {
                // The recorded point is the text's top left corner. A character counts as 8 pixels
                // wide here, so five characters put the centre 20 pixels to the right.
                const int w = static_cast<int>(r.text.size()) * 8;
                out.push_back({r.text, r.pts[0].x + w / 2, r.pts[0].y + std::abs(r.font.height) / 2});
            }
        return out;
    }
    // The view draws through this context, so it is declared after it and destroyed first.
    platform::RecordingDC dc{200, 200};
    CViewTransform view;
};

TEST_F(SegmentLabels, OneGradePointLabelsTheWholeOutlineAtItsMiddle)
{
    // A 10 x 10 square from (0,0) up, right and down: 40 cm all round; the place is the
    // path's middle from the point round to itself, which walks up to the point before it.
    auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {1, 0, 0, 0});
    CSegmentLabel label(piece.get());
    DrawSegmentLabels(label, view);
    const auto labels = Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, FormatLength(40.0));
    // The walk from (0,0) to (10,0) is 30 cm long. Its middle, 15 cm along, is (5,10), though the
    // text gives the full 40 cm.
    EXPECT_EQ(labels[0].cx, 50);
    EXPECT_EQ(labels[0].cy, 100);
}

TEST_F(SegmentLabels, EachGradePointLabelsTheRunToTheNextOne)
{
    auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {1, 0, 1, 0});
    // The other sizes are bigger: labels still show the base size.
    piece->GetPointAt(2)->SetDX(0, 5.0);
    CSegmentLabel label(piece.get());
    DrawSegmentLabels(label, view);
    const auto labels = Labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, FormatLength(20.0));
    EXPECT_EQ(labels[0].cx, 0);
    EXPECT_EQ(labels[0].cy, 100);  // (0,10)
    EXPECT_EQ(labels[1].cx, 100);
    EXPECT_EQ(labels[1].cy, 200);  // (10,0)
}

TEST_F(SegmentLabels, ShortSegmentsAndPaperViewsGetNoLabels)
{
    auto tiny = Piece({{0, 0}, {0, 0.02}, {10, 0.02}}, {1, 1, 1});
    CSegmentLabel short_(tiny.get());
    DrawSegmentLabels(short_, view);
    // The first segment (0.02 cm) is too short to label.
    EXPECT_EQ(Labels().size(), 2u);

    // Labels reads the whole log, so the earlier drawing must go first.
    dc.Clear();
    CViewTransform paper;
    // The last argument, 0, makes this a paper view, for which DrawSegmentLabels draws nothing.
    ShowWorldSquare(paper, 200, 20, &dc, 0);
    auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {1, 1, 1, 1});
    CSegmentLabel label(piece.get());
    DrawSegmentLabels(label, paper);
    EXPECT_TRUE(Labels().empty());
    // The output form draws on any device context and widens the running bounds.
    platform::Rect bounds{100, 100, 100, 100};
    // The bounds start as an empty rectangle in the middle. The left side's label is centred on x
    // = 0 and the bottom one on y = 200, so the bounds must grow to both edges.
    DrawSegmentLabelsOutput(label, dc, view, &bounds);
    EXPECT_EQ(Labels().size(), 4u);
    EXPECT_LT(bounds.left, 0 + 1);
    EXPECT_GT(bounds.bottom, 199);
}

TEST_F(SegmentLabels, InternalContoursLabelBetweenGradePoints)
{
    struct Case {
        const char* name;
        bool closed;
        // From point 0 to 2 is 4 + 3 = 7 cm, from 2 to 3 is 4 cm, and the way back from 3 to 0, 3
        // cm, exists in a closed contour alone.
        std::vector<double> lengths;
    } cases[] = {
        // Grade points 0, 2, 3 of (0,0) (0,4) (3,4) (3,0).
        {"open: the last grade point adds none", false, {7, 4}},
        {"closed: the last one wraps to the first", true, {7, 4, 3}},
    };
    for (const Case& c : cases) {
        dc.Clear();
        auto contour = Contour({{0, 0}, {0, 4}, {3, 4}, {3, 0}}, {1, 0, 1, 1}, c.closed);
        CSegmentLabel label(contour.get(), nullptr);
        DrawSegmentLabels(label, view);
        std::vector<std::string> want;
        for (double l : c.lengths)
            want.push_back(FormatLength(l));
        // Comparing the lists in order also checks that labels follow the contour from its first
        // grade point.
        std::vector<std::string> got;
        for (const Label& l : Labels())
            got.push_back(l.text);
        EXPECT_EQ(got, want) << c.name;
    }
}

TEST_F(SegmentLabels, ExtentsTakeInTheLabelTexts)
{
    auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {1, 1, 1, 1});
    CSegmentLabel label(piece.get());
    // The four bounds go in as the square's own box and come back widened by the texts.
    double left = 0, bottom = 0, right = 10, top = 10;
    label.AddExtents(view, left, bottom, right, top);
    // The label of the left side is centred on x = 0: half its width sticks out.
    EXPECT_LT(left, 0.0);
    EXPECT_GT(right, 10.0);
    EXPECT_GE(top, 10.0);
}

TEST_F(SegmentLabels, ShownLabelsWidenThePiecesDisplayBounds)
{
    auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {1, 1, 1, 1});
    auto inner = Contour({{10, 2}, {10, 8}, {6, 8}}, {1, 1, 1}, false);  // along the right side
    piece->AddSpecial(inner.get(), 0, 0, 0, 0);
    // Each call clears both label bits and puts the bounds back to 10 by 10, so no call sees the
    // widening of the one before.
    auto widthAfter = [&](uint32_t bits) {
        Design().ShowModePiece =
            (Design().ShowModePiece & ~(ShowPieceSegmentLengths | ShowContourSegmentLengths)) | bits;
        piece->SetWorldBounds(0, 0, 10, 10);
        ComputeDisplayBounds(*piece, &view, view, 1, 0.0, nullptr);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        piece->GetWorldBounds(x0, y0, x1, y1);
        return x1 - x0;
    };
    const double plain = widthAfter(0);
    // A pixel is 0.1 cm here, so the rounding and the margin stay well within half a centimetre.
    EXPECT_NEAR(plain, 10.0, 0.5);  // whole device units and a one-unit margin
    EXPECT_GT(widthAfter(ShowPieceSegmentLengths), plain + 0.5);
    // The inner contour's label on the right side sticks out there.
    EXPECT_GT(widthAfter(ShowContourSegmentLengths), plain + 0.1);
}

}  // namespace

namespace {

class SegmentLabelList : public ThreeSizeTest {};

TEST_F(SegmentLabelList, TheListMeasuresTheStretchedOutline)
{
    Celement piece;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}, {10.0, 0.0}}) {
        CContourPoint* p = piece.AppendNewPoint(x, y);
        p->SetSizeCount(3);
        p->SetGradePoint(1);
    }
    piece.InvalidatePaths();
    CSegmentLabel labels(&piece);
    // Building the list sets the places but leaves the half lengths at 0 until UpdateListLengths
    // is called.
    labels.BuildList();
    ASSERT_EQ(labels.GetList().size(), 4u);
    EXPECT_EQ(labels.GetList()[0].halfLength, 0.0);
    EXPECT_NEAR(labels.GetList()[0].position.y, 5.0, 1e-9);
    // The arguments are percentages added in x and y: 100 in x turns a half length of 5 into 10.
    labels.UpdateListLengths(100.0, 0.0);
    EXPECT_NEAR(labels.GetList()[0].halfLength, 5.0, 1e-9);   // vertical: unchanged
    EXPECT_NEAR(labels.GetList()[1].halfLength, 10.0, 1e-9);  // horizontal: doubled
}

}  // namespace

namespace {

// The template tool's list drawn by exclusive-or: a block transfer per label onto the
// screen, none on paper, none for an unmeasured list.
TEST_F(SegmentLabels, TheListIsDrawnByExclusiveOrBlockTransfers)
{
    auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {1, 1, 1, 1});
    CSegmentLabel labels(piece.get());
    labels.BuildList();
    DrawSegmentLabelList(labels, view);  // half lengths still 0: too short to label
    EXPECT_TRUE(dc.Records().empty());
    // No stretch, but the call is still needed: it fills in the half lengths, here 5 cm for each
    // side.
    labels.UpdateListLengths(0.0, 0.0);
    DrawSegmentLabelList(labels, view);
    const std::string text = FormatLength(10.0);
    // An odd size is halved downwards and the rest goes to the far side, so a height of 13 puts 6
    // above the centre and 7 below. The expected rectangles add the full size back for that
    // reason.
    const int w = static_cast<int>(text.size()) * 8, h = std::abs(dc.GetFont().height);
    // The sides' middles (0,5) (5,10) (10,5) (5,0) at 10 pixels a cm.
    const platform::Point centres[] = {{0, 150}, {50, 100}, {100, 150}, {50, 200}};
    ASSERT_EQ(dc.Records().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const auto& r = dc.Records()[i];
        EXPECT_EQ(r.op, platform::RecordingDC::Op::BitBlt) << i;
        // SRCINVERT combines source and screen by exclusive-or, so the same transfer made again
        // restores the pixels.
        EXPECT_EQ(r.bltRop, unsigned(platform::SRCINVERT)) << i;
        const platform::Rect want{centres[i].x - w / 2, centres[i].y - h / 2, centres[i].x - w / 2 + w,
                                  centres[i].y - h / 2 + h};
        EXPECT_EQ(r.rect, want) << i;
    }
    dc.Clear();
    CViewTransform paper;
    // The list is measured by now, so an empty log can come from the paper view alone.
    ShowWorldSquare(paper, 200, 20, &dc, 0);
    DrawSegmentLabelList(labels, paper);
    EXPECT_TRUE(dc.Records().empty());
}

// On real pixels (this binary again, on Qt's off-screen platform): the list drawn once
// shows, drawn twice leaves the screen as it was.
constexpr const char* RasterChild = "VELMORA_SEGMENT_LABEL_RASTER";

TEST_F(SegmentLabels, TheListDrawnTwiceLeavesTheScreenAsItWas)
{
    // The first run finds the variable unset, starts this binary again for this one test and
    // passes on its result. The child inherits the variable and goes on to the drawing below;
    // without it, each child would start another.
    if (!std::getenv(RasterChild)) {
        setenv(RasterChild, "1", 1);
        // The link /proc/self/exe leads to the running binary. The filter spells out this test's
        // own name, so the two must be renamed together.
        const int status =
            platform::RunAndWait({std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_brief=1",
                                  "--gtest_filter=SegmentLabels.TheListDrawnTwiceLeavesTheScreenAsItWas"});
        // Removed again so that a repeated run in this process starts a child as well.
        unsetenv(RasterChild);
        EXPECT_EQ(status, 0);
        return;
    }
    // Qt keeps using argc and argv for as long as its application object lives, so they must
    // outlast this function.
    static int argc = 1;
    static char arg0[] = "patrona_tests";
    static char* argv[] = {arg0, nullptr};
    // Qt reads this when the application is created, so it has to be set before Install.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::qt::Install(argc, argv);
    platform::qt::RasterDC screen(200, 200);
    // Stripes of changing colour make sure the pixels come back over a varied background, not just
    // a plain one. The last stripe starts at y = 198, which keeps the colour parts in range: 30 +
    // 198 = 228 and 220 - 198 = 22.
    for (int y = 0; y < 200; y += 6)
        screen.FillRect({0, y, 200, y + 3}, platform::RGB(30 + y, 120, 220 - y));
    // Turns the fixture's view from the recording context to the real pixels.
    view.SetDC(&screen, 1);
    auto piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {1, 1, 1, 1});
    CSegmentLabel labels(piece.get());
    labels.BuildList();
    labels.UpdateListLengths(0.0, 0.0);
    const platform::Bitmap before = screen.ToBitmap();
    DrawSegmentLabelList(labels, view);
    // Proves that the first drawing changed something, as otherwise the final comparison would
    // hold for an empty one.
    EXPECT_NE(screen.ToBitmap().pixels, before.pixels);
    DrawSegmentLabelList(labels, view);
    EXPECT_EQ(screen.ToBitmap().pixels, before.pixels);
}

}  // namespace
