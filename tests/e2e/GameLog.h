#pragma once

#include <string>
#include <vector>

namespace e2e {

// The lines of `log` that begin with `prefix`, without it.
inline std::vector<std::string> LinesStartingWith(const std::string& log, const std::string& prefix) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) {
            end = log.size();
        }
        const std::string line = log.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line.substr(prefix.size()));
        }
        start = end + 1;
    }
    return lines;
}

// The scene names of the "[game] scene: NAME (...)" lines, in order.
inline std::vector<std::string> SceneNames(const std::string& log) {
    std::vector<std::string> names;
    for (const std::string& line : LinesStartingWith(log, "[game] scene: ")) {
        names.push_back(line.substr(0, line.find(' ')));
    }
    return names;
}

// The text between `before` and the next `after` in `line`; empty when either is missing.
inline std::string Between(const std::string& line, const std::string& before, const std::string& after) {
    const std::size_t start = line.find(before);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t from = start + before.size();
    const std::size_t end = after.empty() ? line.size() : line.find(after, from);
    return end == std::string::npos ? std::string() : line.substr(from, end - from);
}

}  // namespace e2e
