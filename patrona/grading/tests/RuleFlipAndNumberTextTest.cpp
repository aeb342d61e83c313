#include <gtest/gtest.h>

#include <string>

#include "patrona/grading/InchFractions.h"
#include "patrona/grading/RuleNames.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using RuleFlipAndNumberText = PatronaTest;

TEST_F(RuleFlipAndNumberText, SplittingFlipSuffixes)
{
    const struct {
        const char* name;
        const char* base;
        bool x, y;
    } cases[] = {
        {"", "", false, false},         {"/fXY", "/fXY", false, false}, {"B/fX", "B", true, false},
        {"A12/fY", "A12", false, true}, {"R/fXY", "R", true, true},     {"B/fx", "B/fx", false, false},
        {"/fX", "/fX", false, false},
    };
    for (const auto& c : cases) {
        const CRuleFlip flip = SplitRuleFlipSuffix(c.name);
        EXPECT_EQ(flip.base, c.base) << c.name;
        EXPECT_EQ(flip.x, c.x) << c.name;
        EXPECT_EQ(flip.y, c.y) << c.name;
    }
}

TEST_F(RuleFlipAndNumberText, TogglingAndComparing)
{
    EXPECT_EQ(ToggleRuleFlip("A12/fY", true), "A12/fXY");
    EXPECT_EQ(ToggleRuleFlip("A12/fXY", false), "A12/fX");
    EXPECT_EQ(ToggleRuleFlip("R1/fX", true), "R1");
    bool sameX = true, sameY = false;
    EXPECT_EQ(CompareRuleNames("r5/fX", "R5", &sameX, &sameY), 1);
    EXPECT_FALSE(sameX);
    EXPECT_TRUE(sameY);
    EXPECT_EQ(CompareRuleNames("r5", "R6", nullptr, nullptr), 0);
}

TEST_F(RuleFlipAndNumberText, NumbersWithFractions)
{
    const struct {
        const char* text;
        bool noFractions;
        double value;
        int used;
    } cases[] = {
        {"3.1/4", false, 3.25, 5},  {"1/4", false, 0.25, 3}, {"2/0", false, 2.0, 1},
        {"3.25/4", false, 9.25, 6}, {"3.1/4", true, 3.1, 3}, {"-1/4 cm", false, -0.25, 4},
        {"-2.1/2", false, -2.5, 6}, {"7/x", false, 7.0, 1},  {"x", false, 0.0, 0},
    };
    for (const auto& c : cases) {
        int used = -1;
        EXPECT_DOUBLE_EQ(ParseNumberWithFraction(c.text, c.noFractions, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

TEST_F(RuleFlipAndNumberText, InchDecimalsBecomeFractions)
{
    EXPECT_EQ(InchDecimalsToFractions("W 2.25 x 0.5 in"), "W 2.1/4 x 1/2 in");
    EXPECT_EQ(InchDecimalsToFractions("no numbers"), "no numbers");
}

}  // namespace
