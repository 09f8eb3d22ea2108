/*
 * Exercises a SQLite-backed key-value store, first through PreferenceStore objects on a file in a
 * temporary directory, then through the static PlayerPrefs calls that share one store for the
 * process. Many tests write with one store, end it, and open the same path again, so that the
 * later reads come from the file and not from memory. Damage is staged from outside, by raw bytes
 * or a separate SQLite connection, after which the tests check the error kind, the captured log
 * and that the file is unchanged. The log is shared by a whole test, so it is cleared just before
 * a step whose lines are counted.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/testing/LogCapture.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::PlayerPrefs;
using engine::PreferenceStore;
using engine::PreferenceStoreError;
using engine::PreferenceStoreOptions;
using engine::testing::LogCapture;
using prefs_testing::TempDirectory;

// The variable exists to run this call during static initialisation, before googletest starts the
// tests. Googletest takes ownership of the environment and deletes it.
const auto* const sandbox = testing::AddGlobalTestEnvironment(new prefs_testing::DataDirectorySandbox());

// A file that cannot be opened gives an empty string and no failure here, so it is the comparison
// at the caller that has to notice.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The parent directory must exist, since a stream does not create it. The stream closes on return,
// so the bytes are in the file before the caller opens a store on it.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The mask drops the file type bits: a regular file with st_mode 0100600 gives 0600. If stat
// fails, the zeroed struct gives 0 and the failure is recorded as well.
unsigned ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

// A second, raw connection to the same file: what another tool or a damaged write leaves behind.
class RawConnection {
  public:
    explicit RawConnection(const std::filesystem::path& file) {
        // Without SQLITE_OPEN_CREATE a missing file is an error, so a store must have created the
        // database first.
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~RawConnection() { sqlite3_close_v2(_db); }
    // A copy would close the same handle a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Hands back the SQLite result code and leaves the check to the caller, because a failed
    // statement does not throw.
    int Exec(const std::string& sql) { return sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr); }

  private:
    sqlite3* _db = nullptr;
};

class PreferenceStoreTest : public testing::Test {
  protected:
    // The "data" level is not made by the fixture. The store creates it when it opens, and tests
    // that plant their own file create it first.
    std::filesystem::path File() const { return _directory.Path() / "data" / "prefs.sqlite3"; }
    // Each call makes an independent store. Used as a temporary, as in Open()->SetInt("k", 1), the
    // store is destroyed at the end of that statement, so the next line sees the file with no
    // store on it.
    std::unique_ptr<PreferenceStore> Open(PreferenceStoreOptions options = {}) {
        return std::make_unique<PreferenceStore>(File(), options);
    }

    TempDirectory _directory;
    LogCapture _log;
};

TEST_F(PreferenceStoreTest, EachTypeReadsBackAfterCloseAndReopen) {
    {
        auto store = Open();
        EXPECT_TRUE(store->SetInt("int", -42));
        EXPECT_TRUE(store->SetInt("intMax", std::numeric_limits<int>::max()));
        EXPECT_TRUE(store->SetInt("intMin", std::numeric_limits<int>::min()));
        EXPECT_TRUE(store->SetFloat("float", 0.1f));
        EXPECT_TRUE(store->SetFloat("infinity", std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(store->SetBool("true", true));
        EXPECT_TRUE(store->SetBool("false", false));
        EXPECT_TRUE(store->SetString("text", "Grüße, \"quoted\" and 'single'\nnext line"));
        // The length is explicit because construction from a plain literal would stop at the NUL
        // and keep only "a".
        EXPECT_TRUE(store->SetString("nul", std::string("a\0b", 3)));
        EXPECT_TRUE(store->SetString("empty", ""));
        store->Close();
    }
    const auto store = Open();
    EXPECT_EQ(store->FindInt("int"), -42);
    EXPECT_EQ(store->FindInt("intMax"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->FindInt("intMin"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->FindFloat("float"), 0.1f);  // float -> double -> float is exact
    EXPECT_EQ(store->FindFloat("infinity"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->FindBool("true"), true);
    // This compares the contained value, not whether there is one: an absent key would be unequal
    // to false and fail the test.
    EXPECT_EQ(store->FindBool("false"), false);
    EXPECT_EQ(store->FindString("text"), "Grüße, \"quoted\" and 'single'\nnext line");
    EXPECT_EQ(store->FindString("nul"), std::string("a\0b", 3));
    // Reads that match the stored type must be silent.
    EXPECT_EQ(_log.Lines().size(), 0u);
}

TEST_F(PreferenceStoreTest, EmptyTextIsAValueAndAnAbsentKeyIsNot) {
    const auto store = Open();
    // A default string_view has a null data pointer, and SQLite binds a null text pointer as NULL.
    // The store has to turn this case into a real empty text, or the key would read as absent.
    EXPECT_TRUE(store->SetString("empty", std::string_view()));

    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->FindString("empty"), std::optional<std::string>(""));
    EXPECT_EQ(store->GetString("empty", "default"), "");

    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->FindString("missing"), std::nullopt);
    EXPECT_EQ(store->GetString("missing", "default"), "default");
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_EQ(store->GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store->GetBool("missing", true), true);
}

TEST_F(PreferenceStoreTest, KeysAreExactAndCaseSensitive) {
    const auto store = Open();
    store->SetInt("Level", 1);
    store->SetInt("level", 2);
    // The trailing space makes this a third key, so keys must not be trimmed.
    store->SetInt("Level ", 3);
    store->SetInt("", 4);
    // A key that would break a query built by pasting text; with bound parameters it is only a key.
    const std::string hostile = "x'); DROP TABLE prefs; --";
    store->SetInt(hostile, 5);

    EXPECT_EQ(store->FindInt("Level"), 1);
    EXPECT_EQ(store->FindInt("level"), 2);
    EXPECT_EQ(store->FindInt("Level "), 3);
    EXPECT_EQ(store->FindInt(""), 4);
    EXPECT_EQ(store->FindInt(hostile), 5);
    // Neither "Level" nor "level" may answer for another spelling.
    EXPECT_EQ(store->FindInt("LEVEL"), std::nullopt);
}

TEST_F(PreferenceStoreTest, WritingAKeyReplacesItsValueAndType) {
    const auto store = Open();
    store->SetInt("key", 1);
    store->SetString("key", "now a text");
    EXPECT_EQ(store->FindString("key"), "now a text");
    _log.Clear();
    // The row exists, but its kind is now text, so the int read finds nothing and logs the one
    // warning counted below.
    EXPECT_EQ(store->FindInt("key"), std::nullopt);
    EXPECT_EQ(_log.Count(engine::LogLevel::Warning,
                         "[PreferenceStore] Key \"key\" holds a text, not an int; read as absent."),
              1);
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAllKeepTheDeviceId) {
    auto store = Open();
    const std::string deviceId = store->DeviceId();
    store->SetInt("a", 1);
    store->SetBool("b", true);

    EXPECT_TRUE(store->DeleteKey("a"));
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));
    // The result tells that the operation went through, not that a row was removed.
    EXPECT_TRUE(store->DeleteKey("never there"));

    EXPECT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("b"));
    // Ends the first store before the next one opens, so the id compared below has to come from
    // the file that DeleteAll emptied of preferences.
    store.reset();
    EXPECT_EQ(Open()->DeviceId(), deviceId);
}

TEST_F(PreferenceStoreTest, DeviceIdIsMadeOnceAndStableAcrossOpens) {
    std::string first;
    {
        const auto store = Open();
        first = store->DeviceId();
    }
    EXPECT_EQ(first.size(), 32u);
    // npos means that no character falls outside the set, so uppercase hex digits would fail too.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_EQ(Open()->DeviceId(), first);

    // Another device (another file) has another id.
    TempDirectory other;
    EXPECT_NE(PreferenceStore(other.Path() / "prefs.sqlite3").DeviceId(), first);
}

TEST_F(PreferenceStoreTest, FileIsPrivateToTheUser) {
    const auto store = Open();
    store->SetInt("k", 1);  // the WAL file exists from the first write on
    EXPECT_EQ(ModeOf(File().parent_path()), 0700u);
    EXPECT_EQ(ModeOf(File()), 0600u);
    // This must be checked while the store is open: SQLite removes the WAL file when the last
    // connection closes cleanly.
    EXPECT_EQ(ModeOf(File().string() + "-wal"), 0600u);
}

TEST_F(PreferenceStoreTest, AFileFromAnOlderBuildIsTightened) {
    std::filesystem::create_directories(File().parent_path());
    // SQLite accepts a zero-length file as an empty database, so opening it succeeds and only the
    // permissions are in question.
    WriteBytes(File(), "");
    ::chmod(File().c_str(), 0644);
    Open();
    EXPECT_EQ(ModeOf(File()), 0600u);
}

TEST_F(PreferenceStoreTest, OpeningAGoodFileWritesNothing) {
    Open()->SetInt("k", 1);
    // The writing store is already gone here, and its clean close has moved the WAL content into
    // the main file, so these bytes are the complete state to compare with.
    const std::string before = ReadBytes(File());
    Open()->FindInt("k");
    EXPECT_EQ(ReadBytes(File()), before);
}

TEST_F(PreferenceStoreTest, JournalIsWal) {
    Open()->SetInt("k", 1);
    // Bytes 18 and 19 of the header are the read and write format versions: 2 means WAL.
    const std::string header = ReadBytes(File()).substr(0, 20);
    // Stops the test on a short or missing file, where the indexes below would be out of range.
    ASSERT_EQ(header.size(), 20u);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

// One pairing of a write to "k" with a read of another type. The read returns true when the value
// came back absent, and the text is a fragment of the log line it must cause.
struct MismatchCase {
    const char* name;
    std::function<void(PreferenceStore&)> write;
    std::function<bool(const PreferenceStore&)> readIsAbsent;
    const char* line;
};

TEST_F(PreferenceStoreTest, AValueOfAnotherTypeReadsAsAbsentWithOneLine) {
    const std::vector<MismatchCase> cases = {
        {"int as text", [](PreferenceStore& s) { s.SetInt("k", 5); },
         [](const PreferenceStore& s) { return !s.FindString("k"); }, "holds an int, not a text"},
        {"int as bool", [](PreferenceStore& s) { s.SetInt("k", 1); },
         [](const PreferenceStore& s) { return !s.FindBool("k"); }, "holds an int, not a bool"},
        {"int as float", [](PreferenceStore& s) { s.SetInt("k", 1); },
         [](const PreferenceStore& s) { return !s.FindFloat("k"); }, "holds an int, not a float"},
        {"bool as int", [](PreferenceStore& s) { s.SetBool("k", true); },
         [](const PreferenceStore& s) { return !s.FindInt("k"); }, "holds a bool, not an int"},
        {"float as int", [](PreferenceStore& s) { s.SetFloat("k", 1.f); },
         [](const PreferenceStore& s) { return !s.FindInt("k"); }, "holds a float, not an int"},
        {"text as int", [](PreferenceStore& s) { s.SetString("k", "12"); },
         [](const PreferenceStore& s) { return !s.FindInt("k"); }, "holds a text, not an int"},
        {"empty text as bool", [](PreferenceStore& s) { s.SetString("k", ""); },
         [](const PreferenceStore& s) { return !s.FindBool("k"); }, "holds a text, not a bool"},
    };
    const auto store = Open();
    // The cases share one store and one key, so they also depend on a write replacing both the
    // value and the type left by the case before.
    for (const MismatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(*store);
        _log.Clear();
        EXPECT_TRUE(c.readIsAbsent(*store));
        // Asserted, not expected, because the next line indexes the first log entry for its
        // message.
        ASSERT_EQ(_log.Lines().size(), 1u);
        EXPECT_TRUE(_log.Contains(c.line)) << _log.Lines()[0].text;
        // HasKey looks at presence alone, so a value of the wrong type still counts as there.
        EXPECT_TRUE(store->HasKey("k"));
    }
}

TEST_F(PreferenceStoreTest, AnUnreadableRowReadsAsAbsentWithOneLineAndOtherKeysStayReadable) {
    // Creates the table that the raw INSERT below needs, and leaves one sound row to check at the
    // end.
    Open()->SetInt("good", 3);
    {
        RawConnection raw(File());
        // The kind column and the stored value disagree in these rows, or the value does not fit
        // its kind: 5000000000 is above the int maximum of 2147483647, and a bool of 2 is neither
        // 0 nor 1. The last row has a kind the store does not know.
        ASSERT_EQ(
            raw.Exec("INSERT INTO prefs (key, kind, value) VALUES "
                     "('intText', 'int', 'abc'), ('intNull', 'int', NULL), ('intHuge', 'int', 5000000000), "
                     "('boolTwo', 'bool', 2), ('textBlob', 'text', x'00ff'), ('floatText', 'float', 'x'), "
                     "('strange', 'decimal', 1)"),
            SQLITE_OK);
    }
    struct Case {
        const char* key;
        std::function<bool(const PreferenceStore&)> readIsAbsent;
        const char* fragment;
    };
    const std::vector<Case> cases = {
        {"intText", [](const PreferenceStore& s) { return !s.FindInt("intText"); },
         "a text stored with an int"},
        {"intNull", [](const PreferenceStore& s) { return !s.FindInt("intNull"); },
         "no value stored with an int"},
        {"intHuge", [](const PreferenceStore& s) { return !s.FindInt("intHuge"); },
         "out of range for an int"},
        {"boolTwo", [](const PreferenceStore& s) { return !s.FindBool("boolTwo"); },
         "out of range for a bool"},
        {"textBlob", [](const PreferenceStore& s) { return !s.FindString("textBlob"); },
         "a blob stored with a text"},
        {"floatText", [](const PreferenceStore& s) { return !s.FindFloat("floatText"); },
         "a text stored with a float"},
        {"strange", [](const PreferenceStore& s) { return !s.FindInt("strange"); },
         "unknown kind \"decimal\""},
    };
    // Opening must succeed despite the bad rows; they are reported one at a time, when read.
    const auto store = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        _log.Clear();
        EXPECT_TRUE(c.readIsAbsent(*store));
        ASSERT_EQ(_log.Lines().size(), 1u);
        EXPECT_TRUE(_log.Contains(c.fragment)) << _log.Lines()[0].text;
        EXPECT_TRUE(_log.Contains(std::string("Key \"") + c.key + "\""));
    }
    EXPECT_EQ(store->FindInt("good"), 3);
    // A new write makes the row good again.
    EXPECT_TRUE(store->SetInt("intText", 8));
    EXPECT_EQ(store->FindInt("intText"), 8);
}

TEST_F(PreferenceStoreTest, NoLogLineEverCarriesAStoredText) {
    const auto store = Open();
    store->SetString("ProfileToken", "secret-token-value");
    store->FindInt("ProfileToken");
    store->FindBool("ProfileToken");
    // Two lines prove that both reads did log something, so the check for the secret is not passed
    // by an empty log.
    ASSERT_EQ(_log.Lines().size(), 2u);
    EXPECT_FALSE(_log.Contains("secret-token-value"));
}

TEST_F(PreferenceStoreTest, AFileThatIsNoDatabaseIsReportedAndLeftUntouched) {
    std::filesystem::create_directories(File().parent_path());
    const std::string garbage = "this is not an SQLite file, just some text that happens to be here.\n";
    WriteBytes(File(), garbage);

    try {
        Open();
        // Reached only if no exception came. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "a file that is no database must not open";
    } catch (const PreferenceStoreError& error) {
        EXPECT_EQ(error.GetKind(), PreferenceStoreError::Kind::Corrupt);
        EXPECT_NE(std::string(error.what()).find("is damaged"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(File().string()), std::string::npos) << error.what();
    }
    // Neither a repair nor a fresh database may replace the user's file, and the next check rules
    // out a leftover journal beside it.
    EXPECT_EQ(ReadBytes(File()), garbage);
    EXPECT_FALSE(std::filesystem::exists(File().string() + "-wal"));
}

TEST_F(PreferenceStoreTest, ADamagedPageIsReportedAndLeftUntouched) {
    {
        auto store = Open();
        // Enough rows for the table to span several pages.
        for (int i = 0; i < 400; ++i) {
            store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        }
    }
    // The store has been closed by the end of its scope, so the rows are in the main file and not
    // still in the WAL.
    std::string bytes = ReadBytes(File());
    // Guarantees that the overwritten range, bytes 4096 to 4295, lies inside the file. The 400
    // values of 100 bytes come to 40000 bytes, well over the 16384 required.
    ASSERT_GT(bytes.size(), 4096u * 4);
    // Scribble over the second page (the first page of the tables' b-trees).
    for (std::size_t i = 4096; i < 4096 + 200; ++i) {
        bytes[i] = static_cast<char>(0xA5);
    }
    WriteBytes(File(), bytes);

    try {
        Open();
        FAIL() << "a damaged file must not open";
    } catch (const PreferenceStoreError& error) {
        EXPECT_EQ(error.GetKind(), PreferenceStoreError::Kind::Corrupt) << error.what();
    }
    // The comparison is with the damaged bytes, not with the content before the damage.
    EXPECT_EQ(ReadBytes(File()), bytes);
}

TEST_F(PreferenceStoreTest, AFileLockedByAnotherWriterIsReportedAndNothingIsWritten) {
    Open()->SetInt("k", 1);
    RawConnection other(File());
    // Takes the write lock at once, without changing any data, and holds it until the COMMIT
    // below.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);

    try {
        // Opening itself has to fail, not just a later write. The short timeout keeps the test
        // from waiting long for a lock that will not be released.
        Open(PreferenceStoreOptions{.busyTimeoutMs = 50});
        FAIL() << "a locked file must be reported";
    } catch (const PreferenceStoreError& error) {
        EXPECT_EQ(error.GetKind(), PreferenceStoreError::Kind::Locked) << error.what();
        EXPECT_NE(std::string(error.what()).find("locked by another process"), std::string::npos);
    }
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    EXPECT_EQ(Open()->FindInt("k"), 1);
}

TEST_F(PreferenceStoreTest, AFileFromANewerVersionIsRefused) {
    Open()->SetInt("k", 1);
    {
        RawConnection raw(File());
        // SQLite keeps this number in the file header for the application and does not interpret
        // it, so the refusal has to come from the store's own check.
        ASSERT_EQ(raw.Exec("PRAGMA user_version = 7"), SQLITE_OK);
    }
    try {
        Open();
        FAIL() << "a newer schema must not be rewritten";
    } catch (const PreferenceStoreError& error) {
        EXPECT_EQ(error.GetKind(), PreferenceStoreError::Kind::NewerVersion) << error.what();
    }
}

TEST_F(PreferenceStoreTest, AClosedStoreAnswersAbsentAndRefusesWrites) {
    const auto store = Open();
    store->SetInt("k", 1);
    store->Close();
    EXPECT_FALSE(store->IsOpen());
    EXPECT_EQ(store->FindInt("k"), std::nullopt);
    EXPECT_FALSE(store->SetInt("k", 2));
    EXPECT_FALSE(store->HasKey("k"));
    EXPECT_TRUE(_log.Contains("the store is closed"));
    // A second store reads 1, so the refused write of 2 did not reach the file.
    EXPECT_EQ(Open()->FindInt("k"), 1);
}

TEST_F(PreferenceStoreTest, NaNIsRefusedAndTheOldValueStays) {
    const auto store = Open();
    store->SetFloat("f", 1.5f);
    // SQLite stores a bound NaN as NULL, which would leave a float row without a value. Refusing
    // it before the write keeps 1.5.
    EXPECT_FALSE(store->SetFloat("f", std::nanf("")));
    EXPECT_EQ(store->FindFloat("f"), 1.5f);
    EXPECT_TRUE(_log.Contains("NaN cannot be stored"));
}

TEST_F(PreferenceStoreTest, WritesFromSeveralThreadsAllLand) {
    const auto store = Open();
    constexpr int Threads = 4;
    constexpr int PerThread = 50;
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t) {
        // The store is shared by reference, but t is copied: the loop changes it while the threads
        // run, and each thread needs its own number for its keys.
        writers.emplace_back([&store, t] {
            for (int i = 0; i < PerThread; ++i) {
                store->SetInt("t" + std::to_string(t) + "." + std::to_string(i), i);
                // Mixes reads into the concurrent writes. The result is ignored, since thread 0
                // may not have written that key yet.
                store->FindInt("t0.0");
            }
        });
    }
    for (std::thread& writer : writers) {
        // Joining first makes the writes complete before the checks, and a thread that is still
        // joinable when destroyed would end the process.
        writer.join();
    }
    for (int t = 0; t < Threads; ++t) {
        for (int i = 0; i < PerThread; ++i) {
            // The 4 threads write 50 distinct keys each, so 200 values must be present; "t2.17",
            // for example, holds 17.
            ASSERT_EQ(store->FindInt("t" + std::to_string(t) + "." + std::to_string(i)), i);
        }
    }
}

TEST_F(PreferenceStoreTest, SyncedWritesReadBackToo) {
    {
        const auto store = Open(PreferenceStoreOptions{.syncEachWriteToDisk = true});
        store->SetString("k", "v");
    }
    // Reopens with default options, so the setting affects how writes are done and not whether the
    // file can be read later.
    EXPECT_EQ(Open()->FindString("k"), "v");
}

// --- the process-wide store ---

class PlayerPrefsTest : public testing::Test {
  protected:
    // The store outlives a single test because it belongs to the process. Closing it here makes
    // the first use in the test open a new one in the directory just set.
    void SetUp() override {
        engine::Application::SetDataDirectory(_directory.Path() / "data");
        PlayerPrefs::Close();
    }
    // Runs before the members are destroyed, so the store is closed while its temporary directory
    // still exists.
    void TearDown() override {
        PlayerPrefs::Close();
        engine::Application::Reset();
    }

    TempDirectory _directory;
    LogCapture _log;
};

TEST_F(PlayerPrefsTest, OpensInTheDataDirectoryOnFirstUseAndReopensAfterClose) {
    EXPECT_TRUE(PlayerPrefs::SetInt("k", 3));
    EXPECT_TRUE(std::filesystem::exists(_directory.Path() / "data" / PreferenceStore::FileName));
    const std::string deviceId = PlayerPrefs::DeviceId();

    PlayerPrefs::Close();
    // No explicit open is needed after Close: this read opens the store again and finds the value
    // in the file.
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
    EXPECT_EQ(PlayerPrefs::DeviceId(), deviceId);
    EXPECT_EQ(PlayerPrefs::OpenError(), std::nullopt);
}

TEST_F(PlayerPrefsTest, ADamagedFileIsReportedOnceAndTheRunGoesOnInMemory) {
    const std::filesystem::path file = _directory.Path() / "data" / PreferenceStore::FileName;
    std::filesystem::create_directories(file.parent_path());
    const std::string garbage(3000, 'x');
    WriteBytes(file, garbage);

    // The failed open happens inside this call, yet the write succeeds because it goes to the
    // store in memory.
    EXPECT_TRUE(PlayerPrefs::SetInt("k", 4));
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 4);
    ASSERT_TRUE(PlayerPrefs::OpenError().has_value());
    EXPECT_NE(PlayerPrefs::OpenError()->find("is damaged"), std::string::npos);
    // The calls above used the store several times, so a count of one shows that the failure is
    // not logged again on each use.
    EXPECT_EQ(_log.Count(engine::LogLevel::Error, "[PlayerPrefs] " + *PlayerPrefs::OpenError() +
                                                      " Preferences are kept in memory for this run."),
              1);
    EXPECT_EQ(ReadBytes(file), garbage);
}

TEST_F(PlayerPrefsTest, OpenOnAPathReplacesTheStoreInUse) {
    PlayerPrefs::SetInt("k", 1);
    const std::filesystem::path other = _directory.Path() / "other" / "prefs.sqlite3";
    PlayerPrefs::Open(other);
    // The key was written to the file in the data directory, so finding it here would mean that
    // the earlier store is still in use.
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_EQ(PlayerPrefs::Store()->Path(), other);
}

}  // namespace
