// What a design save leaves when it fails or its writer is killed: the old file as it
// was and, once the next save has run, nothing beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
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

}  // namespace
