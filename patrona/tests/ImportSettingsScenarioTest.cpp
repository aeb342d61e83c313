// A pattern maker tunes the CAD exchange: in Settings > Preferences the import settings
// (with their options) and the export settings, then in File > Export the attribute titles,
// the layer numbers and the export settings again, before an AAMA export. Judged by
// velmora.ini as the dialogs write it (Cancel writes nothing) and by the exported drawing.
#include <cstdlib>
#include <map>
#include <string>

#include "import/dialogs/DictionaryDlg.h"
#include "import/dialogs/ExportSetupDlg.h"
#include "import/dialogs/ImportOptionsDlg.h"
#include "import/dialogs/ImportSetupDlg.h"
#include "import/dialogs/LayersDlg.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/shell/PreferencesDlg.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/fileio.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "plotter/dialogs/ExportDlg.h"

namespace {

class ProgramScenarioImportSettings : public ProgramScreenTest {
protected:
    // The default "-" stands for a key that isn't in the file, which lets a test tell "never
    // written" from an empty or zero value.
    static std::string Get(const char* section, const char* key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, section, key, "-");
    }
    // With VELMORA_SHOT_DIR set, a dialog's picture is kept there as <name>.png.
    static void DialogShot(platform::Dialog& d, const std::string& name)
    {
        if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
            platform::qt::SaveWindowPng(d, std::string(dir) + "/" + name + ".png");
    }
    // The sections the import library's dialogs write.
    static std::map<std::string, std::string> Exchange()
    {
        // Names are joined as section and key, such as "Export.ArcSectionNumber", so the same key
        // in two sections keeps two entries. Two of these maps are equal only if no key was added,
        // removed or changed between them.
        std::map<std::string, std::string> all;
        for (const char* section : {"Import", "Export", "Dictionary", "AAMA", "DXF", "IGES", "ASTM"})
            for (const std::string& key : platform::GetProfileKeys(platform::kVelmoraIni, section))
                all[std::string(section) + "." + key] = Get(section, key.c_str());
        return all;
    }
};

TEST_F(ProgramScenarioImportSettings, TheSettingsDialogsOpenFromTheMenusAndStoreWhatOkConfirms)
{
    Start(SamplePath());
    ClickCell(0);

    // Settings > Preferences: the import settings with their options, the export settings.
    AnswerDialog([](platform::Dialog& prefs) {
        // Answers nest as the dialogs do: the one for an inner dialog is set just before the
        // button that opens it, while the outer dialog is still being answered. Here that goes
        // three deep, from the preferences to the import settings to their options.
        AnswerDialog([](platform::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(CImportSetupDlg::ToleranceEdit), "0.05");
            // The disabled box ties in with the check further down that MinHoleArea was never
            // written, even though OK confirms this dialog.
            EXPECT_FALSE(d.GetDlgItem(CImportSetupDlg::HoleAreaEdit)->IsWindowEnabled());
            DialogShot(d, "import-settings");
            d.SetDlgItemText(CImportSetupDlg::ToleranceEdit, "0.1");
            d.SetDlgItemText(CImportSetupDlg::TextSizeEdit, "0.8");
            AnswerDialog([](platform::Dialog& options) {
                // The hidden choice likewise leaves no JoinDifferentOrientation key behind after
                // OK.
                EXPECT_FALSE(options.GetDlgItem(CImportOptionsDlg::JoinRadio)->IsWindowVisible());
                DialogShot(options, "import-options");
                options.CheckDlgButton(CImportOptionsDlg::BaseLineBox, platform::BST_CHECKED);
                options.SendCommand(platform::IDOK);
            });
            d.SendCommand(CImportSetupDlg::OptionsButton);
            d.SendCommand(platform::IDOK);
        });
        prefs.SendCommand(CPreferencesDlg::ImportSettingsButton);
        // The preferences are still open here and already show the size just confirmed in the
        // import settings, so the value reaches them without reopening.
        EXPECT_EQ(prefs.GetDlgItemText(CPreferencesDlg::TextSizeEdit), "0.8");
        AnswerDialog([](platform::Dialog& d) {
            DialogShot(d, "export-settings");
            // The box and its key have opposite senses: unchecked here is stored as
            // ExportNoSplines = 1, and checked again during the export it becomes 0.
            d.CheckDlgButton(CExportSetupDlg::SplinesBox, platform::BST_UNCHECKED);
            d.SetDlgItemText(CExportSetupDlg::ArcSectionsEdit, "24");
            d.SendCommand(platform::IDOK);
        });
        prefs.SendCommand(CPreferencesDlg::ExportSettingsButton);
        prefs.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Settings", "Preferences..."}));
    // The values are read from the file after the dialogs have closed. These checks also catch an
    // inner dialog that never opened, because its answer would then have changed nothing.
    EXPECT_EQ(Get("Import", "Tolerance"), "0.1");
    EXPECT_EQ(Get("Import", "TextSize"), "0.8");
    EXPECT_EQ(Get("Import", "MinHoleArea"), "-") << "the pattern program has no hole area";
    EXPECT_EQ(Get("Import", "SelectBaseLine"), "1");
    EXPECT_EQ(Get("Import", "JoinDifferentOrientation"), "-");
    EXPECT_EQ(Get("Export", "ExportNoSplines"), "1");
    EXPECT_EQ(Get("Export", "ArcSectionNumber"), "24");

    // Changes cancelled in each dialog leave every key as it stood.
    const auto before = Exchange();
    // The starting point is the state the first round stored, for example a Tolerance of 0.1, so
    // falling back to the defaults would show up as a difference just as the typed 0.3 would.
    AnswerDialog([](platform::Dialog& prefs) {
        AnswerDialog([](platform::Dialog& d) {
            d.SetDlgItemText(CImportSetupDlg::ToleranceEdit, "0.3");
            // Defaults is pressed after a typed change, so Cancel has to discard both the typing
            // and the reset.
            d.SendCommand(CImportSetupDlg::DefaultsButton);
            d.SendCommand(platform::IDCANCEL);
        });
        prefs.SendCommand(CPreferencesDlg::ImportSettingsButton);
        AnswerDialog([](platform::Dialog& d) {
            d.SendCommand(CExportSetupDlg::DefaultsButton);
            d.SendCommand(platform::IDCANCEL);
        });
        prefs.SendCommand(CPreferencesDlg::ExportSettingsButton);
        // The preferences are cancelled as well, so no OK is given anywhere in this round.
        prefs.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Settings", "Preferences..."}));
    // Whole maps are compared, so a key newly written with its default value fails here too.
    EXPECT_EQ(Exchange(), before);

    // File > Export: the dictionary, the layers of ANSI/AAMA and the export settings from
    // the export dialog's buttons, then the AAMA drawing.
    const std::string drawing = env.Path("style.aam");
    AnswerDialog([&](platform::Dialog& d) {
        platform::Window* combo = d.GetDlgItem(CExportDialog::FormatCombo);
        for (int i = 0; i < combo->GetCount(); ++i)
            if (combo->GetItemText(i) == "AAMA")
                combo->SetCurSel(i);
        // Setting the selection from code doesn't notify the dialog as a person's choice does, so
        // the change is sent by hand. The buttons checked next are looked at only after the dialog
        // has heard of the format.
        d.SendCommand(CExportDialog::FormatCombo, platform::CBN_SELCHANGE);
        for (int id :
             {CExportDialog::LayersButton, CExportDialog::DictionaryButton, CExportDialog::SetupButton})
            EXPECT_TRUE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        AnswerDialog([](platform::Dialog& dictionary) {
            DialogShot(dictionary, "dictionary");
            // The title is typed with a space on both sides and a colon, but is expected in the
            // file as plain "Part". The drawing then carries it as "Part: ", with the separator
            // back in place.
            dictionary.SetDlgItemText(1091, " Part: ");
            dictionary.SendCommand(platform::IDOK);
        });
        d.SendCommand(CExportDialog::DictionaryButton);
        AnswerDialog([](platform::Dialog& layers) {
            // The standard is preset to the first entry and locked, so the number typed below
            // lands in the AAMA section, where the test later reads LayerGrainLine.
            EXPECT_EQ(layers.GetDlgItem(CLayersDlg::StandardCombo)->GetCurSel(), 0) << "ANSI/AAMA";
            EXPECT_FALSE(layers.GetDlgItem(CLayersDlg::StandardCombo)->IsWindowEnabled());
            DialogShot(layers, "layers");
            layers.SetDlgItemText(1057, "17");
            layers.SendCommand(platform::IDOK);
        });
        d.SendCommand(CExportDialog::LayersButton);
        AnswerDialog([](platform::Dialog& setup) {
            EXPECT_TRUE(setup.GetDlgItem(CExportSetupDlg::GradeTableBox)->IsWindowEnabled());
            // This turns the earlier choice round, so the 0 expected at the end can only come from
            // this dialog's OK and not from the first round.
            setup.CheckDlgButton(CExportSetupDlg::SplinesBox, platform::BST_CHECKED);
            setup.SendCommand(platform::IDOK);
        });
        d.SendCommand(CExportDialog::SetupButton);
        d.SetDlgItemText(CExportDialog::PathEdit, drawing);
        // Every piece goes.
        AnswerDialog([](platform::Dialog& scope) {
            // The other scopes are cleared before the wanted one is checked, so the result doesn't
            // depend on what the dialog had checked when it opened. This answer is set last
            // because the scope is asked for once the export dialog gets its OK.
            for (int id : {PieceScopeOnBoard, PieceScopeListSelected, PieceScopeCurrentPiece})
                scope.CheckDlgButton(id, platform::BST_UNCHECKED);
            scope.CheckDlgButton(PieceScopeAllPieces, platform::BST_CHECKED);
            scope.SendCommand(platform::IDOK);
        });
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Export..."}));
    EXPECT_EQ(Get("Dictionary", "PieceName"), "Part");
    EXPECT_EQ(Get("AAMA", "LayerGrainLine"), "17");
    EXPECT_EQ(Get("Export", "ExportNoSplines"), "0");
    // The test only looks at whether the grade table box is enabled and never clicks it, so this 1
    // is the state the dialog itself held when OK stored it.
    EXPECT_EQ(Get("Export", "ExportCreateGradeTable"), "1");
    const auto text = platform::ReadWholeFile(drawing);
    // The test stops here if there is no file, since the lines below look into the text.
    ASSERT_TRUE(text) << "the drawing was written";
    EXPECT_NE(text->find("Part: "), std::string::npos) << "the piece names carry the new title";
    // The usual title must be gone altogether: finding "Part: " alone would not show that it
    // replaced the old one.
    EXPECT_EQ(text->find("Piece Name: "), std::string::npos);
}

}  // namespace
