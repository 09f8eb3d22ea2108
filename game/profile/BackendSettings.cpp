/*
 * Holds the backend client's address, key, certificate file and time limits in one process-wide
 * set of values, which the static getters and setters read and overwrite.
 */
#include "game/profile/BackendSettings.h"

#include <cstdlib>

namespace Script::Profile {
namespace {

struct Values {
    std::string serverUri = BackendSettings::DefaultServerUri;
    std::string apiKey = BackendSettings::DefaultApiKey;
    std::string caFile;
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds requestTimeout{30000};
};

// Built at the first call, so the defaults are in place even for a caller that runs during static
// initialization.
Values& Current() {
    static Values values;
    return values;
}

}  // namespace

const std::string& BackendSettings::ServerUri() {
    return Current().serverUri;
}

void BackendSettings::SetServerUri(std::string uri) {
    Current().serverUri = std::move(uri);
}

const std::string& BackendSettings::ApiKey() {
    return Current().apiKey;
}

void BackendSettings::SetApiKey(std::string key) {
    Current().apiKey = std::move(key);
}

const std::string& BackendSettings::CaFile() {
    return Current().caFile;
}

void BackendSettings::SetCaFile(std::string file) {
    Current().caFile = std::move(file);
}

std::chrono::milliseconds BackendSettings::ConnectTimeout() {
    return Current().connectTimeout;
}

std::chrono::milliseconds BackendSettings::RequestTimeout() {
    return Current().requestTimeout;
}

void BackendSettings::SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds request) {
    Current().connectTimeout = connect;
    Current().requestTimeout = request;
}

// An empty variable counts as unset: the current value stays, which may be one set earlier and not
// the default.
void BackendSettings::ReadEnvironment() {
    if (const char* uri = std::getenv("GAME_BACKEND_URL"); uri != nullptr && *uri != '\0') {
        SetServerUri(uri);
    }
    if (const char* key = std::getenv("GAME_BACKEND_API_KEY"); key != nullptr && *key != '\0') {
        SetApiKey(key);
    }
}

// Assigns over the same object, so a reference got earlier from ServerUri() stays valid and now
// reads the default.
void BackendSettings::Reset() {
    Current() = Values{};
}

}  // namespace Script::Profile
