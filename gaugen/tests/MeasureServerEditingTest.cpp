// The Measure Server dialog as a maintainer uses it: the Edit check box and menu, a pattern's
// values edited in the grid in the working unit and applied, values refused, sizes and
// measures added through the Add Field dialog (a picture chosen in the picture file dialog),
// the working units, a lookup table renamed in place, and a file that may not be written.
#include <sys/stat.h>

#include <cmath>

#include "gaugen/testing/GaugenTest.h"
#include "gaugen/testing/ServerHands.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "resources/gaugen_res/gaugen_res.h"
#include "resources/renderix_res/renderix_res.h"

namespace gaugen {
namespace {

using testing::Caller;
using testing::ChooseItem;
using testing::GaugenTest;
using testing::Press;
using testing::Server;

// Drives the Measure Server dialog without a screen and then checks what reached the database. A
// test queues a handler with PushDialogHandler, calls Caller::Run to open the dialog, and the
// handler acts on the controls while the dialog is open. A dialog opened from within a handler
// needs its own handler queued first, so the pushes nest in the order the dialogs appear. Message
// boxes collect in platform::headless and are read after Run returns, while Stored and Count query
// the file through Look, apart from the dialog. An ASSERT inside a handler leaves only that
// lambda, so the checks after Run still execute.
class MeasureServerEditingTest : public GaugenTest {
protected:
    // Runs before each test. The tests rely on the starting contents: 2 countries, 2 pattern
    // types, 8 sizes and 12 measures, with a value for each combination.
    void SetUp() override
    {
        platform::headless::Install();
        MakeDatabase();
    }
    // A caller that opens the dialog on Germany's dresses in the first size format.
    static Caller Dresses(std::int32_t units = 1)
    {
        Caller c;
        c.country = 1;
        c.pattern = 1;
        c.sizeType = 1;
        c.units = units;
        return c;
    }
    // Returns the value for country 1 and pattern type 1 as the file holds it, in centimetres
    // whatever unit the dialog shows. A missing row and a NULL both give NAN, which equals
    // nothing, so EXPECT_EQ and EXPECT_NEAR fail on it instead of passing by accident.
    double Stored(std::int32_t size, std::int32_t measure)
    {
        auto s = Look()->Prepare(
            "SELECT Value FROM MeasureValues WHERE CountryId = 1 AND PatternTypeId = 1 AND SizeId = :s AND "
            "MeasureId = :m;");
        s.Bind(":s", std::int64_t{size});
        s.Bind(":m", std::int64_t{measure});
        return s.Next() == platform::db::Statement::Step::Row && !s.IsNull(0) ? s.Double(0) : NAN;
    }
    // Reads the first column of the first row. A query without a row gives -1, which no count(*)
    // can produce, so it can't be mistaken for an empty table.
    int Count(platform::db::SqlText sql)
    {
        auto s = Look()->Prepare(sql);
        return s.Next() == platform::db::Statement::Step::Row ? static_cast<int>(s.Int(0)) : -1;
    }
};

void ClickEdit(platform::Dialog& d, bool on)
{
    // The check state is set before the command is sent, so the dialog's handler finds the box
    // already in its new state, as after a real click.
    d.CheckDlgButton(IDC_EDIT_CHECK, on);
    Press(d, IDC_EDIT_CHECK);
}

// The value list's row of a measure in a size.
int ValueRow(platform::Dialog& d, const std::string& measure, const std::string& size)
{
    platform::CellGrid& grid = Server(d).Grid();
    // Row 0 holds the headings, so the search starts at 1. Column 0 is the size, column 1 the
    // measure and column 2 the value.
    for (int r = 1; r <= grid.GetRowCount(); ++r)
        if (grid.GetValueRowCol(r, 0) == size && grid.GetValueRowCol(r, 1) == measure)
            return r;
    // The failure is recorded here, and row 1 is returned only so that the caller can go on with a
    // usable index.
    ADD_FAILURE() << "no row " << measure << " / " << size;
    return 1;
}

void TypeValue(platform::Dialog& d, const std::string& measure, const std::string& size,
               const std::string& text)
{
    // Only types into the value column; nothing is stored until Apply is pressed.
    Server(d).Grid().UserTypeInCell(ValueRow(d, measure, size), 2, text);
}

// The Units dialog answered: inches, fractions of that step, or another unit.
void AnswerUnits(int unitButton, int fractionIndex = 3)
{
    // Queues the answer and returns, so it must be called before the menu item that opens the
    // Units dialog. The lambda runs after this function has ended and therefore captures its
    // arguments by value.
    platform::headless::PushDialogHandler([=](platform::Dialog& u) {
        // Sets one button and clears the other two, then sends the chosen button's command so that
        // the dialog reacts to the choice before the fraction is picked and OK sent.
        for (int r : {IDC_UNITS_MILLIMETERS, IDC_UNITS_CENTIMETERS, IDC_UNITS_INCHES})
            u.CheckDlgButton(r, r == unitButton);
        u.SendCommand(unitButton);
        u.GetDlgItem(IDC_UNITS_FRACTION_TOLERANCE)->SetCurSel(fractionIndex);
        u.SendCommand(platform::IDOK);
    });
}

TEST_F(MeasureServerEditingTest, AValueTypedInFractionalInchesIsStoredInCentimetresAndShownBack)
{
    Caller caller = Dresses();
    std::string shownAfter, stateAfter;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        EXPECT_TRUE(d.GetDlgItem(IDC_EDIT_CHECK)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_APPLY_CHANGES)->IsWindowEnabled());
        AnswerUnits(IDC_UNITS_INCHES);
        ASSERT_TRUE(platform::headless::ChooseMenuItem(d, ID_OPTIONS_UNITS));
        EXPECT_EQ(Server(d).Units(), 2);
        // Changing the unit leaves the grid empty; switching to edit mode fills it again, now with
        // the value list.
        EXPECT_EQ(Server(d).Grid().GetRowCount(), 0);
        ClickEdit(d, true);
        ASSERT_EQ(Server(d).Shows(), CMeasureServerDlg::GridContent::ValueList);
        EXPECT_FALSE(d.GetDlgItem(IDC_MEASURE_PICTURE)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_APPLY_CHANGES)->IsWindowEnabled());
        EXPECT_EQ(Server(d).Grid().GetValueRowCol(0, 2), "StrVal");
        // The stored bust is 92 cm. 92 / 2.54 is about 36.22, which at the chosen fraction step
        // reads as 36 1/4, shown with a comma between the whole number and the fraction.
        EXPECT_EQ(Server(d).Grid().GetValueRowCol(ValueRow(d, "Bust", "40"), 2), "36,1/4");
        // Typing takes a space before the fraction although the grid shows a comma there.
        TypeValue(d, "Bust", "40", "12 3/8");
        Press(d, IDC_APPLY_CHANGES);
        // Both texts are copied while the dialog is open, since its controls can only be asked
        // from inside the handler.
        shownAfter = Server(d).Grid().GetValueRowCol(ValueRow(d, "Bust", "40"), 2);
        stateAfter = d.GetDlgItemText(IDC_EDIT_STATE);
        // Back in view mode the crosstab shows the stored value in the unit.
        ClickEdit(d, false);
        EXPECT_EQ(Server(d).Shows(), CMeasureServerDlg::GridContent::Crosstab);
        testing::ClickCell(d, "Bust", "40");
        Press(d, platform::IDOK);
    });
    EXPECT_EQ(caller.Run(), 0);
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
    // The conversion goes through floating point, hence the tolerance. The untouched values below
    // are compared exactly.
    EXPECT_NEAR(Stored(3, 1), 31.4325, 1e-9);
    EXPECT_NEAR(caller.value, 31.4325, 1e-9);
    EXPECT_EQ(shownAfter, "12,3/8");
    EXPECT_EQ(stateAfter, "1 value applied.");
    // Nothing else was written.
    EXPECT_EQ(Stored(3, 2), 74.0);
    // Together with the line above this checks a neighbour in each direction: another measure of
    // the same size, and the same measure in another size.
    EXPECT_EQ(Stored(2, 1), 88.0);
}

// Apply compares each edited value with what was read when the list was filled. The bust went from
// 92 to 95 in between, so the typed 90 is dropped and reported; the waist was still 74, so 71 is
// written. A conflict holds back only its own value, unlike an entry that is no length, which
// stops the whole Apply.
TEST_F(MeasureServerEditingTest, TwoDialogsOnOneFileKeepEachOthersValues)
{
    Caller first = Dresses();
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        ASSERT_TRUE(platform::headless::ChooseMenuItem(d, ID_EDIT_PATTERN_VALUES));
        TypeValue(d, "Bust", "40", "90");
        TypeValue(d, "Waist", "40", "71");
        // Meanwhile a second user, in a dialog of its own, changes the same bust.
        Caller second = Dresses();
        platform::headless::PushDialogHandler([&](platform::Dialog& other) {
            ASSERT_TRUE(platform::headless::ChooseMenuItem(other, ID_EDIT_PATTERN_VALUES));
            // The first dialog's typing is not in the second's copy.
            EXPECT_EQ(Server(other).Grid().GetValueRowCol(ValueRow(other, "Waist", "40"), 2), "74");
            TypeValue(other, "Bust", "40", "95");
            Press(other, IDC_APPLY_CHANGES);
            Press(other, platform::IDCANCEL);
        });
        // Runs the second dialog to its end inside the first one's handler, so the first still
        // holds its unsaved typing and its older copy of the values.
        second.Run();
        Press(d, IDC_APPLY_CHANGES);
        // The list now shows what is stored: the other user's bust, this user's waist.
        EXPECT_EQ(Server(d).Grid().GetValueRowCol(ValueRow(d, "Bust", "40"), 2), "95");
        EXPECT_EQ(Server(d).Grid().GetValueRowCol(ValueRow(d, "Waist", "40"), 2), "71");
        Press(d, platform::IDCANCEL);
    });
    first.Run();
    // A single box: the second dialog applied without a conflict, and only the first one had
    // something to report.
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text,
              "Another user changed these values after they were read; their values are kept:\nBust, 40");
    EXPECT_EQ(Stored(3, 1), 95.0);
    EXPECT_EQ(Stored(3, 2), 71.0);
}

// A failed write must lose nothing: the typed text stays in the grid, the state line claims no
// success, and pressing Apply again later stores the same edit.
TEST_F(MeasureServerEditingTest, ALockedFileIsNotWrittenAndTheEditsStayForAnotherTry)
{
    Caller caller = Dresses();
    // Kept in a variable for the whole test, because the transaction begun on this connection has
    // to stay open while the dialog tries to write.
    auto writer = Look();
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        ASSERT_TRUE(platform::headless::ChooseMenuItem(d, ID_EDIT_PATTERN_VALUES));
        TypeValue(d, "Bust", "40", "99");
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing any data, so the
        // dialog's own write is refused as locked.
        ASSERT_TRUE(writer->RunScript("BEGIN IMMEDIATE;"));
        Press(d, IDC_APPLY_CHANGES);
        EXPECT_EQ(Server(d).Grid().GetValueRowCol(ValueRow(d, "Bust", "40"), 2), "99");
        EXPECT_EQ(d.GetDlgItemText(IDC_EDIT_STATE), "");
        ASSERT_TRUE(writer->RunScript("ROLLBACK;"));
        // Once the other writer is done, the same edits go in.
        Press(d, IDC_APPLY_CHANGES);
        EXPECT_EQ(d.GetDlgItemText(IDC_EDIT_STATE), "1 value applied.");
        Press(d, platform::IDCANCEL);
    });
    caller.Run();
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    // 5 is SQLite's code for a busy database. One box in all also shows that the second Apply went
    // through without a message.
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, "Run-time error '5 (5)'\n\ndatabase is locked");
    EXPECT_EQ(Stored(3, 1), 99.0);
}

TEST_F(MeasureServerEditingTest, ValuesThatAreNoLengthAreRefusedWithTheirCellNamedAndNothingApplied)
{
    // A word, a name some number parsers accept, a number beyond the range of a double, a negative
    // length and a fraction over zero.
    for (const char* bad : {"abc", "nan", "1e999", "-3", "12 3/0"}) {
        // Clears the message boxes of the previous round, which the count of one below depends on.
        // The database is not rebuilt between rounds; that works because each round must leave it
        // unchanged.
        platform::headless::Reset();
        Caller caller = Dresses();
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            ASSERT_TRUE(platform::headless::ChooseMenuItem(d, ID_EDIT_PATTERN_VALUES));
            // A good value is typed as well, so the test can tell that one bad entry holds back
            // the whole batch: the waist must still be 74 afterwards.
            TypeValue(d, "Waist", "40", "70");
            TypeValue(d, "Bust", "40", bad);
            Press(d, IDC_APPLY_CHANGES);
            // The refused text stays in its cell, where it can be corrected.
            EXPECT_EQ(Server(d).Grid().GetValueRowCol(ValueRow(d, "Bust", "40"), 2), bad);
            Press(d, platform::IDCANCEL);
        });
        EXPECT_EQ(caller.Run(), -1);
        ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u) << bad;
        EXPECT_EQ(platform::headless::MessageBoxes()[0].text,
                  std::string("Bust, 40: \"") + bad + "\" is not a length. Nothing was applied.");
        EXPECT_EQ(Stored(3, 1), 92.0) << bad;
        EXPECT_EQ(Stored(3, 2), 74.0) << bad;
    }
}

// Add Field works in two ways. With no pattern chosen it creates a new size or measure; with one
// chosen it offers the existing ones in a list and attaches the pick to the pattern. The test
// creates "46" and "Knee girth" the first way, then attaches them the second way, so the order of
// the steps matters.
TEST_F(MeasureServerEditingTest, SizesAndMeasuresAreAddedThroughTheAddFieldDialog)
{
    const std::string picture = env.Path("knee.png");
    // The pixel vector must match the dimensions: 8 * 6 = 48.
    platform::Bitmap bmp{8, 6, std::vector<std::uint32_t>(48, 0xFF3060C0u)};
    ASSERT_TRUE(platform::SaveImageFile(bmp, picture));
    Caller caller;  // nothing chosen but the usual size format
    std::vector<std::string> sizeLabels, pickedSizes;
    bool previewShown = false, pictureShown = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        // No pattern chosen: a new size of the format and a new measure with its picture.
        platform::headless::PushDialogHandler([&](platform::Dialog& f) {
            sizeLabels.push_back(f.GetDlgItemText(IDC_FIELD_LABEL));
            EXPECT_FALSE(f.GetDlgItem(IDC_IMAGE_FILE)->IsWindowVisible());
            f.SetDlgItemText(IDC_FIELD_VALUE, "46");
            f.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(platform::headless::ChooseMenuItem(d, ID_ADD_SIZE));
        platform::headless::PushDialogHandler([&](platform::Dialog& f) {
            EXPECT_EQ(f.GetDlgItemText(IDC_FIELD_LABEL), "Measure Name:");
            EXPECT_EQ(f.GetDlgItemText(IDC_IMAGE_LABEL), "Measure Image Path:");
            f.SetDlgItemText(IDC_FIELD_VALUE, "Knee girth");
            f.SetDlgItemText(IDC_FIELD_DESCRIPTION, "Round the knee");
            // Without a picture OK does nothing.
            f.SendCommand(platform::IDOK);
            EXPECT_FALSE(f.ModalEnded());
            // Queued before Browse is sent, because that command opens the file dialog. The cast
            // to a reference throws if some other dialog turns up instead.
            platform::headless::PushDialogHandler([&](platform::Dialog& files) {
                auto& chooser = dynamic_cast<CFileImageDlg&>(files);
                chooser.UserSelect(picture);
                previewShown = chooser.Preview().HasPicture();
                chooser.UserConfirm();
            });
            f.SendCommand(IDC_BROWSE_IMAGE);
            // The field shows just the file name, while the full path goes to the database, as the
            // Images query at the end checks.
            EXPECT_EQ(f.GetDlgItemText(IDC_IMAGE_FILE), "knee.png");
            f.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(platform::headless::ChooseMenuItem(d, ID_ADD_MEASURE));
        // With the pattern chosen: an existing size and measure attached.
        ChooseItem(d, IDC_COUNTRY, "Germany");
        ChooseItem(d, IDC_PATTERN_TYPE, "Women's dresses");
        // Still the five sizes 36 to 44: creating "46" did not attach it to the pattern.
        ASSERT_EQ(Server(d).Grid().GetColCount(), 5);
        // Two identical answers, one for each of the two Add Size commands below: the first
        // attaches the size, the second is refused as a duplicate.
        for (int round = 0; round < 2; ++round)
            platform::headless::PushDialogHandler([&](platform::Dialog& f) {
                platform::Window* list = f.GetDlgItem(IDC_FIELD_VALUE);
                for (int i = 0; i < list->GetCount(); ++i)
                    pickedSizes.push_back(list->GetItemText(i));
                ChooseItem(f, IDC_FIELD_VALUE, "46");
                f.SendCommand(platform::IDOK);
            });
        ASSERT_TRUE(platform::headless::ChooseMenuItem(d, ID_ADD_SIZE));
        EXPECT_EQ(Server(d).Grid().GetColCount(), 6);
        EXPECT_EQ(Server(d).Grid().GetValueRowCol(0, 6), "46");
        // Attached again: refused.
        ASSERT_TRUE(platform::headless::ChooseMenuItem(d, ID_ADD_SIZE));
        platform::headless::PushDialogHandler([&](platform::Dialog& f) {
            ChooseItem(f, IDC_FIELD_VALUE, "Knee girth");
            f.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(platform::headless::ChooseMenuItem(d, ID_ADD_MEASURE));
        // The 12 measures of the pattern and the new one.
        ASSERT_EQ(Server(d).Grid().GetRowCount(), 13);
        testing::ClickCell(d, "Knee girth", "46");
        pictureShown = Server(d).Picture().HasPicture();
        EXPECT_EQ(d.GetDlgItemText(IDC_MEASURE_DESCRIPTION), "Round the knee");
        Press(d, platform::IDCANCEL);
    });
    EXPECT_EQ(caller.Run(), -1);
    EXPECT_EQ(sizeLabels, std::vector<std::string>{"Size Name:"});
    // The six sizes appear twice because the list was read in both rounds; the second time it
    // still offers "46", although the pattern has it by then.
    EXPECT_EQ(pickedSizes, (std::vector<std::string>{"36", "38", "40", "42", "44", "46", "36", "38", "40",
                                                     "42", "44", "46"}));
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(pictureShown);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, "The pattern already has this size");
    // One row per measure for the size, one per size for the measure; nothing for -1.
    EXPECT_EQ(Count("SELECT count(*) FROM MeasureValues WHERE SizeId = 9;"), 13);
    // The measure gets a row for each of the pattern's sizes in both formats: the 8 original ones
    // and "46", which makes 9.
    EXPECT_EQ(Count("SELECT count(*) FROM MeasureValues WHERE MeasureId = 13;"), 9);
    // Creating a size or measure with no pattern chosen must not leave value rows behind that
    // carry -1 as an id.
    EXPECT_EQ(
        Count("SELECT count(*) FROM MeasureValues WHERE CountryId = -1 OR SizeId = -1 OR MeasureId = -1;"),
        0);
    auto s =
        Look()->Prepare("SELECT ImageName, ImagePath FROM Images JOIN Measures ON MeasureImageId = ImageId "
                        "WHERE MeasureName = 'Knee girth';");
    ASSERT_EQ(s.Next(), platform::db::Statement::Step::Row);
    EXPECT_EQ(s.Text(0), "knee.png");
    EXPECT_EQ(s.Text(1), picture);
}

// Runs all eight combinations of pattern chosen or not, size or measure, cancel or OK. In just one
// of them, OK on a new size without a pattern, does the Add Field dialog accept the entry, and
// there the database turns it down.
TEST_F(MeasureServerEditingTest, AnAddCancelledOrLeftWithoutAChoiceAddsNothing)
{
    for (const bool pair : {false, true})
        for (const int command : {ID_ADD_SIZE, ID_ADD_MEASURE})
            for (const bool cancel : {true, false}) {
                platform::headless::Reset();
                // Without a pattern the default Caller leaves country and pattern unchosen, which
                // puts Add Field in its creating mode.
                Caller caller = pair ? Dresses() : Caller{};
                platform::headless::PushDialogHandler([&](platform::Dialog& d) {
                    const int rows = Server(d).Grid().GetRowCount(), cols = Server(d).Grid().GetColCount();
                    platform::headless::PushDialogHandler([&](platform::Dialog& f) {
                        // A typed name is no choice from the list, and a measure needs its
                        // picture: OK leaves those open. A new size named as one of its format
                        // is taken here and refused by the database.
                        if (!cancel) {
                            f.SetDlgItemText(IDC_FIELD_VALUE, "40");
                            f.SendCommand(platform::IDOK);
                            EXPECT_EQ(f.ModalEnded(), !pair && command == ID_ADD_SIZE);
                        }
                        // A dialog that refused OK is still running and has to be ended here; one
                        // that accepted has already ended.
                        if (!f.ModalEnded())
                            f.EndDialog(platform::IDCANCEL);
                    });
                    ASSERT_TRUE(platform::headless::ChooseMenuItem(d, command));
                    EXPECT_EQ(Server(d).Grid().GetRowCount(), rows);
                    EXPECT_EQ(Server(d).Grid().GetColCount(), cols);
                    Press(d, platform::IDCANCEL);
                });
                caller.Run();
                // 2 countries * 2 pattern types * 8 sizes * 12 measures = 384 rows, the starting
                // contents.
                EXPECT_EQ(Count("SELECT count(*) FROM MeasureValues;"), 2 * 2 * 8 * 12);
                // One sum covers three tables: 8 sizes, 12 measures and no images.
                EXPECT_EQ(Count("SELECT (SELECT count(*) FROM Sizes) + (SELECT count(*) FROM Measures) + "
                                "(SELECT count(*) FROM Images);"),
                          8 + 12)
                    << pair << command << cancel;
                const bool refused = !pair && command == ID_ADD_SIZE && !cancel;
                ASSERT_EQ(platform::headless::MessageBoxes().size(), refused ? 1u : 0u);
                if (refused) {
                    // "40" already exists in the usual size format, so the insert breaks a UNIQUE
                    // constraint. Only that word is looked for, not the whole message.
                    EXPECT_NE(platform::headless::MessageBoxes()[0].text.find("UNIQUE"), std::string::npos);
                }
            }
}

// Names in a lookup table are written without Apply, unlike a pattern's values. The name holds
// both kinds of quote and an SQL statement, so it survives only if it reaches the database as data
// and not as part of the SQL text.
TEST_F(MeasureServerEditingTest, ALookupTableIsRenamedInTheGridAndItsListFollows)
{
    const std::string name = "O'Neil \"waist\"); DROP TABLE Countries;--";
    Caller caller = Dresses();
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        ASSERT_TRUE(platform::headless::ChooseMenuItem(d, ID_EDIT_COUNTRIES));
        EXPECT_TRUE(d.IsDlgButtonChecked(IDC_EDIT_CHECK));
        platform::CellGrid& grid = Server(d).Grid();
        ASSERT_EQ(grid.GetRowCount(), 2);
        EXPECT_EQ(grid.GetValueRowCol(0, 0), "CountryName");
        // Each typed name is followed by a click in the other row, so the cell is left before the
        // result is looked at.
        grid.UserTypeInCell(2, 0, name);
        grid.UserClickCell(1, 0);
        // A name another row has is refused and the cell shows the stored one again.
        grid.UserTypeInCell(1, 0, name);
        grid.UserClickCell(2, 0);
        EXPECT_EQ(grid.GetValueRowCol(1, 0), "Germany");
        platform::Window* countries = d.GetDlgItem(IDC_COUNTRY);
        std::vector<std::string> items;
        for (int i = 0; i < countries->GetCount(); ++i)
            items.push_back(countries->GetItemText(i));
        EXPECT_EQ(items, (std::vector<std::string>{"Germany", name}));
        // The country list shows the new name, and the dialog's choice has stayed on Germany.
        EXPECT_EQ(countries->GetItemText(countries->GetCurSel()), "Germany");
        Press(d, platform::IDCANCEL);
    });
    caller.Run();
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_NE(platform::headless::MessageBoxes()[0].text.find("UNIQUE"), std::string::npos);
    // Looks for the new name under the old id, so the row was renamed and not replaced. SQL writes
    // the single quote inside the literal as two.
    EXPECT_EQ(Count("SELECT count(*) FROM Countries WHERE CountryId = 2 AND CountryName = "
                    "'O''Neil \"waist\"); DROP TABLE Countries;--';"),
              1);
}

// Without write permission the dialog still opens and shows its crosstab, but offers no way into
// editing.
TEST_F(MeasureServerEditingTest, AFileThatMayNotBeWrittenIsLookedUpButNotEdited)
{
    // Done before the dialog opens, because the Edit box is expected to be disabled from the
    // start.
    ASSERT_EQ(::chmod(DbPath().c_str(), 0444), 0);
    Caller caller = Dresses();
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_EDIT_CHECK)->IsWindowEnabled());
        EXPECT_NE(d.GetDlgItemText(IDC_EDIT_STATE).find("read-only"), std::string::npos);
        // ChooseMenuItem returns false for an item that can't be chosen. No handler is queued for
        // Add Field, as none of these commands may open it.
        for (int id : {ID_EDIT_COUNTRIES, ID_EDIT_PATTERN_VALUES, ID_ADD_SIZE, ID_ADD_MEASURE})
            EXPECT_FALSE(platform::headless::ChooseMenuItem(d, id)) << id;
        EXPECT_EQ(Server(d).Shows(), CMeasureServerDlg::GridContent::Crosstab);
        Press(d, platform::IDCANCEL);
    });
    caller.Run();
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
    ::chmod(DbPath().c_str(), 0644);
}

}  // namespace
}  // namespace gaugen
