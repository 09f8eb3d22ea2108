/*
 * Builds the errors of record reading and parses integer map keys. Errors start with an empty path
 * where the bad value is found, and each enclosing level adds its key or index in front.
 */
#include "game/profile/records/RecordJson.h"

#include <charconv>

namespace Script::Profile {

namespace {

std::string Describe(const std::string& path, const std::string& reason) {
    if (path.empty()) {
        return "Malformed record: " + reason;
    }
    return "Malformed record field '" + path + "': " + reason;
}

}  // namespace

// The base is initialised first, so Describe sees both texts before they are moved.
RecordFormatError::RecordFormatError(std::string path, std::string reason)
    : std::runtime_error(Describe(path, reason)), _path(std::move(path)), _reason(std::move(reason)) {}

RecordFormatError RecordFormatError::Within(std::string_view prefix) const {
    std::string path(prefix);
    if (!_path.empty()) {
        // An index follows its key without a dot: "[1].level" within "weapons" gives
        // "weapons[1].level".
        if (_path.front() != '[') {
            path += '.';
        }
        path += _path;
    }
    return RecordFormatError(std::move(path), _reason);
}

namespace RecordJson {

void ThrowWrongType(std::string_view expected, std::string_view got) {
    throw RecordFormatError("", "expected " + std::string(expected) + ", got " + std::string(got));
}

void ThrowOutOfRange(std::string_view text) {
    throw RecordFormatError("", "integer " + std::string(text) + " does not fit 32 bits");
}

int32_t ReadMapKey(std::string_view text) {
    int32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, number);
    // Comparing rest with end refuses "12x", which from_chars alone would read as 12.
    if (text.empty() || error != std::errc{} || rest != end) {
        throw RecordFormatError("", "the key '" + std::string(text) + "' is no 32-bit integer");
    }
    return number;
}

}  // namespace RecordJson
}  // namespace Script::Profile
