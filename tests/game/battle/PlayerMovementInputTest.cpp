/*
 * Steers a soldier with stick, look and keyboard values set by hand, steps some frames and reads
 * back the body's velocity, its yaw and the animator's speed floats. Tests that use the stick call
 * Controls() first, because the static axis instances are used right after it. The order of
 * Spawn(), ApplyAxises() and Frames() matters as well, since the movement component skips the
 * first frame it lives through. The last test leaves steering aside and compares, in a room, a
 * peer's soldier with the client's own.
 */
#include "game/battle/character/PlayerMovementInput.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/input/InputInjector.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "game/battle/controls/PlayerLookAxis.h"
#include "game/battle/controls/PlayerMovementAxises.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using Script::Player::PlayerLookAxis;
using Script::Player::PlayerMovementAxises;
using Script::Player::PlayerMovementInput;
using soldier_testing::SoldierTest;

class PlayerMovementInputTest : public SoldierTest {
  protected:
    // Compares each component with a small tolerance, because turning the stick's direction by a
    // quaternion leaves rounding errors. The y value counts too: a soldier driven by the component
    // has -4 there even when it stands still.
    void ExpectVelocity(engine::GameObject& soldier, engine::Vector3 expected) {
        const engine::Vector3 v = Body(soldier).Velocity();
        EXPECT_NEAR(v.x, expected.x, 1e-4f);
        EXPECT_NEAR(v.y, expected.y, 1e-4f);
        EXPECT_NEAR(v.z, expected.z, 1e-4f);
    }
};

TEST_F(PlayerMovementInputTest, TheStickWalksInTheCharactersFrameAndTheLookFingerTurnsIt) {
    Controls();
    // Facing +x: pushing the stick up walks along +x.
    engine::GameObject& soldier =
        Spawn(Script::Content::MainPlayerTemplate, {}, engine::Quaternion::Euler(0.f, 90.f, 0.f));
    Frames();  // the very first frame is passed over
    PlayerMovementAxises::instance->ApplyAxises({0.f, 1.f});
    // A look of 10 in x adds 2 degrees of yaw in the next frame, from 90 to 92.
    PlayerLookAxis::instance->ApplyAxises({10.f, 3.f});
    Frames();

    // The walk still follows the heading from before the turn: at 92 degrees, z would be about
    // -0.14, far outside the tolerance.
    ExpectVelocity(soldier, {4.f, -4.f, 0.f});
    EXPECT_NEAR(soldier.GetTransform().EulerAngles().y, 92.f, 1e-3f);
    auto* animator = soldier.GetComponent<engine::Animator>();
    // The animator gets speeds in the soldier's own frame, so a forward walk shows in SpeedY
    // although the world velocity lies along x.
    EXPECT_FLOAT_EQ(animator->GetFloat("SpeedY"), 2.f);
    EXPECT_FLOAT_EQ(animator->GetFloat("SpeedX"), 0.f);
}

TEST_F(PlayerMovementInputTest, TheFirstFrameIsPassedOver) {
    Controls();
    Frames();
    PlayerMovementAxises::instance->ApplyAxises({1.f, 0.f});
    // The stick is already pushed when the soldier appears, so the zero velocity after one frame
    // comes from the skipped frame and not from missing input.
    engine::GameObject& soldier = Spawn();
    Frames();
    ExpectVelocity(soldier, {0.f, 0.f, 0.f});
    Frames();
    ExpectVelocity(soldier, {4.f, -4.f, 0.f});
}

TEST_F(PlayerMovementInputTest, WithoutTheHudTheSoldierStandsStill) {
    engine::GameObject& soldier = Spawn();
    // More than one frame is needed, as the first is skipped; the -4 in y then proves that the
    // component ran without any stick to read.
    Frames(3);
    ExpectVelocity(soldier, {0.f, -4.f, 0.f});
}

TEST_F(PlayerMovementInputTest, InTheEditorTheKeyboardWinsWhileAKeyIsPressed) {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
    Controls();
    engine::GameObject& soldier = Spawn();
    Frames();
    PlayerMovementAxises::instance->ApplyAxises({0.f, 1.f});

    // The stick stays pushed up from here on. The expected z of 0 shows that the keyboard replaces
    // the stick's value and is not added to it.
    engine::InputInjector::SetAxis("Horizontal", -1.f);
    Frames(2);
    ExpectVelocity(soldier, {-4.f, -4.f, 0.f});

    engine::InputInjector::SetAxis("Horizontal", 0.005f);  // below the dead zone: the stick again
    Frames(2);
    ExpectVelocity(soldier, {0.f, -4.f, 4.f});
}

TEST_F(PlayerMovementInputTest, ACharacterOfAnotherClientIsNotSteeredFromThisHud) {
    auto& client = engine::realtime::RealtimeClient::Instance();
    ASSERT_TRUE(client.ConnectUsingSettings());
    Frames();
    ASSERT_TRUE(client.CreateRoom("Battle", {}));
    Frames();
    auto& peer = engine::realtime::RealtimeStandIn::Current().AddPeer("Remote");
    peer.Connect();
    ASSERT_TRUE(peer.JoinRoom("Battle"));
    const int viewId = peer.Instantiate(Script::Content::MainPlayerTemplate, {});
    Frames();

    engine::realtime::NetworkView* view = client.FindView(viewId);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->GetComponent<PlayerMovementInput>()->Enabled());

    // No frame is stepped between this call and the check, so whether the component is enabled
    // must be settled by the time Instantiate returns.
    engine::GameObject* own = client.Instantiate(Script::Content::MainPlayerTemplate, {}, {});
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->GetComponent<PlayerMovementInput>()->Enabled());
}

}  // namespace
