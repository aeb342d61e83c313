// The marker program on a real X display: under xvfb-run it starts, shows its main window
// and writes its picture (skipped with a message where xvfb-run is not installed, failed under CI).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/process.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/Xvfb.h"

namespace {

TEST(ProgramOnX, StartsOnAnXDisplayAndWritesItsPicture)
{
    if (platform::RunAndWait({"sh", "-c", "command -v xvfb-run > /dev/null"}) != 0)
        ORACLE_MISSING("xvfb-run is not installed (Debian package xvfb): the program is not run on X");
    platform::testing::TestEnv env;
    const std::string png = env.Path("laymor_on_x.png");
    // The test runs off-screen; the program it starts goes to the X display.
    const int status = platform::RunAndWait(
        platform::testing::UnderXvfb({"env", "-u", "QT_QPA_PLATFORM", "VELMORA_HOME=" + env.Path(""),
                                      LAYMOR_PROGRAM, "--screenshot", png}));
    EXPECT_EQ(status, 0);
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

}  // namespace
