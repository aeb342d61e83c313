/*
 * Runs real programs through the process helpers and checks exit codes, program lookup, file
 * arguments and the life of a kept child. The tests of a kept child share two helpers: one polls
 * for a file the child's script writes, the other asks the kernel whether an id still exists. Each
 * copies the id while the child is held, because the object gives -1 once the child has been
 * ended.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/process.h"
#include "platform/testing/TempFolder.h"

using namespace platform;

TEST(ProcessTest, ArgumentsReachTheProgramUnchangedAndNoShellRuns)
{
    // A shell would expand the quote, the semicolon and the $ sign.
    EXPECT_EQ(RunAndWait({"test", "a;b $HOME \"x", "=", "a;b $HOME \"x"}), 0);
    // The exit status of the program comes back as it is: test exits with 1 when the strings
    // differ, while -1 below means that nothing was run.
    EXPECT_EQ(RunAndWait({"test", "1", "=", "2"}), 1);
    EXPECT_EQ(RunAndWait({"no-such-program-velmora"}), -1);
    EXPECT_EQ(RunAndWait({}), -1);
}

TEST(ProcessTest, ShellOpenGoesThroughTheHandler)
{
    std::vector<std::string> opened;
    // The handler holds a reference to the local vector, so it is taken out again before the test
    // returns.
    SetShellOpenHandler([&](const std::string& t) {
        opened.push_back(t);
        return true;
    });
    EXPECT_TRUE(ShellOpen("https://example.invalid/a b"));
    EXPECT_FALSE(ShellOpen(""));
    SetShellOpenHandler(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.invalid/a b");
}

TEST(ProcessTest, ProgramsAreLookedForBesideTheRunningProgramFirst)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string name = std::filesystem::path(self).filename().string();
    EXPECT_EQ(LocateProgram(name), self);
    // Not beside the program: left to the PATH search.
    EXPECT_EQ(LocateProgram("no-such-program-velmora"), "no-such-program-velmora");
    // A name with a folder, or none, is taken as it stands.
    EXPECT_EQ(LocateProgram("./" + name), "./" + name);
    EXPECT_EQ(LocateProgram(""), "");
}

TEST(ProcessTest, AFileArgumentCannotPassForAnOption)
{
    // A relative name gets the current folder put before it, so the result begins with a slash and
    // not a dash: --help becomes <folder>/--help.
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(FileArgument("/a/-b.avi"), "/a/-b.avi");
    EXPECT_EQ(FileArgument("--help"), here + "/--help");
    EXPECT_EQ(FileArgument("clips/x.avi"), here + "/clips/x.avi");
    EXPECT_EQ(FileArgument(""), "");
}

namespace {

// Signal 0 delivers nothing and only checks that the id exists. An ended child that has not been
// waited for still counts, so false also shows that it was reaped.
bool Alive(int pid) { return ::kill(pid, 0) == 0; }

// The started script has come as far as writing its file.
bool Appears(const std::filesystem::path& file)
{
    // Waits at most about 10 seconds (2000 times 5 ms), so a script that fails cannot hang the
    // test.
    for (int i = 0; i < 2000 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::filesystem::exists(file);
}

}  // namespace

TEST(ProcessTest, AKeptProgramRunsInItsFolderAndIsEndedByItsOwnId)
{
    const platform::testing::TempFolder folder("process-test");
    const std::string here = folder.Path().string();
    Process p;
    EXPECT_FALSE(p.IsRunning());
    EXPECT_FALSE(p.Terminate());
    EXPECT_EQ(p.Pid(), -1);
    // The script writes where it runs, then becomes a sleeping program of the same id.
    ASSERT_TRUE(p.Start({"sh", "-c", "pwd > ran-in.txt; exec sleep 30"}, here));
    const int pid = p.Pid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Appears(folder.Path() / "ran-in.txt"));
    EXPECT_TRUE(p.IsRunning());
    EXPECT_TRUE(p.Terminate());
    // Ended and reaped: no process of that id is left, and the object knows none.
    EXPECT_FALSE(Alive(pid));
    EXPECT_FALSE(p.IsRunning());
    EXPECT_EQ(p.Pid(), -1);
    EXPECT_FALSE(p.Terminate());
    std::ifstream in(folder.Path() / "ran-in.txt");
    std::string line;
    std::getline(in, line);
    // Both sides are resolved, since the shell may print the folder with its symbolic links
    // followed or not.
    EXPECT_EQ(std::filesystem::canonical(line), std::filesystem::canonical(here));
}

TEST(ProcessTest, AProgramThatIgnoresTheRequestIsStillEnded)
{
    const platform::testing::TempFolder folder("process-test");
    Process p;
    ASSERT_TRUE(p.Start({"sh", "-c", "trap '' TERM; : > ready; exec sleep 30"}, folder.Path().string()));
    const int pid = p.Pid();
    // An ignored signal stays ignored across exec, so sleep ignores TERM as well. The file is made
    // after the trap, so its presence shows that the trap is set before Terminate is called.
    ASSERT_TRUE(Appears(folder.Path() / "ready"));
    EXPECT_TRUE(p.Terminate());
    EXPECT_FALSE(Alive(pid));
}

TEST(ProcessTest, AProgramThatEndedOnItsOwnOrNeverStartedIsNotEnded)
{
    Process p;
    ASSERT_TRUE(p.Start({"true"}));
    for (int i = 0; i < 1000 && p.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(p.IsRunning());
    EXPECT_FALSE(p.Terminate());
    struct Bad {
        std::vector<std::string> argv;
        std::string folder;
    };
    // No program, an unknown program, and a good program with a missing folder: each must make
    // Start itself return false.
    for (const Bad& b :
         {Bad{{}, ""}, Bad{{"no-such-program-velmora"}, ""}, Bad{{"true"}, "/no/such/folder"}}) {
        EXPECT_FALSE(p.Start(b.argv, b.folder)) << (b.argv.empty() ? "" : b.argv[0]) << " " << b.folder;
        EXPECT_EQ(p.Pid(), -1);
        EXPECT_FALSE(p.IsRunning());
    }
}

TEST(ProcessTest, AProgramLetGoKeepsRunning)
{
    // Declared outside the block because the id is needed after the Process object is destroyed.
    int pid = -1;
    {
        Process p;
        ASSERT_TRUE(p.Start({"sleep", "30"}));
        pid = p.Pid();
    }
    EXPECT_TRUE(Alive(pid));
    ::kill(pid, SIGKILL);
}
