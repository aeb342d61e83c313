// The piece records of the undo manager: a removed, added or changed piece comes back
// whole (linked cut-line piece, seam partner, board state) and redo repeats the edit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/designfile/PieceUndoOps.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/tests/GradingTestEnv.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/HeardChanges.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// The document holds three pieces: "front" at index 0, "back" at 1 and "sleeve" at 2. Only "back"
// has a linked piece and a seam partner, so the tests that need both work on index 1.
class PieceUndoOps : public PatronaTest {
protected:
    static Celement* NewPiece(const std::string& name, double x)
    {
        // The three points lie on one line, so the outline has no area until a test moves one.
        // release() gives up ownership: the caller must hand the pointer to the array or another
        // piece, or delete it.
        return PieceBuilder({{x, 0}, {x + 1, 2}, {x + 2, 4}}).Name(name).Loose().release();
    }

    // Per piece: name, point places, linked piece name, seam partner name.
    static std::vector<std::string> Describe()
    {
        // "front" reads "front 0.000000 1.000000 2.000000"; "back" goes on with " linked:back cut*
        // partner:back seam", the star marking a seam piece. Y places and the points of linked and
        // partner pieces stay out of the text, so an edit checked through it must change something
        // that is in it.
        std::vector<std::string> out;
        CPieceArray& array = *Design().PieceArray;
        for (int i = 0; i < array.GetSize(); ++i) {
            const Celement* p = array.GetAt(i);
            std::string s = p->GetName();
            for (int j = 0; j < p->GetPointCount(); ++j)
                s += " " + std::to_string(p->GetPointAt(j)->GetX());
            if (const Celement* l = p->GetLinkedPiece())
                s += " linked:" + l->GetName() + (l->IsSeamPiece() ? "*" : "");
            if (const Celement* sp = p->GetSeamPartner())
                s += " partner:" + sp->GetName();
            // This is the piece's own flag; an owner that came back carrying its linked piece's
            // flag would differ here.
            s += p->IsSeamPiece() ? " cut" : "";
            out.push_back(s);
        }
        return out;
    }

    void SetUp() override
    {
        // Tests that run several cases call SetUp again after ResetPatronaState, so the pieces are
        // built here and not in a constructor.
        PatronaTest::SetUp();
        CPieceArray& array = *Design().PieceArray;
        array.AddPiece(NewPiece("front", 0));
        Celement* back = NewPiece("back", 10);
        Celement* cut = NewPiece("back cut", 20);
        cut->SetSeamPiece(1);
        // The cut and the seam partner are reached only through "back"; they take no index, and
        // the array's size stays 3.
        back->LinkPiece(cut);
        back->SetSeamPartner(NewPiece("back seam", 30));
        array.AddPiece(back);
        array.AddPiece(NewPiece("sleeve", 40));
    }
};

}  // namespace

TEST_F(PieceUndoOps, EachPieceEditUndoesAndRedoesExactly)
{
    struct Case {
        const char* what;
        void (*edit)();
    };
    const Case cases[] = {
        {"remove the linked piece",
         [] {
             // The second argument is the kind of record: 1 for a removal, 2 for an addition, 0
             // for a change. The record has to come first, because the next line deletes the piece
             // it is given.
             GetUndoManager()->SavePiece(1, 1, Design().PieceArray->GetAt(1));
             delete Design().PieceArray->RemoveAt(1);
         }},
        {"add a piece",
         [] {
             // "new" does not exist yet when this record is made, so what Redo puts back can only
             // be picked up after the insertion.
             GetUndoManager()->SavePiece(1, 2);
             Design().PieceArray->InsertAt(1, NewPiece("new", 50));
         }},
        {"move a linked piece's points",
         [] {
             // Saved before the edit, while the points and the seam partner are still the old
             // ones.
             GetUndoManager()->SavePiece(1, 0);
             // With x at 14 the points are (14,0), (11,2), (12,4); twice the signed area is 28 +
             // 20 - 56 = -8, which is clockwise with y pointing up.
             Celement* back = Design().PieceArray->GetAt(1);
             // Still clockwise: a snapshot is read back the way every piece record is.
             back->GetPointAt(0)->SetX(14);
             // The pointer is cleared right after the delete, since Describe follows it to read
             // the partner's name.
             delete back->GetSeamPartner();
             back->SetSeamPartner(nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPatronaState();
        SetUp();
        const std::vector<std::string> before = Describe();
        GetUndoManager()->BeginStep(c.what, 1);
        c.edit();
        GetUndoManager()->EndStep();
        const std::vector<std::string> after = Describe();
        // If the edit left the text unchanged, the comparisons below would pass even with an Undo
        // that did nothing.
        ASSERT_NE(before, after);
        // The second round shows that an undo and a redo leave behind records that work again.
        for (int round = 0; round < 2; ++round) {
            GetUndoManager()->Undo();
            EXPECT_EQ(Describe(), before);
            GetUndoManager()->Redo();
            EXPECT_EQ(Describe(), after);
        }
    }
}

TEST_F(PieceUndoOps, SnapshotsKeepIdsAndBoardStateAndRebuildOnce)
{
    Celement* back = Design().PieceArray->GetAt(1);
    back->SetOnBoard(1, 1);
    CPieceSnapshotPair pair(back);
    Celement* rebuilt = pair.Rebuild();
    ASSERT_NE(rebuilt, nullptr);
    // The rebuilt piece has the id of the live one, so for a while two objects share it.
    EXPECT_EQ(rebuilt->GetId(), back->GetId());
    EXPECT_TRUE(rebuilt->IsOnBoard());
    EXPECT_FALSE(rebuilt->IsSeamPiece());
    ASSERT_NE(rebuilt->GetLinkedPiece(), nullptr);
    EXPECT_TRUE(rebuilt->GetLinkedPiece()->IsSeamPiece());
    EXPECT_TRUE(rebuilt->GetLinkedPiece()->IsOnBoard());
    ASSERT_NE(rebuilt->GetSeamPartner(), nullptr);
    EXPECT_EQ(rebuilt->GetSeamPartner()->GetName(), "back seam");
    EXPECT_EQ(Design().PieceArray->GetSize(), 3);  // the array is left alone
    // A pair gives up its piece once; a second call returns null, as does a pair made from null.
    EXPECT_EQ(pair.Rebuild(), nullptr);
    // The rebuilt piece never went into the array, so the test has to dispose of it itself.
    DiscardReplacedPiece(rebuilt);
    EXPECT_EQ(CPieceSnapshotPair(nullptr).Rebuild(), nullptr);
}

TEST_F(PieceUndoOps, CurrentPieceIsKeptWhenOnTheBoardElseTheFirstOnTheBoard)
{
    HeardChanges heard;
    CPieceArray& array = *Design().PieceArray;
    // Index 1 is off the board in the second case, so the first piece on it, 0, is taken. Indices
    // 7 and -1 name no piece and fall back the same way, to 2 and 0. With nothing on the board the
    // result is -1.
    const struct {
        int onBoard[3];
        int index;
        int current;
    } cases[] = {
        {{1, 1, 1}, 2, 2}, {{1, 0, 1}, 1, 0}, {{0, 0, 1}, 7, 2}, {{0, 0, 0}, 0, -1}, {{1, 1, 1}, -1, 0},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i)
            array.GetAt(i)->SetOnBoard(c.onBoard[i], 1);
        RestoreCurrentPiece(c.index);
        EXPECT_EQ(GetCurrentPieceIndex(), c.current) << c.index;
        // Delivering inside the loop gives each case a pass of its own, which the count of 5
        // relies on.
        platform::Changes().Deliver();
    }
    EXPECT_EQ(heard.Passes(kDesignPiecesChanged), 5);
}

// Undo makes current the piece that was current when the step began, Redo the one current
// when it was undone, whether on the board or not (the pieces here are all off it).
TEST_F(PieceUndoOps, UndoAndRedoMakeCurrentThePieceTheStepFound)
{
    // With no piece on the board RestoreCurrentPiece would give -1, so the expected 0, 1 and 2 can
    // only come from an index the step kept.
    const struct {
        const char* what;
        int before;
        int kind;   // what SavePiece records of piece 0
        int after;  // made current in the step
    } cases[] = {
        {"piece 0 removed, the next one current", 0, 1, 0},
        {"piece 0 changed, another one current", 1, 0, 2},
        {"piece 0 removed, none current", -1, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPatronaState();
        SetUp();
        SetCurrentPieceIndex(c.before);
        CUndoManager& undo = *GetUndoManager();
        undo.BeginStep(c.what, 1);
        undo.SavePiece(0, c.kind, Design().PieceArray->GetAt(0));
        if (c.kind == 1)
            delete Design().PieceArray->RemoveAt(0);
        // Set after the removal, so the index counts in the shortened array: in the first case 0
        // is "front" before the step and "back" after it.
        SetCurrentPieceIndex(c.after);
        undo.EndStep();
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(undo.Undo(), 1);
            EXPECT_EQ(GetCurrentPieceIndex(), c.before);
            ASSERT_EQ(undo.Redo(), 1);
            EXPECT_EQ(GetCurrentPieceIndex(), c.after);
        }
    }
}

TEST_F(PieceUndoOps, RecordsOutsideTheArrayChangeNothing)
{
    const std::vector<std::string> before = Describe();
    GetUndoManager()->BeginStep("stale", 1);
    // The array holds indices 0 to 2, so 7, 9 and 5 all lie outside it.
    GetUndoManager()->AddOp(std::make_unique<CUndoSetElemOp>(7, Design().PieceArray->GetAt(0)));
    GetUndoManager()->AddOp(std::make_unique<CUndoAddElemOp>(9, Design().PieceArray->GetAt(0)));
    GetUndoManager()->AddOp(std::make_unique<CUndoRemElemOp>(5));
    GetUndoManager()->EndStep();
    GetUndoManager()->Undo();
    EXPECT_EQ(Describe(), before);
    EXPECT_EQ(GetUndoManager()->GetRedoStack().GetSize(), 2);  // the step markers only
}

TEST_F(PieceUndoOps, OrderRecordsMoveThePieceBackAndForth)
{
    Design().PieceArray->AddPiece(NewPiece("collar", 60));
    HeardChanges heard;
    const std::vector<std::string> before = Describe();
    struct Move {
        int from, to;
    };
    // The list covers a move to the end, one to the front, one between neighbours and one that
    // goes nowhere.
    for (const Move m : {Move{0, 3}, Move{3, 0}, Move{2, 1}, Move{1, 1}}) {
        SCOPED_TRACE(std::to_string(m.from) + " to " + std::to_string(m.to));
        GetUndoManager()->BeginStep("Move", 1);
        // The record holds two indices and no piece: where the piece stands after the move, then
        // where undo returns it.
        GetUndoManager()->AddOp(std::make_unique<CUndoOrderOp>(m.to, m.from));
        GetUndoManager()->EndStep();
        CPieceArray& array = *Design().PieceArray;
        // RemoveAt runs before InsertAt, so the target index counts in the array without the
        // piece: for 0 to 3, "front" goes to the end of the remaining three.
        array.InsertAt(m.to, array.RemoveAt(m.from));
        // Each undo and redo is heard in a pass of its own.
        const auto heardThenDescribed = [] {
            platform::Changes().Deliver();
            return Describe();
        };
        // "before" is taken once for all moves, so this call must leave the document undone or the
        // next move would start from another order.
        ExpectUndoRedoExact(heardThenDescribed, before, Describe());
    }
    // Twelve passes over four moves make three for each, the move from 1 to 1 included.
    EXPECT_EQ(heard.Passes(kDesignPiecesChanged), 12);
    // After the array shrank, an old move changes nothing.
    GetUndoManager()->BeginStep("Move", 1);
    GetUndoManager()->AddOp(std::make_unique<CUndoOrderOp>(3, 0));
    GetUndoManager()->EndStep();
    // Three pieces remain, so the record's index 3 is now past the end.
    delete Design().PieceArray->RemoveAt(3);
    const std::vector<std::string> shrunk = Describe();
    GetUndoManager()->Undo();
    EXPECT_EQ(Describe(), shrunk);
}

// A snapshot is the bytes of the piece record: rebuilding leaves the array, the object-id
// counter and the recording switch as they were, and the piece as it was, ids included.
TEST_F(PieceUndoOps, SnapshotsAreBytesThatRebuildTheSamePiece)
{
    CPieceArray& array = *Design().PieceArray;
    auto* templ = NewPiece("template", 90);
    templ->SetTemplate(1);
    array.AddPiece(templ);
    Celement* front = array.GetAt(0);
    front->GetPointAt(1)->SetName("waist");
    front->GetPointAt(1)->SetX(1.0 / 3.0);  // no float holds it
    std::vector<uint8_t> bytes;
    ASSERT_EQ(SerializePieceToBytes(front, bytes), 1);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), 0);
    // Both settings are tried because a rebuild that simply switched recording back on would pass
    // with 1 alone.
    for (const int recording : {1, 0}) {
        SCOPED_TRACE(recording);
        GetUndoManager()->SetRecording(recording);
        const int counter = Design().NextObjectId;
        std::unique_ptr<Celement> back(RebuildPieceFromBytes(bytes));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Design().NextObjectId, counter);
        EXPECT_EQ(GetUndoManager()->IsRecording(), recording);
        EXPECT_EQ(array.GetSize(), 4);
        // The template is still last, so the rebuild left no piece behind or out of place.
        EXPECT_EQ(array.GetAt(3), templ);
        EXPECT_EQ(back->GetId(), front->GetId());
        EXPECT_EQ(back->GetPointAt(1)->GetId(), front->GetPointAt(1)->GetId());
        EXPECT_EQ(back->GetPointAt(1)->GetName(), "waist");
        EXPECT_EQ(back->GetPointAt(1)->GetX(), 1.0 / 3.0);
        std::vector<uint8_t> again;
        ASSERT_EQ(SerializePieceToBytes(back.get(), again), 1);
        // Equal bytes also cover whatever the record holds beyond the fields compared above. The
        // same bytes serve both rounds, unlike a snapshot pair, which rebuilds once.
        EXPECT_EQ(again, bytes);
    }
    EXPECT_EQ(RebuildPieceFromBytes({}), nullptr);
    EXPECT_EQ(RebuildPieceFromBytes({'r', 'q', 4, 0}), nullptr);  // a record of no points
    EXPECT_EQ(array.GetSize(), 4);
}

// While the rebuilt piece sits in the array it may become current: afterwards the first
// piece on the board is; a current template piece stays current.
TEST_F(PieceUndoOps, RebuildingKeepsTheCurrentPiece)
{
    CPieceArray& array = *Design().PieceArray;
    auto* templ = NewPiece("template", 90);
    templ->SetTemplate(1);
    array.AddPiece(templ);
    for (int i = 0; i < array.GetSize(); ++i)
        array.GetAt(i)->SetOnBoard(1, 1);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(SerializePieceToBytes(array.GetAt(2), bytes), 1);
    // Index 1 is an ordinary piece and 3 the template. All pieces are on the board, so falling
    // back to the first one would give 0, which matches neither.
    for (const int current : {1, 3}) {
        SetCurrentPieceIndex(current);
        std::unique_ptr<Celement> back(RebuildPieceFromBytes(bytes));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(GetCurrentPieceIndex(), current);
    }
}
