// The whole program: the `game` executable, started as a child process, walks its start-up road
// against a real `game-backend` with its own database.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/prefs/ProjectPrefsMaster.h"
#include "tests/e2e/GameLog.h"
#include "tests/game/profile/BackendDatabase.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FaultServer.h"

#ifndef GAME_EXECUTABLE
#error "GAME_EXECUTABLE must name the game executable"
#endif

namespace {

using namespace std::chrono_literals;
using test_support::BackendProcess;
using test_support::ChildProcess;

using e2e::LinesStartingWith;

class StartupRoadTest : public ::testing::Test {
  protected:
    void SetUp() override { _folder = test_support::MakeTemporaryFolder("game-e2e"); }
    void TearDown() override {
        _game.Stop(9, 5s);
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    std::string DataDirectory() const { return _folder + "/data"; }

    // The previous offline game of this device marked its tutorial done.
    void MarkOfflineTutorialCompleted() {
        engine::Application::SetDataDirectory(DataDirectory());
        engine::PlayerPrefs::Close();
        Script::Utils::ProjectPrefsMaster::SetIsTutorialCompleted(true);
        engine::PlayerPrefs::Close();
    }

    void StartGame(const std::string& backendUrl, const std::string& apiKey, std::vector<std::string> extra,
                   const std::string& sdkSecret = "test-sdk-secret") {
        std::vector<std::string> arguments{
            GAME_EXECUTABLE, "--backend", backendUrl,      "--data-dir", DataDirectory(),
            "--seed",        "7",         "--max-seconds", "120"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // The store stand-in signs its receipts with the secret the backend checks them with.
        _game.Start(std::move(arguments), _folder + "/game.log",
                    {"GAME_BACKEND_API_KEY=" + apiKey, "GAME_SDK_SECRET=" + sdkSecret});
    }

    // Waits for the game to end by itself; answers its exit status.
    int WaitForExit() {
        const int status = _game.Wait(90s);
        EXPECT_NE(status, -2) << "the game did not finish:\n" << _game.LogSinceStart();
        return status;
    }

    // "15%" and the like, in the order shown, of the start-up (until the loader's target was reached; each
    // later scene change shows a progress of its own).
    std::vector<std::string> Progress() const {
        const std::string log = _game.LogSinceStart();
        std::vector<std::string> percents;
        for (const std::string& line :
             LinesStartingWith(log.substr(0, log.find("[game] reached ")), "[game] loader: ")) {
            percents.push_back(line.substr(0, line.find(' ')));
        }
        return percents;
    }
    std::vector<std::string> Scenes() const { return e2e::SceneNames(_game.LogSinceStart()); }
    // The first `count` scenes (fewer when fewer loaded).
    std::vector<std::string> FirstScenes(std::size_t count) const {
        std::vector<std::string> scenes = Scenes();
        scenes.resize(std::min(count, scenes.size()));
        return scenes;
    }

    std::string _folder;
    ChildProcess _game;
};

// The road of a new player: the import, the tutorial played to its end with the HUD, the hangar's
// screens, one battle launched from the battle-mode screen and fought, and the hangar after it.
TEST_F(StartupRoadTest, ANewDeviceWalksTheTutorialThenTheHangarAndOneBattle) {
    BackendProcess backend;
    backend.Start();
    StartGame(backend.BaseUrl(), backend.ApiKey(), {"--autoplay"});
    ASSERT_EQ(WaitForExit(), 0) << _game.LogSinceStart();
    const std::string log = _game.LogSinceStart();

    const std::vector<std::string> expected{"1%", "5%", "10%", "15%"};
    const std::vector<std::string> progress = Progress();
    ASSERT_GE(progress.size(), expected.size()) << log;
    EXPECT_EQ(std::vector<std::string>(progress.begin(), progress.begin() + 4), expected) << log;
    const std::vector<std::string> scenes = Scenes();
    ASSERT_EQ(scenes.size(), 8u) << log;
    EXPECT_EQ((std::vector<std::string>(scenes.begin(), scenes.begin() + 5)),
              (std::vector<std::string>{"SceneLoader", "Tutorial_Map", "SceneLoader", "SceneHangar",
                                        "SceneLoader"}))
        << log;
    EXPECT_NE(scenes[5].find("_MP_Map"), std::string::npos) << log;
    EXPECT_EQ((std::vector<std::string>(scenes.begin() + 6, scenes.end())),
              (std::vector<std::string>{"SceneLoader", "SceneHangar"}))
        << log;

    // The tutorial, stage by stage, then the battle and what it brought.
    for (const char* line :
         {"[game] tutorial: lower target hit", "[game] tutorial: upper target hit",
          "[game] tutorial: the barrier is open", "[game] tutorial: jump", "[game] tutorial: over the hurdle",
          "[game] tutorial: finished, the win window shows ", "[game] battle mode: one-against-one",
          "[game] battle: TeamMatch OneXOne on ", "[game] result: ", "[game] won: "}) {
        EXPECT_EQ(LinesStartingWith(log, line).size(), 1u) << line << "\n" << log;
    }
    const std::vector<std::string> won = LinesStartingWith(log, "[game] won: ");
    ASSERT_EQ(won.size(), 1u) << log;
    const std::string result = LinesStartingWith(log, "[game] result: ").at(0);
    EXPECT_EQ(won[0].rfind(result.substr(0, result.find(' ')) + " in TeamMatch OneXOne; soft ", 0), 0u)
        << log;

    // The battle record of the tutorial carries the fight id the server gave its start report; the
    // server knows the tutorial complete and both fights ended.
    const std::vector<std::string> battles = LinesStartingWith(log, "[game] battle record: ");
    ASSERT_EQ(battles.size(), 1u) << log;
    backend_testing::Database database(backend.DatabasePath());
    const std::vector<std::string> ended =
        database.Column("SELECT server_id FROM fight WHERE ended_at IS NOT NULL");
    ASSERT_EQ(ended.size(), 2u) << log;
    EXPECT_TRUE(battles[0] == "Tutorial OneXOne server id " + ended[0] ||
                battles[0] == "Tutorial OneXOne server id " + ended[1])
        << battles[0];
    EXPECT_EQ(database.Column("SELECT is_tutorial_completed FROM profile"), std::vector<std::string>{"1"});
}

TEST_F(StartupRoadTest, ADeviceWithTheTutorialDoneReachesTheHangarAfterLeaderboardsAndQuests) {
    MarkOfflineTutorialCompleted();
    BackendProcess backend;
    backend.Start();
    StartGame(backend.BaseUrl(), backend.ApiKey(), {"--autoplay"});
    ASSERT_EQ(WaitForExit(), 0) << _game.LogSinceStart();

    // Then the scene load's own progress, which never goes back.
    const std::vector<std::string> expected{"1%", "5%", "10%", "15%", "20%", "25%"};
    const std::vector<std::string> progress = Progress();
    ASSERT_GE(progress.size(), expected.size()) << _game.LogSinceStart();
    EXPECT_EQ(std::vector<std::string>(progress.begin(), progress.begin() + 6), expected)
        << _game.LogSinceStart();
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_LE(std::stoi(progress[i - 1]), std::stoi(progress[i])) << _game.LogSinceStart();
    }
    // The hangar first; the battle autoplay launches from there comes after it.
    EXPECT_EQ(FirstScenes(2), (std::vector<std::string>{"SceneLoader", "SceneHangar"}))
        << _game.LogSinceStart();
    EXPECT_TRUE(LinesStartingWith(_game.LogSinceStart(), "[game] battle record: ").empty());
    EXPECT_EQ(LinesStartingWith(_game.LogSinceStart(), "[game] reached SceneHangar").size(), 1u)
        << _game.LogSinceStart();

    // Autoplay walks the hangar's screens as a new player does: the quests, both leaderboard tabs, a
    // talent, a free name change and the cheapest product of the shop, each seen on the server.
    const std::string log = _game.LogSinceStart();
    for (const char* line : {"[game] quests: 3 cards", "[game] leaderboard damage: ",
                             "[game] leaderboard frags: ", "[game] talents after a grenade level: ",
                             "[game] nickname: ", "[game] shop: bought game_currency_silver_10k for $2.99"}) {
        EXPECT_EQ(LinesStartingWith(log, line).size(), 1u) << line << "\n" << log;
    }
    {
        backend_testing::Database database(backend.DatabasePath());
        EXPECT_EQ(database.Column("SELECT name FROM profile"), std::vector<std::string>{"AUTOPLAYER"});
        EXPECT_EQ(database.Column("SELECT product_key FROM purchase"),
                  std::vector<std::string>{"game_currency_silver_10k"});
        EXPECT_EQ(database.Column("SELECT talent_grenade FROM profile_character"),
                  std::vector<std::string>{"2"})
            << log;
    }
    // The name after the upgrade is drawn from the backend's answer.
    EXPECT_EQ(
        LinesStartingWith(log, "[game] equipment: upgraded Kar98k (I) to Kar98k (II) for 1200 soft").size(),
        1u)
        << log;
    EXPECT_EQ(LinesStartingWith(log, "[game] scheduled grenades: 1/").size(), 1u) << log;

    // A second start of the same device continues its profile: no new one on the server.
    StartGame(backend.BaseUrl(), backend.ApiKey(), {"--autoplay"});
    ASSERT_EQ(WaitForExit(), 0) << _game.LogSinceStart();
    backend_testing::Database database(backend.DatabasePath());
    EXPECT_EQ(database.Column("SELECT COUNT(*) FROM profile"), std::vector<std::string>{"1"});
    // The name stays: a second change would cost money.
    EXPECT_EQ(LinesStartingWith(_game.LogSinceStart(), "[game] nickname: AUTOPLAYER kept").size(), 1u)
        << _game.LogSinceStart();
    EXPECT_EQ(database.Column("SELECT COUNT(*) FROM purchase"), std::vector<std::string>{"2"});
}

// The command line's earlier offline game lands in the hangar; on iPhone, where no product has a store id,
// the shop offers nothing and nothing is bought.
TEST_F(StartupRoadTest, TheEarlierOfflineGameOnIphoneWalksTheHangarWithoutAPurchase) {
    BackendProcess backend;
    backend.Start();
    StartGame(backend.BaseUrl(), backend.ApiKey(),
              {"--autoplay", "--earlier-offline-game", "--platform", "iphone"});
    ASSERT_EQ(WaitForExit(), 0) << _game.LogSinceStart();
    const std::string log = _game.LogSinceStart();
    EXPECT_EQ(FirstScenes(2), (std::vector<std::string>{"SceneLoader", "SceneHangar"})) << log;
    EXPECT_EQ(LinesStartingWith(log, "[game] shop: no purchase offered on this platform").size(), 1u) << log;
    backend_testing::Database database(backend.DatabasePath());
    EXPECT_EQ(database.Column("SELECT COUNT(*) FROM purchase"), std::vector<std::string>{"0"});
    EXPECT_EQ(database.Column("SELECT name FROM profile"), std::vector<std::string>{"AUTOPLAYER"});
}

TEST_F(StartupRoadTest, AnOutdatedVersionStopsWithTheNewVersionButton) {
    BackendProcess::Options options;
    options.extraArguments = {"--accepted-versions", "android=9.9."};
    BackendProcess backend(options);
    backend.Start();
    StartGame(backend.BaseUrl(), backend.ApiKey(), {"--autoplay"});
    const int status = WaitForExit();
    EXPECT_NE(status, 0) << _game.LogSinceStart();

    const std::string log = _game.LogSinceStart();
    EXPECT_EQ(Progress(), (std::vector<std::string>{"1%", "5%"})) << log;
    EXPECT_EQ(LinesStartingWith(log, "[game] panel: ").size(), 1u) << log;
    EXPECT_NE(log.find("[game] panel: version_outdated"), std::string::npos) << log;
    EXPECT_NE(log.find("[game] new-version button shown"), std::string::npos) << log;
    // Autoplay presses the button: the store page opens.
    EXPECT_NE(log.find("[game] opened: "), std::string::npos) << log;
    EXPECT_NE(log.find("[game] start-up failed: Version is outdated."), std::string::npos) << log;
    EXPECT_EQ(Scenes(), std::vector<std::string>{"SceneLoader"}) << log;
}

TEST_F(StartupRoadTest, TheRoadCompletesOnceTheBackendIsUp) {
    BackendProcess::Options options;
    options.port = test_support::FaultServer::UnusedPort();
    BackendProcess backend(options);
    // On the wall clock: on the simulated one an optimised game can spend its whole time limit before the
    // backend has started.
    StartGame("http://127.0.0.1:" + std::to_string(options.port), options.apiKey,
              {"--autoplay", "--clock", "realtime", "--exit-on-scene", "Tutorial_Map"});

    // Nothing listens yet: the loader shows its connection error and keeps trying.
    _game.WaitForLine("[game] panel: connection_error", 60s);
    backend.Start();
    ASSERT_EQ(WaitForExit(), 0) << _game.LogSinceStart();
    EXPECT_EQ(Scenes(), (std::vector<std::string>{"SceneLoader", "Tutorial_Map"})) << _game.LogSinceStart();
    EXPECT_NE(_game.LogSinceStart().find("[game] panel hidden"), std::string::npos) << _game.LogSinceStart();
}

TEST_F(StartupRoadTest, MissingDataFilesAreNamedAndEndTheRunWithTheirOwnCode) {
    const std::string empty = _folder + "/empty-assets";
    std::filesystem::create_directories(empty + "/maps");
    const std::string broken = _folder + "/broken-assets";
    std::filesystem::create_directories(broken + "/maps");
    std::ofstream(broken + "/Localization.json") << "{ not json";
    const std::string noMaps = _folder + "/no-maps";
    std::filesystem::create_directories(noMaps);
    std::filesystem::copy_file(std::filesystem::path(WAR_TEST_ASSETS_DIR) / "Localization.json",
                               noMaps + "/Localization.json");

    struct Case {
        std::string assets;
        std::string said;
    };
    const std::vector<Case> cases{
        {"/nonexistent", "game: missing data: /nonexistent (the data folder)"},
        {empty, "game: missing data: " + empty + "/Localization.json"},
        {broken, "game: unreadable data: [LocalizationManager] Localization does not parse"},
        {noMaps, "game: missing data: " + noMaps + "/maps/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assets);
        _game.Start({GAME_EXECUTABLE, "--backend", "http://127.0.0.1:1", "--data-dir", DataDirectory(),
                     "--max-seconds", "5"},
                    _folder + "/game.log", {"GAME_ASSETS_DIR=" + c.assets});
        EXPECT_EQ(WaitForExit(), 4) << _game.LogSinceStart();
        EXPECT_NE(_game.LogSinceStart().find(c.said), std::string::npos) << _game.LogSinceStart();
    }
}

}  // namespace
