// The shell's own file commands in the running program. The File menu's recent markers: the
// marker named on the command line and the one opened after it come first, newest on top;
// choosing an entry opens it again; an entry whose file went is reported and leaves the list;
// the list is kept for the next run. Help, Velmora on Line, Send File: the marker's file
// goes out by mail (a local SMTP sink receives it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerTags.h"
#include "laymor/shell/MarkerOpening.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "misc/EmailSupport.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/SmtpSink.h"
#include "platform/testing/Oracle.h"

using namespace laymor;

namespace {

class ShellFileCommandsProgramTest : public laymortest::LaymorProgramTest {
protected:
    // Opens `path` by File > Open Marker file... on a new marker. With `said` the open must be
    // refused by a message holding it, leaving the marker empty; else it must open the file.
    // True when it opened.
    bool OpenedByMenu(const std::string& path, const char* said)
    {
        NewMarker(1);
        if (said != nullptr)
            AnswerMessageBox(platform::IDOK);
        AnswerFileDialog(path);
        EXPECT_TRUE(Choose({"File", "Open Marker file..."}));
        if (said != nullptr) {
            EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(said), std::string::npos)
                << platform::qt::AnsweredMessageBoxText();
            EXPECT_EQ(Marker().Items.count, 0);
            return false;
        }
        EXPECT_EQ(ClassicLayer().CurrentMarkerPath, path);
        return ClassicLayer().CurrentMarkerPath == path;
    }

    std::string MarkerFile(const std::string& name, double length)
    {
        MarkerLayout layout;
        layout.name = name;
        layout.styleName = "Shirt";
        layout.sizeName = "M";
        layout.length = length;
        layout.width = 100;
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 2}};
        layout.placements = {{0, 20, 20, 0, false}};
        const std::string path = env.Path(name + ".dsp");
        EXPECT_EQ(SaveMarkerLayout(path.c_str(), layout), 1);
        platform::ResetRegisteredState();
        return path;
    }
    std::string Entry(int id) { return main->QueryCommand(id).text; }
};

TEST_F(ShellFileCommandsProgramTest, OpenedMarkersComeBackFromTheFileMenu)
{
    const std::string shirt = MarkerFile("shirt", 200), dress = MarkerFile("dress", 300);
    Start("\"" + shirt + "\"");
    EXPECT_EQ(Entry(57616), "&1 " + shirt);
    EXPECT_FALSE(main->QueryCommand(57617).enabled);
    EXPECT_EQ(Entry(57617), "2 -");

    AnswerFileDialog(dress);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(ClassicLayer().CurrentMarkerPath, dress);
    EXPECT_EQ(Entry(57616), "&1 " + dress);
    EXPECT_EQ(Entry(57617), "&2 " + shirt);

    // The second entry from the menu: the shirt again, now first.
    ASSERT_TRUE(Choose({"File", "2 " + shirt}));
    EXPECT_EQ(ClassicLayer().CurrentMarkerPath, shirt);
    EXPECT_NEAR(Marker().MarkerLength, 200, 1e-6);
    EXPECT_EQ(Entry(57616), "&1 " + shirt);
    EXPECT_EQ(Entry(57617), "&2 " + dress);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Laymor Recent File List", "File2", ""),
              dress);

    // A marker that went: reported, off the list, the open marker kept.
    std::filesystem::remove(dress);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "2 " + dress}));
    EXPECT_EQ(ClassicLayer().CurrentMarkerPath, shirt);
    EXPECT_EQ(Entry(57617), "2 -");
    EXPECT_EQ(RecentMarkers().Files(), std::vector<std::string>{shirt});
}

TEST_F(ShellFileCommandsProgramTest, SendFileMailsTheMarker)
{
    if (platform::testing::FindPython().empty())
        ORACLE_MISSING("python3 is absent: no local SMTP sink to send to");
    platform::testing::SmtpSink sink;
    ASSERT_EQ(sink.Start(env.Path("sink"), "auto", ""), "");
    const std::string ini = platform::kVelmoraIni;
    platform::WriteProfileString(ini, "MailServer", "Server",
                                 "smtp://127.0.0.1:" + std::to_string(sink.Port()));
    platform::WriteProfileString(ini, "MailServer", "From", "markers@velmora.test");
    platform::WriteProfileString(ini, "MailServer", "NetrcFile", env.Path("netrc"));
    platform::WriteProfileString(ini, "MailLogFile", "LogFilePath", env.Path("mail.log"));
    const std::string shirt = MarkerFile("shirt", 200);
    Start("\"" + shirt + "\"");
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_EMAIL_FILES), "shirt.dsp");
        d.SetDlgItemText(IDC_EMAIL_ADDRESS, "cutting@velmora.test");
        d.SendCommand(IDC_EMAIL_ADD_RECIPIENT);
        d.SetDlgItemText(IDC_EMAIL_SUBJECT, "Shirt marker");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Help", "Velmora on Line", "Send File"}));
    ASSERT_EQ(sink.Count(), 1);
    const auto mail = sink.Arrived(1);
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->subject, "Shirt marker");
    ASSERT_EQ(mail->names.size(), 1u);
    EXPECT_EQ(mail->names[0], "shirt.dsp");
    std::ifstream in(shirt, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(mail->files[0], bytes) << "the marker file goes out as it is";
}

// A mail log that has reached its bound: the mail the marker maker sends starts it anew,
// the entries before kept beside it as mail.log.old.
TEST_F(ShellFileCommandsProgramTest, SendFileStartsAFullMailLogAnew)
{
    if (platform::testing::FindPython().empty())
        ORACLE_MISSING("python3 is absent: no local SMTP sink to send to");
    platform::testing::SmtpSink sink;
    ASSERT_EQ(sink.Start(env.Path("sink"), "auto", ""), "");
    const std::string ini = platform::kVelmoraIni;
    platform::WriteProfileString(ini, "MailServer", "Server",
                                 "smtp://127.0.0.1:" + std::to_string(sink.Port()));
    platform::WriteProfileString(ini, "MailServer", "From", "markers@velmora.test");
    platform::WriteProfileString(ini, "MailServer", "NetrcFile", env.Path("netrc"));
    const std::string log = env.Path("mail.log");
    platform::WriteProfileString(ini, "MailLogFile", "LogFilePath", log);
    const std::uintmax_t bound = std::uintmax_t(32) << 20;
    std::ofstream(log, std::ios::binary) << "earlier mail\n";
    std::filesystem::resize_file(log, bound - 10);  // sparse: its size is what counts
    const std::string shirt = MarkerFile("shirt", 200);
    Start("\"" + shirt + "\"");
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(IDC_EMAIL_ADDRESS, "cutting@velmora.test");
        d.SendCommand(IDC_EMAIL_ADD_RECIPIENT);
        d.SetDlgItemText(IDC_EMAIL_SUBJECT, "Shirt marker");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Help", "Velmora on Line", "Send File"}));
    ASSERT_EQ(sink.Count(), 1);
    std::error_code kept;
    EXPECT_EQ(std::filesystem::file_size(log + ".old", kept), bound - 10) << kept.message();
    std::ifstream in(log, std::ios::binary);
    const std::string entry((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_LT(entry.size(), 4096u);
    EXPECT_NE(entry.find("Subject: Shirt marker\n"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("End log entry!"), entry.rfind("End log entry!")) << entry;
}

// The sample marker with the first placed piece's angle (half a turn, 8 bytes after its
// tag) set to a damaged number: taken round a turn, it turned the piece at random and
// widened the marker past its fabric or took the piece off. A few turns more is a sound
// file's.
TEST_F(ShellFileCommandsProgramTest, AMarkerWithAPlacedPieceTurnedByADamagedAngleIsRefused)
{
    const std::string sample = CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp");
    std::ifstream in(sample, std::ios::binary);
    const std::string sound((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto real = [](double v) {
        std::string bytes(8, '\0');
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (8 * i));
        return bytes;
    };
    const std::size_t at = sound.find(char(PlacementTagAngle) + real(M_PI));
    ASSERT_NE(at, std::string::npos);
    const struct {
        double angle;
        const char* said;  // in the message; null: opened whole
    } cases[] = {
        {1e20, "a piece turned by 1e+20 radians, beyond the limit of 1000"},
        {-1e30, "a piece turned by -1e+30 radians, beyond the limit of 1000"},
        {M_PI - 6 * M_PI, nullptr},
    };
    Start();
    AnswerFileDialog(sample);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    const int placed = Marker().Items.count;
    const double width = Marker().MarkerWidth;
    ASSERT_GT(placed, 0);
    const std::string path = env.Path("turned.dsp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << sound.substr(0, at + 1) << real(c.angle) << sound.substr(at + 9);
        if (OpenedByMenu(path, c.said)) {
            EXPECT_EQ(Marker().Items.count, placed);
            EXPECT_DOUBLE_EQ(Marker().MarkerWidth, width);
        }
    }
}

}  // namespace

namespace {

// A marker whose second placed piece lies off the marker's start or bottom edge. Less than
// a centimetre off, opening moves it back onto the marker; further off, fitting the pieces
// to the marker would take it away without a word: the file is refused, naming the piece.
TEST_F(ShellFileCommandsProgramTest, AMarkerWithAPlacedPieceFarOffItsStartIsRefused)
{
    const struct {
        double dx, dy;
        const char* said;  // in the message; null: opened whole
    } cases[] = {
        {-3.0, 20.0, "placed piece 2 begins 3 cm before the marker's start"},
        {90.0, -2.5, "placed piece 2 begins 2.5 cm below the marker's bottom edge"},
        {-0.5, 60.0, nullptr},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases) {
        MarkerLayout layout = laymortest::ShirtLayout("off" + std::to_string(paths.size()), 200, 100);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 2}};
        layout.placements = {{0, 20, 20, 0, false}, {0, c.dx, c.dy, 0, false}};
        paths.push_back(SavedMarkerFile(layout));
    }
    Start();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        const std::string& path = paths[k];
        SCOPED_TRACE(path);
        if (OpenedByMenu(path, c.said)) {
            ASSERT_EQ(Marker().Items.count, 2);
            EXPECT_NEAR(Marker().Items.items[1].minX, 0.0, 1e-9);
            EXPECT_NEAR(Marker().Items.items[1].minY, 60.0, 1e-9);
        }
    }
}

}  // namespace
