#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process.h"

using namespace platform;

TEST(ProcessTest, ArgumentsReachTheProgramUnchangedAndNoShellRuns)
{
    // A shell would expand the quote, the semicolon and the $ sign.
    EXPECT_EQ(RunAndWait({"test", "a;b $HOME \"x", "=", "a;b $HOME \"x"}), 0);
    EXPECT_EQ(RunAndWait({"test", "1", "=", "2"}), 1);
    EXPECT_EQ(RunAndWait({"no-such-program-velmora"}), -1);
    EXPECT_EQ(RunAndWait({}), -1);
}

TEST(ProcessTest, ShellOpenGoesThroughTheHandler)
{
    std::vector<std::string> opened;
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
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(FileArgument("/a/-b.avi"), "/a/-b.avi");
    EXPECT_EQ(FileArgument("--help"), here + "/--help");
    EXPECT_EQ(FileArgument("clips/x.avi"), here + "/clips/x.avi");
    EXPECT_EQ(FileArgument(""), "");
}
