#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/QuorraSettings.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"

namespace {

constexpr const char* Section = "Quorra";

class QuorraSettings : public PatronaTest {
protected:
    // The stored text as the file holds it (null: no key).
    static void Store(const char* key, const char* text)
    {
        if (text)
            platform::WriteProfileString(QuorraIni, Section, key, text);
        else
            platform::DeleteProfileKey(QuorraIni, Section, key);
    }
    static std::string Stored(const char* key)
    {
        return platform::GetProfileString(QuorraIni, Section, key, "?");
    }
};

TEST_F(QuorraSettings, LengthsReadInTheWorkingUnit)
{
    struct Case {
        int linear;
        const char* stored;
        double read;
    };
    const double fallback = 7.0;
    const Case cases[] = {
        {1, "12.5 CM", 125.0},  {1, "125.0000 MM", 125.0},
        {1, "1 INCH", 25.4},    {1, "12 mm", 0.0},  // no unit word: centimetres, and the letters are refused
        {2, "3,5", 3.5},        {3, "1.1/2 INCH", 1.5},
        {2, "1/4 INCH", 0.635}, {2, "  4 \t CM", 4.0},
        {2, "CM", 0.0},     // nothing before the word: refused, not the fallback
        {2, "5 CMM", 0.0},  // MM is looked for first
        {1, "", fallback},  // empty is missing, and the fallback is not converted
        {3, nullptr, fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stored ? c.stored : "(missing)") << " unit " << c.linear);
        LengthUnits().linear = c.linear;
        Store("Length", c.stored);
        EXPECT_NEAR(ReadQuorraLength(Section, "Length", fallback), c.read, 1e-9);
    }
}

TEST_F(QuorraSettings, LengthsWrittenInEachKindReadBack)
{
    struct Case {
        int linear, kind;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2, 2, 12.5, "12.5000 CM"},  {2, 1, 12.5, "125.0000 MM"}, {2, 3, 12.5, "4.9213 INCH"},
        {1, 2, 125.0, "12.5000 CM"}, {3, 1, 2.0, "50.8000 MM"},   {3, 3, 2.0, "2.0000 INCH"},
        {2, 7, 1.25, "1.2500 CM"},  // an unknown kind writes centimetres
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LengthUnits().linear = c.linear;
        WriteQuorraLength(Section, "Length", c.value, c.kind);
        EXPECT_EQ(Stored("Length"), c.text);
        EXPECT_NEAR(ReadQuorraLength(Section, "Length", -1.0), c.value, 1e-4 * 10.0);
    }
    struct Unit {
        int linear;
        double perCm;
    };
    for (Unit u : {Unit{1, 10.0}, Unit{2, 1.0}, Unit{3, 0.39370078740157477}, Unit{0, 1.0}}) {
        LengthUnits().linear = u.linear;
        EXPECT_DOUBLE_EQ(GetUnitsPerCentimetre(), u.perCm) << u.linear;
    }
}

TEST_F(QuorraSettings, ColoursOfThreeOrFourNumbers)
{
    struct Case {
        const char* stored;
        int result;
        uint32_t colour;
        unsigned fourth;
    };
    constexpr uint32_t keep = 0xABCDEFu;
    constexpr unsigned keepFourth = 99;
    const Case cases[] = {
        {"255 128 0 3", 1, 0x0080FFu, 3},
        {"1 2 3", 1, 0x030201u, 0},
        {"256 511 300 1", 1, 0x2CFF00u, 1},  // low 8 bits of each
        {"1 2", 0, keep, 0},                 // refused, but the fourth is cleared
        {"", 0, keep, keepFourth},           // empty is missing
        {nullptr, 0, keep, keepFourth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        Store("Colour", c.stored);
        uint32_t colour = keep;
        unsigned fourth = keepFourth;
        EXPECT_EQ(ReadQuorraColour(Section, "Colour", colour, fourth), c.result);
        EXPECT_EQ(colour, c.colour);
        EXPECT_EQ(fourth, c.fourth);
    }
    // Only the three colour bytes are written, with the fourth value.
    WriteQuorraColour(Section, "Colour", 0xFF1E140Au, 2);
    EXPECT_EQ(Stored("Colour"), "10 20 30 2");
}

TEST_F(QuorraSettings, StringsAndLists)
{
    EXPECT_EQ(ReadQuorraString(Section, "Name", nullptr), "");
    EXPECT_EQ(ReadQuorraString(Section, "Name", "USA"), "USA");
    EXPECT_EQ(WriteQuorraString(Section, "Name", std::string(300, 'x')), 1);
    // Long values come back whole.
    EXPECT_EQ(ReadQuorraString(Section, "Name", nullptr), std::string(300, 'x'));
    EXPECT_EQ(WriteQuorraString(Section, "Name", nullptr), 1);
    EXPECT_EQ(ReadQuorraString(Section, "Name", "gone"), "gone");

    std::vector<std::string> items{"Z"};
    SplitQuorraList("A, B,,C", items);
    EXPECT_EQ(items, (std::vector<std::string>{"Z", "A", "B", "C"}));
    items.clear();
    SplitQuorraList("\tA\n\n B ,", items);
    EXPECT_EQ(items, (std::vector<std::string>{"A", "B"}));
    SplitQuorraList(" , ", items);
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(JoinQuorraList({"A", "B", "C"}), "A, B, C");
    EXPECT_EQ(JoinQuorraList({}), "");
}

TEST_F(QuorraSettings, NamesWithBlanksCommasAndQuotesComeBackWhole)
{
    const std::vector<std::vector<std::string>> lists = {
        {"Chest girth", "Waist"}, {"a,b", "c d", "e\tf"}, {"say \"hi\"", "\""},
        {"\"quoted\""},           {"one name only"},      {"", "X"},
    };
    for (const std::vector<std::string>& names : lists) {
        WriteQuorraString(Section, "List", JoinQuorraList(names));
        std::vector<std::string> back;
        SplitQuorraList(ReadQuorraString(Section, "List", ""), back);
        std::vector<std::string> expected;
        for (const std::string& n : names)
            if (!n.empty())
                expected.push_back(n);
        EXPECT_EQ(back, expected) << JoinQuorraList(names);
    }
    // Names without separators are written as before.
    EXPECT_EQ(JoinQuorraList({"USA", "UK"}), "USA, UK");
    EXPECT_EQ(JoinQuorraList({"Chest girth", "Hip"}), "\"Chest girth\", Hip");
}

TEST_F(QuorraSettings, KeyNamesNeverCollide)
{
    const char* names[] = {"A", "A B", "B", "B C", "A=B", "\"A\"", "50%", "A%3DB", ""};
    std::vector<std::string> keys;
    for (const char* a : names)
        for (const char* b : names)
            keys.push_back(QuorraKeyName(a) + " " + QuorraKeyName(b));
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            EXPECT_NE(keys[i], keys[j]);
    // Plain names keep the keys that earlier files hold.
    EXPECT_EQ(QuorraKeyName("USA"), "USA");
    EXPECT_EQ(QuorraKeyName("50%"), "50%");
    EXPECT_EQ(QuorraKeyName("A=B").find('='), std::string::npos);
}

}  // namespace
