/*
 * Holds the SQL of the measurement database as constant tables and finds an entry by name or by
 * enum value. Most names used by the editing code are keys of the first table, and the parameters
 * go in by name, so a renamed query or parameter must change at its callers too. The queries with
 * workTables set share temp tables: one fills TmpTable and WorkingValues reads it back, so the
 * fill has to run first on the same connection. Lookup lists have a second table, with one text to
 * read and one to rename each.
 */
#include "gaugen/db/Queries.h"

#include "generated/gaugen/db/SchemaText.h"

namespace gaugen::sql {

namespace {

// Values come back in centimetres divided by the unit factor (centimetres per display unit).
constexpr StoredQuery kQueries[] = {
    {"SizeNameBySizeIdAndSizeTypeId",
     "SELECT Sizes.SizeName AS Name FROM Sizes WHERE Sizes.SizeId = :idprm AND Sizes.DbId = :sizetypeidprm;",
     "idprm sizetypeidprm"},
    {"MeasureNameByMeasureId",
     "SELECT Measures.MeasureName AS Name FROM Measures WHERE Measures.MeasureId = :idprm;", "idprm"},
    {"MeasureDescriptionByMeasureId",
     "SELECT Measures.MeasureDescription AS Name FROM Measures WHERE Measures.MeasureId = :idprm;", "idprm"},
    {"CountryNameByCountryId",
     "SELECT Countries.CountryName AS Name FROM Countries WHERE Countries.CountryId = :idprm;", "idprm"},
    {"SizeTypeNameBySizeTypeId",
     "SELECT SizeTypes.SizeTypeName AS Name FROM SizeTypes WHERE SizeTypes.SizeTypeId = :idprm;", "idprm"},
    {"PatternNameByPatternId",
     "SELECT PatternTypes.PatternTypeName AS Name FROM PatternTypes WHERE PatternTypes.PatternTypeId = "
     ":idprm;",
     "idprm"},
    {"MeasureDescriptionByMeasureName",
     "SELECT Measures.MeasureDescription FROM Measures WHERE Measures.MeasureName = :measurenameprm;",
     "measurenameprm"},
    {"ImagePathByMeasureId",
     "SELECT Images.ImagePath FROM Measures INNER JOIN Images ON Images.ImageId = Measures.MeasureImageId "
     "WHERE Measures.MeasureId = :measureidprm;",
     "measureidprm"},
    {"ImagePathByMeasureName",
     "SELECT Images.ImagePath FROM Measures INNER JOIN Images ON Images.ImageId = Measures.MeasureImageId "
     "WHERE Measures.MeasureName = :measurenameprm;",
     "measurenameprm"},
    {"GetStandardMeasure",
     "SELECT MeasureValues.Value FROM MeasureValues WHERE MeasureValues.CountryId = :countryidprm AND "
     "MeasureValues.PatternTypeId = :patternidprm AND MeasureValues.SizeId = :sizeidprm AND "
     "MeasureValues.MeasureId = :measureidprm;",
     "countryidprm patternidprm sizeidprm measureidprm"},
    {"SizeIdBySizeName",
     "SELECT Sizes.SizeId FROM Sizes WHERE Sizes.SizeName = :sizenameprm ORDER BY Sizes.SizeId;",
     "sizenameprm"},
    {"MeasureIdByMeasureName",
     "SELECT Measures.MeasureId FROM Measures WHERE Measures.MeasureName = :measurenameprm;",
     "measurenameprm"},
    {"AllSizesOfGivenType",
     "SELECT Sizes.SizeName, Sizes.SizeId FROM Sizes WHERE Sizes.DbId = :sizetypeidprm ORDER BY "
     "Sizes.SizeId;",
     "sizetypeidprm"},
    {"MeasuresOfCountryAndPattern",
     "SELECT Measures.MeasureId, Measures.MeasureName, Measures.MeasureDescription, Measures.MeasureImageId, "
     ":unitsprm AS UnitFactor FROM Measures WHERE Measures.MeasureId IN (SELECT MeasureValues.MeasureId FROM "
     "MeasureValues WHERE MeasureValues.CountryId = :countryidprm AND MeasureValues.PatternTypeId = "
     ":patternidprm) ORDER BY Measures.MeasureId;",
     "countryidprm patternidprm unitsprm"},
    {"AllSizesOfCountryAndPattern",
     "SELECT Sizes.SizeId, Sizes.SizeName, Sizes.DbId, :unitsprm AS UnitFactor FROM Sizes WHERE Sizes.SizeId "
     "IN "
     "(SELECT MeasureValues.SizeId FROM MeasureValues WHERE MeasureValues.CountryId = :countryidprm AND "
     "MeasureValues.PatternTypeId = :patternidprm) ORDER BY Sizes.SizeId;",
     "countryidprm patternidprm unitsprm"},
    {"AllSizesAndMeasureNamesOfCountryAndPatternAndUnitAndSizeType",
     "INSERT INTO temp.TmpTable (SizeId, SizeName, MeasureId, MeasureName, Value) SELECT Sizes.SizeId, "
     "Sizes.SizeName, Measures.MeasureId, Measures.MeasureName, MeasureValues.Value / :unitsprm FROM "
     "MeasureValues INNER JOIN Sizes ON Sizes.SizeId = MeasureValues.SizeId INNER JOIN Measures ON "
     "Measures.MeasureId = MeasureValues.MeasureId WHERE MeasureValues.CountryId = :countryidprm AND "
     "MeasureValues.PatternTypeId = :patternidprm AND Sizes.DbId = :sizetypeidprm ORDER BY Sizes.SizeId, "
     "Measures.MeasureId;",
     "countryidprm patternidprm unitsprm sizetypeidprm", QueryKind::FillTmpTable, true},
    {"AllMeasureAndSizesNamesOfCountryAndPatternAndUnitAndST_Crosstab",
     "SELECT Measures.MeasureId, Measures.MeasureName, Sizes.SizeId, Sizes.SizeName, MeasureValues.Value / "
     ":unitsprm FROM MeasureValues INNER JOIN Sizes ON Sizes.SizeId = MeasureValues.SizeId INNER JOIN "
     "Measures "
     "ON Measures.MeasureId = MeasureValues.MeasureId WHERE MeasureValues.CountryId = :countryidprm AND "
     "MeasureValues.PatternTypeId = :patternidprm AND Sizes.DbId = :sizetypeidprm ORDER BY "
     "Measures.MeasureId, "
     "Sizes.SizeId;",
     "countryidprm patternidprm unitsprm sizetypeidprm", QueryKind::Crosstab},
    {"AllStrTmpTable_Crosstab",
     "SELECT StrTmpTable.MeasureId, StrTmpTable.MeasureName, StrTmpTable.SizeId, StrTmpTable.SizeName, "
     "StrTmpTable.StrVal FROM temp.StrTmpTable ORDER BY StrTmpTable.MeasureId, StrTmpTable.SizeId;",
     "", QueryKind::Crosstab, true},
    // The working copy of a pattern's values, one row per size and measure (the value list).
    {"WorkingValues",
     "SELECT TmpTable.SizeId, TmpTable.SizeName, TmpTable.MeasureId, TmpTable.MeasureName, TmpTable.Value "
     "FROM temp.TmpTable ORDER BY TmpTable.SizeId, TmpTable.MeasureId;",
     "", QueryKind::Rows, true},
    // A value written back only while it still holds what was read into the copy (within the
    // rounding of the unit's conversion): another user's change in the meantime is kept.
    {"UpdateMeasureValue",
     "UPDATE MeasureValues SET Value = :valueprm WHERE MeasureValues.CountryId = :countryidprm AND "
     "MeasureValues.PatternTypeId = :patternidprm AND MeasureValues.SizeId = :sizeidprm AND "
     "MeasureValues.MeasureId = :measureidprm AND ((MeasureValues.Value IS NULL AND :readprm IS NULL) OR "
     "abs(MeasureValues.Value - :readprm) <= 1e-9 * (1.0 + abs(:readprm)));",
     "valueprm countryidprm patternidprm sizeidprm measureidprm readprm"},
    {"PatternHasSize",
     "SELECT MeasureValues.SizeId FROM MeasureValues WHERE MeasureValues.CountryId = :countryidprm AND "
     "MeasureValues.PatternTypeId = :patternidprm AND MeasureValues.SizeId = :sizeidprm LIMIT 1;",
     "countryidprm patternidprm sizeidprm"},
    {"PatternHasMeasure",
     "SELECT MeasureValues.MeasureId FROM MeasureValues WHERE MeasureValues.CountryId = :countryidprm AND "
     "MeasureValues.PatternTypeId = :patternidprm AND MeasureValues.MeasureId = :measureidprm LIMIT 1;",
     "countryidprm patternidprm measureidprm"},
    {"AddMeasureValue",
     "INSERT INTO MeasureValues (CountryId, PatternTypeId, SizeId, MeasureId) VALUES (:countryidprm, "
     ":patternidprm, :sizeidprm, :measureidprm);",
     "countryidprm patternidprm sizeidprm measureidprm"},
    {"AddSize", "INSERT INTO Sizes (SizeName, DbId) VALUES (:sizenameprm, :sizetypeidprm);",
     "sizenameprm sizetypeidprm"},
    {"AddImage", "INSERT INTO Images (ImageName, ImagePath) VALUES (:imagenameprm, :imagepathprm);",
     "imagenameprm imagepathprm"},
    {"AddMeasure",
     "INSERT INTO Measures (MeasureName, MeasureImageId, MeasureDescription) VALUES (:measurenameprm, "
     ":imageidprm, :descriptionprm);",
     "measurenameprm imageidprm descriptionprm"},
    {"AllImages",
     "SELECT Images.ImageId, Images.ImageName, Images.ImagePath FROM Images ORDER BY Images.ImageId;", ""},
    {"SetMeasureDescription",
     "UPDATE Measures SET MeasureDescription = :descriptionprm WHERE Measures.MeasureId = :idprm;",
     "descriptionprm idprm"},
};

// The entries must stand in the order of the LookupTable enum, because Lookup uses the enum value
// as the index: Sizes is 3 and must be the fourth entry. With two entries swapped, a rename would
// go to the wrong table without an error. Table and column names cannot be bound as parameters in
// SQL, which is why each table has its own full texts. The rename texts all use :nameprm and
// :idprm, so RenameLookupRow can bind any of them the same way, and the row texts all give the id
// before the name.
constexpr LookupTableInfo kLookupTables[] = {
    {LookupTable::Countries, "Countries", "CountryName", "CountryId",
     "SELECT CountryId, CountryName FROM Countries ORDER BY CountryId;",
     "UPDATE Countries SET CountryName = :nameprm WHERE CountryId = :idprm;"},
    {LookupTable::PatternTypes, "PatternTypes", "PatternTypeName", "PatternTypeId",
     "SELECT PatternTypeId, PatternTypeName FROM PatternTypes ORDER BY PatternTypeId;",
     "UPDATE PatternTypes SET PatternTypeName = :nameprm WHERE PatternTypeId = :idprm;"},
    {LookupTable::SizeTypes, "SizeTypes", "SizeTypeName", "SizeTypeId",
     "SELECT SizeTypeId, SizeTypeName FROM SizeTypes ORDER BY SizeTypeId;",
     "UPDATE SizeTypes SET SizeTypeName = :nameprm WHERE SizeTypeId = :idprm;"},
    {LookupTable::Sizes, "Sizes", "SizeName", "SizeId", "SELECT SizeId, SizeName FROM Sizes ORDER BY SizeId;",
     "UPDATE Sizes SET SizeName = :nameprm WHERE SizeId = :idprm;"},
    {LookupTable::Measures, "Measures", "MeasureName", "MeasureId",
     "SELECT MeasureId, MeasureName FROM Measures ORDER BY MeasureId;",
     "UPDATE Measures SET MeasureName = :nameprm WHERE MeasureId = :idprm;"},
};

}  // namespace

// The span looks straight into the constant array, so it stays valid for the whole run and copies
// nothing. For a new query the parameter list has to name each input its text uses, without the
// colon: :idprm is listed as idprm. A query that takes no input has an empty string there, not a
// null pointer.
std::span<const StoredQuery> Catalogue() { return kQueries; }

// Compares whole names, with case, so "addsize" does not find "AddSize". The pointer refers to the
// constant table and must not be freed; it stays valid for the whole run.
const StoredQuery* FindQuery(std::string_view name)
{
    // A plain scan is enough for a table of this size. The first match wins, so a second entry
    // with the same name would never be reached.
    for (const StoredQuery& q : kQueries)
        if (name == q.name)
            return &q;
    // An unknown name ends here, and so does an empty one, since no entry has an empty name.
    // Callers have to test for null before using the result.
    return nullptr;
}

// Gives the entries in enum order, which is also the order they have in the array. The span is
// valid for the whole run.
std::span<const LookupTableInfo> LookupTables() { return kLookupTables; }

// All three names have to belong to the same entry. "Sizes" with "SizeName" and "SizeId" is found,
// but "Sizes" with "MeasureName" is not, although both names occur in the table. The caller's
// strings serve only for the comparison; the SQL to run comes from the entry that is returned, so
// they never become part of a statement.
const LookupTableInfo* FindLookupTable(std::string_view table, std::string_view nameColumn,
                                       std::string_view idColumn)
{
    // The comparison is exact, with case, although SQLite itself ignores the case of table and
    // column names: "sizes" finds nothing here.
    for (const LookupTableInfo& t : kLookupTables)
        if (table == t.tableName && nameColumn == t.nameColumn && idColumn == t.idColumn)
            return &t;
    return nullptr;
}

// Indexes without a check, so the value has to be one of the named enumerators. A new enumerator
// needs its entry at the same position in kLookupTables, or this reads the wrong entry or past the
// end.
const LookupTableInfo& Lookup(LookupTable table) { return kLookupTables[static_cast<int>(table)]; }

// Both texts come from the generated header, so a change belongs in the source it is generated
// from, not here.
SqlText Schema() { return kGaugenSchemaSql; }
SqlText SampleData() { return kGaugenSampleSql; }

}  // namespace gaugen::sql
