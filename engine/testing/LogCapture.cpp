/*
 * Collects log lines for tests by registering a sink with Log for the object's lifetime. The sink
 * appends to a list that the queries scan, and one mutex guards both sides because lines may
 * arrive from other threads. Queries return copies or counts, so results stay valid while logging
 * goes on.
 */
#include "engine/testing/LogCapture.h"

namespace engine::testing {

LogCapture::LogCapture() {
    // The sink captures this, so the object must stay at one address and remove the sink before it
    // dies.
    _sinkId = Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(_mutex);
        // The view does not own its characters, hence the copy.
        _lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_sinkId);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> texts;
    for (const Line& line : _lines) {
        if (line.level == level) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(_mutex);
    int count = 0;
    for (const Line& line : _lines) {
        count += line.text == text ? 1 : 0;
    }
    return count;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    std::lock_guard lock(_mutex);
    int count = 0;
    for (const Line& line : _lines) {
        count += (line.level == level && line.text == text) ? 1 : 0;
    }
    return count;
}

int LogCapture::CountContaining(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    int count = 0;
    for (const Line& line : _lines) {
        count += line.text.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace engine::testing
