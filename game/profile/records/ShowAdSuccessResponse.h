/*
 * Gives the wallet list its JSON form: both conversion functions hand the record to RecordJson,
 * and Fields pairs the key "wallets" with the member.
 */
#pragma once

#include <vector>

#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The wallet after an advert reward.
struct ShowAdSuccessResponse {
    std::vector<Dto::PlayerWalletDto> wallets{};

    friend bool operator==(const ShowAdSuccessResponse&, const ShowAdSuccessResponse&) = default;

    // Self deduces as const or mutable, so the same list can serve writing and reading.
    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("wallets", self.wallets);
    }
};

template <class Json>
void to_json(Json& json, const ShowAdSuccessResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, ShowAdSuccessResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
