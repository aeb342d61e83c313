// Size-name lists: the text form of a list, the sets in Sulmar.ini and the set in use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/grading/SizeNameLists.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"

namespace {

using Names = std::vector<std::string>;

struct SplitCase {
    const char* text;
    int ok;
    Names names;
};

TEST(SizeNameListText, SplitReadsRunsBeforeSeparators)
{
    const std::string name127(127, 'a');
    const std::string name128(128, 'b');
    const SplitCase cases[] = {
        {"S;M;L;", 1, {"S", "M", "L"}},
        {"36;;S;", 1, {"36"}},  // an empty run ends the list
        {";S;", 1, {}},         // so does a separator at the start
        {"S;M", 1, {"S"}},      // a last run without separator is no name
        {"", 1, {}},
        {"38 ;m;", 1, {"38 ", "m"}},  // names keep their blanks and case
    };
    for (const SplitCase& c : cases) {
        Names list{"stale"};
        EXPECT_EQ(SplitNameList(c.text, static_cast<int>(std::string(c.text).size()), list, ';'), c.ok)
            << c.text;
        EXPECT_EQ(list, c.names) << c.text;
    }
    Names list;
    EXPECT_EQ(SplitNameList(name127 + ";", 200, list, ';'), 1);
    EXPECT_EQ(list, Names{name127});
    EXPECT_EQ(SplitNameList("S;" + name128 + ";", 200, list, ';'), 0);
}

TEST(SizeNameListText, JoinFailsWhenTheTextWouldNotFit)
{
    std::string text;
    EXPECT_EQ(JoinNameList(text, 1024, {"S", "M", "L"}, ';'), 1);
    EXPECT_EQ(text, "S;M;L;");
    // 1022 characters and the separator fill 1023 places, the terminator the last.
    EXPECT_EQ(JoinNameList(text, 1024, {std::string(1022, 'x')}, ';'), 1);
    EXPECT_EQ(JoinNameList(text, 1024, {std::string(1023, 'x')}, ';'), 0);
    EXPECT_EQ(JoinNameList(text, 8, {"ab", "cd", "ef"}, ';'), 0);
}

class SizeNameListsTest : public PatronaTest {
protected:
    static Names ListOf(const CSizeNameLists& lists, int i) { return lists.GetList(i); }
    void WriteSulmar(const std::string& text) { env.Write(SulmarIniFile, text); }
};

TEST_F(SizeNameListsTest, LoadReadsTheSetsOfSulmarIni)
{
    const std::string long128(128, 'n');
    WriteSulmar("[Shop]\nNum=3\nSizesNames_0=36;S;\nSizesNames_1=38;;M;\nSizesNames_2=40\n"
                "[Broken]\nNum=3\nSizesNames_0=36;S;\nSizesNames_1=38;" +
                long128 +
                ";\nSizesNames_2=40;L;\n"
                "[Short]\nNum=2\nSizesNames_0=1;2;\n");
    CSizeNameLists lists;
    lists.Load("shop");  // sections match without regard to case
    ASSERT_EQ(lists.GetCount(), 3);
    EXPECT_EQ(ListOf(lists, 0), (Names{"36", "S"}));
    EXPECT_EQ(ListOf(lists, 1), (Names{"38"}));
    EXPECT_EQ(ListOf(lists, 2), (Names{"40"}));  // the missing ";" is added on reading
    EXPECT_TRUE(lists.AreEquivalent("36", "S"));
    EXPECT_FALSE(lists.AreEquivalent("36", "s"));
    EXPECT_FALSE(lists.AreEquivalent("36", "38"));

    lists.Load("Broken");  // the 128-character name ends the set at its list
    ASSERT_EQ(lists.GetCount(), 1);
    EXPECT_EQ(ListOf(lists, 0), (Names{"36", "S"}));

    lists.Load("Short");  // a key beyond the written ones gives an empty list
    ASSERT_EQ(lists.GetCount(), 2);
    EXPECT_TRUE(ListOf(lists, 1).empty());

    lists.Load("Missing");
    EXPECT_EQ(lists.GetCount(), 0);
    EXPECT_EQ(lists.GetLongestList(), 0);
}

TEST_F(SizeNameListsTest, ALongListReadsItsFirst1024Characters)
{
    // Names of 9 characters and ';': the 103rd name starts at 1020 and is cut off.
    std::string text;
    Names names;
    for (int i = 0; i < 110; ++i) {
        names.push_back("size" + std::to_string(10000 + i));
        text += names.back() + ";";
    }
    WriteSulmar("[Long]\nNum=2\nSizesNames_0=" + text + "\nSizesNames_1=A;B;\n");
    CSizeNameLists lists;
    lists.Load("Long");
    ASSERT_EQ(lists.GetCount(), 2);
    EXPECT_EQ(ListOf(lists, 0), Names(names.begin(), names.begin() + 102));
    EXPECT_EQ(ListOf(lists, 1), (Names{"A", "B"}));
}

TEST_F(SizeNameListsTest, SaveWritesTheListsAndStopsAtOneThatDoesNotFit)
{
    CSizeNameLists lists;
    ASSERT_EQ(lists.AddName("36", 0), 1);
    ASSERT_EQ(lists.AddName("S", 0), 1);
    ASSERT_EQ(lists.AddName("38", 1), 1);
    ASSERT_EQ(lists.AddName("M", 1), 1);
    ASSERT_TRUE(lists.Save("Shop"));
    CSizeNameLists back;
    back.Load("Shop");
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(ListOf(back, 0), (Names{"36", "S"}));
    EXPECT_EQ(ListOf(back, 1), (Names{"38", "M"}));

    Names tooLong;
    for (int i = 0; i < 120; ++i)
        tooLong.push_back("size" + std::to_string(10000 + i));
    CSizeNameLists big;
    big.AddList({"XS"});
    big.AddList(tooLong);
    big.AddList({"XL"});
    ASSERT_TRUE(big.Save("Big"));
    EXPECT_EQ(platform::GetProfileInt(SulmarIniFile, "Big", "Num", -1), 3);
    EXPECT_EQ(platform::GetProfileString(SulmarIniFile, "Big", "SizesNames_0"), "XS;");
    EXPECT_EQ(platform::GetProfileString(SulmarIniFile, "Big", "SizesNames_1", "none"), "none");
    EXPECT_EQ(platform::GetProfileString(SulmarIniFile, "Big", "SizesNames_2", "none"), "none");

    // A set without lists is stored by deleting its section.
    CSizeNameLists().Save("Shop");
    EXPECT_EQ(platform::GetProfileSections(SulmarIniFile), Names{"Big"});
}

TEST_F(SizeNameListsTest, AddNameRefusesNamesHeldAndIndicesBeyondTheLists)
{
    CSizeNameLists lists;
    struct Case {
        const char* name;
        int index;
        int added;
    } const cases[] = {
        {"36", 1, 0},               // beyond the lists
        {"36", 0, 1},               // opens list 0
        {"S", 0, 1},  {"S", 1, 0},  // held by list 0
        {"s", 1, 1},                // names compare with case
        {"38", 3, 0}, {"38", 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lists.AddName(c.name, c.index), c.added) << c.name << " " << c.index;
    EXPECT_EQ(lists.GetCount(), 3);
    EXPECT_EQ(lists.FindList("S"), 0);
    EXPECT_EQ(lists.FindList("s"), 1);
    EXPECT_EQ(lists.FindList("40"), -1);
    EXPECT_EQ(lists.GetLongestList(), 2);
}

TEST_F(SizeNameListsTest, TheSetInUseFollowsTheProfile)
{
    WriteSulmar("[Letters]\nNum=1\nSizesNames_0=38;M;\n[Numbers]\nNum=1\nSizesNames_0=1;2;\n");
    EXPECT_EQ(GetCurrentSizeNameLists().GetCount(), 0);  // the profile names no set yet

    CSizeNameLists chosen;
    chosen.Load("Numbers");
    SetCurrentSizeNameLists(chosen, "Numbers");
    EXPECT_EQ(platform::GetProfileString(PatronaProfileFile, PreferenceSection, SizesNameListKey), "Numbers");
    EXPECT_EQ(GetCurrentSizeNameLists().FindList("2"), 0);

    platform::WriteProfileString(PatronaProfileFile, PreferenceSection, SizesNameListKey, "Letters");
    EXPECT_EQ(GetCurrentSizeNameLists().FindList("M"), -1);  // loaded once, kept
    ResetCurrentSizeNameLists();
    EXPECT_EQ(GetCurrentSizeNameLists().FindList("M"), 0);
}

}  // namespace
