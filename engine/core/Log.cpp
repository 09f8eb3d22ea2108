/*
 * Formats messages, filters them by level and hands them to the console logger and to the
 * registered sinks. All calls share one lazily created state: atomics hold the settings read on
 * every message, and a mutex guards the sink list. Sinks run on the logging thread, after that
 * mutex is released.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// The id is what identifies a sink for removal, because std::function objects cannot be compared
// with each other.
struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::mutex mutex;
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    std::atomic<int> minimumLevel{static_cast<int>(LogLevel::Debug)};
    std::atomic<bool> console{true};
    std::shared_ptr<spdlog::logger> logger;

    LogState() {
        // spdlog registers the logger by name and throws on a duplicate, so this state must be
        // built only once.
        logger = spdlog::stderr_color_mt("game");
        logger->set_pattern("%^[%l]%$ %v");
        // Lets everything through spdlog's own filter, whose default would drop debug messages;
        // minimumLevel alone decides.
        logger->set_level(spdlog::level::trace);
    }
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: logging may happen during exit
    return *state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

std::string Log::Format(std::string_view format, fmt::format_args args) {
    try {
        // Ends in the catch below when, for example, "{1}" is used with a single argument.
        return fmt::vformat(format, args);
    } catch (const fmt::format_error& error) {
        // A bad format must never lose the message: write it raw with the reason.
        return std::string(format) + " (log format error: " + error.what() + ")";
    }
}

void Log::Emit(LogLevel level, std::string_view message) {
    LogState& state = State();
    // With the minimum at Warning (2), Info (1) is dropped and Error (3) passes.
    if (static_cast<int>(level) < state.minimumLevel.load()) {
        return;
    }
    if (state.console.load()) {
        // Passed as an argument and not as the format, so braces in the message are not parsed
        // again.
        state.logger->log(ToSpd(level), "{}", message);
    }
    // Copy the sinks so that a sink may add or remove sinks (or log) without deadlocking.
    std::vector<SinkEntry> sinks;
    {
        std::lock_guard lock(state.mutex);
        sinks = state.sinks;
    }
    // A sink removed after the copy was taken still receives this message.
    for (const SinkEntry& entry : sinks) {
        entry.sink(level, message);
    }
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Ids are not reused after a removal, so an old id cannot remove a newer sink.
    const int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetMinimumLevel(LogLevel level) {
    State().minimumLevel = static_cast<int>(level);
}

void Log::SetConsoleEnabled(bool enabled) {
    State().console = enabled;
}

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace engine
