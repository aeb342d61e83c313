#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "patrona/designfile/PieceUndoOps.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/resources.h"

namespace {

int LiveOps = 0;  // test operations not yet deleted

// Puts an int of the "document" back and records the value it overwrites.
class CTestSetOp : public CUndoOp {
public:
    CTestSetOp(CUndoManager& manager, int& target, int saved, int key = 0)
        : manager(manager), target(target), saved(saved), key(key)
    {
        ++LiveOps;
    }
    ~CTestSetOp() override { --LiveOps; }
    void Undo() override
    {
        manager.AddOp(std::make_unique<CTestSetOp>(manager, target, target, key));
        target = saved;
    }
    // Like the changed-piece operation: a second record of the same key is redundant.
    int IsDuplicateOf(const CUndoOp* newer) const override
    {
        const auto* other = dynamic_cast<const CTestSetOp*>(newer);
        return key != 0 && other && other->key == key;
    }

private:
    CUndoManager& manager;
    int& target;
    int saved;
    int key;
};

class UndoManager : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        LiveOps = 0;
        manager = std::make_unique<CUndoManager>();
    }
    void TearDown() override
    {
        manager.reset();
        EXPECT_EQ(LiveOps, 0) << "the manager must delete every operation it owns";
        PatronaTest::TearDown();
    }

    // One step that changes `value` to v.
    void SetValue(int v, const std::string& name = "Set")
    {
        manager->BeginStep(name, 1);
        manager->AddOp(std::make_unique<CTestSetOp>(*manager, value, value));
        value = v;
        manager->EndStep();
    }
    std::unique_ptr<CTestSetOp> Op(int key = 0)
    {
        return std::make_unique<CTestSetOp>(*manager, value, value, key);
    }

    std::unique_ptr<CUndoManager> manager;
    int value = 0;
};

TEST_F(UndoManager, EmptyHistoryDoesNothing)
{
    EXPECT_FALSE(manager->CanUndo());
    EXPECT_FALSE(manager->CanRedo());
    manager->Undo();
    manager->Redo();
    EXPECT_TRUE(manager->GetUndoStack().IsEmpty());
    EXPECT_EQ(manager->GetRedoName(), "");
    EXPECT_EQ(manager->GetUndoName(), "");
}

TEST_F(UndoManager, UndoRedoRoundTrip)
{
    SetValue(1, "First");
    SetValue(2, "Second");
    EXPECT_EQ(manager->GetStepCount(), 2);
    EXPECT_EQ(manager->GetUndoName(), "Second");

    manager->Undo();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(manager->GetStepCount(), 1);
    ASSERT_TRUE(manager->CanRedo());
    EXPECT_EQ(manager->GetRedoName(), "Second");
    EXPECT_EQ(manager->GetUndoName(), "First");
    // The redo step has the shape of any step: end marker, inverse op, begin marker.
    const CUndoOpStack& redo = manager->GetRedoStack();
    ASSERT_EQ(redo.GetSize(), 3);
    EXPECT_TRUE(redo.GetAt(0)->IsStepEnd());
    EXPECT_TRUE(redo.GetAt(2)->IsStepStart());

    manager->Undo();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(manager->CanUndo());
    EXPECT_EQ(manager->GetStepCount(), 0);

    manager->Redo();
    EXPECT_EQ(value, 1);
    manager->Redo();
    EXPECT_EQ(value, 2);
    EXPECT_EQ(manager->GetStepCount(), 2);
    EXPECT_TRUE(manager->CanUndo());
    EXPECT_FALSE(manager->CanRedo());

    // Redone steps can be undone again.
    manager->Undo();
    EXPECT_EQ(value, 1);
    // A new step with clearRedo drops the redo history.
    SetValue(5);
    EXPECT_FALSE(manager->CanRedo());
}

TEST_F(UndoManager, ClearRedoWorksEvenWithoutRecording)
{
    SetValue(1);
    manager->Undo();
    ASSERT_TRUE(manager->GetRedoStack().GetSize() > 0);
    manager->SetRecording(0);
    EXPECT_FALSE(manager->CanUndo());
    manager->BeginStep("Off", 1);
    EXPECT_TRUE(manager->GetRedoStack().IsEmpty());
    EXPECT_FALSE(manager->IsStepOpen());
    // Ops handed in now are deleted, not kept.
    manager->AddOp(Op());
    manager->EndStep();
    EXPECT_TRUE(manager->GetUndoStack().IsEmpty());
    EXPECT_EQ(LiveOps, 0);
}

TEST_F(UndoManager, DuplicateOnlyDirectlyAfterItsTwin)
{
    manager->BeginStep("Twice", 1);
    manager->AddOp(Op(7));
    manager->AddOp(Op(7));  // dropped: the first holds the state before the step
    EXPECT_EQ(manager->GetUndoStack().GetSize(), 2);
    manager->AddOp(Op(0));
    manager->AddOp(Op(7));  // kept: another op lies between
    EXPECT_EQ(manager->GetUndoStack().GetSize(), 4);
    manager->EndStep();
    EXPECT_EQ(LiveOps, 3);
}

TEST_F(UndoManager, OpsOutsideAStepAreDeleted)
{
    manager->AddOp(Op());
    EXPECT_TRUE(manager->GetUndoStack().IsEmpty());
    EXPECT_EQ(LiveOps, 0);
    manager->AddOp(nullptr);  // harmless
}

TEST_F(UndoManager, EqualSetSnapshotsOncePerStep)
{
    manager->SaveEqualSegments();  // outside a step: nothing
    manager->SaveEqualPoints();
    EXPECT_TRUE(manager->GetUndoStack().IsEmpty());

    manager->BeginStep("Step", 1);
    for (int i = 0; i < 3; ++i) {
        manager->SaveEqualSegments();
        manager->SaveEqualPoints();
    }
    manager->EndStep();
    EXPECT_EQ(manager->GetUndoStack().GetSize(), 4);  // markers, one snapshot of each kind
    manager->BeginStep("Next", 1);                    // a new step records again
    manager->SaveEqualSegments();
    manager->EndStep();
    EXPECT_EQ(manager->GetUndoStack().GetSize(), 7);
}

TEST_F(UndoManager, UndoDuringOpenStepDropsNewestEntryUnreplayed)
{
    SetValue(1);
    manager->BeginStep("Open", 1);
    manager->AddOp(Op());
    value = 9;
    manager->Undo();
    EXPECT_EQ(value, 9);  // not replayed
    EXPECT_EQ(manager->GetUndoStack().GetSize(), 4);
    EXPECT_EQ(manager->GetUndoName(), "Open");  // the open step's name
    EXPECT_EQ(LiveOps, 1);
    // Dropping the open step's own marker keeps the step count true.
    manager->Undo();
    EXPECT_EQ(manager->GetStepCount(), 1);
}

TEST_F(UndoManager, LoneEndStepReplaysThePreviousStep)
{
    SetValue(1, "Real");
    manager->EndStep();  // no step open: a lone begin marker
    EXPECT_EQ(manager->GetUndoStack().GetSize(), 4);
    manager->Undo();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(manager->GetStepCount(), 0);
    EXPECT_EQ(manager->GetRedoName(), "Real");  // the step name is kept after it ends
    EXPECT_TRUE(manager->GetUndoStack().IsEmpty());
}

TEST_F(UndoManager, CancelStepDiscardsWithoutReplay)
{
    SetValue(1, "Kept");
    manager->BeginStep("Dropped", 1);
    manager->AddOp(Op());
    manager->AddOp(Op());
    manager->CancelStep();
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(manager->IsStepOpen());
    EXPECT_EQ(manager->GetStepCount(), 1);
    EXPECT_EQ(manager->GetUndoName(), "Kept");
    EXPECT_EQ(LiveOps, 1);
    manager->Undo();
    EXPECT_EQ(value, 0);
}

TEST_F(UndoManager, StepNamesAndHelpers)
{
    manager->BeginStep("Draft", 1);
    EXPECT_EQ(manager->GetUndoName(), "Draft");
    const std::string final = "Final";
    EXPECT_EQ(manager->EndStepIfOpen(&final), 1);
    EXPECT_EQ(manager->GetUndoName(), "Final");
    EXPECT_EQ(manager->EndStepIfOpen(), 0);
    EXPECT_EQ(manager->GetUndoStack().GetSize(), 2);

    manager->RecordStep("One op", Op());
    EXPECT_EQ(manager->GetStepCount(), 2);
    EXPECT_EQ(manager->GetUndoStack().GetSize(), 5);
    EXPECT_FALSE(manager->IsStepOpen());

    // Names by string id come from the resource chain; a missing id gives "".
    platform::ResetResourcesForTests();
    auto module = std::make_unique<platform::ResourceModule>("undo_test_res");
    module->AddString(60037, "Move piece");
    platform::SetAppResourceModule(platform::RegisterResourceModule(std::move(module)));
    manager->BeginStep(60037u, 1);
    manager->EndStep();
    EXPECT_EQ(manager->GetUndoName(), "Move piece");
    manager->RecordStep(60038u, Op());
    EXPECT_EQ(manager->GetUndoName(), "");
    platform::ResetResourcesForTests();
}

TEST_F(UndoManager, EndStepAndCancelResolveEqualPoints)
{
    std::string calls;
    UndoHooks().resolveEqualPoints = [&](bool dialogs) { calls += dialogs ? 'E' : 'C'; };
    manager->BeginStep("A", 1);
    manager->EndStep();
    manager->BeginStep("B", 1);
    manager->CancelStep();
    manager->SetRecording(0);
    manager->EndStep();  // happens whether recording or not
    EXPECT_EQ(calls, "ECE");
}

TEST_F(UndoManager, TrimKeepsTwentyTwoSteps)
{
    for (int i = 1; i <= 31; ++i)
        SetValue(i, "Step " + std::to_string(i));
    EXPECT_EQ(manager->GetStepCount(), 31);
    EXPECT_EQ(manager->GetUndoStack().GetSize(), 93);
    manager->BeginStep("New", 1);
    EXPECT_EQ(manager->GetStepCount(), 23);  // 22 kept and the new one
    EXPECT_LE(manager->GetUndoStack().GetSize() - 1, 74);
    manager->CancelStep();
    // The kept steps are the newest: undoing all of them gets back to 9.
    int undone = 0;
    while (manager->CanUndo()) {
        manager->Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 22);
    EXPECT_EQ(value, 9);
}

TEST_F(UndoManager, TrimDropsAnOversizedStepWhole)
{
    SetValue(1);
    manager->BeginStep("Big", 1);
    for (int i = 0; i < 80; ++i)
        manager->AddOp(Op());
    manager->EndStep();
    manager->Trim(CUndoManager::MaxSteps, CUndoManager::MaxEntries);  // 85 entries: no trim
    EXPECT_EQ(manager->GetStepCount(), 2);
    for (int i = 0; i < 6; ++i)
        manager->RecordStep("Small", Op());  // the last one begins at exactly 100 entries
    EXPECT_EQ(manager->GetUndoStack().GetSize(), 103);
    manager->BeginStep("Next", 1);  // 103 entries: fires
    // The first two steps went whole, the big one with them; six small ones remain.
    EXPECT_EQ(manager->GetUndoStack().GetSize(), 19);
    EXPECT_EQ(manager->GetStepCount(), 7);
    manager->EndStep();
}

TEST_F(UndoManager, UndoOfAStepLargerThanTheBoundStillReplays)
{
    manager->BeginStep("Many", 1);
    for (int i = 0; i < 120; ++i)
        manager->AddOp(Op());
    value = 5;
    manager->EndStep();
    manager->Undo();
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(manager->GetUndoStack().IsEmpty());
    manager->Redo();
    EXPECT_EQ(value, 5);
}

TEST_F(UndoManager, SavePieceBuildsTheOperationOfItsKind)
{
    // A piece outside the design, in equal segments: the checks read the piece itself.
    Celement piece;
    piece.SetEqualSegments(1);
    manager->BeginStep("Pieces", 1);
    manager->SavePiece(3, 1, &piece);  // a piece about to be removed
    manager->SavePiece(4, 2);          // about to be added: no piece looked at
    manager->SavePiece(0, 0);          // no piece at that index in an empty design
    manager->SavePiece(1, 9);          // no such kind
    manager->EndStep();
    const CUndoOpStack& stack = manager->GetUndoStack();
    ASSERT_EQ(stack.GetSize(), 5);  // markers, the equal segments, two pieces
    const std::unique_ptr<CUndoOp> segments(NewEqualSegmentsUndoOp());
    EXPECT_EQ(typeid(*stack.GetAt(1)), typeid(*segments));
    EXPECT_NE(dynamic_cast<CUndoAddElemOp*>(stack.GetAt(2)), nullptr);
    EXPECT_NE(dynamic_cast<CUndoRemElemOp*>(stack.GetAt(3)), nullptr);
}

TEST_F(UndoManager, ApplicationManagerIsReplaceable)
{
    CUndoManager* first = GetUndoManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetUndoManager(), first);
    first->BeginStep("Kept until replaced", 1);
    first->EndStep();
    CreateUndoManager();
    EXPECT_FALSE(GetUndoManager()->CanUndo());
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);
}

}  // namespace
