// The game backend: serves until SIGINT or SIGTERM, then finishes the requests in flight and exits 0.

#include <csignal>
#include <cstdio>
#include <exception>

#include "backend/BackendLog.h"
#include "backend/BackendOptions.h"
#include "backend/BackendService.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto options = backend::BackendOptions::Parse(argc, argv, exitCode);
    if (!options.has_value()) {
        return exitCode;
    }

    // Block the stop signals before any thread starts, so every thread inherits the mask and only the
    // wait below ever takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        backend::BackendService service(*options);
        service.Start();
        std::printf("listening on %s\n", service.Url().c_str());
        std::fflush(stdout);

        int signal = 0;
        while (sigwait(&stopSignals, &signal) != 0) {
        }
        backend::BackendLog::Info("stopping");
        service.Stop();
    } catch (const std::exception& error) {
        backend::BackendLog::Error("{}", error.what());
        backend::BackendLog::Flush();
        return 1;
    }
    backend::BackendLog::Flush();
    return 0;
}
