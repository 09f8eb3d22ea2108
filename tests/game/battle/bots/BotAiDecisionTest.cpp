#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterHealth.h"
#include "tests/game/battle/bots/BotTestFixture.h"

// One decision at a time: the grenade counter, the angle lock and the choice of target by mode.
namespace {

using engine::Vector3;
using Script::Bot::BotAi;
using Script::Characters::CharacterGrenade;
using Script::Enums::Team;

class BotDecisionTest : public bot_testing::BotTest {
  protected:
    static CharacterGrenade& GrenadeOf(BotAi& bot) {
        return *bot.GetGameObject().GetComponent<CharacterGrenade>();
    }

    // Attempts one throw with a draw that would let it start; true when it started.
    static bool AttemptWithPassingDraw(BotAi& bot, std::uint32_t seed) {
        engine::Random::InitState(seed);
        return bot.TryLaunchGrenade(false);
    }

    // Counts the attempts until one starts a throw (at most `limit`).
    static int AttemptsUntilAThrowStarts(BotAi& bot, std::uint32_t seed, int limit = 40) {
        for (int attempt = 1; attempt <= limit; ++attempt) {
            if (AttemptWithPassingDraw(bot, seed)) {
                return attempt;
            }
        }
        return -1;
    }
};

TEST_F(BotDecisionTest, TheGrenadeCounterAllowsThe23rdAttemptAfterAReleaseAndThe12thAfterACancel) {
    // No weapon: the bot only throws.
    BotAi& bot = Bot({}, Vector3::Forward(), Team::A, {-1, false, 1000, 0, 3});
    Dummy({0.f, 0.f, 10.f}, Team::B);
    Frames(3);
    const std::uint32_t passing = SeedWithFirstDrawBelow(0.05f);
    CharacterGrenade& grenade = GrenadeOf(bot);

    // The target comes from one tick in contact, which is also the first attempt.
    bot.DecisionTick();
    ASSERT_TRUE(bot.InDirectContact());
    ASSERT_EQ(bot.TickBetweenGrenade(), 1);
    EXPECT_EQ(AttemptsUntilAThrowStarts(bot, passing), 22) << "the 23rd attempt of a fresh bot";
    EXPECT_EQ(bot.TickBetweenGrenade(), 23);
    ASSERT_TRUE(bot.IsThrowingGrenade());
    EXPECT_TRUE(HubOf(bot).IsSwingingGrenade.Value());

    // The marker runs out towards the target and the grenade leaves the hand near it.
    ASSERT_TRUE(runtime.RunUntil([&] { return !bot.IsThrowingGrenade(); }, 120));
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 2) << "released, not cancelled";
    EXPECT_EQ(bot.TickBetweenGrenade(), 0);
    EXPECT_EQ(AttemptsUntilAThrowStarts(bot, passing), 23);

    // A reload cancels the swing: the counter goes back to half of 22.
    HubOf(bot).IsReloading.SetValue(true);
    Frames(1);
    EXPECT_FALSE(bot.IsThrowingGrenade());
    EXPECT_EQ(bot.TickBetweenGrenade(), 11);
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 2);
    HubOf(bot).IsReloading.SetValue(false);
    EXPECT_EQ(AttemptsUntilAThrowStarts(bot, passing), 12);
    EXPECT_FALSE(bot.IsThinking()) << "the bot's own ticks did not take part";
}

TEST_F(BotDecisionTest, OutOfContactTheGrenadeCounterStandsStill) {
    BotAi& bot = Bot({}, Vector3::Forward(), Team::A, {-1, false, 1000, 0, 3});
    Dummy({0.f, 0.f, 60.f}, Team::B);
    Frames(3);
    for (int tick = 0; tick < 30; ++tick) {
        bot.DecisionTick();
    }
    EXPECT_FALSE(bot.InRange());
    EXPECT_EQ(bot.TickBetweenGrenade(), 0);
}

TEST_F(BotDecisionTest, AnAngleLockedBotNeitherFiresNorThrowsButTurnsUntilItFacesTheTarget) {
    // Facing away from an enemy 10 units ahead of its back.
    BotAi& bot = Bot({}, Vector3::Back(), Team::A, {bot_testing::Kar98kId, false, 1000, 0, 3});
    Dummy({0.f, 0.f, 10.f}, Team::B);
    Frames(3);
    const std::uint32_t passing = SeedWithFirstDrawBelow(0.05f);

    bot.DecisionTick();
    EXPECT_TRUE(bot.InDirectContact());
    EXPECT_TRUE(bot.IsAngleLocked());
    for (int attempt = 0; attempt < 30; ++attempt) {
        engine::Random::InitState(passing);
        EXPECT_FALSE(bot.TryLaunchGrenade(true));
    }
    bot.TryStartFire(true);
    Frames(30);
    EXPECT_EQ(Shots(bot), 0);
    EXPECT_FALSE(bot.IsThrowingGrenade());

    // Its own ticks and frames turn it round; facing the target, it fires.
    ASSERT_TRUE(runtime.RunUntil([&] { return Shots(bot) > 0; }, 60 * 8));
    const Vector3 forward = bot.GetTransform().Forward();
    EXPECT_LT(std::acos(std::min(1.f, forward.z)) * engine::Mathf::Rad2Deg,
              static_cast<float>(bot.ShootAngle()) + 1.f);
}

TEST_F(BotDecisionTest, InATeamMatchOnlyEnemiesAreTargetsAndAGoneTargetIsReplaced) {
    BotAi& bot = Bot({}, Vector3::Forward(), Team::A);
    BotAi& mate = Dummy({0.f, 0.f, 5.f}, Team::A);
    BotAi& far = Dummy({0.f, 0.f, 25.f}, Team::B);
    BotAi& near = Dummy({3.f, 0.f, 12.f}, Team::B);
    Frames(3);
    for (int tick = 0; tick < 20; ++tick) {
        bot.DecisionTick();
        ASSERT_TRUE(bot.CurrentTargetIsEnemy());
        ASSERT_NE(bot.CurrentTargetHashCode(), HubOf(mate).hashCode);
        ASSERT_NE(bot.CurrentTargetHashCode(), 0);
    }
    HubOf(far).GetComponent<Script::Characters::CharacterHealth>()->Death({});
    HubOf(near).GetComponent<Script::Characters::CharacterHealth>()->Death({});
    Frames(1);
    bot.DecisionTick();
    EXPECT_FALSE(bot.CurrentTargetIsEnemy()) << "nobody left to fight: a spawn point, if any";
    EXPECT_EQ(bot.CurrentTargetHashCode(), 0);
}

class DeathMatchDecisionTest : public bot_testing::DeathMatchBotTest {};

TEST_F(DeathMatchDecisionTest, TheBotAlwaysTargetsTheNearestCharacter) {
    BotAi& bot = Bot({}, Vector3::Forward(), Team::None);
    BotAi& far = Dummy({0.f, 0.f, 12.f}, Team::None);
    BotAi& near = Dummy({8.f, 0.f, 0.f}, Team::None);
    Frames(3);
    for (int tick = 0; tick < 20; ++tick) {
        bot.DecisionTick();
        ASSERT_EQ(bot.CurrentTargetHashCode(), HubOf(near).hashCode) << "tick " << tick;
        ASSERT_TRUE(bot.CurrentTargetIsEnemy());
    }
    near.GetGameObject().GetComponent<Script::Characters::CharacterHealth>()->Death({});
    Frames(1);
    bot.DecisionTick();
    EXPECT_EQ(bot.CurrentTargetHashCode(), HubOf(far).hashCode);
}

}  // namespace
