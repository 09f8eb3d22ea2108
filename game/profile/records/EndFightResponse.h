#pragma once

#include <cstdint>
#include <vector>

#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// What a battle earned. `exp` is the new total experience, not the gain; `level`, `totalBattles` and
// `winStreakCount` are new totals; `coins` is what this battle earned.
struct EndFightResponse {
    int32_t exp = 0;
    bool isLevelUp = false;  // carried by the wire format; nothing reads it
    int32_t level = 0;
    int32_t levelProgress = 0;  // a percent, 0 to 100
    int32_t winStreakCount = 0;
    std::vector<PlayerWalletDto> wallet{};
    int32_t totalBattles = 0;
    int32_t coins = 0;

    friend bool operator==(const EndFightResponse&, const EndFightResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("exp", self.exp);
        field("isLevelUp", self.isLevelUp);
        field("level", self.level);
        field("levelProgress", self.levelProgress);
        field("winStreakCount", self.winStreakCount);
        field("wallet", self.wallet);
        field("totalBattles", self.totalBattles);
        field("coins", self.coins);
    }
};

template <class Json>
void to_json(Json& json, const EndFightResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, EndFightResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
