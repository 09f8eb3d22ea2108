#pragma once

// Helpers for the preference tests: a private temporary directory, a guard that keeps a whole test
// binary away from the user's real data directory, and a child process that a test kills with SIGKILL.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace prefs_testing {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDirectory {
  public:
    TempDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "war-prefs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        }
        _path = pattern;
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
};

// Points GAME_DATA_DIR at a temporary directory for the whole test binary, so that a test which opens
// the process-wide store without choosing a file never reaches the user's real data directory. Also
// keeps the expected warnings of these tests off the console.
class DataDirectorySandbox : public testing::Environment {
  public:
    void SetUp() override {
        engine::Log::SetConsoleEnabled(false);
        _directory.emplace();
        ::setenv("GAME_DATA_DIR", (_directory->Path() / "data").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("GAME_DATA_DIR");
        _directory.reset();
    }

  private:
    std::optional<TempDirectory> _directory;
};

// The child side of KilledChild: the same test binary started again with this variable set to
// "<role>:<argument>". It never reaches the tests: a global environment runs the role first.
inline constexpr const char* ChildRoleVariable = "WAR_PREFS_CHILD_ROLE";
// The child reports each completed step as one line on this descriptor.
inline constexpr int ChildReportFd = 3;

// Runs `role` when this process is such a child, then waits to be killed (for at most a minute, in
// case the parent died first). Register one per test binary that has child roles.
class ChildRoleEnvironment : public testing::Environment {
  public:
    using Role = std::function<void(const std::string& argument)>;

    ChildRoleEnvironment(std::string role, Role run) : _role(std::move(role)), _run(std::move(run)) {}

    void SetUp() override {
        const char* value = std::getenv(ChildRoleVariable);
        if (value == nullptr) {
            return;
        }
        const std::string text = value;
        const std::size_t colon = text.find(':');
        if (text.substr(0, colon) != _role) {
            return;
        }
        _run(colon == std::string::npos ? std::string() : text.substr(colon + 1));
        std::this_thread::sleep_for(std::chrono::minutes(1));
        std::_Exit(3);
    }

  private:
    std::string _role;
    Role _run;
};

// Writes one report line from a child role.
inline void Report(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(ChildReportFd, text.data(), text.size());
}

// A fresh run of this test binary in a child role. A fresh exec (not a bare fork) so the child has no
// copy of the parent's threads, locks or open database handles.
class KilledChild {
  public:
    KilledChild(const std::string& role, const std::string& argument) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2 failed");
        }
        _reports = fds[0];

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], ChildReportFd);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

        const std::string variable = std::string(ChildRoleVariable) + "=" + role + ":" + argument;
        std::vector<std::string> environment{variable};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (std::strncmp(*entry, ChildRoleVariable, std::strlen(ChildRoleVariable)) != 0) {
                environment.emplace_back(*entry);
            }
        }
        std::vector<char*> envp;
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);

        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        char* argv[] = {self.data(), nullptr};
        const int spawned = ::posix_spawn(&_pid, self.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(_reports);
            throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(spawned));
        }
    }

    ~KilledChild() {
        if (_pid > 0) {
            Kill();
        }
        ::close(_reports);
    }
    KilledChild(const KilledChild&) = delete;
    KilledChild& operator=(const KilledChild&) = delete;

    // The next report line, or none when the child ended (or `timeout` passed).
    std::optional<std::string> NextLine(std::chrono::seconds timeout = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            const std::size_t newline = _buffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = _buffer.substr(0, newline);
                _buffer.erase(0, newline + 1);
                return line;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return std::nullopt;
            }
            char chunk[4096];
            const ssize_t n = ::read(_reports, chunk, sizeof chunk);
            if (n <= 0) {
                return std::nullopt;
            }
            _buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // SIGKILL, then reap; answers true when the child died of that signal.
    bool Kill() {
        ::kill(_pid, SIGKILL);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

  private:
    pid_t _pid = -1;
    int _reports = -1;
    std::string _buffer;
};

}  // namespace prefs_testing
