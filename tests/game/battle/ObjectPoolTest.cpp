/*
 * Checks how a pool lends out instances: its free children first, then new ones until the limit
 * stops it, with handed-back instances lent again. The fixture registers an empty template, builds
 * the pool object while it is inactive and switches it on once children and limit are in place.
 * The pool tests then take instances with Get or GetAndActive, return them with HideToPool, and
 * compare pointers and counts. The last test covers the selector that turns a pick-up kind into a
 * pool and a prefab name.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/flow/GrenadePool.h"
#include "game/battle/flow/PickableAmmoPool.h"
#include "game/battle/flow/PickableFirstAidPool.h"
#include "game/battle/flow/PickableFlagPool.h"
#include "game/battle/flow/PickableGrenadePool.h"
#include "game/battle/flow/PickablePoolSelector.h"

namespace {

using engine::GameObject;
using Script::Enums::PickableObjects;
using Script::Pools::GrenadePool;
using Script::Pools::PickablePoolSelector;
using Script::Pools::PoolBase;

constexpr const char* TestTemplate = "Tests/PooledThing";

class ObjectPoolTest : public ::testing::Test {
  protected:
    // The template's builder adds nothing, because the tests look only at an instance's identity,
    // parent, place and active state.
    ObjectPoolTest() {
        engine::Resources::RegisterTemplate(TestTemplate, [](GameObject&) {});
    }
    // Templates are registered through static calls, so they are cleared here rather than left for
    // the next test.
    ~ObjectPoolTest() override { engine::Resources::Clear(); }

    // A grenade pool placed with `children` free instances and the given limit.
    GrenadePool& MakePool(int children, int maxInstances) {
        GameObject& object = GameObject::Create("Pool");
        // The object stays inactive while it is put together, so that the pool wakes with its
        // children and its limit already there.
        object.SetActive(false);
        for (int i = 0; i < children; ++i) {
            // The first child is named after the template path, which the pool is expected to
            // report as its CacheName; the others become Child1, Child2 and so on. With children
            // at 0 nothing would carry that name, so callers pass at least 1.
            GameObject& child = GameObject::Create(i == 0 ? TestTemplate : "Child" + std::to_string(i),
                                                   &object.GetTransform());
            child.SetActive(false);
        }
        auto& pool = object.AddComponent<GrenadePool>();
        pool.maxInstances = maxInstances;
        object.SetActive(true);
        return pool;
    }

    // As a member it exists before the constructor's body registers the template and outlives the
    // destructor's body that clears it.
    engine::testing::SteppedRuntime runtime;
};

TEST_F(ObjectPoolTest, HandsOutItsChildrenOldestFirstThenCreatesUpToTheLimit) {
    GrenadePool& pool = MakePool(3, 50);
    ASSERT_EQ(GrenadePool::instance.Get(), &pool);
    EXPECT_EQ(pool.MaxInstances(), 50);
    // The placed children already count against the limit, which leaves room for 50 - 3 = 47 new
    // ones.
    EXPECT_EQ(pool.SpawnedInstances(), 3);
    EXPECT_EQ(pool.CacheName(), TestTemplate);

    const engine::Transform& own = pool.GetTransform();
    for (int i = 0; i < 3; ++i) {
        engine::Transform* got = pool.GetAndActive({1.f, 2.f, 3.f});
        ASSERT_NE(got, nullptr);
        // A lent instance stays under the pool, so child i keeps its index after the earlier ones
        // went out.
        EXPECT_EQ(got, own.GetChild(i)) << "child " << i;
        EXPECT_TRUE(got->GetGameObject().ActiveSelf());
        EXPECT_EQ(got->Position(), (engine::Vector3{1.f, 2.f, 3.f}));
    }
    std::set<engine::Transform*> created;
    for (int i = 0; i < 47; ++i) {
        engine::Transform* got = pool.Get();
        ASSERT_NE(got, nullptr) << "new instance " << i;
        EXPECT_EQ(got->Parent(), &own);
        created.insert(got);
    }
    // The set drops repeated pointers, so a size of 47 proves that no instance was given out
    // twice.
    EXPECT_EQ(created.size(), 47u);
    EXPECT_EQ(pool.SpawnedInstances(), 50);
    EXPECT_TRUE(pool.IsInstancesLimitReached());
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.GetAndActive({0.f, 0.f, 0.f}), nullptr);
}

TEST_F(ObjectPoolTest, AHandedBackInstanceComesOutAgainAtTheNewPlace) {
    GrenadePool& pool = MakePool(1, 1);
    engine::Transform* first = pool.GetAndActive({5.f, 0.f, 0.f});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.GetAndActive(), nullptr);  // the only instance is out and the limit forbids more

    pool.HideToPool(first->GetGameObject());
    EXPECT_FALSE(first->GetGameObject().ActiveSelf());
    engine::Transform* again = pool.GetAndActive({0.f, 0.f, 9.f});
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Position(), (engine::Vector3{0.f, 0.f, 9.f}));
    // Lending again adds nothing to the count: it tells how many instances exist, not how often
    // they were taken.
    EXPECT_EQ(pool.SpawnedInstances(), 1);
}

TEST_F(ObjectPoolTest, WithTheLimitAtTheChildCountNothingIsEverCreated) {
    GrenadePool& pool = MakePool(2, 2);
    EXPECT_NE(pool.Get(), nullptr);
    EXPECT_NE(pool.Get(), nullptr);
    EXPECT_EQ(pool.Get(), nullptr);
    // The null came without a third object being made and left under the pool.
    EXPECT_EQ(pool.GetTransform().ChildCount(), 2);
}

TEST_F(ObjectPoolTest, HandingBackAFreeInstanceTwiceNeverLendsItToTwoCallers) {
    GrenadePool& pool = MakePool(1, 1);
    engine::Transform* out = pool.GetAndActive();
    ASSERT_NE(out, nullptr);
    pool.HideToPool(out->GetGameObject());
    // The second return must change nothing. A second entry in the free list would let the next
    // two calls both receive this object.
    pool.HideToPool(out->GetGameObject());
    EXPECT_EQ(pool.FreeCount(), 1u);

    EXPECT_EQ(pool.GetAndActive(), out);
    EXPECT_EQ(pool.GetAndActive(), nullptr) << "the same instance was handed out twice";
}

TEST_F(ObjectPoolTest, ThePickUpKindsMapToTheirPoolsAndNetworkTemplates) {
    struct Case {
        PickableObjects kind;
        const char* prefab;
    };
    const Case cases[] = {{PickableObjects::Grenade, "PickableGrenade"},
                          {PickableObjects::Ammo, "PickableAmmo"},
                          {PickableObjects::FirstAid, "PickableFirstAid"},
                          {PickableObjects::Flag, "PickableFlag"}};
    for (const Case& c : cases) {
        EXPECT_EQ(PickablePoolSelector::GetPrefabName(c.kind), c.prefab);
        EXPECT_EQ(PickablePoolSelector::GetPool(c.kind), nullptr) << "no pool placed yet";
    }

    GameObject& ammo = GameObject::Create("Ammo");
    // Same order as in MakePool: the child and the component come first, then the object is
    // switched on and the pool can be found.
    ammo.SetActive(false);
    GameObject::Create(TestTemplate, &ammo.GetTransform());
    auto& ammoPool = ammo.AddComponent<Script::Pools::PickableAmmoPool>();
    ammo.SetActive(true);
    EXPECT_EQ(PickablePoolSelector::GetPool(PickableObjects::Ammo), &ammoPool);

    // Logs are captured from here on. The value 7 matches no kind in the table, so the two calls
    // give null and an empty name, and together they log two messages containing "obj".
    engine::testing::LogCapture logs;
    EXPECT_EQ(PickablePoolSelector::GetPool(static_cast<PickableObjects>(7)), nullptr);
    EXPECT_EQ(PickablePoolSelector::GetPrefabName(static_cast<PickableObjects>(7)), "");
    EXPECT_EQ(logs.CountContaining("obj"), 2);
}

}  // namespace
