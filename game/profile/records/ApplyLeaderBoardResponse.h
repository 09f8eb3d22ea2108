/*
 * Carries the answer to a leader board reward claim between JSON and memory; Fields pairs each key
 * with its member, and both conversion functions pass the record to RecordJson.
 */
#pragma once

#include <vector>

#include "game/profile/records/PlayerWalletDto.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// The wallet after the period reward, and whether a reward is still waiting.
struct ApplyLeaderBoardResponse {
    std::vector<Dto::PlayerWalletDto> wallet{};
    bool isHaveLeaderBoardReward = false;

    friend bool operator==(const ApplyLeaderBoardResponse&, const ApplyLeaderBoardResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        // The key is singular here although it holds a list; it must match the JSON, not the
        // member's type.
        field("wallet", self.wallet);
        field("isHaveLeaderBoardReward", self.isHaveLeaderBoardReward);
    }
};

template <class Json>
void to_json(Json& json, const ApplyLeaderBoardResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, ApplyLeaderBoardResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
