// The writes of the Measure Server: a pattern's edited values back into MeasureValues, new
// sizes and measures, sizes and measures attached to a pattern, lookup rows renamed. Each is
// one transaction: a failure part way leaves the file as it was.
#include <sqlite3.h>

#include "gaugen/db/MeasureDatabase.h"

namespace gaugen {

namespace {

// Only doubles and integers count as numbers. Any other kind, such as text or DbNull, gives
// nullopt, and ApplyValueChanges then sends the read value as null.
std::optional<double> Number(const FieldValue& v)
{
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*i);
    return std::nullopt;
}

}  // namespace

// Reports only whether the query ran. An UPDATE that matched no row still gives true, so a caller
// that cares must look at m_db->Changes() straight afterwards.
bool CMeasureDatabase::Write(std::string_view name, const CQueryParamArray& params)
{
    return Call(name, params).has_value();
}

// Two steps that must run on the same connection, since temp tables belong to one: the first query
// inserts the stored values divided by unitFactor into temp.TmpTable, the second reads them back
// ordered by size, then measure. With a factor of 2.54, a stored 88.9 comes back as 35. The factor
// must not be zero, because SQLite divides by zero to NULL.
std::optional<std::vector<CMeasureDatabase::WorkingValue>> CMeasureDatabase::CopyPatternValues(
    std::int32_t countryId, std::int32_t patternTypeId, double unitFactor, std::int32_t sizeTypeId)
{
    if (!Call("AllSizesAndMeasureNamesOfCountryAndPatternAndUnitAndSizeType",
              {{"countryidprm", countryId},
               {"patternidprm", patternTypeId},
               {"unitsprm", unitFactor},
               {"sizetypeidprm", sizeTypeId}}))
        return std::nullopt;
    std::optional<RowSet> rows = Call("WorkingValues", {});
    if (!rows)
        return std::nullopt;
    std::vector<WorkingValue> values;
    values.reserve(rows->rows.size());
    for (std::size_t r = 0; r < rows->rows.size(); ++r) {
        WorkingValue v;
        v.sizeId = rows->Id(r, "SizeId");
        v.sizeName = rows->Text(r, "SizeName");
        v.measureId = rows->Id(r, "MeasureId");
        v.measureName = rows->Text(r, "MeasureName");
        // Taken by position: Value is the fifth column that WorkingValues selects, so reordering
        // that query's columns would break this.
        v.value = rows->rows[r][4];
        values.push_back(std::move(v));
    }
    return values;
}

// Runs the work between begin and commit, and is true only once the commit has succeeded. Work
// that returns false gets no error recorded here, so it relies on what its own calls recorded.
// Variables the work captured by reference keep their contents after a rollback, so callers must
// drop them when this returns false. The work itself may use m_db without checking it.
bool CMeasureDatabase::Transacted(const std::function<bool()>& work)
{
    if (!m_db) {
        Fail(SQLITE_CANTOPEN, "The measure database " + m_path + " is not open");
        return false;
    }
    platform::db::Transaction transaction(*m_db);
    if (!transaction.Began()) {
        Fail(transaction.ErrorCode(), transaction.Error());
        return false;
    }
    // Left without a commit, the transaction rolls back whatever the work wrote.
    if (!work())
        return false;
    if (!transaction.Commit()) {
        Fail(transaction.ErrorCode(), transaction.Error());
        return false;
    }
    return true;
}

// Each change is a compare and set inside one transaction. A change whose stored value has moved
// is listed by name and the rest still go through, while a query error undoes them all. Two
// changes for one cell run in order: if both read 90 and the first writes 92, the second finds 92
// and lands in changedMeanwhile.
std::optional<CMeasureDatabase::ApplyOutcome> CMeasureDatabase::ApplyValueChanges(
    std::int32_t countryId, std::int32_t patternTypeId, double unitFactor,
    const std::vector<ValueChange>& changes)
{
    ApplyOutcome outcome;
    const bool done = Transacted([&] {
        for (const ValueChange& c : changes) {
            // The copy holds the stored value divided by the factor: compared in centimetres.
            const std::optional<double> shown = Number(c.read);
            CQueryParamArray params{{"valueprm", c.centimetres},     {"countryidprm", countryId},
                                    {"patternidprm", patternTypeId}, {"sizeidprm", c.sizeId},
                                    {"measureidprm", c.measureId},   {"readprm", DbNull{}}};
            // Overwrites readprm, which must therefore stay last in the list. A shown 35 with
            // factor 2.54 becomes 88.9, and the query accepts a stored value within about 9e-8 of
            // it. Without a number it stays null and matches only a stored NULL.
            if (shown)
                params.back().value = *shown * unitFactor;
            if (!Write("UpdateMeasureValue", params))
                return false;
            if (m_db->Changes() > 0) {
                ++outcome.written;
                continue;
            }
            // No row was updated, either because the value differs or because the row is gone.
            // Only a row that still exists is reported; a deleted one is neither counted nor
            // listed.
            std::optional<RowSet> still = Call("GetStandardMeasure", {{"countryidprm", countryId},
                                                                      {"patternidprm", patternTypeId},
                                                                      {"sizeidprm", c.sizeId},
                                                                      {"measureidprm", c.measureId}});
            if (!still)
                return false;
            if (!still->Empty())
                outcome.changedMeanwhile.push_back(c.measureName + ", " + c.sizeName);
        }
        return true;
    });
    if (!done)
        return std::nullopt;
    Succeed();
    return outcome;
}

// The size type goes into Sizes.DbId, the column the size queries filter on. The id is set before
// the commit, so it is handed out only when the commit succeeded.
std::optional<std::int32_t> CMeasureDatabase::CreateSize(const std::string& name, std::int32_t sizeTypeId)
{
    std::optional<std::int32_t> id;
    const bool done = Transacted([&] {
        if (!Write("AddSize", {{"sizenameprm", name}, {"sizetypeidprm", sizeTypeId}}))
            return false;
        id = static_cast<std::int32_t>(m_db->LastInsertId());
        return true;
    });
    return done ? id : std::nullopt;
}

// The image goes in first because the measure row stores its id, and that id must be read before
// the second insert replaces LastInsertId. If the measure cannot be added, the image row is rolled
// back with it.
std::optional<std::int32_t> CMeasureDatabase::CreateMeasure(const std::string& name,
                                                            const std::string& imageName,
                                                            const std::string& imagePath,
                                                            const std::string& description)
{
    std::optional<std::int32_t> id;
    const bool done = Transacted([&] {
        if (!Write("AddImage", {{"imagenameprm", imageName}, {"imagepathprm", imagePath}}))
            return false;
        const auto imageId = static_cast<std::int32_t>(m_db->LastInsertId());
        if (!Write("AddMeasure",
                   {{"measurenameprm", name}, {"imageidprm", imageId}, {"descriptionprm", description}}))
            return false;
        id = static_cast<std::int32_t>(m_db->LastInsertId());
        return true;
    });
    return done ? id : std::nullopt;
}

// Adds one row to MeasureValues for every id the pattern already has on the other side. With sizes
// 7 and 8 present, adding measure 3 writes (7, 3) and (8, 3). The rows name no Value, so that
// column takes its schema default. A failed commit gives Failed, whatever result holds.
CMeasureDatabase::AddResult CMeasureDatabase::AddToPattern(bool size, std::int32_t countryId,
                                                           std::int32_t patternTypeId, std::int32_t id)
{
    AddResult result = AddResult::Added;
    // A pair the pattern has already adds nothing: its transaction commits nothing.
    if (!Transacted([&] {
            const CQueryParamArray pair{{"countryidprm", countryId}, {"patternidprm", patternTypeId}};
            std::optional<RowSet> has =
                size ? Call("PatternHasSize", {pair[0], pair[1], {"sizeidprm", id}})
                     : Call("PatternHasMeasure", {pair[0], pair[1], {"measureidprm", id}});
            if (!has)
                return false;
            if (!has->Empty()) {
                result = AddResult::AlreadyThere;
                return true;
            }
            // The other ids of the pair: its measures for a size, its sizes for a measure.
            std::optional<RowSet> others =
                size ? Call("MeasuresOfCountryAndPattern", {pair[0], pair[1], {"unitsprm", 1.0}})
                     : Call("AllSizesOfCountryAndPattern", {pair[0], pair[1], {"unitsprm", 1.0}});
            if (!others)
                return false;
            std::vector<std::int32_t> otherIds;
            for (std::size_t r = 0; r < others->rows.size(); ++r)
                otherIds.push_back(others->Id(r, size ? "MeasureId" : "SizeId"));
            // A pattern with nothing on the other side still needs a row to remember the new id,
            // so -1 fills the gap: size 7 alone is stored as (7, -1). The queries that join or
            // look up Measures and Sizes pass over it as long as no row there has the id -1.
            if (otherIds.empty())
                otherIds.push_back(-1);
            for (const std::int32_t other : otherIds) {
                const std::int32_t sizeId = size ? id : other, measureId = size ? other : id;
                if (!Write("AddMeasureValue",
                           {pair[0], pair[1], {"sizeidprm", sizeId}, {"measureidprm", measureId}}))
                    return false;
            }
            return true;
        }))
        return AddResult::Failed;
    return result;
}

CMeasureDatabase::AddResult CMeasureDatabase::AddSizeToPattern(std::int32_t countryId,
                                                               std::int32_t patternTypeId,
                                                               std::int32_t sizeId)
{
    return AddToPattern(true, countryId, patternTypeId, sizeId);
}

CMeasureDatabase::AddResult CMeasureDatabase::AddMeasureToPattern(std::int32_t countryId,
                                                                  std::int32_t patternTypeId,
                                                                  std::int32_t measureId)
{
    return AddToPattern(false, countryId, patternTypeId, measureId);
}

// Uses the table's own UPDATE text rather than a query from the catalogue, so it checks m_db and
// records errors itself. True means the statement ran, not that a row had this id.
bool CMeasureDatabase::RenameLookupRow(sql::LookupTable table, std::int32_t id, const std::string& name)
{
    if (!m_db) {
        Fail(SQLITE_CANTOPEN, "The measure database " + m_path + " is not open");
        return false;
    }
    platform::db::Statement statement = m_db->Prepare(sql::Lookup(table).rename);
    if (!statement.IsValid()) {
        Fail(m_db->LastErrorCode(), m_db->LastError());
        return false;
    }
    if (!statement.Bind(":nameprm", std::string_view(name)) || !statement.Bind(":idprm", std::int64_t{id}) ||
        !statement.Run()) {
        Fail(statement.ErrorCode(), statement.Error());
        return false;
    }
    Succeed();
    return true;
}

bool CMeasureDatabase::SetMeasureDescription(std::int32_t measureId, const std::string& description)
{
    return Write("SetMeasureDescription", {{"descriptionprm", description}, {"idprm", measureId}});
}

}  // namespace gaugen
