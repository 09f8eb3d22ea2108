#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/InputInjector.h"
#include "engine/input/KeyCode.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/realtime/ScriptedPeer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/battle/hud/UiPauseMenu.h"
#include "game/content/BattleMenus.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/foundation/LocalizationManager.h"
#include "tests/game/battle/menus/BattleMenusFixture.h"

namespace menus_testing {
namespace {

using Script::Ui::Battle::PauseMenu::UiPauseMenu;
using Script::Utils::LocalizationManager;
using Script::Utils::ProjectPrefs;
using Script::Utils::SceneLoader;
namespace Content = Script::Content;

class PauseMenuTest : public BattleMenusTest {
  protected:
    UiPauseMenu& Menu() { return ui.Get<UiPauseMenu>(Content::PauseMenuRootName); }
    // A closed menu stays in the scene with its canvas disabled, so the canvas tells whether it is
    // shown.
    bool MenuShown() { return ui.Get<engine::ui::Canvas>(Content::PauseMenuRootName).Enabled(); }

    void PressBackKey() {
        engine::InputInjector::TapKey(engine::KeyCode::Escape);
        // The key's frame, then one with it up again so that the next tap is a new press.
        runtime.StepFrames(2);
    }

    // Reads the image component's own flag, not whether its object is active.
    bool ImageShown(const char* path) { return ui.Get<engine::ui::Image>(path).Enabled(); }
};

TEST_F(PauseMenuTest, TheBackKeyOpensTheMenuAndASecondPressClosesIt) {
    LoadMenus();
    EXPECT_FALSE(MenuShown()) << "hidden when the battle starts";
    EXPECT_FALSE(Menu().IsOpen());

    PressBackKey();
    EXPECT_TRUE(MenuShown());
    EXPECT_TRUE(ui.IsActive(Content::PauseMenuResumePath));
    PressBackKey();
    EXPECT_FALSE(MenuShown());
    EXPECT_FALSE(InLoader()) << "opening and closing leaves the battle alone";
}

TEST_F(PauseMenuTest, ThePauseButtonTogglesTheMenuAndResumeClosesIt) {
    LoadMenus();
    ui.Click(Content::PauseButtonPath);
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(ui.Text(Content::PauseMenuResumeLabelPath), LocalizationManager::Localize("resume"));
    EXPECT_EQ(ui.Text(Content::PauseMenuExitLabelPath), LocalizationManager::Localize("exit"));

    ui.Click(Content::PauseMenuResumePath);
    EXPECT_FALSE(MenuShown());
    // The driver throws in place of clicking, which shows that the hidden button is out of reach
    // and not merely invisible.
    EXPECT_THROW(ui.Click(Content::PauseMenuResumePath), engine::testing::UiDriver::Refused)
        << "a closed menu takes no finger";

    // Resume has just closed the menu, so the first click opens it and the second closes it.
    ui.Click(Content::PauseButtonPath);
    ui.Click(Content::PauseButtonPath);
    EXPECT_FALSE(MenuShown()) << "the pause button closes an open menu";
}

// One switch of the menu: its button, its two icons and the device setting it flips.
struct SwitchCase {
    const char* name;
    const char* button;
    const char* imageOn;
    const char* imageOff;
    // The PlayerPrefs key behind the setting. The tests read and write it directly, so they see
    // the stored value and not just what the getter reports.
    const char* key;
    // Reads the setting through the game's own getter.
    bool (*setting)();
};

class PauseMenuSwitchTest : public PauseMenuTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PauseMenuSwitchTest, EachPressStoresTheNegatedSettingAndTheOnIconShowsWhileItIsOff) {
    const SwitchCase& c = GetParam();
    LoadMenus();
    // The fixture's device is fresh, so this is the default. The two presses below then take the
    // setting from true to false and back to true.
    ASSERT_TRUE(c.setting()) << "on by default";
    EXPECT_FALSE(ImageShown(c.imageOn));
    EXPECT_TRUE(ImageShown(c.imageOff));

    ui.Click(Content::PauseButtonPath);
    ui.Click(c.button);
    EXPECT_FALSE(c.setting());
    // The fallback is the opposite of the expected value, here and after the second press, so a
    // key that was never written fails the check.
    EXPECT_FALSE(engine::PlayerPrefs::GetBool(c.key, true)) << "stored on the device";
    EXPECT_TRUE(ImageShown(c.imageOn));
    EXPECT_FALSE(ImageShown(c.imageOff));
    EXPECT_TRUE(MenuShown()) << "a switch leaves the menu open";

    ui.Click(c.button);
    EXPECT_TRUE(c.setting());
    EXPECT_TRUE(engine::PlayerPrefs::GetBool(c.key, false));
    EXPECT_FALSE(ImageShown(c.imageOn));
    EXPECT_TRUE(ImageShown(c.imageOff));
}

TEST_P(PauseMenuSwitchTest, TheIconsShowTheStoredSettingWhenTheBattleStarts) {
    const SwitchCase& c = GetParam();
    // Stored before the menus are loaded: no button is pressed in this test, so the icons can only
    // get the value when they start.
    engine::PlayerPrefs::SetBool(c.key, false);
    LoadMenus();
    EXPECT_TRUE(ImageShown(c.imageOn));
    EXPECT_FALSE(ImageShown(c.imageOff));
}

INSTANTIATE_TEST_SUITE_P(
    Switches, PauseMenuSwitchTest,
    ::testing::Values(SwitchCase{"Vibration", Content::PauseMenuVibrationPath,
                                 Content::PauseMenuVibrationOnPath, Content::PauseMenuVibrationOffPath,
                                 "AllowVibration", &ProjectPrefs::AllowVibration},
                      SwitchCase{"Sound", Content::PauseMenuSoundPath, Content::PauseMenuSoundOnPath,
                                 Content::PauseMenuSoundOffPath, "AllowSound", &ProjectPrefs::AllowSound}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// Where exit has no room to leave: offline, or connected to the service outside a room.
class PauseMenuExitWithoutRoomTest : public PauseMenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PauseMenuExitWithoutRoomTest, LoadsTheHangarAtOnce) {
    const bool connected = GetParam();
    auto& client = engine::realtime::RealtimeClient::Instance();
    if (connected) {
        ASSERT_TRUE(client.ConnectUsingSettings());
        // The connection is given a frame to come up before it is checked.
        runtime.StepFrames(1);
        ASSERT_TRUE(client.IsConnected());
    }
    LoadMenus();
    ui.Click(Content::PauseButtonPath);
    ui.Click(Content::PauseMenuExitPath);
    EXPECT_TRUE(InLoader()) << "loaded in the frame of the click";
    EXPECT_EQ(SceneLoader::TargetSceneName, SceneLoader::HangarSceneName);
    EXPECT_EQ(loaded.LoaderPasses(), 1);
    // Already so when offline; in the connected case it shows that exit closes the connection even
    // with no room to leave.
    EXPECT_FALSE(client.IsConnected());
}

INSTANTIATE_TEST_SUITE_P(Exit, PauseMenuExitWithoutRoomTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ConnectedOutsideARoom" : "Offline";
                         });

TEST_F(PauseMenuTest, ExitOnlineLeavesTheRoomAndLoadsTheHangarOnceItIsLeft) {
    auto& client = engine::realtime::RealtimeClient::Instance();
    // Connecting, creating the room and the peer's joining are each followed by a frame, so that
    // the next step can rely on the result.
    ASSERT_TRUE(client.ConnectUsingSettings());
    runtime.StepFrames(1);
    ASSERT_TRUE(client.CreateRoom("Battle", {}));
    runtime.StepFrames(1);
    engine::realtime::ScriptedPeer& peer = engine::realtime::RealtimeStandIn::Current().AddPeer("Remote");
    peer.Connect();
    ASSERT_TRUE(peer.JoinRoom("Battle"));
    runtime.StepFrames(1);
    ASSERT_TRUE(client.InRoom());
    LoadMenus();

    // Whether the client was still in the room when the loader scene was built.
    bool inRoomAtLoad = true;
    // The flag starts as true, so the check further down also fails if this handler never sees the
    // loader scene.
    const int id = engine::SceneManager::AddSceneLoaded([&](engine::Scene& scene, engine::LoadSceneMode) {
        if (scene.Name() == SceneLoader::SceneName) {
            inRoomAtLoad = client.InRoom();
        }
    });
    ui.Click(Content::PauseButtonPath);
    ui.Click(Content::PauseMenuExitPath);
    // Leaving the room may take several frames, so the runtime is stepped until the loader is up,
    // with 60 as the limit.
    ASSERT_TRUE(runtime.RunUntil([] { return InLoader(); }, 60));
    engine::SceneManager::RemoveSceneLoaded(id);

    EXPECT_FALSE(inRoomAtLoad) << "the hangar waits for the room to be left";
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(SceneLoader::TargetSceneName, SceneLoader::HangarSceneName);
    EXPECT_EQ(loaded.LoaderPasses(), 1);
    const auto room = engine::realtime::RealtimeStandIn::Current().FindRoom("Battle");
    ASSERT_TRUE(room.has_value());
    // Two players were in the room. Whether the one who left is dropped from the list or kept and
    // marked inactive, counting the active ones gives 1.
    const auto active =
        std::count_if(room->players.begin(), room->players.end(),
                      [](const engine::realtime::PlayerSnapshot& p) { return !p.isInactive; });
    EXPECT_EQ(active, 1) << "only the peer is still playing in the room";
}

}  // namespace
}  // namespace menus_testing
