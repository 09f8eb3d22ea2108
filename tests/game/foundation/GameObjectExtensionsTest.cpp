/*
 * Exercises null checks and component lookup on engine objects, where a handle can be set and
 * still count as null because its target was destroyed. The fixture's runtime supplies the frame
 * step that completes a destruction. The same helpers are also tried with raw and shared pointers,
 * so both engine and plain types are covered.
 */
#include "game/foundation/GameObjectExtensions.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::GameObject;
using engine::Ref;
using Script::Utils::GameObjectExtensions;

class Brain : public engine::Component {};
class Legs : public engine::Component {};

class GameObjectExtensionsTest : public ::testing::Test {
  protected:
    engine::testing::SteppedRuntime _runtime;
};

TEST_F(GameObjectExtensionsTest, DestroyedObjectIsNullThoughTheHandleIsSet) {
    GameObject& character = GameObject::Create("Character");
    Brain& brain = character.AddComponent<Brain>();
    const Ref<GameObject> characterRef(character);
    const Ref<Brain> brainRef(brain);
    EXPECT_FALSE(GameObjectExtensions::IsAnyNull(characterRef));
    EXPECT_FALSE(GameObjectExtensions::IsAnyNull(brainRef));
    // The raw pointer is checked only while the component lives; after the frame step the test
    // relies on the Ref handles alone.
    EXPECT_FALSE(GameObjectExtensions::IsAnyNull(&brain));

    engine::Objects::Destroy(character);
    // Destruction completes at the end of the frame.
    EXPECT_FALSE(GameObjectExtensions::IsAnyNull(characterRef));
    _runtime.StepFrames(1);

    EXPECT_TRUE(GameObjectExtensions::IsAnyNull(characterRef));
    // Only the object was destroyed explicitly; its component goes with it, so a handle to the
    // component turns null too.
    EXPECT_TRUE(GameObjectExtensions::IsAnyNull(brainRef));
}

TEST_F(GameObjectExtensionsTest, NullReferencesAreNull) {
    EXPECT_TRUE(GameObjectExtensions::IsAnyNull(Ref<Brain>()));
    EXPECT_TRUE(GameObjectExtensions::IsAnyNull(static_cast<const Brain*>(nullptr)));
    EXPECT_TRUE(GameObjectExtensions::IsAnyNull(std::shared_ptr<int>()));

    const int plain = 3;
    EXPECT_FALSE(GameObjectExtensions::IsAnyNull(&plain));
    EXPECT_FALSE(GameObjectExtensions::IsAnyNull(std::make_shared<int>(4)));
}

TEST_F(GameObjectExtensionsTest, TryGetComponentFindsOnlyTheObjectsOwn) {
    GameObject& character = GameObject::Create("Character");
    Brain& brain = character.AddComponent<Brain>();
    // Legs sits on the child only, so a lookup on the parent that searched its children would
    // wrongly succeed below.
    Legs& childLegs = GameObject::Create("Child", &character.GetTransform()).AddComponent<Legs>();

    Brain* foundBrain = nullptr;
    EXPECT_TRUE(GameObjectExtensions::TryGetComponent(character, foundBrain));
    EXPECT_EQ(foundBrain, &brain);

    Legs* foundLegs = &childLegs;  // a miss overwrites it with null
    EXPECT_FALSE(GameObjectExtensions::TryGetComponent(character, foundLegs));
    EXPECT_EQ(foundLegs, nullptr);

    // The Ref form must agree with the pointer form on both a hit and a miss.
    Ref<Brain> brainRef;
    EXPECT_TRUE(GameObjectExtensions::TryGetComponent(character, brainRef));
    EXPECT_EQ(brainRef.Get(), &brain);
    Ref<Legs> legsRef;
    EXPECT_FALSE(GameObjectExtensions::TryGetComponent(character, legsRef));
    EXPECT_FALSE(legsRef);
}

}  // namespace
