// The import options dialog run headless: the controls each caller kind sees, the inverse
// boxes, the numbered size names and the stripe adjustment as OK stores them.
#include <gtest/gtest.h>

#include "import/dialogs/SettingsControls.h"
#include "import/dialogs/ImportOptionsDlg.h"
#include "import/dialogs/SettingsDialogs.h"
#include "import/tests/SettingsDialogTesting.h"

namespace {

using namespace importtest;
using Dlg = CImportOptionsDlg;

class ImportOptionsDlgTest : public SettingsDialogTest {};

// With no key stored, the first opening has to show the built-in defaults, and a plain OK has to
// turn exactly those into stored keys. The two halves together pin the mapping between each
// control and its key.
TEST_F(ImportOptionsDlgTest, AbsentKeysShowTheDefaultsAndOkWritesThemInOrder)
{
    // The answer has to be registered before import_option_dialog is called, because that call
    // returns only once the dialog has ended.
    Answer([](platform::Dialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::JoinRadio));
        for (int id : {Dlg::LineEndBox, Dlg::NoFrameBox, Dlg::SeparateLayersBox, Dlg::SizeNumberBox,
                       Dlg::PositiveRadio, Dlg::Names1Radio})
            EXPECT_TRUE(d.IsDlgButtonChecked(id)) << id;
        for (int id : {Dlg::ChangeStartPointsBox, Dlg::PointsWithoutRadiusBox, Dlg::VertexPointsBox,
                       Dlg::BaseLineBox, Dlg::AamaNotchesBox})
            EXPECT_FALSE(d.IsDlgButtonChecked(id)) << id;
        EXPECT_EQ(d.GetDlgItemText(Dlg::SizeNumberEdit), "3");
        EXPECT_EQ(d.GetDlgItemText(Dlg::StripeEdit), "0");
        EXPECT_FALSE(d.GetDlgItem(Dlg::EqualsFrame)->IsWindowVisible());
        Ok(d);
    });
    EXPECT_EQ(import_option_dialog(1, nullptr), 1);
    const std::vector<std::string> order = {
        "JoinDifferentOrientation", "IgnoreLineEnd",        "NoFindFrame",
        "SeparateLayersDXF",        "NoChangeStartPoints",  "IgnorePointsWithoutRadiusDXF",
        "IgnorePointsVertexDXF",    "SelectBaseLine",       "RecognizeNotchesAAMA",
        "NamesFromLongTexts",       "SelectNumberSizeName", "StripeAdjust"};
    // Comparing the whole list checks the writing order and also that no further key appears. The
    // two Equals keys are therefore not written for caller kind 1.
    EXPECT_EQ(platform::GetProfileKeys(platform::kVelmoraIni, "Import"), order);
    // Some boxes are the inverse of their key. ChangeStartPointsBox, PointsWithoutRadiusBox and
    // VertexPointsBox were seen unchecked above, yet their No... and Ignore... keys are stored as
    // 1. BaseLineBox and AamaNotchesBox are stored directly, so unchecked gives 0.
    const char* values[] = {"1", "1", "1", "1", "1", "1", "1", "0", "0", "1", "3", "0"};
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(Get("Import", order[i].c_str()), values[i]) << order[i];
}

TEST_F(ImportOptionsDlgTest, EachCallerKindKeepsItsOwnKeys)
{
    // Any rewrite of -4 is visible, since the dialog itself stores -1 for the reversed choice.
    Put("Import", "JoinDifferentOrientation", "-4");
    Put("Import", "EqualsIgnoreText", "1");
    // The rows share one profile and their order matters. Kind 3 comes first and must leave -4
    // alone, kind 1 then reads -4 as reversed and normalises it to -1, and kind 2 finally stores
    // 0. A "-" is what Get gives for a key that is absent, so EqualsIgnoreInternals must stay
    // unwritten until kind 2 runs.
    struct Case {
        int kind;
        bool joinShown, equalsShown;
        const char* join;
        const char* equalsText;
        const char* equalsInternals;
    } cases[] = {
        {3, false, false, "-4", "1", "-"},
        {1, true, false, "-1", "1", "-"},
        {2, true, true, "0", "0", "1"},
    };
    for (const Case& c : cases) {
        Answer([&](platform::Dialog& d) {
            EXPECT_EQ(d.GetDlgItem(Dlg::JoinRadio)->IsWindowVisible(), c.joinShown) << c.kind;
            EXPECT_EQ(d.GetDlgItem(Dlg::EqualsTextBox)->IsWindowVisible(), c.equalsShown) << c.kind;
            if (c.kind == 1) {
                EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::JoinReversedRadio));
            }
            if (c.kind == 2) {
                EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::EqualsTextBox));
                // CheckOne moves the choice within the three join radios, so the -1 left by the
                // kind 1 row becomes 0.
                importdlg::CheckOne(d, {Dlg::JoinRadio, Dlg::NoJoinRadio, Dlg::JoinReversedRadio},
                                    Dlg::NoJoinRadio);
                d.CheckDlgButton(Dlg::EqualsTextBox, 0);
                d.CheckDlgButton(Dlg::EqualsInternalsBox, 1);
            }
            Ok(d);
        });
        EXPECT_EQ(import_option_dialog(c.kind, nullptr), 1);
        EXPECT_EQ(Get("Import", "JoinDifferentOrientation"), c.join) << c.kind;
        EXPECT_EQ(Get("Import", "EqualsIgnoreText"), c.equalsText) << c.kind;
        EXPECT_EQ(Get("Import", "EqualsIgnoreInternals"), c.equalsInternals) << c.kind;
    }
}

TEST_F(ImportOptionsDlgTest, SizeNumbersAndStripeAdjustmentOutOfRange)
{
    // The radio supplies the sign and the edit field the magnitude: 12 with the negative radio is
    // stored as -12. The numbers 0 and 16 and the text x fall back to 3, still with the chosen
    // sign, so x gives -3. With the box off the result is 0 whatever the field holds. The stripe
    // keeps 4 and 9, while 10, -1, empty text and 3a all become 0, so a leading digit is not
    // enough there.
    struct Case {
        bool on, positive;
        const char* number;
        const char* stripe;
        const char* size;
        const char* stripeKept;
    } cases[] = {
        {true, false, "12", "4", "-12", "4"}, {true, true, "0", "9", "3", "9"},
        {true, true, "16", "10", "3", "0"},   {true, false, "x", "-1", "-3", "0"},
        {false, true, "7", "", "0", "0"},     {true, true, " 15 ", "3a", "15", "0"},
    };
    for (const Case& c : cases) {
        Answer([&](platform::Dialog& d) {
            d.CheckDlgButton(Dlg::SizeNumberBox, c.on);
            // The command is sent after the check mark is set, so the dialog reacts to the new
            // state and switches the edit field on or off before the next line looks at it.
            d.SendCommand(Dlg::SizeNumberBox);
            EXPECT_EQ(d.GetDlgItem(Dlg::SizeNumberEdit)->IsWindowEnabled(), c.on);
            // Both radios are set by hand, so that exactly one is on whichever sign the previous
            // row stored.
            d.CheckDlgButton(Dlg::PositiveRadio, c.positive);
            d.CheckDlgButton(Dlg::NegativeRadio, !c.positive);
            d.SetDlgItemText(Dlg::SizeNumberEdit, c.number);
            d.SetDlgItemText(Dlg::StripeEdit, c.stripe);
            Ok(d);
        });
        import_option_dialog(2, nullptr);
        EXPECT_EQ(Get("Import", "SelectNumberSizeName"), c.size) << c.number;
        EXPECT_EQ(Get("Import", "StripeAdjust"), c.stripeKept) << c.stripe;
    }
}

TEST_F(ImportOptionsDlgTest, StoredValuesShowAndDefaultsTurnNumberedSizesOff)
{
    // A names value of 5 matches no choice and shows as no names, a size of -7 splits into the
    // negative radio and 7, and a stripe of 12 is out of range and shows as 0.
    Put("Import", "NamesFromLongTexts", "5");
    Put("Import", "SelectNumberSizeName", "-7");
    Put("Import", "NoChangeStartPoints", "0");
    Put("Import", "StripeAdjust", "12");
    Answer([](platform::Dialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::NoNamesRadio));
        EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::NegativeRadio));
        EXPECT_EQ(d.GetDlgItemText(Dlg::SizeNumberEdit), "7");
        EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::ChangeStartPointsBox));
        EXPECT_EQ(d.GetDlgItemText(Dlg::StripeEdit), "0");
        Ok(d);
    });
    import_option_dialog(3, nullptr);
    // OK stores what the dialog showed, so the 5 is replaced by 0, while -7 and the inverted start
    // point key come back unchanged.
    EXPECT_EQ(Get("Import", "NamesFromLongTexts"), "0");
    EXPECT_EQ(Get("Import", "SelectNumberSizeName"), "-7");
    EXPECT_EQ(Get("Import", "NoChangeStartPoints"), "0");
    Answer([](platform::Dialog& d) {
        d.SendCommand(Dlg::DefaultsButton);
        // The Defaults button differs from an absent key here: without a key the box is checked
        // and shows 3, but Defaults switches numbered sizes off.
        EXPECT_FALSE(d.IsDlgButtonChecked(Dlg::SizeNumberBox));
        EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::PositiveRadio));
        // The radios that were on before are checked as well, since Defaults has to clear them and
        // not just set the new ones.
        EXPECT_FALSE(d.IsDlgButtonChecked(Dlg::NegativeRadio));
        EXPECT_FALSE(d.GetDlgItem(Dlg::SizeNumberEdit)->IsWindowEnabled());
        EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::Names1Radio));
        EXPECT_FALSE(d.IsDlgButtonChecked(Dlg::NoNamesRadio));
        Ok(d);
    });
    // This second run starts from the values the first OK stored (-7, 0 and 0), so each of the
    // three results below is a real change.
    import_option_dialog(3, nullptr);
    EXPECT_EQ(Get("Import", "SelectNumberSizeName"), "0");
    EXPECT_EQ(Get("Import", "NoChangeStartPoints"), "1");
    EXPECT_EQ(Get("Import", "NamesFromLongTexts"), "1");
}

TEST_F(ImportOptionsDlgTest, CancelWritesNothing)
{
    Answer([](platform::Dialog& d) {
        // Both a bulk change and a single box are tried, to show that edits stay in the dialog
        // until OK.
        d.SendCommand(Dlg::DefaultsButton);
        d.CheckDlgButton(Dlg::BaseLineBox, 1);
        Cancel(d);
    });
    EXPECT_EQ(import_option_dialog(2, nullptr), 0);
    EXPECT_EQ(All(), Settings{});
}

}  // namespace
