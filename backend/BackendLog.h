#pragma once

// The server's log. Access lines go to standard output, one per request, with the method, the path, the
// status and the duration only: never a query, a header, a token, a key, a receipt or a body. Notes go to
// standard error. Every line is written whole at once, unbuffered.

#include <string_view>

#include <fmt/format.h>

namespace backend {

class BackendLog {
  public:
    static void Access(std::string_view method, std::string_view path, int status, double milliseconds);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Flush();
    // Off in the load benchmark's ceiling runs only; on by default.
    static void SetAccessLogEnabled(bool enabled);

    template <class... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        Warning(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }
    template <class... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Info(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Error(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }
};

}  // namespace backend
