#pragma once

#include <cstdint>
#include <optional>

#include "backend/rules/ApiError.h"
#include "backend/rules/Economy.h"
#include "backend/rules/RulesContext.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

// Two weekly boards, total frags and total damage, filled by the fight reports. The places of last week
// earn a reward once, taken with "/api/leaderboard/reward".
class LeaderboardRules {
  public:
    explicit LeaderboardRules(RulesContext& context) : _context(context) {}

    // The untaken reward of last week's places, if any.
    static std::optional<Economy::PlaceReward> PendingReward(storage::Transaction& transaction,
                                                             int64_t profileId, int64_t now);

    Outcome<Script::Profile::LeaderBoardResponse> Boards(const Credentials& credentials);
    Outcome<Script::Profile::ApplyLeaderBoardResponse> ClaimReward(const Credentials& credentials);

  private:
    RulesContext& _context;
};

}  // namespace backend::rules
