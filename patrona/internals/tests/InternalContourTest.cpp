#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "patrona/testing/InnerContour.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

using patronatest::XY;

class InternalContour : public ThreeSizeTest {
protected:
    // A contour through the points at the base; grade flags as given (1 grade, 0 not).
    static std::unique_ptr<CspContour> Make(std::initializer_list<XY> points,
                                            std::initializer_list<int> grade, bool closed)
    {
        return patronatest::MakeInnerContour(points, grade, closed);
    }
    static void Place(CspContour& c, int i, int size, double x, double y)
    {
        c.SetPointXYAtSize(i, size, x, y, false, false);
    }
    static void ExpectAt(const CspContour& c, int i, int size, double x, double y)
    {
        const Cpoint_type p = c.GetPointAtSize(i, size);
        EXPECT_NEAR(p.x, x, 1e-9) << "point " << i << " size " << size;
        EXPECT_NEAR(p.y, y, 1e-9) << "point " << i << " size " << size;
    }
};

// P1 between the grade points P0 and P2 keeps its polar place on the chord P0 -> P2:
// the chord shrinks to 0.8 in size 0 and turns by 90 degrees in size 2.
TEST_F(InternalContour, IntermediatePointsFollowTheChordOfTheirGradePoints)
{
    for (bool closed : {false, true}) {
        auto c = Make({{0, 0}, {4, 2}, {10, 0}}, {1, 0, 1}, closed);
        Place(*c, 2, 0, 8, 0);
        Place(*c, 2, 2, 0, 10);
        c->GradeIntermediatePoints();
        ExpectAt(*c, 1, 0, 3.2, 1.6);
        ExpectAt(*c, 1, 1, 4, 2);
        ExpectAt(*c, 1, 2, -2, 4);
    }
}

TEST_F(InternalContour, IntermediatePointsInDegenerateCases)
{
    // A point within the tolerance of its grade point follows it exactly.
    auto near = Make({{0, 0}, {0.01, 0}, {10, 0}}, {1, 0, 1}, false);
    Place(*near, 0, 2, 3, 3);
    Place(*near, 2, 2, 13, 3);
    near->GradeIntermediatePoints();
    ExpectAt(*near, 1, 2, 3, 3);
    // Grade points that meet in a size put the run on the first of them there.
    auto meet = Make({{0, 0}, {4, 2}, {10, 0}}, {1, 0, 1}, false);
    Place(*meet, 0, 0, 5, 5);
    Place(*meet, 2, 0, 5, 5);
    meet->GradeIntermediatePoints();
    ExpectAt(*meet, 1, 0, 5, 5);
    // One grade point: the contour moves with it; none: every size shows the base.
    auto one = Make({{0, 0}, {4, 2}, {10, 0}}, {0, 1, 0}, true);
    Place(*one, 1, 2, 5, 3);
    one->GradeIntermediatePoints();
    ExpectAt(*one, 0, 2, 1, 1);
    ExpectAt(*one, 2, 2, 11, 1);
    one->SetGradePoint(1, false);
    one->GradeIntermediatePoints();
    ExpectAt(*one, 1, 2, 4, 2);
    ExpectAt(*one, 2, 0, 10, 0);
    // A single point is left alone.
    auto lone = Make({{1, 1}}, {0}, false);
    lone->GetPointAt(0)->SetDX(2, 5.0);
    lone->GradeIntermediatePoints();
    EXPECT_EQ(lone->GetPointAt(0)->GetDX(2), 5.0);
}

TEST_F(InternalContour, TheSecondSetIsInterpolatedOnlyWithoutTwoGradePoints)
{
    Design().SecondSizeSetEnabled = 1;
    Design().SecondSetSizeCount = 2;
    Design().SecondSetBaseIndex = 0;
    for (const auto& grade : {std::vector<int>{1, 0, 1}, std::vector<int>{0, 0, 0}}) {
        auto c = Make({{0, 0}, {4, 2}, {10, 0}}, {grade[0], grade[1], grade[2]}, false);
        c->GetPointAt(1)->GetSecondSetData().SetDX(1, 7.0);
        c->GradeIntermediatePoints();
        EXPECT_EQ(c->GetPointAt(1)->GetSecondSetData().GetDX(1), grade[0] ? 7.0 : 0.0);
    }
}

// Grade points P0, P2, P3; P1 is not one. Around P1 the run P0 .. P2 is moved with the
// chord P2 -> P0 (hinged at P2); around the grade point P2 the run before it is hinged at P2.
TEST_F(InternalContour, RegradeAroundAPointUsesTheChordsAroundIt)
{
    struct Case {
        int around;
        XY p0, p2;  // size 2 places of P0 and P2
        XY expect;  // size 2 place of P1
    } cases[] = {
        {1, {0, 0}, {20, 0}, {10, 0}},
        {1, {0, 0}, {0, 10}, {0, 5}},
        {1, {3, 3}, {3, 3}, {3, 3}},  // the chord vanishes: the average displacement
        {2, {0, 0}, {20, 0}, {10, 0}},
    };
    for (const Case& c : cases) {
        auto contour = Make({{0, 0}, {5, 0}, {10, 0}, {10, 10}}, {1, 0, 1, 1}, true);
        Place(*contour, 0, 2, c.p0.x, c.p0.y);
        Place(*contour, 2, 2, c.p2.x, c.p2.y);
        contour->RegradeAroundPoint(c.around, false);
        ExpectAt(*contour, 1, 2, c.expect.x, c.expect.y);
        ExpectAt(*contour, 1, 1, 5, 0);
    }
}

TEST_F(InternalContour, RegradeWithTwoGradePointsGradesTheWholeContour)
{
    auto c = Make({{0, 0}, {4, 2}, {10, 0}}, {1, 0, 1}, false);
    Place(*c, 2, 0, 8, 0);
    c->RegradeAroundPoint(0, false);
    ExpectAt(*c, 1, 0, 3.2, 1.6);
}

TEST_F(InternalContour, SizeBookkeeping)
{
    Design().SizeCount = 6;
    Design().BaseSizeIndex = 0;
    auto c = Make({{0, 0}, {1, 1}}, {1, 1}, false);
    c->SetSizeCount(2);
    c->GetPointAt(0)->SetDX(1, 1.0);
    EXPECT_EQ(c->GetSizeCount(), 2);
    c->AddSizes(2);  // the new sizes continue the last step
    EXPECT_EQ(c->GetSizeCount(), 4);
    for (int s = 0; s < 4; ++s)
        EXPECT_DOUBLE_EQ(c->GetPointAtSize(0, s).x, s);
    c->InsertSizes(5, 1);  // above the count: nothing
    EXPECT_EQ(c->GetSizeCount(), 4);
    c->InsertSizes(4, 1);  // at the count: appended
    EXPECT_EQ(c->GetSizeCount(), 5);
    c->DeleteSize(1);
    EXPECT_EQ(c->GetSizeCount(), 4);
    EXPECT_DOUBLE_EQ(c->GetPointAtSize(0, 1).x, 2.0);  // the others keep their places
    auto other = Make({{0, 0}}, {1}, false);
    c->CopyGradingFrom(*other);  // another point count: one size more
    EXPECT_EQ(c->GetSizeCount(), 5);
    c->CopySizeGrading(4, 3);
    EXPECT_EQ(c->GetPointAt(0)->GetDX(4), c->GetPointAt(0)->GetDX(3));
}

TEST_F(InternalContour, NewSizesGiveANotchWithoutModesDistanceFromThePrevious)
{
    Design().SizeCount = 4;
    auto c = Make({{0, 0}, {10, 0}}, {1, 1}, false);
    Cnotch* bare = CreateNotch(c->GetPointAt(0), NotchKindT, NotchModeDefault, 2, 0, 0);
    bare->FirstSetShape.SetCount(0);
    Cnotch* set = CreateNotch(c->GetPointAt(0), NotchKindT, NotchModeDefault, 2, 0, 0);
    set->FirstSetShape.SetCount(1);
    set->FirstSetShape.SetAt(0, 3);
    set->FirstSetShape.PointDistance.SetAt(0, 1.5);
    c->SetSizeCount(2);
    c->SetSizeCount(4);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(bare->FirstSetShape.GetModeAt(s), 2);
        EXPECT_EQ(bare->FirstSetShape.PointDistance.GetAt(s), 0.0);
        EXPECT_EQ(set->FirstSetShape.GetModeAt(s), 3);
        EXPECT_EQ(set->FirstSetShape.PointDistance.GetAt(s), 1.5);
    }
}

TEST_F(InternalContour, AddPointNearPicksTheSegmentAndGradesTheNewPoint)
{
    auto open = Make({{0, 0}, {10, 0}, {10, 10}}, {1, 1, 1}, false);
    // Near the closing segment, which an open contour does not have: on P1 .. P2.
    EXPECT_EQ(open->AddPointNear(7, 6, true, true, false), 3);
    ExpectAt(*open, 2, 1, 10, 6);
    EXPECT_EQ(open->GetPointCount(), 4);

    auto closed = Make({{0, 0}, {10, 0}, {10, 10}}, {1, 1, 1}, true);
    EXPECT_EQ(closed->AddPointNear(10.02, 0.01, true, true, false), 2);  // on P1: nothing added
    EXPECT_EQ(closed->GetPointCount(), 3);
    // P1 moves to (10, 5) in size 2: the segment P0 .. P1 turns and grows.
    Place(*closed, 1, 2, 0, 20);
    EXPECT_EQ(closed->AddPointNear(4, -1, true, false, false), 2);
    ExpectAt(*closed, 1, 1, 4, 0);
    ExpectAt(*closed, 1, 2, 0, 8);
    EXPECT_EQ(closed->IsGradePoint(1), 0);
    // Without projection the point stays where it was given.
    EXPECT_EQ(closed->AddPointNear(7, -1, false, true, false), 3);
    ExpectAt(*closed, 2, 1, 7, -1);
}

TEST_F(InternalContour, DeletingPoints)
{
    auto open = Make({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {1, 0, 0, 1}, false);
    open->SetCurvePoint(1, true);
    open->DeletePoint(0, false);
    EXPECT_EQ(open->GetPointCount(), 3);
    EXPECT_EQ(open->IsGradePoint(0), 1);
    EXPECT_EQ(open->IsCurvePoint(0), 0);
    EXPECT_EQ(open->GetPointAt(2)->GetIndex(), 2);
    open->DeletePointRange(2, 0);  // wraps on an open contour: refused
    EXPECT_EQ(open->GetPointCount(), 3);
    open->DeletePointRange(0, 1);  // would leave one point
    EXPECT_EQ(open->GetPointCount(), 3);

    auto closed = Make({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {1, 1, 1, 1, 1}, true);
    closed->DeletePointRange(4, 0);  // wrapping on a closed contour
    ASSERT_EQ(closed->GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(closed->GetPointAtSize(0, 1).x, 1.0);
    EXPECT_DOUBLE_EQ(closed->GetPointAtSize(2, 1).x, 3.0);
}

TEST_F(InternalContour, InsertingPointsFromAnotherContour)
{
    auto other = Make({{0, 0}, {1, 0}, {2, 0}}, {1, 1, 1}, true);
    struct Case {
        bool forward;
        int from, to;
        std::vector<double> xs;
    } cases[] = {
        {true, 1, 1, {9, 1, 8}},
        {true, 1, 0, {9, 1, 2, 0, 8}},  // to = from - 1: the whole other contour
        {false, 0, 2, {9, 2, 1, 0, 8}},
    };
    for (const Case& c : cases) {
        auto target = Make({{9, 0}, {8, 0}}, {1, 1}, false);
        target->InsertPointsFrom(other.get(), 1, c.forward, c.from, c.to, true);
        ASSERT_EQ(target->GetPointCount(), static_cast<int>(c.xs.size()));
        for (int i = 0; i < target->GetPointCount(); ++i) {
            EXPECT_DOUBLE_EQ(target->GetPointAtSize(i, 1).x, c.xs[static_cast<size_t>(i)]);
            EXPECT_EQ(target->GetPointAt(i)->GetIndex(), i);
        }
    }
    auto target = Make({{9, 0}}, {1}, false);
    target->InsertPointsFrom(other.get(), 1, true, 0, 0, true);
    EXPECT_EQ(target->GetPointAt(1)->GetId(), other->GetPointAt(0)->GetId());
    target->InsertPointsFrom(other.get(), 5, true, 0, 0, true);  // beyond the count
    target->InsertPointsFrom(other.get(), 0, true, 0, 3, true);  // beyond the other's count
    EXPECT_EQ(target->GetPointCount(), 2);
}

TEST_F(InternalContour, PointNumbersWrap)
{
    auto c = Make({{0, 0}, {1, 0}, {2, 0}}, {1, 1, 1}, true);
    Cpoint_type out;
    const struct {
        int number;
        double x;
    } cases[] = {{0, 0}, {1, 0}, {3, 2}, {4, 0}, {8, 1}};
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(c->GetPointPosition(out, 9, k.number).x, k.x) << k.number;
    auto empty = Make({}, {}, true);
    EXPECT_EQ(empty->GetPointPosition(out, 0, 1).x, 0.0);
}

TEST_F(InternalContour, MovingOnePointInOneSize)
{
    auto c = Make({{0, 0}, {10, 0}}, {1, 1}, false);
    c->MovePointBy(1, 1, 0, 2);  // size 2 and beyond move; the rest stays
    ExpectAt(*c, 1, 2, 11, 0);
    ExpectAt(*c, 1, 1, 10, 0);
    c->MovePointBy(1, 0, 1, 1);  // the base alone
    ExpectAt(*c, 1, 1, 10, 1);
    ExpectAt(*c, 1, 2, 11, 0);
    c->MovePointBy(1, 1, 1, -1);  // every size
    ExpectAt(*c, 1, 0, 11, 1);
    ExpectAt(*c, 1, 2, 12, 1);

    Design().SecondSizeSetEnabled = 1;
    Design().SecondSetSizeCount = 3;
    Design().SecondSetBaseIndex = 2;
    c->SetPointXYAtSize(0, 2, 5, 5, true, false);  // the second set's base: the first set's base
    ExpectAt(*c, 0, 1, 5, 5);
    c->SetPointXYAtSize(0, 1, 7, 5, true, false);
    double x = 0, y = 0;
    c->GetPointXYAtSize(0, 1, &x, &y, true);
    EXPECT_DOUBLE_EQ(x, 7.0);
    c->GetPointXYAtSize(0, 0, &x, &y, true);
    EXPECT_DOUBLE_EQ(x, 5.0);  // the size beyond keeps its place
}

TEST_F(InternalContour, ACloneIsEqualWithoutTheMovieName)
{
    auto c = Make({{0, 0}, {10, 0}, {10, 10}}, {1, 0, 1}, true);
    c->SetMovieName("m");
    c->Contour().AddLayerSection(0, 2, 4);
    std::unique_ptr<Cspecial_list> copy(c->Clone(0));
    auto* same = dynamic_cast<CspContour*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->GetMovieName(), "");
    EXPECT_EQ(same->GetName(), "inner");
    EXPECT_EQ(same->GetLayer(), 3);
    EXPECT_EQ(same->GetCode(), 10001);
    EXPECT_EQ(same->SelectedNotch, nullptr);
    c->SetMovieName("");
    EXPECT_TRUE(c->IsEqual(same, 0, 0));
    same->SetPointBaseXY(1, 11, 0);
    EXPECT_FALSE(c->IsEqual(same, 0, 0));
}

TEST_F(InternalContour, APieceRegradesItsInternalContours)
{
    Celement* piece = PieceBuilder({{0, 0}, {20, 0}, {20, 20}, {0, 20}}).Add();
    auto inner = Make({{0, 0}, {4, 2}, {10, 0}}, {1, 0, 1}, false);
    Place(*inner, 2, 0, 8, 0);
    piece->SetFirstSpecial(inner.release());
    GradeIntermediatePoints(*piece, 1);
    ASSERT_EQ(InternalContoursOf(*piece).size(), 1u);
    ExpectAt(*InternalContoursOf(*piece)[0], 1, 0, 3.2, 1.6);
}

// One drawn path per size: each point takes its place in every size from the paths, and
// the reader's form adds rule links, ids and names by record version.
TEST_F(InternalContour, BuiltFromOnePathPerSize)
{
    std::vector<std::unique_ptr<CContourPath>> owned;
    std::vector<CContourPath*> paths;
    for (int s = 0; s < 3; ++s) {
        const double xs[] = {0.0, 10.0 + s, 10.0 + s}, ys[] = {0.0, 0.0, 5.0};
        owned.push_back(CContourPath::FromWorld(xs, ys, 1));
        paths.push_back(owned.back().get());
    }
    const int nonGrade[] = {0, 1, 0};
    CspContour drawn(paths, nonGrade);
    EXPECT_TRUE(drawn.IsClosed());
    EXPECT_EQ(drawn.GetSizeCount(), 3);
    EXPECT_EQ(drawn.GetCode(), 10001);
    EXPECT_EQ(drawn.IsGradePoint(1), 0);
    ExpectAt(drawn, 1, 0, 10, 0);
    ExpectAt(drawn, 2, 2, 12, 5);

    CPointRuleNames link;
    link.Assign("Front", 1, 1, 1, "");
    const std::vector<const CPointRuleNames*> links = {&link};
    const std::vector<int> ids = {41, 42};
    const std::vector<std::string> names = {"a", "b", "c"};
    const struct {
        int version;
        bool linked, ids, names;
    } cases[] = {
        {74, true, false, false}, {75, true, true, false}, {123, true, true, true}, {9, false, false, false}};
    for (const auto& c : cases) {
        CspContour read(links, ids, names, paths, nullptr, c.version, nullptr, 10007, "inner");
        EXPECT_EQ(read.GetPointAt(0)->RuleLink().IsLinked() != 0, c.linked) << c.version;
        EXPECT_EQ(read.GetPointAt(1)->GetId() == 42, c.ids) << c.version;
        EXPECT_EQ(read.GetPointAt(2)->GetName() == "c", c.names) << c.version;
        EXPECT_EQ(read.GetCode(), 10007);
        EXPECT_EQ(read.GetName(), "inner");
    }
    std::vector<const CPointRuleNames*> saveLinks;
    std::vector<uint8_t> flags;
    std::vector<int> saveIds;
    std::vector<const std::string*> saveNames;
    EXPECT_EQ(drawn.CollectSaveArrays(saveLinks, flags, saveIds, saveNames), 3);
    EXPECT_EQ(flags, (std::vector<uint8_t>{0, 1, 0}));
}

// One record per size: each reads back as a contour standing at that size.
TEST_F(InternalContour, RecordsReadBackInEverySize)
{
    auto c = Make({{0, 0}, {4, 2}, {10, 0}}, {1, 0, 1}, true);
    Place(*c, 2, 2, 12, 1);
    c->SetCurvePoint(1, true);
    c->GetPointAt(1)->SetName(std::string(150, 'p'));
    c->GetPointAt(0)->SetRuleLink("Front", 200, 1, -1, "");
    c->SetMovieName("m");
    c->Contour().AddLayerSection(0, 2, 5);
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        TempDesignFile file;
        SaveSpecialChain(c.get(), file.get(), size, -1, 0);
        EXPECT_TRUE(DesignStreamState().DesignWriteOk);
        std::rewind(file.get());
        ASSERT_EQ(ReadDesignByte(file.get()), 13);
        std::unique_ptr<Cspecial_list> back(ReadSpecial(file.get()));
        auto* read = dynamic_cast<CspContour*>(back.get());
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->GetPointCount(), 3);
        EXPECT_TRUE(read->IsClosed());
        EXPECT_EQ(read->GetCode(), 10001);
        EXPECT_EQ(read->GetLayer(), 3);
        EXPECT_EQ(read->GetName(), "inner");
        EXPECT_EQ(read->GetMovieName(), "m");
        EXPECT_EQ(read->GetId(), c->GetId());
        EXPECT_EQ(read->IsGradePoint(1), 0);
        EXPECT_EQ(read->IsCurvePoint(1), 1);
        EXPECT_EQ(read->GetPointAt(1)->GetName(), std::string(150, 'p'));
        EXPECT_EQ(read->GetPointAt(1)->GetId(), c->GetPointAt(1)->GetId());
        EXPECT_EQ(read->GetPointAt(0)->RuleLink().rowNumber, 200);
        EXPECT_NEAR(read->GetPointAtSize(2, 0).x, c->GetPointAtSize(2, size).x, 1e-5);
        ASSERT_NE(read->Contour().GetLayerSections(), nullptr);
        EXPECT_EQ(read->Contour().GetLayerSections()->layer, 5);
        // A record cut anywhere is refused.
        const DesignBytes bytes = file.Bytes();
        for (size_t n = 1; n < bytes.size(); n += 5) {
            TempDesignFile cut(DesignBytes(bytes.begin() + 1, bytes.begin() + long(n)));
            std::unique_ptr<Cspecial_list> none(ReadSpecial(cut.get()));
            EXPECT_EQ(none, nullptr) << n;
        }
    }
}

TEST_F(InternalContour, SavingInTheOlderLayoutRefusesTheFileInsteadOfDroppingNotches)
{
    DesignStreamState().OldPointFormat = 1;
    int messages = 0;
    ModelHooks().AppMessageBox = [&](const std::string&, int) { return ++messages; };
    auto c = Make({{0, 0}, {1, 0}}, {1, 1}, false);
    CreateNotch(c->GetPointAt(0), NotchKindT, NotchModeDefault, 0.5, 0, 3);
    TempDesignFile file;
    SaveSpecialChain(c.get(), file.get(), 0, 0, 0);
    SaveSpecialChain(c.get(), file.get(), 1, 0, 0);
    EXPECT_FALSE(DesignStreamState().DesignWriteOk);
    EXPECT_EQ(messages, 1);
}

}  // namespace
