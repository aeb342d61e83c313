/*
 * Works on a list of named records whose values are texts, found by a linear search for the name,
 * and converts those texts between centimetres and the working unit. AddMeasure relies on that
 * search to refuse a second record of a name, while CopyMeasureTable appends without asking. The
 * formula parser serves to find out which names a formula uses, and the catalogue supplies
 * standard lengths for names already in a table. One shared list lives for the whole run and is
 * emptied by the document reset.
 */
#include "patrona/rules/MeasureTable.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <optional>
#include <utility>

#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/QuorraSettings.h"
#include "patrona/rules/Formula.h"
#include "patrona/rules/MeasureCatalogue.h"
#include "platform/StateReset.h"

CMeasureRecord::CMeasureRecord(std::string name, const std::string& text) : name(std::move(name))
{
    values.fill(text);
}

const std::string& CMeasureRecord::GetValue(int column) const
{
    // The result is a reference, so the empty text must outlive the call. A reference to a real
    // value shows later changes of that column.
    static const std::string none;
    return column >= 0 && column < MeasureColumnCount ? values[static_cast<size_t>(column)] : none;
}

void CMeasureRecord::SetValue(int column, const std::string& text)
{
    // -1 has to be tested first, since the range test below would ignore it.
    if (column == -1)
        values.fill(text);
    else if (column >= 0 && column < MeasureColumnCount)
        values[static_cast<size_t>(column)] = text;
}

void CMeasureRecord::SwapColumns(int a, int b)
{
    if (a >= 0 && b >= 0 && a < MeasureColumnCount && b < MeasureColumnCount)
        std::swap(values[static_cast<size_t>(a)], values[static_cast<size_t>(b)]);
}

void CMeasureRecord::Write(std::ostream& out) const { out << name << ", \"" << values[0] << "\";\n"; }

std::string MeasureValueText(double cm)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", cm);
    std::string out = text;
    // 12.50000 is cut to "12.5" and 40.00000 to "40". The point stops the loop, so zeros of the
    // whole part are kept.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    // A tiny negative such as -0.000001 prints as "-0.00000" and is trimmed to "-0"; the sign is
    // dropped here.
    return out == "-0" ? "0" : out;
}

std::string MeasureTextInWorkingUnit(const std::string& cmText)
{
    double cm = 0.0;
    int used = 0;
    if (cmText == UnknownMeasureText || !ParseNumberText(cmText.c_str(), 1, cm, used))
        return cmText;
    return FormatLengthAs(cm, 1, 5);
}

int MeasureTextFromWorkingUnit(const std::string& shown, std::string& cmText)
{
    size_t a = shown.find_first_not_of(" \t"), b = shown.find_last_not_of(" \t");
    // For a blank text both positions are npos, and substr would throw on such a start; the empty
    // text made instead is refused below. For "  12 " the positions are 2 and 3, which gives two
    // characters.
    const std::string text = a == std::string::npos ? std::string() : shown.substr(a, b - a + 1);
    if (text == UnknownMeasureText) {
        cmText = text;
        return 1;
    }
    double cm = 0.0;
    if (text.empty() || !ParseLength(text, &cm))
        return 0;
    cmText = MeasureValueText(cm);
    return 1;
}

int FindMeasure(const CMeasureTable& table, const std::string& name)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].GetName() == name)
            return static_cast<int>(i);
    return -1;
}

int AddMeasure(CMeasureTable& table, const std::string& name, const std::string& text)
{
    if (FindMeasure(table, name) >= 0)
        return 0;
    // Appending may move the whole vector, so references to records taken before the call must not
    // be used after it.
    table.emplace_back(name, text);
    return 1;
}

int SetMeasureValue(CMeasureTable& table, int column, const std::string& name, const std::string& text)
{
    const int i = FindMeasure(table, name);
    if (i < 0)
        return 0;
    // SetValue ignores a column out of range, so the 1 below says only that the name was found.
    table[static_cast<size_t>(i)].SetValue(column, text);
    return 1;
}

int FormulaHasUnknown(const CMeasureTable& table, int column, const std::string& formula)
{
    // CheckFormula adds the names its table lacks, so an empty scratch table collects the
    // formula's variables and the caller's table stays unchanged. A variable that the caller's
    // table lacks does not count as unknown.
    CMeasureTable used;
    CheckFormula(formula, &used, 1);
    for (const CMeasureRecord& r : used)
        if (const int i = FindMeasure(table, r.GetName());
            i >= 0 && table[static_cast<size_t>(i)].GetValue(column) == UnknownMeasureText)
            return 1;
    return 0;
}

int CountUnknownMeasures(const CMeasureTable& table, int column)
{
    int n = 0;
    for (const CMeasureRecord& r : table)
        n += r.GetValue(column) == UnknownMeasureText ? 1 : 0;
    return n;
}

void SwapMeasureColumns(CMeasureTable& table, int a, int b)
{
    for (CMeasureRecord& r : table)
        r.SwapColumns(a, b);
}

// Appends, without looking for equal names. Copying a table onto itself doubles it, and
// FindMeasure then keeps finding the first of each pair.
void CopyMeasureTable(const CMeasureTable& from, CMeasureTable& to)
{
    const CMeasureTable copy = from;  // the two may be one table
    to.insert(to.end(), copy.begin(), copy.end());
}

void ResetMeasureTable(CMeasureTable& table)
{
    for (CMeasureRecord& r : table)
        r.SetValue(-1, "0.0");
}

int RemoveUnsetMeasures(CMeasureTable& table)
{
    const auto from = std::remove_if(table.begin(), table.end(), [](const CMeasureRecord& r) {
        return r.GetValue(0) == UnknownMeasureText;
    });
    // Counted before the erase, which makes the iterator invalid. The records kept have moved to
    // the front in their old order.
    const int removed = static_cast<int>(table.end() - from);
    table.erase(from, table.end());
    return removed;
}

// Asks whether b sorts before a, hence the swapped ranges. Equal names give false, as the strict
// order needed for sorting requires.
bool MeasureNameGreater(const std::string& a, const std::string& b)
{
    // Byte-wise: as unsigned characters, whatever the sign of char.
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

void SortMeasuresByName(CMeasureTable& table)
{
    // Swapping the arguments turns "greater" into ascending order. The stable sort leaves records
    // of one name in their order, so FindMeasure still finds the same one.
    std::stable_sort(table.begin(), table.end(), [](const CMeasureRecord& a, const CMeasureRecord& b) {
        return MeasureNameGreater(b.GetName(), a.GetName());
    });
}

void CopyMeasureValuesByName(CMeasureTable& target, const CMeasureTable& source)
{
    // Every target record of the name is filled; when the source has a name twice, its last record
    // wins.
    for (const CMeasureRecord& from : source)
        for (CMeasureRecord& to : target) {
            if (to.GetName() != from.GetName())
                continue;
            for (int j = 0; j < MeasureColumnCount; ++j) {
                const std::string& text = from.GetValue(j);
                double cm = 0.0;
                // Blank texts and "-" are copied before any parsing, which would otherwise turn
                // them into 0. With inches as the working unit, 25.4 is written as the text for 10
                // inches.
                if (text.find_first_not_of(" \t") == std::string::npos || text == UnknownMeasureText)
                    to.SetValue(j, text);
                else
                    to.SetValue(j, FormatLength(ParseLength(text, &cm, 2) ? cm : 0.0));
            }
        }
}

CMeasureTable& MeasureList()
{
    static CMeasureTable list;
    return list;
}

namespace {
// Clearing empties the one list in place, so a reference to the list stays valid while references
// to its records do not.
void ClearMeasureList() { MeasureList().clear(); }
VELMORA_STATE_RESET(Document, ClearMeasureList);
}  // namespace

void FillStandardMeasures(CMeasureTable& table, int column, const std::string& country,
                          const std::string& size, int all)
{
    const std::string c = country.empty() ? QuorraCountry() : country;
    const std::string s = size.empty() ? QuorraSize() : size;
    for (CMeasureRecord& r : table) {
        // Any text counts as filled, "-" and "0.0" included, so after ResetMeasureTable only a
        // call with all set brings in the standard lengths.
        if (!all && !r.GetValue(column).empty())
            continue;
        if (const std::optional<double> cm = QuorraMeasureCm(c, s, r.GetName()))
            r.SetValue(column, MeasureValueText(*cm));
    }
}
