#pragma once

#include <optional>

#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// One kind of after-battle reward card: whether it is offered and what it costs.
struct LotterySettings {
    Dto::FightLuckyType type = Dto::FightLuckyType::None;
    bool isEnable = false;
    bool isAd = false;  // carried by the wire format; nothing reads it
    std::optional<Dto::PlayerWalletDto> price{};

    friend bool operator==(const LotterySettings&, const LotterySettings&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("type", self.type);
        field("isEnable", self.isEnable);
        field("isAd", self.isAd);
        field("price", self.price);
    }
};

template <class Json>
void to_json(Json& json, const LotterySettings& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, LotterySettings& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
