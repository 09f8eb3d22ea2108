/*
 * Deals damage, healing and death to spawned soldiers and compares health, armour, the credit in
 * the battle record and the effects on the body. Damage passes through the critical, armour and
 * explosion rules, is credited when it came from the local player and hit an enemy, and leads to
 * death when health runs out. The battle is set up with the local player on team A, and Target
 * makes enemies on team B unless told otherwise. Initialize has to run before damage counts, while
 * Death can be called directly.
 */
#include "game/battle/character/CharacterHealth.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using Script::Characters::CharacterHealth;
using Script::Data::BattleInfo;
using Script::Enums::Team;
using soldier_testing::SoldierTest;

class CharacterHealthTest : public SoldierTest {
  protected:
    // A bot of `team` with the given health and armour, initialised.
    CharacterHealth& Target(int health, int armor, Team team = Team::B) {
        engine::GameObject& bot = Spawn(Script::Content::AiPlayerTemplate);
        Hub(bot).team = team;
        auto& component = *bot.GetComponent<CharacterHealth>();
        // The starting values have to be in place before Initialize, which turns them into the
        // current ones.
        component.startingHealth = health;
        component.startingArmor = armor;
        component.Initialize();
        return component;
    }

    BattleInfo& Record() const { return _battle.Record(); }

  private:
    // Lives as long as the fixture, so the damage and frags of one test add up in a single record.
    soldier_testing::ScopedBattle _battle{Script::Enums::MatchMode::TeamMatch, Team::A};
};

TEST_F(CharacterHealthTest, DamageFollowsTheArmourAndCriticalRules) {
    struct Case {
        const char* what;
        int health, armor, damage;
        bool critical, explosion, aiming;
        int healthAfter, armorAfter;
        float credited;
    };
    // A critical hit multiplies by 1.5: 35 gives 52.5, rounded up to 53. The explosion of 301
    // splits into halves of 150: armour takes 100 of its half, the 50 left over join the other
    // half, and health loses 200. The full 301 is still credited. The capped case has 200 + 100 =
    // 300 to lose, so 500 damage earns 300 although health ends at -200.
    const Case cases[] = {
        {"critical rounds up", 1000, 0, 35, true, false, false, 947, 0, 53.f},
        {"armour absorbs, overflow from health", 1000, 200, 300, false, false, false, 900, 0, 300.f},
        {"aimed shot skips armour", 1000, 200, 300, false, false, true, 700, 200, 300.f},
        {"armour absorbs all", 1000, 200, 50, false, false, false, 1000, 150, 50.f},
        {"explosion halves into armour and health", 1000, 100, 301, false, true, false, 800, 0, 301.f},
        {"explosion without armour", 1000, 0, 400, false, true, false, 600, 0, 400.f},
        {"credit capped by what was left", 200, 100, 500, false, false, false, -200, 0, 300.f},
        {"critical aimed", 1000, 500, 100, true, false, true, 850, 500, 150.f},
    };
    for (const Case& c : cases) {
        // The record is shared by the cases, so the credit of the one before has to be cleared.
        Record().SetPlayerDamage(0.f);
        CharacterHealth& health = Target(c.health, c.armor);
        health.TakeDamage(c.damage, {0.f, 1.f, 2.f}, c.critical, c.explosion, c.aiming, 0, true);
        EXPECT_EQ(health.CurrentHealth.Value(), c.healthAfter) << c.what;
        EXPECT_EQ(health.CurrentArmor.Value(), c.armorAfter) << c.what;
        EXPECT_FLOAT_EQ(Record().PlayerDamage(), c.credited) << c.what;
    }
}

TEST_F(CharacterHealthTest, AKillCreditedToTheLocalPlayerCountsOneFragAndATeammateIsNeverCredited) {
    CharacterHealth& enemy = Target(100, 0, Team::B);
    CharacterHealth& friendHealth = Target(100, 0, Team::A);

    // The hit is lethal and comes from the local player, yet a teammate's death earns neither
    // damage nor a frag.
    friendHealth.TakeDamage(150, {}, false, false, false, 0, true);
    EXPECT_TRUE(Hub(friendHealth.GetGameObject()).IsDead.Value());
    EXPECT_FLOAT_EQ(Record().PlayerDamage(), 0.f);
    EXPECT_EQ(Record().PlayerFrags(), 0);

    enemy.TakeDamage(150, {}, false, false, false, 0, true);
    EXPECT_TRUE(Hub(enemy.GetGameObject()).IsDead.Value());
    // 150 damage against 100 health is credited as 100, the amount that was left.
    EXPECT_FLOAT_EQ(Record().PlayerDamage(), 100.f);
    EXPECT_EQ(Record().PlayerFrags(), 1);

    // A dead character takes nothing more.
    enemy.TakeDamage(150, {}, false, false, false, 0, true);
    // Still the -50 of the first hit (100 - 150), so the second was dropped whole.
    EXPECT_EQ(enemy.CurrentHealth.Value(), -50);
    EXPECT_EQ(Record().PlayerFrags(), 1);
}

TEST_F(CharacterHealthTest, OnlineHitsAreCreditedOnlyWhenTheAttackerIsTheLocalPlayersSoldier) {
    auto& spawner = engine::GameObject::Create("Spawner").AddComponent<Script::Managers::MapLocalSpawner>();
    // With the local flag false, credit depends on whether the attacker's view id equals this one.
    spawner.lastMainPlayerViewId = 1001;
    CharacterHealth& enemy = Target(1000, 0);

    enemy.TakeDamage(10, {}, false, false, false, 2001, false);
    EXPECT_FLOAT_EQ(Record().PlayerDamage(), 0.f);
    enemy.TakeDamage(10, {}, false, false, false, 1001, false);
    EXPECT_FLOAT_EQ(Record().PlayerDamage(), 10.f);
    // Both hits cost health, credited or not: 1000 - 10 - 10 = 980.
    EXPECT_EQ(enemy.CurrentHealth.Value(), 980);
}

TEST_F(CharacterHealthTest, DamageBeforeInitialiseIsIgnored) {
    engine::GameObject& bot = Spawn(Script::Content::AiPlayerTemplate);
    Hub(bot).team = Team::B;
    auto& health = *bot.GetComponent<CharacterHealth>();

    // The two hits take different routes, one past the armour and one split by the explosion rule,
    // and both must leave the uninitialised marker untouched.
    health.TakeDamage(300, {}, false, false, true, 0, true);
    health.TakeDamage(300, {}, false, true, false, 0, true);

    EXPECT_EQ(health.CurrentHealth.Value(), CharacterHealth::Uninitialised);
    EXPECT_EQ(health.CurrentArmor.Value(), CharacterHealth::Uninitialised);
    EXPECT_FALSE(Hub(bot).IsDead.Value());
    EXPECT_FLOAT_EQ(Record().PlayerDamage(), 0.f);
}

TEST_F(CharacterHealthTest, InitialiseMakesTheFirstValuesAChangeAndSetsThePercents) {
    engine::GameObject& bot = Spawn(Script::Content::AiPlayerTemplate);
    auto& health = *bot.GetComponent<CharacterHealth>();
    int seen = 0;
    // Attached before Initialize, so the first assignment itself has to be reported as a change.
    health.CurrentHealth.Changed += [&seen](int value) { seen = value; };
    health.startingHealth = 800;
    health.startingArmor = 0;
    health.Initialize();
    EXPECT_EQ(seen, 800);
    EXPECT_FLOAT_EQ(health.CurrentHealthPercent.Value(), 1.f);
    // Starting armour is zero, so the percent has to come out as 0 and not as the result of
    // dividing zero by zero.
    EXPECT_FLOAT_EQ(health.CurrentArmorPercent.Value(), 0.f);

    health.TakeDamage(200, {}, false, false, false, 0, false);
    // 600 of 800 left is 0.75.
    EXPECT_FLOAT_EQ(health.CurrentHealthPercent.Value(), 0.75f);
}

TEST_F(CharacterHealthTest, FirstAidHealsUpToFullOnceAndIsRefusedAtFullHealth) {
    CharacterHealth& health = Target(1000, 0);
    health.CurrentFirstAidCount.SetValue(2);
    health.TakeDamage(50, {}, false, false, false, 0, false);

    health.UseFirstAid();
    // 950 rises to the limit of 1000 at once, while the healing state goes on for some seconds.
    EXPECT_EQ(health.CurrentHealth.Value(), 1000);
    EXPECT_EQ(health.CurrentFirstAidCount.Value(), 1);
    EXPECT_TRUE(Hub(health.GetGameObject()).IsHealing.Value());

    health.UseFirstAid();
    EXPECT_EQ(health.CurrentFirstAidCount.Value(), 1) << "refused at full health and while healing";

    // Healing must be over by 7.05 s, with no timer still pending.
    runtime.Advance(7.05);
    EXPECT_FALSE(Hub(health.GetGameObject()).IsHealing.Value());
    EXPECT_FALSE(health.IsHealingPending());

    EXPECT_FALSE(health.PickFistAid()) << "kit limit 1, one carried";
    health.CurrentFirstAidCount.SetValue(0);
    EXPECT_TRUE(health.PickFistAid());
}

TEST_F(CharacterHealthTest, DeathFallsAwayFromTheHitSidewaysOnlyWhenTheHitCameMostlyFromTheSide) {
    struct Case {
        const char* where;
        engine::Vector3 hitPoint;  // the soldier stands at the origin facing +z, then turned by `yaw`
        float yaw;
        float deathX;
        float deathY;
    };
    // The values follow from the hit point in the soldier's own axes: DeathY is minus z, and
    // DeathX is 1 or -1 away from the hit only when x outweighs z. On the left, x = -2 and z = 0.5
    // give 1 and -0.5; in front, x = 0.5 and z = 2 give 0 and -2. Turned by 90 degrees, world (2,
    // 0) becomes local (0, 2), a frontal hit again.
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
        // A tolerance is used because turning the hit point into local axes leaves rounding
        // errors.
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
    // A second death from another side must change nothing, hence the single trigger and the
    // single sound below.
    health.Death({3.f, 1.f, 0.f});

    EXPECT_TRUE(Body(soldier).IsKinematic());
    EXPECT_EQ(soldier.GetComponent<engine::Animator>()->TriggerSetCount("Dead"), 1);
    const auto& shots = soldier.GetComponent<engine::AudioSource>()->OneShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, "Death");
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 1.f);

    // The trigger needs a few frames before the animator is in its new state.
    Frames(3);
    EXPECT_TRUE(soldier.GetComponent<engine::Animator>()->IsInState("Death"));
}

TEST_F(CharacterHealthTest, ABotsDeathSwitchesItsNavigationAgentOff) {
    engine::GameObject& bot = Spawn(Script::Content::AiPlayerTemplate);
    Frames();
    engine::NavMeshAgent* agent = Hub(bot).nav.Get();
    ASSERT_NE(agent, nullptr) << "the hub caches the bot's agent";
    // Confirms that the agent was running, so the check at the end can only be met by Death
    // switching it off.
    ASSERT_TRUE(agent->IsActiveAndEnabled());

    bot.GetComponent<CharacterHealth>()->Death({0.f, 1.f, 3.f});

    EXPECT_FALSE(agent->Enabled());
}

}  // namespace
