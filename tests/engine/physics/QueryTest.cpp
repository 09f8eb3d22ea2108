/*
 * Checks the ray, sphere-cast and overlap queries of Physics against small scenes built from
 * GameObjects. Queries are static calls that work on the world of the current runtime, so a
 * runtime has to exist before the first object is made. Many tests change a transform or collider
 * and query again without stepping a frame, because a query must answer for the scene as it stands
 * at that moment. Others cover filtering by layer, trigger and ignored object, the order of
 * results, and the separation between nested runtimes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace engine {
namespace {

using physics_test::MakeBox;
using physics_test::MakeGround;
using physics_test::MakeSoldier;
using physics_test::OneStepPerFrame;

// GoogleTest builds a new fixture for each test, so each one starts with its own runtime. The
// member is constructed before the test body runs, which lets the body create objects straight
// away.
class QueryTest : public ::testing::Test {
  protected:
    testing::SteppedRuntime runtime{OneStepPerFrame()};
};

TEST_F(QueryTest, ARayFromInsideTheCastersCapsuleHitsTheTargetNotTheCaster) {
    MakeGround();
    auto caster = MakeSoldier("Caster", {0.f, 0.f, 0.f});
    auto target = MakeSoldier("Target", {0.f, 0.f, 6.f});
    // The caster's rifle sticks out of his capsule, right where his line of sight starts.
    GameObject& rifle = GameObject::Create("Rifle", &caster.object->GetTransform());
    // At 0.5 forward and 0.8 long, the rifle spans z = 0.1 to 0.9 while the capsule ends at 0.35.
    // The ray from the eye therefore meets it from outside, unlike the capsule.
    rifle.GetTransform().SetLocalPosition({0.f, 1.2f, 0.5f});
    rifle.AddComponent<BoxCollider>().SetSize({0.1f, 0.1f, 0.8f});

    const Vector3 eye{0.f, 1.2f, 0.f};  // inside the caster's capsule
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(eye, Vector3::Forward(), 50.f, hit, Physics::DefaultRaycastLayers, caster.object));
    // Passing the caster as the ignored object has to leave out its child too; otherwise the rifle
    // would be returned here.
    EXPECT_EQ(hit.collider, target.capsule);
    EXPECT_EQ(hit.GetGameObject(), target.object);
    EXPECT_EQ(hit.Body(), target.body);
    // The target stands at 6 and its capsule has radius 0.35, so the front is met at 5.65.
    EXPECT_NEAR(hit.distance, 6.f - 0.35f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 6.f - 0.35f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);

    // Without the ignore the rifle (a child of the caster) is in the way; the capsule the ray starts in
    // is never hit.
    ASSERT_TRUE(Physics::Raycast(eye, Vector3::Forward(), 50.f, hit));
    // The hit is on the child's own object, although the rifle hangs under a body.
    EXPECT_EQ(hit.GetGameObject(), &rifle);
    // Nothing else stands behind or above the caster, so a hit here could only be the far side of
    // its own capsule, met from within.
    EXPECT_FALSE(Physics::Raycast(eye, Vector3::Back(), 50.f, hit)) << "hit the capsule it starts in";
    EXPECT_FALSE(Physics::Raycast(eye, Vector3::Up(), 50.f, hit)) << "hit the capsule it starts in";
}

TEST_F(QueryTest, TriggersLetRaysThroughUnlessAsked) {
    MakeBox("Wall", {0.f, 1.f, 10.f}, {4.f, 2.f, 1.f});
    // The trigger's front face is at z = 4.5 and the wall's at 9.5, so whichever object is
    // returned tells whether triggers counted.
    GameObject& pickup = MakeBox("Pickup", {0.f, 1.f, 5.f}, {1.f, 1.f, 1.f}, true);
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f, hit));
    EXPECT_EQ(hit.GetGameObject()->Name(), "Wall");
    // An explicit Collide applies to this one query, whatever the global setting is.
    ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f, hit, Physics::AllLayers, nullptr,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.GetGameObject(), &pickup);

    // Changes what a query does when it names no trigger interaction. The call after next passes
    // Ignore and must still see through the pickup, so the argument wins over the setting.
    Physics::SetQueriesHitTriggers(true);
    ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f, hit));
    EXPECT_EQ(hit.GetGameObject(), &pickup);
    ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f, hit, Physics::AllLayers, nullptr,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.GetGameObject()->Name(), "Wall");
}

TEST_F(QueryTest, LayerMasksChooseWhatARaySees) {
    LayerMask::SetLayerName(8, "Shootable");
    // The three objects stand in line with their front faces at z = 2.95 for the screen, 4.5 for
    // the wall and 7.65 for the target. Each mask below therefore picks out a different first hit,
    // and the last ray, only 4 long, ends before the wall.
    GameObject& wall = MakeBox("Wall", {0.f, 1.f, 5.f}, {4.f, 2.f, 1.f});
    GameObject& screen = MakeBox("Screen", {0.f, 1.f, 3.f}, {4.f, 2.f, 0.1f});
    screen.SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
    auto target = MakeSoldier("Target", {0.f, 0.f, 8.f});
    target.object->SetLayer(LayerMask::NameToLayer("Shootable"));
    RaycastHit hit;

    // The default mask skips "Ignore Raycast".
    ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f, hit));
    EXPECT_EQ(hit.GetGameObject(), &wall);
    // AllLayers includes the layer that the default mask leaves out, so the nearest object is
    // found.
    ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f, hit, Physics::AllLayers));
    EXPECT_EQ(hit.GetGameObject(), &screen);
    ASSERT_TRUE(
        Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f, hit, LayerMask::GetMask("Shootable")));
    // The screen and the wall are both nearer, but colliders outside the mask must not block the
    // ray.
    EXPECT_EQ(hit.GetGameObject(), target.object);
    EXPECT_FALSE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f, LayerMask::GetMask("Water")));
    // Too short to reach.
    EXPECT_FALSE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 4.f, LayerMask::GetMask("Default")));
}

TEST_F(QueryTest, LayerNamesAndMasks) {
    LayerMask::SetLayerName(8, "Shootable");
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Shootable"), 8);
    // An unknown name gives -1, which must not be used as a shift count when building a mask by
    // hand.
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(8), "Shootable");
    // Layers are bits of an int mask, so 40 is out of range and has to give an empty name instead
    // of failing.
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // The unknown name adds no bit: 1 | 256 = 257.
    EXPECT_EQ(LayerMask::GetMask("Default", "Shootable", "Nope"), (1 << 0) | (1 << 8));
    // Naming a built-in layer is ignored without an error; layer 0 is still found as Default.
    LayerMask::SetLayerName(0, "Renamed");
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0) << "a built-in layer was renamed";
}

TEST_F(QueryTest, DisabledCollidersAreNotHitAndEnabledOnesAreHitWhereTheyAreNow) {
    GameObject& near = MakeBox("Near", {0.f, 1.f, 3.f}, {4.f, 2.f, 1.f});
    GameObject& middle = MakeBox("Middle", {0.f, 1.f, 5.f}, {4.f, 2.f, 1.f});
    GameObject& far = MakeBox("Far", {0.f, 1.f, 7.f}, {4.f, 2.f, 1.f});
    // The two boxes are taken out in different ways, one by its collider and one by its object.
    // Both must let the ray through to the third.
    near.GetComponent<BoxCollider>()->SetEnabled(false);
    middle.SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f, hit));
    EXPECT_EQ(hit.GetGameObject(), &far);

    // No frame in between: the collider is found where its transform now is.
    middle.SetActive(true);
    // With its centre at z = 1 and a depth of 1, the box now starts at 0.5, which is the distance
    // expected below.
    middle.GetTransform().SetPosition({0.f, 1.f, 1.f});
    ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f, hit));
    EXPECT_EQ(hit.GetGameObject(), &middle);
    EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);

    // Scale and rotation of the object shape the collider: a 1-wide box scaled 4 along x and turned 90
    // degrees about y is 4 deep along z.
    middle.GetTransform().SetPosition({0.f, 1.f, 10.f});
    // Three changes are made to one collider with no query between them, and the next ray has to
    // see all of them together.
    far.GetTransform().SetLocalScale({4.f, 1.f, 1.f});
    far.GetComponent<BoxCollider>()->SetSize({1.f, 2.f, 1.f});
    far.GetTransform().SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));
    ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f, hit));
    EXPECT_EQ(hit.GetGameObject(), &far);
    // The centre is at 7 and half the turned depth is 2, so the front is at 5. The middle box was
    // moved back to 10 first, or it would be hit instead.
    EXPECT_NEAR(hit.distance, 7.f - 2.f, 1e-2f);
}

// A one-metre box under a parent under a grandparent, and another parent to move it to; every way of
// moving it between two steps must be seen by the very next query, at the new place and not the old.
struct MovedBetweenSteps {
    // These are plain pointers to objects the runtime owns; they serve only for the length of one
    // test.
    GameObject* grand;
    GameObject* parent;
    GameObject* other;
    GameObject* target;
};

// One way of moving the box. The function may change any object in the scene, and the test works
// out the expected place from the target's transform afterwards, so a case needs no expected
// position of its own.
struct MoveCase {
    const char* name;
    std::function<void(MovedBetweenSteps&)> move;
    // Where the box's centre is afterwards, when not at its transform (a shape change).
    Vector3 offset = Vector3::Zero();
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name in its messages.
// It has to stay in the same namespace as MoveCase.
void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.name;
}

// Repeats the setup of QueryTest because a parameterised test needs a fixture derived from
// TestWithParam.
class QueryAfterMoveTest : public ::testing::TestWithParam<MoveCase> {
  protected:
    testing::SteppedRuntime runtime{OneStepPerFrame()};
};

// Whether a ray straight down onto (x, z) hits the target box.
bool RayDownHits(const GameObject& target, Vector3 at) {
    RaycastHit hit;
    // The ray runs from y = 10 to y = -10 and takes only x and z from the point. It answers false
    // when another collider lies above the target as well as when nothing is hit.
    return Physics::Raycast({at.x, 10.f, at.z}, Vector3::Down(), 20.f, hit) && hit.GetGameObject() == &target;
}

TEST_P(QueryAfterMoveTest, TheNextQueryFindsTheColliderWhereItsTransformNowIs) {
    MovedBetweenSteps scene;
    scene.grand = &GameObject::Create("Grand");
    scene.parent = &GameObject::Create("Parent", &scene.grand->GetTransform());
    // With the box 1 further along x, its world position is (0, 0.5, 5). The case notes below
    // start from there.
    scene.parent->GetTransform().SetLocalPosition({-1.f, 0.5f, 5.f});
    scene.other = &GameObject::Create("Other");
    scene.other->GetTransform().SetPosition({10.f, 0.5f, 5.f});
    scene.target = &GameObject::Create("Target", &scene.parent->GetTransform());
    scene.target->GetTransform().SetLocalPosition({1.f, 0.f, 0.f});
    auto& box = scene.target->AddComponent<BoxCollider>();
    // Lets the physics world take in the collider at its first place, so that the move is a change
    // to something already known.
    runtime.StepFrames(2);
    const Vector3 before = scene.target->GetTransform().Position();
    // Without this, the later check that the old place is empty could pass for a box that was
    // never found.
    ASSERT_TRUE(RayDownHits(*scene.target, before));

    GetParam().move(scene);

    // The transform alone is not enough when a case shifts the collider's centre, so the offset is
    // added.
    const Vector3 after = scene.target->GetTransform().Position() + GetParam().offset;
    // Height is left out because the rays come straight down. The distance must be large enough
    // for the ray at the old place to miss the box at the new one.
    ASSERT_GT((Vector3{after.x, 0.f, after.z} - Vector3{before.x, 0.f, before.z}).Magnitude(), 1.5f)
        << "the case does not move the box far enough to tell";
    EXPECT_TRUE(RayDownHits(*scene.target, after)) << "not found at its new place";
    // Finding the new place is not proof enough: a stale entry left at the old place would show
    // only here.
    EXPECT_FALSE(RayDownHits(*scene.target, before)) << "still found at its old place";
    // Bounds are read from the collider, not through a query, and have to follow the move as well.
    const Bounds bounds = box.GetBounds();
    EXPECT_NEAR(bounds.Center().x, after.x, 1e-3f);
    EXPECT_NEAR(bounds.Center().z, after.z, 1e-3f);

    // And the step after it agrees.
    runtime.StepFrames(1);
    // The step must neither undo the move nor apply it a second time.
    EXPECT_TRUE(RayDownHits(*scene.target, after));
    EXPECT_FALSE(RayDownHits(*scene.target, before));
}

// Each case changes a different link in the chain that places the box: its own transform, an
// ancestor's, the parent link or the shape. The case names become part of the test names, so they
// have to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryWayOfMoving, QueryAfterMoveTest,
    ::testing::Values(MoveCase{"OwnPosition",
                               [](MovedBetweenSteps& s) {
                                   // Moves the box 3 along x, from (0, 0.5, 5) to (3, 0.5, 5).
                                   s.target->GetTransform().SetPosition({3.f, 0.5f, 5.f});
                               },
                               {}},
                      MoveCase{"ParentPosition",
                               [](MovedBetweenSteps& s) {
                                   // The child keeps its local (1, 0, 0), so it lands at (4, 0.5,
                                   // 8).
                                   s.parent->GetTransform().SetPosition({3.f, 0.5f, 8.f});
                               },
                               {}},
                      MoveCase{"GrandparentRotation",
                               [](MovedBetweenSteps& s) {
                                   // The change is two levels up. The grandparent sits at the
                                   // origin, so the box swings from 5 along z to 5 along x, about
                                   // 7.07 away.
                                   s.grand->GetTransform().SetLocalRotation(
                                       Quaternion::Euler(0.f, 90.f, 0.f));
                               },
                               {}},
                      MoveCase{"ParentTurnedAboutItself",
                               [](MovedBetweenSteps& s) {
                                   // The parent's position does not change, only its rotation: the
                                   // box goes from 1 on one side of it to 1 on the other, from x =
                                   // 0 to x = -2.
                                   s.parent->GetTransform().Rotate({0.f, 180.f, 0.f});
                               },
                               {}},
                      MoveCase{"ParentScale",
                               [](MovedBetweenSteps& s) {
                                   // Scaling moves the box and stretches it. Its centre goes from
                                   // x = 0 to -1 + 3 = 2 and it becomes 3 wide, covering 0.5 to
                                   // 3.5, so the old place at 0 is still clear.
                                   s.parent->GetTransform().SetLocalScale({3.f, 1.f, 1.f});
                               },
                               {}},
                      MoveCase{"ReparentedWithoutKeepingItsPlace",
                               [](MovedBetweenSteps& s) {
                                   // With false the local position is kept, so the box jumps to
                                   // (11, 0.5, 5) beside its new parent.
                                   s.target->GetTransform().SetParent(&s.other->GetTransform(), false);
                               },
                               {}},
                      MoveCase{"ReparentedThenTheNewParentMoves",
                               [](MovedBetweenSteps& s) {
                                   // With true the world position is kept, so this call alone
                                   // moves nothing and the local position becomes (-10, 0, 0).
                                   s.target->GetTransform().SetParent(&s.other->GetTransform(), true);
                                   // The new parent moves 4 along z and must carry the box to (0,
                                   // 0.5, 9), which shows that the new link is being followed.
                                   s.other->GetTransform().SetPosition({10.f, 0.5f, 9.f});
                               },
                               {}},
                      MoveCase{"ShapeCentre",
                               [](MovedBetweenSteps& s) {
                                   // No transform changes here, only the shape, hence the offset
                                   // given for this case.
                                   s.target->GetComponent<BoxCollider>()->SetCenter({3.f, 0.f, 0.f});
                               },
                               {3.f, 0.f, 0.f}}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(QueryTest, AReparentedColliderNoLongerFollowsItsOldParent) {
    GameObject& oldParent = GameObject::Create("OldParent");
    GameObject& newParent = GameObject::Create("NewParent");
    newParent.GetTransform().SetPosition({0.f, 0.f, 20.f});
    GameObject& target = MakeBox("Target", {0.f, 0.5f, 5.f}, {1.f, 1.f, 1.f});
    // SetParent without a second argument keeps the world position, which is why the box is still
    // looked for at z = 5 under either parent.
    target.GetTransform().SetParent(&oldParent.GetTransform());
    // The step between the two calls lets the world see the box under its old parent before the
    // link is changed.
    runtime.StepFrames(1);
    target.GetTransform().SetParent(&newParent.GetTransform());
    runtime.StepFrames(1);

    // The old parent moving tells no one now, and the box stays where it is.
    oldParent.GetTransform().SetPosition({30.f, 0.f, 0.f});
    EXPECT_TRUE(RayDownHits(target, {0.f, 0.f, 5.f}));
    // The parent moves by 4 along x only, so the box goes from (0, 0.5, 5) to (4, 0.5, 5).
    newParent.GetTransform().SetPosition({4.f, 0.f, 20.f});
    EXPECT_TRUE(RayDownHits(target, {4.f, 0.f, 5.f}));
    EXPECT_FALSE(RayDownHits(target, {0.f, 0.f, 5.f}));
}

// In LateUpdate, after the frame's fixed step: moves its object and destroys it.
class MoveThenDestroy : public Component {
  public:
    void LateUpdate() override {
        // The position is written after the frame's last fixed step, so no step has handled this
        // move when the object goes away.
        GetTransform().SetPosition({-6.f, 0.5f, 1.f});
        Objects::Destroy(GetGameObject());
    }
};

TEST_F(QueryTest, CollidersAddedRemovedAndMovedWithinOneFrameAreSeenAsTheyAreNow) {
    runtime.StepFrames(1);
    // Made and placed between two steps.
    GameObject& made = GameObject::Create("Made");
    // The collider is added while the object is still at the origin and placed afterwards, so the
    // query has to use the later position.
    auto& collider = made.AddComponent<BoxCollider>();
    made.GetTransform().SetPosition({2.f, 0.5f, 2.f});
    EXPECT_TRUE(RayDownHits(made, {2.f, 0.f, 2.f}));

    // Moved while disabled: found at the new place once enabled again, never while disabled.
    collider.SetEnabled(false);
    made.GetTransform().SetPosition({6.f, 0.5f, 2.f});
    EXPECT_FALSE(RayDownHits(made, {6.f, 0.f, 2.f}));
    // Both places are tried: the disabled box must not be left behind at its old one either.
    EXPECT_FALSE(RayDownHits(made, {2.f, 0.f, 2.f}));
    collider.SetEnabled(true);
    EXPECT_TRUE(RayDownHits(made, {6.f, 0.f, 2.f}));

    // Moved late in a frame (after its fixed step) and destroyed at its end, a child with it: the next
    // queries and steps neither see them nor trip over them.
    GameObject& doomed = MakeBox("Doomed", {-3.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
    GameObject& child = MakeBox("DoomedChild", {-3.f, 0.5f, 3.f}, {1.f, 1.f, 1.f});
    // The child keeps its place 3 further along z, so moving the parent to (-6, 0.5, 1) carries it
    // to (-6, 0.5, 4). The rays below look there.
    child.GetTransform().SetParent(&doomed.GetTransform());
    doomed.AddComponent<MoveThenDestroy>();
    // The plain references to both objects must not be used after the next step. The handle can
    // still be asked, and gives null once its object is destroyed.
    const Ref<GameObject> handle(doomed);
    runtime.StepFrames(1);
    ASSERT_EQ(handle.Get(), nullptr) << "not destroyed";
    RaycastHit hit;
    // This scene has no ground, so any hit would come from a destroyed box. The three rays try the
    // parent's last place, the child's last place and the parent's first one.
    EXPECT_FALSE(Physics::Raycast({-6.f, 10.f, 1.f}, Vector3::Down(), 20.f, hit));
    EXPECT_FALSE(Physics::Raycast({-6.f, 10.f, 4.f}, Vector3::Down(), 20.f, hit));
    EXPECT_FALSE(Physics::Raycast({-3.f, 10.f, 0.f}, Vector3::Down(), 20.f, hit));
    runtime.StepFrames(1);
    // The box that was not destroyed must still be found after the others were removed and a step
    // was run.
    EXPECT_TRUE(RayDownHits(made, {6.f, 0.f, 2.f}));
}

TEST_F(QueryTest, AColliderOnAUiRectangleFollowsItsAnchors) {
    // A rectangle's place comes from its anchored position, which tells no watcher; such colliders are
    // placed at every query.
    GameObject& panel = GameObject::CreateUi("Panel");
    panel.AddComponent<BoxCollider>().SetSize({1.f, 1.f, 1.f});
    runtime.StepFrames(1);
    // The starting place depends on the rectangle's layout, so it is read here and only the
    // difference is checked.
    const Vector3 before = panel.GetTransform().Position();
    panel.GetRectTransform()->SetAnchoredPosition({5.f, 0.f});
    const Vector3 after = panel.GetTransform().Position();
    // Makes sure that the anchor change moved the transform by 5 in world units; otherwise the two
    // rays below would prove nothing.
    ASSERT_NEAR(after.x - before.x, 5.f, 1e-3f);
    RaycastHit hit;
    // Casts along z because the anchored position moves the panel in x and y. No frame is stepped
    // after the change.
    ASSERT_TRUE(Physics::Raycast({after.x, after.y, -10.f}, Vector3::Forward(), 20.f, hit));
    EXPECT_EQ(hit.GetGameObject(), &panel);
    EXPECT_FALSE(Physics::Raycast({before.x, before.y, -10.f}, Vector3::Forward(), 20.f, hit));
}

TEST_F(QueryTest, RaycastAllAnswersEachColliderOnceNearestFirst) {
    MakeGround();
    MakeBox("Far", {0.f, 1.f, 7.f}, {4.f, 2.f, 1.f});
    MakeBox("Near", {0.f, 1.f, 3.f}, {4.f, 2.f, 1.f});
    // Down through two boxes into the ground mesh, which a slanted ray crosses in one triangle only but
    // which must appear once even where triangles meet.
    auto hits = Physics::RaycastAll({0.f, 1.f, -1.f}, Vector3::Forward(), 50.f);
    // The ray runs level at y = 1 over the ground at y = 0, so only the two boxes count. They were
    // created far one first, so the order must come from distance.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].GetGameObject()->Name(), "Near");
    EXPECT_EQ(hits[1].GetGameObject()->Name(), "Far");

    // The ground has 10 cells over 100 m, so vertices lie 10 apart and one is at the origin. Six
    // triangles meet there, yet the collider may appear only once.
    hits = Physics::RaycastAll({0.f, 5.f, 0.f}, Vector3::Down(), 50.f);  // a vertex of the ground grid
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].GetGameObject()->Name(), "Ground");
    EXPECT_NEAR(hits[0].distance, 5.f, 1e-3f);
}

TEST_F(QueryTest, OverlapSphereFindsWhatItTouches) {
    // The ground is lowered to -5 to keep it out of reach of the small spheres; only the sphere of
    // radius 6 gets to it.
    MakeGround(50.f, -5.f);
    MakeBox("Crate", {2.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
    MakeBox("Zone", {-2.f, 0.5f, 0.f}, {1.f, 1.f, 1.f}, true);
    MakeSoldier("Soldier", {0.f, 0.f, 4.f});

    // Keeps the order of the result, so the comparisons below check the order as well as the
    // contents. The expected lists follow the order in which the objects were made.
    auto names = [](const std::vector<Collider*>& colliders) {
        std::vector<std::string> result;
        for (Collider* c : colliders) {
            result.push_back(c->GetGameObject().Name());
        }
        return result;
    };
    // The crate's near face is at x = 1.5. A radius of 1.6 reaches it, and 1.4 further down does
    // not. The trigger zone is equally near but is left out by default.
    EXPECT_EQ(names(Physics::OverlapSphere({0.f, 1.f, 0.f}, 1.6f)), (std::vector<std::string>{"Crate"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0.f, 1.f, 0.f}, 1.6f, Physics::AllLayers,
                                           QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"Crate", "Zone"}));
    // From y = 0.5 the ground is 5.5 away and the soldier's capsule 4 - 0.35 = 3.65, both within
    // 6. The zone is in reach too and is missing only because it is a trigger.
    EXPECT_EQ(names(Physics::OverlapSphere({0.f, 0.5f, 0.f}, 6.f)),
              (std::vector<std::string>{"Ground", "Crate", "Soldier"}));
    EXPECT_TRUE(Physics::OverlapSphere({0.f, 1.f, 0.f}, 1.4f).empty());
    EXPECT_TRUE(Physics::CheckSphere({2.f, 0.5f, 0.f}, 0.1f)) << "a sphere inside a box overlaps it";
}

TEST_F(QueryTest, SphereCastSkipsWhatItStartsInAndStopsAtTheFirstTouch) {
    MakeBox("Start", {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f});
    MakeBox("Wall", {0.f, 1.f, 6.f}, {4.f, 2.f, 1.f});
    // A post beside the path, 0.4 off the axis: a thin ray misses it, a 0.5 sphere does not.
    MakeBox("Post", {0.5f, 1.f, 3.f}, {0.2f, 2.f, 0.2f});
    RaycastHit hit;
    // Starts at z = 1.5, beyond the first box, which ends at z = 1. It shows that the post is out
    // of a thin ray's way.
    ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 1.5f}, Vector3::Forward(), 50.f, hit));
    EXPECT_EQ(hit.GetGameObject()->Name(), "Wall");

    // The sphere starts at the centre of the first box, which must not count as a hit at distance
    // 0.
    ASSERT_TRUE(Physics::SphereCast({0.f, 1.f, 0.f}, 0.5f, Vector3::Forward(), hit, 50.f));
    EXPECT_EQ(hit.GetGameObject()->Name(), "Post");
    // Bullet rounds box edges by their margin (0.04 here), so the touch comes a little late at an edge.
    EXPECT_NEAR(hit.distance, 3.f - 0.1f - std::sqrt(0.5f * 0.5f - 0.4f * 0.4f), 0.04f);
}

TEST_F(QueryTest, TheNearestHitIsTheFirstOfAllHitsInACrowd) {
    // Boxes, spheres and capsules of many sizes, turned and overlapping, over a ground mesh: whatever the
    // order the shapes are looked at in, the nearest hit is the first of all the ray crosses.
    MakeGround(30.f, -0.5f, 12);
    // The fixed seed keeps the scene and the rays the same from run to run, so the ray number in a
    // failure message can be traced.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-20.f, 20.f);
    std::uniform_real_distribution<float> size(0.1f, 3.f);
    std::uniform_real_distribution<float> angle(0.f, 360.f);
    for (int i = 0; i < 300; ++i) {
        GameObject& object = GameObject::Create("Shape" + std::to_string(i));
        object.GetTransform().SetPosition({place(random), size(random), place(random)});
        object.GetTransform().SetRotation(Quaternion::Euler(angle(random), angle(random), angle(random)));
        // Deals the three shapes out in turn, 100 of each.
        switch (i % 3) {
            case 0:
                object.AddComponent<BoxCollider>().SetSize({size(random), size(random), size(random)});
                break;
            case 1:
                object.AddComponent<SphereCollider>().SetRadius(size(random) * 0.5f);
                break;
            default: {
                auto& capsule = object.AddComponent<CapsuleCollider>();
                capsule.SetRadius(size(random) * 0.3f);
                capsule.SetHeight(size(random) * 2.f);
                break;
            }
        }
    }
    runtime.StepFrames(1);
    int hits = 0;
    for (int i = 0; i < 500; ++i) {
        // Ends are spread over -30 to 30, wider than the shapes' -20 to 20, so rays also start and
        // finish outside the crowd. Lowering the second end by 1 lets some of them go through the
        // ground at -0.5.
        const Vector3 from{place(random) * 1.5f, size(random), place(random) * 1.5f};
        const Vector3 to{place(random) * 1.5f, size(random) - 1.f, place(random) * 1.5f};
        RaycastHit nearest;
        // The direction is not of unit length, but the maximum distance is in metres, so the ray
        // ends exactly at the second point. Both queries are given the same values.
        const bool hit = Physics::Raycast(from, to - from, (to - from).Magnitude(), nearest);
        const auto all = Physics::RaycastAll(from, to - from, (to - from).Magnitude());
        ASSERT_EQ(hit, !all.empty()) << "ray " << i;
        if (!hit) {
            continue;
        }
        ++hits;
        EXPECT_NEAR(nearest.distance, all.front().distance, 1e-4f) << "ray " << i;
        // Two shapes hit within 0.1 mm of each other may come out in either order, so the collider
        // is compared only when the first hit is clearly ahead. A single hit stands for a gap of 1
        // and is compared.
        if (std::fabs(all.size() > 1 ? all[1].distance - all[0].distance : 1.f) > 1e-4f) {
            EXPECT_EQ(nearest.collider, all.front().collider) << "ray " << i;
        }
    }
    // At least half of the rays must hit something, or the comparison would rest on too few cases.
    EXPECT_GT(hits, 250);
}

TEST_F(QueryTest, EachRuntimeHasItsOwnWorld) {
    MakeBox("Wall", {0.f, 1.f, 5.f}, {4.f, 2.f, 1.f});
    ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f));
    {
        // The inner runtime is made while the outer one is alive and becomes the one that static
        // calls use until the end of this block.
        testing::SteppedRuntime inner(OneStepPerFrame());
        EXPECT_FALSE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f))
            << "saw the outer runtime's wall";
        MakeBox("InnerWall", {0.f, 1.f, 2.f}, {4.f, 2.f, 1.f});
        EXPECT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f));
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, Vector3::Forward(), 50.f, hit));
    // The inner wall stood nearer, at 1.5 against 4.5, so it would be returned here if it had
    // ended up in the outer world. The query also shows that the outer runtime is current again.
    EXPECT_EQ(hit.GetGameObject()->Name(), "Wall");
}

}  // namespace
}  // namespace engine
