#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace test_support {

// The real `game-realtime` executable as a child process on a free loopback port. Start() returns once
// it printed its "listening on HOST:PORT" line; Stop() sends a signal and answers the exit status.
class RealtimeProcess {
  public:
    RealtimeProcess();
    ~RealtimeProcess();
    RealtimeProcess(const RealtimeProcess&) = delete;
    RealtimeProcess& operator=(const RealtimeProcess&) = delete;

    // Throws std::runtime_error, with the server's log, when it does not come up.
    void Start(const std::vector<std::string>& extraArguments = {});
    int Stop(int signal = 15);

    bool IsRunning() const { return _process.IsRunning(); }
    // "127.0.0.1:PORT"
    const std::string& Address() const { return _address; }
    std::uint16_t Port() const { return _port; }
    std::string Log() const { return _process.Log(); }
    // Waits for a line of the log holding `marker`; throws when it does not come in time.
    void WaitForLog(const std::string& marker, std::chrono::milliseconds timeout);

  private:
    std::string _folder;
    std::string _logPath;
    std::string _address;
    std::uint16_t _port = 0;
    ChildProcess _process;
};

}  // namespace test_support
