// The export settings dialog run headless: what each format and caller may change, the
// lengths in the display unit, the numbered names and the keys OK writes.
#include <gtest/gtest.h>

#include "import/dialogs/ExportSetupDlg.h"
#include "import/dialogs/SettingsDialogs.h"
#include "import/tests/SettingsDialogTesting.h"

namespace {

using namespace importtest;
using Dlg = CExportSetupDlg;

class ExportSetupDlgTest : public SettingsDialogTest {
protected:
    static bool Enabled(platform::Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
};

// What the user does is handed to Answer first, as export_setup_dialog returns only after the
// dialog has closed. The fourth argument picks the unit: 3 shows inches here, while the Defaults
// test passes 2 and sees centimetres.
TEST_F(ExportSetupDlgTest, TheSplineStepShowsInInchesAndIsStoredInCentimetres)
{
    Answer([](platform::Dialog& d) {
        // 0.5 cm / 2.54 = 0.19685, shown with four decimals as 0.1969; 0.015 / 2.54 gives 0.0059.
        EXPECT_EQ(d.GetDlgItemText(Dlg::SplineStepEdit), "0.1969");
        EXPECT_EQ(d.GetDlgItemText(Dlg::ArcBulgeEdit), "0.0059");
        EXPECT_EQ(d.GetDlgItemText(Dlg::SplineStepLabel), "Spline step (Inches)");
        EXPECT_EQ(d.GetDlgItemText(Dlg::PatternNote), platform::ResText(24));
        Ok(d);
    });
    EXPECT_EQ(export_setup_dialog(-1, 3, 1, 3, nullptr), 1);
    // OK converts the rounded text back: 0.1969 * 2.54 = 0.50013, so an untouched field is stored
    // as 0.5001 and not as 0.5. The arc bulge survives, as 0.0059 * 2.54 = 0.01499 rounds to
    // 0.015.
    EXPECT_EQ(Get("Export", "SplineStep"), "0.5001");
    EXPECT_EQ(Get("Export", "ArcBulge"), "0.015");
    EXPECT_EQ(Get("Export", "CurveBulge"), "0.0333");
    // One size: no grade table is asked for.
    EXPECT_EQ(Get("Export", "ExportCreateGradeTable"), "-");
}

// A number field holding no number ("inf", "nan", a number with letters after it) is
// not taken: its key gets the fallback of its range.
TEST_F(ExportSetupDlgTest, FieldsThatHoldNoNumberGetTheirFallbacks)
{
    for (const char* text : {"1.5x", "inf", "nan"}) {
        SCOPED_TRACE(text);
        Answer([&](platform::Dialog& d) {
            d.SetDlgItemText(Dlg::SplineStepEdit, text);
            d.SetDlgItemText(Dlg::ArcBulgeEdit, text);
            // The section count gets 12x, so that letters after a whole number are tried as well
            // as after a fraction.
            d.SetDlgItemText(Dlg::ArcSectionsEdit, std::string(text) == "1.5x" ? "12x" : text);
            Ok(d);
        });
        EXPECT_EQ(export_setup_dialog(-1, 3, 1, 2, nullptr), 1);
        EXPECT_EQ(Get("Export", "SplineStep"), "0.5");
        EXPECT_EQ(Get("Export", "ArcBulge"), "0.015");
        EXPECT_EQ(Get("Export", "ArcSectionNumber"), "36");
    }
}

TEST_F(ExportSetupDlgTest, AstmWritesSplinesAndArcsWithDrillRadiusAndNotchRules)
{
    // Both keys are negative: 1 means the box is off. They start as 1 so that the checked boxes
    // can come only from the format, and the 0 read back only from OK.
    Put("Export", "ExportNoSplines", "1");
    Put("Export", "ExportNoArcs", "1");
    Answer([](platform::Dialog& d) {
        for (int id :
             {Dlg::SplinesBox, Dlg::ArcsBox, Dlg::DrillRadiusBox, Dlg::NotchRuleBox, Dlg::BlocksBox}) {
            EXPECT_TRUE(d.IsDlgButtonChecked(id)) << id;
            EXPECT_FALSE(Enabled(d, id)) << id;
        }
        EXPECT_TRUE(Enabled(d, Dlg::CurveBulgeEdit));
        EXPECT_TRUE(Enabled(d, Dlg::GradeTableBox));
        // A number beyond the range is pulled to its limit: 0.7 is stored as 0.5.
        d.SetDlgItemText(Dlg::CurveBulgeEdit, "0.7");
        Ok(d);
    });
    EXPECT_EQ(export_setup_dialog(Dlg::Astm, 3, 3, 2, nullptr), 1);
    EXPECT_EQ(Get("Export", "ExportNoSplines"), "0");
    EXPECT_EQ(Get("Export", "ExportNoArcs"), "0");
    EXPECT_EQ(Get("Export", "ExportDrillRadius"), "1");
    EXPECT_EQ(Get("Export", "AAMANotchRule"), "1");
    EXPECT_EQ(Get("Export", "CurveBulge"), "0.5");
    EXPECT_EQ(Get("Export", "ExportCreateGradeTable"), "1");
}

TEST_F(ExportSetupDlgTest, CadlDisablesItsControlsAndStillWritesTheirStates)
{
    // The arc box is disabled for this format but still loaded from its key, and OK writes its
    // state back, so the 1 must survive.
    Put("Export", "ExportNoArcs", "1");
    Answer([](platform::Dialog& d) {
        for (int id : {Dlg::BlocksBox, Dlg::GradeTableBox, Dlg::NotchRuleBox, Dlg::SplinesBox,
                       Dlg::SplineStepEdit, Dlg::ArcsBox, Dlg::ArcBulgeEdit, Dlg::ArcSectionsEdit})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_FALSE(d.IsDlgButtonChecked(Dlg::ArcsBox));
        EXPECT_FALSE(Enabled(d, Dlg::MirrorPiecesRadio));
        Ok(d);
    });
    EXPECT_EQ(export_setup_dialog(Dlg::Cadl, 3, 3, 2, nullptr), 1);
    EXPECT_EQ(Get("Export", "ExportNoArcs"), "1");
    EXPECT_EQ(Get("Export", "ExportNoSplines"), "0");
    EXPECT_EQ(Get("Export", "ArcSectionNumber"), "36");
    // The curve bulge and the grade table stay unwritten here, even with three sizes; Get gives
    // "-" for such a key.
    EXPECT_EQ(Get("Export", "CurveBulge"), "-");
    EXPECT_EQ(Get("Export", "ExportCreateGradeTable"), "-");
}

TEST_F(ExportSetupDlgTest, NumericSizeNamesKeepSignAndParts)
{
    // The sign picks the radio button and the digits split at 100: -305 is negative, 3 hundreds
    // and 5 units. Typing 100 units is out of range and gives the default 2, not the nearest
    // limit, so 12 becomes 2. With the names off, the typed 7 is ignored and 0 is written.
    struct Case {
        const char* stored;
        int radio;
        const char* hundreds;
        const char* units;
        const char* typedUnits;
        const char* kept;
    } cases[] = {
        {"-305", Dlg::SizeNamesNegativeRadio, "3", "5", "5", "-305"},
        {"12", Dlg::SizeNamesPositiveRadio, "0", "12", "100", "2"},
        {"0", Dlg::SizeNamesOffRadio, "0", "0", "7", "0"},
    };
    for (const Case& c : cases) {
        Put("Export", "NumericSizeNames", c.stored);
        Answer([&](platform::Dialog& d) {
            EXPECT_TRUE(d.IsDlgButtonChecked(c.radio)) << c.stored;
            EXPECT_EQ(d.GetDlgItemText(Dlg::SizeHundredsEdit), c.hundreds);
            EXPECT_EQ(d.GetDlgItemText(Dlg::SizeUnitsEdit), c.units);
            EXPECT_EQ(Enabled(d, Dlg::SizeUnitsEdit), c.radio != Dlg::SizeNamesOffRadio);
            d.SetDlgItemText(Dlg::SizeUnitsEdit, c.typedUnits);
            Ok(d);
        });
        export_setup_dialog(Dlg::Aama, 1, 2, 2, nullptr);
        EXPECT_EQ(Get("Export", "NumericSizeNames"), c.kept) << c.stored;
    }
}

TEST_F(ExportSetupDlgTest, OtherCallersNeverWriteTheCurveBulgeOrTheGradeTable)
{
    Answer([](platform::Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(Dlg::GradeTableBox)->IsWindowVisible());
        EXPECT_FALSE(Enabled(d, Dlg::CurveBulgeEdit));
        EXPECT_FALSE(Enabled(d, Dlg::SplineStepEdit));
        Ok(d);
    });
    // The second argument is 1 here, where the runs that wrote a curve bulge passed 3. Four sizes
    // are given so that the unwritten grade table cannot be put down to there being just one.
    EXPECT_EQ(export_setup_dialog(Dlg::Aama, 1, 4, 2, nullptr), 1);
    EXPECT_EQ(Get("Export", "CurveBulge"), "-");
    EXPECT_EQ(Get("Export", "ExportCreateGradeTable"), "-");
    EXPECT_EQ(Get("Export", "UseDXFBlocks"), "1");
}

TEST_F(ExportSetupDlgTest, DrillKindsUniqueNamesMirrorAndTheTextAlignment)
{
    Put("Export", "AAMADrillRadius", "2");
    Put("Export", "AAMAUniqPieceNames", "6");
    Put("Export", "AAMAMirror", "2");
    Put("Import", "AlignDXFText", "3");
    Answer([](platform::Dialog& d) {
        EXPECT_FALSE(d.IsDlgButtonChecked(Dlg::DrillPointBox));
        EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::DrillCircleBox));
        EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::UniqueNamesBox));
        EXPECT_EQ(d.GetDlgItemText(Dlg::UniqueNamesEdit), "6");
        EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::MirrorHalvesRadio));
        EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::AlignTextBox));
        // CheckDlgButton sets the mark without notifying the dialog, so the command a click would
        // send must follow for the handler to update the dependent controls.
        d.CheckDlgButton(Dlg::DrillRadiusBox, 1);
        d.SendCommand(Dlg::DrillRadiusBox);
        EXPECT_FALSE(Enabled(d, Dlg::DrillPointBox));
        d.CheckDlgButton(Dlg::UniqueNamesBox, 0);
        d.SendCommand(Dlg::UniqueNamesBox);
        EXPECT_FALSE(Enabled(d, Dlg::UniqueNamesEdit));
        d.CheckDlgButton(Dlg::AlignTextBox, 0);
        Ok(d);
    });
    export_setup_dialog(Dlg::Aama, 3, 2, 2, nullptr);
    // The drill kind keeps its 2 though its boxes were disabled, while the cleared names box
    // stores 0 although the field held 6.
    EXPECT_EQ(Get("Export", "AAMADrillRadius"), "2");
    EXPECT_EQ(Get("Export", "ExportDrillRadius"), "1");
    EXPECT_EQ(Get("Export", "AAMAUniqPieceNames"), "0");
    EXPECT_EQ(Get("Export", "AAMAMirror"), "2");
    EXPECT_EQ(Get("Import", "AlignDXFText"), "0");
}

TEST_F(ExportSetupDlgTest, DefaultsRestoreTheDefaultsAndCancelWritesNothing)
{
    Put("Export", "ArcBulge", "0.1");
    Put("Export", "ArcSectionNumber", "12");
    Put("Export", "ExportNoArcs", "1");
    // Taken after the three Put calls, so the comparison at the end would also catch a Cancel that
    // stored the defaults.
    const Settings before = All();
    Answer([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(Dlg::ArcSectionsEdit), "12");
        // The section count is open only while the arcs box is off, so Defaults, which checks the
        // box, must disable it again.
        EXPECT_TRUE(Enabled(d, Dlg::ArcSectionsEdit));
        d.SendCommand(Dlg::DefaultsButton);
        EXPECT_EQ(d.GetDlgItemText(Dlg::ArcSectionsEdit), "36");
        EXPECT_EQ(d.GetDlgItemText(Dlg::ArcBulgeEdit), "0.015");
        EXPECT_EQ(d.GetDlgItemText(Dlg::SizeUnitsEdit), "2");
        EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::ArcsBox));
        EXPECT_FALSE(Enabled(d, Dlg::ArcSectionsEdit));
        Cancel(d);
    });
    EXPECT_EQ(export_setup_dialog(Dlg::Dxf, 3, 2, 2, nullptr), 0);
    EXPECT_EQ(All(), before);
}

}  // namespace
