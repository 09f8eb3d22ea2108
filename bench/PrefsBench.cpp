// The preference store and the profile mirror: what a hangar widget pays for a cached read, what a
// profile answer pays per written key, and what a key costs on its first read in a run.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace {

using engine::PlayerPrefs;
using engine::PreferenceStore;
using engine::PreferenceStoreOptions;
using Script::Utils::ProjectPrefsV2;

// A private directory on the same disk as the system's temporary files, removed at the end.
class BenchDirectory {
  public:
    BenchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "war-prefs-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
    }
    ~BenchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
};

// The mirror on a fresh store in its own directory, for the length of one benchmark.
class MirrorOnFreshStore {
  public:
    MirrorOnFreshStore() {
        engine::Log::SetConsoleEnabled(false);
        engine::Application::SetDataDirectory(_directory.Path());
        PlayerPrefs::Close();
        ProjectPrefsV2::ResetProcessState();
    }
    ~MirrorOnFreshStore() {
        PlayerPrefs::Close();
        ProjectPrefsV2::ResetProcessState();
        engine::Application::Reset();
    }

  private:
    BenchDirectory _directory;
};

// A hangar widget reading a value the mirror already holds: memory only.
void BM_PrefsMirrorCachedRead(benchmark::State& state) {
    const MirrorOnFreshStore mirror;
    ProjectPrefsV2::Player::SetLevel(12);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ProjectPrefsV2::Player::Level());
    }
}
BENCHMARK(BM_PrefsMirrorCachedRead);

// The same with a key too long for the short-string buffer ("Character.SelectedSoldierId").
void BM_PrefsMirrorCachedReadLongKey(benchmark::State& state) {
    const MirrorOnFreshStore mirror;
    ProjectPrefsV2::Character::SetSelectedSoldierId(9);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ProjectPrefsV2::Character::SelectedSoldierId());
    }
}
BENCHMARK(BM_PrefsMirrorCachedReadLongKey);

// One mirror write: the cache, then one committed store transaction.
void BM_PrefsMirrorWrite(benchmark::State& state) {
    const MirrorOnFreshStore mirror;
    int value = 0;
    for (auto _ : state) {
        ProjectPrefsV2::Wallet::SetSoftCurrency(++value);
    }
}
BENCHMARK(BM_PrefsMirrorWrite);

// One store write, each its own transaction: Arg 0 is the game's setting (WAL, synchronous=NORMAL:
// survives a killed process), Arg 1 waits for the disk on every write (synchronous=FULL).
void BM_PrefsStoreWrite(benchmark::State& state) {
    const BenchDirectory directory;
    PreferenceStoreOptions options;
    options.syncEachWriteToDisk = state.range(0) != 0;
    PreferenceStore store(directory.Path() / "prefs.sqlite3", options);
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.SetInt("Wallet.SoftCurrency", ++value));
    }
}
BENCHMARK(BM_PrefsStoreWrite)->Arg(0)->Arg(1);

// A key's first read in a run: the mirror misses its cache and reads the store once.
void BM_PrefsColdRead(benchmark::State& state) {
    const MirrorOnFreshStore mirror;
    for (int i = 0; i < 44; ++i) {
        PlayerPrefs::SetInt("Player.Key" + std::to_string(i), i);
    }
    PlayerPrefs::SetInt("Player.Level", 12);
    for (auto _ : state) {
        state.PauseTiming();
        ProjectPrefsV2::ResetProcessState();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ProjectPrefsV2::Player::Level());
    }
}
BENCHMARK(BM_PrefsColdRead);

// The start of a run: open the existing file (integrity check, WAL, schema) and read one key.
void BM_PrefsOpenAndFirstRead(benchmark::State& state) {
    const BenchDirectory directory;
    const std::filesystem::path file = directory.Path() / "prefs.sqlite3";
    {
        PreferenceStore store(file);
        for (int i = 0; i < 44; ++i) {
            store.SetInt("Player.Key" + std::to_string(i), i);
        }
    }
    for (auto _ : state) {
        const PreferenceStore store(file);
        benchmark::DoNotOptimize(store.FindInt("Player.Key7"));
    }
}
BENCHMARK(BM_PrefsOpenAndFirstRead);

}  // namespace
