#pragma once

// The record checks both client targets share.

#include <optional>
#include <string>
#include <string_view>

#include "game/profile/records/RecordJson.h"
#include "tests/fuzz/checks/FuzzCheck.h"

namespace fuzz_checks {

// A decoded record writes a text that decodes again, to a record writing the same text.
template <class T>
void RequireRoundTrip(const T& value, std::string_view what) {
    namespace RecordJson = Script::Profile::RecordJson;
    const std::string text = RecordJson::ToText(value);
    std::string again;
    try {
        again = RecordJson::ToText(RecordJson::FromText<T>(text));
    } catch (const Script::Profile::RecordFormatError& error) {
        throw Violation(std::string(what) + ": its own text does not read back (" + error.what() +
                        "): " + text);
    }
    Require(again == text,
            std::string(what) + ": the text changed on a round trip: " + text + " -> " + again);
}

// Runs `read`, answering its value, or nothing when it threw RecordFormatError; anything else it
// throws goes on.
template <class Read>
auto DecodedOrNothing(Read&& read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const Script::Profile::RecordFormatError&) {
        return std::nullopt;
    }
}

}  // namespace fuzz_checks
