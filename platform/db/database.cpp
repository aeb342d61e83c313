/*
 * Wraps SQLite in owning objects: a Connection makes Statements, and a Transaction brackets
 * changes made through the connection. OpenExisting looks at the file's first bytes before SQLite
 * sees it, then queries the schema before handing the connection out. A Statement is bound by
 * parameter name, stepped with Next or Run, and read by column while it stands on a row. A failed
 * step, preparation or script keeps a copy of SQLite's message and extended code in its own
 * object, since later calls on the same connection replace SQLite's copy.
 */
#include "platform/db/database.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"

namespace platform::db {

FileKind ClassifyFile(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return FileKind::Missing;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileKind::Unreadable;
    // A shorter file leaves the rest zero, and the length tests below keep it from matching: 19 is
    // the 4 skipped bytes plus the 15 of the engine name.
    char head[32] = {};
    in.read(head, sizeof head);
    const std::streamsize got = in.gcount();
    if (got == 0)
        return FileKind::Empty;
    // The sixteenth byte compared is the terminating zero, which belongs to SQLite's file header.
    if (got >= 16 && std::memcmp(head, "SQLite format 3\0", 16) == 0)
        return FileKind::SQLite;
    // The Jet (and its successor's) page 0 names its engine after four bytes of version.
    if (got >= 19 && (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 ||
                      std::memcmp(head + 4, "Standard ACE DB", 15) == 0))
        return FileKind::AccessJet;
    return FileKind::Other;
}

// --- Statement ---

Statement::Statement(Statement&& other) noexcept
    : m_stmt(other.m_stmt), m_db(other.m_db), m_error(std::move(other.m_error)), m_code(other.m_code)
{
    // Leaves the source empty, so that its destructor does not finalize the same statement a
    // second time.
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        // Releases the statement held so far, which would leak once the pointer is overwritten.
        Finalize();
        m_stmt = other.m_stmt;
        m_db = other.m_db;
        m_error = std::move(other.m_error);
        m_code = other.m_code;
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement() { Finalize(); }

void Statement::Finalize()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

int Statement::Index(const char* name) const
{
    // SQLite numbers parameters from 1 and answers 0 for an unknown name, which is why the Bind
    // functions require i > 0. An invalid statement also gives 0, so binding to it fails without a
    // bind call.
    return m_stmt ? sqlite3_bind_parameter_index(m_stmt, name) : 0;
}

bool Statement::Bind(const char* name, std::int64_t value)
{
    const int i = Index(name);
    return i > 0 && sqlite3_bind_int64(m_stmt, i, value) == SQLITE_OK;
}

bool Statement::Bind(const char* name, double value)
{
    const int i = Index(name);
    return i > 0 && sqlite3_bind_double(m_stmt, i, value) == SQLITE_OK;
}

bool Statement::Bind(const char* name, std::string_view text)
{
    const int i = Index(name);
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text need not
    // outlive it.
    return i > 0 && sqlite3_bind_text64(m_stmt, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
                        SQLITE_OK;
}

bool Statement::BindNull(const char* name)
{
    const int i = Index(name);
    return i > 0 && sqlite3_bind_null(m_stmt, i) == SQLITE_OK;
}

int Statement::ParameterCount() const { return m_stmt ? sqlite3_bind_parameter_count(m_stmt) : 0; }

std::string Statement::ParameterName(int i) const
{
    // Shifts the 0-based index to SQLite's 1-based one. A parameter written as a bare "?" has no
    // name and gives an empty string.
    const char* name = m_stmt ? sqlite3_bind_parameter_name(m_stmt, i + 1) : nullptr;
    return name ? name : "";
}

Statement::Step Statement::Next()
{
    if (!m_stmt) {
        m_error = "no statement";
        return Step::Error;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    m_error = sqlite3_errmsg(m_db);
    m_code = sqlite3_extended_errcode(m_db);
    // A failed step leaves the statement to be reset before it can run again.
    sqlite3_reset(m_stmt);
    return Step::Error;
}

bool Statement::Run()
{
    Step s;
    while ((s = Next()) == Step::Row) {}
    return s == Step::Done;
}

// Needed between runs when new values are to be bound: SQLite refuses to bind to a statement that
// has been stepped and not reset, and Run does not reset after reaching the end.
void Statement::Reset()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

int Statement::ColumnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }

std::string Statement::ColumnName(int i) const
{
    const char* name = m_stmt ? sqlite3_column_name(m_stmt, i) : nullptr;
    return name ? name : "";
}

bool Statement::IsNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }

// Ask before Int, Double or Text: those may convert the value, and SQLite leaves the type
// undefined after a conversion.
Statement::Type Statement::ColumnType(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Real;
    case SQLITE_TEXT: return Type::Text;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Null;
    }
}

std::int64_t Statement::Int(int i) const { return sqlite3_column_int64(m_stmt, i); }

double Statement::Double(int i) const { return sqlite3_column_double(m_stmt, i); }

std::string Statement::Text(int i) const
{
    // The text is fetched before its length because fetching may convert the value, and the length
    // must be that of the converted bytes. Passing the length keeps embedded zero bytes. A NULL
    // column gives an empty string; IsNull tells the two apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    const int n = sqlite3_column_bytes(m_stmt, i);
    return text ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

// --- Connection ---

Connection::Connection(sqlite3* db, std::string path, bool readOnly)
    : m_db(db), m_path(std::move(path)), m_readOnly(readOnly)
{}

Connection::~Connection()
{
    // The v2 close postpones the release while statements remain unfinalized, so a Statement may
    // still be destroyed after its Connection.
    if (m_db)
        sqlite3_close_v2(m_db);
}

namespace {

std::string FolderOf(const std::string& path)
{
    // Made absolute first, so that a bare file name yields the current folder rather than an empty
    // parent.
    const std::filesystem::path parent = std::filesystem::absolute(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

}  // namespace

std::unique_ptr<Connection> Connection::OpenExisting(const std::string& path, const OpenOptions& options,
                                                     std::string* error)
{
    auto fail = [&](std::string why) -> std::unique_ptr<Connection> {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    switch (ClassifyFile(path)) {
    case FileKind::Missing: return fail("the file does not exist");
    case FileKind::Unreadable: return fail("the file cannot be read");
    case FileKind::Empty: return fail("the file is empty");
    case FileKind::AccessJet: return fail("the file is a Microsoft Access (Jet) database");
    case FileKind::Other: return fail("the file is not a database");
    case FileKind::SQLite: break;
    }
    // Writing takes a journal beside the file, so a folder that may not be written makes
    // the database read-only too.
    const bool readOnly = options.readOnly || !FileWritable(path) || !FileWritable(FolderOf(path));
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a file that vanishes after the check above makes the open fail
    // instead of being created anew. SQLITE_OPEN_NOMUTEX drops SQLite's own locking of the
    // connection, so two threads must not use it at the same time.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still hands back a handle; it holds the message, so it is read
        // before the close.
        std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return fail(why);
    }
    // Set before the first query, so that the schema check below already waits for another
    // connection's lock.
    sqlite3_busy_timeout(db, options.busyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // From here the connection owns the handle, so a failing return below closes it too.
    std::unique_ptr<Connection> c(new Connection(db, path, readOnly));
    // The header may lie: reading the schema proves the file is whole.
    if (!c->Exec("SELECT count(*) FROM sqlite_master;"))
        return fail(c->m_error);
    if (!readOnly)
        c->Exec("PRAGMA foreign_keys = OFF;");
    return c;
}

std::unique_ptr<Connection> Connection::CreateNew(const std::string& path, std::string* error)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        if (error)
            *error = "the file exists already";
        return nullptr;
    }
    sqlite3* db = nullptr;
    // SQLite writes the header only with the first change, so until a schema is stored
    // OpenExisting refuses this path.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        if (error)
            *error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return nullptr;
    }
    return std::unique_ptr<Connection>(new Connection(db, path, false));
}

bool Connection::Exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    m_error = message ? message : sqlite3_errmsg(m_db);
    m_code = sqlite3_extended_errcode(m_db);
    sqlite3_free(message);
    return false;
}

Statement Connection::Prepare(SqlText sql)
{
    sqlite3_stmt* stmt = nullptr;
    // Compiles only the first statement of the text, as the tail is not asked for; RunScript takes
    // several.
    if (sqlite3_prepare_v2(m_db, sql.Text(), -1, &stmt, nullptr) != SQLITE_OK) {
        m_error = sqlite3_errmsg(m_db);
        m_code = sqlite3_extended_errcode(m_db);
        return {};
    }
    return Statement(stmt, m_db);
}

bool Connection::RunScript(SqlText script) { return Exec(script.Text()); }

bool Connection::HasTable(std::string_view name)
{
    Statement s =
        Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :name COLLATE NOCASE;");
    // A failed preparation gives an invalid statement whose Bind is false, so an error also
    // answers false.
    return s.Bind(":name", name) && s.Next() == Statement::Step::Row;
}

std::int64_t Connection::LastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int Connection::Changes() const { return sqlite3_changes(m_db); }

bool Connection::InTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }

// --- Transaction ---

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    // With m_began set, a nested operation proceeds as usual, while m_outer keeps its Commit and
    // its destructor from ending a transaction it did not start.
    if (connection.InTransaction()) {
        m_outer = true;
        m_began = true;
        return;
    }
    if (connection.ReadOnly()) {
        m_error = "the database is read-only";
        // Filled in by hand, since no SQLite call has failed here that could supply a code.
        m_code = SQLITE_READONLY;
        return;
    }
    // Taking the write lock at once, so that an operation waits for another writer before
    // it has done anything rather than fail halfway.
    m_began = connection.Exec("BEGIN IMMEDIATE;");
    if (!m_began) {
        m_error = connection.m_error;
        m_code = connection.m_code;
    }
}

Transaction::~Transaction()
{
    if (m_began && !m_outer && !m_done)
        m_connection.Exec("ROLLBACK;");
}

bool Transaction::Commit()
{
    if (!m_began)
        return false;
    // Set before COMMIT runs, because both outcomes below finish the transaction and the
    // destructor must not roll back again.
    m_done = true;
    if (m_outer)
        return true;
    if (m_connection.Exec("COMMIT;"))
        return true;
    // Copied before the ROLLBACK, whose own failure would overwrite the connection's error.
    m_error = m_connection.m_error;
    m_code = m_connection.m_code;
    // A COMMIT that fails because the database is busy leaves the transaction open. Without this,
    // the next Transaction on the connection would take itself for a nested one and never commit.
    m_connection.Exec("ROLLBACK;");
    return false;
}

}  // namespace platform::db
