#include "backend/storage/sqlite/SqliteStorage.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

#include <fmt/format.h>

#include "backend/storage/sqlite/SqliteSchema.h"
#include "backend/storage/sqlite/SqliteTransaction.h"

namespace backend::storage::sqlite {

namespace {

// SQLite's memory statistics take one process-wide mutex on every allocation, which every request
// thread then queues on. The server reads no statistics, so they are switched off, once, before SQLite
// starts (a process that used SQLite before keeps its setting: the call then fails harmlessly).
void ConfigureSqliteOnce() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

SqliteStorage::SqliteStorage(Options options) : _options(std::move(options)) {
    ConfigureSqliteOnce();
    if (_options.synchronous != "NORMAL" && _options.synchronous != "FULL") {
        throw SqliteError(0, fmt::format("unknown synchronous mode {}", _options.synchronous));
    }
    auto connection = Open();
    // WAL is a property of the file: set once, it holds for every later connection.
    const std::string mode = connection->PragmaText("journal_mode = WAL");
    if (mode != "wal" && _options.path != ":memory:") {
        throw SqliteError(0, fmt::format("cannot switch {} to WAL mode (got {})", _options.path, mode));
    }
    SqliteSchema::Migrate(*connection);
    SetWriterCache(*connection);
    _writer = std::move(connection);
    _checkpointer = std::thread([this] { CheckpointLoop(); });
}

SqliteStorage::~SqliteStorage() {
    {
        std::lock_guard guard(_checkpointLock);
        _stopping = true;
    }
    _checkpointWake.notify_one();
    _checkpointer.join();
}

void SqliteStorage::CheckpointLoop() {
    std::unique_ptr<SqliteConnection> connection;
    std::unique_lock guard(_checkpointLock);
    while (!_checkpointWake.wait_for(guard, _options.checkpointInterval, [this] { return _stopping; })) {
        guard.unlock();
        try {
            if (!connection) {
                connection = Open();
            }
            // PASSIVE: copies what no reader still needs, and never waits for readers or writers.
            connection->Statement("PRAGMA wal_checkpoint(PASSIVE)")->Step();
        } catch (const SqliteError&) {
            connection.reset();  // tried again at the next tick
        }
        guard.lock();
    }
}

std::unique_ptr<SqliteConnection> SqliteStorage::Open() const {
    auto connection = std::make_unique<SqliteConnection>(_options.path);
    connection->Execute(fmt::format("PRAGMA busy_timeout = {}", _options.busyTimeoutMs));
    connection->Execute(fmt::format("PRAGMA synchronous = {}", _options.synchronous));
    connection->Execute("PRAGMA foreign_keys = ON");
    // The checkpoint thread copies the log back (CheckpointLoop); a commit only finishes a long one.
    connection->Execute(fmt::format("PRAGMA wal_autocheckpoint = {}", _options.walRestartPages));
    return connection;
}

void SqliteStorage::SetWriterCache(SqliteConnection& connection) const {
    connection.Execute(fmt::format("PRAGMA cache_size = -{}", std::max(_options.writerCacheKiB, 1)));
}

std::unique_ptr<SqliteConnection> SqliteStorage::OpenWriter() const {
    auto connection = Open();
    SetWriterCache(*connection);
    return connection;
}

std::unique_ptr<SqliteConnection> SqliteStorage::Acquire() {
    {
        std::lock_guard lock(_poolLock);
        if (!_idle.empty()) {
            auto connection = std::move(_idle.back());
            _idle.pop_back();
            return connection;
        }
    }
    return Open();
}

void SqliteStorage::Release(std::unique_ptr<SqliteConnection> connection, bool writer) {
    if (writer) {
        _writer = std::move(connection);  // the releasing transaction still holds _writeLock
        ++_writeGeneration;
        return;
    }
    if (connection) {
        std::lock_guard lock(_poolLock);
        _idle.push_back(std::move(connection));
    }
}

std::unique_ptr<Transaction> SqliteStorage::Read() {
    return std::make_unique<SqliteTransaction>(*this, Acquire(), std::unique_lock<std::mutex>());
}

std::unique_ptr<Transaction> SqliteStorage::Write() {
    if (_batchThread.load() == std::this_thread::get_id()) {
        return std::make_unique<SqliteTransaction>(*this, std::move(_writer),
                                                   SqliteTransaction::Kind::Savepoint);
    }
    std::unique_lock lock(_writeLock);
    auto connection = _writer ? std::move(_writer) : OpenWriter();
    return std::make_unique<SqliteTransaction>(*this, std::move(connection), std::move(lock));
}

void SqliteStorage::BeginWriteBatch() {
    std::unique_lock lock(_writeLock);
    if (!_writer) {
        _writer = OpenWriter();
    }
    _writer->Statement("BEGIN IMMEDIATE")->Run();
    _batchLock = std::move(lock);
    _batchThread = std::this_thread::get_id();
    _batchBroken = false;
}

bool SqliteStorage::EndWriteBatch() {
    bool committed = false;
    if (_writer && !_batchBroken) {
        try {
            _writer->Statement("COMMIT")->Run();
            committed = true;
        } catch (const SqliteError&) {
            // Rolled back below, and every request of the batch fails.
        }
    }
    if (!committed && _writer) {
        try {
            _writer->Statement("ROLLBACK")->Run();
        } catch (const SqliteError&) {
            _writer.reset();  // an unknown state: open afresh for the next writer
        }
    }
    ++_writeGeneration;
    // Taken out of the member before the unlock: the next writer writes `_batchLock` as soon as it may.
    std::unique_lock<std::mutex> held = std::move(_batchLock);
    _batchThread = std::thread::id{};
    held.unlock();
    return committed;
}

}  // namespace backend::storage::sqlite
