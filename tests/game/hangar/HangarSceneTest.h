#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/InAppStore.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/CanvasGroup.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/GameContent.h"
#include "game/content/Hangar.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/hangar/UiScreenMainMenu.h"
#include "game/hangar/UiSystem.h"
#include "game/profile/LeaderBoardsProvider.h"
#include "game/profile/QuestsProvider.h"
#include "tests/game/profile/SignedInBackendTest.h"

namespace hangar_testing {

// The hangar scene as the game builds it, with a player signed in against the real game-backend (see
// SignedInBackendTest: level 5, 50 000 soft currency, 20 talent points, a German character), operated
// through the UI driver as a player's finger does.
class HangarSceneTest : public backend_testing::SignedInBackendTest {
  protected:
    void SetUp() override {
        SignedInBackendTest::SetUp();
        Script::Meta::QuestsProvider::ResetForTests();
        Script::Meta::LeaderBoardsProvider::ResetForTests();
        engine::sdk::InAppStore::Reset();
        engine::sdk::InAppStore::Instance().SetSecret(_backend.SdkSecret());
        engine::sdk::AppMetrics::Instance().ResetForTests();
        engine::sdk::SocialAppEvents::Instance().ResetForTests();
        Script::Utils::LocalizationManager::Initialize();
        AwaitDone(Provider().LoadStaticData());
        LeaveNothingPendingForTheMainMenu();
        engine::SceneRegistry::Clear();
        Script::Content::RegisterStoreCatalogue();
        Script::Content::RegisterGameContent();
    }

    void TearDown() override {
        Script::Ui::Screens::HangarUiScreens::UiScreenMainMenu::ShopDraw = nullptr;
        Script::Utils::SceneLoader::LoaderAwaked = false;
        Script::Meta::QuestsProvider::ResetForTests();
        Script::Meta::LeaderBoardsProvider::ResetForTests();
        engine::sdk::InAppStore::Reset();
        SignedInBackendTest::TearDown();
    }

    // The main menu's window chain opens nothing at its shows (no level to announce, no daily or
    // leaderboard reward to take, no offer or rating due, no random shop) unless a test sets it up.
    static void LeaveNothingPendingForTheMainMenu() {
        using Script::Utils::ProjectPrefsV2;
        ProjectPrefsV2::Player::SetNotifiedLevel(ProjectPrefsV2::Player::Level());
        ProjectPrefsV2::Quests::SetIsHaveDailyReward(false);
        ProjectPrefsV2::Quests::SetIsHaveLeaderBoardReward(false);
        ProjectPrefsV2::Player::SetWinStreakCount(0);
        Script::Utils::ProjectPrefs::SetPlayerHaveOfferAtBattles(ProjectPrefsV2::Player::TotalBattles());
        Script::Ui::Screens::HangarUiScreens::UiScreenMainMenu::ShopDraw = [] { return 0; };
    }

    // The hangar as the loader leaves it: the screen root wakes on the main menu, whose window chain
    // finds nothing pending.
    void OpenHangar() {
        LeaveNothingPendingForTheMainMenu();
        OpenHangarAsItStands();
    }
    // The same with the chain's triggers as they are.
    void OpenHangarAsItStands() {
        Script::Utils::SceneLoader::LoaderAwaked = true;
        _runtime.LoadScene(Script::Utils::SceneLoader::HangarSceneName);
        _runtime.StepFrames(2);
        ASSERT_NE(Script::Ui::Screens::UiSystem::Instance(), nullptr);
    }

    static std::string Path(const char* screen, const std::string& rest) {
        return std::string(screen) + "/" + rest;
    }
    static std::string MainMenu(const std::string& rest) {
        return Path(Script::Content::HangarMainMenuPath, rest);
    }

    // A player waits for the operation overlay of a running backend call to go before tapping again.
    void Click(const std::string& path) {
        ASSERT_TRUE(PumpUntil([&] { return !_ui.IsActive(Script::Content::HangarOverlayPath); }))
            << "the operation overlay stayed over " << path;
        _ui.Click(path);
    }
    // Clicks and lets the frames run until `done` holds (backend answers included).
    void ClickUntil(const std::string& path, const std::function<bool()>& done) {
        Click(path);
        ASSERT_TRUE(PumpUntil(done)) << "after a click on " << path;
    }
    bool Shown(const std::string& path) const { return _ui.IsActive(path); }
    // The main menu is the current state: it never hides, and it is dimmed under every other screen.
    bool InMainMenu() const {
        return Shown(Script::Content::HangarMainMenuPath) &&
               _ui.Get<engine::ui::CanvasGroup>(Script::Content::HangarMainMenuPath).Alpha() == 1.f;
    }
    std::string Text(const std::string& path) const { return _ui.Text(path); }
    static std::string L(const char* key) { return Script::Utils::LocalizationManager::Localize(key); }

    static int EventCount(const std::string& name) {
        int count = 0;
        for (const auto& event : engine::sdk::AppMetrics::Instance().Events()) {
            count += event.name == name ? 1 : 0;
        }
        return count;
    }

    engine::testing::UiDriver _ui{_runtime.Get()};
};

}  // namespace hangar_testing
