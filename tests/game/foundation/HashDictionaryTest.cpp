/*
 * Checks a component that stores values under integer keys: adding, replacing, removing, listing,
 * and the clearing done when it wakes. Waking depends on the object being active, so the tests
 * control it through SetActive.
 */
#include "game/foundation/HashDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::GameObject;
using Script::Utils::HashDictionary;

class NameRegistry : public HashDictionary<std::string> {};

// A subclass that extends the wake-time clearing keeps the base behaviour by calling it.
class CountingRegistry : public HashDictionary<int> {
  public:
    // Without the base call the override would replace the clearing, and entries added before
    // waking would survive.
    void Awake() override {
        HashDictionary<int>::Awake();
        ++wakes;
    }
    int wakes = 0;
};

class HashDictionaryTest : public ::testing::Test {
  protected:
    engine::testing::SteppedRuntime _runtime;
};

TEST_F(HashDictionaryTest, AddReplacesRemoveForgetsAndObjectsIsACopy) {
    auto& registry = GameObject::Create("Registry").AddComponent<NameRegistry>();
    registry.Add(30, "thirty");
    registry.Add(-5, "minus five");
    registry.Add(10, "ten");
    registry.Add(30, "thirty again");

    std::vector<std::string> objects = registry.Objects();
    // Values come in ascending key order (-5, 10, 30), not in the order added, and the second Add
    // for 30 replaced the first.
    EXPECT_EQ(objects, (std::vector<std::string>{"minus five", "ten", "thirty again"}));

    objects.clear();
    registry.Remove(10);
    registry.Remove(12345);  // absent: nothing happens
    EXPECT_EQ(registry.Objects(), (std::vector<std::string>{"minus five", "thirty again"}));
}

TEST_F(HashDictionaryTest, WakingClearsWhatWasAddedBefore) {
    GameObject& object = GameObject::Create("Registry");
    // Deactivating before AddComponent holds Awake back, so entries can be added ahead of it.
    object.SetActive(false);
    auto& registry = object.AddComponent<CountingRegistry>();
    registry.Add(1, 100);
    registry.Add(2, 200);
    ASSERT_EQ(registry.Objects().size(), 2u);
    EXPECT_EQ(registry.wakes, 0);

    object.SetActive(true);

    EXPECT_EQ(registry.wakes, 1);
    EXPECT_TRUE(registry.Objects().empty());
    registry.Add(3, 300);
    object.SetActive(false);
    // A second wake would clear the 300 added above and fail the next check.
    object.SetActive(true);  // waking happens once
    EXPECT_EQ(registry.Objects(), std::vector<int>{300});
}

}  // namespace
