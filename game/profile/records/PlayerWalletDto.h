#pragma once

#include <cstdint>

#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// A balance or a price in one currency. In profile and operation answers `value` is the new absolute
// balance (never a change); in the settings records it is a price.
struct PlayerWalletDto {
    CurrencyType type = CurrencyType::None;
    int32_t value = 0;

    friend bool operator==(const PlayerWalletDto&, const PlayerWalletDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("type", self.type);
        field("value", self.value);
    }
};

template <class Json>
void to_json(Json& json, const PlayerWalletDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, PlayerWalletDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
