#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

// The process-wide preference store that the game's static classes use. It opens on first use at
// Application::DataDirectory() / PreferenceStore::FileName.
//
// When that file is damaged, locked or cannot be made, the failure is logged once as an error and the
// run goes on with a store in memory: the game stays playable, nothing of that run is kept, and the
// file on disk is left exactly as it was. OpenError() tells why.
//
// Safe to call from any thread.
class PlayerPrefs {
  public:
    PlayerPrefs() = delete;

    static std::optional<int> FindInt(std::string_view key);
    static std::optional<float> FindFloat(std::string_view key);
    static std::optional<bool> FindBool(std::string_view key);
    static std::optional<std::string> FindString(std::string_view key);

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetBool(std::string_view key, bool value);
    static bool SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();

    // The device's stable id (see PreferenceStore::DeviceId).
    static std::string DeviceId();

    // The store in use, opening it when none is. Hold the pointer only as long as a call lasts.
    static std::shared_ptr<PreferenceStore> Store();
    // The store in use, or null while none is open; never opens one (so it never reads the data
    // directory setting, which belongs to the main thread).
    static std::shared_ptr<PreferenceStore> OpenedStore();

    // Opens the process-wide store on `file` now, replacing the one in use. Throws PreferenceStoreError
    // like the PreferenceStore constructor; the store in use is kept then.
    static void Open(const std::filesystem::path& file, PreferenceStoreOptions options = {});
    // Closes the store in use; the next call opens the data directory's file again (a test's restart).
    static void Close();

    // Why the file could not be opened, while the run keeps its preferences in memory.
    static std::optional<std::string> OpenError();

    static std::filesystem::path DefaultPath();
};

}  // namespace engine
