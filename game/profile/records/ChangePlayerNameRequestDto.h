#pragma once

#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The nickname the player asks for; the backend decides whether it is allowed.
struct ChangePlayerNameRequestDto {
    std::string name{};

    friend bool operator==(const ChangePlayerNameRequestDto&, const ChangePlayerNameRequestDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("name", self.name);
    }
};

template <class Json>
void to_json(Json& json, const ChangePlayerNameRequestDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, ChangePlayerNameRequestDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
