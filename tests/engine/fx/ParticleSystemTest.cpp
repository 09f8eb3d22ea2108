/*
 * Checks a particle system used for bullets: collision events and their callbacks, filtering,
 * flight and ageing, bouncing, timed emission and cone spread. Helpers build capsule targets,
 * boxes and an emitter that gives off nothing until told to, with a recorder beside it that stores
 * its hit callbacks. Tests aim, emit, step the runtime and then read the recorder or the live
 * particles. Frame and fixed step have the same length, so distances can be worked out per frame:
 * at speed 100 a bullet covers 2 units.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/Physics.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine {
namespace {

RuntimeSettings OneStepPerFrame() {
    return RuntimeSettings{.simulatedFrameSeconds = 0.02, .fixedDeltaSeconds = 0.02};
}

// What a bullet component does with its hits: one entry per callback, with that step's events.
class HitRecorder : public Component {
  public:
    struct Call {
        int frame;
        std::string object;
        std::vector<ParticleCollisionEvent> events;
    };

    // Looks up the particle system once, so that component has to be on the object before the
    // recorder is added; MakeGun adds them in this order.
    void Awake() override { _system = GetComponent<ParticleSystem>(); }
    void OnParticleCollision(GameObject& other) override {
        Call call{Runtime::Current().FrameCount(), other.Name(), {}};
        // Asks just for the events with this one object. They are copied into the call here
        // because a later step has its own events.
        _system->GetCollisionEvents(other, call.events);
        // Stored before onHit runs, so a handler that throws or switches the emitter off still
        // leaves its call on record.
        calls.push_back(std::move(call));
        if (onHit) {
            onHit(other);
        }
    }

    std::vector<Call> calls;
    std::function<void(GameObject&)> onHit;

  private:
    ParticleSystem* _system = nullptr;
};

GameObject& MakeTarget(const std::string& name, Vector3 feet) {
    GameObject& object = GameObject::Create(name);
    object.GetTransform().SetPosition(feet);
    auto& capsule = object.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.8f);
    // Half the height, so the capsule stands on the given point and reaches from 0 to 1.8 above
    // it.
    capsule.SetCenter({0.f, 0.9f, 0.f});
    object.SetTag("Shootable");
    return object;
}

GameObject& MakeBox(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
    GameObject& object = GameObject::Create(name);
    object.GetTransform().SetPosition(position);
    auto& box = object.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return object;
}

// A bullet emitter at chest height: no emission of its own, fast particles, collisions on.
struct Gun {
    // None of the pointers own anything; the scene does, so a Gun is usable while its object
    // lives.
    GameObject* object;
    ParticleSystem* bullets;
    HitRecorder* recorder;
};

Gun MakeGun(Vector3 position, Transform* parent = nullptr) {
    GameObject& object = GameObject::Create("Bullets", parent);
    object.GetTransform().SetPosition(position);
    auto& bullets = object.AddComponent<ParticleSystem>();
    bullets.SetPlayOnAwake(false);
    // With no rate and no bursts, particles come from explicit Emit calls alone.
    bullets.SetRateOverTime(0.f);
    bullets.SetStartSpeed(100.f);
    bullets.SetStartLifetime(1.f);
    bullets.SetCollisionEnabled(true);
    auto& recorder = object.AddComponent<HitRecorder>();
    return {&object, &bullets, &recorder};
}

// A particle takes its direction when it is emitted, so a test can aim, emit and aim again before
// stepping, and get bullets flying different ways in one step.
void Aim(const Gun& gun, Vector3 at) {
    gun.object->GetTransform().LookAt(at);
}

class ParticleSystemTest : public ::testing::Test {
  protected:
    testing::SteppedRuntime runtime{OneStepPerFrame()};
};

TEST_F(ParticleSystemTest, HitsAreGroupedPerObjectPerStepWithThatStepsEvents) {
    GameObject& left = MakeTarget("Left", {-1.f, 0.f, 1.5f});
    GameObject& right = MakeTarget("Right", {1.f, 0.f, 1.5f});
    // Right also has a head sphere: hits on it are events of the same object, on another collider.
    auto& head = right.AddComponent<SphereCollider>();
    // The sphere spans 1.8 to 2.1 and so sits right on top of the capsule.
    head.SetCenter({0.f, 1.95f, 0.f});
    head.SetRadius(0.15f);
    auto gun = MakeGun({0.f, 1.2f, 0.f});

    // Two hits on Right's body, one on Left, one on Right's head, in that order, all within one step.
    Aim(gun, {1.f, 1.2f, 1.5f});
    // The body's axis is about 1.8 units away and its surface about 1.45, within the 2 units a
    // bullet flies in one step. The head is reached at about 1.8.
    gun.bullets->Emit(2);
    Aim(gun, {-1.f, 1.2f, 1.5f});
    gun.bullets->Emit(1);
    Aim(gun, {1.f, 1.95f, 1.5f});
    gun.bullets->Emit(1);
    runtime.StepFrames(1);

    // A reference, so it also shows the calls added by later steps.
    auto& calls = gun.recorder->calls;
    ASSERT_EQ(calls.size(), 2u) << "one callback per hit object";
    // Objects come in the order of their first hit. The head shot came after the one on Left, but
    // joins Right's callback as its third event.
    EXPECT_EQ(calls[0].object, "Right");
    EXPECT_EQ(calls[1].object, "Left");
    ASSERT_EQ(calls[0].events.size(), 3u);
    EXPECT_EQ(calls[0].events[0].colliderComponent.Get(), right.GetComponent<CapsuleCollider>());
    EXPECT_EQ(calls[0].events[1].colliderComponent.Get(), right.GetComponent<CapsuleCollider>());
    EXPECT_EQ(calls[0].events[2].colliderComponent.Get(), &head);
    EXPECT_EQ(calls[0].events[2].colliderInstanceId, head.InstanceId());
    ASSERT_EQ(calls[1].events.size(), 1u);
    EXPECT_EQ(calls[1].events[0].colliderComponent.Get(), left.GetComponent<CapsuleCollider>());
    // Where the bullet met the capsule, and the surface facing it.
    const ParticleCollisionEvent& e = calls[1].events[0];
    // The bullet flies level at 1.2, through the straight part of the capsule, so the point of
    // contact lies one radius from the axis.
    EXPECT_NEAR(Vector3::Distance(e.intersection, {-1.f, 1.2f, 1.5f}), 0.35f, 1e-2f);
    // Above 0.5 means the normal points within 60 degrees of the way back to the muzzle.
    EXPECT_GT(Vector3::Dot(e.normal, (Vector3{0.f, 1.2f, 0.f} - e.intersection).Normalized()), 0.5f);
    EXPECT_NEAR(e.velocity.Magnitude(), 100.f, 1e-2f);
    // The bullets died on their hits.
    EXPECT_EQ(gun.bullets->ParticleCount(), 0);

    // The next step with a new hit on Left reports only that one.
    Aim(gun, {-1.f, 1.2f, 1.5f});
    gun.bullets->Emit(1);
    runtime.StepFrames(1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].object, "Left");
    EXPECT_EQ(calls[2].events.size(), 1u);
    EXPECT_EQ(calls[2].frame, calls[0].frame + 1);

    // A quiet step: no callback.
    runtime.StepFrames(1);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ParticleSystemTest, BulletsPassTriggersAndTheShootersOwnCapsuleAndHonourTheMask) {
    // The shooter's muzzle is inside his own capsule.
    GameObject& shooter = MakeTarget("Shooter", {0.f, 0.f, 0.f});
    auto gun = MakeGun({0.f, 1.2f, 0.f}, &shooter.GetTransform());
    MakeBox("Pickup", {0.f, 1.f, 2.f}, {1.f, 1.f, 1.f}, true);
    GameObject& glass = MakeBox("Glass", {0.f, 1.2f, 3.f}, {2.f, 2.f, 0.1f});
    glass.SetLayer(9);
    GameObject& disabled = MakeBox("Disabled", {0.f, 1.2f, 3.5f}, {2.f, 2.f, 0.1f});
    disabled.GetComponent<BoxCollider>()->SetEnabled(false);
    MakeTarget("Target", {0.f, 0.f, 5.f});
    // Takes the bit of layer 9 out of the mask, which makes the glass invisible to these bullets.
    gun.bullets->SetCollidesWith(Physics::AllLayers & ~(1 << 9));

    gun.bullets->Emit(1);
    // Three steps cover 6 units. Target's surface starts at 4.65, behind the pickup, the glass and
    // the disabled box, so the bullet gets there in the third step.
    runtime.StepFrames(3);
    ASSERT_EQ(gun.recorder->calls.size(), 1u);
    EXPECT_EQ(gun.recorder->calls[0].object, "Target");

    gun.bullets->SetCollidesWith(Physics::AllLayers);
    gun.bullets->Emit(1);
    runtime.StepFrames(3);
    ASSERT_EQ(gun.recorder->calls.size(), 2u);
    // With the full mask the same shot ends at the glass, near 2.95, and never gets to Target.
    EXPECT_EQ(gun.recorder->calls[1].object, "Glass");
}

TEST_F(ParticleSystemTest, ParticlesFlyOnWithoutCollisionAndDieOfAge) {
    MakeBox("Wall", {0.f, 1.f, 5.f}, {4.f, 4.f, 1.f});
    auto gun = MakeGun({0.f, 1.f, 0.f});
    gun.bullets->SetCollisionEnabled(false);
    gun.bullets->SetStartSpeed(10.f);
    gun.bullets->SetStartLifetime(0.5f);
    gun.bullets->Emit(1);
    // Ten frames are 0.2 seconds, which at speed 10 is 2 units.
    runtime.StepFrames(10);
    ASSERT_EQ(gun.bullets->ParticleCount(), 1);
    EXPECT_NEAR(gun.bullets->Particles()[0].position.z, 2.f, 1e-3f);
    runtime.StepFrames(10);
    EXPECT_EQ(gun.bullets->ParticleCount(), 1);
    EXPECT_NEAR(gun.bullets->Particles()[0].position.z, 4.f, 1e-3f) << "went on through the wall";
    // The 25th frame brings the age to the lifetime of 0.5 seconds.
    runtime.StepFrames(5);
    EXPECT_EQ(gun.bullets->ParticleCount(), 0);
    EXPECT_TRUE(gun.recorder->calls.empty());
}

TEST_F(ParticleSystemTest, ParticlesThatDoNotDieBounceOffWhatTheyHit) {
    MakeBox("Wall", {0.f, 1.f, 2.f}, {4.f, 4.f, 1.f});
    auto gun = MakeGun({0.f, 1.f, 0.f});
    gun.bullets->SetStartSpeed(10.f);
    gun.bullets->SetDieOnCollision(false);
    gun.bullets->SetBounce(0.5f);
    gun.bullets->Emit(1);
    // The wall's near face is at 1.5, reached after 0.15 of these 0.2 seconds. The rest is spent
    // flying back at half speed, so 10 becomes -5.
    runtime.StepFrames(10);
    ASSERT_EQ(gun.bullets->ParticleCount(), 1);
    const Particle& p = gun.bullets->Particles()[0];
    EXPECT_LT(p.position.z, 1.5f);
    EXPECT_NEAR(p.velocity.z, -5.f, 1e-3f);
    EXPECT_EQ(gun.recorder->calls.size(), 1u);
}

TEST_F(ParticleSystemTest, PlayEmitsBurstsAndRateAndAppliesTheStartValues) {
    auto gun = MakeGun({0.f, 1.f, 0.f});
    ParticleSystem& bullets = *gun.bullets;
    bullets.SetCollisionEnabled(false);
    // A shot: one bullet at the start of a short, non-looping run.
    bullets.SetLoop(false);
    bullets.SetDuration(0.1f);
    bullets.SetBursts({{0.f, 1}});
    bullets.SetStartColor(Color32(255, 240, 220, 178).ToColor());
    bullets.SetStartSize(0.2f);
    bullets.SetTrailColorOverLifetime(Color(1.f, 1.f, 1.f, 0.9f));
    bullets.SetTrailColorOverTrail(Color(1.f, 1.f, 1.f, 0.5f));

    bullets.Play();
    EXPECT_TRUE(bullets.IsPlaying());
    runtime.StepFrames(1);
    // EmittedCount adds up over the system's life, unlike ParticleCount, which drops when
    // particles die.
    ASSERT_EQ(bullets.EmittedCount(), 1);
    EXPECT_EQ(bullets.Particles()[0].color, Color32(255, 240, 220, 178).ToColor());
    EXPECT_FLOAT_EQ(bullets.Particles()[0].size, 0.2f);
    EXPECT_EQ(bullets.TrailColorOverTrail(), Color(1.f, 1.f, 1.f, 0.5f));

    // Playing again while the run lasts adds nothing; after it ended, a new shot.
    bullets.Play();
    runtime.StepFrames(1);
    EXPECT_EQ(bullets.EmittedCount(), 1);
    // Seven frames in all make 0.14 seconds, past the run of 0.1. The bullet lives for 1 second,
    // so the system isn't playing but is still running.
    runtime.StepFrames(5);
    EXPECT_FALSE(bullets.IsPlaying());
    EXPECT_TRUE(bullets.IsRunning()) << "the bullet is still flying";
    bullets.Play();
    runtime.StepFrames(1);
    EXPECT_EQ(bullets.EmittedCount(), 2);

    // A stream: 30 a second, looping, for one second.
    auto stream = MakeGun({0.f, 1.f, 0.f});
    stream.bullets->SetCollisionEnabled(false);
    stream.bullets->SetRateOverTime(30.f);
    // Much shorter than the second that is stepped: without looping, which is on unless switched
    // off, the count would end near 8.
    stream.bullets->SetDuration(0.25f);
    stream.bullets->Play();
    runtime.StepFrames(50);
    EXPECT_NEAR(stream.bullets->EmittedCount(), 30, 1);
    stream.bullets->Stop();
    // Ten more frames would add about six particles if Stop had not ended the emission.
    runtime.StepFrames(10);
    EXPECT_NEAR(stream.bullets->EmittedCount(), 30, 1);
}

TEST_F(ParticleSystemTest, AnEmitterSwitchedOffInItsCallbackHearsNoMoreHitsThatStep) {
    MakeTarget("Left", {-1.f, 0.f, 1.5f});
    MakeTarget("Right", {1.f, 0.f, 1.5f});
    auto gun = MakeGun({0.f, 1.2f, 0.f});
    ParticleSystem* bullets = gun.bullets;
    // Both hits belong to the same step, so the second callback is already due when the first one
    // disables the system.
    gun.recorder->onHit = [bullets](GameObject&) { bullets->SetEnabled(false); };
    Aim(gun, {1.f, 1.2f, 1.5f});
    gun.bullets->Emit(1);
    Aim(gun, {-1.f, 1.2f, 1.5f});
    gun.bullets->Emit(1);
    runtime.StepFrames(1);
    EXPECT_EQ(gun.recorder->calls.size(), 1u);
    // The hit that was held back isn't delivered late either.
    runtime.StepFrames(2);
    EXPECT_EQ(gun.recorder->calls.size(), 1u);
}

TEST_F(ParticleSystemTest, AHitHandlerThatThrowsIsLoggedAndTheNextHitAndFrameStillCome) {
    testing::LogCapture log;
    MakeTarget("Left", {-1.f, 0.f, 1.5f});
    MakeTarget("Right", {1.f, 0.f, 1.5f});
    auto gun = MakeGun({0.f, 1.2f, 0.f});
    gun.recorder->onHit = [](GameObject&) { throw std::runtime_error("jammed"); };
    Aim(gun, {1.f, 1.2f, 1.5f});
    gun.bullets->Emit(1);
    Aim(gun, {-1.f, 1.2f, 1.5f});
    gun.bullets->Emit(1);

    runtime.StepFrames(1);
    // Both calls are there because the recorder stores a call before it runs the handler that
    // throws.
    EXPECT_EQ(gun.recorder->calls.size(), 2u);
    EXPECT_EQ(
        log.CountContaining("[Runtime] OnParticleCollision of engine::(anonymous namespace)::HitRecorder on "
                            "'Bullets' failed: jammed"),
        2);

    gun.recorder->onHit = nullptr;
    // The gun is still aimed at Left, so one more bullet is one more call.
    gun.bullets->Emit(1);
    runtime.StepFrames(1);
    EXPECT_EQ(gun.recorder->calls.size(), 3u);
}

TEST_F(ParticleSystemTest, ConeSpreadStaysWithinItsAngleAndLeavesTheGameRandomAlone) {
    Random::InitState(7);
    // Takes the first value after the seed and then seeds again. If emitting drew from the same
    // generator, the value read at the end would be a later one.
    const float expected = Random::Value();
    Random::InitState(7);
    auto gun = MakeGun({0.f, 0.f, 0.f});
    gun.bullets->SetCollisionEnabled(false);
    gun.bullets->SetConeAngle(10.f);
    gun.bullets->SetStartSpeed(1.f);
    gun.bullets->Emit(200);
    // The smallest cosine belongs to the widest angle, so one number stands for the whole spread.
    float smallestCos = 1.f;
    for (const Particle& p : gun.bullets->Particles()) {
        smallestCos = std::min(smallestCos, Vector3::Dot(p.velocity.Normalized(), Vector3::Forward()));
    }
    // Cosine falls as the angle grows, so staying within 10 degrees means staying above about
    // 0.985. The next check wants at least one of the 200 particles beyond 5 degrees.
    EXPECT_GE(smallestCos, std::cos(10.f * Mathf::Deg2Rad) - 1e-4f);
    EXPECT_LT(smallestCos, std::cos(5.f * Mathf::Deg2Rad)) << "no spread at all";
    // Critical-hit rolls and bot decisions draw from the game's stream; particles must not shift it.
    EXPECT_EQ(Random::Value(), expected);
}

}  // namespace
}  // namespace engine
