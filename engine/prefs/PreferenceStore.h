#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Why a preference file could not be opened. The file itself is never replaced or repaired: the
// player's data stays on disk exactly as it was found, for a later run or for a person to look at.
class PreferenceStoreError : public std::runtime_error {
  public:
    enum class Kind {
        Corrupt,       // not an SQLite file, or its pages fail the integrity check
        Locked,        // another process holds the file's write lock beyond the busy timeout
        NewerVersion,  // written by a later version of the game with a schema this one does not know
        Io,            // the directory or the file cannot be made or opened
    };

    PreferenceStoreError(Kind kind, std::filesystem::path path, const std::string& message);

    Kind GetKind() const { return _kind; }
    const std::filesystem::path& Path() const { return _path; }

  private:
    Kind _kind;
    std::filesystem::path _path;
};

struct PreferenceStoreOptions {
    // Every write is its own transaction in a WAL journal. With this off (synchronous=NORMAL) a write
    // has reached the operating system when it returns: it survives the process being killed at any
    // moment, and only a power cut or a kernel crash can roll back the last few writes (the file stays
    // consistent either way). With it on (synchronous=FULL) every write also waits for the disk
    // (fsync of the WAL), which survives a power cut too at the price of a flush per write.
    // The game keeps it off: preferences are written on the main thread in bursts (a profile answer
    // writes some thirty keys), and losing the newest values on a power cut only means the next
    // profile load writes them again.
    bool syncEachWriteToDisk = false;
    // How long opening and each write wait for another connection's write lock.
    int busyTimeoutMs = 2000;
};

// A typed key-value store in one SQLite file: int, float, bool and text values by exact,
// case-sensitive key. Each key holds one value of one type; writing a key replaces value and type.
// An empty text is a value (distinct from an absent key).
//
// Reads answer the value only when the stored type is the one asked for. A row of another type, or a
// row whose value cannot be read as its own type, answers absent and logs one line per read (never
// the value, which may be a secret such as a user token). Writes log a failure and answer false; the
// key then keeps its previous value.
//
// Safe to use from several threads (one connection behind a mutex). The file and its directory are
// private to the user: the directory is made with mode 0700, the file with 0600.
class PreferenceStore {
  public:
    static constexpr std::string_view FileName = "prefs.sqlite3";

    // Opens `file`, creating it and its directory when missing, and makes the device id on first open.
    // Throws PreferenceStoreError when the file is corrupt, locked, from a newer version or cannot be
    // opened; nothing has been written to it then.
    explicit PreferenceStore(std::filesystem::path file, PreferenceStoreOptions options = {});
    // A store that keeps its values in memory only; they go when it closes.
    static std::unique_ptr<PreferenceStore> InMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // After Close every read answers absent and every write fails (both log).
    void Close();
    bool IsOpen() const;
    // Empty for an in-memory store.
    const std::filesystem::path& Path() const { return _path; }

    std::optional<int> FindInt(std::string_view key) const;
    std::optional<float> FindFloat(std::string_view key) const;
    std::optional<bool> FindBool(std::string_view key) const;
    std::optional<std::string> FindString(std::string_view key) const;

    int GetInt(std::string_view key, int defaultValue = 0) const {
        return FindInt(key).value_or(defaultValue);
    }
    float GetFloat(std::string_view key, float defaultValue = 0.f) const {
        return FindFloat(key).value_or(defaultValue);
    }
    bool GetBool(std::string_view key, bool defaultValue = false) const {
        return FindBool(key).value_or(defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // True once the write is committed. A NaN float is refused: SQLite cannot keep it.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetBool(std::string_view key, bool value);
    bool SetString(std::string_view key, std::string_view value);

    // True when the key has a row, whatever its type (also a row that reads as absent).
    bool HasKey(std::string_view key) const;
    // True once the key is gone (also when it was never there).
    bool DeleteKey(std::string_view key);
    // Removes every value; the device id stays.
    bool DeleteAll();

    // 32 lower-case hex digits from the OS's secure random source, made on the first open of the file
    // and the same on every later open.
    const std::string& DeviceId() const { return _deviceId; }

  private:
    struct Connection;
    struct Row;

    PreferenceStore();
    using Value = std::variant<long long, double, std::string_view>;

    std::optional<Row> ReadRow(std::string_view key) const;
    bool Write(std::string_view key, std::string_view kind, const Value& value);

    std::filesystem::path _path;
    std::string _deviceId;
    mutable std::mutex _mutex;
    std::unique_ptr<Connection> _db;
};

}  // namespace engine
