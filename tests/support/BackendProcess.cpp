/*
 * Runs the game server for a test. The constructor settles the folder, database and log paths;
 * Start() turns the options into a command line for the ChildProcess and reads the server's
 * address back from its log. The port found there is kept so that Restart() can ask for it again,
 * and the flag set by Pause() tells Stop() to continue the server before signalling it.
 */
#include "tests/support/BackendProcess.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#ifndef GAME_BACKEND_EXECUTABLE
#error "GAME_BACKEND_EXECUTABLE must name the game-backend executable"
#endif

namespace test_support {

BackendProcess::BackendProcess() : BackendProcess(Options{}) {}

BackendProcess::BackendProcess(Options options) : _options(std::move(options)) {
    _folder = MakeTemporaryFolder("game-backend");
    // A database named by the options is used where it lies, so one outside the folder outlives
    // this object.
    _database = _options.database.empty() ? _folder + "/backend.db" : _options.database;
    _logPath = _folder + "/backend.log";
}

BackendProcess::~BackendProcess() {
    // The server goes first, so that it does not write into the folder during the removal; the
    // error_code form keeps a failed removal from throwing out of the destructor.
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}

void BackendProcess::Start() {
    if (IsRunning()) {
        return;
    }
    std::vector<std::string> arguments{
        _options.executable.empty() ? GAME_BACKEND_EXECUTABLE : _options.executable,
        "--host",
        "127.0.0.1",
        "--port",
        std::to_string(_options.port),
        "--db",
        _database,
        "--api-key",
        _options.apiKey,
        "--sdk-secret",
        _options.sdkSecret,
        "--min-fight-seconds",
        std::to_string(_options.minFightSeconds)};
    arguments.insert(arguments.end(), _options.extraArguments.begin(), _options.extraArguments.end());
    _process.Start(std::move(arguments), _logPath);
    try {
        _baseUrl = _process.WaitForLine("listening on ", _options.startTimeout);
    } catch (const std::runtime_error& error) {
        // Signal 9 is SIGKILL: a server that missed the time-out may still be running. After an
        // exit this does nothing.
        _process.Stop(9, _options.stopTimeout);
        throw std::runtime_error(std::string("game-backend did not come up: ") + error.what());
    }
    // An address ending in ":8123" gives 8123; the search runs from the end because the scheme
    // holds a colon too.
    _port = static_cast<uint16_t>(std::stoi(_baseUrl.substr(_baseUrl.rfind(':') + 1)));
}

void BackendProcess::Start(Options options) {
    _options = std::move(options);
    if (!_options.database.empty()) {
        _database = _options.database;
    }
    Start();
}

int BackendProcess::Stop(int signal) {
    // A stopped process would hold the signal back until the time-out kills it.
    Resume();
    return _process.Stop(signal, _options.stopTimeout);
}

void BackendProcess::Pause() {
    if (!_process.IsRunning()) {
        throw std::runtime_error("BackendProcess::Pause: the server is not running");
    }
    if (::kill(_process.Pid(), SIGSTOP) != 0) {
        throw std::runtime_error(std::string("BackendProcess::Pause: ") + std::strerror(errno));
    }
    // Set before the wait below, so that a later Stop() sends SIGCONT even when that wait throws.
    _paused = true;
    // The signal only asks: until one of the server's threads is scheduled and takes it, the others run
    // on and may still answer. Its stop is certain once it is reported to this parent.
    int status = 0;
    pid_t waited = -1;
    do {
        waited = ::waitpid(_process.Pid(), &status, WUNTRACED);
    } while (waited < 0 && errno == EINTR);
    if (waited != _process.Pid() || !WIFSTOPPED(status)) {
        throw std::runtime_error("BackendProcess::Pause: the server did not stop (it may have exited)");
    }
}

void BackendProcess::Resume() {
    if (!_paused) {
        return;
    }
    _paused = false;
    if (_process.IsRunning()) {
        ::kill(_process.Pid(), SIGCONT);
    }
}

int BackendProcess::Restart() {
    const int status = Stop();
    const uint16_t wanted = _options.port;
    // With port 0 in the options and a last run on 40123, this asks for 40123, then for 0 if that
    // fails, and puts 0 back once the server is up.
    _options.port = _port;
    try {
        Start();
    } catch (const std::runtime_error&) {
        // The old port was taken in between: any free one will do.
        _options.port = 0;
        Start();
    }
    _options.port = wanted;
    return status;
}

std::string BackendProcess::Log() const {
    return _process.Log();
}

}  // namespace test_support
