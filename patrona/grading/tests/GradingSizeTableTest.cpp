/*
 * Builds small graded designs in the global design, runs size-table operations on them and
 * compares flattened copies of the design taken before, after, and after undo and redo. MakeDesign
 * supplies the data and Capture the copy, while SizeOperations gives two of the tests one shared
 * list of operations with the count and base expected of each. The design, the undo manager and
 * the hooks are global, so a test that loops over cases resets them and calls SetUp again before
 * building the next design. Questions the operations ask go to a replaced message box, which logs
 * the text and returns the answer the test has chosen.
 */
#include <functional>
// Size-table operations over the whole design: the table, every graded position and
// notch of every piece, and their undo and redo.

#include <memory>
#include <string>
#include <vector>

#include "patrona/piece/EqualSegments.h"
#include "GradingTestEnv.h"
#include "patrona/designfile/PieceUndoOps.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/designfile/PieceUndoOps.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

// Everything a size operation may change, in comparable form.
struct DesignState {
    // Equality is exact, doubles included, so an undo that recomputed a value with a rounding
    // error would fail. Only the name and the enabled flag of a size row are held; colour and line
    // style are not, so a test of those needs its own comparison.
    int count = 0;
    int base = 0;
    std::vector<std::string> names;
    std::vector<int> enabled;
    // Per piece: per position its base point, size count and deltas; per size its
    // absolute place; the notch path positions.
    std::vector<std::vector<double>> pieces;

    bool operator==(const DesignState&) const = default;
};

class SizeTableTest : public GradingTestBase {
protected:
    void SetUp() override
    {
        GradingTestBase::SetUp();
        // The hook captures this fixture, and messages and answer are not cleared here. A test
        // that calls SetUp again therefore keeps the messages it already has and the last answer
        // it set.
        ModelHooks().AppMessageBox = [this](const std::string& text, int flags) {
            messages.push_back(text);
            messageFlags.push_back(flags);
            return answer;
        };
    }

    // n named sizes, the base at `base`, and `pieces` graded pieces of four points,
    // each point with its own steps and one notch on the first point.
    void MakeDesign(int n, int base, int pieces = 2)
    {
        Sizes(n, base);
        for (int i = 0; i < n; ++i)
            Design().SizeTable[i].SetName(("S" + std::to_string(i)).c_str());
        for (int p = 0; p < pieces; ++p) {
            auto* piece = new Celement(nullptr);
            for (int j = 0; j < 4; ++j) {
                // The index j gives the corners (0,0), (5,0), (0,7) and (5,7), and each further
                // piece stands 10 to the right.
                CContourPoint* point = piece->AppendNewPoint(10.0 * p + (j % 2) * 5.0, (j / 2) * 7.0);
                point->SetSizeCount(n);
                for (int k = 0; k < n; ++k) {
                    // The base has no step of its own, so its deltas are left unset.
                    if (k == base)
                        continue;
                    // Steps are signed outward from the base. Point 3 of piece 1 gets 0.25 * 4 +
                    // 0.125 = 1.125 above the base and -1 + 0.125 = -0.875 below it. All the
                    // factors are binary fractions, so sums of them are exact and can be compared
                    // with ==.
                    point->SetDX(k, 0.25 * (j + 1) * (k < base ? -1 : 1) + 0.125 * p);
                    point->SetDY(k, 0.5 * (k + 1) - 0.0625 * j);
                }
            }
            auto* notch = new Cnotch();
            // The notch distance differs for each size, 3.0, 3.5, 4.0 and so on, so a size
            // operation that moved the points but not the notch values would show up in the
            // capture.
            for (int k = 0; k < n; ++k)
                notch->FirstSetShape.PointDistance.ElementAt(k) = 3.0 + 0.5 * k;
            piece->GetPointAt(0)->GetNotches().Add(notch);
            Design().PieceArray->AddPiece(piece);
        }
    }

    // Static and without parameters, so that it can be handed to ExpectUndoRedoExact as a plain
    // function that is called again after each undo and redo.
    static DesignState Capture()
    {
        const CDesignContext& d = Design();
        DesignState s;
        s.count = d.SizeCount;
        s.base = d.BaseSizeIndex;
        for (int i = 0; i < d.SizeCount; ++i) {
            s.names.emplace_back(d.SizeTable[i].name);
            s.enabled.push_back(d.SizeTable[i].enabled);
        }
        for (int i = 0; i < d.PieceArray->GetSize(); ++i) {
            Celement* piece = d.PieceArray->GetAt(i);
            std::vector<double> v;
            std::vector<CPointPosition*> positions;
            piece->CollectAllPositions(positions);
            for (CPointPosition* p : positions) {
                v.push_back(p->GetX());
                v.push_back(p->GetY());
                // The count goes in ahead of the deltas because a position's own size count may
                // differ from the table's. Two positions with different counts then cannot flatten
                // to the same run of numbers.
                v.push_back(p->GetSizeCount());
                for (int k = 0; k < p->GetSizeCount(); ++k) {
                    v.push_back(p->GetDX(k));
                    v.push_back(p->GetDY(k));
                }
                // Absolute places are taken for the table's sizes as well as the raw deltas, so a
                // state matches only if both the stored steps and the places worked out from them
                // agree.
                for (int k = 0; k < d.SizeCount; ++k) {
                    v.push_back(p->GetXAtSize(k));
                    v.push_back(p->GetYAtSize(k));
                }
            }
            for (int j = 0; j < piece->GetPointCount(); ++j)
                for (Cnotch* notch : piece->GetPointAt(j)->GetNotches()) {
                    const CGradedValueArray& distances = notch->FirstSetShape.PointDistance;
                    // The count is stored before the values for the same reason as with positions:
                    // an array that grew or shrank is noticed even if the values that remain are
                    // equal.
                    v.push_back(distances.GetCount());
                    for (int k = 0; k < distances.GetCount(); ++k)
                        v.push_back(distances.GetAt(k));
                }
            s.pieces.push_back(std::move(v));
        }
        return s;
    }

    // Absolute places of every size of every point, which a base change keeps.
    static std::vector<double> AbsolutePlaces()
    {
        // The order is piece, point, size, then x before y. Two results can be compared index by
        // index only while the number of sizes is unchanged, which holds for a base change but not
        // for an insert or delete.
        std::vector<double> v;
        for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
            for (int j = 0; j < Design().PieceArray->GetAt(i)->GetPointCount(); ++j) {
                const CContourPoint* p = Design().PieceArray->GetAt(i)->GetPointAt(j);
                for (int k = 0; k < Design().SizeCount; ++k) {
                    v.push_back(p->GetXAtSize(k));
                    v.push_back(p->GetYAtSize(k));
                }
            }
        return v;
    }

    // The reference goes into the piece now in the table. Undoing an insert, delete or move puts
    // new piece objects there, so fetch the point again after such an undo.
    CContourPoint& Point(int piece, int index)
    {
        return *Design().PieceArray->GetAt(piece)->GetPointAt(index);
    }

    std::vector<std::string> messages;
    std::vector<int> messageFlags;
    int answer = 6;  // Yes
};

// The first count and base describe the design to build, the second pair what the table must show
// after run. The text in what is more than a label, since one test picks its checks by how it
// begins.
struct Operation {
    const char* what;
    int count, base;
    std::function<void()> run;
    int countAfter, baseAfter;
};

}  // namespace

// The cases cover each position relative to the base. Inserting at or before the base pushes it
// up: 3 sizes before index 2 take base 3 to 6, and 2 at the front take base 0 to 2. A move shifts
// the base by one when a size crosses it: 6 to 1 takes base 3 to 4, and 1 to 4 takes base 4 to 3.
// Inner deletes rely on the default answer, Yes.
std::vector<Operation> SizeOperations()
{
    return {
        {"insert 3 before 2", 5, 3, [] { InsertSizes(2, "New", 3); }, 8, 6},
        {"insert at the front", 5, 0, [] { InsertSizes(0, "F", 2); }, 7, 2},
        {"append", 5, 1, [] { InsertSizes(5, "E", 1); }, 6, 1},
        {"delete inner, sizes keep places", 7, 2, [] { DeleteSizeFromTable(4); }, 6, 2},
        {"delete below the base", 7, 3, [] { DeleteSizeFromTable(1); }, 6, 2},
        {"delete the first", 5, 2, [] { DeleteSizeFromTable(0); }, 4, 1},
        {"delete the last", 5, 2, [] { DeleteSizeFromTable(4); }, 4, 2},
        {"move the base up", 7, 2, [] { MoveSizeInTable(2, 5); }, 7, 5},
        {"move down over the base", 7, 3, [] { MoveSizeInTable(6, 1); }, 7, 4},
        {"move up onto the base", 7, 4, [] { MoveSizeInTable(1, 4); }, 7, 3},
        {"move away from the base", 7, 1, [] { MoveSizeInTable(3, 6); }, 7, 1},
        {"base up", 7, 2, [] { SetBaseSize(4, 0, 1); }, 7, 4},
        {"base down to the first", 7, 5, [] { SetBaseSize(0, 0, 0); }, 7, 0},
    };
}

TEST_F(SizeTableTest, EachOperationIsOneStepThatUndoesAndRedoesExactly)
{
    for (const Operation& op : SizeOperations()) {
        SCOPED_TRACE(op.what);
        // The framework calls SetUp once per test, not once per loop pass. After the reset it has
        // to be called by hand to put the message box hook back, and the empty undo manager makes
        // the step count of 1 below meaningful.
        ResetPatronaState();
        SetUp();
        MakeDesign(op.count, op.base);
        const DesignState before = Capture();
        op.run();
        const DesignState after = Capture();
        EXPECT_EQ(Design().SizeCount, op.countAfter);
        EXPECT_EQ(Design().BaseSizeIndex, op.baseAfter);
        EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
        EXPECT_FALSE(GetUndoManager()->IsStepOpen());
        // Without this check an operation that did nothing would pass the undo and redo comparison
        // trivially.
        ASSERT_NE(before, after);
        ExpectUndoRedoExact(Capture, before, after);
    }
}

// The operations the undo records for pieces: each
// size step restores every piece, records each piece once per direction, and the
// pieces it puts back are new objects with the old ids.
TEST_F(SizeTableTest, ProductPieceRecordsRestoreThePiecesOfEverySizeStep)
{
    for (const Operation& op : SizeOperations()) {
        SCOPED_TRACE(op.what);
        ResetPatronaState();
        SetUp();
        MakeDesign(op.count, op.base);
        Celement* first = Design().PieceArray->GetAt(0);
        const int firstId = first->GetId();
        const DesignState before = Capture();
        op.run();
        const DesignState after = Capture();
        ASSERT_NE(before, after);
        // The number of entries is noted so that undo and redo can be shown to carry the same
        // number across. An entry recorded twice, or lost on the way, would change the size of the
        // other stack.
        const int stepEntries = GetUndoManager()->GetUndoStack().GetSize();
        GetUndoManager()->Undo();
        EXPECT_EQ(Capture(), before);
        EXPECT_EQ(PiecesRecordedBySizeUndo(), 0);  // raised only inside the step
        EXPECT_EQ(GetUndoManager()->GetRedoStack().GetSize(), stepEntries);
        // The match is on the start of the text: "base up" and "base down to the first" are
        // skipped, "move the base up" is not. Renaming a case can therefore switch this check on
        // or off.
        if (std::string(op.what).rfind("base ", 0) != 0) {  // base changes keep their pieces
            EXPECT_NE(Design().PieceArray->GetAt(0), first);
        }
        EXPECT_EQ(Design().PieceArray->GetAt(0)->GetId(), firstId);
        GetUndoManager()->Redo();
        EXPECT_EQ(Capture(), after);
        EXPECT_EQ(GetUndoManager()->GetUndoStack().GetSize(), stepEntries);
        // The second undo works from the entries the redo produced, not from those the operation
        // first recorded, so it shows that the redo left a complete step behind.
        GetUndoManager()->Undo();
        EXPECT_EQ(Capture(), before);
    }
}

TEST_F(SizeTableTest, InsertPlacesNamedRecordsAndMovesTheBase)
{
    MakeDesign(5, 3);
    InsertSizes(2, "a-very-long-size-name", 3);
    ASSERT_EQ(Design().SizeCount, 8);
    // A name is cut to 15 characters, and the three new rows share it without a number being
    // added. Old S2 to S4 move up by three, which takes the base from 3 to 6.
    const char* expected[] = {"S0", "S1", "a-very-long-siz", "a-very-long-siz", "a-very-long-siz", "S2",
                              "S3", "S4"};
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(Design().SizeTable[i].name, expected[i]) << i;
    EXPECT_EQ(Design().BaseSizeIndex, 6);
    EXPECT_EQ(Point(0, 1).GetSizeCount(), 8);
    EXPECT_EQ(Design().DocumentModified, 1);
}

TEST_F(SizeTableTest, InsertBeyondSixHundredSizesIsRefusedAndSaysSo)
{
    MakeDesign(598, 0, 1);
    const DesignState before = Capture();
    // 598 + 3 = 601 goes over the limit, and the whole insert is refused rather than cut down to
    // the two sizes that would fit. Neither an undo step nor the modified flag may remain.
    InsertSizes(598, "X", 3);
    EXPECT_EQ(Capture(), before);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);
    EXPECT_FALSE(GetUndoManager()->CanUndo());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("600"), std::string::npos);
    EXPECT_EQ(Design().DocumentModified, 0);

    InsertSizes(598, "X", 2);  // exactly 600
    EXPECT_EQ(Design().SizeCount, 600);
    EXPECT_EQ(messages.size(), 1u);
    // The table is full now, so even one more size is refused, this time through the command, and
    // a second message is shown.
    InsertSizesCommand(600, 1);
    EXPECT_EQ(Design().SizeCount, 600);
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(SizeTableTest, DeletingAsksOnlyForInnerSizesAndNeverTakesTheBase)
{
    MakeDesign(5, 2);
    const DesignState before = Capture();
    // Index 2 is the base; -1, 5 and 9 lie outside the valid range 0 to 4. None of them may change
    // the design or leave an undo step.
    for (int index : {2, -1, 5, 9}) {
        DeleteSizeFromTable(index);
        EXPECT_EQ(Capture(), before) << index;
    }
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);

    answer = 2;  // Cancel
    DeleteSizeFromTable(3);
    EXPECT_EQ(Capture(), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("S3"), std::string::npos);
    EXPECT_EQ(messageFlags[0] & 0xF, 3);  // Yes, No and Cancel
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);

    // The answer is still Cancel, so these deletions could not go through if a question were
    // asked. Rows S1, S2 and S3 remain, and the base drops from 2 to 1 because a size below it has
    // gone.
    DeleteSizeFromTable(4);  // the last: no question
    DeleteSizeFromTable(0);  // the first: no question
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Design().SizeCount, 3);
    EXPECT_EQ(Design().BaseSizeIndex, 1);
    EXPECT_STREQ(Design().SizeTable[0].name, "S1");
    EXPECT_STREQ(Design().SizeTable[2].name, "S3");
}

TEST_F(SizeTableTest, DeleteAnswerDecidesWhetherTheOtherSizesKeepTheirPlaces)
{
    for (int reply : {6, 7}) {  // Yes, No
        ResetPatronaState();
        SetUp();
        MakeDesign(6, 1, 1);
        answer = reply;
        // With base 1 the steps of this point are 1.375, 1.875 and 2.375 for sizes 2, 3 and 4, so
        // from y = 7 they stand at 8.375, 10.25 and 12.625. After size 3 is deleted, old size 4
        // has index 3: Yes keeps it at 12.625, No puts it at 12.625 - 1.875 = 10.75.
        const double size4 = Point(0, 2).GetYAtSize(4);
        const double size3 = Point(0, 2).GetYAtSize(3);
        const double size2 = Point(0, 2).GetYAtSize(2);
        DeleteSizeFromTable(3);
        // Yes: old size 4 stays where it was; No: it takes the removed size's step out.
        EXPECT_DOUBLE_EQ(Point(0, 2).GetYAtSize(3), reply == 6 ? size4 : size4 - (size3 - size2));
    }
}

TEST_F(SizeTableTest, SequenceUndoesInReverseAndRedoesForward)
{
    MakeDesign(6, 2);
    // The first entry is the design before any operation, so states[i] is the state after i steps.
    // The count and base run 6/2, 8/4, 8/3, 8/6, 7/6, 7/1, 7/1, and each index below is chosen for
    // the table as it stands at that point.
    std::vector<DesignState> states{Capture()};
    InsertSizes(1, "I", 2);
    states.push_back(Capture());
    MoveSizeInTable(0, 5);
    states.push_back(Capture());
    SetBaseSize(6, 0, 1);
    states.push_back(Capture());
    DeleteSizeFromTable(7);
    states.push_back(Capture());
    SetBaseSize(1, 0, 0);
    states.push_back(Capture());
    MoveSizeInTable(2, 3);
    states.push_back(Capture());
    ASSERT_EQ(GetUndoManager()->GetStepCount(), 6);

    for (size_t i = states.size() - 1; i > 0; --i) {
        GetUndoManager()->Undo();
        EXPECT_EQ(Capture(), states[i - 1]) << "undo to " << i - 1;
    }
    EXPECT_FALSE(GetUndoManager()->CanUndo());
    for (size_t i = 1; i < states.size(); ++i) {
        GetUndoManager()->Redo();
        EXPECT_EQ(Capture(), states[i]) << "redo to " << i;
    }
}

TEST_F(SizeTableTest, TableUndoChangesNothingAfterAnUnrecordedSizeChange)
{
    MakeDesign(5, 1, 1);
    InsertSizes(5, "E", 2);
    SetBaseSize(3, 1, 0);  // not recorded
    const int count = Design().SizeCount;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back(Design().SizeTable[i].name);
    // The insert left 7 sizes with base 1, but the base is now 3. The recorded step no longer fits
    // the table, so undoing it must leave count, base and names as they are.
    GetUndoManager()->Undo();
    EXPECT_EQ(Design().SizeCount, count);
    EXPECT_EQ(Design().BaseSizeIndex, 3);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(Design().SizeTable[i].name, names[static_cast<size_t>(i)]);
}

TEST_F(SizeTableTest, TableUndoRestoresOnlyTheTableItLeft)
{
    CSizeRecord a;
    a.SetName("A");
    CSizeRecord b;
    b.SetName("B");
    Sizes(2, 0);
    Design().SizeTable[0].SetName("x");
    // The operation takes the base and rows from before the change, then the base and rows from
    // after it. Undo goes from the second pair back to the first.
    CUndoSizeOp op(0, {a}, 1, {a, b});
    GetUndoManager()->BeginStep("test", 1);
    op.Undo();  // the table is not {a, b} with base 1
    EXPECT_EQ(Design().SizeCount, 2);
    EXPECT_STREQ(Design().SizeTable[0].name, "x");
    // Setting the base alone is enough for the undo to go ahead, although the first row is still
    // named "x" and not "A". The match therefore does not depend on the names.
    Design().BaseSizeIndex = 1;
    op.Undo();
    EXPECT_EQ(Design().SizeCount, 1);
    EXPECT_EQ(Design().BaseSizeIndex, 0);
    EXPECT_STREQ(Design().SizeTable[0].name, "A");
    GetUndoManager()->EndStep();
}

TEST_F(SizeTableTest, BaseChangeKeepsEveryPlaceAndTurnsTheStepsBetween)
{
    MakeDesign(7, 2);
    const std::vector<double> places = AbsolutePlaces();
    CContourPoint& p = Point(1, 3);
    // Each delta is the step from the neighbour nearer the base. With base 2, size 3 is size 2 +
    // d3 and size 4 is size 3 + d4. Seen from base 4, size 3 is size 4 - d4 and size 2 is size 3 -
    // d3, so the steps between change sign and move down one index, while d5 stays.
    const double d3 = p.GetDX(3), d4 = p.GetDX(4), d5 = p.GetDX(5);
    SetBaseSize(4, 0, 1);
    EXPECT_EQ(Design().BaseSizeIndex, 4);
    const std::vector<double> now = AbsolutePlaces();
    ASSERT_EQ(now.size(), places.size());
    // The places are summed again from another base, so they may differ in the last bits; the
    // deltas below are only negated or moved and are compared exactly.
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_NEAR(now[i], places[i], 1e-12) << i;
    EXPECT_EQ(p.GetDX(4), 0.0);
    EXPECT_EQ(p.GetDX(2), -d3);
    EXPECT_EQ(p.GetDX(3), -d4);
    EXPECT_EQ(p.GetDX(5), d5);

    const DesignState after = Capture();
    SetBaseSizeCommand(4, 1);  // already the base
    EXPECT_EQ(Capture(), after);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
}

TEST_F(SizeTableTest, HiddenBaseSizeIsShownWhenAsked)
{
    MakeDesign(4, 0, 1);
    Design().SizeTable[2].SetEnabled(0);
    Design().SizeTable[3].SetEnabled(0);
    // The third argument decides whether a hidden size is shown when it becomes the base: 1
    // enables it, 0 leaves it hidden.
    SetBaseSize(2, 0, 1);
    EXPECT_EQ(Design().SizeTable[2].enabled, 1);
    SetBaseSize(3, 0, 0);
    EXPECT_EQ(Design().SizeTable[3].enabled, 0);
}

TEST_F(SizeTableTest, WindowsAndWorkPointFollowTheTable)
{
    MakeDesign(5, 2, 1);
    CContourPoint& work = GradeWorkPoint();
    work.SetSizeCount(5);
    for (int k = 0; k < 5; ++k)
        work.SetDX(k, k == 2 ? 0.0 : 1.0);
    std::string log;
    // A set whose only member's piece is gone stands in the list before each command: the
    // equal-segment update drops it, which the log notes at the next step it sees.
    const auto addStaleSet = [] {
        auto* set = new CEqualSegmentSet("Stale", EqualSegmentShape);
        auto* lost = new CEqualSegment;
        lost->Init(999999, 0, 1, 2, 2, 0, 0, 0, -1.0);
        set->AppendMember(lost);
    };
    // The word "equal" is written once per run, in front of the first step that finds the set list
    // empty. In "notch 143 equal |" the list was still filled when 143 was sent and empty by the
    // end of the command.
    const auto note = [&](const std::string& step) {
        if (!log.ends_with("equal ") && !EqualSegmentSets() && log.find("equal ") == std::string::npos)
            log += "equal ";
        log += step;
    };
    CSizeTableHooks& hooks = SizeTableHooks();
    hooks.CloseNotchWindow = [&] { note("notch "); };
    // The windows that follow the design hear it in the pass after the command.
    platform::Changes().Subscribe([&](const std::vector<platform::Change>& changes) {
        for (const platform::Change& c : changes)
            note(c.kind == kDesignGradingChanged ? "grade " : c.kind == kDesignCurvesChanged ? "curve " : "");
    });
    hooks.SizeWindowOpen = [] { return true; };
    hooks.SendMainWindowCommand = [&](int command) { note(std::to_string(command) + " "); };
    hooks.RuleLibrarySizeCount = [] { return 6; };
    hooks.SetRuleLibraryBase = [&](int base) { note("rules" + std::to_string(base) + " "); };
    // The bar marks the end of the command: what stands before it happened during the call, what
    // follows came from delivering the queued changes. The sets are cleared at the end so that a
    // command that did nothing does not leave its stale set to the next run.
    const auto run = [&](const std::function<void()>& command) {
        log.clear();
        addStaleSet();
        command();
        note("| ");
        platform::Changes().Deliver();
        ClearEqualSegments();
    };

    GradeClipboardValid() = 1;
    run([] { InsertSizesCommand(5, 1); });
    EXPECT_EQ(log, "notch 143 equal | curve grade ");
    EXPECT_EQ(GradeClipboardValid(), 0);
    EXPECT_EQ(work.GetSizeCount(), 6);
    // The flag is set again before each command because the one before has cleared it; otherwise
    // the check after the command would prove nothing.
    GradeClipboardValid() = 1;
    run([] { MoveSizeInTable(0, 5); });
    EXPECT_EQ(log, "notch 143 equal | curve grade ");
    EXPECT_EQ(GradeClipboardValid(), 0);
    EXPECT_EQ(work.GetSizeCount(), 6);
    GradeClipboardValid() = 1;
    run([] { SetBaseSizeCommand(0, 1); });
    // A base change closes no notch window, sends no main window command and reports no curve
    // change. The stale set is already gone when the rule library gets its new base.
    EXPECT_EQ(log, "equal rules0 | grade ");
    EXPECT_EQ(GradeClipboardValid(), 0);
    run([] {
        DeleteSizeCommand(-1);
        InsertSizesCommand(-1, 2);
        SetBaseSizeCommand(-1, 1);
    });
    // A negative index ends each command early: no window is told anything, and the missing
    // "equal" shows that even the stale set was left in place.
    EXPECT_EQ(log, "| ");
    DeleteSizeCommand(5);
    EXPECT_EQ(work.GetSizeCount(), 5);
}

TEST_F(SizeTableTest, BaseLinesLoseGradingAndOnlyTheirPiecesAreSnapshotted)
{
    // Gives both ends of a new base line a step in x at size 3 and the opposite one in y at size
    // 4, and hands the line to the piece. The design must already have its sizes, since the count
    // is read from it.
    auto baseLine = [](Celement& piece, double step) {
        auto* line = new CspBaseLine(CGradedValueArray(), CGradedValueArray(), CGradedValueArray(),
                                     CGradedValueArray(), nullptr, 1, "", -1, "");
        for (CPointPosition* p : {&line->End(1), &line->End(2)}) {
            p->SetSizeCount(Design().SizeCount);
            p->SetDX(3, step);
            p->SetDY(4, -step);
        }
        piece.SetSpecialChain(line);
        return line;
    };
    for (int noUndo : {1, 0}) {
        SCOPED_TRACE(noUndo);
        ResetPatronaState();
        SetUp();
        MakeDesign(5, 1, 3);
        auto* partner = new Celement(nullptr);
        Design().PieceArray->GetAt(0)->SetSeamPartner(partner);
        CspBaseLine* partnerLine = baseLine(*partner, 0.5);
        CspBaseLine* ownLine = baseLine(*Design().PieceArray->GetAt(1), 0.25);
        baseLine(*Design().PieceArray->GetAt(2), Design().Tolerance / 2);  // below the tolerance
        // Piece 0 has no base line of its own; the grading is found through its seam partner. That
        // is why the family check is true and the check of the piece alone false, and why piece 0
        // is among the snapshots below.
        EXPECT_TRUE(PieceFamilyHasBaseLineGrading(*Design().PieceArray->GetAt(0)));
        EXPECT_FALSE(BaseLinesHaveGrading(*Design().PieceArray->GetAt(0)));
        EXPECT_FALSE(PieceFamilyHasBaseLineGrading(*Design().PieceArray->GetAt(2)));
        Point(0, 1).SetRuleLink("R1", 2, 1, 1, "row");
        const DesignState before = Capture();

        SetBaseSize(3, noUndo, 0);
        // The pieces the undo step records.
        std::vector<int> snapshots;
        const CUndoOpStack& recorded = GetUndoManager()->GetUndoStack();
        for (int i = 0; i < recorded.GetSize(); ++i)
            if (const auto* op = dynamic_cast<const CUndoSetElemOp*>(recorded.GetAt(i)))
                snapshots.push_back(op->GetIndex());
        EXPECT_EQ(snapshots, (noUndo ? std::vector<int>{} : std::vector<int>{0, 1}));
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(partnerLine->End(2).GetDX(k), 0.0);
            EXPECT_EQ(partnerLine->End(1).GetDY(k), 0.0);
            EXPECT_EQ(ownLine->End(1).GetDX(k), 0.0);
        }
        EXPECT_TRUE(Point(0, 1).IsRuleLinked());  // rebasing keeps rule links
        if (!noUndo) {
            GetUndoManager()->Undo();
            // Piece 2's base line grading lay within the tolerance: it is not worth a
            // snapshot and stays cleared.
            const DesignState undone = Capture();
            EXPECT_EQ(undone.base, before.base);
            EXPECT_EQ(undone.pieces[0], before.pieces[0]);
            EXPECT_EQ(undone.pieces[1], before.pieces[1]);
            // Undo has restored piece 1 from its snapshot, so the line is looked up again through
            // the table instead of through the pointer taken before.
            ownLine = static_cast<CspBaseLine*>(Design().PieceArray->GetAt(1)->GetFirstSpecial());
            EXPECT_EQ(ownLine->End(1).GetDX(3), 0.25);
        }
    }
}

TEST_F(SizeTableTest, FixedDimensionsTakeTheNewBase)
{
    MakeDesign(4, 0, 1);
    Celement& piece = *Design().PieceArray->GetAt(0);
    auto* dimension = new CspFixedDim(1, false, false, "", "", 0.0, "", &piece, nullptr, "", "");
    piece.SetSpecialChain(dimension);
    const CPdFixedRule& rule = dimension->GetRule();
    // The base goes up from 0 to 2 and then down to 1, so both directions are covered. Both ends
    // of the rule must name the new base each time and still refer to the same piece.
    for (int base : {2, 1}) {
        SetBaseSize(base, 0, 0);
        EXPECT_EQ(rule.GetFirstElement().GetSize(), base);
        EXPECT_EQ(rule.GetSecondElement().GetSize(), base);
        EXPECT_EQ(rule.GetFirstElement().GetPiece(), &piece);
    }
}

TEST_F(SizeTableTest, CompanionPiecesFollowEachEditOnce)
{
    MakeDesign(5, 2, 1);
    Celement& piece = *Design().PieceArray->GetAt(0);
    auto companion = [](double x) {
        auto* p = new Celement(nullptr);
        CContourPoint* point = p->AppendNewPoint(x, 1.0);
        point->SetSizeCount(Design().SizeCount);
        // With base 2 and x = 1 the steps 0.5, 1, 2 and 2.5 add up outward to places 2.5, 2, 1, 3
        // and 5.5 for sizes 0 to 4.
        for (int k = 0; k < Design().SizeCount; ++k)
            if (k != Design().BaseSizeIndex)
                point->SetDX(k, 0.5 * (k + 1));
        return p;
    };
    Celement* linked = companion(1.0);
    Celement* partner = companion(2.0);
    piece.LinkPiece(linked);
    piece.SetSeamPartner(partner);
    // These two hang on the companions and not on the piece itself, so they are reached only if
    // the family is followed further than one link.
    linked->SetSeamPartner(companion(3.0));
    partner->LinkPiece(companion(4.0));
    const std::vector<Celement*> family = PieceFamily(piece);
    ASSERT_EQ(family.size(), 5u);

    auto places = [&] {
        std::vector<std::vector<double>> out;
        for (size_t i = 1; i < family.size(); ++i)
            out.push_back(AbsX(*family[i]->GetPointAt(0), Design().SizeCount));
        return out;
    };
    const std::vector<std::vector<double>> before = places();
    InsertSizes(1, "N", 2);
    for (size_t i = 1; i < family.size(); ++i) {
        const CContourPoint& point = *family[i]->GetPointAt(0);
        // Two sizes added to five give 7. A companion that was reached by two paths and edited
        // twice would have 9.
        ASSERT_EQ(point.GetSizeCount(), 7) << i;
        // The old sizes 0, 1 .. 4 now stand at 0, 3 .. 6, each where it was.
        EXPECT_DOUBLE_EQ(point.GetXAtSize(0), before[i - 1][0]);
        for (int k = 1; k < 5; ++k)
            EXPECT_DOUBLE_EQ(point.GetXAtSize(k + 2), before[i - 1][static_cast<size_t>(k)]) << i << " " << k;
    }
    const std::vector<std::vector<double>> inserted = places();
    SetBaseSize(0, 0, 0);
    const std::vector<std::vector<double>> rebased = places();
    for (size_t i = 0; i < inserted.size(); ++i)
        for (size_t k = 0; k < inserted[i].size(); ++k)
            EXPECT_NEAR(rebased[i][k], inserted[i][k], 1e-12) << i << " " << k;
    DeleteSizeFromTable(6);
    for (size_t i = 1; i < family.size(); ++i)
        EXPECT_EQ(family[i]->GetPointAt(0)->GetSizeCount(), 6) << i;
}

TEST_F(SizeTableTest, OneSizeRecordChangeUndoesAndRedoesExactly)
{
    struct Case {
        const char* what;
        void (*change)(CSizeRecord&);
    };
    const Case cases[] = {
        {"rename", [](CSizeRecord& r) { r.SetName("Renamed"); }},
        {"hide", [](CSizeRecord& r) { r.enabled = 0; }},
        {"colour and line style",
         [](CSizeRecord& r) {
             r.colour = 0x00FF8040;
             r.lineStyle = 3;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPatronaState();
        SetUp();
        MakeDesign(4, 1, 1);
        auto record = [] {
            const CSizeRecord& r = Design().SizeTable[2];
            return std::string(r.name) + "/" + std::to_string(r.enabled) + "/" + std::to_string(r.colour) +
                   "/" + std::to_string(r.lineStyle);
        };
        const std::string before = record();
        // The step has to be recorded before the change, because the operation is given the row as
        // it was. It never receives the new row, so what redo puts back must be picked up from the
        // table at the time of the undo.
        GetUndoManager()->RecordStep("Size", std::make_unique<CUndoSizeChOp>(2, Design().SizeTable[2]));
        c.change(Design().SizeTable[2]);
        const std::string after = record();
        ASSERT_NE(before, after);
        ExpectUndoRedoExact(record, before, after);
    }
    // A record for an index the table does not have changes nothing.
    const DesignState kept = Capture();
    GetUndoManager()->RecordStep("Size", std::make_unique<CUndoSizeChOp>(SizeTableSlots, CSizeRecord{}));
    GetUndoManager()->Undo();
    EXPECT_EQ(Capture(), kept);
}
