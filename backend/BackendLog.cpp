#include "backend/BackendLog.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace backend {

namespace {

std::atomic<bool>& AccessEnabled() {
    static std::atomic<bool> enabled{true};
    return enabled;
}

// One write(2) per line, with no lock of our own: the kernel appends a short write whole, so lines of
// different threads never mix, and no thread ever waits for another to log.
void WriteLine(int descriptor, fmt::memory_buffer& line) {
    line.push_back('\n');
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;  // a log that cannot be written is dropped, never waited for
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void WriteNote(const char* level, std::string_view message) {
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), "[{}] {}", level, message);
    WriteLine(STDERR_FILENO, line);
}

}  // namespace

void BackendLog::Access(std::string_view method, std::string_view path, int status, double milliseconds) {
    if (!AccessEnabled().load(std::memory_order_relaxed)) {
        return;
    }
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), "{} {} {} {:.3f}ms", method, path, status, milliseconds);
    WriteLine(STDOUT_FILENO, line);
}

void BackendLog::Info(std::string_view message) {
    WriteNote("info", message);
}

void BackendLog::Warning(std::string_view message) {
    WriteNote("warning", message);
}

void BackendLog::Error(std::string_view message) {
    WriteNote("error", message);
}

void BackendLog::Flush() {
    // The lines above bypass stdio; this only pushes out what main printed through it.
    std::fflush(stdout);
    std::fflush(stderr);
}

void BackendLog::SetAccessLogEnabled(bool enabled) {
    AccessEnabled().store(enabled);
}

}  // namespace backend
