#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/testing/UiDriver.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/content/BattleHud.h"
#include "game/foundation/VardleButtonBase.h"
#include "tests/game/battle/CombatTestFixture.h"

namespace hud_testing {

namespace Paths = Script::Content::BattleHudPaths;

constexpr int Kar98kId = 4;

// The battle HUD over flat ground with the battle's pools, and the own main player offline, worked
// through the UI driver as a finger works the buttons.
class HudTest : public combat_testing::CombatTest {
  protected:
    HudTest() {
        Script::Content::BuildBattleHud();
        Frames();
    }

    // The own main player with health set up, a weapon, one kit and one grenade; its binders have
    // started (so they are bound) when this returns.
    engine::GameObject& MainPlayer(engine::Vector3 position = {}) {
        engine::GameObject& soldier = Soldier(Script::Content::MainPlayerTemplate, position);
        Hub(soldier).weapons->InstallWeapon(Kar98kId, 1, true, false);
        Health(soldier).CurrentFirstAidCount.SetValue(1);
        Grenade(soldier).CurrentGrenadeCount.SetValue(1);
        Frames();
        return soldier;
    }

    static Script::Characters::CharacterHealth& Health(engine::GameObject& soldier) {
        return *soldier.GetComponent<Script::Characters::CharacterHealth>();
    }
    static Script::Characters::CharacterGrenade& Grenade(engine::GameObject& soldier) {
        return *soldier.GetComponent<Script::Characters::CharacterGrenade>();
    }
    static Script::Characters::CharacterWeapon& Weapon(engine::GameObject& soldier) {
        return *Hub(soldier).weapons->ActiveWeapon;
    }

    Script::Utils::Input::VardleButtonBase& Button(const char* path) {
        return driver.Get<Script::Utils::Input::VardleButtonBase>(path);
    }
    // Every handler the button's events carry.
    int Handlers(const char* path) {
        auto& button = Button(path);
        return button.Down.ListenerCount() + button.Up.ListenerCount() + button.Hold.ListenerCount();
    }
    bool Shown(const char* path) { return driver.IsActive(path); }

    // A finger put on the button and kept there; answers the finger.
    int PressOn(const char* path) { return driver.Press(driver.CenterOf(path)); }

    engine::testing::UiDriver driver{runtime.Get()};
};

}  // namespace hud_testing
