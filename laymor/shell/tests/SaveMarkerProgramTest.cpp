// Saving from the running program: Save of an untitled marker goes through Save As, and a
// cancelled or failed save says so to whoever asked (closing, New) instead of passing for
// a saved marker.
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/fileio.h"
#include "platform/keys.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymortest::StartedProgramTest;

class SaveMarkerProgramTest : public StartedProgramTest {
protected:
    // A marker of one style with two placed pieces, modified.
    static void BuildMarker()
    {
        laymor::MarkerState& m = laymor::Marker();
        m.MarkerWidth = 150;
        m.MarkerLength = 1000;
        laymortest::AddStyle("Shirt", 1, 1);
        for (int i = 0; i < 2; ++i) {
            laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 50, 40));
            piece->styleIndex = 0;
            piece->sizeIndex = 0;
            laymor::SetField(piece->name, i == 0 ? "Front" : "Back");
            laymor::UpdateItemBounds(laymortest::PlacePiece(piece, 60.0 * i, 0), 0);
        }
        m.MarkerModified = 1;
    }
};

TEST_F(SaveMarkerProgramTest, SavingAnUntitledMarkerAsksForItsNameAndKeepsIt)
{
    BuildMarker();
    main->UpdateCommandUI();
    const std::string path = env.Path("first");
    AnswerFileDialog(path);
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, path + ".dsp");
    EXPECT_TRUE(std::filesystem::is_regular_file(path + ".dsp"));
    EXPECT_EQ(laymor::Marker().MarkerModified, 0);
    EXPECT_EQ(main->GetWindowText(), std::string("first.dsp - ") + laymor::ClassicLayer().AppName);
    // A second Save writes to the same file without asking.
    laymor::Marker().MarkerModified = 1;
    const auto before = std::filesystem::last_write_time(path + ".dsp");
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    EXPECT_EQ(laymor::Marker().MarkerModified, 0);
    EXPECT_GE(std::filesystem::last_write_time(path + ".dsp"), before);
}

TEST_F(SaveMarkerProgramTest, ACancelledSaveIsNoSaveAndNewKeepsTheMarker)
{
    BuildMarker();
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_FALSE(laymor::SaveMarker(main));
    EXPECT_EQ(laymor::Marker().MarkerModified, 1);
    // File New: Yes to saving the changes, then the Save As cancelled: the marker stays.
    AnswerMessageBox(platform::IDYES);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"File", "New"}));
    EXPECT_EQ(laymor::Marker().Items.count, 2);
    EXPECT_EQ(laymor::Marker().MarkerModified, 1);
}

TEST_F(SaveMarkerProgramTest, AFailedSaveIsReportedAndTheOldFileStays)
{
    BuildMarker();
    // A folder in the way of the file: nothing can be written there.
    const std::string blocked = env.Path("blocked.dsp");
    std::filesystem::create_directory(blocked);
    laymor::ClassicLayer().CurrentMarkerPath = blocked;
    AnswerMessageBox(platform::IDOK);
    EXPECT_FALSE(laymor::SaveMarker(main));
    EXPECT_EQ(laymor::Marker().MarkerModified, 1);
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    // Closing with Yes to the failed save keeps the program open.
    AnswerMessageBox(platform::IDYES);
    AnswerMessageBox(platform::IDOK);
    EXPECT_FALSE(main->OnClose());
    EXPECT_TRUE(main->IsWindow());
}

// File > Save As to a place where no file can be made says why after the path (the folder
// missing, or a file where a folder should be) and saves nothing: the marker keeps its
// file, unchanged, and stays modified.
TEST_F(SaveMarkerProgramTest, SaveAsWhereNoFileCanBeMadeSaysWhyAndSavesNothing)
{
    BuildMarker();
    const std::string good = env.Path("good.dsp");
    AnswerFileDialog(good);
    ASSERT_TRUE(Choose({"File", "Save As..."}));
    const auto saved = platform::ReadWholeFile(good);
    ASSERT_TRUE(saved);
    env.Write("plain.txt", "x");
    const struct {
        const char* target;
        const char* folder;
    } cases[] = {{"missing/x.dsp", "missing"}, {"plain.txt/x.dsp", "plain.txt"}};
    for (const auto& c : cases) {
        laymor::Marker().MarkerModified = 1;
        AnswerFileDialog(env.Path(c.target));
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose({"File", "Save As..."})) << c.target;
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "File unwritable: " + env.Path(c.target) +
                                                              "\nits folder " + env.Path(c.folder) +
                                                              " does not exist")
            << c.target;
        EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, good) << c.target;
        EXPECT_EQ(laymor::Marker().MarkerModified, 1) << c.target;
    }
    EXPECT_EQ(platform::ReadWholeFile(good), saved);
    EXPECT_EQ(platform::ReadWholeFile(env.Path("plain.txt")), "x");
    EXPECT_FALSE(std::filesystem::exists(env.Path("missing")));
}

// File > Export to CAD/CAM files to a place where the drawing cannot be written says why
// after the file's path and writes nothing; a folder of the drawing's name is never offered
// for replacing.
TEST_F(SaveMarkerProgramTest, ExportWhereNoFileCanBeMadeSaysWhyAndWritesNothing)
{
    BuildMarker();
    std::filesystem::create_directory(env.Path("box.dxf"));
    env.Write("plain.txt", "x");
    const struct {
        const char* target;
        std::string why;
    } cases[] = {{"box", "it is a folder, not a file"},
                 {"missing/x", "its folder " + env.Path("missing") + " does not exist"},
                 {"plain.txt/x", "its folder " + env.Path("plain.txt") + " does not exist"}};
    for (const auto& c : cases) {
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(ExportToCad(env.Path(c.target), "DXF")) << c.target;
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
                  std::string("The export file cannot be written at this place.\n") + env.Path(c.target) +
                      ".dxf: " + c.why)
            << c.target;
    }
    EXPECT_TRUE(std::filesystem::is_directory(env.Path("box.dxf")));
    EXPECT_TRUE(std::filesystem::is_empty(env.Path("box.dxf")));
    EXPECT_EQ(platform::ReadWholeFile(env.Path("plain.txt")), "x");
    EXPECT_FALSE(std::filesystem::exists(env.Path("missing")));
}

// An export over a drawing that runs out of room (here the file-size limit of ulimit -f,
// which the program hears of as a failed write, as of a full disk) says why and leaves the
// drawing there as it was.
TEST_F(SaveMarkerProgramTest, AnExportThatRunsOutOfRoomSaysWhy)
{
    BuildMarker();
    ASSERT_TRUE(ExportToCad(env.Path("drawing"), "DXF"));
    const auto good = platform::ReadWholeFile(env.Path("drawing.dxf"));
    ASSERT_TRUE(good);
    ASSERT_GT(good->size(), 512u);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // as the program's start does
    rlimit kept{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &kept), 0);
    rlimit limit = kept;
    limit.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    AnswerMessageBox(platform::IDYES);  // replace the drawing
    AnswerMessageBox(platform::IDOK);
    const bool chosen = ExportToCad(env.Path("drawing"), "DXF");
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &kept), 0);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(
        platform::qt::AnsweredMessageBoxText(),
        "The export file " + env.Path("drawing.dxf") +
            " could not be written: an existing file was left as it was.\nthe file would be larger than the "
            "file-size limit");
    EXPECT_EQ(platform::ReadWholeFile(env.Path("drawing.dxf")), good) << "the drawing there stays whole";
}

}  // namespace

namespace {

using laymor::CLaymorView;

class LongOperationProgramTest : public laymortest::StartedProgramTest {};

TEST_F(LongOperationProgramTest, TheStopMessageStopsTheRunningOperationOnly)
{
    CLaymorView& view = *main->View();
    // Posted while nothing runs: ignored, it stops no later operation.
    view.PostStopMessage();
    {
        CLaymorView::LongOperation op(view);
        EXPECT_EQ(view.PumpMessages(), 0);
        view.PostStopMessage();
        view.PostStopMessage();
        EXPECT_EQ(view.PumpMessages(), 2);
        EXPECT_EQ(view.PumpMessages(), 0);
    }
}

TEST_F(LongOperationProgramTest, AQuitDuringAnOperationEndsTheOperationThenTheProgram)
{
    CLaymorView& view = *main->View();
    {
        CLaymorView::LongOperation op(view);
        // The window is closed while the operation runs: the pump reports a stop (it used
        // to take the quit and go on), and the program is still there for the operation
        // to end in.
        EXPECT_FALSE(main->OnClose());
        EXPECT_TRUE(main->IsWindow());
        EXPECT_EQ(view.PumpMessages(), 1);
        EXPECT_EQ(view.PumpMessages(), 1) << "every later pump of the operation stops too";
        EXPECT_TRUE(main->IsWindow());
    }
    // The close comes from the event loop once the operation has returned.
    for (int i = 0; i < 200 && main->IsWindow(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Pump();
    }
    EXPECT_FALSE(main->IsWindow());
}

}  // namespace

namespace {

// File > History shows the marker's stored versions (after asking about a modified marker);
// without pieces there is nothing to look back on and the item stays greyed.
TEST_F(SaveMarkerProgramTest, HistoryShowsTheStoredVersionsOfTheMarker)
{
    EXPECT_FALSE(main->QueryCommand(5301).enabled);
    BuildMarker();
    laymor::Marker().MarkerModified = 0;
    main->UpdateCommandUI();
    ASSERT_TRUE(main->QueryCommand(5301).enabled);
    bool shown = false;
    AnswerDialog([&](platform::Dialog& d) {
        shown = true;
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "History..."}));
    EXPECT_TRUE(shown);
    EXPECT_EQ(laymor::Marker().Items.count, 2);
    EXPECT_EQ(laymor::Marker().MarkerModified, 0);
}

}  // namespace
