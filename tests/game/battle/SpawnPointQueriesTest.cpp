/*
 * Checks how MapLocalSpawner picks spawn points from three lists: the common spawnPoint and one
 * list for each team. The tests fill those lists with fresh points, query the spawner and compare
 * the returned pointers, so identity and not position decides. A point is behind when the offset
 * to it has a negative dot product with the forward axis of `from`. Random answers are gathered in
 * a set over many draws, and the fixture seeds the generator so that a run repeats.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/flow/MapLocalSpawner.h"

namespace {

using Script::Enums::Team;
using Script::Managers::MapLocalSpawner;

// A spawner with hand-placed points; `from` stands at the origin facing +z, so points with z < 0 are
// behind it.
class SpawnPointQueriesTest : public ::testing::Test {
  protected:
    SpawnPointQueriesTest()
        : spawner(engine::GameObject::Create("MapLocalSpawner").AddComponent<MapLocalSpawner>()),
          from(engine::GameObject::Create("From").GetTransform()) {
        engine::Random::InitState(11);
    }

    engine::Transform* Point(engine::Vector3 position) {
        engine::Transform& point = engine::GameObject::Create("Point").GetTransform();
        point.SetPosition(position);
        return &point;
    }

    // Must stay ahead of the two references: members are initialised in declaration order, and
    // their initialisers already create game objects.
    engine::testing::SteppedRuntime runtime;
    MapLocalSpawner& spawner;
    engine::Transform& from;
};

TEST_F(SpawnPointQueriesTest, NavigationTargetDrawsFromTheCommonList) {
    spawner.spawnPoint = {Point({1.f, 0.f, 1.f}), Point({2.f, 0.f, 2.f}), Point({3.f, 0.f, 3.f})};
    spawner.spawnPointTeamA = {Point({9.f, 0.f, 9.f})};
    std::set<engine::Transform*> seen;
    // With three points, the chance that 100 even draws miss one of them is about 3 x (2/3)^100,
    // practically zero. The team A point must not turn up at all.
    for (int i = 0; i < 100; ++i) {
        seen.insert(spawner.GetRandomSpawnPointAsNavigationTarget());
    }
    EXPECT_EQ(seen, std::set<engine::Transform*>(spawner.spawnPoint.begin(), spawner.spawnPoint.end()));
}

TEST_F(SpawnPointQueriesTest, BackwardFromIsTheFirstPointBehindInListOrder) {
    engine::Transform* ahead = Point({0.f, 0.f, 5.f});
    engine::Transform* level = Point({5.f, 0.f, 0.f});  // dot 0: not behind
    engine::Transform* behindFirst = Point({1.f, 0.f, -1.f});
    engine::Transform* behindSecond = Point({0.f, 0.f, -9.f});
    spawner.spawnPoint = {ahead, level, behindFirst, behindSecond};
    // Asking ten times shows that the answer does not vary, although behindSecond lies behind as
    // well.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(spawner.GetRandomSpawnPointIsBackwardFrom(from), behindFirst);
    }

    // Turned around, the point ahead is now the first one behind.
    from.SetEulerAngles({0.f, 180.f, 0.f});
    // Forward is now -z, so the point at z = 5 has a negative dot product, and it comes first in
    // the list.
    EXPECT_EQ(spawner.GetRandomSpawnPointIsBackwardFrom(from), ahead);
}

TEST_F(SpawnPointQueriesTest, BackwardFromWithNothingBehindAnswersFromItself) {
    spawner.spawnPoint = {Point({0.f, 0.f, 5.f}), Point({2.f, 0.f, 0.f})};
    EXPECT_EQ(spawner.GetRandomSpawnPointIsBackwardFrom(from), &from);
}

TEST_F(SpawnPointQueriesTest, BackwardOfTeamDrawsAmongThePointsBehindInTheTeamsList) {
    engine::Transform* behindB1 = Point({0.f, 0.f, -1.f});
    engine::Transform* behindB2 = Point({0.f, 0.f, -2.f});
    spawner.spawnPointTeamB = {Point({0.f, 0.f, 3.f}), behindB1, behindB2};
    // These two points are also behind `from`, so a query for team B that read the wrong list
    // would put them into `seen`.
    spawner.spawnPointTeamA = {Point({0.f, 0.f, -7.f})};
    spawner.spawnPoint = {Point({0.f, 0.f, -8.f})};

    std::set<engine::Transform*> seen;
    for (int i = 0; i < 100; ++i) {
        seen.insert(spawner.GetRandomSpawnPointIsBackwardFromOfTeam(from, Team::B));
    }
    EXPECT_EQ(seen, (std::set<engine::Transform*>{behindB1, behindB2}));
    EXPECT_EQ(spawner.GetRandomSpawnPointIsBackwardFromOfTeam(from, Team::A), spawner.spawnPointTeamA[0]);
    EXPECT_EQ(spawner.GetRandomSpawnPointIsBackwardFromOfTeam(from, Team::None), spawner.spawnPoint[0]);
}

TEST_F(SpawnPointQueriesTest, BackwardOfTeamWithNothingBehindDrawsFromTheWholeList) {
    spawner.spawnPointTeamA = {Point({0.f, 0.f, 1.f}), Point({0.f, 0.f, 2.f})};
    std::set<engine::Transform*> seen;
    for (int i = 0; i < 100; ++i) {
        seen.insert(spawner.GetRandomSpawnPointIsBackwardFromOfTeam(from, Team::A));
    }
    EXPECT_EQ(seen,
              std::set<engine::Transform*>(spawner.spawnPointTeamA.begin(), spawner.spawnPointTeamA.end()));
}

TEST_F(SpawnPointQueriesTest, EmptyListsAnswerNull) {
    EXPECT_EQ(spawner.GetRandomSpawnPointAsNavigationTarget(), nullptr);
    EXPECT_EQ(spawner.GetRandomSpawnPointIsBackwardFromOfTeam(from, Team::B), nullptr);
}

}  // namespace
