// The undo stack and manager: the 49-record limit that drops the oldest group whole (but
// never the step just pushed), groups undone and redone as one, withdrawn records (from
// inside a group too), the redo branch, and the beep when there is nothing to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datrix/Dimension.h"
#include "platform/headless.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/TestEnv.h"
#include "renderix/document/AppData.h"
#include "renderix/document/RenderixApp.h"
#include "renderix/testing/DocumentStream.h"
#include "renderix/undo/UndoRecords.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

using renderix::testing::SameStream;
using renderix::testing::Stream;

// A record that writes what is done to it into a log.
class LoggedUndo : public CUndo {
public:
    LoggedUndo(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    UNDO_TYPES GetUndoType() override { return UNDO_DCM_ALL; }
    void Undo() override { m_log.push_back("undo " + m_name); }
    void Redo() override { m_log.push_back("redo " + m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// Pushes records named n0, n1, ...; each listed index is chained to the one before it.
void PushAll(CUndoStack& stack, std::vector<std::string>& log, int n, std::vector<int> chained = {})
{
    for (int i = 0; i < n; ++i) {
        auto* r = new LoggedUndo(log, "n" + std::to_string(i));
        if (std::find(chained.begin(), chained.end(), i) != chained.end() && stack.Top() != nullptr) {
            r->SetPrevP(stack.Top());
            stack.Top()->SetNextP(r);
        }
        stack.Push(r);
    }
}

std::vector<int> Chain(int first, int last)
{
    std::vector<int> indexes;
    for (int i = first; i <= last; ++i)
        indexes.push_back(i);
    return indexes;
}

}  // namespace

TEST(UndoStackTest, TheStackKeeps49RecordsAndDropsTheOldestGroupWhole)
{
    std::vector<std::string> log;
    struct Case {
        const char* name;
        int pushes;
        std::vector<int> chained;
        int size;
        const char* oldest;
    };
    const std::vector<Case> cases = {
        {"49 singles", 49, {}, 49, "undo n0"},
        {"a 50th single drops the oldest", 50, {}, 49, "undo n1"},
        {"a group of three at the bottom goes whole", 50, {1, 2}, 47, "undo n3"},
        {"two pushes past the limit", 51, {}, 49, "undo n2"},
        {"one group of 50, the step pushed, stays whole", 50, Chain(1, 49), 50, "undo n0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUndoStack stack;
        PushAll(stack, log, c.pushes, c.chained);
        ASSERT_EQ(stack.GetSize(), c.size);
        for (int i = 0; i < stack.GetSize(); ++i)
            EXPECT_EQ(stack.GetAt(i)->GetStackIndex(), i);
        EXPECT_EQ(stack.GetAt(0)->GetPrevP(), nullptr);
        log.clear();
        stack.GetAt(0)->Undo();
        EXPECT_EQ(log.front(), c.oldest);
    }
}

TEST(UndoStackTest, ARecordWithdrawnFromTheMiddleOfAGroupLeavesTheRestOneStep)
{
    std::vector<std::string> log;
    CUndoMgr undo;
    // n0 alone, then n1, n2 and n3 as one step.
    PushAll(undo.GetStack(), log, 4, {2, 3});
    undo.GetStack().Remove(undo.GetStack().GetAt(2));
    ASSERT_EQ(undo.GetStack().GetSize(), 3);
    undo.Undo();
    EXPECT_EQ(log, (std::vector<std::string>{"undo n3", "undo n1"}));
    EXPECT_EQ(undo.GetStack().GetCurrent(), undo.GetStack().GetAt(0));
    log.clear();
    undo.Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"redo n1", "redo n3"}));
    EXPECT_EQ(undo.GetStack().GetCurrent(), undo.GetStack().Top());
}

TEST(UndoStackTest, UndoneRecordsGiveWayToANewStepAndRedoStartsAgainFromTheBottom)
{
    std::vector<std::string> log;
    CUndoStack stack;
    PushAll(stack, log, 3);
    EXPECT_EQ(stack.DecreaseCurrentIndex(), 1);
    EXPECT_EQ(stack.DecreaseCurrentIndex(), 1);
    EXPECT_EQ(stack.IsRedoAvailable(), 1);
    stack.Push(new LoggedUndo(log, "new"));
    EXPECT_EQ(stack.GetSize(), 2);
    EXPECT_EQ(stack.IsRedoAvailable(), 0);
    // Everything undone: no current record, redo from index 0.
    EXPECT_EQ(stack.DecreaseCurrentIndex(), 1);
    EXPECT_EQ(stack.DecreaseCurrentIndex(), 0);
    EXPECT_EQ(stack.GetCurrent(), nullptr);
    EXPECT_EQ(stack.IsUndoAvailable(), 0);
    EXPECT_EQ(stack.IsRedoAvailable(), 1);
    EXPECT_EQ(stack.IncreaseCurrentIndex(), 1);
    EXPECT_EQ(stack.GetCurrent(), stack.GetAt(0));
}

class UndoManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadRenderixRes();
        ASSERT_TRUE(RenderixApp().InitInstance());
        double v = 0;
        ASSERT_EQ(doc.Load(platform::testing::SourceFolder("samples/styles/skirt.cus").string().c_str(), v),
                  1);
    }
    platform::testing::TestEnv env{"velmora-renderix-undo"};
    CAppData doc;
};

TEST_F(UndoManagerTest, NothingToUndoOrRedoBeepsAndChangesNothing)
{
    CUndoMgr& undo = doc.GetUndo();
    const std::string before = Stream(doc);
    const int beeps = platform::headless::Beeps();
    undo.Undo();
    undo.Redo();
    EXPECT_EQ(platform::headless::Beeps(), beeps + 2);
    EXPECT_TRUE(SameStream(Stream(doc), before));
    // A whole step undone, then undo once more: one more beep, the document as it was.
    doc.GetElements()->GetEl(0)->SetSelected(1);
    doc.RotateSelected(1);
    undo.Undo();
    EXPECT_TRUE(SameStream(Stream(doc), before));
    undo.Undo();
    EXPECT_EQ(platform::headless::Beeps(), beeps + 3);
    undo.Redo();
    undo.Redo();
    EXPECT_EQ(platform::headless::Beeps(), beeps + 4);
}

TEST_F(UndoManagerTest, RecordsThatFindNothingWithdrawAndCodesWithoutARecordMakeNone)
{
    CUndoMgr& undo = doc.GetUndo();
    // The selection did not change: the record withdraws, the stack stays empty.
    CUndoPrm select(UNDO_SELECT_ELEMENT, 0);
    ASSERT_NE(undo.AddUndo(select), nullptr);
    EXPECT_EQ(undo.GetStack().GetSize(), 1);
    EXPECT_EQ(undo.EndUndo(nullptr), 0);
    EXPECT_EQ(undo.GetStack().GetSize(), 0);
    EXPECT_EQ(undo.GetStack().GetCurrent(), nullptr);
    // A move of less than half a centimetre in both axes records nothing.
    CPointType from(0, 0, 0), to(0.3, 0.4, 0), far(0.5, 0, 0);
    doc.GetElements()->GetEl(0)->SetSelected(1);
    doc.MoveSelected(from, to);
    EXPECT_EQ(undo.GetStack().GetSize(), 0);
    doc.MoveSelected(from, far);
    EXPECT_EQ(undo.GetStack().GetSize(), 1);
    for (UNDO_TYPES none : {UNDO_NO_RECORD, UNDO_TEXTURE}) {
        CUndoPrm prm(none, 0);
        EXPECT_EQ(undo.AddUndo(prm), nullptr);
        EXPECT_EQ(undo.GetStack().GetSize(), 1);
    }
    // Deleting with nothing selected leaves no record.
    doc.ClearSelection();
    const int records = undo.GetStack().GetSize();
    doc.DeleteSelected();
    EXPECT_EQ(undo.GetStack().GetSize(), records);
}

TEST_F(UndoManagerTest, AGroupIsUndoneAndRedoneAsOne)
{
    CUndoMgr& undo = doc.GetUndo();
    const std::string before = Stream(doc);
    doc.GetElements()->GetEl(0)->SetSelected(1);
    // Three records of one user step: a rotation, a flip chained to it, a turn back.
    CUndoPrm first(UNDO_ROTATE_LEFT, 0);
    undo.AddUndo(first);
    doc.GetElements()->Rotate(std::numbers::pi / 2);
    undo.EndUndo(nullptr);
    CUndoPrm second(UNDO_FLIP_VERTICAL, 1);
    undo.AddUndo(second);
    doc.GetElements()->FlipVertical();
    undo.EndUndo(nullptr);
    const std::string after = Stream(doc);
    ASSERT_TRUE(after != before);
    ASSERT_EQ(undo.GetStack().GetSize(), 2);
    undo.Undo();
    EXPECT_EQ(undo.GetStack().GetCurrent(), nullptr);
    EXPECT_TRUE(SameStream(Stream(doc), before));
    undo.Redo();
    EXPECT_EQ(undo.GetStack().GetCurrent(), undo.GetStack().Top());
    EXPECT_TRUE(SameStream(Stream(doc), after));
}

TEST_F(UndoManagerTest, AVariableChangeIsRedoneToTheNewValue)
{
    CUndoMgr& undo = doc.GetUndo();
    CVariableArray* vars = doc.GetDimensionArray()->GetVariableArray();
    ASSERT_GT(vars->GetSize(), 0);
    CVariable* v = vars->GetVar(0);
    const double old = v->GetValue();
    CUndoPrm prm(UNDO_VAR_VAL_CHANGE, v, 0);
    undo.AddUndo(prm);
    v->SetValue(old + 3.0);
    doc.GetDimensionArray()->VariableValChanged();
    undo.EndUndo(nullptr);
    undo.Undo();
    EXPECT_DOUBLE_EQ(vars->Find(v->GetName())->GetValue(), old);
    undo.Redo();
    EXPECT_DOUBLE_EQ(vars->Find(v->GetName())->GetValue(), old + 3.0);
}
