// Undo and Redo of the marker in the running program, judged by the marker saved after each:
// one Undo takes back one command and Redo puts it back, and Undo and Redo are offered only
// where they have a step to take.
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "laymor/dialogs/PlacedPieceDialogs.h"
#include "laymor/dialogs/RectangularPieces.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PieceBarMouse.h"
#include "platform/keys.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/CommandSweep.h"

namespace {

using laymor::Marker;

constexpr int kLeft = 0x25, kF2 = 0x71, kF3 = 0x72, kF5 = 0x74, kF10 = 0x79, kF11 = 0x7A;
constexpr unsigned kCtrlAlt = unsigned(platform::MK_CONTROL) | unsigned(platform::MK_ALT);

class UndoStepsProgramTest : public laymortest::StartedProgramTest {
protected:
    static constexpr int kPieces = 18;

    // File > Open Marker file of a fresh copy of the garments marker (the marker before it
    // not saved).
    void OpenGarments()
    {
        if (Marker().MarkerModified && Marker().Pieces.count > 0)
            AnswerMessageBox(platform::IDNO);
        AnswerFileDialog(CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp"));
        ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
        ASSERT_EQ(Marker().Items.count, kPieces);
    }
    // File > Save As to a file of its own (a marker short of its order confirmed as it is);
    // the file's bytes but for the lines of its path and date. The names are of one length:
    // the file holds places within itself.
    std::string Saved()
    {
        const std::string path = env.Path("saved" + std::to_string(1000 + ++saves) + ".dsp");
        if (Marker().Items.count < kPieces || shortOrder)
            AnswerMessageBox(platform::IDOK);
        AnswerFileDialog(path);
        EXPECT_TRUE(Choose({"File", "Save As..."}));
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in.good()) << path;
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (const char* line : {"\r\n!  ", "\r\n-T  "})
            if (const std::size_t at = bytes.find(line); at != std::string::npos)
                bytes.erase(at, bytes.find("\r\n", at + 2) - at);
        return bytes;
    }
    // The middle of a placed item, as the board shows it.
    static platform::Point ItemPixel(int index)
    {
        const laymor::PlacedItem& it = *laymor::ItemAt(index);
        return laymortest::BoardPixel((it.minX + it.maxX) / 2, (it.minY + it.maxY) / 2);
    }
    static void ClickOnBoard(platform::Point p)
    {
        laymortest::ClickOnBoard(laymor::ClassicLayer().BoardWindow, p);
    }
    // A small rubber band drawn on the marker beside every placed piece: none is selected.
    static void SelectNoPiece()
    {
        const laymor::MarkerState& m = Marker();
        for (double x = 10; x < m.MarkerLength - 10; x += 1)
            for (double y = 10; y < m.MarkerWidth - 10; y += 1) {
                bool free = true;
                for (int i = 0; i < m.Items.count && free; ++i) {
                    const laymor::PlacedItem& it = *laymor::ItemAt(i);
                    free = x < it.minX - 2 || x > it.maxX + 2 || y < it.minY - 2 || y > it.maxY + 2;
                }
                if (free) {
                    const platform::Point p = laymortest::BoardPixel(x, y);
                    laymortest::DragOnBoard(laymor::ClassicLayer().BoardWindow, p, {p.x + 3, p.y + 3});
                    for (int i = 0; i < m.Items.count; ++i)
                        EXPECT_FALSE(laymor::ItemAt(i)->flags & laymor::ItemSelected) << i;
                    return;
                }
            }
        ADD_FAILURE() << "no place beside the pieces";
    }
    // Marker > Remove Pieces of the item clicked on: a step of its own.
    void RemoveItem(int index)
    {
        ClickOnBoard(ItemPixel(index));
        ASSERT_TRUE(Choose({"Marker", "Remove Pieces"}));
        ASSERT_EQ(Marker().Items.count, kPieces - 1);
    }
    // The Piece bar's Flip Left/Right of the item clicked on: a step that leaves every piece
    // placed.
    void FlipItem(int index)
    {
        ClickOnBoard(ItemPixel(index));
        const laymor::PlacementTransform before = laymor::ItemAt(index)->transform;
        ASSERT_TRUE(Press(kFlipLeftRight));
        const laymor::PlacementTransform after = laymor::ItemAt(index)->transform;
        ASSERT_TRUE(after.flipped != before.flipped || after.angle != before.angle);
    }
    static constexpr int kFlipLeftRight = 4541;
    bool Offered(int command)
    {
        main->UpdateCommandUI();
        return main->QueryCommand(command).enabled;
    }
    bool UndoOffered() { return Offered(5144); }
    bool RedoOffered() { return Offered(5218); }

    // Commands in a state where they change no placed piece: refused, their dialog
    // cancelled, nothing to act on.
    struct NoStepCase {
        const char* what;
        int select;  // the item clicked on before the command, or -1: none selected
        std::function<bool()> run;
    };
    std::vector<NoStepCase> NoStepCases()
    {
        using Run = std::function<bool()>;
        using Texts = std::vector<std::string>;
        const auto choose = [this](Texts texts) { return Run([this, texts] { return Choose(texts); }); };
        const auto cancelled = [this](Texts texts) {
            return Run([this, texts] {
                AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
                return Choose(texts);
            });
        };
        return {
            {"Remove Pieces, none selected", -1, choose({"Marker", "Remove Pieces"})},
            {"Place One Bundle placing nothing", 0, choose({"Piece", "Place One Bundle"})},
            {"Place Folded Left placing nothing", 0, choose({"Piece", "Place Folded Left"})},
            {"Rotate cancelled", 0, cancelled({"Piece", "Rotate..."})},
            {"Substitute cancelled", 0, cancelled({"Marker", "Substitute..."})},
            {"AutoNesting to Separate Blocks cancelled", 0,
             cancelled({"Nesting", "AutoNesting to Separate Blocks..."})},
            {"Duplicate Marker of a complete marker", 0,
             [this] {
                 AnswerMessageBox(platform::IDOK);
                 return Choose({"Nesting", "Duplicate Marker"});
             }},
            // The Piece bar and the keys that move, flip or turn the selection.
            {"Adjust Left, none selected", -1, [this] { return Press(4539); }},
            {"Adjust Down of a piece that cannot move down", 0, [this] { return Press(4538); }},
            {"Flip Left/Right, none selected", -1, [this] { return Press(kFlipLeftRight); }},
            {"Rotate 90 Deg, none selected", -1, [this] { return Press(5006); }},
            {"Rotate 180 Deg, none selected", -1, [this] { return Press(4542); }},
            {"Ctrl+F2 flip, none selected", -1, [this] { return Key(kF2, platform::MK_CONTROL); }},
            {"Ctrl+F3 turn, none selected", -1, [this] { return Key(kF3, platform::MK_CONTROL); }},
            {"Ctrl+F5 shot, none selected", -1, [this] { return Key(kF5, platform::MK_CONTROL); }},
            {"Ctrl+F10 diagonal shot, none selected", -1, [this] { return Key(kF10, platform::MK_CONTROL); }},
            {"Shift+Ctrl+Left align and shoot, none selected", -1,
             [this] { return Key(kLeft, platform::MK_SHIFT | platform::MK_CONTROL); }},
            // The mouse.
            {"a piece dragged from the piece bar with every piece placed", -1,
             [] {
                 const laymor::MarkerState& m = Marker();
                 return laymortest::DragFromPieceBar(0, m.MarkerLength - 5, m.MarkerWidth / 2);
             }},
            {"the lever clicked on a piece that may neither turn nor flip", 0,
             [this] {
                 AnswerMessageBox(platform::IDOK);
                 laymortest::RightClickOnBoard(laymor::ClassicLayer().BoardWindow, ItemPixel(0));
                 return true;
             }},
        };
    }

    int saves = 0;
    bool shortOrder = false;  // pieces left to place beside the garments'
};

TEST_F(UndoStepsProgramTest, UndoAndRedoAreOfferedWhileTheyHaveAStepToTake)
{
    OpenGarments();
    const std::string opened = Saved();
    EXPECT_FALSE(UndoOffered());
    EXPECT_FALSE(RedoOffered());
    RemoveItem(3);
    const std::string removed = Saved();
    ASSERT_FALSE(removed == opened);
    EXPECT_TRUE(UndoOffered());
    EXPECT_FALSE(RedoOffered());

    ASSERT_TRUE(Choose({"Marker", "Undo"}));
    EXPECT_TRUE(Saved() == opened);
    // The one step is taken back: no second Undo is offered to do nothing.
    EXPECT_FALSE(UndoOffered());
    EXPECT_FALSE(Choose({"Marker", "Undo"}));
    EXPECT_TRUE(RedoOffered());

    ASSERT_TRUE(Choose({"Marker", "Redo"}));
    EXPECT_TRUE(Saved() == removed);
    EXPECT_FALSE(RedoOffered());
    EXPECT_TRUE(UndoOffered());
}

// Commands in a state where they change no placed piece (refused, their dialog cancelled,
// nothing to act on) leave no step: where an Undo has taken every step back Undo stays
// greyed, and after a step one Undo takes that step back.
TEST_F(UndoStepsProgramTest, ACommandThatChangesNoPlacedPieceIsNoStep)
{
    for (const NoStepCase& c : NoStepCases()) {
        SCOPED_TRACE(c.what);
        OpenGarments();
        const std::string opened = Saved();
        const platform::Point selected = c.select >= 0 ? ItemPixel(c.select) : platform::Point{};
        const auto select = [&] {
            if (c.select >= 0)
                ClickOnBoard(selected);
            else
                SelectNoPiece();
        };
        FlipItem(11);
        ASSERT_TRUE(Choose({"Marker", "Undo"}));
        select();
        EXPECT_TRUE(c.run());
        EXPECT_TRUE(Saved() == opened) << "no placed piece changed";
        EXPECT_FALSE(UndoOffered());

        FlipItem(11);
        const std::string flipped = Saved();
        select();
        EXPECT_TRUE(c.run());
        EXPECT_TRUE(Saved() == flipped);
        ASSERT_TRUE(Choose({"Marker", "Undo"}));
        EXPECT_TRUE(Saved() == opened) << "one Undo takes back the step before";
    }
}

// After an Undo, a command that changes no placed piece leaves the step undone to be redone:
// Redo puts back the marker as it was before the Undo.
TEST_F(UndoStepsProgramTest, ACommandThatChangesNoPlacedPieceAfterAnUndoKeepsTheRedo)
{
    OpenGarments();
    const std::string opened = Saved();
    FlipItem(11);
    const std::string flipped = Saved();
    ASSERT_TRUE(Choose({"Marker", "Undo"}));
    for (const NoStepCase& c : NoStepCases()) {
        SCOPED_TRACE(c.what);
        if (c.select >= 0)
            ClickOnBoard(ItemPixel(c.select));
        else
            SelectNoPiece();
        EXPECT_TRUE(c.run());
        EXPECT_TRUE(Saved() == opened) << "no placed piece changed";
        EXPECT_TRUE(RedoOffered());
        if (Choose({"Marker", "Redo"}))
            EXPECT_TRUE(Saved() == flipped) << "the marker before the Undo";
        else
            FlipItem(11);  // the next case after the same steps
        ASSERT_TRUE(Choose({"Marker", "Undo"}));
    }
}

// Commands that change a placed piece's settings or group are one step each: Undo takes back
// that command alone (not the step before with it), Redo puts it back.
TEST_F(UndoStepsProgramTest, AChangeOfAPlacedPieceIsOneStep)
{
    const struct {
        const char* what;
        std::function<bool()> run;  // on item 0, selected
    } cases[] = {
        {"Piece Parameters, Stop before marked",
         [this] {
             AnswerDialog([](platform::Dialog& d) {
                 d.CheckDlgButton(laymor::IdcPlacedStopBeforeMarked, platform::BST_CHECKED);
                 d.SendCommand(platform::IDOK);
             });
             return Choose({"Marker", "Piece Parameters..."});
         }},
        {"Ctrl+Alt+W stop mark", [this] { return Key('W', kCtrlAlt); }},
        {"Fix on Marker",
         [this] {
             return Choose({"Grouping", "Fix on Marker"});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenGarments();
        const std::string opened = Saved();
        const platform::Point item = ItemPixel(0);
        FlipItem(11);
        const std::string flipped = Saved();
        ClickOnBoard(item);
        EXPECT_TRUE(c.run());
        const std::string changed = Saved();
        ASSERT_FALSE(changed == flipped) << "the command changes the marker";

        ASSERT_TRUE(Choose({"Marker", "Undo"}));
        EXPECT_TRUE(Saved() == flipped) << "the command alone taken back";
        EXPECT_TRUE(Choose({"Marker", "Redo"}));
        EXPECT_TRUE(Saved() == changed);
        EXPECT_TRUE(Choose({"Marker", "Undo"}));
        EXPECT_TRUE(Choose({"Marker", "Undo"}));
        EXPECT_TRUE(Saved() == opened);
        EXPECT_FALSE(UndoOffered());
    }
}

// Commands that change more than the placed pieces: a block fuse registers its block in the
// block style ("###"), the nesting runs and the compaction classify the pieces they take.
// Undo gives back the marker file as it was before the command, Redo as it was after it.
TEST_F(UndoStepsProgramTest, UndoAndRedoGiveBackWhatACommandChangedBesideThePlacedPieces)
{
    const struct {
        const char* what;
        std::vector<std::string> command;
    } cases[] = {
        {"Rectangular Block Fuse", {"Grouping", "Rectangular Block Fuse"}},
        {"Compact Arrangement", {"Nesting", "Compact Arrangement"}},
        {"Start AutoNesting", {"Nesting", "Start AutoNesting"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenGarments();
        const std::string opened = Saved();
        ClickOnBoard(ItemPixel(0));
        // The run clears the marker after asking, and tells the pieces it left off.
        AnswerMessageBox(platform::IDOK);
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose(c.command));
        ASSERT_TRUE(WaitFor([] { return Marker().NestingBusyState == 0; }, 60));
        platform::qt::ClearAnswers();
        const std::string changed = Saved();
        ASSERT_FALSE(changed == opened) << "the command changes the marker";

        ASSERT_TRUE(Choose({"Marker", "Undo"}));
        EXPECT_TRUE(Saved() == opened);
        EXPECT_FALSE(UndoOffered()) << "one step";
        ASSERT_TRUE(Choose({"Marker", "Redo"}));
        EXPECT_TRUE(Saved() == changed);
    }
}

// After an Undo or a Redo, a piece clicked on and a step taken: one Undo takes that step back,
// the next the step before (none is left after the Undo), with no Undo between them that takes
// back nothing but a click.
TEST_F(UndoStepsProgramTest, AStepAfterAnUndoOrARedoAndAClickIsUndoneWithTheStepsBeforeIt)
{
    OpenGarments();
    const std::string opened = Saved();
    FlipItem(11);
    ASSERT_TRUE(Choose({"Marker", "Undo"}));
    ClickOnBoard(ItemPixel(8));
    ASSERT_TRUE(Press(kFlipLeftRight));
    ASSERT_FALSE(Saved() == opened) << "item 8 flipped";
    ASSERT_TRUE(Choose({"Marker", "Undo"}));
    EXPECT_TRUE(Saved() == opened);
    EXPECT_FALSE(UndoOffered()) << "every step taken back";

    ASSERT_TRUE(Choose({"Marker", "Redo"}));
    ASSERT_FALSE(RedoOffered());
    FlipItem(11);
    ASSERT_TRUE(Choose({"Marker", "Undo"}));
    ASSERT_TRUE(Choose({"Marker", "Undo"}));
    EXPECT_TRUE(Saved() == opened) << "the flip of item 11 and then the one of item 8 taken back";
    EXPECT_FALSE(UndoOffered());
}

// A block fuse makes the block style ("###"); Rectangular Pieces after it (no step) makes a
// style of its own, after that one in the style table. Undoing the fuse takes the block style
// out from among the styles: the marker file is the one Rectangular Pieces gives on the
// marker before the fuse, no block style left without sizes. Redo puts it back in its place.
TEST_F(UndoStepsProgramTest, UndoingABlockFuseTakesItsStyleOutFromBeforeAStyleMadeAfterIt)
{
    const auto addPanel = [this] {
        AnswerDialog([](platform::Dialog& d) {
            for (const char* text : {"Panel", "10", "4", "1"}) {
                d.SetDlgItemText(laymor::IdcRectEditor, text);
                d.SendCommand(laymor::IdcRectNext);
            }
            d.SendCommand(platform::IDOK);
        });
        return Choose({"Piece", "Rectangular Pieces..."});
    };
    OpenGarments();
    const int styles = Marker().Styles.count;
    ASSERT_TRUE(addPanel());
    ASSERT_EQ(Marker().Styles.count, styles + 1);
    shortOrder = true;
    const std::string unfused = Saved();

    shortOrder = false;
    OpenGarments();
    ClickOnBoard(ItemPixel(0));
    ASSERT_TRUE(Choose({"Grouping", "Rectangular Block Fuse"}));
    ASSERT_EQ(Marker().Styles.count, styles + 1) << "the fuse makes the block style";
    ASSERT_TRUE(addPanel());
    ASSERT_EQ(Marker().Styles.count, styles + 2);
    shortOrder = true;
    const std::string fused = Saved();

    using platform::testing::FirstDifference;
    ASSERT_TRUE(Choose({"Marker", "Undo"}));
    EXPECT_EQ(Marker().Styles.count, styles + 1);
    const std::string undone = Saved();
    EXPECT_TRUE(undone == unfused) << "no block style left without sizes: "
                                   << FirstDifference(unfused, undone);
    ASSERT_TRUE(Choose({"Marker", "Redo"}));
    const std::string redone = Saved();
    EXPECT_TRUE(redone == fused) << FirstDifference(fused, redone);
    ASSERT_TRUE(Choose({"Marker", "Undo"}));
    const std::string again = Saved();
    EXPECT_TRUE(again == unfused) << "undone once more: " << FirstDifference(unfused, again);
}

// A shot that moves a piece by less than a pixel of the board (the first piece, with three
// taken off, shot down and left) is a step of its own, and so is the command after it on the
// same selection: one Undo takes back that command alone, the next the shot.
TEST_F(UndoStepsProgramTest, AShotTooShortForTheBoardIsAStepOfItsOwn)
{
    OpenGarments();
    for (int i = 0; i < 3; ++i) {
        ClickOnBoard(ItemPixel(Marker().Items.count - 1));
        ASSERT_TRUE(Choose({"Marker", "Remove Pieces"}));
    }
    const platform::Point first = ItemPixel(0);
    ClickOnBoard(first);
    const std::string before = Saved();
    const laymor::BoardRect rect = laymor::ItemAt(0)->boardRect;
    ASSERT_TRUE(Key(kF11, platform::MK_CONTROL));
    const std::string shot = Saved();
    ASSERT_FALSE(shot == before) << "the shot moves the piece";
    ASSERT_TRUE(laymor::ItemAt(0)->boardRect == rect) << "by less than a pixel";
    // The same piece flipped, still selected.
    ASSERT_TRUE(Press(kFlipLeftRight));
    ASSERT_FALSE(Saved() == shot);
    ASSERT_TRUE(Choose({"Marker", "Undo"}));
    EXPECT_TRUE(Saved() == shot) << "the flip alone taken back";
    ASSERT_TRUE(Choose({"Marker", "Undo"}));
    EXPECT_TRUE(Saved() == before) << "the shot taken back";
}

// A piece dropped with Shift onto another, where no free place near it takes it in any turn
// or flip it may have, stays where it was dropped as it lay: the trials of the other turns
// and flips are taken back (they stayed, the piece left turned or flipped). A drop that
// finds a place is taken back by Undo for the next pair.
TEST_F(UndoStepsProgramTest, AShiftDropThatFindsNoFreePlaceLeavesThePieceAsItLay)
{
    OpenGarments();
    platform::Window* board = laymor::ClassicLayer().BoardWindow;
    using K = platform::MouseEvent;
    int stayed = 0;
    for (int a = 0; a < kPieces && stayed < 3; ++a)
        for (int b = 0; b < kPieces && stayed < 3; ++b) {
            if (a == b)
                continue;
            SCOPED_TRACE("item " + std::to_string(a) + " onto item " + std::to_string(b));
            ClickOnBoard(ItemPixel(a));
            const laymor::PlacedItem& moved = *laymor::ItemAt(a);
            ASSERT_TRUE(moved.flags & laymor::ItemSelected);
            const laymor::PlacementTransform before = moved.transform;
            const platform::Point from = ItemPixel(a), to = ItemPixel(b);
            laymortest::SendBoardMouse(board, K::LDown, from, platform::MK_LBUTTON);
            laymortest::SendBoardMouse(board, K::Move, {(from.x + to.x) / 2, (from.y + to.y) / 2},
                                       platform::MK_LBUTTON);
            laymortest::SendBoardMouse(board, K::Move, to, platform::MK_LBUTTON);
            laymortest::SendBoardMouse(board, K::LUp, to, platform::MK_SHIFT);
            Pump();
            const laymor::PlacedItem& after = *laymor::ItemAt(a);
            if (after.flags & laymor::ItemOverlaps) {
                ++stayed;
                EXPECT_EQ(after.transform.angle, before.angle);
                EXPECT_EQ(after.transform.flipped, before.flipped);
            }
            ASSERT_TRUE(Choose({"Marker", "Undo"}));
        }
    EXPECT_GT(stayed, 0) << "every drop found a free place";
}

}  // namespace
