#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/flow/ActiveCharactersManager.h"
#include "tests/engine/nav/NavTestMeshes.h"
#include "tests/game/battle/CombatTestFixture.h"

namespace bot_testing {

inline constexpr int Kar98kId = 4;         // full range, no spread
inline constexpr int FlamethrowerId = 17;  // the one mid-range weapon

// A 200 x 200 m flat map with its navigation mesh, the battle's pools and the live-character registry,
// in a battle of the given mode. Bots are made from the template "AiPlayer" as the spawner makes them.
class BotTest : public combat_testing::CombatTest {
  protected:
    explicit BotTest(Script::Enums::MatchMode mode = Script::Enums::MatchMode::TeamMatch)
        : _battle(mode, mode == Script::Enums::MatchMode::DeathMatch ? Script::Enums::Team::None
                                                                     : Script::Enums::Team::A) {
        engine::Random::InitState(20261227);
        registry = &engine::GameObject::Create("ActiveCharactersManager")
                        .AddComponent<Script::Managers::ActiveCharactersManager>();
        // The referee is not under test here.
        registry->battleEndOnLastCharacter = false;
        auto& surface = engine::GameObject::Create("Navigation").AddComponent<engine::NavMeshSurface>();
        surface.AddSource(engine::navtest::Box({0.f, -0.5f, 0.f}, {200.f, 1.f, 200.f}));
        EXPECT_TRUE(surface.BuildNavMesh());
    }

    struct BotOptions {
        int weaponId = Kar98kId;  // negative: no weapon
        bool useMaxDistanceForShoot = false;
        int health = 1000;
        int armor = 0;
        int grenades = 0;
    };

    // A bot standing at `position` facing `facing`. Its brain starts 1 to 3 s after it was made; until
    // then a test drives it by calling its decision steps.
    Script::Bot::BotAi& Bot(engine::Vector3 position, engine::Vector3 facing, Script::Enums::Team team,
                            BotOptions options) {
        engine::GameObject& soldier =
            Spawn(Script::Content::AiPlayerTemplate, position, engine::Quaternion::LookRotation(facing));
        auto& hub = Hub(soldier);
        hub.team = team;
        hub.isBot = true;
        auto& bot = *soldier.GetComponent<Script::Bot::BotAi>();
        bot.allowNoisingStartPart = false;
        bot.useMaxDistanceForShoot = options.useMaxDistanceForShoot;
        auto& health = *soldier.GetComponent<Script::Characters::CharacterHealth>();
        health.startingHealth = options.health;
        health.startingArmor = options.armor;
        health.Initialize();
        if (options.weaponId >= 0) {
            hub.weapons->InstallWeapon(options.weaponId, 1, false, false);
        }
        auto& grenade = *soldier.GetComponent<Script::Characters::CharacterGrenade>();
        grenade.maxGrenadeCount = options.grenades;
        grenade.CurrentGrenadeCount.SetValue(options.grenades);
        return bot;
    }
    Script::Bot::BotAi& Bot(engine::Vector3 position, engine::Vector3 facing, Script::Enums::Team team) {
        return Bot(position, facing, team, BotOptions{});
    }

    static Script::Characters::CharacterDependencies& HubOf(Script::Bot::BotAi& bot) {
        return *bot.GetGameObject().GetComponent<Script::Characters::CharacterDependencies>();
    }
    // Shots fired so far by the bot's weapon.
    static int Shots(Script::Bot::BotAi& bot) {
        Script::Characters::CharacterWeapon* weapon = HubOf(bot).weapons->ActiveWeapon.Get();
        return weapon != nullptr && weapon->shootSound ? weapon->shootSound->PlayCount() : 0;
    }
    // A target that only stands: its own brain is off.
    Script::Bot::BotAi& Dummy(engine::Vector3 position, Script::Enums::Team team) {
        Script::Bot::BotAi& dummy = Bot(position, engine::Vector3::Forward(), team, BotOptions{-1});
        dummy.SetEnabled(false);
        return dummy;
    }

    static void MoveTo(Script::Bot::BotAi& bot, engine::Vector3 position) {
        bot.GetTransform().SetPosition(position);
    }

    // A seed whose first real draw is below `below`: seeding with it before a call makes that call's
    // chance draw pass.
    static std::uint32_t SeedWithFirstDrawBelow(float below) {
        for (std::uint32_t seed = 1;; ++seed) {
            engine::Random::InitState(seed);
            if (engine::Random::Value() < below) {
                return seed;
            }
        }
    }

    Script::Managers::ActiveCharactersManager* registry = nullptr;

  private:
    soldier_testing::ScopedBattle _battle;
};

class DeathMatchBotTest : public BotTest {
  protected:
    DeathMatchBotTest() : BotTest(Script::Enums::MatchMode::DeathMatch) {}
};

}  // namespace bot_testing
