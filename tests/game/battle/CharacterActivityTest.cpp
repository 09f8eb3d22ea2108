/*
 * Checks when a soldier enters and leaves the registry of active characters. Joining is polled, so
 * a test has to run a frame after both the registry and the soldier exist. Leaving through death
 * or disabling takes effect inside the call itself, with no frame in between. The tests vary the
 * order of spawn, registry, death and destruction around that first poll.
 */
#include "game/battle/character/CharacterActivity.h"

#include <gtest/gtest.h>

#include "engine/testing/LogCapture.h"
#include "game/battle/flow/ActiveCharactersManager.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using Script::Managers::ActiveCharactersManager;
using soldier_testing::SoldierTest;

class CharacterActivityTest : public SoldierTest {
  protected:
    static ActiveCharactersManager& Registry() {
        return engine::GameObject::Create("ActiveCharactersManager").AddComponent<ActiveCharactersManager>();
    }
};

TEST_F(CharacterActivityTest, ACharacterRegistersOnceTheRegistryExists) {
    engine::GameObject& soldier = Spawn();
    Frames(5);
    ASSERT_FALSE(ActiveCharactersManager::instance);

    ActiveCharactersManager& registry = Registry();
    // Creating the registry adds nobody by itself; the soldier's next poll does.
    EXPECT_FALSE(registry.IsActive(Hub(soldier).hashCode));
    Frames();
    EXPECT_TRUE(registry.IsActive(Hub(soldier).hashCode));
    // More frames must not add the same soldier a second time.
    Frames(5);
    EXPECT_EQ(registry.Count(), 1);
}

TEST_F(CharacterActivityTest, DeathRemovesTheCharacter) {
    ActiveCharactersManager& registry = Registry();
    engine::GameObject& soldier = Spawn();
    engine::GameObject& bot = Spawn(Script::Content::AiPlayerTemplate);
    Frames();
    ASSERT_EQ(registry.Count(), 2);

    Hub(bot).IsDead.SetValue(true);
    // No frame has run since the death, so the removal cannot be left to a later poll.
    EXPECT_FALSE(registry.IsActive(Hub(bot).hashCode));
    EXPECT_TRUE(registry.IsActive(Hub(soldier).hashCode));
}

TEST_F(CharacterActivityTest, DyingBeforeTheFirstPollRemovesFromARegistryThatNeverSawIt) {
    ActiveCharactersManager& registry = Registry();
    engine::testing::LogCapture log;
    engine::GameObject& soldier = Spawn();
    // The soldier dies before a frame has run, so the registry is asked to remove a key it does
    // not hold, and that must not log an error.
    Hub(soldier).IsDead.SetValue(true);
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(CharacterActivityTest, ACharacterThatDiedBeforeItsFirstPollIsNeverRegistered) {
    engine::GameObject& soldier = Spawn();
    Hub(soldier).IsDead.SetValue(true);
    ActiveCharactersManager& registry = Registry();
    Frames(3);
    EXPECT_FALSE(registry.IsActive(Hub(soldier).hashCode));
    EXPECT_EQ(registry.Count(), 0);
}

TEST_F(CharacterActivityTest, DisablingRemovesAndEnablingAddsAgain) {
    ActiveCharactersManager& registry = Registry();
    engine::GameObject& soldier = Spawn();
    Frames();
    const int key = Hub(soldier).hashCode;
    ASSERT_TRUE(registry.IsActive(key));

    soldier.SetActive(false);
    EXPECT_FALSE(registry.IsActive(key));
    // These frames show that no poll puts a disabled soldier back.
    Frames(3);
    EXPECT_FALSE(registry.IsActive(key));

    soldier.SetActive(true);
    Frames();
    EXPECT_TRUE(registry.IsActive(key));
}

TEST_F(CharacterActivityTest, ADestroyedCharacterIsNotAddedByAPendingPoll) {
    ActiveCharactersManager& registry = Registry();
    engine::GameObject& soldier = Spawn();
    // Destroyed before its first frame, while the poll is still waiting for its turn.
    engine::Objects::Destroy(soldier);
    Frames(3);
    EXPECT_EQ(registry.Count(), 0);
}

}  // namespace
