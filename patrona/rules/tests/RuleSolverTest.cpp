/*
 * Checks the rule solver at three depths: a whole piece, the single steps on a working copy, and a
 * pass over all pieces that share measures. Fixed dimensions carry a formula for a target length;
 * solving them moves points and writes a level number per axis on each point. Whether a piece
 * solve moves points depends on a shared apply mode, so tests that expect movement from it hold a
 * ScopedApplyMode of 1. Measures travel as text in the numbered columns of a CMeasureTable. The
 * base size is index 1, which is why most calls pass 1 as the size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/piece/ColorTable.h"
#include "platform/profile.h"
#include "patrona/rules/tests/RuleTestEnv.h"

namespace {

class RuleSolver : public RuleTest {
protected:
    // A piece whose 5 cm across waits for measure w, and a piece whose measured 8 cm
    // across supplies it; the waiting piece is answered.
    Celement* WaitingAndMeasuringPieces()
    {
        // Added ahead of the piece that supplies w, so its rule comes up before there is a value
        // to answer it.
        Celement* waiting = Piece({{0, 0}, {5, 0}, {5, 5}});
        Celement* measuring = Piece({{0, 0}, {8, 0}, {0, 8}});
        // The last flag but one tells the two rules apart: false makes the rule ask for w, true
        // makes it supply w from its own length.
        AddFixedDimension(waiting, 1, "w", waiting->GetPointAt(0), waiting->GetPointAt(1), 1.0, false, false);
        AddFixedDimension(measuring, 1, "w", measuring->GetPointAt(0), measuring->GetPointAt(1), 1.0, true,
                          false);
        return waiting;
    }
};

// Walks the expected list, not the piece, so a shorter list leaves the remaining points unchecked.
// The const_cast is there because CPdElemPoint takes a non-const piece; the position is only read.
void ExpectAt(const Celement& piece, const std::vector<CPdPoint>& expected)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        CPdPoint p;
        CPdElemPoint(const_cast<Celement*>(&piece), Design().BaseSizeIndex, static_cast<int>(i))
            .GetPosition(p);
        EXPECT_NEAR(p.x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(p.y, expected[i].y, 1e-9) << i;
    }
}

TEST_F(RuleSolver, AHorizontalRuleMovesItsPointsCentredAndCarriesTheRest)
{
    Celement* piece = Piece({{0, 0}, {2, 2}, {4, 0}, {2, -2}});
    AddFixedDimension(piece, 1, "10", piece->GetPointAt(0), piece->GetPointAt(2), 1.0, false, false);
    CMeasureTable values;
    ScopedApplyMode apply(1);
    // The rule stretches a length of 4 to 10, a factor of 2.5. The free point (2, 2) becomes (5,
    // 5), and the shift back by 3 puts it at (2, 5).
    ASSERT_EQ(ApplyPieceRules(IndexOf(piece), 1, values, 0), 1);
    // PO3 went 6 to the right; both are moved back by half of it, and the free points
    // are scaled with their ends.
    ExpectAt(*piece, {{-3, 0}, {2, 5}, {7, 0}, {2, -5}});
    // The pair holds the x level first and the y level second. A horizontal rule marks its two
    // ends in x and leaves y at 0.
    EXPECT_EQ(Levels(*piece, 0), std::make_pair(1, 0));
    EXPECT_EQ(Levels(*piece, 1), std::make_pair(0, 0));
    EXPECT_EQ(Levels(*piece, 2), std::make_pair(1, 0));
}

// No apply mode is set here, so the call succeeds and writes levels while the positions stay put.
TEST_F(RuleSolver, AnalysisOnlyRewritesTheMarks)
{
    Celement* piece = Piece({{0, 0}, {2, 2}, {4, 0}, {2, -2}});
    AddFixedDimension(piece, 1, "10", piece->GetPointAt(0), piece->GetPointAt(2), 1.0, false, false);
    // A leftover level on a point that no rule touches. It must come back as 0, which shows that
    // old marks are cleared and not merged with the new ones.
    piece->GetPointAt(3)->SetRuleNo2(7);
    CMeasureTable values;
    ASSERT_EQ(ApplyPieceRules(IndexOf(piece), 1, values, 0), 1);
    ExpectAt(*piece, {{0, 0}, {2, 2}, {4, 0}, {2, -2}});
    EXPECT_EQ(Levels(*piece, 2), std::make_pair(1, 0));
    EXPECT_EQ(Levels(*piece, 3), std::make_pair(0, 0));
}

TEST_F(RuleSolver, AFailedSolveLeavesThePieceAsItWas)
{
    Celement* piece = Piece({{0, 0}, {2, 2}, {4, 0}, {2, -2}});
    AddFixedDimension(piece, 1, "10", piece->GetPointAt(0), piece->GetPointAt(2), 1.0, false, false);
    // The two rules contradict each other: the same points cannot be 10 apart in x and w+1 = 2
    // apart in a straight line.
    AddFixedDimension(piece, 3, "w+1", piece->GetPointAt(0), piece->GetPointAt(2), 1.0, false, false);
    // This mark must still be 5 after the failure, so a failed solve has to keep the old levels as
    // well as the positions.
    piece->GetPointAt(1)->SetRuleNo1(5);
    CMeasureTable values;
    AddMeasure(values, "w", "1");
    ScopedApplyMode apply(1);
    EXPECT_EQ(ApplyPieceRules(IndexOf(piece), 1, values, 0), 0);
    EXPECT_EQ(GetFailedRuleFormula(), "w+1");
    ExpectAt(*piece, {{0, 0}, {2, 2}, {4, 0}, {2, -2}});
    EXPECT_EQ(Levels(*piece, 1), std::make_pair(5, 0));
    EXPECT_EQ(Levels(*piece, 2), std::make_pair(0, 0));

    // Two along-contour rules between the same points are refused before solving.
    Celement* twice = Piece({{0, 0}, {2, 2}, {4, 0}, {2, -2}});
    for (int k = 0; k < 2; ++k)
        AddFixedDimension(twice, 4, "9", twice->GetPointAt(0), twice->GetPointAt(2), 1.0, false, false);
    // A marker text: the refusal comes before any formula is blamed, so the earlier text stays. A
    // result of 0 therefore does not mean that the failed formula belongs to this call.
    SetFailedRuleFormula("before");
    EXPECT_EQ(ApplyPieceRules(IndexOf(twice), 1, values, 0), 0);
    EXPECT_EQ(GetFailedRuleFormula(), "before");
}

TEST_F(RuleSolver, AFormulaThatDoesNotReadFailsTheRuleInsteadOfCountingAsZero)
{
    // Each of these once read as 0 and pulled PO3 onto PO1.
    const char* unreadable[] = {"12 +", "w *", "(w", "girth + 2", ""};
    // Both modes are tried, because the analysis has to refuse an unreadable formula just as
    // applying does.
    for (int mode : {1, 0})
        for (const char* formula : unreadable) {
            Celement* piece = Piece({{0, 0}, {2, 2}, {4, 0}, {2, -2}});
            AddFixedDimension(piece, 1, formula, piece->GetPointAt(0), piece->GetPointAt(2), 1.0, false,
                              false);
            CMeasureTable values;
            // With w known, "w *" and "(w" can fail only by their form, while "girth + 2" fails
            // because its name is not in the table.
            AddMeasure(values, "w", "3");
            ScopedApplyMode apply(mode);
            testing::internal::CaptureStderr();
            EXPECT_EQ(ApplyPieceRules(IndexOf(piece), 1, values, 0), 0) << formula;
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(GetFailedRuleFormula(), formula);
            ExpectAt(*piece, {{0, 0}, {2, 2}, {4, 0}, {2, -2}});
        }
    // A relative rule reads its formula against the standards too.
    Celement* piece = Piece({{0, 0}, {2, 2}, {4, 0}, {2, -2}});
    // The last flag makes the rule relative. This formula is readable, so the solve must succeed;
    // the resulting positions are not checked.
    AddFixedDimension(piece, 1, "w + 1", piece->GetPointAt(0), piece->GetPointAt(2), 1.0, false, true);
    CMeasureTable values;
    AddMeasure(values, "w", "3");
    ScopedApplyMode apply(1);
    ASSERT_EQ(ApplyPieceRules(IndexOf(piece), 1, values, 0), 1);
}

// Shows the centring on plain numbers: points sharing level 1 are displaced by 1, 2 and 3, so the
// group goes back by 2 and x = 1, 3, 5 becomes -1, 1, 3.
TEST_F(RuleSolver, AGroupIsCentredOnItsSource)
{
    Celement* piece = Piece({{0, 0}, {1, 0}, {2, 0}, {3, 5}});
    // src keeps the original positions for reference and dst is the working copy that gets
    // changed. Both look at size 1, the base.
    const CPdElemContour src(piece, 1), dst = Copy(*piece);
    for (int i = 0; i < 3; ++i) {
        dst.ElementAt(i).Fix(RuleAxesBoth, 1);
        // The mode is needed only to place the points. EqualiseRuleLevels runs after the scope has
        // ended and still moves the copy.
        ScopedApplyMode apply(1);
        dst.ElementAt(i).SetPosition({i + (i + 1.0), 0});  // displaced by 1, 2 and 3
    }
    dst.ElementAt(3).Fix(RuleAxesBoth, 2);  // a lone level stays where it is
    {
        ScopedApplyMode apply(1);
        dst.ElementAt(3).SetPosition({4, 5});
    }
    EqualiseRuleLevels(src, dst, 2, {});
    ExpectAt(*copy, {{-1, 0}, {1, 0}, {3, 0}, {4, 5}});
}

TEST_F(RuleSolver, AStraightDistanceJoinsTwoGroupsIntoOne)
{
    Celement* piece = Piece({{0, 0}, {1, 0}, {5, 0}, {6, 0}});
    const CPdElemContour src(piece, 1), dst = Copy(*piece);
    const int levels[] = {1, 1, 2, 2};
    const double moved[] = {2, 3, 11, 12};  // +2, +2, +6, +6
    for (int i = 0; i < 4; ++i) {
        dst.ElementAt(i).Fix(RuleAxisX, levels[i]);
        ScopedApplyMode apply(1);
        dst.ElementAt(i).SetPosition({moved[i], 0});
    }
    // Ties point 1 of the first group to point 2 of the second. Centred separately, the groups
    // would go back by 2 and 6, and the gap of 8 between these points would shrink to 4.
    CPdFixedRule join(3, CPdElemPoint(copy, 1, 1), CPdElemPoint(copy, 1, 2), 0.0, "4", false, false);
    EqualiseRuleLevels(src, dst, 2, {&join});
    // One group displaced from +2 to +6: every point moves back by 4.
    ExpectAt(*copy, {{-2, 0}, {-1, 0}, {7, 0}, {8, 0}});
}

TEST_F(RuleSolver, RunsOutsideTheirBandTurnAsAWhole)
{
    // The middle point's x ratio is 1.6: outside the band, so the run is turned and scaled.
    Celement* outside = Piece({{0, 0}, {8, 2}, {5, 5}, {-5, 5}});
    const CPdElemContour src(outside, 1);
    // The y ratio, 2/5 = 0.4, is inside the band, so leaving it on one axis is enough for the
    // whole run.
    EXPECT_EQ(RunOutsideBand(src, 0, 2, 0.5), 1);
    const CPdElemContour dst = Copy(*outside);
    {
        ScopedApplyMode apply(1);
        dst.ElementAt(2).SetPosition({-5, 5});  // the chord turned by 90 degrees
    }
    // The chord goes from (5, 5) to (-5, 5) without changing length, so the middle point is only
    // turned: (8, 2) becomes (-2, 8).
    RemapRun(src, dst, 0, 2);
    ExpectAt(*copy, {{0, 0}, {-2, 8}, {-5, 5}});

    Celement* inside = Piece({{0, 0}, {2, 1.5}, {4, 2}, {-5, 5}});
    const CPdElemContour src2(inside, 1);
    // The ratios are 2/4 = 0.5 in x and 1.5/2 = 0.75 in y, both inside the band.
    EXPECT_EQ(RunOutsideBand(src2, 0, 2, 0.5), 0);
    // Copy deletes the previous working copy first, so dst must not be used from here on.
    const CPdElemContour dst2 = Copy(*inside);
    {
        ScopedApplyMode apply(1);
        dst2.ElementAt(2).SetPosition({8, 1});
    }
    // Inside the band each axis is scaled alone: x doubles from 2 to 4, y halves from 1.5 to 0.75.
    RemapRun(src2, dst2, 0, 2);
    ExpectAt(*copy, {{0, 0}, {4, 0.75}, {8, 1}});
}

// Interpolating needs two fixed points on the same axis. Here x and y have one each, on different
// points, so there is no run to fill.
TEST_F(RuleSolver, OnePointFixedOnAnAxisGivesNoInterpolation)
{
    Celement* piece = Piece({{0, 0}, {1, 1}, {2, 0}});
    const CPdElemContour src(piece, 1), dst = Copy(*piece);
    dst.ElementAt(0).Fix(RuleAxisX, 1);
    dst.ElementAt(1).Fix(RuleAxisY, 1);
    // Applying is switched on so that an unwanted move would show; in analysis the points might
    // stay put for the wrong reason.
    ScopedApplyMode apply(1);
    InterpolateAxisRuns(src, dst, RuleAxisX);
    RemapFreeRuns(src, dst);
    ExpectAt(*copy, {{0, 0}, {1, 1}, {2, 0}});
    EXPECT_EQ(Levels(*copy, 1), std::make_pair(0, 1));
}

TEST_F(RuleSolver, AMeasuredRuleOfOnePieceFeedsAnotherInASecondPass)
{
    Celement* waiting = WaitingAndMeasuringPieces();
    CMeasureTable values;
    CollectRuleVariables(values, -1);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].GetValue(1), "5");  // the first rule made it
    // The dash stands for no value. It empties column 0, which the pass reads, so w can come only
    // from the measuring piece.
    values[0].SetValue(0, "-");
    ScopedApplyMode apply(1);
    ASSERT_EQ(ApplyRulesAtSize(values, 1), 1);
    EXPECT_EQ(values[0].GetValue(0), "8");
    EXPECT_NEAR(At(*waiting, 1).x - At(*waiting, 0).x, 8, 1e-9);
}

TEST_F(RuleSolver, TheTableHoldsCentimetresAndAPersonReadsAndTypesTheWorkingUnit)
{
    // Before, a measured length was written in the working unit and read back by the rules
    // as centimetres: in inches the 8 cm side became 3.15 cm.
    const struct {
        // Unit 1 shows centimetres times 10, unit 3 divides them by 2.54, and unit 2 shows them
        // unchanged.
        int unit;
        const char* published;  // 8 cm as shown
        const char* typed;      // a length typed for the next size
        double typedCm;
    } cases[] = {{1, "80", "45", 4.5}, {3, "3.14961", "4", 10.16}, {2, "8", "6.5", 6.5}};
    for (const auto& c : cases) {
        LengthUnits().linear = c.unit;
        Celement* waiting = WaitingAndMeasuringPieces();
        CMeasureTable values;
        CollectRuleVariables(values, -1);
        values[0].SetValue(0, "-");
        ScopedApplyMode apply(1);
        ASSERT_EQ(ApplyRulesAtSize(values, 1), 1);
        EXPECT_EQ(MeasureTextInWorkingUnit(values[0].GetValue(0)), c.published) << c.unit;
        // The moved length must be 8 cm in each unit, since the unit affects only the text a
        // person sees.
        EXPECT_NEAR(At(*waiting, 1).x - At(*waiting, 0).x, 8, 1e-9) << c.unit;

        // The waiting piece alone, at a size whose value a person typed.
        std::string cm;
        ASSERT_EQ(MeasureTextFromWorkingUnit(c.typed, cm), 1);
        values[0].SetValue(0, cm);
        // Size 2 is solved with the value in column 0: the second argument picks the size, the
        // last one the column. In inches a typed 4 gives 4 * 2.54 = 10.16 cm.
        ASSERT_EQ(ApplyPieceRules(IndexOf(waiting), 2, values, 0), 1);
        EXPECT_NEAR(At(*waiting, 1, 2).x - At(*waiting, 0, 2).x, c.typedCm, 1e-9) << c.unit;
        // Otherwise the pieces of this round would take part in the next unit's pass, with the
        // same measure name.
        Design().PieceArray->DeleteAll();
    }
    std::string kept = "5";
    EXPECT_EQ(MeasureTextFromWorkingUnit(" - ", kept), 1);
    EXPECT_EQ(kept, "-");
    EXPECT_EQ(MeasureTextInWorkingUnit("-"), "-");
    // Text that is no number, or is empty, returns 0 and leaves the output as it was, here the
    // dash.
    EXPECT_EQ(MeasureTextFromWorkingUnit("wide", kept), 0);
    EXPECT_EQ(MeasureTextFromWorkingUnit("", kept), 0);
    EXPECT_EQ(kept, "-");
    LengthUnits().linear = 2;
}

TEST_F(RuleSolver, VariablesAreMeasuredOnThePieceThatOwnsTheDimension)
{
    Celement* owner = Piece({{0, 0}, {3, 4}, {9, 9}});
    Celement* other = Piece({{0, 0}, {6, 8}, {9, 9}});
    auto* dim = static_cast<CspFixedDim*>(
        AddFixedDimension(owner, 3, "span", owner->GetPointAt(0), owner->GetPointAt(1), 1.0, false, false));
    // The rule now points at a piece whose matching side is 10 long. The expected 5 is the 3-4-5
    // side of the owner, so the measuring must not rely on this binding.
    dim->GetRule().SetSize(other, 1);  // as a copy made without rebinding would be
    CMeasureTable values;
    CollectRuleVariables(values, -1);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].GetValue(1), "5");
}

TEST_F(RuleSolver, ARelativeRuleMeasuresAgainstTheStandardOfQuorraIni)
{
    platform::WriteProfileString(QuorraIni, "Quorra", "Measure of USA 12 w", "38 CM");
    Celement* piece = Piece({{0, 0}, {20, 0}, {20, -9}});
    AddFixedDimension(piece, 1, "w", piece->GetPointAt(0), piece->GetPointAt(1), 1.0, false, true);
    CMeasureTable values;
    AddMeasure(values, "w", "40");
    ScopedApplyMode apply(1);
    // A relative rule adds the difference from the standard: 40 - 38 = 2, so the length of 20
    // becomes 22. Taken as absolute, w would have made it 40.
    ASSERT_EQ(ApplyPieceRules(IndexOf(piece), 1, values, 0), 1);
    EXPECT_NEAR(At(*piece, 1).x - At(*piece, 0).x, 22, 1e-9);
}

TEST_F(RuleSolver, ABlockRidesOnAFixedRule)
{
    Celement* piece = Piece({{0, 0}, {4, 0}, {5, 2}, {4, 4}, {0, 4}});
    AddFixedDimension(piece, 1, "6", piece->GetPointAt(0), piece->GetPointAt(1), 1.0, false, false);
    // The block is made from the selected points, so they have to be selected before
    // CreateBlockDimension is called.
    for (int i : {1, 2, 3})
        piece->GetPointAt(i)->SetSelected(1);
    CreateBlockDimension(piece, 1);
    CMeasureTable values;
    ScopedApplyMode apply(1);
    // Point 1 belongs to both the rule and the block. The rule stretches 4 to 6, and points 2 and
    // 3 follow with their x offsets of 1 and 0 from point 1 unchanged.
    ASSERT_EQ(ApplyPieceRules(IndexOf(piece), 1, values, 0), 1);
    // The block's points keep their shape in x against the rule's moved end.
    EXPECT_NEAR(At(*piece, 1).x - At(*piece, 0).x, 6, 1e-9);
    EXPECT_NEAR(At(*piece, 2).x - At(*piece, 1).x, 1, 1e-9);
    EXPECT_NEAR(At(*piece, 3).x - At(*piece, 1).x, 0, 1e-9);
}

}  // namespace
