/*
 * Plays offline battles on the game's maps and checks how their scenery behaves: mode banners, the
 * new player's sign, the running animal and the bird. A test builds its own OfflineBattle, has to
 * Start it before anything else, and then moves game time on by stepping. Scene objects are looked
 * up by name, and their components are read between steps. Waits are measured on the battle's game
 * clock, not on real time.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/Physics.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/flow/BirdObject.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/battle/flow/RunningObject.h"
#include "game/content/Characters.h"
#include "game/content/MapObjects.h"
#include "game/legacy/LocalPlayerProfile.h"
#include "tests/support/battle/OfflineBattle.h"

namespace {

using battle_testing::OfflineBattle;
using battle_testing::OfflineBattleSettings;
using engine::GameObject;
using Script::Enums::MatchMode;
namespace Content = Script::Content;

// An object that is absent and one that is present but inactive both answer false, so a caller
// cannot tell the two apart.
bool IsShown(const char* name) {
    GameObject* object = GameObject::Find(name);
    return object != nullptr && object->ActiveInHierarchy();
}

// Runs whole frames until the game clock has moved on by the given time, so it can overshoot by
// part of a frame. Zero or negative seconds step nothing. When Step answers false the wait ends
// early without a failure, and the expectations after it have to notice.
void StepSeconds(OfflineBattle& battle, double seconds) {
    const double until = battle.GameSeconds() + seconds;
    while (battle.GameSeconds() < until && battle.Step()) {
    }
}

TEST(MapObjectsBattleTest, ModeObjectsShowOnlyInTheirMode) {
    struct Case {
        MatchMode mode;
        bool flagBanner;
        bool teamBanner;
    };
    // DeathMatch expects neither banner, which shows that one banner is not simply the default for
    // the lack of the other.
    const Case cases[] = {{MatchMode::TeamMatch, false, true},
                          {MatchMode::CaptureFlagTeam, true, false},
                          {MatchMode::DeathMatch, false, false}};
    for (const Case& c : cases) {
        OfflineBattle battle(OfflineBattleSettings{.map = "Jungle_MP_Map", .mode = c.mode});
        ASSERT_TRUE(battle.Start()) << battle.Error();
        StepSeconds(battle, 0.5);
        EXPECT_EQ(IsShown(Content::FlagModeBannerName), c.flagBanner) << static_cast<int>(c.mode);
        EXPECT_EQ(IsShown(Content::TeamModeBannerName), c.teamBanner) << static_cast<int>(c.mode);
    }
}

TEST(MapObjectsBattleTest, TheNewPlayerSignGoesAtThreeStoredRounds) {
    // 2 and 3 lie on either side of the limit; 0 and 7 stand for the ends.
    for (const int rounds : {0, 2, 3, 7}) {
        OfflineBattle battle(OfflineBattleSettings{});
        ASSERT_TRUE(battle.Start()) << battle.Error();
        // Written before the stepping below, because the test relies on the sign looking at the
        // count during those steps.
        Script::Player::LocalPlayerProfile::SetTotalRounds(rounds);
        StepSeconds(battle, 0.5);
        EXPECT_EQ(GameObject::Find(Content::NewPlayerSignName) != nullptr, rounds < 3) << rounds;
    }
}

TEST(MapObjectsBattleTest, TheAnimalRunsItsPathsBetweenSpawnPoints) {
    OfflineBattle battle(OfflineBattleSettings{.map = "Egypet_MP_Map"});
    ASSERT_TRUE(battle.Start()) << battle.Error();
    battle.Step();
    GameObject* animal = GameObject::Find(Content::RunningAnimalName);
    ASSERT_NE(animal, nullptr) << "the map placed no running animal";
    auto* runner = animal->GetComponent<Script::Managers::RunningObject>();
    ASSERT_NE(runner, nullptr);
    // The calls to back() below need a corner to exist, so a shorter path ends the test here.
    ASSERT_GE(runner->Path().CornerCount(), 2) << "no path to a spawn point";
    EXPECT_EQ(runner->WayPointIndex(), 1);

    // Its goals are the corners of paths that end on spawn points; it reaches one and picks another.
    const auto& points = Script::Managers::MapLocalSpawner::instance->spawnPoint;
    // Compares on the ground plane only, within one unit, and ignores height. An offset of (0.6,
    // 5, 0.6) gives 0.72 and matches; (0.8, 0, 0.8) gives 1.28 and does not.
    auto endsOnSpawnPoint = [&points](engine::Vector3 end) {
        for (const engine::Transform* point : points) {
            const engine::Vector3 offset = point->Position() - end;
            if (offset.x * offset.x + offset.z * offset.z < 1.f) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(endsOnSpawnPoint(runner->Path().Corners().back()));
    const engine::Vector3 start = animal->GetTransform().Position();
    const engine::Vector3 firstEnd = runner->Path().Corners().back();
    int pathsSeen = 1;
    engine::Vector3 lastEnd = firstEnd;
    // Stops at the third path, after 7200 frames, or when the battle can no longer step, so an
    // animal that is stuck cannot hang the test.
    for (int frame = 0; frame < 60 * 120 && pathsSeen < 3 && battle.Step(); ++frame) {
        if (runner->Path().CornerCount() >= 2) {
            const engine::Vector3 end = runner->Path().Corners().back();
            // A new path is recognised by its end moving more than 0.01 units (1e-4 is the
            // square). Two paths in a row to the same end count as one.
            if ((end - lastEnd).SqrMagnitude() > 1e-4f) {
                EXPECT_TRUE(endsOnSpawnPoint(end));
                lastEnd = end;
                ++pathsSeen;
            }
        }
    }
    EXPECT_GE(pathsSeen, 2) << "the animal never finished a path; it is at "
                            << animal->GetTransform().Position().x << ", "
                            << animal->GetTransform().Position().y << ", "
                            << animal->GetTransform().Position().z << " from " << start.x << ", " << start.y
                            << ", " << start.z << " after " << battle.GameSeconds() << " s";
    EXPECT_GT((animal->GetTransform().Position() - start).SqrMagnitude(), 4.f);
}

TEST(MapObjectsBattleTest, TheSameSeedRunsTheAnimalTheSameWay) {
    // The battle lives only inside this lambda, so the end point is returned by value. It uses
    // EXPECT because the ASSERT macros cannot return from a function that has a result.
    const auto firstPathEnd = [](std::uint32_t seed) {
        OfflineBattle battle(OfflineBattleSettings{.map = "Egypet_MP_Map", .seed = seed});
        EXPECT_TRUE(battle.Start()) << battle.Error();
        battle.Step();
        auto* runner =
            GameObject::Find(Content::RunningAnimalName)->GetComponent<Script::Managers::RunningObject>();
        EXPECT_GE(runner->Path().CornerCount(), 2);
        return runner->Path().CornerCount() > 0 ? runner->Path().Corners().back() : engine::Vector3{};
    };
    const engine::Vector3 first = firstPathEnd(21);
    EXPECT_EQ(firstPathEnd(21), first);
}

// Scenery stands on the ground but never in a soldier's way: a body on the soldiers' layer walks through
// the animal as if it were not there.
TEST(MapObjectsBattleTest, ASoldiersBodyWalksThroughTheRunningAnimal) {
    OfflineBattle battle(OfflineBattleSettings{.map = "Egypet_MP_Map"});
    ASSERT_TRUE(battle.Start()) << battle.Error();
    StepSeconds(battle, 1.0);
    GameObject* animal = GameObject::Find(Content::RunningAnimalName);
    ASSERT_NE(animal, nullptr);
    // Held where it stands: without its behaviour it keeps only the downward push.
    engine::Objects::Destroy(*animal->GetComponent<Script::Managers::RunningObject>());
    StepSeconds(battle, 0.1);
    // Set after the steps above, so that the runner is gone and cannot write its own velocity over
    // this one.
    animal->GetComponent<engine::KinematicBody>()->SetVelocity({0.f, -1.f, 0.f});
    StepSeconds(battle, 0.5);
    const engine::Vector3 at = animal->GetTransform().Position();

    GameObject& walker = GameObject::Create("Walker");
    walker.SetLayer(engine::LayerMask::NameToLayer(Content::ShootableLayerName));
    walker.GetTransform().SetPosition(at + engine::Vector3{-2.f, 0.f, 0.f});
    auto& body = walker.AddComponent<engine::CapsuleCollider>();
    body.SetRadius(0.3f);
    body.SetHeight(1.8f);
    // Half the height of 1.8, which puts the foot of the capsule at the object's own position.
    body.SetCenter({0.f, 0.9f, 0.f});
    // At 2 units a second for 2 seconds the walker covers about 4 units, from 2 before the animal
    // to 2 beyond it. The check asks for 1 beyond, while a walker that is blocked stays short of
    // the animal.
    walker.AddComponent<engine::KinematicBody>().SetVelocity({2.f, -1.f, 0.f});
    StepSeconds(battle, 2.0);

    EXPECT_GT(walker.GetTransform().Position().x, at.x + 1.f)
        << "the walker stopped at " << walker.GetTransform().Position().x << " before the animal at " << at.x;
}

TEST(MapObjectsBattleTest, ABirdFliesOffWhenASoldierComesNearAndIsGoneAfterThirtySeconds) {
    OfflineBattle battle(OfflineBattleSettings{});
    ASSERT_TRUE(battle.Start()) << battle.Error();
    StepSeconds(battle, 0.5);
    GameObject* bird = GameObject::Find(Content::BirdName);
    ASSERT_NE(bird, nullptr);
    auto* behaviour = bird->GetComponent<Script::Managers::BirdObject>();
    auto* animator = bird->GetComponent<engine::Animator>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(animator->TriggerSetCount("Idle"), 1);
    EXPECT_FALSE(behaviour->IsFlying());

    // A soldier comes near: the bird is put down beside one.
    GameObject* soldier = nullptr;
    for (GameObject* candidate : GameObject::FindGameObjectsWithTag(Content::ShootableTag)) {
        // The tag alone is not enough: the object must also carry a soldier's component.
        if (candidate->GetComponent<Script::Characters::CharacterDependencies>() != nullptr) {
            soldier = candidate;
            break;
        }
    }
    ASSERT_NE(soldier, nullptr);
    bird->GetTransform().SetPosition(soldier->GetTransform().Position() + engine::Vector3{0.5f, 0.f, 0.f});
    StepSeconds(battle, 0.2);
    ASSERT_TRUE(behaviour->IsFlying());
    EXPECT_EQ(animator->TriggerSetCount("Fly"), 1);
    // Read up to 0.2 s after the real take-off, so times counted from here run slightly late.
    const double tookOff = battle.GameSeconds();

    // Climbing from 7 it stops at 8 and flies on level.
    engine::Vector3 position = bird->GetTransform().Position();
    // Only the height is changed. Reaching 8 within the next second needs a climb of at least one
    // unit a second.
    bird->GetTransform().SetPosition({position.x, 7.f, position.z});
    StepSeconds(battle, 1.0);
    const engine::Vector3 atCap = bird->GetTransform().Position();
    EXPECT_FLOAT_EQ(atCap.y, 8.f);
    StepSeconds(battle, 1.0);
    const engine::Vector3 later = bird->GetTransform().Position();
    EXPECT_FLOAT_EQ(later.y, 8.f);
    EXPECT_GT((later - atCap).SqrMagnitude(), 1.f);

    // Waits until 29.5 s after tookOff: with 2 s already flown it steps 27.5 s more. The half
    // second left covers the late reading of tookOff; the next wait then passes 30 s.
    StepSeconds(battle, 30.0 - (battle.GameSeconds() - tookOff) - 0.5);
    EXPECT_NE(GameObject::Find(Content::BirdName), nullptr) << "gone before 30 s";
    StepSeconds(battle, 1.0);
    EXPECT_EQ(GameObject::Find(Content::BirdName), nullptr) << "still there after 30 s";
}

}  // namespace
