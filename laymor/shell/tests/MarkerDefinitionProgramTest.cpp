// Marker > Marker Definitions (Ctrl+M) in the running program: the sheet, the waste, the
// plies and folds, LastSheet, and the list of definitions in the settings folder.
#include <filesystem>
#include <fstream>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/keys.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymor::CMarkerDefinitionDlg;

// An unwritten key reads back as empty text, so comparing it with an expected value fails instead
// of passing unnoticed.
std::string Setting(const char* section, const std::string& key)
{
    return platform::GetProfileString(platform::kVelmoraIni, section, key, "");
}

// The tests here open the definitions dialog with Ctrl+M, work it through a callback and then
// check what it left in the marker, the settings file and the list file. Marker() gives access to
// the program's own state, so a test can also prepare the marker before the dialog opens.
class MarkerDefinitionProgramTest : public laymortest::StartedProgramTest {
protected:
    // The answer has to be handed over before the key is sent, because the dialog opens and closes
    // inside Key. When Define returns the dialog is over and its results can be checked at once.
    // An ASSERT that fails inside the answer leaves only that callback, not the test.
    bool Define(std::function<void(platform::Dialog&)> answer)
    {
        AnswerDialog(std::move(answer));
        return Key('M', platform::MK_CONTROL);
    }
    // The text goes in before EN_CHANGE is sent, so the dialog's handling of the change reads the
    // new value. Setting the text alone would not exercise what depends on it, such as the folds
    // that follow the plies.
    static void Type(platform::Dialog& d, int item, const std::string& text)
    {
        d.SetDlgItemText(item, text);
        d.SendCommand(item, platform::EN_CHANGE);
    }
    // Leaves exactly one radio button of the group checked, then reports the click. This relies on
    // the ids from IdcDefSingle to IdcDefFolded being consecutive and on radio lying among them;
    // an id outside that range would leave the whole group unchecked.
    static void Fold(platform::Dialog& d, int radio)
    {
        for (int id = laymor::IdcDefSingle; id <= laymor::IdcDefFolded; ++id)
            d.CheckDlgButton(id, id == radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        d.SendCommand(radio);
    }
};

TEST_F(MarkerDefinitionProgramTest, ANewMarkerTakesItsSheetAndKeepsItAsLastSheetAndInTheList)
{
    ASSERT_TRUE(Define([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Marker definitions");
        // Dimensions that are not known yet show as blank fields, not as 0.
        for (int id : {laymor::IdcDefLength, laymor::IdcDefWidth, laymor::IdcDefLeft, laymor::IdcDefUp})
            EXPECT_EQ(d.GetDlgItemText(id), "") << id;
        Type(d, laymor::IdcDefName, "Denim");
        Type(d, laymor::IdcDefWidth, "150");
        Type(d, laymor::IdcDefLength, "1000");
        Type(d, laymor::IdcDefPlies, "2");
        d.SendCommand(platform::IDOK);
    }));
    const laymor::MarkerState& m = laymor::Marker();
    EXPECT_DOUBLE_EQ(m.MarkerWidth, 150);
    EXPECT_DOUBLE_EQ(m.MarkerLength, 1000);
    EXPECT_EQ(m.FabricLayers, 2);
    EXPECT_EQ(m.MarkerModified, 1);
    EXPECT_STREQ(laymor::MarkerFile().MarkerName, "Denim");
    // LastSheet holds the length first, then the width, then the waste margins, of which left and
    // right come first; each number has four decimals.
    EXPECT_EQ(Setting(laymor::kMarkerSettingsSection, "LastSheet"),
              "1000.0000 150.0000 0.0000 0.0000 0.0000 0.0000");
    // The order is the reverse of LastSheet: an entry under Sheets has the width first and then
    // the length, so 150 by 1000 here is the same sheet as 1000 by 150 above.
    EXPECT_EQ(Setting("Sheets", "Denim"), "150.0000 1000.0000");
    std::vector<laymor::MarkerListRow> rows;
    ASSERT_TRUE(laymor::LoadMarkerList(laymor::MarkerListPath(), rows, nullptr));
    // A row of the list is also width, length, name, and always in that order in the initialisers
    // of this file.
    EXPECT_EQ(rows, (std::vector<laymor::MarkerListRow>{{150, 1000, "Denim"}}));
    EXPECT_EQ(std::filesystem::path(laymor::MarkerListPath()).parent_path(),
              std::filesystem::path(platform::WindowsDirectory()));
}

TEST_F(MarkerDefinitionProgramTest, TwoNumbersOfLastSheetFillLengthAndWidthWithoutWaste)
{
    // Written before the dialog opens, since the fields are filled on opening. The first number is
    // the length, so "150 1000" means 150 long and 1000 wide.
    platform::WriteProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection, "LastSheet",
                                 "150 1000");
    ASSERT_TRUE(Define([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcDefLength), "150");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcDefWidth), "1000");
        // The margins absent from the setting stay blank; a short value is accepted and not
        // rejected as a whole.
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcDefLeft), "");
        d.SendCommand(platform::IDCANCEL);
    }));
    // Values shown from LastSheet are only proposals: after Cancel the marker still has no length.
    EXPECT_DOUBLE_EQ(laymor::Marker().MarkerLength, 0);
}

TEST_F(MarkerDefinitionProgramTest, TheWasteFieldAsWorkingAreaWidensTheSheet)
{
    ASSERT_TRUE(Define([](platform::Dialog& d) {
        Type(d, laymor::IdcDefLength, "150");
        Type(d, laymor::IdcDefWidth, "100");
        Type(d, laymor::IdcDefLeft, "2");
        Type(d, laymor::IdcDefRight, "3");
        // Checking the box only changes its state; the command that follows is what makes the
        // dialog convert its fields. The length then shows 150 - 2 - 3 = 145.
        d.CheckDlgButton(laymor::IdcDefUseWaste, platform::BST_CHECKED);
        d.SendCommand(laymor::IdcDefUseWaste);
        // The fields now show the working area.
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcDefLength), "145");
        // Typed while the box is checked, 150 means the working area and no longer the sheet, so
        // OK has to add the margins back: 150 + 2 + 3 = 155.
        Type(d, laymor::IdcDefLength, "150");
        d.SendCommand(platform::IDOK);
    }));
    const laymor::MarkerState& m = laymor::Marker();
    EXPECT_DOUBLE_EQ(m.MarkerLength, 155);
    // The window runs from the left margin, 2, to the sheet's end less the right margin, 155 - 3 =
    // 152, which is again the 150 typed.
    EXPECT_DOUBLE_EQ(m.NestingWindow.x0, 2);
    EXPECT_DOUBLE_EQ(m.NestingWindow.x1, 152);
    EXPECT_EQ(m.NestingWindow.active, 1);
    // What is remembered is the whole sheet of 155 with its margins, not the working area that was
    // typed.
    EXPECT_EQ(Setting(laymor::kMarkerSettingsSection, "LastSheet"),
              "155.0000 100.0000 2.0000 3.0000 0.0000 0.0000");
    EXPECT_EQ(Setting(laymor::kMarkerSettingsSection, "UseMargin"), "1");
}

TEST_F(MarkerDefinitionProgramTest, FoldsFollowThePliesAndCancelKeepsTheMarkersFold)
{
    laymor::Marker().MarkerLength = 100;
    laymor::Marker().MarkerWidth = 150;
    laymor::Marker().FabricLayers = 2;
    // A combination the dialog does not offer, 4 (folded) with two plies, is put straight into the
    // marker to see how opening copes with it.
    laymor::Marker().FoldConfiguration = 4;
    ASSERT_TRUE(Define([](platform::Dialog& d) {
        // Folded with two plies shows as Single; the marker's own value stays until OK.
        EXPECT_EQ(d.IsDlgButtonChecked(laymor::IdcDefSingle), platform::BST_CHECKED);
        EXPECT_FALSE(d.GetDlgItem(laymor::IdcDefFolded)->IsWindowEnabled());
        d.SendCommand(platform::IDCANCEL);
    }));
    EXPECT_EQ(laymor::Marker().FoldConfiguration, 4) << "opening and cancelling leave the marker as it was";

    ASSERT_TRUE(Define([](platform::Dialog& d) {
        // Four plies make Folded available, and choosing it in turn enables the both-sides box.
        Type(d, laymor::IdcDefPlies, "4");
        EXPECT_TRUE(d.GetDlgItem(laymor::IdcDefFolded)->IsWindowEnabled());
        Fold(d, laymor::IdcDefFolded);
        EXPECT_TRUE(d.GetDlgItem(laymor::IdcDefBothSides)->IsWindowEnabled());
        // Going down to three plies while Folded is chosen must not leave a disabled button
        // checked: the choice falls back to Single.
        Type(d, laymor::IdcDefPlies, "3");
        EXPECT_EQ(d.IsDlgButtonChecked(laymor::IdcDefSingle), platform::BST_CHECKED);
        EXPECT_FALSE(d.GetDlgItem(laymor::IdcDefFolded)->IsWindowEnabled());
        Fold(d, laymor::IdcDefTubular);
        d.SendCommand(platform::IDOK);
    }));
    EXPECT_EQ(laymor::Marker().FabricLayers, 3);
    EXPECT_EQ(laymor::Marker().FoldConfiguration, 3);
    // ShownFoldKind takes the stored fold and the plies. 4 with 2 plies gives 1, the Single seen
    // on opening above; 7 with 5 plies gives 4; 3, the value Tubular stored, stays 3 with 2 plies.
    EXPECT_EQ(laymor::ShownFoldKind(4, 2), 1);
    EXPECT_EQ(laymor::ShownFoldKind(7, 5), 4);
    EXPECT_EQ(laymor::ShownFoldKind(3, 2), 3);
}

TEST_F(MarkerDefinitionProgramTest, AKnownNameUpdatesItsRowAndApplyFillsTheFields)
{
    ASSERT_TRUE(laymor::SaveMarkerList(laymor::MarkerListPath(), {{140, 900, "A"}, {160, 800, "B"}}));
    // Set before the dialog opens so that its fields are shown and read in inches, while the list
    // saved above is in cm.
    laymor::Units().LinearUnit = 3;
    ASSERT_TRUE(Define([](platform::Dialog& d) {
        platform::Window* list = d.GetDlgItem(laymor::IdcDefList);
        ASSERT_EQ(list->GetCount(), 2);
        // Rows count from 0, so this selects "B". Selecting does not fill the fields; the Apply
        // command after it does.
        list->UserSelectRows({1}, 1);
        d.SendCommand(laymor::IdcDefApply);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcDefName), "B");
        // Shown in inches.
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcDefWidth), laymor::MeasureText(160, laymor::MeasureLength));
        // Typed in inches: 100 x 2.54 = 254 cm, the width expected in the file below. The name
        // stays "B", so OK replaces that row and the list still has two.
        Type(d, laymor::IdcDefWidth, "100");
        d.SendCommand(platform::IDOK);
    }));
    std::vector<laymor::MarkerListRow> rows;
    ASSERT_TRUE(laymor::LoadMarkerList(laymor::MarkerListPath(), rows, nullptr));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "A");
    EXPECT_EQ(rows[1].name, "B");
    EXPECT_NEAR(rows[1].width, 254.0, 1e-6) << "the file keeps cm";
    EXPECT_NEAR(rows[1].length, 800.0, 1e-3);
}

// The list of earlier definitions names its columns, so that a width is not read as a length;
// a row clicked and applied fills the fields.
TEST_F(MarkerDefinitionProgramTest, TheListOfDefinitionsShowsItsColumnsUnderTheirHeadings)
{
    ASSERT_TRUE(
        laymor::SaveMarkerList(laymor::MarkerListPath(), {{140, 900, "Denim"}, {160, 800, "Lining"}}));
    ASSERT_TRUE(Define([](platform::Dialog& d) {
        platform::Window& list = *d.GetDlgItem(laymor::IdcDefList);
        const char* headings[] = {"Width", "Length", "Marker Name"};
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(platform::qt::ShownGridHeading(list, col), headings[col]) << col;
            // Shown above the rows: a heading the user can click.
            EXPECT_TRUE(platform::qt::ClickGridHeading(list, col)) << col;
        }
        // The cells are read after the headings have been clicked, and the rows are still expected
        // in the order they were saved.
        const struct {
            int row, col;
            const char* shown;
        } cells[] = {{0, 0, "140"}, {0, 1, "900"}, {0, 2, "Denim"},
                     {1, 0, "160"}, {1, 1, "800"}, {1, 2, "Lining"}};
        for (const auto& c : cells)
            EXPECT_EQ(platform::qt::ShownGridCell(list, c.row, c.col), c.shown) << c.row << "," << c.col;
        // Goes through the grid as a user's click would, unlike the direct row selection in the
        // test before. It has to succeed before Apply, which takes the selected row.
        ASSERT_TRUE(platform::qt::ClickGridRow(list, 1));
        d.SendCommand(laymor::IdcDefApply);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcDefName), "Lining");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcDefWidth), "160");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcDefLength), "800");
        d.SendCommand(platform::IDCANCEL);
    }));
}

TEST_F(MarkerDefinitionProgramTest, ADamagedListIsReportedAndKept)
{
    const std::string path = laymor::MarkerListPath();
    {
        // The inner block closes the stream, so the bytes are on disk before the dialog reads the
        // list.
        std::ofstream out(path, std::ios::binary);
        // A hex escape swallows every hex digit after it; \x02 ends here because g is not one. A
        // text starting with a to f would change the byte.
        out << "\x01\x02garbage of another program";
    }
    // Prepared before the dialog opens, because the report of the damaged list comes up while
    // Define is running.
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Define([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItem(laymor::IdcDefList)->GetCount(), 0);
        Type(d, laymor::IdcDefWidth, "150");
        Type(d, laymor::IdcDefLength, "1000");
        d.SendCommand(platform::IDOK);
    }));
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // OK was pressed, which in other tests writes the list, yet these bytes must be untouched: a
    // list that could not be read is not overwritten. The sheet itself is still taken, as the
    // width below shows.
    EXPECT_EQ(text, "\x01\x02garbage of another program");
    EXPECT_DOUBLE_EQ(laymor::Marker().MarkerWidth, 150);
}

// Works on the list's load and save functions alone, without the program or the dialog.
TEST(MarkerList, ReadsBackWhatItWroteAndRefusesDamage)
{
    platform::testing::TestEnv env;
    const std::string path = env.Path("list.mrk");
    const std::vector<laymor::MarkerListRow> rows = {{150.25, 1000, "Denim\tTwill"}, {90, 300, ""}};
    ASSERT_TRUE(laymor::SaveMarkerList(path, rows));
    std::vector<laymor::MarkerListRow> back;
    ASSERT_TRUE(laymor::LoadMarkerList(path, back, nullptr));
    ASSERT_EQ(back.size(), 2u);
    // The tab in the name comes back as a space, since tabs separate the columns of a row and one
    // inside a name would split it.
    EXPECT_EQ(back[0].name, "Denim Twill");
    EXPECT_DOUBLE_EQ(back[0].width, 150.25);
    EXPECT_EQ(back[1].name, "");
    // In turn: a row with its columns missing, a width that is not a number, a length of nan,
    // which number parsing may well accept, and a wrong first line.
    const char* damaged[] = {"Velmora marker definitions 1\n150\n", "Velmora marker definitions 1\nx\t1\tA\n",
                             "Velmora marker definitions 1\n1\tnan\tA\n", "something else\n"};
    for (const char* text : damaged) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << text;
        }
        // Declared inside the loop so that it starts empty each time; a message left from the
        // previous case could otherwise hide a missing one.
        std::string error;
        EXPECT_FALSE(laymor::LoadMarkerList(path, back, &error)) << text;
        // On the first case back still holds the two rows loaded above, so this shows that a
        // failed load clears the caller's rows.
        EXPECT_TRUE(back.empty());
        EXPECT_FALSE(error.empty());
    }
    // Missing or empty: an empty list.
    EXPECT_TRUE(laymor::LoadMarkerList(env.Path("none.mrk"), back, nullptr));
}

// A sheet longer or wider than a marker file holds is refused, naming the field and the
// limit, and the dialog stays for another value (such a marker could not be saved).
TEST_F(MarkerDefinitionProgramTest, ASheetBeyondWhatAMarkerFileHoldsIsRefused)
{
    // The messages are compared word for word, including the number format: values of more than
    // six digits turn to exponents, as 1e+09 and 2e+06, while the limit 960000 is written out.
    const struct {
        int field;
        const char* text;
        const char* told;
    } cases[] = {
        {laymor::IdcDefLength, "1e9",
         "The marker length (1e+09 cm) is beyond the longest a marker file holds (960000 cm)."},
        {laymor::IdcDefWidth, "2e6",
         "The marker width (2e+06 cm) is beyond the longest a marker file holds (960000 cm)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Define([&c](platform::Dialog& d) {
            // Both dimensions get acceptable values first, so that the one field typed over
            // afterwards is the sole reason for the refusal.
            Type(d, laymor::IdcDefWidth, "150");
            Type(d, laymor::IdcDefLength, "1000");
            Type(d, c.field, c.text);
            // The message box opens inside the IDOK command on the next line, so its answer has to
            // be waiting already.
            AnswerMessageBox(platform::IDOK);
            d.SendCommand(platform::IDOK);
            EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), c.told);
            EXPECT_FALSE(d.ModalEnded());
            Type(d, c.field, "300");
            d.SendCommand(platform::IDOK);
            EXPECT_TRUE(d.ModalEnded());
        }));
        const laymor::MarkerState& m = laymor::Marker();
        // Only the field that was refused is checked: it must hold the second value, 300, and
        // nothing of the first.
        EXPECT_DOUBLE_EQ(c.field == laymor::IdcDefLength ? m.MarkerLength : m.MarkerWidth, 300);
    }
}

// Waste margins that leave no working area (or lie outside the sheet) are refused, naming
// the margins, and the dialog stays for other values: taken, the nesting window would be
// inside out.
TEST_F(MarkerDefinitionProgramTest, WasteMarginsThatLeaveNoWorkingAreaAreRefused)
{
    // The other margins are 20 in each case. 90 + 20 = 110 exceeds the length of 100, and 140 + 20
    // = 160 exceeds the width of 150. The last case has a negative margin, which is refused in its
    // own words.
    const struct {
        bool useWaste;
        int field;
        const char* text;
        const char* told;
    } cases[] = {
        {false, laymor::IdcDefLeft, "90",
         "The waste margins left (90 cm) and right (20 cm) leave no working area on the marker "
         "length (100 cm)."},
        {false, laymor::IdcDefDown, "140",
         "The waste margins bottom (140 cm) and top (20 cm) leave no working area on the marker "
         "width (150 cm)."},
        {true, laymor::IdcDefLeft, "-200",
         "The waste margins left (-200 cm) and right (20 cm) may not be negative."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Define([&c](platform::Dialog& d) {
            Type(d, laymor::IdcDefWidth, "150");
            Type(d, laymor::IdcDefLength, "100");
            for (const int margin :
                 {laymor::IdcDefLeft, laymor::IdcDefRight, laymor::IdcDefDown, laymor::IdcDefUp})
                Type(d, margin, "20");
            if (c.useWaste) {
                d.CheckDlgButton(laymor::IdcDefUseWaste, platform::BST_CHECKED);
                d.SendCommand(laymor::IdcDefUseWaste);
                // Checking the box turned the two fields into the working area, less the margins
                // of 20, so both are typed again and now mean the area itself.
                Type(d, laymor::IdcDefLength, "100");
                Type(d, laymor::IdcDefWidth, "150");
            }
            Type(d, c.field, c.text);
            AnswerMessageBox(platform::IDOK);
            d.SendCommand(platform::IDOK);
            EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), c.told);
            EXPECT_FALSE(d.ModalEnded());
            Type(d, c.field, "5");
            d.SendCommand(platform::IDOK);
            EXPECT_TRUE(d.ModalEnded());
        }));
        const laymor::MarkerState& m = laymor::Marker();
        // For the first case, left 5 and right 20 on a length of 100 give a window from 5 to 80.
        // The start may not be negative either, or pieces could be nested off the sheet.
        EXPECT_LT(m.NestingWindow.x0, m.NestingWindow.x1);
        EXPECT_LT(m.NestingWindow.y0, m.NestingWindow.y1);
        EXPECT_GE(m.NestingWindow.x0, 0.0);
    }
}

}  // namespace

// A marker of placed pieces on a sheet of 60 inches (152.4 cm) by 200 cm, opened at start.
class PlacedMarkerDefinitionTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, before the marker file is written and the program started.
        // The quotes keep a path with spaces together as one argument.
        LaymorProgramTest::SetUp();
        Start("\"" + OnePieceMarkerFile("shirts", 200, 152.4, 2) + "\"");
    }
};

// Feet, yards and metres show a length to four places, coarser than the hundredths of a
// millimetre the sheet is kept in: OK with the fields as they were filled keeps the sheet,
// asks nothing about changing the dimensions of a marker holding pieces, and remembers it.
TEST_F(PlacedMarkerDefinitionTest, FieldsLeftAsShownKeepTheSheetInEveryUnit)
{
    // The marker must really hold a piece, or the unasked question about changing its dimensions
    // would prove nothing.
    ASSERT_EQ(laymor::Marker().Items.count, 1);
    for (const int unit : {4, 5, 6}) {
        SCOPED_TRACE(unit);
        laymor::Units().LinearUnit = unit;
        // No message box answer is prepared, as none may be asked for when nothing was typed.
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
        ASSERT_TRUE(Key('M', platform::MK_CONTROL));
        // Compared exactly on purpose. In yards 200 cm shows as 2.1872, which read back is about
        // 199.9976 cm, so a sheet taken from the text would drift. Each round also starts from the
        // sheet the last one left.
        EXPECT_EQ(laymor::Marker().MarkerLength, 200.0);
        EXPECT_EQ(laymor::Marker().MarkerWidth, 152.4);
        EXPECT_EQ(Setting(laymor::kMarkerSettingsSection, "LastSheet"),
                  "200.0000 152.4000 0.0000 0.0000 0.0000 0.0000");
    }
    // A length typed anew in the unit is taken as typed.
    laymor::Units().LinearUnit = 5;
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcDefLength, "3");
        d.SendCommand(laymor::IdcDefLength, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    // A changed length on a marker holding pieces does raise the question, so Yes is prepared
    // before the key.
    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(Key('M', platform::MK_CONTROL));
    // Unit 5 is yards: 3 x 91.44 = 274.32 cm. The width was not typed, so it stays exactly as it
    // was and is not recomputed from its shown text.
    EXPECT_NEAR(laymor::Marker().MarkerLength, 3 * 91.44, 1e-9);
    EXPECT_EQ(laymor::Marker().MarkerWidth, 152.4);
}
