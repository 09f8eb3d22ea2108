/*
 * Follows a grenade from the held swing through the delayed throw and the flight to the explosion,
 * and then the cases that cut this path short. Some tests go through CharacterGrenade, where a
 * swing comes before the throw and the grenade leaves 150 ms after it. Others activate a pooled
 * GrenadeController and launch it themselves, so that a collision or the end of the arc can be
 * triggered by hand. Grenades and explosions live in shared pools, so several tests also check
 * that they go back.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "game/battle/character/CharacterGrenade.h"
#include "tests/game/battle/CombatTestFixture.h"

namespace {

using combat_testing::CombatTest;
using Script::Characters::CharacterGrenade;
using Script::Enums::Team;
using Script::Weapons::GrenadeController;

class GrenadeTest : public CombatTest {
  protected:
    // The grenade component belongs to the thrower, so `thrower` must stay declared first. Each
    // test starts with one grenade, which is also the most a soldier can carry.
    GrenadeTest()
        : thrower(Soldier(Script::Content::MainPlayerTemplate, {0.f, 0.f, 0.f})),
          grenade(*thrower.GetComponent<CharacterGrenade>()) {
        Frames();
        grenade.CurrentGrenadeCount.SetValue(1);
    }

    // The highest point a flying grenade reaches and whether it is still flying after `seconds`.
    float Fly(GrenadeController& flying, double seconds) {
        float top = flying.GetTransform().Position().y;
        const int frames = static_cast<int>(seconds * 60.0);
        // Runs one frame at a time, 60 to the second, and stops early once the grenade has landed;
        // the caller checks IsFlying afterwards to tell a landing from a timeout.
        for (int i = 0; i < frames && flying.IsFlying(); ++i) {
            Frames();
            top = std::max(top, flying.GetTransform().Position().y);
        }
        return top;
    }

    engine::GameObject& thrower;
    CharacterGrenade& grenade;
};

TEST_F(GrenadeTest, AThrownGrenadeFliesItsArcAndExplodesOnce) {
    ASSERT_TRUE(grenade.StartGrenadeSwing());
    EXPECT_TRUE(Hub(thrower).IsSwingingGrenade.Value());
    Frames(30);  // the marker runs out to about 13 m
    // Read before the throw, because the waypoints are checked against it. The marker starts at 5
    // and moves 16 units a second, so 30 frames give 5 + 16 * 0.5 = 13.
    const float range = grenade.CurrentGrenadeDistance();
    EXPECT_NEAR(range, 5.f + 16.f * 0.5f, 0.5f);

    grenade.StartGrenadeFly(true, Team::A);
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 0);
    EXPECT_FALSE(Hub(thrower).IsSwingingGrenade.Value());
    EXPECT_FALSE(grenade.grenadeMarker->ActiveSelf());

    runtime.Advance(0.1);
    EXPECT_FALSE(GrenadeAt(0).IsFlying()) << "the grenade leaves 150 ms after the throw";
    // Together 0.17 s, just past the delay, so the grenade is caught at the start of its flight.
    runtime.Advance(0.07);
    GrenadeController& flying = GrenadeAt(0);
    ASSERT_TRUE(flying.IsFlying());
    // Takes the first waypoint's offset away again to get the launch point: 1.33 up and 0.3 of the
    // range forward, about 3.9 units for a range of 13.
    const engine::Vector3 start = flying.Points()[0] - engine::Vector3{0.f, 1.33f, range * 0.3f};
    EXPECT_NEAR(start.y, 0.686f, 1e-3f);
    EXPECT_NEAR(flying.Points()[3].z, range, 1e-3f);
    // The last waypoint lies 5 below the launch point, at -4.314 and so under the ground: a level
    // throw lands before it gets there.
    EXPECT_NEAR(flying.Points()[4].y, 0.686f - 5.f, 1e-3f);

    const float top = Fly(flying, 5.0);
    EXPECT_FALSE(flying.IsFlying());
    EXPECT_GT(top, 2.f) << "the grenade rises on its arc";
    EXPECT_EQ(ExplosionSounds(), 1);
    EXPECT_FALSE(flying.GetGameObject().ActiveSelf()) << "back in its pool";
    const engine::Vector3 blast = Explosions().GetTransform().GetChild(0)->Position();
    EXPECT_GT(blast.z, range * 0.6f) << "thrown level, it comes down heading for its fourth waypoint";
    EXPECT_LT(blast.z, range + 1.f);

    // Two more seconds, in which a second explosion from the same grenade would be heard.
    Frames(120);
    EXPECT_EQ(ExplosionSounds(), 1);
}

TEST_F(GrenadeTest, AGrenadeThrownAtASoldierHitsHimOnceAndSparesTheThrower) {
    engine::GameObject& target = Soldier(Script::Content::AiPlayerTemplate, {0.f, 0.f, 12.f});
    Frames();
    ASSERT_TRUE(grenade.StartGrenadeSwing());
    // Waits for the distance instead of a fixed time. From 5 at 16 units a second, 12 is reached
    // after about 0.44 s, or 27 frames.
    ASSERT_TRUE(runtime.RunUntil([&] { return grenade.CurrentGrenadeDistance() >= 12.f; }, 120));
    grenade.StartGrenadeFly(true, Team::A);
    runtime.Advance(3.0);

    EXPECT_EQ(ExplosionSounds(), 1);
    EXPECT_EQ(HitSounds(target), 1);
    EXPECT_EQ(HitSounds(thrower), 0);
}

TEST_F(GrenadeTest, ACollisionAndTheArcsEndInOneFrameMakeOneExplosion) {
    GrenadeController& flying = GrenadeAt(0);
    flying.GetGameObject().SetActive(true);
    flying.LaunchGrenade({0.f, 10.f, 0.f}, {0.f, 0.f, 1.f}, 10.f, Hub(thrower).hashCode, true, Team::A, 3,
                         true);
    Frames();

    engine::GameObject& wall = engine::GameObject::Create("Wall");
    engine::Collision touch;
    touch.gameObject = &wall;
    flying.OnCollisionEnter(touch);
    // The second trigger in the same frame: the collision has already set the grenade off, so this
    // call must change nothing.
    flying.Explosion(flying.GetTransform().Position());

    EXPECT_EQ(ExplosionSounds(), 1);
    EXPECT_EQ(ActiveExplosions(), 1);
    EXPECT_EQ(Grenades().FreeCount(), 1u);
}

TEST_F(GrenadeTest, AGrenadeTouchingItsThrowerFliesOn) {
    GrenadeController& flying = GrenadeAt(0);
    flying.GetGameObject().SetActive(true);
    flying.LaunchGrenade({0.f, 10.f, 0.f}, {0.f, 0.f, 1.f}, 10.f, Hub(thrower).hashCode, true, Team::A, 3,
                         true);
    engine::Collision touch;
    // The launch was given the thrower's hash code, and by it the touch is recognised as his own;
    // the same call with a wall sets the grenade off.
    touch.gameObject = &thrower;
    flying.OnCollisionEnter(touch);
    EXPECT_TRUE(flying.IsFlying());
    EXPECT_EQ(ExplosionSounds(), 0);
}

TEST_F(GrenadeTest, AThrowUpwardReachesTheLastWaypointAndExplodesThere) {
    GrenadeController& flying = GrenadeAt(0);
    flying.GetGameObject().SetActive(true);
    // Straight up: every waypoint stays above the start, so only the arc's end sets it off.
    flying.LaunchGrenade({0.f, 50.f, 0.f}, {0.f, 1.f, 0.f}, 10.f, Hub(thrower).hashCode, true, Team::A, 3,
                         true);
    Fly(flying, 10.0);
    EXPECT_FALSE(flying.IsFlying());
    EXPECT_EQ(ExplosionSounds(), 1);
    const engine::Vector3 blast = Explosions().GetTransform().GetChild(0)->Position();
    // The limit is 0.686 below the launch height, 49.314, and the blast is placed one unit above
    // it, at 50.314.
    EXPECT_NEAR(blast.y, 50.f - 0.686f + 1.f, 1e-3f) << "at the lower limit, one unit up";
}

TEST_F(GrenadeTest, AThrowWithNoGrenadeLeftInThePoolIsSkipped) {
    Grenades().SetMaxInstances(1);
    ASSERT_NE(Grenades().GetAndActive(), nullptr);  // the only grenade is in flight
    ASSERT_TRUE(grenade.StartGrenadeSwing());
    grenade.StartGrenadeFly(true, Team::A);
    // Past the 150 ms delay, so the grenade would have left by now. The count has dropped all the
    // same, because it is lowered at the throw and not at the launch.
    runtime.Advance(0.3);
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 0);
    EXPECT_EQ(ExplosionSounds(), 0);
}

TEST_F(GrenadeTest, AGrenadeWithNoExplosionLeftStillGoesBackToItsPool) {
    Explosions().SetMaxInstances(1);
    ASSERT_NE(Explosions().GetAndActive(), nullptr);
    GrenadeController& flying = GrenadeAt(0);
    flying.GetGameObject().SetActive(true);
    flying.LaunchGrenade({0.f, 10.f, 0.f}, {0.f, 0.f, 1.f}, 10.f, 0, true, Team::A, 3, true);
    // With the only explosion taken there is nothing to show, but the flight must still end and
    // the grenade be freed, or the pool would lose it.
    flying.Explosion({0.f, 10.f, 0.f});
    EXPECT_FALSE(flying.IsFlying());
    EXPECT_EQ(Grenades().FreeCount(), 1u);
}

TEST_F(GrenadeTest, HoldingForOneAndAHalfSecondsWrapsTheMarkerOnce) {
    ASSERT_TRUE(grenade.StartGrenadeSwing());
    runtime.Advance(1.5);
    // Without a wrap the distance would be 5 + 16 * 1.5 = 29. The expected 10 is 19 less, which
    // fits one full pass from 5 to 24 and a fresh start at 5.
    EXPECT_NEAR(grenade.CurrentGrenadeDistance(), 10.f, 0.5f);
    const engine::Vector3 marker = grenade.grenadeMarker->GetTransform().Position();
    // The thrower stands at the origin and faces along z, so the marker's z is the distance
    // itself.
    EXPECT_NEAR(marker.z, grenade.CurrentGrenadeDistance(), 1e-3f);
    EXPECT_NEAR(marker.y - thrower.GetTransform().Position().y, 0.2f, 1e-3f);
}

TEST_F(GrenadeTest, ReloadingHealingOrJumpingCancelsASwing) {
    struct Case {
        const char* name;
        // A pointer to a member, so one loop can switch a different state of the same hub in each
        // case.
        Script::Utils::Reactive<bool> Script::Characters::CharacterDependencies::*state;
    };
    const Case cases[] = {{"reload", &Script::Characters::CharacterDependencies::IsReloading},
                          {"heal", &Script::Characters::CharacterDependencies::IsHealing},
                          {"jump", &Script::Characters::CharacterDependencies::IsJumpingObstacle}};
    for (const Case& c : cases) {
        ASSERT_TRUE(grenade.StartGrenadeSwing()) << c.name;
        EXPECT_FALSE(grenade.StartGrenadeSwing()) << "already swinging";
        (Hub(thrower).*c.state).SetValue(true);
        EXPECT_FALSE(grenade.IsSwinging()) << c.name;
        EXPECT_FALSE(Hub(thrower).IsSwingingGrenade.Value()) << c.name;
        EXPECT_FALSE(grenade.grenadeMarker->ActiveSelf()) << c.name;
        EXPECT_FALSE(grenade.StartGrenadeSwing()) << c.name << " refuses a new swing";
        (Hub(thrower).*c.state).SetValue(false);
        // The cases share one soldier, so the next swing is accepted only once this lock has run
        // out.
        runtime.Advance(1.1);  // past the lock after healing
    }
}

TEST_F(GrenadeTest, AThrowLowersTheCountEvenAtZero) {
    grenade.CurrentGrenadeCount.SetValue(0);
    // The swing does not look at the count, so it starts even with no grenades.
    ASSERT_TRUE(grenade.StartGrenadeSwing());
    grenade.StartGrenadeFly(false, Team::B);
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), -1);
    // From -1 the first pick gives 0 and the second 1, and only the third meets the limit.
    EXPECT_TRUE(grenade.PickGrenade());
    EXPECT_TRUE(grenade.PickGrenade());
    EXPECT_FALSE(grenade.PickGrenade()) << "one is the limit";
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 1);
}

}  // namespace
