// E-mail: addresses and header texts, the server settings, the mail log, the
// compose dialog driven headless, and real sends to a local SMTP sink on
// 127.0.0.1 (python3 with aiosmtpd, or a small sink of the standard library).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "misc/EmailSupport.h"
#include "misc/EmailSupportImpl.h"
#include "misc/LogFile.h"
#include "misc/tests/DataTestEnv.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/SmtpSink.h"
#include "platform/testing/Oracle.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::testing::ArrivedMail;
using platform::testing::FindPython;
using platform::testing::Lines;
using platform::testing::SmtpSink;
using platform::testing::TestEnv;

// A port on 127.0.0.1 that nobody listens on.
int UnusedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0)
        ::close(s);
    return port;
}

// A text part as read from the wire: CR LF line ends, perhaps a last one.
std::string Unix(const std::string& text)
{
    std::string s;
    for (char c : text)
        if (c != '\r')
            s += c;
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

// Bytes that trouble a careless transfer: every byte value, bare line ends and
// the end-of-data line of SMTP.
std::string AwkwardBytes()
{
    std::string b;
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 256; ++i)
            b += char(i);
    return b + "\r\n.\r\n.leading dot\n\r";
}

class EmailTest : public ::testing::Test {
protected:
    void UseServer(int port)
    {
        const std::string ini = platform::kVelmoraIni;
        platform::WriteProfileString(ini, "MailServer", "Server", "smtp://127.0.0.1:" + std::to_string(port));
        platform::WriteProfileString(ini, "MailServer", "From", "designer@velmora.test");
        platform::WriteProfileString(ini, "MailServer", "ConnectTimeout", "3");
        platform::WriteProfileString(ini, "MailServer", "Timeout", "20");
        // Never the user's own netrc.
        platform::WriteProfileString(ini, "MailServer", "NetrcFile", m_env.Path("netrc"));
        platform::WriteProfileString(ini, "MailLogFile", "LogFilePath", m_env.Path("mail.log"));
    }
    std::string MakeFile(const std::string& name, const std::string& bytes)
    {
        m_env.Write(name, bytes);
        return m_env.Path(name);
    }
    std::vector<std::string> LogLines() const { return Lines(m_env.Read("mail.log")); }

    DataTestEnv m_env;
};

class EmailSinkTest : public EmailTest {
protected:
    void SetUp() override
    {
        if (FindPython().empty())
            ORACLE_MISSING("python3 is absent: no local SMTP sink to send to");
        const std::string why = m_sink.Start(m_env.Path("sink"), m_mode, m_auth);
        ASSERT_EQ(why, "");
        UseServer(m_sink.Port());
    }
    std::string m_mode = "auto";
    std::string m_auth;
    SmtpSink m_sink;
};

// Checks an entry's lines from "Subject: " on, after the date line.
void ExpectEntry(const std::vector<std::string>& log, const std::vector<std::string>& expected)
{
    ASSERT_GE(log.size(), expected.size() + 1);
    EXPECT_EQ(log[0].rfind(kMailLogDate, 0), 0u) << log[0];
    EXPECT_GT(log[0].size(), std::string(kMailLogDate).size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(log[i + 1], expected[i]) << "line " << i + 1;
}

// ---- Addresses, header texts, settings and the log path ----

TEST(EmailAddressTest, RecipientsAreAddressesOrRefused)
{
    struct Case {
        const char* recipient;
        const char* address;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"anna@velmora.test", "anna@velmora.test", ""},
        {"  Anna Lind <anna@velmora.test>  ", "anna@velmora.test", ""},
        {"<ben@[127.0.0.1]>", nullptr, "no mail address"},
        {"anna@velmora.test\r\nBcc: eve@velmora.test", nullptr, "line break"},
        {"Anna <anna@velmora.test\n>", nullptr, "line break"},
        {"anna@velmora.test\rX", nullptr, "line break"},
        {"nobody", nullptr, "no mail address"},
        {"anna@@velmora.test", nullptr, "no mail address"},
        {"an na@velmora.test", nullptr, "no mail address"},
        {"<anna@velmora.test> tail", nullptr, "no mail address"},
        {"a <b> <c@d.test>", nullptr, "no mail address"},
        {"anna@velmora..test", nullptr, "no mail address"},
        {"", nullptr, "no mail address"},
    };
    for (const Case& c : cases) {
        std::string reason;
        const auto address = MailAddressOf(c.recipient, &reason);
        if (c.address) {
            EXPECT_EQ(address.value_or("(none)"), c.address) << c.recipient;
        } else {
            EXPECT_FALSE(address) << c.recipient;
            EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << c.recipient << ": " << reason;
            EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
        }
    }
}

TEST(EmailAddressTest, HeaderTextsStayOnOneLineAndNonAsciiIsEncoded)
{
    EXPECT_EQ(MailHeaderText("Hello\r\nBcc: eve@x\t!"), "Hello  Bcc: eve@x !");
    EXPECT_EQ(MailEncodeHeader("Order 42"), "Order 42");
    EXPECT_EQ(MailEncodeHeader("J\xE4"
                               "ckchen"),
              "=?UTF-8?B?SsOkY2tjaGVu?=");
    // A long text becomes several words, none longer than a header word may be.
    const std::string words = MailEncodeHeader(std::string(100, '\xE4'));
    std::stringstream ss(words);
    int count = 0;
    for (std::string w; ss >> w; ++count) {
        EXPECT_LE(w.size(), 75u);
        EXPECT_EQ(w.rfind("=?UTF-8?B?", 0), 0u);
    }
    EXPECT_GE(count, 4);
}

TEST_F(EmailTest, ServerSettingsAreCheckedAndHoldNoLogin)
{
    MailServerSettings s = MailServerSettings::Read();
    EXPECT_EQ(s.url, "smtp://127.0.0.1:25");
    EXPECT_NE(s.from.find('@'), std::string::npos);
    EXPECT_FALSE(s.Problem()) << *s.Problem();

    struct Case {
        const char* url;
        const char* problemHas;
    };
    const Case cases[] = {
        {"smtp://127.0.0.1:2525", nullptr},
        {"SMTPS://mail.velmora.test", nullptr},
        {"smtp://mail.velmora.test/helo.velmora.test", nullptr},
        {"http://127.0.0.1:25", "smtp://"},
        {"smtp://designer:secret@127.0.0.1:25", "netrc"},
        {"smtp://127.0.0.1:25/a b", "blanks"},
    };
    for (const Case& c : cases) {
        s.url = c.url;
        const auto problem = s.Problem();
        if (c.problemHas)
            EXPECT_NE(problem.value_or("").find(c.problemHas), std::string::npos) << c.url;
        else
            EXPECT_FALSE(problem) << c.url << ": " << *problem;
    }

    // A login in the server setting is refused outright, and nothing is written.
    platform::WriteProfileString(platform::kVelmoraIni, "MailServer", "Server",
                                 "smtp://designer:secret@127.0.0.1:25");
    const std::string before = m_env.Read("velmora.ini");
    CEmailSupportApi api;
    api.NewMessage("Subject", "anna@velmora.test", "Text", 0);
    EXPECT_FALSE(api.Impl().Connected());
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text.rfind(kMailConnectError, 0), 0u);
    EXPECT_EQ(m_env.Read("velmora.ini"), before);
    EXPECT_FALSE(fs::exists(MailLogPath()));
}

TEST_F(EmailTest, MailLogPathFromTheSettings)
{
    const std::string dir = CLogFile::LogDirectory();
    struct Case {
        const char* stored;
        std::string path;
    };
    const Case cases[] = {
        {"", dir + "/lummail.log"},
        {"mymail.log", dir + "/mymail.log"},
        {"c:\\logs\\mail.log", "/logs/mail.log"},
        {"/var/tmp/velmora-mail.log", "/var/tmp/velmora-mail.log"},
    };
    for (const Case& c : cases) {
        platform::WriteProfileString(platform::kVelmoraIni, "MailLogFile", "LogFilePath", c.stored);
        EXPECT_EQ(MailLogPath(), c.path) << c.stored;
    }
}

// ---- Failures: logged as such, and the user is told ----

TEST_F(EmailTest, RefusedConnectionIsLoggedAsNotSentAndTheUserIsTold)
{
    UseServer(UnusedPort());
    const std::string path = MakeFile("style.dsn", "DSN0123");
    CEmailSupportApi api;
    api.NewMessage("Style 7", "anna@velmora.test", "See the file.", path, 0, 1);
    EXPECT_TRUE(api.IsMessageOpen());
    EXPECT_TRUE(api.IsRecipientGiven());

    const auto& outcome = api.Impl().LastOutcome();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->sent);
    EXPECT_NE(outcome->reason.find("Cannot connect"), std::string::npos) << outcome->reason;

    const auto& boxes = platform::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kMailNotSent + outcome->reason);
    EXPECT_NE(boxes[0].type & platform::MB_ICONERROR, 0u);

    ExpectEntry(LogLines(),
                {"Subject: Style 7", "Message body: See the file.", "Recipients: ", "anna@velmora.test",
                 "With these files: ", "File Name: style.dsn", "File path: " + path, "File size: 7 Bytes", "",
                 "Status: Not sent: " + outcome->reason, "End log entry!",
                 "**************************************"});
}

// The mail log appended to mail after mail stops growing at its bound: the entry that
// would carry it past starts it anew, the entries before kept beside it as ".old".
TEST_F(EmailTest, AFullMailLogStartsAnewKeepingTheEntriesBefore)
{
    UseServer(UnusedPort());
    const off_t bound = off_t(32) << 20;
    m_env.Write("mail.log", "earlier entry\n");
    ASSERT_EQ(::truncate(MailLogPath().c_str(), bound - 10), 0);
    CEmailSupportApi api;
    api.NewMessage("Style 8", "anna@velmora.test", "No file.", 0);
    std::error_code kept;
    EXPECT_EQ(fs::file_size(MailLogPath() + ".old", kept), std::uintmax_t(bound - 10)) << kept.message();
    const auto log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "**************************************");
    EXPECT_EQ(std::count(log.begin(), log.end(), "End log entry!"), 1);
}

TEST_F(EmailTest, RecipientsWithLineBreaksAreRefusedBeforeAnyConnection)
{
    UseServer(UnusedPort());
    for (const char* bad :
         {"anna@velmora.test\r\nBcc: eve@velmora.test", "anna@velmora.test\nRCPT TO:<eve@x>"}) {
        platform::headless::Reset();
        fs::remove(m_env.Path("mail.log"));
        CEmailSupportApi api;
        api.NewMessage("Hi", bad, "Text", 0);
        const auto& outcome = api.Impl().LastOutcome();
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->sent);
        // Refused for what it is, not for the server nobody listens on.
        EXPECT_NE(outcome->reason.find("line break"), std::string::npos) << outcome->reason;
        EXPECT_EQ(platform::headless::MessageBoxes().size(), 1u);
        // The log keeps one entry, its recipient on one line.
        const auto log = LogLines();
        EXPECT_EQ(log.size(), 8u);
        for (const std::string& line : log)
            EXPECT_NE(line.rfind("Bcc:", 0), 0u) << line;
        EXPECT_EQ(log.back(), kMailLogRule);
    }
}

// ---- The facade's rules ----

TEST_F(EmailTest, CallsThatDoNothing)
{
    CEmailSupportApi api;
    // Send before any recipient: nothing, flags as they were.
    api.Send(0);
    EXPECT_FALSE(api.IsMessageOpen());
    api.NewMessage(0);
    EXPECT_TRUE(api.Impl().Connected());
    EXPECT_TRUE(api.IsMessageOpen());
    api.SetSubject("Kept");
    api.Send(0);
    EXPECT_TRUE(api.IsMessageOpen());
    EXPECT_FALSE(api.IsRecipientGiven());
    EXPECT_FALSE(api.Impl().LastOutcome());

    // A path that cannot be read: no connection, no dialog, no message box.
    platform::headless::PushDialogHandler([](platform::Dialog&) { ADD_FAILURE() << "no dialog expected"; });
    CEmailSupportApi other;
    other.NewMessage(m_env.Path("missing.dsn"), 1);
    EXPECT_FALSE(other.Impl().Connected());
    other.AddAttachment(m_env.Path("missing.dsn"), 1);
    EXPECT_TRUE(other.Impl().m_attachmentPaths.empty());
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 1);
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
    EXPECT_FALSE(fs::exists(MailLogPath()));
}

TEST_F(EmailTest, ComposeDialogRulesAndCancel)
{
    const std::string offered = MakeFile("Style 7.dsn", "DSN");
    const std::string extra = MakeFile("notes.txt", "notes");
    bool ran = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& dlg) {
        ran = true;
        auto& d = static_cast<CEmailComposeDlg&>(dlg);
        platform::Window* box = d.GetDlgItem(IDC_EMAIL_OFFERED_FILE);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_EMAIL_OFFERED_FILE), platform::BST_CHECKED);
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_FILES), "Style 7.dsn");
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_SUBJECT), "");

        // OK without a recipient keeps the dialog open.
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
        EXPECT_EQ(platform::headless::MessageBoxes()[0].text, kMailNoRecipient);

        // Add>>: an empty text adds nothing, the same address may come twice.
        d.SendCommand(IDC_EMAIL_ADD_RECIPIENT);
        EXPECT_TRUE(d.m_recipients.empty());
        d.SetDlgItemText(IDC_EMAIL_ADDRESS, "anna@velmora.test");
        d.SendCommand(IDC_EMAIL_ADD_RECIPIENT);
        d.SendCommand(IDC_EMAIL_ADD_RECIPIENT);
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_RECIPIENTS), "anna@velmora.test, anna@velmora.test, ");
        d.SendCommand(IDC_EMAIL_REMOVE_RECIPIENTS);
        EXPECT_TRUE(d.m_recipients.empty());
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_RECIPIENTS), "");
        EXPECT_FALSE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());

        // The offered file: hidden while unchecked, placed only once.
        box->SetCheck(platform::BST_UNCHECKED);
        d.SendCommand(IDC_EMAIL_OFFERED_FILE);
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_FILES), "");
        EXPECT_TRUE(d.ChosenFiles().empty());
        box->SetCheck(platform::BST_CHECKED);
        d.SendCommand(IDC_EMAIL_OFFERED_FILE);
        d.SendCommand(IDC_EMAIL_OFFERED_FILE);
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_FILES), "Style 7.dsn");

        // Removing the files clears the box; checking it brings the offered file back first.
        platform::headless::PushDialogHandler([&](platform::Dialog& f) {
            auto& fd = static_cast<platform::FileDialog&>(f);
            EXPECT_EQ(fd.GetWindowText(), "Add file");
            fd.UserSelect(extra);
            fd.UserConfirm();
        });
        d.SendCommand(IDC_EMAIL_ADD_FILES);
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_FILES), "Style 7.dsn\nnotes.txt");
        d.SendCommand(IDC_EMAIL_REMOVE_FILES);
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_FILES), "");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_EMAIL_OFFERED_FILE), platform::BST_UNCHECKED);
        box->SetCheck(platform::BST_CHECKED);
        d.SendCommand(IDC_EMAIL_OFFERED_FILE);
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_FILES), "Style 7.dsn");
        d.EndDialog(platform::IDCANCEL);
    });
    CEmailSupportApi api;
    api.NewMessage("Style 7.dsn", offered, 1);
    EXPECT_TRUE(ran);
    // Cancelled: nothing sent, nothing logged, nothing more said.
    EXPECT_FALSE(api.Impl().LastOutcome());
    EXPECT_FALSE(fs::exists(MailLogPath()));
    EXPECT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_TRUE(api.IsMessageOpen());
    EXPECT_FALSE(api.IsRecipientGiven());
}

TEST_F(EmailTest, ListFormWithAnEmptyListOpensTheDialogWithoutFiles)
{
    bool ran = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& dlg) {
        ran = true;
        auto& d = static_cast<CEmailComposeDlg&>(dlg);
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_FILES), "");
        // Nothing to offer: the box cannot be checked.
        EXPECT_FALSE(d.GetDlgItem(IDC_EMAIL_OFFERED_FILE)->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_EMAIL_OFFERED_FILE), platform::BST_UNCHECKED);
    });
    std::vector<std::string> none;
    CEmailSupportApi api;
    api.NewMessage(none);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(fs::exists(MailLogPath()));
}

// ---- Real sends to the sink ----

class EmailSinkFlavourTest : public EmailSinkTest, public ::testing::WithParamInterface<const char*> {
protected:
    EmailSinkFlavourTest() { m_mode = GetParam(); }
};

TEST_P(EmailSinkFlavourTest, SendsSubjectBodyRecipientsAndAttachment)
{
    SCOPED_TRACE(m_sink.Flavour());
    const std::string bytes = AwkwardBytes();
    const std::string path = MakeFile("design.dsn", bytes);
    CEmailSupportApi api;
    api.NewMessage(0);
    api.AddRecipient("Anna Lind <anna@velmora.test>");
    api.AddRecipient("ben@velmora.test");
    api.AddAttachment(path, 3);
    api.SetSubject("J\xE4"
                   "ckchen order 42");
    api.SetMessageText("Line one\n.\nLine three\r\nLast");
    api.Send(0);
    EXPECT_FALSE(api.IsMessageOpen());
    EXPECT_FALSE(api.IsRecipientGiven());

    ASSERT_TRUE(api.Impl().LastOutcome());
    EXPECT_TRUE(api.Impl().LastOutcome()->sent) << api.Impl().LastOutcome()->reason;
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());

    ASSERT_EQ(m_sink.Count(), 1);
    const ArrivedMail m = *m_sink.Arrived(1);
    EXPECT_EQ(m.envelope, "designer@velmora.test\nanna@velmora.test\nben@velmora.test\n");
    EXPECT_EQ(m.subject, "J\xC3\xA4"
                         "ckchen order 42");
    EXPECT_EQ(m.from, "designer@velmora.test");
    EXPECT_EQ(m.to, "anna@velmora.test, ben@velmora.test");
    EXPECT_EQ(Unix(m.body), "Line one\n.\nLine three\nLast");
    ASSERT_EQ(m.names, std::vector<std::string>{"design.dsn"});
    EXPECT_EQ(m.files[0], bytes);
    EXPECT_EQ(m.login, "");

    ExpectEntry(LogLines(), {"Subject: J\xE4"
                             "ckchen order 42",
                             "Message body: Line one", ".", "Line three", "Last",
                             "Recipients: ", "Anna Lind <anna@velmora.test>", "ben@velmora.test",
                             "With these files: ", "File Name: design.dsn", "File path: " + path,
                             "File size: " + std::to_string(bytes.size()) + " Bytes", "", "Status: Sent",
                             "End log entry!", "**************************************"});
}

INSTANTIATE_TEST_SUITE_P(Sinks, EmailSinkFlavourTest, ::testing::Values("auto", "plain"));

TEST_F(EmailSinkTest, SubjectWithLineBreaksCannotAddHeaders)
{
    CEmailSupportApi api;
    api.NewMessage("Hello\r\nBcc: eve@velmora.test", "anna@velmora.test", "Body", 0);
    ASSERT_TRUE(api.Impl().LastOutcome());
    EXPECT_TRUE(api.Impl().LastOutcome()->sent) << api.Impl().LastOutcome()->reason;
    ASSERT_EQ(m_sink.Count(), 1);
    const ArrivedMail m = *m_sink.Arrived(1);
    EXPECT_EQ(m.envelope, "designer@velmora.test\nanna@velmora.test\n");
    EXPECT_EQ(m.subject, "Hello  Bcc: eve@velmora.test");
    for (const std::string& line : Lines(m.RawHeaders()))
        EXPECT_NE(line.rfind("Bcc", 0), 0u) << line;
    const auto log = LogLines();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], "Subject: Hello  Bcc: eve@velmora.test");
}

TEST_F(EmailSinkTest, ASecondMessageCarriesNothingOfTheFirst)
{
    const std::string path = MakeFile("first.dsn", "first");
    CEmailSupportApi api;
    api.NewMessage("First", "anna@velmora.test", "One", path, 0, 1);
    api.NewMessage("Second", "ben@velmora.test", "Two", 0);
    ASSERT_EQ(m_sink.Count(), 2);
    const ArrivedMail second = *m_sink.Arrived(2);
    EXPECT_EQ(second.envelope, "designer@velmora.test\nben@velmora.test\n");
    EXPECT_TRUE(second.names.empty());
    const std::string log = m_env.Read("mail.log");
    EXPECT_EQ(log.find("File Name: "), log.rfind("File Name: "));
}

TEST_F(EmailSinkTest, ComposeDialogSendsWhatTheUserConfirmed)
{
    const std::string offered = MakeFile("Style 7.dsn", AwkwardBytes());
    const std::string extra = MakeFile("notes.txt", "cut notes\n");
    platform::headless::PushDialogHandler([&](platform::Dialog& dlg) {
        auto& d = static_cast<CEmailComposeDlg&>(dlg);
        d.SetDlgItemText(IDC_EMAIL_ADDRESS, "anna@velmora.test");
        d.SendCommand(IDC_EMAIL_ADD_RECIPIENT);
        d.SetDlgItemText(IDC_EMAIL_ADDRESS, "typed.only@velmora.test");
        d.SetDlgItemText(IDC_EMAIL_SUBJECT, "Style 7");
        d.SetDlgItemText(IDC_EMAIL_TEXT, "Both files.");
        d.SendCommand(IDC_EMAIL_ADD_FILES);
        d.SendCommand(platform::IDOK);
    });
    platform::headless::PushDialogHandler([&](platform::Dialog& f) {
        auto& fd = static_cast<platform::FileDialog&>(f);
        fd.UserSelect(extra);
        fd.UserConfirm();
    });
    CEmailSupportApi api;
    api.NewMessage("Style 7.dsn", offered, 1);
    ASSERT_TRUE(api.Impl().LastOutcome());
    EXPECT_TRUE(api.Impl().LastOutcome()->sent) << api.Impl().LastOutcome()->reason;

    ASSERT_EQ(m_sink.Count(), 1);
    const ArrivedMail m = *m_sink.Arrived(1);
    // A typed address that was not added is no recipient.
    EXPECT_EQ(m.envelope, "designer@velmora.test\nanna@velmora.test\n");
    EXPECT_EQ(m.subject, "Style 7");
    EXPECT_EQ(Unix(m.body), "Both files.");
    EXPECT_EQ(m.names, (std::vector<std::string>{"Style 7.dsn", "notes.txt"}));
    ASSERT_EQ(m.files.size(), 2u);
    EXPECT_EQ(m.files[0], AwkwardBytes());
    EXPECT_EQ(m.files[1], "cut notes\n");

    const auto log = LogLines();
    ASSERT_GE(log.size(), 16u);
    EXPECT_EQ(log[5], "With these files: ");
    EXPECT_EQ(log[6], "File Name: Style 7.dsn");
    EXPECT_EQ(log[10], "File Name: notes.txt");
    EXPECT_EQ(log[14], "Status: Sent");
    // The typed address joins the address history.
    EXPECT_NE(m_env.Read("EmailAddress.cbi").find("typed.only@velmora.test"), std::string::npos);
}

class EmailNetrcTest : public EmailSinkTest {
protected:
    EmailNetrcTest() { m_auth = "designer:s3cret"; }
    void WriteNetrc(const std::string& password)
    {
        m_env.Write("netrc", "machine 127.0.0.1 login designer password " + password + "\n");
        ::chmod(m_env.Path("netrc").c_str(), 0600);
    }
};

TEST_F(EmailNetrcTest, TheLoginComesFromNetrcAndNeverFromTheSettings)
{
    WriteNetrc("s3cret");
    CEmailSupportApi api;
    api.NewMessage("Hi", "anna@velmora.test", "Text", 0);
    ASSERT_TRUE(api.Impl().LastOutcome());
    EXPECT_TRUE(api.Impl().LastOutcome()->sent) << api.Impl().LastOutcome()->reason;
    ASSERT_EQ(m_sink.Count(), 1);
    EXPECT_EQ(m_sink.Arrived(1)->login, "designer");
    EXPECT_EQ(m_env.Read("velmora.ini").find("s3cret"), std::string::npos);
    EXPECT_EQ(m_env.Read("mail.log").find("s3cret"), std::string::npos);

    WriteNetrc("wrong");
    CEmailSupportApi again;
    again.NewMessage("Hi", "anna@velmora.test", "Text", 0);
    ASSERT_TRUE(again.Impl().LastOutcome());
    EXPECT_FALSE(again.Impl().LastOutcome()->sent);
    EXPECT_NE(again.Impl().LastOutcome()->reason.find("login"), std::string::npos)
        << again.Impl().LastOutcome()->reason;
    EXPECT_EQ(m_sink.Count(), 1);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_NE(m_env.Read("mail.log").find("Status: Not sent: "), std::string::npos);
}

// ---- The compose dialog on screen ----

TEST_F(EmailTest, ComposeDialogShowsUnderQt)
{
    static int argc = 1;
    static char name[] = "misc_tests";
    static char* argv[] = {name, nullptr};
    platform::qt::Install(argc, argv);
    {
        CEmailComposeDlg d;
        d.m_recipients = {"anna@velmora.test", "ben@velmora.test"};
        d.m_subject = "Style 7";
        d.m_messageText = "See the attached file.";
        d.m_offeredName = "Style 7.dsn";
        d.m_offeredPath = m_env.Path("Style 7.dsn");
        d.m_offerBox = 1;
        ASSERT_EQ(d.Create(IDD_EMAIL_COMPOSE, nullptr), 1);
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_RECIPIENTS), "anna@velmora.test ,ben@velmora.test");
        platform::Window* add = d.GetDlgItem(IDC_EMAIL_ADD_RECIPIENT);
        ASSERT_TRUE(add);
        const platform::Bitmap* picture = platform::FindBitmapResource(int(IDB_EMAIL_ADD));
        ASSERT_TRUE(picture);
        EXPECT_EQ(add->GetWindowRect().Width(), picture->width);
        EXPECT_EQ(add->GetWindowRect().Height(), picture->height);
        const auto shot = platform::qt::GrabWindow(d);
        ASSERT_TRUE(shot);
        EXPECT_GE(shot->width, 400);
        EXPECT_TRUE(platform::qt::SaveWindowPng(d, m_env.Path("compose.png")));
        EXPECT_GT(fs::file_size(m_env.Path("compose.png")), 0u);
        d.DestroyWindow();
    }
    platform::headless::Install();
}

}  // namespace
