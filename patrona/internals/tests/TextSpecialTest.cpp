#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/TextSpecial.h"
#include "platform/profile.h"

namespace {

constexpr double Pi = std::numbers::pi;

class TextSpecial : public ThreeSizeTest {
protected:
    static std::unique_ptr<CspText> Make(const std::string& text, double x, double y, double angle,
                                         double height)
    {
        return MakeTestText(text, x, y, angle, height);
    }
    // Whether two boxes share their corners (in any order).
    static bool SameCorners(std::array<Cpoint_type, 4> a, std::array<Cpoint_type, 4> b)
    {
        for (const Cpoint_type& p : a) {
            const bool found = std::any_of(b.begin(), b.end(), [&](const Cpoint_type& q) {
                return std::hypot(p.x - q.x, p.y - q.y) < 1e-9;
            });
            if (!found)
                return false;
        }
        return true;
    }
    // The turn from the base line to the downward side: the same sign for a text that
    // reads forwards, the opposite one for a mirror-written text.
    static double Handedness(const std::array<Cpoint_type, 4>& c)
    {
        return (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
    }
};

// The mirrored box covers the mirror image of the old one, and the text still reads
// forwards: its box keeps its turn.
TEST_F(TextSpecial, AMirroredTextStillReadsForwards)
{
    for (double angle : {0.0, 0.3, 2.0, 4.5}) {
        for (int axis : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " axis " << axis);
            auto text = Make("ABC", 1.0, 2.0, angle, 0.8);
            const auto before = text->Corners(1);
            text->Mirror(axis, 5.0, -2.0);
            std::array<Cpoint_type, 4> image = before;
            for (Cpoint_type& p : image)
                p = axis == 0 ? Cpoint_type(10.0 - p.x, p.y) : Cpoint_type(p.x, -4.0 - p.y);
            const auto after = text->Corners(1);
            EXPECT_TRUE(SameCorners(after, image));
            EXPECT_GT(Handedness(after) * Handedness(before), 0.0);
            EXPECT_NEAR(text->GetAngle(), 2.0 * Pi - angle, 1e-12);
        }
    }
}

// Each size across its own line (x = 5, 6, 7): the mirrored box of every size covers
// the mirror image of the old one and still reads forwards. (The new anchor is the
// mirrored corner that ends up top-left on the board, which is the text's own top-left
// corner for texts that run rightwards.)
TEST_F(TextSpecial, AMirrorPerSizeKeepsEverySizeReadingForwards)
{
    for (double angle : {0.0, 0.7, 5.5}) {
        SCOPED_TRACE(angle);
        auto text = Make("ABCD", 1.0, 2.0, angle, 0.5);
        text->Position().SetXAtSize(2, 3.0);
        std::array<std::array<Cpoint_type, 4>, 3> before;
        for (int s = 0; s < 3; ++s)
            before[s] = text->Corners(s);
        const double x1[] = {5, 6, 7}, y1[] = {0, 0, 0}, x2[] = {5, 6, 7}, y2[] = {1, 1, 1};
        text->MirrorPerSize(x1, y1, x2, y2);
        for (int s = 0; s < 3; ++s) {
            std::array<Cpoint_type, 4> image = before[s];
            for (Cpoint_type& p : image)
                p.x = 2.0 * x1[s] - p.x;
            EXPECT_TRUE(SameCorners(text->Corners(s), image)) << s;
            EXPECT_GT(Handedness(text->Corners(s)) * Handedness(before[s]), 0.0) << s;
        }
    }
}

TEST_F(TextSpecial, AHorizontalTextMirrorsOntoItsFarCorners)
{
    auto text = Make("AB", 0.0, 0.0, 0.0, 1.0);  // width 1.2
    text->Mirror(0, 5.0, 0.0);
    EXPECT_NEAR(text->PositionAt(1).x, 8.8, 1e-12);  // the image of the top-right corner
    EXPECT_NEAR(text->PositionAt(1).y, 0.0, 1e-12);
    auto other = Make("AB", 0.0, 0.0, 0.0, 1.0);
    other->Mirror(1, 0.0, 3.0);
    EXPECT_NEAR(other->PositionAt(1).x, 0.0, 1e-12);  // the image of the bottom-left corner
    EXPECT_NEAR(other->PositionAt(1).y, 7.0, 1e-12);
}

TEST_F(TextSpecial, FlipAboutTheBaseAnchorMirrorsEverySize)
{
    auto text = Make("AB", 2.0, 0.0, 0.0, 1.0);
    text->Position().SetXAtSize(2, 4.0);
    text->Flip(0, 1, 0, -1, 0);  // across x = 2
    EXPECT_NEAR(text->PositionAt(1).x, 0.8, 1e-12);
    EXPECT_NEAR(text->PositionAt(2).x, -1.2, 1e-12);
}

TEST_F(TextSpecial, ScalingKeepsOrTurnsTheAngle)
{
    auto text = Make("A", 1, 1, 3.0, 1.0);
    text->Scale(2, 2, 0);
    EXPECT_DOUBLE_EQ(text->GetAngle(), 3.0);
    EXPECT_DOUBLE_EQ(text->GetHeight(), 2.0);
    auto graded = Make("A", 1, 1, 3.0, 1.0);
    graded->ScaleBy(2, 2, 0);
    EXPECT_NEAR(graded->GetAngle(), std::atan2(2 * std::tan(3.0), 2), 1e-12);
    EXPECT_NEAR(graded->GetAngle(), 3.0 - Pi, 1e-12);
}

TEST_F(TextSpecial, RotationKeepsTheAngleInOneTurn)
{
    auto text = Make("A", 1, 0, 6.0, 1.0);
    text->Rotate(1.0, 0, 0, -1, 0, 0, 0);
    EXPECT_NEAR(text->GetAngle(), 7.0 - 2.0 * Pi, 1e-12);
    EXPECT_NEAR(text->PositionAt(2).x, std::cos(1.0), 1e-12);
}

TEST_F(TextSpecial, AClickInTheBoxCountsAsWithinReach)
{
    auto text = Make("ABCDEFGHIJ", 0, 0, 0.0, 1.0);  // 6 wide, 1 high, below the anchor
    EXPECT_DOUBLE_EQ(text->DistanceTo(5.0, -0.5, 1), Design().Tolerance);
    EXPECT_DOUBLE_EQ(text->DistanceTo(5.0, 3.0, 1), std::hypot(5.0, 3.0));
}

TEST_F(TextSpecial, NegativeHeightsTakeTheDefault)
{
    EXPECT_DOUBLE_EQ(Make("A", 0, 0, 0, -1)->GetHeight(), 1.0);
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "TextSize", "2.5");
    EXPECT_DOUBLE_EQ(Make("A", 0, 0, 0, -1)->GetHeight(), 2.5);
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "TextSize", "200");
    EXPECT_DOUBLE_EQ(Make("A", 0, 0, 0, -1)->GetHeight(), 1.0);
}

// One record per size; a long text and long names come back whole.
TEST_F(TextSpecial, RecordsReadBackEqualInEverySize)
{
    const std::string words(200, 'w');
    auto text = Make(words, 1.0, 2.0, 0.5, 1.25);
    text->Position().SetXAtSize(2, 3.0);
    text->SetName(std::string(150, 'n'));
    text->SetMovieName(std::string(140, 'm'));
    text->SetLayer(4);
    text->Position().SetRuleLink("Front", 2, 1, -1, "");
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        TempDesignFile file;
        SaveSpecialChain(text.get(), file.get(), size, -1, 0);
        const DesignBytes bytes = file.Bytes();
        ASSERT_EQ(ReadDesignByte(file.get()), 13);
        std::unique_ptr<Cspecial_list> back(ReadSpecial(file.get()));
        ASSERT_NE(back, nullptr);
        auto* read = dynamic_cast<CspText*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetText(), words);
        EXPECT_EQ(read->GetName(), text->GetName());
        EXPECT_EQ(read->GetMovieName(), text->GetMovieName());
        EXPECT_EQ(read->GetLayer(), 4);
        EXPECT_EQ(read->GetId(), text->GetId());
        EXPECT_EQ(read->GetCode(), 10001);
        EXPECT_EQ(read->Position().GetId(), text->Position().GetId());
        EXPECT_EQ(read->Position().RuleLink().ruleName, "Front");
        EXPECT_NEAR(read->PositionAt(0).x, text->PositionAt(size).x, 1e-5);
        EXPECT_NEAR(read->GetAngle(), 0.5, 1e-6);
        EXPECT_NEAR(read->GetHeight(), 1.25, 1e-6);
        // A record cut anywhere is refused.
        for (size_t n = 1; n < bytes.size(); n += 7) {
            TempDesignFile cut(DesignBytes(bytes.begin() + 1, bytes.begin() + long(n)));
            std::unique_ptr<Cspecial_list> none(ReadSpecial(cut.get()));
            EXPECT_EQ(none, nullptr) << n;
        }
    }
}

TEST_F(TextSpecial, AButtonRecordKeepsItsPlotPassOneOrThree)
{
    const struct {
        int code, expect;
    } cases[] = {{20320, 10320}, {30320, 30320}, {10320, 10320}, {320, 10320}};
    for (const auto& c : cases) {
        TempDesignFile file;
        WriteDesignByte(1, file.get());
        WriteDesignInt(SpecialDataButton, file.get());
        WriteDesignByte(38, file.get());
        WriteDesignLong(c.code, file.get());
        WriteDesignByte(0, file.get());
        std::rewind(file.get());
        CSpecialData data;
        int id = -1;
        ASSERT_EQ(ReadSpecialRecord(file.get(), data, id), 1);
        EXPECT_EQ(data.code, c.expect) << c.code;
        EXPECT_EQ(data.value5, c.expect);
        EXPECT_EQ(id, 0);
        EXPECT_EQ(data.layer, -1);
    }
}

TEST_F(TextSpecial, SinglePointSizesAndMoves)
{
    auto text = Make("A", 0, 0, 0, 1);
    text->Position().SetDX(2, 0.5);
    text->AddSizes(2);  // the new sizes continue the last step
    ASSERT_EQ(text->GetSizeCount(), 5);
    EXPECT_DOUBLE_EQ(text->PositionAt(4).x, 1.5);
    text->AddSizes(0);
    EXPECT_EQ(text->GetSizeCount(), 5);
    EXPECT_DOUBLE_EQ(text->PositionAt(9).x, 1.5);  // past the last size: the last

    text->Move(1, 0, 1, 0);  // the base alone
    EXPECT_DOUBLE_EQ(text->PositionAt(1).x, 1.0);
    EXPECT_DOUBLE_EQ(text->PositionAt(2).x, 0.5);
    text->Move(1, 0, -1, 0);  // every size
    EXPECT_DOUBLE_EQ(text->PositionAt(2).x, 1.5);
    text->Move(5, 5, 0, 1);  // the second set is off
    EXPECT_DOUBLE_EQ(text->PositionAt(0).x, 1.0);

    text->Scale(2, 2, 1);  // the base only: offsets stay
    EXPECT_DOUBLE_EQ(text->PositionAt(1).x, 4.0);
    EXPECT_DOUBLE_EQ(text->PositionAt(2).x, 3.5);
    int number = 0;
    Cpoint_type out;
    text->HitTestPoint(out, 1, Cpoint_type(99, 99), number);
    EXPECT_EQ(number, 1);
}

}  // namespace
