// Contour path edits, transforms, offsets and drags.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/ui.h"

namespace {

std::unique_ptr<CContourPath> MakePath(const std::vector<double>& x, const std::vector<double>& y, int closed,
                                       const std::vector<int>& curves = {}, CPathOptions options = {})
{
    options.view = &BoardViewState().ViewTransform;
    return CContourPath::FromWorld(x, y, closed, curves.empty() ? nullptr : curves.data(), nullptr, options);
}

void ExpectPoints(const CContourPath& p, const std::vector<std::pair<double, double>>& expected,
                  double tol = 1e-9)
{
    ASSERT_EQ(p.GetCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < p.GetCount(); ++i) {
        EXPECT_NEAR(p.GetX(i), expected[static_cast<size_t>(i)].first, tol) << "point " << i;
        EXPECT_NEAR(p.GetY(i), expected[static_cast<size_t>(i)].second, tol) << "point " << i;
    }
}

bool SegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const double d1 = side(cx, cy, dx, dy, ax, ay), d2 = side(cx, cy, dx, dy, bx, by);
    const double d3 = side(ax, ay, bx, by, cx, cy), d4 = side(ax, ay, bx, by, dx, dy);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

class PathEditTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        BoardViewState().ViewTransform.SetDeviceRect(0, 0, 1000, 1000);
        BoardViewState().ViewTransform.SetWorldWindow(-50, -50, 50, 50, 1);
    }
    static int DevX(double x) { return BoardViewState().ViewTransform.WorldToDeviceX(x); }
    static int DevY(double y) { return BoardViewState().ViewTransform.WorldToDeviceY(y); }
};

TEST_F(PathEditTest, AppendInsertRemove)
{
    CContourPath path;
    path.SetView(&BoardViewState().ViewTransform);
    path.AppendPoint(1, 2);
    EXPECT_EQ(path.GetCount(), 1);
    EXPECT_EQ(path.GetEndIndex(), 0);
    path.AppendPoint(3, 4, 1, 1);
    EXPECT_EQ(path.GetEndIndex(), 1);
    EXPECT_EQ(path.IsCurveAt(1), 1);
    EXPECT_EQ(path.GradeFlags[1], 1);
    EXPECT_EQ(path.DeviceX[1], DevX(3));
    EXPECT_EQ(path.DeviceY[1], DevY(4));

    // Index -1 appends; Count + 2 on a 5-point path inserts before point 2.
    auto five = MakePath({0, 1, 2, 3, 4}, {0, 0, 0, 0, 0}, 0);
    five->SetDartMarks(std::vector<int>(5, 3));
    five->SavePositions();
    five->InsertPoint(9, 9, 0, -1);
    EXPECT_EQ(five->GetCount(), 6);
    EXPECT_DOUBLE_EQ(five->GetX(5), 9);
    five->InsertPoint(7, 7, 1, five->GetCount() + 2);  // 6 + 2 wraps to 2
    ExpectPoints(*five, {{0, 0}, {1, 0}, {7, 7}, {2, 0}, {3, 0}, {4, 0}, {9, 9}});
    EXPECT_EQ(five->DartMarks[2], 0);
    EXPECT_EQ(five->DartMarks[3], 3);
    EXPECT_DOUBLE_EQ(five->SavedX[2], 7);
    EXPECT_EQ(five->EndIndex, 6);

    five->RemovePoint(7);  // outside: nothing
    five->RemovePoint(-1);
    EXPECT_EQ(five->GetCount(), 7);
    five->RemovePoint(2);
    ExpectPoints(*five, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {9, 9}});
    EXPECT_EQ(five->EndIndex, 5);
    EXPECT_EQ(five->DartMarks.size(), 6u);
    EXPECT_EQ(five->SavedX.size(), 6u);
    five->RemoveFirstPoint();
    five->RemoveLastPoint();
    ExpectPoints(*five, {{1, 0}, {2, 0}, {3, 0}, {4, 0}});

    CContourPath empty;
    empty.InsertPoint(1, 1, 0, 5);  // any index into an empty path is the first point
    EXPECT_EQ(empty.GetCount(), 1);

    // Removing the only point frees the marks and the saved positions.
    auto one = MakePath({5}, {6}, 0);
    one->SetDartMarks({1});
    one->SavePositions();
    one->RemovePoint(0);
    EXPECT_EQ(one->GetCount(), 0);
    EXPECT_TRUE(one->DartMarks.empty());
    EXPECT_TRUE(one->SavedX.empty());
    EXPECT_TRUE(one->SavedY.empty());
    EXPECT_EQ(one->StartIndex, 0);
    EXPECT_EQ(one->EndIndex, 0);
}

TEST_F(PathEditTest, ReorderAndTransforms)
{
    auto p = MakePath({0, 1, 2, 3, 4}, {10, 11, 12, 13, 14}, 0, {1, 0, 1, 0, 0});
    p->StartIndex = 1;
    p->EndIndex = 3;
    p->SetDartMarks({1, 3, 3, 2, 0});
    p->Reverse();
    ExpectPoints(*p, {{4, 14}, {3, 13}, {2, 12}, {1, 11}, {0, 10}});
    EXPECT_EQ(p->IsCurveAt(4), 1);
    EXPECT_EQ(p->StartIndex, 1);
    EXPECT_EQ(p->EndIndex, 3);
    EXPECT_EQ(p->DartMarks, (std::vector<int>{1, 3, 3, 2, 0}));
    p->RotateToStart(2);
    ExpectPoints(*p, {{2, 12}, {1, 11}, {0, 10}, {4, 14}, {3, 13}});
    EXPECT_EQ(p->IsCurveAt(0), 1);
    EXPECT_EQ(p->DeviceX[3], DevX(4));
    p->RotateToStart(5);  // outside: nothing
    EXPECT_DOUBLE_EQ(p->GetX(0), 2);

    auto t = MakePath({2, 1}, {1, 3}, 0);
    t->Rotate(std::numbers::pi / 2, 1, 1);
    ExpectPoints(*t, {{1, 2}, {-1, 1}}, 1e-12);
    EXPECT_EQ(t->DeviceX[1], DevX(-1));
    t->Mirror(1);
    ExpectPoints(*t, {{-1, 2}, {1, 1}}, 1e-12);
    t->Mirror(0);
    ExpectPoints(*t, {{-1, -2}, {1, -1}}, 1e-12);
    EXPECT_EQ(t->DeviceY[0], DevY(-2));
    const int deviceX = t->DeviceX[0];
    t->ScaleByPercent(10, -10);
    ExpectPoints(*t, {{-1.1, -1.8}, {1.1, -0.9}}, 1e-12);
    EXPECT_EQ(t->DeviceX[0], deviceX);  // refreshed by the caller
}

TEST_F(PathEditTest, OpenOffsets)
{
    struct Case {
        double d;
        std::vector<std::pair<double, double>> expected;
    };
    const Case cases[] = {
        {1, {{0, 1}, {9, 1}, {9, 10}}},
        {-1, {{0, -1}, {11, -1}, {11, 10}}},
    };
    for (const Case& c : cases) {
        auto p = MakePath({0, 10, 10}, {0, 0, 10}, 0);
        p->Offset(c.d);
        ExpectPoints(*p, c.expected, 1e-9);
        EXPECT_EQ(p->DeviceX[1], DevX(c.expected[1].first));
    }
    // A hairpin narrower than twice the distance: the first inner corner is pulled back
    // onto the circle round the far end, the second onto the line at the distance from
    // the first segment (here: back to its start); both lose their curve flag and mark.
    auto hairpin = MakePath({0, 10, 10, 0}, {0, 0, 1.5, 1.5}, 0, {0, 1, 1, 0});
    std::vector<int> marks = {7, 7, 7, 7};
    hairpin->Offset(1.0, &marks);
    const double s = std::sqrt(0.75);
    ExpectPoints(*hairpin, {{0, 1}, {s, 1}, {s, 1}, {0, 0.5}}, 1e-9);
    EXPECT_EQ(marks, (std::vector<int>{7, 0, 0, 7}));
    EXPECT_EQ(hairpin->IsCurveAt(1), 0);
    EXPECT_EQ(hairpin->IsCurveAt(2), 0);
    // Degenerate segments are skipped, not divided by.
    auto flat = MakePath({0, 0, 5}, {0, 0, 0}, 0);
    flat->Offset(1);
    for (int i = 0; i < flat->GetCount(); ++i)
        EXPECT_TRUE(std::isfinite(flat->GetX(i)) && std::isfinite(flat->GetY(i)));
}

TEST_F(PathEditTest, ClosedOffsets)
{
    // A counter-clockwise square loop offset inwards: the corner at the seam is the
    // crossing of the first and the last offset segments.
    auto square = MakePath({0, 10, 10, 0, 0}, {0, 0, 10, 10, 0}, 0);
    square->OffsetClosed(1);
    ExpectPoints(*square, {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}}, 1e-9);
    EXPECT_EQ(square->EndIndex, 4);

    // A short segment merges its end into its start; the merged point keeps the curve
    // flag only when both had it, and the per-point array keeps any mark.
    auto merged = MakePath({0, 5, 5.01, 10, 10, 0, 0}, {0, 0, 0, 0, 10, 10, 0}, 0, {0, 1, 0, 0, 0, 0, 0});
    std::vector<int> marks = {0, 1, 0, 0, 0, 0, 0};
    merged->OffsetClosed(1, &marks);
    ExpectPoints(*merged, {{1, 1}, {5, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}}, 1e-9);
    EXPECT_EQ(merged->IsCurveAt(1), 0);
    EXPECT_EQ(marks, (std::vector<int>{0, 1, 0, 0, 0, 0}));

    // An outward offset closes a narrow notch: the loop it makes is cut away and the
    // outline does not cross itself.
    const std::vector<double> x = {0, 20, 20, 11, 11, 9, 9, 0, 0};
    const std::vector<double> y = {0, 0, 10, 10, 2, 2, 10, 10, 0};
    auto notch = MakePath(x, y, 0);
    notch->OffsetClosed(-1.5);
    const int n = notch->GetCount();
    EXPECT_LT(n, static_cast<int>(x.size()));
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 2; j + 1 < n; ++j) {
            if (i == 0 && j == n - 2)
                continue;  // the seam
            EXPECT_FALSE(SegmentsCross(notch->GetX(i), notch->GetY(i), notch->GetX(i + 1), notch->GetY(i + 1),
                                       notch->GetX(j), notch->GetY(j), notch->GetX(j + 1),
                                       notch->GetY(j + 1)))
                << i << " x " << j;
        }
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, notch->GetX(i));
        maxX = std::max(maxX, notch->GetX(i));
        minY = std::min(minY, notch->GetY(i));
        maxY = std::max(maxY, notch->GetY(i));
    }
    EXPECT_NEAR(minX, -1.5, 1e-9);
    EXPECT_NEAR(maxX, 21.5, 1e-9);
    EXPECT_NEAR(minY, -1.5, 1e-9);
    EXPECT_NEAR(maxY, 11.5, 1e-9);
}

TEST_F(PathEditTest, Queries)
{
    auto square = MakePath({0, 10, 10, 0}, {0, 0, 10, 10}, 1);
    EXPECT_EQ(square->IsShorterThan(40.0001), 1);
    EXPECT_EQ(square->IsShorterThan(40.0), 0);
    auto open = MakePath({0, 10, 10, 0}, {0, 0, 10, 10}, 0);
    EXPECT_EQ(open->IsShorterThan(30.0001), 1);
    EXPECT_EQ(open->IsShorterThan(30.0), 0);

    struct Case {
        int relative, sign;
        double distance, x, y;
    };
    const Case cases[] = {
        {1, 1, 2, 10, 8},    // from (10, 10) back towards (10, 0)
        {1, -1, 2, 2, 0},    // from (0, 0) towards (10, 0)
        {1, -1, 10, 10, 0},  // the whole segment: the vertex itself
    };
    for (const Case& c : cases) {
        const Cpoint_type p = open->PointNearVertex(c.relative, c.distance, c.sign, 10, 10);
        EXPECT_NEAR(p.x, c.x, 1e-12);
        EXPECT_NEAR(p.y, c.y, 1e-12);
    }
    EXPECT_DOUBLE_EQ(PointRecordDistance(Cpoint_type(1, 1), Cpoint_type(4, 5)), 5.0);
    const Cpoint_type sum = PointRecordSum(Cpoint_type(1, 2), Cpoint_type(3, 4));
    EXPECT_DOUBLE_EQ(sum.x, 4);
    EXPECT_DOUBLE_EQ(sum.y, 6);
}

TEST_F(PathEditTest, SpanDrags)
{
    // Rotation of the whole path (negative to-index) turns every point, anchors included.
    auto square = MakePath({10, 0, -10, 0}, {0, 10, 0, -10}, 1);
    square->RotateSpan(DevX(0), DevY(10), Cpoint_type(0, 0), 0, 0, -1, 0, 0);
    ExpectPoints(*square, {{0, 10}, {-10, 0}, {0, -10}, {10, 0}}, 1e-9);
    // A span rotation turns only the points strictly inside the span.
    auto line = MakePath({0, 1, 2, 3, 4}, {0, 0, 0, 0, 0}, 0);
    line->RotateSpan(DevX(0), DevY(2), Cpoint_type(0, 0), 2, 0, 3, 0, 0);
    ExpectPoints(*line, {{0, 0}, {0, 1}, {0, 2}, {3, 0}, {4, 0}}, 1e-9);

    // A span move stretches both sides between the anchors like a tent.
    auto seven = MakePath({0, 1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0, 0}, 0);
    seven->MoveSpan(DevX(3), DevY(2), 3, 2, 4, 0, 0, 6, 0);
    ExpectPoints(*seven, {{0, 0}, {1, 2.0 / 3}, {2, 4.0 / 3}, {3, 2}, {4, 4.0 / 3}, {5, 2.0 / 3}, {6, 0}},
                 1e-9);

    // Dragging a point with one anchor turns the points between like the base.
    auto arm = MakePath({0, 1, 2, 3, 4}, {0, 0, 0, 0, 0}, 0);
    arm->DragPointWithSpan(DevX(0), DevY(4), 4, 0, 0, 0, 0);
    ExpectPoints(*arm, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, 1e-9);
    // With two anchors on a straight line the neighbours follow by their share.
    auto bridge = MakePath({0, 1, 2, 3, 4}, {0, 0, 0, 0, 0}, 0);
    bridge->SavePositions();
    bridge->DragPointWithSpan(DevX(2), DevY(1), 2, 0, 4, 0, 0);
    ExpectPoints(*bridge, {{0, 0}, {1, 0.5}, {2, 1}, {3, 0.5}, {4, 0}}, 1e-9);
    // Dragged again from the saved positions, not from the last drag.
    bridge->DragPointWithSpan(DevX(2), DevY(2), 2, 0, 4, 0, 0);
    ExpectPoints(*bridge, {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}}, 1e-9);

    // Preview paths move along with a span move.
    auto preview = MakePath({0, 1}, {5, 5}, 0);
    ToolPreviewPaths().push_back(preview.get());
    auto moved = MakePath({0, 1, 2}, {0, 0, 0}, 0);
    moved->MoveSpan(DevX(1), DevY(3), 1, 0, 2, 0, -1, -1, 1);
    ExpectPoints(*moved, {{0, 0}, {1, 3}, {2, 0}}, 1e-9);
    ExpectPoints(*preview, {{0, 8}, {1, 8}}, 1e-9);
}

// Every preview primitive drawn on the live window is drawn an even number of times by
// the end: the exclusive-or picture is gone once the path is.
}  // namespace
