/*
 * Runs the legacy main menu scene and checks its upgrade panel, its fades and the way to the first
 * level. Profile values are written before the menu opens, so the panel's first display already
 * has to reflect them. Purchases call the panel's handlers directly, while the shop and play
 * buttons are clicked through the UI driver. Fades are checked by advancing the simulated clock
 * and reading the alpha of canvas groups.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/content/Legacy.h"
#include "game/legacy/LocalPlayerProfile.h"
#include "game/legacy/MainMenu.h"
#include "game/legacy/SceneLoaderSkelvar.h"
#include "game/legacy/UiPanelUpgrades.h"
#include "tests/game/legacy/LegacyFixture.h"

namespace {

using Script::Player::LocalPlayerProfile;
using Script::Ui::Hangar::Skelvar_Legacy::MainMenu;
using Script::Ui::Hangar::Skelvar_Legacy::UiPanelUpgrades;

class LegacyMainMenuTest : public legacy_testing::LegacyFixture {
  protected:
    LegacyMainMenuTest() {
        Script::Content::RegisterLegacyScenes();
        engine::SceneRegistry::Register("BattleScene1", [] { engine::GameObject::Create("Level"); });
        // Marks the first launch as done, so the loader follows the requested target.
        Script::Utils::SceneLoaders::SceneLoaderSkelvar::SetIsFirstLaunch(false);
    }

    // The frame after the load lets the scene come up before a test looks for its objects. Values
    // the panel should show at once have to be in the profile before this call.
    void OpenMenu() {
        _runtime.LoadScene("MainMenu");
        _runtime.StepFrames(1);
    }

    std::string Label(const std::string& name) const {
        return _ui.Get<engine::ui::Text>(std::string(Script::Content::LegacyPanelUpgradesPath) + "/" + name)
            .GetText();
    }
    // Reads the object's own active flag. It says nothing about the alpha of the panel around it,
    // which PanelAlpha reads.
    bool Shown(const std::string& name) const {
        return _ui.Find(std::string(Script::Content::LegacyPanelUpgradesPath) + "/" + name).ActiveSelf();
    }
    UiPanelUpgrades& Panel() const {
        return _ui.Get<UiPanelUpgrades>(Script::Content::LegacyPanelUpgradesPath);
    }
    MainMenu& Menu() const { return _ui.Get<MainMenu>(Script::Content::LegacyMenuCanvasName); }
    float PanelAlpha() const {
        return _ui.Get<engine::ui::CanvasGroup>(Script::Content::LegacyPanelUpgradesPath).Alpha();
    }

    // Bound to the runtime of the base class, which is constructed before this member.
    engine::testing::UiDriver _ui{_runtime.Get()};
};

// The price follows the current level in steps of 10000: speed level 3 costs 30000, health level 1
// costs 10000. The wiped store gives the default 30000 money, so speed also shows that a price
// equal to the money counts as affordable. The top level is 10 for speed and health but 5 for the
// shotgun.
TEST_F(LegacyMainMenuTest, PanelShowsPricesLevelsAndWhatCanBeBought) {
    LocalPlayerProfile::SetSpeedLevel(3);
    LocalPlayerProfile::SetShotgunLevel(5);
    OpenMenu();
    EXPECT_EQ(Label("TextMoney"), "30000");
    EXPECT_EQ(Label("TextSpeed"), "3/10");
    EXPECT_EQ(Label("TextSpeedPrice"), "30000");
    EXPECT_EQ(Label("TextHealth"), "1/10");
    EXPECT_EQ(Label("TextHealthPrice"), "10000");
    EXPECT_EQ(Label("TextShotgun"), "5/5");
    EXPECT_TRUE(Shown("ButtonSpeed"));
    EXPECT_TRUE(Shown("TextSpeedPrice"));
    EXPECT_TRUE(Shown("ButtonHealth"));
    // At the top level nothing is offered, whatever the money.
    EXPECT_FALSE(Shown("ButtonShotgun"));
    EXPECT_FALSE(Shown("TextShotgunPrice"));
}

// The purchase takes 30000 - 30000 = 0 and raises speed from 3 to 4, which makes the next price
// 40000. No frame is stepped before the labels are read, so BuySpeed has to refresh the panel
// itself.
TEST_F(LegacyMainMenuTest, BuyingWithEnoughMoneySpendsItAndHidesWhatIsNoLongerAffordable) {
    LocalPlayerProfile::SetSpeedLevel(3);
    OpenMenu();
    Panel().BuySpeed();
    EXPECT_EQ(LocalPlayerProfile::Money(), 0);
    EXPECT_EQ(LocalPlayerProfile::SpeedLevel(), 4);
    EXPECT_EQ(Label("TextMoney"), "0");
    EXPECT_EQ(Label("TextSpeed"), "4/10");
    EXPECT_EQ(Label("TextSpeedPrice"), "40000");
    // With no money left every offer disappears, not just the one that was bought. The names are
    // the middle parts of the ButtonX and TextXPrice objects.
    for (const char* name : {"Speed", "Health", "Critical", "Shotgun", "MachineGun", "Rifle", "Bfg"}) {
        EXPECT_FALSE(Shown(std::string("Button") + name)) << name;
        EXPECT_FALSE(Shown(std::string("Text") + name + "Price")) << name;
    }
}

// Covers two separate refusals: health costs 10000 against 5000 money, and the rifle is already at
// level 5. Each must leave money and level alone and log its own reason once.
TEST_F(LegacyMainMenuTest, BuyingWithoutEnoughMoneyChangesNothing) {
    LocalPlayerProfile::SetMoney(5000);
    LocalPlayerProfile::SetRifleLevel(5);
    OpenMenu();
    EXPECT_FALSE(Shown("ButtonHealth"));
    engine::testing::LogCapture log;
    // The handlers run whatever the buttons show (a press in the frame they hide, a scene that shows them).
    Panel().BuyHealth();
    Panel().BuyRifle();
    EXPECT_EQ(LocalPlayerProfile::Money(), 5000);
    EXPECT_EQ(LocalPlayerProfile::HealthLevel(), 1);
    EXPECT_EQ(LocalPlayerProfile::RifleLevel(), 5);
    EXPECT_EQ(log.Count("[UiPanelUpgrades] Not enough money for the health upgrade: price 10000, money 5000"),
              1);
    EXPECT_EQ(log.Count("[UiPanelUpgrades] The rifle upgrade is already at its maximum level 5"), 1);
}

TEST_F(LegacyMainMenuTest, TitleFadesOutAndButtonsInOverAboutASecond) {
    OpenMenu();
    // Takes full scene paths, unlike Label and Shown, which look below the upgrade panel.
    const auto alpha = [this](const char* path) { return _ui.Get<engine::ui::CanvasGroup>(path).Alpha(); };
    EXPECT_EQ(alpha("MenuCanvas/UpperBg"), 1.f);
    EXPECT_EQ(alpha("MenuCanvas/BlackFlick"), 0.f);
    _runtime.Advance(0.5);
    // Halfway through a fade of about one second both groups are near 0.5; the tolerance leaves
    // room for where the frames fall.
    EXPECT_NEAR(alpha("MenuCanvas/Title"), 0.5f, 0.1f);
    EXPECT_NEAR(alpha("MenuCanvas/Buttons"), 0.5f, 0.1f);
    // 0.5 + 0.6 = 1.1 seconds is past the end, so the alphas must have stopped at exactly 0 and 1.
    _runtime.Advance(0.6);
    EXPECT_EQ(alpha("MenuCanvas/Title"), 0.f);
    EXPECT_EQ(alpha("MenuCanvas/Buttons"), 1.f);
}

TEST_F(LegacyMainMenuTest, ShopButtonFadesThePanelAndReversesMidway) {
    OpenMenu();
    // Lets the opening fade finish first, so that only the shop button moves the panel's alpha
    // afterwards.
    _runtime.Advance(1.2);
    EXPECT_EQ(PanelAlpha(), 0.f);
    _ui.Click(Script::Content::LegacyShopButtonPath);
    _runtime.Advance(0.25);
    const float midway = PanelAlpha();
    EXPECT_GT(midway, 0.2f);
    EXPECT_LT(midway, 0.9f);
    // The second click comes while the panel is still fading in. One frame later the alpha must
    // already be lower than midway, so the fade turns around without first running to its end.
    _ui.Click(Script::Content::LegacyShopButtonPath);
    _runtime.StepFrames(1);
    EXPECT_LT(PanelAlpha(), midway);
    _runtime.Advance(0.6);
    EXPECT_EQ(PanelAlpha(), 0.f);
    // A click after a completed fade-out starts a full fade-in, which shows that the reversal left
    // the toggle in the right state.
    _ui.Click(Script::Content::LegacyShopButtonPath);
    _runtime.Advance(0.6);
    EXPECT_EQ(PanelAlpha(), 1.f);
}

TEST_F(LegacyMainMenuTest, PlayFadesOutOnceThenGoesThroughTheLoaderToTheLevel) {
    OpenMenu();
    _runtime.Advance(1.2);
    _ui.Click(Script::Content::LegacyPlayButtonPath);
    // The lock is checked before any frame runs, so the press itself has to set it.
    EXPECT_TRUE(Menu().ButtonsLocked());
    _runtime.StepFrames(2);
    // A second request during the running fade must neither switch the scene early nor disturb the
    // first one.
    Menu().FadeToLoader();
    // The change comes when the fade completes, not at the press.
    EXPECT_EQ(ActiveScene(), "MainMenu");
    EXPECT_TRUE(_runtime.RunUntil([] { return ActiveScene() != "MainMenu"; }, 600));
    EXPECT_EQ(ActiveScene(), "Loader");
    EXPECT_EQ(Script::Utils::SceneLoaders::SceneLoaderParameters::SceneToLoad, "BattleScene1");
    EXPECT_TRUE(_runtime.RunUntil([] { return ActiveScene() == "BattleScene1"; }, 600));
}

}  // namespace
