#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace test_support {

// The real `game-backend` executable as a child process on a loopback port, with a database in a
// temporary folder of its own. Start() returns once the server printed its "listening on ..." line;
// Stop() sends SIGTERM and waits for the exit; Restart() runs it again on the same database and, when
// the port is still free, the same port. The folder (database, log) is removed on destruction.
// The server's output goes to a log file; it is stopped when the process that started it dies.
//
// Needs only the standard library and POSIX: the load benchmark builds it too.
class BackendProcess {
  public:
    struct Options {
        std::string apiKey = "testkey";
        std::string sdkSecret = "test-sdk-secret";
        uint16_t port = 0;  // 0: a free port
        // Tests play battles in milliseconds; the server's default minimum would earn them nothing.
        int minFightSeconds = 0;
        // Empty: a file in the process's own temporary folder.
        std::string database{};
        std::vector<std::string> extraArguments{};
        // Empty: the game-backend of this build.
        std::string executable{};
        std::chrono::milliseconds startTimeout{30000};
        std::chrono::milliseconds stopTimeout{30000};
    };

    BackendProcess();
    explicit BackendProcess(Options options);
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    // Throws std::runtime_error, with the server's log, when it does not come up.
    void Start();
    // Takes new options first (the database stays unless they name another one).
    void Start(Options options);
    // Sends `signal` (SIGTERM, or SIGINT), then answers the exit status: the code of a normal exit,
    // 128 + the signal of a killed process, -1 when it was not running. A server that does not stop
    // within the timeout is killed.
    int Stop(int signal = 15);
    // Stop() and Start() on the same database, the same port when possible; answers the stop's status.
    int Restart();
    // Freezes the running server (SIGSTOP) until Resume(), and returns once it has stopped: the system
    // still accepts its connections and takes in their requests, but nothing is answered, so a test
    // decides when an answer can come. Stop() resumes a frozen server first.
    void Pause();
    void Resume();

    bool IsRunning() const { return _process.IsRunning(); }
    pid_t Pid() const { return _process.Pid(); }
    // "http://127.0.0.1:PORT"
    const std::string& BaseUrl() const { return _baseUrl; }
    uint16_t Port() const { return _port; }
    const std::string& ApiKey() const { return _options.apiKey; }
    const std::string& SdkSecret() const { return _options.sdkSecret; }
    const std::string& DatabasePath() const { return _database; }
    // Everything the server wrote so far, over all its runs.
    std::string Log() const;

  private:
    Options _options;
    std::string _folder{};
    std::string _database{};
    std::string _logPath{};
    std::string _baseUrl{};
    uint16_t _port = 0;
    bool _paused = false;
    ChildProcess _process;
};

}  // namespace test_support
