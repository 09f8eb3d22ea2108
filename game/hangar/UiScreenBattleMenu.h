#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/hangar/UiScreen.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The first version of the battle-mode screen (state BattleMenu): it only hides the modes that the
// server settings switch off, and binds nothing.
class UiScreenBattleMenu : public UiScreen {
  public:
    // Editor-set. Description is kept from the scene and never used.
    engine::Ref<engine::GameObject> RandomBattleButton;
    engine::Ref<engine::GameObject> OneXOneBattleButton;
    engine::Ref<engine::GameObject> ThreeXThreeBattleButton;
    engine::Ref<engine::GameObject> EightXEightBattleButton;
    engine::Ref<engine::GameObject> DeathmatchBattleButton;
    engine::Ref<engine::GameObject> CaptureFlagBattleButton;
    engine::Ref<engine::GameObject> Description;

    void Show() override;

    // With the server settings loaded, each fight row makes the object of its players count active
    // exactly when the row is enabled (rows of other counts are skipped); without settings all four
    // are active. The random and flag-capture buttons are never hidden. Null objects are skipped.
    static void ShowEnabledModes(engine::GameObject* oneXOne, engine::GameObject* threeXThree,
                                 engine::GameObject* eightXEight, engine::GameObject* deathmatch);
};

}  // namespace Script::Ui::Screens::HangarUiScreens
