// Databases in SQLite files: what opening refuses, the busy timeout, transactions that
// keep all of an operation or nothing, and texts kept as their bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/db/database.h"
#include "platform/testing/TestEnv.h"

namespace {

using platform::db::Connection;
using platform::db::FileKind;
using platform::db::Statement;
using platform::db::Transaction;

// The caller owns the connection. A call that ignores the result closes it at once and leaves just
// the file with its empty table T, ready to be opened again.
std::unique_ptr<Connection> Made(const std::string& path)
{
    std::string error;
    auto db = Connection::CreateNew(path, &error);
    EXPECT_TRUE(db) << error;
    EXPECT_TRUE(db->RunScript("CREATE TABLE T (name TEXT);"));
    return db;
}

TEST(Database, OpeningTakesOnlyAnExistingDatabaseAndNeverMakesOne)
{
    platform::testing::TestEnv env("db-test");
    Made(env.Path("good.db"));
    std::string jet(64, '\0');
    // The Jet signature is 15 characters long and starts at offset 4, after four other bytes.
    jet.replace(4, 15, "Standard Jet DB");
    // Cases without bytes are not written: missing.db stays absent and good.db was made above.
    // broken.db has the full 16-byte SQLite header, its zero included through the explicit length,
    // and then junk. It is classified as SQLite yet must not open, so opening has to look past the
    // header.
    const struct {
        const char* name;
        std::optional<std::string> bytes;
        FileKind kind;
        bool opens;
    } cases[] = {
        {"missing.db", std::nullopt, FileKind::Missing, false},
        {"empty.db", "", FileKind::Empty, false},
        {"text.db", "hello\n", FileKind::Other, false},
        {"old.mdb", jet, FileKind::AccessJet, false},
        {"broken.db", std::string("SQLite format 3\0", 16) + std::string(100, 'x'), FileKind::SQLite, false},
        {"good.db", std::nullopt, FileKind::SQLite, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes)
            env.Write(c.name, *c.bytes);
        EXPECT_EQ(platform::db::ClassifyFile(env.Path(c.name)), c.kind);
        std::string error;
        auto db = Connection::OpenExisting(env.Path(c.name), {}, &error);
        EXPECT_EQ(db != nullptr, c.opens) << error;
        EXPECT_EQ(error.empty(), c.opens) << error;
    }
    // SQLite by default creates a file that is not there, so a failed open must not have left an
    // empty one.
    EXPECT_FALSE(std::filesystem::exists(env.Path("missing.db")));
    std::string error;
    // CreateNew in turn refuses a path that is already taken.
    EXPECT_FALSE(Connection::CreateNew(env.Path("good.db"), &error));
}

TEST(Database, AnOperationKeepsAllOfItsRowsOrNoneAndWaitsForAnotherWriter)
{
    platform::testing::TestEnv env("db-test");
    const std::string path = env.Path("t.db");
    Made(path);
    // The short timeout matters at the lock further down: this connection gives up after about 50
    // ms instead of holding up the test.
    auto db = Connection::OpenExisting(path, {.busyTimeoutMs = 50}, nullptr);
    ASSERT_TRUE(db);
    const auto count = [&] {
        Statement s = db->Prepare("SELECT count(*) FROM T");
        // A failed query gives -1, which cannot be mistaken for an empty table.
        return s.Next() == Statement::Step::Row ? s.Int(0) : -1;
    };
    const auto add = [&](std::string_view name) {
        Statement s = db->Prepare("INSERT INTO T (name) VALUES (:name);");
        return s.Bind(":name", name) && s.Run();
    };
    {
        Transaction t(*db);
        ASSERT_TRUE(t.Began());
        ASSERT_TRUE(add("a"));
        {
            // The inner commit succeeds but settles nothing by itself. When the outer transaction
            // ends uncommitted, both "a" and "b" are gone and the count is 0.
            Transaction inner(*db);  // joins the outer one
            ASSERT_TRUE(add("b"));
            ASSERT_TRUE(inner.Commit());
        }
    }  // not committed
    EXPECT_EQ(count(), 0);
    {
        Transaction t(*db);
        // The name is bound, not pasted into the SQL, so its quote and DROP TABLE stay plain data.
        // The byte E9 alone is not valid UTF-8, and it must come back unchanged.
        ASSERT_TRUE(add("Ren\xe9 'x'); DROP TABLE T;--"));
        ASSERT_TRUE(t.Commit());
    }
    Statement read = db->Prepare("SELECT name FROM T");
    ASSERT_EQ(read.Next(), Statement::Step::Row);
    EXPECT_EQ(read.Text(0), "Ren\xe9 'x'); DROP TABLE T;--");
    // A SELECT still standing on a row keeps a read lock, which under SQLite's rollback journal
    // would stop the other connection's BEGIN EXCLUSIVE.
    read.Finalize();
    // A statement that was never prepared refuses a binding by returning false.
    EXPECT_FALSE(Statement().Bind(":name", std::int64_t{1}));

    auto other = Connection::OpenExisting(path, {}, nullptr);
    ASSERT_TRUE(other->RunScript("BEGIN EXCLUSIVE;"));
    // The transaction begins in its constructor, which cannot throw up a result, so callers have
    // to ask Began before they change anything.
    Transaction locked(*db);
    EXPECT_FALSE(locked.Began());
    EXPECT_NE(locked.Error().find("locked"), std::string::npos) << locked.Error();
    ASSERT_TRUE(other->RunScript("COMMIT;"));

    // Read-only when the file may not be written: reading goes on, a change cannot begin.
    db.reset();
    ::chmod(path.c_str(), 0444);
    auto readOnly = Connection::OpenExisting(path, {}, nullptr);
    ASSERT_TRUE(readOnly);
    EXPECT_TRUE(readOnly->ReadOnly());
    Transaction refused(*readOnly);
    EXPECT_FALSE(refused.Began());
    ::chmod(path.c_str(), 0644);
}

}  // namespace
