#pragma once

#include <cstdint>
#include <vector>

#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The outcome of a reward card: whether it won, and how many coins.
struct EndFightBonusResponse {
    bool isFree = false;  // carried by the wire format; nothing reads it
    bool isWin = false;
    std::vector<PlayerWalletDto> wallet{};
    int32_t luckyCoins = 0;

    friend bool operator==(const EndFightBonusResponse&, const EndFightBonusResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("isFree", self.isFree);
        field("isWin", self.isWin);
        field("wallet", self.wallet);
        field("luckyCoins", self.luckyCoins);
    }
};

template <class Json>
void to_json(Json& json, const EndFightBonusResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, EndFightBonusResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
