// A marker maker's first steps in the running program, through its menus and keys: File
// New, a 150 × 1000 sheet in the marker definitions, a three-size design from Open Style
// files, the labels off, inches as the working unit, a new
// marker background colour, Save As, and the marker opened again as it was saved.
#include <filesystem>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/ColorsDialog.h"
#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/output/DrawColors.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

class ShellScenarioTest : public laymortest::LaymorProgramTest {};

// Places the piece of the table at an index; the item's index.
int PlacePieceAt(int pieceIndex, double dx, double dy)
{
    laymor::PlacedItem item;
    item.piece = laymor::Marker().Pieces.handles[static_cast<size_t>(pieceIndex)];
    item.transform.dx = dx;
    item.transform.dy = dy;
    return laymor::AppendPlacedItem(item);
}

TEST_F(ShellScenarioTest, NewMarkerDefinedUnitsAndColoursChosenSavedAndReopened)
{
    Start();
    // New asks for the sheet at once: 150 wide, 1000 long.
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcDefName, "Scenario");
        d.SetDlgItemText(laymor::IdcDefWidth, "150");
        d.SetDlgItemText(laymor::IdcDefLength, "1000");
        d.SetDlgItemText(laymor::IdcDefPlies, "1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "New"}));
    ASSERT_DOUBLE_EQ(laymor::Marker().MarkerWidth, 150);
    ASSERT_DOUBLE_EQ(laymor::Marker().MarkerLength, 1000);

    // Open Style files: the three-size design.
    const std::string design = CopyOfSource("samples/designs/sample.dsn", "sample.dsn");
    ASSERT_TRUE(OpenStyleFile(design));
    ASSERT_EQ(laymor::Marker().Styles.count, 1);
    ASSERT_EQ(laymor::Marker().Styles.styles[0].sizeCount, 3);
    const int pieces = laymor::Marker().Pieces.count;
    ASSERT_GT(pieces, 0);
    // Three of them placed (the placing tools come with the board's own commands).
    for (int i = 0; i < 3; ++i)
        laymor::UpdateItemBounds(PlacePieceAt(i, 50.0 * i, 10), 0);

    // F10: the labels off (style, piece and size names).
    AnswerDialog([](platform::Dialog& d) {
        auto& sheet = dynamic_cast<platform::PropertySheet&>(d);
        for (int id : {1003, 1004, 1005})
            sheet.GetPage(0)->CheckDlgButton(id, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Key(0x79));
    EXPECT_EQ(static_cast<std::uint32_t>(laymor::Marker().MarkerDisplayFlags) & 0x70u, 0u);

    // Inches.
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(2511, platform::BST_UNCHECKED);
        d.CheckDlgButton(2513, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Options", "Working Units.."}));
    EXPECT_EQ(laymor::Units().LinearUnit, 3);
    // The definitions show the sheet in inches now.
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcDefWidth), laymor::MeasureText(150, laymor::MeasureLength));
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcDefWidth), "59.0551");
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Key('M', platform::MK_CONTROL));

    // The marker background.
    const platform::Color background = laymor::ColorPalette()[12];
    AnswerDialog([](platform::Dialog& d) {
        d.GetDlgItem(laymor::IdcColorsList)->UserSelectRows({6}, 6);
        d.GetDlgItem(laymor::IdcColorsPalette)->UserSelectRows({12}, 12);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Options", "Colors..."}));
    EXPECT_EQ(laymor::GetDrawColor(laymor::ColorMarkerBackground), background);

    // Save As, then open what was saved.
    const std::string path = env.Path("scenario.dsp");
    AnswerFileDialog(path);
    // Three pieces of the order placed: the incomplete solution is said, OK saves anyway.
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Save As..."}));
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(laymor::Marker().MarkerModified, 0);

    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"File", "New"}));
    EXPECT_EQ(laymor::Marker().Items.count, 0);
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    const laymor::MarkerState& m = laymor::Marker();
    EXPECT_EQ(laymor::ClassicLayer().CurrentMarkerPath, path);
    EXPECT_DOUBLE_EQ(m.MarkerWidth, 150);
    EXPECT_DOUBLE_EQ(m.MarkerLength, 1000);
    EXPECT_STREQ(laymor::MarkerFile().MarkerName, "Scenario");
    ASSERT_EQ(m.Items.count, 3);
    EXPECT_EQ(m.Pieces.count, pieces);
    ASSERT_EQ(m.Styles.count, 1);
    EXPECT_EQ(m.Styles.styles[0].sizeCount, 3);
    EXPECT_STREQ(m.Styles.styles[0].sizes[1].name, "M");
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(m.Items.items[static_cast<size_t>(i)].transform.dx, 50.0 * i);
    // The settings outlive the marker.
    EXPECT_EQ(laymor::Units().LinearUnit, 3);
    EXPECT_EQ(laymor::GetDrawColor(laymor::ColorMarkerBackground), background);
    Shot("shell_scenario");
}

}  // namespace
