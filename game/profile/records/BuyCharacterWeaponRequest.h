#pragma once

#include <cstdint>
#include <string>

#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// Buys, upgrades or selects a weapon of the current character. `price` is the price shown; the backend
// charges its catalogue price.
struct BuyCharacterWeaponRequest {
    int32_t fraction = 0;
    int32_t weaponId = 0;  // catalogue id 0 to 17
    std::string characterId{};
    int32_t weaponLevel = 0;
    int32_t price = 0;

    friend bool operator==(const BuyCharacterWeaponRequest&, const BuyCharacterWeaponRequest&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("fraction", self.fraction);
        field("weaponId", self.weaponId);
        field("characterId", self.characterId);
        field("weaponLevel", self.weaponLevel);
        field("price", self.price);
    }
};

template <class Json>
void to_json(Json& json, const BuyCharacterWeaponRequest& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, BuyCharacterWeaponRequest& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
