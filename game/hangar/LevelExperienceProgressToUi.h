#pragma once

#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// The progress to the next level as its image's fill.
class LevelExperienceProgressToUi : public ProfileValueBase {
  public:
    void OnUpdate() override;
};

}  // namespace Script::Ui::Hangar::MainScreen
