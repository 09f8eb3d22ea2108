/*
 * Writes arbitrary typed rows into a preference file behind the store's back and checks what the
 * store reads from them. InputReader decodes the input into StoredRow values, RawFile writes them
 * with plain SQL, and CheckReads works out from kind and storage class what each getter must
 * answer. Some inputs first change the device id and the schema version and reopen the store. One
 * Fixture, with its folder, store and raw connection, serves all inputs in the process, so each
 * check has to leave it usable for the next.
 */
#include "tests/fuzz/checks/PreferenceValuesCheck.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/fuzz/checks/FuzzCheck.h"

namespace fuzz_checks {
namespace {

constexpr const char* Kinds[] = {"int", "float", "bool", "text"};

// Reads the input front to back; past its end every byte is zero.
class InputReader {
  public:
    explicit InputReader(std::string_view input) : _input(input) {}
    bool AtEnd() const { return _input.empty(); }
    uint8_t Byte() {
        if (_input.empty()) {
            return 0;
        }
        const auto byte = static_cast<uint8_t>(_input.front());
        _input.remove_prefix(1);
        return byte;
    }
    // Puts the first byte lowest: the bytes 01 02 followed by zeros give 0x0201, which is 513.
    // Near the end of the input the missing bytes count as zero.
    uint64_t Eight() {
        uint64_t value = 0;
        for (int index = 0; index < 8; ++index) {
            value |= static_cast<uint64_t>(Byte()) << (8 * index);
        }
        return value;
    }
    // The first byte gives the length, so a run holds at most 255 bytes. Any byte value may occur
    // in it, including zero.
    std::string Run() {
        const std::size_t size = std::min<std::size_t>(Byte(), _input.size());
        std::string run(_input.substr(0, size));
        _input.remove_prefix(size);
        return run;
    }

  private:
    std::string_view _input;
};

// A value as it is to be bound. storageClass tells which of integer, real or bytes is meaningful;
// bytes serves both text and blob.
struct StoredRow {
    std::string kind;
    int storageClass = SQLITE_NULL;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;
};

// Kind and storage class are drawn independently, so mismatches such as kind "int" holding a blob
// do occur. A kind byte of 7 gives 7 % 5 = 2, "bool"; a remainder of 4 takes the kind itself from
// the input.
StoredRow ReadRow(InputReader& reader) {
    StoredRow row;
    const uint8_t kind = reader.Byte() % 5;
    row.kind = kind < 4 ? Kinds[kind] : reader.Run();
    switch (reader.Byte() % 5) {
        case 0:
            row.storageClass = SQLITE_NULL;
            break;
        case 1:
            row.storageClass = SQLITE_INTEGER;
            row.integer = static_cast<int64_t>(reader.Eight());
            break;
        case 2: {
            row.storageClass = SQLITE_FLOAT;
            const uint64_t bits = reader.Eight();
            // Copying the bits lets any double arise, including infinities and NaN.
            std::memcpy(&row.real, &bits, sizeof bits);
            break;
        }
        case 3:
            row.storageClass = SQLITE_TEXT;
            row.bytes = reader.Run();
            break;
        default:
            row.storageClass = SQLITE_BLOB;
            row.bytes = reader.Run();
            break;
    }
    return row;
}

// A connection of its own on the store's file, for writing rows the store itself never would.
class RawFile {
  public:
    // The flags leave out SQLITE_OPEN_CREATE, so the file must already exist; that is why the
    // fixture opens the store before this connection.
    explicit RawFile(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open the preference file directly");
        }
        // Waits up to five seconds for a lock held by another connection instead of failing at
        // once.
        sqlite3_busy_timeout(_db, 5000);
        // What this connection writes only has to reach the store's connection, never the disk.
        Exec("PRAGMA synchronous = OFF");
    }
    ~RawFile() { sqlite3_close(_db); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    void Exec(const std::string& sql) {
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("raw write failed: ") + sqlite3_errmsg(_db));
        }
    }

    // Answers the class SQLite kept the value in (a NaN real is kept as null).
    int Put(const std::string& table, const std::string& key, const std::string& kind, const StoredRow& row) {
        // The device statement skips ?2 so that the value is parameter 3 in both statements and
        // the binding below can be shared.
        const std::string sql = table == "prefs"
                                    ? "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
                                    : "INSERT OR REPLACE INTO device (name, value) VALUES (?1, ?3)";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("raw write failed: ") + sqlite3_errmsg(_db));
        }
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (table == "prefs") {
            sqlite3_bind_text(statement, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_TRANSIENT);
        }
        switch (row.storageClass) {
            case SQLITE_INTEGER:
                sqlite3_bind_int64(statement, 3, row.integer);
                break;
            case SQLITE_FLOAT:
                sqlite3_bind_double(statement, 3, row.real);
                break;
            case SQLITE_TEXT:
                // The length is passed explicitly, so zero bytes inside the run are bound too.
                // data() of a std::string is not null even when it is empty, so an empty run is
                // bound as empty text rather than as NULL.
                sqlite3_bind_text(statement, 3, row.bytes.data(), static_cast<int>(row.bytes.size()),
                                  SQLITE_TRANSIENT);
                break;
            case SQLITE_BLOB:
                sqlite3_bind_blob(statement, 3, row.bytes.data(), static_cast<int>(row.bytes.size()),
                                  SQLITE_TRANSIENT);
                break;
            default:
                sqlite3_bind_null(statement, 3);
                break;
        }
        const int result = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (result != SQLITE_DONE) {
            throw std::runtime_error(std::string("raw write failed: ") + sqlite3_errmsg(_db));
        }
        // A NaN is the only double that differs from itself. The class is worked out from what was
        // bound, not read back, so it holds only while the value column converts nothing.
        return row.storageClass == SQLITE_FLOAT && row.real != row.real ? SQLITE_NULL : row.storageClass;
    }

  private:
    sqlite3* _db = nullptr;
};

class Fixture {
  public:
    Fixture() {
        engine::Log::SetConsoleEnabled(false);
        // mkdtemp writes the chosen name over the X characters in place, so the string must be
        // writable and is read back only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-prefs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        _folder = pattern;
        Reopen();
    }
    ~Fixture() {
        raw.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // Answers the store's error when it refused the file.
    std::optional<engine::PreferenceStoreError> Reopen() {
        // Both connections close before the store opens the file again, so its constructor meets
        // the file as last written. After a refusal store stays null while raw is open, and the
        // caller must call Recreate before the store is used again.
        raw.reset();
        store.reset();
        std::optional<engine::PreferenceStoreError> refused;
        try {
            store = std::make_unique<engine::PreferenceStore>(File());
        } catch (const engine::PreferenceStoreError& error) {
            refused = error;
        }
        raw = std::make_unique<RawFile>(File());
        return refused;
    }

    // Back to an empty file the store opens.
    void Recreate() {
        raw.reset();
        store.reset();
        std::error_code ignored;
        // SQLite's write-ahead log and shared-memory files go together with the database, so that
        // nothing left in them can be applied to the new one.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(File().string() + suffix, ignored);
        }
        Reopen();
    }

    std::filesystem::path File() const { return _folder / engine::PreferenceStore::FileName; }

    std::unique_ptr<engine::PreferenceStore> store;
    std::unique_ptr<RawFile> raw;

  private:
    std::filesystem::path _folder;
};

// Built at the first call and destroyed at process exit, which also removes the temporary folder.
Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

bool IsGuid(const std::string& text) {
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

// Each typed read must find the value only if both kind and storage class match; otherwise Find
// answers nothing and Get answers the default passed in.
void CheckReads(const engine::PreferenceStore& store, const std::string& key, const StoredRow& row,
                int storageClass) {
    const std::string where =
        "key of kind \"" + row.kind + "\" stored as class " + std::to_string(storageClass) + ": ";
    Require(store.HasKey(key), where + "HasKey answers false");

    // An integer of 2147483648 with kind "int" is one past the largest 32-bit int, so it must read
    // as absent and GetInt must answer -7.
    const bool isInt = row.kind == "int" && storageClass == SQLITE_INTEGER &&
                       row.integer >= std::numeric_limits<int>::min() &&
                       row.integer <= std::numeric_limits<int>::max();
    // Only 0 and 1 count as stored booleans; a stored 2 must read as absent.
    const bool isBool =
        row.kind == "bool" && storageClass == SQLITE_INTEGER && (row.integer == 0 || row.integer == 1);
    const bool isFloat = row.kind == "float" && storageClass == SQLITE_FLOAT;
    const bool isText = row.kind == "text" && storageClass == SQLITE_TEXT;

    const std::optional<int> asInt = store.FindInt(key);
    Require(asInt.has_value() == isInt && (!isInt || *asInt == row.integer), where + "FindInt");
    Require(store.GetInt(key, -7) == (isInt ? static_cast<int>(row.integer) : -7), where + "GetInt");

    const std::optional<bool> asBool = store.FindBool(key);
    Require(asBool.has_value() == isBool && (!isBool || *asBool == (row.integer == 1)), where + "FindBool");
    Require(store.GetBool(key, true) == (isBool ? row.integer == 1 : true), where + "GetBool");

    const std::optional<float> asFloat = store.FindFloat(key);
    Require(asFloat.has_value() == isFloat, where + "FindFloat");
    if (isFloat) {
        const float expected = static_cast<float>(row.real);
        // Compares the bits, which is stricter than ==. A NaN does not get here, because it was
        // stored as null and isFloat is then false.
        Require(std::memcmp(&*asFloat, &expected, sizeof expected) == 0, where + "FindFloat's value");
    }

    const std::optional<std::string> asText = store.FindString(key);
    Require(asText.has_value() == isText && (!isText || *asText == row.bytes), where + "FindString");
    Require(store.GetString(key, "default") == (isText ? row.bytes : std::string("default")),
            where + "GetString");
}

}  // namespace

void CheckPreferenceValues(std::string_view input) {
    Fixture& fixture = TheFixture();
    InputReader reader(input);
    const uint8_t flags = reader.Byte();

    // Looks at the low four bits only, so flags of 0x01 or 0x21 take this branch and 0x10 does
    // not. The remaining bytes are read as preference rows either way, unless a newer version ends
    // the check early.
    if ((flags & 0x0f) == 1) {
        const StoredRow device = ReadRow(reader);
        // Eight bytes are consumed but only the low four are used. Four bytes of ff give -1, which
        // is not above 1 and so must be accepted.
        const int32_t version = static_cast<int32_t>(reader.Eight() & 0xffffffffu);
        const int storageClass = fixture.raw->Put("device", "id", "", device);
        fixture.raw->Exec("PRAGMA user_version = " + std::to_string(version));
        // The store has to be built anew to meet the device row and version just written.
        const auto refused = fixture.Reopen();
        if (version > 1) {
            Require(
                refused.has_value() && refused->GetKind() == engine::PreferenceStoreError::Kind::NewerVersion,
                "a newer schema was not refused as one");
            // The refusal left no store, so a fresh file is needed before the next input.
            fixture.Recreate();
            return;
        }
        // The message is built even when the condition holds, so refused is tested before it is
        // dereferenced.
        Require(!refused.has_value(),
                std::string("a file of a known schema was refused: ") + (refused ? refused->what() : ""));
        const std::string& id = fixture.store->DeviceId();
        Require(IsGuid(id), "the device id is not 32 lower-case hex digits");
        // Only a value stored as text has to be kept; the same 32 characters stored as a blob
        // carry no such demand.
        if (storageClass == SQLITE_TEXT && IsGuid(device.bytes)) {
            Require(id == device.bytes, "a well-formed stored device id was replaced");
        }
    }

    std::map<std::string, std::pair<StoredRow, int>> rows;
    fixture.raw->Exec("BEGIN");
    // Ends for any input, since Run takes at least its length byte on each turn.
    while (!reader.AtEnd()) {
        const std::string key = reader.Run();
        StoredRow row = ReadRow(reader);
        const int storageClass = fixture.raw->Put("prefs", key, row.kind, row);
        // A repeated key replaces the earlier entry, just as INSERT OR REPLACE does in the file,
        // so the last row written is the one expected. The row is moved only after Put has used
        // it.
        rows.insert_or_assign(key, std::make_pair(std::move(row), storageClass));
    }
    // The rows must be committed before the store's own connection can see them.
    fixture.raw->Exec("COMMIT");
    for (const auto& [key, stored] : rows) {
        CheckReads(*fixture.store, key, stored.first, stored.second);
    }
    // The file outlives this input, so its rows are cleared for the next one.
    fixture.raw->Exec("DELETE FROM prefs");
}

}  // namespace fuzz_checks
