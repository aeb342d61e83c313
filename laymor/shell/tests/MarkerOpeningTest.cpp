// Opening and merging marker files, the style check, Save As and the job-log question, the
// paths that replace a modified marker, and the saving of full markers (numbered files,
// the repeat count, a failed save, the NST file beside).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/InfoBalloon.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerVersions.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MarkerOpening.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/NestingSaves.h"
#include "laymor/testing/ClassicHostTest.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "resources/utility_res/utility_res.h"

namespace {

using laymor::Marker;
namespace fs = std::filesystem;

class MarkerOpeningTest : public laymortest::ClassicHostTest {
protected:
    void SetUp() override
    {
        ClassicHostTest::SetUp();
        platform::headless::Install();
        platform::WriteProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection, "LOGFile",
                                     env.Path("job.log"));
    }
    // A marker of 300 x 150 with `count` pieces of 20 x 10 of one style, each ordered
    // `quantity` times, placed 30 cm apart along the length.
    static void BuildMarker(int count, int quantity = 1, const char* style = "Shirt")
    {
        laymor::MarkerState& m = Marker();
        m.MarkerLength = 300;
        m.MarkerWidth = 150;
        m.FabricLayers = 1;
        m.NestingWindow = {0, 300, 0, 150, 0};
        const int s = laymortest::AddStyle(style, 1, 1);
        for (int i = 0; i < count; ++i) {
            laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 10));
            piece->styleIndex = s;
            piece->sizeIndex = 0;
            piece->quantity = quantity;
            laymor::SetField(piece->name, ("P" + std::to_string(i)).c_str());
            laymor::UpdateItemBounds(laymortest::PlacePiece(piece, 30.0 * i, 0), 0);
        }
        laymor::CountAllPlacedInstances(0);
    }
    std::string SavedMarker(const std::string& name, int count, int quantity = 1)
    {
        laymor::NewMarker(1);
        BuildMarker(count, quantity);
        const std::string path = env.Path(name);
        EXPECT_TRUE(laymor::SaveMarkerFile(path.c_str()));
        laymor::NewMarker(1);
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static double LowestX(int from)
    {
        double x = 1e9;
        for (int i = from; i < Marker().Items.count; ++i)
            x = std::min<double>(x, Marker().Items.items[static_cast<std::size_t>(i)].minX);
        return x;
    }
    static double LowestY(int from)
    {
        double y = 1e9;
        for (int i = from; i < Marker().Items.count; ++i)
            y = std::min<double>(y, Marker().Items.items[static_cast<std::size_t>(i)].minY);
        return y;
    }
};

TEST_F(MarkerOpeningTest, OpenReplacesAndMergeAddsAfterOrAboveTheMarker)
{
    const std::string a = SavedMarker("a.dsp", 2);
    const std::string b = SavedMarker("b.dsp", 3);
    ASSERT_EQ(laymor::OpenMarkerFile(nullptr, a, 1), 1);
    EXPECT_EQ(Marker().Items.count, 2);
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, a);
    EXPECT_EQ(Marker().MarkerModified, 0);
    // Merged along the length: after the used length (50).
    ASSERT_EQ(laymor::OpenMarkerFile(nullptr, b, 0), 1);
    EXPECT_EQ(Marker().Items.count, 5);
    EXPECT_GE(LowestX(2), 50.0 - 1e-6);
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, a);
    EXPECT_EQ(Marker().MarkerModified, 0);
    // With "MergeVertical": above the used width (10).
    platform::WriteProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection, "MergeVertical", "1");
    ASSERT_EQ(laymor::OpenMarkerFile(nullptr, b, 0), 1);
    EXPECT_EQ(Marker().Items.count, 8);
    EXPECT_GE(LowestY(5), 10.0 - 1e-6);
    EXPECT_LT(LowestX(5), 50.0);
}

TEST_F(MarkerOpeningTest, AFailedMergeKeepsTheMarkerAndAFailedOpenLeavesItEmpty)
{
    const std::string a = SavedMarker("a.dsp", 2);
    const std::string broken = env.Path("broken.dsp");
    std::ofstream(broken, std::ios::binary) << "not a marker";
    ASSERT_EQ(laymor::OpenMarkerFile(nullptr, a, 1), 1);
    EXPECT_EQ(laymor::OpenMarkerFile(nullptr, broken, 0), 0);
    EXPECT_EQ(Marker().Items.count, 2);
    EXPECT_EQ(laymor::OpenMarkerFile(nullptr, broken, 1), 0);
    EXPECT_EQ(Marker().Items.count, 0);
    EXPECT_EQ(Marker().Pieces.count, 0);
    EXPECT_EQ(laymor::OpenMarkerFile(nullptr, "", 1), 0);
}

TEST_F(MarkerOpeningTest, StyleFilesMissingOrChangedAreToldOnceEach)
{
    const std::string style = env.Path("shirt.dsn");
    std::ofstream(style) << "style";
    struct stat info {};
    ASSERT_EQ(::stat(style.c_str(), &info), 0);
    const std::time_t loadedAt = info.st_mtime;
    laymor::NewMarker(1);
    BuildMarker(1);
    const auto setStyle = [&](int index, const std::string& path, std::time_t time) {
        laymor::StyleEntry& s = Marker().Styles.styles[static_cast<std::size_t>(index)];
        laymor::SetField(s.path, path.c_str());
        s.fileTime = static_cast<std::int32_t>(time);
    };
    setStyle(0, style, loadedAt - 30);
    EXPECT_EQ(laymor::StyleFileWarnings(), "");
    setStyle(0, style, loadedAt - 61);
    const std::string changed = laymor::StyleFileWarnings();
    EXPECT_EQ(changed.rfind(style + "\nThe Style file has been modified on ", 0), 0u) << changed;
    // A missing file, twice the same message once; clipboard styles never.
    laymortest::AddStyle("Gone", 1);
    laymortest::AddStyle("Gone again", 1);
    laymortest::AddStyle("Clip", 1);
    laymortest::AddStyle("Star", 1);
    setStyle(0, style, 0);
    setStyle(1, env.Path("gone.dsn"), 0);
    setStyle(2, env.Path("gone.dsn"), 0);
    setStyle(3, "CLP_DSN", 0);
    setStyle(4, "*pieces", 0);
    EXPECT_EQ(laymor::StyleFileWarnings(), env.Path("gone.dsn") + "\nThe Style file was not found");
    setStyle(0, style, loadedAt - 61);
    const std::string both = laymor::StyleFileWarnings();
    EXPECT_EQ(both, changed + "\n\n" + env.Path("gone.dsn") + "\nThe Style file was not found");

    // Opened with the check switched on: the warning (the file keeps the styles in use).
    setStyle(0, style, loadedAt - 120);
    const std::string path = env.Path("checked.dsp");
    ASSERT_TRUE(laymor::SaveMarkerFile(path.c_str()));
    platform::WriteProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection, "DSNcheck", "1");
    ASSERT_EQ(laymor::OpenMarkerFile(nullptr, path, 1), 1);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    const std::string shown = platform::headless::MessageBoxes()[0].text;
    EXPECT_NE(shown.find("has been modified"), std::string::npos) << shown;
}

TEST_F(MarkerOpeningTest, SaveAsTakesTheNameAndLogsOnlyAfterTheWrite)
{
    laymor::NewMarker(1);
    BuildMarker(2);
    laymor::MarkerSettings().JobLogEnabled = 1;
    laymor::ClassicLayer().CurrentMarkerPath = env.Path("old.dsp");
    // A folder in the way: the marker is not written, the name stays, no log line.
    const std::string blocked = env.Path("blocked.dsp");
    fs::create_directory(blocked);
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& f = dynamic_cast<platform::FileDialog&>(d);
        f.UserSelect(blocked);
        f.UserConfirm();
    });
    EXPECT_FALSE(laymor::SaveMarkerAsCommand(nullptr));
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, env.Path("old.dsp"));
    EXPECT_FALSE(fs::exists(env.Path("job.log")));

    // A writable name, Yes to the log question: written, named, logged.
    const std::string target = env.Path("new.dsp");
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& f = dynamic_cast<platform::FileDialog&>(d);
        f.UserSelect(target);
        f.UserConfirm();
    });
    platform::headless::PushMessageBoxAnswer(platform::IDYES);
    ASSERT_TRUE(laymor::SaveMarkerAsCommand(nullptr));
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, target);
    EXPECT_NE(Read(env.Path("job.log")).find("new.dsp"), std::string::npos);
    ASSERT_FALSE(platform::headless::MessageBoxes().empty());
    EXPECT_EQ(platform::headless::MessageBoxes().back().text, "Write reports to LOG file");
}

TEST_F(MarkerOpeningTest, AnIncompleteSolutionIsToldAndCancelSavesNothing)
{
    laymor::NewMarker(1);
    BuildMarker(2, 3);
    // 2 of 6 placed: "Placed only 2 pieces from 6"; Cancel stops.
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    EXPECT_EQ(laymor::AskWriteJobLog(), platform::IDCANCEL);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_NE(platform::headless::MessageBoxes()[0].text.find("Placed only 2 pieces from 6"),
              std::string::npos);
    // During a batch with the job log on: Yes without a question.
    laymor::MarkerSettings().JobLogEnabled = 1;
    laymor::BatchHandOver().BatchRunning = 1;
    EXPECT_EQ(laymor::AskWriteJobLog(), platform::IDYES);
    EXPECT_EQ(platform::headless::MessageBoxes().size(), 1u);
    laymor::BatchHandOver().BatchRunning = 0;
    // A complete marker: no warning; the job log off: no question.
    laymor::MarkerSettings().JobLogEnabled = 0;
    for (int i = 0; i < Marker().Pieces.count; ++i)
        laymor::PieceAt(i)->quantity = 1;
    EXPECT_EQ(laymor::AskWriteJobLog(), platform::IDNO);
    EXPECT_EQ(platform::headless::MessageBoxes().size(), 1u);
}

TEST_F(MarkerOpeningTest, AHistoryOfEverySaveAsksForTheComment)
{
    laymor::NewMarker(1);
    BuildMarker(2);
    laymor::MarkerSettings().JobLogEnabled = 1;
    LoadUtilityRes();  // the comment dialog's template
    CVersionsData* history = laymor::MarkerReadWrite().History();
    ASSERT_NE(history, nullptr);
    history->SetAutomaticSaveVersion(1);
    // Yes to the log, the comment cancelled: no log line.
    platform::headless::PushMessageBoxAnswer(platform::IDYES);
    bool asked = false;
    platform::headless::PushDialogHandler([&asked](platform::Dialog& d) {
        asked = true;
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(laymor::AskWriteJobLog(), platform::IDNO);
    EXPECT_TRUE(asked);
    platform::headless::PushMessageBoxAnswer(platform::IDYES);
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    EXPECT_EQ(laymor::AskWriteJobLog(), platform::IDYES);
}

TEST_F(MarkerOpeningTest, EveryWayThatReplacesAModifiedMarkerAsksFirst)
{
    const std::string a = SavedMarker("a.dsp", 2);
    struct Way {
        const char* name;
        std::function<int()> run;
    };
    const Way ways[] = {
        {"NewMarkerDocument", [] { return laymor::NewMarkerDocument(); }},
        {"OpenMarkerDocument", [&a] { return laymor::OpenMarkerDocument(a); }},
        {"ChooseMarkerToOpen",
         [] {
             std::string chosen;
             return laymor::ChooseMarkerToOpen(&chosen);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        laymor::NewMarker(1);
        BuildMarker(3);
        Marker().MarkerModified = 1;
        const std::size_t asked = platform::headless::MessageBoxes().size();
        platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
        EXPECT_EQ(way.run(), 0);
        ASSERT_EQ(platform::headless::MessageBoxes().size(), asked + 1);
        EXPECT_EQ(platform::headless::MessageBoxes().back().text.rfind("Save current changes: ", 0), 0u);
        EXPECT_EQ(Marker().Items.count, 3);
        EXPECT_EQ(Marker().MarkerModified, 1);
        // No: the marker goes (the dialogs that follow are cancelled).
        platform::headless::PushMessageBoxAnswer(platform::IDNO);
        way.run();
        EXPECT_EQ(Marker().MarkerModified, 0);
    }
}

TEST_F(MarkerOpeningTest, HalfOfEveryQuantityGivesTwoCopiesOfTheMarker)
{
    laymor::NewMarker(1);
    BuildMarker(3, 2);
    int total = 0, surplus = 0, placed = 0;
    laymor::MarkerSettings().SaveOnlyNested = 0;
    EXPECT_EQ(laymor::ComputeSaveRepeat(&total, &surplus, &placed), 2);
    EXPECT_EQ(laymor::PieceAt(0)->quantity, 2);
    laymor::MarkerSettings().SaveOnlyNested = 1;
    EXPECT_EQ(laymor::ComputeSaveRepeat(&total, &surplus, &placed), 2);
    EXPECT_EQ(laymor::PieceAt(0)->quantity, 0);
    EXPECT_EQ(total, 0);
    // One piece short of half: one copy.
    laymor::NewMarker(1);
    BuildMarker(3, 2);
    laymor::PieceAt(1)->quantity = 1;
    EXPECT_EQ(laymor::CountSaveRepeat(), 1);
}

TEST_F(MarkerOpeningTest, OneCopyEachGoesToShirt1ThenShirt2)
{
    // Two pieces placed once, one of them ordered twice: one copy, then the last piece.
    laymor::NewMarker(1);
    BuildMarker(2, 1);
    laymor::PieceAt(0)->quantity = 2;
    laymor::PieceAt(1)->quantity = 1;
    laymor::ClassicLayer().CurrentMarkerPath = env.Path("shirt.dsp");
    laymor::MarkerSettings().AutoSaveFullMarkers = 1;
    laymor::CountAllPlacedInstances(0);
    ASSERT_EQ(laymor::SaveNesting(nullptr), 0);
    laymor::PlacedItem item;
    item.piece = laymor::PieceAt(0);
    laymor::UpdateItemBounds(laymor::AppendPlacedItem(item), 0);
    laymor::CountAllPlacedInstances(0);
    ASSERT_EQ(laymor::SaveNesting(nullptr), 1);
    EXPECT_TRUE(fs::is_regular_file(env.Path("shirt-1.dsp")));
    EXPECT_TRUE(fs::is_regular_file(env.Path("shirt-2.dsp")));
}

TEST_F(MarkerOpeningTest, AutomaticSavesSkipTheNumbersOfRepeatsAndTheLastOneEndsTheRun)
{
    laymor::NewMarker(1);
    BuildMarker(2, 3);
    laymor::PieceAt(1)->quantity = 2;
    const std::string shirt = env.Path("shirt.dsp");
    laymor::ClassicLayer().CurrentMarkerPath = shirt;
    laymor::MarkerSettings().AutoSaveFullMarkers = 1;
    laymor::MarkerSettings().AutoSaveWithNst = 1;
    laymor::MarkerFile().NumberOfMarkers = 1;
    // One of each placed, 3 and 2 ordered: the marker cut twice, one piece left.
    EXPECT_EQ(laymor::SaveNesting(nullptr), 0);
    EXPECT_TRUE(fs::is_regular_file(env.Path("shirt-1.dsp")));
    EXPECT_TRUE(fs::is_regular_file(env.Path("shirt-1.nst")));
    EXPECT_EQ(Marker().Items.count, 0);
    EXPECT_EQ(laymor::PieceAt(0)->quantity, 1);
    EXPECT_EQ(laymor::PieceAt(1)->quantity, 0);
    EXPECT_EQ(laymor::MarkerFile().NumberOfMarkers, 1);
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, env.Path("shirt-1.dsp"));
    // The last piece placed: the next file (the full edition skips the number of the first
    // file's repeat: shirt-2 stands for its second cut), and the run ends, the marker kept.
    laymor::PlacedItem item;
    item.piece = laymor::PieceAt(0);
    laymor::UpdateItemBounds(laymor::AppendPlacedItem(item), 0);
    laymor::CountAllPlacedInstances(0);
    EXPECT_EQ(laymor::SaveNesting(nullptr), 1);
    EXPECT_TRUE(fs::is_regular_file(env.Path("shirt-3.dsp")));
    EXPECT_FALSE(fs::exists(env.Path("shirt-1-3.dsp")));
    EXPECT_EQ(Marker().Items.count, 1);
    EXPECT_EQ(laymor::PieceAt(0)->quantity, 1);
    EXPECT_EQ(Marker().MarkerModified, 0);

    // The first file records the repeat in its marker count.
    laymor::NewMarker(1);
    ASSERT_EQ(laymor::ReadMarkerFile(env.Path("shirt-1.dsp").c_str(), 0), 1);
    EXPECT_EQ(laymor::MarkerFile().NumberOfMarkers, 2);
    EXPECT_EQ(Marker().Items.count, 2);
}

TEST_F(MarkerOpeningTest, AFailedSaveOfTheNestingChangesNothing)
{
    laymor::NewMarker(1);
    BuildMarker(2, 3);
    laymor::MarkerSettings().AutoSaveFullMarkers = 1;
    laymor::MarkerSettings().JobLogEnabled = 1;
    laymor::MarkerFile().NumberOfMarkers = 1;
    const std::string blocked = env.Path("blocked.dsp");
    fs::create_directory(blocked);
    platform::headless::PushMessageBoxAnswer(platform::IDOK);
    EXPECT_EQ(laymor::SaveNesting(blocked.c_str()), -1);
    EXPECT_EQ(laymor::PieceAt(0)->quantity, 3);
    EXPECT_EQ(laymor::PieceAt(0)->placedCount, 1);
    EXPECT_EQ(laymor::MarkerFile().NumberOfMarkers, 1);
    EXPECT_EQ(Marker().Items.count, 2);
    EXPECT_EQ(Marker().MarkerModified, 1);
    EXPECT_EQ(laymor::MarkerSettings().AutoSaveFullMarkers, 0);
    EXPECT_FALSE(fs::exists(env.Path("job.log")));
    EXPECT_FALSE(fs::exists(env.Path("blocked.nst")));
    ASSERT_FALSE(platform::headless::MessageBoxes().empty());
    EXPECT_EQ(platform::headless::MessageBoxes().back().text.rfind("Failed to Save Marker file", 0), 0u);
    // Nothing placed: nothing saved.
    laymor::NewMarker(1);
    EXPECT_EQ(laymor::SaveNesting(nullptr), -1);
}

TEST_F(MarkerOpeningTest, TheBalloonTellsEdgesSizeAndAreaInTheWorkingUnits)
{
    laymor::NewMarker(1);
    BuildMarker(2);
    laymor::InfoBalloonState& b = laymor::InfoBalloon();
    b.HilightPlacedPieces = 0;
    laymor::ShowInfoBalloon(0);
    EXPECT_EQ(b.InfoBalloonItem, -1);
    b.HilightPlacedPieces = 1;
    laymor::Units().LinearUnit = 1;  // millimetres
    laymor::Units().AreaUnit = 2;    // square centimetres
    laymor::ShowInfoBalloon(1);
    EXPECT_EQ(b.InfoBalloonItem, 1);
    ASSERT_EQ(b.lines.size(), 2u);
    EXPECT_EQ(b.lines[0], "(300.0,0.0) - (500.0,100.0)");
    EXPECT_EQ(b.lines[1], "200.0 * 100.0   [200.00]");
    // The same item keeps its balloon; empty board closes it.
    b.lines.push_back("kept");
    laymor::ShowInfoBalloon(1);
    EXPECT_EQ(b.lines.size(), 3u);
    laymor::ShowInfoBalloon(-1);
    EXPECT_EQ(b.InfoBalloonItem, -1);
    EXPECT_TRUE(b.lines.empty());
    // Folded to the left: the left edge is the marker's.
    Marker().Items.items[1].foldCode = laymor::DirLeft;
    EXPECT_EQ(laymor::InfoBalloonLines(1)[0].rfind("(0.0,", 0), 0u);
}

}  // namespace
