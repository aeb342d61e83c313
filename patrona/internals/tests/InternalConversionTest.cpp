/*
 * Checks the conversions between internal contours, circles and lines, first on single objects and
 * then through the commands that convert the specials of a piece. Make builds contours whose sizes
 * are scaled copies of the base, so a converted shape can be checked per size. The command test
 * also follows the order of the piece's chain, which each run reverses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "patrona/commands/InternalCommands.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalConversion.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

struct XY {
    double x, y;
};

class InternalConversionTest : public ThreeSizeTest {
protected:
    // Grade flags per point; size 0 is the base shrunk by 0.8 about the origin, size 2 the
    // base grown by 1.2.
    static std::unique_ptr<CspContour> Make(std::initializer_list<XY> points,
                                            std::initializer_list<int> grade, bool closed, int code = 10001)
    {
        // These points die when Make returns, so the contour can't go on using the pointers in raw
        // and needs points of its own.
        std::vector<std::unique_ptr<CContourPoint>> owned;
        std::vector<const CContourPoint*> raw;
        auto g = grade.begin();
        for (const XY& p : points) {
            owned.push_back(std::make_unique<CContourPoint>(p.x, p.y, 0, 0));
            CContourPoint& q = *owned.back();
            q.SetSizeCount(3);
            // A grade list shorter than the point list is allowed: the remaining points get flag
            // 0.
            q.SetGradePoint(g != grade.end() ? *g++ : 0);
            q.SetXAtSize(0, p.x * 0.8), q.SetYAtSize(0, p.y * 0.8);
            q.SetXAtSize(2, p.x * 1.2), q.SetYAtSize(2, p.y * 1.2);
            raw.push_back(&q);
        }
        return std::make_unique<CspContour>(raw, closed, nullptr, code, -1, "");
    }
};

TEST_F(InternalConversionTest, ACircleFromAContourAndBack)
{
    // The four base points are 5 from the origin. In sizes 0 and 2 they lie at 4 and 6, so the
    // centre stays at the origin in every size, while the radius reported is the base one.
    auto contour = Make({{0, 5}, {5, 0}, {0, -5}, {-5, 0}}, {1, 0, 0, 0}, true);
    std::unique_ptr<Cspecial_list> fitted(contour->ToLineOrCircle());
    auto* circle = dynamic_cast<CspCircle*>(fitted.get());
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->GetRadius(), 5.0, 1e-9);
    for (int s = 0; s < 3; ++s) {
        EXPECT_NEAR(circle->PositionAt(s).x, 0.0, 1e-9) << s;
        EXPECT_NEAR(circle->PositionAt(s).y, 0.0, 1e-9) << s;
    }
    // Back: the circle's contour fits the same circle again.
    std::unique_ptr<CspContour> back(circle->ToContour());
    ASSERT_NE(back, nullptr);
    std::unique_ptr<Cspecial_list> again(back->ToLineOrCircle());
    auto* circle2 = dynamic_cast<CspCircle*>(again.get());
    ASSERT_NE(circle2, nullptr);
    EXPECT_NEAR(circle2->GetRadius(), 5.0, 1e-9);
    EXPECT_NEAR(circle2->PositionAt(1).x, 0.0, 1e-9);
}

TEST_F(InternalConversionTest, CollinearOrOpenContoursBecomeLines)
{
    // first and last are the expected base positions of ends 1 and 2. In the third case the
    // ungraded point (0, 0) is passed over and the line runs from (10, 0) to (2, 2), against the
    // contour's order; its end 2 has y = 2 * 1.2 = 2.4 in size 2.
    struct Case {
        const char* what;
        std::unique_ptr<CspContour> contour;
        XY first, last;
    };
    Case cases[] = {
        {"closed, every point within 1/30 of the chord",
         Make({{0, 0}, {5, 0.01}, {10, 0}}, {1, 0, 0}, true),
         {0, 0},
         {10, 0}},
        {"open", Make({{0, 0}, {5, 5}, {10, 0}}, {1, 0, 1}, false), {0, 0}, {10, 0}},
        {"open with grade points chosen",
         Make({{0, 0}, {2, 2}, {5, 5}, {10, 0}}, {0, 1, 1, 1}, false),
         {10, 0},
         {2, 2}},
    };
    for (Case& c : cases) {
        std::unique_ptr<Cspecial_list> fitted(c.contour->ToLineOrCircle());
        auto* line = dynamic_cast<CspLine*>(fitted.get());
        ASSERT_NE(line, nullptr) << c.what;
        EXPECT_NEAR(line->EndAt(1, 1).x, c.first.x, 1e-9) << c.what;
        EXPECT_NEAR(line->EndAt(2, 1).x, c.last.x, 1e-9) << c.what;
        EXPECT_NEAR(line->EndAt(2, 2).y, c.last.y * 1.2, 1e-9) << c.what;
    }
    // A contour built with code 10006 gives a line with code 1, and the contour itself also
    // reports 1 after the conversion.
    auto six = Make({{0, 0}, {5, 5}}, {1, 1}, false, 10006);
    std::unique_ptr<Cspecial_list> fitted(six->ToLineOrCircle());
    EXPECT_EQ(fitted->GetCode(), 1);
    EXPECT_EQ(six->GetCode(), 1);
}

TEST_F(InternalConversionTest, TheCommandReversesTheChainAndReplacesTheSelectedLine)
{
    Celement* piece = PieceBuilder().Box(0, 0, 20, 20).SizeCount(3).Current().Add();
    CGradedValueArray x1, y1, x2, y2;
    for (int s = 0; s < 3; ++s)
        x1[s] = 2, y1[s] = 2, x2[s] = 8, y2[s] = 2;
    CspLine line(x1, y1, x2, y2, nullptr, 10001, "", -1, "L");
    const double cx[] = {10, 10, 10}, cy[] = {10, 10, 10};
    CspCircle circle(cx, cy, 2.0, 3, nullptr, 10001, "", -1, "C");
    CspBaseLine base(x1, y1, x2, y2, nullptr, 1, "", -1, "");
    AddSpecialsToPiece(*piece, &base, false, false, false);
    AddSpecialsToPiece(*piece, &line, false, false, false)->SetSelection(1);
    AddSpecialsToPiece(*piece, &circle, false, false, false);
    piece->GetFirstSpecial()->SetSelection(1);  // a selected base line stays as it is

    EXPECT_FALSE(UpdateInternalConversionCommand(
        ConvertSelectedToContoursCommandId));  // the first selected is the base line
    // With the base line deselected, the line is the first selected special, so converting to
    // contours is offered; the opposite command isn't, since no contour is selected.
    piece->GetFirstSpecial()->SetSelection(0);
    ASSERT_TRUE(UpdateInternalConversionCommand(ConvertSelectedToContoursCommandId));
    EXPECT_FALSE(UpdateInternalConversionCommand(ConvertContoursToLineCommandId));
    // The chain of base line, line and circle is turned round and the line replaced where it
    // stands, giving circle, contour, base line. The opposite command is enabled afterwards, as it
    // now finds a contour.
    ASSERT_TRUE(RunInternalConversionCommand(ConvertSelectedToContoursCommandId));
    std::vector<int> kinds;
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
        kinds.push_back(s->GetSpecialKind());
    EXPECT_EQ(kinds, (std::vector<int>{SpecialKindCircle, SpecialKindContour, SpecialKindBaseLine}));
    EXPECT_TRUE(UpdateInternalConversionCommand(ConvertContoursToLineCommandId));

    // A second reversal restores the starting order. The circle becomes a contour too, although it
    // was never selected, and the base line is passed over.
    ASSERT_TRUE(RunInternalConversionCommand(ConvertAllToContoursCommandId));
    kinds.clear();
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
        kinds.push_back(s->GetSpecialKind());
    EXPECT_EQ(kinds, (std::vector<int>{SpecialKindBaseLine, SpecialKindContour, SpecialKindContour}));
}

}  // namespace
