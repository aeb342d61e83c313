// Databases in SQLite files: an existing file opened without creating it (read-only when
// the file or its folder may not be written), a busy timeout against other connections,
// statements prepared from fixed texts with named parameters, and one transaction per
// operation that rolls back unless it is committed.
//
// A statement's text is a SqlText, which only a constant of the program can make: a text
// typed by a user or read from a file can never become part of a statement, only the value
// of one of its parameters.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

class SqlText {
public:
    consteval SqlText(const char* text) : m_text(text) {}
    const char* Text() const { return m_text; }

private:
    const char* m_text;
};

// What kind of file a path holds, judged by its first bytes.
enum class FileKind { Missing, Unreadable, Empty, SQLite, AccessJet, Other };
FileKind ClassifyFile(const std::string& path);

class Connection;

class Statement {
public:
    enum class Step { Row, Done, Error };

    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool IsValid() const { return m_stmt != nullptr; }
    void Finalize();

    // Parameters by name (":fid"); false when the statement has no parameter of the name.
    bool Bind(const char* name, std::int64_t value);
    bool Bind(const char* name, double value);
    // The text's bytes as they are: no conversion, no limit but SQLite's own.
    bool Bind(const char* name, std::string_view text);
    bool BindNull(const char* name);
    int ParameterCount() const;
    // The name of parameter i (0-based) with its leading ':'.
    std::string ParameterName(int i) const;

    Step Next();
    // Runs a statement that yields no rows; true when it ran to its end.
    bool Run();
    // Back to before the first row; the bindings stay.
    void Reset();

    int ColumnCount() const;
    std::string ColumnName(int i) const;
    bool IsNull(int i) const;
    // The kind of value column i of the current row holds.
    enum class Type { Null, Integer, Real, Text, Blob };
    Type ColumnType(int i) const;
    std::int64_t Int(int i) const;
    double Double(int i) const;
    std::string Text(int i) const;

    // SQLite's description of the last failure of this statement.
    const std::string& Error() const { return m_error; }
    // SQLite's extended result code of that failure (0 while none).
    int ErrorCode() const { return m_code; }

private:
    friend class Connection;
    Statement(sqlite3_stmt* stmt, sqlite3* db) : m_stmt(stmt), m_db(db) {}
    int Index(const char* name) const;

    sqlite3_stmt* m_stmt = nullptr;
    sqlite3* m_db = nullptr;
    std::string m_error;
    int m_code = 0;
};

class Connection {
public:
    struct OpenOptions {
        // How long a statement waits for another connection's lock before it fails.
        int busyTimeoutMs = 5000;
        // Opens for reading only even when the file could be written.
        bool readOnly = false;
    };

    // Opens a file that exists; never creates one. Null with *error set when the file is
    // missing, not an SQLite database, or cannot be opened.
    static std::unique_ptr<Connection> OpenExisting(const std::string& path, const OpenOptions& options,
                                                    std::string* error);
    // Makes a new database file; refuses a path that exists.
    static std::unique_ptr<Connection> CreateNew(const std::string& path, std::string* error);

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    const std::string& Path() const { return m_path; }
    // True when changes are refused: the file or its folder may not be written.
    bool ReadOnly() const { return m_readOnly; }

    // A statement, or an invalid one with LastError() set.
    Statement Prepare(SqlText sql);
    // Runs every statement of a script that takes no parameters (a schema).
    bool RunScript(SqlText script);
    // Whether a table of the name exists (names match without regard to case).
    bool HasTable(std::string_view name);

    std::int64_t LastInsertId() const;
    // The rows the last statement changed.
    int Changes() const;
    bool InTransaction() const;
    const std::string& LastError() const { return m_error; }
    // SQLite's extended result code of the last failure.
    int LastErrorCode() const { return m_code; }

private:
    friend class Transaction;
    Connection(sqlite3* db, std::string path, bool readOnly);
    bool Exec(const char* sql);

    sqlite3* m_db = nullptr;
    std::string m_path;
    bool m_readOnly = false;
    std::string m_error;
    int m_code = 0;
};

// One operation's changes: begun at construction (waiting up to the busy timeout for the
// write lock), kept by Commit, rolled back otherwise. Inside another transaction of the
// connection it adds nothing: the outer one decides.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // False when the transaction could not begin (locked, read-only); Error() says why.
    bool Began() const { return m_began; }
    bool Commit();
    const std::string& Error() const { return m_error; }
    int ErrorCode() const { return m_code; }

private:
    Connection& m_connection;
    bool m_outer = false;
    bool m_began = false;
    bool m_done = false;
    std::string m_error;
    int m_code = 0;
};

}  // namespace platform::db
