#pragma once

#include <cstdint>
#include <string>

#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// Buys, upgrades or selects a grenade, aid kit or armour item (the pair `type`, `id`).
struct BuyCharacterEquipmentRequest {
    int32_t id = 0;  // catalogue id within its kind
    std::string characterId{};
    int32_t level = 0;
    CharacterEquipmentType type = CharacterEquipmentType::None;
    int32_t price = 0;

    friend bool operator==(const BuyCharacterEquipmentRequest&,
                           const BuyCharacterEquipmentRequest&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("characterId", self.characterId);
        field("level", self.level);
        field("type", self.type);
        field("price", self.price);
    }
};

template <class Json>
void to_json(Json& json, const BuyCharacterEquipmentRequest& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, BuyCharacterEquipmentRequest& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
