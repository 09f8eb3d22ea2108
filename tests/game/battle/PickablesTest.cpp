/*
 * Checks the pick-ups, the registry that finds them and the spawners that place them. A pick-up
 * enters the registry a frame after it is enabled and leaves as soon as it is disabled; the
 * queries search the registry by kind and distance. A spawner takes pick-ups from its kind's pool
 * and puts them under its points, going through the points before it reuses one. Templates, pools
 * and registry are set up first, since tests reach them through static instances.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/flow/ActivePickableManagers.h"
#include "game/battle/flow/PickableAmmoPool.h"
#include "game/battle/flow/PickableFirstAidPool.h"
#include "game/battle/flow/PickableObject.h"
#include "game/battle/flow/SpawnPickableObjectsManager.h"
#include "game/content/Combat.h"

namespace {

using engine::GameObject;
using Script::Enums::PickableObjects;
using Script::Managers::ActivePickableManagers;
using Script::Managers::PickableObject;
using Script::Managers::SpawnPickableObjectsManager;

class PickablesTest : public ::testing::Test {
  protected:
    PickablesTest() {
        Script::Content::RegisterCombatTemplates();
        Script::Content::BuildBattlePools();
        // Read last, because the registry exists only once the calls above have run.
        registry = ActivePickableManagers::instance.Get();
    }
    ~PickablesTest() override { engine::Resources::Clear(); }

    // The pick-up is not registered when this returns; a caller must step a frame before a query
    // can find it.
    PickableObject& Place(PickableObjects type, engine::Vector3 position) {
        GameObject& object = GameObject::Create("Pickable");
        object.GetTransform().SetPosition(position);
        auto& pickable = object.AddComponent<PickableObject>();
        pickable.type = type;
        // Added components wake before the type is set; the kind is read only by the queries.
        return pickable;
    }

    SpawnPickableObjectsManager& Spawner(PickableObjects type, int pointCount, int maxCount) {
        GameObject& object = GameObject::Create("Spawner");
        for (int i = 0; i < pointCount; ++i) {
            GameObject& point = GameObject::Create("Point", &object.GetTransform());
            point.GetTransform().SetPosition({10.f * static_cast<float>(i), 0.f, 40.f});
        }
        auto& spawner = object.AddComponent<SpawnPickableObjectsManager>();
        // The points are gathered from the children, so those must exist by now. The kind and the
        // count only have to be set before the next frame, as spawning waits for the runtime to
        // step.
        spawner.CollectChild();
        spawner.type = type;
        spawner.maxCount = maxCount;
        return spawner;
    }

    // The pick-ups of a kind that are active under the spawner's points.
    static std::set<engine::Transform*> UsedPoints(const SpawnPickableObjectsManager& spawner) {
        // The result holds points, not pick-ups: two active ones under the same point count once,
        // and hidden ones do not count. Its size equals the number spawned only if each has a
        // point to itself.
        std::set<engine::Transform*> used;
        for (engine::Transform* point : spawner.points) {
            for (int i = 0; i < point->ChildCount(); ++i) {
                if (point->GetChild(i)->GetGameObject().ActiveSelf()) {
                    used.insert(point);
                }
            }
        }
        return used;
    }

    engine::testing::SteppedRuntime runtime;
    ActivePickableManagers* registry = nullptr;
};

TEST_F(PickablesTest, APickUpSpinsAndIsRegisteredFromTheFrameAfterItWasEnabled) {
    PickableObject& pickable = Place(PickableObjects::Ammo, {});
    EXPECT_EQ(registry->GetAnyTransform(PickableObjects::Ammo), nullptr);
    runtime.StepFrames(1);
    EXPECT_EQ(registry->GetAnyTransform(PickableObjects::Ammo), &pickable.GetTransform());
    EXPECT_EQ(pickable.hashCode, pickable.GetGameObject().InstanceId());

    runtime.StepFrames(59);
    // 120 degrees a second; one second of frames from the enable.
    EXPECT_NEAR(pickable.GetTransform().EulerAngles().y, 120.f, 0.5f);

    pickable.GetGameObject().SetActive(false);
    // Leaving the registry takes no frame, unlike entering it.
    EXPECT_EQ(registry->GetAnyTransform(PickableObjects::Ammo), nullptr);
    const float stopped = pickable.GetTransform().EulerAngles().y;
    runtime.StepFrames(10);
    EXPECT_EQ(pickable.GetTransform().EulerAngles().y, stopped);
}

TEST_F(PickablesTest, TheInRangeQueryReachesTwentyFiveUnitsInclusiveHorizontally) {
    struct Case {
        float distance;
        bool inRange;
    };
    const Case cases[] = {{5.f, true}, {25.f, true}, {25.01f, false}, {26.f, false}};
    for (const Case& c : cases) {
        // The pick-up hangs 30 above the query point. At distance 5 it is really about 30.4 away,
        // yet it must be in range, which shows that height is ignored.
        PickableObject& aid = Place(PickableObjects::FirstAid, {0.f, 30.f, c.distance});
        runtime.StepFrames(1);
        // The query without a range finds it in all four rows, including those beyond 25.
        EXPECT_EQ(registry->GetCloserTransform({0.f, 0.f, 0.f}, PickableObjects::FirstAid),
                  &aid.GetTransform())
            << c.distance;
        EXPECT_EQ(registry->GetCloserTransformInRange({0.f, 0.f, 0.f}, PickableObjects::FirstAid) != nullptr,
                  c.inRange)
            << c.distance;
        EXPECT_EQ(registry->GetCloserTransformInRange({0.f, 0.f, 0.f}, PickableObjects::Grenade), nullptr);
        // Disabled so that the next row sees its own pick-up only; otherwise the one at 5 would
        // stay the nearest.
        aid.GetGameObject().SetActive(false);
    }
}

TEST_F(PickablesTest, TheNearestOfTheKindIsFound) {
    Place(PickableObjects::Ammo, {0.f, 0.f, 3.f});
    PickableObject& near = Place(PickableObjects::Ammo, {2.f, 0.f, 0.f});
    // The grenade is the nearest of all at 1, but the query for ammunition must pass over it and
    // choose 2 rather than 3.
    Place(PickableObjects::Grenade, {0.f, 0.f, 1.f});
    runtime.StepFrames(1);
    EXPECT_EQ(registry->GetCloserTransform({}, PickableObjects::Ammo), &near.GetTransform());
    // Count covers all kinds together: two ammunition pick-ups and one grenade.
    EXPECT_EQ(registry->Count(), 3u);
}

TEST_F(PickablesTest, ASpawnerWithFewerPointsThanItsCountUsesEachPointOnce) {
    // A fixed seed makes the random choice of points the same in each run.
    engine::Random::InitState(7);
    SpawnPickableObjectsManager& spawner = Spawner(PickableObjects::Ammo, 5, 8);
    runtime.StepFrames(2);
    // The wanted 8 is cut to the 5 points there are, so the first round never needs a point twice.
    EXPECT_EQ(spawner.maxCount, 5);
    EXPECT_EQ(UsedPoints(spawner).size(), 5u);
    EXPECT_TRUE(spawner.PointsNotUsed().empty());
    EXPECT_EQ(registry->Count(), 5u);
}

TEST_F(PickablesTest, OnlyAmmunitionIsReplacedAndPointsAreReusedAfterAllWereUsed) {
    // Two points and a count of 1 leave each spawner one unused point, which shows whether a
    // replacement took place.
    SpawnPickableObjectsManager& ammo = Spawner(PickableObjects::Ammo, 2, 1);
    SpawnPickableObjectsManager& aid = Spawner(PickableObjects::FirstAid, 2, 1);
    runtime.StepFrames(2);
    EXPECT_EQ(ammo.PointsNotUsed().size(), 1u);

    EXPECT_EQ(SpawnPickableObjectsManager::Instances.size(), 2u);
    for (const auto& spawner : SpawnPickableObjectsManager::Instances) {
        // The list holds handles that can be empty, so each is tested before use.
        if (spawner) {
            // Both spawners get the same call with the ammunition kind, and only the ammunition
            // spawner acts on it.
            spawner->SpawnOneMore(PickableObjects::Ammo);
        }
    }
    EXPECT_TRUE(ammo.PointsNotUsed().empty());
    EXPECT_EQ(aid.PointsNotUsed().size(), 1u) << "a first-aid spawner does not replace";

    // Every point was used: the next one refills the list and takes one of them again.
    ammo.SpawnOneMore(PickableObjects::Ammo);
    // The refill brings back both points and the new pick-up takes one, leaving 2 - 1 = 1.
    EXPECT_EQ(ammo.PointsNotUsed().size(), 1u);
    // One pick-up came at the start, one from the loop and one after the refill; none was handed
    // back, so the pool needed three.
    EXPECT_EQ(Script::Pools::PickableAmmoPool::instance->SpawnedInstances(), 3);
}

TEST_F(PickablesTest, ASpawnerSkipsAPickUpTheExhaustedPoolCannotGive) {
    // The limit is lowered before the spawner's first frame, so the pool can give only one of the
    // three pick-ups asked for.
    Script::Pools::PickableFirstAidPool::instance->SetMaxInstances(1);
    SpawnPickableObjectsManager& aid = Spawner(PickableObjects::FirstAid, 3, 3);
    runtime.StepFrames(2);
    EXPECT_EQ(UsedPoints(aid).size(), 1u);
    // A point is used up even when the pool gave nothing for it: one carries a pick-up, but none
    // of the three is left.
    EXPECT_TRUE(aid.PointsNotUsed().empty());
}

}  // namespace
