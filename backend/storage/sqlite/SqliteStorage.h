#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/storage/Storage.h"
#include "backend/storage/sqlite/SqliteDatabase.h"

namespace backend::storage::sqlite {

// The SQLite storage: one database file in WAL mode. Readers run side by side, each on a connection of
// a pool (one per request in flight) and its own snapshot. Writers take `_writeLock` and then
// `BEGIN IMMEDIATE` on the one write connection: the lock queues the writers of this process without
// SQLite's sleeping busy handler, BEGIN IMMEDIATE (with a busy timeout) keeps other processes on the same
// file out, and a connection that alone writes keeps its page cache (SQLite drops a connection's cache
// whenever another connection wrote in between).
//
// Checkpoints (copying the write-ahead log back into the database file, the only step that waits for the
// disk with synchronous=NORMAL) run on a thread of their own; a commit runs one only to finish the copy
// of a long log (Options::walRestartPages), so that the log can start over.
class SqliteStorage final : public Storage {
  public:
    struct Options {
        std::string path{};
        // "NORMAL" keeps every commit safe against a crash of the process; "FULL" also against a power
        // loss, at the price of one fsync per write request.
        std::string synchronous = "NORMAL";
        int busyTimeoutMs = 5000;
        // How often the background thread copies the log back into the database file.
        std::chrono::milliseconds checkpointInterval{100};
        // Past this many pages in the log, a commit finishes the checkpoint itself. Under writes without a
        // pause the background checkpoint never catches up with the last commit, and only a log copied to
        // its end starts over at the next write: without this bound it would grow for as long as the load
        // lasts, and every write and read would slow with it. The background thread has copied most of it
        // already, so the commit that finishes it copies little, but it waits for the checkpoint's syncs:
        // 64 MB of 4 KiB pages keeps those waits rare enough not to show in the writes' latency.
        int walRestartPages = 16000;
        // The writer's page cache. Every write walks the same indexes (fights, counters, scores) and
        // every commit leaves the pages it wrote in this cache; with SQLite's 2 MB default the writer
        // read them back from the log over and over once the fights outgrew it.
        int writerCacheKiB = 64 * 1024;
    };

    // Opens or creates the file and migrates its schema. Throws SqliteError when it cannot.
    explicit SqliteStorage(Options options);
    ~SqliteStorage() override;

    std::unique_ptr<Transaction> Read() override;
    std::unique_ptr<Transaction> Write() override;
    void BeginWriteBatch() override;
    bool EndWriteBatch() override;
    uint64_t WriteGeneration() const override { return _writeGeneration.load(); }

    // Takes a connection back from a transaction; an empty one (closed after a failure) is replaced
    // when next needed.
    void Release(std::unique_ptr<SqliteConnection> connection, bool writer);
    // A request of the open batch could not be undone: the whole batch rolls back at its end.
    void BreakBatch() { _batchBroken = true; }

  private:
    std::unique_ptr<SqliteConnection> Acquire();
    std::unique_ptr<SqliteConnection> Open() const;
    std::unique_ptr<SqliteConnection> OpenWriter() const;
    void SetWriterCache(SqliteConnection& connection) const;
    void CheckpointLoop();

    Options _options;
    std::mutex _poolLock{};
    std::vector<std::unique_ptr<SqliteConnection>> _idle{};
    std::mutex _writeLock{};
    std::unique_ptr<SqliteConnection> _writer{};  // guarded by _writeLock
    // The open write batch, if any: it holds _writeLock from its BEGIN IMMEDIATE to its end, and only its
    // thread opens transactions in it. `_batchLock` is touched only while the mutex is held. Any thread
    // reads `_batchThread` (to learn whether it runs inside the batch), so it is atomic; only the batch's
    // own thread can ever find its id there.
    std::unique_lock<std::mutex> _batchLock{};
    std::atomic<std::thread::id> _batchThread{};
    bool _batchBroken = false;
    std::atomic<uint64_t> _writeGeneration{0};

    std::mutex _checkpointLock{};
    std::condition_variable _checkpointWake{};
    bool _stopping = false;
    std::thread _checkpointer{};  // started last, stopped first
};

}  // namespace backend::storage::sqlite
