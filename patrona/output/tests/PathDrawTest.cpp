/*
 * Checks how contour paths, single lines and ellipses reach a device context, and how a piece's
 * bounds are recalculated. The drawing tests wrap a context in a CDCDrawTarget, draw, and then
 * compare either the operations a RecordingDC stored or the pixels of a raster image. They share
 * the board's global view transform, which the fixture sets before each test, so the expected
 * device points can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"
#include "platform/qt/RasterDC.h"

namespace {

using platform::RecordingDC;

class PathDrawTest : public PieceModelFixture {
protected:
    // World (x, y) lands on device (10x, 200 - 10y), since device y runs downwards. The expected
    // points rely on this: world (2, 2) becomes (20, 180) and (2, 18) becomes (20, 20).
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        // 10 pixels a centimetre
        FitWorldSquare(BoardViewState().ViewTransform, 200, 20);
    }
    // A closed outline: corners 0 and 4, a curve run through 1..3.
    static std::unique_ptr<CContourPath> Shape()
    {
        const double x[] = {2, 12, 17, 12, 2};
        const double y[] = {2, 2, 10, 18, 18};
        const int curves[] = {0, 1, 1, 1, 0};
        CPathOptions o;
        o.drawEnabled = 1;
        o.view = &BoardViewState().ViewTransform;
        // The third argument closes the outline; the open path further down passes 0.
        return CContourPath::FromWorld(x, y, 1, curves, nullptr, o);
    }
};

TEST_F(PathDrawTest, CurveRunsAreBeziersAndCornersLines)
{
    auto path = Shape();
    RecordingDC dc(200, 200);
    CDCDrawTarget target(&dc, BoardViewState().ViewTransform);
    path->DrawWhole(&target);
    int beziers = 0, lines = 0;
    for (const auto& r : dc.Records()) {
        if (r.op == RecordingDC::Op::PolyBezier) {
            ++beziers;
            // A poly-Bezier of n segments has 3n + 1 points, because neighbours share an end
            // point: 4 segments take 13.
            EXPECT_EQ(r.pts.size() % 3, 1u);
            EXPECT_EQ(r.pts.front(), (platform::Point{20, 180}));  // corner 0
            EXPECT_EQ(r.pts.back(), (platform::Point{20, 20}));    // corner 4
        } else if (r.op == RecordingDC::Op::Line) {
            ++lines;
        }
    }
    EXPECT_EQ(beziers, 1);
    EXPECT_EQ(lines, 1);  // the closing corner line 4 -> 0
    // Sampled output sends the run as world lines instead.
    RecordingDC sampled(200, 200);
    CDCDrawTarget t2(&sampled, BoardViewState().ViewTransform);
    path->SetSampledCurves(1);
    path->SetCurveStep(0.5);
    path->DrawWhole(&t2);
    for (const auto& r : sampled.Records())
        EXPECT_EQ(r.op, RecordingDC::Op::Line);
    // The loop above would also pass on an empty recording, so the count shows that the curve
    // really was split into many lines.
    EXPECT_GT(sampled.Records().size(), 20u);
}

TEST_F(PathDrawTest, XorPreviewDrawnTwiceLeavesTheImageAsItWas)
{
    platform::qt::RasterDC image(200, 200, platform::RGB(255, 255, 255));
    image.SelectPen({platform::PS_SOLID, 0, platform::RGB(30, 60, 90)});
    // This line crosses the outline's straight side at device (20, 100), so the XOR is also tried
    // on a pixel that is not background.
    image.MoveTo({0, 100});
    image.LineTo({199, 100});  // something already on the board
    const platform::Bitmap before = image.ToBitmap();
    image.SetROP2(platform::R2_XORPEN);
    // XOR with this pen turns a pixel of entry 0 into entry 12, as e0 ^ (e12 ^ e0) = e12. A second
    // pass applies the same value again and cancels it on any starting colour.
    image.SelectPen({platform::PS_SOLID, 0, CColorTable::GetColor(12) ^ CColorTable::GetColor(0)});
    CDCDrawTarget target(&image, BoardViewState().ViewTransform);
    auto path = Shape();
    path->DrawWhole(&target);
    // Without this check a path that drew nothing would pass the comparison below.
    EXPECT_NE(image.ToBitmap().pixels, before.pixels);
    path->DrawWhole(&target);
    EXPECT_EQ(image.ToBitmap().pixels, before.pixels);
}

TEST_F(PathDrawTest, FarDeviceCoordinatesAreClippedWithoutWrapping)
{
    // x, y is the end of the line and px, py its start; a and b are the recorded ends. In the
    // third row 5e12 does not fit a 32-bit int, so the limit has to be applied while the values
    // are still doubles.
    const struct {
        double x, y, px, py;
        size_t lines;
        platform::Point a, b;
    } rows[] = {
        {100, 50, 10, 50, 1, {10, 50}, {100, 50}},
        {1e7, 0, 0, 0, 1, {0, 0}, {DeviceCoordLimit, 0}},
        {5e12, 10, -5e12, 10, 1, {-DeviceCoordLimit, 10}, {DeviceCoordLimit, 10}},
        {1e9, 5e9, 2e9, 7e9, 0, {}, {}},  // both beyond one edge: a move only
    };
    for (const auto& r : rows) {
        RecordingDC dc(200, 200);
        CDCDrawTarget target(&dc, BoardViewState().ViewTransform);
        // This matches px, py in the first row only. The next two rows expect lines from (0, 0)
        // and (-DeviceCoordLimit, 10), so the start has to come from px, py and not from where the
        // pen was left.
        dc.MoveTo({10, 50});  // the pen stands at the previous point
        ClipDeviceLineTo(target, r.x, r.y, r.px, r.py);
        ASSERT_EQ(dc.Records().size(), r.lines) << r.x;
        if (r.lines) {
            EXPECT_EQ(dc.Records()[0].pts[0], r.a);
            EXPECT_EQ(dc.Records()[0].pts[1], r.b);
        }
    }
}

TEST_F(PathDrawTest, OpenPathEndsAreCornersAndFlagsComeBack)
{
    const double x[] = {2, 8, 12, 18};
    const double y[] = {2, 6, 6, 2};
    const int curves[] = {1, 1, 1, 1};
    CPathOptions o;
    o.drawEnabled = 1;
    o.view = &BoardViewState().ViewTransform;
    auto path = CContourPath::FromWorld(x, y, 0, curves, nullptr, o);
    RecordingDC dc(200, 200);
    CDCDrawTarget target(&dc, BoardViewState().ViewTransform);
    path->DrawSpan(3, 3, &target);  // an open path: the whole path
    ASSERT_FALSE(dc.Records().empty());
    EXPECT_EQ(dc.Records()[0].op, RecordingDC::Op::PolyBezier);
    EXPECT_EQ(dc.Records()[0].pts.front(), (platform::Point{20, 180}));
    EXPECT_EQ(dc.Records()[0].pts.back(), (platform::Point{180, 180}));
    // Drawing treats the end points as corners, yet the stored flags must still read as curve
    // points afterwards.
    EXPECT_EQ(path->CurveFlags, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(PathDrawTest, RecalcMarksAndRecomputesOnlyPiecesOnTheBoard)
{
    InstallBoardHooks();
    Celement* piece = CreateRectanglePiece(4, 2, 0);
    ASSERT_NE(piece, nullptr);
    // Clearing the mark first means the 1 read below can only come from Recalc, which marks a
    // piece that is off the board.
    piece->SetDirty(0);
    piece->Recalc(-1, 1, 0);
    EXPECT_EQ(piece->IsDirty(), 1);
    piece->SetOnBoard(1, 0);
    piece->Recalc(-1, 1, 0);
    double x0, y0, x1, y1;
    piece->GetWorldBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x1 - x0, 4.0, 1e-9);
    EXPECT_NEAR(y1 - y0, 2.0, 1e-9);
    int l, t, r, b;
    piece->GetDeviceRect(l, t, r, b);
    // The width is 4 cm * 10 + 2 = 42 and the height 2 cm * 10 + 2 = 22.
    EXPECT_EQ(r - l, 42);  // 40 pixels and one on each side
    EXPECT_EQ(b - t, 22);
    // The preview path is a copy of the base-size path.
    piece->UpdatePreviewPath();
    ASSERT_NE(piece->GetPreviewPath(), nullptr);
    EXPECT_EQ(piece->GetPreviewPath()->GetCount(), 4);
}

}  // namespace

namespace {

TEST_F(PathDrawTest, WorldEllipsesAreOutlinesWhateverBrushThePainterHolds)
{
    RecordingDC dc(200, 200);
    // A solid brush is selected so that the null brush in the record must come from EllipseWorld,
    // and the last check shows that the caller's brush is put back.
    dc.SelectBrush({platform::BS_SOLID, platform::RGB(0, 0, 0)});
    CDCDrawTarget target(&dc, BoardViewState().ViewTransform);
    target.EllipseWorld(5, 15, 15, 5);
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_EQ(dc.Records()[0].op, RecordingDC::Op::Ellipse);
    EXPECT_EQ(dc.Records()[0].brush.style, platform::BS_NULL);
    EXPECT_EQ(dc.GetBrush().style, platform::BS_SOLID);
}

}  // namespace
