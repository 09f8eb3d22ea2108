/*
 * Typed preferences and a device id are kept in a SQLite file, or in a memory database with the
 * same tables. Opening a file runs in a fixed order: private directory and file, connection,
 * integrity check, WAL mode, schema and id in one transaction, then the cached statements; a
 * failure on the way throws PreferenceStoreError. Later database failures are logged and answered
 * with nullopt or false. A write stores a kind name beside the value, and a typed read accepts a
 * row only when kind and storage class both match. One mutex covers the connection and its
 * statements, whose bindings and cursors are shared state.
 */
#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {
namespace {

// Bumped when the tables change shape; a file with a higher number is refused, never rewritten.
constexpr int SchemaVersion = 1;

// These names are written into the file, so changing one makes the rows already stored under it
// read as an unknown kind.
constexpr std::string_view KindInt = "int";
constexpr std::string_view KindFloat = "float";
constexpr std::string_view KindBool = "bool";
constexpr std::string_view KindText = "text";

// Keys are compared as bytes (BINARY collation), so "Level" and "level" are two keys. The value column
// has no declared type: SQLite keeps each value in the storage class it was bound with, which the
// readers check against `kind`.
constexpr const char* CreateTables =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) "
    "WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS device (name TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";

constexpr const char* SelectSql = "SELECT kind, value FROM prefs WHERE key = ?1";
// The conflict branch replaces the kind along with the value: a key set as an int and then as a
// text is a text from then on.
constexpr const char* UpsertSql =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* HasSql = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* DeleteSql = "DELETE FROM prefs WHERE key = ?1";
// Only `prefs` is emptied; the `device` table, and with it the device id, stays.
constexpr const char* DeleteAllSql = "DELETE FROM prefs";

// Words a kind for the log. Whatever is not one of the first three comes out as a text, so Fits
// rules out unknown kinds before it calls this.
std::string_view Article(std::string_view kind) {
    if (kind == KindInt) {
        return "an int";
    }
    if (kind == KindFloat) {
        return "a float";
    }
    if (kind == KindBool) {
        return "a bool";
    }
    return "a text";
}

bool IsKnownKind(std::string_view kind) {
    return kind == KindInt || kind == KindFloat || kind == KindBool || kind == KindText;
}

std::string_view StorageClassName(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a real";
        case SQLITE_TEXT:
            return "a text";
        case SQLITE_BLOB:
            return "a blob";
        // SQLITE_NULL ends up here.
        default:
            return "no value";
    }
}

// A view's data may be null when it is empty; SQLite would bind that as NULL, not as an empty text.
const char* NonNull(std::string_view text) {
    return text.data() != nullptr ? text.data() : "";
}

PreferenceStoreError::Kind KindOfResult(int result) {
    // Extended result codes carry detail above the low byte, which holds the primary code.
    // SQLITE_BUSY_SNAPSHOT is 517 (0x205); masked it gives 5, SQLITE_BUSY, and so counts as
    // Locked.
    switch (result & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return PreferenceStoreError::Kind::Locked;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return PreferenceStoreError::Kind::Corrupt;
        default:
            return PreferenceStoreError::Kind::Io;
    }
}

std::string Describe(PreferenceStoreError::Kind kind, const std::filesystem::path& path,
                     std::string_view why) {
    switch (kind) {
        case PreferenceStoreError::Kind::Corrupt:
            return fmt::format("The preference file {} is damaged ({}); it was left untouched.",
                               path.string(), why);
        case PreferenceStoreError::Kind::Locked:
            return fmt::format(
                "The preference file {} is locked by another process ({}); it was left untouched.",
                path.string(), why);
        case PreferenceStoreError::Kind::NewerVersion:
            return fmt::format(
                "The preference file {} was written by a newer version of the game ({}); it was "
                "left untouched.",
                path.string(), why);
        case PreferenceStoreError::Kind::Io:
            // Leaves the switch for the general message below, which makes no promise about the
            // file's state.
            break;
    }
    return fmt::format("The preference file {} cannot be opened ({}).", path.string(), why);
}

[[noreturn]] void Fail(PreferenceStoreError::Kind kind, const std::filesystem::path& path,
                       std::string_view why) {
    throw PreferenceStoreError(kind, path, Describe(kind, path, why));
}

[[noreturn]] void FailSqlite(sqlite3* db, int result, const std::filesystem::path& path) {
    // SQLite gives a null handle when it cannot allocate one, and then only the result code can be
    // worded. The text is copied into a string because its buffer belongs to the connection, which
    // unwinding may close.
    const std::string why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
    Fail(KindOfResult(result), path, why);
}

// Every missing level of `directory` is made private (0700), as the data directory of a user should be.
void MakePrivateDirectory(const std::filesystem::path& directory) {
    std::filesystem::path partial;
    // The path grows one part at a time: "a/b/c" tries "a", then "a/b", then "a/b/c". A level that
    // exists answers EEXIST and keeps the mode it has.
    for (const std::filesystem::path& part : directory) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            Fail(PreferenceStoreError::Kind::Io, directory,
                 fmt::format("cannot make directory {}: {}", partial.string(), std::strerror(errno)));
        }
    }
    // EEXIST is also the answer when a plain file has the name, so the last level is checked to be
    // a directory.
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        Fail(PreferenceStoreError::Kind::Io, directory, "the data directory is not a directory");
    }
}

// SQLite would make a new file with mode 0644; making it here first gives it 0600, and SQLite gives its
// WAL and shared-memory files the mode of the main file. A file from an older build is tightened.
void MakePrivateFile(const std::filesystem::path& file) {
    // Without O_TRUNC an existing file keeps its contents. O_NOFOLLOW makes the open fail when the
    // name itself is a symbolic link, and O_CLOEXEC keeps the descriptor from programs started
    // meanwhile.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Fail(PreferenceStoreError::Kind::Io, file, std::strerror(errno));
    }
    struct stat status {};
    // 0077 picks the group and other bits: 0644 leaves 0044 and is tightened, 0600 leaves 0 and is
    // not touched.
    if (::fstat(fd, &status) == 0 && (status.st_mode & 0077) != 0) {
        ::fchmod(fd, 0600);
    }
    ::close(fd);
    // These two may remain from an earlier run. When one is absent, stat fails and it is skipped.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = file.string() + suffix;
        if (::stat(companion.c_str(), &status) == 0 && (status.st_mode & 0077) != 0) {
            ::chmod(companion.c_str(), 0600);
        }
    }
}

// Accepts exactly 32 lowercase hex digits. CreateSchema replaces a stored id with dashes or
// capitals, since it does not pass here.
bool IsGuid(std::string_view text) {
    if (text.size() != 32) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Resets a cached statement whichever way the call that used it ends.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
    // The reset ends the statement's run, which for a select that stopped on a row also ends its
    // read of the database. The bindings are cleared because they are bound as SQLITE_STATIC and
    // point into the caller's memory. Declare a StatementUse after the lock_guard, so that it is
    // destroyed first, while the mutex is still held.
    ~StatementUse() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* _statement;
};

}  // namespace

PreferenceStoreError::PreferenceStoreError(Kind kind, std::filesystem::path path, const std::string& message)
    : std::runtime_error(message), _kind(kind), _path(std::move(path)) {}

namespace {

void Exec(sqlite3* db, const char* sql, const std::filesystem::path& path) {
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        FailSqlite(db, result, path);
    }
}

// Runs a statement that answers one row of one column and gives that column as text.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, const std::filesystem::path& path) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (result != SQLITE_OK) {
        FailSqlite(db, result, path);
    }
    result = sqlite3_step(statement);
    std::optional<std::string> answer;
    if (result == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        answer = text != nullptr ? std::string(text) : std::string();
        result = SQLITE_OK;
    } else if (result == SQLITE_DONE) {
        result = SQLITE_OK;
    }
    // Finalised before the result is checked, so that the throw below does not leak the statement.
    sqlite3_finalize(statement);
    if (result != SQLITE_OK) {
        FailSqlite(db, result, path);
    }
    return answer;
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql, const std::filesystem::path& path) {
    sqlite3_stmt* statement = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long, so that it spares
    // its small lookaside memory.
    const int result = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (result != SQLITE_OK) {
        FailSqlite(db, result, path);
    }
    return statement;
}

// Makes the tables and the device id in one transaction, so that a failure leaves the file as it was.
std::string CreateSchema(sqlite3* db, const std::filesystem::path& path) {
    // IMMEDIATE takes the write lock at once. When two processes open a new file together, the
    // second waits here and then finds the first one's device id instead of making another. The
    // call stands before the try because a failed BEGIN leaves nothing to roll back.
    Exec(db, "BEGIN IMMEDIATE", path);
    try {
        // A new file answers "0", so its tables are made and it is stamped 1. A file stamped 2 is
        // refused here, before a table statement has run.
        const int version = std::stoi(QueryText(db, "PRAGMA user_version", path).value_or("0"));
        if (version > SchemaVersion) {
            Fail(PreferenceStoreError::Kind::NewerVersion, path,
                 fmt::format("schema {}, this version reads up to {}", version, SchemaVersion));
        }
        // Both leave an existing file as it is, so that opening a good file writes nothing.
        Exec(db, CreateTables, path);
        if (version < SchemaVersion) {
            Exec(db, fmt::format("PRAGMA user_version = {}", SchemaVersion).c_str(), path);
        }

        // A missing id becomes an empty string and gets a new one silently; only a stored value of
        // the wrong form is worth the warning.
        std::string deviceId = QueryText(db, "SELECT value FROM device WHERE name = 'id'", path).value_or("");
        if (!IsGuid(deviceId)) {
            if (!deviceId.empty()) {
                Log::Warning("[PreferenceStore] The stored device id is unreadable; a new one was made.");
            }
            deviceId = NewGuid();
            sqlite3_stmt* insert =
                Prepare(db, "INSERT OR REPLACE INTO device (name, value) VALUES ('id', ?1)", path);
            // SQLITE_STATIC makes SQLite keep the pointer without copying; `deviceId` is not
            // changed until the statement is finalised.
            sqlite3_bind_text(insert, 1, deviceId.data(), static_cast<int>(deviceId.size()), SQLITE_STATIC);
            const int result = sqlite3_step(insert);
            sqlite3_finalize(insert);
            if (result != SQLITE_DONE) {
                FailSqlite(db, result, path);
            }
        }
        // Inside the try, so that a failed commit is rolled back as well.
        Exec(db, "COMMIT", path);
        return deviceId;
    } catch (...) {
        // The result is ignored: SQLite may have rolled back by itself already, and the error to
        // report is the one being rethrown.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace

// Owns the database handle and the statements prepared on it. Every pointer starts null, and
// SQLite ignores null in both finalize and close, so a half-built connection can be destroyed at
// any stage.
struct PreferenceStore::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Needs the tables to exist, so it runs after CreateSchema. If one Prepare throws, the handles
    // made before it are already in their fields and the destructor frees them.
    void PrepareStatements(const std::filesystem::path& path) {
        select = Prepare(db, SelectSql, path);
        upsert = Prepare(db, UpsertSql, path);
        has = Prepare(db, HasSql, path);
        remove = Prepare(db, DeleteSql, path);
        removeAll = Prepare(db, DeleteAllSql, path);
    }

    ~Connection() {
        for (sqlite3_stmt* statement : {select, upsert, has, remove, removeAll}) {
            sqlite3_finalize(statement);
        }
        // With every statement finalised the close is complete: the WAL is checkpointed and removed.
        sqlite3_close_v2(db);
    }
};

// A copy of one row, taken because SQLite's column pointers do not outlive the statement's reset.
// `type` tells which of the three value fields was filled; for a blob or NULL none is.
struct PreferenceStore::Row {
    std::string kind;
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0.0;
    std::string text;
};

// Leaves the store without a connection; InMemory supplies one.
PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::filesystem::path file, PreferenceStoreOptions options)
    : _path(std::move(file)) {
    if (_path.empty()) {
        Fail(PreferenceStoreError::Kind::Io, _path, "no file name given");
    }
    // A bare file name has no parent and lies in the current directory, so there is nothing to
    // make.
    if (_path.has_parent_path()) {
        MakePrivateDirectory(_path.parent_path());
    }
    MakePrivateFile(_path);

    // Owned from here on, so each throw below closes the connection. SQLite can return a handle
    // even when opening fails, and that one needs closing too.
    auto connection = std::make_unique<Connection>();
    // No SQLite mutex: the store's own mutex serialises every use of the connection.
    const int opened =
        sqlite3_open_v2(_path.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        FailSqlite(connection->db, opened, _path);
    }
    sqlite3_extended_result_codes(connection->db, 1);
    // A lock held elsewhere is retried for this long before SQLITE_BUSY is reported. It is set
    // before the first query, which can already meet such a lock.
    sqlite3_busy_timeout(connection->db, options.busyTimeoutMs);

    // Checked before anything is written, so a damaged file is reported, not made worse. A file that is
    // no database at all fails here with "file is not a database".
    const std::string check = QueryText(connection->db, "PRAGMA quick_check", _path).value_or("");
    if (check != "ok") {
        Fail(PreferenceStoreError::Kind::Corrupt, _path, check);
    }
    const std::string journal = QueryText(connection->db, "PRAGMA journal_mode = WAL", _path).value_or("");
    if (journal != "wal") {
        Fail(PreferenceStoreError::Kind::Io, _path,
             "the WAL journal cannot be used (journal mode " + journal + ")");
    }
    // In WAL mode FULL syncs the log at each commit. NORMAL leaves syncing to checkpoints: a power
    // cut may lose the latest writes but does not damage the database.
    Exec(connection->db,
         options.syncEachWriteToDisk ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL", _path);

    _deviceId = CreateSchema(connection->db, _path);
    connection->PrepareStatements(_path);
    // Handed over last, so `_db` is set only once the schema and all the statements are ready.
    _db = std::move(connection);
}

// Takes the same schema and statement steps as a file, without the directory, integrity and WAL
// steps. The database starts empty, so each call makes a new device id, and its contents vanish
// when the connection closes.
std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    auto connection = std::make_unique<Connection>();
    const int opened =
        sqlite3_open_v2(":memory:", &connection->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        FailSqlite(connection->db, opened, ":memory:");
    }
    store->_deviceId = CreateSchema(connection->db, ":memory:");
    connection->PrepareStatements(":memory:");
    store->_db = std::move(connection);
    return store;
}

// Defined where Connection is a complete type, so that destroying `_db` can run its destructor.
PreferenceStore::~PreferenceStore() = default;

// Waits for a call that is using the connection, then frees it. Closing twice does no harm, and
// `_deviceId` keeps its value.
void PreferenceStore::Close() {
    std::lock_guard lock(_mutex);
    _db.reset();
}

bool PreferenceStore::IsOpen() const {
    std::lock_guard lock(_mutex);
    return _db != nullptr;
}

// An absent key gives nullopt silently; a closed store or an SQLite error gives nullopt with a log
// line. The reason is carried out of the locked block, so that logging does not hold up other
// threads.
std::optional<PreferenceStore::Row> PreferenceStore::ReadRow(std::string_view key) const {
    std::string failure;
    {
        std::lock_guard lock(_mutex);
        if (!_db) {
            failure = "the store is closed";
        } else {
            sqlite3_stmt* statement = _db->select;
            const StatementUse use(statement);
            // Bound without a copy: `key` outlives the step, and `use` drops the pointer before
            // this returns.
            sqlite3_bind_text(statement, 1, NonNull(key), static_cast<int>(key.size()), SQLITE_STATIC);
            const int result = sqlite3_step(statement);
            if (result == SQLITE_DONE) {
                return std::nullopt;
            }
            if (result == SQLITE_ROW) {
                Row row;
                const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                row.kind = kind != nullptr ? kind : "";
                // Asked before the value is read, because a column read that converts the value
                // can leave its reported type undefined.
                row.type = sqlite3_column_type(statement, 1);
                if (row.type == SQLITE_INTEGER) {
                    row.integer = sqlite3_column_int64(statement, 1);
                } else if (row.type == SQLITE_FLOAT) {
                    row.real = sqlite3_column_double(statement, 1);
                } else if (row.type == SQLITE_TEXT) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
                    // The length is taken from SQLite rather than from a terminator, so a text
                    // with a zero byte inside comes back whole. It is asked after
                    // sqlite3_column_text, which settles the encoding that the bytes are counted
                    // in.
                    row.text.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
                }
                return row;
            }
            failure = sqlite3_errmsg(_db->db);
        }
    }
    Log::Error("[PreferenceStore] Reading key \"{0}\" failed: {1}", key, failure);
    return std::nullopt;
}

namespace {

// A row fits the read when its kind is the one asked for and its value is stored in the class that kind
// is written with. Answers the reason otherwise (logged by the caller's read as one line).
template <typename Row>
bool Fits(std::string_view key, const Row& row, std::string_view wanted, int storageClass) {
    if (!IsKnownKind(row.kind)) {
        Log::Warning("[PreferenceStore] Key \"{0}\" is unreadable (unknown kind \"{1}\"); read as absent.",
                     key, row.kind);
        return false;
    }
    // Kinds are not converted: after SetInt("volume", 5), FindFloat("volume") finds kind "int",
    // warns and answers nullopt.
    if (row.kind != wanted) {
        Log::Warning("[PreferenceStore] Key \"{0}\" holds {1}, not {2}; read as absent.", key,
                     Article(row.kind), Article(wanted));
        return false;
    }
    // Catches a row whose two halves disagree, such as kind "int" beside the text 'abc', which
    // Write does not produce.
    if (row.type != storageClass) {
        Log::Warning("[PreferenceStore] Key \"{0}\" is unreadable ({1} stored with {2}); read as absent.",
                     key, StorageClassName(row.type), Article(wanted));
        return false;
    }
    return true;
}

void ReportOutOfRange(std::string_view key, std::string_view wanted) {
    Log::Warning(
        "[PreferenceStore] Key \"{0}\" is unreadable (a value out of range for {1}); read as absent.", key,
        Article(wanted));
}

}  // namespace

std::optional<int> PreferenceStore::FindInt(std::string_view key) const {
    const std::optional<Row> row = ReadRow(key);
    if (!row || !Fits(key, *row, KindInt, SQLITE_INTEGER)) {
        return std::nullopt;
    }
    // SQLite integers have 64 bits. A stored 3000000000 passes Fits but does not fit a 32-bit int,
    // so it is reported rather than wrapped.
    if (row->integer < std::numeric_limits<int>::min() || row->integer > std::numeric_limits<int>::max()) {
        ReportOutOfRange(key, KindInt);
        return std::nullopt;
    }
    return static_cast<int>(row->integer);
}

std::optional<float> PreferenceStore::FindFloat(std::string_view key) const {
    const std::optional<Row> row = ReadRow(key);
    if (!row || !Fits(key, *row, KindFloat, SQLITE_FLOAT)) {
        return std::nullopt;
    }
    // SetFloat widened the value to a double, which is exact, so narrowing gives back the same
    // float.
    return static_cast<float>(row->real);
}

std::optional<bool> PreferenceStore::FindBool(std::string_view key) const {
    const std::optional<Row> row = ReadRow(key);
    if (!row || !Fits(key, *row, KindBool, SQLITE_INTEGER)) {
        return std::nullopt;
    }
    // Bools share the integer class with ints, so a 2 under kind "bool" gets past Fits and is
    // refused here.
    if (row->integer != 0 && row->integer != 1) {
        ReportOutOfRange(key, KindBool);
        return std::nullopt;
    }
    return row->integer == 1;
}

std::optional<std::string> PreferenceStore::FindString(std::string_view key) const {
    // Not const, unlike in the other Find methods, so that the text can be moved out instead of
    // copied.
    std::optional<Row> row = ReadRow(key);
    if (!row || !Fits(key, *row, KindText, SQLITE_TEXT)) {
        return std::nullopt;
    }
    return std::move(row->text);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::optional<std::string> value = FindString(key);
    // The default stands in for an absent, unreadable or failed read; a stored empty text is a
    // value and is returned as such.
    return value ? std::move(*value) : std::string(defaultValue);
}

// `kind` and the alternative held in `value` must agree, because Fits checks the pair on reading:
// long long for int and bool, double for float, string_view for text. True means that SQLite
// completed the statement; a failure is logged after the mutex is released.
bool PreferenceStore::Write(std::string_view key, std::string_view kind, const Value& value) {
    std::string failure;
    {
        std::lock_guard lock(_mutex);
        if (!_db) {
            failure = "the store is closed";
        } else {
            sqlite3_stmt* statement = _db->upsert;
            const StatementUse use(statement);
            sqlite3_bind_text(statement, 1, NonNull(key), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(statement, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
            if (const auto* integer = std::get_if<long long>(&value)) {
                sqlite3_bind_int64(statement, 3, *integer);
            } else if (const auto* real = std::get_if<double>(&value)) {
                sqlite3_bind_double(statement, 3, *real);
            } else {
                const std::string_view text = std::get<std::string_view>(value);
                sqlite3_bind_text(statement, 3, NonNull(text), static_cast<int>(text.size()), SQLITE_STATIC);
            }
            // One statement in autocommit mode: the write is its own transaction, all of it or nothing.
            if (sqlite3_step(statement) == SQLITE_DONE) {
                return true;
            }
            failure = sqlite3_errmsg(_db->db);
        }
    }
    Log::Error("[PreferenceStore] Writing key \"{0}\" failed: {1}", key, failure);
    return false;
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    return Write(key, KindInt, static_cast<long long>(value));
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    // SQLite turns a bound NaN into NULL, which would leave a float row without a value that
    // FindFloat then refuses. Infinities are let through.
    if (std::isnan(value)) {
        Log::Error("[PreferenceStore] Writing key \"{0}\" failed: NaN cannot be stored", key);
        return false;
    }
    return Write(key, KindFloat, static_cast<double>(value));
}

bool PreferenceStore::SetBool(std::string_view key, bool value) {
    // Written as 1 or 0, the two values that FindBool accepts.
    return Write(key, KindBool, static_cast<long long>(value ? 1 : 0));
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, KindText, value);
}

// Tests presence alone: a row that the Find methods refuse for its kind or value still counts.
// False can also mean a failed read, which is logged.
bool PreferenceStore::HasKey(std::string_view key) const {
    std::string failure;
    {
        std::lock_guard lock(_mutex);
        if (!_db) {
            failure = "the store is closed";
        } else {
            const StatementUse use(_db->has);
            sqlite3_bind_text(_db->has, 1, NonNull(key), static_cast<int>(key.size()), SQLITE_STATIC);
            const int result = sqlite3_step(_db->has);
            // Both results are successes, a row for a present key and DONE for an absent one;
            // anything else falls through to the error.
            if (result == SQLITE_ROW || result == SQLITE_DONE) {
                return result == SQLITE_ROW;
            }
            failure = sqlite3_errmsg(_db->db);
        }
    }
    Log::Error("[PreferenceStore] Reading key \"{0}\" failed: {1}", key, failure);
    return false;
}

// True means that the statement ran, not that the key existed: deleting an absent key also ends in
// SQLITE_DONE.
bool PreferenceStore::DeleteKey(std::string_view key) {
    std::string failure;
    {
        std::lock_guard lock(_mutex);
        if (!_db) {
            failure = "the store is closed";
        } else {
            const StatementUse use(_db->remove);
            sqlite3_bind_text(_db->remove, 1, NonNull(key), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(_db->remove) == SQLITE_DONE) {
                return true;
            }
            failure = sqlite3_errmsg(_db->db);
        }
    }
    Log::Error("[PreferenceStore] Deleting key \"{0}\" failed: {1}", key, failure);
    return false;
}

// Removes every preference in one statement, so either all of them go or none. An empty table
// answers true as well.
bool PreferenceStore::DeleteAll() {
    std::string failure;
    {
        std::lock_guard lock(_mutex);
        if (!_db) {
            failure = "the store is closed";
        } else {
            const StatementUse use(_db->removeAll);
            if (sqlite3_step(_db->removeAll) == SQLITE_DONE) {
                return true;
            }
            failure = sqlite3_errmsg(_db->db);
        }
    }
    Log::Error("[PreferenceStore] Deleting every key failed: {0}", failure);
    return false;
}

}  // namespace engine
