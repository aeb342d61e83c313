// What the Measure Server dialog hands back to its caller: the ids of the chosen country,
// pattern type and size format, the size and measure under the grid's cursor, the measure's
// name and description and its standard value, written through the caller's pointers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gaugen/db/MeasureDatabase.h"

namespace gaugen {

// The caller's nine places, in the order of the lookup's arguments.
struct CallerValues {
    double* value = nullptr;
    std::string* measureName = nullptr;
    std::string* measureDescription = nullptr;
    std::int32_t* countryId = nullptr;
    std::int32_t* patternTypeId = nullptr;
    std::int32_t* sizeId = nullptr;
    std::int32_t* measureId = nullptr;
    std::int32_t* unitCode = nullptr;
    std::int32_t* sizeTypeId = nullptr;
};

// What the dialog shows when the user confirms.
struct DialogChoice {
    // The item data of each selection list's current item; none while it has no selection.
    std::optional<std::int32_t> countryId, patternTypeId, sizeTypeId;
    // Whether the grid shows a crosstab; only then do its cursor's column and row name a
    // size and a measure.
    bool crosstab = false;
    std::string columnCaption;   // the caption of the grid's current column
    std::string rowMeasureName;  // MeasureName of the grid's current row
};

// Looks up everything the choice names and then writes it: ids of the lists that have a
// selection, the size and measure ids (-1 where the grid names none), the measure's name
// and description when a measure is known, the value when the country, pattern type, size
// and measure are all known (-1.0 when the database holds none). When a lookup fails, the
// error has been reported, nothing at all is written and the result is false.
bool WriteChoice(CMeasureDatabase& db, const DialogChoice& choice, const CallerValues& out);

// The size of a size format by its caption: the names of different formats may be alike
// ("40" of "36,38,40,42,44" and of "38,40,42"), so the chosen format decides; without one,
// the first size of the name. -1 when there is none, nullopt on an error.
std::optional<std::int32_t> SizeIdOfFormat(CMeasureDatabase& db, const std::string& sizeName,
                                           std::optional<std::int32_t> sizeTypeId);

// The item a list preselects for a name: the first, from the top, whose text begins with it,
// letter case ignored; -1 for an empty name or none.
int FindItemStartingWith(const std::vector<std::string>& items, const std::string& name);

// Gaugen's unit codes 0-5 (millimetre, centimetre, inch, foot, yard, metre) as the suite's
// unit dialogs and texts number them (1-6); an invalid code counts as the centimetre.
int SuiteUnitCode(int gaugenCode);

}  // namespace gaugen
