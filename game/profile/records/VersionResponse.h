#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The accepted application versions, each a prefix ("1.1" accepts "1.10.3"). Absent and empty differ:
// an absent list lets the client start, an empty one stops it with a connection error.
struct VersionResponse {
    std::optional<std::vector<std::string>> actualVersions{};

    friend bool operator==(const VersionResponse&, const VersionResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("actualVersions", self.actualVersions);
    }
};

template <class Json>
void to_json(Json& json, const VersionResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, VersionResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
