/*
 * Carries the result of an equipment purchase between JSON and memory. Fields is the one place
 * that ties keys to members, and to_json and from_json both hand the record to RecordJson, so a
 * new member needs a line there to travel.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/CharacterEquipmentDto.h"
#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The equipment after a purchase; `selectedId` is the selected item of the kind `type`.
struct BuyCharacterEquipmentResponse {
    bool isBuy = false;
    // Means nothing without `type`, since ids are counted within a kind.
    int32_t selectedId = 0;
    CharacterEquipmentType type = CharacterEquipmentType::None;
    std::vector<Dto::PlayerWalletDto> wallets{};
    std::vector<CharacterEquipmentDto> equipment{};

    friend bool operator==(const BuyCharacterEquipmentResponse&,
                           const BuyCharacterEquipmentResponse&) = default;

    // Self is deduced, so the same list serves a const record being written and a mutable one
    // being read.
    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("isBuy", self.isBuy);
        field("selectedId", self.selectedId);
        field("type", self.type);
        field("wallets", self.wallets);
        field("equipment", self.equipment);
    }
};

template <class Json>
void to_json(Json& json, const BuyCharacterEquipmentResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, BuyCharacterEquipmentResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
