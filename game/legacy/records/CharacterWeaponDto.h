#pragma once

#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// A weapon a character of the earlier backend owns, and whether it is chosen and usable.
struct CharacterWeaponDto {
    std::string WeaponUuid{};
    bool IsSelected = false;
    bool IsEnabled = false;

    friend bool operator==(const CharacterWeaponDto&, const CharacterWeaponDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("WeaponUuid", self.WeaponUuid);
        field("IsSelected", self.IsSelected);
        field("IsEnabled", self.IsEnabled);
    }
};

template <class Json>
void to_json(Json& json, const CharacterWeaponDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, CharacterWeaponDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
