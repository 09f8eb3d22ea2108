#include "tests/support/BackendProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef GAME_BACKEND_EXECUTABLE
#error "GAME_BACKEND_EXECUTABLE must name the game-backend executable"
#endif

extern char** environ;

namespace test_support {

namespace {

std::string MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "game-backend-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("cannot make a temporary folder: ") + std::strerror(errno));
    }
    return pattern;
}

std::string ReadFrom(const std::string& path, std::streamoff offset) {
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
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return -1;
}

}  // namespace

BackendProcess::BackendProcess() : BackendProcess(Options{}) {}

BackendProcess::BackendProcess(Options options) : _options(std::move(options)) {
    _folder = MakeFolder();
    _database = _options.database.empty() ? _folder + "/backend.db" : _options.database;
    _logPath = _folder + "/backend.log";
}

BackendProcess::~BackendProcess() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}

void BackendProcess::Start() {
    if (IsRunning()) {
        return;
    }
    const std::streamoff logStart = SizeOf(_logPath);
    std::vector<std::string> arguments{GAME_BACKEND_EXECUTABLE,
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
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const int log = ::open(_logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) {
        throw std::runtime_error(std::string("cannot open the server log: ") + std::strerror(errno));
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        ::close(log);
        throw std::runtime_error(std::string("cannot start game-backend: ") + std::strerror(errno));
    }
    if (pid == 0) {
        // The child: only async-signal-safe calls until exec. It gets SIGTERM when the test process dies,
        // so a test that crashes leaves no server behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(127);
        }
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    ::close(log);
    _pid = pid;

    const std::string marker = "listening on ";
    const auto deadline = std::chrono::steady_clock::now() + _options.startTimeout;
    while (true) {
        const std::string log = ReadFrom(_logPath, logStart);
        const auto found = log.find(marker);
        if (found != std::string::npos && log.find('\n', found) != std::string::npos) {
            _baseUrl = log.substr(found + marker.size(), log.find('\n', found) - found - marker.size());
            _port = static_cast<uint16_t>(std::stoi(_baseUrl.substr(_baseUrl.rfind(':') + 1)));
            return;
        }
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            throw std::runtime_error("game-backend exited (" + std::to_string(DecodeStatus(status)) +
                                     ") before listening:\n" + log);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(_pid, SIGKILL);
            waitpid(_pid, &status, 0);
            _pid = -1;
            throw std::runtime_error("game-backend did not start in time:\n" + log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void BackendProcess::Start(Options options) {
    _options = std::move(options);
    if (!_options.database.empty()) {
        _database = _options.database;
    }
    Start();
}

int BackendProcess::Stop(int signal) {
    if (!IsRunning()) {
        return -1;
    }
    kill(_pid, signal);
    const auto deadline = std::chrono::steady_clock::now() + _options.stopTimeout;
    int status = 0;
    while (true) {
        const pid_t waited = waitpid(_pid, &status, WNOHANG);
        if (waited == _pid) {
            break;
        }
        if (waited < 0) {
            _pid = -1;
            return -1;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(_pid, SIGKILL);
            waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _pid = -1;
    return DecodeStatus(status);
}

int BackendProcess::Restart() {
    const int status = Stop();
    const uint16_t wanted = _options.port;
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
    return ReadFrom(_logPath, 0);
}

}  // namespace test_support
