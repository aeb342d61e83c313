// The import settings dialog run headless: what it shows in each unit, what OK stores in
// centimetres, the ranges, the caller's and the format's controls, and what Cancel leaves.
#include <gtest/gtest.h>

#include "import/dialogs/ImportOptionsDlg.h"
#include "import/dialogs/ImportSetupDlg.h"
#include "import/dialogs/LayersDlg.h"
#include "import/dialogs/SettingsDialogs.h"
#include "import/settings/ImportSettings.h"
#include "import/tests/SettingsDialogTesting.h"
#include "platform/focus.h"

namespace {

using namespace importtest;
using Dlg = CImportSetupDlg;

class ImportSetupDlgTest : public SettingsDialogTest {};

// Unit 2 shows the stored centimetres unconverted, so the values below are the defaults after one
// pass through the edit fields and back.
TEST_F(ImportSetupDlgTest, WithoutKeysOkWritesTheDefaultsInTheDialogsFormats)
{
    Answer(Ok);
    EXPECT_EQ(setup_import_dialog(1, 2, nullptr, 1), 1);
    const Settings expected = {
        {"[Import] NoCreateNotchesFromPoints", "1"},
        {"[Import] MinHoleArea", "1"},
        {"[Import] MinElemArea", "0.01"},
        {"[Import] Tolerance", "0.05"},
        {"[Import] Bulge", "0.02"},
        {"[Import] ButtonSize", "1"},
        {"[Import] NotchSize", "1"},
        {"[Import] NotchWidth", "0.6"},
        {"[Import] MaxVNotchRatio", "0.08"},
        {"[Import] MaxVNotchAngle", "115"},
        {"[Import] MaxVNotchNearAngle", "149"},
        {"[Import] MinCircleRadius", "0.2"},
        {"[Import] SplineAngle", "3"},
        {"[Import] MaxGradeAngle", "149"},
        {"[Import] TextSize", "0.5"},
        {"[Import] MaxNotchLength", "3"},
    };
    // The whole profile is compared, so an additional key fails the test as much as a wrong value.
    EXPECT_EQ(All(), expected);
    // In the order the dialog writes them.
    const auto keys = platform::GetProfileKeys(platform::kVelmoraIni, "Import");
    // The size is asserted first, because front, back and index 5 are undefined on a list that is
    // too short.
    ASSERT_EQ(keys.size(), 16u);
    EXPECT_EQ(keys.front(), "NoCreateNotchesFromPoints");
    EXPECT_EQ(keys[5], "ButtonSize");
    EXPECT_EQ(keys.back(), "MaxNotchLength");
}

TEST_F(ImportSetupDlgTest, LengthsShowInTheUnitAndAreStoredInCentimetres)
{
    // Lengths are converted from centimetres for display and back on OK. In inches 0.05 shows as
    // 0.0197, and 0.0197 * 2.54 = 0.050038 rounds back to 0.05, so opening and confirming does not
    // drift. In feet 76.2 cm is 30 inches, shown as 2'6", and 1' 2 is read as 14 inches, giving
    // 35.56. A typed 0 is raised to the lowest tolerance, 0.001 cm.
    struct Case {
        int unit;
        const char* stored;
        const char* shown;
        const char* typed;
        const char* kept;
    } cases[] = {
        {3, "0.05", "0.0197", "0.0197", "0.05"},  // inch
        {1, "0.05", "0.5", "2", "0.2"},           // mm
        {4, "76.2", "2'6\"", "6\"", "15.24"},     // foot: feet and inches, or inches alone
        {4, "30.48", "1'", "1' 2", "35.56"},     {5, "91.44", "1", "0.5", "45.72"},  // yard
        {6, "100", "1", "0", "0.001"},  // metre; 0, then the range
        {4, "30.48", "1'", "5'6\"", "167.64"},   {4, "30.48", "1'", "2'", "60.96"},
    };
    for (const Case& c : cases) {
        // Each row stores its own start value, since the OK of the previous row has replaced it.
        Put("Import", "Tolerance", c.stored);
        Answer([&](platform::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(Dlg::ToleranceEdit), c.shown) << "unit " << c.unit;
            d.SetDlgItemText(Dlg::ToleranceEdit, c.typed);
            Ok(d);
        });
        EXPECT_EQ(setup_import_dialog(3, c.unit, nullptr, -1), 1);
        EXPECT_EQ(Get("Import", "Tolerance"), c.kept) << "unit " << c.unit << " typed " << c.typed;
    }
}

TEST_F(ImportSetupDlgTest, OkBringsValuesIntoTheirRanges)
{
    // Empty or blank text is accepted and ends in the same value a 0 would give, such as 0.5 for
    // the text size. Only text that is not a number is refused. The spline limit of 1.5 radians
    // appears as 85.9 because the angle is written with one decimal.
    struct Case {
        int field;
        const char* typed;
        const char* key;
        const char* kept;
    } cases[] = {
        {Dlg::SplineAngleEdit, "90", "SplineAngle", "85.9"},
        {Dlg::SplineAngleEdit, "0.5", "SplineAngle", "1.1"},
        {Dlg::CircleRadiusEdit, "0.01", "MinCircleRadius", "0.05"},
        {Dlg::PieceAreaEdit, "0.000001", "MinElemArea", "0.01"},
        {Dlg::PieceAreaEdit, "12", "MinElemArea", "10"},
        {Dlg::BulgeEdit, "0.5", "Bulge", "0.2"},
        {Dlg::ButtonEdit, "0", "ButtonSize", "2"},
        {Dlg::NotchSizeEdit, "", "NotchSize", "1"},
        {Dlg::NotchWidthEdit, "0", "NotchWidth", "0.6"},
        {Dlg::TextSizeEdit, " ", "TextSize", "0.5"},
        {Dlg::NotchLengthEdit, "0", "MaxNotchLength", "3"},
        {Dlg::VNotchRatioEdit, "-0.5", "MaxVNotchRatio", "0"},
        {Dlg::GradeAngleEdit, "400", "MaxGradeAngle", "40"},
        {Dlg::HoleAreaEdit, "0", "MinHoleArea", "0"},
    };
    // All rows work on one profile, so the other fields show what earlier rows stored. Only the
    // row's own key is compared.
    for (const Case& c : cases) {
        Answer([&](platform::Dialog& d) {
            d.SetDlgItemText(c.field, c.typed);
            Ok(d);
        });
        EXPECT_EQ(setup_import_dialog(1, 2, nullptr, 1), 1);
        EXPECT_EQ(Get("Import", c.key), c.kept) << c.key << " typed " << c.typed;
    }
}

TEST_F(ImportSetupDlgTest, TheButtonFieldIsHalfTheStoredDiameter)
{
    // The field shows a radius: a stored 1 appears as 0.5, and the default of 1 shown after the
    // Defaults button is stored as 2. A change to either direction of this conversion must be
    // matched in the other, or each OK would halve or double the button.
    Put("Import", "ButtonSize", "1");
    Answer([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(Dlg::ButtonEdit), "0.5");
        d.SendCommand(Dlg::DefaultsButton);
        EXPECT_EQ(d.GetDlgItemText(Dlg::ButtonEdit), "1");
        EXPECT_FALSE(d.IsDlgButtonChecked(Dlg::NotchesFromPointsBox));
        Ok(d);
    });
    EXPECT_EQ(setup_import_dialog(1, 2, nullptr, 1), 1);
    EXPECT_EQ(Get("Import", "ButtonSize"), "2");
}

TEST_F(ImportSetupDlgTest, AFieldThatMustHoldANumberKeepsTheDialogOpenAndWritesNothing)
{
    Put("Import", "Tolerance", "0.07");
    const Settings before = All();
    Answer([](platform::Dialog& d) {
        // The tolerance is valid and differs from the stored 0.07. It must not be written when the
        // angle is refused, which holds only if every field is checked before the first key is
        // stored.
        d.SetDlgItemText(Dlg::ToleranceEdit, "0.01");
        d.SetDlgItemText(Dlg::VNotchAngleEdit, "wide");
        Ok(d);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(platform::FocusedControl(d), int(Dlg::VNotchAngleEdit));
        // The refused OK left the dialog open, so the answer still has to end it, or the modal
        // call would not return.
        Cancel(d);
    });
    EXPECT_EQ(setup_import_dialog(1, 2, nullptr, 1), 0);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, "Please enter a number.");
    EXPECT_EQ(All(), before);
}

// Every number field, lengths in any unit too, refuses text that is no number: "inf",
// "nan", a number with letters after it.
TEST_F(ImportSetupDlgTest, TextThatIsNoNumberIsRefusedInEveryField)
{
    // The whole text must be a number, which is stricter than LeadingReal: that function would
    // take 1.5 from 1.5x and 0 from 0x10. With feet the parts on both sides of the foot mark are
    // checked, so 1'inf and x' are both refused.
    struct Case {
        int unit, field;
        const char* typed;
    } cases[] = {
        {2, Dlg::ToleranceEdit, "inf"},   {2, Dlg::ToleranceEdit, "nan"},   {2, Dlg::ToleranceEdit, "1.5x"},
        {2, Dlg::TextSizeEdit, "x"},      {6, Dlg::ToleranceEdit, "abc"},   {1, Dlg::ButtonEdit, "0x10"},
        {4, Dlg::ToleranceEdit, "1'inf"}, {4, Dlg::ToleranceEdit, "nan\""}, {4, Dlg::NotchSizeEdit, "2'6x"},
        {4, Dlg::NotchSizeEdit, "x'"},    {2, Dlg::PieceAreaEdit, "inf"},   {2, Dlg::VNotchRatioEdit, "1.5x"},
        {2, Dlg::SplineAngleEdit, "nan"},
    };
    Put("Import", "Tolerance", "0.07");
    const Settings before = All();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " unit " + std::to_string(c.unit));
        // The message boxes add up over the rows, so each row counts from the number shown before
        // it.
        const size_t shown = platform::headless::MessageBoxes().size();
        Answer([&](platform::Dialog& d) {
            d.SetDlgItemText(c.field, c.typed);
            Ok(d);
            EXPECT_FALSE(d.ModalEnded());
            EXPECT_EQ(platform::FocusedControl(d), c.field);
            Cancel(d);
        });
        EXPECT_EQ(setup_import_dialog(1, c.unit, nullptr, 1), 0);
        ASSERT_EQ(platform::headless::MessageBoxes().size(), shown + 1);
        EXPECT_EQ(platform::headless::MessageBoxes().back().text, "Please enter a number.");
        EXPECT_EQ(All(), before);
    }
}

TEST_F(ImportSetupDlgTest, CancelAfterDefaultsWritesNothing)
{
    Answer([](platform::Dialog& d) {
        d.SendCommand(Dlg::DefaultsButton);
        Cancel(d);
    });
    EXPECT_EQ(setup_import_dialog(1, 2, nullptr, 1), 0);
    EXPECT_EQ(All(), Settings{});
}

TEST_F(ImportSetupDlgTest, ThePatternProgramHasNoHoleAreaAndFormatZeroNoLayers)
{
    // 7 is neither the default nor the number typed below, so an overwrite from either source
    // would show.
    Put("Import", "MinHoleArea", "7");
    Put("Import", "NoCreateNotchesFromPoints", "0");
    Answer([](platform::Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(Dlg::HoleAreaEdit)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(Dlg::HoleAreaLabel)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(Dlg::LayersButton)->IsWindowEnabled());
        EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::NotchesFromPointsBox));
        EXPECT_EQ(d.GetDlgItemText(Dlg::UnitLabel), "Inches");
        EXPECT_EQ(d.GetDlgItemText(Dlg::AreaUnitLabel), "sq. yd");
        // Text placed in the disabled field must be ignored: for caller 3 the hole area belongs to
        // another program's settings and stays 7.
        d.SetDlgItemText(Dlg::HoleAreaEdit, "3");
        Ok(d);
    });
    EXPECT_EQ(setup_import_dialog(3, 3, nullptr, 0), 1);
    EXPECT_EQ(Get("Import", "MinHoleArea"), "7");
    EXPECT_EQ(Get("Import", "NoCreateNotchesFromPoints"), "0");
}

TEST_F(ImportSetupDlgTest, AreasShowInSquareYardsOrFeet)
{
    // Areas are stored in square metres, unlike lengths: 0.83612736 is one square yard. Two square
    // yards are 1.67225472, kept with five decimals as 1.67225.
    Put("Import", "MinElemArea", "0.83612736");
    Answer([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(Dlg::PieceAreaEdit), "1");
        d.SetDlgItemText(Dlg::PieceAreaEdit, "2");
        Ok(d);
    });
    setup_import_dialog(1, 3, nullptr, 1);
    EXPECT_EQ(Get("Import", "MinElemArea"), "1.67225");
    // The first OK replaced the value, so it is stored again; the same area is 9 square feet.
    Put("Import", "MinElemArea", "0.83612736");
    Answer([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(Dlg::AreaUnitLabel), "sq. ft");
        EXPECT_EQ(d.GetDlgItemText(Dlg::PieceAreaEdit), "9");
        Cancel(d);
    });
    setup_import_dialog(1, 4, nullptr, 1);
}

TEST_F(ImportSetupDlgTest, ItsButtonsOpenTheLayersDictionaryAndOptionsDialogs)
{
    // The last argument of setup_import_dialog selects the layer standard. Flags 2 and 1 fix ASTM
    // and AAMA and lock the combo box, while -1 starts at ASTM and leaves the choice open.
    struct Case {
        int flag, standard;
        bool comboEnabled;
    } cases[] = {{2, LayerStandardAstm, false}, {1, LayerStandardAama, false}, {-1, LayerStandardAstm, true}};
    for (const Case& c : cases) {
        Answer([&](platform::Dialog& d) {
            Answer([&](platform::Dialog& layers) {
                // The cast to a reference throws if the button opened some other kind of dialog.
                auto& l = dynamic_cast<CLayersDlg&>(layers);
                EXPECT_EQ(l.ShownStandard(), c.standard) << "flag " << c.flag;
                EXPECT_EQ(l.GetDlgItem(CLayersDlg::StandardCombo)->IsWindowEnabled(), c.comboEnabled);
                Cancel(l);
            });
            d.SendCommand(Dlg::LayersButton);
            Cancel(d);
        });
        setup_import_dialog(3, 2, nullptr, c.flag);
    }
    // The options and the dictionary keep what they stored, whatever this dialog ends with.
    Answer([](platform::Dialog& d) {
        // Each inner answer is registered inside the outer one, just before the command that opens
        // the child dialog, because that command returns only after the child has closed.
        Answer([](platform::Dialog& options) {
            options.CheckDlgButton(CImportOptionsDlg::BaseLineBox, 1);
            Ok(options);
        });
        d.SendCommand(Dlg::OptionsButton);
        Answer([](platform::Dialog& dictionary) {
            dictionary.SetDlgItemText(1077, "Model");
            Ok(dictionary);
        });
        d.SendCommand(Dlg::DictionaryButton);
        Cancel(d);
    });
    EXPECT_EQ(setup_import_dialog(3, 2, nullptr, 1), 0);
    EXPECT_EQ(Get("Import", "SelectBaseLine"), "1");
    EXPECT_EQ(Get("Dictionary", "StyleName"), "Model");
    // The missing tolerance shows that the cancelled dialog stored nothing itself, although its
    // two children did.
    EXPECT_EQ(Get("Import", "Tolerance"), "-");
}

}  // namespace
