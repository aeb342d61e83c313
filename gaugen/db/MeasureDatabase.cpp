/*
 * Runs the catalogue's stored queries on one SQLite connection and turns their results into row
 * sets, crosstabs, names and values. A named query goes through Call, which finds its text,
 * prepares it, binds the parameters and reads all rows before returning; the lookups and the
 * crosstab are built on it, while TableRows prepares its own statement. Database failures pass
 * through Fail, which stores the code and text and tells the handler, and a completed query clears
 * them through Succeed. Mistakes in query names or parameter lists throw instead.
 */
#include "gaugen/db/MeasureDatabase.h"

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace gaugen {

using platform::db::Statement;

namespace {

// Folds only A to Z, so the result does not depend on the locale; bytes outside ASCII must be
// identical.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The views point into the given text, which must outlive them. Runs of spaces give no empty
// words: in "a  b" the second space is found at its own position, so end equals at and nothing is
// added.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        // find gives npos after the last space, and the minimum turns that into the end of the
        // text.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// The type is asked for each field and not once per column, because SQLite lets the values of one
// column differ in type.
FieldValue Field(const Statement& s, int column)
{
    switch (s.ColumnType(column)) {
    case Statement::Type::Null: return std::monostate{};
    case Statement::Type::Integer: return s.Int(column);
    case Statement::Type::Real: return s.Double(column);
    default: return s.Text(column);
    }
}

}  // namespace

int RowSet::Column(std::string_view name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (EqualNoCase(columns[i], name))
            return static_cast<int>(i);
    return -1;
}

std::string RowSet::Text(std::size_t row, std::string_view column) const
{
    const int c = Column(column);
    if (c < 0 || row >= rows.size())
        return {};
    const FieldValue& v = rows[row][static_cast<std::size_t>(c)];
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) {
        char buffer[32];
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads "0.3", where seventeen
        // would show 0.30000000000000004.
        std::snprintf(buffer, sizeof buffer, "%.15g", *d);
        return buffer;
    }
    return {};
}

// Only a field stored as an integer counts as an id; a real 3.0 or a text "3" gives -1.
std::int32_t RowSet::Id(std::size_t row, std::string_view column) const
{
    const int c = Column(column);
    if (c < 0 || row >= rows.size())
        return -1;
    const FieldValue& v = rows[row][static_cast<std::size_t>(c)];
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return static_cast<std::int32_t>(*i);
    return -1;
}

std::vector<std::string> Crosstab::Captions() const
{
    std::vector<std::string> captions{"MeasureName"};
    captions.insert(captions.end(), sizeNames.begin(), sizeNames.end());
    return captions;
}

// Works in two passes, since a row's cells can be laid out only once all sizes are known. Rows (1,
// Bust, 7, "40", 96), (1, Bust, 5, "38", 92) and (2, Waist, 7, "40", 78) give the columns 5 and 7,
// Bust with 92 and 96, and Waist with null and 78.
Crosstab PivotCrosstab(const RowSet& ordered)
{
    Crosstab table;
    auto id = [](const FieldValue& v) {
        const auto* i = std::get_if<std::int64_t>(&v);
        return i ? static_cast<std::int32_t>(*i) : -1;
    };
    auto text = [](const FieldValue& v) {
        const auto* s = std::get_if<std::string>(&v);
        return s ? *s : std::string();
    };
    // The columns first: every size that any measure has, in the order of the ids.
    std::vector<std::pair<std::int32_t, std::string>> sizes;
    for (const auto& row : ordered.rows) {
        // Both passes must skip the same short rows; otherwise the second could meet a size that
        // has no column.
        if (row.size() < 5)
            continue;
        const std::int32_t sizeId = id(row[2]);
        // The list stays sorted by id while it grows, so the binary search holds. A size id met
        // again keeps the name of its first row.
        auto at = std::lower_bound(sizes.begin(), sizes.end(), sizeId,
                                   [](const auto& s, std::int32_t key) { return s.first < key; });
        if (at == sizes.end() || at->first != sizeId)
            sizes.insert(at, {sizeId, text(row[3])});
    }
    for (const auto& [sizeId, name] : sizes) {
        table.sizeIds.push_back(sizeId);
        table.sizeNames.push_back(name);
    }
    for (const auto& row : ordered.rows) {
        if (row.size() < 5)
            continue;
        const std::int32_t measureId = id(row[0]);
        // Only the last table row is compared, so the input must keep the rows of a measure
        // together; a measure that came back later would start a second row.
        if (table.rows.empty() || table.rows.back().measureId != measureId) {
            Crosstab::Row r;
            r.measureId = measureId;
            r.measureName = text(row[1]);
            r.cells.assign(sizes.size(), std::monostate{});
            table.rows.push_back(std::move(r));
        }
        const auto column =
            std::find(table.sizeIds.begin(), table.sizeIds.end(), id(row[2])) - table.sizeIds.begin();
        // The first pass has entered this size, so the column is always found. If a measure and
        // size occur twice in a row group, the later value stays.
        table.rows.back().cells[static_cast<std::size_t>(column)] = row[4];
    }
    return table;
}

// Code 14, for example, gives "Run-time error '14 (e)'" as the first line.
std::string ComErrorText(int code, const std::string& description)
{
    char head[64];
    std::snprintf(head, sizeof head, "Run-time error '%d (%x)'", code, static_cast<unsigned>(code));
    return std::string(head) + "\n\n" + description;
}

void ReportComError(int code, const std::string& description)
{
    platform::MessageBox(nullptr, ComErrorText(code, description), "Gaugen", platform::MB_OK);
}

int ValidUnitsCode(int code) { return code >= 0 && code <= 5 ? code : 1; }

// A stored length divided by the factor is the length in the unit: 96.52 cm with code 2 is 96.52 /
// 2.54 = 38 inches. ValidUnitsCode keeps the index inside the table.
double UnitFactor(int code)
{
    static constexpr double kFactors[] = {0.1, 1.0, 2.54, 30.48, 91.44, 100.0};
    return kFactors[ValidUnitsCode(code)];
}

// The count and order are checked before anything is bound, although binding goes by name. This
// catches a caller whose list does not follow the catalogue, even where the types would fit.
bool AddParameters(Statement& statement, const sql::StoredQuery& query, const CQueryParamArray& params)
{
    const std::vector<std::string_view> names = Words(query.parameters);
    if (names.size() != params.size())
        throw std::logic_error(std::string("stored query ") + query.name + " takes " +
                               std::to_string(names.size()) + " parameters, given " +
                               std::to_string(params.size()));
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].name != names[i])
            throw std::logic_error(std::string("stored query ") + query.name + ": parameter " +
                                   std::to_string(i + 1) + " is " + std::string(names[i]) + ", given " +
                                   params[i].name);
    // 32-bit integers are widened for SQLite. A 16-bit or 64-bit integer or an unset value ends in
    // false, possibly after earlier parameters were bound, so the statement must not be run then.
    for (const CQueryParam& p : params) {
        const std::string name = ":" + p.name;
        bool bound = false;
        if (const auto* i = std::get_if<std::int32_t>(&p.value))
            bound = statement.Bind(name.c_str(), static_cast<std::int64_t>(*i));
        else if (const auto* d = std::get_if<double>(&p.value))
            bound = statement.Bind(name.c_str(), *d);
        else if (const auto* s = std::get_if<std::string>(&p.value))
            bound = statement.Bind(name.c_str(), std::string_view(*s));
        else if (std::holds_alternative<DbNull>(p.value))
            bound = statement.BindNull(name.c_str());
        else
            return false;
        // The name has already matched the catalogue's list, so a failed bind points to a list and
        // a query text that disagree.
        if (!bound)
            throw std::logic_error(std::string("stored query ") + query.name + " has no parameter " + p.name);
    }
    return true;
}

std::string CMeasureDatabase::DataSourcePath()
{
    return platform::GetProfileString("gaugen.ini", "Databases", "measuredb",
                                      platform::SettingsFilePath("measuredb.sqlite"));
}

CMeasureDatabase::CMeasureDatabase() : CMeasureDatabase(DataSourcePath()) {}

CMeasureDatabase::CMeasureDatabase(const std::string& path, ErrorHandler onError)
    : m_path(path), m_onError(std::move(onError))
{
    platform::db::Connection::OpenOptions options;
    // Lets a statement wait up to two seconds for a lock held by another user before it fails as
    // busy.
    options.busyTimeoutMs = 2000;
    std::string error;
    // The file is classified before the attempt to open it, and the result is used only to choose
    // an error code.
    const platform::db::FileKind kind = platform::db::ClassifyFile(path);
    m_db = platform::db::Connection::OpenExisting(path, options, &error);
    if (!m_db) {
        // The file's first bytes tell which of SQLite's codes the failure is.
        const int code = kind == platform::db::FileKind::Missing || kind == platform::db::FileKind::Unreadable
                             ? SQLITE_CANTOPEN
                         : kind == platform::db::FileKind::SQLite ? SQLITE_CORRUPT
                                                                  : SQLITE_NOTADB;
        Fail(code, "The measure database " + path + " cannot be opened: " + error);
        return;
    }
    // A readable SQLite file need not be a measure database, so every required table is checked
    // here and not first missed in some later query.
    for (const char* table : sql::kTables)
        if (!m_db->HasTable(table)) {
            // Closed before the report, so that IsOpen is already false and the later calls fail
            // as not open.
            m_db.reset();
            Fail(SQLITE_ERROR, "The measure database " + path + " cannot be opened: no such table: " + table);
            return;
        }
}

CMeasureDatabase::~CMeasureDatabase() = default;

// An unopened database counts as read-only, so callers need no separate test before they offer
// changes.
bool CMeasureDatabase::ReadOnly() const { return !m_db || m_db->ReadOnly(); }

// The code and text are stored before the handler runs, so a handler may read them from the
// object. With an empty handler the failure is only recorded.
void CMeasureDatabase::Fail(int code, const std::string& description)
{
    m_lastCode = code;
    m_lastError = description;
    if (m_onError)
        m_onError(code, description);
}

// Without this an old failure would still show after a good query, and callers that test
// LastErrorCode after an empty name would take it for a new one.
void CMeasureDatabase::Succeed()
{
    m_lastCode = 0;
    m_lastError.clear();
}

// Needs an open connection, which Call checks first. The flag is set only after the script has
// succeeded, so a failure is tried again with the next query that needs the tables.
bool CMeasureDatabase::MakeWorkTables()
{
    if (m_workTables)
        return true;
    if (!m_db->RunScript(sql::kMakeWorkTables)) {
        Fail(m_db->LastErrorCode(), m_db->LastError());
        return false;
    }
    m_workTables = true;
    return true;
}

std::optional<RowSet> CMeasureDatabase::Call(std::string_view name, const CQueryParamArray& params)
{
    const sql::StoredQuery* query = sql::FindQuery(name);
    if (!query)
        throw std::logic_error("no stored query " + std::string(name));
    if (!m_db) {
        Fail(SQLITE_CANTOPEN, "The measure database " + m_path + " is not open");
        return std::nullopt;
    }
    // Must come before Prepare, because SQLite resolves table names while preparing and would
    // refuse a query on tables not yet made.
    if (query->workTables && !MakeWorkTables())
        return std::nullopt;
    Statement statement = m_db->Prepare(query->text);
    if (!statement.IsValid()) {
        Fail(m_db->LastErrorCode(), m_db->LastError());
        return std::nullopt;
    }
    // A refused type does not go through Fail, so LastErrorCode keeps the result of the call
    // before.
    if (!AddParameters(statement, *query, params))
        return std::nullopt;
    if (query->kind == sql::QueryKind::FillTmpTable) {
        // The working table is the connection's own: filling it takes no lock of the file, so
        // it goes on while another user writes.
        Statement clear = m_db->Prepare(sql::kClearTmpTable);
        if (!clear.Run()) {
            Fail(clear.ErrorCode(), clear.Error());
            return std::nullopt;
        }
        if (!statement.Run()) {
            Fail(statement.ErrorCode(), statement.Error());
            return std::nullopt;
        }
        Succeed();
        // An empty row set stands for success here; a failure gives nullopt.
        return RowSet{};
    }
    return ReadAll(statement);
}

// The column names are taken before the first step, so a result without rows still has its
// columns. On an error the rows read so far are dropped, and a caller never gets a partial result.
std::optional<RowSet> CMeasureDatabase::ReadAll(Statement& statement)
{
    RowSet rows;
    for (int c = 0; c < statement.ColumnCount(); ++c)
        rows.columns.push_back(statement.ColumnName(c));
    for (;;) {
        const Statement::Step step = statement.Next();
        if (step == Statement::Step::Done)
            break;
        if (step == Statement::Step::Error) {
            Fail(statement.ErrorCode(), statement.Error());
            return std::nullopt;
        }
        std::vector<FieldValue> row;
        row.reserve(rows.columns.size());
        for (int c = 0; c < statement.ColumnCount(); ++c)
            row.push_back(Field(statement, c));
        rows.rows.push_back(std::move(row));
    }
    // Success is recorded only once the last step is done, since SQLite can fail in the middle of
    // the rows.
    Succeed();
    return rows;
}

std::optional<Crosstab> CMeasureDatabase::CallCrosstab(std::string_view name, const CQueryParamArray& params)
{
    const sql::StoredQuery* query = sql::FindQuery(name);
    // The kind is checked before running, because the pivot reads its five fields by position and
    // would misread the rows of another query.
    if (!query || query->kind != sql::QueryKind::Crosstab)
        throw std::logic_error("no crosstab query " + std::string(name));
    std::optional<RowSet> rows = Call(name, params);
    if (!rows)
        return std::nullopt;
    return PivotCrosstab(*rows);
}

// No row, a null name and a failure all give ""; only LastErrorCode, read before the next call,
// tells a failure from the others.
std::string CMeasureDatabase::LookupNameById(std::string_view query, std::int32_t id)
{
    std::optional<RowSet> rows = Call(query, {{"idprm", id}});
    return rows && !rows->Empty() ? rows->Text(0, "Name") : std::string();
}

// The size must match both ids, so "" without an error also tells that it is not in this format;
// SizeIdOfFormat relies on that.
std::string CMeasureDatabase::SizeNameById(std::int32_t sizeId, std::int32_t sizeTypeId)
{
    std::optional<RowSet> rows =
        Call("SizeNameBySizeIdAndSizeTypeId", {{"idprm", sizeId}, {"sizetypeidprm", sizeTypeId}});
    return rows && !rows->Empty() ? rows->Text(0, "Name") : std::string();
}

// The result -1.0 covers a missing row, a null value and an error alike, so WriteChoice tests
// LastErrorCode before it uses the value.
double CMeasureDatabase::StandardMeasure(std::int32_t countryId, std::int32_t patternTypeId,
                                         std::int32_t sizeId, std::int32_t measureId)
{
    std::optional<RowSet> rows = Call("GetStandardMeasure", {{"countryidprm", countryId},
                                                             {"patternidprm", patternTypeId},
                                                             {"sizeidprm", sizeId},
                                                             {"measureidprm", measureId}});
    if (!rows || rows->Empty())
        return -1.0;
    // Read by position, so the query's first column must be the value. A whole number may arrive
    // as an integer and is converted: 96 becomes 96.0.
    const FieldValue& v = rows->rows[0][0];
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*i);
    return -1.0;
}

std::optional<std::vector<std::pair<std::int32_t, std::string>>> CMeasureDatabase::TableRows(
    std::string_view table, std::string_view nameColumn, std::string_view idColumn)
{
    // The given names only select a catalogue entry and address its result columns; the SQL that
    // runs is the entry's own text.
    const sql::LookupTableInfo* info = sql::FindLookupTable(table, nameColumn, idColumn);
    if (!info) {
        Fail(SQLITE_ERROR, "Not a lookup table of the measure database: " + std::string(table) + " (" +
                               std::string(nameColumn) + ", " + std::string(idColumn) + ")");
        return std::nullopt;
    }
    if (!m_db) {
        Fail(SQLITE_CANTOPEN, "The measure database " + m_path + " is not open");
        return std::nullopt;
    }
    Statement statement = m_db->Prepare(info->rows);
    if (!statement.IsValid()) {
        Fail(m_db->LastErrorCode(), m_db->LastError());
        return std::nullopt;
    }
    std::optional<RowSet> all = ReadAll(statement);
    if (!all)
        return std::nullopt;
    std::vector<std::pair<std::int32_t, std::string>> rows;
    for (std::size_t r = 0; r < all->rows.size(); ++r) {
        // A null name reads as "" and its row stays in the list with its id.
        std::string name = all->Text(r, nameColumn);
        // The engine's own tables of the original databases are never listed; the test is
        // case-sensitive.
        if (name.compare(0, 4, "MSys") == 0)
            continue;
        rows.emplace_back(all->Id(r, idColumn), std::move(name));
    }
    return rows;
}

}  // namespace gaugen
