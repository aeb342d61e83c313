/*
 * Turns what the dialog shows into ids, texts and a value for the caller, and holds two small
 * helpers for list preselection and unit numbering. WriteChoice works in two phases: it resolves
 * captions and names through the database, then writes through the pointers that are not null.
 * Several lookups give an empty text both for no row and for an error, so the database's last
 * error code, cleared by each successful query, is tested right after them.
 */
#include "gaugen/db/MeasureChoice.h"

#include <cctype>

namespace gaugen {

std::optional<std::int32_t> SizeIdOfFormat(CMeasureDatabase& db, const std::string& sizeName,
                                           std::optional<std::int32_t> sizeTypeId)
{
    std::optional<RowSet> rows = db.Call("SizeIdBySizeName", {{"sizenameprm", sizeName}});
    if (!rows)
        return std::nullopt;
    // An unknown name is an ordinary result, kept apart from the nullopt of a failed query.
    if (rows->Empty())
        return -1;
    if (sizeTypeId)
        for (std::size_t r = 0; r < rows->rows.size(); ++r) {
            const std::int32_t id = rows->Id(r, "SizeId");
            // A name found under both ids shows that this size belongs to the format. For "40"
            // with candidates 3 and 8, where only 8 is in the chosen format, 3 gives "" and 8 is
            // returned.
            if (!db.SizeNameById(id, *sizeTypeId).empty())
                return id;
            if (db.LastErrorCode() != 0)
                return std::nullopt;
        }
    // Reached without a chosen format, or when none of the candidates belongs to it.
    return rows->Id(0, "SizeId");
}

bool WriteChoice(CMeasureDatabase& db, const DialogChoice& choice, const CallerValues& out)
{
    // Everything is looked up first, so that a failure leaves the caller's values as they were.
    std::int32_t sizeId = -1, measureId = -1;
    // "MeasureName" captions the crosstab's leading column, which holds names and is no size; with
    // the cursor there sizeId stays -1.
    if (choice.crosstab && !choice.columnCaption.empty() && choice.columnCaption != "MeasureName") {
        std::optional<std::int32_t> id = SizeIdOfFormat(db, choice.columnCaption, choice.sizeTypeId);
        if (!id)
            return false;
        sizeId = *id;
    }
    if (choice.crosstab && !choice.rowMeasureName.empty()) {
        std::optional<RowSet> rows =
            db.Call("MeasureIdByMeasureName", {{"measurenameprm", choice.rowMeasureName}});
        if (!rows)
            return false;
        if (!rows->Empty())
            measureId = rows->Id(0, "MeasureId");
    }
    std::string name, description;
    if (measureId != -1) {
        name = db.LookupNameById("MeasureNameByMeasureId", measureId);
        if (db.LastErrorCode() != 0)
            return false;
        description = db.LookupNameById("MeasureDescriptionByMeasureId", measureId);
        if (db.LastErrorCode() != 0)
            return false;
    }
    // A list without a selection falls back to the id the caller passed in. That id serves the
    // value lookup only; the writing below touches just the ids that were selected.
    const std::int32_t countryId = choice.countryId.value_or(out.countryId ? *out.countryId : -1);
    const std::int32_t patternTypeId =
        choice.patternTypeId.value_or(out.patternTypeId ? *out.patternTypeId : -1);
    const bool valueKnown = countryId != -1 && patternTypeId != -1 && sizeId != -1 && measureId != -1;
    double value = -1.0;
    if (valueKnown) {
        value = db.StandardMeasure(countryId, patternTypeId, sizeId, measureId);
        if (db.LastErrorCode() != 0)
            return false;
    }
    if (choice.countryId && out.countryId)
        *out.countryId = *choice.countryId;
    if (choice.patternTypeId && out.patternTypeId)
        *out.patternTypeId = *choice.patternTypeId;
    if (choice.sizeTypeId && out.sizeTypeId)
        *out.sizeTypeId = *choice.sizeTypeId;
    // Unlike the list ids, the size and measure ids are written even when they are -1, which
    // clears what the caller passed in.
    if (out.sizeId)
        *out.sizeId = sizeId;
    if (out.measureId)
        *out.measureId = measureId;
    if (measureId != -1) {
        if (out.measureName)
            *out.measureName = name;
        if (out.measureDescription)
            *out.measureDescription = description;
    }
    if (valueKnown && out.value)
        *out.value = value;
    return true;
}

int FindItemStartingWith(const std::vector<std::string>& items, const std::string& name)
{
    // An empty name would otherwise match the first item, being a prefix of any text.
    if (name.empty())
        return -1;
    // std::tolower is defined only for unsigned char values and EOF, hence the casts of bytes that
    // may be negative as char.
    auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        if (item.size() < name.size())
            continue;
        bool match = true;
        for (std::size_t k = 0; k < name.size() && match; ++k)
            match = lower(static_cast<unsigned char>(item[k])) == lower(static_cast<unsigned char>(name[k]));
        if (match)
            return static_cast<int>(i);
    }
    return -1;
}

// Code 2 gives 3; an invalid 9 first becomes 1 and so gives 2.
int SuiteUnitCode(int gaugenCode) { return ValidUnitsCode(gaugenCode) + 1; }

}  // namespace gaugen
