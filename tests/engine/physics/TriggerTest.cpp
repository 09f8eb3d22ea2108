#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/testing/LogCapture.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace engine {
namespace {

using physics_test::MakeBox;
using physics_test::MakeGround;
using physics_test::MakeSoldier;
using physics_test::OneStepPerFrame;

using Journal = std::vector<std::string>;

// Writes every physics event its object hears as "<object> <event> <other object>".
class EventLog : public Component {
  public:
    explicit EventLog(Journal& journal) : _journal(journal) {}
    void OnTriggerEnter(Collider& other) override { Write("enter", other.GetGameObject().Name()); }
    void OnTriggerExit(Collider& other) override { Write("exit", other.GetGameObject().Name()); }
    void OnCollisionEnter(const Collision& collision) override {
        Write("collide", collision.gameObject->Name());
    }

  private:
    void Write(const char* what, const std::string& other) {
        _journal.push_back(GetGameObject().Name() + " " + what + " " + other);
    }
    Journal& _journal;
};

// Runs `action` on the first trigger enter it hears.
class OnFirstEnter : public Component {
  public:
    explicit OnFirstEnter(std::function<void(Collider&)> action) : _action(std::move(action)) {}
    void OnTriggerEnter(Collider& other) override {
        if (_action) {
            auto action = std::move(_action);
            _action = nullptr;
            action(other);
        }
    }

  private:
    std::function<void(Collider&)> _action;
};

GameObject& MakeSphereTrigger(const std::string& name, Vector3 position, float radius) {
    GameObject& object = GameObject::Create(name);
    object.GetTransform().SetPosition(position);
    auto& sphere = object.AddComponent<SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(true);
    return object;
}

// Keeps every collision its object hears.
struct CollisionRecorder : Component {
    std::vector<Collision> seen;
    void OnCollisionEnter(const Collision& collision) override { seen.push_back(collision); }
};

class TriggerTest : public ::testing::Test {
  protected:
    testing::SteppedRuntime runtime{OneStepPerFrame()};
    Journal journal;
};

TEST_F(TriggerTest, ATriggerActivatedOverAColliderReportsEnterOnBothSides) {
    MakeGround();
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, 0.f});
    soldier.object->AddComponent<EventLog>(journal);
    soldier.body->SetVelocity({0.f, -5.f, 0.f});
    runtime.StepFrames(2);
    journal.clear();  // the landing

    // A pooled blast: made inactive, then switched on where the soldier stands. It carries a kinematic
    // body so that it sees static props as well.
    GameObject& blast = MakeSphereTrigger("Blast", {0.f, 1.f, 0.f}, 3.f);
    blast.AddComponent<KinematicBody>().SetIsKinematic(true);
    blast.AddComponent<EventLog>(journal);
    GameObject& prop = MakeBox("Prop", {2.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
    prop.AddComponent<EventLog>(journal);
    blast.SetActive(false);
    runtime.StepFrames(1);
    EXPECT_TRUE(journal.empty());

    blast.SetActive(true);
    runtime.StepFrames(1);
    // Pairs go out in the order their colliders were made, the older side first. The blast reaches down
    // into the ground too (which has no log of its own).
    EXPECT_EQ(journal, (Journal{"Blast enter Ground", "Soldier enter Blast", "Blast enter Soldier",
                                "Blast enter Prop", "Prop enter Blast"}));

    // Staying put raises nothing more.
    journal.clear();
    runtime.StepFrames(3);
    EXPECT_TRUE(journal.empty());

    // Switched off (back to the pool): the pairs are dropped without an exit; on again: enter again.
    blast.SetActive(false);
    runtime.StepFrames(1);
    EXPECT_TRUE(journal.empty());
    blast.GetTransform().SetPosition({0.f, 1.f, 20.f});
    blast.SetActive(true);
    runtime.StepFrames(1);
    EXPECT_EQ(journal, (Journal{"Blast enter Ground"}));

    // Moved over the soldier by a position write: enter; moved away: exit on both sides.
    journal.clear();
    blast.GetTransform().SetPosition({0.f, 1.f, 0.5f});
    runtime.StepFrames(1);
    EXPECT_EQ(journal, (Journal{"Soldier enter Blast", "Blast enter Soldier", "Blast enter Prop",
                                "Prop enter Blast"}));
    journal.clear();
    blast.GetTransform().SetPosition({0.f, 1.f, 20.f});
    runtime.StepFrames(1);
    EXPECT_EQ(journal,
              (Journal{"Soldier exit Blast", "Blast exit Soldier", "Blast exit Prop", "Prop exit Blast"}));
}

TEST_F(TriggerTest, StaticTriggersDoNotSeeStaticGeometry) {
    GameObject& ground = MakeGround();
    ground.AddComponent<EventLog>(journal);
    // A pick-up lying on the ground and a jump zone around a crate: neither has a body.
    GameObject& pickup = MakeSphereTrigger("Pickup", {0.f, 0.2f, 0.f}, 0.5f);
    pickup.AddComponent<EventLog>(journal);
    GameObject& zone = MakeBox("JumpZone", {5.f, 0.5f, 0.f}, {3.f, 1.f, 3.f}, true);
    zone.AddComponent<EventLog>(journal);
    MakeBox("Crate", {5.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
    runtime.StepFrames(3);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerTest, ABodyWalkingThroughATriggerEntersOnceAndExitsOnce) {
    MakeGround();
    GameObject& pickup = MakeSphereTrigger("Pickup", {3.f, 0.3f, 0.f}, 0.5f);
    pickup.AddComponent<EventLog>(journal);
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, 0.f});
    soldier.object->AddComponent<EventLog>(journal);
    soldier.body->SetVelocity({3.f, -3.f, 0.f});
    runtime.StepFrames(120);
    std::erase(journal, "Soldier collide Ground");
    EXPECT_EQ(journal, (Journal{"Pickup enter Soldier", "Soldier enter Pickup", "Pickup exit Soldier",
                                "Soldier exit Pickup"}));
}

TEST_F(TriggerTest, AColliderSwitchedOffInACallbackRaisesNoMoreEventsThatStep) {
    MakeGround();
    // The soldier is made first, so its side of each pair hears first.
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, 0.f});
    CapsuleCollider* capsule = soldier.capsule;
    soldier.object->AddComponent<OnFirstEnter>([capsule](Collider&) { capsule->SetEnabled(false); });
    soldier.object->AddComponent<EventLog>(journal);
    // Two pick-ups the soldier stands in at once.
    GameObject& first = MakeSphereTrigger("First", {0.f, 0.5f, 0.f}, 0.5f);
    first.AddComponent<EventLog>(journal);
    GameObject& second = MakeSphereTrigger("Second", {0.f, 1.2f, 0.f}, 0.5f);
    second.AddComponent<EventLog>(journal);

    runtime.StepFrames(1);
    // The soldier's own log comes after the component that switched the capsule off; the pick-ups
    // would have heard after the soldier; the second pair would have followed. None of it happens.
    EXPECT_TRUE(journal.empty()) << journal.front();
    runtime.StepFrames(2);
    EXPECT_TRUE(journal.empty()) << "an exit followed for a pair whose collider was switched off";

    // On again: it is over both pick-ups, so both pairs enter again.
    capsule->SetEnabled(true);
    runtime.StepFrames(1);
    std::erase(journal, "Soldier collide Ground");
    EXPECT_EQ(journal, (Journal{"Soldier enter First", "First enter Soldier", "Soldier enter Second",
                                "Second enter Soldier"}));
}

TEST_F(TriggerTest, APickUpReturnedToItsPoolInsideTheCallbackHearsNothingAndComesBackFresh) {
    MakeGround();
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, 0.f});
    GameObject& pickup = MakeSphereTrigger("Pickup", {0.f, 0.5f, 0.f}, 0.5f);
    pickup.AddComponent<EventLog>(journal);
    Ref<GameObject> pooled(pickup);
    soldier.object->AddComponent<OnFirstEnter>([pooled](Collider& other) {
        if (&other.GetGameObject() == pooled.Get()) {
            pooled->SetActive(false);
        }
    });
    runtime.StepFrames(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(pickup.ActiveSelf());

    // Spawned again where the soldier stands: a fresh enter.
    pickup.SetActive(true);
    runtime.StepFrames(1);
    EXPECT_EQ(journal, (Journal{"Pickup enter Soldier"}));
}

TEST_F(TriggerTest, ADestroyedColliderReportsNoExitAndHearsNothingAfter) {
    MakeGround();
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, 0.f});
    soldier.object->AddComponent<EventLog>(journal);
    GameObject& zone = MakeBox("Zone", {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f}, true);
    zone.AddComponent<EventLog>(journal);
    runtime.StepFrames(1);
    std::erase(journal, "Soldier collide Ground");
    EXPECT_EQ(journal, (Journal{"Soldier enter Zone", "Zone enter Soldier"}));
    journal.clear();

    Objects::Destroy(zone);
    runtime.StepFrames(3);
    EXPECT_TRUE(journal.empty());

    // Destroying the soldier itself: the zone it was in hears no exit either.
    GameObject& second = MakeBox("Second", {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f}, true);
    second.AddComponent<EventLog>(journal);
    runtime.StepFrames(1);
    journal.clear();
    Objects::Destroy(*soldier.object);
    runtime.StepFrames(3);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerTest, DisabledTriggersAndIgnoredLayersRaiseNothing) {
    MakeGround();
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, 0.f});
    soldier.object->AddComponent<EventLog>(journal);
    soldier.object->SetLayer(8);
    GameObject& off = MakeBox("Off", {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f}, true);
    off.GetComponent<BoxCollider>()->SetEnabled(false);
    GameObject& inactive = MakeBox("Inactive", {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f}, true);
    inactive.SetActive(false);
    GameObject& ignored = MakeBox("Ignored", {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f}, true);
    ignored.SetLayer(9);
    Physics::IgnoreLayerCollision(8, 9);
    runtime.StepFrames(3);
    std::erase(journal, "Soldier collide Ground");
    EXPECT_TRUE(journal.empty()) << journal.front();

    // The matrix changes while they overlap: the pair appears at the next step.
    Physics::IgnoreLayerCollision(8, 9, false);
    runtime.StepFrames(1);
    EXPECT_EQ(journal, (Journal{"Soldier enter Ignored"}));
}

TEST_F(TriggerTest, LeavingOneTriggerForTheNextExitsBeforeItEnters) {
    MakeGround();
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, 0.f});
    soldier.object->AddComponent<EventLog>(journal);
    // The second zone is made first, so sorting by collider alone would put its enter first.
    MakeBox("Second", {4.f, 1.f, 0.f}, {2.f, 2.f, 2.f}, true);
    MakeBox("First", {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f}, true);
    runtime.StepFrames(1);
    journal.clear();
    soldier.body->SetPosition({4.f, 0.f, 0.f});
    runtime.StepFrames(1);
    EXPECT_EQ(journal, (Journal{"Soldier exit First", "Soldier enter Second"}));
}

TEST_F(TriggerTest, ABodyMovedByPositionReportsCollisionEnterOncePerContact) {
    MakeGround();
    MakeBox("Wall", {0.f, 1.5f, 5.f}, {10.f, 3.f, 1.f});
    auto thrower = MakeSoldier("Thrower", {0.f, 0.f, 0.f});
    thrower.body->SetVelocity({0.f, -5.f, 0.f});
    thrower.object->AddComponent<EventLog>(journal);

    // A grenade: a small sphere on a kinematic body, placed by the game each frame.
    GameObject& grenade = GameObject::Create("Grenade");
    grenade.GetTransform().SetPosition({0.f, 1.2f, 0.f});  // inside the thrower's capsule
    grenade.AddComponent<SphereCollider>().SetRadius(0.1f);
    grenade.AddComponent<KinematicBody>().SetIsKinematic(true);
    grenade.AddComponent<EventLog>(journal);

    runtime.StepFrames(1);
    EXPECT_EQ(journal,
              (Journal{"Thrower collide Ground", "Thrower collide Grenade", "Grenade collide Thrower"}));
    // Only static geometry pushes a body out; the thrower is not shoved by his own grenade.
    EXPECT_NEAR(thrower.body->Position().x, 0.f, 1e-5f);
    EXPECT_NEAR(thrower.body->Position().z, 0.f, 1e-5f);
    journal.clear();

    for (float z = 0.5f; z <= 4.5f; z += 0.25f) {
        grenade.GetTransform().SetPosition({0.f, 1.2f, z});
        runtime.StepFrames(1);
    }
    EXPECT_EQ(journal, (Journal{"Grenade collide Wall"}));
}

TEST_F(TriggerTest, ABodyWalkingAlongAWallTouchesGroundAndWallOnceEach) {
    MakeGround();
    MakeBox("Wall", {2.f, 1.5f, 0.f}, {1.f, 3.f, 40.f});
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, -10.f});
    soldier.object->AddComponent<EventLog>(journal);
    soldier.body->SetVelocity({5.f, -5.f, 5.f});
    runtime.StepFrames(100);
    EXPECT_EQ(journal, (Journal{"Soldier collide Ground", "Soldier collide Wall"}));

    // Turning away from the wall ends that contact; coming back is a new one. The ground stays.
    journal.clear();
    soldier.body->SetVelocity({-5.f, -5.f, 0.f});
    runtime.StepFrames(10);
    soldier.body->SetVelocity({5.f, -5.f, 0.f});
    runtime.StepFrames(20);
    EXPECT_EQ(journal, (Journal{"Soldier collide Wall"}));
}

TEST_F(TriggerTest, ABodyMovingAlongAWallItTouchesStaysInContact) {
    MakeGround();
    MakeBox("Wall", {2.f, 1.5f, 0.f}, {1.f, 3.f, 40.f});
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, -10.f});
    soldier.object->AddComponent<EventLog>(journal);
    soldier.body->SetVelocity({5.f, -5.f, 0.f});
    runtime.StepFrames(30);
    ASSERT_EQ(journal, (Journal{"Soldier collide Ground", "Soldier collide Wall"}));

    // Along the wall, a skin from it: the sweep no longer runs into it, yet the two still touch; pressing
    // in again is the same contact.
    journal.clear();
    soldier.body->SetVelocity({0.f, -5.f, 5.f});
    runtime.StepFrames(20);
    soldier.body->SetVelocity({5.f, -5.f, 5.f});
    runtime.StepFrames(10);
    EXPECT_TRUE(journal.empty()) << journal.front();
}

TEST_F(TriggerTest, TheCollisionTellsTheOtherSideAndWhereTheyTouch) {
    MakeGround();
    GameObject& wall = MakeBox("Wall", {0.f, 1.5f, 5.f}, {10.f, 3.f, 1.f});
    GameObject& grenade = GameObject::Create("Grenade");
    grenade.GetTransform().SetPosition({1.f, 1.f, 4.45f});
    auto& sphere = grenade.AddComponent<SphereCollider>();
    sphere.SetRadius(0.1f);
    grenade.AddComponent<KinematicBody>().SetIsKinematic(true);
    auto& recorder = grenade.AddComponent<CollisionRecorder>();
    runtime.StepFrames(1);

    ASSERT_EQ(recorder.seen.size(), 1u);
    const Collision& c = recorder.seen.front();
    EXPECT_EQ(c.gameObject, &wall);
    EXPECT_EQ(c.collider, wall.GetComponent<BoxCollider>());
    EXPECT_EQ(c.thisCollider, &sphere);
    EXPECT_NEAR(c.point.z, 4.5f, 0.02f);
    EXPECT_NEAR(c.normal.z, -1.f, 0.01f);
}

TEST_F(TriggerTest, AWalkingBodyEntersAndLeavesTriggersWhereTheirShapesBeginAndEnd) {
    struct Crossing {
        const char* name;
        float enterX;  // the soldier's x when his capsule (radius 0.35) first touches it
        float exitX;   // and when it has left it behind
    };
    // A box turned 45 degrees (corner first), a sphere and a capsule lying across the path.
    GameObject& box = MakeBox("Box", {3.f, 0.9f, 0.f}, {1.f, 1.f, 1.f}, true);
    box.GetTransform().SetRotation(Quaternion::Euler(0.f, 45.f, 0.f));
    GameObject& ball = GameObject::Create("Ball");
    ball.GetTransform().SetPosition({6.f, 0.9f, 0.f});
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.SetRadius(0.5f);
    sphere.SetIsTrigger(true);
    GameObject& bar = GameObject::Create("Bar");
    bar.GetTransform().SetPosition({9.f, 0.9f, 0.f});
    auto& capsule = bar.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(3.f);
    capsule.SetDirection(CapsuleCollider::Direction::Z);
    capsule.SetIsTrigger(true);
    const float corner = 0.5f * std::sqrt(2.f);
    const Crossing crossings[] = {
        {"Box", 3.f - corner - 0.35f, 3.f + corner + 0.35f},
        {"Ball", 6.f - 0.85f, 6.f + 0.85f},
        {"Bar", 9.f - 0.65f, 9.f + 0.65f},
    };

    struct Where : Component {
        std::vector<std::pair<std::string, float>> enters, exits;
        void OnTriggerEnter(Collider& other) override {
            enters.emplace_back(other.GetGameObject().Name(), GetTransform().Position().x);
        }
        void OnTriggerExit(Collider& other) override {
            exits.emplace_back(other.GetGameObject().Name(), GetTransform().Position().x);
        }
    };
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, 0.f});
    auto& where = soldier.object->AddComponent<Where>();
    soldier.body->SetVelocity({1.f, 0.f, 0.f});  // 2 cm a step, in the air
    runtime.StepFrames(600);

    ASSERT_EQ(where.enters.size(), 3u);
    ASSERT_EQ(where.exits.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(crossings[i].name);
        EXPECT_EQ(where.enters[i].first, crossings[i].name);
        EXPECT_EQ(where.exits[i].first, crossings[i].name);
        // Heard at the first step that reaches it, within one step of 2 cm.
        EXPECT_GE(where.enters[i].second, crossings[i].enterX - 1e-3f);
        EXPECT_LT(where.enters[i].second, crossings[i].enterX + 0.021f);
        EXPECT_GT(where.exits[i].second, crossings[i].exitX - 1e-3f);
        EXPECT_LT(where.exits[i].second, crossings[i].exitX + 0.021f);
    }
}

// A small fast sphere and a wall two centimetres thin across its path at z = 5.
struct FastSphereCase {
    const char* name;
    bool kinematic;    // placed by the game; else moved by velocity
    Vector3 to;        // where it is placed, or its velocity times one step
    bool wallIgnored;  // the wall's layer does not collide with the sphere's
    bool touches;
};

TEST_F(TriggerTest, AFastSmallBodyDoesNotPassAThinWallUnheard) {
    const FastSphereCase cases[] = {
        {"placed past the wall", true, {0.f, 1.f, 10.f}, false, true},
        {"placed past the wall at a slant", true, {3.f, 1.5f, 12.f}, false, true},
        {"moved by velocity past it", false, {0.f, 0.f, 10.f}, false, true},
        {"placed far away from the wall", true, {0.f, 1.f, -10.f}, false, false},
        {"placed beside the wall", true, {8.f, 1.f, 10.f}, false, false},
        {"placed past a wall it ignores", true, {0.f, 1.f, 10.f}, true, false},
    };
    for (const FastSphereCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::SteppedRuntime inner(OneStepPerFrame());
        GameObject& wall = MakeBox("Wall", {0.f, 1.5f, 5.f}, {6.f, 3.f, 0.02f});
        GameObject& grenade = GameObject::Create("Grenade");
        grenade.GetTransform().SetPosition({0.f, 1.f, 0.f});
        grenade.AddComponent<SphereCollider>().SetRadius(0.05f);
        auto& body = grenade.AddComponent<KinematicBody>();
        body.SetIsKinematic(c.kinematic);
        auto& recorder = grenade.AddComponent<CollisionRecorder>();
        if (c.wallIgnored) {
            LayerMask::SetLayerName(9, "Glass");
            wall.SetLayer(9);
            Physics::IgnoreLayerCollision(0, 9);
        }
        inner.StepFrames(1);
        ASSERT_TRUE(recorder.seen.empty());

        if (c.kinematic) {
            grenade.GetTransform().SetPosition(c.to);
        } else {
            body.SetVelocity(c.to / 0.02f);
        }
        inner.StepFrames(1);
        if (!c.touches) {
            EXPECT_TRUE(recorder.seen.empty());
            continue;
        }
        ASSERT_EQ(recorder.seen.size(), 1u);
        const Collision& hit = recorder.seen.front();
        EXPECT_EQ(hit.gameObject, &wall);
        // Where the sphere met the wall's near face, the wall's normal facing back along the path.
        EXPECT_NEAR(hit.point.z, 4.99f, 0.02f);
        EXPECT_NEAR(hit.normal.z, -1.f, 0.01f);
        if (c.kinematic) {
            EXPECT_EQ(grenade.GetTransform().Position(), c.to) << "a placed body stays where it was placed";
        } else {
            EXPECT_LT(grenade.GetTransform().Position().z, 5.f) << "the moving body went through";
        }
        // Staying past the wall is no new touch.
        inner.StepFrames(2);
        EXPECT_EQ(recorder.seen.size(), 1u);
    }
}

// Throws on every trigger enter it hears.
struct ThrowingReceiver : Component {
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(TriggerTest, AReceiverThatThrowsIsLoggedAndEveryOtherReceiverOfTheStepStillHears) {
    testing::LogCapture log;
    MakeGround();
    GameObject& blast = MakeSphereTrigger("Blast", {0.f, 1.f, 0.f}, 3.f);
    blast.AddComponent<KinematicBody>().SetIsKinematic(true);
    blast.AddComponent<ThrowingReceiver>();
    blast.AddComponent<EventLog>(journal);
    GameObject& prop = MakeBox("Prop", {2.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
    prop.AddComponent<EventLog>(journal);
    runtime.StepFrames(1);

    // The throwing component stands first on the blast, yet its neighbour and the prop hear of each pair.
    EXPECT_EQ(journal, (Journal{"Blast enter Ground", "Blast enter Prop", "Prop enter Blast"}));
    EXPECT_EQ(log.CountContaining("OnTriggerEnter of"), 2);
    EXPECT_TRUE(log.Contains("on 'Blast' failed: boom"));

    // The frames go on, and so do the steps.
    GameObject& late = MakeBox("Late", {-2.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
    late.AddComponent<EventLog>(journal);
    journal.clear();
    runtime.StepFrames(1);
    EXPECT_EQ(journal, (Journal{"Blast enter Late", "Late enter Blast"}));
}

}  // namespace
}  // namespace engine
