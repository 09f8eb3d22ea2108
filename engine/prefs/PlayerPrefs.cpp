/*
 * Static preference calls are forwarded to one shared PreferenceStore, kept with its open error
 * behind a single mutex. A call asks Store() for the pointer, which opens the default file on
 * first need or falls back to memory, and then works through its own shared_ptr after the mutex is
 * released. Replacing or closing the shared store therefore does not free it under a running call.
 * Reads and writes of keys are serialised by the store's own mutex, not by this one.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Shared {
    // Guards the two fields below; held while the store is chosen or opened, not while a key is
    // read or written.
    std::mutex mutex;
    std::shared_ptr<PreferenceStore> store;
    // Set when the default file fails to open; a later successful open or a Close clears it.
    std::optional<std::string> openError;
};

Shared& State() {
    static Shared* shared = new Shared();  // never destroyed: a late static may still save a value at exit
    return *shared;
}

}  // namespace

std::filesystem::path PlayerPrefs::DefaultPath() {
    return Application::DataDirectory() / PreferenceStore::FileName;
}

std::shared_ptr<PreferenceStore> PlayerPrefs::Store() {
    Shared& shared = State();
    // Held through the opening too, so threads racing on the first call share one store.
    std::lock_guard lock(shared.mutex);
    if (shared.store) {
        return shared.store;
    }
    const std::filesystem::path path = DefaultPath();
    try {
        shared.store = std::make_shared<PreferenceStore>(path);
        shared.openError.reset();
    } catch (const PreferenceStoreError& error) {
        shared.openError = error.what();
        Log::Error("[PlayerPrefs] {0} Preferences are kept in memory for this run.", error.what());
        // Keeping the fallback in `shared.store` stops later calls from trying the file and
        // logging again.
        shared.store = PreferenceStore::InMemory();
    }
    return shared.store;
}

std::shared_ptr<PreferenceStore> PlayerPrefs::OpenedStore() {
    Shared& shared = State();
    std::lock_guard lock(shared.mutex);
    return shared.store;
}

void PlayerPrefs::Open(const std::filesystem::path& file, PreferenceStoreOptions options) {
    // Built before the lock is taken: a throw leaves the current store and its error as they were.
    auto store = std::make_shared<PreferenceStore>(file, options);
    Shared& shared = State();
    std::lock_guard lock(shared.mutex);
    shared.store = std::move(store);
    shared.openError.reset();
}

void PlayerPrefs::Close() {
    std::shared_ptr<PreferenceStore> closing;
    {
        Shared& shared = State();
        std::lock_guard lock(shared.mutex);
        // The move leaves `shared.store` null, so the next Store() opens afresh, and the closing
        // itself runs outside the lock.
        closing = std::move(shared.store);
        shared.openError.reset();
    }
    // A call on another thread may still hold the old store; Close makes its later calls fail cleanly.
    if (closing) {
        closing->Close();
    }
}

std::optional<std::string> PlayerPrefs::OpenError() {
    Shared& shared = State();
    std::lock_guard lock(shared.mutex);
    return shared.openError;
}

std::optional<int> PlayerPrefs::FindInt(std::string_view key) {
    // The temporary shared_ptr keeps the store alive until the call returns, even if another
    // thread replaces it meanwhile.
    return Store()->FindInt(key);
}
std::optional<float> PlayerPrefs::FindFloat(std::string_view key) {
    return Store()->FindFloat(key);
}
std::optional<bool> PlayerPrefs::FindBool(std::string_view key) {
    return Store()->FindBool(key);
}
std::optional<std::string> PlayerPrefs::FindString(std::string_view key) {
    return Store()->FindString(key);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Store()->GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store()->GetFloat(key, defaultValue);
}
bool PlayerPrefs::GetBool(std::string_view key, bool defaultValue) {
    return Store()->GetBool(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store()->GetString(key, defaultValue);
}

bool PlayerPrefs::SetInt(std::string_view key, int value) {
    return Store()->SetInt(key, value);
}
bool PlayerPrefs::SetFloat(std::string_view key, float value) {
    return Store()->SetFloat(key, value);
}
bool PlayerPrefs::SetBool(std::string_view key, bool value) {
    return Store()->SetBool(key, value);
}
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    return Store()->SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Store()->HasKey(key);
}
bool PlayerPrefs::DeleteKey(std::string_view key) {
    return Store()->DeleteKey(key);
}
bool PlayerPrefs::DeleteAll() {
    return Store()->DeleteAll();
}

std::string PlayerPrefs::DeviceId() {
    return Store()->DeviceId();
}

}  // namespace engine
