#include "GradingTestEnv.h"
#include "patrona/grading/ContourPointGrading.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"

namespace {
class GradingContourPoint : public GradingTestBase {
protected:
    // A point at x = 10, 11, 12, 13 (base 1) with one notch whose first-set distance
    // of size i is i and second-set distance 100 + i.
    CContourPoint* MakePoint()
    {
        Sizes(4, 1);
        SecondSizes(2, 0);
        auto* p = new CContourPoint(0, 0, 0, 0);
        SetAbs(*p, {10, 11, 12, 13}, {0, 0, 0, 0});
        auto* n = new Cnotch();
        for (int i = 0; i < 4; ++i)
            n->FirstSetShape.PointDistance[i] = i;
        for (int i = 0; i < 2; ++i)
            n->SecondSetShape.PointDistance[i] = 100 + i;
        n->Angle = 30;
        n->SecondSetPending = 0;
        p->GetNotches().Add(n);
        return p;
    }
    static std::vector<double> Distances(const Cnotch& n, bool second, int count)
    {
        std::vector<double> out;
        for (int i = 0; i < count; ++i)
            out.push_back(n.Shape(second).PointDistance.GetAt(i));
        return out;
    }
};
}  // namespace

TEST_F(GradingContourPoint, SizeEditsCarryTheNotchesAlong)
{
    std::unique_ptr<CContourPoint> p(MakePoint());
    Cnotch& n = *p->GetNotches().GetAt(0);

    ContourPointSwapSizes(*p, 0, 3, false);
    ExpectNear(AbsX(*p, 4), {13, 11, 12, 10});
    ExpectNear(Distances(n, false, 4), {3, 1, 2, 0});

    const int map[] = {1, 0, 2, 3};
    ContourPointReorderSizes(*p, map, false);
    ExpectNear(AbsX(*p, 4), {11, 13, 12, 10});
    ExpectNear(Distances(n, false, 4), {1, 3, 2, 0});

    p->GetSecondSetData().SetDX(1, 5.0);
    Sizes(2, 0);  // the document exchanges its sets first
    SecondSizes(4, 1);
    ContourPointSwapSizeSets(*p);
    ExpectNear(AbsX(*p, 2), {13, 18});
    ExpectNear(AbsX(*p, 4, true), {11, 13, 12, 10});
    ExpectNear(Distances(n, true, 4), {1, 3, 2, 0});  // the notch's own rules shift the rest
}

TEST_F(GradingContourPoint, AddSizesStopsShortOfTheLimit)
{
    std::unique_ptr<CContourPoint> p(MakePoint());
    ContourPointAddSizes(*p, 2);
    EXPECT_EQ(p->GetSizeCount(), 6);
    ExpectNear(AbsX(*p, 4), {10, 11, 12, 13});
    Design().SizeCount = 590;
    ContourPointAddSizes(*p, 10);  // would reach 600
    EXPECT_EQ(p->GetSizeCount(), 6);
    ContourPointAddSizes(*p, 0);
    EXPECT_EQ(p->GetSizeCount(), 6);
    ContourPointAddSizes(*p, 9);
    EXPECT_EQ(p->GetSizeCount(), 599);
}

TEST_F(GradingContourPoint, MirrorPerSizeTurnsNotchAngles)
{
    std::unique_ptr<CContourPoint> p(MakePoint());
    CGradedValueArray x1, y1, x2, y2;
    for (int i = 0; i < 4; ++i) {
        x1[i] = x2[i] = 20 + i;  // a vertical line per size at x = 20 + i
        y1[i] = 0;
        y2[i] = 1;
    }
    ContourPointMirrorPerSize(*p, x1, y1, x2, y2);
    ExpectNear(AbsX(*p, 4), {30, 31, 32, 33});
    EXPECT_EQ(p->GetNotches().GetAt(0)->Angle, -30.0);
    // Short tables read as zero lines: the point stays where a degenerate line leaves it.
    CGradedValueArray none;
    ContourPointMirrorPerSize(*p, none, none, none, none);
    ExpectNear(AbsX(*p, 4), {30, 31, 32, 33});
}

TEST_F(GradingContourPoint, PositionAtSizeOfAContourPoint)
{
    Sizes(1, 0);
    CContourPoint one(3, 4, 0, 0);
    for (int size : {0, 1, 5}) {
        double x = 0, y = 0;
        one.GetXYAtSize(size, &x, &y);
        EXPECT_EQ(x, 3.0);
        EXPECT_EQ(y, 4.0);
    }
    Sizes(3, 1);
    CContourPoint p(0, 0, 0, 0);
    p.SetXYAtSize(2, 5, 5);
    p.SetXYAtSize(0, -1, 2);
    double x = 0, y = 0;
    p.GetXYAtSize(2, &x, &y);
    EXPECT_EQ(x, 5.0);
    EXPECT_EQ(y, 5.0);
    CGradedValueArray xs, ys;
    p.GetPositionsPerSize(xs, ys);
    ExpectNear(Steps(xs), {-1, 0, 5});
    ExpectNear(Steps(ys), {2, 0, 5});
    EXPECT_DOUBLE_EQ(p.GetDX(2), 5.0) << "only that size's step changed";
    EXPECT_DOUBLE_EQ(p.GetDX(0), -1.0);
}

TEST_F(GradingContourPoint, FlipNameMarkTable)
{
    const struct {
        const char* name;
        bool xAxis;
        const char* want;
    } cases[] = {
        {"Hip", true, "Hip/fX"},     {"Hip/fX", true, "Hip"},      {"Hip/fX", false, "Hip/fXY"},
        {"Hip/fXY", true, "Hip/fY"}, {"Hip/fXY", false, "Hip/fX"}, {"Hip/fY", false, "Hip"},
        {"/fX", true, "/fX/fX"},     {"a/fX", true, "a"},          {"/fXY", true, "/fXY/fX"},
        {"", false, "/fY"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlipNameMark(c.name, c.xAxis), c.want) << c.name;
}

TEST_F(GradingContourPoint, MirrorFlipsNamesUnlessKept)
{
    std::unique_ptr<CContourPoint> p(MakePoint());
    p->SetName("Hip");
    CDartRecord r;
    r.name = "Dart/fY";
    auto* dart = new Cmatper(r);
    p->SetFirstAttached(dart);
    ContourPointMirror(*p, true, false, false, false, false);
    ExpectNear(AbsX(*p, 4), {-10, -11, -12, -13});
    EXPECT_EQ(p->GetName(), "Hip/fX");
    EXPECT_EQ(dart->GetName(), "Dart/fXY");
    ContourPointMirror(*p, true, false, false, true, true);
    ExpectNear(AbsX(*p, 4), {-12, -11, -10, -9});  // keep base: the steps only
    EXPECT_EQ(p->GetName(), "Hip/fX");
    EXPECT_EQ(dart->GetName(), "Dart/fXY");
    p->DeleteAttached();
}

TEST_F(GradingContourPoint, SeamValuesAndNotchLookup)
{
    std::unique_ptr<CContourPoint> p(MakePoint());
    SetSeamValues(*p, 1.0, 2.0, 3, 1, 0.5);
    EXPECT_EQ(p->GetSeamWidth(), 1.0);
    EXPECT_EQ(p->GetCornerParam(), 2.0);
    EXPECT_EQ(p->GetSeamFlag(), 3);
    EXPECT_EQ(p->HasSecondSeamWidth(), 1);
    EXPECT_EQ(p->GetSecondSeamWidth(), 0.5);
    EXPECT_EQ(HasSeam(*p), 1);
    p->SetSeamWidth(-Design().Tolerance);
    EXPECT_EQ(HasSeam(*p), 0);
    EXPECT_EQ(GetSeamWidth(nullptr), 0.0);

    Cnotch* n = p->GetNotches().GetAt(0);
    EXPECT_EQ(FindNotchById(*p, n->Id.GetId()), n);
    EXPECT_EQ(FindNotchById(*p, -5), nullptr);
}
