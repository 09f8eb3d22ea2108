#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The engine's log. Messages with arguments use numbered placeholders ("{0}", "{1}"); a message
// without arguments is written exactly as given, braces included. Safe to call from any thread.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    template <typename... Args>
    static void Debug(std::string_view format, Args&&... args) {
        Write(LogLevel::Debug, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Info(std::string_view format, Args&&... args) {
        Write(LogLevel::Info, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Warning(std::string_view format, Args&&... args) {
        Write(LogLevel::Warning, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Error(std::string_view format, Args&&... args) {
        Write(LogLevel::Error, format, std::forward<Args>(args)...);
    }

    template <typename... Args>
    static void Write(LogLevel level, std::string_view format, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) {
            Emit(level, format);
        } else {
            Emit(level, Format(format, fmt::make_format_args(args...)));
        }
    }

    // Adds a sink that sees every message; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Messages below this level reach no sink. The console sink can be switched off (tests do).
    static void SetMinimumLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);

    static std::string_view LevelName(LogLevel level);

  private:
    static std::string Format(std::string_view format, fmt::format_args args);
    static void Emit(LogLevel level, std::string_view message);
};

}  // namespace engine
