#pragma once

#include <cstdint>
#include <vector>

#include "game/profile/records/CharacterWeaponDto.h"
#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// `isBuy` is true only when something was charged now; a pure select answers false with the lists still
// filled.
struct BuyCharacterWeaponResponse {
    bool isBuy = false;
    int32_t selectedWeaponId = 0;
    std::vector<int32_t> weaponsList{};  // carried by the wire format; nothing reads it
    std::vector<Dto::PlayerWalletDto> wallets{};
    std::vector<CharacterWeaponDto> weapons{};

    friend bool operator==(const BuyCharacterWeaponResponse&, const BuyCharacterWeaponResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("isBuy", self.isBuy);
        field("selectedWeaponId", self.selectedWeaponId);
        field("weaponsList", self.weaponsList);
        field("wallets", self.wallets);
        field("weapons", self.weapons);
    }
};

template <class Json>
void to_json(Json& json, const BuyCharacterWeaponResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, BuyCharacterWeaponResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
