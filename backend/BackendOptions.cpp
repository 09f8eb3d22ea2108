/*
 * Turns the command line and environment into one settings value, or into an exit code and no
 * value. The work has two stages: the CLI library first fills the fields and checks each option
 * alone, then the code after it checks what the library cannot, namely the version lists, the
 * certificate pair, an empty key and the bind address against the built-in values. A failure in
 * the second stage prints one line to standard error and ends the parse at once, so only the first
 * problem is reported.
 */
#include "backend/BackendOptions.h"

#include <arpa/inet.h>

#include <CLI/CLI.hpp>

#include <cstdio>

#include <fmt/format.h>

namespace backend {

namespace {

// "android=1.0.,1.1." or "ios=1.2." into the accepted versions of one platform.
std::string AddAcceptedVersions(std::map<int32_t, std::vector<std::string>>& versions,
                                const std::string& text) {
    // The result is the text of the problem, empty on success, and the map is untouched unless the
    // whole text was accepted. The split is at the first '='; a later one stays part of a prefix.
    const auto equals = text.find('=');
    if (equals == std::string::npos) {
        return "expected OS=PREFIX[,PREFIX...], e.g. android=1.0.,1.1.";
    }
    std::string os = text.substr(0, equals);
    for (char& c : os) {
        // The detour through unsigned char is needed because tolower is undefined for a negative
        // char, which a non-ASCII byte can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    int32_t osType = 0;
    // The numeric spellings are the same numbers that key the map, so "1=1.0." and "Android=1.0."
    // fill the same entry.
    if (os == "android" || os == "1") {
        osType = 1;
    } else if (os == "ios" || os == "2") {
        osType = 2;
    } else {
        return fmt::format("unknown OS '{}': use android or ios", os);
    }
    std::vector<std::string> prefixes;
    std::string rest = text.substr(equals + 1);
    // With "1.0.,1.1." the first pass finds the comma at 4, keeps "1.0." and leaves "1.1."; the
    // second finds none, takes the whole rest and empties it, which ends the loop.
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string prefix = rest.substr(0, comma);
        // Doubled or trailing commas leave empty pieces, dropped here because an empty prefix
        // would match every version.
        if (!prefix.empty()) {
            prefixes.push_back(std::move(prefix));
        }
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    // Assignment replaces the platform's list, built-in defaults included, so repeating the option
    // for one platform keeps the last list only. A platform not named keeps its defaults.
    versions[osType] = std::move(prefixes);
    return {};
}

}  // namespace

bool BackendOptions::IsLoopback(const std::string& host) {
    if (host == "localhost") {
        return true;
    }
    in_addr v4{};
    // inet_pton answers 1 only for a well-formed address of the given family, so a name falls
    // through both attempts without any lookup.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;  // 127.0.0.0/8
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6) != 0;
    }
    return false;  // a name or a wildcard: reachable from elsewhere
}

std::optional<BackendOptions> BackendOptions::Parse(int argc, const char* const* argv, int& exitCode) {
    // The fields' initial values serve as the option defaults. The library keeps references to
    // them and writes through these during parse.
    BackendOptions options;
    CLI::App app{"The war shooter's game backend: profiles, prices, fights, rewards, quests, leaderboards."};
    app.add_option("--host", options.host, "Address to bind (loopback by default)")
        ->envname("GAME_BACKEND_HOST")
        ->capture_default_str();
    app.add_option("--port", options.port, "Port to listen on; 0 picks a free one")
        ->envname("GAME_BACKEND_PORT")
        ->capture_default_str();
    app.add_option("--db", options.database, "SQLite database file (made when missing)")
        ->envname("GAME_BACKEND_DB")
        ->capture_default_str();
    app.add_option("--api-key", options.apiKey,
                   "The X-ApiKey clients must send; the built-in one is refused off loopback")
        ->envname("GAME_BACKEND_API_KEY")
        ->capture_default_str();
    app.add_option("--tls-cert", options.tlsCertificate, "PEM certificate chain; serves HTTPS with --tls-key")
        ->envname("GAME_BACKEND_TLS_CERT");
    app.add_option("--tls-key", options.tlsKey, "PEM private key of --tls-cert")
        ->envname("GAME_BACKEND_TLS_KEY");
    // Collected as raw text first, since each entry must be split into a platform and prefixes
    // after the parse.
    std::vector<std::string> accepted;
    app.add_option(
        "--accepted-versions", accepted,
        "Accepted application versions of a platform, as prefixes: android=1.0.,1.1. (repeatable)");
    app.add_option("--sdk-secret", options.sdkSecret,
                   "Secret of the local social-login, store and ad stand-ins' signed tokens, receipts and ad "
                   "rewards; the "
                   "built-in one "
                   "is refused off loopback")
        ->envname("GAME_BACKEND_SDK_SECRET");
    app.add_option("--min-fight-seconds", options.minFightSeconds,
                   "An end report sooner than this after the start earns nothing")
        ->check(CLI::Range(0, 3600))
        ->capture_default_str();
    app.add_option("--imports-per-device", options.importsPerDevice,
                   "New profiles one device may import an hour")
        ->check(CLI::Range(1, 1'000'000))
        ->capture_default_str();
    app.add_option("--imports-per-address", options.importsPerAddress,
                   "New profiles one caller address may import a minute")
        ->check(CLI::Range(1, 1'000'000))
        ->capture_default_str();
    app.add_option("--threads", options.threads,
                   "Server I/O threads (every read runs on one); 0 for half the cores, 2 to 8")
        ->capture_default_str();
    app.add_option("--synchronous", options.synchronous,
                   "SQLite durability: NORMAL (safe against a crash) or FULL (also a power loss)")
        ->check(CLI::IsMember({"NORMAL", "FULL"}))
        ->capture_default_str();
    app.add_option(
           "--write-batch", options.writeBatch,
           "Most write requests committed in one transaction (each still all-or-nothing); 1: one each")
        ->check(CLI::Range(1, 1024))
        ->capture_default_str();
    bool noAccessLog = false;
    app.add_flag("--no-access-log", noAccessLog, "Do not write one line per request");

    // A request for help also arrives as a ParseError; exit prints the fitting text and gives 0
    // for help, nonzero for a real error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        exitCode = app.exit(error);
        return std::nullopt;
    }
    for (const std::string& text : accepted) {
        if (const std::string problem = AddAcceptedVersions(options.acceptedVersions, text);
            !problem.empty()) {
            std::fprintf(stderr, "--accepted-versions %s: %s\n", text.c_str(), problem.c_str());
            exitCode = 2;
            return std::nullopt;
        }
    }
    // The two sides differ exactly when one file is given without the other; both or neither pass.
    if (options.tlsCertificate.empty() != options.tlsKey.empty()) {
        std::fprintf(stderr, "--tls-cert and --tls-key go together\n");
        exitCode = 2;
        return std::nullopt;
    }
    // The default is not empty, so only a value given explicitly can end up here.
    if (options.apiKey.empty()) {
        std::fprintf(stderr, "--api-key must not be empty\n");
        exitCode = 2;
        return std::nullopt;
    }
    if (!IsLoopback(options.host)) {
        // The built-in values are published with the source: off the loopback interface they would let
        // anyone forge store receipts and social logins, or pass the client gate.
        const char* unsafe = options.sdkSecret == DefaultSdkSecret ? "--sdk-secret"
                             : options.apiKey == DefaultApiKey     ? "--api-key"
                                                                   : nullptr;
        // Comparison is by text, so passing the built-in value explicitly is refused as well. When
        // both are built in, only --sdk-secret is named, and --api-key shows up on the next try.
        if (unsafe != nullptr) {
            std::fprintf(stderr,
                         "refusing to listen on %s with the built-in %s: pass your own (or bind a loopback "
                         "address)\n",
                         options.host.c_str(), unsafe);
            exitCode = UnsafeDefaultsExitCode;
            return std::nullopt;
        }
    }
    options.accessLog = !noAccessLog;
    exitCode = 0;
    return options;
}

}  // namespace backend
