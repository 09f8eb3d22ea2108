#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backend/rules/ApiError.h"
#include "backend/rules/RulesContext.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

// Daily quests: three per UTC day, made when the client asks for the next day (or at the import). Fight
// reports move the quests of the current day on; a finished quest's reward is picked up once, and a
// picked quest leaves the list (the client has no "picked" flag and would offer it again).
class QuestRules {
  public:
    explicit QuestRules(RulesContext& context) : _context(context) {}

    // Makes the quests of `day`, replacing the previous day's.
    static void StartDay(storage::Transaction& transaction, int64_t profileId, int64_t day);

    // With `tryChangeDay` true and the stored day over, starts the new day and says so.
    Outcome<Script::Profile::DailyQuestsResponse> Get(const Credentials& credentials,
                                                      std::optional<bool> tryChangeDay);
    Outcome<Script::Profile::DailyQuestsResponse> PickUp(
        const Credentials& credentials, const Script::Profile::PickUpDailyQuestRequest& request);

  private:
    Script::Profile::DailyQuestsResponse StateOf(storage::Transaction& transaction, int64_t profileId,
                                                 int64_t now) const;

    RulesContext& _context;
};

}  // namespace backend::rules
