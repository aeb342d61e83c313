// Grade rules written into point gradings and read back from them, and rules applied to
// the selected points of a piece as one undo step.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "patrona/testing/FakeRuleBar.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/RuleSelectionApply.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/ui.h"

namespace {

using Values = std::vector<double>;

// Collects one x delta for each design size, so a test has to set the design sizes before it calls
// this.
Values DX(const CPointPositionData& p)
{
    Values v;
    for (int i = 0; i < Design().SizeCount; ++i)
        v.push_back(p.GetDX(i));
    return v;
}
Values DY(const CPointPositionData& p)
{
    Values v;
    for (int i = 0; i < Design().SizeCount; ++i)
        v.push_back(p.GetDY(i));
    return v;
}

void ExpectNear(const Values& got, const Values& want, const char* what)
{
    // The loop indexes both lists by the length of got, so unequal lengths must end the helper
    // here.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << what << " size " << i;
}

TEST_F(RuleLibraryTest, ApplyMapsLibrarySizesToDesignSizes)
{
    // Steps lie between neighbouring library sizes, and a size's offset is their sum from the
    // base. The point's deltas are again steps, each taken from the design neighbour nearer the
    // base. In "base last" the offsets are -3, -2 and 0, so S gets -3 - (-2) = -1 and M gets -2.
    struct Case {
        const char* what;
        std::vector<std::string> library;
        int libraryBase;
        std::vector<std::string> design;
        int designBase;
        Values steps;  // x steps of the rule's row 0
        Values dx;     // the point's deltas afterwards
    };
    const Case cases[] = {
        {"same sizes", {"S", "M", "L"}, 1, {"S", "M", "L"}, 1, {1, 2}, {-1, 0, 2}},
        {"base first", {"S", "M", "L"}, 0, {"S", "M", "L"}, 0, {1, 2}, {0, 1, 2}},
        {"base last", {"S", "M", "L"}, 2, {"S", "M", "L"}, 2, {1, 2}, {-1, -2, 0}},
        // Library XS S M L XL (base M): offsets -3 -2 0 3 7; XXL has no library size.
        {"subset and unpaired",
         {"XS", "S", "M", "L", "XL"},
         2,
         {"S", "M", "L", "XXL"},
         1,
         {1, 2, 3, 4},
         {-2, 0, 3, -3}},
        {"skipped library size", {"S", "M", "L", "XL"}, 1, {"S", "M", "XL"}, 1, {1, 2, 3}, {-1, 0, 5}},
    };
    // In "subset and unpaired" L has offset 3 and XXL, without a library size, has 0, so the delta
    // of XXL is 0 - 3 = -3. In "skipped library size" XL comes straight after M and takes both
    // steps at once, 2 + 3 = 5.
    for (const Case& c : cases) {
        DesignSizes(c.design, c.designBase);
        Library(c.library, c.libraryBase);
        // Applying pairs the sizes through the current rule table, so there has to be one.
        ASSERT_NE(GetCurrentRuleTable(), nullptr) << c.what;
        const auto rule = Rule("R", c.steps, 1);
        CPointPosition p;
        // An old delta that applying has to overwrite.
        p.SetDY(0, 5.0);
        rule->ApplyToGrading(0, p, false);
        ExpectNear(DX(p), c.dx, c.what);
        // The test rules carry the negated x steps of row 0 as their y steps, so the expected y
        // deltas are simply the negated x ones.
        Values dy;
        for (double x : c.dx)
            dy.push_back(-x);
        ExpectNear(DY(p), dy, c.what);

        // Stored back into a fresh row it gives the same deltas again (library sizes that
        // the design lacks take offset 0, so only the paired ones are compared).
        auto copy = Rule("C", Values(c.steps.size(), 0.0), 1);
        copy->StoreFromGrading(0, p, false);
        CPointPosition q;
        copy->ApplyToGrading(0, q, false);
        ExpectNear(DX(q), c.dx, c.what);
    }
}

TEST_F(RuleLibraryTest, StoreTakesPairedSizesAndTurnsIntoTheGradeFrame)
{
    DesignSizes({"S", "M", "L"}, 1);
    Library({"XS", "S", "M", "L"}, 2);
    CPointPosition p;
    p.SetDX(0, -1.0);
    p.SetDX(2, 2.0);
    p.SetDY(2, 1.0);
    // The sevens are placeholders: a step that storing fails to write would show up as 7.
    auto rule = Rule("R", {7, 7, 7}, 1);
    rule->StoreFromGrading(0, p, false);
    // XS has no design size: offset 0, so the step XS -> S takes S's whole offset.
    EXPECT_DOUBLE_EQ(rule->GetStep(0, 0)->x, -1.0);
    EXPECT_DOUBLE_EQ(rule->GetStep(0, 1)->x, 1.0);
    EXPECT_DOUBLE_EQ(rule->GetStep(0, 2)->x, 2.0);
    EXPECT_DOUBLE_EQ(rule->GetStep(0, 2)->y, 1.0);

    // The third argument of StoreFromGrading asks for the turn into the point's grade frame. The
    // delta (2, 1) of size L becomes (1, -2).
    p.SetGradeAngle(std::acos(-1.0) / 2);  // a quarter turn: (x, y) becomes (y, -x)
    rule->StoreFromGrading(0, p, true);
    EXPECT_NEAR(rule->GetStep(0, 2)->x, 1.0, 1e-12);
    EXPECT_NEAR(rule->GetStep(0, 2)->y, -2.0, 1e-12);

    // Without a rule table nothing is stored or written.
    ResetCurrentRuleTable();
    // Had this call stored anything, x would be back at the unturned 2.
    rule->StoreFromGrading(0, p, false);
    EXPECT_NEAR(rule->GetStep(0, 2)->x, 1.0, 1e-12);
}

TEST_F(RuleLibraryTest, LinkedApplyKeepsMirroredAndBrokenAxes)
{
    DesignSizes({"S", "M", "L"}, 1);
    Library({"S", "M", "L"}, 1);
    // In the test rules, row n has 10 * n added to its x steps, so row 1 here has 11 and 12.
    const auto rule = Rule("Front", {1, 2}, 2);
    CPointPosition p;
    for (int i = 0; i < 3; ++i)
        p.SetDY(i, 9.0);
    // A first apply, not a linked one: it writes both axes, replaces the nines in y, and records
    // the rule's name and row.
    p.ApplyRule(1, *rule, false, 0.0);
    EXPECT_EQ(p.RuleLink().ruleName, "Front");
    EXPECT_EQ(p.RuleLink().rowNumber, 1);
    ExpectNear(DX(p), {-11, 0, 12}, "row 1");

    // Mirrored on x, y edited by hand: a linked re-apply writes x negated, leaves y.
    p.MirrorAxis(true, false, false, true);
    // Setting a delta by hand breaks the link of that axis, so yLink becomes 0. Mirroring keeps
    // the x link and only turns its sign to -1.
    p.SetDY(2, 4.0);
    ASSERT_EQ(p.RuleLink().xLink, -1);
    ASSERT_EQ(p.RuleLink().yLink, 0);
    auto changed = Rule("Front", {3, 3}, 2);
    // Unmirrored, steps of 3 and 3 would give -3, 0, 3; the link sign turns them round. The y
    // deltas stay as they are, the hand-set 4 included.
    p.ApplyRule(0, *changed, true, 0.0);
    ExpectNear(DX(p), {3, 0, -3}, "mirrored x");
    ExpectNear(DY(p), {1, 0, 4}, "broken y");
    EXPECT_EQ(p.RuleLink().xLink, -1);
    EXPECT_EQ(p.RuleLink().yLink, 0);
    // The comparison takes the link into account: the negated x still matches the changed rule,
    // and the broken y does not count against it. The old rule of the same name has other steps
    // and does not match.
    EXPECT_TRUE(p.MatchesRule(0, *changed));
    EXPECT_FALSE(p.MatchesRule(0, *rule));
}

TEST_F(RuleLibraryTest, ApplyByNameNeedsTheBarsRuleAndATable)
{
    DesignSizes({"S", "M", "L"}, 1);
    CRuleLibrary& library = Library({"S", "M", "L"}, 1);
    library.AddRule(Rule("Front", {1, 2}, 2));
    CPointPosition p;
    // The name is found in any case, but the link takes the library's spelling, "Front".
    EXPECT_EQ(ApplyRuleToPointByName(p, "FRONT", 0.0), 1);
    EXPECT_EQ(p.RuleLink().ruleName, "Front");
    ExpectNear(DX(p), {-1, 0, 2}, "row 0");
    EXPECT_EQ(ApplyRuleToPointByName(p, "Back", 0.0), 0);
    // Without a rule table, or without the host that holds the library, the call returns 0 even
    // for a name that exists.
    ResetCurrentRuleTable();
    EXPECT_EQ(ApplyRuleToPointByName(p, "Front", 0.0), 0);
    RuleLibraryHost() = nullptr;
    EXPECT_EQ(ApplyRuleToPointByName(p, "Front", 0.0), 0);
}

TEST(RuleRows, SpreadOverPoints)
{
    // The first point gets the first row and the last point the last; those between take the
    // nearest row, a half going down. Five points over two rows put the middle one at 0.5, so on
    // row 0. A single point takes the first row, which also avoids dividing by points - 1 = 0.
    struct Case {
        int points, rows, first;
        std::vector<int> want;
    };
    const Case cases[] = {
        {3, 3, 0, {0, 1, 2}}, {5, 2, 0, {0, 0, 0, 1, 1}}, {2, 5, 0, {0, 4}},
        {3, 3, 3, {3, 4, 5}}, {4, 3, 3, {3, 4, 4, 5}},    {1, 4, 2, {2}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (int k = 0; k < c.points; ++k)
            got.push_back(SpreadRuleRow(k, c.points, c.rows, c.first));
        EXPECT_EQ(got, c.want) << c.points << " points, " << c.rows << " rows";
    }
    int f = 9, t = 9;
    // Six grid lines, 7 to 12, come out as the three rule rows 3 to 5, so two lines make up one
    // rule row. The starting nines show that both outputs are written.
    RuleRowsOfGridBlock(true, 7, 12, 0, 4, f, t);
    EXPECT_EQ(f, 3);
    EXPECT_EQ(t, 5);
    RuleRowsOfGridBlock(true, 3, 3, 2, 2, f, t);  // one cell: every row
    EXPECT_EQ(f, 0);
    EXPECT_EQ(t, -1);
    // Without a block the end is -1, which stands for up to the last row, as in
    // ApplyRuleToSelectedPoints.
    RuleRowsOfGridBlock(false, 3, 6, 0, 1, f, t);
    EXPECT_EQ(t, -1);
}

// Adds an undo manager and one graded six-point piece on the board to the library tests. A test
// notes the grading and the number of undo steps, applies, then checks the rows, the deltas and
// the step count.
class RuleApplyToSelection : public RuleLibraryTest {
protected:
    void SetUp() override
    {
        RuleLibraryTest::SetUp();
        DesignSizes({"S", "M", "L"}, 1);
        Library({"S", "M", "L"}, 1);
        CreateUndoManager();
        piece = PieceBuilder({{0, 0}, {10, 0}, {20, 0}, {20, 20}, {10, 20}, {0, 20}})
                    .Grade(1)
                    .OnBoard()
                    .Current()
                    .Add();
        // Takes the place of the message box: the question is recorded and answered with reply, so
        // a test can both count the questions and choose the answer.
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            questions.push_back(text);
            return reply;
        };
    }
    // Selects the points (a run starting at the first one given).
    void Select(std::vector<int> points)
    {
        // The old selection is dropped first, so a second Select in a test does not add to the
        // first.
        for (int i = 0; i < piece->GetPointCount(); ++i)
            piece->GetPointAt(i)->SetSelected(0);
        for (int i : points)
            piece->GetPointAt(i)->SetSelected(1);
        // The marked point tells where the run starts. Selection flags alone could not show that
        // {4, 5, 0} begins at 4.
        piece->SetMarkedPointA(points.empty() ? nullptr : piece->GetPointAt(points.front()));
    }
    // Rows the points are linked to (-2: no link).
    std::vector<int> Rows() const
    {
        // One-row rules link with row -1, so points without a link need another value, -2.
        std::vector<int> rows;
        const Celement* p = Design().PieceArray->GetAt(0);  // undo puts a copy in its place
        for (int i = 0; i < p->GetPointCount(); ++i) {
            const CPointRuleNames& link = p->GetPointAt(i)->RuleLink();
            rows.push_back(link.IsLinked() ? link.rowNumber : -2);
        }
        return rows;
    }
    // The x and y deltas of all outline points, taken before a change and compared exactly after
    // Undo.
    std::vector<Values> Grading() const
    {
        std::vector<Values> all;
        const Celement* p = Design().PieceArray->GetAt(0);
        for (int i = 0; i < p->GetPointCount(); ++i) {
            all.push_back(DX(*p->GetPointAt(i)));
            all.push_back(DY(*p->GetPointAt(i)));
        }
        return all;
    }

    // Undo replaces the piece in the array, so this pointer must be fetched again before it is
    // used after an Undo.
    Celement* piece = nullptr;
    std::vector<std::string> questions;
    int reply = platform::IDYES;
};

TEST_F(RuleApplyToSelection, RowsGoInContourOrderFromTheRunStartAsOneUndoStep)
{
    const auto rule = Rule("Side", {1, 2}, 3);
    Select({4, 5, 0});  // the run wraps past the contour's end
    const std::vector<Values> before = Grading();
    const int steps = GetUndoManager()->GetStepCount();

    ASSERT_EQ(ApplyRuleToSelectedPoints(rule.get(), 0, -1), 1);
    EXPECT_TRUE(questions.empty());
    // Listed by point index: points 4, 5 and 0 got rows 0, 1 and 2, the others no link.
    EXPECT_EQ(Rows(), (std::vector<int>{2, -2, -2, -2, 0, 1}));
    ExpectNear(DX(*piece->GetPointAt(5)), {-11, 0, 12}, "row 1");
    ExpectNear(DY(*piece->GetPointAt(0)), {1, 0, -2}, "row 2");
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);

    // One Undo takes back the links together with the deltas of all three points.
    ASSERT_EQ(GetUndoManager()->Undo(), 1);
    EXPECT_EQ(Grading(), before);
    EXPECT_EQ(Rows(), std::vector<int>(6, -2));
}

TEST_F(RuleApplyToSelection, CountsThatDifferAskFirst)
{
    const auto rule = Rule("Side", {1, 2}, 2);
    Select({0, 1, 2, 3, 4});
    // Answering no must leave everything as it was: result 0, no step and no links.
    reply = platform::IDNO;
    const int steps = GetUndoManager()->GetStepCount();
    EXPECT_EQ(ApplyRuleToSelectedPoints(rule.get(), 0, 1), 0);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    EXPECT_EQ(Rows(), std::vector<int>(6, -2));

    reply = platform::IDYES;
    EXPECT_EQ(ApplyRuleToSelectedPoints(rule.get(), 0, 1), 1);
    // Five points over two rows: the first three take row 0, the other two row 1.
    EXPECT_EQ(Rows(), (std::vector<int>{0, 0, 0, 1, 1, -2}));

    // Rows 3 to 5 of a seven-row rule over three points: rows 3, 4 and 5, never beyond.
    const auto wide = Rule("Wide", {1, 2}, 7);
    Select({3, 4, 5});
    EXPECT_EQ(ApplyRuleToSelectedPoints(wide.get(), 3, 5), 1);
    // Points 0 to 2 keep the links of the call before; only the newly selected ones change.
    EXPECT_EQ(Rows(), (std::vector<int>{0, 0, 0, 3, 4, 5}));
}

TEST_F(RuleApplyToSelection, OneRowGoesToTheSelectedGradePointsOnly)
{
    const auto rule = Rule("Hem", {1, 2}, 1);
    // This point is selected but no longer a grade point, so the rule has to pass it by.
    piece->GetPointAt(1)->SetGradePoint(0);
    Select({0, 1, 2});
    ASSERT_EQ(ApplyRuleToSelectedPoints(rule.get(), 0, -1), 1);
    // A one-row rule links without a row number.
    const CContourPoint& graded = *piece->GetPointAt(2);
    EXPECT_EQ(graded.RuleLink().ruleName, "Hem");
    EXPECT_EQ(graded.RuleLink().rowNumber, -1);
    EXPECT_FALSE(piece->GetPointAt(1)->RuleLink().IsLinked());
    EXPECT_FALSE(piece->GetPointAt(3)->RuleLink().IsLinked());

    // Nothing selected: no change and no undo step.
    Select({});
    const int steps = GetUndoManager()->GetStepCount();
    EXPECT_EQ(ApplyRuleToSelectedPoints(rule.get(), 0, -1), 0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    // Returning early must not leave a step begun and never closed, which would take in later
    // changes.
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
}

}  // namespace

namespace {

// Turns point numbers, counted from 1, into a list of ticks indexed from 0.
std::vector<bool> Ticks(int n, std::vector<int> ticked)
{
    std::vector<bool> t(static_cast<size_t>(n), false);
    for (int i : ticked)
        t[static_cast<size_t>(i - 1)] = true;
    return t;
}

TEST(RuleApplyDialogRows, StartPointAndRowsGoRoundTheContour)
{
    struct Case {
        const char* what;
        std::vector<int> ticked;  // point numbers from 1 in a list of six
        std::vector<int> rows;
        int start;                               // point number
        std::vector<std::pair<int, int>> given;  // (point number, row)
    };
    // A run that passes the end starts where the ticks begin after a gap, at 5 for {5, 6, 1, 2}.
    // With 1, 3 and 6 there is no single run, and the lowest number is taken. Rows are then handed
    // out in contour order from the start; points or rows left over get no partner.
    const Case cases[] = {
        {"run round the end", {5, 6, 1, 2}, {0, 1, 2, 3}, 5, {{5, 0}, {6, 1}, {1, 2}, {2, 3}}},
        {"broken run", {1, 3, 6}, {0, 1, 2}, 1, {{1, 0}, {3, 1}, {6, 2}}},
        {"more points than rows", {1, 2, 3, 4, 5}, {0, 1, 2}, 1, {{1, 0}, {2, 1}, {3, 2}}},
        {"one-row rule", {2, 4}, {0}, 2, {{2, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<bool> ticks = Ticks(6, c.ticked);
        // Indexes count from 0 and the cases from 1, hence the + 1 here and below.
        const int start = RuleStartPoint(ticks);
        EXPECT_EQ(start + 1, c.start) << c.what;
        std::vector<std::pair<int, int>> given;
        for (const auto& [point, row] : AssignRuleRows(ticks, start, c.rows))
            given.emplace_back(point + 1, row);
        EXPECT_EQ(given, c.given) << c.what;
    }
    // Without a tick there is no start point, shown by -1. An empty list of points gives no pairs.
    EXPECT_EQ(RuleStartPoint(Ticks(6, {})), -1);
    EXPECT_TRUE(AssignRuleRows({}, 0, {0, 1}).empty());
}

TEST_F(RuleApplyToSelection, ChosenRowsToChosenPointsAreOneUndoStep)
{
    const auto rule = Rule("Side", {1, 2}, 3);
    const std::vector<Values> before = Grading();
    const int steps = GetUndoManager()->GetStepCount();
    // Each pair is a point index and a row, both from 0, so the caller alone decides which row
    // goes where.
    ASSERT_EQ(ApplyRuleRowsToPoints(*rule, {{4, 0}, {5, 1}, {0, 2}}), 1);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    ExpectNear(DX(*piece->GetPointAt(5)), {-11, 0, 12}, "row 1");
    ExpectNear(DY(*piece->GetPointAt(0)), {1, 0, -2}, "row 2");
    // The dialog grades without linking.
    EXPECT_EQ(Rows(), std::vector<int>(6, -2));
    ASSERT_EQ(GetUndoManager()->Undo(), 1);
    EXPECT_EQ(Grading(), before);

    // Nothing to give (out-of-range points and rows) leaves no step.
    EXPECT_EQ(ApplyRuleRowsToPoints(*rule, {{99, 0}, {1, 7}}), 0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
}

}  // namespace

namespace {

TEST(RuleNames, MirrorMarksAreNoPartOfTheName)
{
    struct Case {
        const char* searched;
        const char* point;
        bool match, mirrorX, mirrorY;
    };
    // The marks are cut off both names before they are compared, and equal marks cancel: /fY
    // against /fXY leaves a mirror in x alone. The names match in any case, the mark only as
    // written. A name that is empty once its mark is cut off matches nothing.
    const Case cases[] = {
        {"Hip", "HIP", true, false, false},       {"Hip", "Hip/fX", true, true, false},
        {"Hip/fY", "Hip/fXY", true, true, false}, {"Hip/fXY", "hip", true, true, true},
        {"/fX", "", false, true, false},          {"Hip", "Hips", false, false, false},
        {"Hip/fx", "Hip", false, false, false},  // the mark is upper case
    };
    for (const Case& c : cases) {
        bool mx = false, my = false;
        EXPECT_EQ(MatchRuleName(c.searched, c.point, mx, my), c.match) << c.searched << " " << c.point;
        // The mirror flags have a meaning only for a match.
        if (c.match) {
            EXPECT_EQ(mx, c.mirrorX) << c.searched << " " << c.point;
            EXPECT_EQ(my, c.mirrorY) << c.searched << " " << c.point;
        }
    }
}

TEST_F(RuleApplyToSelection, RulesGoToPointsOfTheirNamesInOneStep)
{
    auto hem = Rule("Hem", {1, 2}, 1);
    auto side = Rule("Side", {1, 2}, 2);
    // A rule with several rows is found by its row names, the one-row rule Hem by its own name.
    side->SetRowName("Waist", 0);
    side->SetRowName("Hip", 1);
    piece->GetPointAt(0)->SetName("hem");
    piece->GetPointAt(2)->SetName("Waist/fX");
    piece->GetPointAt(3)->SetName("Hip");
    piece->GetPointAt(4)->SetName("Knee");
    const std::vector<Values> before = Grading();
    const int steps = GetUndoManager()->GetStepCount();

    ASSERT_EQ(ApplyRulesByNames({hem.get(), side.get()}, nullptr), 1);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    // Point 0 has the one-row Hem, linked as -1; points 2 and 3 have rows 0 and 1 of Side. Knee
    // matches nothing and stays without a link.
    EXPECT_EQ(Rows(), (std::vector<int>{-1, -2, 0, 1, -2, -2}));
    ExpectNear(DX(*piece->GetPointAt(0)), {-1, 0, 2}, "hem");
    // The mark /fX negates the x deltas: -1, 0, 2 becomes 1, 0, -2.
    ExpectNear(DX(*piece->GetPointAt(2)), {1, 0, -2}, "waist, mirrored in x");
    ExpectNear(DX(*piece->GetPointAt(3)), {-11, 0, 12}, "hip");
    ASSERT_EQ(GetUndoManager()->Undo(), 1);
    EXPECT_EQ(Grading(), before);

    // No name matches: nothing changes and no step is left.
    auto none = Rule("Neck", {1, 2}, 1);
    EXPECT_EQ(ApplyRulesByNames({none.get()}, nullptr), 0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    // Pieces out of scope are left alone.
    EXPECT_EQ(ApplyRulesByNames({hem.get()}, [](int) { return false; }), 0);
}

TEST_F(RuleApplyToSelection, NamesReachButtonsAndInternalContoursAndSelectedPointsWhenAsked)
{
    auto hem = Rule("Hem", {1, 2}, 1);
    CspButton made(5, 5, 10305, nullptr, "", 1.0, -1, "Hem/fX");
    // The checks use the button that AddSpecial returns, not the local one handed to it.
    auto* button = static_cast<CspButton*>(piece->AddSpecial(&made, 0, 0, 0, 0));
    CspContour* inner = AddInternalContour(*piece, {{4, 4}, {8, 4}, {8, 8}}, true);
    // The inner point is made a grade point and named in capitals: matching ignores case here too.
    inner->GetPointAt(1)->SetGradePoint(1);
    inner->GetPointAt(1)->SetName("HEM");
    piece->GetPointAt(0)->SetName("Hem");
    piece->GetPointAt(3)->SetName("hem");
    Select({3});
    // The choice is offered because point 3 is selected and has a name; the apply below still goes
    // by names alone and reaches all four places.
    EXPECT_TRUE(CanApplyByNamesToSelectedPoints());
    const std::vector<Values> before = Grading();

    ASSERT_EQ(ApplyRulesByNames({hem.get()}, nullptr), 1);
    ExpectNear(DX(*piece->GetPointAt(0)), {-1, 0, 2}, "outline point");
    ExpectNear(DX(*piece->GetPointAt(3)), {-1, 0, 2}, "second outline point");
    ExpectNear(DX(button->Position()), {1, 0, -2}, "button, its mark mirrors it in x");
    ExpectNear(DX(*inner->GetPointAt(1)), {-1, 0, 2}, "internal contour point");
    ASSERT_EQ(GetUndoManager()->Undo(), 1);
    EXPECT_EQ(Grading(), before);

    // Selected points only: the outline's selected point; the button and the internal
    // contour are not selected.
    piece = Design().PieceArray->GetAt(0);
    // After the Undo the point is looked up again in the new piece. The comparison is exact, so it
    // finds the "hem" of point 3 and passes over the "Hem" of point 0.
    int named = -1;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        if (piece->GetPointAt(i)->GetName() == "hem")
            named = i;
    ASSERT_GE(named, 0);
    Select({named});
    // The third argument limits the names to selected points, so point 0 stays unlinked although
    // its name matches.
    ASSERT_EQ(ApplyRulesByNames({hem.get()}, nullptr, true), 1);
    for (int i = 0; i < piece->GetPointCount(); ++i)
        EXPECT_EQ(piece->GetPointAt(i)->RuleLink().IsLinked(), i == named) << "point " << i;
    // The button is fetched again from the special chain as well, since the earlier pointer
    // belongs to the piece as it was before the Undo.
    auto* s = dynamic_cast<Cspecial_list*>(piece->GetSpecialChain());
    ASSERT_NE(s, nullptr);
    ExpectNear(DX(static_cast<CspButton*>(s)->Position()), {0, 0, 0}, "button left alone");
    // Nothing selected that a name reaches: the choice is not offered.
    Select({});
    // The names still match, but with no point selected there is nothing the limited apply could
    // reach.
    EXPECT_FALSE(CanApplyByNamesToSelectedPoints());
}

}  // namespace
