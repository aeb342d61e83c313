// Undo and Redo of the marker in the running program, judged by the marker saved after each:
// one Undo takes back one command and Redo puts it back, and Undo and Redo are offered only
// where they have a step to take.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/keys.h"

namespace {

using laymor::Marker;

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
    // the file's bytes but for the lines of its path and date.
    std::string Saved()
    {
        const std::string path = env.Path("saved" + std::to_string(++saves) + ".dsp");
        if (Marker().Items.count < kPieces)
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
    // Marker > Remove Pieces of the item clicked on: a step of its own.
    void RemoveItem(int index)
    {
        ClickOnBoard(ItemPixel(index));
        ASSERT_TRUE(Choose({"Marker", "Remove Pieces"}));
        ASSERT_EQ(Marker().Items.count, kPieces - 1);
    }
    bool Offered(int command)
    {
        main->UpdateCommandUI();
        return main->QueryCommand(command).enabled;
    }
    bool UndoOffered() { return Offered(5144); }
    bool RedoOffered() { return Offered(5218); }

    int saves = 0;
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

}  // namespace
