// Every hook slot of the program: each table lists all its members, every table of the
// source is listed, and the program's own start-up leaves no slot empty that is not on the
// list of slots still waiting for their subsystem.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "patrona/main/PatronaProgram.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/shell/tests/UnwiredHookSlots.h"
#include "platform/HookSlots.h"
#include "platform/testing/QtOffscreen.h"

namespace {

namespace fs = std::filesystem;

std::string Lines(const std::vector<std::string>& list)
{
    std::string out;
    for (const std::string& s : list)
        out += "\n  " + s;
    return out;
}

class HookSlotsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        platform::testing::InstallQtOffscreen();
    }
};

TEST_F(HookSlotsTest, EveryTableListsEachOfItsMembersOnce)
{
    EXPECT_EQ(Lines(platform::MisregisteredHookTables()), "");
}

// A new XxxHooks() table that nobody registered would escape the start-up check.
TEST_F(HookSlotsTest, EveryHookTableOfTheSourceIsRegistered)
{
    std::set<std::string> registered;
    for (const platform::HookTable& t : platform::HookTables())
        registered.insert(t.name);
    const std::regex accessor(R"(^\s*[A-Za-z_:]+&\s*([A-Z][A-Za-z0-9]*Hooks)\(\);)");
    std::vector<std::string> missing;
    int tables = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SourceRoot() / "patrona")) {
        const fs::path& p = entry.path();
        if (p.extension() != ".h" || p.string().find("/tests/") != std::string::npos)
            continue;
        std::ifstream in(p);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, m, accessor)) {
                ++tables;
                if (!registered.count(m[1]))
                    missing.push_back(m[1].str() + " (" + p.filename().string() + ")");
            }
        }
    }
    EXPECT_GT(tables, 0) << "no hook table found under " << SourceRoot();
    EXPECT_EQ(Lines(missing), "") << "register these with VELMORA_HOOK_TABLE beside their accessor";
}

TEST_F(HookSlotsTest, TheProgramsStartUpFillsEverySlotNotWaitingForItsSubsystem)
{
    app = std::make_unique<CPatternApp>();
    app->ShowStartupWindows = false;
    ASSERT_TRUE(StartPatrona(*app, SamplePath(), "patrona"));
    main = app->MainWnd();

    const std::map<std::string, std::string>& waiting = UnwiredHookSlots();
    std::vector<std::string> empty, installed, gone;
    std::set<std::string> names;
    for (const platform::HookSlot& s : platform::AllHookSlots()) {
        names.insert(s.name);
        const bool listed = waiting.count(s.name) != 0;
        if (!s.installed && !listed)
            empty.push_back(s.name);
        if (s.installed && listed)
            installed.push_back(s.name + " (" + waiting.at(s.name) + ")");
    }
    for (const auto& [name, subsystem] : waiting)
        if (!names.count(name))
            gone.push_back(name + " (" + subsystem + ")");
    EXPECT_EQ(Lines(empty), "") << "empty after start-up: install them, or list them with their subsystem";
    EXPECT_EQ(Lines(installed), "") << "installed now: take them off the list";
    EXPECT_EQ(Lines(gone), "") << "no such slot any more: take them off the list";

    // The run's own end of the event loop is no business of the test's.
    MainWindowDestroyed() = nullptr;
    main->DestroyWindow();
}

}  // namespace
