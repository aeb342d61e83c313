// The standard-measure lookup on Qt's off-screen platform, as a caller runs it: the dialog
// shows the sample's lists, the crosstab appears in its grid when the three are chosen, and
// the picked cell reaches the caller.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "gaugen/testing/GaugenTest.h"
#include "gaugen/tools/Pick.h"
#include "platform/image.h"
#include "gaugen/testing/ServerHands.h"
#include "platform/testing/ScreenDriver.h"
#include "resources/gaugen_res/gaugen_res.h"
#include "resources/renderix_res/renderix_res.h"

namespace gaugen {
namespace {

using GaugenProgramTest = testing::GaugenScreenTest;

// The answer is registered before the dialog exists, since Run returns only once the dialog has
// closed. What the answer learns is therefore kept in captured variables and checked afterwards.
TEST_F(GaugenProgramTest, PickingACellOnScreenHandsItsValueBack)
{
    testing::Caller caller;
    int changed = 0;
    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItem(IDC_COUNTRY)->GetCount(), 2);
        platform::Window* grid = d.GetDlgItem(IDC_MEASURE_GRID);
        // Grabbed while the grid has no crosstab, as the base for counting the pixels that drawing
        // it changes.
        const platform::Bitmap empty = GrabOf(*grid);
        testing::ChooseItem(d, IDC_COUNTRY, "Germany");
        // No size format is chosen here, although the crosstab waits for all three selections: the
        // dialog must come up with one preselected even though the caller passes -1 for it.
        testing::ChooseItem(d, IDC_PATTERN_TYPE, "Women's dresses");
        Pump();
        changed = ChangedPixels(empty, GrabOf(*grid));
        testing::ClickCell(d, "Bust", "40");
        Pump();
        ShotOf(d, "gaugen-measure-server");
        testing::Press(d, platform::IDOK);
    });
    EXPECT_EQ(caller.Run(), 0);
    // The crosstab's texts were drawn into the grid.
    EXPECT_GT(changed, 200);
    // The caller's unit code stays at 1, centimetres with factor 1.0, so 92.0 is the stored figure
    // itself.
    EXPECT_EQ(caller.value, 92.0);
    EXPECT_EQ(caller.name, "Bust");
    EXPECT_EQ(caller.size, 3);
    EXPECT_EQ(caller.measure, 1);
}

TEST_F(GaugenProgramTest, GaugenPickPrintsTheNineValuesOfTheChoice)
{
    // RunPick opens the dialog inside this process, which is why a registered answer can reach it.
    AnswerDialog([](platform::Dialog& d) {
        // The caller's ids preselect the lists; the cell is the user's.
        testing::ClickCell(d, "Hip", "S");
        testing::Press(d, platform::IDOK);
    });
    const PickResult picked =
        RunPick({"--country", "2", "--pattern", "2", "--size-format", "2", "--units", "0", DbPath()});
    EXPECT_EQ(picked.status, 0) << picked.error;
    // Hip of S for the second country and pattern: 92 + 0.5 + 1.
    EXPECT_EQ(picked.output, "value=93.5\nname=Hip\ndescription=Girth over the fullest part of the seat\n"
                             "country=2\npattern=2\nsize=6\nmeasure=3\nunits=0\nsizeformat=2\n");
    // Each dialog needs an answer of its own, so the cancelled run registers another. Without
    // options the lists' ids are left out, which is allowed, and a cancel gives status 1.
    AnswerDialog([](platform::Dialog& d) { testing::Press(d, platform::IDCANCEL); });
    EXPECT_EQ(RunPick({DbPath()}).status, 1);
    struct Bad {
        std::vector<std::string> arguments;
        const char* said;
    };
    // Wrong command lines end with status 2, apart from the 1 of a cancel, and no answer is
    // registered because no dialog may open. 99999999999 is all digits but exceeds the 2147483647
    // a 32-bit id can hold, so it must be refused rather than cut down.
    for (const Bad& b : {Bad{{}, "no database named"}, Bad{{"--units", "x", DbPath()}, "--units takes"},
                         Bad{{"--size", "99999999999", DbPath()}, "--size takes"},
                         Bad{{DbPath(), "second.sqlite"}, "unexpected argument second.sqlite"}}) {
        const PickResult r = RunPick(b.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.error.find(b.said), std::string::npos) << r.error;
        EXPECT_TRUE(r.output.empty());
    }
}

// The program itself, with nobody at the screen: the dialog is cancelled and nothing printed;
// a file that is no database is named on stderr in the one message.
TEST_F(GaugenProgramTest, GaugenPickUnattendedChoosesNothing)
{
    const std::string out = env.Path("out.txt"), err = env.Path("err.txt");
    auto run = [&](const std::string& db) {
        // The single quotes keep a path with spaces in one argument. Both streams go to files that
        // the shell empties at each run, so the texts read later belong to the latest run alone.
        const std::string command = "QT_QPA_PLATFORM=offscreen VELMORA_HOME='" + env.Path("") + "' '" +
                                    GAUGEN_PICK_TOOL + "' '" + db + "' >'" + out + "' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code. A program ended by a signal gives
        // -1 here, so a crash cannot pass for the expected 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    auto text = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    EXPECT_EQ(run(DbPath()), 1);
    EXPECT_EQ(text(out), "");
    EXPECT_NE(text(err).find("nothing chosen"), std::string::npos) << text(err);
    // An absent file ends with the same status as a cancel, so only the message tells them apart.
    // It gives the error number in decimal and then in hexadecimal, 14 being e.
    EXPECT_EQ(run(env.Path("absent.sqlite")), 1);
    EXPECT_NE(text(err).find("Run-time error '14 (e)'"), std::string::npos) << text(err);
    EXPECT_NE(text(err).find(env.Path("absent.sqlite")), std::string::npos) << text(err);
}

// Pixels of about one colour (a scaled picture's pixels move a little) inside a rectangle.
int PixelsOf(const platform::Bitmap& b, const platform::Rect& r, std::uint32_t rgb)
{
    // Compares one 8-bit channel, picked by the shift, with a tolerance of 6: for 0x60, which is
    // 96, values from 90 to 102 pass. Alpha is never compared.
    auto near = [](std::uint32_t a, std::uint32_t c, int shift) {
        return std::abs(int((a >> shift) & 0xFF) - int((c >> shift) & 0xFF)) <= 6;
    };
    int n = 0;
    // The rectangle is clamped to the bitmap, so a frame reaching past its edge cannot index
    // outside the pixels; right and bottom are exclusive.
    for (int y = std::max(0, r.top); y < std::min(b.height, r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(b.width, r.right); ++x) {
            const std::uint32_t p = b.pixels[std::size_t(y) * std::size_t(b.width) + std::size_t(x)];
            n += near(p, rgb, 0) && near(p, rgb, 8) && near(p, rgb, 16);
        }
    return n;
}

TEST_F(GaugenProgramTest, AMaintainerAddsASizeAndAMeasureWithItsPictureAndEditsAValueInInches)
{
    const std::string picture = env.Path("knee.png");
    constexpr std::uint32_t kBlue = 0x3060C0;
    // 40 by 30 gives the 1200 pixels, each with full alpha over the blue.
    ASSERT_TRUE(
        platform::SaveImageFile({40, 30, std::vector<std::uint32_t>(1200, 0xFF000000u | kBlue)}, picture));
    testing::Caller caller;
    // The counts start at -1, so an answer that never ran cannot look like a picture frame without
    // blue.
    int pictureBefore = -1, pictureAfter = -1, valueChanged = 0;
    std::string state;
    AnswerDialog([&](platform::Dialog& d) {
        auto& server = testing::Server(d);
        // A new size of the usual format and a new measure with its picture, no pattern chosen.
        AnswerDialog([](platform::Dialog& f) {
            f.SetDlgItemText(IDC_FIELD_VALUE, "46");
            testing::Press(f, platform::IDOK);
        });
        // The menu command opens the Add Field dialog and waits for it, so its answer has to be
        // registered first.
        EXPECT_TRUE(ChooseIn(d, {"Add", "Size"}));
        AnswerDialog([&](platform::Dialog& f) {
            f.SetDlgItemText(IDC_FIELD_VALUE, "Knee girth");
            f.SetDlgItemText(IDC_FIELD_DESCRIPTION, "Round the knee, standing");
            AnswerFileDialog(picture);
            testing::Press(f, IDC_BROWSE_IMAGE);
            // The field shows the bare file name, while the database must end up with the full
            // path, as the last query checks.
            EXPECT_EQ(f.GetDlgItemText(IDC_IMAGE_FILE), "knee.png");
            ShotOf(f, "gaugen-add-field");
            testing::Press(f, platform::IDOK);
        });
        EXPECT_TRUE(ChooseIn(d, {"Add", "Measure"}));
        testing::ChooseItem(d, IDC_COUNTRY, "Germany");
        testing::ChooseItem(d, IDC_PATTERN_TYPE, "Women's dresses");
        Pump();
        // Both attached to the pattern, picked from the lists of the Add Field dialog.
        AnswerDialog([](platform::Dialog& f) {
            // The same command now attaches: with a pattern chosen, the size added before is
            // picked from the list instead of typed.
            testing::ChooseItem(f, IDC_FIELD_VALUE, "46");
            testing::Press(f, platform::IDOK);
        });
        EXPECT_TRUE(ChooseIn(d, {"Add", "Size"}));
        AnswerDialog([](platform::Dialog& f) {
            testing::ChooseItem(f, IDC_FIELD_VALUE, "Knee girth");
            testing::Press(f, platform::IDOK);
        });
        EXPECT_TRUE(ChooseIn(d, {"Add", "Measure"}));
        // Column 0 holds the measures' names and columns 1 to 5 the pattern's earlier sizes, so
        // the new size comes sixth.
        EXPECT_EQ(server.Grid().GetValueRowCol(0, 6), "46");
        const platform::Rect frame = ControlRectIn(d, IDC_MEASURE_PICTURE);
        // Counted before the new measure is clicked, so blue found afterwards comes from its
        // picture.
        pictureBefore = PixelsOf(GrabOf(d), frame, kBlue);
        testing::ClickCell(d, "Knee girth", "46");
        Pump();
        pictureAfter = PixelsOf(GrabOf(d), frame, kBlue);
        ShotOf(d, "gaugen-added-measure");
        // Inches in eighths, then the pattern's values edited.
        AnswerDialog([](platform::Dialog& u) {
            // Sets the inch button and clears the other two; the command after it tells the
            // dialog, as a click would.
            for (int r : {IDC_UNITS_MILLIMETERS, IDC_UNITS_CENTIMETERS, IDC_UNITS_INCHES})
                u.CheckDlgButton(r, r == IDC_UNITS_INCHES);
            u.SendCommand(IDC_UNITS_INCHES);
            u.GetDlgItem(IDC_UNITS_FRACTION_TOLERANCE)->SetCurSel(3);
            u.SendCommand(platform::IDOK);
        });
        EXPECT_TRUE(ChooseIn(d, {"Options", "Units"}));
        // The unit is changed before the list is opened, so the list and the text typed into it
        // are in inches.
        EXPECT_TRUE(ChooseIn(d, {"Edit", "Pattern's Sz-Me"}));
        ASSERT_EQ(server.Shows(), CMeasureServerDlg::GridContent::ValueList);
        platform::CellGrid& grid = server.Grid();
        int bust = -1;
        // The value list has the size in column 0, the measure in 1 and the value in 2. Both names
        // must match, since each occurs in several rows.
        for (int r = 1; r <= grid.GetRowCount(); ++r)
            if (grid.GetValueRowCol(r, 0) == "40" && grid.GetValueRowCol(r, 1) == "Bust")
                bust = r;
        ASSERT_GT(bust, 0);
        const platform::Bitmap before = GrabOf(*d.GetDlgItem(IDC_MEASURE_GRID));
        grid.UserTypeInCell(bust, 2, "12 3/8");
        testing::Press(d, IDC_APPLY_CHANGES);
        Pump();
        valueChanged = ChangedPixels(before, GrabOf(*d.GetDlgItem(IDC_MEASURE_GRID)));
        // Read while the dialog is still open, because the Cancel that follows closes it.
        state = d.GetDlgItemText(IDC_EDIT_STATE);
        ShotOf(d, "gaugen-edited-value");
        testing::Press(d, platform::IDCANCEL);
    });
    // Cancel withholds the choice from the caller but does not undo the additions and the applied
    // value, which the queries below find in the file.
    EXPECT_EQ(caller.Run(), -1);
    caller.ExpectUntouched();
    EXPECT_EQ(pictureBefore, 0);
    EXPECT_GT(pictureAfter, 500);
    EXPECT_GT(valueChanged, 20);
    EXPECT_EQ(state, "1 value applied.");
    // What the file holds.
    auto look = Look();
    // Gives the first column of the first row, or a text no expected result equals when there is
    // no row.
    auto one = [&](platform::db::SqlText sql) {
        auto s = look->Prepare(sql);
        return s.Next() == platform::db::Statement::Step::Row ? s.Text(0) : std::string("(none)");
    };
    // Values are stored in centimetres whatever the display unit: 12 3/8 inches is 12.375 times
    // 2.54, or 31.4325.
    EXPECT_EQ(
        one("SELECT Value FROM MeasureValues WHERE CountryId = 1 AND PatternTypeId = 1 AND SizeId = 3 AND "
            "MeasureId = 1;"),
        "31.4325");
    // Nothing was typed for size 46, so these rows come from attaching the size and the measure to
    // the pattern. The size is looked up by name because the database gave it its id.
    EXPECT_EQ(
        one("SELECT count(*) FROM MeasureValues WHERE SizeId = (SELECT SizeId FROM Sizes WHERE SizeName = "
            "'46');"),
        "13");
    EXPECT_EQ(
        one("SELECT ImagePath FROM Images JOIN Measures ON MeasureImageId = ImageId WHERE MeasureName = "
            "'Knee girth';"),
        picture);
}

}  // namespace
}  // namespace gaugen
