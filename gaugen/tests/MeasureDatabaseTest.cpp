// The measurement database as the server reads it: the file gaugen-db makes, the stored
// queries by name over the sample, the crosstab in every unit, names stored as typed, and
// the one error message for files that are no measurement database.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <stdexcept>

#include "gaugen/testing/GaugenTest.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace gaugen {
namespace {

using platform::db::SqlText;
using platform::db::Statement;
using testing::GaugenTest;

// Returns one string per schema object, sorted by name so that two lists can be compared whole.
// SQLite keeps a NULL sql for the indexes it makes itself, and NULL in a concatenation would make
// the entire row NULL; ifnull keeps such an index in the list by type and name.
std::vector<std::string> SchemaRows(platform::db::Connection& db)
{
    std::vector<std::string> rows;
    Statement s =
        db.Prepare("SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master ORDER BY name;");
    while (s.Next() == Statement::Step::Row)
        rows.push_back(s.Text(0));
    return rows;
}

// The arguments go through the shell, which is why callers put paths in single quotes. A tool that
// ended by a signal, or that could not be started at all, gives -1, so it cannot be taken for exit
// code 0.
int RunTool(const std::string& arguments)
{
    const int status = std::system((std::string(GAUGEN_DB_TOOL) + " " + arguments).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the real tool as a separate process and then looks into the file over a plain connection,
// so the checks do not depend on CMeasureDatabase.
TEST_F(GaugenTest, ToolMakesTheSampleWithTheTablesKeysAndNoWorkTables)
{
    ASSERT_EQ(RunTool("--sample '" + DbPath() + "'"), 0);
    auto db = Look();
    ASSERT_TRUE(db);
    std::set<std::string> tables;
    Statement s = db->Prepare("SELECT name FROM sqlite_master WHERE type = 'table';");
    while (s.Next() == Statement::Step::Row)
        tables.insert(s.Text(0));
    // The sets must be equal, so an extra table fails the test as much as a missing one. A work
    // table left in the file would show here, and so would SQLite's own sqlite_sequence if a key
    // were declared AUTOINCREMENT.
    EXPECT_EQ(tables, (std::set<std::string>{"Countries", "PatternTypes", "SizeTypes", "Sizes", "Measures",
                                             "Images", "MeasureValues"}));
    struct Count {
        SqlText sql;
        long expected;
    };
    // The sample is a full grid: 2 countries, 2 pattern types, 8 sizes of both formats and 12
    // measures give 2 * 2 * 8 * 12 = 384 values. Later tests rely on these numbers, so a change of
    // the sample has to be followed through both test files.
    const Count counts[] = {
        {"SELECT count(*) FROM Countries;", 2}, {"SELECT count(*) FROM PatternTypes;", 2},
        {"SELECT count(*) FROM SizeTypes;", 2}, {"SELECT count(*) FROM Sizes;", 8},
        {"SELECT count(*) FROM Measures;", 12}, {"SELECT count(*) FROM MeasureValues;", 2 * 2 * 8 * 12},
    };
    for (const Count& c : counts) {
        Statement n = db->Prepare(c.sql);
        ASSERT_EQ(n.Next(), Statement::Step::Row) << c.sql.Text();
        EXPECT_EQ(n.Int(0), c.expected) << c.sql.Text();
    }
    // One value per country, pattern type, size and measure.
    Statement twice =
        db->Prepare("INSERT INTO MeasureValues (CountryId, PatternTypeId, SizeId, MeasureId, Value) "
                    "VALUES (1, 1, 3, 1, 50.0);");
    // The key 1, 1, 3, 1 is Germany, women's dresses, size 40, Bust, which the sample already
    // fills with 92.
    EXPECT_FALSE(twice.Run());
    // SQLite may answer with an extended code whose low byte is the primary code. A UNIQUE
    // violation is 2067, and 2067 & 0xff is 19, so the mask accepts each kind of constraint.
    EXPECT_EQ(twice.ErrorCode() & 0xff, 19) << twice.Error();  // a constraint
    // An existing file is never overwritten; the empty form makes the tables only.
    EXPECT_NE(RunTool("'" + DbPath() + "'"), 0);
    ASSERT_EQ(RunTool("'" + env.Path("empty.sqlite") + "'"), 0);
    std::string error;
    auto empty = platform::db::Connection::OpenExisting(env.Path("empty.sqlite"), {}, &error);
    ASSERT_TRUE(empty) << error;
    // count(*) gives a row even over an empty table, so a missing row here means the statement
    // failed and not that the table is empty. That the statement runs also shows that the table
    // was made.
    Statement none = empty->Prepare("SELECT count(*) FROM MeasureValues;");
    ASSERT_EQ(none.Next(), Statement::Step::Row);
    EXPECT_EQ(none.Int(0), 0);
}

TEST_F(GaugenTest, EachStoredQueryAnswersOverTheSample)
{
    auto db = OpenSample();
    ASSERT_TRUE(db->IsOpen());
    // An empty expected text stands for a query that finds no row; the loop checks both the text
    // and the emptiness against it.
    struct Case {
        const char* query;
        CQueryParamArray params;
        const char* column;
        std::string expected;
    };
    // Sizes 1 to 5 are 36 to 44 of format 1 and sizes 6 to 8 are S, M, L of format 2. So size 3 is
    // "40" under format 1 and finds nothing under format 2. Numbers are compared as text: 92.0
    // reads "92" and 89.5 reads "89.5".
    const Case cases[] = {
        {"SizeNameBySizeIdAndSizeTypeId", {{"idprm", 3}, {"sizetypeidprm", 1}}, "Name", "40"},
        {"SizeNameBySizeIdAndSizeTypeId", {{"idprm", 3}, {"sizetypeidprm", 2}}, "Name", ""},
        {"MeasureNameByMeasureId", {{"idprm", 1}}, "Name", "Bust"},
        {"MeasureNameByMeasureId", {{"idprm", -1}}, "Name", ""},
        {"MeasureDescriptionByMeasureId",
         {{"idprm", 2}},
         "Name",
         "Girth at the natural waist, the narrowest part of the trunk"},
        {"CountryNameByCountryId", {{"idprm", 1}}, "Name", "Germany"},
        {"SizeTypeNameBySizeTypeId", {{"idprm", 2}}, "Name", "S,M,L"},
        {"PatternNameByPatternId", {{"idprm", 1}}, "Name", "Women's dresses"},
        {"MeasureDescriptionByMeasureName",
         {{"measurenameprm", "Neck girth"}},
         "MeasureDescription",
         "Girth round the base of the neck"},
        {"ImagePathByMeasureId", {{"measureidprm", 1}}, "ImagePath", ""},
        {"ImagePathByMeasureName", {{"measurenameprm", "Bust"}}, "ImagePath", ""},
        {"GetStandardMeasure",
         {{"countryidprm", 1}, {"patternidprm", 1}, {"sizeidprm", 3}, {"measureidprm", 1}},
         "Value",
         "92"},
        {"GetStandardMeasure",
         {{"countryidprm", 2}, {"patternidprm", 2}, {"sizeidprm", 7}, {"measureidprm", 1}},
         "Value",
         "89.5"},
        {"SizeIdBySizeName", {{"sizenameprm", "M"}}, "SizeId", "7"},
        {"MeasureIdByMeasureName", {{"measurenameprm", "Height"}}, "MeasureId", "12"},
        {"AllSizesOfGivenType", {{"sizetypeidprm", 2}}, "SizeName", "S"},
        {"MeasuresOfCountryAndPattern",
         {{"countryidprm", 1}, {"patternidprm", 2}, {"unitsprm", 2.54}},
         "MeasureName",
         "Bust"},
        {"AllSizesOfCountryAndPattern",
         {{"countryidprm", 2}, {"patternidprm", 1}, {"unitsprm", 1.0}},
         "SizeName",
         "36"},
    };
    for (const Case& c : cases) {
        std::optional<RowSet> rows = db->Call(c.query, c.params);
        ASSERT_TRUE(rows) << c.query << ": " << db->LastError();
        // Text(0, ...) must answer "" for a result without rows. The next check is what tells a
        // missing row from a row that holds an empty text.
        EXPECT_EQ(rows->Text(0, c.column), c.expected) << c.query;
        EXPECT_EQ(rows->Empty(), c.expected.empty()) << c.query;
    }
    // Format 1 has five of the eight sizes; the other three belong to the letter format.
    EXPECT_EQ(db->Call("AllSizesOfGivenType", {{"sizetypeidprm", 1}})->rows.size(), 5u);
    EXPECT_EQ(
        db->Call("MeasuresOfCountryAndPattern", {{"countryidprm", 1}, {"patternidprm", 1}, {"unitsprm", 1.0}})
            ->rows.size(),
        12u);
    EXPECT_EQ(db->StandardMeasure(1, 1, 3, 1), 92.0);
    // Measure 99 does not exist. StandardMeasure answers -1.0 for a value it cannot find, so
    // callers have to test for it before they calculate with the result.
    EXPECT_EQ(db->StandardMeasure(1, 1, 3, 99), -1.0);
    EXPECT_EQ(db->SizeNameById(7, 2), "M");
    // Finding nothing is an ordinary answer: the empty results and the -1.0 above must not have
    // reported an error.
    EXPECT_TRUE(errors.empty());
}

// Separates three kinds of refusal: a wrong call throws, a value of the wrong type gives an empty
// result in silence, and a list outside the lookup tables gives an empty result with an error
// report.
TEST_F(GaugenTest, CallsOutsideTheCatalogueAreRefused)
{
    auto db = OpenSample();
    // The caller's faults: a name the catalogue lacks, a parameter missing, misnamed or extra.
    EXPECT_THROW(db->Call("DropEverything", {}), std::logic_error);
    EXPECT_THROW(db->Call("MeasureNameByMeasureId", {}), std::logic_error);
    EXPECT_THROW(db->Call("MeasureNameByMeasureId", {{"measureidprm", 1}}), std::logic_error);
    // Both names are right here but in the wrong order, so parameters are matched by position as
    // well as by name. Code that builds a parameter list has to keep the order of the catalogue
    // entry.
    EXPECT_THROW(db->Call("SizeNameBySizeIdAndSizeTypeId", {{"sizetypeidprm", 1}, {"idprm", 3}}),
                 std::logic_error);
    EXPECT_THROW(db->Call("MeasureNameByMeasureId", {{"idprm", 1}, {"sizetypeidprm", 1}}), std::logic_error);
    // A value of a type outside the typing rule runs nothing and says nothing.
    const QueryValue wrong[] = {std::int16_t{1}, std::int64_t{1}, std::monostate{}};
    for (const QueryValue& v : wrong)
        EXPECT_FALSE(db->Call("MeasureNameByMeasureId", {{"idprm", v}}));
    EXPECT_TRUE(errors.empty());
    // Lists come only from the lookup tables and their own columns.
    EXPECT_FALSE(db->TableRows("MeasureValues", "Value", "MeasureId"));
    // Countries is a permitted table, but "sql" is not one of its columns, so the column is
    // checked as well as the table.
    EXPECT_FALSE(db->TableRows("Countries", "sql", "CountryId"));
    EXPECT_FALSE(db->TableRows("sqlite_master", "name", "rowid"));
    // One report for each of the three refused lists, unlike the wrongly typed values above, which
    // left the list of errors empty.
    EXPECT_EQ(errors.size(), 3u);
    ASSERT_TRUE(db->TableRows("Countries", "CountryName", "CountryId"));
}

// Compares each catalogue entry's parameter list with the parameters SQLite finds in its text. A
// name added to or renamed in just one of the two places fails here, before any caller meets it.
TEST_F(GaugenTest, EveryStoredQueryBindsExactlyItsNamedParameters)
{
    auto db = OpenSample();
    // SQLite resolves table names when a statement is prepared, so stored queries that read the
    // working tables would not compile on a fresh connection.
    ASSERT_TRUE(db->Call("AllStrTmpTable_Crosstab", {}));  // makes the working tables
    for (const sql::StoredQuery& q : sql::Catalogue()) {
        Statement s = db->Connection()->Prepare(q.text);
        ASSERT_TRUE(s.IsValid()) << q.name << ": " << db->Connection()->LastError();
        // Sets ignore order and repetition, so this loop compares names alone; that order matters
        // is tested with the refused calls above.
        std::set<std::string> bound, named;
        for (int i = 0; i < s.ParameterCount(); ++i)
            bound.insert(s.ParameterName(i));
        std::string list = q.parameters;
        // Splits the list at single spaces and puts the colon of the SQL form before each name.
        // "idprm sizetypeidprm" gives ":idprm" with the next start at 6; then find returns npos,
        // min turns that into the length 19, and at becomes 20 and ends the loop. An empty list
        // gives no names.
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = std::min(list.find(' ', at), list.size());
            named.insert(":" + list.substr(at, end - at));
            at = end + 1;
        }
        EXPECT_EQ(bound, named) << q.name;
    }
}

// Stored values are centimetres, and the crosstab divides them by the number of centimetres in one
// unit.
TEST_F(GaugenTest, CrosstabInEachUnit)
{
    auto db = OpenSample();
    struct Case {
        int units;
        double factor;
    };
    // Codes 7 and -1 are no known unit and fall back to the factor 1.0, so an odd setting shows
    // centimetres. The factor must not become 0, because values are divided by it.
    const Case cases[] = {{0, 0.1},   {1, 1.0},   {2, 2.54}, {3, 30.48},
                          {4, 91.44}, {5, 100.0}, {7, 1.0},  {-1, 1.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(UnitFactor(c.units), c.factor) << c.units;
        std::optional<Crosstab> table =
            db->CallCrosstab("AllMeasureAndSizesNamesOfCountryAndPatternAndUnitAndST_Crosstab",
                             {{"countryidprm", 1},
                              {"patternidprm", 1},
                              {"unitsprm", UnitFactor(c.units)},
                              {"sizetypeidprm", 1}});
        ASSERT_TRUE(table) << db->LastError();
        // The first caption belongs to the column of measure names, so caption i + 1 heads
        // cells[i]. The sizes of the letter format are left out although the same country and
        // pattern have values for them.
        EXPECT_EQ(table->Captions(), (std::vector<std::string>{"MeasureName", "36", "38", "40", "42", "44"}));
        ASSERT_EQ(table->rows.size(), 12u);
        EXPECT_EQ(table->rows[0].measureName, "Bust");
        EXPECT_EQ(table->rows[0].measureId, 1);
        // Bust in size 40 is 92 cm, Height in size 44 172 cm.
        EXPECT_NEAR(std::get<double>(table->rows[0].cells[2]), 92.0 / c.factor, 1e-9) << c.units;
        EXPECT_NEAR(std::get<double>(table->rows[11].cells[4]), 172.0 / c.factor, 1e-9) << c.units;
    }
    // The other size format has its own columns; a pair without values none.
    std::optional<Crosstab> letters =
        db->CallCrosstab("AllMeasureAndSizesNamesOfCountryAndPatternAndUnitAndST_Crosstab",
                         {{"countryidprm", 2}, {"patternidprm", 2}, {"unitsprm", 1.0}, {"sizetypeidprm", 2}});
    ASSERT_TRUE(letters);
    EXPECT_EQ(letters->Captions(), (std::vector<std::string>{"MeasureName", "S", "M", "L"}));
    EXPECT_EQ(std::get<double>(letters->rows[0].cells[1]), 89.5);
    std::optional<Crosstab> none =
        db->CallCrosstab("AllMeasureAndSizesNamesOfCountryAndPatternAndUnitAndST_Crosstab",
                         {{"countryidprm", 9}, {"patternidprm", 1}, {"unitsprm", 1.0}, {"sizetypeidprm", 1}});
    // A country without values is no failure: the crosstab is there, with no rows and just the
    // caption of the measure names. Callers can therefore tell "nothing stored" from "query
    // failed".
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->rows.empty());
    EXPECT_EQ(none->Captions(), (std::vector<std::string>{"MeasureName"}));
}

// Feeds PivotCrosstab by hand because the sample is a full grid and has no gaps to show.
TEST_F(GaugenTest, PivotLeavesGapsWhereAPairHasNoValue)
{
    RowSet rows;
    // The long form of the result: one row for each pair of measure and size that has a value,
    // from which the pivot makes one row per measure.
    rows.columns = {"MeasureId", "MeasureName", "SizeId", "SizeName", "Value"};
    rows.rows = {{std::int64_t{1}, std::string("Bust"), std::int64_t{5}, std::string("44"), 100.0},
                 {std::int64_t{2}, std::string("Waist"), std::int64_t{3}, std::string("40"), 70.0},
                 {std::int64_t{2}, std::string("Waist"), std::int64_t{5}, std::string("44"), 78.0}};
    const Crosstab t = PivotCrosstab(rows);
    // Size 44 is met first, in the Bust row, yet 40 comes first in the captions, so the columns do
    // not follow the order of appearance.
    EXPECT_EQ(t.Captions(), (std::vector<std::string>{"MeasureName", "40", "44"}));
    ASSERT_EQ(t.rows.size(), 2u);
    // Bust has no value in size 40. The empty cell has to hold the place, or the 100.0 of size 44
    // would slide under the caption 40.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(t.rows[0].cells[0]));
    EXPECT_EQ(std::get<double>(t.rows[0].cells[1]), 100.0);
    EXPECT_EQ(std::get<double>(t.rows[1].cells[0]), 70.0);
}

TEST_F(GaugenTest, NamesAreStoredAndFoundAsTyped)
{
    MakeDatabase();
    // Each name tries one thing: a quote that would end an SQL literal, both kinds of quotes, the
    // wildcards of LIKE, great length, and text beyond ASCII in several bytes per character.
    const std::string names[] = {"38'); DROP TABLE Sizes;--", "O'Neil \"waist\"", "%_",
                                 std::string(10000, 'x'),
                                 "Brustumfang \xc3\xbc\xc3\x9f \xe8\x83\xb8\xe5\x9b\xb4"};
    std::vector<std::string> before;
    {
        auto look = Look();
        // Taken before the names go in and compared at the end: had any name run as SQL, a table
        // would be gone or changed.
        before = SchemaRows(*look);
        // Rows of the test's own, each name a bound value.
        for (const std::string& name : names) {
            Statement country = look->Prepare("INSERT INTO Countries (CountryName) VALUES (:name);");
            Statement size = look->Prepare("INSERT INTO Sizes (SizeName, DbId) VALUES (:name, 1);");
            // The parameter :name stands twice in this statement but is one parameter to SQLite,
            // so a single Bind fills both the name and the description.
            Statement measure = look->Prepare(
                "INSERT INTO Measures (MeasureName, MeasureDescription) VALUES (:name, :name);");
            ASSERT_TRUE(country.Bind(":name", name) && country.Run());
            ASSERT_TRUE(size.Bind(":name", name) && size.Run());
            ASSERT_TRUE(measure.Bind(":name", name) && measure.Run());
        }
    }
    auto db = Open(DbPath());
    auto countries = db->TableRows("Countries", "CountryName", "CountryId");
    ASSERT_TRUE(countries);
    ASSERT_EQ(countries->size(), 2u + std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string& name = names[i];
        // The two countries of the sample come first in the list, so the test's names start at
        // index 2 in the order they were inserted.
        EXPECT_EQ((*countries)[2 + i].second, name);
        EXPECT_EQ(db->LookupNameById("CountryNameByCountryId", (*countries)[2 + i].first), name);
        std::optional<RowSet> size = db->Call("SizeIdBySizeName", {{"sizenameprm", name}});
        ASSERT_TRUE(size);
        // Exactly one row shows that the whole name was compared: as a LIKE pattern "%_" would
        // match every size. The message cuts the name to 40 characters because one of them is
        // 10000 long.
        ASSERT_EQ(size->rows.size(), 1u) << name.substr(0, 40);
        EXPECT_EQ(db->SizeNameById(size->Id(0, "SizeId"), 1), name);
        std::optional<RowSet> measure = db->Call("MeasureIdByMeasureName", {{"measurenameprm", name}});
        ASSERT_TRUE(measure && measure->rows.size() == 1u);
        EXPECT_EQ(db->LookupNameById("MeasureNameByMeasureId", measure->Id(0, "MeasureId")), name);
        EXPECT_EQ(db->Call("MeasureDescriptionByMeasureName", {{"measurenameprm", name}})
                      ->Text(0, "MeasureDescription"),
                  name);
    }
    // "%_" is a name, not a pattern.
    EXPECT_EQ(db->Call("SizeIdBySizeName", {{"sizenameprm", "%"}})->rows.size(), 0u);
    EXPECT_EQ(SchemaRows(*Look()), before);
    EXPECT_TRUE(errors.empty());
}

// The prefix "MSys" is matched with its case: MSysSample and MSysObjects are hidden, while MSYS
// and msys are ordinary names and stay. LIKE ignores the case of ASCII letters by default and
// would hide all four.
TEST_F(GaugenTest, ListsLeaveOutTheEnginesOwnRowsOnlyByTheirExactPrefix)
{
    MakeDatabase();
    {
        auto look = Look();
        Statement add = look->Prepare("INSERT INTO Countries (CountryName) VALUES (:name);");
        for (const char* name : {"MSysSample", "MSYS", "MSysObjects", "msys"}) {
            // SQLite refuses to bind to a statement that has been stepped and not reset, so the
            // second name would fail without this.
            add.Reset();
            ASSERT_TRUE(add.Bind(":name", std::string_view(name)) && add.Run());
        }
    }
    auto db = Open(DbPath());
    auto rows = db->TableRows("Countries", "CountryName", "CountryId");
    ASSERT_TRUE(rows);
    std::vector<std::string> names;
    for (const auto& r : *rows)
        names.push_back(r.second);
    EXPECT_EQ(names, (std::vector<std::string>{"Germany", "United Kingdom", "MSYS", "msys"}));
}

// Each case makes one kind of unusable file and opens it as the server would. The object must
// still be constructed, report once and stay closed, with the SQLite code and a text naming the
// file.
TEST_F(GaugenTest, AFileThatIsNoMeasurementDatabaseGivesTheOneMessage)
{
    // Message boxes are collected in a list from here on instead of being shown, so the test can
    // count and read them.
    platform::headless::Install();
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        int code;
        const char* text;
    };
    // Returns a maker for a file with the given bytes. The inner lambda copies the bytes because
    // it runs later, in the loop, when the string passed to write is gone.
    auto write = [](const std::string& bytes) {
        return [bytes](const std::string& path) { std::ofstream(path, std::ios::binary) << bytes; };
    };
    // The codes are SQLite's: 14 cannot open, 26 not a database, 11 corrupt, 1 general error.
    const Case cases[] = {
        {"missing", [](const std::string&) {}, 14, "the file does not exist"},
        {"empty", write(""), 26, "the file is empty"},
        {"text", write("CountryName,Germany\n"), 26, "the file is not a database"},
        {"garbled header",
         [this](const std::string& path) {
             MakeDatabase();
             std::string bytes = platform::testing::TestEnv::ReadFile(DbPath());
             // An SQLite file begins with the text "SQLite format 3". Changing one letter of it is
             // enough for the file not to be taken for a database, though the rest is intact.
             bytes[3] = 'X';
             std::ofstream(path, std::ios::binary) << bytes;
         },
         26, "not a database"},
        {"damaged",
         [this](const std::string& path) {
             MakeDatabase();
             std::string bytes = platform::testing::TestEnv::ReadFile(DbPath());
             // The first 100 bytes are the SQLite file header. They are kept so that the file
             // still passes as a database and fails later, on its pages, with code 11 and not 26.
             for (std::size_t i = 100; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>(0xA5);
             std::ofstream(path, std::ios::binary) << bytes;
         },
         11, "malformed"},
        {"table missing",
         [this](const std::string& path) {
             MakeDatabase();
             {
                 // The block closes this connection before the file is renamed.
                 auto look = Look();
                 ASSERT_TRUE(look->RunScript("DROP TABLE MeasureValues;"));
             }
             std::rename(DbPath().c_str(), path.c_str());
         },
         1, "no such table: MeasureValues"},
    };
    for (const Case& c : cases) {
        const std::string path = env.Path(std::string("case ") + c.what + ".sqlite");
        c.make(path);
        // The list of boxes grows over all cases, so each case counts from where it began.
        const std::size_t shown = platform::headless::MessageBoxes().size();
        // The server's own reporting: one message box, in the one format.
        CMeasureDatabase db(path);
        EXPECT_FALSE(db.IsOpen()) << c.what;
        EXPECT_EQ(db.LastErrorCode(), c.code) << c.what;
        ASSERT_EQ(platform::headless::MessageBoxes().size(), shown + 1) << c.what;
        const std::string& text = platform::headless::MessageBoxes().back().text;
        char head[64];
        // The code stands in decimal and then in hexadecimal: 26 gives "26 (1a)" and 14 gives "14
        // (e)".
        std::snprintf(head, sizeof head, "Run-time error '%d (%x)'\n\n", c.code, c.code);
        // rfind with start position 0 can match just at the beginning, so this asks whether the
        // text starts with the head.
        EXPECT_EQ(text.rfind(head, 0), 0u) << text;
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        // Afterwards each call reports again and answers with its failure value.
        EXPECT_EQ(db.LookupNameById("CountryNameByCountryId", 1), "");
        EXPECT_EQ(db.StandardMeasure(1, 1, 3, 1), -1.0);
        // One box from opening and one from each of the two calls above make three.
        EXPECT_EQ(platform::headless::MessageBoxes().size(), shown + 3) << c.what;
        // The garbled and damaged cases leave their intact source at DbPath(); it is cleared so
        // that the next case starts without a database there.
        std::remove(DbPath().c_str());
    }
}

// The path is read from the settings at each call: the same function gives the default file first
// and the new one as soon as the key is written, without a restart.
TEST_F(GaugenTest, TheDataSourceIsAKeyOfTheSettings)
{
    EXPECT_EQ(CMeasureDatabase::DataSourcePath(), env.Path("measuredb.sqlite"));
    ASSERT_TRUE(
        platform::WriteProfileString("gaugen.ini", "Databases", "measuredb", env.Path("other.sqlite")));
    EXPECT_EQ(CMeasureDatabase::DataSourcePath(), env.Path("other.sqlite"));
    MakeDatabase();
    // After the move there is no file at the default path, so the constructor without a path can
    // open the database just by following the key.
    std::rename(DbPath().c_str(), env.Path("other.sqlite").c_str());
    CMeasureDatabase db;
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(db.LookupNameById("CountryNameByCountryId", 2), "United Kingdom");
}

TEST(GaugenErrorText, TheFormatOfTheOneMessage)
{
    EXPECT_EQ(ComErrorText(5, "database is locked"), "Run-time error '5 (5)'\n\ndatabase is locked");
    EXPECT_EQ(ComErrorText(26, "file is not a database"),
              "Run-time error '26 (1a)'\n\nfile is not a database");
    // A negative code prints its 32-bit two's complement in hexadecimal: 4294967296 - 2147467259 =
    // 2147500037, which is 80004005. An empty description leaves the head and its blank line.
    EXPECT_EQ(ComErrorText(-2147467259, ""), "Run-time error '-2147467259 (80004005)'\n\n");
}

}  // namespace
}  // namespace gaugen

namespace gaugen {
namespace {

using platform::db::Statement;
using testing::GaugenTest;

// The prefix temp. names the connection's private schema, so each connection counts its own rows.
// A table that was not made yet gives -1, which differs from 0 for a table that is empty.
long TmpRows(platform::db::Connection& db)
{
    Statement s = db.Prepare("SELECT count(*) FROM temp.TmpTable;");
    return s.IsValid() && s.Next() == Statement::Step::Row ? static_cast<long>(s.Int(0)) : -1;
}

TEST_F(GaugenTest, TheWorkTableIsTheConnectionsOwnAndNeverPartOfTheFile)
{
    MakeDatabase();
    const std::vector<std::string> before = SchemaRows(*Look());
    auto first = Open(DbPath());
    auto second = Open(DbPath());
    const CQueryParamArray germany = {
        {"countryidprm", 1}, {"patternidprm", 1}, {"unitsprm", 2.54}, {"sizetypeidprm", 1}};
    // The two selections differ in country, pattern, unit and format, and so in row count: 3
    // letter sizes by 12 measures are 36 rows against 60 for the other. A shared table could not
    // satisfy both counts.
    const CQueryParamArray britain = {
        {"countryidprm", 2}, {"patternidprm", 2}, {"unitsprm", 1.0}, {"sizetypeidprm", 2}};
    ASSERT_TRUE(first->Call("AllSizesAndMeasureNamesOfCountryAndPatternAndUnitAndSizeType", germany));
    ASSERT_TRUE(second->Call("AllSizesAndMeasureNamesOfCountryAndPatternAndUnitAndSizeType", britain));
    // Each selection rebuilds its own connection's table; the other keeps its rows.
    EXPECT_EQ(TmpRows(*first->Connection()), 5 * 12);
    EXPECT_EQ(TmpRows(*second->Connection()), 3 * 12);
    ASSERT_TRUE(first->Call("AllSizesAndMeasureNamesOfCountryAndPatternAndUnitAndSizeType", germany));
    // Still 60 after the same selection ran twice; rows added to the old ones would make 120.
    EXPECT_EQ(TmpRows(*first->Connection()), 5 * 12);
    Statement bust = first->Connection()->Prepare(
        "SELECT SizeName, MeasureName, Value FROM temp.TmpTable WHERE SizeId = 3 AND MeasureId = 1;");
    ASSERT_EQ(bust.Next(), Statement::Step::Row);
    EXPECT_EQ(bust.Text(0), "40");
    EXPECT_EQ(bust.Text(1), "Bust");
    // The work table holds values already converted to the unit of the selection: 92 cm are about
    // 36.22 inches.
    EXPECT_NEAR(bust.Double(2), 92.0 / 2.54, 1e-9);
    EXPECT_EQ(SchemaRows(*Look()), before);
    first.reset();
    second.reset();
    // Checked again after both connections are closed, since closing is the last moment at which
    // something could be left in the file.
    EXPECT_EQ(SchemaRows(*Look()), before);
    EXPECT_TRUE(errors.empty());
}

// Covers a file without write permission and a folder without it. The selection has to work in
// both, since its work table is temporary and does not go into the database file.
TEST_F(GaugenTest, AReadOnlyDatabaseAnswersItsLookups)
{
    MakeDatabase();
    struct Case {
        const char* what;
        std::string chmodPath;
    };
    const Case cases[] = {{"file", DbPath()}, {"folder", env.Home()}};
    for (const Case& c : cases) {
        // The folder keeps its execute bits, because without them the file inside could not be
        // reached at all. The old mode is put back at the end of each round, so the second case
        // tests the folder alone.
        ASSERT_EQ(::chmod(c.chmodPath.c_str(), c.chmodPath == DbPath() ? 0444 : 0555), 0);
        {
            auto db = Open(DbPath());
            EXPECT_TRUE(db->IsOpen()) << c.what;
            EXPECT_TRUE(db->ReadOnly()) << c.what;
            EXPECT_EQ(db->LookupNameById("CountryNameByCountryId", 2), "United Kingdom") << c.what;
            EXPECT_TRUE(
                db->Call("AllSizesAndMeasureNamesOfCountryAndPatternAndUnitAndSizeType",
                         {{"countryidprm", 1}, {"patternidprm", 1}, {"unitsprm", 1.0}, {"sizetypeidprm", 1}}))
                << c.what << ": " << db->LastError();
            EXPECT_EQ(TmpRows(*db->Connection()), 5 * 12) << c.what;
        }
        ::chmod(c.chmodPath.c_str(), c.chmodPath == DbPath() ? 0644 : 0755);
    }
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace gaugen
