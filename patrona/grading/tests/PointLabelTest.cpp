/*
 * Checks what a point's label says and where it sits. The text joins an optional quoted name, a
 * second text and, while a display bit is set, the rule link; the place depends on where the
 * neighbouring point lies.
 */
#include <gtest/gtest.h>

#include <string>

#include "patrona/grading/PointLabels.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/types.h"

namespace {

using PointLabel = PatronaTest;

TEST_F(PointLabel, LabelTexts)
{
    CPointPosition linked;
    linked.SetRuleLink("Front", 3, 1, 1, "");
    CPointPosition plain;
    const std::string name = "A12", none;
    EXPECT_EQ(PointLabelText(plain, "7", &name), "'A12',7");
    EXPECT_EQ(PointLabelText(plain, nullptr, &name), "'A12'");
    EXPECT_EQ(PointLabelText(plain, "7", nullptr), "7");
    EXPECT_EQ(PointLabelText(plain, "", &none), "");
    Design().ShowModePiece |= 0x40000;
    // The link was set with 3 but reads #4, so the label counts from one. The trailing space is
    // part of the text.
    EXPECT_EQ(PointLabelText(linked, nullptr, nullptr), "Front #4 ");
    EXPECT_EQ(PointLabelText(linked, "2", nullptr), "2,Front #4 ");
    // The bit alone adds nothing to a point without a link.
    EXPECT_EQ(PointLabelText(plain, "2", nullptr), "2");
    Design().ShowModePiece &= ~0x40000u;
    EXPECT_EQ(PointLabelText(linked, "2", nullptr), "2");
}

TEST_F(PointLabel, TheLabelSitsBySideOfItsNeighbour)
{
    const platform::Point p{50, 50};
    struct Case {
        const char* what;
        bool neighbour;
        platform::Point n;
        platform::Point at;
    } cases[] = {
        {"none", false, {}, {50, 52}},
        {"on the point", true, {50, 50}, {50, 52}},
        {"below left", true, {40, 60}, {50, 52}},
        {"above left", true, {40, 40}, {30, 52}},
        {"below right", true, {60, 60}, {50, 38}},
        {"straight above", true, {50, 40}, {50, 38}},
        {"above right", true, {60, 40}, {30, 38}},
    };
    for (const Case& c : cases) {
        // For a 20 by 10 text at (50, 50), x is 50 or 50 - 20 = 30; y is 50 + 2 = 52 below the
        // point or 50 - 10 - 2 = 38 above it, as y grows downwards.
        const CLabelPlace place = PlaceLabel(p, c.neighbour ? &c.n : nullptr, 20, 10);
        EXPECT_EQ(place.at.x, c.at.x) << c.what;
        EXPECT_EQ(place.at.y, c.at.y) << c.what;
        // The rectangle holds the text and its edge on the point's side is the point's row.
        EXPECT_LE(place.rect.left, place.at.x) << c.what;
        EXPECT_TRUE(place.rect.top == p.y || place.rect.bottom == p.y) << c.what;
    }
}

}  // namespace
