#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// One kind of consumable taken into a fight. `price` is what the client showed; the backend charges its
// own price.
struct FightEquipmentDto {
    CharacterEquipmentType type = CharacterEquipmentType::None;
    int32_t price = 0;  // of one item
    int32_t quantity = 0;

    friend bool operator==(const FightEquipmentDto&, const FightEquipmentDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("type", self.type);
        field("price", self.price);
        field("quantity", self.quantity);
    }
};

template <class Json>
void to_json(Json& json, const FightEquipmentDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, FightEquipmentDto& record) {
    RecordJson::ReadRecord(json, record);
}

// The report that a battle begins. `id` is the client's battle id (32 hex digits), the key by which a
// resent report is recognised; `characterId` is "" in the tutorial. `equipment` always has the three
// lines grenade, aid kit, armour, also with quantity 0.
struct StartFightRequestDto {
    std::string id{};
    std::string characterId{};
    std::vector<FightEquipmentDto> equipment{};

    friend bool operator==(const StartFightRequestDto&, const StartFightRequestDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("id", self.id);
        field("characterId", self.characterId);
        field("equipment", self.equipment);
    }
};

template <class Json>
void to_json(Json& json, const StartFightRequestDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, StartFightRequestDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
