// The report mailing: the attachments in their order, the design copy made in a private
// folder whether or not the design is held open (a file of the copy's name beside the
// design stays as it was), removed after the hand-over, and a missing design reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "patrona/output/ReportMail.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "misc/EmailSupport.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/testing/SmtpSink.h"
#include "resources/utility_res/utility_res.h"
#include "platform/testing/Oracle.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with the expected bytes
// fails instead of throwing.
std::string Read(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The design file and its neighbour hold different bytes, so a test can tell from the content
// alone which of them was read or overwritten.
class ReportMailTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        design = env.Path("coat.dsn");
        std::ofstream(design, std::ios::binary) << "design bytes";
        // This file has the name that the copy gets. A copy written beside the design would
        // replace "keep", which the first test looks for afterwards.
        std::ofstream(env.Path("coat_mail.dsn"), std::ios::binary) << "keep";
        // Message boxes are gathered instead of shown, and each is answered with 1 through the
        // comma expression.
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            return messages.push_back(text), 1;
        };
    }
    std::string design;
    std::vector<std::string> messages;
};

TEST_F(ReportMailTest, TheDesignCopyIsPrivateAndGoesAfterTheHandOver)
{
    CReportMail r;
    r.designPath = design;
    // Neither the sheet nor the picture exists on disk in this test; their paths are just passed
    // on and compared.
    r.sheetPath = env.Path("report.xlsx");
    r.picturePath = env.Path("report.emf");
    r.mailSheet = r.mailDesign = r.mailPicture = 1;
    std::string copied;
    // The callback stands in for the mailing. The copy has to be read inside it, since it is
    // deleted by the time the call returns. A failed assertion leaves only the lambda, but then
    // copied stays empty and the check of its bytes below fails too.
    const auto files = MailReportFiles(r, [&](const std::vector<std::string>& f) {
        ASSERT_EQ(f.size(), 3u);
        copied = Read(f[1]);
    });
    // The returned list still names the copy although the file is gone, which lets the checks
    // below look for its path and its folder.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], r.sheetPath);
    EXPECT_EQ(files[2], r.picturePath);
    EXPECT_EQ(fs::path(files[1]).filename(), "coat_mail.dsn");
    EXPECT_NE(fs::path(files[1]).parent_path(), fs::path(design).parent_path());
    EXPECT_EQ(copied, "design bytes") << "the copy attached was written";
    EXPECT_FALSE(fs::exists(files[1]));
    EXPECT_FALSE(fs::exists(fs::path(files[1]).parent_path()));
    EXPECT_EQ(Read(env.Path("coat_mail.dsn")), "keep");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ReportMailTest, AMissingDesignIsReportedAndTheOthersStillGo)
{
    // The missing design never counts: sheet and picture give 2 files, the sheet alone 1. With the
    // design as the sole choice nothing is left, so there is no hand-over, but the message still
    // comes.
    const struct {
        int sheet, picture;
        size_t sent;
    } cases[] = {{1, 0, 1}, {1, 1, 2}, {0, 0, 0}};
    for (const auto& c : cases) {
        messages.clear();
        CReportMail r;
        r.designPath = env.Path("gone.dsn");
        r.sheetPath = "s.xlsx", r.picturePath = "p.emf";
        r.mailSheet = c.sheet, r.mailPicture = c.picture, r.mailDesign = 1;
        int handed = 0;
        const auto files = MailReportFiles(r, [&](const std::vector<std::string>&) { ++handed; });
        EXPECT_EQ(files.size(), c.sent);
        EXPECT_EQ(handed, c.sent ? 1 : 0) << "nothing chosen sends nothing";
        // The call clears the flag in the caller's own object, so a report object used again has
        // to have it set anew.
        EXPECT_EQ(r.mailDesign, 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("gone.dsn"), std::string::npos);
    }
}

// The mail leaves over SMTP: a local sink receives the message with the workbook, the
// design copy and the picture attached, in that order.
TEST_F(ReportMailTest, TheReportIsMailedThroughTheServer)
{
    if (platform::testing::FindPython().empty())
        ORACLE_MISSING("python3 is absent: no local SMTP sink to send to");
    platform::testing::SmtpSink sink;
    ASSERT_EQ(sink.Start(env.Path("sink"), "auto", ""), "");
    const std::string ini = platform::kVelmoraIni;
    // The sink must be started before this, because its port goes into the server setting.
    platform::WriteProfileString(ini, "MailServer", "Server",
                                 "smtp://127.0.0.1:" + std::to_string(sink.Port()));
    platform::WriteProfileString(ini, "MailServer", "From", "designer@velmora.test");
    platform::WriteProfileString(ini, "MailServer", "ConnectTimeout", "3");
    platform::WriteProfileString(ini, "MailServer", "NetrcFile", env.Path("netrc"));
    platform::WriteProfileString(ini, "MailLogFile", "LogFilePath", env.Path("mail.log"));
    std::ofstream(env.Path("report.xlsx"), std::ios::binary) << "sheet bytes";
    std::ofstream(env.Path("report.emf"), std::ios::binary) << "picture bytes";
    CReportMail r;
    r.designPath = design;
    r.sheetPath = env.Path("report.xlsx");
    r.picturePath = env.Path("report.emf");
    r.mailSheet = r.mailDesign = r.mailPicture = 1;
    // The compose dialog comes from the utility library's resources.
    platform::ResourceScope scope(LoadUtilityRes());
    // The handler is queued before the mailing opens the dialog, as the call does not return until
    // the dialog is finished. The address has to be added as a recipient before OK is sent.
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(IDC_EMAIL_ADDRESS, "cutting@velmora.test");
        d.SendCommand(IDC_EMAIL_ADD_RECIPIENT);
        d.SetDlgItemText(IDC_EMAIL_SUBJECT, "Coat report");
        d.SendCommand(platform::IDOK);
    });
    // Without a callback the files go through the real mail dialog and the server set in the
    // profile.
    ASSERT_EQ(MailReportFiles(r).size(), 3u);
    // A handler still waiting would mean that the dialog never opened.
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    // Any message box is unexpected here, and its text becomes the failure message.
    for (const auto& box : platform::headless::MessageBoxes())
        ADD_FAILURE() << box.text;
    ASSERT_EQ(sink.Count(), 1);
    // Arrivals are numbered from 1.
    const auto mail = sink.Arrived(1);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject, "Coat report");
    ASSERT_EQ(mail->files.size(), 3u);
    // The contents differ for each attachment, so these three checks prove the order as well. The
    // design bytes also show that the copy was still there when the mail was put together.
    EXPECT_EQ(mail->files[0], "sheet bytes");
    EXPECT_EQ(mail->files[1], "design bytes");
    EXPECT_EQ(mail->files[2], "picture bytes");
    EXPECT_EQ(fs::path(mail->names[1]).filename(), "coat_mail.dsn");
    EXPECT_TRUE(messages.empty());
}

}  // namespace
