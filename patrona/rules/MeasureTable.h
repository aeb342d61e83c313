#pragma once
// The variable table of the parametric rules: named measures, each with one value text per
// size column. Column 0 holds the values of the size being solved; the text "-" marks a
// value that a measured rule will supply.

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

constexpr int MeasureColumnCount = 600;
// A value that a measured rule supplies later.
inline constexpr const char* UnknownMeasureText = "-";

class CMeasureRecord {
public:
    // The text in every column.
    CMeasureRecord(std::string name, const std::string& text);

    const std::string& GetName() const { return name; }
    // The empty text for a column out of range.
    const std::string& GetValue(int column) const;
    // One column, or every column with -1; a column out of range is ignored.
    void SetValue(int column, const std::string& text);
    void SwapColumns(int a, int b);
    // One line: the name, a comma and a blank, the first value in double quotes and a
    // semicolon ("Chest, \"92.5\";").
    void Write(std::ostream& out) const;

private:
    std::string name;
    std::array<std::string, MeasureColumnCount> values;
};

using CMeasureTable = std::vector<CMeasureRecord>;

// A length as the table holds it: centimetres with up to 5 decimals ("12.5"), whatever the
// working unit, since formulas give centimetres.
std::string MeasureValueText(double cm);

// The boundary between the table and a person: the table holds centimetres, a person reads
// and types the working unit. A value in the working unit with the decimal form and 5
// decimals; "-" and any text that is no number come back as they are.
std::string MeasureTextInWorkingUnit(const std::string& cmText);
// A length typed in the working unit into the table's centimetres; "-" stays "-". 0 when
// the text is no length (cmText is then left alone).
int MeasureTextFromWorkingUnit(const std::string& shown, std::string& cmText);

// Index of the first record of that name (case matters); -1 when none.
int FindMeasure(const CMeasureTable& table, const std::string& name);
// Appends a record with the text in every column unless the name exists; 1 when added.
int AddMeasure(CMeasureTable& table, const std::string& name, const std::string& text);
// 0 when the name is missing.
int SetMeasureValue(CMeasureTable& table, int column, const std::string& name, const std::string& text);
// 1 when a variable of the formula is in the table with "-" at the column.
int FormulaHasUnknown(const CMeasureTable& table, int column, const std::string& formula);
int CountUnknownMeasures(const CMeasureTable& table, int column);
void SwapMeasureColumns(CMeasureTable& table, int a, int b);
void CopyMeasureTable(const CMeasureTable& from, CMeasureTable& to);
// Every value of every record becomes "0.0".
void ResetMeasureTable(CMeasureTable& table);
// Removes every record whose first value is "-"; the number removed.
int RemoveUnsetMeasures(CMeasureTable& table);
// Byte-wise order of names: true when a sorts after b.
bool MeasureNameGreater(const std::string& a, const std::string& b);
void SortMeasuresByName(CMeasureTable& table);
// Every record of the target named as a record of the source takes all its values, read
// as centimetres and written in the working unit; an empty value and "-" stay as they
// are, any other text that is no length becomes 0.
void CopyMeasureValuesByName(CMeasureTable& target, const CMeasureTable& source);
// The program's measure list, which the measurement tables fill; empty at start-up.
CMeasureTable& MeasureList();

// The standard measures of section "Quorra" of Quorra.ini ("Measure of <country> <size>
// <name>", a length with MM, CM or INCH, centimetres without a word) into a column, as
// centimetres; an empty country or size is the stored "Country" ("USA") or "Size" ("12").
// With all 0 only empty values are filled; an unset measure keeps its value.
void FillStandardMeasures(CMeasureTable& table, int column, const std::string& country,
                          const std::string& size, int all);
