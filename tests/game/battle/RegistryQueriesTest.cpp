/*
 * Fills an ActiveCharactersManager with characters at chosen positions and asks it for the
 * nearest, a random or a flag-carrying one. Each test builds its scene through Add(), which
 * returns the hub whose transform is later passed as the asker or compared with the answer.
 * Positions are picked so that a wrong distance measure, a missed team filter or a missed
 * exclusion of the asker would give a different character. Answers are transform pointers, with
 * null for nobody.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterFlagController.h"
#include "game/battle/flow/ActiveCharactersManager.h"

namespace {

using Script::Characters::CharacterDependencies;
using Script::Enums::Team;
using Script::Managers::ActiveCharactersManager;

// A registry with bare character hubs placed by hand: the queries need nothing else of a soldier.
class RegistryQueriesTest : public ::testing::Test {
  protected:
    // The registry is itself a component on an engine object, so the fixture holds a reference and
    // does not own it. The fixed seed makes the random queries draw the same sequence on every
    // run.
    RegistryQueriesTest()
        : registry(
              engine::GameObject::Create("ActiveCharactersManager").AddComponent<ActiveCharactersManager>()) {
        engine::Random::InitState(7);
    }

    // Builds one character and registers it. The team is set before AddCharacter, so the registry
    // receives a finished hub. The checks inside are EXPECT_ macros because GoogleTest's ASSERT_
    // macros need a function that returns void.
    CharacterDependencies& Add(Team team, engine::Vector3 position, bool carriesFlag = false) {
        engine::GameObject& object = engine::GameObject::Create("Character");
        object.GetTransform().SetPosition(position);
        auto& flag = object.AddComponent<Script::Characters::CharacterFlagController>();
        if (carriesFlag) {
            EXPECT_TRUE(flag.PickFlag());
        }
        CharacterDependencies& hub = object.AddComponent<CharacterDependencies>();
        hub.team = team;
        EXPECT_TRUE(registry.AddCharacter(hub));
        return hub;
    }

    // Must stay declared before the registry: members are initialised in this order, and creating
    // the registry's object needs a running runtime.
    engine::testing::SteppedRuntime runtime;
    ActiveCharactersManager& registry;
};

TEST_F(RegistryQueriesTest, NearestIsHorizontalAndExcludesTheAsker) {
    CharacterDependencies& asker = Add(Team::A, {0.f, 0.f, 0.f});
    // Higher up but horizontally nearer than the other one.
    CharacterDependencies& high = Add(Team::A, {1.f, 50.f, 0.f});
    // In three dimensions this one would win, at 3 against about 50; horizontally the high one is
    // only 1 away. The asker stands at distance 0 and would beat both if it were not excluded.
    Add(Team::B, {3.f, 0.f, 0.f});

    EXPECT_EQ(registry.GetCloserTransform({0.f, 0.f, 0.f}, asker.transform), high.transform);
    EXPECT_EQ(registry.GetCloserTransform({0.f, 0.f, 0.f}, high.transform), asker.transform);
}

TEST_F(RegistryQueriesTest, NearestEnemyIsOfAnotherTeam) {
    CharacterDependencies& asker = Add(Team::A, {});
    // A teammate nearer than both enemies, which would be the answer if teams were ignored.
    Add(Team::A, {1.f, 0.f, 0.f});
    CharacterDependencies& far = Add(Team::B, {9.f, 0.f, 0.f});
    CharacterDependencies& near = Add(Team::B, {4.f, 0.f, 0.f});

    EXPECT_EQ(registry.GetCloserTransformOfEnemyTeam({}, asker.transform, Team::A), near.transform);
    // Distance is measured from the given point and not from the asker: from x = 10 the far enemy
    // is 1 away and the near one 6.
    EXPECT_EQ(registry.GetCloserTransformOfEnemyTeam({10.f, 0.f, 0.f}, asker.transform, Team::A),
              far.transform);
    EXPECT_EQ(registry.GetCloserTransformOfEnemyTeam({}, near.transform, Team::B), asker.transform);
}

TEST_F(RegistryQueriesTest, WithoutTeamsNobodyIsAnEnemyButTheNearestIsStillFound) {
    CharacterDependencies& asker = Add(Team::None, {});
    CharacterDependencies& other = Add(Team::None, {2.f, 0.f, 0.f});
    // Starts as true so that the query has to write false itself; the same trick is used in the
    // other tests that expect a failure.
    bool success = true;

    EXPECT_EQ(registry.GetCloserTransformOfEnemyTeam({}, asker.transform, Team::None), nullptr);
    EXPECT_EQ(registry.GetRandomTransformOfEnemyTeam(asker.transform, Team::None), nullptr);
    // A range of 1000 easily covers the other character, so the null comes from the team rule and
    // not from the distance.
    EXPECT_EQ(registry.GetRandomTransformOfEnemyTeam({}, asker.transform, Team::None, 1000, success),
              nullptr);
    EXPECT_FALSE(success);
    EXPECT_EQ(registry.GetCloserTransformWithFlag({}, asker.transform, Team::None), nullptr);
    EXPECT_EQ(registry.GetCloserTransform({}, asker.transform), other.transform);
}

TEST_F(RegistryQueriesTest, AnEmptyRegistryAnswersNull) {
    bool success = true;
    // With nobody to exclude, a null asker is a valid argument here.
    EXPECT_EQ(registry.GetCloserTransform({}, nullptr), nullptr);
    EXPECT_EQ(registry.GetRandomTransformOfEnemyTeam({}, nullptr, Team::A, 100, success), nullptr);
    EXPECT_FALSE(success);
    EXPECT_FALSE(registry.IsActive(12345));
}

TEST_F(RegistryQueriesTest, RandomEnemyInRangeUsesTheSquared3dDistanceBelowTheRange) {
    // The range argument is compared with the squared distance, so 16 means a radius of 4. Height
    // counts here, unlike in the nearest queries.
    CharacterDependencies& asker = Add(Team::A, {});
    CharacterDependencies& inside = Add(Team::B, {0.f, 3.f, 0.f});  // squared distance 9
    Add(Team::B, {0.f, 0.f, 4.f});                                  // squared distance 16: not below 16
    Add(Team::A, {0.f, 0.f, 1.f});                                  // a teammate

    // One random draw could hit the right character by luck; twenty draws make a wrongly admitted
    // one very likely to show.
    for (int i = 0; i < 20; ++i) {
        bool success = false;
        EXPECT_EQ(registry.GetRandomTransformOfEnemyTeam({}, asker.transform, Team::A, 16, success),
                  inside.transform);
        EXPECT_TRUE(success);
    }
    bool success = true;
    // The enemy's squared distance is exactly 9, and the limit itself is excluded, so nobody
    // qualifies.
    EXPECT_EQ(registry.GetRandomTransformOfEnemyTeam({}, asker.transform, Team::A, 9, success), nullptr);
    EXPECT_FALSE(success);
}

TEST_F(RegistryQueriesTest, RandomEnemyAtAnyDistanceReachesEveryEnemyAndNoTeammate) {
    CharacterDependencies& asker = Add(Team::B, {});
    Add(Team::B, {1.f, 0.f, 0.f});
    std::set<engine::Transform*> enemies;
    for (int i = 0; i < 3; ++i) {
        enemies.insert(Add(Team::A, {100.f * static_cast<float>(i + 1), 0.f, 0.f}).transform);
    }

    std::set<engine::Transform*> seen;
    // With three enemies, the chance of missing a given one in 200 fair draws is (2/3) to the
    // power of 200, practically zero.
    for (int i = 0; i < 200; ++i) {
        engine::Transform* chosen = registry.GetRandomTransformOfEnemyTeam(asker.transform, Team::B);
        // A null answer fails here too, as the set holds real transforms only.
        ASSERT_TRUE(enemies.contains(chosen));
        seen.insert(chosen);
    }
    EXPECT_EQ(seen, enemies);
}

TEST_F(RegistryQueriesTest, WithoutACarrierTheFlagQueryIsTheNearestEnemy) {
    CharacterDependencies& asker = Add(Team::A, {});
    CharacterDependencies& near = Add(Team::B, {2.f, 0.f, 0.f});
    Add(Team::B, {5.f, 0.f, 0.f});
    EXPECT_EQ(registry.GetCloserTransformWithFlag({}, asker.transform, Team::A), near.transform);
}

TEST_F(RegistryQueriesTest, AnEnemyFlagCarrierComesBeforeNearerEnemies) {
    CharacterDependencies& asker = Add(Team::A, {});
    Add(Team::A, {1.f, 0.f, 0.f}, true);  // a teammate's flag does not count
    Add(Team::B, {2.f, 0.f, 0.f});
    Add(Team::B, {30.f, 0.f, 0.f}, true);
    CharacterDependencies& nearCarrier = Add(Team::B, {20.f, 0.f, 0.f}, true);
    // Candidates are a teammate with a flag at 1, an enemy without one at 2 and enemy carriers at
    // 20 and 30. Team is applied first, then the flag, then distance, which leaves the one at 20.
    EXPECT_EQ(registry.GetCloserTransformWithFlag({}, asker.transform, Team::A), nearCarrier.transform);
}

TEST_F(RegistryQueriesTest, RemovedCharactersAreNoLongerFound) {
    CharacterDependencies& asker = Add(Team::A, {});
    CharacterDependencies& enemy = Add(Team::B, {2.f, 0.f, 0.f});
    // Makes sure the character was registered, so that the later false is the effect of the
    // removal.
    ASSERT_TRUE(registry.IsActive(enemy.hashCode));

    registry.RemoveCharacter(enemy);
    // Removal takes the character out of the registry but leaves its object alive, which is why
    // the hub can still be read and passed again.
    EXPECT_FALSE(registry.IsActive(enemy.hashCode));
    EXPECT_EQ(registry.GetCloserTransformOfEnemyTeam({}, asker.transform, Team::A), nullptr);
    registry.RemoveCharacter(enemy);  // a second removal does nothing
    // The asker alone remains: the repeated removal must not take another entry with it.
    EXPECT_EQ(registry.Count(), 1);
}

}  // namespace
