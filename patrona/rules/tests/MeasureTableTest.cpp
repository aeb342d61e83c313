/*
 * Checks the table of measures that formulas take their values from: rows found by exact name,
 * with one text per column, where "-" stands for a value not yet known. The first tests build
 * tables by hand and go through adding, swapping, copying, resetting, removing and sorting. The
 * StandardMeasures tests add what lies outside the table: lengths read from Quorra.ini into one
 * column, and the working unit used when values are copied between tables.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/rules/MeasureTable.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"

TEST(MeasureTable, UnknownValuesAndColumnOperations)
{
    CMeasureTable t;
    EXPECT_EQ(AddMeasure(t, "waist", "70"), 1);
    // A name already in the table is refused with 0 and makes no second row; the row count of 4
    // further down depends on that.
    EXPECT_EQ(AddMeasure(t, "waist", "80"), 0);
    // The value given here goes into the columns of the new row, so hip starts out unknown in
    // column 0 as well as in column 2.
    EXPECT_EQ(AddMeasure(t, "hip", "-"), 1);
    EXPECT_EQ(FindMeasure(t, "Hip"), -1);
    // The column comes before the name. Only column 2 of hip becomes known; column 0 stays "-",
    // which the two counts below tell apart.
    EXPECT_EQ(SetMeasureValue(t, 2, "hip", "99"), 1);
    EXPECT_EQ(SetMeasureValue(t, 2, "none", "1"), 0);

    EXPECT_EQ(CountUnknownMeasures(t, 0), 1);
    EXPECT_EQ(CountUnknownMeasures(t, 2), 0);
    EXPECT_EQ(FormulaHasUnknown(t, 0, "waist/2+hip"), 1);
    // A name the table does not have is not an unknown value. Only a row that exists and holds "-"
    // in the asked column counts, as hip does in column 0.
    EXPECT_EQ(FormulaHasUnknown(t, 0, "waist/2+other"), 0);
    EXPECT_EQ(FormulaHasUnknown(t, 2, "hip"), 0);

    // The 99 goes from column 2 to column 0 and the "-" the other way.
    SwapMeasureColumns(t, 0, 2);
    EXPECT_EQ(t[1].GetValue(0), "99");
    EXPECT_EQ(t[1].GetValue(2), "-");
    SwapMeasureColumns(t, 0, MeasureColumnCount);  // out of range: nothing
    EXPECT_EQ(t[1].GetValue(0), "99");

    // Copying appends rows, even with names already there. With the table as its own source, 2
    // rows become exactly 4, so the copy must not run on into the rows it has just added.
    CopyMeasureTable(t, t);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[3].GetValue(2), "-");
    // Reset keeps the rows and sets their values to "0.0". That is a known value, so nothing
    // counts as unknown any more.
    ResetMeasureTable(t);
    EXPECT_EQ(CountUnknownMeasures(t, 2), 0);
    EXPECT_EQ(t[3].GetValue(MeasureColumnCount - 1), "0.0");
    // A column below the range reads as an empty text.
    EXPECT_EQ(t[0].GetValue(-1), "");

    // Five decimals at most, without trailing zeros: 1/3 gives 0.33333. A value that rounds to
    // zero loses its minus sign, and the zeros of 100 stay because they stand before the decimal
    // point.
    const struct {
        double cm;
        const char* text;
    } lengths[] = {{5, "5"},         {12.5, "12.5"},   {1.0 / 3, "0.33333"},
                   {-0.000001, "0"}, {-2.25, "-2.25"}, {100, "100"}};
    for (const auto& c : lengths)
        EXPECT_EQ(MeasureValueText(c.cm), c.text) << c.cm;
}

namespace {

class StandardMeasures : public PatronaTest {};

TEST_F(StandardMeasures, ComeFromQuorraIniInCentimetres)
{
    // The rows that expect "keep" have a stored text that gives no usable length: negative, empty,
    // no number, or no key at all. The value already in the table then stays.
    const struct {
        const char* name;
        const char* stored;
        const char* read;
    } cases[] = {
        {"w", "38.0000 CM", "38"}, {"hip", "250 MM", "25"},   {"arm", "1 1/2 INCH", "3.81"},
        {"plain", "25", "25"},     {"neg", "-1 CM", "keep"},  {"empty", "", "keep"},
        {"bad", "abc CM", "keep"}, {"none", nullptr, "keep"},
    };
    // These two keys stand in for the empty country and size passed to FillStandardMeasures, so it
    // looks for "Measure of DE 38 w" and the like.
    platform::WriteProfileString(QuorraIni, "Quorra", "Country", "DE");
    platform::WriteProfileString(QuorraIni, "Quorra", "Size", "38");
    CMeasureTable table;
    for (const auto& c : cases) {
        // A null writes no key, which is a different case from a key with an empty value.
        if (c.stored)
            platform::WriteProfileString(QuorraIni, "Quorra", std::string("Measure of DE 38 ") + c.name,
                                         c.stored);
        table.emplace_back(c.name, "keep");
    }
    // The last argument 1 replaces values that are already set; with 0, further down, only empty
    // ones are filled.
    FillStandardMeasures(table, 0, "", "", 1);
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].GetValue(0), cases[i].read) << cases[i].name;

    // Only empty values unless all; another country and size when given.
    platform::WriteProfileString(QuorraIni, "Quorra", "Measure of USA 12 w", "40 CM");
    table[0].SetValue(1, "");
    table[1].SetValue(1, "9");
    FillStandardMeasures(table, 1, "USA", "12", 0);
    EXPECT_EQ(table[0].GetValue(1), "40");
    EXPECT_EQ(table[1].GetValue(1), "9");
}

// The country and size fall back to built-in defaults here, no measure is found for them, and the
// old value must stay.
TEST_F(StandardMeasures, WithoutQuorraIniTheDefaultsFindNothing)
{
    CMeasureTable table;
    table.emplace_back("w", "0.0");
    FillStandardMeasures(table, 0, "", "", 1);
    EXPECT_EQ(table[0].GetValue(0), "0.0");
}

}  // namespace

TEST(MeasureTable, RecordLinesRemovalAndByteOrder)
{
    CMeasureTable t;
    AddMeasure(t, "Chest", "92.5");
    std::ostringstream line;
    t[0].Write(line);
    EXPECT_EQ(line.str(), "Chest, \"92.5\";\n");

    // With Chest there are now seven rows. One is named "-": the mark has a meaning as a value,
    // not as a name.
    for (const char* name : {"waist", "Hip", "\xC3\xA4rm", "-", "arm", "Back length"})
        AddMeasure(t, name, "-");
    // One known column is enough to keep a row. The other five new rows hold nothing but "-" and
    // are removed; Chest has 92.5 and stays.
    t[2].SetValue(0, "100");  // Hip stays
    EXPECT_EQ(RemoveUnsetMeasures(t), 5);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].GetName(), "Hip");
    CMeasureTable all;
    AddMeasure(all, "x", "-");
    EXPECT_EQ(RemoveUnsetMeasures(all), 1);
    EXPECT_TRUE(all.empty());

    // Byte-wise: upper case before lower case, bytes above 127 last.
    for (const char* name : {"waist", "\xC3\xA4rm", "arm", "Back length", "Back"})
        AddMeasure(t, name, "1");
    // Bytes have to be compared as unsigned: 0xC3 is 195 and sorts last, but as a signed char it
    // would be -61 and sort first. A name that begins another comes before it, as Back before Back
    // length.
    SortMeasuresByName(t);
    std::vector<std::string> names;
    for (const CMeasureRecord& r : t)
        names.push_back(r.GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Back length", "Chest", "Hip", "arm", "waist",
                                               "\xC3\xA4rm"}));
    EXPECT_TRUE(MeasureNameGreater("b", "a"));
    // Equal names are not greater; a sort needs that strict order.
    EXPECT_FALSE(MeasureNameGreater("a", "a"));
    EXPECT_TRUE(MeasureNameGreater("\xC3\xA4", "z"));
}

TEST_F(StandardMeasures, ValuesCopiedByNameInTheWorkingUnit)
{
    CMeasureTable source, target;
    AddMeasure(source, "Chest", "92.5");
    source[0].SetValue(1, "-");
    source[0].SetValue(2, "");
    source[0].SetValue(3, "wide");
    AddMeasure(source, "Other", "1");
    AddMeasure(target, "Chest", "0.0");
    AddMeasure(target, "Waist", "7");
    // The source holds centimetres and the target receives the working unit, here millimetres:
    // 92.5 becomes 925.
    LengthUnits().linear = 1;
    CopyMeasureValuesByName(target, source);
    EXPECT_EQ(target[0].GetValue(0), "925");
    // "-" and the empty text are copied unchanged since there is nothing to convert, while "wide",
    // which is no number, becomes "0".
    EXPECT_EQ(target[0].GetValue(1), "-");
    EXPECT_EQ(target[0].GetValue(2), "");
    EXPECT_EQ(target[0].GetValue(3), "0");
    EXPECT_EQ(target[0].GetValue(MeasureColumnCount - 1), "925");
    // Waist has no row in the source, so its 7 is neither replaced nor converted to 70.
    EXPECT_EQ(target[1].GetValue(0), "7");
}
