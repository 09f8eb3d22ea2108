#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace test_support {

// A program run as a child process, its standard output and error appended to a log file rather than a
// pipe, so a chatty child never blocks. The child gets SIGTERM when the process that started it dies
// (start it from a thread that lives as long). Needs only the standard library and POSIX.
class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs `arguments` (the first is the executable's path) with the environment of this process plus
    // `environment` ("NAME=value" entries, which win). Throws std::runtime_error when it cannot start.
    void Start(std::vector<std::string> arguments, const std::string& logPath,
               const std::vector<std::string>& environment = {});

    // Waits until the log written since the last Start() holds `marker` followed by a line end and
    // answers the rest of that line; throws, with the log, when the child exits first or time runs out.
    std::string WaitForLine(const std::string& marker, std::chrono::milliseconds timeout);
    // Waits for the child to exit by itself; answers its status (see Stop), or -2 on time-out, leaving it
    // running.
    int Wait(std::chrono::milliseconds timeout);
    // Sends `signal`, waits, and answers the exit status: the code of a normal exit, 128 + the signal of
    // a killed process, -1 when it was not running. A child that does not stop in time is killed.
    int Stop(int signal, std::chrono::milliseconds timeout);

    bool IsRunning() const { return _pid > 0; }
    pid_t Pid() const { return _pid; }
    // The log since the last Start(), and the whole log.
    std::string LogSinceStart() const;
    std::string Log() const;

  private:
    std::string _logPath{};
    long long _logStart = 0;
    pid_t _pid = -1;
};

// A new folder under the system's temporary folder; throws std::runtime_error when none can be made.
std::string MakeTemporaryFolder(const std::string& prefix);

}  // namespace test_support
