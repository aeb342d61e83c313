// The import dialog on the headless backend: what it offers each caller, what it remembers
// in [Import], what it answers, and the file choice through the suite's file dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "import/dialogs/ImportDlg.h"
#include "import/dialogs/ImportDll.h"
#include "import/dialogs/ImportSetupDlg.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/testing/TestEnv.h"

namespace {

using platform::Dialog;

// Each test gets its own fixture object, so the settings and the request start anew per test but
// carry over between runs within one. Some tests rely on that: a second Run finds the format the
// first one stored. Get and Put reach the same [Import] section the dialog uses, so a test can
// seed a key before a run and read it back after.
class ImportDialog : public ::testing::Test {
protected:
    // Built with the fixture, so the test environment stands before SetUp initialises the import
    // code.
    platform::testing::TestEnv env{"import-dialog"};
    ImportRequest request;

    void SetUp() override { InitImportDLL(); }
    // A missing key reads as "-", which keeps "never written" apart from a stored "0" or an empty
    // value.
    static std::string Get(const char* key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, "Import", key, "-");
    }
    static void Put(const char* key, const char* value)
    {
        platform::WriteProfileString(platform::kVelmoraIni, "Import", key, value);
    }
    // Runs the dialog; answer sees it open and ends it.
    int Run(std::function<void(Dialog&)> answer)
    {
        // The handler is queued first because import_dialog returns only once the dialog has
        // ended. The request goes in by pointer, so the tests read the answers from the member
        // afterwards.
        platform::headless::PushDialogHandler(std::move(answer));
        return import_dialog(&request);
    }
    // Setting the check marks and telling the dialog are separate steps. Only the ids in group are
    // touched, so it must name the radio checked until now as well as the new one, or both stay
    // checked.
    static void Click(Dialog& d, int radio, std::initializer_list<int> group)
    {
        for (int id : group)
            d.CheckDlgButton(id, id == radio);
        d.SendCommand(radio);
    }
    // The item is dereferenced unchecked, so the id must belong to a control the dialog has, even
    // if it is hidden.
    static bool Shown(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }
};

// The stored format is checked when this caller is offered it, else DXF.
TEST_F(ImportDialog, TheStoredFormatIsCheckedWhereItIsOffered)
{
    // The row without a stored format has to come first: Put is never undone within the test, so a
    // later row would still see the format of the row before. The same stored "DES" gives format 0
    // to the marker caller and falls back to 1, DXF, for the pattern caller.
    struct Case {
        const char* stored;
        int caller;
        int format, radio;
    } cases[] = {
        {nullptr, ImportCallerPattern, 1, CImportDlg::DxfRadio},
        {"HPGL", ImportCallerPattern, 6, CImportDlg::HpglRadio},
        {"ASTM", ImportCallerMarker, 13, CImportDlg::AstmRadio},
        {"DES", ImportCallerPattern, 1, CImportDlg::DxfRadio},
        {"DES", ImportCallerMarker, 0, CImportDlg::DesRadio},
        {"DXF_IET", ImportCallerPattern, 1, CImportDlg::DxfRadio},
        {"DXF_IET", ImportCallerMarker, 12, CImportDlg::DxfIetRadio},
        {"POLARIS", ImportCallerMarker, 1, CImportDlg::DxfRadio},
        {"EIA", ImportCallerMadeToMeasure, 1, CImportDlg::DxfRadio},
        {"dxf", ImportCallerPattern, 1, CImportDlg::DxfRadio},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        if (c.stored)
            Put("Format", c.stored);
        request = {};
        request.CallerKind = c.caller;
        // Stays 0 if no radio is checked. The scan below needs the ids of all the format radios to
        // lie between DxfRadio and MicroJetRadio.
        int checked = 0;
        EXPECT_EQ(Run([&](Dialog& d) {
                      for (int id = CImportDlg::DxfRadio; id <= CImportDlg::MicroJetRadio; ++id)
                          if (d.IsDlgButtonChecked(id))
                              checked = id;
                      d.SendCommand(platform::IDCANCEL);
                  }),
                  0);
        // The run ended in Cancel and still the format is expected here: the dialog settles it in
        // the request without waiting for OK.
        EXPECT_EQ(request.Format, c.format);
        EXPECT_EQ(checked, c.radio);
    }
}

// Which controls each caller sees.
TEST_F(ImportDialog, EachCallerSeesItsOwnChoices)
{
    struct Case {
        int caller;
        bool des, dxfIet, saveBeside, noSizes, material, ignore, detect;
    } cases[] = {
        {ImportCallerMarker, true, true, true, false, false, true, true},
        {ImportCallerPattern, false, false, false, true, true, true, true},
        {ImportCallerMadeToMeasure, false, true, true, true, true, true, true},
        {ImportCallerPlotFile, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        request = {};
        request.CallerKind = c.caller;
        Run([&](Dialog& d) {
            EXPECT_EQ(Shown(d, CImportDlg::DesRadio), c.des);
            EXPECT_EQ(Shown(d, CImportDlg::DxfIetRadio), c.dxfIet);
            EXPECT_EQ(Shown(d, CImportDlg::SaveBesideCheck), c.saveBeside);
            EXPECT_EQ(Shown(d, CImportDlg::NoSizesCheck), c.noSizes);
            EXPECT_EQ(Shown(d, CImportDlg::MaterialEdit), c.material);
            EXPECT_EQ(Shown(d, CImportDlg::IgnoreLinesCheck), c.ignore);
            EXPECT_EQ(Shown(d, CImportDlg::DetectUnitsButton), c.detect);
            EXPECT_FALSE(Shown(d, CImportDlg::PolarisRadio));
            EXPECT_FALSE(Shown(d, CImportDlg::EiaRadio));
            // The box is ticked for the two callers that do not see it, so a hidden control still
            // carries a value. The plot file test below gets its NoSizes of 1 in the same way.
            EXPECT_EQ(d.IsDlgButtonChecked(CImportDlg::NoSizesCheck),
                      c.caller == ImportCallerMarker || c.caller == ImportCallerPlotFile);
            d.SendCommand(platform::IDCANCEL);
        });
    }
}

// OK fills the request from the controls and writes the format, the filter index and the
// ignore switches; the unit-detecting OK says so; Cancel writes nothing.
TEST_F(ImportDialog, OkAnswersTheChoicesAndRemembersThem)
{
    // Both seeds differ from what OK must leave behind: the texts switch goes from 1 to 0, and the
    // filter index from 2 to 0.
    Put("IgnoreSpecialTexts", "1");
    Put("ExtIndex", "2");
    request.CallerKind = ImportCallerPattern;
    // Units 3 show as the inch radio, and come back as 3 because nobody clicks another one.
    request.FileUnits = 3;
    request.Path = "/data/front.dxf";
    request.Quantity = 1;
    ASSERT_EQ(Run([](Dialog& d) {
                  EXPECT_EQ(d.GetDlgItemText(CImportDlg::FileEdit), "/data/front.dxf");
                  EXPECT_EQ(d.GetDlgItemText(CImportDlg::FileCountText), "1");
                  EXPECT_EQ(d.GetDlgItemText(CImportDlg::ScaleEdit), "1");
                  EXPECT_EQ(d.GetDlgItemText(CImportDlg::QuantityEdit), "1");
                  EXPECT_TRUE(d.IsDlgButtonChecked(CImportDlg::InchRadio));
                  EXPECT_TRUE(d.IsDlgButtonChecked(CImportDlg::IgnoreTextsCheck));
                  Click(d, CImportDlg::HpglRadio, {CImportDlg::DxfRadio, CImportDlg::HpglRadio});
                  d.CheckDlgButton(CImportDlg::IgnoreNotchesCheck, 1);
                  d.CheckDlgButton(CImportDlg::IgnoreTextsCheck, 0);
                  d.SetDlgItemText(CImportDlg::MaterialEdit, "Cotton twill, heavy");
                  d.SetDlgItemText(CImportDlg::QuantityEdit, "4");
                  d.SetDlgItemText(CImportDlg::ScaleEdit, "0.5");
                  d.SendCommand(platform::IDOK);
              }),
              1);
    EXPECT_EQ(request.Format, 6);
    EXPECT_EQ(request.Mask, "*.hpg");
    // Notches were ticked and texts cleared, so the 1 stands for the notches switch alone.
    EXPECT_EQ(request.IgnoreFlags, 1);
    // The material is cut to 15 characters: "Cotton twill, heavy" has 19 and loses its last four.
    EXPECT_EQ(request.Material, "Cotton twill, h");
    EXPECT_EQ(request.Quantity, 4);
    EXPECT_DOUBLE_EQ(request.Scale, 0.5);
    EXPECT_EQ(request.FileUnits, 3);
    EXPECT_EQ(request.DetectUnits, 0);
    EXPECT_EQ(Get("Format"), "HPGL");
    EXPECT_EQ(Get("ExtIndex"), "0") << "a format clicked starts at the first filter";
    EXPECT_EQ(Get("IgnoreSpecialNotches"), "1");
    EXPECT_EQ(Get("IgnoreSpecialTexts"), "0");
    // Neither seeded nor clicked, yet written: without the write Get would answer "-".
    EXPECT_EQ(Get("IgnoreSpecialLines"), "0");

    // The unit radios of a format without units are off, a scale that is no number is 0,
    // and an empty quantity is none.
    ASSERT_EQ(Run([](Dialog& d) {
                  EXPECT_TRUE(d.IsDlgButtonChecked(CImportDlg::HpglRadio));
                  // The first run stored HPGL, so that is the radio to clear here, not DXF.
                  Click(d, CImportDlg::IgesRadio, {CImportDlg::HpglRadio, CImportDlg::IgesRadio});
                  EXPECT_FALSE(d.GetDlgItem(CImportDlg::CmRadio)->IsWindowEnabled());
                  d.SetDlgItemText(CImportDlg::QuantityEdit, " ");
                  d.SetDlgItemText(CImportDlg::ScaleEdit, "x");
                  // This button ends the dialog with 1 just as OK does; only DetectUnits tells the
                  // two apart.
                  d.SendCommand(CImportDlg::DetectUnitsButton);
              }),
              1);
    EXPECT_EQ(request.Format, 10);
    EXPECT_EQ(request.DetectUnits, 1);
    EXPECT_EQ(request.Quantity, 0);
    EXPECT_DOUBLE_EQ(request.Scale, 0);
    // "inf" and "nan" are texts the C library's number parsing accepts, so they need refusing by
    // value. "1.5x" must not pass as 1.5 with the rest ignored.
    for (const char* text : {"inf", "nan", "1.5x"}) {
        // Set to 7 so that the 0 can only come from this run, not from the one before.
        request.Scale = 7;
        ASSERT_EQ(Run([&](Dialog& d) {
                      d.SetDlgItemText(CImportDlg::ScaleEdit, text);
                      d.SendCommand(platform::IDOK);
                  }),
                  1);
        EXPECT_EQ(request.Scale, 0) << text;
    }

    // The runs above left another format stored; a known one shows that Cancel keeps it although
    // Gerber was clicked.
    Put("Format", "DXF");
    EXPECT_EQ(Run([](Dialog& d) {
                  Click(d, CImportDlg::GerberRadio, {CImportDlg::DxfRadio, CImportDlg::GerberRadio});
                  d.SendCommand(platform::IDCANCEL);
              }),
              0);
    EXPECT_EQ(Get("Format"), "DXF");
}

// A quantity that is no count keeps the dialog open with a message and changes nothing
// of the request; once it is one, the dialog answers.
TEST_F(ImportDialog, AQuantityThatIsNoCountIsRefused)
{
    request.CallerKind = ImportCallerPattern;
    request.Path = "/data/front.dxf";
    request.Quantity = 2;
    // A trailing letter, no digits, a sign, a fraction, and a number beyond the 2147483647 a
    // 32-bit int can hold.
    for (const char* typed : {"12x", "abc", "-1", "1.5", "99999999999"}) {
        SCOPED_TRACE(typed);
        // Messages add up over the loop, so each case compares with the count before its own run.
        const size_t before = platform::headless::MessageBoxes().size();
        ASSERT_EQ(Run([&](Dialog& d) {
                      d.SetDlgItemText(CImportDlg::QuantityEdit, typed);
                      d.SendCommand(platform::IDOK);
                      // A failing ASSERT leaves only this handler, not the test, and it keeps
                      // back() below from being called on an empty list.
                      ASSERT_EQ(platform::headless::MessageBoxes().size(), before + 1)
                          << "the dialog says why";
                      EXPECT_EQ(platform::headless::MessageBoxes().back().text, platform::ResText(26));
                      EXPECT_EQ(request.Quantity, 2) << "the request is kept while the dialog is open";
                      // Blanks around the number are allowed, and the same open dialog takes the
                      // second OK.
                      d.SetDlgItemText(CImportDlg::QuantityEdit, " 12 ");
                      d.SendCommand(platform::IDOK);
                  }),
                  1);
        EXPECT_EQ(request.Quantity, 12);
        // The accepted 12 is put back to 2, or the next case would start from the wrong quantity.
        request.Quantity = 2;
    }
}

// A typed file counts as one; Browse offers the format's filters and gives a multiple
// selection as the folder with each name after the separator.
TEST_F(ImportDialog, BrowseChoosesOneOrSeveralFiles)
{
    for (const char* name : {"a.hpg", "b.hpg", "c.hpg"})
        std::ofstream(env.Path(name)) << "IN;";
    Put("Format", "HPGL");
    Put("ExtIndex", "3");
    const std::string dir = env.Home();
    ASSERT_EQ(Run([&](Dialog& d) {
                  EXPECT_EQ(d.GetDlgItemText(CImportDlg::FileCountText), "0");
                  d.SetDlgItemText(CImportDlg::FileEdit, dir + "/a.hpg");
                  // The test sends the change notification itself, and the count is checked after
                  // it.
                  d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
                  EXPECT_EQ(d.GetDlgItemText(CImportDlg::FileCountText), "1");
                  // Queued from inside the outer handler, before the Browse click that opens the
                  // file dialog and waits for it.
                  platform::headless::PushDialogHandler([&](Dialog& f) {
                      // A cast to a reference throws if some other dialog opens, so the checks
                      // below never run on the wrong one.
                      auto& files = dynamic_cast<platform::FileDialog&>(f);
                      EXPECT_EQ(files.GetWindowText(), "Import - HP-GL");
                      EXPECT_EQ(files.m_ofn.filter, "(*.hpg)|*.hpg|(*.hp*)|*.hp*|(*.ggt)|*.ggt|(*.*)|*.*||");
                      EXPECT_EQ(files.m_ofn.filterIndex, 3);
                      EXPECT_EQ(files.GetDlgItemText(platform::kFileNameField), "a.hpg");
                      // Filter 3 came from the settings; choosing 2 here is what ExtIndex must
                      // hold after OK.
                      files.UserSelectFilter(2);
                      EXPECT_TRUE(files.UserConfirmMany({"a.hpg", "b.hpg", "c.hpg"}));
                  });
                  d.SendCommand(CImportDlg::BrowseButton);
                  EXPECT_EQ(d.GetDlgItemText(CImportDlg::FileCountText), "3");
                  d.SendCommand(platform::IDOK);
              }),
              1);
    // The literals are split because a hex escape takes every hex digit after it: "\x01a" would be
    // the single character 0x1A, not a separator and an "a".
    EXPECT_EQ(request.Path, dir + "\x01"
                                  "a.hpg\x01"
                                  "b.hpg\x01"
                                  "c.hpg");
    // Four parts but three files, as the first part is the folder.
    EXPECT_EQ(request.FileCount, 3);
    EXPECT_EQ(ImportRequestFiles(request.Path),
              (std::vector<std::string>{dir + "/a.hpg", dir + "/b.hpg", dir + "/c.hpg"}));
    EXPECT_EQ(Get("ExtIndex"), "2");
}

TEST_F(ImportDialog, TheFileDialogStartsOnTheFirstFileOfAList)
{
    // The folder and the first name are joined by exactly one separator: "/data" gains a slash,
    // while "/" and "C:\" already end in one. A field without the separator character is returned
    // as it is.
    struct Case {
        const char* field;
        const char* initial;
    } cases[] = {
        {"/data/front.dxf", "/data/front.dxf"},
        {"/data\x01"
         "front.dxf\x01"
         "back.dxf",
         "/data/front.dxf"},
        {"/\x01"
         "front.dxf\x01"
         "back.dxf",
         "/front.dxf"},
        {"C:\\\x01"
         "FRONT.DXF",
         "C:\\FRONT.DXF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImportDlg::InitialFileName(c.field), c.initial);
}

// A plot file's caller gets no options: OK answers an empty material, quantity 0 and no
// sizes.
TEST_F(ImportDialog, APlotFileImportHasNoOptions)
{
    request.CallerKind = ImportCallerPlotFile;
    // Material and quantity start out filled, so the empty values below show that OK clears them.
    request.Material = "Denim";
    request.Quantity = 3;
    ASSERT_EQ(Run([](Dialog& d) { d.SendCommand(platform::IDOK); }), 1);
    EXPECT_EQ(request.Material, "");
    EXPECT_EQ(request.Quantity, 0);
    EXPECT_EQ(request.NoSizes, 1);
    EXPECT_EQ(request.IgnoreFlags, 0);
    // No handler is queued for this call: a null request is answered with 0, like a Cancel.
    EXPECT_EQ(import_dialog(nullptr), 0);
}

// The Settings button opens the import settings for the caller with the format's flag.
TEST_F(ImportDialog, TheSettingsButtonOpensTheImportSettings)
{
    request.CallerKind = ImportCallerPattern;
    request.SettingsUnits = 1;
    bool opened = false;
    Run([&](Dialog& d) {
        EXPECT_TRUE(d.GetDlgItem(CImportDlg::SettingsButton)->IsWindowEnabled());
        Click(d, CImportDlg::AamaRadio, {CImportDlg::DxfRadio, CImportDlg::AamaRadio});
        platform::headless::PushDialogHandler([&](platform::Dialog& settings) {
            // A pointer cast gives null for another kind of dialog, so opened stays false and the
            // check after the run fails. It stays false too if no dialog opens at all.
            opened = dynamic_cast<CImportSetupDlg*>(&settings) != nullptr;
            settings.SendCommand(platform::IDCANCEL);
        });
        d.SendCommand(CImportDlg::SettingsButton);
        // The settings dialog has already been cancelled by its own handler; this ends the import
        // dialog itself.
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_TRUE(opened);
}

}  // namespace
