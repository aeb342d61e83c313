// Every command of the menus and tool bars, and every key of the program, chosen in turn on
// the garments marker with a placed piece selected, on it with pieces taken off (so that
// the placing commands have work), and on an empty marker; once with every dialog the
// command opens cancelled, once with each confirmed as it stands. After each the tool is
// left with Escape, a nesting run it started is stopped, and the program settles; the main
// window must still stand, the marker must hold together, no command may fail unseen, a
// dialog that was cancelled must leave the marker as it was (the marker file it writes
// byte for byte), and a command may leave no piece over another that the marker does not
// mark (a command that looks for free places none at all). Once more with Marker > Undo
// after every command that changed the marker: Undo must give back the marker file as it
// was before the command, and Redo the file as it was after it. And chains of varied steps,
// each saved after it, taken back by Undo one step at a time and done again by Redo. Each
// distinct marker file a command left is opened again with File > Open Marker file and written
// again: the second file must be the first byte for byte, so that nothing a command leaves is
// lost on reopening.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "laymor/commands/ToolModes.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/AcceleratorKeys.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/EscWhen.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PieceBarMouse.h"
#include "platform/process.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/CommandSweep.h"

namespace {

using laymor::Marker;
using platform::qt::ShownCommand;
using platform::testing::ChangeMarks;
using platform::testing::CommandFailed;
using platform::testing::FirstDifference;
using platform::testing::HangGuard;
using platform::testing::MenuLabel;
using platform::testing::MenuPath;
using platform::testing::StderrCapture;

constexpr int kEscape = 0x1B;

// Left out: they end the program, print on paper or mail the marker.
const std::set<int> LeftOut = {
    57665,  // File > Exit
    16,     // Ctrl+Alt+X
    71,     // File > Print
    5321,   // Help > Velmora on Line > Send File
};

// Commands whose cancelled dialog is itself a change: File > New with its definitions
// cancelled is an empty marker.
const std::set<int> CancelChanges = {57600};

// Commands that change the marker but are no step that Undo takes back, by design.
const std::set<int> NoUndoStep = {
    5144,  // Marker > Undo and Redo: the round trip itself
    5218,
    19,  // File > Save Current Nesting: a save (the nesting goes to a file of its own)
    54,  // Options > Stripe Adjust, Limit Rotation, Round After Rotation: settings
    55,   56,
    57,    // View > Marker Full Length: the view
    5132,  // View > Pieces on Marker: display settings
    59,    // Ctrl+T: the label settings
    93,    // Ctrl+F: the fill colour of the view
    86,    // Piece > Flip Vertical, Flip Horizontal, Make Hole, and the fold permissions
    87,    // (Ctrl+U, Ctrl+L): edits of the piece in the piece bar, of the piece records
    5160,  // that a step does not hold
    5166, 5167,
};

constexpr int kUndo = 5144, kRedo = 5218;

// Commands that lay pieces where they lie apart: the nesting runs, Place All, the compact
// arrangement, Duplicate Marker.
const std::set<int> FindsFreePlaces = {62, 63, 5203, 5214, 5233, 5213, 61};

bool Finite(double v) { return std::isfinite(v); }

// What the marker must keep whatever a command did: its tables within their room, every
// piece with finite points, every placed item of a piece with finite bounds, the items'
// scan entries as the items are.
void ExpectMarkerHolds()
{
    const laymor::MarkerState& m = Marker();
    ASSERT_GE(m.Pieces.count, 0);
    ASSERT_LE(m.Pieces.count, static_cast<int>(m.Pieces.handles.size()));
    ASSERT_GE(m.Items.count, 0);
    ASSERT_LE(m.Items.count, static_cast<int>(m.Items.items.size()));
    for (int i = 0; i < m.Pieces.count; ++i) {
        const laymor::PieceRecord* piece = m.Pieces.handles[static_cast<std::size_t>(i)];
        ASSERT_NE(piece, nullptr) << "piece " << i;
        ASSERT_GE(piece->pointCount, 0) << "piece " << i;
        for (int k = 0; k < piece->pointCount; ++k)
            ASSERT_TRUE(Finite(piece->Points()[k].x) && Finite(piece->Points()[k].y))
                << "piece " << i << " point " << k;
    }
    for (int i = 0; i < m.Items.count; ++i) {
        const laymor::PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        ASSERT_NE(it.piece, nullptr) << "item " << i;
        ASSERT_TRUE(Finite(it.minX) && Finite(it.minY) && Finite(it.maxX) && Finite(it.maxY)) << "item " << i;
        EXPECT_LE(it.minX, it.maxX) << "item " << i;
        EXPECT_LE(it.minY, it.maxY) << "item " << i;
    }
    laymortest::ExpectScanEntriesMatchItems();
}

// The pairs of placed items (by their pieces' names and their places) that lie over one
// another by more than the sliver touching pieces share, but for a block and the pieces
// it encloses; with `unmarked`, only those of which neither item is marked as overlapping
// or as a legal intersection (the board shows those).
std::set<std::string> OverlappingPairs(bool unmarked = false)
{
    std::set<std::string> pairs;
    const laymor::MarkerState& m = Marker();
    if (m.Items.count < 2)
        return pairs;
    laymortest::MarkerGeos geos;
    std::vector<GEOSGeometry*> shapes;
    for (const std::vector<InterfacePoint>& outline : laymortest::PlacedOutlines())
        shapes.push_back(outline.size() >= 3 ? geos.Polygon(outline) : nullptr);
    const auto name = [&](int i) {
        const laymor::PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        char text[96];
        std::snprintf(text, sizeof text, "%s at %.1f %.1f", laymor::GetPieceName(it.piece).c_str(),
                      double(it.minX), double(it.minY));
        return std::string(text);
    };
    for (int a = 0; a < m.Items.count; ++a)
        for (int b = a + 1; b < m.Items.count; ++b) {
            const laymor::PlacedItem& p = m.Items.items[static_cast<std::size_t>(a)];
            const laymor::PlacedItem& q = m.Items.items[static_cast<std::size_t>(b)];
            if (shapes[a] == nullptr || shapes[b] == nullptr || p.maxX <= q.minX || q.maxX <= p.minX ||
                p.maxY <= q.minY || q.maxY <= p.minY || ((p.flags | q.flags) & laymor::ItemIsBlock))
                continue;
            constexpr int shown = laymor::ItemOverlaps | laymor::ItemLegalIntersection;
            if (unmarked && ((p.flags | q.flags) & shown))
                continue;
            if (geos.IntersectionArea(shapes[a], shapes[b]) > 0.05)
                pairs.insert(name(a) + " and " + name(b));
        }
    for (GEOSGeometry* g : shapes)
        geos.Destroy(g);
    return pairs;
}

enum class State { Placed, Short, Empty };

const char* StateName(State s)
{
    switch (s) {
    case State::Placed: return "a placed piece selected";
    case State::Short: return "pieces taken off";
    default: return "an empty marker";
    }
}

class CommandSweepProgramTest : public laymortest::StartedProgramTest {
protected:
    static constexpr int kPieces = 18;

    void SetUp() override
    {
        // Nothing outside the test starts: no browser, no help viewer, no program from PATH.
        platform::SetShellOpenHandler([](const std::string&) { return true; });
        if (const char* path = std::getenv("PATH"))
            m_path = path;
        laymortest::StartedProgramTest::SetUp();
        setenv("PATH", env.Path("no-programs").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_path.c_str(), 1);
        // The sweep judged its message boxes itself: only what closing the program asks counts.
        platform::qt::SetUnattended(true);
        laymortest::StartedProgramTest::TearDown();
        platform::SetShellOpenHandler({});
    }

    // The marker as the program writes it, but for the lines of its path and date.
    std::string Written()
    {
        const std::string path = env.Path("written.dsp");
        if (!laymor::SaveMarkerFile(path.c_str()))
            return "not written: " + laymor::LastMarkerWriteProblem();
        std::ifstream in(path, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        m_writtenWhole = bytes;
        for (const char* line : {"\r\n!  ", "\r\n-T  "})
            if (const std::size_t at = bytes.find(line); at != std::string::npos)
                bytes.erase(at, bytes.find("\r\n", at + 2) - at);
        return bytes;
    }

    // The marker let go as a person lets it go: the tool left, its changes not saved.
    void LeaveMarker()
    {
        Key(kEscape);
        if (Marker().MarkerModified && Marker().Pieces.count > 0)
            AnswerMessageBox(platform::IDNO);
    }

    // A fresh copy of the garments marker opened from the File menu, one piece clicked on.
    void OpenGarments()
    {
        LeaveMarker();
        AnswerFileDialog(CopyOfSource("laymor/shell/tests/data/garments.dsp",
                                      "garments-" + std::to_string(1000 + ++m_copies) + ".dsp"));
        ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
        platform::qt::ClearAnswers();
        ASSERT_EQ(Marker().Items.count, kPieces);
        ASSERT_TRUE(OverlappingPairs().empty());
        ClickItem(0);
    }
    // The middle of a placed item, as the board shows it.
    static platform::Point ItemPixel(int index)
    {
        const laymor::PlacedItem& it = Marker().Items.items[static_cast<std::size_t>(index)];
        return laymortest::BoardPixel((it.minX + it.maxX) / 2, (it.minY + it.maxY) / 2);
    }
    static void ClickItem(int index)
    {
        laymortest::ClickOnBoard(laymor::ClassicLayer().BoardWindow, ItemPixel(index));
        ASSERT_TRUE(Marker().Items.items[static_cast<std::size_t>(index)].flags & laymor::ItemSelected)
            << index;
    }

    void Enter(State s)
    {
        if (s == State::Empty) {
            LeaveMarker();
            AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
            ASSERT_TRUE(Choose({"File", "New"}));
            platform::qt::ClearAnswers();
            ASSERT_EQ(Marker().Items.count, 0);
            ASSERT_EQ(Marker().Pieces.count, 0);
            return;
        }
        OpenGarments();
        if (HasFatalFailure() || s == State::Placed)
            return;
        // Three pieces taken off the marker, the first placed one then selected.
        for (int i = 0; i < 3; ++i) {
            ClickItem(Marker().Items.count - 1);
            ASSERT_TRUE(Choose({"Marker", "Remove Pieces"}));
        }
        ASSERT_EQ(Marker().Items.count, kPieces - 3);
        ClickItem(0);
    }

    // What a command may change without the state being another: the marker as written,
    // the selected items, the board's tool; `written`, the marker as written now when the
    // caller has it.
    std::string StateKey(const std::string* written = nullptr)
    {
        std::string key = (written != nullptr ? *written : Written()) + "\nselected";
        for (int i = 0; i < Marker().Items.count; ++i)
            key += Marker().Items.items[static_cast<std::size_t>(i)].flags & laymor::ItemSelected ? '1' : '0';
        return key + "\ntool " + std::to_string(laymor::CurrentToolMode());
    }

    using Step = platform::testing::SweepStep;

    // The menus and bars as a person meets them now, and the keys of the program.
    std::vector<Step> Steps()
    {
        std::vector<Step> steps = platform::testing::ShownSteps(*main, LeftOut);
        for (const platform::AcceleratorKey& k : main->Accelerators()) {
            if (LeftOut.count(k.id))
                continue;
            Step step{k.id, {}};
            EXPECT_TRUE(laymortest::ParseKey(k.keys, &step.vk, &step.flags)) << k.keys;
            step.keys = k.keys;
            steps.push_back(step);
        }
        // Keys the table does not name.
        using platform::MK_CONTROL, platform::MK_SHIFT;
        const struct {
            int vk;
            unsigned flags;
            const char* keys;
        } others[] = {
            {0x70, 0, "F1"},    {0x71, 0, "F2"},        {0x74, 0, "F5"},
            {0x20, 0, "Space"}, {0x09, 0, "Tab"},       {0x09, MK_SHIFT, "Shift+Tab"},
            {0x2D, 0, "Ins"},   {0x08, 0, "Backspace"}, {0x6B, 0, "Num+"},
            {0x6D, 0, "Num-"},  {'A', 0, "A"},          {'Z', MK_CONTROL | MK_SHIFT, "Shift+Ctrl+Z"},
        };
        for (const auto& k : others)
            steps.push_back({0, {}, 0, k.vk, k.flags, k.keys});
        return steps;
    }

    // A nesting run the step started steps in the view's loop, within the command or after
    // it; Esc stops it as a person stops it once it ran a moment, and it must end.
    struct StopRun {
        explicit StopRun(platform::Window& view)
            : esc(view, [this] {
                  if (Marker().NestingBusyState == 0)
                      return false;
                  if (busySince == std::chrono::steady_clock::time_point{})
                      busySince = std::chrono::steady_clock::now();
                  return std::chrono::steady_clock::now() - busySince > std::chrono::milliseconds(300);
              })
        {}
        std::chrono::steady_clock::time_point busySince{};
        laymortest::EscWhen esc;
    };
    void EndRun()
    {
        WaitFor([] { return Marker().NestingBusyState == 0; }, 10);
        ASSERT_EQ(Marker().NestingBusyState, 0) << "a nesting run that Esc does not stop";
    }

    // Whether the marker is marked changed as a person meets it (closing a marker without
    // pieces asks nothing), and the Undo offered with the steps that stand.
    ChangeMarks Marks()
    {
        main->UpdateCommandUI();
        const platform::CommandUI undo = main->QueryCommand(kUndo);
        return {Marker().MarkerModified != 0 && Marker().Pieces.count > 0,
                "\"" + undo.text + "\" " + (undo.enabled ? "offered" : "not offered") + " at step " +
                    std::to_string(laymor::Undo().current) + " of " + std::to_string(laymor::Undo().size)};
    }

    // One command: chosen with every dialog it opens cancelled, then Escape; `before`: the
    // marker as written before it. With `clickTool`, a tool the command started is given a
    // first click on a placed piece before the Escape that abandons it.
    void Run(const Step& step, State state, HangGuard& guard, bool confirm, std::string& before,
             bool clickTool = false)
    {
        const std::string name = std::string(StateName(state)) + ": " + step.Name();
        SCOPED_TRACE(name);
        guard.Begin(name);
        if (step.barId && !main->IsToolBarVisible(step.barId))
            main->ShowToolBar(step.barId, true);
        before = Written();
        const std::set<std::string> overlapping = OverlappingPairs();
        const ChangeMarks marks = Marks();
        const int tool = laymor::CurrentToolMode();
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
            StopRun stop(*main->View());
            // A disabled item or button is not chosen: that is no fault.
            if (step.vk)
                Key(step.vk, step.flags);
            else if (step.menu.empty())
                Press(step.id);
            else
                Choose(step.menu);
            platform::qt::ClearAnswers();
            if (main->IsWindow()) {
                EndRun();
                if (clickTool && laymor::CurrentToolMode() != tool && Marker().Items.count > 1) {
                    laymortest::ClickOnBoard(laymor::ClassicLayer().BoardWindow, ItemPixel(1));
                    EndRun();
                }
                Key(kEscape);
            }
            Pump();
            said = capture.Take();
        }
        ASSERT_TRUE(main->IsWindow());
        EXPECT_FALSE(CommandFailed(said)) << said;
        ExpectMarkerHolds();
        if (HasFatalFailure())
            return;
        const std::string written = Written();
        if (!confirm && !clickTool && cancelled > 0 && platform::qt::UnattendedPrompts() == prompts &&
            !CancelChanges.count(step.id)) {
            EXPECT_TRUE(written == before) << "a cancelled dialog changed the marker";
        }
        // A command cancelled, refused or with nothing to do leaves the marker unmarked and
        // Undo as it was; Undo and Redo move along the steps that stand.
        if (written == before)
            if (const std::string fault = platform::testing::ChangeMarksFault(
                    marks, Marks(), step.id == kUndo || step.id == kRedo || (step.id == 0 && step.vk == 'Z'));
                !fault.empty())
                m_markFaults.push_back(name + (clickTool ? ", clicked once" : "") + ": " + fault);
        // A command that looks for free places leaves no piece over another; any other
        // overlap it leaves, the marker marks.
        for (const std::string& pair : OverlappingPairs(!FindsFreePlaces.count(step.id)))
            EXPECT_TRUE(overlapping.count(pair)) << "left over one another: " << pair;
    }

    bool Offered(int command)
    {
        main->UpdateCommandUI();
        return main->QueryCommand(command).enabled;
    }

    // After a command that changed the marker and left Undo to be chosen: Marker > Undo
    // gives back the marker as written before it, Marker > Redo as written after it.
    void UndoRoundTrip(const Step& step, State state, HangGuard& guard, const std::string& before,
                       const std::string& after, std::vector<std::string>& faults)
    {
        if (NoUndoStep.count(step.id))
            return;
        if (after == before || !Offered(kUndo))
            return;
        const std::string name = std::string(StateName(state)) + ": " + step.Name();
        guard.Begin(name + ", undone");
        ASSERT_TRUE(Choose({"Marker", "Undo"})) << name;
        if (const std::string undone = Written(); undone != before)
            faults.push_back(name + ": Undo gives another marker, " + FirstDifference(before, undone));
        if (!Offered(kRedo)) {
            faults.push_back(name + ": no Redo offered");
            return;
        }
        guard.Begin(name + ", redone");
        ASSERT_TRUE(Choose({"Marker", "Redo"})) << name;
        if (const std::string redone = Written(); redone != after)
            faults.push_back(name + ": Redo gives another marker, " + FirstDifference(after, redone));
    }

    // The marker file the step left (given back), when it is another than `before` and no
    // step before left the same: kept whole to be opened again once the sweep is done.
    std::string KeepSaved(const Step& step, State state, const std::string& before)
    {
        std::string after = Written();
        if (after == before || after.starts_with("not written: "))
            return after;
        const std::size_t hash = std::hash<std::string>{}(after);
        if (!m_savedHashes.insert(hash).second)
            return after;
        const std::string path = env.Path("saved-" + std::to_string(m_saved.size()) + ".dsp");
        std::ofstream(path, std::ios::binary) << m_writtenWhole;
        m_saved.push_back({std::string(StateName(state)) + ": " + step.Name(), path, after});
        return after;
    }

    // Each marker file the sweeps kept, opened with File > Open Marker file and written again,
    // must be written as it was; what is not is told as one list, with the command that left
    // it and where the files first differ.
    void ExpectSavedMarkersReopen()
    {
        HangGuard guard(90);
        std::vector<std::string> faults;
        for (const Saved& saved : m_saved) {
            guard.Begin(saved.by + ", reopened");
            LeaveMarker();
            AnswerFileDialog(saved.path);
            const int prompts = platform::qt::UnattendedPrompts();
            std::string said;
            {
                StderrCapture capture(env.Path("stderr.txt"));
                ASSERT_TRUE(Choose({"File", "Open Marker file..."})) << saved.by;
                platform::qt::ClearAnswers();
                Pump();
                said = capture.Take();
            }
            if (CommandFailed(said) || platform::qt::UnattendedPrompts() != prompts)
                faults.push_back(saved.by + ": not opened again: " + said);
            else if (const std::string again = Written(); again != saved.bytes)
                faults.push_back(saved.by + ": " + FirstDifference(saved.bytes, again));
        }
        std::string list;
        for (const std::string& fault : faults)
            list += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << faults.size() << " of " << m_saved.size()
                                    << " saved markers not written again as they were opened:" << list;
    }

    // With `undoFaults`, each command that changed the marker is undone and redone, and what
    // does not come back is listed there. With `toolsOnly`, only the board's tools, each given
    // a first click before it is abandoned.
    void Sweep(State state, bool confirm = false, std::vector<std::string>* undoFaults = nullptr,
               bool toolsOnly = false)
    {
        SCOPED_TRACE(StateName(state));
        HangGuard guard(90);
        guard.Begin(std::string("entering ") + StateName(state));
        Enter(state);
        if (HasFatalFailure())
            return;
        const std::string entered = StateKey();
        for (const Step& step : Steps()) {
            if (toolsOnly && !laymor::BoardToolCommands().Has(step.id))
                continue;
            std::string before;
            Run(step, state, guard, confirm, before, toolsOnly);
            if (HasFatalFailure())
                return;
            const std::string after = KeepSaved(step, state, before);
            if (undoFaults != nullptr) {
                UndoRoundTrip(step, state, guard, before, after, *undoFaults);
                if (HasFatalFailure())
                    return;
            }
            // Undo and Redo leave the marker as they found it, or the fault is told.
            if (StateKey(undoFaults == nullptr ? &after : nullptr) != entered) {
                guard.Begin(std::string("entering ") + StateName(state) + " again after " + step.Name());
                Enter(state);
                if (HasFatalFailure())
                    return;
            }
        }
    }

    // The sweeps with every dialog confirmed as it stands, so that the commands that ask
    // before they act act; after each command that changed the marker, Marker > Undo must give
    // back the marker file as it was before the command, byte for byte, and Marker > Redo the
    // file after it. What does not come back is told as one list.
    void ConfirmedSweep(std::initializer_list<State> states)
    {
        std::vector<std::string> faults;
        for (State s : states) {
            Sweep(s, true, &faults);
            if (HasFatalFailure())
                return;
        }
        ExpectNoFaults(faults, "commands not given back by Undo and Redo");
        ExpectSavedMarkersReopen();
        ExpectNothingMarked();
    }

    // The commands that left the marker file as it was but marked it changed or made an
    // undo step, as one list.
    void ExpectNothingMarked()
    {
        ExpectNoFaults(m_markFaults,
                       "commands that changed nothing but marked the marker changed or moved Undo");
    }

    static void ExpectNoFaults(const std::vector<std::string>& faults, const char* what)
    {
        std::string list;
        for (const std::string& fault : faults)
            list += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << faults.size() << " " << what << ":" << list;
    }

    // One step of a chain, as a person takes it: the placed item at `select` clicked on first
    // (where pieces lie over one another, the one the board takes there; -1: none), then the
    // step.
    struct ChainStep {
        const char* what;
        int select;
        std::function<void()> take;
    };

    // From a fresh copy of the garments marker, the steps one after another, the marker written
    // as each begins (its item clicked on: a click may mark an overlap anew) and after the
    // last; then Marker > Undo one at a time back to the start, each giving back the file as
    // its step began, and Marker > Redo to the end, each the file as the next step began (after
    // the last, as it ended). What does not come back is listed in `faults`.
    void ChainRoundTrip(const std::string& chain, const std::vector<ChainStep>& steps,
                        std::vector<std::string>& faults)
    {
        SCOPED_TRACE(chain);
        HangGuard guard(90);
        guard.Begin(chain + ": opening");
        OpenGarments();
        if (HasFatalFailure())
            return;
        const auto name = [&](std::size_t k) {
            return chain + ", step " + std::to_string(k + 1) + " (" + steps[k].what + ")";
        };
        // begun[k]: as step k began; begun[n]: after the last.
        std::vector<std::string> begun;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            guard.Begin(name(k));
            if (steps[k].select >= 0)
                laymortest::ClickOnBoard(laymor::ClassicLayer().BoardWindow, ItemPixel(steps[k].select));
            begun.push_back(Written());
            {
                StopRun stop(*main->View());
                steps[k].take();
                platform::qt::ClearAnswers();
                EndRun();
            }
            Pump();
            if (HasFatalFailure())
                return;
            ASSERT_FALSE(Written() == begun[k]) << name(k) << " changes the marker";
        }
        begun.push_back(Written());
        for (std::size_t k = steps.size(); k-- > 0;) {
            guard.Begin(name(k) + ", undone");
            if (!Offered(kUndo)) {
                faults.push_back(name(k) + ": no Undo offered");
                return;
            }
            ASSERT_TRUE(Choose({"Marker", "Undo"}));
            if (const std::string undone = Written(); undone != begun[k])
                faults.push_back(name(k) + ": Undo gives another marker, " +
                                 FirstDifference(begun[k], undone));
        }
        if (Offered(kUndo))
            faults.push_back(chain + ": Undo still offered with every step taken back");
        for (std::size_t k = 0; k < steps.size(); ++k) {
            guard.Begin(name(k) + ", redone");
            if (!Offered(kRedo)) {
                faults.push_back(name(k) + ": no Redo offered");
                return;
            }
            ASSERT_TRUE(Choose({"Marker", "Redo"}));
            if (const std::string redone = Written(); redone != begun[k + 1])
                faults.push_back(name(k) + ": Redo gives another marker, " +
                                 FirstDifference(begun[k + 1], redone));
        }
        if (Offered(kRedo))
            faults.push_back(chain + ": Redo still offered with every step done again");
    }

    // Steps for the chains, on the placed item at `index`.
    ChainStep Dragged(int index)
    {
        return {
            "a piece dragged on the board", index, [index] {
                const platform::Point from = ItemPixel(index);
                laymortest::DragOnBoard(laymor::ClassicLayer().BoardWindow, from, {from.x + 6, from.y + 9});
            }};
    }
    ChainStep Chosen(const char* what, int index, std::vector<std::string> menu)
    {
        return {what, index, [this, menu] {
                    // A command that asks before it acts is answered yes.
                    AnswerMessageBox(platform::IDOK);
                    AnswerMessageBox(platform::IDOK);
                    ASSERT_TRUE(Choose(menu));
                }};
    }
    ChainStep Keyed(const char* what, int index, int vk, unsigned flags)
    {
        return {what, index, [this, vk, flags] { ASSERT_TRUE(Key(vk, flags)); }};
    }
    ChainStep Pressed(const char* what, int index, int command)
    {
        return {what, index, [this, command] { ASSERT_TRUE(Press(command)); }};
    }
    // The piece of the placed item taken off the marker, then one step more: dragged from the
    // piece bar to where it lay.
    ChainStep TakenOff(int index)
    {
        return {"a piece taken off", index, [this, index] {
                    const laymor::PlacedItem& it = Marker().Items.items[static_cast<std::size_t>(index)];
                    m_takenOff = laymor::FindPieceIndex(it.piece);
                    m_takenOffAt = {(it.minX + it.maxX) / 2, (it.minY + it.maxY) / 2};
                    ASSERT_TRUE(Choose({"Marker", "Remove Pieces"}));
                }};
    }
    ChainStep PlacedAgain()
    {
        return {"the piece taken off placed again from the piece bar", -1, [this] {
                    ASSERT_TRUE(laymortest::DragFromPieceBar(m_takenOff, m_takenOffAt.x, m_takenOffAt.y));
                }};
    }

private:
    struct Saved {
        std::string by, path, bytes;
    };
    std::string m_path, m_writtenWhole;
    std::vector<Saved> m_saved;
    std::vector<std::string> m_markFaults;
    std::set<std::size_t> m_savedHashes;
    int m_copies = 0;
    int m_takenOff = -1;
    struct {
        double x, y;
    } m_takenOffAt{};
};

// The dialogs confirmed as they stand, where most commands have work: pieces left to
// place and a placed one selected; and on an empty marker.
TEST_F(CommandSweepProgramTest, EveryCommandWithItsDialogsConfirmed)
{
    ConfirmedSweep({State::Short, State::Empty});
}

// The same on the garments marker as it opens, with a placed piece selected.
TEST_F(CommandSweepProgramTest, EveryCommandWithItsDialogsConfirmedOnAPlacedPiece)
{
    ConfirmedSweep({State::Placed});
}

// Chains of varied steps on the garments marker: a drag, a shot, a flip, a half turn, block
// fuses and a block taken apart, the compact arrangement, a piece taken off and placed again,
// a piece fixed and every piece unfixed. Each Undo takes back exactly the step before it, each
// Redo does it again, byte for byte in the marker file.
TEST_F(CommandSweepProgramTest, ChainsOfStepsUndoneOneAtATimeAndRedone)
{
    constexpr int kF5 = 0x74, kFlipLeftRight = 4541;
    const std::vector<std::string> fuse = {"Grouping", "Rectangular Block Fuse"};
    const std::vector<std::string> compact = {"Nesting", "Compact Arrangement"};
    using platform::MK_CONTROL;
    const std::vector<std::pair<std::string, std::vector<ChainStep>>> chains = {
        {"drag, shot, flip, fuse, compact",
         {Dragged(5), Keyed("a shot", 5, kF5, MK_CONTROL), Pressed("a flip", 5, kFlipLeftRight),
          Chosen("a block fuse", 2, fuse), Chosen("the compact arrangement", 0, compact)}},
        {"taken off, placed again, flip, fuse, shot",
         {TakenOff(kPieces - 1), PlacedAgain(), Pressed("a flip", 3, kFlipLeftRight),
          Chosen("a block fuse", 7, fuse), Keyed("a shot", 4, kF5, MK_CONTROL)}},
        {"fuse, drag, fuse, taken off",
         {Chosen("a block fuse", 1, fuse), Dragged(9), Chosen("a block fuse", 12, fuse), TakenOff(6)}},
        {"compact, flip, taken off, placed again, drag",
         {Chosen("the compact arrangement", 0, compact), Pressed("a flip", 8, kFlipLeftRight), TakenOff(2),
          PlacedAgain(), Dragged(4)}},
        {"fuse, ungroup, shot, flip",
         {Chosen("a block fuse", 0, fuse), Chosen("the block taken apart", -1, {"Grouping", "Ungroup"}),
          Keyed("a shot", 3, kF5, MK_CONTROL), Pressed("a flip", 3, kFlipLeftRight)}},
        {"fix, turn, adjust, unfix",
         {Chosen("a piece fixed on the marker", 2, {"Grouping", "Fix on Marker"}),
          Pressed("a half turn", 4, 4542), Pressed("a piece adjusted left", 6, 4539),
          Chosen("every piece unfixed", -1, {"Grouping", "Unfix All"})}},
        {"taken off, fuse, placed again, compact",
         {TakenOff(4), Chosen("a block fuse", 6, fuse), PlacedAgain(),
          Chosen("the compact arrangement", 1, compact)}},
    };
    std::vector<std::string> faults;
    for (const auto& [chain, steps] : chains) {
        ChainRoundTrip(chain, steps, faults);
        if (HasFatalFailure())
            return;
    }
    ExpectNoFaults(faults, "steps not given back one at a time by Undo and Redo");
}

TEST_F(CommandSweepProgramTest, EveryCommandOnTheGarmentsMarkerAndOnAnEmptyOne)
{
    for (State s : {State::Placed, State::Short, State::Empty}) {
        Sweep(s);
        if (HasFatalFailure())
            return;
    }
    ExpectSavedMarkersReopen();
    ExpectNothingMarked();
}

// Each tool of the board started on the garments marker as it opens, given a first click on
// a placed piece and abandoned with Escape: where that leaves the marker file as it was, the
// marker is not marked changed and Undo is as it was.
TEST_F(CommandSweepProgramTest, EveryToolAbandonedWithEscapeAfterAFirstClick)
{
    Sweep(State::Placed, false, nullptr, true);
    ExpectNothingMarked();
}

}  // namespace
