// Every dialog of the marker program shows its labels, check boxes, radio buttons and
// buttons whole in the font the window system gives it: each template is built over the
// running program's main window and each such control's text is measured against it.
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/testing/LabelFit.h"
#include "resources/laymor_res/laymor_res.h"

namespace {

class DialogLabelsProgramTest : public laymortest::LaymorProgramTest {};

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

// A label that takes the working unit when its dialog opens shows it whole: the buffer of
// Nesting > AutoNesting to Separate Blocks... ("Buffer between Blocks (Centimeters)").
TEST_F(DialogLabelsProgramTest, ALabelWithTheUnitShowsWhole)
{
    Start(CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp"));
    bool shown = false;
    AnswerDialog([&](platform::Dialog& d) {
        shown = true;
        EXPECT_EQ(d.GetDlgItemText(4703), "Buffer between Blocks (Centimeters)");
        for (const std::string& cut : platform::testing::CutLabelsOf(d))
            ADD_FAILURE() << cut;
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Nesting", "AutoNesting to Separate Blocks..."}));
    EXPECT_TRUE(shown);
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

}  // namespace
