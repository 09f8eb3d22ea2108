#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/DailyQuestsResponse.h"

namespace Script::Meta {

// The player's daily quests and the moment the server's quest day ends, so the hangar shows the cards
// and a countdown without asking the backend each time. When the countdown runs out it asks the server
// for the next day, and asks again no sooner than 10 seconds later until the server confirms.
// Times are read from the runtime's clock. Main thread only.
class QuestsProvider {
  public:
    static constexpr double DayChangeRetrySeconds = 10.0;

    static QuestsProvider& Instance();
    // A new cache, as at program start (tests).
    static void ResetForTests();

    // The answer's own list, shared with the readers; null until loaded and after a failed load or
    // pick-up.
    std::shared_ptr<const std::vector<Profile::DailyQuestsResponseItem>> QuestsCards;

    // Concurrent callers share one load.
    engine::Task<> GetNewData();
    // Whole seconds left in the quest day, after moving to the next day when none are left.
    engine::Task<int> GetSecondsToEndDay();
    engine::Task<bool> PickUpDailyQuest(std::string questId);

    static std::string GetTaskName(Profile::DailyQuestType type);

  private:
    QuestsProvider();

    engine::Task<> LoadDailyQuests();
    engine::Task<bool> OnDayEnd();
    // The one day-change request in flight: callers while it runs share it rather than each starting a
    // retry loop of their own.
    engine::Task<bool> ChangeDay();
    int SecondsLeft() const;
    void TakeDay(const Profile::DailyQuestsResponse& data);

    double _dayEndTime;
    std::optional<engine::Task<>> _loadTask;
    std::optional<engine::Task<bool>> _dayChangeTask;
};

}  // namespace Script::Meta
