#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine::testing {

// Records every log line while it lives (from any thread).
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    std::vector<std::string> Texts(LogLevel level) const;
    // Lines equal to `text` (at `level`, when given).
    int Count(std::string_view text) const;
    int Count(LogLevel level, std::string_view text) const;
    // Lines containing `fragment`.
    int CountContaining(std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return CountContaining(fragment) > 0; }
    void Clear();

  private:
    int _sinkId;
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
};

}  // namespace engine::testing
