#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Text.h"
#include "game/foundation/ProfileEnums.h"
#include "game/hangar/QuestCard.h"
#include "game/hangar/UiScreen.h"
#include "game/profile/records/DailyQuestsResponse.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The daily quests: one card per cached quest and a countdown to the daily refresh, ticking every second
// while the screen is shown. When the quest day ends the cards go; when a tick finds that the next day's
// quests have arrived, it builds their cards and counts down the new day.
class UiScreenQuests : public UiScreen {
  public:
    // Scene-set: the template card (its parent holds the clones) and the countdown.
    engine::Ref<Hangar::Quests::QuestCard> defaultCard;
    engine::Ref<engine::ui::Text> LabelTimer;

    void Hide() override;
    void Show() override;
    engine::Task<> FillQuestWindow();
    void GenerateCards();
    engine::Task<> OnPickUp(std::string questId);
    static std::string GetTaskSprite(Profile::DailyQuestType type);

    // A quest's progress as a fill of 0..1; 0 for a quest without a target.
    static float ProgressFill(const Profile::DailyQuestsResponseItem& item);
    // Finished and so collectable; never for a quest without a target.
    static bool IsFinished(const Profile::DailyQuestsResponseItem& item);

    const std::vector<engine::Ref<Hangar::Quests::QuestCard>>& Cards() const { return _cards; }
    bool IsTimerRunning() const { return !_refreshTimerDisposable.IsDisposed(); }

  private:
    engine::Task<> Tick();
    void StopTimer();
    void DestroyCards();

    std::vector<engine::Ref<Hangar::Quests::QuestCard>> _cards;
    engine::rx::Disposable _refreshTimerDisposable;
    // The cache the cards were built from, and whether the day ended under them: a tick that then finds
    // another cache (the next day's) rebuilds the cards.
    std::shared_ptr<const std::vector<Profile::DailyQuestsResponseItem>> _shownQuests;
    bool _dayEnded = false;
    // Counts shows and hides, so that a fill resuming after the screen was hidden starts no timer.
    int _visit = 0;
};

}  // namespace Script::Ui::Screens::HangarUiScreens
