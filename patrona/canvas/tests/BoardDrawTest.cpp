// Paths drawn into a view: what reaches the device, in which calls, and what the picture
// shows when a clip rectangle keeps most of it out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "patrona/canvas/ContourPathView.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/CurvePiece.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PathDeviceCalls.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"
#include "platform/qt/RasterDC.h"

namespace {

using platform::Point;
using platform::RecordingDC;

// Records as RecordingDC does, and the length of each PolylineTo it was handed.
class RunRecordingDC : public RecordingDC {
public:
    using RecordingDC::RecordingDC;
    void PolylineTo(std::span<const Point> pts) override
    {
        runs.push_back(pts.size());
        RecordingDC::PolylineTo(pts);
    }
    std::vector<size_t> runs;
};

class BoardDrawTest : public PatronaTest {
protected:
    // 100 x 100 pixels for a world of 100 x 100 centimetres.
    void SetUp() override
    {
        PatronaTest::SetUp();
        FitWorldSquare(view, 100, 100);
    }
    std::unique_ptr<CContourPath> Path(std::vector<double> x, std::vector<double> y, std::vector<int> curves)
    {
        CPathOptions o;
        o.drawEnabled = 1;
        o.view = &view;
        return CContourPath::FromWorld(x, y, 1, curves.data(), nullptr, o);
    }
    // The points of the one Bezier call the board makes of the whole piece, or none.
    std::vector<Point> DrawnBeziers(const CCurvePiece& piece)
    {
        RecordingDC dc(100, 100);
        view.SetDC(&dc, 0);
        view.DrawCurve(piece, 0, -1);
        view.SetDC(nullptr, 0);
        EXPECT_EQ(Count(dc, RecordingDC::Op::PolyBezier), 1u);
        return Count(dc, RecordingDC::Op::PolyBezier) == 1 ? dc.Records()[0].pts : std::vector<Point>{};
    }
    static size_t Count(const RecordingDC& dc, RecordingDC::Op op)
    {
        size_t n = 0;
        for (const auto& r : dc.Records())
            n += r.op == op;
        return n;
    }
    CViewTransform view;
};

TEST_F(BoardDrawTest, LinesReachTheDeviceAsOneRunPerStretchRecordedLineByLine)
{
    // A hexagon of corners: one run of six lines, closing on its start.
    std::vector<double> x, y;
    for (int i = 0; i < 6; ++i) {
        x.push_back(50 + 30 * std::cos(i * std::numbers::pi / 3));
        y.push_back(50 + 30 * std::sin(i * std::numbers::pi / 3));
    }
    auto hexagon = Path(x, y, std::vector<int>(6, 0));
    RunRecordingDC dc(100, 100);
    view.SetDC(&dc, 0);
    EXPECT_EQ(DrawPathWhole(*hexagon, view), 1);
    EXPECT_EQ(dc.runs, (std::vector<size_t>{6}));
    // The same lines drawn one at a time through the view leave the same records.
    RecordingDC single(100, 100);
    view.SetDC(&single, 0);
    view.MoveTo(x[0], y[0]);
    for (int i = 1; i <= 6; ++i)
        view.LineTo(x[size_t(i % 6)], y[size_t(i % 6)]);
    ASSERT_EQ(dc.Records().size(), single.Records().size());
    for (size_t i = 0; i < dc.Records().size(); ++i) {
        EXPECT_EQ(dc.Records()[i].op, RecordingDC::Op::Line) << i;
        EXPECT_EQ(dc.Records()[i].pts, single.Records()[i].pts) << i;
    }

    // Corners 0, 1, 4 and 5 with a curve run between 1 and 4: the line before the curve
    // goes out before it, the two after it as one run.
    auto mixed = Path({10, 30, 60, 80, 90, 40}, {10, 10, 30, 10, 40, 80}, {0, 0, 1, 1, 0, 0});
    RunRecordingDC m(100, 100);
    view.SetDC(&m, 0);
    DrawPathWhole(*mixed, view);
    EXPECT_EQ(m.runs, (std::vector<size_t>{1, 2}));
    ASSERT_EQ(m.Records().size(), 4u);
    EXPECT_EQ(m.Records()[0].op, RecordingDC::Op::Line);
    EXPECT_EQ(m.Records()[1].op, RecordingDC::Op::PolyBezier);
    EXPECT_EQ(m.Records()[2].pts.front(), m.Records()[1].pts.back());
    EXPECT_EQ(m.Records()[3].pts.back(), m.Records()[0].pts.front());

    // Under 5 pixels a step, the curve run is lines too, and the whole outline one run.
    view.SetWorldWindow(0, 0, 1000, 1000, 1);
    RunRecordingDC tiny(100, 100);
    view.SetDC(&tiny, 0);
    mixed->SetView(&view);
    DrawPathWhole(*mixed, view);
    EXPECT_EQ(Count(tiny, RecordingDC::Op::PolyBezier), 0u);
    ASSERT_EQ(tiny.runs.size(), 1u);
    EXPECT_EQ(tiny.runs[0], Count(tiny, RecordingDC::Op::Line));
    // A path drawn only at that scale keeps no curve piece for its run: none is drawn.
    auto far = Path({10, 30, 60, 80, 90, 40}, {10, 10, 30, 10, 40, 80}, {0, 0, 1, 1, 0, 0});
    RunRecordingDC again(100, 100);
    view.SetDC(&again, 0);
    DrawPathWhole(*far, view);
    EXPECT_EQ(again.Records().size(), tiny.Records().size());
    EXPECT_TRUE(far->CurvePieces.empty());
    view.SetDC(nullptr, 0);
}

TEST_F(BoardDrawTest, NothingWhollyBeyondTheClipBoxReachesTheDevice)
{
    // The clip box: the DC's clip rectangle widened by 2 pixels and half the pen, within
    // the device rectangle widened by 20. Lines from (x0, 50) to (x1, 50), device units.
    const platform::Rect clip{40, 20, 60, 80};
    const struct {
        const char* name;
        bool clipped;
        int penWidth;
        int x0, x1;
        bool drawn;
    } lines[] = {
        {"inside", true, 0, 45, 55, true},
        {"across the left edge", true, 0, 10, 45, true},
        {"two pixels left of the clip", true, 0, 10, 38, false},
        {"one pixel left of the clip", true, 0, 10, 39, true},
        {"right of the clip", true, 0, 62, 99, false},
        {"wide pen reaching in", true, 8, 10, 35, true},
        {"wide pen short of it", true, 8, 10, 34, false},
        {"no clip: within the device's 20-pixel margin", false, 0, -19, -5, true},
        {"no clip: beyond the margin", false, 0, -40, -20, false},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(c.name);
        RecordingDC dc(100, 100);
        if (c.clipped)
            dc.SelectClipRect(&clip);
        dc.SelectPen({platform::PS_SOLID, c.penWidth, 0});
        view.SetDC(&dc, 0);
        view.MoveTo(c.x0, 50);
        view.LineTo(c.x1, 50);
        EXPECT_EQ(dc.Records().size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(dc.GetCurrentPosition(), (Point{c.x1, 50}));  // the pen moved all the same
        view.SetDC(nullptr, 0);
    }
    // A curve run wholly above the clip, and one that dips into it.
    const double x[] = {10, 30, 50, 70, 90};
    const double high[] = {95, 92, 96, 92, 95};  // device y 5..8
    const double dip[] = {95, 92, 60, 92, 95};
    const int curves[] = {0, 1, 1, 1, 0};
    for (const double* y : {high, dip}) {
        CCurvePiece piece(0, 4, x, y, 5, curves);
        RecordingDC dc(100, 100);
        dc.SelectClipRect(&clip);
        view.SetDC(&dc, 0);
        view.MoveTo(x[0], y[0]);
        view.DrawCurve(piece, 0, -1);
        EXPECT_EQ(Count(dc, RecordingDC::Op::PolyBezier), y == dip ? 1u : 0u);
        EXPECT_EQ(dc.GetCurrentPosition(), (Point{90, 5}));
        view.SetDC(nullptr, 0);
    }
}

TEST_F(BoardDrawTest, CurvesDropSegmentsThatStayOnOnePixel)
{
    // Nodes a third of a pixel apart fall on one pixel; when all do, one segment stays.
    const struct {
        const char* name;
        std::vector<double> x, y;
        size_t segments;
    } rows[] = {
        {"every node its own pixel", {10, 20, 30, 40, 50}, {50, 60, 50, 60, 50}, 4},
        {"two steps on one pixel", {10, 20, 20.3, 20.45, 40}, {50, 50, 50.2, 50.1, 50}, 2},
        {"the first step on one pixel", {10, 10.15, 30, 40, 50}, {50, 50.2, 60, 50, 60}, 3},
        {"all on one pixel", {10, 10.15, 10.3, 10.45, 10.3}, {50, 50.2, 50, 50.2, 50.4}, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const size_t n = r.x.size();
        const std::vector<double>& y = r.y;
        std::vector<int> curves(n, 1);
        curves.front() = curves.back() = 0;
        CCurvePiece piece(0, int(n - 1), r.x.data(), y.data(), int(n), curves.data());
        const std::vector<Point> pts = DrawnBeziers(piece);
        ASSERT_EQ(pts.size(), 3 * r.segments + 1);
        auto node = [&](int i) {
            return Point{view.WorldToDeviceX(piece.GetNodeX(i)), view.WorldToDeviceY(piece.GetNodeY(i))};
        };
        EXPECT_EQ(pts.front(), node(piece.FirstNode()));
        EXPECT_EQ(pts.back(), node(piece.LastNode()));
        for (size_t k = 3; k < pts.size() && r.segments > 1; k += 3)
            EXPECT_NE(pts[k], pts[k - 3]) << k;
    }
}

TEST_F(BoardDrawTest, CurveNodesFarOffTheBoardStopAtTheDeviceLimit)
{
    // Nodes round to the nearest pixel up to the device limit and stop there, however far.
    const std::vector<double> x = {10, 3999999.4, 20, -4000000.6, 30, 1e12, 40};
    const std::vector<double> y = {50, 50, 60, 50, -3999999.5, 50, 50};
    const std::vector<Point> nodes = {
        {10, 50},      {3999999, 50},          {20, 40}, {-DeviceCoordLimit, 50},
        {30, 4000000}, {DeviceCoordLimit, 50}, {40, 50}};
    std::vector<int> curves(x.size(), 1);
    curves.front() = curves.back() = 0;
    CCurvePiece piece(0, int(x.size() - 1), x.data(), y.data(), int(x.size()), curves.data());
    const std::vector<Point> pts = DrawnBeziers(piece);
    ASSERT_EQ(pts.size(), 3 * (nodes.size() - 1) + 1);
    for (size_t k = 0; k < nodes.size(); ++k)
        EXPECT_EQ(pts[3 * k], nodes[k]) << k;
    for (const Point& p : pts) {
        EXPECT_LE(std::abs(p.x), DeviceCoordLimit);
        EXPECT_LE(std::abs(p.y), DeviceCoordLimit);
    }
}

TEST_F(BoardDrawTest, AClippedRepaintShowsWhatAWholeOneShowsInsideTheClip)
{
    // Wavy outlines of corners and curve runs, many of them wholly outside the clip.
    std::vector<std::unique_ptr<CContourPath>> paths;
    for (int k = 0; k < 12; ++k) {
        std::vector<double> x, y;
        std::vector<int> curves;
        for (int i = 0; i < 30; ++i) {
            const double a = 2 * std::numbers::pi * i / 30, r = 1 + 0.1 * std::sin(5 * a + k);
            x.push_back(12 + 25 * (k % 4) + 10 * r * std::cos(a));
            y.push_back(15 + 30 * (k / 4) + 12 * r * std::sin(a));
            curves.push_back(i % 6 != 0);
        }
        paths.push_back(Path(x, y, curves));
    }
    const platform::Rect clip{30, 25, 71, 62};
    using platform::Pen;
    for (const Pen& pen : {Pen{platform::PS_SOLID, 0, platform::RGB(200, 0, 0)},
                           Pen{platform::PS_DOT, 0, platform::RGB(0, 0, 200)},
                           Pen{platform::PS_SOLID, 5, platform::RGB(0, 120, 0)}}) {
        platform::qt::RasterDC whole(100, 100), part(100, 100);
        const platform::Bitmap blank = whole.ToBitmap();
        part.SelectClipRect(&clip);
        for (platform::qt::RasterDC* dc : {&whole, &part}) {
            dc->SelectPen(pen);
            view.SetDC(dc, 0);
            for (auto& p : paths)
                DrawPathWhole(*p, view);
            view.SetDC(nullptr, 0);
        }
        const platform::Bitmap all = whole.ToBitmap(), some = part.ToBitmap();
        for (int py = 0; py < 100; ++py)
            for (int px = 0; px < 100; ++px) {
                const size_t i = size_t(py) * 100 + size_t(px);
                const bool inside = clip.Contains({px, py});
                ASSERT_EQ(some.pixels[i], inside ? all.pixels[i] : blank.pixels[i])
                    << px << "," << py << " pen " << pen.style << "/" << pen.width;
            }
    }
}

TEST_F(BoardDrawTest, ARepaintDrawsWhatAFreshPathDrawsAfterTheMappingOrThePointsChanged)
{
    // One path repainted over and over, each time against a path built anew from its
    // points: a zoom, a pan, a step back to an earlier mapping, a moved point, a part.
    std::vector<double> x = {10, 20, 30, 40, 50, 60, 70, 60, 40};
    std::vector<double> y = {20, 30, 25, 35, 20, 30, 60, 75, 70};
    const std::vector<int> curves = {0, 1, 1, 1, 0, 1, 1, 0, 1};
    auto kept = Path(x, y, curves);
    const struct {
        const char* name;
        double x0, y0, x1, y1;
        int movedPoint;  // -1: none
        int from, to;    // the span drawn; from == to: the whole path
    } steps[] = {
        {"first paint", 0, 0, 100, 100, -1, 0, 0},       {"the same again", 0, 0, 100, 100, -1, 0, 0},
        {"zoomed in", 10, 10, 60, 60, -1, 0, 0},         {"panned", 15, 5, 65, 55, -1, 0, 0},
        {"back to the first", 0, 0, 100, 100, -1, 0, 0}, {"a curve point moved", 0, 0, 100, 100, 2, 0, 0},
        {"a corner moved", 0, 0, 100, 100, 4, 0, 0},     {"part of a run", 0, 0, 100, 100, -1, 2, 6},
        {"the whole again", 0, 0, 100, 100, -1, 0, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        view.SetWorldWindow(s.x0, s.y0, s.x1, s.y1, 1);
        if (s.movedPoint >= 0) {
            x[size_t(s.movedPoint)] += 3.7;
            y[size_t(s.movedPoint)] -= 2.2;
            kept->SetXY(x[size_t(s.movedPoint)], y[size_t(s.movedPoint)], s.movedPoint);
        }
        auto fresh = Path(x, y, curves);
        RecordingDC again(100, 100), anew(100, 100);
        for (auto [path, dc] : {std::pair{kept.get(), &again}, std::pair{fresh.get(), &anew}}) {
            view.SetDC(dc, 0);
            DrawPathRange(*path, view, s.from, s.to, 0, nullptr);
            view.SetDC(nullptr, 0);
        }
        ASSERT_GT(Count(anew, RecordingDC::Op::PolyBezier), 0u);
        ASSERT_EQ(again.Records().size(), anew.Records().size());
        for (size_t k = 0; k < anew.Records().size(); ++k) {
            EXPECT_EQ(again.Records()[k].op, anew.Records()[k].op) << k;
            EXPECT_EQ(again.Records()[k].pts, anew.Records()[k].pts) << k;
        }
    }
}

TEST_F(BoardDrawTest, SizePathsBuiltIntoDroppedOnesDrawAsNewOnes)
{
    // Graded wavy ovals of 4 sizes, of 30 and of 45 points, drawn on the board.
    constexpr int Sizes = 4;
    Design().SizeCount = Sizes;
    Design().BaseSizeIndex = 2;
    CViewTransform& board = BoardViewState().ViewTransform;
    board.SetDeviceRect(0, 0, 400, 300);
    board.SetWorldWindow(0, 0, 100, 75, 1);
    auto oval = [](int points, double cx, double radius) {
        auto piece = std::make_unique<Celement>();
        for (int i = 0; i < points; ++i) {
            const double a = -2.0 * std::numbers::pi * i / points;
            const double r = radius * (1.0 + 0.1 * std::sin(5.0 * a));
            CContourPoint* p = piece->AppendNewPoint(cx + r * std::cos(a), 37.5 + 0.75 * r * std::sin(a));
            p->SetCurve(i % 5 != 0 ? 1 : 0);
            for (int s = 0; s < Sizes; ++s) {
                p->SetDX(s, 0.5 * (s - 2) * std::cos(a));
                p->SetDY(s, 0.5 * (s - 2) * std::sin(a));
            }
        }
        return piece;
    };
    auto draw = [&](Celement& piece) {
        RecordingDC dc(400, 300);
        board.SetDC(&dc, 1);
        for (int s = 0; s < Sizes; ++s)
            if (CContourPath* path = piece.GetSizePath(s))
                DrawPathWhole(*path, board);
        board.SetDC(nullptr, 1);
        return dc.Records();
    };
    ReleaseRecycledCurvePieces();
    auto shown = oval(30, 50, 20);
    const auto fresh = draw(*shown);
    size_t beziers = 0;
    for (const auto& r : fresh)
        beziers += r.op == RecordingDC::Op::PolyBezier;
    ASSERT_GT(beziers, 0u);
    // The larger piece's paths, drawn at the same view, dropped last: the shown piece's
    // next paths are built into them (and into their kept device calls and curves).
    auto other = oval(45, 45, 30);
    draw(*other);
    draw(*other);  // the second drawing alike keeps its device calls
    shown->InvalidatePaths();
    other->InvalidatePaths();
    const auto again = draw(*shown);
    ASSERT_EQ(again.size(), fresh.size());
    for (size_t k = 0; k < fresh.size(); ++k) {
        EXPECT_EQ(again[k].op, fresh[k].op) << k;
        EXPECT_EQ(again[k].pts, fresh[k].pts) << k;
    }
    board.SetDC(nullptr, 1);
}

TEST_F(BoardDrawTest, APathKeepsItsDeviceCallsFromItsSecondBoardDrawingAlikeAndEveryDrawingShowsTheSame)
{
    // A curved path on the board, drawn five times at one mapping, moved, then drawn
    // three times more: each drawing makes the device calls of the first of its state.
    CViewTransform& board = BoardViewState().ViewTransform;
    FitWorldSquare(board, 100, 100);
    CPathOptions o;
    o.drawEnabled = 1;
    const std::vector<int> curves = {0, 1, 1, 1, 0, 1, 1, 0, 1};
    auto path = CContourPath::FromWorld(std::vector<double>{10, 20, 30, 40, 50, 60, 70, 60, 40},
                                        std::vector<double>{20, 30, 25, 35, 20, 30, 60, 75, 70}, 1,
                                        curves.data(), nullptr, o);
    auto draw = [&] {
        RecordingDC dc(100, 100);
        board.SetDC(&dc, 1);
        EXPECT_EQ(DrawPathWhole(*path, board), 1);
        board.SetDC(nullptr, 1);
        return dc.Records();
    };
    const struct {
        const char* what;
        bool moved;
        bool keptAfter;
    } drawings[] = {
        {"first", false, false}, {"second", false, true},       {"third", false, true},
        {"moved", true, false},  {"moved, again", false, true}, {"moved, third", false, true},
    };
    std::vector<RecordingDC::Record> first;
    for (const auto& d : drawings) {
        SCOPED_TRACE(d.what);
        if (d.moved) {
            path->SetXY(33.7, 22.8, 2);
            first.clear();
        }
        const auto records = draw();
        if (first.empty()) {
            first = records;
            size_t beziers = 0;
            for (const auto& r : first)
                beziers += r.op == RecordingDC::Op::PolyBezier;
            ASSERT_GT(beziers, 0u);
        }
        ASSERT_EQ(records.size(), first.size());
        for (size_t k = 0; k < first.size(); ++k) {
            EXPECT_EQ(records[k].op, first[k].op) << k;
            EXPECT_EQ(records[k].pts, first[k].pts) << k;
        }
        EXPECT_EQ(path->ViewCalls && !path->ViewCalls->key.Empty(), d.keptAfter);
    }
}

}  // namespace
