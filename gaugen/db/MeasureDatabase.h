// The connection of one Measure Server dialog to the measurement database, the stored
// queries called by name with typed parameters, and the one error message of the server.
//
// Ids are 32-bit with -1 for none; lengths are stored in centimetres and shown divided by a
// unit factor (centimetres per display unit).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "gaugen/db/Queries.h"
#include "platform/db/database.h"

namespace gaugen {

// A value a parameter holds on purpose: none (SQL's NULL), as a value not yet entered.
struct DbNull {
    friend bool operator==(DbNull, DbNull) = default;
};

// A parameter's value. Only 32-bit integers, doubles, strings and DbNull may be passed to a
// query; the other kinds exist so that a caller's wrong choice fails instead of being
// converted.
using QueryValue =
    std::variant<std::monostate, std::int32_t, double, std::string, std::int16_t, std::int64_t, DbNull>;

struct CQueryParam {
    std::string name;
    QueryValue value;
};
using CQueryParamArray = std::vector<CQueryParam>;

using FieldValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// The rows a query gave, all read at once.
struct RowSet {
    std::vector<std::string> columns;
    std::vector<std::vector<FieldValue>> rows;

    bool Empty() const { return rows.empty(); }
    // The column of that name (letter case ignored), or -1.
    int Column(std::string_view name) const;
    // A field of a row as text ("" for null or no such field).
    std::string Text(std::size_t row, std::string_view column) const;
    // A field as a 32-bit id (-1 for null or no such field).
    std::int32_t Id(std::size_t row, std::string_view column) const;
};

// Measures by sizes: one row per measure, one column per size after the measure's name.
struct Crosstab {
    std::vector<std::int32_t> sizeIds;
    std::vector<std::string> sizeNames;
    struct Row {
        std::int32_t measureId = -1;
        std::string measureName;
        std::vector<FieldValue> cells;  // one per size; null where the pair has no value
    };
    std::vector<Row> rows;

    // "MeasureName" and the size names, as the grid's columns are captioned.
    std::vector<std::string> Captions() const;
};
// Pivots (MeasureId, MeasureName, SizeId, SizeName, value) rows ordered by measure; the
// sizes keep the order of their ids.
Crosstab PivotCrosstab(const RowSet& ordered);

// "Run-time error '<code> (<hex code>)'", a blank line, the description.
std::string ComErrorText(int code, const std::string& description);
// Shows ComErrorText in a message box.
void ReportComError(int code, const std::string& description);

// The display unit codes 0-5 (millimetre, centimetre, inch, foot, yard, metre) and their
// factors; any other code counts as centimetres.
int ValidUnitsCode(int code);
double UnitFactor(int code);

class CMeasureDatabase {
public:
    using ErrorHandler = std::function<void(int code, const std::string& description)>;

    // The file behind the data source "measuredb": gaugen.ini [Databases] measuredb, else
    // measuredb.sqlite in the settings folder.
    static std::string DataSourcePath();

    // Opens the data source's file; a failure is reported and leaves the object unopened.
    CMeasureDatabase();
    explicit CMeasureDatabase(const std::string& path, ErrorHandler onError = ReportComError);
    ~CMeasureDatabase();
    CMeasureDatabase(const CMeasureDatabase&) = delete;
    CMeasureDatabase& operator=(const CMeasureDatabase&) = delete;

    bool IsOpen() const { return m_db != nullptr; }
    // True when the file or its folder may not be written.
    bool ReadOnly() const;
    const std::string& Path() const { return m_path; }
    platform::db::Connection* Connection() { return m_db.get(); }

    // Runs the stored query of that name with the parameters in the catalogue's order. A
    // database error is reported and gives none; a value outside the typing rule gives
    // none without a word. An unknown name or parameters other than the query's are the
    // caller's fault: std::logic_error.
    std::optional<RowSet> Call(std::string_view name, const CQueryParamArray& params);
    // A crosstab query's rows pivoted.
    std::optional<Crosstab> CallCrosstab(std::string_view name, const CQueryParamArray& params);

    // Field Name of the first row of a lookup by idprm ("" when no row or on an error).
    std::string LookupNameById(std::string_view query, std::int32_t id);
    std::string SizeNameById(std::int32_t sizeId, std::int32_t sizeTypeId);
    // The stored value in centimetres, -1.0 when there is none.
    double StandardMeasure(std::int32_t countryId, std::int32_t patternTypeId, std::int32_t sizeId,
                           std::int32_t measureId);

    // (id, name) of every row of a lookup table, leaving out names that begin with "MSys".
    // Only the fixed lookup tables and their columns are read: anything else is refused
    // (none, reported).
    std::optional<std::vector<std::pair<std::int32_t, std::string>>> TableRows(std::string_view table,
                                                                               std::string_view nameColumn,
                                                                               std::string_view idColumn);

    // The working copy of a pattern's values (the connection's TmpTable) made afresh for a
    // country, pattern type, size format and unit factor, and its rows by size and measure
    // with the values in the unit.
    struct WorkingValue {
        std::int32_t sizeId = -1, measureId = -1;
        std::string sizeName, measureName;
        FieldValue value;  // in the unit; null while the pair has no value
    };
    std::optional<std::vector<WorkingValue>> CopyPatternValues(std::int32_t countryId,
                                                               std::int32_t patternTypeId, double unitFactor,
                                                               std::int32_t sizeTypeId);

    // Values of a copy the user changed, written back in centimetres in one transaction. A
    // value another user changed after the copy was made keeps the other user's value and is
    // named in `changedMeanwhile` ("Bust, 40"); a value whose row is gone is skipped.
    struct ValueChange {
        std::int32_t sizeId = -1, measureId = -1;
        std::string sizeName, measureName;
        FieldValue read;  // the value of the copy, in the unit it was made in
        double centimetres = 0.0;
    };
    struct ApplyOutcome {
        int written = 0;
        std::vector<std::string> changedMeanwhile;
    };
    // None (reported, nothing written) when the database refuses.
    std::optional<ApplyOutcome> ApplyValueChanges(std::int32_t countryId, std::int32_t patternTypeId,
                                                  double unitFactor, const std::vector<ValueChange>& changes);

    // A new size of a size format, a new measure with its picture: the new id, or none
    // (reported, nothing added).
    std::optional<std::int32_t> CreateSize(const std::string& name, std::int32_t sizeTypeId);
    std::optional<std::int32_t> CreateMeasure(const std::string& name, const std::string& imageName,
                                              const std::string& imagePath, const std::string& description);
    // Attaches a size (a measure) to a country and pattern type: a value row for every
    // measure (size) the pair has, or one placeholder row with -1 for the other id when it
    // has none; all or nothing. Already there: reported, nothing added.
    enum class AddResult { Added, AlreadyThere, Failed };
    AddResult AddSizeToPattern(std::int32_t countryId, std::int32_t patternTypeId, std::int32_t sizeId);
    AddResult AddMeasureToPattern(std::int32_t countryId, std::int32_t patternTypeId, std::int32_t measureId);

    // A lookup table's row renamed; a measure's description set. False (reported) on a
    // refusal.
    bool RenameLookupRow(sql::LookupTable table, std::int32_t id, const std::string& name);
    bool SetMeasureDescription(std::int32_t measureId, const std::string& description);

    // The last failure: SQLite's extended result code and its text (0 and "" after success).
    int LastErrorCode() const { return m_lastCode; }
    const std::string& LastError() const { return m_lastError; }

private:
    void Fail(int code, const std::string& description);
    void Succeed();
    bool MakeWorkTables();
    // Every row of a statement, or none (reported) on an error.
    std::optional<RowSet> ReadAll(platform::db::Statement& statement);
    // Runs a writing query inside the caller's transaction: false (reported) on an error.
    bool Write(std::string_view name, const CQueryParamArray& params);
    // The work inside one transaction, committed when it gives true; false (reported) when
    // the database is not open, the transaction does not begin or commit, or the work fails.
    bool Transacted(const std::function<bool()>& work);
    AddResult AddToPattern(bool size, std::int32_t countryId, std::int32_t patternTypeId, std::int32_t id);

    std::string m_path;
    std::unique_ptr<platform::db::Connection> m_db;
    ErrorHandler m_onError;
    bool m_workTables = false;
    int m_lastCode = 0;
    std::string m_lastError;
};

// Binds the parameters to a query's statement: each must be the query's next parameter by
// name (std::logic_error otherwise) and of a type of the typing rule (false otherwise).
bool AddParameters(platform::db::Statement& statement, const sql::StoredQuery& query,
                   const CQueryParamArray& params);

}  // namespace gaugen
