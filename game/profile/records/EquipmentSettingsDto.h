#pragma once

#include <optional>

#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The price of one grenade, armour item or aid kit bought for the next fight. An absent entry means
// the client's built-in price of that kind applies.
struct EquipmentSettingsDto {
    std::optional<Dto::PlayerWalletDto> grenade{};
    std::optional<Dto::PlayerWalletDto> armor{};
    std::optional<Dto::PlayerWalletDto> aid{};

    friend bool operator==(const EquipmentSettingsDto&, const EquipmentSettingsDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("grenade", self.grenade);
        field("armor", self.armor);
        field("aid", self.aid);
    }
};

template <class Json>
void to_json(Json& json, const EquipmentSettingsDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, EquipmentSettingsDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
