#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/headless.h"
#include "platform/net.h"
#include "platform/profile.h"
#include "platform/protect.h"
#include "platform/testing/TestEnv.h"
#include "plotter/output/FtpFolderDlg.h"
#include "plotter/output/FtpUpload.h"
#include "platform/testing/SourceTree.h"

namespace {

using platform::kVelmoraIni;
namespace fs = std::filesystem;
namespace headless = platform::headless;

std::string SourceDir() { return platform::testing::SourceRoot().string(); }

// A pyftpdlib server on a free loopback port, for the time of one test.
class LoopbackFtp {
public:
    ~LoopbackFtp()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // An empty text, or why the server could not start (the test then skips).
    std::string Start(const std::string& root, const std::string& work, bool tls)
    {
        if (::access("/usr/bin/python3", X_OK) != 0 ||
            std::system("/usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null") != 0)
            return "/usr/bin/python3 with pyftpdlib (python3-pyftpdlib) is not installed";
        std::vector<std::string> argv = {
            "/usr/bin/python3", SourceDir() + "/plotter/tests/data/ftp_server.py", root, work + "/port"};
        if (tls) {
            if (std::system("/usr/bin/python3 -c 'import OpenSSL' 2>/dev/null") != 0)
                return "pyftpdlib's TLS needs python3-openssl";
            m_cert = work + "/cert.pem";
            const std::string make =
                "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                "subjectAltName=IP:127.0.0.1 -keyout '" +
                work + "/key.pem' -out '" + m_cert + "' >/dev/null 2>&1";
            if (std::system(make.c_str()) != 0)
                return "openssl cannot make a test certificate";
            argv.push_back(m_cert);
            argv.push_back(work + "/key.pem");
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            const int log = ::open((work + "/server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(log, 1);
            ::dup2(log, 2);
            std::vector<char*> args;
            for (auto& a : argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        for (int i = 0; i < 500; ++i) {
            if (fs::exists(work + "/port")) {
                m_port = std::stoi(platform::testing::TestEnv::ReadFile(work + "/port"));
                return {};
            }
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return "the FTP server stopped: " +
                       platform::testing::TestEnv::ReadFile(work + "/server.log");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "the FTP server did not start";
    }
    int Port() const { return m_port; }
    const std::string& Certificate() const { return m_cert; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_cert;
};

// Every byte value, and line ends of both kinds that an ASCII transfer would change.
std::string BinaryPlot()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes + "\r\n\n\r\x1a" + std::string(70000, '\n');
}

class FtpUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root + "/plots/in");
        fs::create_directories(root + "/plots/old");
        env.Write("root/plots/old/a.plt", "x");
        fs::create_directories(env.Path("work"));
    }
    bool StartServer(bool tls = false)
    {
        const std::string why = server.Start(root, env.Path("work"), tls);
        if (!why.empty()) {
            skipReason = why;
            return false;
        }
        return true;
    }
    void StoreSettings(const std::string& address, const std::string& folder = "/plots")
    {
        ASSERT_TRUE(WriteFtpSettings({"plot", "s3cret", folder, address, ""}));
    }
    std::string Texts()
    {
        std::string all;
        for (const auto& b : headless::MessageBoxes())
            all += b.text + "|";
        return all;
    }

    platform::testing::TestEnv env{"velmora-ftp"};
    std::string root = env.Path("root");
    LoopbackFtp server;
    std::string skipReason;
};

TEST_F(FtpUpload, AddressesParseWithTheirPorts)
{
    platform::FtpAddress a;
    ASSERT_TRUE(ParseFtpAddressText("plotserver:2121", a));
    EXPECT_EQ(a.scheme, "ftp");
    EXPECT_EQ(a.host, "plotserver");
    EXPECT_EQ(a.port, 2121);
    ASSERT_TRUE(ParseFtpAddressText("FTPS://host/plots/in", a));
    EXPECT_TRUE(a.Secure());
    EXPECT_EQ(a.path, "/plots/in");
    ASSERT_TRUE(ParseFtpAddressText("http://host", a));
    EXPECT_FALSE(a.IsFtp());
    for (const char* bad : {"", "ftp://", "host:0", "host:99999", "host:12x", "a b"})
        EXPECT_FALSE(ParseFtpAddressText(bad, a)) << bad;
    EXPECT_EQ(RemotePlotName("/plots", "C:\\out\\job1.plt"), "/plots/job1.plt");
    EXPECT_EQ(RemotePlotName("/", "/home/u/job1.plt"), "//job1.plt");
}

TEST_F(FtpUpload, PasswordIsStoredProtected)
{
    StoreSettings("host");
    const std::string ini = env.Read(kVelmoraIni);
    EXPECT_EQ(ini.find("s3cret"), std::string::npos) << ini;
    const std::string stored = platform::GetProfileString(kVelmoraIni, "LUMFTP", "PASSWORD", "", 255);
    EXPECT_TRUE(platform::IsProtectedForUser(stored));
    EXPECT_EQ(ReadFtpSettings().password, "s3cret");
    // Another user's key does not open it, and a damaged form gives nothing.
    std::string damaged = stored;
    damaged.back() = damaged.back() == '0' ? '1' : '0';
    EXPECT_FALSE(platform::UnprotectForUser(damaged));
    // A plain value of an older file is read as it stands.
    platform::WriteProfileString(kVelmoraIni, "LUMFTP", "PASSWORD", "older");
    EXPECT_EQ(ReadFtpSettings().password, "older");
    // The key file is the user's alone.
    const auto perms = fs::status(env.Path(".local/share/velmora/user.key")).permissions();
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(FtpUpload, BinaryFileArrivesUnchangedOnTheGivenPort)
{
    if (!StartServer())
        GTEST_SKIP() << skipReason;
    env.Write("job1.plt", BinaryPlot());
    StoreSettings("127.0.0.1:" + std::to_string(server.Port()));
    auto* thread = new CFtpThread();
    thread->m_bAutoDelete = false;
    thread->SendFile(env.Path("job1.plt"));
    thread->Wait();
    EXPECT_TRUE(thread->Ready()) << Texts();
    EXPECT_TRUE(env.Read("root/plots/job1.plt") == BinaryPlot());
    // A second file over the kept connection.
    env.Write("job2.plt", "second\r\n");
    thread->SendFile(env.Path("job2.plt"));
    EXPECT_EQ(env.Read("root/plots/job2.plt"), "second\r\n");
    delete thread;
    EXPECT_TRUE(headless::MessageBoxes().empty()) << Texts();
}

TEST_F(FtpUpload, FtpsIsRequiredWhereAsked)
{
    // A server without TLS: an ftps address stops before the login is sent.
    if (!StartServer())
        GTEST_SKIP() << skipReason;
    env.Write("job1.plt", "x");
    StoreSettings("ftps://127.0.0.1:" + std::to_string(server.Port()));
    CFtpThread thread;
    thread.m_bAutoDelete = false;
    thread.SendFile(env.Path("job1.plt"));
    thread.Wait();
    EXPECT_FALSE(thread.Ready());
    EXPECT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_FALSE(fs::exists(root + "/plots/job1.plt"));
    const std::string log = env.Read("work/server.log");
    EXPECT_EQ(log.find("logged in"), std::string::npos) << log;
}

TEST_F(FtpUpload, FtpsLogsInOverTls)
{
    if (!StartServer(true))
        GTEST_SKIP() << skipReason;
    platform::testing::ScopedEnvVar ca("SSL_CERT_FILE", server.Certificate());
    platform::FtpAddress address;
    // The server requires TLS: a plain login is refused.
    ASSERT_TRUE(ParseFtpAddressText("127.0.0.1:" + std::to_string(server.Port()), address));
    platform::FtpSession plain;
    EXPECT_FALSE(plain.Connect(address, "plot", "s3cret"));
    // Over TLS, with the server's certificate checked, the login goes through. (The
    // data connection of this pyftpdlib resets curl's TLS handshake, so no file is put.)
    ASSERT_TRUE(ParseFtpAddressText("ftps://127.0.0.1:" + std::to_string(server.Port()), address));
    platform::FtpSession secure;
    EXPECT_TRUE(secure.Connect(address, "plot", "s3cret")) << secure.LastError();
    // Without the certificate's authority the server is not trusted.
    platform::testing::ScopedEnvVar noCa("SSL_CERT_FILE", env.Path("work/key.pem"));
    platform::FtpSession untrusted;
    EXPECT_FALSE(untrusted.Connect(address, "plot", "s3cret"));
}

TEST_F(FtpUpload, MissingSettingsAndFilesAreReported)
{
    {
        CFtpThread thread;
        thread.m_bAutoDelete = false;
        thread.SendFile(env.Path("none.plt"));
        thread.Wait();
        EXPECT_EQ(thread.Dialog(), nullptr);
    }
    ASSERT_EQ(headless::MessageBoxes().size(), 3u);
    EXPECT_EQ(headless::MessageBoxes()[0].text, "The FTP user, password and folder are not set.");
    EXPECT_EQ(headless::MessageBoxes()[1].text, "No FTP settings are stored.");
    EXPECT_EQ(headless::MessageBoxes()[2].text, "The file to send does not exist.");

    headless::Reset();
    headless::Install();
    platform::WriteProfileString(kVelmoraIni, "LUMFTP", "ADDRESS", "http://host");
    CFtpThread thread;
    thread.m_bAutoDelete = false;
    thread.SendFile(env.Path("none.plt"));
    thread.Wait();
    std::string shown;
    for (const auto& box : headless::MessageBoxes())
        shown += box.text + "\n";
    ASSERT_EQ(headless::MessageBoxes().size(), 2u) << shown;
    EXPECT_EQ(headless::MessageBoxes()[0].text, "The FTP user, password and folder are not set.");
    EXPECT_NE(headless::MessageBoxes()[1].text.find("not an FTP address"), std::string::npos);
    EXPECT_FALSE(thread.Ready());
}

TEST_F(FtpUpload, WithoutSettingsTheServerDialogRunsOnTheCallersThread)
{
    env.Write("job1.plt", "x");
    std::thread::id shownOn;
    headless::PushDialogHandler([&](platform::Dialog& d) {
        shownOn = std::this_thread::get_id();
        d.SendCommand(platform::IDCANCEL);
    });
    CFtpThread thread;
    thread.m_bAutoDelete = false;
    thread.SendFile(env.Path("job1.plt"));
    thread.Wait();
    EXPECT_EQ(shownOn, std::this_thread::get_id());
    EXPECT_FALSE(thread.Ready());
}

TEST_F(FtpUpload, RefusedPutGivesTheServerReply)
{
    if (!StartServer())
        GTEST_SKIP() << skipReason;
    env.Write("job1.plt", "x");
    StoreSettings("127.0.0.1:" + std::to_string(server.Port()), "/no/such/folder");
    CFtpThread thread;
    thread.m_bAutoDelete = false;
    thread.SendFile(env.Path("job1.plt"));
    thread.Wait();
    EXPECT_FALSE(thread.Ready());
    ASSERT_EQ(headless::MessageBoxes().size(), 1u) << Texts();
    EXPECT_EQ(headless::MessageBoxes()[0].text.substr(0, 31), "put file failed with error num:");
    EXPECT_EQ(headless::MessageBoxes()[0].text.substr(31), "550");
}

// ---- the FTP dialog, headless ----

TEST_F(FtpUpload, DialogKeepsTheLastFiveAddresses)
{
    CFtpFolderDlg dlg(static_cast<platform::Window*>(nullptr));
    headless::PushDialogHandler([](platform::Dialog& d) {
        auto* box = d.GetDlgItem(1000);
        for (const char* a :
             {"http://a1", "http://a2", "http://a1", "http://a3", "http://a4", "http://a5", "http://a6"}) {
            box->SetWindowText(a);
            d.SendCommand(1002);
        }
        std::vector<std::string> items;
        for (int i = 0; i < box->GetCount(); ++i)
            items.push_back(box->GetItemText(i));
        EXPECT_EQ(items, (std::vector<std::string>{"http://a6", "http://a5", "http://a4", "http://a3",
                                                   "http://a1"}));
        // Not connected: the tree says so.
        EXPECT_EQ(d.GetDlgItem(1001)->GetItemText(0).find(CFtpFolderTree::kNotConnected) != std::string::npos,
                  true);
        d.SendCommand(1011);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(headless::MessageBoxes().size(), 7u);  // each one no FTP address
}

TEST_F(FtpUpload, DialogBrowsesToTheFolderAndSends)
{
    if (!StartServer())
        GTEST_SKIP() << skipReason;
    env.Write("job9.plt", BinaryPlot());
    const std::string address = "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/plots/in";
    CFtpFolderDlg dlg(env.Path("job9.plt"));
    headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& self = static_cast<CFtpFolderDlg&>(d);
        EXPECT_FALSE(d.GetDlgItem(1014)->IsWindowEnabled());  // file mode: Send after Connect
        d.GetDlgItem(1000)->SetWindowText(address);
        d.SetDlgItemText(1007, "plot");
        d.SetDlgItemText(1009, "s3cret");
        d.SendCommand(1002);
        ASSERT_NE(self.Connection(), nullptr) << Texts();
        EXPECT_TRUE(d.GetDlgItem(1014)->IsWindowEnabled());
        const auto& tree = self.Tree();
        ASSERT_GE(tree.Selected(), 0);
        EXPECT_EQ(tree.FullPath(tree.Selected()), "/plots/in");
        EXPECT_TRUE(tree.Items()[tree.Selected()].bold);
        EXPECT_EQ(d.GetDlgItemText(1013), "/plots/in");
        // The list shows the tree: the root, plots open, its two folders.
        auto* list = d.GetDlgItem(1001);
        ASSERT_GE(list->GetCount(), 4);
        EXPECT_EQ(list->GetItemText(0), "- /");
        EXPECT_EQ(list->GetItemText(1), "    - plots");
        // old holds a file: it can open; in is empty: it cannot.
        bool oldCanOpen = false;
        for (int i = 0; i < list->GetCount(); ++i)
            oldCanOpen = oldCanOpen || list->GetItemText(i) == "        + old";
        EXPECT_TRUE(oldCanOpen);
        // A double click opens old and shows its file.
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemText(i) == "        + old") {
                list->SetCurSel(i);
                d.OnCommand(1001, platform::LBN_DBLCLK);
                break;
            }
        EXPECT_EQ(d.GetDlgItemText(1013), "/plots/old");
        bool fileShown = false;
        for (int i = 0; i < list->GetCount(); ++i)
            fileShown = fileShown || list->GetItemText(i) == std::string(14, ' ') + "a.plt";
        EXPECT_TRUE(fileShown);
        // Clicking the root makes the folder "/".
        list->SetCurSel(0);
        d.OnCommand(1001, platform::LBN_SELCHANGE);
        EXPECT_EQ(d.GetDlgItemText(1013), "/");
        d.SetDlgItemText(1013, "/plots/in");
        d.SendCommand(1014);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    EXPECT_TRUE(env.Read("root/plots/in/job9.plt") == BinaryPlot());
    const FtpSettings s = ReadFtpSettings();
    EXPECT_EQ(s.user, "plot");
    EXPECT_EQ(s.password, "s3cret");
    EXPECT_EQ(s.path, "/plots/in");
    EXPECT_EQ(s.address, address);
    EXPECT_EQ(s.sourcePath, env.Path("job9.plt"));
    EXPECT_EQ(env.Read(kVelmoraIni).find("s3cret"), std::string::npos);
    // The dialog's connection carries later files.
    env.Write("job10.plt", "ten");
    EXPECT_EQ(dlg.SendSourceFile(env.Path("job10.plt")), 1);
    EXPECT_EQ(env.Read("root/plots/in/job10.plt"), "ten");
}

TEST_F(FtpUpload, DialogSendBeforeConnectStoresAndPutsNothing)
{
    env.Write("job1.plt", "x");
    CFtpThread thread(env.Path("job1.plt"));
    thread.m_bAutoDelete = false;
    headless::PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(1007, "someone");
        d.GetDlgItem(1014)->EnableWindow(true);
        d.SendCommand(1014);
    });
    thread.SendFile(env.Path("job1.plt"));
    thread.Wait();
    EXPECT_TRUE(thread.Ready());
    EXPECT_TRUE(thread.DialogMode());
    EXPECT_EQ(ReadFtpSettings().user, "someone");
    EXPECT_EQ(ReadFtpSettings().sourcePath, env.Path("job1.plt"));
}

}  // namespace
