#include "game/battle/character/CharacterHealth.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using Script::Characters::CharacterHealth;
using soldier_testing::SoldierTest;

class CharacterHealthTest : public SoldierTest {};

TEST_F(CharacterHealthTest, DeathFallsAwayFromTheHitSidewaysOnlyWhenTheHitCameMostlyFromTheSide) {
    struct Case {
        const char* where;
        engine::Vector3 hitPoint;  // the soldier stands at the origin facing +z, then turned by `yaw`
        float yaw;
        float deathX;
        float deathY;
    };
    const Case cases[] = {
        {"left", {-2.f, 1.f, 0.5f}, 0.f, 1.f, -0.5f},
        {"right", {3.f, 1.f, -1.f}, 0.f, -1.f, 1.f},
        {"front", {0.5f, 1.f, 2.f}, 0.f, 0.f, -2.f},
        {"back", {-0.5f, 1.f, -2.f}, 0.f, 0.f, 2.f},
        // Turned to face +x: a hit from world +x is a hit from the front.
        {"front of a turned soldier", {2.f, 1.f, 0.f}, 90.f, 0.f, -2.f},
    };
    for (const Case& c : cases) {
        engine::GameObject& soldier =
            Spawn(Script::Content::AiPlayerTemplate, {}, engine::Quaternion::Euler(0.f, c.yaw, 0.f));
        soldier.GetComponent<CharacterHealth>()->Death(c.hitPoint);
        auto* animator = soldier.GetComponent<engine::Animator>();
        EXPECT_FLOAT_EQ(animator->GetFloat("DeathX"), c.deathX) << c.where;
        EXPECT_NEAR(animator->GetFloat("DeathY"), c.deathY, 1e-4f) << c.where;
        EXPECT_EQ(animator->TriggerSetCount("Dead"), 1) << c.where;
        EXPECT_TRUE(Hub(soldier).IsDead.Value()) << c.where;
    }
}

TEST_F(CharacterHealthTest, DeathHappensOnceSinksTheBodyAndPlaysTheDeathSound) {
    engine::GameObject& soldier = Spawn();
    auto& health = *soldier.GetComponent<CharacterHealth>();
    health.deathClip = engine::AudioClip::Make("Death", 1.2f);
    Frames();

    health.Death({0.f, 1.f, 3.f});
    health.Death({3.f, 1.f, 0.f});

    EXPECT_TRUE(Body(soldier).IsKinematic());
    EXPECT_EQ(soldier.GetComponent<engine::Animator>()->TriggerSetCount("Dead"), 1);
    const auto& shots = soldier.GetComponent<engine::AudioSource>()->OneShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, "Death");
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 1.f);

    Frames(3);
    EXPECT_TRUE(soldier.GetComponent<engine::Animator>()->IsInState("Death"));
}

TEST_F(CharacterHealthTest, ABotsDeathSwitchesItsNavigationAgentOff) {
    engine::GameObject& bot = Spawn(Script::Content::AiPlayerTemplate);
    Frames();
    engine::NavMeshAgent* agent = Hub(bot).nav.Get();
    ASSERT_NE(agent, nullptr) << "the hub caches the bot's agent";
    ASSERT_TRUE(agent->IsActiveAndEnabled());

    bot.GetComponent<CharacterHealth>()->Death({0.f, 1.f, 3.f});

    EXPECT_FALSE(agent->Enabled());
}

}  // namespace
