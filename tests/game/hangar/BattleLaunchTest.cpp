/*
 * Launches battles from the hangar through its screens and checks which mode and player count come
 * out. A test prepares stored preferences, scripted random draws and the network state, opens the
 * hangar, presses buttons and then reads GameState, the log and the rooms of the in-process
 * service. Offline and online launches are told apart by the log line of the map load. Battle
 * info, master flag, draw hook and preferences are static state shared with the code under test,
 * so their order of setup matters. Further tests cover the battle-mode menu and the first versions
 * of the button and the menu.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/flow/GameState.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/MatchModeExtensions.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/BattleButton.h"
#include "game/hangar/BattleButtonV2.h"
#include "game/hangar/UiScreenBattleMenu.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace {

using engine::realtime::RealtimeStandIn;
using Script::Enums::MatchMode;
using Script::Enums::PlayersCount;
using Script::Enums::SelectedBattleMode;
using Script::Managers::GameState;
using Script::Ui::Hangar::MainScreen::BattleButtonBase;
using Script::Utils::MatchModeExtensions;
using Script::Utils::ProjectPrefsV2;
namespace Paths = Script::Content;

// These two log lines are the signal that a launch has reached its map load. They must match the
// logged text exactly, or the waits below run out.
constexpr const char* OfflineLoad = "[SceneLoader] LoadRandomBattleSceneLocal()";
constexpr const char* OnlineLoad = "[SceneLoader] LoadRandomBattleSceneNetwork()";

// The hangar's battle button and battle-mode screen, pressed as a player does, launching against the
// real backend and the in-process room service.
class BattleLaunchTest : public hangar_testing::HangarSceneTest {
  protected:
    void SetUp() override {
        HangarSceneTest::SetUp();
        // Both are static and keep their values between tests. Without the reset, BattleStarted()
        // could be true from an earlier test's battle.
        GameState::CurrentBattleInfo = nullptr;
        GameState::IsMaster = false;
    }

    void TearDown() override {
        // The hook is static too, and would carry this test's queue into the next one.
        BattleButtonBase::Draw = nullptr;
        HangarSceneTest::TearDown();
    }

    // The launch's random draws answer these, in order; a draw beyond them fails the test.
    void ScriptDraws(std::vector<int> draws) {
        // Shared, so that the queue outlives this call and copies of the hook take from the same
        // one.
        auto queue = std::make_shared<std::deque<int>>(draws.begin(), draws.end());
        BattleButtonBase::Draw = [queue](int min, int maxExclusive) {
            if (queue->empty()) {
                ADD_FAILURE() << "one random draw more than scripted";
                // A valid value is still returned, so the launch runs on and the test ends in its
                // own checks.
                return min;
            }
            const int draw = queue->front();
            queue->pop_front();
            // Each scripted value must fit the range asked for. With {1, 0}, the first call must
            // accept 1 as a mode index and the second 0 as a count index.
            EXPECT_GE(draw, min);
            EXPECT_LT(draw, maxExclusive);
            return draw;
        };
    }

    // Mode 0 with count 0 is the pair the Random button stores, and a launch that finds it draws
    // its battle.
    static void StoreChoice(MatchMode mode, PlayersCount count, SelectedBattleMode button) {
        ProjectPrefsV2::Player::SetSelectedMatchMode(mode);
        ProjectPrefsV2::Player::SetSelectedPlayersCount(count);
        ProjectPrefsV2::Player::SetSelectedBattleButton(button);
    }

    // Changes what the game is told about the internet. The test backend keeps answering, so an
    // offline launch can still get its fight started.
    static void GoOffline() {
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    }

    // Battle info alone is not enough: the battle counts as started once that info carries a
    // server id.
    bool BattleStarted() const {
        return GameState::CurrentBattleInfo != nullptr && !GameState::CurrentBattleInfo->ServerId().empty();
    }

    // Presses the battle button and waits until the launch left the hangar, offline or online.
    void LaunchAndWait() {
        Click(Paths::HangarBattleButtonPath);
        // A failed ASSERT leaves this helper but not its caller, so tests check BattleStarted()
        // before they read CurrentBattleInfo.
        ASSERT_TRUE(PumpUntil([&] { return _log.Contains(OfflineLoad) || _log.Contains(OnlineLoad); }))
            << "the launch loaded no map";
    }

    void OpenBattleMenu() {
        ClickUntil(Paths::HangarBattleModeButtonPath, [&] { return Shown(Paths::HangarBattleMenuPath); });
    }
    void BackToMainMenu() {
        ClickUntil(Paths::HangarBattleMenuBackPath, [&] { return Shown(Paths::HangarMainMenuPath); });
    }
};

// One stored choice and the battle it must launch. The two modes differ where the stored one is
// clamped.
struct StoredChoice {
    const char* name;
    MatchMode storedMode;
    PlayersCount storedCount;
    SelectedBattleMode storedButton;
    MatchMode launchedMode;
    PlayersCount launchedCount;
};

TEST_F(BattleLaunchTest, AStoredChoiceLaunchesItsModeAndCount) {
    // A stored free-for-all keeps its count of EightXEight, while a drawn one launches with
    // PlayersCount::DeathMatch.
    const StoredChoice cases[] = {
        {"flag capture", MatchMode::CaptureFlagTeam, PlayersCount::EightXEight,
         SelectedBattleMode::CaptureFlag, MatchMode::CaptureFlagTeam, PlayersCount::EightXEight},
        {"free-for-all", MatchMode::DeathMatch, PlayersCount::EightXEight, SelectedBattleMode::DeathMatch,
         MatchMode::DeathMatch, PlayersCount::EightXEight},
        {"one against one", MatchMode::TeamMatch, PlayersCount::OneXOne, SelectedBattleMode::One,
         MatchMode::TeamMatch, PlayersCount::OneXOne},
        // A stored mode the screen cannot store is clamped like a drawn one.
        {"point capture", MatchMode::CapturePointsTeam, PlayersCount::ThreeXThree, SelectedBattleMode::Three,
         MatchMode::CaptureFlagTeam, PlayersCount::ThreeXThree},
    };
    GoOffline();
    for (const StoredChoice& choice : cases) {
        SCOPED_TRACE(choice.name);
        // An empty script: a stored choice must launch without a random draw, so a single one
        // fails the case.
        ScriptDraws({});
        StoreChoice(choice.storedMode, choice.storedCount, choice.storedButton);
        // The previous case left its map load line in the log, and LaunchAndWait() would accept it
        // at once.
        _log.Clear();
        OpenHangar();
        LaunchAndWait();

        ASSERT_TRUE(BattleStarted());
        EXPECT_EQ(GameState::CurrentBattleInfo->MatchMode(), choice.launchedMode);
        EXPECT_EQ(GameState::CurrentBattleInfo->PlayersCount(), choice.launchedCount);
    }
}

struct RandomDraw {
    const char* name;
    // Indices in the order they are drawn. A single entry also states that no count is drawn,
    // since a second draw would fail the case.
    std::vector<int> draws;
    MatchMode launchedMode;
    PlayersCount launchedCount;
};

TEST_F(BattleLaunchTest, ARandomBattleDrawsItsModeAndACountThatFitsIt) {
    // Draw order: the mode of {DeathMatch, TeamMatch, CaptureFlagTeam, CapturePointsTeam, Tutorial},
    // then, for a team match or the tutorial only, the count of {1, 3, 8, 16}.
    const RandomDraw cases[] = {
        {"free-for-all plays with sixteen", {0}, MatchMode::DeathMatch, PlayersCount::DeathMatch},
        {"point capture plays flag capture eight a side",
         {3},
         MatchMode::CaptureFlagTeam,
         PlayersCount::EightXEight},
        {"flag capture plays eight a side", {2}, MatchMode::CaptureFlagTeam, PlayersCount::EightXEight},
        {"a team match takes the drawn count", {1, 0}, MatchMode::TeamMatch, PlayersCount::OneXOne},
        {"the tutorial plays flag capture with the drawn count",
         {4, 1},
         MatchMode::CaptureFlagTeam,
         PlayersCount::ThreeXThree},
    };
    GoOffline();
    for (const RandomDraw& draw : cases) {
        SCOPED_TRACE(draw.name);
        // With {4, 1}, index 4 is the tutorial, which plays as flag capture, and index 1 of the
        // counts gives three a side. With {3}, point capture becomes flag capture and its count is
        // fixed at eight a side.
        ScriptDraws(draw.draws);
        StoreChoice(static_cast<MatchMode>(0), static_cast<PlayersCount>(0), SelectedBattleMode::Random);
        _log.Clear();
        OpenHangar();
        LaunchAndWait();

        ASSERT_TRUE(BattleStarted());
        EXPECT_EQ(GameState::CurrentBattleInfo->MatchMode(), draw.launchedMode);
        EXPECT_EQ(GameState::CurrentBattleInfo->PlayersCount(), draw.launchedCount);
    }
}

TEST_F(BattleLaunchTest, ADamagedStoredChoicePlaysARandomBattle) {
    GoOffline();
    // The one draw of 0 picks free-for-all, a result that neither stored number could give by
    // itself.
    ScriptDraws({0});
    // Neither 77 nor 5 is a known value. The launch falls back to a random battle and names both
    // in the log.
    ProjectPrefsV2::Player::SetSelectedMatchMode(static_cast<MatchMode>(77));
    ProjectPrefsV2::Player::SetSelectedPlayersCount(static_cast<PlayersCount>(5));
    OpenHangar();
    LaunchAndWait();

    ASSERT_TRUE(BattleStarted());
    EXPECT_EQ(GameState::CurrentBattleInfo->MatchMode(), MatchMode::DeathMatch);
    EXPECT_EQ(GameState::CurrentBattleInfo->PlayersCount(), PlayersCount::DeathMatch);
    EXPECT_TRUE(_log.Contains("[BattleButtonV2] The stored battle choice 77/5 is unknown"));
}

TEST_F(BattleLaunchTest, WithoutInternetTheLaunchAwaitsTheFightStartThenLoadsAnOfflineMapAsMaster) {
    GoOffline();
    StoreChoice(MatchMode::TeamMatch, PlayersCount::ThreeXThree, SelectedBattleMode::Three);
    OpenHangar();
    // Stopped once the hangar is open, so the outage meets the fight start and not the loading of
    // the hangar.
    _backend.Stop();
    _log.Clear();
    // Clicked directly, because LaunchAndWait() would wait for a map load that cannot come until
    // the backend is back.
    Click(Paths::HangarBattleButtonPath);
    // The fight start cannot be answered: the retry wrapper keeps asking, and the launch waits.
    ASSERT_TRUE(PumpUntil([&] { return Shown(Paths::HangarConnectionScreenPath); }));
    // Leaves three seconds in which a launch that did not wait would load its map or set IsMaster.
    PumpFor(3.0);
    EXPECT_FALSE(_log.Contains(OfflineLoad));
    EXPECT_FALSE(GameState::IsMaster);

    _backend.Start();
    ASSERT_TRUE(PumpUntil([&] { return _log.Contains(OfflineLoad); }));
    EXPECT_TRUE(BattleStarted()) << "the map loaded before the fight was started";
    EXPECT_TRUE(GameState::IsMaster);
    EXPECT_FALSE(GameState::CurrentBattleInfo->IsOnlineMatch());
    EXPECT_TRUE(RealtimeStandIn::Current().Rooms().empty()) << "no room is asked for without internet";
}

TEST_F(BattleLaunchTest, WithARoomServerTheLaunchEndsInTheLobbysRoomCallbacks) {
    StoreChoice(MatchMode::TeamMatch, PlayersCount::OneXOne, SelectedBattleMode::One);
    OpenHangar();
    // The internet was left reachable, so this wait ends with the online load line, and by then
    // the room callbacks must have been logged.
    LaunchAndWait();

    ASSERT_TRUE(BattleStarted());
    EXPECT_FALSE(_log.Contains(OfflineLoad));
    EXPECT_TRUE(_log.Contains("[LobbyManager] OnCreatedRoom()"));
    // Matches up to the word isMaster; the value logged after it is not compared.
    EXPECT_TRUE(_log.Contains("[LobbyManager] OnJoinedRoom(), isMaster"));
    const auto rooms = RealtimeStandIn::Current().Rooms();
    ASSERT_EQ(rooms.size(), 1u);
    // Compared with the battle's own limit, so the room must have been created for the mode and
    // count that were launched.
    EXPECT_EQ(rooms.front().maxPlayers, GameState::CurrentBattleInfo->GetMatchMaxPlayers());
    EXPECT_TRUE(GameState::CurrentBattleInfo->IsOnlineMatch());
}

TEST_F(BattleLaunchTest, TheBattleButtonAndTheMenuCarryTheirTexts) {
    OpenHangar();
    EXPECT_EQ(Text(std::string(Paths::HangarBattleButtonPath) + "/Text"), L("battle_btn"));
    OpenBattleMenu();
    EXPECT_EQ(Text(Paths::HangarBattleMenuHeaderPath), L("choose_battle_mode"));
    const std::pair<const char*, SelectedBattleMode> labels[] = {
        {Paths::HangarBattleMenuRandomPath, SelectedBattleMode::Random},
        {Paths::HangarBattleMenuOneXOnePath, SelectedBattleMode::One},
        {Paths::HangarBattleMenuThreeXThreePath, SelectedBattleMode::Three},
        {Paths::HangarBattleMenuEightXEightPath, SelectedBattleMode::Eight},
        {Paths::HangarBattleMenuDeathmatchPath, SelectedBattleMode::DeathMatch},
        {Paths::HangarBattleMenuCaptureFlagPath, SelectedBattleMode::CaptureFlag}};
    // Each label is the Text child of its button, so the button's path is extended before it is
    // read.
    for (const auto& [path, mode] : labels) {
        EXPECT_EQ(Text(std::string(path) + "/Text"),
                  MatchModeExtensions::GetMatchModeButtonLocalizedName(mode))
            << path;
    }
}

// A button of the menu and the three preferences that pressing it must store.
struct ModeButtonCase {
    const char* path;
    MatchMode storedMode;
    PlayersCount storedCount;
    SelectedBattleMode storedButton;
};

// The order matters: the server settings test writes one digit per entry in this order.
// Free-for-all is stored with EightXEight, and Random stores mode 0 and count 0.
const ModeButtonCase ModeButtons[] = {
    {Paths::HangarBattleMenuOneXOnePath, MatchMode::TeamMatch, PlayersCount::OneXOne,
     SelectedBattleMode::One},
    {Paths::HangarBattleMenuThreeXThreePath, MatchMode::TeamMatch, PlayersCount::ThreeXThree,
     SelectedBattleMode::Three},
    {Paths::HangarBattleMenuEightXEightPath, MatchMode::TeamMatch, PlayersCount::EightXEight,
     SelectedBattleMode::Eight},
    {Paths::HangarBattleMenuDeathmatchPath, MatchMode::DeathMatch, PlayersCount::EightXEight,
     SelectedBattleMode::DeathMatch},
    {Paths::HangarBattleMenuCaptureFlagPath, MatchMode::CaptureFlagTeam, PlayersCount::EightXEight,
     SelectedBattleMode::CaptureFlag},
    {Paths::HangarBattleMenuRandomPath, static_cast<MatchMode>(0), static_cast<PlayersCount>(0),
     SelectedBattleMode::Random},
};

TEST_F(BattleLaunchTest, PressingAModeButtonStoresItAndRedrawsDescriptionPreviewAndHighlightAtOnce) {
    OpenHangar();
    OpenBattleMenu();
    const engine::Color white = engine::Color::White();
    for (const ModeButtonCase& pressed : ModeButtons) {
        SCOPED_TRACE(pressed.path);
        // No wait stands between this click and the checks, so stored values, texts, preview and
        // tints must be right as soon as it returns.
        _ui.Click(pressed.path);

        EXPECT_TRUE(Shown(Paths::HangarBattleMenuPath)) << "the screen stays";
        EXPECT_EQ(ProjectPrefsV2::Player::SelectedMatchMode(), pressed.storedMode);
        EXPECT_EQ(ProjectPrefsV2::Player::SelectedPlayersCount(), pressed.storedCount);
        EXPECT_EQ(ProjectPrefsV2::Player::SelectedBattleButton(), pressed.storedButton);
        EXPECT_EQ(Text(Paths::HangarBattleMenuDescriptionPath),
                  MatchModeExtensions::GetMatchModeLocalizedName(pressed.storedButton));
        EXPECT_EQ(_ui.SpriteName(Paths::HangarBattleMenuPreviewPath),
                  MatchModeExtensions::GetMatchModeSprite(pressed.storedButton));
        // The previous pass left its own button highlighted, so going through all of them also
        // shows that the old highlight was taken away.
        for (const ModeButtonCase& other : ModeButtons) {
            const engine::Color tint = _ui.Get<engine::ui::Image>(other.path).GetColor();
            // Both pointers come from ModeButtons, so equal addresses mean the same entry.
            if (other.path == pressed.path) {
                EXPECT_NE(tint, white) << other.path << " is not highlighted";
            } else {
                EXPECT_EQ(tint, white) << other.path << " is still highlighted";
            }
        }
    }
}

TEST_F(BattleLaunchTest, TheMainMenusModeLabelShowsTheChoiceOnTheWayBack) {
    OpenHangar();
    // This test has stored no choice yet, and the label then reads as Random.
    EXPECT_EQ(Text(Paths::HangarBattleModeLabelPath),
              MatchModeExtensions::GetMatchModeButtonLocalizedName(SelectedBattleMode::Random));
    OpenBattleMenu();
    _ui.Click(Paths::HangarBattleMenuCaptureFlagPath);
    // The label belongs to the main menu, so it is read after the way back, when it must have
    // picked up the new choice.
    BackToMainMenu();
    EXPECT_EQ(Text(Paths::HangarBattleModeLabelPath),
              MatchModeExtensions::GetMatchModeButtonLocalizedName(SelectedBattleMode::CaptureFlag));
}

TEST_F(BattleLaunchTest, TheMenuShowsTheStoredChoiceWhenItOpens) {
    // Stored before the hangar opens and followed by no press on a mode button, so the menu must
    // take the choice from the preferences.
    StoreChoice(MatchMode::DeathMatch, PlayersCount::EightXEight, SelectedBattleMode::DeathMatch);
    OpenHangar();
    OpenBattleMenu();

    EXPECT_EQ(Text(Paths::HangarBattleMenuDescriptionPath),
              MatchModeExtensions::GetMatchModeLocalizedName(SelectedBattleMode::DeathMatch));
    // A literal name, unlike the comparison in the test of the mode buttons, so this also pins
    // what GetMatchModeSprite() yields for free-for-all.
    EXPECT_EQ(_ui.SpriteName(Paths::HangarBattleMenuPreviewPath), "Deathmatch_Pre");
    EXPECT_NE(_ui.Get<engine::ui::Image>(Paths::HangarBattleMenuDeathmatchPath).GetColor(),
              engine::Color::White());
}

TEST_F(BattleLaunchTest, ServerSettingsHideTheModesTheySwitchOffAtEveryShow) {
    using Script::Profile::FightSettings;
    // The list of fights counts while this flag is true. The last part of the test clears the flag
    // alone, and all modes return although free-for-all is still switched off in the list.
    ProjectPrefsV2::Settings::SetIsLoaded(true);
    ProjectPrefsV2::Settings::SetFights(std::vector<FightSettings>{{PlayersCount::OneXOne, true},
                                                                   {PlayersCount::ThreeXThree, false},
                                                                   {PlayersCount::EightXEight, true},
                                                                   {PlayersCount::DeathMatch, true}});
    OpenHangar();
    const auto shownButtons = [&] {
        std::string shown;
        for (const ModeButtonCase& button : ModeButtons) {
            shown += Shown(button.path) ? "1" : "0";
        }
        return shown;
    };
    // In the order 1x1, 3x3, 8x8, free-for-all, flag capture, random.
    OpenBattleMenu();
    // The second digit is 0: three against three is the one mode switched off.
    EXPECT_EQ(shownButtons(), "101111");

    // Whatever showed the button meanwhile, the next show hides it again.
    BackToMainMenu();
    _ui.Find(Paths::HangarBattleMenuThreeXThreePath).SetActive(true);
    OpenBattleMenu();
    EXPECT_EQ(shownButtons(), "101111");

    // The settings are read at each show: switched on again, the mode comes back.
    BackToMainMenu();
    // This list has two entries. One against one and eight against eight have none and stay
    // offered, while free-for-all follows the PlayersCount::DeathMatch entry, although its button
    // stores EightXEight.
    ProjectPrefsV2::Settings::SetFights(
        std::vector<FightSettings>{{PlayersCount::ThreeXThree, true}, {PlayersCount::DeathMatch, false}});
    OpenBattleMenu();
    EXPECT_EQ(shownButtons(), "111011");

    // Without settings every mode is offered.
    BackToMainMenu();
    ProjectPrefsV2::Settings::SetIsLoaded(false);
    OpenBattleMenu();
    EXPECT_EQ(shownButtons(), "111111");
}

TEST_F(BattleLaunchTest, TheFirstVersionButtonDrawsItsRandomBattleOnceAtItsStart) {
    GoOffline();
    // Mode and count are drawn independently: point capture with one a side, clamped to flag capture.
    ScriptDraws({3, 0});
    // The two draws are already scripted, so the hangar's own battle button must not draw while it
    // opens, or it would use them up.
    OpenHangar();
    engine::GameObject& mainMenu = _ui.Find(Paths::HangarMainMenuPath);
    engine::GameObject& object = engine::GameObject::CreateUi("FirstBattleButton", &mainMenu.GetTransform());
    object.GetRectTransform()->SetBox({0.5f, 0.5f}, {780.f, -200.f}, {200.f, 60.f});
    object.AddComponent<engine::ui::Image>();
    engine::GameObject& label = engine::GameObject::CreateUi("Text", &object.GetTransform());
    // Keeps the label from catching the press meant for the button beneath it.
    label.AddComponent<engine::ui::Text>().SetRaycastTarget(false);
    object.AddComponent<Script::Utils::Input::VardleButtonBase>();
    auto& button = object.AddComponent<Script::Ui::Hangar::MainScreen::BattleButton>();
    // Set before the frame is stepped, because the button draws its battle when it starts in that
    // frame.
    button.isRandomBattle = true;
    button.localizationKey = "random_battle";
    _runtime.StepFrames(1);

    // Both values are fixed before the click. The V2 button plays the same drawn mode eight a
    // side; this one keeps the count drawn separately, index 0, one a side.
    EXPECT_EQ(button.matchMode, MatchMode::CaptureFlagTeam);
    EXPECT_EQ(button.playersCount, PlayersCount::OneXOne);
    EXPECT_EQ(Text(std::string(Paths::HangarMainMenuPath) + "/FirstBattleButton/Text"), L("random_battle"));
    // The script is used up by now, so a further draw at the click would fail the test.
    _ui.Click(std::string(Paths::HangarMainMenuPath) + "/FirstBattleButton");
    ASSERT_TRUE(PumpUntil([&] { return _log.Contains(OfflineLoad); }));
    ASSERT_TRUE(BattleStarted());
    EXPECT_EQ(GameState::CurrentBattleInfo->MatchMode(), MatchMode::CaptureFlagTeam);
    EXPECT_EQ(GameState::CurrentBattleInfo->PlayersCount(), PlayersCount::OneXOne);
}

TEST_F(BattleLaunchTest, TheFirstVersionMenuHidesTheSwitchedOffModesAndShowsAllWithoutSettings) {
    using Script::Profile::FightSettings;
    using Script::Ui::Screens::HangarUiScreens::UiScreenBattleMenu;
    OpenHangar();
    engine::GameObject& root = _ui.Find(Paths::HangarRootName);
    engine::GameObject& screenObject = engine::GameObject::CreateUi("FirstBattleMenu", &root.GetTransform());
    // Kept inactive while it is put together, so its button fields are filled before Show() is
    // called.
    screenObject.SetActive(false);
    auto& screen = screenObject.AddComponent<UiScreenBattleMenu>();
    // Runs parallel to fields: entry i names the object stored through entry i. The digits below
    // follow this order, with Random first, unlike ModeButtons.
    const char* names[] = {"Random", "OneXOne", "ThreeXThree", "EightXEight", "Deathmatch", "CaptureFlag"};
    engine::Ref<engine::GameObject>* fields[] = {
        &screen.RandomBattleButton,      &screen.OneXOneBattleButton,    &screen.ThreeXThreeBattleButton,
        &screen.EightXEightBattleButton, &screen.DeathmatchBattleButton, &screen.CaptureFlagBattleButton};
    for (int i = 0; i < 6; ++i) {
        *fields[i] = engine::GameObject::CreateUi(names[i], &screenObject.GetTransform());
    }
    const auto shown = [&] {
        std::string text;
        for (const char* name : names) {
            text += Shown(std::string(Paths::HangarRootName) + "/FirstBattleMenu/" + name) ? "1" : "0";
        }
        return text;
    };

    ProjectPrefsV2::Settings::SetIsLoaded(true);
    ProjectPrefsV2::Settings::SetFights(
        std::vector<FightSettings>{{PlayersCount::ThreeXThree, false}, {PlayersCount::DeathMatch, false}});
    screen.Show();
    // The third and fifth digits are three against three and free-for-all, the two modes switched
    // off. Modes without an entry stay visible.
    EXPECT_EQ(shown(), "110101");

    ProjectPrefsV2::Settings::SetIsLoaded(false);
    // Called while the screen is already showing: the settings are read again, and both hidden
    // buttons come back without a hide in between.
    screen.Show();
    EXPECT_EQ(shown(), "111111");
}

}  // namespace
