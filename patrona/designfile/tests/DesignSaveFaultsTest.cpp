// What a design save leaves when it fails or its writer is killed: the old file as it
// was and, once the next save has run, nothing beside it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/fileio.h"
#include "platform/testing/Bytes.h"
#include "platform/testing/SaveFaults.h"
#include "platform/types.h"

namespace {

using platform::testing::FolderEntries;
using platform::testing::ReadAll;

using DesignSaveFaults = PatronaTest;

TEST_F(DesignSaveFaults, FailedOrKilledSavesLeaveNoTemporaryFile)
{
    std::vector<std::string> messages;
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        messages.push_back(text);
        return platform::IDOK;
    };
    BuildSampleDesign();
    const std::string path = env.Path("d.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    const auto good = ReadAll(path);

    // The disk takes a few bytes only: the save fails and says so.
    {
        platform::testing::FileSizeLimit full(64);
        EXPECT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 0);
    }
    EXPECT_EQ(ReadAll(path), good);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(FolderEntries(env.Home()), std::vector<std::string>{"d.dsn"});

    // A save killed midway leaves its temporary file; the next save removes it.
    platform::testing::SaveInChild killed(path);
    ASSERT_TRUE(killed.Kill());
    ASSERT_TRUE(std::filesystem::exists(killed.TempPath()));
    EXPECT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    EXPECT_EQ(ReadAll(path), good);
    EXPECT_EQ(FolderEntries(env.Home()), std::vector<std::string>{"d.dsn"});
}

// A save under a file size limit (ulimit -f) in a process set up as the programs are: the
// write past the limit fails, the save says so and the old file stays; without that set-up
// the limit's signal would end the process in the middle of the save.
TEST_F(DesignSaveFaults, ASaveOverTheFileSizeLimitFailsInsteadOfEndingTheProgram)
{
    int messages = 0;
    ModelHooks().AppMessageBox = [&](const std::string&, int) {
        ++messages;
        return platform::IDOK;
    };
    BuildSampleDesign();
    const std::string path = env.Path("d.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    const auto good = ReadAll(path);
    for (const bool programSetUp : {true, false}) {
        SCOPED_TRACE(programSetUp ? "as the programs start" : "without the set-up");
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            if (programSetUp)
                platform::IgnoreFileSizeSignal();
            const rlimit limit{512, 512};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const int saved = SaveDesignFile(path, SaveScopeDesign, 0, 0);
            ::_exit(saved == 0 && messages == 1 ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (programSetUp) {
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed with its one message";
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        }
        EXPECT_EQ(ReadAll(path), good);
        // The temporary file of the killed save is removed by the next save.
        std::vector<std::string> entries = FolderEntries(env.Home());
        if (programSetUp) {
            EXPECT_EQ(entries, std::vector<std::string>{"d.dsn"});
        }
    }
}

}  // namespace
