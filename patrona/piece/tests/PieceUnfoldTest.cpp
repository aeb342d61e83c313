#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/Axis.h"
#include "platform/profile.h"

namespace {

class PieceUnfoldTest : public PieceModelFixture {
protected:
    static std::unique_ptr<Celement> Half() { return PieceBuilder().Box(0, 0, 1, 2).Loose(); }
};

}  // namespace

TEST_F(PieceUnfoldTest, FoldPointsFromSelectedNeighboursOrAStraightMarkedStretch)
{
    auto piece = Half();
    struct Case {
        std::vector<int> selected;
        int found, a, b;
    } cases[] = {
        {{0, 1}, 1, 0, 1}, {{3, 0}, 1, 3, 0}, {{0, 2}, 0, 0, 0}, {{0, 1, 2}, 0, 0, 0}, {{2}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i)
            piece->GetPointAt(i)->SetSelected(0);
        for (int i : c.selected)
            piece->GetPointAt(i)->SetSelected(1);
        CContourPoint* a = nullptr;
        CContourPoint* b = nullptr;
        ASSERT_EQ(piece->FindFoldPoints(a, b), c.found) << c.selected.size();
        if (c.found) {
            EXPECT_EQ(a->GetIndex(), c.a);
            EXPECT_EQ(b->GetIndex(), c.b);
        }
    }
    // A straight marked stretch wins over the selection; a bent one does not count.
    auto longer = std::make_unique<Celement>();
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 0}})
        longer->AppendNewPoint(x, y);
    longer->SetMarkedPointA(longer->GetPointAt(0));
    longer->SetMarkedPointB(longer->GetPointAt(2));
    EXPECT_EQ(longer->IsMarkedStretchStraight(), 1);
    longer->GetPointAt(1)->SetX(0.01);
    EXPECT_NEAR(longer->MaxDeviationOfMarkedStretch(), 0.01, 1e-12);
    EXPECT_EQ(longer->IsMarkedStretchStraight(), 0);
    EXPECT_NEAR(DistanceToLineThrough(*longer->GetPointAt(0), *longer->GetPointAt(3), *longer->GetPointAt(4)),
                2 / std::sqrt(5.0), 1e-12);
}

TEST_F(PieceUnfoldTest, AHalfUnfoldsToTheWholeInEverySize)
{
    Sizes(3, 1);
    auto half = Half();
    // Size k: the half one unit wider and one unit higher per size step.
    for (int s : {0, 2}) {
        const double g = s - 1;
        half->GetPointAt(1)->SetXYAtSize(s, 0, 2 + g);
        half->GetPointAt(2)->SetXYAtSize(s, 1 + g * 0.5, 2 + g);
        half->GetPointAt(3)->SetXYAtSize(s, 1 + g * 0.5, 0);
    }
    half->GetPointAt(0)->SetSelected(1);
    half->GetPointAt(1)->SetSelected(1);
    CContourPoint* j1 = nullptr;
    CContourPoint* j2 = nullptr;
    std::unique_ptr<Celement> whole(half->Unfold(&j1, &j2, 1));
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->GetPointCount(), 6);
    EXPECT_EQ(whole->IsClockwise(), 1);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const double g = s - 1, w = 1 + g * 0.5, h = 2 + g;
        const double expected[6][2] = {{0, 0}, {-w, 0}, {-w, h}, {0, h}, {w, h}, {w, 0}};
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(At(*whole->GetPointAt(i), s).x, expected[i][0], 1e-9) << i;
            EXPECT_NEAR(At(*whole->GetPointAt(i), s).y, expected[i][1], 1e-9) << i;
        }
    }
    EXPECT_EQ(j1, whole->GetPointAt(3));
    EXPECT_EQ(j2, whole->GetPointAt(0));
    // The half is as it was.
    ASSERT_EQ(half->GetPointCount(), 4);
    EXPECT_EQ(half->GetPointAt(0)->GetX(), 0);
    EXPECT_EQ(half->GetPointAt(1)->GetY(), 2);
}

TEST_F(PieceUnfoldTest, NotchesAndAxesOnTheFoldLine)
{
    auto half = Half();
    half->GetPointAt(0)->SetSelected(1);
    half->GetPointAt(1)->SetSelected(1);
    // A notch 0.5 along the top edge (from point 1), and one exactly at point 0 (A).
    Cnotch* top = AddNotch(*half->GetPointAt(1), {0.5});
    Cnotch* atA = AddNotch(*half->GetPointAt(0), {0.0});
    // An axis from point 3 over both fold ends (3 -> 0 -> 1 -> 2) goes round the other way.
    Caxe* over = new Caxe(3, 1, nullptr, -1, "");
    half->GetPointAt(3)->SetFirstAttached(over);
    std::unique_ptr<Celement> whole(half->Unfold(nullptr, nullptr, 1));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(over->GetEndPoint(*half->GetPointAt(3), *half), half->GetPointAt(2));
    // On its own the clean-up reroutes such an axis; a dart over both ends goes.
    auto other = Half();
    Caxe* axis = new Caxe(3, 1, nullptr, -1, "");
    other->GetPointAt(3)->SetFirstAttached(axis);
    other->ClearFoldAttachments(other->GetPointAt(0), other->GetPointAt(1));
    EXPECT_EQ(axis->GetSpan(), -1);
    EXPECT_EQ(axis->GetEndPoint(*other->GetPointAt(3), *other), other->GetPointAt(2));
    // One ending on a fold end moves to its other end; one on the fold end goes.
    Caxe* onB = new Caxe(2, 1, nullptr, -1, "");
    other->GetPointAt(1)->SetFirstAttached(onB);
    other->ClearFoldAttachments(other->GetPointAt(0), other->GetPointAt(1));
    EXPECT_EQ(other->GetPointAt(1)->GetFirstAttached(), nullptr);
    auto* moved = dynamic_cast<Caxe*>(other->GetPointAt(3)->GetFirstAttached());
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetSpan(), -2);
    // The half keeps its notches where they were.
    ASSERT_EQ(half->GetPointAt(0)->GetNotches().GetSize(), 1);
    EXPECT_EQ(half->GetPointAt(1)->GetNotches()[0], top);
    EXPECT_EQ(half->GetPointAt(3)->GetNotches().GetSize(), 0);
    (void)atA;
    // The whole piece has the top notch on the copy of point 1 and its mirror image on the
    // other half.
    int notches = 0;
    for (int i = 0; i < whole->GetPointCount(); ++i)
        notches += whole->GetPointAt(i)->GetNotches().GetSize();
    EXPECT_GE(notches, 2);
}

TEST_F(PieceUnfoldTest, ANotchAtTheFoldStartGoesToTheGradePointBefore)
{
    auto half = std::make_unique<Celement>();
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {1, 0}})
        half->AppendNewPoint(x, y);
    half->GetPointAt(4)->SetGradePoint(0);
    Cnotch* n = AddNotch(*half->GetPointAt(0), {0.0});
    half->RehangNotchesOfPoint(half->GetPointAt(0));
    ASSERT_EQ(half->GetPointAt(3)->GetNotches().GetSize(), 1);
    EXPECT_EQ(half->GetPointAt(3)->GetNotches()[0], n);
    EXPECT_NEAR(n->FirstSetShape.PointDistance.GetAt(0), 2.0, 1e-12);
}

TEST_F(PieceUnfoldTest, TheLabelTurnsAcrossTheBaseLineByTheProgramsOwnSetting)
{
    struct Case {
        const char* program;
        const char* plotter;
        double turn;
    } cases[] = {
        {"NO", "NO", 0.0},
        {"Y", "NO", 1.5707963267948966},
        {"yes", "NO", 1.5707963267948966},
        {"NO", "Y", 0.0},
    };
    double plain = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.plotter);
        platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "PlotTextDirection", c.program);
        platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "PlotTextDirection", c.plotter);
        auto half = Half();
        half->GetPointAt(0)->SetSelected(1);
        half->GetPointAt(1)->SetSelected(1);
        std::unique_ptr<Celement> whole(half->Unfold(nullptr, nullptr, 0));
        ASSERT_NE(whole, nullptr);
        // The whole piece has its own base line, rebuilt across it.
        int baseLines = 0;
        for (Cspecial_list* s = whole->GetFirstSpecial(); s; s = s->GetNextSpecial())
            baseLines += s->GetSpecialKind() == SpecialKindBaseLine;
        EXPECT_EQ(baseLines, 1);
        const double angle = whole->GetExtraValues()[3];
        if (&c == cases)
            plain = angle;
        EXPECT_NEAR(angle - plain, c.turn, 1e-12);
    }
}
