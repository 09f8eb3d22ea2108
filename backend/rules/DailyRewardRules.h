#pragma once

#include <cstdint>

#include "backend/rules/ApiError.h"
#include "backend/rules/RulesContext.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

// One reward a day, for consecutive days: taking it on the day after the last one continues the count,
// a day missed starts again at day 1. Days are UTC days.
class DailyRewardRules {
  public:
    struct State {
        bool available = false;
        int32_t dayNumber = 1;  // the consecutive-day number shown: today's if available, else the last one
    };

    explicit DailyRewardRules(RulesContext& context) : _context(context) {}

    static State StateOf(const storage::ProfileRow& profile, int64_t today);

    // Grants today's reward once; taken already, it answers the current state (no second grant).
    Outcome<Script::Profile::GetProfileResponseDto> Apply(const Credentials& credentials);

  private:
    RulesContext& _context;
};

}  // namespace backend::rules
