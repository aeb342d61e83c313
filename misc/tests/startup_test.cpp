/*
 * Drives the misc library's entry points without a display: resource start-up, the about text, the
 * web pages, text layer numbers kept in an ini file, right-to-left plot text and the locate
 * dialog. The fixture's shell handler records addresses, so a test can compare what would have
 * been opened. The locate dialog is modal, so a test queues a handler first, and that handler
 * plays the user while miscLocate is still running. Tests that need dialogs or resource texts call
 * InitMiscDLL beforehand, except the one that checks the message shown when the module is absent.
 */
#include <gtest/gtest.h>

#include "platform/process.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "misc/LocateFileDlg.h"
#include "misc/MiscDLL.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/testing/TestEnv.h"
#include "resources/utility_res/utility_res.h"

namespace {

namespace fs = std::filesystem;
using platform::kVelmoraIni;

// Settings in a temporary folder, the headless backend, fresh resource modules,
// and no browser ever started.
class MiscStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetShellOpenHandler([this](const std::string& a) {
            m_opened.push_back(a);
            return true;
        });
    }
    // The handler captured this fixture, so it has to go before m_opened does.
    void TearDown() override { platform::SetShellOpenHandler(nullptr); }

    std::string Layer(const std::string& key)
    {
        return platform::GetProfileString(kVelmoraIni, "Layers", key, "<none>");
    }

    // Declared before m_home, which is initialised from it; members are built in the order of
    // declaration.
    platform::testing::TestEnv m_env{"miscstart"};
    std::string m_home = m_env.Home();
    std::vector<std::string> m_opened;
};

// --- Start-up ---

TEST_F(MiscStartup, InitMakesUtilityResCurrent)
{
    // With no current module to begin with, the equality below can only come from InitMiscDLL.
    platform::SetCurrentResourceModule(nullptr);
    InitMiscDLL();
    const platform::ResModule res = platform::GetModuleHandle("utility_res.dll");
    // Fatal, because with a null res the next comparison would also pass when no module is
    // current.
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(platform::CurrentResourceModule(), res);
    EXPECT_NE(platform::GetModuleHandle("misc.dll"), nullptr);
    // Misc's own texts are found from here on.
    EXPECT_EQ(platform::LoadResString(IDS_MISC_ABOUT), platform::LoadResString(res, IDS_MISC_ABOUT));
    ASSERT_NE(platform::FindDialogTemplate(IDD_MISC_LOCATE), nullptr);
    // A second call changes nothing.
    InitMiscDLL();
    EXPECT_EQ(platform::GetModuleHandle("utility_res.dll"), res);
    EXPECT_EQ(platform::CurrentResourceModule(), res);
}

TEST_F(MiscStartup, AboutText)
{
    InitMiscDLL();
    // The text has to be found although no module is current, and the null set here has to be back
    // afterwards.
    platform::SetCurrentResourceModule(nullptr);
    std::string about;
    GetAboutText(about);
    EXPECT_FALSE(about.empty());
    EXPECT_EQ(about, platform::LoadResString(LoadUtilityRes(), IDS_MISC_ABOUT).value());
    EXPECT_EQ(platform::CurrentResourceModule(), nullptr);  // put back

    // Ten bytes hold nine characters and the terminator, hence substr(0, 9). The fill with 'x'
    // keeps a stray zero from passing as the terminator.
    char small[10];
    std::memset(small, 'x', sizeof small);
    GetAboutText(small, sizeof small);
    EXPECT_EQ(std::string(small), about.substr(0, 9));
    // One byte has room for the terminator alone.
    char one[1] = {'x'};
    GetAboutText(one, 1);
    EXPECT_EQ(one[0], '\0');
    GetAboutText(nullptr, 10);  // nothing to write into
}

TEST_F(MiscStartup, WebPagesOpenTheirAddresses)
{
    InitMiscDLL();
    platform::SetCurrentResourceModule(nullptr);
    CInternetSupportAPI web(nullptr);
    web.OnWebHome();
    web.OnWebSupport();
    const platform::ResModule res = platform::GetModuleHandle("utility_res.dll");
    // Fatal, since the checks below read both entries. The order is that of the calls: home, then
    // support.
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_opened[0], platform::LoadResString(res, IDS_MISC_WEB_HOME).value());
    EXPECT_EQ(m_opened[1], platform::LoadResString(res, IDS_MISC_WEB_SUPPORT).value());
    // Catches both methods loading the same string.
    EXPECT_NE(m_opened[0], m_opened[1]);
    EXPECT_EQ(platform::CurrentResourceModule(), nullptr);
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
}

TEST_F(MiscStartup, WebPagesWithoutUtilityResSayWhy)
{
    // InitMiscDLL has not been called, so OnWebHome finds no module, shows one message box and
    // does not reach the shell handler.
    CInternetSupportAPI web(nullptr);
    web.OnWebHome();
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, "Misc resource handle not found.");
    EXPECT_TRUE(m_opened.empty());  // no address to open
}

// --- Text layers ---

TEST_F(MiscStartup, CheckTextLayer)
{
    EXPECT_EQ(check_text_layer(nullptr), -1);
    EXPECT_EQ(check_text_layer(""), -1);
    // A leading number wins, after blanks if there are some, and the text behind it is dropped: "
    // 12 Collar" gives 12.
    EXPECT_EQ(check_text_layer("7"), 7);
    EXPECT_EQ(check_text_layer("  12 Collar"), 12);
    EXPECT_EQ(check_text_layer("-3"), -3);
    // A number too large for an int stops at the largest int and does not wrap.
    EXPECT_EQ(check_text_layer("99999999999"), 2147483647);
    EXPECT_FALSE(fs::exists(fs::path(m_home) / kVelmoraIni));  // numbers touch no settings

    // A new name with no LastLayerNum goes under 100.
    EXPECT_EQ(check_text_layer("Seam"), 100);
    // The name is stored under its number and LastLayerNum moves up to it, which lets the next
    // call find 100 again.
    EXPECT_EQ(Layer("100"), "Seam");
    EXPECT_EQ(Layer("LastLayerNum"), "100");
    EXPECT_EQ(check_text_layer("Seam"), 100);  // found again

    platform::WriteProfileString(kVelmoraIni, "Layers", "104", "  Collar ");
    platform::WriteProfileInt(kVelmoraIni, "Layers", "LastLayerNum", 120);
    // Case and outer blanks are ignored on both sides, so this matches the stored "  Collar " at
    // 104. Pocket matches nothing and takes 120 + 1.
    EXPECT_EQ(check_text_layer(" cOLLAR  "), 104);
    EXPECT_EQ(check_text_layer("Pocket"), 121);
    EXPECT_EQ(Layer("121"), "Pocket");
    EXPECT_EQ(Layer("LastLayerNum"), "121");

    // A stored name past LastLayerNum is not looked at.
    platform::WriteProfileString(kVelmoraIni, "Layers", "130", "Hem");
    // The search ends at 121 here, so the entry at 130 stays unseen and Hem gets 122.
    EXPECT_EQ(check_text_layer("Hem"), 122);
    // Only plain numbered keys count.
    platform::WriteProfileString(kVelmoraIni, "Layers", "0105", "Cuff");
    // The key "0105" is not the same text as "105", so Cuff counts as new and follows 122.
    EXPECT_EQ(check_text_layer("Cuff"), 123);
}

TEST_F(MiscStartup, GetTextLayer)
{
    platform::WriteProfileString(kVelmoraIni, "Layers", "104", "Collar");
    platform::WriteProfileString(kVelmoraIni, "Layers", "105", std::string(40, 'L'));
    struct Case {
        int layer, mode;
        std::string expected;
    };
    // The sign of the layer is dropped. Modes 0 and 1 give the stored name, and 300, which has
    // none, comes out as digits. Modes 3 and -1 give digits even where a name is stored. Mode 2
    // brings large numbers down: -300 gives 300 - 255 = 45.
    const Case cases[] = {
        {-300, 2, "45"},
        {300, 0, "300"},
        {104, 0, "Collar"},
        {-104, 1, "Collar"},
        {104, 3, "104"},
        {104, -1, "104"},
        {255, 2, "256"},
        {256, 2, "1"},
        {105, 0, std::string(31, 'L')},  // 31 characters at most
        {-2147483647 - 1, 2, "1"},
        {-2147483647 - 1, 5, "2147483648"},
    };
    for (const Case& c : cases) {
        // Exactly 31 characters and the terminator, the longest result the table expects.
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(get_text_layer(buffer, c.layer, c.mode), buffer);
        EXPECT_EQ(std::string(buffer), c.expected) << c.layer << " mode " << c.mode;
        // The old content must be replaced, not added to.
        std::string out = "old";
        EXPECT_EQ(&get_text_layer(out, c.layer, c.mode), &out);
        EXPECT_EQ(out, c.expected);
    }
}

// --- Right-to-left plot text ---

TEST_F(MiscStartup, FilterTextReordersRightToLeft)
{
    struct Case {
        const char* what;
        std::string in, out;
    };
    // The line is turned round as a whole, but runs of digits or Latin letters keep their inner
    // order, so three letters and "12" become "12" and the letters backwards. Brackets among
    // right-to-left letters are mirrored. A line with no such letters stays as it is.
    const Case cases[] = {
        {"Latin only", "Front piece (12)", "Front piece (12)"},
        {"word and digits", "\xE0\xE1\xE2 12", "12 \xE2\xE1\xE0"},
        {"lone bracket", "\xE0\xE1(\xE2\xE3", "\xE3\xE2)\xE1\xE0"},
        {"spaced bracket", "\xE0 ] \xE1", "\xE1 [ \xE0"},
        {"Latin run with a space", "\xE0\xE1 abc def \xE2", "\xE2 abc def \xE1\xE0"},
        {"single letter stays", "\xE0 a \xE1", "\xE1 a \xE0"},
        {"trailing spaces", "ab  \xE0", "\xE0  ab"},
        {"only right-to-left", "\xE0\xE1\xE2", "\xE2\xE1\xE0"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        // The pointer overload works in place, so it needs a writable, terminated copy.
        std::vector<char> buf(c.in.begin(), c.in.end());
        buf.push_back('\0');
        // The 1 asks for reordering outright; BDPlot is not set in this test.
        EXPECT_EQ(filter_text(buf.data(), 1), buf.data());
        EXPECT_EQ(std::string(buf.data()), c.out) << c.what;
        std::string s = c.in;
        EXPECT_EQ(filter_text(s, 1), c.out) << c.what;
    }
    EXPECT_EQ(filter_text(static_cast<char*>(nullptr), 1), nullptr);
}

TEST_F(MiscStartup, FilterTextFollowsTheSetting)
{
    // One text serves all three calls. The result changes as soon as BDPlot does, so the setting
    // is read anew and not remembered.
    std::string text = "\xE0\xE1 12";
    EXPECT_EQ(filter_text(text, 0), "\xE0\xE1 12");  // BDPlot missing
    platform::WriteProfileInt(kVelmoraIni, "Hebrew", "BDPlot", 0);
    EXPECT_EQ(filter_text(text, 0), "\xE0\xE1 12");
    platform::WriteProfileInt(kVelmoraIni, "Hebrew", "BDPlot", 1);
    EXPECT_EQ(filter_text(text, 0), "12 \xE1\xE0");
}

// --- Locating a file ---

TEST_F(MiscStartup, LocateConfirmedCopiesThePath)
{
    InitMiscDLL();
    std::string shown;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        // Read before it is overwritten, to prove that the dialog starts with the caller's path.
        shown = d.GetDlgItemText(IDC_MISC_LOCATE_PATH);
        d.SetDlgItemText(IDC_MISC_LOCATE_PATH, "/data/styles/new.dsn");
        d.SendCommand(platform::IDOK);
    });
    char path[256] = "C:\\OLD\\STYLE.DSN";
    EXPECT_EQ(miscLocate(nullptr, path), 1);
    EXPECT_EQ(shown, "C:\\OLD\\STYLE.DSN");
    EXPECT_STREQ(path, "/data/styles/new.dsn");
}

TEST_F(MiscStartup, LocateCancelledLeavesThePath)
{
    InitMiscDLL();
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(IDC_MISC_LOCATE_PATH, "/elsewhere");
        d.SendCommand(platform::IDCANCEL);
    });
    char path[256] = "/keep/me";
    EXPECT_EQ(miscLocate(nullptr, path), 0);
    EXPECT_STREQ(path, "/keep/me");
    // A null path answers 0 just as a cancel does, so the result alone does not tell them apart.
    EXPECT_EQ(miscLocate(nullptr, nullptr), 0);
}

TEST_F(MiscStartup, LocateKeepsTo255Characters)
{
    InitMiscDLL();
    const std::string longText(400, 'p');
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.SetDlgItemText(IDC_MISC_LOCATE_PATH, longText);
        d.SendCommand(platform::IDOK);
    });
    // One byte more than miscLocate may fill; the last 'z' is the guard. Only path[0] is cleared,
    // so the dialog starts with an empty path.
    char path[257];
    std::memset(path, 'z', sizeof path);
    path[0] = '\0';
    EXPECT_EQ(miscLocate(nullptr, path), 1);
    EXPECT_EQ(std::strlen(path), 255u);
    EXPECT_EQ(path[256], 'z');  // nothing written past the 256 bytes
}

TEST_F(MiscStartup, LocateBrowsesForTheFile)
{
    InitMiscDLL();
    const std::string file = (fs::path(m_home) / "found.dsn").string();
    std::ofstream(file) << "x";
    std::string afterBrowse;
    // Handlers serve dialogs in the order queued. Browse opens the file dialog while this handler
    // is still running, and the second handler answers it.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.SendCommand(IDC_MISC_LOCATE_BROWSE);
        // SendCommand has returned, so the file dialog is closed and its choice is already in the
        // field.
        afterBrowse = d.GetDlgItemText(IDC_MISC_LOCATE_PATH);
        d.SendCommand(platform::IDOK);
    });
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        // The cast to a reference throws if some other dialog came up, which fails the test.
        auto& fd = dynamic_cast<platform::FileDialog&>(d);
        fd.UserSelect(file);
        fd.UserConfirm();
    });
    char path[256] = "";
    EXPECT_EQ(miscLocate(nullptr, path), 1);
    EXPECT_EQ(afterBrowse, file);
    EXPECT_EQ(std::string(path), file);
}

}  // namespace
