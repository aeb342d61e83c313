// The standard-measure lookup as a caller runs it: the Measure Server dialog answered as a
// user would (the lists, a cell of the crosstab, OK or Cancel), and what reaches the
// caller's places.
#include <cstring>

#include "gaugen/control/GaugenExports.h"
#include "gaugen/dialogs/MeasureServerDlg.h"
#include "gaugen/testing/GaugenTest.h"
#include "gaugen/testing/ServerHands.h"
#include "platform/headless.h"
#include "platform/module.h"
#include "platform/profile.h"
#include "resources/gaugen_res/gaugen_res.h"

namespace gaugen {
namespace {

using testing::Caller;
using testing::ChooseItem;
using testing::ClickCell;
using testing::GaugenTest;
using testing::Press;
using testing::Server;

// Each test pushes the handler that answers the dialog and then runs the lookup through a Caller.
// The dialog is modal, so the handler has to be waiting before Run is called.
class MeasureServerTest : public GaugenTest {
protected:
    void SetUp() override
    {
        platform::headless::Install();
        MakeDatabase();
    }
};

TEST_F(MeasureServerTest, ACellPickedAndOkReachTheCaller)
{
    Caller caller;
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        // Nothing is preselected but the usual size format; the grid stays empty.
        EXPECT_EQ(d.GetDlgItem(IDC_COUNTRY)->GetCurSel(), -1);
        EXPECT_EQ(d.GetDlgItem(IDC_SIZE_FORMAT)->GetItemText(d.GetDlgItem(IDC_SIZE_FORMAT)->GetCurSel()),
                  "36,38,40,42,44");
        // The crosstab needs both a country and a pattern type, so the grid must still have no
        // rows once the country alone is chosen.
        EXPECT_EQ(Server(d).Grid().GetRowCount(), 0);
        ChooseItem(d, IDC_COUNTRY, "Germany");
        EXPECT_EQ(Server(d).Grid().GetRowCount(), 0);
        ChooseItem(d, IDC_PATTERN_TYPE, "Women's dresses");
        // An ASSERT inside the handler returns from the lambda only; the test itself goes on after
        // Run.
        ASSERT_EQ(Server(d).Grid().GetRowCount(), 12);
        ClickCell(d, "Bust", "40");
        EXPECT_EQ(d.GetDlgItemText(IDC_MEASURE_DESCRIPTION),
                  "Girth over the fullest part of the bust, the tape level all round");
        Press(d, platform::IDOK);
    });
    EXPECT_EQ(caller.Run(), 0);
    EXPECT_EQ(caller.value, 92.0);
    EXPECT_EQ(caller.name, "Bust");
    EXPECT_EQ(caller.description, "Girth over the fullest part of the bust, the tape level all round");
    EXPECT_EQ(caller.country, 1);
    EXPECT_EQ(caller.pattern, 1);
    // The column picked was 40, the third entry of 36,38,40,42,44, hence size id 3.
    EXPECT_EQ(caller.size, 3);
    EXPECT_EQ(caller.measure, 1);
    EXPECT_EQ(caller.sizeType, 1);
    EXPECT_EQ(caller.units, 1);
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
}

TEST_F(MeasureServerTest, TheCallersIdsPreselectAndCancelWritesNothing)
{
    struct Case {
        bool ok;
        int result;
    };
    for (const Case c : {Case{true, 0}, Case{false, -1}}) {
        Caller caller;
        caller.country = 2;
        caller.pattern = 2;
        caller.sizeType = 2;
        caller.size = 7;
        caller.measure = 2;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            int row = 0, col = 0;
            // Nothing has been clicked yet, so a current cell can only come from the ids the
            // caller passed in.
            ASSERT_TRUE(Server(d).Grid().GetCurrentCell(row, col));
            // Row 0 and column 0 hold the headings, so the cell's measure is read at (row, 0) and
            // its size at (0, col).
            EXPECT_EQ(Server(d).Grid().GetValueRowCol(row, 0), "Waist");
            EXPECT_EQ(Server(d).Grid().GetValueRowCol(0, col), "M");
            EXPECT_EQ(d.GetDlgItemText(IDC_MEASURE_DESCRIPTION),
                      "Girth at the natural waist, the narrowest part of the trunk");
            // A choice changed before Cancel is not handed back.
            ChooseItem(d, IDC_COUNTRY, "Germany");
            ChooseItem(d, IDC_COUNTRY, "United Kingdom");
            // Names the cell by size id 7 and measure id 2, the ones the caller came in with, so
            // the selection ends where it began.
            Server(d).SelectMeasureCell(7, 2);
            Press(d, c.ok ? platform::IDOK : platform::IDCANCEL);
        });
        EXPECT_EQ(caller.Run(), c.result);
        if (c.ok) {
            // Waist of M for the second country and pattern: 66 + 4 + 0.5 + 1.
            EXPECT_EQ(caller.value, 71.5);
            EXPECT_EQ(caller.name, "Waist");
        } else {
            EXPECT_EQ(caller.value, 123.0);
            EXPECT_EQ(caller.name, "entry name");
            EXPECT_EQ(caller.description, "entry description");
        }
        // The ids equal the entry ones in both passes because the selection was brought back to
        // them; the value and the texts are what tell OK from Cancel.
        EXPECT_EQ(caller.country, 2);
        EXPECT_EQ(caller.pattern, 2);
        EXPECT_EQ(caller.size, 7);
        EXPECT_EQ(caller.measure, 2);
        EXPECT_EQ(caller.sizeType, 2);
    }
}

TEST_F(MeasureServerTest, TheCrosstabInEachUnit)
{
    struct Case {
        std::int32_t units;
        // The text expected in the cell of Bust and size 40, which is stored as 92 cm: 920 mm, 92
        // / 30.48 = 3.018372703 feet, 92 / 91.44 = 1.006124234 yards. Code 7 is outside the units
        // 0 to 5 and shows centimetres.
        const char* bust40;
    };
    // Inches are shown as fractions.
    const Case cases[] = {{0, "920"},         {1, "92"},   {3, "3.018372703"},
                          {4, "1.006124234"}, {5, "0.92"}, {7, "92"}};
    for (const Case& c : cases) {
        Caller caller;
        caller.country = 1;
        caller.pattern = 1;
        caller.sizeType = 1;
        caller.size = 3;
        caller.measure = 1;
        caller.units = c.units;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            int row = 0, col = 0;
            ASSERT_TRUE(Server(d).Grid().GetCurrentCell(row, col));
            EXPECT_EQ(Server(d).Grid().GetValueRowCol(row, col), c.bust40) << c.units;
            // Worked left to right in whole numbers: 80 / 3 is 26, while taking 4 / 3 first would
            // give 20.
            EXPECT_EQ(Server(d).Grid().GetColWidth(1), 20 * 4 / 3) << c.units;
            Press(d, platform::IDOK);
        });
        EXPECT_EQ(caller.Run(), 0);
        // The stored centimetres, whatever the unit shown.
        EXPECT_EQ(caller.value, 92.0) << c.units;
        EXPECT_EQ(caller.units, c.units);
    }
    // Inches run apart from the table because their columns are wider: 40 * 4 / 3 is 53, against
    // 26 for the other units.
    Caller inches;
    inches.country = 1;
    inches.pattern = 1;
    inches.sizeType = 1;
    inches.size = 3;
    inches.measure = 1;
    inches.units = 2;
    std::string shown;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        int row = 0, col = 0;
        ASSERT_TRUE(Server(d).Grid().GetCurrentCell(row, col));
        shown = Server(d).Grid().GetValueRowCol(row, col);
        EXPECT_EQ(Server(d).Grid().GetColWidth(1), 40 * 4 / 3);
        EXPECT_EQ(Server(d).Grid().GetColWidth(0), 70 * 4 / 3);
        Press(d, platform::IDOK);
    });
    EXPECT_EQ(inches.Run(), 0);
    // 92 cm is 36.22 inches: 36 1/4 to the nearest quarter.
    EXPECT_EQ(shown, "36,1/4");
    // The quarter is rounded for display only: 36.25 inches taken back would give 92.075 cm, not
    // the stored 92.
    EXPECT_EQ(inches.value, 92.0);
}

TEST_F(MeasureServerTest, WithoutItsDatabaseTheDialogOffersNothingAndTheCallerGetsAFailure)
{
    ASSERT_TRUE(
        platform::WriteProfileString("gaugen.ini", "Databases", "measuredb", env.Path("absent.sqlite")));
    Caller caller;
    // Proves that the dialog came up at all; if the handler never ran, its expectations would go
    // unchecked without a sign.
    bool shown = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        shown = true;
        EXPECT_EQ(d.GetDlgItem(IDC_COUNTRY)->GetCount(), 0);
        EXPECT_EQ(d.GetDlgItem(IDC_PATTERN_TYPE)->GetCount(), 0);
        EXPECT_EQ(d.GetDlgItem(IDC_SIZE_FORMAT)->GetCount(), 0);
        EXPECT_FALSE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        Press(d, platform::IDOK);
    });
    EXPECT_EQ(caller.Run(), -1);
    EXPECT_TRUE(shown);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    const std::string& text = platform::headless::MessageBoxes()[0].text;
    EXPECT_EQ(text.rfind("Run-time error '14 (e)'\n\n", 0), 0u) << text;
    EXPECT_NE(text.find(env.Path("absent.sqlite")), std::string::npos) << text;
    EXPECT_EQ(caller.value, 123.0);
    EXPECT_EQ(caller.name, "entry name");
    EXPECT_EQ(caller.country, -1);
}

TEST_F(MeasureServerTest, AFailureOnOkHandsNothingBack)
{
    Caller caller;
    platform::headless::PushDialogHandler([this](platform::Dialog& d) {
        ChooseItem(d, IDC_COUNTRY, "Germany");
        ChooseItem(d, IDC_PATTERN_TYPE, "Women's dresses");
        // The cell is picked while its table still exists, so that the failure comes from OK and
        // not from filling the grid.
        ClickCell(d, "Hip", "42");
        // Another user's change takes the values away under the open dialog.
        {
            // This second connection is released at the end of the block, before OK is pressed.
            auto look = Look();
            ASSERT_TRUE(look->RunScript("DROP TABLE MeasureValues;"));
        }
        Press(d, platform::IDOK);
        // The failure is shown and the dialog stays for Cancel.
        EXPECT_TRUE(d.IsModalRunning());
        // A failed OK does not end the dialog, so the handler has to close it itself.
        Press(d, platform::IDCANCEL);
    });
    EXPECT_EQ(caller.Run(), -1);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_NE(platform::headless::MessageBoxes()[0].text.find("MeasureValues"), std::string::npos);
    caller.ExpectUntouched();
}

TEST_F(MeasureServerTest, TheLibraryExportsTheLookupByName)
{
    // Room for 7 and 15 characters plus the terminator: "Height" fits whole, while the description
    // is cut.
    char name[8] = "x", description[16] = "y";
    double value = 1.0;
    std::int32_t country = 1, pattern = 1, size = 5, measure = 12, units = 1, sizeType = 1;
    // No list or cell is touched: the ids passed in select measure 12 and size 5, and OK alone
    // hands that cell back.
    platform::headless::PushDialogHandler([](platform::Dialog& d) { Press(d, platform::IDOK); });
    EXPECT_EQ(GaugenGetStandardMeasureValue(&value, name, sizeof name, description, sizeof description,
                                            &country, &pattern, &size, &measure, &units, &sizeType, nullptr),
              0);
    EXPECT_EQ(value, 172.0);
    EXPECT_STREQ(name, "Height");
    // Cut to the buffer.
    EXPECT_STREQ(description, "Body height, st");
}

}  // namespace
}  // namespace gaugen
