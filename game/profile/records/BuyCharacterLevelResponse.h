/*
 * Carries the result of a level purchase between JSON and memory; the conversion functions leave
 * the work to RecordJson, and Fields names the keys.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The character levels after a purchase.
struct BuyCharacterLevelResponse {
    bool isBuy = false;
    std::vector<Dto::PlayerWalletDto> wallets{};
    // The level in use, kept apart from the highest one bought, because an already bought level
    // can be selected again.
    int32_t selectedLevel = 0;
    int32_t maxBuyedLevel = 0;

    friend bool operator==(const BuyCharacterLevelResponse&, const BuyCharacterLevelResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("isBuy", self.isBuy);
        field("wallets", self.wallets);
        field("selectedLevel", self.selectedLevel);
        // The key's spelling is part of the JSON format and cannot be corrected on this side
        // alone.
        field("maxBuyedLevel", self.maxBuyedLevel);
    }
};

template <class Json>
void to_json(Json& json, const BuyCharacterLevelResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, BuyCharacterLevelResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
