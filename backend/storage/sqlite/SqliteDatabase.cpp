/*
 * Wraps the SQLite C API so that failed calls surface as SqliteError and handles are released by
 * destructors. A connection opens the file, then hands out prepared statements from a cache keyed
 * by their SQL text. The usual path is to take a lease, bind parameters, step, and copy the
 * columns out before the lease ends and resets the statement. Error texts and codes are read from
 * the connection, so they must be fetched before another call on it replaces them.
 */
#include "backend/storage/sqlite/SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace backend::storage::sqlite {

namespace {

// The handle is null when opening could not even allocate it; the generic text for the code is
// used then.
std::string Describe(sqlite3* db, int code, const char* what) {
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return fmt::format("SQLite {} failed ({}): {}", what, code, message);
}

// SQLite creates missing files with the process umask (usually 0644). Creating the file first keeps
// other local users from reading the player data. Only a missing file is opened here: closing any
// descriptor of a file drops every POSIX lock this process holds on it, including those of SQLite's
// open connections, and without them another process closing the database believes it was the last
// one and deletes the live write-ahead log.
void CreatePrivateFile(const std::string& path) {
    // Neither value names a file on disk, so there is nothing to create beforehand.
    if (path.empty() || path == ":memory:") {
        return;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // O_EXCL makes the open fail on an existing file, so no descriptor is obtained or closed.
        // A process that loses a race to create the file also ends here and carries on.
        if (errno == EEXIST) {
            return;
        }
        throw SqliteError(SQLITE_CANTOPEN,
                          fmt::format("cannot open database file {}: {}", path, std::strerror(errno)));
    }
    ::close(fd);
}

}  // namespace

SqliteError::SqliteError(int code, const std::string& message) : std::runtime_error(message), _code(code) {}

bool SqliteError::IsConstraint() const {
    // The low byte of an extended code is its primary code. SQLITE_CONSTRAINT_UNIQUE is 2067, or 8
    // * 256 + 19, and masking leaves 19, SQLITE_CONSTRAINT.
    return (_code & 0xff) == SQLITE_CONSTRAINT;
}

// Takes over the statement, which the destructor finalizes; the connection is only borrowed and
// must outlive it.
SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : _db(db), _statement(statement) {}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(_statement);
}

void SqliteStatement::Check(int result, const char* what) {
    if (result != SQLITE_OK) {
        throw SqliteError(sqlite3_extended_errcode(_db), Describe(_db, result, what));
    }
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(_statement, index, value), "bind");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may be
    // gone before Step().
    Check(sqlite3_bind_text64(_statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          "bind");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::span<const uint8_t> blob) {
    Check(sqlite3_bind_blob64(_statement, index, blob.data(), blob.size(), SQLITE_TRANSIENT), "bind");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::optional<std::string>& value) {
    // An engaged but empty string is bound as empty text, which stays distinct from NULL.
    return value.has_value() ? Bind(index, std::string_view(*value)) : BindNull(index);
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    Check(sqlite3_bind_null(_statement, index), "bind");
    return *this;
}

bool SqliteStatement::Step() {
    const int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    throw SqliteError(sqlite3_extended_errcode(_db), Describe(_db, result, "step"));
}

int SqliteStatement::Run() {
    while (Step()) {
    }
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE on the connection; other
    // statements leave that count as it was.
    return sqlite3_changes(_db);
}

void SqliteStatement::Reset() {
    // The result is ignored because it only repeats the error of the last step, which Step() has
    // already thrown. Resetting keeps the bindings, hence the separate clearing.
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

int64_t SqliteStatement::Int64(int column) const {
    return sqlite3_column_int64(_statement, column);
}

int32_t SqliteStatement::Int(int column) const {
    // Keeps the low 32 bits: a stored 4294967301 (2^32 + 5) reads as 5.
    return static_cast<int32_t>(sqlite3_column_int64(_statement, column));
}

std::string SqliteStatement::Text(int column) const {
    // The text is fetched before its size, since fetching may convert the value and change its
    // byte count. Using the size keeps embedded zero bytes.
    const auto* text = sqlite3_column_text(_statement, column);
    const int size = sqlite3_column_bytes(_statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                           : std::string();
}

std::optional<std::string> SqliteStatement::OptionalText(int column) const {
    return IsNull(column) ? std::nullopt : std::optional<std::string>(Text(column));
}

std::vector<uint8_t> SqliteStatement::Blob(int column) const {
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(_statement, column));
    const int size = sqlite3_column_bytes(_statement, column);
    return data != nullptr ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

SqliteConnection::SqliteConnection(const std::string& path) {
    CreatePrivateFile(path);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int result = sqlite3_open_v2(path.c_str(), &_db, flags, nullptr);
    if (result != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. The handle is
        // closed here because a throwing constructor never reaches the destructor.
        const std::string message = Describe(_db, result, "open");
        sqlite3_close_v2(_db);
        _db = nullptr;
        throw SqliteError(result, message);
    }
    sqlite3_extended_result_codes(_db, 1);
}

SqliteConnection::~SqliteConnection() {
    // Statements first: a connection with live statements would only be closed lazily.
    _statements.clear();
    sqlite3_close_v2(_db);
}

void SqliteConnection::Execute(std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    const std::string text(sql);
    char* error = nullptr;
    const int result = sqlite3_exec(_db, text.c_str(), nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
        std::string message = fmt::format("SQLite exec failed ({}): {}", result,
                                          error != nullptr ? error : sqlite3_errstr(result));
        sqlite3_free(error);
        throw SqliteError(sqlite3_extended_errcode(_db), message);
    }
}

// Equal text yields the same statement object, so two leases of one text must not overlap: the
// first to end would reset the other's rows and bindings.
StatementLease SqliteConnection::Statement(std::string_view sql) {
    auto found = _statements.find(sql);
    if (found == _statements.end()) {
        sqlite3_stmt* statement = nullptr;
        // Only the first statement of the text is compiled. A failure throws before the insertion,
        // so the cache holds only statements that compiled.
        const int result = sqlite3_prepare_v3(_db, sql.data(), static_cast<int>(sql.size()),
                                              SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (result != SQLITE_OK) {
            throw SqliteError(sqlite3_extended_errcode(_db), Describe(_db, result, "prepare"));
        }
        found =
            _statements.emplace(std::string(sql), std::make_unique<SqliteStatement>(_db, statement)).first;
    }
    return StatementLease(*found->second);
}

int64_t SqliteConnection::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(_db);
}

std::string SqliteConnection::PragmaText(std::string_view pragma) {
    auto statement = Statement(fmt::format("PRAGMA {}", pragma));
    return statement->Step() ? statement->Text(0) : std::string();
}

}  // namespace backend::storage::sqlite
