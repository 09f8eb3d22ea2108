#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Script::Ui::Hangar::LeaderBoardScreen {

// One row of the leaderboard; the player's own row is highlighted and shows the locally stored name.
class LeaderBoardPlayer : public engine::Component {
  public:
    // Scene-set.
    engine::Ref<engine::ui::Image> backgroundLine;
    engine::Ref<engine::ui::Text> place;
    engine::Ref<engine::ui::Text> nickname;
    engine::Ref<engine::ui::Text> level;
    engine::Ref<engine::ui::Text> result;

    // The name is shown as plain text: markup in another player's name is never interpreted.
    void ShowPlayer(const std::string& placeText, const std::string& nicknameText,
                    const std::string& resultText, const std::string& levelText, bool isCurrentPlayer);
    void Clear();
};

}  // namespace Script::Ui::Hangar::LeaderBoardScreen
