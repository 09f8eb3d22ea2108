/*
 * Counts the handlers on the HUD's buttons before, during and after a main player's life, to show
 * that binders remove what they added and that a new soldier ends up with the same number. A count
 * cannot tell whose handlers they are, so the tests also work the buttons and look at the soldier
 * that should react. The last test shares a room with a scripted peer and checks that the copy of
 * the peer's soldier stays off the HUD while the local one binds.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/ScriptedPeer.h"
#include "game/battle/character/CharacterAimToUi.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterGrenadeToUi.h"
#include "game/battle/character/CharacterHealthToUiAsMainPlayer.h"
#include "game/battle/character/CharacterJumpObstacleToUi.h"
#include "game/battle/character/CharacterReloadToUi.h"
#include "game/battle/character/CharacterWeaponCommander.h"
#include "tests/game/battle/HudTestFixture.h"

// A respawn: the dead main player goes, a new one comes, and the HUD's buttons must carry the new
// character's handlers only.
namespace {

using hud_testing::HudTest;
namespace Paths = hud_testing::Paths;

// The position in this list is also the index into Counts::handlers, whose size is taken from it,
// so an added path is counted without further changes.
const char* const ButtonPaths[] = {Paths::AimButton,     Paths::FireButton,          Paths::ReloadButton,
                                   Paths::GrenadeButton, Paths::GrenadeCancelButton, Paths::JumpButton,
                                   Paths::FirstAidButton};

class HudRebindingTest : public HudTest {
  protected:
    // One number per button, with the Down, Up and Hold listeners added together.
    struct Counts {
        int handlers[std::size(ButtonPaths)] = {};
        friend bool operator==(const Counts&, const Counts&) = default;
    };

    Counts CountHandlers() {
        Counts counts;
        for (std::size_t i = 0; i < std::size(ButtonPaths); ++i) {
            counts.handlers[i] = Handlers(ButtonPaths[i]);
        }
        return counts;
    }

    // Compares button by button, so a failure names the button; when completes the message with
    // the moment of the check.
    void ExpectSameHandlers(const Counts& expected, const char* when) {
        const Counts now = CountHandlers();
        for (std::size_t i = 0; i < std::size(ButtonPaths); ++i) {
            EXPECT_EQ(now.handlers[i], expected.handlers[i]) << ButtonPaths[i] << " " << when;
        }
    }
};

TEST_F(HudRebindingTest, ARespawnedMainPlayerIsTheOnlyOneTheButtonsDrive) {
    // Taken before any soldier exists. Handlers that the HUD itself may carry are therefore part
    // of the baseline, and the test does not have to assume zero.
    const Counts none = CountHandlers();
    engine::GameObject& first = MainPlayer();
    const Counts bound = CountHandlers();
    for (std::size_t i = 0; i < std::size(ButtonPaths); ++i) {
        EXPECT_GT(bound.handlers[i], none.handlers[i]) << ButtonPaths[i] << " is bound";
    }

    // The reference first must not be used from here on; the frames that follow let the
    // destruction and the unbinding run through.
    engine::Objects::Destroy(first);
    Frames();
    ExpectSameHandlers(none, "after the death");

    engine::GameObject& second = MainPlayer({3.f, 0.f, 0.f});
    // Fewer handlers than the first soldier had would mean a button left unbound, and more would
    // mean one bound twice.
    ExpectSameHandlers(bound, "after the respawn");

    // Every button reaches the new soldier.
    Script::Characters::CharacterDependencies& hub = Hub(second);
    driver.Click(Paths::AimButton);
    EXPECT_TRUE(hub.IsAiming.Value());
    driver.Click(Paths::FireButton);
    EXPECT_LT(Weapon(second).currentAmmoInMagazine.Value(), Weapon(second).magazineCapacity);
    // The grenade needs a press that is held and not a click: the press starts the swing and the
    // release throws, which takes the count from 1 to 0.
    const int finger = PressOn(Paths::GrenadeButton);
    EXPECT_TRUE(hub.IsSwingingGrenade.Value());
    driver.Release(finger);
    EXPECT_EQ(Grenade(second).CurrentGrenadeCount.Value(), 0);
}

TEST_F(HudRebindingTest, ANewMainPlayerBoundBeforeTheOldOneGoesKeepsTheButtons) {
    engine::GameObject& first = MainPlayer();
    const Counts bound = CountHandlers();
    // Both soldiers are alive here, so the second binds while the first has not yet let go. When
    // the first goes, it may take away only its own handlers; clearing the whole event would leave
    // the second without buttons.
    engine::GameObject& second = MainPlayer({3.f, 0.f, 0.f});

    engine::Objects::Destroy(first);
    Frames();
    ExpectSameHandlers(bound, "with the second soldier left");

    driver.Click(Paths::FireButton);
    // The sound belongs to the second soldier's weapon, so one play shows that the click arrived
    // there, and arrived once.
    EXPECT_EQ(Weapon(second).shootSound->PlayCount(), 1) << "the fire button still fires the new weapon";
}

TEST_F(HudRebindingTest, ADisabledSoldierLetsGoOfTheButtonsAndTakesThemBackWhenEnabled) {
    const Counts none = CountHandlers();
    engine::GameObject& soldier = MainPlayer();
    const Counts bound = CountHandlers();

    // No frame is stepped after either switch: handlers must go and come back within the SetActive
    // call, and come back once, not on top of old ones.
    soldier.SetActive(false);
    ExpectSameHandlers(none, "while disabled");
    soldier.SetActive(true);
    ExpectSameHandlers(bound, "once enabled again");
    driver.Click(Paths::AimButton);
    EXPECT_TRUE(Hub(soldier).IsAiming.Value());
}

// This client in a room with one scripted peer.
class HudInRoomTest : public HudTest {
  protected:
    HudInRoomTest() : peer(&JoinRoomWithPeer()) {}

    engine::realtime::ScriptedPeer* peer = nullptr;
};

TEST_F(HudInRoomTest, TheCopyOfAnotherClientsMainPlayerLeavesTheHudAlone) {
    const int before = Handlers(Paths::AimButton) + Handlers(Paths::GrenadeButton) +
                       Handlers(Paths::FirstAidButton) + Handlers(Paths::ReloadButton) +
                       Handlers(Paths::JumpButton);

    // The peer creates the soldier on its side, and frames have to pass before this client holds a
    // copy that can be found by the view's id.
    const int viewId = peer->Instantiate(Script::Content::MainPlayerTemplate, {5.f, 0.f, 0.f});
    Frames(2);
    engine::realtime::NetworkView* view = engine::realtime::RealtimeClient::Instance().FindView(viewId);
    ASSERT_NE(view, nullptr);
    // If the view belonged to this client, the soldier would be expected to bind and the checks
    // below would mean nothing.
    ASSERT_FALSE(view->IsMine());
    engine::GameObject& copy = view->GetGameObject();

    const int after = Handlers(Paths::AimButton) + Handlers(Paths::GrenadeButton) +
                      Handlers(Paths::FirstAidButton) + Handlers(Paths::ReloadButton) +
                      Handlers(Paths::JumpButton);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(copy.GetComponent<Script::Player::CharacterAimToUi>()->IsInert());
    EXPECT_TRUE(copy.GetComponent<Script::Player::CharacterHealthToUiAsMainPlayer>()->IsInert());
    // These three also switch themselves off.
    EXPECT_FALSE(copy.GetComponent<Script::Player::CharacterGrenadeToUi>()->Enabled());
    EXPECT_FALSE(copy.GetComponent<Script::Player::CharacterReloadToUi>()->Enabled());
    EXPECT_FALSE(copy.GetComponent<Script::Player::CharacterJumpObstacleToUi>()->Enabled());

    // The copy's kit count does not reach the counter.
    const std::string kits = driver.Text(Paths::FirstAidCounter);
    // Adding one makes sure that the value really changes, so a listener on the copy's count would
    // have something to pass on.
    Health(copy).CurrentFirstAidCount.SetValue(Health(copy).CurrentFirstAidCount.Value() + 1);
    EXPECT_EQ(driver.Text(Paths::FirstAidCounter), kits);

    // The local soldier is created while the copy is still there, so the copy must not keep it
    // from binding.
    engine::GameObject* own =
        engine::realtime::RealtimeClient::Instance().Instantiate(Script::Content::MainPlayerTemplate, {}, {});
    ASSERT_NE(own, nullptr);
    Frames();
    EXPECT_TRUE(own->GetComponent<Script::Player::CharacterAimToUi>()->IsBound());
    driver.Click(Paths::AimButton);
    EXPECT_TRUE(Hub(*own).IsAiming.Value());
    EXPECT_FALSE(Hub(copy).IsAiming.Value());
}

}  // namespace
