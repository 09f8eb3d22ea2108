#pragma once

#include <optional>
#include <string>

#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The after-battle reward card the player chose for the battle `id`.
struct EndFightBonusRequestDto {
    bool isFree = false;
    std::string id{};
    FightLuckyType luckyType = FightLuckyType::None;
    bool isAdShowed = false;
    // The ad network's signed confirmation of the watched video, sent with the ad card alone; the backend
    // pays the card only against it.
    std::optional<std::string> confirmation{};

    friend bool operator==(const EndFightBonusRequestDto&, const EndFightBonusRequestDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("isFree", self.isFree);
        field("id", self.id);
        field("luckyType", self.luckyType);
        field("isAdShowed", self.isAdShowed);
        field("confirmation", self.confirmation);
    }
};

template <class Json>
void to_json(Json& json, const EndFightBonusRequestDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, EndFightBonusRequestDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
