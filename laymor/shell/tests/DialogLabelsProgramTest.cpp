// Every dialog of the marker program shows its labels, check boxes, radio buttons and
// buttons whole in the font the window system gives it: each template is built over the
// running program's main window and each such control's text is measured against it.
#include <string>
#include <vector>

#include "laymor/dialogs/SolutionReportsDialog.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PieceBarMouse.h"
#include "platform/profile.h"
#include "platform/testing/LabelFit.h"
#include "resources/import_res/import_res.h"
#include "resources/laymor_res/laymor_res.h"
#include "resources/plotter_res/plotter_res.h"
#include "resources/utility_res/utility_res.h"

namespace {

class DialogLabelsProgramTest : public laymortest::LaymorProgramTest {
protected:
    // The program on the sample marker, its first piece chosen in the piece bar and its
    // first placed piece on the board.
    void StartOnTheSampleWithAPieceChosen()
    {
        Start(CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp"));
        ASSERT_TRUE(laymortest::PressInPieceBar(0));
        const laymor::PlacedItem& item = laymor::Marker().Items.items[0];
        laymortest::ClickOnBoard(
            laymor::ClassicLayer().BoardWindow,
            laymortest::BoardPixel((item.minX + item.maxX) / 2, (item.minY + item.maxY) / 2));
        Pump();
    }
};

TEST_F(DialogLabelsProgramTest, NoDialogCutsALabel)
{
    Start();
    const platform::ResModule res = LoadLaymorRes();
    ASSERT_NE(res, nullptr);
    int dialogs = 0;
    for (const std::string& cut : platform::testing::CutLabelsOfModule(res, main, dialogs))
        ADD_FAILURE() << cut;
    EXPECT_GT(dialogs, 50);
}

// The shared libraries' dialogs the marker program opens (Select Cuts, the import and the
// plotter's) show theirs whole over its window too.
TEST_F(DialogLabelsProgramTest, NoSharedDialogCutsALabel)
{
    Start();
    for (platform::ResModule res : {LoadUtilityRes(), LoadImportRes(), LoadPlotterRes()}) {
        ASSERT_NE(res, nullptr);
        int dialogs = 0;
        for (const std::string& cut : platform::testing::CutLabelsOfModule(res, main, dialogs))
            ADD_FAILURE() << res->Name() << " " << cut;
        EXPECT_GT(dialogs, 0) << res->Name();
    }
}

// A label that takes the working unit when its dialog opens shows it whole ("Buffer between
// Blocks (Centimeters)", "X step (Centimeters)"...): each such dialog opened from its menu
// on the sample marker, a piece chosen, and measured as it is shown.
TEST_F(DialogLabelsProgramTest, LabelsWithTheUnitShowWhole)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheSampleWithAPieceChosen());
    // Every cut control of the window, and whether a label shows the unit.
    const auto measure = [](platform::Window& w) {
        bool unit = false;
        for (const auto& c : w.Children())
            unit = unit || c->GetWindowText().find("(Centimeters)") != std::string::npos;
        EXPECT_TRUE(unit) << "no label shows the unit";
        for (const std::string& cut : platform::testing::CutLabelsOf(w))
            ADD_FAILURE() << cut;
    };
    const std::vector<std::string> menus[] = {{"Nesting", "AutoNesting to Separate Blocks..."},
                                              {"Marker", "Array..."},
                                              {"Marker", "Optimize Marker Cut/Plot Order..."},
                                              {"Piece", "Global Info..."}};
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.back());
        bool shown = false;
        AnswerDialog([&](platform::Dialog& d) {
            shown = true;
            measure(d);
            d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose(menu));
        EXPECT_TRUE(shown);
    }
    {
        SCOPED_TRACE("Piece Information");
        platform::Window* info = PieceInformation(0);
        ASSERT_NE(info, nullptr);
        measure(*info);
    }
    // Solution Reports... of a job log with one entry, and its Details.
    const std::string log = env.Path("job.log");
    env.Write("job.log",
              "\r\n\r\n!  /markers/shirt.dsp \r\n-T  03.02.04 \r\n"
              "-D  1000.0000  100.0000  80.0000  0.0000\r\n-L  1  2  cotton\r\n\r\n"
              "/F  /styles/shirt.dsn\r\n-M  cotton\r\n-S  M             3      0.6000  840.0000\r\n"
              "-P  \"Front\" \"\" \"\"\r\n-E  Front            M             3      0.1000  "
              "140.0000\r\n@\r\n\r\n");
    platform::WriteProfileString(platform::kVelmoraIni, "Laymor", "LOGFile", log);
    bool details = false;
    AnswerDialog([&](platform::Dialog& d) {
        d.GetDlgItem(laymor::IdcLogList)->SetCurSel(0);
        AnswerDialog([&](platform::Dialog& shown) {
            details = true;
            SCOPED_TRACE("Report Detail");
            for (const std::string& cut : platform::testing::CutLabelsOf(shown))
                ADD_FAILURE() << cut;
            shown.SendCommand(platform::IDCANCEL);
        });
        d.SendCommand(laymor::IdcLogDetails);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Nesting", "Solution Reports..."}));
    EXPECT_TRUE(details);
}

TEST_F(DialogLabelsProgramTest, TheMeasureSeesCutLabelsBoxesAndButtonsAndAWrappedLabelThatFits)
{
    Start();
    platform::DialogTemplate t;
    t.rect = {0, 0, 400, 200};
    t.controls = {
        {1, platform::ControlKind::Static, "Two words", {10, 10, 390, 30}},
        {2, platform::ControlKind::Static, "Wrapped over three lines of the label", {10, 40, 110, 120}},
        {3, platform::ControlKind::CheckBox, "A box", {10, 130, 200, 150}},
        {4, platform::ControlKind::Button, "Import...", {10, 160, 110, 186}}};
    EXPECT_TRUE(platform::testing::CutLabels(t, main).empty());
    t.controls[0].rect.right = 40;   // narrower than its words
    t.controls[1].rect.bottom = 60;  // one line of three
    t.controls[2].rect.right = 40;   // the box and a part of its text
    t.controls[3].rect.right = 40;   // a part of the button's text
    const auto cut = platform::testing::CutLabels(t, main);
    ASSERT_EQ(cut.size(), 4u);
    EXPECT_EQ(cut[0].substr(0, 2), "1 ");
    EXPECT_EQ(cut[1].substr(0, 2), "2 ");
    EXPECT_EQ(cut[2].substr(0, 2), "3 ");
    EXPECT_EQ(cut[3].substr(0, 2), "4 ");
}

// Every dialog the menus open on the sample marker, a piece chosen, shows the texts it is
// given when it opens (names, counts, sizes, the shared dialogs' labels) whole; each dialog
// a command opens in turn (the plot dialog asks for its plotter first) is measured.
TEST_F(DialogLabelsProgramTest, EveryDialogOfTheMenusShowsItsLabelsWhole)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheSampleWithAPieceChosen());
    const std::vector<std::string> menus[] = {{"Piece", "Edit Piece..."},
                                              {"Piece", "Rotate..."},
                                              {"Piece", "Global Internal Parameters..."},
                                              {"Piece", "Internal Text..."},
                                              {"Piece", "Piece List..."},
                                              {"Marker", "Marker Definitions..."},
                                              {"Marker", "Piece Parameters..."},
                                              {"Marker", "Substitute..."},
                                              {"Marker", "Selected Piece Cut Order..."},
                                              {"Marker", "Optimum Calculations..."},
                                              {"Marker", "Bump / Cut Lines..."},
                                              {"Marker", "Fabric Pattern..."},
                                              {"Marker", "Stripe Definition..."},
                                              {"View", "Pieces on Marker ..."},
                                              {"View", "Tool Bars..."},
                                              {"Options", "Colors..."},
                                              {"Options", "Fonts..."},
                                              {"Options", "Preferences..."},
                                              {"Nesting", "AutoNesting Setup..."},
                                              {"Nesting", "Auto Save of Markers..."},
                                              {"Nesting", "Start Batch..."},
                                              {"File", "Print..."},
                                              {"File", "Plot..."},
                                              {"File", "Export to CAD/CAM files..."},
                                              {"File", "Report to Excel..."}};
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.back());
        int shown = 0;
        for (int k = 0; k < 4; ++k)
            AnswerDialog([&shown](platform::Dialog& d) {
                ++shown;
                for (const std::string& cut : platform::testing::CutLabelsOf(d))
                    ADD_FAILURE() << d.GetWindowText() << ": " << cut;
                d.SendCommand(platform::IDCANCEL);
            });
        ASSERT_TRUE(Choose(menu));
        EXPECT_GT(shown, 0);
        platform::qt::ClearAnswers();
    }
}

}  // namespace
