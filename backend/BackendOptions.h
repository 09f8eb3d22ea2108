#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// The settings of `game-backend`, from its command line and the environment (GAME_BACKEND_HOST,
// GAME_BACKEND_PORT, GAME_BACKEND_DB, GAME_BACKEND_API_KEY, GAME_BACKEND_TLS_CERT, GAME_BACKEND_TLS_KEY,
// GAME_BACKEND_SDK_SECRET); an option given on the command line wins over its variable.
struct BackendOptions {
    // The key the game sends by default ("X-ApiKey"): a gate for clients, not a credential. A deployment
    // passes its own; the server warns when it runs with this one.
    static constexpr const char* DefaultApiKey = "wsgamek";
    // The secret of the local social-network and store stand-ins (StandInSigner). Local runs only.
    static constexpr const char* DefaultSdkSecret = "local-sdk-stand-in-secret";
    // The exit code when a non-loopback address is asked with the built-in API key or stand-in secret.
    static constexpr int UnsafeDefaultsExitCode = 3;

    std::string host = "127.0.0.1";  // loopback unless told otherwise
    uint16_t port = 8080;            // 0: any free port
    std::string database = "var/backend.db";
    std::string apiKey = DefaultApiKey;
    std::string tlsCertificate{};
    std::string tlsKey{};
    // By OsType: 1 Android, 2 iOS. Entries are prefixes of accepted application versions.
    std::map<int32_t, std::vector<std::string>> acceptedVersions{{1, {"1.0.", "1.1."}},
                                                                 {2, {"1.0.", "1.1."}}};
    std::string sdkSecret = DefaultSdkSecret;
    int32_t minFightSeconds = 10;
    // New profiles one device may import an hour, and one caller address a minute.
    int32_t importsPerDevice = 10;
    int32_t importsPerAddress = 120;
    std::size_t threads = 0;             // 0: HttpServer::DefaultThreads
    std::string synchronous = "NORMAL";  // SQLite: NORMAL or FULL
    std::size_t writeBatch = 32;         // write requests committed together at most; 1: each alone
    bool accessLog = true;

    // Reads the command line. Answers the options, or nothing after printing help or an error; then
    // `exitCode` is what the process should end with.
    static std::optional<BackendOptions> Parse(int argc, const char* const* argv, int& exitCode);
    // 127.0.0.0/8, ::1 and "localhost"; every other address or name is reachable from elsewhere.
    static bool IsLoopback(const std::string& host);
};

}  // namespace backend
