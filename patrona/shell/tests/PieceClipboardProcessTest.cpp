// Pieces copied in one Patrona process and pasted in another through the X clipboard.
// The test runs itself under xvfb-run: the first process copies and keeps serving the
// clipboard while a second one (this binary again) pastes and writes what it got.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PieceClipboard.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/process.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/Xvfb.h"

namespace {

constexpr const char* RoleVariable = "VELMORA_CLIP_ROLE";
constexpr const char* ResultVariable = "VELMORA_CLIP_RESULT";
constexpr const char* ThisTest = "PieceClipboardProcessTest.PasteInASecondProcess";

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

bool InPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

void InstallQtOnX()
{
    static int argc = 1;
    static char arg0[] = "patrona_tests";
    static char* argv[] = {arg0, nullptr};
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    platform::qt::Install(argc, argv);
}

class PieceClipboardProcessTest : public PatronaTest {};

TEST_F(PieceClipboardProcessTest, PasteInASecondProcess)
{
    const char* role = std::getenv(RoleVariable);
    const std::string result = std::getenv(ResultVariable) ? std::getenv(ResultVariable) : "";
    if (!role) {
        if (!InPath("xvfb-run"))
            ORACLE_MISSING("xvfb-run is not installed (Debian package xvfb): the paste into a second process "
                           "through the X clipboard is not tested");
        const std::string out = env.Path("result.txt");
        setenv(RoleVariable, "copy", 1);
        setenv(ResultVariable, out.c_str(), 1);
        // A sharded run's shard would leave the one test the second process is given in
        // another shard, and it would run nothing.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        const int status = platform::RunAndWait(
            platform::testing::UnderXvfb({SelfPath(), std::string("--gtest_filter=") + ThisTest}));
        unsetenv(RoleVariable);
        unsetenv(ResultVariable);
        EXPECT_EQ(status, 0);
        std::ifstream in(out);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "2 Cuff");
        return;
    }
    InstallQtOnX();
    if (std::string(role) == "paste") {
        PieceBuilder({{0, 0}, {10, 5}, {20, 0}}).Name("Mine").Add();
        PastePiecesFromClipboard();
        const int n = Design().PieceArray->GetCount(1);
        std::ofstream(result) << n << " " << (n > 1 ? Design().PieceArray->GetAt(n - 1)->GetName() : "")
                              << "\n";
        return;
    }
    PieceBuilder({{0, 0}, {10, 8}, {20, 0}}).Name("Cuff").Current().Add();
    CopyPiecesToClipboard(PieceScopeCurrent, 0);
    setenv(RoleVariable, "paste", 1);
    ASSERT_GT(platform::SpawnDetached({SelfPath(), std::string("--gtest_filter=") + ThisTest}), 0);
    // The clipboard owner answers the other process only while it handles its events.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(result) && std::chrono::steady_clock::now() < until) {
        platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(std::filesystem::exists(result)) << "the second process wrote nothing";
}

}  // namespace
