/*
 * Carries the result of a soldier purchase between JSON and memory, nesting wallet and soldier
 * records; Fields names the keys, and both conversion functions go through RecordJson.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "game/profile/records/CharacterSoldierDto.h"
#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The soldiers of the character after a purchase.
struct BuyCharacterSoldierResponse {
    bool isBuy = false;
    int32_t selectedSoldierId = 0;
    std::vector<Dto::PlayerWalletDto> wallets{};
    std::vector<CharacterSoldierDto> soldiers{};

    friend bool operator==(const BuyCharacterSoldierResponse&, const BuyCharacterSoldierResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("isBuy", self.isBuy);
        field("selectedSoldierId", self.selectedSoldierId);
        field("wallets", self.wallets);
        field("soldiers", self.soldiers);
    }
};

// Being a template on the JSON type, it serves both the plain and the ordered nlohmann variants,
// which find it by the record's namespace.
template <class Json>
void to_json(Json& json, const BuyCharacterSoldierResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, BuyCharacterSoldierResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
