/*
 * Runs one rule at a time on a copy of a small piece and checks the result, the moved points and
 * the levels at which their axes became fixed. The source contour keeps the original geometry,
 * from which rules take directions and distances; the copy receives the moves. A rule answers
 * RulePending while points or values it needs are missing, RuleApplied when it has done its part,
 * and RuleFailed when it cannot be met, with its formula kept for the message. The order is
 * therefore to copy the piece, fix the starting points, then run the rule.
 */
#include <gtest/gtest.h>

#include <vector>

#include "patrona/grading/LengthUnits.h"
#include "patrona/rules/Formula.h"
#include "patrona/rules/tests/RuleTestEnv.h"

namespace {

class RuleApply : public RuleTest {
protected:
    // Runs a rule once on the working copy of the piece, in apply mode 1.
    int Run(CPdRule& rule, const CPdElemContour& src, const CPdElemContour& dst, int phase, int level = 1)
    {
        // Apply mode lasts for this call only. Code that moves points outside Run needs a scope of
        // its own.
        ScopedApplyMode apply(1);
        // The rule's points are made without a piece, so they must be bound to the copy before
        // Apply uses them.
        rule.SetObject(dst);
        return rule.Apply(src, dst, values, standards, phase, level);
    }
    // Builds a distance rule between points a and b. Kind 1 works along x and kind 3 on the
    // straight distance; the null piece is filled in by SetObject.
    CPdFixedRule Fixed(int kind, int a, int b, const char* formula, bool measured = false,
                       bool relative = false)
    {
        return CPdFixedRule(kind, CPdElemPoint(nullptr, 1, a), CPdElemPoint(nullptr, 1, b), 0.0, formula,
                            measured, relative);
    }

    // Values feeds the formulas and receives measured lengths; standards is what a relative rule
    // subtracts.
    CMeasureTable values, standards;
};

TEST_F(RuleApply, AnAxisRuleFollowsTheSourceDirectionFromEitherEnd)
{
    // Point 1 lies left of point 0 in the source (2 against 5), so a length of 10 is laid off to
    // the left: 5 - 10 = -5. Only x moves; y stays 3.
    Celement* piece = Piece({{5, 0}, {2, 3}, {9, 9}});
    for (bool fromSecond : {false, true}) {
        const CPdElemContour src(piece, 1), dst = Copy(*piece);
        dst.ElementAt(0).Fix(RuleAxisX, 1);
        // The same rule with its ends exchanged must still move point 1, since which point moves
        // depends on which one is fixed.
        CPdFixedRule rule = fromSecond ? Fixed(1, 1, 0, "10") : Fixed(1, 0, 1, "10");
        EXPECT_EQ(Run(rule, src, dst, 1), RulePending);  // axis rules run in phase 0 only
        EXPECT_EQ(Run(rule, src, dst, 0), RuleApplied);
        EXPECT_DOUBLE_EQ(At(*copy, 1).x, -5);
        EXPECT_DOUBLE_EQ(At(*copy, 1).y, 3);
        EXPECT_EQ(Levels(*copy, 1), std::make_pair(1, 0));
    }
}

TEST_F(RuleApply, AStraightDistanceSetsTheFreeCoordinateOrFails)
{
    // Point 1 has x = 3 fixed, so a distance of 5 leaves y = sqrt(25 - 9) = 4, on the same side as
    // in the source. A distance of 2 is shorter than the 3 already used up in x and has no
    // solution.
    Celement* piece = Piece({{0, 0}, {3, 1}, {9, 9}});
    for (const char* formula : {"5", "2"}) {
        const CPdElemContour src(piece, 1), dst = Copy(*piece);
        dst.ElementAt(0).Fix(RuleAxesBoth, 1);
        CPdFixedRule rule = Fixed(3, 0, 1, formula);
        EXPECT_EQ(Run(rule, src, dst, 1), RulePending);  // the moving end is fixed on no axis yet
        dst.ElementAt(1).Fix(RuleAxisX, 2);
        // Cleared in each round, so the check for "2" cannot succeed on a formula left from
        // earlier.
        SetFailedRuleFormula("");
        if (formula[0] == '5') {
            EXPECT_EQ(Run(rule, src, dst, 1), RuleApplied);
            EXPECT_NEAR(At(*copy, 1).y, 4, 1e-12);
            // The x axis keeps level 2 from the Fix above; the rule's own level 1 goes to y, the
            // axis it set.
            EXPECT_EQ(Levels(*copy, 1), std::make_pair(2, 1));
        } else {
            EXPECT_EQ(Run(rule, src, dst, 1), RuleFailed);
            EXPECT_EQ(GetFailedRuleFormula(), "2");
        }
    }
}

TEST_F(RuleApply, BothEndsSettledFailOrMeasure)
{
    Celement* piece = Piece({{0, 0}, {4, 3}, {9, 9}});
    const CPdElemContour src(piece, 1), dst = Copy(*piece);
    dst.ElementAt(0).Fix(RuleAxesBoth, 1);
    // A measured rule moves nothing: it writes the distance into the measure named by its formula,
    // and waits until both ends are settled. From (0, 0) to (4, 3) that is 5.
    CPdFixedRule measured = Fixed(3, 0, 1, "span", true);
    EXPECT_EQ(Run(measured, src, dst, 1), RulePending);
    dst.ElementAt(1).Fix(RuleAxesBoth, 1);
    AddMeasure(values, "span", "-");
    EXPECT_EQ(Run(measured, src, dst, 1), RuleApplied);
    EXPECT_EQ(values[0].GetValue(0), "5");
    // Only the first column is written; the others still wait.
    EXPECT_EQ(values[0].GetValue(1), "-");

    // Both ends are fixed 4 apart in x, so a rule that asks for 7 has no point left to move.
    CPdFixedRule imposed = Fixed(1, 0, 1, "7");
    EXPECT_EQ(Run(imposed, src, dst, 0), RuleFailed);
    EXPECT_EQ(GetFailedRuleFormula(), "7");
}

TEST_F(RuleApply, AValueThatIsNoNumberFailsInsteadOfMovingAPoint)
{
    Celement* piece = Piece({{0, 0}, {20, 0}, {9, 9}});
    // These give infinity, no number and minus infinity. None may reach a coordinate, so point 1
    // stays at 20 and the formula is reported.
    for (const char* formula : {"1/0", "sqrt(0-1)", "-1/0"}) {
        const CPdElemContour src(piece, 1), dst = Copy(*piece);
        dst.ElementAt(0).Fix(RuleAxisX, 1);
        CPdFixedRule rule = Fixed(1, 0, 1, formula);
        EXPECT_EQ(Run(rule, src, dst, 0), RuleFailed) << formula;
        EXPECT_EQ(GetFailedRuleFormula(), formula);
        EXPECT_DOUBLE_EQ(At(*copy, 1).x, 20);
        // Apply is called directly here, outside the scope that Run opens, so apply mode is off,
        // and the formula that just failed counts as applied.
        rule.SetObject(dst);
        EXPECT_EQ(rule.Apply(src, dst, values, standards, 0, 1), RuleApplied);  // analysis moves nothing
    }
}

TEST_F(RuleApply, ARelativeRuleAddsTheDifferenceFromTheStandard)
{
    Celement* piece = Piece({{0, 0}, {20, 0}, {9, 9}});
    const CPdElemContour src(piece, 1), dst = Copy(*piece);
    dst.ElementAt(0).Fix(RuleAxisX, 1);
    // The source distance 20 is changed by 40 - 38 = 2, which gives 22. An absolute rule would
    // have used 40 itself.
    AddMeasure(values, "w", "40");
    AddMeasure(standards, "w", "38");
    CPdFixedRule rule = Fixed(1, 0, 1, "w", false, true);
    EXPECT_EQ(Run(rule, src, dst, 0), RuleApplied);
    EXPECT_DOUBLE_EQ(At(*copy, 1).x, 22);
}

TEST_F(RuleApply, MeasuredValuesAreCentimetresInAnyUnit)
{
    // Inches are the working unit, yet the table must receive the plain 10 cm and not 3.937,
    // because formulas read their values as centimetres: span/2 is 5.
    LengthUnits().linear = 3;
    Celement* piece = Piece({{0, 0}, {10, 0}, {9, 9}});
    const CPdElemContour src(piece, 1), dst = Copy(*piece);
    dst.ElementAt(0).Fix(RuleAxesBoth, 1);
    dst.ElementAt(1).Fix(RuleAxesBoth, 1);
    AddMeasure(values, "span", "-");
    CPdFixedRule measured = Fixed(1, 0, 1, "span", true);
    EXPECT_EQ(Run(measured, src, dst, 0), RuleApplied);
    EXPECT_EQ(values[0].GetValue(0), "10");
    EXPECT_DOUBLE_EQ(EvaluateFormula("span/2", &values, 0, 1), 5);
}

TEST_F(RuleApply, ARuleWaitsForAValueStillToBeMeasured)
{
    Celement* piece = Piece({{0, 0}, {20, 0}, {9, 9}});
    const CPdElemContour src(piece, 1), dst = Copy(*piece);
    dst.ElementAt(0).Fix(RuleAxisX, 1);
    // "-" makes the rule wait, not fail. The pending run leaves the copy as it was, so the same
    // rule applies once w is 16 and puts the point at 16 / 2 = 8.
    AddMeasure(values, "w", "-");
    CPdFixedRule rule = Fixed(1, 0, 1, "w/2");
    EXPECT_EQ(Run(rule, src, dst, 0), RulePending);
    SetMeasureValue(values, 0, "w", "16");
    EXPECT_EQ(Run(rule, src, dst, 0), RuleApplied);
    EXPECT_DOUBLE_EQ(At(*copy, 1).x, 8);
}

TEST_F(RuleApply, ABlockMovesWithItsOneFixedPoint)
{
    Celement* piece = Piece({{0, 0}, {1, 0}, {2, 1}, {3, 3}});
    const CPdElemContour src(piece, 1), dst = Copy(*piece);
    CPdBlockRule block(
        3, {CPdElemPoint(nullptr, 1, 1), CPdElemPoint(nullptr, 1, 2), CPdElemPoint(nullptr, 1, 3)});
    // With none of its points fixed the block has no shift to follow.
    EXPECT_EQ(Run(block, src, dst, 0), RulePending);
    {
        // SetPosition does nothing outside apply mode. The scope closes before Run opens its own.
        ScopedApplyMode apply(1);
        dst.ElementAt(2).SetPosition({3, 3});
    }
    dst.ElementAt(2).Fix(RuleAxesBoth, 1);
    // Point 2 went from (2, 1) in the source to (3, 3), a shift of (1, 2). Point 1 follows from
    // (1, 0) to (2, 2), point 3 from (3, 3) to (4, 5), both fixed at level 2.
    EXPECT_EQ(Run(block, src, dst, 0, 2), RuleApplied);
    EXPECT_DOUBLE_EQ(At(*copy, 1).x, 2);
    EXPECT_DOUBLE_EQ(At(*copy, 1).y, 2);
    EXPECT_DOUBLE_EQ(At(*copy, 3).x, 4);
    EXPECT_DOUBLE_EQ(At(*copy, 3).y, 5);
    EXPECT_EQ(Levels(*copy, 3), std::make_pair(2, 2));
    EXPECT_EQ(Run(block, src, dst, 0), RuleFailed);  // now all three are fixed
}

TEST_F(RuleApply, AProportionalPointFollowsBothEndsByItsDistances)
{
    Celement* piece = Piece({{0, 0}, {5, 0}, {10, 0}, {5, 5}});
    const CPdElemContour src(piece, 1), dst = Copy(*piece);
    CPdPropRule prop(1, CPdElemPoint(nullptr, 1, 0), CPdElemPoint(nullptr, 1, 2), 0.0,
                     {CPdElemPoint(nullptr, 1, 1)});
    // Both ends have to be fixed on the rule's axis before the point between them can be placed.
    EXPECT_EQ(Run(prop, src, dst, 0), RulePending);
    {
        ScopedApplyMode apply(1);
        dst.ElementAt(0).SetPosition({2, 0});
        dst.ElementAt(2).SetPosition({14, 0});
    }
    dst.ElementAt(0).Fix(RuleAxisX, 1);
    dst.ElementAt(2).Fix(RuleAxisX, 1);
    // The point lay halfway between 0 and 10. The ends now stand at 2 and 14, so it goes to 2 + 12
    // * 0.5 = 8, and only its x gets level 3.
    EXPECT_EQ(Run(prop, src, dst, 0, 3), RuleApplied);
    EXPECT_DOUBLE_EQ(At(*copy, 1).x, 8);
    EXPECT_EQ(Levels(*copy, 1), std::make_pair(3, 0));
    EXPECT_EQ(Run(prop, src, dst, 0), RuleFailed);  // its point is fixed now
}

TEST_F(RuleApply, SeedingCompletesAHalfFixedPointFirst)
{
    Celement* piece = Piece({{0, 0}, {5, 0}, {10, 0}, {5, 5}});
    const CPdElemContour dst = Copy(*piece);
    CPdFixedRule horizontal = Fixed(1, 1, 2, "5"), straight = Fixed(3, 3, 0, "5");
    std::vector<CPdRule*> rules{&horizontal, &straight};
    // Seeding fixes one free axis, to give waiting rules a start: here x of point 1, the first end
    // of the first rule.
    EXPECT_EQ(SeedRules(dst, rules, RuleAxisX, 1), 1);
    EXPECT_EQ(Levels(*copy, 1), std::make_pair(1, 0));
    // A horizontal rule cannot seed y: the straight one does, on a fresh point.
    EXPECT_EQ(SeedRules(dst, rules, RuleAxisY, 1), 1);
    EXPECT_EQ(Levels(*copy, 3), std::make_pair(0, 1));
    // Points 1 and 3 are both half fixed. Point 1 lacks y, which its horizontal rule cannot use,
    // so x of point 3 is completed. Its y keeps the level 1 it had.
    EXPECT_EQ(SeedRules(dst, rules, RuleAxesBoth, 2), 1);
    EXPECT_EQ(Levels(*copy, 3), std::make_pair(2, 1));
}

TEST_F(RuleApply, RegisteringAVariable)
{
    Celement* piece = Piece({{0, 0}, {3, 4}, {9, 9}});
    const CPdElemContour contour(piece, 1);
    CPdFixedRule rule = Fixed(3, 0, 1, "span");
    rule.SetObject(contour);
    // A plain name that the table lacks becomes a new measure holding the present distance, 5 for
    // this 3-4-5 triangle, in late columns as well as in the first.
    CMeasureRecord* made = rule.RegisterVariable(contour, values);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetValue(599), "5");
    values[0].SetValue(0, "-");
    // The result is null when no row was made, here because span already exists.
    EXPECT_EQ(rule.RegisterVariable(contour, values), nullptr);
    EXPECT_EQ(values[0].GetValue(0), "-");  // a value still to be measured stays
    values[0].SetValue(0, "1");
    // With this flag a known value is set back to "-", to be measured again.
    rule.SetNoValueFlag(true);
    rule.RegisterVariable(contour, values);
    EXPECT_EQ(values[0].GetValue(0), "-");
    // This formula is no plain name, so there is no one measure to return. Its missing names a and
    // b still get rows, with "0.0" because no length belongs to them; with span that makes three.
    rule.SetFormula("a*2+b");
    EXPECT_EQ(rule.RegisterVariable(contour, values), nullptr);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[2].GetValue(0), "0.0");
}

}  // namespace
