#pragma once

// Thin RAII owners of the SQLite C API: one connection, its prepared statements. Every value reaches SQL
// through a bound parameter; no statement text is ever built from request data.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace backend::storage::sqlite {

// A failed SQLite call. `Code()` is the extended result code (SQLITE_CONSTRAINT_CHECK and so on).
class SqliteError : public std::runtime_error {
  public:
    SqliteError(int code, const std::string& message);
    int Code() const { return _code; }
    bool IsConstraint() const;

  private:
    int _code = 0;
};

// One prepared statement. Parameters are numbered from 1 as in SQL ("?1"); columns from 0.
// Step() answers true while a row is available; Reset() makes the statement reusable and clears bindings.
class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, int32_t value) { return Bind(index, static_cast<int64_t>(value)); }
    SqliteStatement& Bind(int index, bool value) { return Bind(index, static_cast<int64_t>(value ? 1 : 0)); }
    SqliteStatement& Bind(int index, std::string_view value);
    SqliteStatement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    SqliteStatement& Bind(int index, const std::string& value) {
        return Bind(index, std::string_view(value));
    }
    SqliteStatement& Bind(int index, std::span<const uint8_t> blob);
    SqliteStatement& Bind(int index, const std::optional<std::string>& value);
    SqliteStatement& BindNull(int index);

    bool Step();
    // Runs a statement that yields no rows; answers the number of rows it changed.
    int Run();
    void Reset();

    bool IsNull(int column) const;
    int64_t Int64(int column) const;
    int32_t Int(int column) const;
    bool Bool(int column) const { return Int64(column) != 0; }
    std::string Text(int column) const;
    std::optional<std::string> OptionalText(int column) const;
    std::vector<uint8_t> Blob(int column) const;

  private:
    void Check(int result, const char* what);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _statement = nullptr;
};

// Resets a cached statement when the caller is done with it, whatever way the caller leaves.
class StatementLease {
  public:
    explicit StatementLease(SqliteStatement& statement) : _statement(&statement) {}
    ~StatementLease() { _statement->Reset(); }
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;

    SqliteStatement* operator->() const { return _statement; }
    SqliteStatement& operator*() const { return *_statement; }

  private:
    SqliteStatement* _statement;
};

// One connection with its own statement cache. A connection is used by one thread at a time.
class SqliteConnection {
  public:
    // Opens (and creates when missing) the database file. A new file is created with mode 0600: it holds
    // token hashes and player data.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs statements without parameters (schema text, pragmas, BEGIN/COMMIT).
    void Execute(std::string_view sql);
    // The cached statement of a constant SQL text, reset and ready to bind.
    StatementLease Statement(std::string_view sql);
    int64_t LastInsertRowId() const;
    // The value of a single-value pragma ("journal_mode").
    std::string PragmaText(std::string_view pragma);

  private:
    // Looked up by the SQL text without copying it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    sqlite3* _db = nullptr;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>, TextHash, std::equal_to<>>
        _statements{};
};

}  // namespace backend::storage::sqlite
