/*
 * Checks how layer names become layer codes. A name that starts with a number uses that number;
 * other names are numbered from 100 upwards in the settings file, and a name with a cut word gets
 * the complement of its number. The "Layers" section maps numbers to names, and LastLayerNum in
 * the context's own section holds the last number given. The tests follow a name through one run,
 * into a later import with a fresh context, and across several processes that write the same file.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "import/formats/DxfLayers.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"

namespace {

class DxfLayers : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"import-layers"};
    ImportContext ctx;
    ImportStore store;
    void SetUp() override
    {
        ctx.store = &store;
        ctx.layerSection = "Patrona";
    }
    std::string Ini() { return env.Path("velmora.ini"); }
    // A number without an entry reads as an empty string, which the test with several processes
    // relies on to notice gaps.
    std::string Entry(int i) { return platform::GetProfileString(Ini(), "Layers", std::to_string(i), ""); }
    int Last() { return platform::GetProfileInt(Ini(), "Patrona", "LastLayerNum", 0); }
};

TEST_F(DxfLayers, NamesAndNumbers)
{
    // The order of the rows matters, since all run on one context and each new name takes the next
    // number. "Front" takes 100, "back" 101 and "cut outer" 102, which is returned as ~102, that
    // is -103. Signs are dropped from numbers, and an empty name gives -1.
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"", -1},
        {"7", 7},
        {"-7", 7},
        {"12abc", 12},
        {"+3", 3},
        {"Front", 100},
        {"FRONT", 100},
        {"back", 101},
        {"front", 100},
        {"cut outer", ~102},
        {"Piece CUT", ~103},
        {"Outercut", ~104},
        {"Cu", 105},
        {"Back", 101},
        {"CUTTER", ~106},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer_code_for_name(ctx, c.name), c.code) << c.name;
    EXPECT_EQ(Last(), 106);
    EXPECT_EQ(Entry(100), "Front");
    // The table holds the plain number; only the returned code is complemented.
    EXPECT_EQ(Entry(102), "cut outer");
    // A later import finds the names in the table, whatever their case.
    ImportContext later;
    ImportStore laterStore;
    later.store = &laterStore;
    later.layerSection = "Patrona";
    EXPECT_EQ(layer_code_for_name(later, "BACK"), 101);
    EXPECT_EQ(layer_code_for_name(later, "Piece cut"), ~103);
    // Still 106, so both names were found and not numbered anew.
    EXPECT_EQ(Last(), 106);
}

TEST_F(DxfLayers, CutWords)
{
    // The word has to touch the start or the end of a word: "cutline" and "xcut" count, while
    // "uncuttable" has it in the middle and does not.
    const std::pair<const char*, bool> cases[] = {
        {"CUT", true},         {"cutline", true}, {"my cut", true}, {"ab cut x", true}, {"xcut", true},
        {"uncuttable", false}, {"cu t", false},   {"", false},      {"CU", false},      {"a CUT b", true},
    };
    for (const auto& [text, cut] : cases)
        EXPECT_EQ(has_cut_word(text), cut) << text;
    EXPECT_TRUE(starts_with_cut("Cutting"));
    EXPECT_FALSE(starts_with_cut("cu"));
}

TEST_F(DxfLayers, NumbersGoOnPastTheOldLimitOfSixteenBits)
{
    // 40001 does not fit a signed 16-bit number; it would wrap to -25535, and a negative code
    // stands for a cut layer.
    platform::WriteProfileInt(Ini(), "Patrona", "LastLayerNum", 40000);
    EXPECT_EQ(layer_code_for_name(ctx, "Sleeve"), 40001);
    EXPECT_EQ(layer_code_for_name(ctx, "Collar"), 40002);
    EXPECT_EQ(layer_code_for_name(ctx, "Sleeve"), 40001);
    EXPECT_EQ(Last(), 40002);
    EXPECT_EQ(Entry(40001), "Sleeve");
}

TEST_F(DxfLayers, LongNamesAndNumbersOtherProgramsGaveKeepTheirNumbers)
{
    // The utility library numbers its text layers in the same section: its names stay.
    platform::WriteProfileString(Ini(), "Layers", "100", "Text layer");
    const std::string longName(40, 'L');
    // LastLayerNum has not been written here, so counting on from it alone would hand out 100 and
    // overwrite the foreign entry. The taken number has to be noticed in the table itself.
    EXPECT_EQ(layer_code_for_name(ctx, longName), 101);
    EXPECT_EQ(Entry(100), "Text layer");
    ImportContext later;
    ImportStore laterStore;
    later.store = &laterStore;
    later.layerSection = "Patrona";
    // The table keeps 31 characters of a name; the same name finds them again.
    EXPECT_EQ(layer_code_for_name(later, longName), 101);
    EXPECT_EQ(Last(), 101);
}

TEST_F(DxfLayers, NamesNumberedInARunAreNotLookedUpAgain)
{
    EXPECT_EQ(layer_code_for_name(ctx, "Front"), 100);
    EXPECT_EQ(layer_code_for_name(ctx, "Back"), 101);
    // With the file gone, a lookup that went back to it would have to number the names again and
    // write a new file. The right codes and the file's absence at the end show that the names came
    // from memory, whatever their case.
    std::remove(Ini().c_str());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layer_code_for_name(ctx, "front"), 100);
        EXPECT_EQ(layer_code_for_name(ctx, "BACK"), 101);
    }
    EXPECT_FALSE(std::ifstream(Ini()).good());
}

TEST_F(DxfLayers, TwoProgramsNumberingAtOnceNeverShareANumber)
{
    constexpr int Programs = 3, Names = 25;
    pid_t children[Programs];
    for (int p = 0; p < Programs; ++p) {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        // The child leaves through _exit, so it neither returns into the test runner nor runs
        // destructors on its copy of the fixture, such as that of env.
        if (children[p] == 0) {
            int bad = 0;
            for (int i = 0; i < Names; ++i) {
                // A new context for each name remembers nothing, so every name has to go through
                // the shared file, where the programs compete.
                ImportContext c;
                ImportStore s;
                c.store = &s;
                c.layerSection = "Patrona";
                const std::string name = "P" + std::to_string(p) + "-" + std::to_string(i);
                bad += layer_code_for_name(c, name) < 100;
            }
            ::_exit(bad ? 1 : 0);
        }
    }
    // All children must have ended before the file is read, or the checks would see a half-filled
    // table.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 75 names from 100 on end at 174. Two programs that took the same number would leave a lower
    // last number or overwrite an entry.
    EXPECT_EQ(Last(), 100 + Programs * Names - 1);
    std::set<std::string> names;
    for (int i = 100; i < 100 + Programs * Names; ++i)
        names.insert(Entry(i));
    EXPECT_EQ(names.size(), static_cast<size_t>(Programs * Names));
    // Needed beside the size: with one entry missing, 74 names and the empty string would still
    // make 75 different strings.
    EXPECT_EQ(names.count(""), 0u);
}

}  // namespace
