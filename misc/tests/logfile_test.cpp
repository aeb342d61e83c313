// The log file: where lines go, what a line looks like, and that a failure is
// reported and never followed through a link or stuck on a FIFO.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <string>

#include "DataTestEnv.h"
#include "misc/LogFile.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

class LogFileTest : public ::testing::Test {
protected:
    // Supplies the folder the logs are expected in and reads and writes files there; googletest
    // builds a new fixture, and so a new environment, for each test.
    DataTestEnv m_env;
    const std::vector<platform::headless::MessageBoxRecord>& Messages()
    {
        // Tests compare the size of this list with fixed numbers, so it has to be empty when a
        // test begins.
        return platform::headless::MessageBoxes();
    }
};

}  // namespace

TEST_F(LogFileTest, DisabledTouchesNothing)
{
    CLogFile log("never.txt", 0);
    // A switched-off log returns 0 before it resolves its name, which is why GetFileName still
    // gives the bare name and not a full path.
    EXPECT_EQ(log.Add("%s", "text"), 0);
    EXPECT_EQ(log.GetFileName(), "never.txt");
    EXPECT_FALSE(std::filesystem::exists(m_env.Path("never.txt")));
    CLogFile unnamed(0);
    EXPECT_EQ(unnamed.Add("x"), 0);
    EXPECT_TRUE(unnamed.GetFileName().empty());  // the settings were not read
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LogFileTest, NamesAreResolvedIntoThePerUserFolder)
{
    // VELMORA_HOME stands for the user's own folder; the shared temporary folder
    // is never used.
    EXPECT_EQ(CLogFile::LogDirectory(), m_env.Home());
    struct Case {
        const char* what;
        std::string given;    // empty: from the settings
        std::string setting;  // value of [Corvena Mark] log file, empty: none
        std::string expected;
    };
    const Case cases[] = {
        {"no setting", "", "", m_env.Path("lum.log")},
        {"setting NULL", "", "NULL", m_env.Path("lum.log")},
        {"setting", "", "run.log", m_env.Path("run.log")},
        {"bare name", "compact.txt", "", m_env.Path("compact.txt")},
        {"drive letter", "C:" + m_env.Path("drive.txt"), "", m_env.Path("drive.txt")},
        {"absolute path", m_env.Path("abs.txt"), "", m_env.Path("abs.txt")},
    };
    for (const Case& c : cases) {
        // Removes the value of the round before, which would otherwise still be in force for the
        // rows that need no setting.
        platform::DeleteProfileKey(platform::kVelmoraIni, "Corvena Mark", "log file");
        if (!c.setting.empty())
            platform::WriteProfileString(platform::kVelmoraIni, "Corvena Mark", "log file", c.setting);
        CLogFile log(c.given.c_str(), 1, 0, 0, 0);
        EXPECT_EQ(log.Add("line %d", 1), 6) << c.what;
        EXPECT_EQ(log.GetFileName(), c.expected) << c.what;
        EXPECT_EQ(DataTestEnv::ReadFile(c.expected), "line 1\n") << c.what;
        std::filesystem::remove(c.expected);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LogFileTest, EveryLineOfARunGoesToTheFileOfTheFirst)
{
    // The current folder moves between the lines: the log must not follow it.
    namespace fs = std::filesystem;
    const fs::path start = fs::current_path();
    fs::create_directories(m_env.Path("here"));
    fs::create_directories(m_env.Path("there"));
    fs::create_directories(m_env.Path("logs"));
    fs::current_path(m_env.Path("here"));
    // Read back from the system, not taken from m_env, so that links in the path are resolved the
    // same way in the expected names.
    const std::string here = fs::current_path().string();
    struct Case {
        const char* what;
        std::string given;
        std::string expected;
    };
    const Case cases[] = {
        {"drive letter, no folder: the current folder", "D:run.txt", here + "/run.txt"},
        {"drive letter, relative folder", "D:..\\logs\\rel.txt", here + "/../logs/rel.txt"},
        {"drive letter and folder", "D:" + m_env.Path("logs/drive.txt"), m_env.Path("logs/drive.txt")},
        {"bare name: the log folder", "bare.txt", m_env.Path("bare.txt")},
        {"absolute path", m_env.Path("logs/abs.txt"), m_env.Path("logs/abs.txt")},
    };
    for (const Case& c : cases) {
        // The round before ended in the other folder, and the drive letter rows are resolved
        // against the current one.
        fs::current_path(here);
        CLogFile log(c.given.c_str(), 1, 0, 0, 1);
        EXPECT_EQ(log.Add("one"), 3) << c.what;
        const std::string first = log.GetFileName();
        EXPECT_EQ(first, c.expected) << c.what;
        // Changed after the first line, when the name must already be fixed; resolving again would
        // send "two" to this folder for D:run.txt.
        fs::current_path(m_env.Path("there"));
        log.Add("two");
        // The new-file flag was used up by the first line. A copy that had it set again would
        // truncate the file and leave only "three".
        CLogFile copy(log);
        copy.Add("three");
        EXPECT_EQ(log.GetFileName(), first) << c.what;
        EXPECT_EQ(copy.GetFileName(), first) << c.what;
        EXPECT_EQ(DataTestEnv::ReadFile(c.expected), "one\ntwo\nthree\n") << c.what;
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    fs::current_path(start);
    EXPECT_TRUE(fs::is_empty(m_env.Path("there")));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LogFileTest, WithoutVelmoraHomeTheStateFolderServes)
{
    const std::string state = m_env.Path("state");
    std::string dir;
    {
        // Both overrides last only to the end of this block, so the folder has to be asked for
        // inside it.
        const platform::testing::ScopedEnvVar stateHome("XDG_STATE_HOME", state);
        const platform::testing::ScopedEnvVar noHome("VELMORA_HOME", nullptr);
        dir = CLogFile::LogDirectory();
    }

    EXPECT_EQ(dir, state + "/velmora");
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries. LogDirectory itself has created
    // the folder, with access for its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // this user's alone
}

TEST_F(LogFileTest, LinesAppendAndTheNewFileFlagTruncatesOnce)
{
    m_env.Write("compact.txt", "old line\n");
    CLogFile append("compact.txt", 1, 0, 0, 0);
    append.Add("appended");
    EXPECT_EQ(m_env.Read("compact.txt"), "old line\nappended\n");

    // The last argument asks for a new file. It acts on the first line only, or "second line"
    // would wipe out "first".
    CLogFile fresh("compact.txt", 1, 0, 0, 1);
    fresh.Add("first");
    fresh.Add("second %s", "line");
    EXPECT_EQ(m_env.Read("compact.txt"), "first\nsecond line\n");

    // A copy carries the name and the flags as they stand.
    CLogFile copy(fresh);
    copy.Add("third");
    EXPECT_EQ(copy.GetFileName(), m_env.Path("compact.txt"));
    EXPECT_EQ(m_env.Read("compact.txt"), "first\nsecond line\nthird\n");
}

// A log appended to run after run stops growing: the line that would take it past its
// bound starts it anew, the lines before kept as "<name>.old" in place of the last ones.
TEST_F(LogFileTest, ALogAtItsBoundStartsAnewKeepingTheLastLines)
{
    // 32 << 20 is 33554432 bytes. From bound - 4, "ab" and its line end reach bound - 1 and still
    // fit; "next" needs 5 more, which would make bound + 4, so the file is moved aside before that
    // line is written.
    const off_t bound = off_t(32) << 20;
    const std::string path = m_env.Path("compact.txt"), old = path + ".old";
    // An older kept file, which the move has to replace: afterwards it must begin with "first
    // run".
    m_env.Write("compact.txt.old", "older run\n");
    m_env.Write("compact.txt", "first run\n");
    // Extends the file with zeros, so that no 32 MiB have to be written.
    ASSERT_EQ(::truncate(path.c_str(), bound - 4), 0);  // sparse: its size is what counts
    CLogFile log("compact.txt", 1, 0, 0, 0);
    log.Add("ab");  // three bytes with its line end: still inside
    EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t(bound - 1));
    log.Add("next");
    EXPECT_EQ(m_env.Read("compact.txt"), "next\n");
    std::error_code kept;
    // With an error_code a missing file gives a huge value and a message instead of an exception,
    // so the check fails with its cause.
    EXPECT_EQ(std::filesystem::file_size(old, kept), std::uintmax_t(bound - 1)) << kept.message();
    EXPECT_EQ(m_env.Read("compact.txt.old").substr(0, 10), "first run\n");
    log.Add("last");
    EXPECT_EQ(m_env.Read("compact.txt"), "next\nlast\n");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LogFileTest, TimeStampAndUserName)
{
    std::tm t{};
    t.tm_mday = 9;
    // Months count from 0 and years from 1900, so 2 and 104 come out as 03 and 2004.
    t.tm_mon = 2;
    t.tm_year = 104;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    EXPECT_EQ(CLogFile::FormatTimeStamp(t, 42), "09:03:2004 14:07:09:042 ");

    const std::string user = CLogFile::CurrentUserName();
    ASSERT_FALSE(user.empty());

    CLogFile stamped("stamped.txt", 1, 1, 1, 1);
    // The count covers the message alone, "1000 items", and neither the time stamp nor the user
    // name before it.
    EXPECT_EQ(stamped.Add("%d items", 1000), 10);
    // "dd:mm:yyyy hh:mm:ss:mmm ", the user and a space, the message.
    const std::string line = m_env.Read("stamped.txt");
    // An n stands for any digit, since the time itself is not known in advance; the other
    // characters must match exactly.
    const std::string shape = "nn:nn:nnnn nn:nn:nn:nnn ";
    ASSERT_GT(line.size(), shape.size()) << line;
    for (size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'n')
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[i]))) << line;
        else
            EXPECT_EQ(line[i], shape[i]) << line;
    }
    EXPECT_EQ(line.substr(shape.size()), user + " 1000 items\n");

    // Of the three flags after the enabling 1, the first adds the user name, the second the time
    // stamp, and the third starts a new file.
    CLogFile named("named.txt", 1, 1, 0, 1);
    named.Add("message");
    EXPECT_EQ(m_env.Read("named.txt"), user + " message\n");
}

TEST_F(LogFileTest, FailuresAreReportedOncePerLine)
{
    // The network path is mapped below the log folder, with its slashes turned. The folders
    // server/share do not exist there, so the file cannot be created, and each of the two lines
    // brings up its own message.
    const std::string expected = m_env.Path("server/share/run.txt");
    CLogFile network("\\\\server\\share\\run.txt", 1, 0, 0, 0);
    EXPECT_EQ(network.Add("lost"), 0);
    EXPECT_EQ(network.Add("lost again"), 0);
    EXPECT_EQ(network.GetFileName(), expected);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].text, "can't create or write to log file " + expected);
}

TEST_F(LogFileTest, LinksAndFifosAreRefused)
{
    m_env.Write("target.txt", "precious\n");
    // The unnamed log below falls back to lum.log, which is now a link. With the new-file flag
    // set, following it would empty the target before writing.
    ASSERT_EQ(::symlink(m_env.Path("target.txt").c_str(), m_env.Path("lum.log").c_str()), 0);
    CLogFile log(1, 0, 0, 1);
    EXPECT_EQ(log.Add("overwrite?"), 0);
    EXPECT_EQ(m_env.Read("target.txt"), "precious\n");

    // Opening a FIFO for writing normally blocks until someone reads, so a plain open would hang
    // the test here.
    ASSERT_EQ(::mkfifo(m_env.Path("pipe.log").c_str(), 0600), 0);
    CLogFile pipe("pipe.log", 1, 0, 0, 0);
    EXPECT_EQ(pipe.Add("nobody reads"), 0);  // returns instead of waiting for a reader
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(LogFileTest, NumbersInTheCLocaleAndTraceWritesNothing)
{
    CommaLocale comma;
    // Without such a locale "%.2f" would print a point anyway and the test would prove nothing, so
    // it is skipped.
    if (!comma.Active())
        GTEST_SKIP() << "no locale with a decimal comma installed";
    CLogFile log("numbers.txt", 1, 0, 0, 1);
    EXPECT_EQ(log.Add("%.2f", 2.5), 4);
    EXPECT_EQ(m_env.Read("numbers.txt"), "2.50\n");
    EXPECT_EQ(CLogFile::Trace("%d items", 1000), 10);
}

TEST_F(LogFileTest, TraceOnlyCounts)
{
    EXPECT_EQ(CLogFile::Trace("%d items", 1000), 10);
    // The result is the length of the formatted text, so an empty text gives 0, the same value Add
    // returns on failure.
    EXPECT_EQ(CLogFile::Trace("%s", ""), 0);
    EXPECT_FALSE(std::filesystem::exists(m_env.Path("lum.log")));
}
