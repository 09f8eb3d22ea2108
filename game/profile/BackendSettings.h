#pragma once

#include <chrono>
#include <string>

namespace Script::Profile {

// Where the backend is and how the client introduces itself: runtime configuration, set from the
// command line of `game` (`--backend`, `--api-key`, or GAME_BACKEND_URL / GAME_BACKEND_API_KEY)
// before the backend client is first used. Main thread only.
class BackendSettings {
  public:
    // An HTTPS address on port 443.
    static constexpr const char* DefaultServerUri = "https://backend.war-shooter.example:443";
    // The game's built-in key: a gate of the client, not a credential.
    static constexpr const char* DefaultApiKey = "wsgamek";
    // The API version the client speaks.
    static constexpr const char* ApiVersion = "1.1";

    static const std::string& ServerUri();
    static void SetServerUri(std::string uri);
    static const std::string& ApiKey();
    static void SetApiKey(std::string key);

    // Certificates to trust instead of the system's; empty for the system store.
    static const std::string& CaFile();
    static void SetCaFile(std::string file);

    // The HTTP client's limits: the connection must stand within the first, the whole exchange within
    // the second.
    static std::chrono::milliseconds ConnectTimeout();
    static std::chrono::milliseconds RequestTimeout();
    static void SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds request);

    // Takes GAME_BACKEND_URL and GAME_BACKEND_API_KEY when they are set; options read afterwards win.
    static void ReadEnvironment();

    // Back to the defaults.
    static void Reset();
};

}  // namespace Script::Profile
