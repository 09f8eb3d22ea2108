/*
 * Carries the answer to a skin purchase as a flag, wallets and skins, and converts it to and from
 * JSON. Both directions go through the one key list in Fields, so the written and the read keys
 * cannot drift apart.
 */
#pragma once

#include <vector>

#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"
#include "game/profile/records/SoldierSkinDto.h"

namespace Script::Profile {

// The player's skins after a purchase.
struct BuySoldierSkinResponse {
    bool isBuy = false;
    std::vector<Dto::PlayerWalletDto> wallets{};
    std::vector<SoldierSkinDto> skins{};

    // Vectors compare element by element in order, so the same skins listed in another order make
    // two answers unequal.
    friend bool operator==(const BuySoldierSkinResponse&, const BuySoldierSkinResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("isBuy", self.isBuy);
        field("wallets", self.wallets);
        field("skins", self.skins);
    }
};

template <class Json>
void to_json(Json& json, const BuySoldierSkinResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, BuySoldierSkinResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
