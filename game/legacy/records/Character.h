/*
 * Declares a plain record and lets nlohmann's JSON library convert it: to_json and from_json,
 * found by argument-dependent lookup, pass it to RecordJson, and the static Fields list pairs each
 * key with its member.
 */
#pragma once

#include <cstdint>
#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// A character of the earlier backend's profile.
struct Character {
    std::string id{};
    std::int32_t fraction = 0;
    std::int32_t level = 0;
    std::int32_t weaponLevel = 0;

    friend bool operator==(const Character&, const Character&) = default;

    // Self may be const, so one list fits both a record being written and one being filled.
    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("fraction", self.fraction);
        field("level", self.level);
        field("weaponLevel", self.weaponLevel);
    }
};

template <class Json>
void to_json(Json& json, const Character& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, Character& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
