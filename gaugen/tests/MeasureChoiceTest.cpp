// What the caller gets back when the user confirms a choice: the ids, names and value
// written through its places, nothing written at all when the database fails, the size of
// the chosen format when formats share a size name, and the lists' preselection.
#include "gaugen/db/MeasureChoice.h"
#include "gaugen/testing/GaugenTest.h"
#include "gaugen/testing/ServerHands.h"

namespace gaugen {
namespace {

using platform::db::Statement;
using testing::Caller;
using testing::GaugenTest;

TEST_F(GaugenTest, TheChoiceReachesTheCallersPlaces)
{
    auto db = OpenSample();
    struct Case {
        const char* what;
        DialogChoice choice;
        double value;
        const char* name;
        std::int32_t country, pattern, size, measure, sizeType;
    };
    const Case cases[] = {
        {"a cell of the crosstab", {1, 1, 1, true, "40", "Bust"}, 92.0, "Bust", 1, 1, 3, 1, 1},
        {"another format", {2, 2, 2, true, "M", "Bust"}, 89.5, "Bust", 2, 2, 7, 1, 2},
        // The cursor in the names' column: the measure without a size, the value left.
        {"the names' column", {1, 1, 1, true, "MeasureName", "Waist"}, 123.0, "Waist", 1, 1, -1, 2, 1},
        // A list, not a crosstab, under the cursor: neither size nor measure.
        {"a list", {1, 1, 1, false, "CountryName", "Bust"}, 123.0, "entry name", 1, 1, -1, -1, 1},
        // A selection missing: its id keeps the entry value, so no value is known.
        {"no pattern type", {1, std::nullopt, 1, true, "40", "Bust"}, 123.0, "Bust", 1, -1, 3, 1, 1},
        // A pair without the value.
        {"no such value", {9, 1, 1, true, "40", "Bust"}, -1.0, "Bust", 9, 1, 3, 1, 1},
    };
    for (const Case& c : cases) {
        Caller caller;
        ASSERT_TRUE(WriteChoice(*db, c.choice, caller.Places())) << c.what;
        EXPECT_EQ(caller.value, c.value) << c.what;
        EXPECT_EQ(caller.name, c.name) << c.what;
        EXPECT_EQ(caller.country, c.country) << c.what;
        EXPECT_EQ(caller.pattern, c.pattern) << c.what;
        EXPECT_EQ(caller.size, c.size) << c.what;
        EXPECT_EQ(caller.measure, c.measure) << c.what;
        EXPECT_EQ(caller.sizeType, c.sizeType) << c.what;
        EXPECT_EQ(caller.units, 1) << c.what;
    }
    Caller caller;
    ASSERT_TRUE(WriteChoice(*db, {1, 1, 1, true, "42", "Hip"}, caller.Places()));
    EXPECT_EQ(caller.description, "Girth over the fullest part of the seat");
    EXPECT_TRUE(errors.empty());
}

TEST_F(GaugenTest, AFailedLookupWritesNothingThroughTheCallersPlaces)
{
    auto db = OpenSample();
    // The values' table gone under the open connection: the last lookup of the choice fails.
    {
        auto look = Look();
        ASSERT_TRUE(look->RunScript("DROP TABLE MeasureValues;"));
    }
    Caller caller;
    EXPECT_FALSE(WriteChoice(*db, {1, 1, 1, true, "40", "Bust"}, caller.Places()));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].description.find("MeasureValues"), std::string::npos) << errors[0].description;
    caller.ExpectUntouched();
}

TEST_F(GaugenTest, TheSizeOfTheChosenFormatWhenFormatsShareAName)
{
    MakeDatabase();
    {
        auto look = Look();
        ASSERT_TRUE(
            look->RunScript("INSERT INTO SizeTypes (SizeTypeId, SizeTypeName) VALUES (3, '38,40,42');"
                            "INSERT INTO Sizes (SizeId, SizeName, DbId) VALUES (9, '38', 3), (10, '40', 3);"
                            "INSERT INTO MeasureValues VALUES (1, 1, 10, 1, 95.0);"));
    }
    auto db = Open(DbPath());
    EXPECT_EQ(SizeIdOfFormat(*db, "40", 1), 3);
    EXPECT_EQ(SizeIdOfFormat(*db, "40", 3), 10);
    EXPECT_EQ(SizeIdOfFormat(*db, "40", std::nullopt), 3);
    EXPECT_EQ(SizeIdOfFormat(*db, "46", 1), -1);
    Caller caller;
    ASSERT_TRUE(WriteChoice(*db, {1, 1, 3, true, "40", "Bust"}, caller.Places()));
    EXPECT_EQ(caller.size, 10);
    EXPECT_EQ(caller.value, 95.0);
}

TEST(GaugenChoice, PreselectionTakesTheFirstItemStartingWithTheName)
{
    const std::vector<std::string> formats = {"36,38,40,42,44,46", "36,38,40,42,44", "S,M,L"};
    struct Case {
        const char* name;
        int item;
    };
    const Case cases[] = {{"36,38,40,42,44", 0},       {"s,m,l", 2}, {"S", 2}, {"", -1}, {"XL", -1},
                          {"36,38,40,42,44,46,48", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FindItemStartingWith(formats, c.name), c.item) << c.name;
}

TEST(GaugenChoice, UnitCodesOfGaugenAndOfTheSuite)
{
    // Gaugen: 0 mm, 1 cm, 2 inch, 3 foot, 4 yard, 5 metre. The suite's unit texts and
    // dialogs: 1 mm, 2 cm, 3 inch, 4 foot, 5 yard, 6 metre.
    struct Case {
        int gaugen;
        int suite;
        double factor;
    };
    const Case cases[] = {{0, 1, 0.1},   {1, 2, 1.0},   {2, 3, 2.54}, {3, 4, 30.48},
                          {4, 5, 91.44}, {5, 6, 100.0}, {6, 2, 1.0},  {-1, 2, 1.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SuiteUnitCode(c.gaugen), c.suite) << c.gaugen;
        EXPECT_EQ(UnitFactor(c.gaugen), c.factor) << c.gaugen;
    }
}

}  // namespace
}  // namespace gaugen
