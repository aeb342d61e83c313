// The settings dialog: what it shows, what OK keeps, and the existing workbook it replaces.
#include <filesystem>

#include "platform/profile.h"
#include "tablix/ExcelSettingsDialog.h"
#include "tablix/tests/TablixTestEnv.h"

namespace {

using platform::headless::PushDialogHandler;
using platform::headless::PushMessageBoxAnswer;

class SettingsDialog : public TablixTest {
protected:
    // The program's profile is set outside the fixture object, so the destructor sets it again to
    // keep program.ini from reaching later tests.
    SettingsDialog() { SetTablixProgramProfile("program.ini"); }
    ~SettingsDialog() override { SetTablixProgramProfile(""); }
    // Runs the connection's dialog: the path typed, the switches set, OK pressed; a dialog
    // still open after OK is cancelled. The result of Dialog and whether OK closed it.
    std::pair<int, bool> Run(CExcelSupp& x, const std::string& path, int append, int visible, int mail)
    {
        bool closedByOk = false;
        // The handler has to be queued before Dialog, which returns only when the dialog has
        // ended; everything in the lambda runs inside that call.
        PushDialogHandler([&](platform::Dialog& d) {
            d.SetDlgItemText(IDC_TABLIX_PATH, path);
            d.CheckDlgButton(IDC_TABLIX_APPEND, append);
            d.CheckDlgButton(IDC_TABLIX_VISIBLE, visible);
            d.CheckDlgButton(IDC_TABLIX_MAIL, mail);
            d.SendCommand(platform::IDOK);
            // This is read before the cancel below, which would end the dialog too and hide that
            // OK had been refused.
            closedByOk = d.ModalEnded();
            if (!closedByOk)
                d.SendCommand(platform::IDCANCEL);
        });
        const int result = x.Dialog();
        return {result, closedByOk};
    }
};

// The path comes from velmora.ini and the switches from program.ini. ExcellVisible is not written,
// so its box shows the default, 0. The variables start at -1 so that a handler that never ran
// cannot pass for an unchecked box.
TEST_F(SettingsDialog, ItShowsTheStoredSettings)
{
    platform::WriteProfileString(platform::kVelmoraIni, "Excell", "ExcellPath", "/data/orders.xlsx");
    platform::WriteProfileInt("program.ini", "Excell", "ExcellAppend", 1);
    platform::WriteProfileInt("program.ini", "Excell", "MailExcellFile", 1);
    std::string path;
    int append = -1, visible = -1, mail = -1;
    PushDialogHandler([&](platform::Dialog& d) {
        path = d.GetDlgItemText(IDC_TABLIX_PATH);
        append = d.IsDlgButtonChecked(IDC_TABLIX_APPEND);
        visible = d.IsDlgButtonChecked(IDC_TABLIX_VISIBLE);
        mail = d.IsDlgButtonChecked(IDC_TABLIX_MAIL);
        d.SendCommand(platform::IDCANCEL);
    });
    CExcelSupp x;
    EXPECT_EQ(x.Dialog(), 0);
    EXPECT_EQ(path, "/data/orders.xlsx");
    EXPECT_EQ(append, 1);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(mail, 1);
    // Cancel keeps nothing: the path that was shown does not reach the connection.
    EXPECT_EQ(x.GetExcellPath(), "");
}

// OK completes the path before it is kept, so the connection and velmora.ini both hold it with
// ".xlsx". The default -1 in the reads tells a missing key from a stored 0, which matters for
// ExcellAppend.
TEST_F(SettingsDialog, OkKeepsTheChoicesInTheConnectionAndTheSettings)
{
    CExcelSupp x;
    const std::string typed = Path("orders");
    EXPECT_EQ(Run(x, typed, 0, 1, 1), (std::pair{1, true}));
    EXPECT_EQ(x.GetExcellPath(), typed + ".xlsx");
    EXPECT_EQ(x.IsVisible(), 1);
    EXPECT_EQ(x.GetMailFlag(), 1);
    EXPECT_EQ(x.Impl().append, 0);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Excell", "ExcellPath"), typed + ".xlsx");
    EXPECT_EQ(platform::GetProfileInt("program.ini", "Excell", "ExcellVisible", -1), 1);
    EXPECT_EQ(platform::GetProfileInt("program.ini", "Excell", "ExcellAppend", -1), 0);
    EXPECT_EQ(platform::GetProfileInt("program.ini", "Excell", "MailExcellFile", -1), 1);
    // The switches are the program's own: velmora.ini holds only the path.
    EXPECT_EQ(platform::GetProfileInt(platform::kVelmoraIni, "Excell", "ExcellVisible", -1), -1);
}

// Only the case that does not append asks about the old file. OK deletes it and closes the dialog;
// Cancel keeps both the file and the dialog, so another name can be typed.
TEST_F(SettingsDialog, AnExistingWorkbookIsDeletedOnlyWhenNotAppendingAndTheUserAgrees)
{
    const struct {
        const char* what;
        int append;
        int answer;  // to the question; 0: none asked
        bool closed, kept;
    } cases[] = {
        {"replace, OK", 0, platform::IDOK, true, false},
        {"replace, Cancel", 0, platform::IDCANCEL, false, true},
        {"append", 1, 0, true, true},
    };
    for (const auto& c : cases) {
        // Each case counts its own messages, so those of the case before have to go. The file is
        // written again as well, since the first case deletes it.
        platform::headless::Reset();
        env.Write("old.xlsx", "old");
        if (c.answer)
            PushMessageBoxAnswer(c.answer);
        CExcelSupp x;
        EXPECT_EQ(Run(x, Path("old.xlsx"), c.append, 0, 0).second, c.closed) << c.what;
        EXPECT_EQ(std::filesystem::exists(Path("old.xlsx")), c.kept) << c.what;
        const auto texts = MessageTexts();
        if (c.answer)
            EXPECT_EQ(
                texts,
                std::vector<std::string>{"The workbook exists already and will be replaced. Delete it now?"})
                << c.what;
        else
            EXPECT_TRUE(texts.empty()) << c.what;
    }
}

TEST_F(SettingsDialog, AWorkbookThatCannotBeDeletedOrIsNotNamedKeepsTheDialogOpen)
{
    // A folder with something in it exists under the workbook's name but cannot be removed, so the
    // deletion fails even after the user agrees.
    std::filesystem::create_directories(Path("folder.xlsx/inside"));
    PushMessageBoxAnswer(platform::IDOK);
    CExcelSupp x;
    EXPECT_EQ(Run(x, Path("folder.xlsx"), 0, 0, 0), (std::pair{0, false}));
    // A path of blanks counts as no name and is refused before any question. The first run gives
    // two of the messages below, this one the third.
    EXPECT_EQ(Run(x, "   ", 0, 0, 0), (std::pair{0, false}));
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"The workbook exists already and will be replaced. Delete it now?",
                                        "The workbook cannot be deleted.", "Name the workbook to write."}));
    EXPECT_TRUE(std::filesystem::exists(Path("folder.xlsx/inside")));
}

}  // namespace

namespace {

// Two modal dialogs are nested here. The handler for the file dialog is queued from inside the
// outer one, before the button is pressed, because the command returns only when the file dialog
// has ended.
TEST_F(SettingsDialog, TheBrowseButtonFillsThePathWithTheChosenWorkbook)
{
    std::string filter;
    PushDialogHandler([&](platform::Dialog& d) {
        PushDialogHandler([&](platform::Dialog& browse) {
            // The cast to a reference throws when the button opens something other than a file
            // dialog, so the test cannot go on with the wrong one.
            auto& files = dynamic_cast<platform::FileDialog&>(browse);
            filter = files.m_ofn.filter;
            files.UserSetFolder(env.Path(""));
            files.UserSelect(Path("chosen.xlsx"));
            files.UserConfirm();
        });
        d.SendCommand(IDC_TABLIX_BROWSE);
        // The chosen path is in the box by now, so OK works as if it had been typed. No such file
        // has been written, hence no question about replacing it.
        d.SendCommand(platform::IDOK);
    });
    CExcelSupp x;
    EXPECT_EQ(x.Dialog(), 1);
    EXPECT_EQ(x.GetExcellPath(), Path("chosen.xlsx"));
    EXPECT_EQ(filter, "Worksheet Files (*.xlsx)|*.xlsx|All Files (*.*)|*.*||");
}

}  // namespace
