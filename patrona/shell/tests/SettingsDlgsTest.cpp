// The units, draft-point and auto-save dialogs driven headless: what they show, the rules
// between their controls, and what OK keeps in the program and in velmora.ini.
#include <gtest/gtest.h>

#include <functional>

#include "patrona/edittools/DraftTool.h"
#include "patrona/grading/InchFractions.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/SettingsDlgs.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/piece/DesignContext.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

// Plays a person's answers into the settings dialogs without a display, then checks what stayed in
// the program's state and in velmora.ini. Run queues the steps and opens the dialog; the steps
// click and type through the static helpers, and Setting reads the file afterwards. Several tables
// must run in their written order, because a case expects the dialog to open with what the case
// before it stored. The last test needs a main window to query commands, so it uses a fixture that
// starts the whole program.
class SettingsDlgsTest : public PatronaTest {
protected:
    // Runs a dialog with the steps as the person's answer; OK when the steps leave it open.
    template <class Dlg>
    static int Run(const std::function<void(platform::Dialog&)>& steps)
    {
        // The handler has to be queued before DoModal, since it is what answers and ends the
        // dialog.
        Dlg dialog;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            steps(d);
            // Steps that ended the dialog themselves, by an accepted OK or by Cancel, must not get
            // a second OK. After a refused OK the dialog is still open, so this one is sent as
            // another try.
            if (!d.ModalEnded())
                d.SendCommand(platform::IDOK);
        });
        return dialog.DoModal();
    }
    static std::string Setting(const char* section, const char* key)
    {
        // The "-" default tells a key that was never written from one stored empty.
        return platform::GetProfileString(platform::kVelmoraIni, section, key, "-");
    }
    // A click on a radio button of a group (the others go off) or on a check box.
    static void Click(platform::Dialog& d, int id, std::initializer_list<int> group = {})
    {
        const bool radio = d.GetDlgItem(id)->Kind() == platform::ControlKind::RadioButton;
        for (int other : group)
            d.CheckDlgButton(other, platform::BST_UNCHECKED);
        // A radio button always ends up checked, while a check box flips: clicking a checked box
        // clears it. The command follows the state change, so the dialog's handler sees the new
        // state.
        d.CheckDlgButton(id, radio || !DlgChecked(d, id) ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        d.SendCommand(id);
    }
    static void ClickUnit(platform::Dialog& d, int id)
    {
        Click(d, id, {CUnitsDlg::Millimetres, CUnitsDlg::Centimetres, CUnitsDlg::Inches});
    }
    static bool Shown(platform::Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }
};

using U = CUnitsDlg;

// The fractions list shows only for inches with the decimal box off; every other state shows the
// decimals list. The box itself is enabled for inches alone.
TEST_F(SettingsDlgsTest, TheUnitButtonsShowTheListOfTheirPrecision)
{
    struct Case {
        int linear, decimalInch;
        std::vector<int> clicks;
        bool fractions, decimalInchEnabled;
    };
    // Here linear 3 is inches and 1 is millimetres. In the last row the click on inches brings up
    // the fractions, then the click on the box turns decimals on and hides them again.
    const Case cases[] = {
        {2, 0, {}, false, false},
        {3, 0, {}, true, true},
        {3, 1, {}, false, true},
        {1, 1, {U::Inches}, false, true},                     // mm to inches, decimal box checked
        {1, 0, {U::Inches}, true, true},                      // ... unchecked: the fractions
        {3, 0, {U::DecimalInchBox}, false, true},             // decimal inches on
        {3, 0, {U::Centimetres}, false, false},               // back to a metric unit
        {2, 0, {U::Inches, U::DecimalInchBox}, false, true},  // then decimals
    };
    for (const Case& c : cases) {
        // Set before Run, which constructs the dialog, so that it opens with this case's unit.
        LengthUnits().linear = c.linear;
        LengthUnits().decimalInch = c.decimalInch;
        Run<CUnitsDlg>([&](platform::Dialog& d) {
            for (int id : c.clicks)
                if (id == U::DecimalInchBox)
                    Click(d, id);
                else
                    ClickUnit(d, id);
            EXPECT_EQ(Shown(d, U::FractionsList), c.fractions) << c.linear << " " << c.clicks.size();
            EXPECT_EQ(Shown(d, U::DecimalsList), !c.fractions) << c.linear << " " << c.clicks.size();
            EXPECT_EQ(DlgEnabled(d, U::DecimalInchBox), c.decimalInchEnabled) << c.linear;
            // Ends the dialog here, so Run sends no OK and the clicks must not reach LengthUnits.
            d.SendCommand(platform::IDCANCEL);
        });
        EXPECT_EQ(LengthUnits().linear, c.linear) << "Cancel keeps the unit";
    }
}

TEST_F(SettingsDlgsTest, OkKeepsTheUnitItsDigitsAndTheGradeSteps)
{
    struct Case {
        int radio, decimalInch, decimals, binary;
        const char* linear;
        double fine, coarse;
        const char* inch;     // 2.54 cm shown afterwards
        const char* quarter;  // 3.81 cm
    };
    // The fine step is the smallest amount the chosen digits can show, in the chosen unit: 2
    // decimals give 0.01 cm or 0.1 mm, and 6 binary digits give 1/64 inch. The coarse step is ten
    // times that, or eight times for fractions. For the last column 3.81 / 2.54 = 1.5 inches,
    // written "1.1/2", or rounded to "2 " with no binary digits. A whole number in fraction mode
    // keeps a trailing space.
    const Case cases[] = {
        {U::Millimetres, 0, 2, 6, "mm", 0.1, 1.0, "25.4", "38.1"},
        {U::Centimetres, 0, 2, 6, "cm", 0.01, 0.1, "2.54", "3.81"},
        {U::Centimetres, 0, 0, 6, "cm", 1.0, 10.0, "3", "4"},
        {U::Inches, 0, 2, 6, "inches", 1.0 / 64, 1.0 / 8, "1 ", "1.1/2"},
        {U::Inches, 0, 2, 0, "inches", 1.0, 8.0, "1 ", "2 "},
        {U::Inches, 1, 3, 6, "inches", 0.001, 0.01, "1", "1.5"},
    };
    for (const Case& c : cases) {
        ResetPatronaState();
        LengthUnits().decimalInch = 0;  // as a new installation starts
        Run<CUnitsDlg>([&](platform::Dialog& d) {
            ClickUnit(d, c.radio);
            // Click flips the box, so this turns decimals on only because decimalInch was set to 0
            // before the dialog opened.
            if (c.decimalInch)
                Click(d, U::DecimalInchBox);
            // Both lists are set whatever the unit, which also checks that the hidden one has no
            // say in the steps: the fourth row selects 2 decimals and still gets 1/64.
            DlgSelect(d, U::DecimalsList, c.decimals);
            DlgSelect(d, U::FractionsList, c.binary);
        });
        EXPECT_EQ(Setting("Units", "Linear"), c.linear);
        EXPECT_EQ(Setting("Units", "decimal_inch"), std::to_string(c.decimalInch)) << c.linear;
        // Compared with the program's own value rather than the selected list entry, so this
        // checks that file and memory agree.
        EXPECT_EQ(Setting("Units", "bin_digits"), std::to_string(LengthUnits().BinaryDigits)) << c.linear;
        EXPECT_DOUBLE_EQ(GradeSteps().GradeStepFine, c.fine) << c.linear << " " << c.decimals;
        EXPECT_DOUBLE_EQ(GradeSteps().GradeStepCoarse, c.coarse) << c.linear << " " << c.decimals;
        EXPECT_EQ(FormatLength(2.54), c.inch) << c.linear;
        EXPECT_EQ(FormatLength(3.81), c.quarter) << c.linear;
    }
    // The next start reads the unit back.
    LengthUnits() = CLengthUnits{};
    // Memory was just put back to its defaults, so the values below can only come from the file,
    // where the last row left decimal inches with 3 digits.
    ReadUnitSettings();
    EXPECT_EQ(LengthUnits().linear, 3);
    EXPECT_EQ(LengthUnits().decimalInch, 1);
    EXPECT_EQ(LengthUnits().decimals, 3);
}

TEST_F(SettingsDlgsTest, TheSpinStepIsKeptAsTypedUnlessItReadsAsZero)
{
    const struct {
        const char* typed;
        const char* stored;
        // The step in centimetres, the unit in force for these rows, so the number is the same as
        // the typed one.
        double stepCm;
    } cases[] = {
        {"0", "1.0", 1.0},
        {"", "1.0", 1.0},
        {"2,5", "2.5", 2.5},
        {"0.5", "0.5", 0.5},
    };
    // Carries each stored text to the next case, which expects to find it in the edit field. An
    // empty or zero entry therefore shows up as "1.0" the next time.
    std::string shown = "1";  // the default of a new installation
    for (const auto& c : cases) {
        Run<CUnitsDlg>([&](platform::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(U::SpinStepEdit), shown);
            DlgType(d, U::SpinStepEdit, c.typed);
        });
        shown = c.stored;
        EXPECT_EQ(Setting("Patrona", "SpinStep"), c.stored) << c.typed;
        EXPECT_DOUBLE_EQ(GetSpinStep(), c.stepCm) << c.typed;
    }
    // In mm the step is a number of millimetres.
    Run<CUnitsDlg>([](platform::Dialog& d) {
        ClickUnit(d, U::Millimetres);
        DlgType(d, U::SpinStepEdit, "5");
    });
    // 5 mm is 0.5 cm: GetSpinStep answers in centimetres, while the file keeps the typed "5".
    EXPECT_DOUBLE_EQ(GetSpinStep(), 0.5);
    // Cancel writes nothing.
    Run<CUnitsDlg>([](platform::Dialog& d) {
        ClickUnit(d, U::Inches);
        DlgType(d, U::SpinStepEdit, "7");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(Setting("Units", "Linear"), "mm");
    EXPECT_EQ(Setting("Patrona", "SpinStep"), "5");
}

// A spin step that is no number is refused with a message and the dialog stays open;
// nothing is written until the step is one. A stored step is still read as it always
// was: "2,5" from an older setting is 2.
TEST_F(SettingsDlgsTest, ASpinStepThatIsNoNumberIsRefused)
{
    // "12x" and "1.5.2" begin with a valid number and "inf" is one to the C library's parser, so
    // reading just a leading number would not be enough to refuse them.
    for (const char* typed : {"abc", "12x", "1.5.2", "inf"}) {
        SCOPED_TRACE(typed);
        // Message boxes pile up across the cases, so only the growth since this point counts.
        const size_t before = platform::headless::MessageBoxes().size();
        Run<CUnitsDlg>([&](platform::Dialog& d) {
            DlgType(d, U::SpinStepEdit, typed);
            d.SendCommand(platform::IDOK);
            EXPECT_FALSE(d.ModalEnded());
            ASSERT_EQ(platform::headless::MessageBoxes().size(), before + 1);
            EXPECT_EQ(platform::headless::MessageBoxes().back().text, "The spin step is not a number.");
            EXPECT_EQ(Setting("Patrona", "SpinStep"), "-") << "nothing written yet";
            // Without this Run would send OK again and raise a second message.
            d.SendCommand(platform::IDCANCEL);
        });
    }
    Run<CUnitsDlg>([](platform::Dialog& d) {
        DlgType(d, U::SpinStepEdit, "abc");
        d.SendCommand(platform::IDOK);
        // Corrected in the same dialog; the OK that Run adds then closes it. The blanks are stored
        // as typed and skipped when the number is read.
        DlgType(d, U::SpinStepEdit, " 3 ");
    });
    EXPECT_EQ(Setting("Patrona", "SpinStep"), " 3 ");
    EXPECT_DOUBLE_EQ(GetSpinStep(), 3.0);

    // Written straight to the file, past the dialog that would have turned the comma into a point.
    // Reading stops at the comma, which gives 2.
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "SpinStep", "2,5");
    SetSpinStep(0.0);  // not read yet
    EXPECT_DOUBLE_EQ(GetSpinStep(), 2.0);
}

TEST_F(SettingsDlgsTest, TheDraftPointDialogKeepsItsThreeChoices)
{
    using D = CDraftPointDlg;
    // The order within each list matters, because the cases pick a button by its position.
    const std::initializer_list<int> piece = {D::NoPiece, D::CurrentPiece, D::ToolDecides};
    const std::initializer_list<int> connect = {D::ConnectYes, D::ConnectNo, D::ConnectAsk};
    const std::initializer_list<int> snapped = {D::SnappedYes, D::SnappedNo, D::SnappedAsk};
    // The mode is not the position: the first button stores 1, the second 2 and the third 0.
    const struct {
        int index;  // the radio of each triple: 0 first, 1 second, 2 third
        int mode;
        const char* stored;
    } cases[] = {{0, 1, "Y"}, {1, 2, "N"}, {2, 0, "Q"}};
    int shown = 2;  // the tool decides, asks, and (stored "N") does not connect
    for (const auto& c : cases) {
        Run<CDraftPointDlg>([&](platform::Dialog& d) {
            EXPECT_TRUE(DlgChecked(d, piece.begin()[shown]));
            for (const auto& group : {piece, connect, snapped})
                Click(d, group.begin()[c.index], group);
        });
        shown = c.index;
        EXPECT_EQ(DraftState().DraftTargetMode, c.mode);
        EXPECT_EQ(DraftState().DraftPointConnectionMode, c.mode);
        EXPECT_EQ(DraftState().CreateSnappedPointMode, c.mode);
        EXPECT_EQ(Setting("Patrona", "DraftPointConnection"), c.stored);
        EXPECT_EQ(Setting("Patrona", "CreateSnapedPointToo"), c.stored);
        EXPECT_EQ(Setting("Patrona", "DraftPointPiece"), "-") << "the target is not kept";
    }
}

TEST_F(SettingsDlgsTest, TheAutoSaveIntervalIsAWholeNumberAndABadOneKeepsTheDialogOpen)
{
    // A stored number is padded to two characters, so 5 becomes " 5". "7,9" is read up to the
    // comma as 7. The refused rows expect 3, left by the " 3" row before them.
    const struct {
        const char* typed;
        bool closes;
        int interval;
        const char* stored;
    } cases[] = {
        {"10", true, 10, "10"},  {"5", true, 5, " 5"},   {"7,9", true, 7, " 7"}, {" 3", true, 3, " 3"},
        {"abc", false, 3, " 3"}, {"-1", false, 3, " 3"}, {"", false, 3, " 3"},   {"0", true, 0, " 0"},
    };
    for (const auto& c : cases) {
        const int before = MainWindowSettings().AutoSaveInterval;
        int result = Run<CAutoSaveDlg>([&](platform::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(CAutoSaveDlg::IntervalEdit), AutoSaveText(before));
            DlgType(d, CAutoSaveDlg::IntervalEdit, c.typed);
            // OK is sent within the steps so that a refusal can be seen while the dialog is still
            // open.
            d.SendCommand(platform::IDOK);
            EXPECT_EQ(d.ModalEnded(), c.closes) << c.typed;
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
        EXPECT_EQ(result, c.closes ? platform::IDOK : platform::IDCANCEL) << c.typed;
        EXPECT_EQ(MainWindowSettings().AutoSaveInterval, c.interval) << c.typed;
        if (c.closes) {
            EXPECT_EQ(Setting("Patrona", "AutoSave"), c.stored) << c.typed;
        }
    }
}

class SettingsSwitchesTest : public ProgramTest {};

TEST_F(SettingsSwitchesTest, MoveGradingNeedsTwoSizesAndGoesOffWhenItsItemShows)
{
    Start("");
    const struct {
        int sizes, before;
        bool enabled, checked;
        int after;  // once the item showed
    } cases[] = {
        {1, 1, false, false, 0}, {1, 0, false, false, 0}, {3, 1, true, true, 1}, {2, 0, true, false, 0}};
    // The query is not read-only: with a single size it also sets GradeEditMode to 0, as the first
    // row shows by going from 1 to 0. With three sizes the mode stays at 1.
    for (const auto& c : cases) {
        Design().SizeCount = c.sizes;
        MovePointState().GradeEditMode = c.before;
        const platform::CommandUI ui = main->QueryCommand(MoveGradingCommand);
        EXPECT_EQ(ui.enabled, c.enabled) << c.sizes;
        EXPECT_EQ(ui.checked, c.checked) << c.sizes;
        EXPECT_EQ(MovePointState().GradeEditMode, c.after) << c.sizes;
    }
    // Two sizes are the least that enable the command, which then switches the mode on and off in
    // turn.
    Design().SizeCount = 2;
    ASSERT_TRUE(main->UserCommand(MoveGradingCommand));
    EXPECT_EQ(MovePointState().GradeEditMode, 1);
    ASSERT_TRUE(main->UserCommand(MoveGradingCommand));
    EXPECT_EQ(MovePointState().GradeEditMode, 0);
    Design().SizeCount = 1;
}

}  // namespace
