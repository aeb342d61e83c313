// The general preferences dialog driven headless: the fields it shows from velmora.ini and
// the program, what OK writes back (lengths in the current unit kept in cm, the program run
// after saving, the extension, the switches), the factory values and the units button.
#include <gtest/gtest.h>

#include <functional>

#include "misc/MiscDLL.h"
#include "patrona/dialogs/NotchDefaultsDlg.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/Walking.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PreferencesDlg.h"
#include "patrona/shell/SettingsDlgs.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

using P = CPreferencesDlg;

// Each test seeds velmora.ini or the program's state, queues a handler that plays the person in
// the dialog, lets DoModal run it, and then reads back the ini file and that state. The handler
// checks the controls before and after it works them, since some boxes enable or disable others.
// Most tests go through Run, which confirms with OK unless the steps already closed the dialog.
// Tests that open a second dialog from a button queue both handlers themselves.
class PreferencesDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first. The inch flag is then cleared, because it is shared
        // state that one test here sets to 1.
        PatronaTest::SetUp();
        InitMiscDLL();  // the unit captions
        LengthUnits().decimalInch = 0;
    }
    // Runs the dialog with the steps as the person's answer, then OK unless they ended it.
    static void Run(const std::function<void(platform::Dialog&)>& steps)
    {
        CPreferencesDlg dialog;
        // The handler must be queued before DoModal, which is what runs it. Capturing steps by
        // reference is sound because DoModal returns before Run does.
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            steps(d);
            // Steps that send IDCANCEL have ended the dialog by now, so no OK follows and the
            // cancel stands.
            if (!d.ModalEnded())
                d.SendCommand(platform::IDOK);
        });
        dialog.DoModal();
    }
    static std::string Get(const char* section, const char* key)
    {
        // The default "-" stands for a key that is absent, so a test can tell "never written" from
        // an empty value.
        return platform::GetProfileString(platform::kVelmoraIni, section, key, "-");
    }
    static void Put(const char* section, const char* key, const char* value)
    {
        platform::WriteProfileString(platform::kVelmoraIni, section, key, value);
    }
    static void Click(platform::Dialog& d, int id)
    {
        // The box is flipped first and the command sent second, so the dialog's handler sees the
        // new state when it updates dependent controls.
        d.CheckDlgButton(id, DlgChecked(d, id) ? platform::BST_UNCHECKED : platform::BST_CHECKED);
        d.SendCommand(id);
    }
};

TEST_F(PreferencesDlgTest, ImportSizesAreShownInTheUnitAndKeptInCentimetres)
{
    // Units are 1 for mm, 2 for cm and 3 for inches. ButtonSize is stored as a diameter in cm but
    // shown as a radius: 5.08 cm is 2 inches across and shows as 1, and a typed radius of 0.5 inch
    // is kept as 0.5 * 2 * 2.54 = 2.54. In mm, a typed radius of 4 is 8 mm across and is kept as
    // 0.8.
    const struct {
        int unit;
        const char *storedText, *storedButton;
        const char *shownText, *shownRadius;
        const char *typedText, *typedRadius;
        const char *keptText, *keptButton;
    } cases[] = {
        {2, "1.5", "1.2", "1.5", "0.6", "2", "0.6", "2", "1.2"},
        {3, "2.54", "5.08", "1", "1", "1", "0.5", "2.54", "2.54"},
        {1, "1.0", "1.", "10", "5", "25", "4", "2.5", "0.8"},
        // Bad stored values show 1.0 (a radius of 0.5); sizes out of range are not written.
        {2, "abc", "200", "1", "0.5", "0", "60", "abc", "200"},
        {2, "1.5x", "0.001", "1", "0.5", "100", "0.004", "1.5x", "0.001"},
    };
    LengthUnits().decimalInch = 1;
    for (const auto& c : cases) {
        // The unit and the stored texts are in place before Run constructs the dialog, which takes
        // its field values from them.
        LengthUnits().linear = c.unit;
        Put("Import", "TextSize", c.storedText);
        Put("Import", "ButtonSize", c.storedButton);
        Run([&](platform::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(P::TextSizeEdit), c.shownText) << c.storedText;
            EXPECT_EQ(d.GetDlgItemText(P::ButtonRadiusEdit), c.shownRadius) << c.storedButton;
            DlgType(d, P::TextSizeEdit, c.typedText);
            DlgType(d, P::ButtonRadiusEdit, c.typedRadius);
        });
        // The kept values are compared as text, so their format counts too: 25 mm must be written
        // as "2.5". In the rows with bad input the old text stays, even the unreadable "1.5x".
        EXPECT_EQ(Get("Import", "TextSize"), c.keptText) << c.typedText;
        EXPECT_EQ(Get("Import", "ButtonSize"), c.keptButton) << c.typedRadius;
    }
}

TEST_F(PreferencesDlgTest, TheProgramRunAfterSavingNeedsTheBoxAndAPath)
{
    // The run switch ends as "YES" only when the box is ticked and a path is typed. The path is
    // kept independently of the box, and an empty field never erases it.
    const struct {
        const char* stored;  // ExeAfterSave before
        bool box;
        const char* typed;
        const char *keptPath, *run;
    } cases[] = {
        {"", true, "/bin/tool", "/bin/tool", "YES"},
        {"", false, "/bin/tool", "/bin/tool", "No"},  // the path is kept all the same
        {"/bin/old", true, "", "/bin/old", "No"},     // an empty field keeps the stored path
        {"/bin/old", false, "/bin/new", "/bin/new", "No"},
    };
    for (const auto& c : cases) {
        Put("Patrona", "ExeAfterSave", c.stored);
        // Stored as "YES" in every row so that the box opens ticked and a single click is enough
        // to clear it.
        Put("Patrona", "RunExeAfterSave", "YES");
        Run([&](platform::Dialog& d) {
            EXPECT_TRUE(DlgChecked(d, P::RunAfterSaveBox));
            EXPECT_EQ(d.GetDlgItemText(P::ProgramEdit), c.stored);
            if (!c.box)
                Click(d, P::RunAfterSaveBox);
            EXPECT_EQ(DlgEnabled(d, P::ProgramEdit), c.box);
            EXPECT_EQ(DlgEnabled(d, P::ProgramBrowse), c.box);
            // The text is set even where the clear box has disabled the field, which shows that OK
            // still reads the path from a disabled field.
            d.SetDlgItemText(P::ProgramEdit, c.typed);
        });
        EXPECT_EQ(Get("Patrona", "ExeAfterSave"), c.keptPath) << c.typed;
        EXPECT_EQ(Get("Patrona", "RunExeAfterSave"), c.run) << c.typed;
    }
}

TEST_F(PreferencesDlgTest, OkKeepsTheSwitchesAndNumbersAndCancelKeepsNothing)
{
    // The backup path shown in the dialog comes from the program's state, so it is seeded there
    // and not in the ini file.
    BackupPath() = "/old/backup.dsn";
    Run([](platform::Dialog& d) {
        EXPECT_FALSE(DlgChecked(d, P::AutoReseamBox));
        EXPECT_TRUE(DlgEnabled(d, P::AutoNotchesBox));
        // Compared with the current walking state and not a fixed value, so the test holds
        // whichever way the switch starts.
        EXPECT_TRUE(DlgChecked(d, P::SkipDartsBox) == (WalkState().skipDarts != 0));
        EXPECT_EQ(d.GetDlgItemText(P::SnapPixelsEdit), "5");
        EXPECT_EQ(d.GetDlgItemText(P::AutoSaveEdit), "5");
        EXPECT_EQ(d.GetDlgItemText(P::MinFontEdit), "10");
        EXPECT_EQ(d.GetDlgItemText(P::TableExtensionEdit), "txt");
        EXPECT_EQ(d.GetDlgItemText(P::BackupEdit), "/old/backup.dsn");
        // The notches box is ticked before the reseam box, because ticking the latter disables it.
        Click(d, P::AutoNotchesBox);
        Click(d, P::AutoReseamBox);
        EXPECT_FALSE(DlgEnabled(d, P::AutoNotchesBox)) << "notches follow the seams";
        // 101 is refused and the snap distance stays 5. In the next field "12,7" is read as far as
        // the comma and gives 12.
        DlgType(d, P::SnapPixelsEdit, "101");
        DlgType(d, P::AutoSaveEdit, "12,7");
        DlgType(d, P::MinFontEdit, "14");
        DlgType(d, P::TableExtensionEdit, " rul");
        DlgType(d, P::BackupEdit, "/new/backup.dsn");
        Click(d, P::DragInternalsBox);
        Click(d, P::CentreButtonBox);
    });
    EXPECT_EQ(AutoReseamFlags(), AutoReseamRebuild | AutoReseamNotches) << "the disabled box counts";
    EXPECT_EQ(Get("Patrona", "AutoReseam"), "YES");
    EXPECT_EQ(Get("Patrona", "AutoUpdateNotches"), "YES");
    EXPECT_EQ(MainWindowSettings().SnapPixelsValue, 5);
    EXPECT_EQ(Get("Patrona", "SnapPixels"), "5");
    EXPECT_EQ(MainWindowSettings().AutoSaveInterval, 12);
    EXPECT_EQ(Get("Patrona", "AutoSave"), "12");
    EXPECT_EQ(Get("Patrona", "MinScreenFontSize"), "14");
    EXPECT_EQ(Get("AAMA", "GradingTableExtention"), "-") << "an extension beginning with a blank";
    EXPECT_EQ(BackupPath(), "/new/backup.dsn");
    EXPECT_EQ(Get("Patrona", "PathBackup"), "/new/backup.dsn");
    EXPECT_EQ(PieceToolState().DragInternals, 1);
    EXPECT_EQ(Get("Patrona", "DragInternals"), "1");
    EXPECT_EQ(Get("Patrona", "CreateCenterButton"), "1");

    // The dart switch is written when it changes; a bad interval keeps the old one.
    const int darts = WalkState().skipDarts;
    // This second run opens on what the first one saved, so both boxes now start ticked.
    Run([](platform::Dialog& d) {
        EXPECT_TRUE(DlgChecked(d, P::AutoReseamBox));
        EXPECT_TRUE(DlgChecked(d, P::CentreButtonBox));
        Click(d, P::SkipDartsBox);
        DlgType(d, P::AutoSaveEdit, "-3");
        DlgType(d, P::TableExtensionEdit, "aama");
    });
    // The negation yields 0 or 1, so the switch must be stored as exactly one of these.
    EXPECT_EQ(WalkState().skipDarts, !darts);
    EXPECT_EQ(Get("Patrona", "WalkingSkipDart"), darts ? "NO" : "YES");
    EXPECT_EQ(MainWindowSettings().AutoSaveInterval, 12);
    EXPECT_EQ(Get("AAMA", "GradingTableExtention"), "aama");

    Run([](platform::Dialog& d) {
        Click(d, P::AutoReseamBox);
        DlgType(d, P::SnapPixelsEdit, "30");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(Get("Patrona", "AutoReseam"), "YES");
    EXPECT_EQ(Get("Patrona", "SnapPixels"), "5");
}

TEST_F(PreferencesDlgTest, FactoryValuesFillTheControlsOnly)
{
    // 3 differs from the factory size of 1, so the checks can tell the filled control from the
    // untouched stored value.
    Put("Import", "TextSize", "3");
    Run([](platform::Dialog& d) {
        DlgType(d, P::SnapPixelsEdit, "40");
        d.SendCommand(P::FactoryButton);
        EXPECT_EQ(d.GetDlgItemText(P::TextSizeEdit), "1");
        EXPECT_EQ(d.GetDlgItemText(P::ButtonRadiusEdit), "0.5");
        EXPECT_EQ(d.GetDlgItemText(P::SnapPixelsEdit), "5");
        EXPECT_EQ(d.GetDlgItemText(P::MinFontEdit), "10");
        EXPECT_EQ(d.GetDlgItemText(P::BackupEdit), "c:\\temp\\backup.dsn");
        EXPECT_FALSE(DlgChecked(d, P::RunAfterSaveBox));
        EXPECT_FALSE(DlgEnabled(d, P::ProgramEdit));
        EXPECT_TRUE(DlgChecked(d, P::SkipDartsBox));
        EXPECT_TRUE(DlgEnabled(d, P::AutoNotchesBox));
        EXPECT_EQ(Get("Import", "TextSize"), "3") << "nothing written before OK";
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(Get("Import", "TextSize"), "3");
}

TEST_F(PreferencesDlgTest, TheUnitsButtonShowsTheSizesAgainInTheNewUnit)
{
    Put("Import", "TextSize", "2");
    bool unitsShown = false;
    CPreferencesDlg dialog;
    // Handlers are used in the order queued: this one answers the preferences dialog, the next one
    // the units dialog. Both must be waiting before DoModal, because the units dialog opens inside
    // the SendCommand for UnitsButton below, and unitsShown is set by the time that call returns.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        const std::string cm = d.GetDlgItemText(P::TextUnitLabel);
        EXPECT_FALSE(cm.empty());
        EXPECT_EQ(d.GetDlgItemText(P::TextSizeEdit), "2");
        DlgType(d, P::TextSizeEdit, "7");  // lost when the units change
        d.SendCommand(P::UnitsButton);
        EXPECT_TRUE(unitsShown);
        // The field is refilled from the stored 2 cm, giving 20 mm; converting the typed 7 would
        // have given 70. With no ButtonSize put in the ini, the radius is half of the default 1
        // cm, or 5 mm.
        EXPECT_EQ(d.GetDlgItemText(P::TextSizeEdit), "20");
        EXPECT_EQ(d.GetDlgItemText(P::ButtonRadiusEdit), "5");
        EXPECT_NE(d.GetDlgItemText(P::TextUnitLabel), cm);
        EXPECT_EQ(d.GetDlgItemText(P::ButtonUnitLabel), d.GetDlgItemText(P::TextUnitLabel));
        d.SendCommand(platform::IDCANCEL);
    });
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        // The pointer form of dynamic_cast gives null for another kind of dialog, so a wrong one
        // leaves the flag false instead of throwing.
        unitsShown = dynamic_cast<CUnitsDlg*>(&d) != nullptr;
        // All three radio buttons are set explicitly, leaving millimetres as the one checked when
        // OK is sent.
        for (int id : {CUnitsDlg::Millimetres, CUnitsDlg::Centimetres, CUnitsDlg::Inches})
            d.CheckDlgButton(id,
                             id == CUnitsDlg::Millimetres ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        d.SendCommand(CUnitsDlg::Millimetres);
        d.SendCommand(platform::IDOK);
    });
    dialog.DoModal();
    // Cancelling the preferences afterwards does not take back the unit, which the units dialog's
    // own OK had already saved.
    EXPECT_EQ(LengthUnits().linear, 1) << "the units dialog keeps its change";
    EXPECT_EQ(Get("Units", "Linear"), "mm");
    EXPECT_EQ(Get("Import", "TextSize"), "2");
}

TEST_F(PreferencesDlgTest, TheNotchDefaultsButtonOpensTheNotchDefaults)
{
    bool notchDefaultsShown = false;
    CPreferencesDlg dialog;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.SendCommand(P::NotchDefaultsButton);
        EXPECT_TRUE(notchDefaultsShown);
        d.SendCommand(platform::IDCANCEL);
    });
    // Answers the dialog that the button opens from within the first handler, so it has to be
    // queued second.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        notchDefaultsShown = dynamic_cast<CNotchDefaultsDlg*>(&d) != nullptr;
        d.SendCommand(platform::IDCANCEL);
    });
    dialog.DoModal();
    // An empty queue shows that both dialogs really opened and took their answers.
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
}

}  // namespace
