#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/character/CharacterFlagController.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/battle/flow/PickableAmmoPool.h"
#include "tests/game/battle/bots/BotTestFixture.h"

// Scripted runs (the flag carrier's run-aways, the heal run-away) and the pick-up detour.
namespace {

using engine::Vector3;
using Script::Bot::BotAi;
using Script::Characters::CharacterHealth;
using Script::Enums::MatchMode;
using Script::Enums::PickableObjects;
using Script::Enums::Team;

// The map's spawner with a few points per list; it only answers the bots' point queries here.
class BotRunTest : public bot_testing::BotTest {
  protected:
    explicit BotRunTest(MatchMode mode = MatchMode::TeamMatch) : BotTest(mode) {
        engine::GameObject& object = engine::GameObject::Create("MapLocalSpawner");
        spawner = &object.AddComponent<Script::Managers::MapLocalSpawner>();
        spawner->SetEnabled(false);  // no roster, no spawning: the points are all it is asked for
        for (float z : {-40.f, -20.f, 20.f, 40.f}) {
            spawner->spawnPoint.push_back(&Point("Common", {10.f, 0.f, z}));
            spawner->spawnPointTeamA.push_back(&Point("TeamA", {-10.f, 0.f, z}));
            spawner->spawnPointTeamB.push_back(&Point("TeamB", {30.f, 0.f, z}));
        }
    }

    static engine::Transform& Point(const char* name, Vector3 at) {
        engine::GameObject& point = engine::GameObject::Create(name);
        point.GetTransform().SetPosition(at);
        return point.GetTransform();
    }

    static CharacterHealth& HealthOf(BotAi& bot) {
        return *bot.GetGameObject().GetComponent<CharacterHealth>();
    }

    Script::Managers::MapLocalSpawner* spawner = nullptr;
};

class FlagRunTest : public BotRunTest {
  protected:
    FlagRunTest() : BotRunTest(MatchMode::CaptureFlagTeam) {}
};

TEST_F(FlagRunTest, AFlagCarrierRunsAwayAtMostFourTimesAndAHitEndsEachRunOnTheNearestEnemy) {
    BotAi& bot = Bot({}, Vector3::Forward(), Team::A);
    BotAi& enemy = Dummy({0.f, 0.f, 60.f}, Team::B);  // out of range: no contact, no fire
    Frames(3);
    ASSERT_TRUE(bot.GetGameObject().GetComponent<Script::Characters::CharacterFlagController>()->PickFlag());

    int runs = 0;
    for (int tick = 0; tick < 400; ++tick) {
        bot.DecisionTick();
        if (!bot.InScriptedRun()) {
            continue;
        }
        ++runs;
        // Behind the bot (its forward is +z): a team-A point with negative z.
        const engine::Transform* goal = bot.CurrentTarget();
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->GetGameObject().Name(), "TeamA");
        EXPECT_LT(goal->Position().z, 0.f);
        EXPECT_FALSE(bot.CurrentTargetIsEnemy());

        // A hit ends the run at once, with the nearest enemy as target.
        HealthOf(bot).CurrentHealthPercent.SetValue(0.9f - 0.1f * static_cast<float>(runs));
        ASSERT_FALSE(bot.InScriptedRun());
        EXPECT_EQ(bot.CurrentTargetHashCode(), HubOf(enemy).hashCode);
    }
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(bot.RunAwayCount(), 4);
}

TEST_F(BotRunTest, AHurtBotHealsAtOnceOrAfterRunningAwayButNotAboveHalfHealth) {
    BotAi& bot = Bot({}, Vector3::Forward(), Team::A, {bot_testing::Kar98kId, false, 1000, 0, 0});
    CharacterHealth& health = HealthOf(bot);
    health.maxFirstAidCount = 1;
    health.CurrentFirstAidCount.SetValue(1);
    Frames(3);

    health.CurrentHealth.SetValue(600);
    for (int attempt = 0; attempt < 100; ++attempt) {
        bot.TryStartHeal();
    }
    EXPECT_FALSE(HubOf(bot).IsHealing.Value()) << "at 60 % health the bot never heals";
    EXPECT_FALSE(bot.InScriptedRun());

    health.CurrentHealth.SetValue(300);
    int attempts = 0;
    while (!HubOf(bot).IsHealing.Value() && !bot.InScriptedRun() && attempts < 100) {
        bot.TryStartHeal();
        ++attempts;
    }
    ASSERT_LT(attempts, 100) << "at 30 % health the draw lets it heal soon";
    if (bot.InScriptedRun()) {
        // The run-away first: it heals when the run ends.
        const engine::Transform* goal = bot.CurrentTarget();
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->GetGameObject().Name(), "Common");
        EXPECT_FALSE(HubOf(bot).IsHealing.Value());
        ASSERT_TRUE(runtime.RunUntil([&] { return HubOf(bot).IsHealing.Value(); }, 60 * 8));
        EXPECT_FALSE(bot.InScriptedRun());
    }
    EXPECT_EQ(health.CurrentFirstAidCount.Value(), 0);
}

TEST_F(BotRunTest, ALowOnAmmunitionBotHeadsForTheNearestAmmunitionAndTakesIt) {
    BotAi& bot = Bot({}, Vector3::Forward(), Team::A);
    Dummy({0.f, 0.f, 60.f}, Team::B);
    Frames(1);
    Script::Pools::PickableAmmoPool* pool = Script::Pools::PickableAmmoPool::instance.Get();
    ASSERT_NE(pool, nullptr);
    engine::Transform* ammo = pool->GetAndActive({12.f, 0.f, 6.f});
    ASSERT_NE(ammo, nullptr);
    Script::Characters::CharacterWeapon& weapon = *HubOf(bot).weapons->ActiveWeapon;
    weapon.patronage.SetValue(3);
    Frames(2);  // the pick-up registers itself on the next frame
    ASSERT_TRUE(HubOf(bot).weapons->IsLowAmmo());

    bot.DecisionTick();
    ASSERT_EQ(bot.WantPick(), PickableObjects::Ammo);
    ASSERT_TRUE(bot.PathSuccess());
    const Vector3 end = bot.Path().Corners().back();
    EXPECT_LT((end - Vector3{12.f, 0.f, 6.f}).SqrMagnitude(), 1.f) << "the path ends at the pick-up";
    EXPECT_FALSE(HubOf(bot).IsAiming.Value());

    // Its own ticks walk it there; the taken pick-up ends the detour.
    ASSERT_TRUE(runtime.RunUntil([&] { return !bot.WantPick().has_value(); }, 60 * 15));
    EXPECT_GT(weapon.patronage.Value(), 3) << "the ammunition was taken";
}

}  // namespace
