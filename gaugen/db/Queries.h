// The stored queries of the measurement database, by name. SQLite keeps no queries of its
// own, so each lives here as a fixed text whose named parameters are the query's input
// parameters (":idprm" for idprm); names and values reach them only as bound values.
#pragma once
#include <span>
#include <string_view>

#include "platform/db/database.h"

namespace gaugen::sql {

using platform::db::SqlText;

enum class QueryKind {
    Rows,          // a row set the caller reads
    FillTmpTable,  // writes the connection's TmpTable, gives no rows
    Crosstab,      // ordered (MeasureId, MeasureName, SizeId, SizeName, value) rows, pivoted
};

struct StoredQuery {
    const char* name;
    SqlText text;
    const char* parameters;  // the input parameters in order, separated by spaces
    QueryKind kind = QueryKind::Rows;
    bool workTables = false;  // reads or writes the connection's working tables
};

// Every stored query the server calls.
std::span<const StoredQuery> Catalogue();
// The query of that name (exact letters), or null.
const StoredQuery* FindQuery(std::string_view name);

// The tables a measurement database must hold.
inline constexpr const char* kTables[] = {"Countries", "PatternTypes", "SizeTypes",    "Sizes",
                                          "Measures",  "Images",       "MeasureValues"};

// The lookup tables whose rows fill the selection lists and are edited as lists: the only
// tables and columns a list is ever read from.
enum class LookupTable { Countries, PatternTypes, SizeTypes, Sizes, Measures };
struct LookupTableInfo {
    LookupTable table;
    const char* tableName;
    const char* nameColumn;
    const char* idColumn;
    SqlText rows;    // (id, name) of every row, by id
    SqlText rename;  // sets the name (:nameprm) of the row :idprm
};
std::span<const LookupTableInfo> LookupTables();
// The lookup table of those names, or null: any other table or column is refused.
const LookupTableInfo* FindLookupTable(std::string_view table, std::string_view nameColumn,
                                       std::string_view idColumn);
const LookupTableInfo& Lookup(LookupTable table);

// The per-connection working tables, made when a connection first needs them.
inline constexpr SqlText kMakeWorkTables =
    "CREATE TEMP TABLE IF NOT EXISTS TmpTable (SizeId INTEGER, SizeName TEXT, MeasureId INTEGER, "
    "MeasureName TEXT, Value REAL);"
    "CREATE TEMP TABLE IF NOT EXISTS StrTmpTable (SizeId INTEGER, SizeName TEXT, MeasureId INTEGER, "
    "MeasureName TEXT, StrVal TEXT);";
inline constexpr SqlText kClearTmpTable = "DELETE FROM temp.TmpTable;";

SqlText Schema();
SqlText SampleData();

}  // namespace gaugen::sql
