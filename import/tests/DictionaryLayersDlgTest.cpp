// The dictionary and layers dialogs run headless: titles trimmed on OK, layer numbers per
// standard with their checks, and what a change of standard or Cancel leaves stored.
#include <gtest/gtest.h>

#include "import/dialogs/DictionaryDlg.h"
#include "import/dialogs/LayersDlg.h"
#include "import/dialogs/SettingsDialogs.h"
#include "import/settings/ImportSettings.h"
#include "import/tests/SettingsDialogTesting.h"
#include "resources/import_res/import_res.h"

namespace {

using namespace importtest;

class DictionaryDlgTest : public SettingsDialogTest {};

TEST_F(DictionaryDlgTest, TitlesAreTrimmedOfSeparatorsAndWrittenInOrder)
{
    Answer([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(1077), "Style Name");
        EXPECT_EQ(d.GetDlgItemText(1093), "Category");
        // Blanks and colons go from both ends, but the colon inside the title stays.
        d.SetDlgItemText(1091, " Piece: Name: ");
        d.SetDlgItemText(1097, "");
        // Forty letters are cut to the 31 a title may hold.
        d.SetDlgItemText(1115, std::string(40, 'F'));
        Ok(d);
    });
    EXPECT_EQ(setup_dictionary_dialog(3, nullptr), 1);
    EXPECT_EQ(Get("Dictionary", "PieceName"), "Piece: Name");
    // An empty title is stored as empty; the default does not take its place.
    EXPECT_EQ(Get("Dictionary", "SizeName"), "");
    EXPECT_EQ(Get("Dictionary", "Fold"), std::string(31, 'F'));
    std::vector<std::string> order;
    for (const SettingKey& k : DictionaryKeys())
        order.push_back(k.key);
    EXPECT_EQ(platform::GetProfileKeys(platform::kVelmoraIni, "Dictionary"), order);
}

TEST_F(DictionaryDlgTest, DefaultsThenCancelWritesNothing)
{
    Put("Dictionary", "StyleName", "Model");
    // Taken after the one title is stored, so any difference at the end comes from the dialog.
    const Settings before = All();
    Answer([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(1077), "Model");
        // The button changes the fields only. The stored "Model" must survive it, since Cancel
        // follows.
        d.SendCommand(CDictionaryDlg::DefaultsButton);
        EXPECT_EQ(d.GetDlgItemText(1077), "Style Name");
        Cancel(d);
    });
    EXPECT_EQ(setup_dictionary_dialog(3, nullptr), 0);
    EXPECT_EQ(All(), before);
}

class LayersDlgTest : public SettingsDialogTest {
protected:
    // Selecting in the combo does not by itself tell the dialog, so the change message is sent by
    // hand, as a user's choice would send it. The index chosen is the LayerStandard value itself.
    static void Choose(platform::Dialog& d, int standard)
    {
        d.GetDlgItem(CLayersDlg::StandardCombo)->SetCurSel(standard);
        d.SendCommand(CLayersDlg::StandardCombo, platform::CBN_SELCHANGE);
    }
    static std::vector<std::string> Listed(platform::Dialog& d)
    {
        std::vector<std::string> names;
        platform::Window* combo = d.GetDlgItem(CLayersDlg::StandardCombo);
        for (int i = 0; i < combo->GetCount(); ++i)
            names.push_back(combo->GetItemText(i));
        return names;
    }
};

// Caller kind 3 is offered ASTM as a fourth standard and kind 1 is not. A standard of -1 leaves
// the choice open, starting at ASTM for kind 3 and ANSI/AAMA for kind 1. Any other number fixes
// the standard and disables the combo; one that is not in the list, such as 3 for kind 1 or 7 for
// kind 3, falls back to ANSI/AAMA.
TEST_F(LayersDlgTest, TheStandardsOfferedAndChosen)
{
    using Names = std::vector<std::string>;
    const Names three = {"ANSI/AAMA", "DXF", "IGES"}, four = {"ANSI/AAMA", "DXF", "IGES", "ASTM"};
    struct Case {
        int kind, standard;
        Names names;
        int shown;
        bool enabled;
    } cases[] = {
        {3, -1, four, LayerStandardAstm, true}, {1, -1, three, LayerStandardAama, true},
        {3, 2, four, LayerStandardIges, false}, {1, 3, three, LayerStandardAama, false},
        {3, 7, four, LayerStandardAama, false},
    };
    for (const Case& c : cases) {
        Answer([&](platform::Dialog& d) {
            EXPECT_EQ(Listed(d), c.names) << c.kind << " " << c.standard;
            auto& l = dynamic_cast<CLayersDlg&>(d);
            EXPECT_EQ(l.ShownStandard(), c.shown) << c.kind << " " << c.standard;
            // The list order must match the LayerStandard values, because the shown standard and
            // the combo index are compared with the same number.
            EXPECT_EQ(d.GetDlgItem(CLayersDlg::StandardCombo)->GetCurSel(), c.shown);
            EXPECT_EQ(d.GetDlgItem(CLayersDlg::StandardCombo)->IsWindowEnabled(), c.enabled);
            Cancel(d);
        });
        EXPECT_EQ(setup_layers_dialog(c.kind, c.standard, nullptr), 0);
    }
}

TEST_F(LayersDlgTest, EachStandardShowsItsRowsAndDefaults)
{
    Answer([](platform::Dialog& d) {
        // ASTM: every row but the NC code, the quality line on 25.
        EXPECT_EQ(d.GetDlgItemText(1073), "25");
        EXPECT_EQ(d.GetDlgItemText(1085), "15");
        EXPECT_EQ(d.GetDlgItemText(1087), "84");
        for (int id : {1053, 1061, 1063, 1077, 1085, 1075})
            EXPECT_TRUE(d.GetDlgItem(id)->IsWindowVisible()) << id;
        EXPECT_FALSE(d.GetDlgItem(1067)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(1050)->IsWindowVisible());
        // Changing the standard reloads the fields: the quality line goes from ASTM's 25 to 15.
        // IGES hides the listed rows, shows 1050 and disables 1047, and ANSI/AAMA below turns 1047
        // on again.
        Choose(d, LayerStandardIges);
        EXPECT_EQ(d.GetDlgItemText(1073), "15");
        for (int id : {1053, 1055, 1061, 1063, 1077, 1085, 1075})
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << id;
        EXPECT_TRUE(d.GetDlgItem(1050)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(1047)->IsWindowEnabled());
        Choose(d, LayerStandardAama);
        EXPECT_TRUE(d.GetDlgItem(1055)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(1047)->IsWindowEnabled());
        // Defaults belong to the standard shown: the same "Q" in the same field becomes 15 under
        // ANSI/AAMA and 25 under ASTM.
        d.SetDlgItemText(1073, "Q");
        d.SendCommand(CLayersDlg::DefaultsButton);
        EXPECT_EQ(d.GetDlgItemText(1073), "15");
        Choose(d, LayerStandardAstm);
        d.SetDlgItemText(1073, "Q");
        d.SendCommand(CLayersDlg::DefaultsButton);
        EXPECT_EQ(d.GetDlgItemText(1073), "25");
        Cancel(d);
    });
    setup_layers_dialog(3, -1, nullptr);
}

// Leaving a standard writes its fields at once, so a later Cancel drops only the edits made since.
// Here the ASTM layers stay stored and the DXF "OUTLINE" is lost.
TEST_F(LayersDlgTest, AChangeOfStandardStoresTheOneShownAndCancelKeepsIt)
{
    Answer([](platform::Dialog& d) {
        d.SetDlgItemText(1045, "  CUT \t");
        Choose(d, LayerStandardDxf);
        d.SetDlgItemText(1045, "OUTLINE");
        Cancel(d);
    });
    EXPECT_EQ(setup_layers_dialog(3, -1, nullptr), 0);
    EXPECT_EQ(Get("ASTM", "LayerBoundaryLine"), "CUT");
    EXPECT_EQ(Get("ASTM", "LayerQualityLine"), "25");
    EXPECT_EQ(Get("ASTM", "LayerAnnotation"), "15");
    // The NC code is stored with the rest although ASTM hides its row.
    EXPECT_EQ(Get("ASTM", "LayerNCCode"), "12");
    // A "-" is what Get gives for a key that was never written.
    EXPECT_EQ(Get("DXF", "LayerBoundaryLine"), "-");
    // The keys of a standard other than ASTM: the fifteen item layers and the five
    // notch-kind and curve layers, never the annotation.
    Answer(Ok);
    // Standard 0 is ANSI/AAMA. OK on untouched fields still writes every key, which lets the count
    // and order be checked.
    EXPECT_EQ(setup_layers_dialog(1, 0, nullptr), 1);
    const auto keys = platform::GetProfileKeys(platform::kVelmoraIni, "AAMA");
    ASSERT_EQ(keys.size(), 20u);
    // Index 14 is the last of the fifteen item layers and index 15 the first of the five that
    // follow.
    EXPECT_EQ(keys[14], "LayerQualityLine");
    EXPECT_EQ(keys[15], "LayerTNotches");
    EXPECT_EQ(keys.back(), "LayerValidationCurves");
}

// IGES layers must be whole numbers, and a negative one such as -7 passes. A refused OK keeps the
// dialog open, empties a blank field and puts "* " before a text that is no number.
TEST_F(LayersDlgTest, EmptyAndNonNumericIgesLayersAreRefusedOneWarningEach)
{
    // The bad value comes from the settings, not from typing: stored values are checked on OK as
    // well.
    Put("IGES", "LayerSewLine", "seam");
    Answer([](platform::Dialog& d) {
        d.SetDlgItemText(1045, "  ");
        d.SetDlgItemText(1057, "-7");
        Ok(d);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(d.GetDlgItemText(1071), "* seam");
        EXPECT_EQ(d.GetDlgItemText(1045), "");
        d.SetDlgItemText(1045, "1");
        // The whole text is replaced, marker included, so the second OK succeeds.
        d.SetDlgItemText(1071, "14");
        Ok(d);
    });
    EXPECT_EQ(setup_layers_dialog(3, LayerStandardIges, nullptr), 1);
    const auto& boxes = platform::headless::MessageBoxes();
    platform::ResourceScope texts(LoadImportRes());
    // Both warnings come from the first OK, one for each bad field; the second OK adds none.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Boundary line\n" + platform::ResText(19));
    EXPECT_EQ(boxes[1].text, "Sew line\n" + platform::ResText(20));
    EXPECT_EQ(boxes[1].caption, "Layers");
    EXPECT_EQ(Get("IGES", "LayerSewLine"), "14");
    EXPECT_EQ(Get("IGES", "LayerGrainLine"), "-7");
}

TEST_F(LayersDlgTest, ABadFieldBlocksTheChangeOfStandard)
{
    Answer([](platform::Dialog& d) {
        Choose(d, LayerStandardIges);
        d.SetDlgItemText(1045, "X1");
        Choose(d, LayerStandardDxf);
        EXPECT_EQ(dynamic_cast<CLayersDlg&>(d).ShownStandard(), LayerStandardIges);
        // Choose had already moved the combo to DXF, so the dialog must set it back to IGES, or
        // the list and the fields would disagree.
        EXPECT_EQ(d.GetDlgItem(CLayersDlg::StandardCombo)->GetCurSel(), LayerStandardIges);
        EXPECT_EQ(d.GetDlgItemText(1045), "* X1");
        Cancel(d);
    });
    EXPECT_EQ(setup_layers_dialog(1, -1, nullptr), 0);
    EXPECT_EQ(Get("IGES", "LayerBoundaryLine"), "-");
    // Leaving ANSI/AAMA stored it, as it was read.
    const Settings all = All();
    EXPECT_EQ(all.size(), 20u);
    // Each key begins with its section in brackets, so a match at position 0 shows that nothing
    // was written for IGES or DXF.
    for (const auto& [key, value] : all)
        EXPECT_EQ(key.rfind("[AAMA] ", 0), 0u) << key;
    EXPECT_EQ(Get("AAMA", "LayerQualityLine"), "15");
}

}  // namespace
