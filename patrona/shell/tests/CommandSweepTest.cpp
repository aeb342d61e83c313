// Every command of the menus and tool bars, and the keys, chosen in turn with a point of a
// piece selected (the state with the most commands enabled) and on an empty design. After
// each the tool is left with Escape and the program settles; the main window must
// still stand, the design must hold together, no command may fail unseen and a dialog
// that was cancelled must leave the design as it was; a second sweep confirms the
// dialogs as they stand. A command that changed the design file and left Undo enabled is
// taken back with Edit > Undo and done again with Edit > Redo: the file saved after each
// must be, byte for byte, the one saved before and after the command.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ToolState.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/GradeGrid.h"
#include "patrona/dialogs/InternalsChangeDlg.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/dialogs/RotateDlg.h"
#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/dialogs/ToolWindows.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/shell/AppCommands.h"
#include "patrona/testing/DesignDigest.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/process.h"
#include "platform/testing/CommandSweep.h"

namespace {

using platform::qt::ShownCommand;

// Left out: they end the program, print on paper or mail the design.
const std::set<int> LeftOut = {
    57665,  // File > Exit
    57607,  // File > Print
    22680,  // File > Print piece tables
    694,    // File > Mail design
};

// Not taken back with Undo, by design.
const std::set<int> NotUndone = {
    EditCmdUndo, EditCmdRedo, EditCmdUndoAlternate, EditCmdRedoAlternate,  // the round trip itself
    8244,  // Settings > Smooth curves: a setting of how every curve is drawn and measured
    735,   // View > Guide through selected points: a guide is a drawing aid of the board
    8255,  // Pieces > Folded piece: a switch of the piece's mark that records no step, chosen
           // again to take it back
};

// Commands whose cancelled dialog is itself a change: File > New with its rectangle piece
// declined is an empty design.
const std::set<int> CancelChanges = {8202};

using platform::testing::CommandFailed;
using platform::testing::StderrCapture;

// What the design must keep whatever a command did: a current piece inside the array,
// every piece with its points and every point finite at every size.
void ExpectDesignHolds()
{
    const CDesignContext& d = Design();
    ASSERT_NE(d.PieceArray, nullptr);
    const int count = d.PieceArray->GetCount(1);
    ASSERT_GE(count, 0);
    EXPECT_GE(GetCurrentPieceIndex(), -1);
    EXPECT_LT(GetCurrentPieceIndex(), count);
    ASSERT_GE(d.SizeCount, 1);
    EXPECT_GE(d.BaseSizeIndex, 0);
    EXPECT_LT(d.BaseSizeIndex, d.SizeCount);
    for (int i = 0; i < count; ++i) {
        Celement* piece = d.PieceArray->GetAt(i);
        ASSERT_NE(piece, nullptr) << i;
        for (Celement* p : {piece, piece->GetLinkedPiece()}) {
            if (!p)
                continue;
            for (int k = 0; k < p->GetPointCount(); ++k) {
                CContourPoint* point = p->GetPointAt(k);
                ASSERT_NE(point, nullptr) << p->GetName() << " point " << k;
                for (int q = 0; q < d.SizeCount; ++q) {
                    double x = 0, y = 0;
                    point->GetXYAtSize(q, &x, &y);
                    ASSERT_TRUE(std::isfinite(x) && std::isfinite(y)) << p->GetName() << " point " << k;
                }
            }
        }
    }
}

enum class State { OnePoint, Empty };

const char* StateName(State s) { return s == State::OnePoint ? "a point selected" : "an empty design"; }

class CommandSweepTest : public ProgramScreenTest {
protected:
    void SetUp() override
    {
        ProgramScreenTest::SetUp();
        // Nothing outside the test starts: no browser, no help viewer, no program from PATH.
        platform::SetShellOpenHandler([](const std::string&) { return true; });
        SetHelpViewer([](int) { return 1; });
        if (const char* path = std::getenv("PATH"))
            m_path = path;
        setenv("PATH", env.Path("no-programs").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_path.c_str(), 1);
        // The sweep judged its message boxes itself: only what closing the program asks counts.
        platform::qt::SetUnattended(true);
        ProgramScreenTest::TearDown();
        platform::SetShellOpenHandler({});
        SetHelpViewer({});
    }

    // A fresh copy of the sample, opened as a person opens it (unsaved changes dropped).
    void OpenFreshSample()
    {
        const std::string path = env.Path("sweep-" + std::to_string(++m_copies) + ".dsn");
        std::filesystem::copy_file(SourceRoot() / "samples" / "designs" / "sample.dsn", path,
                                   std::filesystem::copy_options::overwrite_existing);
        Key(VkEscape);
        if (Design().DocumentModified)
            AnswerMessageBox(platform::IDNO);
        ASSERT_TRUE(Open(path));
        platform::qt::ClearAnswers();
        ASSERT_EQ(Design().PieceArray->GetCount(1), 4);
    }

    void Enter(State s)
    {
        if (s == State::Empty) {
            Key(VkEscape);
            if (Design().DocumentModified)
                AnswerMessageBox(platform::IDNO);
            ASSERT_TRUE(NewEmptyDesign());
            platform::qt::ClearAnswers();
            ASSERT_EQ(Design().PieceArray->GetCount(1), 0);
            return;
        }
        OpenFreshSample();
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_TRUE(Choose({"Grading", "Grade point", "Next grade point"}));
        ASSERT_NE(SelectedPoint(), nullptr);
    }

    // What a command may change without the state being another: the design, the current
    // and the selected pieces and points, the sizes shown.
    static std::vector<std::string> StateKey()
    {
        std::vector<std::string> key = DesignDigest();
        std::string marks = "current " + std::to_string(GetCurrentPieceIndex()) + " shown ";
        for (int q = 0; q < Design().SizeCount; ++q)
            marks += Design().SizeTable[q].IsEnabled() ? '1' : '0';
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
            Celement* piece = Design().PieceArray->GetAt(i);
            marks += piece->IsSelected() ? " s" : " -";
            for (int k = 0; k < piece->GetPointCount(); ++k)
                marks += piece->GetPointAt(k)->IsSelected() ? '1' : '0';
        }
        key.push_back(marks);
        key.push_back(std::to_string(ToolModeState().ToolMode));
        return key;
    }

    // A menu item, a tool-bar button (barId) or a key on the board (vk).
    struct Step {
        int id;
        std::vector<std::string> menu;
        int barId = 0;
        int vk = 0;
        unsigned flags = 0;
        std::string Name() const
        {
            std::string n;
            for (const std::string& m : menu)
                n += (n.empty() ? "" : " > ") + m;
            if (vk)
                n = std::string(flags & platform::MK_CONTROL ? "Ctrl+" : "") +
                    (flags & platform::MK_SHIFT ? "Shift+" : "") + "key " + std::to_string(vk);
            else if (n.empty())
                n = "button";
            return n + " (" + std::to_string(id) + ")";
        }
    };

    // The menus and bars as a person meets them now.
    std::vector<Step> Steps()
    {
        std::vector<Step> steps;
        for (const ShownCommand& c : platform::qt::ShownCommands(*main)) {
            if (LeftOut.count(c.id))
                continue;
            if (c.onBar) {
                int barId = 0;
                for (const auto& bar : main->ToolBars())
                    if (bar.title == c.where)
                        barId = bar.id;
                steps.push_back({c.id, {}, barId});
            } else {
                std::vector<std::string> path = platform::testing::MenuPath(c.where);
                path.push_back(platform::testing::MenuLabel(c.text));
                steps.push_back({c.id, path});
            }
        }
        // The menus' keys and the board's own keys.
        using platform::MK_CONTROL, platform::MK_SHIFT;
        const struct {
            int vk;
            unsigned flags;
            int id;  // the command it stands for, 0: the board's own
        } keys[] = {
            {'N', MK_CONTROL, 8202},
            {'O', MK_CONTROL, 8203},
            {'S', MK_CONTROL, 8204},
            {'Z', MK_CONTROL, 8212},
            {'Y', MK_CONTROL, 8249},
            {'X', MK_CONTROL, 8213},
            {'C', MK_CONTROL, 8214},
            {'V', MK_CONTROL, 8215},
            {VkInsert, MK_CONTROL, 8214},
            {VkInsert, MK_SHIFT, 8215},
            {VkDelete, 0, 8219},
            {VkReturn, 0, 8220},
            {0x70, 0, 57666},  // F1
            {VkF2, 0, 0},
            {VkF3, 0, 0},
            {VkF4, 0, 0},
            {VkF7, 0, 0},
            {VkF9, 0, 0},
            {VkSpace, 0, 0},
            {VkTab, 0, 0},
            {VkTab, MK_SHIFT, 0},
            {VkTab, MK_CONTROL, 0},
            {VkPrior, 0, 0},
            {VkNext, 0, 0},
            {VkLeft, 0, 0},
            {VkUp, 0, 0},
            {VkRight, 0, 0},
            {VkDown, 0, 0},
            {VkEnd, 0, 0},
            {VkHome, 0, 0},
            {VkAdd, 0, 0},
            {VkPlus, 0, 0},
            {VkSubtract, 0, 0},
            {VkMinus, 0, 0},
            {'P', MK_SHIFT, 0},
            {'N', MK_SHIFT, 0},
            {'I', MK_SHIFT, 0},
            {'S', MK_SHIFT, 0},
            {'A', MK_SHIFT, 0},
            {'D', MK_SHIFT, 0},
            {'Z', MK_SHIFT, 0},
            {'U', MK_SHIFT, 0},
            {'V', MK_SHIFT, 0},
            {'H', MK_SHIFT, 0},
        };
        for (const auto& k : keys)
            steps.push_back({k.id, {}, 0, k.vk, k.flags});
        return steps;
    }

    // One command: chosen with every dialog it opens cancelled (or confirmed as it stands,
    // but a file dialog, which a person cannot confirm with no file chosen), then Escape.
    void Run(const Step& step, State state, bool confirm)
    {
        SCOPED_TRACE(std::string(StateName(state)) + ": " + step.Name());
        if (step.barId && !main->IsToolBarVisible(step.barId))
            main->ShowToolBar(step.barId, true);
        const std::vector<std::string> before = DesignDigest();
        const Unrestored unrestored = NowUnrestored();
        const std::string savedBefore = SavedFile();
        const std::pair<const CUndoOp*, int> markBefore = UndoMark();
        const int prompts = platform::qt::UnattendedPrompts();
        int cancelled = 0;
        for (int i = 0; i < 4; ++i)
            AnswerDialog([&cancelled, confirm](platform::Dialog& d) {
                ++cancelled;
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
            if (main->IsWindow())
                Key(VkEscape);
            Pump();
            said = capture.Take();
        }
        ASSERT_TRUE(main->IsWindow());
        EXPECT_FALSE(CommandFailed(said)) << said;
        ExpectDesignHolds();
        if (!confirm && cancelled > 0 && platform::qt::UnattendedPrompts() == prompts &&
            !CancelChanges.count(step.id)) {
            EXPECT_EQ(DesignDigest(), before) << "a cancelled dialog changed the design";
        }
        KeepSaved(std::string(StateName(state)) + ": " + step.Name(), SavedFile());
        if (!NotUndone.count(step.id))
            UndoRoundTrip(step, state, savedBefore, unrestored, markBefore);
    }

    // What a saved design holds that Undo leaves as it is by design: the object id counter
    // (an id once given out is not given again, so no copy on the clipboard or in the redo
    // history meets it on a new object) and the view the board shows with the extent it
    // scrolls over (zoom and scroll are no step).
    struct Unrestored {
        int objectIds = 0;
        std::array<double, 8> view = {};
    };
    static Unrestored NowUnrestored()
    {
        Unrestored now{GetObjectIdCounter()};
        const CDesignRecords& r = DesignRecords();
        std::copy(std::begin(r.WorldWindow), std::end(r.WorldWindow), now.view.begin());
        std::copy(std::begin(r.DocumentExtents), std::end(r.DocumentExtents), now.view.begin() + 4);
        return now;
    }
    static void Put(const Unrestored& u)
    {
        SetObjectIdCounter(u.objectIds);
        CDesignRecords& r = DesignRecords();
        std::copy(u.view.begin(), u.view.begin() + 4, std::begin(r.WorldWindow));
        std::copy(u.view.begin() + 4, u.view.end(), std::begin(r.DocumentExtents));
    }

    // The design as File > Save writes it now (a side copy: the design's own file, its lock
    // and the program's state stay as they are), with what Undo leaves as it is written as
    // it stood in another save.
    std::string SavedFile(const Unrestored& as, const std::string& name = "undo-round-trip.dsn")
    {
        const std::string path = env.Path(name);
        // The copy is no save of the user's: it does not warn of a renamed base size.
        std::string& atOpen = DesignRecords().BaseSizeNameAtOpen;
        const std::string baseAtOpen = atOpen;
        atOpen.clear();
        const Unrestored now = NowUnrestored();
        Put(as);
        EXPECT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 1), 1);
        Put(now);
        atOpen = baseAtOpen;
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::string SavedFile() { return SavedFile(NowUnrestored()); }

    // A design file a step left (`saved`, as SavedFile gives it), when no step before left the
    // same: written again under a name of its own and kept whole, to be opened again once the
    // sweep is done.
    void KeepSaved(const std::string& by, const std::string& saved)
    {
        // File > Save is offered for a design of pieces only.
        if (Design().PieceArray->GetCount(1) == 0)
            return;
        if (!m_savedHashes.insert(std::hash<std::string>{}(saved)).second)
            return;
        const std::string name = "saved-" + std::to_string(m_saved.size()) + ".dsn";
        m_saved.push_back({by, env.Path(name), SavedFile(NowUnrestored(), name), NowUnrestored(),
                           Design().CurveMode, Shown()});
    }

    // What the design shows of both size sets: their names, counts and bases (`names`), and
    // every point and notch (its place and grading) of every piece, its seam partner and its
    // internal contours at every size of each set (`values`).
    struct ShownSets {
        std::vector<std::string> names;
        std::vector<double> values;
    };
    static ShownSets Shown()
    {
        const CDesignContext& d = Design();
        ShownSets shown;
        const auto table = [&](const CSizeRecord* sizes, int count, int base) {
            std::string line = std::to_string(count) + " base " + std::to_string(base) + ":";
            for (int q = 0; q < count; ++q)
                line += std::string(" ") + sizes[q].GetName() + "/" + std::to_string(sizes[q].colour) + "/" +
                        std::to_string(sizes[q].lineStyle) + "/" + std::to_string(sizes[q].value) + "/" +
                        std::to_string(sizes[q].enabled);
            shown.names.push_back(line);
        };
        table(d.SizeTable, d.SizeCount, d.BaseSizeIndex);
        const bool second = d.SecondSizeSetEnabled != 0;
        if (second) {
            table(d.SecondSizeTable, d.SecondSetSizeCount, d.SecondSetBaseIndex);
            shown.names.push_back(d.SizeSetNames[0] + "|" + d.SizeSetNames[1] + "|" +
                                  std::to_string(d.CurrentSizeSet));
        }
        const auto add = [&](double x, double y) {
            shown.values.push_back(x);
            shown.values.push_back(y);
        };
        for (int i = 0; i < d.PieceArray->GetCount(1); ++i)
            for (Ccont* contour : ShownContours(*d.PieceArray->GetAt(i)))
                for (int k = 0; k < contour->GetPointCount(); ++k) {
                    const CContourPoint* point = contour->GetPointAt(k);
                    for (bool set : {false, true}) {
                        if (set && !second)
                            continue;
                        for (int q = 0; q < (set ? d.SecondSetSizeCount : d.SizeCount); ++q) {
                            double x = 0, y = 0;
                            point->GetXYAtSize(q, &x, &y, nullptr, set);
                            add(x, y);
                            for (const Cnotch* notch : point->GetNotches())
                                if (notch) {
                                    const CNotchShape& shape = notch->Shape(set);
                                    add(shape.BaseX.GetAt(q), shape.BaseY.GetAt(q));
                                    add(shape.EndX.GetAt(q), shape.EndY.GetAt(q));
                                    add(ShownGrading(*notch, set, q), 0);
                                }
                        }
                    }
                }
        return shown;
    }
    // A notch's grading at a size of a set, as the notch's window shows it once that set is
    // put first: a second set never filled takes the first set's base-size grading there.
    static int ShownGrading(const Cnotch& notch, bool second, int size)
    {
        if (second && notch.SecondSetPending)
            return notch.FirstSetShape.GetModeAt(Design().BaseSizeIndex);
        return notch.Shape(second).GetModeAt(size);
    }
    // A piece's outline, its seam partner's and its internal contours.
    static std::vector<Ccont*> ShownContours(Celement& piece)
    {
        std::vector<Ccont*> contours = {&piece};
        if (Celement* seam = piece.GetLinkedPiece())
            contours.push_back(seam);
        for (Ccont* inner : InternalContourContainers(piece))
            if (inner)
                contours.push_back(inner);
        return contours;
    }
    // Where the design opened again shows another thing than the one saved, or "".
    static std::string ShownDifference(const ShownSets& saved, const ShownSets& opened)
    {
        for (size_t i = 0; i < saved.names.size() && i < opened.names.size(); ++i)
            if (saved.names[i] != opened.names[i])
                return "the size sets read back as " + opened.names[i] + " for " + saved.names[i];
        if (saved.names != opened.names)
            return "the size sets read back otherwise";
        if (saved.values.size() != opened.values.size())
            return std::to_string(opened.values.size()) + " values read back for " +
                   std::to_string(saved.values.size());
        for (size_t i = 0; i < saved.values.size(); ++i)
            if (std::fabs(saved.values[i] - opened.values[i]) >
                1e-4 * std::max(1.0, std::fabs(saved.values[i])))
                return "value " + std::to_string(i) + " read back as " + std::to_string(opened.values[i]) +
                       " for " + std::to_string(saved.values[i]);
        return "";
    }

    // Where a design file written again after it was read first differs from the one read,
    // or npos. A read gives every object a fresh id in the order it meets them (no copy meets
    // an id of the file's) and counts its ids on from there: a place where both files hold an
    // id (a number from the first id given out up to the larger counter) is no difference.
    static std::size_t DifferenceButIds(const std::string& read, const std::string& written, long low,
                                        long high)
    {
        const auto isId = [&](const std::string& bytes, std::size_t at) {
            const long v = IntAt(bytes, at);
            return v >= low && v <= high;
        };
        const std::size_t common = std::min(read.size(), written.size());
        for (std::size_t at = 0; at < common;) {
            if (read[at] == written[at]) {
                ++at;
                continue;
            }
            std::size_t id = at < 3 ? 0 : at - 3;
            while (id <= at && !(isId(read, id) && isId(written, id)))
                ++id;
            if (id > at)
                return at;
            at = id + 4;
        }
        return read.size() == written.size() ? std::string::npos : common;
    }
    static long IntAt(const std::string& bytes, std::size_t at)
    {
        if (at + 4 > bytes.size())
            return -1;
        std::int32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    }

    // Each design file kept, opened with File > Open and written again with File > Save, must
    // be written as it was; what is not is told as one list, with the step that left it and
    // where the files first differ. The copies were written without the design's picture, so
    // File > Save leaves it out too (the setting Preview/NoBitmap).
    void ExpectSavedDesignsReopen()
    {
        ASSERT_TRUE(platform::WriteProfileInt(platform::kVelmoraIni, "Preview", "NoBitmap", 1));
        std::vector<std::string> faults;
        for (const Saved& saved : m_saved) {
            SCOPED_TRACE(saved.by + ", reopened");
            Key(VkEscape);
            if (Design().DocumentModified)
                AnswerMessageBox(platform::IDNO);
            const int prompts = platform::qt::UnattendedPrompts();
            bool opened = false, resaved = false;
            std::string said;
            {
                StderrCapture capture(env.Path("stderr.txt"));
                if (Design().CurveMode != saved.curveMode)
                    Choose({"Settings", "Smooth curves"});
                opened = Open(saved.path);
                platform::qt::ClearAnswers();
                if (const std::string shown = opened ? ShownDifference(saved.shown, Shown()) : "";
                    !shown.empty())
                    faults.push_back(saved.by + ": opened again, " + shown);
                // The view is the board's: an open fits the file's to the board.
                Put({GetObjectIdCounter(), saved.unrestored.view});
                resaved = opened && Choose({"File", "Save"});
                Pump();
                said = capture.Take();
            }
            if (!opened || !resaved || CommandFailed(said) || platform::qt::UnattendedPrompts() != prompts) {
                faults.push_back(saved.by + (opened ? ": not saved again: " : ": not opened again: ") + said);
                continue;
            }
            std::ifstream in(saved.path, std::ios::binary);
            std::stringstream again;
            again << in.rdbuf();
            if (const std::size_t at =
                    DifferenceButIds(saved.bytes, again.str(), GetStartObjectId(),
                                     std::max(saved.unrestored.objectIds, GetObjectIdCounter()));
                at != std::string::npos)
                faults.push_back(saved.by + ": " +
                                 platform::testing::FirstDifference(saved.bytes, again.str(), at));
        }
        std::string list;
        for (const std::string& fault : faults)
            list += "\n  " + fault;
        EXPECT_TRUE(faults.empty()) << faults.size() << " of " << m_saved.size()
                                    << " saved designs not written again as they were opened:" << list;
    }

    // Where two saved files part, for the failure's line.
    static std::string FirstDifference(const std::string& got, const std::string& want)
    {
        size_t at = 0;
        while (at < got.size() && at < want.size() && got[at] == want[at])
            ++at;
        return "byte " + std::to_string(at) + " of " + std::to_string(got.size()) + " (" +
               std::to_string(want.size()) + " expected)";
    }

    // The undo history's newest entry and length: a command that recorded a step moved them.
    static std::pair<const CUndoOp*, int> UndoMark()
    {
        const CUndoOpStack& stack = GetUndoManager()->GetUndoStack();
        return {stack.Top(), stack.GetSize()};
    }

    // Edit > Undo or Edit > Redo chosen in the menu as it reads now, then Escape.
    void ChooseEdit(int command, const std::string& name)
    {
        std::string said;
        {
            StderrCapture capture(env.Path("stderr.txt"));
            Choose({"Edit", EditItem(command)});
            Key(VkEscape);
            said = capture.Take();
        }
        EXPECT_FALSE(CommandFailed(said)) << name << ": " << EditItem(command) << "\n" << said;
    }

    // A command that changed the saved design and left Undo enabled: Edit > Undo must give
    // back the file saved before it, Edit > Redo the one saved after it. One that changed
    // it without a step of its own would have Undo take back the step before it.
    void UndoRoundTrip(const Step& step, State state, const std::string& savedBefore,
                       const Unrestored& before, std::pair<const CUndoOp*, int> markBefore)
    {
        if (SavedFile(before) == savedBefore || !main->QueryCommand(EditCmdUndo).enabled)
            return;
        const std::string name =
            std::string(StateName(state)) + ": " + step.Name() + ", " + EditItem(EditCmdUndo);
        if (UndoMark() == markBefore) {
            m_undoFaults.push_back(name + ": the design changed and no step was recorded");
            return;
        }
        const Unrestored after = NowUnrestored();
        const std::string savedAfter = SavedFile();
        ChooseEdit(EditCmdUndo, name);
        if (const std::string undone = SavedFile(before); undone != savedBefore) {
            m_undoFaults.push_back(name + ": Undo differs at " + FirstDifference(undone, savedBefore));
            return;
        }
        if (!main->QueryCommand(EditCmdRedo).enabled) {
            m_undoFaults.push_back(name + ": Redo is not enabled after Undo");
            return;
        }
        ChooseEdit(EditCmdRedo, name);
        if (const std::string redone = SavedFile(after); redone != savedAfter)
            m_undoFaults.push_back(name + ": Redo differs at " + FirstDifference(redone, savedAfter));
    }

    // Every command whose Undo or Redo did not give back what the user had, one a line.
    void ExpectUndoGaveBackEverything() const
    {
        std::string list;
        for (const std::string& fault : m_undoFaults)
            list += "\n  " + fault;
        EXPECT_TRUE(m_undoFaults.empty()) << m_undoFaults.size() << " commands:" << list;
    }

    void Sweep(State state, bool confirm = false)
    {
        SCOPED_TRACE(StateName(state));
        Enter(state);
        if (HasFatalFailure())
            return;
        const std::vector<std::string> entered = StateKey();
        const std::vector<Step> steps = Steps();
        for (const Step& step : steps) {
            Run(step, state, confirm);
            if (HasFatalFailure())
                return;
            if (StateKey() != entered) {
                Enter(state);
                if (HasFatalFailure())
                    return;
            }
        }
    }

    // One thing a person does in a chain, named for the failure list.
    struct ChainStep {
        std::string name;
        std::function<void()> act;
    };

    // A chain on a fresh sample, its first piece current and every piece in view: each step
    // done and the design saved after it; then Edit > Undo one at a time, each giving back the
    // file saved before its step, down to the history the chain found; then Edit > Redo all
    // the way, each giving the file saved after its step. With a branch, then the last two
    // steps undone and the branch done in their place: Redo has nothing left, and Undo takes
    // back the branch and every step before it. The first fault goes on the failure list.
    void RunChain(const std::string& chain, const std::vector<ChainStep>& steps,
                  const ChainStep* branch = nullptr)
    {
        SCOPED_TRACE(chain);
        const int fatalBefore = FatalFailures();
        OpenFreshSample();
        if (FatalFailures() > fatalBefore)
            return;
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        const std::pair<const CUndoOp*, int> markBefore = UndoMark();
        std::vector<std::string> names;
        std::vector<Unrestored> unrestored = {NowUnrestored()};
        std::vector<std::string> saved = {SavedFile()};
        // One step done and saved after; false when it failed.
        const auto act = [&](const ChainStep& step) {
            SCOPED_TRACE(step.name);
            std::string said;
            {
                StderrCapture capture(env.Path("stderr.txt"));
                step.act();
                platform::qt::ClearAnswers();
                if (main->IsWindow())
                    Key(VkEscape);
                Pump();
                said = capture.Take();
            }
            EXPECT_FALSE(CommandFailed(said)) << said;
            ExpectDesignHolds();
            if (FatalFailures() > fatalBefore)
                return false;
            names.push_back(step.name);
            unrestored.push_back(NowUnrestored());
            saved.push_back(SavedFile());
            KeepSaved(chain + ": " + step.name, saved.back());
            EXPECT_TRUE(saved.back() != saved[saved.size() - 2]) << "the step changed nothing";
            return saved.back() != saved[saved.size() - 2];
        };
        const std::string name = chain + ": ";
        // Edit > Undo or Redo of step i, judged by the file saved before or after it.
        const auto replay = [&](int command, size_t i) {
            const std::string where = name + (command == EditCmdUndo ? "Undo of " : "Redo of ") + names[i] +
                                      " (" + EditItem(command) + ")";
            if (!main->QueryCommand(command).enabled) {
                m_undoFaults.push_back(where + ": not enabled");
                return false;
            }
            ChooseEdit(command, where);
            const size_t state = command == EditCmdUndo ? i : i + 1;
            if (const std::string now = SavedFile(unrestored[state]); now != saved[state]) {
                m_undoFaults.push_back(where + ": differs at " + FirstDifference(now, saved[state]));
                return false;
            }
            return true;
        };
        const auto undoAll = [&] {
            for (size_t i = names.size(); i-- > 0;)
                if (!replay(EditCmdUndo, i))
                    return false;
            if (UndoMark() != markBefore) {
                m_undoFaults.push_back(name + "Undo took back more or less than the chain's steps");
                return false;
            }
            return true;
        };
        for (const ChainStep& step : steps)
            if (!act(step))
                return;
        if (!undoAll())
            return;
        for (size_t i = 0; i < names.size(); ++i)
            if (!replay(EditCmdRedo, i))
                return;
        if (main->QueryCommand(EditCmdRedo).enabled) {
            m_undoFaults.push_back(name + "Redo is still enabled after the last step");
            return;
        }
        if (!branch || names.size() < 2)
            return;
        for (size_t i = names.size(); i-- > names.size() - 2;)
            if (!replay(EditCmdUndo, i))
                return;
        names.resize(names.size() - 2);
        unrestored.resize(names.size() + 1);
        saved.resize(names.size() + 1);
        if (!act(*branch))
            return;
        if (main->QueryCommand(EditCmdRedo).enabled) {
            m_undoFaults.push_back(name + "Redo is still enabled after " + branch->name);
            return;
        }
        undoAll();
    }

    // The fatal failures of the test so far: a chain that meets one gives up, the next runs.
    static int FatalFailures()
    {
        const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
        int count = 0;
        for (int i = 0; i < result->total_part_count(); ++i)
            count += result->GetTestPartResult(i).fatally_failed() ? 1 : 0;
        return count;
    }

    // The steps the chains are made of, on the current piece.
    ChainStep MovePointStep(int point, double dx, double dy)
    {
        return {"a point dragged with Move point", [this, point, dx, dy] {
                    ASSERT_TRUE(Choose({"Tools", "Move point"}));
                    const Cpoint_type at = BasePosition(*GetCurrentPiece()->GetPointAt(point));
                    Click(at.x, at.y);
                    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
                    Mouse(platform::MouseEvent::Move, at.x + dx / 2, at.y + dy / 2);
                    Click(at.x + dx, at.y + dy);
                }};
    }
    ChainStep MovePieceStep(double dx)
    {
        return {"the piece moved with Move piece", [this, dx] {
                    ASSERT_TRUE(Choose({"Tools", "Pieces", "Move piece"}));
                    const Cpoint_type grip = BasePosition(*GetCurrentPiece()->GetPointAt(1));
                    Click(grip.x, grip.y, platform::MK_CONTROL);
                    Mouse(platform::MouseEvent::Move, grip.x + dx / 2, grip.y, platform::MK_CONTROL);
                    Click(grip.x + dx, grip.y, platform::MK_CONTROL);
                }};
    }
    ChainStep MenuStep(std::vector<std::string> menu)
    {
        return {menu.back(), [this, menu] { ASSERT_TRUE(Choose(menu)); }};
    }
    ChainStep KeyStep(const std::string& name, int vk, unsigned flags)
    {
        return {name, [this, vk, flags] { ASSERT_TRUE(Key(vk, flags)); }};
    }
    ChainStep PutOnBoardStep(const std::string& piece)
    {
        return {piece + " put on the board from the pieces bar", [piece] {
                    Celement* p = PieceNamed(piece);
                    ASSERT_NE(p, nullptr);
                    ASSERT_FALSE(p->IsOnBoard());
                    ClickCell(GetGroupOrdinal(Design().PieceArray->IndexOf(p)));
                    ASSERT_TRUE(p->IsOnBoard());
                }};
    }
    ChainStep CopyPasteStep()
    {
        return {"the piece copied with Ctrl+C and pasted from the Edit menu", [this] {
                    ASSERT_TRUE(Key('C', platform::MK_CONTROL));
                    ASSERT_TRUE(Choose({"Edit", "Paste"}));
                }};
    }
    // Edit > Move points... on the selected point, by (dx, dy) typed and confirmed.
    ChainStep MoveByDialogStep(double dx, double dy)
    {
        return {"Edit > Move points... confirmed", [this, dx, dy] {
                    ASSERT_TRUE(Choose({"Grading", "Grade point", "Next grade point"}));
                    ASSERT_NE(SelectedPoint(), nullptr);
                    AnswerDialog([dx, dy](platform::Dialog& d) {
                        DlgType(d, CRelativePointDlg::OffsetX, std::to_string(dx));
                        DlgType(d, CRelativePointDlg::OffsetY, std::to_string(dy));
                        d.SendCommand(platform::IDOK);
                    });
                    ASSERT_TRUE(Choose({"Edit", "Move points..."}));
                }};
    }
    // A size's grading of the next grade point stepped up with the grading bar's spin button.
    ChainStep GradingSpinStep()
    {
        return {"a grade step spun up in the grading bar", [this] {
                    ShowGradingBar();
                    ASSERT_TRUE(Choose({"Grading", "Grade point", "Next grade point"}));
                    SpinFirstSizeUp();
                }};
    }
    void ShowGradingBar()
    {
        if (!GradeDialogBar() || !GradeDialogBar()->IsWindowVisible()) {
            ASSERT_TRUE(Choose({"View", "Grading bar"}));
        }
    }
    // The x step of the first size other than the base spun up in the grading bar, for the
    // point it shows.
    void SpinFirstSizeUp()
    {
        CgradeDialog* bar = GradeDialogBar();
        ASSERT_TRUE(bar && bar->IsWindowVisible());
        platform::Window* grid = bar->GetDlgItem(gradebar::GridId);
        ASSERT_NE(grid, nullptr);
        const int row = (Design().BaseSizeIndex == 0 ? 1 : 0) + 1;
        ASSERT_TRUE(platform::qt::SpinInCell(*grid, row, gradegrid::XCol - 1, "", 1));
        Pump();
        bar->ApplyGridEdits();
    }
    // The current piece's last internal contour.
    static CspContour& LastInternalContour()
    {
        const std::vector<CspContour*> contours = InternalContoursOf(*GetCurrentPiece());
        EXPECT_FALSE(contours.empty());
        return *contours.back();
    }
    // Tools > Draft inside the current piece, an open line of three corners at these
    // fractions of its box: its internal contour.
    ChainStep DraftInternalContourStep()
    {
        return {"an internal contour drafted with Draft", [this] {
                    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                    GetCurrentPiece()->GetExtents(Design().BaseSizeIndex, x0, y0, x1, y1, 0, 0, 0, 0);
                    const size_t before = InternalContoursOf(*GetCurrentPiece()).size();
                    SwitchOffCoordinateEntry();
                    ASSERT_TRUE(Choose({"Tools", "Draft"}));
                    const double corners[][2] = {{0.25, 0.5}, {0.5, 0.7}, {0.75, 0.5}};
                    for (const auto& c : corners)
                        Click(x0 + (x1 - x0) * c[0], y0 + (y1 - y0) * c[1]);
                    RightDoubleClick(x0 + (x1 - x0) * 0.75, y0 + (y1 - y0) * 0.5);
                    ASSERT_EQ(InternalContoursOf(*GetCurrentPiece()).size(), before + 1);
                }};
    }
    // Tools > Add notch on the last internal contour, between its points 0 and 1 (nearer 0).
    ChainStep InternalNotchStep()
    {
        return {"a notch added on an internal contour with Add notch", [this] {
                    const CspContour& contour = LastInternalContour();
                    const Cpoint_type a = contour.GetPointAtSize(0, Design().BaseSizeIndex),
                                      b = contour.GetPointAtSize(1, Design().BaseSizeIndex);
                    ASSERT_TRUE(Choose({"Tools", "Add notch"}));
                    Click(a.x + (b.x - a.x) * 0.3, a.y + (b.y - a.y) * 0.3);
                    ASSERT_GT(contour.GetPointAt(0)->GetNotches().GetSize(), 0);
                }};
    }
    // Point `point` of the last internal contour picked with the select tool (after a click
    // off every piece, which leaves no notch selected).
    void PickInternalPoint(int point)
    {
        const CspContour& contour = LastInternalContour();
        const Cpoint_type at = contour.GetPointAtSize(point, Design().BaseSizeIndex);
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        GetCurrentPiece()->GetExtents(Design().BaseSizeIndex, x0, y0, x1, y1, 0, 0, 0, 0);
        Click(x1 + (x1 - x0), y0 - (y1 - y0));
        Click(at.x, at.y);
        ASSERT_EQ(contour.GetSelection(), point + 1);
    }
    // A size's grading of a point of the last internal contour spun up in the grading bar.
    ChainStep InternalGradingSpinStep(int point)
    {
        return {"an internal contour's point graded in the grading bar", [this, point] {
                    ShowGradingBar();
                    PickInternalPoint(point);
                    SpinFirstSizeUp();
                }};
    }
    // Edit > Move points... on a point of the last internal contour, by (dx, dy).
    ChainStep InternalMoveByDialogStep(int point, double dx, double dy)
    {
        return {"an internal contour's point moved with Edit > Move points...", [this, point, dx, dy] {
                    PickInternalPoint(point);
                    AnswerDialog([dx, dy](platform::Dialog& d) {
                        DlgType(d, CRelativePointDlg::OffsetX, std::to_string(dx));
                        DlgType(d, CRelativePointDlg::OffsetY, std::to_string(dy));
                        d.SendCommand(platform::IDOK);
                    });
                    ASSERT_TRUE(Choose({"Edit", "Move points..."}));
                }};
    }
    // Tools > Add notch, clicked on an outline point.
    ChainStep NotchStep(int point)
    {
        return {"a notch added with Add notch", [this, point] {
                    ASSERT_TRUE(Choose({"Tools", "Add notch"}));
                    const Cpoint_type at = BasePosition(*GetCurrentPiece()->GetPointAt(point));
                    Click(at.x, at.y);
                }};
    }
    // Tools > Add notch, clicked on the outline between points 1 and 2, nearer 1.
    ChainStep NotchBetweenStep()
    {
        return {"a notch added between two points with Add notch", [this] {
                    const Celement& piece = *GetCurrentPiece();
                    const Cpoint_type a = BasePosition(*piece.GetPointAt(1)),
                                      b = BasePosition(*piece.GetPointAt(2));
                    ASSERT_TRUE(Choose({"Tools", "Add notch"}));
                    Click(a.x + (b.x - a.x) * 0.3, a.y + (b.y - a.y) * 0.3);
                }};
    }
    // Tools > Outline > Add seam all round the current piece, at a width typed.
    ChainStep SeamStep()
    {
        return {"a seam allowance added all round with Add seam", [this] {
                    const Cpoint_type at = BasePosition(*GetCurrentPiece()->GetPointAt(0));
                    ASSERT_TRUE(Choose({"Tools", "Outline", "Add seam"}));
                    Click(at.x, at.y);
                    AnswerDialog([](platform::Dialog& d) {
                        DlgType(d, CSeamCornerDlg::WidthEdit, "1.5");
                        d.SendCommand(platform::IDOK);
                    });
                    Click(at.x, at.y);
                    ASSERT_NE(GetCurrentPiece()->GetSeamPiece(), nullptr);
                }};
    }
    // Tools > Outline > Dart on the segment from the current piece's point `from` (its first)
    // to its next, pointing in towards the piece's middle.
    ChainStep DartStep(int from = 0)
    {
        return {"a dart added with the Dart tool", [this, from] {
                    Celement& piece = *GetCurrentPiece();
                    const Cpoint_type a = BasePosition(*piece.GetPointAt(from)),
                                      b = BasePosition(*piece.GetPointAt(from + 1));
                    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                    piece.GetExtents(Design().BaseSizeIndex, x0, y0, x1, y1, 0, 0, 0, 0);
                    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
                    const double cx = (x0 + x1) / 2 - mx, cy = (y0 + y1) / 2 - my, in = std::hypot(cx, cy);
                    const int points = piece.GetPointCount();
                    AddDartWithTool(a.x + (b.x - a.x) * 0.4, a.y + (b.y - a.y) * 0.4, a.x + (b.x - a.x) * 0.6,
                                    a.y + (b.y - a.y) * 0.6, mx + 5 * cx / in, my + 5 * cy / in, 5.0);
                    ASSERT_GT(GetCurrentPiece()->GetPointCount(), points);
                }};
    }
    // Grading > Notch grading...: every notch of the design given a grading (GradeMode2: kept
    // from the previous grade point), applied and the window closed.
    ChainStep NotchGradingStep()
    {
        return {"the notches' grading set in the notch grading window", [this] {
                    AnswerDialog([](platform::Dialog& d) {
                        CheckGroupRadio(d, ScopeAll);
                        CheckGroupRadio(d, GradeMode2);
                        d.SendCommand(platform::IDOK);
                        d.SendCommand(platform::IDCANCEL);
                    });
                    ASSERT_TRUE(Choose({"Grading", "Notch grading..."}));
                }};
    }
    // The current piece's first dart.
    static Cmatper* FirstDart()
    {
        Celement& piece = *GetCurrentPiece();
        for (int i = 0; i < piece.GetPointCount(); ++i)
            for (CAttachedObject* o = piece.GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                if (auto* dart = dynamic_cast<Cmatper*>(o))
                    return dart;
        return nullptr;
    }
    // The current piece's first dart picked at its point with the select tool (no internal
    // element running through the point) and a size's grading of it spun up in the grading
    // bar.
    ChainStep DartGradingSpinStep()
    {
        return {"a dart's point graded in the grading bar", [this] {
                    ShowGradingBar();
                    Cmatper* dart = FirstDart();
                    ASSERT_NE(dart, nullptr);
                    double x = 0, y = 0;
                    dart->DartPoint().GetXYAtSize(Design().BaseSizeIndex, &x, &y);
                    ASSERT_TRUE(Choose({"Tools", "Select"}));
                    Click(x, y);
                    ASSERT_TRUE(dart->IsSelected());
                    const auto sizes = [dart] {
                        std::vector<double> at;
                        for (int q = 0; q < Design().SizeCount; ++q) {
                            double sx = 0, sy = 0;
                            dart->DartPoint().GetXYAtSize(q, &sx, &sy);
                            at.insert(at.end(), {sx, sy});
                        }
                        return at;
                    };
                    const std::vector<double> before = sizes();
                    SpinFirstSizeUp();
                    EXPECT_NE(sizes(), before) << "the dart's point was graded";
                }};
    }
    // Edit > Delete piece on the current piece, confirmed.
    ChainStep DeletePieceStep()
    {
        return {"the current piece deleted", [this] {
                    const int pieces = Design().PieceArray->GetCount(1);
                    AnswerMessageBox(platform::IDYES);
                    ASSERT_TRUE(Choose({"Edit", "Delete piece"}));
                    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces - 1);
                }};
    }
    // Grading > Sizes...: a size named ML inserted after the base size (row), or the size of
    // a row deleted, the sheet confirmed.
    ChainStep SizesStep(bool insert, int row)
    {
        return {insert ? "a size inserted in the sizes sheet" : "a size deleted in the sizes sheet",
                [this, insert, row] {
                    const int sizes = Design().SizeCount;
                    AnswerDialog([insert, row](platform::Dialog& d) {
                        CSizesPage& page = dynamic_cast<CSizesMasterDlg&>(d).SizesPage();
                        platform::Window& grid = *page.Grid().Control();
                        ASSERT_TRUE(platform::qt::ClickGridCell(grid, row, SizesGridCtrl::NameCol));
                        PressButtonIn(page, insert ? CSizesPage::InsertAfter : CSizesPage::DeleteSize);
                        if (insert) {
                            ASSERT_TRUE(
                                platform::qt::TypeInCell(grid, row + 1, SizesGridCtrl::NameCol, "ML"));
                        }
                        d.SendCommand(platform::IDOK);
                    });
                    AnswerMessageBox(platform::IDYES);
                    ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
                    ASSERT_EQ(Design().SizeCount, sizes + (insert ? 1 : -1));
                }};
    }

    // Grading > Sizes, its size-set page: the second set switched on (named Width and Length),
    // or the first or the second set put first, or (3) the second set switched on and put
    // first in one sheet; the sheet confirmed.
    ChainStep SizeSetStep(int choice)
    {
        static const char* const names[] = {
            "the second size set switched on in the sizes sheet",
            "the first size set put first in the sizes sheet",
            "the second size set put first in the sizes sheet",
            "the second size set switched on and put first in one sizes sheet"};
        return {names[choice], [this, choice] {
                    AnswerDialog([choice](platform::Dialog& d) {
                        auto& sheet = dynamic_cast<CSizesMasterDlg&>(d);
                        ASSERT_TRUE(sheet.SetActivePage(1));
                        CSizesGroupNamesDlg& page = sheet.SetPage();
                        if (choice == 0 || choice == 3) {
                            PressButtonIn(page, CSizesGroupNamesDlg::SecondSetCheck);
                            page.SetDlgItemText(CSizesGroupNamesDlg::SetOneName, "Width");
                            page.SetDlgItemText(CSizesGroupNamesDlg::SetTwoName, "Length");
                        }
                        if (choice != 0)
                            PressButtonIn(page, choice == 1 ? CSizesGroupNamesDlg::SetOneFirstRadio
                                                            : CSizesGroupNamesDlg::SetTwoFirstRadio);
                        d.SendCommand(platform::IDOK);
                    });
                    ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
                    ASSERT_TRUE(Design().SecondSizeSetEnabled);
                    ASSERT_EQ(Design().CurrentSizeSet, choice >= 2 ? 1 : 0);
                }};
    }
    // Rows of what the design shows with each set of `sets` put first in turn (1 the first set,
    // 2 the second) and its first piece current, `rowsOf` adding the set's rows.
    std::vector<std::string> RowsWithEachSetFirst(
        std::initializer_list<int> sets, const std::function<void(int, std::vector<std::string>&)>& rowsOf)
    {
        std::vector<std::string> rows;
        for (const int set : sets) {
            SizeSetStep(set).act();
            Key(VkEscape);
            ClickCell(0);
            rowsOf(set, rows);
        }
        return rows;
    }
    // Grading > Sizes: a size inserted before the base size of the set standing first and
    // one after it, named, the sheet confirmed.
    ChainStep SizesAboutTheBaseStep(const std::string& before, const std::string& after)
    {
        return {"sizes inserted about the base size in the sizes sheet", [this, before, after] {
                    const int sizes = Design().SizeCount;
                    AnswerDialog([before, after](platform::Dialog& d) {
                        CSizesPage& page = dynamic_cast<CSizesMasterDlg&>(d).SizesPage();
                        platform::Window& grid = *page.Grid().Control();
                        const int base = Design().BaseSizeIndex + 1;
                        ASSERT_TRUE(platform::qt::ClickGridCell(grid, base, SizesGridCtrl::NameCol));
                        PressButtonIn(page, CSizesPage::InsertBefore);
                        ASSERT_TRUE(platform::qt::TypeInCell(grid, base, SizesGridCtrl::NameCol, before));
                        ASSERT_TRUE(platform::qt::ClickGridCell(grid, base + 1, SizesGridCtrl::NameCol));
                        PressButtonIn(page, CSizesPage::InsertAfter);
                        ASSERT_TRUE(platform::qt::TypeInCell(grid, base + 2, SizesGridCtrl::NameCol, after));
                        d.SendCommand(platform::IDOK);
                    });
                    AnswerMessageBox(platform::IDYES);
                    ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
                    ASSERT_EQ(Design().SizeCount, sizes + 2);
                }};
    }

    // Pieces > Rotate...: the current piece turned left by an angle typed in the rotate window,
    // the window closed again.
    ChainStep RotateStep(const std::string& degrees)
    {
        return {"the piece turned with the rotate window", [this, degrees] {
                    ASSERT_TRUE(Choose({"Pieces", "Rotate..."}));
                    platform::Dialog* window = ToolWindows().RotateDialog;
                    ASSERT_NE(window, nullptr);
                    window->SetDlgItemText(CRotateDlg::AngleEdit, degrees);
                    PressButtonIn(*window, CRotateDlg::TurnLeftButton);
                    window->SendCommand(platform::IDCANCEL);
                }};
    }

    // Internals > Add button, clicked amid the piece, its place and number taken as they stand.
    ChainStep ButtonStep()
    {
        return {"a button added with Add button", [this] {
                    ASSERT_TRUE(Choose({"Internals", "Add button"}));
                    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                    GetCurrentPiece()->GetExtents(Design().BaseSizeIndex, x0, y0, x1, y1, 0, 0, 0, 0);
                    for (int i = 0; i < 2; ++i)
                        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
                    Click((x0 + x1) / 2, (y0 + y1) / 2);
                }};
    }

private:
    std::string m_path;
    int m_copies = 0;
    std::vector<std::string> m_undoFaults;
    // The design files the steps left, each once: the step, where it was written, its bytes.
    struct Saved {
        std::string by, path, bytes;
        Unrestored unrestored;
        // Settings > Smooth curves, which the summary's measures follow.
        int curveMode = 1;
        ShownSets shown;
    };
    std::vector<Saved> m_saved;
    std::set<std::size_t> m_savedHashes;
};

TEST_F(CommandSweepTest, EveryCommandWithAPointSelectedAndOnAnEmptyDesign)
{
    Start(SamplePath());
    for (State s : {State::OnePoint, State::Empty}) {
        Sweep(s);
        if (HasFatalFailure())
            return;
    }
    ExpectUndoGaveBackEverything();
    ExpectSavedDesignsReopen();
}

// The dialogs confirmed as they stand, where the commands that open one change the design:
// the program holds and Undo and Redo give back what it had.
TEST_F(CommandSweepTest, EveryCommandWithItsDialogsConfirmed)
{
    // A plot confirmed as its dialog stands is written into the current folder: the test's own.
    struct FolderScope {
        std::filesystem::path back = std::filesystem::current_path();
        ~FolderScope() { std::filesystem::current_path(back); }
    } folder;
    std::filesystem::current_path(std::filesystem::path(env.Path("plot")).parent_path());
    Start(SamplePath());
    for (State s : {State::OnePoint, State::Empty}) {
        Sweep(s, true);
        if (HasFatalFailure())
            return;
    }
    ExpectUndoGaveBackEverything();
    ExpectSavedDesignsReopen();
}

// Runs of several steps, a drag on the board among them: Edit > Undo takes back exactly one
// step at a time, whatever came before it, and Edit > Redo does each again; a step done
// after two were undone leaves nothing to redo and is taken back like the others.
TEST_F(CommandSweepTest, ChainsOfStepsAreUndoneOneAtATimeAndRedone)
{
    Start(SamplePath());
    using platform::MK_CONTROL;
    const ChainStep notch = NotchStep(1), flip = MenuStep({"Pieces", "Flip left to right"});
    RunChain("a point dragged", {MovePointStep(2, -2.0, 0.0)});
    RunChain("a piece moved", {MovePieceStep(20.0)});
    RunChain("flip, cut and paste, put on the board, notch",
             {MenuStep({"Pieces", "Flip upside down"}), KeyStep("Ctrl+X", 'X', MK_CONTROL),
              MenuStep({"Edit", "Paste"}), PutOnBoardStep("Back"), NotchStep(1)},
             &flip);
    RunChain("grading, move by dialog, button, flip",
             {GradingSpinStep(), MoveByDialogStep(1.0, 0.5), ButtonStep(),
              MenuStep({"Pieces", "Flip left to right"})});
    RunChain("move, notch, point, grading",
             {MovePieceStep(-15.0), NotchStep(2), MovePointStep(3, 1.0, 1.5), GradingSpinStep()}, &notch);
    RunChain("put on the board, move it, copy and paste",
             {PutOnBoardStep("Sleeve"), MovePieceStep(10.0), CopyPasteStep(), ButtonStep()});
    RunChain("sizes inserted and deleted about a point and a piece moved",
             {SizesStep(true, 2), MovePointStep(2, 1.0, -1.0), SizesStep(false, 1), MovePieceStep(12.0)},
             &notch);
    RunChain("piece deleted, seam, dart, notch",
             {DeletePieceStep(), PutOnBoardStep("Back"), SeamStep(), DartStep(), NotchStep(2),
              MovePointStep(3, -1.0, 0.0)},
             &flip);
    RunChain("seam, sizes, grading, cut",
             {SeamStep(), SizesStep(true, 2), GradingSpinStep(), KeyStep("Ctrl+X", 'X', MK_CONTROL)}, &notch);
    ExpectUndoGaveBackEverything();
    ExpectSavedDesignsReopen();
}

// A design with a second size set, its sizes about the base of each set and points graded in
// both, a seam, a move, a flip, a paste and a notch: each step undone and redone, and each
// design saved on the way written again as it was when it is opened again.
TEST_F(CommandSweepTest, ADesignWithASecondSizeSetIsUndoneRedoneAndOpenedAgain)
{
    Start(SamplePath());
    const ChainStep notch = NotchStep(1);
    RunChain("a second size set graded, moved, flipped, pasted and notched",
             {SeamStep(), SizeSetStep(0), SizeSetStep(2), SizesAboutTheBaseStep("L1", "L3"),
              GradingSpinStep(), SizeSetStep(1), GradingSpinStep(), RotateStep("17.3"), RotateStep("41.7"),
              MovePieceStep(15.0), MenuStep({"Pieces", "Flip left to right"}), CopyPasteStep(), NotchStep(2)},
             &notch);
    RunChain("a piece notched with a second size set of one size, which is then given sizes and graded",
             {SizeSetStep(0), NotchStep(1), SizeSetStep(2), SizesAboutTheBaseStep("L1", "L3"),
              GradingSpinStep(), MovePointStep(2, 1.0, -0.5), MoveByDialogStep(0.5, 0.25), SizeSetStep(1),
              MenuStep({"Pieces", "Flip upside down"}), DartStep(), NotchStep(3)},
             &notch);
    // A button on a piece graded in both sets, the piece turned by angles whose sines no
    // float holds: every size of the button is written as a read of the file rebuilds it.
    RunChain("a button on a piece graded in both sets and turned",
             {SizeSetStep(0), SizeSetStep(2), SizesAboutTheBaseStep("L1", "L3"), GradingSpinStep(),
              ButtonStep(), RotateStep("17.3"), SizeSetStep(1), GradingSpinStep(), RotateStep("41.7")});
    // A dart on a piece graded in both sets, then turned: the dart's point at every size is
    // written as a read of the file rebuilds it, as the outline's are.
    RunChain("a dart on a piece graded in both sets and turned",
             {SizeSetStep(0), SizeSetStep(2), SizesAboutTheBaseStep("L1", "L3"), GradingSpinStep(),
              DartStep(), GradingSpinStep(), GradingSpinStep(), GradingSpinStep(), GradingSpinStep(),
              GradingSpinStep(), RotateStep("17.3"), SizeSetStep(1), GradingSpinStep(), RotateStep("41.7"),
              GradingSpinStep(), RotateStep("13.1"), GradingSpinStep(), RotateStep("29.9")});
    // Notches on an internal contour whose points are graded in both sets by steps no float
    // holds, the piece turned: every size of the notches is written as a read rebuilds it.
    RunChain("notches on an internal contour graded in both sets, the piece turned",
             {DraftInternalContourStep(), InternalGradingSpinStep(1), InternalNotchStep(),
              InternalMoveByDialogStep(1, 1.0 / 3, -1.0 / 3), RotateStep("17.3"), SizeSetStep(0),
              SizeSetStep(2), SizesAboutTheBaseStep("L1", "L3"), InternalGradingSpinStep(1),
              InternalGradingSpinStep(2), SizeSetStep(1), InternalGradingSpinStep(1), RotateStep("41.7"),
              InternalNotchStep()});
    // A dart made on the graded outline and its point graded in the first set with the grading
    // bar (the dart picked with the select tool), the piece turned and moved by lengths no
    // float holds, then graded in the second set too: every size of the dart is written as a
    // read rebuilds it.
    RunChain("a dart graded in the first set, the piece turned and moved",
             {DartStep(1), DartGradingSpinStep(), RotateStep("17.3"), DartGradingSpinStep(),
              MovePieceStep(15.0), SizeSetStep(0), SizeSetStep(2), SizesAboutTheBaseStep("L1", "L3"),
              GradingSpinStep(), DartGradingSpinStep(), SizeSetStep(1), DartGradingSpinStep(),
              RotateStep("41.7")});
    // One OK of the sheet is one step, however many of its controls were used.
    RunChain("the second size set switched on and put first in one sheet, then given sizes and graded",
             {SizeSetStep(3), SizesAboutTheBaseStep("L1", "L3"), GradingSpinStep()}, &notch);
    // A notch added while the second set is off: its second set after Redo is the one it had.
    RunChain("a notch added between two points, then a second size set switched on, put first and graded",
             {NotchBetweenStep(), SizeSetStep(0), SizeSetStep(2), SizesAboutTheBaseStep("L1", "L3"),
              GradingSpinStep()});
    // Notches carried onto the seam piece while the second set is off and while it is on, their
    // grading changed, the second set then put first and graded (the seam piece's steps of the
    // set behind no float holds): every size of the notches is written as a read rebuilds it.
    RunChain("notches carried onto the seam piece with the second size set off and on",
             {SeamStep(), NotchBetweenStep(), NotchGradingStep(), SizeSetStep(0), NotchStep(3),
              MenuStep({"Pieces", "Seam allowance", "Copy notches to seam piece"}), SizeSetStep(2),
              SizesAboutTheBaseStep("L1", "L3"), GradingSpinStep(), SizeSetStep(1), NotchStep(2)});
    ExpectUndoGaveBackEverything();
    ExpectSavedDesignsReopen();
}

// The grading bar shows a point of a design with a second size set, opened again, as it
// showed it before the save: the same sizes and steps, the first set standing first and the
// second.
TEST_F(CommandSweepTest, TheGradingBarShowsBothSetsOfADesignOpenedAgainAsItShowedThem)
{
    Start(SamplePath());
    OpenFreshSample();
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    for (const ChainStep& step : {SizeSetStep(0), SizeSetStep(2), SizesAboutTheBaseStep("L1", "L3"),
                                  GradingSpinStep(), SizeSetStep(1), GradingSpinStep()}) {
        SCOPED_TRACE(step.name);
        step.act();
        platform::qt::ClearAnswers();
        Key(VkEscape);
        ASSERT_FALSE(HasFatalFailure());
    }
    // The bar's rows for each point of the current piece picked with the select tool, with
    // each set first.
    const auto shown = [this] {
        std::vector<std::string> rows =
            RowsWithEachSetFirst({1, 2}, [this](int, std::vector<std::string>& rows) {
                for (int k = 0; k < GetCurrentPiece()->GetPointCount(); ++k) {
                    EXPECT_TRUE(Choose({"Tools", "Select"}));
                    const Cpoint_type at = BasePosition(*GetCurrentPiece()->GetPointAt(k));
                    Click(at.x, at.y);
                    CgradeDialog* bar = GradeDialogBar();
                    platform::Window* grid =
                        bar && bar->IsWindowVisible() ? bar->GetDlgItem(gradebar::GridId) : nullptr;
                    EXPECT_NE(grid, nullptr);
                    rows.push_back("point " + std::to_string(k) + (SelectedPoint() ? " selected" : ""));
                    for (int row = 0; grid && row <= Design().SizeCount; ++row)
                        rows.push_back(grid->GetItemText(row));
                    Key(VkEscape);
                }
            });
        SizeSetStep(1).act();
        return rows;
    };
    const std::vector<std::string> before = shown();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(before.size(), 8u);
    const std::string path = env.Path("second-set.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(shown(), before);
}

// A notch added while the second set is off, undone and redone, the set then switched on, the
// design saved and opened again and the second set put first: the notch keeps its grading
// (the default), as it does without the Undo and Redo, and stands where that gives it.
TEST_F(CommandSweepTest, ANotchRedoneWhileTheSecondSetIsOffIsGradedInThatSetLikeANewOne)
{
    Start(SamplePath());
    OpenFreshSample();
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    NotchBetweenStep().act();
    Key(VkEscape);
    ChooseEdit(EditCmdUndo, "the notch");
    ChooseEdit(EditCmdRedo, "the notch");
    SizeSetStep(0).act();
    ASSERT_FALSE(HasFatalFailure());
    const std::string path = env.Path("notch-redone.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    ClickCell(0);
    SizeSetStep(2).act();
    ASSERT_FALSE(HasFatalFailure());
    const CContourPoint& point = *GetCurrentPiece()->GetPointAt(1);
    ASSERT_EQ(point.GetNotches().GetSize(), 1);
    const CNotchShape& shape = point.GetNotches().GetAt(0)->FirstSetShape;
    for (int q = 0; q < Design().SizeCount; ++q) {
        EXPECT_EQ(shape.GetModeAt(q), GetNotchDefaultGrading()) << "size " << q;
        EXPECT_GT(shape.PointDistance.GetAt(q), 1.0) << "size " << q;
    }
}

// A tool step under way that has changed nothing yet (a point picked, a piece gripped, a
// dart's first click, the first end of a range) is no step of the user's: Edit > Undo (and
// Ctrl+Z) names and takes back the step before it, and Edit > Redo does that again. One that
// has changed the piece already (a fullness end inserted beside the outline) is the step
// Undo names and takes back, the tool back at its start and nothing else changed.
TEST_F(CommandSweepTest, AToolStepThatChangedNothingYetLeavesUndoToTheStepBefore)
{
    Start(SamplePath());
    // Where the click lands: on the piece's point, halfway to the next point of the outline,
    // or inside the piece (at the mean of its points).
    enum class Where { Point, Segment, Inside };
    const struct {
        const char* name;
        std::vector<std::string> tool;
        unsigned flags;
        Where at = Where::Point;
        // The step the first click began and Undo takes back; none when it changed nothing.
        const char* changed = nullptr;
        // A second piece is put on the board first (Join takes two).
        bool twoOnBoard = false;
    } tools[] = {
        {"a point picked with Move point", {"Tools", "Move point"}, 0},
        {"a piece gripped with Move piece", {"Tools", "Pieces", "Move piece"}, platform::MK_CONTROL},
        {"the first click of the Dart tool", {"Tools", "Outline", "Dart"}, 0},
        {"the first end of Add seam", {"Tools", "Outline", "Add seam"}, 0},
        {"the first end of Fullness", {"Tools", "Outline", "Fullness"}, 0},
        {"the first end of Add pleat", {"Tools", "Outline", "Add pleat"}, 0},
        {"the first end of Fold in", {"Tools", "Outline", "Fold in"}, 0},
        {"the first end of Scissors", {"Tools", "Outline", "Scissors"}, 0},
        {"the first end of Add axis tool", {"Tools", "Outline", "Add axis tool"}, 0},
        {"a fullness end inserted on a segment",
         {"Tools", "Outline", "Fullness"},
         0,
         Where::Segment,
         "Fullness"},
        {"a seam end inserted on a segment", {"Tools", "Outline", "Add seam"}, 0, Where::Segment, "Add seam"},
        {"the first click of Draft", {"Tools", "Draft"}, 0},
        {"the first click of Move proportional", {"Tools", "Points", "Move proportional"}, 0},
        {"the first click of Move parallel", {"Tools", "Points", "Move parallel"}, 0},
        {"the first click of Rotate segment", {"Tools", "Points", "Rotate segment"}, 0},
        {"the first click of Trace segments", {"Tools", "Points", "Trace segments"}, 0},
        {"the first click of Fold out", {"Tools", "Outline", "Fold out"}, 0},
        {"the first click of Flip along", {"Tools", "Outline", "Flip along"}, 0},
        {"the first click of Trace pieces", {"Tools", "Pieces", "Trace pieces"}, 0},
        {"the first click of Dimension", {"Tools", "Dimensions", "Dimension"}, 0},
        {"the first click of Horizontal dimension", {"Tools", "Dimensions", "Horizontal dimension"}, 0},
        {"the first click of Vertical dimension", {"Tools", "Dimensions", "Vertical dimension"}, 0},
        {"the first click of Aligned dimension", {"Tools", "Dimensions", "Aligned dimension"}, 0},
        {"the first click of Length along the outline",
         {"Tools", "Dimensions", "Length along the outline"},
         0},
        {"the first click of Grade proportionally", {"Tools", "Grading", "Grade proportionally"}, 0},
        {"the first click of Add line", {"Internals", "Add line"}, 0},
        {"the first click of Add circle", {"Internals", "Add circle"}, 0},
        {"the first click of Add buttons", {"Internals", "Add buttons"}, 0},
        {"the first piece picked with Join", {"Tools", "Pieces", "Join"}, 0, Where::Inside, nullptr, true},
    };
    for (const auto& t : tools)
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (byKey ? ", Ctrl+Z" : ", Edit > Undo"));
            OpenFreshSample();
            if (t.twoOnBoard)
                ClickCell(1);
            ClickCell(0);
            ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
            const Unrestored before = NowUnrestored();
            const std::string unflipped = SavedFile();
            ASSERT_TRUE(Choose({"Pieces", "Flip left to right"}));
            const Unrestored after = NowUnrestored();
            const std::string flipped = SavedFile();
            const Celement& piece = *GetCurrentPiece();
            Cpoint_type at = BasePosition(*piece.GetPointAt(2));
            if (t.at == Where::Segment) {
                const Cpoint_type next = BasePosition(*piece.GetPointAt(3));
                at = Cpoint_type((at.x + next.x) / 2, (at.y + next.y) / 2);
            } else if (t.at == Where::Inside) {
                at = Cpoint_type(0, 0);
                for (int i = 0; i < piece.GetPointCount(); ++i)
                    at = Cpoint_type(at.x + BasePosition(*piece.GetPointAt(i)).x / piece.GetPointCount(),
                                     at.y + BasePosition(*piece.GetPointAt(i)).y / piece.GetPointCount());
            }
            if (!Choose(t.tool)) {
                ADD_FAILURE() << "the tool is not offered";
                continue;
            }
            AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
            Click(at.x, at.y, t.flags);
            Mouse(platform::MouseEvent::Move, at.x + 2, at.y, t.flags);
            platform::qt::ClearAnswers();
            if (ToolModeState().ToolSubState == 0) {
                ADD_FAILURE() << "the tool does not wait for its next click";
                continue;
            }
            const bool changedNothing = SavedFile(after) == flipped;
            if (changedNothing != (t.changed == nullptr)) {
                ADD_FAILURE() << "changed nothing: " << changedNothing << " " << EditItem(EditCmdUndo);
                continue;
            }
            EXPECT_EQ(EditItem(EditCmdUndo),
                      std::string("&Undo ") + (t.changed ? t.changed : "Flip left to right"));
            if (byKey) {
                ASSERT_TRUE(Key('Z', platform::MK_CONTROL));
                Key(VkEscape);
            } else {
                ChooseEdit(EditCmdUndo, t.name);
            }
            EXPECT_EQ(ToolModeState().ToolSubState, 0) << "the tool is back at its start";
            if (t.changed) {
                EXPECT_TRUE(SavedFile(after) == flipped) << "Undo took back the tool's step alone";
                EXPECT_FALSE(main->QueryCommand(EditCmdRedo).enabled) << EditItem(EditCmdRedo);
                continue;
            }
            EXPECT_TRUE(SavedFile(before) == unflipped) << "Undo took back the flip";
            if (!main->QueryCommand(EditCmdRedo).enabled) {
                ADD_FAILURE() << "Redo is not offered after Undo";
                continue;
            }
            ChooseEdit(EditCmdRedo, t.name);
            EXPECT_TRUE(SavedFile(after) == flipped) << "Redo flipped again";
        }
}

// Escape after a tool's first click that changed nothing leaves the design as it was saved:
// nothing to save again, no step recorded.
TEST_F(CommandSweepTest, EscapeAfterAFirstClickThatChangedNothingLeavesTheDesignUnchanged)
{
    Start(SamplePath());
    const std::vector<std::vector<std::string>> tools = {
        {"Tools", "Outline", "Dart"}, {"Tools", "Outline", "Add seam"}, {"Tools", "Outline", "Scissors"}};
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.back());
        OpenFreshSample();
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        ASSERT_TRUE(Key('S', platform::MK_CONTROL));
        platform::qt::ClearAnswers();
        ASSERT_FALSE(Design().DocumentModified) << "saved";
        const std::string saved = SavedFile();
        const std::string undoItem = EditItem(EditCmdUndo), redoItem = EditItem(EditCmdRedo);
        const std::pair<const CUndoOp*, int> mark = UndoMark();
        const Cpoint_type at = BasePosition(*GetCurrentPiece()->GetPointAt(2));
        ASSERT_TRUE(Choose(tool));
        Click(at.x, at.y);
        ASSERT_NE(ToolModeState().ToolSubState, 0);
        ASSERT_TRUE(Key(VkEscape));
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
        EXPECT_TRUE(SavedFile() == saved);
        EXPECT_FALSE(Design().DocumentModified) << "closing would offer to save an unchanged design";
        EXPECT_TRUE(UndoMark() == mark) << "no step was recorded";
        EXPECT_EQ(EditItem(EditCmdUndo), undoItem);
        EXPECT_EQ(EditItem(EditCmdRedo), redoItem);
    }
}

// Notches carried onto the seam piece or given their grading while the second set is off or
// on, the set then switched on: saved and opened again, each set put first shows every notch
// of the piece and its seam piece with the grading, distance and place it showed before the
// save (a notch carried while the set was off showed no grading there, one whose set was
// never filled the default in place of its own).
TEST_F(CommandSweepTest, NotchesShowTheirGradingWithEachSetFirstAfterOpeningAgainAsBefore)
{
    Start(SamplePath());
    const ChainStep copyNotches = MenuStep({"Pieces", "Seam allowance", "Copy notches to seam piece"});
    const struct {
        const char* name;
        std::vector<ChainStep> steps;
    } cases[] = {
        {"carried while the set was off", {SeamStep(), NotchBetweenStep(), SizeSetStep(0)}},
        {"carried while the set was on", {SizeSetStep(0), SeamStep(), NotchBetweenStep(), copyNotches}},
        {"graded while the set was off",
         {NotchBetweenStep(), NotchGradingStep(), SeamStep(), SizeSetStep(0)}},
        {"made on a graded second set and carried",
         {SizeSetStep(0), SizeSetStep(2), SizesAboutTheBaseStep("L1", "L3"), GradingSpinStep(),
          SizeSetStep(1), SeamStep(), NotchBetweenStep()}},
    };
    // Each notch of the first piece and its seam piece with each set put first.
    const auto shown = [this] {
        return RowsWithEachSetFirst({2, 1}, [](int set, std::vector<std::string>& rows) {
            Celement* piece = GetCurrentPiece();
            for (Celement* p : {piece, piece->GetSeamPiece()})
                for (int k = 0; p && k < p->GetPointCount(); ++k)
                    for (const Cnotch* notch : p->GetPointAt(k)->GetNotches()) {
                        std::ostringstream row;
                        row.precision(5);
                        row << "set " << set << (p == piece ? " piece" : " seam") << " point " << k << ":";
                        const CNotchShape& shape = notch->FirstSetShape;
                        for (int q = 0; q < Design().SizeCount; ++q)
                            row << " " << shape.GetModeAt(q) << "/" << shape.PointDistance.GetAt(q) << "/"
                                << shape.BaseX.GetAt(q) << "," << shape.BaseY.GetAt(q);
                        rows.push_back(row.str());
                    }
        });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFreshSample();
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        for (const ChainStep& step : c.steps) {
            SCOPED_TRACE(step.name);
            step.act();
            platform::qt::ClearAnswers();
            Key(VkEscape);
            ASSERT_FALSE(HasFatalFailure());
        }
        const std::string path = env.Path("notch-grading.dsn");
        ASSERT_TRUE(SaveAs(path));
        const std::vector<std::string> before = shown();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(NewEmptyDesign());
        ASSERT_TRUE(Open(path));
        EXPECT_EQ(shown(), before);
    }
}

}  // namespace
