#pragma once

#include <cstdint>

#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// One owned grenade, aid kit or armour item. The grenade, aid-kit and armour catalogues each number
// their rows from 1, so an item is the pair (type, id), never the id alone.
struct CharacterEquipmentDto {
    int32_t id = 0;
    int32_t level = 0;
    CharacterEquipmentType type = CharacterEquipmentType::None;

    friend bool operator==(const CharacterEquipmentDto&, const CharacterEquipmentDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("level", self.level);
        field("type", self.type);
    }
};

template <class Json>
void to_json(Json& json, const CharacterEquipmentDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, CharacterEquipmentDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
