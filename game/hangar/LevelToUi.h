#pragma once

#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// The player's level.
class LevelToUi : public ProfileValueBase {
  public:
    // With the flag on: the word "lvl", a line break, the number.
    bool withLvlPrefix = false;

    void OnUpdate() override;
};

}  // namespace Script::Ui::Hangar::MainScreen
