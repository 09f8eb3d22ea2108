// Two `game --autoplay` processes, each with a data folder of its own, play one online one-against-one
// match through a real `game-realtime` and a real `game-backend`, and each reports what it saw.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/GameLog.h"
#include "tests/game/profile/BackendDatabase.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RealtimeProcess.h"

#ifndef GAME_EXECUTABLE
#error "GAME_EXECUTABLE must name the game executable"
#endif

namespace {

using namespace std::chrono_literals;
using e2e::Between;
using e2e::LinesStartingWith;
using test_support::BackendProcess;
using test_support::ChildProcess;
using test_support::RealtimeProcess;

// What one client's report says about its match.
struct MatchReport {
    std::string room;
    int actor = -1;
    bool master = false;
    // Actor numbers of the other players' soldiers it saw.
    std::vector<int> seenActors;
    // Damage of each hit, in order: on its own soldier, and on the other player's.
    std::vector<std::string> ownHits;
    std::vector<std::string> enemyHits;
    std::string result;
    std::string won;
    // The fight's coins as the statistics window showed them after the battle, before any reward card.
    std::string statisticsCoins;
};

MatchReport ReadReport(const std::string& log) {
    MatchReport report;
    for (const std::string& line : LinesStartingWith(log, "[game] battle: ")) {
        if (line.find(", online in room ") != std::string::npos) {
            report.room = Between(line, "online in room ", " as actor ");
            report.actor = std::stoi(Between(line, " as actor ", ""));
            report.master = line.find("(master)") != std::string::npos;
        }
        if (line.rfind("sees the enemy player ", 0) == 0) {
            report.seenActors.push_back(std::stoi(Between(line, "(actor ", ")")));
        }
    }
    for (const std::string& line : LinesStartingWith(log, "[game] hit: own soldier, ")) {
        report.ownHits.push_back(line);
    }
    for (const std::string& line : LinesStartingWith(log, "[game] hit: enemy player, ")) {
        report.enemyHits.push_back(line);
    }
    const std::vector<std::string> results = LinesStartingWith(log, "[game] result: ");
    report.result = results.empty() ? "" : results.back().substr(0, results.back().find(' '));
    const std::vector<std::string> won = LinesStartingWith(log, "[game] won: ");
    report.won = won.empty() ? "" : won.back();
    const std::vector<std::string> statistics =
        LinesStartingWith(log, "[game] window: battle statistics: coins ");
    report.statisticsCoins =
        statistics.empty() ? "" : statistics.back().substr(0, statistics.back().find(','));
    return report;
}

// Only the damage of a hit line ("damage 34, health 66, armour 0" -> "34"): the health a copy shows
// starts from what its owner had when it was configured.
std::vector<std::string> Damages(const std::vector<std::string>& hits) {
    std::vector<std::string> damages;
    for (const std::string& hit : hits) {
        damages.push_back(Between(hit, "damage ", ","));
    }
    return damages;
}

class OnlineMatchTest : public ::testing::Test {
  protected:
    void SetUp() override { _folder = test_support::MakeTemporaryFolder("game-online"); }
    void TearDown() override {
        for (ChildProcess& game : _games) {
            game.Stop(9, 5s);
        }
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // A game straight to its battle against both servers, with its own data folder and log named `name`;
    // `extra` holds the options that differ between the tests.
    void StartGame(int index, const BackendProcess& backend, const RealtimeProcess& realtime,
                   const std::string& name, const std::string& seed, const std::vector<std::string>& extra) {
        std::vector<std::string> arguments{GAME_EXECUTABLE,
                                           "--backend",
                                           backend.BaseUrl(),
                                           "--realtime",
                                           realtime.Address(),
                                           "--data-dir",
                                           _folder + "/" + name,
                                           "--seed",
                                           seed,
                                           "--autoplay",
                                           "--earlier-offline-game",
                                           "--autoplay-straight-to-battle"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        _games[index].Start(
            arguments, _folder + "/" + name + ".log",
            {"GAME_BACKEND_API_KEY=" + backend.ApiKey(), "GAME_SDK_SECRET=" + backend.SdkSecret()});
    }

    std::string Logs() const {
        return "--- first game:\n" + _games[0].LogSinceStart() + "--- second game:\n" +
               _games[1].LogSinceStart();
    }

    std::string _folder;
    ChildProcess _games[2];
};

TEST_F(OnlineMatchTest, TwoGamesPlayOneMatchInOneRoomAndSeeTheSameHits) {
    BackendProcess backend;
    backend.Start();
    RealtimeProcess realtime;
    realtime.Start();

    // The second player looks for a room once the first one has made it, so the two meet in one.
    const std::vector<std::string> match = {
        "--clock",         "realtime",        "--max-seconds",       "200",
        "--autoplay-mode", "one-against-one", "--autoplay-opponent", "player"};
    StartGame(0, backend, realtime, "game0", "11", match);
    _games[0].WaitForLine("[game] battle: TeamMatch OneXOne on ", 120s);
    StartGame(1, backend, realtime, "game1", "12", match);

    const int first = _games[0].Wait(200s);
    const int second = _games[1].Wait(60s);
    ASSERT_EQ(first, 0) << Logs();
    ASSERT_EQ(second, 0) << Logs();

    const MatchReport a = ReadReport(_games[0].LogSinceStart());
    const MatchReport b = ReadReport(_games[1].LogSinceStart());
    // One room; the first game made it.
    ASSERT_FALSE(a.room.empty()) << Logs();
    EXPECT_EQ(a.room, b.room) << Logs();
    EXPECT_TRUE(a.master) << Logs();
    EXPECT_FALSE(b.master) << Logs();
    EXPECT_NE(a.actor, b.actor) << Logs();
    // Each saw the other's soldier.
    EXPECT_EQ(a.seenActors, std::vector<int>{b.actor}) << Logs();
    EXPECT_EQ(b.seenActors, std::vector<int>{a.actor}) << Logs();
    // Every hit is the same damage on both sides; someone was hit.
    EXPECT_EQ(Damages(a.ownHits), Damages(b.enemyHits)) << Logs();
    EXPECT_EQ(Damages(b.ownHits), Damages(a.enemyHits)) << Logs();
    EXPECT_FALSE(a.ownHits.empty() && b.ownHits.empty()) << Logs();
    // Opposite results, and both back in the hangar with them.
    EXPECT_EQ((std::set<std::string>{a.result, b.result}), (std::set<std::string>{"Win", "Lose"})) << Logs();
    EXPECT_EQ(a.won.rfind(a.result + " in TeamMatch OneXOne; ", 0), 0u) << Logs();
    EXPECT_EQ(b.won.rfind(b.result + " in TeamMatch OneXOne; ", 0), 0u) << Logs();
    for (const ChildProcess* game : {&_games[0], &_games[1]}) {
        const std::vector<std::string> scenes = e2e::SceneNames(game->LogSinceStart());
        ASSERT_GE(scenes.size(), 4u) << Logs();
        EXPECT_EQ(scenes.back(), "SceneHangar") << Logs();
    }
    // Both fight reports reached the backend, one from each profile: the winner's carries a win streak,
    // the loser's none, and each brought the coins its statistics window showed afterwards (a reward card
    // may add more to the balance after that).
    backend_testing::Database database(backend.DatabasePath());
    EXPECT_EQ(database.Column("SELECT COUNT(DISTINCT profile_id) FROM fight WHERE ended_at IS NOT NULL"),
              std::vector<std::string>{"2"})
        << Logs();
    std::set<std::string> reported;
    for (const std::string& result : database.Column("SELECT result FROM fight WHERE ended_at IS NOT NULL")) {
        reported.insert(Between(result, "\"winStreakCount\":", ",") + " +" +
                        Between(result, "\"coins\":", "}"));
    }
    std::set<std::string> shown;
    for (const MatchReport* report : {&a, &b}) {
        shown.insert(std::string(report->result == "Win" ? "1" : "0") + " +" + report->statisticsCoins);
    }
    EXPECT_EQ(reported, shown) << Logs();
}

// Alone in its room, a player who needs an opponent waits for one that never comes: the step runs out of
// time (or the room's bot ends the match first) and the run fails, saying which step.
TEST_F(OnlineMatchTest, AnOpponentThatNeverComesFailsTheRunWithTheStep) {
    BackendProcess backend;
    backend.Start();
    RealtimeProcess realtime;
    realtime.Start();
    StartGame(0, backend, realtime, "alone", "5", {"--max-seconds", "400", "--autoplay-opponent", "player"});
    const int status = _games[0].Wait(120s);
    const std::string log = _games[0].LogSinceStart();
    EXPECT_EQ(status, 1) << log;
    // Within its time, or when the match ended first (the bot of the room got the waiting soldier).
    EXPECT_NE(log.find("[game] battle: the other player did not "), std::string::npos) << log;
    EXPECT_NE(log.find("game: battle: the other player did not "), std::string::npos) << log;
    EXPECT_TRUE(LinesStartingWith(log, "[game] won: ").empty()) << log;
}

// The room server's address is enough for a lone player: after its wait the room's bot is the enemy,
// the match is fought and the road ends in the hangar.
TEST_F(OnlineMatchTest, ALonePlayerFightsTheRoomsBotAfterItsWait) {
    BackendProcess backend;
    backend.Start();
    RealtimeProcess realtime;
    realtime.Start();
    StartGame(0, backend, realtime, "alone", "5", {"--max-seconds", "400"});
    const int status = _games[0].Wait(120s);
    const std::string log = _games[0].LogSinceStart();
    ASSERT_EQ(status, 0) << log;
    const MatchReport report = ReadReport(log);
    EXPECT_TRUE(report.master) << log;
    EXPECT_EQ(LinesStartingWith(log, "[game] battle: no other player came; ").size(), 1u) << log;
    EXPECT_TRUE(report.seenActors.empty()) << log;
    EXPECT_FALSE(LinesStartingWith(log, "[game] hit: enemy bot ").empty() &&
                 LinesStartingWith(log, "[game] hit: own soldier, ").empty())
        << log;
    EXPECT_EQ(report.won.rfind(report.result + " in TeamMatch OneXOne; ", 0), 0u) << log;
    EXPECT_EQ(realtime.Log().find("closed") != std::string::npos, true) << realtime.Log();
}

}  // namespace
