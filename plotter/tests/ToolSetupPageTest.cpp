// The tool setup page of the plotter settings dialog, run headless: the tests fill the
// tool grid, press OK and read back the tool file, the grid's state file and the colour
// count.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "misc/ComboItemList.h"
#include "platform/fileio.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"
#include "plotter/dialogs/PlotterSettingsDlg.h"
#include "plotter/tests/PlotterDialogTesting.h"
#include "plotter/dialogs/ToolSetupPage.h"
#include "plotter/job/PlotTools.h"
#include "resources/utility_res/utility_res.h"

namespace {

using namespace platform;
using Grid = CToolSetupGrid;
using Kind = CellGrid::CellKind;

// Drives the plotter settings dialog with simulated typing, then checks what the grid shows and
// what OK leaves on disk. Run opens the dialog, picks a device by number and hands the tool page
// and its grid to the test's lambda. Grid row r stands for tool r - 1 of CPlotToolArray: rows 1 to
// 7 are the fixed tools, and names stored by SetSpecialNames follow from row 8. Column 1 holds the
// head, column 2 the line type, columns 3 and 4 the dash and bridge lengths. Files written by one
// Run are read by the next within the same test, so the order of the runs matters.
class ToolSetupPageTest : public ::testing::Test {
protected:
    // The test environment is a member and so exists before SetUp runs; the resources are
    // therefore loaded with it in place.
    void SetUp() override { LoadUtilityRes(); }

    // Being static, it can be called from lambdas that capture nothing, as the tab test does when
    // it changes device while the dialog is open.
    static void Choose(PlttrSettings& dlg, int device) { ChooseDevice(dlg, device); }
    // Opens the dialog on the device; drive sees the tool page and presses the buttons.
    int Run(int device, const std::function<void(PlttrSettings&, CtoolSetupGridDlg&, Grid&)>& drive)
    {
        PlttrSettings dlg(nullptr, "", 0, "Queue", 2);
        // The handler has to be queued before DoModal, which runs it. The ASSERT inside returns
        // from the lambda only, so a missing page skips drive but not the rest of the test. A
        // handler that returns without closing the dialog makes DoModal give IDCANCEL; the refusal
        // tests count on that.
        headless::PushDialogHandler([&](Dialog& d) {
            auto& host = dynamic_cast<PlttrSettings&>(d);
            ASSERT_NE(host.ToolPage(), nullptr);
            Choose(host, device);
            drive(host, *host.ToolPage(), host.ToolPage()->Grid());
        });
        return dlg.DoModal();
    }
    // Has to run before the dialog opens for the names to appear as rows: one name makes 8 rows,
    // two names make 9.
    static void SetSpecialNames(std::initializer_list<const char*> names)
    {
        CComboItemList list;
        for (const char* name : names)
            list.AddComboItem(new CComboItem(name, ""));
        list.Store(LIST_TOOL_NAME);
    }
    static std::string FileOf(const std::string& path) { return ReadWholeFile(path).value_or("<none>"); }

    platform::testing::TestEnv env{"velmora-toolpage"};
};

TEST_F(ToolSetupPageTest, TheDefaultsOfALineTypeDeviceAndTheToolsTheyStore)
{
    const int result = Run(30, [](PlttrSettings& dlg, CtoolSetupGridDlg& page, Grid& grid) {
        EXPECT_TRUE(dlg.IsToolTabEnabled());
        // The counts leave out the header row and the name column, which have index 0: 4 columns
        // mean cells 0 to 4, and 7 rows mean rows 0 to 7.
        ASSERT_EQ(grid.GetColCount(), 4);
        ASSERT_EQ(grid.GetRowCount(), 7);
        EXPECT_EQ(grid.GetValueRowCol(0, 0), "Tools");
        EXPECT_EQ(grid.GetValueRowCol(0, 4), "Bridge length");
        EXPECT_EQ(grid.GetValueRowCol(5, 0), "Aux.Drill");
        // Only these four rows offer a line type on this device; in rows 4 to 6 the cell is
        // locked.
        for (int r : {1, 2, 3, 7}) {
            EXPECT_EQ(grid.GetStyle(r, 2).kind, Kind::DropList) << r;
            EXPECT_EQ(grid.GetValueRowCol(r, 2), "0") << r;
        }
        for (int r = 4; r <= 6; ++r)
            EXPECT_FALSE(grid.IsCellEditable(r, 2)) << r;
        // The length columns stay locked while the line type is 0; they open for the customised
        // pattern, as the tests on device 40 show.
        for (int r = 1; r <= 7; ++r)
            EXPECT_FALSE(grid.IsCellEditable(r, 3)) << r;
        EXPECT_EQ(page.GetDlgItemText(CtoolSetupGridDlg::ColorsEdit), "1");
        EXPECT_TRUE(page.GetDlgItem(CtoolSetupGridDlg::ColorsEdit)->IsWindowEnabled());

        // The leading blank is deliberate: the tool must be stored with head "12", while the
        // grid's own state keeps the text as typed.
        grid.UserTypeInCell(1, 1, " 12");
        grid.UserChooseInCell(3, 2, 3);
        grid.UserTypeInCell(7, 1, "4");
        page.SetDlgItemText(CtoolSetupGridDlg::ColorsEdit, "6");
        dlg.SendCommand(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    // Loading the tools afresh from the file shows what was really stored, independent of the
    // closed dialog.
    CPlotToolArray tools;
    ASSERT_EQ(tools.Load(30), 1);
    ASSERT_EQ(tools.GetSize(), 7);
    const CPlotTool& cut = *tools.GetTool(0);
    EXPECT_EQ(cut.GetToolName(), "Cut");
    EXPECT_EQ(cut.GetHeadName(), "12");
    EXPECT_EQ(cut.GetHeadNumber(), 12);
    // The tool number belongs to the kind of tool and not to the typed head: head 12 is stored
    // beside number 250.
    EXPECT_EQ(cut.GetToolNumber(), 250);
    EXPECT_EQ(tools.GetTool(1)->GetHeadName(), "260") << "an empty head takes the kind's default";
    EXPECT_EQ(tools.GetTool(2)->GetHeadName(), "299");
    EXPECT_EQ(tools.GetTool(6)->GetHeadName(), "4");
    EXPECT_EQ(tools.GetTool(6)->GetToolNumber(), 290);
    // The default "-" tells a key that was never written from one holding a value.
    EXPECT_EQ(GetProfileString(kVelmoraIni, "Plotter", "Colors", "-"), "6");
    EXPECT_TRUE(std::filesystem::exists(Grid::StateFileOf(30)));

    // The grid shows what it was left with.
    Run(30, [](PlttrSettings& dlg, CtoolSetupGridDlg& page, Grid& grid) {
        EXPECT_EQ(grid.GetValueRowCol(1, 1), " 12");
        EXPECT_EQ(grid.GetValueRowCol(3, 2), "3");
        EXPECT_EQ(grid.GetStyle(3, 2).kind, Kind::DropList);
        EXPECT_EQ(grid.GetValueRowCol(4, 0), "Drill");
        EXPECT_EQ(page.GetDlgItemText(CtoolSetupGridDlg::ColorsEdit), "6");
        // Reset empties the heads on screen; leaving by Cancel afterwards keeps it from being
        // stored.
        page.SendCommand(CtoolSetupGridDlg::ResetButton);
        EXPECT_EQ(grid.GetValueRowCol(1, 1), "");
        dlg.SendCommand(IDCANCEL);
    });
}

// A dash length that is no number ("inf" would be kept in the tool file) keeps the dialog
// open with the number message and writes nothing.
TEST_F(ToolSetupPageTest, ADashLengthThatIsNoNumberWritesNothing)
{
    SetSpecialNames({"Marker", "Chalk"});
    env.Write("TA40.SER", "old tools");
    // "1.5x" starts with a valid number, so it is refused only if the whole text is checked. All
    // three rounds share one tool file, which must still hold its old text after each.
    for (const char* typed : {"inf", "nan", "1.5x"}) {
        // Messages pile up across the rounds, so the count is taken before each one; boxes + 1
        // then proves that OK raised exactly one message.
        const size_t boxes = headless::MessageBoxes().size();
        const int result = Run(40, [&](PlttrSettings& dlg, CtoolSetupGridDlg&, Grid& grid) {
            // A valid head is typed first, which leaves the dash length as the only entry that can
            // be refused.
            grid.UserTypeInCell(8, 1, "7");
            grid.UserChooseInCell(8, 2, 9);  // the customised pattern: its lengths are typed
            ASSERT_TRUE(grid.IsCellEditable(8, 3));
            grid.UserTypeInCell(8, 3, typed);
            dlg.SendCommand(IDOK);
            EXPECT_FALSE(dlg.ModalEnded()) << typed;
            ASSERT_EQ(headless::MessageBoxes().size(), boxes + 1) << typed;
            EXPECT_EQ(headless::MessageBoxes().back().text, "Please enter a number.");
        });
        // OK did not close the dialog, so this result comes from the handler returning while it
        // was still open.
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(FileOf(env.Path("TA40.SER")), "old tools") << typed;
    }
}

TEST_F(ToolSetupPageTest, ARefusedHeadWritesNeitherTheToolsNorTheGridState)
{
    env.Write("TA30.SER", "old tools");
    // This text is no real grid state; it serves as a marker that any write would replace.
    env.Write("TSG30.SER", "old state");
    // Makes sure the file prepared above is the one the page would write; otherwise the check for
    // unchanged text would pass for nothing.
    ASSERT_EQ(CPlotToolArray::GetArchiveFromType(30), env.Path("TA30.SER"));
    // "0" and "-5" are numbers and still refused, so being numeric is not enough for a head on
    // this device.
    for (const char* head : {"0", "-5", "abc"}) {
        const size_t boxes = headless::MessageBoxes().size();
        const int result = Run(30, [&](PlttrSettings& dlg, CtoolSetupGridDlg&, Grid& grid) {
            // Row 1 is valid and comes before the refused row 5, so a page that stored tools while
            // still checking them would be caught.
            grid.UserTypeInCell(1, 1, "3");
            grid.UserTypeInCell(5, 1, head);
            dlg.SendCommand(IDOK);
            EXPECT_FALSE(dlg.ModalEnded()) << head;
            ASSERT_EQ(headless::MessageBoxes().size(), boxes + 1) << head;
            EXPECT_EQ(headless::MessageBoxes().back().text,
                      "HP-GL format must have numeric head numbers only");
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(FileOf(env.Path("TA30.SER")), "old tools") << head;
        EXPECT_EQ(FileOf(env.Path("TSG30.SER")), "old state") << head;
        EXPECT_EQ(GetProfileString(kVelmoraIni, "Plotter", "TypeFile", "-"), "-")
            << "the general page waits too";
    }
}

TEST_F(ToolSetupPageTest, AToolFileThatCannotBeWrittenKeepsTheDialogOpen)
{
    std::filesystem::create_directories(env.Path("TA30.SER"));  // a folder where the file belongs
    const size_t boxes = headless::MessageBoxes().size();
    Run(30, [&](PlttrSettings& dlg, CtoolSetupGridDlg&, Grid&) {
        // Nothing is typed, and empty heads take their defaults, so OK passes the entry checks and
        // gets as far as writing the file.
        dlg.SendCommand(IDOK);
        EXPECT_FALSE(dlg.ModalEnded());
        ASSERT_EQ(headless::MessageBoxes().size(), boxes + 1);
        EXPECT_NE(headless::MessageBoxes().back().text.find("TA30.SER"), std::string::npos);
    });
    // The grid state must not appear when the tools could not be stored, or the two files would
    // disagree.
    EXPECT_FALSE(std::filesystem::exists(Grid::StateFileOf(30)));
}

TEST_F(ToolSetupPageTest, LineTypeValuesOutsideTheTableNeverIndexIt)
{
    // A state written while the table was longer, and a special tool stored with a line
    // type the device does not have.
    Run(40, [](PlttrSettings& dlg, CtoolSetupGridDlg&, Grid& grid) {
        // Position 9 exists in the table of device 40 but lies past the end of the one for device
        // 30.
        grid.UserChooseInCell(1, 2, 9);
        grid.UserTypeInCell(1, 1, "1");
        dlg.SendCommand(IDOK);
    });
    // copy_file throws if the target exists, so this has to come before device 30 is first stored
    // with OK.
    std::filesystem::copy_file(Grid::StateFileOf(40), Grid::StateFileOf(30));
    SetSpecialNames({"Marker"});
    CPlotToolArray stale;
    CPlotTool marker;
    marker.SetToolName("Marker", false);
    marker.SetHeadName(30, "5");
    // The tool gets a valid head together with line type 25, so the test can see that only the
    // line type is dropped on loading.
    marker.SetLineTypeNumber(25);
    stale.Add(marker);
    ASSERT_EQ(stale.Store(30), 1);

    Run(30, [](PlttrSettings& dlg, CtoolSetupGridDlg&, Grid& grid) {
        // Seven fixed rows and the one special name make 8, although the copied state was written
        // without that name.
        ASSERT_EQ(grid.GetRowCount(), 8);
        EXPECT_EQ(grid.GetValueRowCol(1, 2), "0") << "position 9 of device 40 is past device 30's table";
        EXPECT_EQ(grid.GetValueRowCol(8, 0), "Marker");
        EXPECT_EQ(grid.GetValueRowCol(8, 1), "5");
        EXPECT_EQ(grid.GetValueRowCol(8, 2), "0");
        // SetValueRange puts the text into the cell without going through the drop list, so the
        // range check made when OK stores the tools is tested as well as the one made on loading.
        grid.SetValueRange(2, 2, "25");
        grid.SetValueRange(2, 1, "2");
        dlg.SendCommand(IDOK);
    });
    CPlotToolArray tools;
    ASSERT_EQ(tools.Load(30), 1);
    ASSERT_EQ(tools.GetSize(), 8);
    // Tool 1 is row 2, where "25" was set; both its line type and its dash type come out as 0.
    EXPECT_EQ(tools.GetTool(1)->GetLineTypeNumber(), 0);
    EXPECT_EQ(tools.GetTool(1)->GetDashType(), 0);
    EXPECT_EQ(tools.GetTool(7)->GetToolName(), "Marker");
    EXPECT_EQ(tools.GetTool(7)->GetLineTypeNumber(), 0);
}

TEST_F(ToolSetupPageTest, TheCustomisedLineTypeStoresItsDashLengths)
{
    SetSpecialNames({"Marker", "Chalk"});
    Run(40, [](PlttrSettings& dlg, CtoolSetupGridDlg&, Grid& grid) {
        ASSERT_EQ(grid.GetRowCount(), 9);
        EXPECT_EQ(grid.GetValueRowCol(9, 0), "Chalk");
        // Only Marker gets a head; Chalk in row 9 is left empty on purpose for the lookups below.
        grid.UserTypeInCell(8, 1, "7");
        grid.UserChooseInCell(8, 2, 9);  // the customised pattern
        ASSERT_TRUE(grid.IsCellEditable(8, 3));
        grid.UserTypeInCell(8, 3, "0.5");
        grid.UserTypeInCell(8, 4, "0.25");
        dlg.SendCommand(IDOK);
    });
    CPlotToolArray tools;
    ASSERT_EQ(tools.Load(40), 1);
    const CPlotTool* marker = tools.GetToolByName("Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetHeadNumber(), 7);
    // A special tool has number 0, unlike the fixed ones, which carry numbers such as 250 or 290.
    EXPECT_EQ(marker->GetToolNumber(), 0);
    EXPECT_EQ(marker->GetLineTypeNumber(), 9);
    // Type -1 goes with the customised pattern, whose lengths are read from the dash parameters:
    // column 3 gives lineLength 0.5 and column 4 gives bridgeLength 0.25.
    EXPECT_EQ(marker->GetDashType(), -1);
    EXPECT_DOUBLE_EQ(marker->GetDashParam().lineLength, 0.5);
    EXPECT_DOUBLE_EQ(marker->GetDashParam().bridgeLength, 0.25);
    EXPECT_EQ(tools.GetToolByName("Chalk"), nullptr) << "stored with an empty head";
    // Chalk still counts here: 7 fixed tools and 2 special ones make 9, though the lookup by name
    // passes over the one without a head.
    EXPECT_EQ(tools.GetSize(), 9);

    Run(40, [](PlttrSettings& dlg, CtoolSetupGridDlg&, Grid& grid) {
        EXPECT_EQ(grid.GetValueRowCol(8, 1), "7");
        EXPECT_EQ(grid.GetValueRowCol(8, 2), "9");
        EXPECT_EQ(grid.GetValueRowCol(8, 3), "0.5");
        // The length cells have to be unlocked again from the restored line type 9, with nobody
        // choosing it in the list.
        EXPECT_TRUE(grid.IsCellEditable(8, 4));
        EXPECT_EQ(grid.GetValueRowCol(9, 1), "");
        dlg.SendCommand(IDCANCEL);
    });
}

TEST_F(ToolSetupPageTest, HeadsOfTheCuttersAndDevicesWithoutLineTypes)
{
    // The tagged-text cutter shows its bracketed heads and stores its words for empty ones.
    Run(91, [](PlttrSettings& dlg, CtoolSetupGridDlg& page, Grid& grid) {
        EXPECT_EQ(grid.GetColCount(), 1);
        EXPECT_EQ(grid.GetValueRowCol(2, 1), "<DRAG >");
        EXPECT_TRUE(grid.IsCellEditable(2, 1));
        EXPECT_FALSE(page.GetDlgItem(CtoolSetupGridDlg::ColorsEdit)->IsWindowEnabled());
        // Clearing row 1 brings in the default word on OK, while row 2 is left untouched and keeps
        // its bracketed text.
        grid.UserTypeInCell(1, 1, "");
        // Free text is a valid head here, whereas device 30 refuses "abc".
        grid.UserTypeInCell(4, 1, "knife two");
        dlg.SendCommand(IDOK);
    });
    CPlotToolArray tagged;
    ASSERT_EQ(tagged.Load(91), 1);
    EXPECT_EQ(tagged.GetTool(0)->GetHeadName(), "CUTME");
    EXPECT_EQ(tagged.GetTool(1)->GetHeadName(), "<DRAG >");
    // A head without digits still gets a number: 260, the same value that row 2 takes as its
    // default head on device 30.
    EXPECT_EQ(tagged.GetTool(1)->GetHeadNumber(), 260);
    EXPECT_EQ(tagged.GetTool(3)->GetHeadName(), "knife two");
    EXPECT_EQ(GetProfileString(kVelmoraIni, "Plotter", "Colors", "-"), "-") << "named heads keep no colours";

    // The Gerber cutter of the tool tab shows its heads read-only.
    Run(54, [](PlttrSettings& dlg, CtoolSetupGridDlg&, Grid& grid) {
        EXPECT_TRUE(dlg.IsToolTabEnabled());
        EXPECT_EQ(grid.GetValueRowCol(4, 1), "M43");
        EXPECT_FALSE(grid.IsCellEditable(4, 1));
        dlg.SendCommand(IDCANCEL);
    });

    // Device 20 has no line types: two columns, and its tools keep a new tool's dash.
    Run(20, [](PlttrSettings& dlg, CtoolSetupGridDlg&, Grid& grid) {
        EXPECT_EQ(grid.GetColCount(), 1);
        grid.UserTypeInCell(1, 1, "3");
        dlg.SendCommand(IDOK);
    });
    CPlotToolArray plain;
    ASSERT_EQ(plain.Load(20), 1);
    EXPECT_EQ(plain.GetTool(0)->GetHeadNumber(), 3);
    EXPECT_EQ(plain.GetTool(0)->GetDashType(), 0);
    EXPECT_EQ(plain.GetTool(0)->GetLineTypeNumber(), 0);
}

TEST_F(ToolSetupPageTest, ADeviceWithoutToolPageLeavesTheToolTab)
{
    Run(30, [](PlttrSettings& dlg, CtoolSetupGridDlg& page, Grid&) {
        // The tool tab has to be the active one first, so that the change of device below is what
        // moves the dialog back to tab 0.
        dlg.SendCommand(PlttrSettings::ToolsTab);
        EXPECT_EQ(dlg.ActiveTab(), 1);
        EXPECT_TRUE(page.IsWindowVisible());
        EXPECT_FALSE(dlg.GeneralPage()->IsWindowVisible());
        Choose(dlg, 12);
        EXPECT_EQ(dlg.ActiveTab(), 0);
        EXPECT_FALSE(dlg.IsToolTabEnabled());
        EXPECT_FALSE(page.IsWindowVisible());
        // With the tab disabled, the command must leave tab 0 in front.
        dlg.SendCommand(PlttrSettings::ToolsTab);
        EXPECT_EQ(dlg.ActiveTab(), 0);
        // OK is pressed with device 12 chosen, so the checks after the run show that the hidden
        // tool page stored nothing for it.
        dlg.SendCommand(IDOK);
    });
    EXPECT_FALSE(std::filesystem::exists(CPlotToolArray::GetArchiveFromType(12)));
    EXPECT_FALSE(std::filesystem::exists(Grid::StateFileOf(12)));
}

TEST_F(ToolSetupPageTest, DefaultHeadNames)
{
    // The second argument is the grid row, 1 to 7: row 4 is the drill. Rows 0 and 8 lie just
    // outside and give an empty name, not a neighbour's.
    EXPECT_EQ(CtoolSetupGridDlg::GetDefaultHeadName(51, 4), "M43");
    EXPECT_EQ(CtoolSetupGridDlg::GetDefaultHeadName(1051, 7), "D1");
    EXPECT_EQ(CtoolSetupGridDlg::GetDefaultHeadName(91, 5), "DRILL");
    EXPECT_EQ(CtoolSetupGridDlg::GetDefaultHeadName(30, 6), "270");
    EXPECT_EQ(CtoolSetupGridDlg::GetDefaultHeadName(30, 0), "");
    EXPECT_EQ(CtoolSetupGridDlg::GetDefaultHeadName(30, 8), "");
}

TEST_F(ToolSetupPageTest, ADamagedStateFileGivesTheDefaults)
{
    // Three kinds of damage: a file that stops after three bytes, one of 200 bytes 0xff, where a
    // signed count would read as negative and an unsigned one as huge, and an empty one. Each must
    // still give seven rows with line type 0.
    for (const std::string& bytes : {std::string("TSG"), std::string(200, '\xff'), std::string()}) {
        env.Write("TSG30.SER", bytes);
        Run(30, [](PlttrSettings& dlg, CtoolSetupGridDlg&, Grid& grid) {
            EXPECT_EQ(grid.GetRowCount(), 7);
            EXPECT_EQ(grid.GetValueRowCol(7, 0), "Sew");
            EXPECT_EQ(grid.GetValueRowCol(1, 2), "0");
            dlg.SendCommand(IDCANCEL);
        });
    }
}

}  // namespace
