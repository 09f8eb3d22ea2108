/*
 * Starts a program with fork and execve, sends its output to a file, and follows it by polling
 * that file and waitpid. Start() notes how long the log already is, so WaitForLine() sees only
 * what the current run wrote. A positive _pid means a child that has not been reaped yet;
 * WaitForLine(), Wait() and Stop() set it to -1 once they collect the exit, because the system may
 * then give the number to another process.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace test_support {

namespace {

std::string ReadFrom(const std::string& path, std::streamoff offset) {
    // Binary, so that the offset counts the same bytes as SizeOf(). A file that cannot be opened
    // reads as an empty text.
    std::ifstream file(path, std::ios::binary);
    file.seekg(offset);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::streamoff SizeOf(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::streamoff>(size);
}

int DecodeStatus(int status) {
    // An exit with code 3 gives 3; a death by SIGTERM (15) gives 143.
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return -1;
}

// The environment of this process with `overrides` replacing entries of the same name.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The name keeps its "=", so an override "PATH=/x" replaces "PATH=..." but leaves
        // "PATHEXT=..." alone.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& override : overrides) {
            replaced = replaced || override.compare(0, name.size(), name) == 0;
        }
        if (!replaced) {
            merged.push_back(text);
        }
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        // Points into the strings themselves: they must outlive the result and stay unchanged. The
        // closing null is how execve finds the end of the list.
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::string MakeTemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern is the folder's path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("cannot make a temporary folder: ") + std::strerror(errno));
    }
    return pattern;
}

ChildProcess::~ChildProcess() {
    Stop(SIGTERM, std::chrono::seconds(30));
}

void ChildProcess::Start(std::vector<std::string> arguments, const std::string& logPath,
                         const std::vector<std::string>& environment) {
    if (IsRunning()) {
        throw std::runtime_error("the child process is already running");
    }
    _logPath = logPath;
    // With 500 bytes left by earlier runs, LogSinceStart() begins at byte 500; otherwise
    // WaitForLine() would find an earlier run's line.
    _logStart = SizeOf(_logPath);
    // Built before the fork, because allocating memory is not async-signal-safe in the child.
    std::vector<std::string> variables = MergedEnvironment(environment);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(variables);

    // O_CLOEXEC closes this descriptor at exec; the copies dup2 makes on standard output and error
    // do not inherit the flag and stay open.
    const int log = ::open(_logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) {
        throw std::runtime_error("cannot open " + _logPath + ": " + std::strerror(errno));
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        ::close(log);
        throw std::runtime_error("cannot start " + arguments.front() + ": " + std::strerror(errno));
    }
    if (pid == 0) {
        // The child: only async-signal-safe calls until exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died between fork and prctl sends no signal any more; the changed parent
        // id reveals it.
        if (getppid() != parent) {
            _exit(127);
        }
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        // The signal mask survives exec, so a SIGTERM blocked in the starting thread would stay
        // blocked in the program and Stop() would have to kill it.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve failed; the parent sees it as exit status 127, not as an
        // exception from Start().
        _exit(127);
    }
    ::close(log);
    _pid = pid;
}

std::string ChildProcess::WaitForLine(const std::string& marker, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const std::string log = LogSinceStart();
        const auto found = log.find(marker);
        if (found != std::string::npos) {
            const auto end = log.find('\n', found);
            // A marker without its line end may be a half-written line, such as a port cut short,
            // so the loop reads again.
            if (end != std::string::npos) {
                return log.substr(found + marker.size(), end - found - marker.size());
            }
        }
        if (!IsRunning()) {
            throw std::runtime_error("the child is not running; no \"" + marker + "\":\n" + log);
        }
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            // Read once more: the line may have come with the exit.
            const std::string last = LogSinceStart();
            // The next round returns the finished line; if the line end is still missing, the
            // IsRunning() check ends the loop, as _pid is now -1.
            if (last.find(marker) != std::string::npos) {
                continue;
            }
            throw std::runtime_error("the child exited (" + std::to_string(DecodeStatus(status)) +
                                     ") before \"" + marker + "\":\n" + last);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("no \"" + marker + "\" in time:\n" + log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
    if (!IsRunning()) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (true) {
        const pid_t waited = waitpid(_pid, &status, WNOHANG);
        if (waited == _pid) {
            _pid = -1;
            return DecodeStatus(status);
        }
        if (waited < 0) {
            _pid = -1;
            return -1;
        }
        // Checked after waitpid, so even a zero time-out collects a child that has already exited.
        if (std::chrono::steady_clock::now() > deadline) {
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int ChildProcess::Stop(int signal, std::chrono::milliseconds timeout) {
    if (!IsRunning()) {
        return -1;
    }
    kill(_pid, signal);
    const int status = Wait(timeout);
    // No decoded status is -2, so it can only mean the time-out. SIGKILL cannot be caught, hence
    // the wait without a limit below; it usually yields 137 (128 + 9).
    if (status != -2) {
        return status;
    }
    int killed = 0;
    kill(_pid, SIGKILL);
    waitpid(_pid, &killed, 0);
    _pid = -1;
    return DecodeStatus(killed);
}

std::string ChildProcess::LogSinceStart() const {
    return _logPath.empty() ? std::string() : ReadFrom(_logPath, _logStart);
}

std::string ChildProcess::Log() const {
    return _logPath.empty() ? std::string() : ReadFrom(_logPath, 0);
}

}  // namespace test_support
