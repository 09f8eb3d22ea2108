/*
 * Declares the answer record that pairs a string with a nested PlayerProfileDto and converts both
 * through RecordJson by the keys in Fields.
 */
#pragma once

#include <string>

#include "game/legacy/records/PlayerProfileDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The earlier backend's profile answer: the session token and the player's profile.
struct GetProfileResponseDto {
    std::string token{};
    // Held by value, not as an optional as in GetProfileResponse, so a default-constructed answer
    // already holds a profile with default values.
    PlayerProfileDto player{};

    friend bool operator==(const GetProfileResponseDto&, const GetProfileResponseDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("token", self.token);
        field("player", self.player);
    }
};

template <class Json>
void to_json(Json& json, const GetProfileResponseDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, GetProfileResponseDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
