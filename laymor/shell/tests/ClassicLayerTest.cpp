// The classic window layer hosted off-screen: start-up, the view's windows, the marker's
// renewal, the discard question, the batch hand-over and shutdown.
#include "laymor/shell/ClassicLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "laymor/canvas/BoardWindow.h"
#include "laymor/dialogs/NestingDialogs.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/markerfile/MarkerVersions.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/WaitingHookSlots.h"
#include "platform/windowclass.h"
#include "platform/HookSlots.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "resources/laymor_res/laymor_res.h"

using namespace laymor;

namespace {

// A stand-in for laymor_res with other texts (another edition, another language).
void RegisterResources(const char* appName, const char* language)
{
    auto m = std::make_unique<platform::ResourceModule>("laymor_res");
    m->AddString(IDS_APP_NAME, appName);
    m->AddString(IDS_LANGUAGE_CODE, language);
    m->AddString(IDS_NO_GLOBAL_MEMORY, "Insufficient global memory ");
    m->AddString(IDS_SAVE_CHANGES, "Save current changes: %s");
    m->AddString(IDS_UNTITLED, "(Untitled)");
    platform::RegisterResourceModule(std::move(m));
}

class ClassicLayerTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        view.CreateWindowFrom(platform::DialogTemplate{"Laymor", {0, 0, 1200, 800}, {}, false}, nullptr);
    }
    void TearDown() override
    {
        // The slots a test filled name its locals: they go first.
        DisplayHooks() = MarkerDisplayHooks{};
        CloseClassicLayer(nullptr);
        MarkerTest::TearDown();
    }
    // Start-up as the program does it: resources, the layer, the slots, the view's
    // creation and first update.
    void Start()
    {
        LoadLaymorRes();
        ASSERT_EQ(InitClassicLayer(nullptr, nullptr), 1);
        InstallBoardHooks();
        MarkerViewCreated(&view);
        ASSERT_EQ(CreateMarkerWindows(&view), 1);
    }
    void AddModifiedPiece()
    {
        laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10)), 0, 0);
        Marker().MarkerModified = 1;
    }
    platform::Window view;
};

TEST_F(ClassicLayerTest, WithoutTheResourceLibraryTheProgramDoesNotStart)
{
    EXPECT_EQ(InitClassicLayer(nullptr, nullptr), 0);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, "Laymor-res.dll not found");
    EXPECT_EQ(CloseClassicLayer(nullptr), 0);
}

TEST_F(ClassicLayerTest, StartUpCreatesTheViewsWindows)
{
    Start();
    const ClassicLayerState& s = ClassicLayer();
    EXPECT_STREQ(s.AppName, "Laymor");
    EXPECT_EQ(Marker().GarmentEdition, 1);
    EXPECT_EQ(s.ClassicMainWindow, &view);
    for (const char* name : {"board", "parts", "part", "spread_menu"})
        EXPECT_NE(platform::FindWindowClass(name), nullptr) << name;

    struct Child {
        platform::Window* window;
        const char* className;
    } children[] = {{s.BoardWindow, "board"}, {s.PartsWindow, "parts"}, {s.SpreadWindow, "spread_menu"}};
    for (const Child& c : children) {
        ASSERT_NE(c.window, nullptr) << c.className;
        EXPECT_EQ(static_cast<ClassicWindow*>(c.window)->ClassName(), c.className);
        EXPECT_EQ(c.window->GetParent(), &view) << c.className;
        EXPECT_TRUE(c.window->IsWindow()) << c.className;
    }
    EXPECT_EQ(Board().board, s.BoardWindow);
    EXPECT_EQ(platform::GetWindowCursor(*s.PartsWindow), platform::Cursor::Arrow);
    EXPECT_TRUE(s.BoardWindow->IsWindowVisible());
    EXPECT_TRUE(s.PartsWindow->IsWindowVisible());

    // The view's creation: fonts, the piece bar's measures, the batch timer and the
    // start-up command's.
    EXPECT_GT(MarkerFonts().BaseTextHeight, 0);
    EXPECT_TRUE(MarkerFonts().MarkerFontHandle.has_value());
    EXPECT_EQ(s.PieceBarSlotSize, 80);
    EXPECT_EQ(s.PieceBarSlotHeight, 64);
    EXPECT_GE(s.PieceBarSlotCount, 1);
    EXPECT_LE(s.PieceBarSlotCount, 32);
    EXPECT_GT(s.ClassicTextMetrics.lineHeight, 0);
    EXPECT_EQ(platform::headless::RunningTimers(), 2);
    EXPECT_TRUE(s.startUpCommandPosted);
}

TEST_F(ClassicLayerTest, TheReducedEditionHasNoAllSizesWindow)
{
    struct Case {
        const char* appName;
        int edition;
        int children;  // 1: no piece information window; 2 more: no all-sizes window
    } cases[] = {{"Laymor", 1, 3}, {"torvik", 0, 1}, {"TORVIK", 0, 1}};
    for (const Case& c : cases) {
        platform::ResetResourcesForTests();
        RegisterResources(c.appName, "ENG");
        ASSERT_EQ(InitClassicLayer(nullptr, nullptr), 1) << c.appName;
        EXPECT_EQ(Marker().GarmentEdition, c.edition) << c.appName;
        EXPECT_EQ(CreateClassicChildWindows(&view), c.children) << c.appName;
        EXPECT_EQ(ClassicLayer().AllSizesWindow, nullptr);
        CloseClassicLayer(nullptr);
        laymortest::ResetLaymorState();
    }
}

TEST_F(ClassicLayerTest, LanguageFlags)
{
    struct Case {
        const char* code;
        int rightToLeft, wide;
    } cases[] = {{"rus", 0, 1}, {"Heb", 1, 1}, {"ARB", 1, 1}, {"ENG", 0, 0}, {"kor", 0, 1},
                 {"THA", 0, 1}, {"deu", 0, 0}, {"", 0, 0},    {"HEBR", 1, 1}};
    for (const Case& c : cases) {
        platform::ResetResourcesForTests();
        RegisterResources("Laymor", c.code);
        ASSERT_EQ(InitClassicLayer(nullptr, nullptr), 1);
        EXPECT_EQ(ClassicLayer().RightToLeftLanguage, c.rightToLeft) << c.code;
        EXPECT_EQ(ClassicLayer().WideScriptLanguage, c.wide) << c.code;
        EXPECT_EQ(GridLook().withoutBold, c.wide != 0) << c.code << ": the results grid's bold";
        CloseClassicLayer(nullptr);
        laymortest::ResetLaymorState();
    }
}

TEST_F(ClassicLayerTest, ClosingTwiceChangesNothingTheSecondTime)
{
    Start();
    AddModifiedPiece();
    EXPECT_EQ(CloseClassicLayer(nullptr), 1);
    EXPECT_EQ(ClassicLayer().ClassicClosing, 1);
    EXPECT_EQ(Marker().Pieces.count, 0);
    EXPECT_EQ(Marker().Items.count, 0);
    EXPECT_FALSE(MarkerFonts().MarkerFontHandle.has_value());
    EXPECT_EQ(platform::headless::RunningTimers(), 0);
    EXPECT_TRUE(Board().holdTransform);  // the board transform is left alone while closing

    // The marker is refilled after the close: a second close leaves it as it is.
    AddModifiedPiece();
    EXPECT_EQ(CloseClassicLayer(nullptr), 0);
    EXPECT_EQ(Marker().Pieces.count, 1);
    EXPECT_EQ(Marker().MarkerModified, 1);
}

TEST_F(ClassicLayerTest, NewMarkerEmptiesTheMarkerAndReadsTheSettings)
{
    Start();
    int refreshed = 0;
    // The settings are read again for every new marker.
    platform::WriteProfileString(platform::kVelmoraIni, ClassicLayer().AppName, "AutoSave", "1");
    int settingsRead = 0;
    // The piece windows are told to show each new marker afresh.
    auto newMarker = [&](int history) {
        MarkerSettings().AutoSave = 0;
        platform::Changes().Deliver();
        NewMarker(history);
        settingsRead += MarkerSettings().AutoSave;
        const std::vector<platform::Change>& told = platform::Changes().PendingChanges();
        refreshed += std::count(told.begin(), told.end(), platform::Change{kMarkerPieceBarChanged, 1}) > 0;
    };
    AddModifiedPiece();
    AddModifiedPiece();
    Marker().MarkerLength = 500;
    MarkerReadWrite().SetHistory(nullptr);
    newMarker(0);
    EXPECT_EQ(MarkerReadWrite().History(), nullptr);
    newMarker(1);
    EXPECT_NE(MarkerReadWrite().History(), nullptr);
    EXPECT_EQ(Marker().Pieces.count, 0);
    EXPECT_EQ(Marker().Items.count, 0);
    EXPECT_EQ(Marker().MarkerLength, 0);  // the settings' length: none given
    EXPECT_EQ(settingsRead, 2);
    EXPECT_EQ(refreshed, 2);
}

TEST_F(ClassicLayerTest, DiscardingAModifiedMarkerAsksFirst)
{
    Start();
    // Yes saves the marker: an untitled one through the Save As dialog, cancelled here.
    int saveDialogs = 0;
    const std::string saved = env.Path("saved.dsp");
    struct Case {
        int answer;
        std::string path;  // the marker's file; none: untitled
        int result, modifiedAfter, saveDialogsAfter;
        bool written;
    } cases[] = {
        {platform::IDCANCEL, "", 0, 1, 0, false},
        {platform::IDNO, "", 1, 0, 0, false},
        {platform::IDYES, "", 0, 1, 1, false},  // not saved: the marker stays
        {platform::IDYES, saved, 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        AddModifiedPiece();
        ClassicLayer().CurrentMarkerPath = c.path;
        saveDialogs = 0;
        platform::headless::PushMessageBoxAnswer(c.answer);
        if (c.answer == platform::IDYES && c.path.empty())
            platform::headless::PushDialogHandler([&](platform::Dialog& d) {
                ++saveDialogs;
                d.EndDialog(platform::IDCANCEL);
            });
        const std::size_t asked = platform::headless::MessageBoxes().size();
        EXPECT_EQ(ConfirmDiscardMarker(&view), c.result) << c.answer;
        EXPECT_EQ(Marker().MarkerModified, c.modifiedAfter) << c.answer;
        EXPECT_EQ(saveDialogs, c.saveDialogsAfter) << c.answer;
        EXPECT_EQ(std::filesystem::is_regular_file(saved), c.written) << c.answer;
        ASSERT_EQ(platform::headless::MessageBoxes().size(), asked + 1);
        EXPECT_EQ(platform::headless::MessageBoxes().back().text,
                  "Save current changes: " +
                      (c.path.empty() ? std::string("(Untitled)") : std::string("saved.dsp")));
        EXPECT_EQ(platform::headless::MessageBoxes().back().caption, "Laymor");
    }
    // An unmodified marker is not asked about.
    Marker().MarkerModified = 0;
    const std::size_t asked = platform::headless::MessageBoxes().size();
    EXPECT_EQ(ConfirmDiscardMarker(&view), 1);
    EXPECT_EQ(platform::headless::MessageBoxes().size(), asked);
}

TEST_F(ClassicLayerTest, ABatchIsTakenOverOnlyWhenTheMarkerMayGo)
{
    Start();
    // A run reports into its message file, which is made beside the batch.
    const std::string messages = env.Path("Batch.msg");
    auto ran = [&] { return std::filesystem::is_regular_file(messages); };
    const std::string batch = env.Path("order.btf");
    std::ofstream(batch) << "NEST\n";
    platform::WriteProfileString(platform::kVelmoraIni, "Brunic", "Batch", batch);
    AddModifiedPiece();
    auto tick = [&] { MarkerViewTimer(kBatchPollTimer); };

    // A nesting run holds the batch back until the next tick after it.
    Marker().NestingBusyState = 1;
    tick();
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
    Marker().NestingBusyState = 0;

    // Cancel keeps the key and is not asked again for the same path.
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    tick();
    EXPECT_EQ(platform::headless::MessageBoxes().size(), 1u);
    tick();
    tick();
    EXPECT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_FALSE(ran());
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Brunic", "Batch"), batch);

    // Another batch handed over: asked again; No discards and starts it.
    const std::string second = env.Path("second.BTF");
    std::ofstream(second) << "NEST\n";
    platform::WriteProfileString(platform::kVelmoraIni, "Brunic", "Batch", second);
    BatchHandOver().BatchMessagePath = env.Path("nowhere/missing.msg");
    platform::headless::PushMessageBoxAnswer(platform::IDNO);
    tick();
    EXPECT_EQ(platform::headless::MessageBoxes().size(), 2u);
    EXPECT_TRUE(ran());
    EXPECT_EQ(BatchHandOver().BatchFilePath, second);
    // The message file in a missing folder was let go for the one beside the batch.
    EXPECT_EQ(BatchHandOver().BatchMessagePath, messages);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Brunic", "Batch"), "");
    EXPECT_EQ(Marker().MarkerModified, 0);

    // A file of another kind, or one that is not there, is left where it is.
    BatchHandOver().BatchRunning = 0;
    std::filesystem::remove(messages);
    for (const std::string& path : {env.Path("order.txt"), env.Path("gone.btf")}) {
        platform::WriteProfileString(platform::kVelmoraIni, "Brunic", "Batch", path);
        tick();
        EXPECT_FALSE(ran()) << path;
        EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Brunic", "Batch"), path);
    }
}

TEST_F(ClassicLayerTest, PreparingAReplacementStopsANestingRun)
{
    Start();
    EngineNesting().StopRequested = 0;
    Marker().NestingBusyState = 1;
    Marker().MarkerModified = 1;
    EXPECT_EQ(PrepareMarkerReplace(), 1);
    EXPECT_EQ(Marker().MarkerModified, 0);
    // The Stop command ran: the run is asked to stop and the marker is idle.
    EXPECT_EQ(EngineNesting().StopRequested, 1);
    EXPECT_EQ(Marker().NestingBusyState, 0);
}

TEST_F(ClassicLayerTest, ClassicDialogsMarkTheModalTime)
{
    Start();
    platform::DialogTemplate t;
    t.caption = "Rotate";
    auto module = std::make_unique<platform::ResourceModule>("laymor_dialog_test");
    module->AddDialog(std::string("ROTATE"), t);
    platform::ResModule extra = platform::RegisterResourceModule(std::move(module));
    platform::AddToResourceChain(extra);
    int seen = -1;
    platform::headless::PushDialogHandler([&](platform::Dialog& dialog) {
        seen = ClassicLayer().ModalDialogActive;
        dialog.EndDialog(platform::IDOK);
    });
    // A dialog of its own kind: it hears its start.
    struct StartCounting : platform::Dialog {
        explicit StartCounting(platform::Window* owner) : platform::Dialog(std::string("ROTATE"), owner) {}
        bool OnInitDialog() override
        {
            ++started;
            return true;
        }
        int started = 0;
    } dialog(&view);
    EXPECT_EQ(ShowClassicDialog(dialog), platform::IDOK);
    const int started = dialog.started;
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ClassicLayer().ModalDialogActive, 0);
}

TEST_F(ClassicLayerTest, TheStartUpFillsTheBoardsSlots)
{
    InstallBoardHooks();
    for (const platform::HookSlot& slot : platform::AllHookSlots()) {
        const auto waiting = laymortest::WaitingHookSlots().find(slot.name);
        if (waiting != laymortest::WaitingHookSlots().end() &&
            waiting->second == "Laymor's start-up (InstallBoardHooks)") {
            EXPECT_TRUE(slot.installed) << slot.name;
        }
    }
}

}  // namespace
