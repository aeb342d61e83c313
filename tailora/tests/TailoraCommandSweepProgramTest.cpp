// Every command of the menus and tool bars, and the keys, chosen in turn on the skirt style
// with every piece selected and on a new style, every dialog a command opens cancelled, then
// each confirmed as it stands.
// After each the tool is left with Escape and the program settles; the main window must
// still stand, no command may fail unseen and a cancelled dialog must leave the style as
// it was (its object stream byte for byte).
// A command that changed the style and left Undo enabled is taken back with Edit > Undo,
// which must give back the style as it was saved before it, byte for byte, and made again
// with Edit > Redo, which must give back the style as it was saved after it; the commands
// that fail either are told as one list at the end. On the skirt style each command comes
// after another step (the pieces dragged through the view), so that a command that joins
// the step before it, or makes none, gives back the style before that step and is told;
// undone once more, the drag must give back the style before it. Each distinct style a
// command left is saved, opened again with File > Open and saved with File > Save: the
// second file must be the first byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "platform/process.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/CommandSweep.h"
#include "renderix/testing/DocumentStream.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::qt::ShownCommand;
using platform::testing::ChangeMarks;
using platform::testing::CommandFailed;
using platform::testing::FirstDifference;
using platform::testing::HangGuard;
using platform::testing::MenuLabel;
using platform::testing::MenuPath;
using platform::testing::StderrCapture;
using renderix::testing::Stream;

constexpr int kEscape = 0x1B;

// Left out: they end the program, print on paper or start the outside 3D program.
const std::set<int> LeftOut = {
    57665,  // File > Exit
    57607,  // File > Print
    57609,  // File > Print Preview
    32847,  // File > Save and Send to 3D
};

// Left out of the undo round trip, each for its reason.
const std::set<int> NoRoundTrip = {
    57643,  // Edit > Undo and Edit > Redo: the round trip's own commands
    57644,
    // View > Next Piece and View > Previous Piece: they show a piece and put it first in the
    // piece list, which the file keeps, but make no editing step (Undo takes back the step
    // before them).
    32798,
    32799,
};

enum class State { Selected, New };

const char* StateName(State s) { return s == State::Selected ? "every piece selected" : "a new style"; }

class TailoraCommandSweepProgramTest : public tailoratest::TailoraProgramTest {
protected:
    void SetUp() override
    {
        // Nothing outside the test starts: no browser, no help viewer, no program from PATH.
        platform::SetShellOpenHandler([](const std::string&) { return true; });
        if (const char* path = std::getenv("PATH"))
            m_path = path;
        tailoratest::TailoraProgramTest::SetUp();
        setenv("PATH", env.Path("no-programs").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_path.c_str(), 1);
        // The sweep judged its message boxes itself: only what closing the program asks counts.
        platform::qt::SetUnattended(true);
        tailoratest::TailoraProgramTest::TearDown();
        platform::SetShellOpenHandler({});
    }

    // Every document closed as a person closes it, its changes dropped.
    void CloseAll()
    {
        Key(kEscape);
        for (int i = 0; i < 8 && ActiveDoc() != nullptr; ++i) {
            ActiveDoc()->SetModifiedFlag(false);
            ASSERT_TRUE(Choose({"File", "Close"}));
        }
        ASSERT_EQ(ActiveDoc(), nullptr);
    }

    void Enter(State s)
    {
        CloseAll();
        if (HasFatalFailure())
            return;
        platform::qt::ClearAnswers();
        m_beforeDrag.clear();
        m_afterDrag.clear();
        if (s == State::New) {
            ASSERT_TRUE(Choose({"File", "New"}));
            ASSERT_NE(ActiveDoc(), nullptr);
            return;
        }
        ASSERT_TRUE(OpenThroughMenu(
            CopyOfSource("samples/styles/skirt.cus", "skirt-" + std::to_string(1000 + ++m_copies) + ".cus")));
        ASSERT_NE(ActiveDoc(), nullptr);
        ASSERT_TRUE(ActiveDoc()->IsValid());
        ASSERT_TRUE(Choose({"Edit", "Select All"}));
        m_beforeDrag = Written();
        DragThePieces();
        m_afterDrag = Written();
        // Saved, so that a command that changes nothing is seen to leave it unmarked.
        ASSERT_TRUE(Choose({"File", "Save"}));
        ASSERT_FALSE(ActiveDoc()->IsModified());
    }

    // The step before each command: the selected pieces dragged by the first one's middle,
    // as one undo step.
    void DragThePieces()
    {
        auto* view = dynamic_cast<tailora::CToolView*>(ActiveView());
        ASSERT_NE(view, nullptr);
        const platform::Point from = FirstPieceMiddle(*view);
        const std::string before = Written();
        using platform::MouseEvent;
        platform::qt::SendMouse(*view, MouseEvent::LDown, from, platform::MK_LBUTTON);
        for (int s = 1; s <= 3; ++s)
            platform::qt::SendMouse(*view, MouseEvent::Move, {from.x + 10 * s, from.y + 5 * s},
                                    platform::MK_LBUTTON);
        platform::qt::SendMouse(*view, MouseEvent::LUp, {from.x + 30, from.y + 15}, 0);
        Pump();
        ASSERT_NE(Written(), before) << "the pieces were not dragged";
        ASSERT_TRUE(main->QueryCommand(tailora::CmdEditUndo).enabled);
    }

    // The middle of the first piece, as the view shows it.
    platform::Point FirstPieceMiddle(tailora::CToolView& view)
    {
        const CDblRect box = ActiveDoc()->m_data.GetElementArray()->GetAt(0)->GetMinMax();
        CPointType middle((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, 0);
        return view.WorldDC().IConv(&middle);
    }

    // The style as written, or what stands for no document.
    std::string Written() { return ActiveDoc() ? Stream(ActiveDoc()->m_data) : std::string("no document"); }
    std::string StateKey()
    {
        return Written() + "\nwindows " + std::to_string(main->Children().size()) + " modified " +
               std::to_string(ActiveDoc() && ActiveDoc()->IsModified());
    }

    // Whether the style is marked changed (its flag, the title's mark) and the Undo offered
    // with the steps that stand.
    ChangeMarks Marks()
    {
        if (ActiveDoc() == nullptr)
            return {};
        main->UpdateCommandUI();
        const platform::CommandUI undo = main->QueryCommand(tailora::CmdEditUndo);
        CUndoStack& stack = ActiveDoc()->m_data.GetUndo().GetStack();
        return {ActiveDoc()->IsModified() || main->GetWindowText().ends_with(" *"),
                "\"" + undo.text + "\" " + (undo.enabled ? "offered" : "not offered") + " with " +
                    std::to_string(stack.GetSize()) + " steps, redo " +
                    (stack.IsRedoAvailable() ? "offered" : "not offered")};
    }

    using Step = platform::testing::SweepStep;

    std::vector<Step> Steps()
    {
        std::vector<Step> steps = platform::testing::ShownSteps(*main, LeftOut);
        using platform::MK_CONTROL, platform::MK_SHIFT, platform::MK_ALT;
        const struct {
            int vk;
            unsigned flags;
            int id;
            const char* keys;
        } keys[] = {
            {'N', MK_CONTROL, 57600, "Ctrl+N"},
            {'O', MK_CONTROL, 57601, "Ctrl+O"},
            {'S', MK_CONTROL, 57603, "Ctrl+S"},
            {'Z', MK_CONTROL, 57643, "Ctrl+Z"},
            {0x08, MK_ALT, 57643, "Alt+Backspace"},
            {'Y', MK_CONTROL, 57644, "Ctrl+Y"},
            {'X', MK_CONTROL, 57635, "Ctrl+X"},
            {0x2E, MK_SHIFT, 57635, "Shift+Del"},
            {'C', MK_CONTROL, 57634, "Ctrl+C"},
            {0x2D, MK_CONTROL, 57634, "Ctrl+Ins"},
            {'V', MK_CONTROL, 57637, "Ctrl+V"},
            {0x2D, MK_SHIFT, 57637, "Shift+Ins"},
            {0x2E, 0, 32787, "Del"},
            {'A', MK_CONTROL, 32841, "Ctrl+A"},
            {0x0D, 0, 32830, "Return"},
            {0x70, 0, 32832, "F1"},
            {0x20, 0, 0, "Space"},
            {0x09, 0, 0, "Tab"},
            {0x25, 0, 0, "Left"},
            {0x26, 0, 0, "Up"},
            {0x27, 0, 0, "Right"},
            {0x28, 0, 0, "Down"},
            {0x21, 0, 0, "PgUp"},
            {0x22, 0, 0, "PgDown"},
            {0x24, 0, 0, "Home"},
            {0x23, 0, 0, "End"},
        };
        for (const auto& k : keys)
            steps.push_back({k.id, {}, 0, k.vk, k.flags, k.keys});
        return steps;
    }

    // With `clickTool`, a tool the command started is given a first click on the first
    // piece before the Escape that abandons it.
    void Run(const Step& step, State state, HangGuard& guard, bool confirm, bool clickTool = false)
    {
        const std::string name = std::string(StateName(state)) + ": " + step.Name();
        SCOPED_TRACE(name);
        guard.Begin(name);
        if (step.barId && !main->IsToolBarVisible(step.barId))
            main->ShowToolBar(step.barId, true);
        const std::string before = Written();
        const tailora::CTailoraDoc* doc = ActiveDoc();
        const ChangeMarks marks = Marks();
        auto* toolView = dynamic_cast<tailora::CToolView*>(ActiveView());
        const int tool = toolView ? toolView->Tool() : tailora::ToolSelect;
        const int prompts = platform::qt::UnattendedPrompts();
        int cancelled = 0;
        for (int i = 0; i < 4; ++i)
            AnswerDialog([&cancelled, confirm](platform::Dialog& d) {
                ++cancelled;
                // A file dialog is not confirmed with no file chosen: a person cannot.
                if (confirm && dynamic_cast<platform::FileDialog*>(&d) == nullptr)
                    d.SendCommand(platform::IDOK);
            });
        std::string said;
        {
            StderrCapture capture(env.Path("stderr.txt"));
            // A disabled item or button is not chosen: that is no fault.
            if (step.vk)
                Key(step.vk, step.flags);
            else if (step.menu.empty())
                Press(step.id);
            else
                Choose(step.menu);
            platform::qt::ClearAnswers();
            if (clickTool && main->IsWindow() && ActiveDoc() == doc && toolView == ActiveView() &&
                toolView != nullptr && toolView->Tool() != tool) {
                const platform::Point at = FirstPieceMiddle(*toolView);
                platform::qt::SendMouse(*toolView, platform::MouseEvent::LDown, at, platform::MK_LBUTTON);
                platform::qt::SendMouse(*toolView, platform::MouseEvent::LUp, at, 0);
                Pump();
            }
            if (main->IsWindow())
                Key(kEscape);
            Pump();
            const std::string told = std::string(clickTool ? "clicked once, " : "") +
                                     std::string(confirm ? "dialogs confirmed, " : "dialogs cancelled, ") +
                                     name;
            // A command cancelled, refused or with nothing to do leaves the style unmarked and
            // Undo as it was; Undo and Redo move along the steps that stand.
            if (main->IsWindow() && ActiveDoc() == doc && doc != nullptr && Written() == before)
                if (const std::string fault = platform::testing::ChangeMarksFault(
                        marks, Marks(), step.id == tailora::CmdEditUndo || step.id == tailora::CmdEditRedo);
                    !fault.empty())
                    m_markFaults.push_back(told + ": " + fault);
            if (main->IsWindow() && ActiveDoc() != nullptr)
                KeepSaved(before, told);
            if (main->IsWindow() && ActiveDoc() == doc && doc != nullptr && !NoRoundTrip.count(step.id))
                UndoRoundTrip(before, told);
            said = capture.Take();
        }
        ASSERT_TRUE(main->IsWindow());
        EXPECT_FALSE(CommandFailed(said)) << said;
        if (!confirm && !clickTool && cancelled > 0 && platform::qt::UnattendedPrompts() == prompts &&
            step.id != 57600) {
            EXPECT_TRUE(renderix::testing::SameStream(Written(), before))
                << "a cancelled dialog changed the style";
        }
    }

    // The style changed by a step is taken back and made again through the Edit menu.
    void UndoRoundTrip(const std::string& before, const std::string& name)
    {
        const std::string after = Written();
        if (after == before || !main->QueryCommand(tailora::CmdEditUndo).enabled)
            return;
        const auto fault = [&](const std::string& what, const std::string& expected) {
            m_undoFaults.push_back(name + ": " + what + " (" +
                                   renderix::testing::SameStream(Written(), expected).message() + ")");
        };
        if (!Choose({"Edit", "Undo"}))
            return fault("Undo could not be chosen", before);
        Pump();
        if (Written() != before)
            return fault("Undo did not give back the style before", before);
        if (!Choose({"Edit", "Redo"}))
            return fault("Redo could not be chosen after Undo", after);
        Pump();
        if (Written() != after)
            return fault("Redo did not give back the style after", after);
        // Undone again, the step before it comes back as it was (steps of choosing between
        // them change no style).
        if (m_afterDrag.empty() || before != m_afterDrag)
            return;
        Choose({"Edit", "Undo"});
        for (int i = 0; i < 3 && Written() == before && main->QueryCommand(tailora::CmdEditUndo).enabled; ++i)
            Choose({"Edit", "Undo"});
        Pump();
        if (Written() != m_beforeDrag)
            fault("the drag before it was not undone whole after it", m_beforeDrag);
    }

    static std::string FileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The style the step left, when it is another than `before` and no step before left the
    // same: written to a file of its own as File > Save writes it (the stream naming that
    // file), to be opened again once the sweeps are done. The document is left as it was.
    void KeepSaved(const std::string& before, const std::string& name)
    {
        const std::string after = Written();
        if (after == before || !m_savedHashes.insert(std::hash<std::string>{}(after)).second)
            return;
        const std::string path = env.Path("saved-" + std::to_string(m_saved.size()) + ".cus");
        CAppData& data = ActiveDoc()->m_data;
        const CGenString was = data.GetPath();
        data.SetPath(CGenString(path.c_str()));
        const bool written = data.Save(path.c_str()) != 0;
        data.SetPath(was);
        if (written)
            m_saved.push_back({name, path, FileBytes(path)});
        else
            m_reopenFaults.push_back(name + ": not written: " + data.GetStoreMessage());
    }

    // Each style the sweeps kept, opened with File > Open and saved with File > Save, must
    // be written as it was; what is not is told as one list, with the command that left it
    // and where the files first differ.
    void ExpectSavedStylesReopen()
    {
        HangGuard guard(90);
        for (const Saved& saved : m_saved) {
            guard.Begin(saved.by + ", reopened");
            CloseAll();
            if (HasFatalFailure())
                return;
            const int prompts = platform::qt::UnattendedPrompts();
            std::string said;
            {
                StderrCapture capture(env.Path("stderr.txt"));
                if (OpenThroughMenu(saved.path) && ActiveDoc() != nullptr)
                    Choose({"File", "Save"});
                platform::qt::ClearAnswers();
                Pump();
                said = capture.Take();
            }
            if (ActiveDoc() == nullptr || CommandFailed(said) || platform::qt::UnattendedPrompts() != prompts)
                m_reopenFaults.push_back(saved.by + ": not opened and saved again: " + said);
            else if (const std::string again = FileBytes(saved.path); again != saved.bytes)
                m_reopenFaults.push_back(saved.by + ": " + FirstDifference(saved.bytes, again));
        }
        std::string list;
        for (const std::string& fault : m_reopenFaults)
            list += "\n  " + fault;
        EXPECT_TRUE(m_reopenFaults.empty()) << m_reopenFaults.size() << " of " << m_saved.size()
                                            << " saved styles not saved again as they were opened:" << list;
    }

    void Sweep(State state, bool confirm, bool clickTool = false)
    {
        SCOPED_TRACE(StateName(state));
        HangGuard guard(90);
        guard.Begin(std::string("entering ") + StateName(state));
        Enter(state);
        if (HasFatalFailure())
            return;
        // The state as entered last: the drag before the commands moves the pieces by what its
        // pixels come to in the view, which a window opened at another size makes another.
        std::string entered = StateKey();
        for (const Step& step : Steps()) {
            Run(step, state, guard, confirm, clickTool);
            if (HasFatalFailure())
                return;
            if (StateKey() != entered) {
                guard.Begin(std::string("entering ") + StateName(state) + " again after " + step.Name());
                Enter(state);
                if (HasFatalFailure())
                    return;
                entered = StateKey();
            }
        }
    }

    // The commands that left the style as it was but marked it changed or moved Undo, as one
    // list.
    void ExpectNothingMarked()
    {
        std::string marked;
        for (const std::string& f : m_markFaults)
            marked += "\n  " + f;
        EXPECT_TRUE(m_markFaults.empty())
            << m_markFaults.size()
            << " commands that changed nothing but marked the style changed or moved Undo:" << marked;
    }

    std::vector<std::string> m_undoFaults, m_markFaults;
    // The skirt style before and after the drag that comes before the commands.
    std::string m_beforeDrag, m_afterDrag;

private:
    struct Saved {
        std::string by, path, bytes;
    };
    std::vector<Saved> m_saved;
    std::set<std::size_t> m_savedHashes;
    std::vector<std::string> m_reopenFaults;
    std::string m_path;
    int m_copies = 0;
};

TEST_F(TailoraCommandSweepProgramTest, EveryCommandWithThePiecesSelectedAndOnANewStyle)
{
    Start();
    for (bool confirm : {false, true})
        for (State s : {State::Selected, State::New}) {
            SCOPED_TRACE(confirm ? "dialogs confirmed" : "dialogs cancelled");
            Sweep(s, confirm);
            if (HasFatalFailure())
                return;
        }
    std::string faults;
    for (const std::string& f : m_undoFaults)
        faults += "\n  " + f;
    EXPECT_TRUE(m_undoFaults.empty()) << m_undoFaults.size() << " commands not undone exactly:" << faults;
    ExpectNothingMarked();
    ExpectSavedStylesReopen();
}

// Each tool started on the skirt style, given a first click on a piece and abandoned with
// Escape: where that leaves the style as it was, it is not marked changed and Undo is as it
// was.
TEST_F(TailoraCommandSweepProgramTest, EveryToolAbandonedWithEscapeAfterAFirstClick)
{
    Start();
    Sweep(State::Selected, false, true);
    ExpectNothingMarked();
}

}  // namespace
