#pragma once

#include "engine/core/GameObject.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The first-version weapon list (state Weapons) and soldier-level list (state Characters) of the
// hangar's screen root, each a header over a horizontal list holding its template card. They go after
// every other screen of their states, so that the state shows the equipment screen when there is one.
class FirstVersionScreens {
  public:
    static void Build(engine::GameObject& root);
    // The pictures the two lists may show.
    static void RegisterSprites();
};

}  // namespace Script::Ui::Screens::HangarUiScreens
