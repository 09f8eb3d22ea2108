#pragma once

#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/hangar/UiMainMenuQuestDefault.h"
#include "game/profile/records/DailyQuestsResponse.h"

namespace Script::Ui::Hangar::MainScreen {

// The main menu's contracts block: at most four rows of the cached daily quests, each collectable from
// here once finished. Hidden while no quests are cached.
class QuestsOnMainMenu : public engine::Component {
  public:
    static constexpr int MaxRows = 4;

    // Scene-set: the template row (its parent holds the clones) and the header.
    engine::Ref<UiMainMenuQuestDefault> defaultQuest;
    engine::Ref<engine::ui::Text> headerName;

    // Called by the main menu's show.
    void Show();

    const std::vector<engine::Ref<UiMainMenuQuestDefault>>& Rows() const { return _quests; }

  private:
    engine::Task<> Collect(Profile::DailyQuestsResponseItem item);

    std::vector<engine::Ref<UiMainMenuQuestDefault>> _quests;
};

}  // namespace Script::Ui::Hangar::MainScreen
