// The settings dialogs of the running marker program, opened from their menu items: the
// working units (kept in [Units], shown at once), the five fonts, and About.
#include <algorithm>

#include "import/dialogs/ImportSetupDlg.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/PieceInfoDialog.h"
#include "laymor/dialogs/SettingsDialogs.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "lumdialogs/LumUnits.h"
#include "platform/fontdialog.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"

namespace {

using laymortest::StartedProgramTest;

// Reads the stored profile, not the state in memory, so a test can check that a choice was written
// as well as applied.
std::string Setting(const char* section, const char* key)
{
    return platform::GetProfileString(platform::kVelmoraIni, section, key, "");
}

// Adds nothing to the base fixture; the tests go straight to the menus without a Start call of
// their own.
class SettingsDialogsProgramTest : public StartedProgramTest {};

// The batch box's Import Setup button.
constexpr int kImportSetupButton = 4350;

TEST_F(SettingsDialogsProgramTest, AboutShowsTheProgramsTitleVersionAndDate)
{
    const std::string app = laymor::ClassicLayer().AppName;
    std::string caption, module, version;
    // The answer is queued before Choose, because the dialog opens and closes inside that call.
    // The texts are copied out by reference, since the controls can be read only while the dialog
    // is up.
    AnswerDialog([&](platform::Dialog& d) {
        caption = d.GetWindowText();
        module = d.GetDlgItemText(laymor::IdcAboutModule);
        version = d.GetDlgItemText(laymor::IdcAboutVersion);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Help", "About " + app + "..."}));
    EXPECT_EQ(caption, "About " + app);
    EXPECT_EQ(module, app + " - Optimal Nesting Module");
    EXPECT_EQ(version, "Version 8.4   (25-Jul-2001)");
    EXPECT_EQ(laymor::LaymorVersionText(), "8.4");
}

TEST_F(SettingsDialogsProgramTest, WorkingUnitsShowTheCurrentUnitsAndKeepTheChosenOnes)
{
    // Pins the starting units, 2 for cm and 6 for square metres, on which the checked buttons
    // expected below depend.
    ASSERT_EQ(laymor::Units().LinearUnit, 2);
    ASSERT_EQ(laymor::Units().AreaUnit, 6);
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Working Units");
        EXPECT_EQ(d.IsDlgButtonChecked(2511), platform::BST_CHECKED);  // cm
        EXPECT_EQ(d.IsDlgButtonChecked(2518), platform::BST_CHECKED);  // square meters
        // CheckDlgButton changes just the button it names, so the old choice has to be cleared by
        // hand, or two buttons of one group would be checked when OK reads them.
        d.CheckDlgButton(2511, platform::BST_UNCHECKED);
        d.CheckDlgButton(2513, platform::BST_CHECKED);  // inches
        d.CheckDlgButton(2518, platform::BST_UNCHECKED);
        d.CheckDlgButton(2516, platform::BST_CHECKED);  // square millimetres
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Options", "Working Units.."}));
    EXPECT_EQ(laymor::Units().LinearUnit, 3);
    EXPECT_EQ(laymor::Units().AreaUnit, 1);
    // The profile keeps words, not the numbers held in memory: linear unit 3 is stored as "inches"
    // and area unit 1 as "mm".
    EXPECT_EQ(Setting("Units", "Linear"), "inches");
    EXPECT_EQ(Setting("Units", "Square"), "mm");
    // The settings read back as the same units at the next start.
    laymor::LoadWorkingUnits();
    EXPECT_EQ(laymor::Units().LinearUnit, 3);
    EXPECT_EQ(laymor::Units().AreaUnit, 1);

    // Cancel changes nothing.
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(2513, platform::BST_UNCHECKED);
        d.CheckDlgButton(2510, platform::BST_CHECKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Options", "Working Units.."}));
    // Both places are checked, as a cancelled choice could leak into the state in memory or into
    // the profile.
    EXPECT_EQ(laymor::Units().LinearUnit, 3);
    EXPECT_EQ(Setting("Units", "Linear"), "inches");
}

// A radio button clicked with the mouse, on its round button.
void ClickRadio(platform::Dialog& d, int id)
{
    // The pointer is used unchecked, so the id must belong to a control of this dialog.
    platform::Window& w = *d.GetDlgItem(id);
    // The point is 8 from the control's left edge and halfway down: with a client height of 20 it
    // is (8, 10).
    const platform::Point dot{8, w.GetClientRect().Height() / 2};
    // A click takes the press and the release; the release passes 0 because no button is held any
    // more. Unlike CheckDlgButton, this leaves it to the dialog to clear the other buttons of the
    // group.
    EXPECT_TRUE(platform::qt::SendMouse(w, platform::MouseEvent::LDown, dot, platform::MK_LBUTTON));
    EXPECT_TRUE(platform::qt::SendMouse(w, platform::MouseEvent::LUp, dot, 0));
}

TEST_F(SettingsDialogsProgramTest, LinearAndSquareUnitsAreChosenApartAndPieceInformationNamesThem)
{
    ASSERT_TRUE(OpenStyleFile(CopyOfSource("samples/designs/sample.dsn", "shirt.DSN")));
    // Piece Information of the first piece (pressed in the piece bar, then Ctrl+I); its
    // unit labels, as it shows them.
    const auto labels = [this] {
        // Gives four texts in a fixed order: the area, buffer and perimeter unit labels, then the
        // perimeter's number at index 3. The callers rely on that order.
        platform::Window* info = PieceInformation(0);
        EXPECT_NE(info, nullptr);
        // ASSERT macros cannot be used in a lambda that returns a value, so a missing window
        // yields an empty list and the caller's check for four texts stops the test.
        if (info == nullptr)
            return std::vector<std::string>{};
        std::vector<std::string> texts;
        for (int id : {laymor::IdcInfoAreaUnit, laymor::IdcInfoBufferUnit, laymor::IdcInfoPerimeterUnit})
            texts.push_back(info->GetDlgItemText(id));
        texts.push_back(info->GetDlgItemText(laymor::IdcInfoPerimeter));
        info->SendCommand(platform::IDCANCEL);
        return texts;
    };
    // Builds the expected labels from the same unit names the import dialogs' library supplies, in
    // the order that labels() returns them: area first, then the linear unit twice, for buffer and
    // perimeter.
    const auto named = [](int linear, int area) {
        std::string l, a;
        getLinearUnitString(linear, l, false);
        getSquareUnitString(area, a);
        return std::vector<std::string>{"(" + a + ")", "(" + l + ")", "(" + l + ")"};
    };
    std::vector<std::string> shown = labels();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3), named(2, 6));
    // Taken while the linear unit is still cm; the comparison in inches at the end starts from
    // this number.
    const double perimeter = std::stod(shown[3]);

    // Inches, then square centimetres, clicked: the inches stay.
    AnswerDialog([](platform::Dialog& d) {
        // The order matters: if the two groups were treated as one, the later click on 2517 would
        // clear 2513.
        ClickRadio(d, 2513);
        ClickRadio(d, 2517);
        EXPECT_EQ(d.IsDlgButtonChecked(2513), platform::BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(2511), platform::BST_UNCHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(2517), platform::BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(2518), platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Options", "Working Units.."}));
    EXPECT_EQ(laymor::Units().LinearUnit, 3);
    EXPECT_EQ(laymor::Units().AreaUnit, 2);
    EXPECT_EQ(Setting("Units", "Linear"), "inches");
    EXPECT_EQ(Setting("Units", "Square"), "cm");

    shown = labels();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3), named(3, 2));
    // A perimeter of 254 cm has to show as 100. The margin of 0.01 allows for the rounding of both
    // displayed numbers.
    EXPECT_NEAR(std::stod(shown[3]), perimeter / 2.54, 0.01) << "the perimeter in inches";
}

TEST_F(SettingsDialogsProgramTest, AGroupWithoutACheckedButtonIsTakenAsCentimetres)
{
    // Starting from inches means that the 2 expected below can come only from the fallback, not
    // from a unit that was already centimetres.
    laymor::Units().LinearUnit = 3;
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(2513, platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Options", "Working Units.."}));
    EXPECT_EQ(laymor::Units().LinearUnit, 2);
    EXPECT_EQ(Setting("Units", "Linear"), "cm");
}

TEST_F(SettingsDialogsProgramTest, FontsStoreTheChosenFontUprightAndThePrinterFontSixTimesItsSize)
{
    std::string faceShown;
    // Handlers are nested here: the one for the font chooser is queued inside the outer handler,
    // just before the command that opens the chooser.
    AnswerDialog([&faceShown](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Choose fonts");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcFacePrinter), "Courier New");
        EXPECT_EQ(d.IsDlgButtonChecked(laymor::IdcFontAllFonts), platform::BST_UNCHECKED);
        // Printer: 12 chosen, italic asked for.
        AnswerDialog([](platform::Dialog& fd) {
            auto& font = dynamic_cast<platform::FontDialog&>(fd);
            EXPECT_FALSE(font.Faces().empty());
            // Takes whichever face is listed first, as the installed fonts differ between
            // machines; the name is therefore read back from the dialog afterwards instead of
            // being written into the test.
            fd.GetDlgItem(platform::FontDialog::FaceList)->SetCurSel(0);
            fd.SetDlgItemText(platform::FontDialog::SizeEdit, "12");
            fd.CheckDlgButton(platform::FontDialog::ItalicBox, platform::BST_CHECKED);
            fd.SendCommand(platform::IDOK);
        });
        d.SendCommand(laymor::IdcFontPrinter);
        faceShown = d.GetDlgItemText(laymor::IdcFacePrinter);
        // Marker: 20 chosen.
        AnswerDialog([](platform::Dialog& fd) {
            fd.GetDlgItem(platform::FontDialog::FaceList)->SetCurSel(0);
            fd.SetDlgItemText(platform::FontDialog::SizeEdit, "20");
            fd.CheckDlgButton(platform::FontDialog::ItalicBox, platform::BST_CHECKED);
            fd.SendCommand(platform::IDOK);
        });
        d.SendCommand(laymor::IdcFontMarker);
        // A cancelled chooser changes nothing.
        AnswerDialog([](platform::Dialog& fd) { fd.SendCommand(platform::IDCANCEL); });
        d.SendCommand(laymor::IdcFontPieceBar);
        // The outer dialog is left by Cancel, yet the printer and marker fonts are expected to be
        // stored: a choice takes effect when its chooser is confirmed.
        d.SendCommand(platform::IDCANCEL);
    });
    // Read before the dialog runs, so the cancelled piece bar chooser can be compared with what
    // was there.
    const std::string pieceBarBefore = Setting(laymor::kMarkerSettingsSection, laymor::kPartWindowFontKey);
    ASSERT_TRUE(Choose({"Options", "Fonts..."}));
    const laymor::MarkerFontState& fonts = laymor::MarkerFonts();
    const std::string printer = Setting(laymor::kMarkerSettingsSection, laymor::kPrinterFontKey);
    // The entry is split at its first comma, the face before it and the numbers after. The 12
    // chosen is stored as 12 * 6 = 72.
    EXPECT_EQ(printer.substr(printer.find(',')), ",72,700") << printer;
    EXPECT_EQ(printer.substr(0, printer.find(',')), faceShown);
    EXPECT_EQ(fonts.PrinterFontSpec.italic, 0);
    EXPECT_EQ(fonts.PrinterFontSpec.height, 72);
    const std::string marker = Setting(laymor::kMarkerSettingsSection, laymor::kMarkerFontKey);
    // The marker font keeps its size as chosen, 20, without the printer's factor of six.
    EXPECT_EQ(marker.substr(marker.find(',')), ",20,400") << marker;
    EXPECT_EQ(fonts.BaseTextHeight, 20);
    ASSERT_TRUE(fonts.MarkerFontHandle.has_value());
    EXPECT_FALSE(fonts.MarkerFontHandle->italic);
    EXPECT_EQ(Setting(laymor::kMarkerSettingsSection, laymor::kPartWindowFontKey), pieceBarBefore);
}

TEST_F(SettingsDialogsProgramTest, RestoreDefaultWritesTheDefaultFonts)
{
    // A different font is stored first, so finding Courier New afterwards shows that the button
    // wrote it.
    platform::WriteProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection,
                                 laymor::kPrinterFontKey, "Mono,30,400");
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(laymor::IdcFontRestoreDefault);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcFacePrinter), "Courier New");
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Options", "Fonts..."}));
    // Twelve characters cover the eleven of the face name and the comma after it, so a longer name
    // that merely begins the same would fail.
    EXPECT_EQ(Setting(laymor::kMarkerSettingsSection, laymor::kPrinterFontKey).substr(0, 12), "Courier New,");
}

// The import setup (Import Setup of the batch box) confirmed as it was filled keeps its
// lengths in every unit: four places of an inch, a foot, a yard or a metre are coarser than
// the settings are kept in (in yards the tolerance of 0.05 cm came back 0.0457 and the bulge
// error of 0.02 cm 0.0183).
TEST_F(SettingsDialogsProgramTest, ImportSetupConfirmedAsFilledKeepsItsLengthsInEveryUnit)
{
    // The values are kept as text and compared as text, so even a change in the last digit fails.
    // In yards, 0.05 cm is 0.000547; cut to four places it is 0.0005, which is 0.0457 cm again.
    const struct {
        const char *key, *value;
    } kept[] = {{"Tolerance", "0.05"}, {"Bulge", "0.02"}, {"NotchWidth", "0.6"}, {"TextSize", "0.55"}};
    for (const auto& k : kept)
        platform::WriteProfileString(platform::kVelmoraIni, "Import", k.key, k.value);
    // The settings are written once, before this loop, so each unit starts from what the previous
    // confirmation left and a small drift would carry on.
    for (const int unit : {3, 4, 5, 6}) {
        SCOPED_TRACE(unit);
        laymor::Units().LinearUnit = unit;
        AnswerDialog([](platform::Dialog& batch) {
            EXPECT_EQ(batch.GetWindowText(), "Batch");
            AnswerDialog([](platform::Dialog& setup) { setup.SendCommand(platform::IDOK); });
            batch.SendCommand(kImportSetupButton);
            batch.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"Nesting", "Start Batch..."}));
        for (const auto& k : kept)
            EXPECT_EQ(Setting("Import", k.key), k.value) << k.key;
    }
}

// In feet and inches a length a hair short of whole feet shows as the whole feet: the
// inches rounded up to twelve are carried ("1'", never "0'12\"").
TEST_F(SettingsDialogsProgramTest, ImportSetupInFeetCarriesInchesRoundedUpToAFoot)
{
    // The two lengths cover a carry from no feet and from one foot. 30.47999 cm is 11.999996
    // inches, which rounds to 12 and becomes 1 foot; 60.95999 cm is 1 foot and 11.999996 inches,
    // which becomes 2 feet.
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "MaxNotchLength", "30.47999");
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "Tolerance", "60.95999");
    laymor::Units().LinearUnit = 4;
    std::string notch, tolerance;
    AnswerDialog([&](platform::Dialog& batch) {
        AnswerDialog([&](platform::Dialog& setup) {
            notch = setup.GetDlgItemText(CImportSetupDlg::NotchLengthEdit);
            tolerance = setup.GetDlgItemText(CImportSetupDlg::ToleranceEdit);
            // Only the texts filled in at opening matter here, so the setup is cancelled once they
            // have been copied.
            setup.SendCommand(platform::IDCANCEL);
        });
        batch.SendCommand(kImportSetupButton);
        batch.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Nesting", "Start Batch..."}));
    EXPECT_EQ(notch, "1'");
    EXPECT_EQ(tolerance, "2'");
}

}  // namespace
