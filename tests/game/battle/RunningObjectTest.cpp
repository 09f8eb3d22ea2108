#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/battle/flow/RunningObject.h"
#include "game/content/MapObjects.h"

namespace {

using engine::GameObject;
using Script::Managers::MapLocalSpawner;

// A running animal beside a spawner with hand-placed points and no navigation mesh: it finds no path,
// so it picks a new spawn point on every frame.
class RunningObjectTest : public ::testing::Test {
  protected:
    RunningObjectTest() {
        // Without a battle the spawner's start does nothing: no roster, no draws of its own.
        Script::Managers::GameState::CurrentBattleInfo = nullptr;
        auto& spawner = GameObject::Create("MapLocalSpawner").AddComponent<MapLocalSpawner>();
        for (float x : {1.f, 5.f, 9.f, 13.f}) {
            engine::Transform& point = GameObject::Create("Point").GetTransform();
            point.SetPosition({x, 0.f, 3.f});
            spawner.spawnPoint.push_back(&point);
        }
    }

    // The shared sequence's next draw after `frames` frames of an animal started on `seed`.
    int SharedDrawAfterAnimalFrames(std::uint32_t seed, int frames) {
        engine::Random::InitState(seed);
        GameObject& animal = Script::Content::PlaceRunningAnimal(
            GameObject::Create("MapObjects").GetTransform(), {0.f, 0.f, 0.f});
        runtime.StepFrames(frames);
        engine::Objects::Destroy(animal);
        runtime.StepFrames(1);
        return engine::Random::Range(0, 1 << 30);
    }

    engine::testing::SteppedRuntime runtime;
};

TEST_F(RunningObjectTest, ItsPicksLeaveTheGamesSharedSequenceAlone) {
    engine::Random::InitState(17);
    const int untouched = engine::Random::Range(0, 1 << 30);
    EXPECT_EQ(SharedDrawAfterAnimalFrames(17, 30), untouched);
}

}  // namespace
