/*
 * Checks the object pools of the battle levels: how many instances they give out, what they answer
 * when empty, and how the enemy pools enter what they give out in the shared ActiveEnemiesManager.
 * A test loads a level, which creates the pools and the registry behind static instance pointers,
 * and then takes objects straight from them. The last two tests turn to the component that picks
 * an enemy's animation set. Scenes and resources are global and are cleared after a test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/content/LegacyBattle.h"
#include "game/legacy/AbilityDamageMultiplierPool.h"
#include "game/legacy/AbilitySloMoPool.h"
#include "game/legacy/AbilitySpeedPool.h"
#include "game/legacy/ActiveEnemiesManager.h"
#include "game/legacy/CharacterGolemBossPool.h"
#include "game/legacy/CharacterMageBossPool.h"
#include "game/legacy/CharacterTurtlePool.h"
#include "game/legacy/EnemySetAnimationType.h"
#include "game/legacy/WeaponBfgPool.h"
#include "game/legacy/WeaponMachineGunPool.h"
#include "game/legacy/WeaponRiflePool.h"
#include "game/legacy/WeaponShotgunPool.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using Script::Managers::ActiveEnemiesManager;
using Script::Pools::PoolBase;
namespace Medals = Script::Pools::MedalPools;
namespace Enemies = Script::Utils::Input;

class LegacyPoolsTest : public ::testing::Test {
  protected:
    LegacyPoolsTest() { Script::Content::RegisterLegacyBattleScenes(); }
    ~LegacyPoolsTest() override {
        engine::SceneRegistry::Clear();
        engine::Resources::Clear();
    }

    void LoadLevel(int number) {
        runtime.LoadScene(Script::Content::LegacyBattleSceneName(number));
        runtime.StepFrames(2);
    }

    // Hands out until the pool answers null; every handed-out instance is distinct.
    static int DrainDistinct(PoolBase& pool) {
        std::set<engine::Transform*> seen;
        // The cap of 100 ends the loop even if a pool keeps answering. It is well above the
        // largest limit written out below, 20; a turtle limit over 100 would need a higher cap.
        for (int i = 0; i < 100; ++i) {
            engine::Transform* got = pool.GetAndActive();
            if (got == nullptr) {
                break;
            }
            EXPECT_TRUE(seen.insert(got).second) << "an instance was handed out twice";
            EXPECT_TRUE(got->GetGameObject().ActiveSelf());
        }
        return static_cast<int>(seen.size());
    }

    engine::testing::SteppedRuntime runtime;
};

TEST_F(LegacyPoolsTest, EveryLevelHasItsPoolsAtTheirLimits) {
    struct Limit {
        const char* pool;
        // A function instead of a pointer, because the table is built before a level is loaded and
        // has to be asked again after the second level replaces the pools.
        PoolBase* (*find)();
        int limit;
    };
    const Limit limits[] = {
        {"AbilityDamageMultiplierPool",
         []() -> PoolBase* { return Medals::AbilityDamageMultiplierPool::instance.Get(); }, 20},
        {"AbilitySloMoPool", []() -> PoolBase* { return Medals::AbilitySloMoPool::instance.Get(); }, 7},
        {"AbilitySpeedPool", []() -> PoolBase* { return Medals::AbilitySpeedPool::instance.Get(); }, 5},
        {"WeaponBfgPool", []() -> PoolBase* { return Medals::WeaponBfgPool::instance.Get(); }, 3},
        {"WeaponMachineGunPool", []() -> PoolBase* { return Medals::WeaponMachineGunPool::instance.Get(); },
         3},
        {"WeaponRiflePool", []() -> PoolBase* { return Medals::WeaponRiflePool::instance.Get(); }, 3},
        {"WeaponShotgunPool", []() -> PoolBase* { return Medals::WeaponShotgunPool::instance.Get(); }, 3},
        {"CharacterGolemBossPool",
         []() -> PoolBase* { return Enemies::CharacterGolemBossPool::instance.Get(); }, 1},
        {"CharacterMageBossPool",
         []() -> PoolBase* { return Enemies::CharacterMageBossPool::instance.Get(); }, 1},
        {"CharacterTurtlePool", []() -> PoolBase* { return Enemies::CharacterTurtlePool::instance.Get(); },
         Script::Content::LegacyTurtleLimit},
    };
    for (const int level : {1, 6}) {
        // Opened before the load so that errors logged while the level starts are counted as well.
        engine::testing::LogCapture log;
        LoadLevel(level);
        for (const Limit& entry : limits) {
            PoolBase* pool = entry.find();
            ASSERT_NE(pool, nullptr) << entry.pool << " in level " << level;
            EXPECT_EQ(pool->PoolBase::MaxInstances(), entry.limit) << entry.pool;
            EXPECT_EQ(DrainDistinct(*pool), entry.limit) << entry.pool;
            EXPECT_EQ(pool->SpawnedInstances(), entry.limit) << entry.pool;
            EXPECT_EQ(pool->GetAndActive(), nullptr) << entry.pool;
        }
        ASSERT_TRUE(ActiveEnemiesManager::instance);
        // One golem, one mage and the turtles. The seven medal pools were drained too but add
        // nothing here, and the same total in level 6 shows that the entries of level 1 do not
        // carry over.
        EXPECT_EQ(ActiveEnemiesManager::instance->Count(), 2u + Script::Content::LegacyTurtleLimit);
        // One more frame lets the drained objects run and log before the check. The front() in the
        // message is evaluated only on failure, when the list is not empty.
        runtime.StepFrames(1);
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error).front();
    }
}

TEST_F(LegacyPoolsTest, AnExhaustedEnemyPoolRegistersNothing) {
    LoadLevel(2);
    auto& golems = *Enemies::CharacterGolemBossPool::instance;
    // The golem pool's limit is 1, so this takes its sole instance and the three ways of asking
    // below all meet an empty pool.
    ASSERT_NE(golems.GetAndActive(engine::Vector3{1.f, 0.f, 2.f}), nullptr);
    ASSERT_EQ(ActiveEnemiesManager::instance->Count(), 1u);
    EXPECT_EQ(golems.GetAndActive(), nullptr);
    EXPECT_EQ(golems.GetAndActive(engine::Vector3{}), nullptr);
    EXPECT_EQ(golems.GetAndActive(engine::Vector3{}, engine::Quaternion::Identity()), nullptr);
    EXPECT_EQ(ActiveEnemiesManager::instance->Count(), 1u);
}

TEST_F(LegacyPoolsTest, ARecycledEnemyKeepsOneEntryAndAHiddenOneStaysRegistered) {
    LoadLevel(3);
    auto& mages = *Enemies::CharacterMageBossPool::instance;
    engine::Transform* first = mages.GetAndActive();
    ASSERT_NE(first, nullptr);
    // Hiding gives the mage back to the pool but leaves its registry entry, so the count says
    // nothing about how many enemies are visible.
    mages.HideToPool(first->GetGameObject());
    EXPECT_EQ(ActiveEnemiesManager::instance->Count(), 1u);
    engine::Transform* again =
        mages.GetAndActive(engine::Vector3{3.f, 0.f, 0.f}, engine::Quaternion::Identity());
    // With a limit of 1 the pool has to reuse the same mage, and registering it again must not add
    // a second entry.
    EXPECT_EQ(again, first);
    EXPECT_EQ(ActiveEnemiesManager::instance->Count(), 1u);
    ASSERT_EQ(ActiveEnemiesManager::instance->Objects().size(), 1u);
    EXPECT_EQ(ActiveEnemiesManager::instance->Objects().front().Get(), &first->GetGameObject());
}

TEST_F(LegacyPoolsTest, WithoutARegistryAnEnemyIsHandedOutAndTheMissIsLogged) {
    LoadLevel(4);
    // The turtle pool outlives the registry, and the frame lets the destruction finish before the
    // pointer is read.
    engine::Objects::Destroy(ActiveEnemiesManager::instance->GetGameObject());
    runtime.StepFrames(1);
    ASSERT_FALSE(ActiveEnemiesManager::instance);

    engine::testing::LogCapture log;
    engine::Transform* turtle = Enemies::CharacterTurtlePool::instance->GetAndActive();
    ASSERT_NE(turtle, nullptr);
    EXPECT_TRUE(turtle->GetGameObject().ActiveSelf());
    EXPECT_EQ(log.CountContaining("[EnemyCharacterPool] ActiveEnemiesManager instance is null"), 1);
}

TEST_F(LegacyPoolsTest, AnEnemyPicksItsAnimationSetWhenItStarts) {
    LoadLevel(5);
    // Get, not GetAndActive: the golem is activated by SetActive below, so the picker's fields are
    // set before its start reads them.
    engine::Transform* golem = Enemies::CharacterGolemBossPool::instance->Get();
    ASSERT_NE(golem, nullptr);
    auto* picker = golem->GetGameObject().GetComponent<Script::Enemy::EnemySetAnimationType>();
    ASSERT_NE(picker, nullptr);
    picker->setRandom = false;
    picker->animationType = 2;
    golem->GetGameObject().SetActive(true);
    runtime.StepFrames(1);
    EXPECT_EQ(golem->GetGameObject().GetComponent<engine::Animator>()->GetInteger("AnimationType"), 2);

    // Drawn: always one of the three sets.
    std::set<int> drawn;
    // Were the three sets equally likely, 40 draws would miss one about 3 times in ten million, so
    // the final check for all three is stable.
    for (int i = 0; i < 40; ++i) {
        GameObject& enemy = *engine::Objects::Instantiate(Script::Content::LegacyTurtleTemplate);
        runtime.StepFrames(1);
        const int type = enemy.GetComponent<engine::Animator>()->GetInteger("AnimationType");
        EXPECT_GE(type, 0);
        EXPECT_LT(type, 3);
        drawn.insert(type);
    }
    EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(LegacyPoolsTest, AnEnemyWithoutItsHubLogsAndStops) {
    LoadLevel(1);
    engine::testing::LogCapture log;
    // A bare object without the parts the picker looks for; exactly one error after a frame shows
    // that the lack is reported once.
    GameObject& lone = GameObject::Create("LoneEnemy");
    lone.AddComponent<Script::Enemy::EnemySetAnimationType>();
    runtime.StepFrames(1);
    EXPECT_EQ(log.Count(LogLevel::Error, "[EnemySetAnimationType] Can't find enemy dependencies."), 1);
}

}  // namespace
