// The database's tables as `fitora-db create` makes them, every statement of the library
// against them, and the rule that no statement is ever made of a text.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "fitora/tests/FitoraTestDb.h"
#include "platform/process.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/SourceTree.h"

namespace fitora::testing {
namespace {

// Runs a command through the shell and returns what it printed, standard output and errors
// together. Each argument is wrapped in single quotes, so spaces, semicolons and parentheses reach
// the tool as they are, but an argument must not itself hold a single quote. The status is the raw
// value of std::system, so callers compare it with 0 and do not read an exit code from it.
std::string RunTool(const std::vector<std::string>& argv, int* status)
{
    platform::testing::TempFolder out("fitora-out");
    const std::string file = out.File("out.txt");
    std::string command;
    for (const std::string& a : argv)
        command += "'" + a + "' ";
    *status = std::system((command + "> '" + file + "' 2>&1").c_str());
    return platform::testing::TestEnv::ReadFile(file);
}

TEST(FitoraDbTool, CreateMakesTheThirteenTablesThatTheSqliteShellShowsAndListShowsAStoredStyle)
{
    platform::testing::TestEnv env("fitora-test");
    const std::string demo = env.Path("demo.db");
    int status = 0;
    RunTool({FITORA_DB_TOOL, "create", demo}, &status);
    ASSERT_EQ(status, 0);
    // A second create never overwrites a database.
    RunTool({FITORA_DB_TOOL, "create", demo}, &status);
    EXPECT_NE(status, 0);

    // The checks above need only the tool; from here on the sqlite3 shell is a second reader,
    // independent of the library.
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0)
        ORACLE_MISSING("the sqlite3 command-line tool is not installed (Debian package sqlite3)");
    const std::string schema = RunTool({"sqlite3", demo, ".schema"}, &status);
    ASSERT_EQ(status, 0) << schema;
    std::set<std::string> tables;
    const std::regex create(R"(CREATE TABLE (\w+))");
    for (auto it = std::sregex_iterator(schema.begin(), schema.end(), create); it != std::sregex_iterator();
         ++it)
        tables.insert((*it)[1]);
    // SQLite makes this table itself when a table uses AUTOINCREMENT, and .schema shows it too.
    // Erasing a name that is not there does nothing.
    tables.erase("sqlite_sequence");
    EXPECT_EQ(tables, std::set<std::string>(std::begin(sql::kTables), std::end(sql::kTables)));

    {
        // The block ends the library's connection before the tool and the shell open the same
        // file.
        CDBDatabase db;
        ASSERT_EQ(db.OpenPath(demo), 1);
        auto style = Style({{"waist", 70.0}});
        ASSERT_GT(db.StoreFile("/styles/skirt.cus", style.get()), 0);
        // The first style stored in a new database has id 1, which the listing below confirms.
        ASSERT_GT(db.AddPersonToFile(1, "Anna"), 0);
    }
    const std::string listed = RunTool({FITORA_DB_TOOL, "list", demo}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(listed, "style 1\tskirt\t/styles/skirt.cus\n  dimension\twaist\t70\n  person 1\tAnna\n");
    // The shell reads what the library wrote.
    EXPECT_EQ(RunTool({"sqlite3", demo, "SELECT PersonId, Value FROM DimValues;"}, &status), "1|70.0\n");
}

// A file with the style database's table names but another program's columns, and a
// stored style whose table's page is damaged: list refuses each with the reason and lists
// nothing, instead of an empty or partial listing as the whole.
TEST(FitoraDbTool, ListRefusesADatabaseItCannotReadWhole)
{
    platform::testing::TestEnv env("fitora-test");
    const std::string foreign = env.Path("foreign.db");
    {
        std::string error;
        auto db = platform::db::Connection::CreateNew(foreign, &error);
        ASSERT_TRUE(db) << error;
        // All thirteen table names are present, so a check of names alone would accept this file.
        // Reading fails only once a statement names a column other than x.
        ASSERT_TRUE(db->RunScript(
            "CREATE TABLE Files(x); CREATE TABLE Persons(x); CREATE TABLE Clients(x); CREATE TABLE "
            "Dimensions(x); "
            "CREATE TABLE DimValues(x); CREATE TABLE Images(x); CREATE TABLE FilePersonRelations(x); "
            "CREATE TABLE FileDimensionRelations(x); CREATE TABLE ClientFileRelations(x); "
            "CREATE TABLE ClientPersonRelations(x); CREATE TABLE FileImageRelations(x); "
            "CREATE TABLE PersonImageRelations(x); CREATE TABLE DimImageRelations(x); "
            "INSERT INTO Files VALUES (1);"))
            << db->LastError();
    }
    int status = 0;
    std::string listed = RunTool({FITORA_DB_TOOL, "list", foreign}, &status);
    EXPECT_NE(status, 0);
    // A result of 0 means the output begins with this message, so no listing came before it.
    EXPECT_EQ(listed.rfind("fitora-db: cannot read " + foreign + ": ", 0), 0u) << listed;
    EXPECT_NE(listed.find("no such column"), std::string::npos) << listed;

    const std::string damaged = env.Path("damaged.db");
    RunTool({FITORA_DB_TOOL, "create", damaged}, &status);
    ASSERT_EQ(status, 0);
    std::int64_t filesPage = 0;
    {
        CDBDatabase db;
        ASSERT_EQ(db.OpenPath(damaged), 1);
        auto style = Style({{"waist", 70.0}});
        ASSERT_GT(db.StoreFile("/styles/skirt.cus", style.get()), 0);
        std::string error;
        auto c = platform::db::Connection::OpenExisting(damaged, {}, &error);
        ASSERT_TRUE(c) << error;
        // The rootpage column holds the number of the page where a table's tree starts, which is
        // the page to damage.
        platform::db::Statement root = c->Prepare("SELECT rootpage FROM sqlite_master WHERE name = 'Files'");
        ASSERT_EQ(root.Next(), platform::db::Statement::Step::Row);
        filesPage = root.Int(0);
    }
    // Pages count from 1, and page 1 holds the file header and the schema. On a later page the
    // kind is the very first byte, which the write below relies on.
    ASSERT_GT(filesPage, 1);
    {
        // The page's kind (its first byte) made one no page has.
        std::fstream f(damaged, std::ios::binary | std::ios::in | std::ios::out);
        unsigned char size[2] = {};
        f.seekg(16);
        f.read(reinterpret_cast<char*>(size), 2);
        // The header keeps the page size at offset 16, high byte first: bytes 0x10 0x00 give 16 *
        // 256 + 0 = 4096. A size of 65536 is stored as 1 and would stop at the next check.
        const std::int64_t pageSize = size[0] << 8 | size[1];
        ASSERT_GE(pageSize, 512);
        // With 4096-byte pages, page 2 starts at byte (2 - 1) * 4096 = 4096.
        f.seekp((filesPage - 1) * pageSize);
        // The stream closes at the end of this block, which puts the byte in the file before list
        // reads it.
        f.put(static_cast<char>(0xff));
    }
    listed = RunTool({FITORA_DB_TOOL, "list", damaged}, &status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(listed.rfind("fitora-db: " + damaged + " is damaged: ", 0), 0u) << listed;
    EXPECT_EQ(listed.find("style"), std::string::npos) << listed;
}

// Preparing resolves every table and column name, so the real schema has to be in place first; no
// statement is run. The parameter names are joined by single spaces in index order, so a changed
// order fails just as a changed name does.
TEST(StatementTable, EveryStatementPreparesWithTheNamedParametersItIsListedWith)
{
    platform::testing::TestEnv env("fitora-test");
    std::string error;
    auto db = platform::db::Connection::CreateNew(env.Path("s.db"), &error);
    ASSERT_TRUE(db && db->RunScript(sql::Schema())) << error;
    for (const sql::StatementRow& row : sql::StatementTable()) {
        SCOPED_TRACE(row.use);
        platform::db::Statement s = db->Prepare(row.text);
        ASSERT_TRUE(s.IsValid()) << db->LastError();
        std::string names;
        for (int i = 0; i < s.ParameterCount(); ++i)
            names += (i ? " " : "") + s.ParameterName(i);
        EXPECT_EQ(names, row.parameters);
    }
    // The two (name, value) statements that the grid shows give their columns these names.
    for (SqlText text : {sql::kFileDefaults, sql::kPersonValues}) {
        platform::db::Statement s = db->Prepare(text);
        ASSERT_EQ(s.ColumnCount(), 2);
        EXPECT_EQ(s.ColumnName(0), "Name");
        EXPECT_EQ(s.ColumnName(1), "Val");
    }
}

// Statement texts are fixed: only the statement table and the database layer hold them,
// the layer's statements can only be made of constants, and nothing else reaches SQLite.
TEST(StatementSources, NoStatementIsMadeOfATextAtRunTime)
{
    namespace fs = std::filesystem;
    const fs::path root = platform::testing::SourceRoot();
    const std::set<std::string> holders = {"fitora/database/Statements.h", "platform/db/database.cpp"};
    // Matches a capital keyword followed by white space, after a double quote on the same line:
    // "DROP TABLE x" is found, "drop table x" is not.
    const std::regex keyword(R"re("[^"\n]*\b(SELECT|INSERT|UPDATE|DELETE|CREATE|DROP)\s)re");
    // The \w* lets suffixed names match, such as sqlite3_prepare_v2, while calls like sqlite3_step
    // pass.
    const std::regex sqliteCall(R"(\bsqlite3_(prepare|exec)\w*\s*\()");
    int files = 0;
    for (const char* folder : {"fitora", "platform/db"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h")
                continue;
            // The generic form has forward slashes on every platform, as the names in holders do.
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            // Tests may hold statement texts, as this one does.
            if (rel.find("/tests/") != std::string::npos)
                continue;
            ++files;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            if (!holders.count(rel)) {
                EXPECT_FALSE(std::regex_search(source, keyword)) << rel << " holds a statement text";
            }
            // Stricter than the rule above: the statement table may hold texts but may not call
            // SQLite.
            if (rel != "platform/db/database.cpp") {
                EXPECT_FALSE(std::regex_search(source, sqliteCall)) << rel << " calls SQLite itself";
            }
        }
    }
    // Without this, a scan that found no sources would pass.
    EXPECT_GT(files, 8);
    std::ifstream header(root / "platform/db/database.h");
    std::stringstream text;
    text << header.rdbuf();
    // A consteval constructor accepts only constants, and breaking that is a compile error no
    // running test can show, so the declaration itself is looked for. Rewording it, even in its
    // spacing, fails here.
    EXPECT_NE(text.str().find("consteval SqlText(const char* text)"), std::string::npos);
}

}  // namespace
}  // namespace fitora::testing
