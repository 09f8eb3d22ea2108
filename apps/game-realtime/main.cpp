// The room server: serves online rooms over ENet until SIGINT or SIGTERM, then closes every connection
// and exits 0.

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "engine/core/Log.h"
#include "engine/realtime/net/RealtimeServer.h"

namespace {

// This flag is the one thing the signal handler touches. An atomic store may run inside a handler,
// where logging or taking a lock may not.
std::atomic<bool> stopRequested{false};

extern "C" void RequestStop(int) {
    stopRequested.store(true);
}

}  // namespace

int main(int argc, char** argv) {
    // Line buffering sends the "listening on" line out at once even when stdout is a pipe. It has
    // to be set before anything is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    CLI::App app{"War shooter room server"};
    // The options write straight into these settings, and their initial values are the defaults
    // that the help text shows. A value on the command line wins over its environment variable.
    engine::realtime::net::RealtimeServer::Settings settings;
    app.add_option("--host", settings.host, "Address to listen on; env GAME_REALTIME_HOST")
        ->envname("GAME_REALTIME_HOST")
        ->capture_default_str();
    app.add_option("--port", settings.port, "UDP port (0: a free one, printed); env GAME_REALTIME_PORT")
        ->envname("GAME_REALTIME_PORT")
        ->capture_default_str();
    app.add_option("--max-connections", settings.maxConnections,
                   "Most clients connected at once; env GAME_REALTIME_MAX_CONNECTIONS")
        ->envname("GAME_REALTIME_MAX_CONNECTIONS")
        ->check(CLI::Range(1, 4095))
        ->capture_default_str();
    app.add_option("--max-buffered", settings.maxBufferedPerRoom,
                   "Most messages a room keeps for later joiners; env GAME_REALTIME_MAX_BUFFERED")
        ->envname("GAME_REALTIME_MAX_BUFFERED")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    // On --help or a rejected value this returns from main with the parser's exit code, so no
    // handler is installed and no socket opened.
    CLI11_PARSE(app, argc, argv);

    // No SA_RESTART: the signal cuts the network wait short, so the server stops at once.
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    // The handlers are in place before the server exists, so a signal during its construction sets
    // the flag instead of killing the process.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    try {
        engine::realtime::net::RealtimeServer server(settings);
        // The address comes from the server and not from the settings, because port 0 becomes a
        // real port once it is bound.
        std::printf("listening on %s\n", server.Address().c_str());
        server.Run(stopRequested);
        engine::Log::Info("[RealtimeServer] stopping with {0} connections and {1} rooms",
                          server.ConnectionCount(), server.RoomCount());
    } catch (const std::exception& error) {
        engine::Log::Error("[RealtimeServer] {0}", error.what());
        return 1;
    }
    return 0;
}
