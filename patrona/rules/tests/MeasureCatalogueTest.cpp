// The measure catalogue as Quorra.ini holds it: groups, their measures, descriptions,
// pictures behind the picture folder, and the group the rule dialog showed last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/QuorraSettings.h"
#include "patrona/rules/MeasureCatalogue.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"

namespace {

// The tests work on one Quorra.ini in two ways: raw keys written with Put and read by the getters,
// and values written by the setters and read back. The raw keys pin down the file format, the
// round trips the names and units.
class MeasureCatalogue : public PatronaTest {
protected:
    // Writes a key of the Quorra section directly, past the setters, so the test decides the exact
    // text the getters have to parse.
    static void Put(const std::string& key, const std::string& value)
    {
        platform::WriteProfileString(QuorraIni, "Quorra", key, value);
    }
};

TEST_F(MeasureCatalogue, ListsAreSplitAtCommasBlanksAndLineEnds)
{
    EXPECT_TRUE(GetMeasureGroups().empty()) << "no catalogue, no groups";
    // Separators in a row make no empty names: the comma with two blanks after it parts Girths
    // from Lengths just as the single tab parts Lengths from Widths.
    Put("Groups", "Girths,  Lengths\tWidths");
    Put("Measures of Lengths", "back,arm , leg");
    EXPECT_EQ(GetMeasureGroups(), (std::vector<std::string>{"Girths", "Lengths", "Widths"}));
    EXPECT_EQ(GetGroupMeasures("Lengths"), (std::vector<std::string>{"back", "arm", "leg"}));
    // Widths is a listed group but has no "Measures of Widths" key; that gives an empty list, not
    // an error.
    EXPECT_TRUE(GetGroupMeasures("Widths").empty());
}

TEST_F(MeasureCatalogue, DescriptionsPicturesAndTheLastGroup)
{
    Put("Comment of arm", "Arm length");
    EXPECT_EQ(GetMeasureComment("arm"), "Arm length");
    EXPECT_EQ(GetMeasureComment("leg"), "");

    const struct {
        const char* folder;
        const char* picture;
        const char* path;
    } cases[] = {
        {"", "arm.bmp", "arm.bmp"},
        {"C:\\Quorra\\Pictures", "arm.bmp", "C:\\Quorra\\Pictures\\arm.bmp"},
        {"C:\\Quorra\\Pictures", "", ""},  // no picture: no path, folder or not
    };
    // Both keys are overwritten in each round. A folder and a picture are joined with one
    // backslash; without a folder the picture name stands alone, as in the first case.
    for (const auto& c : cases) {
        Put("Bitmap Dir", c.folder);
        Put("bitmap of arm", c.picture);
        EXPECT_EQ(GetMeasurePicturePath("arm"), c.path) << c.folder << " " << c.picture;
    }

    EXPECT_EQ(GetSelectedMeasureGroup(), "");
    SetSelectedMeasureGroup("Lengths");
    EXPECT_EQ(GetSelectedMeasureGroup(), "Lengths");
    // The raw key is read as well, to show that the selected group is written to the file and not
    // just remembered.
    EXPECT_EQ(platform::GetProfileString(QuorraIni, "Quorra", "Group"), "Lengths");
}

TEST_F(MeasureCatalogue, WithoutAFileTheDefaults)
{
    EXPECT_EQ(QuorraCountry(), "USA");
    EXPECT_EQ(QuorraSize(), "12");
    EXPECT_EQ(QuorraGroup(), "");
    // The list goes from one getter to the next without being cleared and must come out with no
    // entry.
    std::vector<std::string> names;
    GetQuorraCountries(names);
    GetQuorraSizes("USA", names);
    GetQuorraGroups(names);
    GetQuorraGroupMeasures("Girths", names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(GetQuorraMeasure("USA", "12", "Chest"), "");
}

TEST_F(MeasureCatalogue, StoredLengthsInEveryUnitWord)
{
    // Each text is a number and an optional unit word, and comes back in centimetres without
    // trailing zeros: 1 1/2 INCH is 1.5 * 2.54 = 3.81, 250 MM is 25. No unit word means
    // centimetres, and a comma serves as decimal point. A negative length or a text that is no
    // number reads as "", the same as an unset measure.
    const struct {
        const char* stored;
        const char* shown;  // cm, two decimals
    } cases[] = {
        {"1 1/2 INCH", "3.81"}, {"250 MM", "25"}, {"25", "25"}, {"92.5000 CM", "92.5"},
        {"12,5 CM", "12.5"},    {"-1 CM", ""},    {"", ""},     {"wide", ""},
    };
    for (const auto& c : cases) {
        Put("Measure of USA 12 Chest", c.stored);
        EXPECT_EQ(GetQuorraMeasure("USA", "12", "Chest"), c.shown) << c.stored;
    }
}

TEST_F(MeasureCatalogue, LengthsTypedInTheCurrentUnitAreStoredInCentimetres)
{
    // Linear unit 3 is inches here, so a typed 10 is stored as 10 * 2.54 = 25.4000 CM. The file
    // always holds the unit word with the number, which keeps the stored length valid when the
    // working unit changes.
    LengthUnits().linear = 3;
    EXPECT_EQ(SetQuorraMeasure("USA", "12", "Chest", "10"), 1);
    EXPECT_EQ(platform::GetProfileString(QuorraIni, "Quorra", "Measure of USA 12 Chest"), "25.4000 CM");
    // With unit 1, millimetres, the same stored 25.4 cm is shown as 254.
    LengthUnits().linear = 1;
    EXPECT_EQ(GetQuorraMeasure("USA", "12", "Chest"), FormatLength(25.4));
    EXPECT_EQ(GetQuorraMeasure("USA", "12", "Chest"), "254");
    // A text that is no length changes nothing; an empty one unsets the measure.
    EXPECT_EQ(SetQuorraMeasure("USA", "12", "Chest", "wide"), 0);
    EXPECT_EQ(GetQuorraMeasure("USA", "12", "Chest"), "254");
    // A text of blanks counts as empty. Removing the measure is a change, so the result is 1,
    // while the refused "wide" gave 0.
    EXPECT_EQ(SetQuorraMeasure("USA", "12", "Chest", " "), 1);
    EXPECT_EQ(GetQuorraMeasure("USA", "12", "Chest"), "");
}

TEST_F(MeasureCatalogue, NamesWithBlanksKeepTheirOwnValues)
{
    // Before, country "A B" size "C" and country "A" size "B C" shared one key.
    SetQuorraMeasure("A B", "C", "Chest girth", "90");
    SetQuorraMeasure("A", "B C", "Chest girth", "80");
    // Joined with plain blanks, all three calls would give the name "A B C Chest girth", and the
    // last value would replace the other two.
    SetQuorraMeasure("A", "B", "C Chest girth", "70");
    EXPECT_EQ(GetQuorraMeasure("A B", "C", "Chest girth"), "90");
    EXPECT_EQ(GetQuorraMeasure("A", "B C", "Chest girth"), "80");
    EXPECT_EQ(GetQuorraMeasure("A", "B", "C Chest girth"), "70");

    // Lists written by the setters keep names with blanks whole, although a hand-written list is
    // split at blanks. Both families of getters, GetMeasureGroups and QuorraGroupName alike, must
    // read them back the same way.
    SetQuorraGroupMeasures("Upper body", {"Chest girth", "Neck", "Arm length"});
    SetQuorraGroups({"Upper body", "Legs"});
    EXPECT_EQ(GetMeasureGroups(), (std::vector<std::string>{"Upper body", "Legs"}));
    EXPECT_EQ(GetGroupMeasures("Upper body"),
              (std::vector<std::string>{"Chest girth", "Neck", "Arm length"}));
    // The index counts from 0, and the name has to match in case too: "arm length" is not found
    // and gives -1.
    EXPECT_EQ(QuorraGroupMeasureIndex("Upper body", "Arm length"), 2);
    EXPECT_EQ(QuorraGroupMeasureIndex("Upper body", "arm length"), -1);
    EXPECT_EQ(QuorraGroupCount(), 2);
    EXPECT_EQ(QuorraGroupName(0), "Upper body");
    // Index 2 is one past the last of two groups; out-of-range indexes give an empty name, as -1
    // does for a measure below.
    EXPECT_EQ(QuorraGroupName(2), "");
    EXPECT_EQ(QuorraGroupMeasureCount("Upper body"), 3);
    EXPECT_EQ(QuorraGroupMeasureName("Upper body", 0), "Chest girth");
    EXPECT_EQ(QuorraGroupMeasureName("Upper body", -1), "");
    SetQuorraComment("Chest girth", "Round the chest");
    EXPECT_EQ(GetQuorraComment("Chest girth"), "Round the chest");
    // "Chest" is only the beginning of a stored name; a lookup needs the whole name.
    EXPECT_EQ(GetQuorraComment("Chest"), "");

    // A list longer than one old buffer comes back whole.
    std::vector<std::string> countries;
    // Sixty names of 9 or 10 characters make 590 characters before any separators are counted.
    for (int i = 0; i < 60; ++i)
        countries.push_back("Country " + std::to_string(i));
    SetQuorraCountries(countries);
    std::vector<std::string> back;
    GetQuorraCountries(back);
    EXPECT_EQ(back, countries);
}

TEST_F(MeasureCatalogue, FilesWrittenBeforeReadAsThen)
{
    // Plain lists with commas, with or without a blank after them, still have to be read, next to
    // the form the setters write.
    Put("Countries", "USA, UK,EU");
    Put("Sizes of USA", "10, 12, 14");
    Put("Measure of USA 12 Chest", "92.5000 CM");
    Put("Comment of Chest", "Round the chest");
    std::vector<std::string> names;
    GetQuorraCountries(names);
    EXPECT_EQ(names, (std::vector<std::string>{"USA", "UK", "EU"}));
    // The list is used again, so it is emptied here and the next check sees the sizes alone.
    names.clear();
    GetQuorraSizes("USA", names);
    EXPECT_EQ(names, (std::vector<std::string>{"10", "12", "14"}));
    EXPECT_EQ(GetQuorraMeasure("USA", "12", "Chest"), "92.5");
    EXPECT_EQ(GetQuorraComment("Chest"), "Round the chest");
}

}  // namespace
