#pragma once

#include <vector>

#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The wallet after the rate-us reward (the same wallet again for a repeated report).
struct RateUsResponse {
    std::vector<Dto::PlayerWalletDto> wallets{};

    friend bool operator==(const RateUsResponse&, const RateUsResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("wallets", self.wallets);
    }
};

template <class Json>
void to_json(Json& json, const RateUsResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, RateUsResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
