// The design report's settings: kept in velmora.ini, extensions added, scales out of
// range and missing folders refused with the dialog left open, an existing workbook
// replaced only on request and kept when added to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "patrona/dialogs/ReportSettingsDlg.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"

namespace fs = std::filesystem;

namespace {

// Runs the settings dialog with scripted entries and compares what comes out of it: the settings
// structure, the keys in the profile and the messages shown. SetUp puts a recorder in place of the
// application's message box; it notes each text and takes its reply from a queue, or replies OK
// once the queue is empty. A test therefore fills the replies before it runs the dialog and reads
// the messages afterwards.
class ReportSettingsTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            messages.push_back(text);
            const int a = answers.empty() ? platform::IDOK : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return a;
        };
    }
    static std::string Key(const char* key)
    {
        // The default "-" tells a key that was never written from one stored as "0".
        return platform::GetProfileString(platform::kVelmoraIni, "Patrona", key, "-");
    }
    std::vector<std::string> messages;
    std::vector<int> answers;
};

TEST_F(ReportSettingsTest, PathsGetTheirExtensionsAndTheChoicesAreKept)
{
    CReportSettings s = ReadReportSettings();
    // Both names are given without an extension, so the ones expected below must come from the
    // dialog.
    const std::string sheet = env.Path("report"), picture = env.Path("pieces");
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(CReportSettingsDlg::SheetPathEdit, sheet);
        d.SetDlgItemText(CReportSettingsDlg::PicturePathEdit, picture);
        d.CheckDlgButton(CReportSettingsDlg::CreatePictureCheck, platform::BST_CHECKED);
        d.CheckDlgButton(CReportSettingsDlg::MailDesignCheck, platform::BST_CHECKED);
        // A decimal comma is accepted: "0,5" is read as 0.5.
        d.SetDlgItemText(CReportSettingsDlg::ScaleXEdit, "0,5");
        d.SendCommand(platform::IDOK);
        // Checked inside the handler, where it shows that OK itself closed the dialog.
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_EQ(RunReportSettings(s), 1);
    EXPECT_EQ(s.sheetPath, sheet + ".xlsx");
    EXPECT_EQ(s.picturePath, picture + ".emf");
    EXPECT_EQ(s.mailDesign, 1);
    EXPECT_DOUBLE_EQ(s.scaleX, 0.5);
    EXPECT_EQ(Key("CV_ExcellPath"), sheet + ".xlsx");
    EXPECT_EQ(Key("CV_MetaPath"), picture + ".emf");
    EXPECT_EQ(Key("CV_MailDsnFile"), "1");
    // The append box was not touched, yet its choice is written with the others.
    EXPECT_EQ(Key("CV_ExcellAppend"), "0");
    // Reads through the profile again, so this proves the stored value and not the one left in s.
    EXPECT_EQ(ReadReportSettings().createPicture, 1);
    EXPECT_TRUE(messages.empty());
}

// Each refusal shows its message and keeps the dialog open with the entries.
TEST_F(ReportSettingsTest, RefusedEntriesKeepTheDialogOpen)
{
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // and no longer held open when the dialog meets it.
    std::ofstream(env.Path("old.xlsx")) << "old";
    // The message is a fragment sought in the first text shown, null where none may appear. A
    // scale of 10 passes and 12 does not; text after the number is refused, while "1 1/2" is
    // accepted. NaN compares false with both limits, so a plain test for lying outside them would
    // let it through. The row that replaces old.xlsx must stay last: the rows before it need the
    // file, and its question shows that appending kept it.
    const struct {
        const char* scaleX;
        const char* scaleY;
        std::string sheet;
        int append;
        std::vector<int> answers;
        const char* message;
        bool ends;
    } cases[] = {
        {"12", "1", "", 0, {}, "scale across", false},
        {"1", "0", "", 0, {}, "scale up", false},
        {"1", "abc", "", 0, {}, "scale up", false},
        {"inf", "1", "", 0, {}, "scale across", false},
        {"1", "nan", "", 0, {}, "scale up", false},
        {"1.5x", "1", "", 0, {}, "scale across", false},
        {"1", "1/2x", "", 0, {}, "scale up", false},
        {"1 1/2", "0,5", "", 0, {}, nullptr, true},
        {"1", "1", env.Path("nowhere/report"), 0, {}, "does not exist", false},
        {"1", "1", env.Path("old.xlsx"), 0, {platform::IDCANCEL}, "exists already", false},
        {"1", "1", env.Path("old.xlsx"), 1, {}, nullptr, true},
        {"10", "1", env.Path("old.xlsx"), 0, {platform::IDOK}, "exists already", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scaleX) + " " + c.scaleY + " " + c.sheet);
        // Emptied for each case, so that messages[0] belongs to the current row.
        messages.clear();
        answers = c.answers;
        CReportSettings s;
        // A marker that a refused and then cancelled dialog must leave in place.
        s.sheetPath = "kept";
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(CReportSettingsDlg::ScaleXEdit, c.scaleX);
            d.SetDlgItemText(CReportSettingsDlg::ScaleYEdit, c.scaleY);
            d.SetDlgItemText(CReportSettingsDlg::SheetPathEdit, c.sheet);
            d.CheckDlgButton(CReportSettingsDlg::AppendCheck,
                             c.append ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(platform::IDOK);
            EXPECT_EQ(d.ModalEnded(), c.ends);
            // After a refusal the dialog is still open, so the handler ends it with Cancel, which
            // makes the call below return 0.
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
        EXPECT_EQ(RunReportSettings(s), c.ends ? 1 : 0);
        if (c.message) {
            // Stops here when nothing was shown, since the next line reads the first element.
            ASSERT_FALSE(messages.empty());
            EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
        } else {
            EXPECT_TRUE(messages.empty());
        }
        if (!c.ends) {
            EXPECT_EQ(s.sheetPath, "kept");
        }
    }
    EXPECT_FALSE(fs::exists(env.Path("old.xlsx"))) << "replaced on request";
}

}  // namespace
