/*
 * Runs the server as a child process logging into a temporary folder of its own, and learns its
 * address from that log. The constructor fixes the folder and log path, Start launches the process
 * and fills in the address and port, and WaitForLog polls what was logged since that start.
 */
#include "tests/support/RealtimeProcess.h"

#include <filesystem>
#include <stdexcept>
#include <thread>

#ifndef GAME_REALTIME_EXECUTABLE
#error "GAME_REALTIME_EXECUTABLE must name the game-realtime executable"
#endif

namespace test_support {

RealtimeProcess::RealtimeProcess() {
    _folder = MakeTemporaryFolder("game-realtime");
    _logPath = _folder + "/realtime.log";
}

RealtimeProcess::~RealtimeProcess() {
    // Stopping comes first so the child no longer uses the folder being removed. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}

void RealtimeProcess::Start(const std::vector<std::string>& extraArguments) {
    if (IsRunning()) {
        return;
    }
    // Port 0 lets the system pick a free port, which is why the real one must be read from the
    // log.
    std::vector<std::string> arguments{GAME_REALTIME_EXECUTABLE, "--host", "127.0.0.1", "--port", "0"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    _process.Start(std::move(arguments), _logPath);
    try {
        _address = _process.WaitForLine("listening on ", std::chrono::seconds(30));
    } catch (const std::runtime_error& error) {
        // Signal 9 cannot be caught, so a server stuck in startup ends too.
        _process.Stop(9, std::chrono::seconds(10));
        throw std::runtime_error(std::string("game-realtime did not come up: ") + error.what());
    }
    _port = static_cast<std::uint16_t>(std::stoi(_address.substr(_address.rfind(':') + 1)));
}

int RealtimeProcess::Stop(int signal) {
    return _process.Stop(signal, std::chrono::seconds(30));
}

void RealtimeProcess::WaitForLog(const std::string& marker, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The log is checked before the deadline, so a marker already there succeeds even with a zero
    // timeout.
    while (_process.LogSinceStart().find(marker) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("game-realtime never logged \"" + marker + "\":\n" +
                                     _process.LogSinceStart());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace test_support
