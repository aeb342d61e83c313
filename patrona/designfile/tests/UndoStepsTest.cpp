// Every edit of the pieces, their order, their list values and the size tables is one
// undo step that undoes and redoes exactly: the piece records (bytes, object ids
// included) and the size tables are compared before and after.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/PieceListUndoOps.h"
#include "patrona/designfile/PieceUndoOps.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/CombineSizeSets.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignBlockUndoOp.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "patrona/testing/PatronaTest.h"

namespace {

// A snapshot to compare by value. Each slot of the piece array puts three entries into records
// (the piece, its linked piece and its seam partner), and the defaulted comparison needs every
// byte and the sizes text to match.
struct State {
    std::vector<std::vector<unsigned char>> records;
    std::string sizes;
    bool operator==(const State&) const = default;
};

// Serialises one piece into memory. The target object lives only in the inner block, so its
// destructor has run before the stream is measured and read.
std::vector<unsigned char> RecordOf(Celement& piece)
{
    CDesignMemoryStream stream;
    stream.SetRealMode(1);  // every value exactly
    {
        const CDesignMemoryTarget target(stream);
        WritePieceRecords(piece, -2, nullptr, 0, 1, -1, 0);
    }
    // Tell gives the length only while the position still stands at the end of what was written,
    // so it is taken before the Seek back to 0.
    std::vector<unsigned char> bytes(stream.Tell());
    stream.Seek(0, 0);
    stream.ReadBytes(bytes.data(), static_cast<unsigned>(bytes.size()));
    return bytes;
}

State Capture()
{
    State state;
    CPieceArray& array = *Design().PieceArray;
    for (int i = 0; i < array.GetSize(); ++i) {
        Celement* piece = array.GetAt(i);
        // A missing companion adds an empty record instead of nothing, so the four pieces of the
        // fixture give twelve entries. A lost companion, or one that changed places with the
        // other, then shows as a difference.
        for (Celement* p : {piece, piece->GetLinkedPiece(), piece->GetSeamPartner()})
            state.records.push_back(p ? RecordOf(*p) : std::vector<unsigned char>{});
    }
    const CDesignContext& d = Design();
    // With the fixture's values the text starts with 3/1/2/0/1 and a colon.
    state.sizes = std::to_string(d.SizeCount) + "/" + std::to_string(d.BaseSizeIndex) + "/" +
                  std::to_string(d.SecondSetSizeCount) + "/" + std::to_string(d.SecondSetBaseIndex) + "/" +
                  std::to_string(d.SecondSizeSetEnabled) + ":";
    for (int i = 0; i < d.SizeCount; ++i)
        state.sizes += std::string(d.SizeTable[i].GetName()) + std::to_string(d.SizeTable[i].enabled) + ",";
    state.sizes += ";";
    // The second table is listed even while the second set is off, so switching it off changes
    // just the fifth leading number, and a lost name would still be noticed.
    for (int i = 0; i < d.SecondSetSizeCount; ++i)
        state.sizes += std::string(d.SecondSizeTable[i].GetName()) + ",";
    return state;
}

// Builds a design with three sizes, a second set of two, and four array pieces in three groups:
// front, back (two pieces) and sleeve. The cases below rely on these positions, 0 to 3.
class UndoSteps : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        CDesignContext& d = Design();
        d.SizeCount = 3;
        d.BaseSizeIndex = 1;
        const char* names[] = {"S", "M", "L"};
        for (int i = 0; i < 3; ++i)
            d.SizeTable[i].SetName(names[i]);
        d.SecondSizeSetEnabled = 1;
        d.SecondSetSizeCount = 2;
        d.SecondSetBaseIndex = 0;
        d.SecondSizeTable[0].SetName("short");
        d.SecondSizeTable[1].SetName("long");
        CPieceArray& array = *d.PieceArray;
        array.AddPiece(NewPiece("front", 0, 2));
        Celement* back = NewPiece("back", 20, -2);
        Celement* cut = NewPiece("back cut", 20, 1);
        // The cut-line piece and the seam partner get no array slot of their own; they hang on the
        // back piece and are reached only through it, which is why Capture asks each piece for
        // them.
        cut->SetSeamPiece(1);
        back->LinkPiece(cut);
        back->SetSeamPartner(NewPiece("back seam", 20, 1));
        array.AddPiece(back);
        array.AddPiece(NewPiece("back", 20, 0));  // the group's second piece
        array.AddPiece(NewPiece("sleeve", 40, 1));
        KeepStoredIds() = 0;
    }

    // A clockwise graded triangle with a notch and a text.
    static Celement* NewPiece(const std::string& name, double x, int quantity)
    {
        auto* piece = new Celement(nullptr);
        piece->SetName(name);
        piece->SetQuantity(quantity);
        piece->SetMaterial("cotton");
        const double xy[3][2] = {{x, 0}, {x, 10}, {x + 10, 0}};
        for (const auto& p : xy)
            piece->AppendNewPoint(p[0], p[1]);
        // The offsets grow with the point index: point 1 gets -0.5 and 0.25, point 2 gets -1.0 and
        // 0.5. They go to sizes 0 and 2 and leave the base size, index 1, alone.
        for (int j = 0; j < 3; ++j) {
            CContourPoint* p = piece->GetPointAt(j);
            p->SyncSizes();
            p->SetGradePoint(1);
            p->SetDX(0, -0.5 * j);
            p->SetDY(2, 0.25 * j);
        }
        // The notch sits on the second corner, so its position repeats that point's coordinates,
        // (x, 10).
        CreateNotch(piece->GetPointAt(1), NotchKindT, NotchModeDefault, x, 10, Design().SizeCount);
        CSpecialData text;
        text.kind = SpecialDataText;
        text.code = 10010;
        text.text = name;
        text.x = x + 2;
        text.y = 2;
        text.value5 = 1.0;
        piece->SetFirstSpecial(CreateSpecialFromData(text));
        return piece;
    }

    // Looks the piece up at each call. After an insert, a removal or an undo the same index may
    // mean another object, so the cases keep no piece pointers across such steps.
    static Celement* Piece(int i) { return Design().PieceArray->GetAt(i); }
};

TEST_F(UndoSteps, EveryEditIsOneStepThatUndoesAndRedoesExactly)
{
    int questions = 0;
    ModelHooks().AppMessageBox = [&](const std::string&, int) {
        ++questions;
        return 6;  // yes
    };
    struct Case {
        const char* what;
        bool ownStep;  // the operation opens and closes its step itself
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"move a point", false,
         [] {
             GetUndoManager()->SavePiece(0, 0);
             // The long fraction makes any rounding on the way through the undo record visible,
             // since the records are compared byte by byte.
             Piece(0)->GetPointAt(2)->SetX(14.123456789012345);
         }},
        {"change a piece with a cut-line piece and a seam partner", false,
         [] {
             // Only array index 1 is named here, yet the edits below touch the linked piece, the
             // seam partner and a notch. The one snapshot has to cover them all.
             GetUndoManager()->SavePiece(1, 0);
             Piece(1)->GetLinkedPiece()->GetPointAt(1)->SetY(12);
             Piece(1)->GetSeamPartner()->SetName("partner");
             Piece(1)->GetPointAt(1)->GetNotches().GetAt(0)->Length = 0.9;
         }},
        {"change the same piece twice", false,
         [] {
             GetUndoManager()->SavePiece(3, 0);
             Piece(3)->SetName("arm");
             // By now the name is already "arm". Undo must still return to "sleeve", so the state
             // saved by the first call is the one that counts.
             GetUndoManager()->SavePiece(3, 0);
             Piece(3)->GetPointAt(0)->SetDX(2, 0.75);
         }},
        {"remove a piece", false,
         [] {
             // The state is saved while the piece is still in the array. RemoveAt hands the piece
             // back without destroying it, which leaves the delete to the caller.
             GetUndoManager()->SavePiece(1, 1, Piece(1));
             delete Design().PieceArray->RemoveAt(1);
         }},
        {"add a piece", false,
         [] {
             // Recorded before the piece exists, so only the index where it will land is given.
             // Redo must later bring back the same piece, object ids included.
             GetUndoManager()->SavePiece(1, 2);
             Design().PieceArray->InsertAt(1, NewPiece("collar", 60, 1));
         }},
        {"drag a piece", false,
         [] {
             GetUndoManager()->AddOp(std::make_unique<CUndoOrderOp>(3, 0));
             CPieceArray& array = *Design().PieceArray;
             // RemoveAt runs first, so 3 is a position in the shortened array of three, that is,
             // its end. The result is back, back, sleeve, front, and undo takes index 3 back to 0.
             array.InsertAt(3, array.RemoveAt(0));
         }},
        {"sort the piece list", false,
         [] {
             const std::vector<int> from = {2, 1, 0};
             // Entry i names the old group that moves to place i, so {2, 1, 0} gives sleeve, back,
             // back, front. A failed assertion returns from this lambda alone, before the
             // operation is recorded.
             ASSERT_TRUE(ApplyPieceOrder(from));
             GetUndoManager()->AddOp(std::make_unique<CUndoSort>(from));
         }},
        {"one material for every piece", false,
         [] {
             GetUndoManager()->AddOp(std::make_unique<CUndoEqualAll>(
                 CUndoEqualAll::CurrentTexts(ColumnMaterial), ColumnMaterial));
             for (Celement* p : ListedPieces())
                 SetPieceListText(*p, ColumnMaterial, "wool");
         }},
        {"one quantity for every piece", false,
         [] {
             // The old texts must be collected before the loop overwrites them. The quantities
             // start out different (2, -2, 0 and 1), so undo has to give each piece its own value
             // back, sign included.
             GetUndoManager()->AddOp(std::make_unique<CUndoEqualAll>(
                 CUndoEqualAll::CurrentTexts(ColumnQuantity), ColumnQuantity));
             for (Celement* p : ListedPieces())
                 SetPieceListText(*p, ColumnQuantity, "0");
         }},
        {"insert sizes", true, [] { InsertSizes(1, "XM", 2); }},
        {"delete a size", true, [] { DeleteSizeFromTable(2); }},
        {"move a size", true, [] { MoveSizeInTable(0, 2); }},
        {"choose another base size", true, [] { SetBaseSize(2, 0, 0); }},
        {"rename a size", false,
         [] {
             // The operation is built from the table entry as it is now, so it has to be made
             // before SetName changes that entry.
             GetUndoManager()->AddOp(std::make_unique<CUndoSizeChOp>(1, Design().SizeTable[1]));
             Design().SizeTable[1].SetName("Medium");
         }},
        {"exchange the size sets", false,
         [] {
             GetUndoManager()->AddOp(std::make_unique<CUndoSizeDimOp>());
             SwapDesignSizeSets();
         }},
        {"switch the second size set off", false,
         [] {
             GetUndoManager()->AddOp(std::make_unique<CUndoSizeVarOp>());
             Design().SecondSizeSetEnabled = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework calls SetUp once for the whole test, so each case resets and rebuilds the
        // design by hand. The step count of 1 expected below needs a history that starts empty.
        ResetPatronaState();
        SetUp();
        ModelHooks().AppMessageBox = [&](const std::string&, int) {
            ++questions;
            return 6;
        };
        const State before = Capture();
        // Edits that open no step are wrapped in one here, because operations handed over outside
        // a step are dropped. Either way exactly one step must result.
        if (!c.ownStep)
            GetUndoManager()->BeginStep(c.what, 1);
        c.edit();
        if (!c.ownStep)
            GetUndoManager()->EndStep();
        EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
        const State after = Capture();
        // An edit that changed nothing would let all the comparisons below pass without proving
        // anything.
        ASSERT_NE(before, after);
        // The first undo replays what the edit recorded; the second replays what the first redo
        // recorded. Two rounds therefore also check the inverse operations.
        for (int round = 0; round < 2; ++round) {
            GetUndoManager()->Undo();
            EXPECT_EQ(Capture(), before) << "undo " << round;
            GetUndoManager()->Redo();
            EXPECT_EQ(Capture(), after) << "redo " << round;
        }
        EXPECT_FALSE(GetUndoManager()->CanRedo());
        EXPECT_EQ(PiecesRecordedBySizeUndo(), 0);
    }
}

// A sort keeps every group piece behind its head, and a sort whose list changed since
// puts nothing back.
TEST_F(UndoSteps, SortsMoveWholeGroups)
{
    auto names = [] {
        std::string s;
        for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
            s += Piece(i)->GetName() + " ";
        return s;
    };
    EXPECT_EQ(ListedPieces().size(), 3u);
    // Group 2 comes first, then 0, then 1; the two back pieces count as one group and stay
    // together.
    ASSERT_TRUE(ApplyPieceOrder({2, 0, 1}));
    EXPECT_EQ(names(), "sleeve front back back ");
    // An order must name each group exactly once. One with a repeated index or with too few
    // entries is refused, and the array stays as it was.
    EXPECT_FALSE(ApplyPieceOrder({0, 0, 1}));
    EXPECT_FALSE(ApplyPieceOrder({0, 1}));
    EXPECT_EQ(names(), "sleeve front back back ");
    GetUndoManager()->BeginStep("sort", 1);
    GetUndoManager()->AddOp(std::make_unique<CUndoSort>(std::vector<int>{2, 0, 1}));
    GetUndoManager()->EndStep();
    // Three groups were recorded, but only two remain after this, so the stored order no longer
    // fits the list and undo must leave it alone.
    delete Design().PieceArray->RemoveAt(0);
    const std::string shrunk = names();
    GetUndoManager()->Undo();
    EXPECT_EQ(names(), shrunk);
}

// The equal sets are kept as their design blocks: taken with no sets at all, a snapshot
// still restores to no sets, and redo brings the new set back.
TEST_F(UndoSteps, EqualSegmentSnapshotsTakenWithoutSetsRestoreToNone)
{
    ASSERT_EQ(EqualSegmentSets(), nullptr);
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep("equal segments", 1);
    undo.SaveEqualSegments();
    // The set is handed to nobody here; the check after the step relies on its constructor to
    // enter it in the design's list.
    auto* set = new CEqualSegmentSet("S", EqualSegmentShape);
    auto* member = new CEqualSegment;
    // The member refers to its piece and end points by object id, not by pointer.
    member->Init(Piece(0)->GetId(), 0, Piece(0)->GetPointAt(0)->GetId(), Piece(0)->GetPointAt(1)->GetId(), 1,
                 0, 0, 0, -1.0);
    set->AppendMember(member);
    undo.EndStep();
    ASSERT_NE(EqualSegmentSets(), nullptr);
    for (int round = 0; round < 2; ++round) {
        undo.Undo();
        EXPECT_EQ(EqualSegmentSets(), nullptr);
        // Replaying must leave recording switched on, or later edits would go unrecorded.
        EXPECT_EQ(undo.IsRecording(), 1);
        undo.Redo();
        ASSERT_NE(EqualSegmentSets(), nullptr);
        EXPECT_EQ(EqualSegmentSets()->Name, "S");
    }
}

}  // namespace
