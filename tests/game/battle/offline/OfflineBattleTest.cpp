#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/battle/flow/ActiveCharactersManager.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/battle/flow/SceneLoader.h"
#include "tests/support/battle/OfflineBattle.h"

// Whole offline battles against bots on every battle map, in every mode with the player counts it is
// played with, decided by the mode's own rule.
namespace battle_testing {
namespace {

using Script::Enums::MatchMode;
using Script::Enums::MatchResult;
using Script::Enums::PlayersCount;
using Script::Enums::Team;
using Script::Managers::GameState;

// Each mode with the sizes the battle launch plays it with (a drawn tutorial plays flag capture at any
// size; points capture is played as flag capture).
struct ModeAndSize {
    MatchMode mode;
    PlayersCount players;
};
constexpr ModeAndSize PlayedModes[] = {{MatchMode::DeathMatch, PlayersCount::DeathMatch},
                                       {MatchMode::TeamMatch, PlayersCount::OneXOne},
                                       {MatchMode::TeamMatch, PlayersCount::ThreeXThree},
                                       {MatchMode::TeamMatch, PlayersCount::EightXEight},
                                       {MatchMode::TeamMatch, PlayersCount::DeathMatch},
                                       {MatchMode::CaptureFlagTeam, PlayersCount::OneXOne},
                                       {MatchMode::CaptureFlagTeam, PlayersCount::ThreeXThree},
                                       {MatchMode::CaptureFlagTeam, PlayersCount::EightXEight},
                                       {MatchMode::CaptureFlagTeam, PlayersCount::DeathMatch}};

// The game time a mode allows: flag capture ends at the latest when its 300 s countdown runs out; the
// last-side-standing modes have no clock, so they get twice that.
double TimeAllowed(MatchMode mode) {
    return mode == MatchMode::CaptureFlagTeam ? 300.0 + 2.0 : 600.0;
}

OfflineBattleSettings SettingsFor(const std::string& map, ModeAndSize played, std::uint32_t seed) {
    OfflineBattleSettings settings;
    settings.map = map;
    settings.mode = played.mode;
    settings.players = played.players;
    settings.seed = seed;
    settings.gameSecondsLimit = TimeAllowed(played.mode) + 1.0;
    // 30 frames a second keeps the sanitizer build within its time; physics keeps its own step.
    settings.frameSeconds = 1.0 / 30.0;
    return settings;
}

struct BattleCase {
    std::string map;
    ModeAndSize played;
};

// Printed by name: gtest's default byte dump carries the string's address, so the test names the suite
// lists would change with every build.
void PrintTo(const BattleCase& c, std::ostream* out) {
    *out << c.map << " " << Script::Enums::ToString(c.played.mode) << " "
         << Script::Enums::ToString(c.played.players);
}

std::vector<BattleCase> AllBattles() {
    std::vector<BattleCase> cases;
    for (const std::string& map : Script::Utils::SceneLoader::BattleMaps) {
        for (const ModeAndSize& played : PlayedModes) {
            cases.push_back({map, played});
        }
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<BattleCase>& info) {
    return info.param.map + "_" + Script::Enums::ToString(info.param.played.mode) + "_" +
           Script::Enums::ToString(info.param.played.players);
}

// What went on, for a failure message: the count of each kind of event, the last events, the first
// errors the game logged.
std::string Summary(const OfflineBattle& battle) {
    std::string text;
    for (int kind = 0; kind < BattleEventKindCount; ++kind) {
        text += std::string(ToString(static_cast<BattleEventKind>(kind))) + " " +
                std::to_string(battle.Recorder().Count(static_cast<BattleEventKind>(kind))) + ", ";
    }
    const auto& events = battle.Recorder().Events();
    for (std::size_t i = events.size() > 5 ? events.size() - 5 : 0; i < events.size(); ++i) {
        text += "\n  " + Describe(events[i]);
    }
    const auto errors = battle.LoggedErrors();
    for (std::size_t i = 0; i < errors.size() && i < 5; ++i) {
        text += "\n  error: " + errors[i];
    }
    return text;
}

class OfflineBattleTest : public ::testing::TestWithParam<BattleCase> {};

TEST_P(OfflineBattleTest, ReachesItsEndByTheModesRuleWithBotsFighting) {
    const BattleCase& c = GetParam();
    OfflineBattle battle(SettingsFor(c.map, c.played, 7));
    ASSERT_TRUE(battle.Start()) << battle.Error();
    const OfflineBattleOutcome outcome = battle.Run();

    ASSERT_TRUE(outcome.result.has_value())
        << "undecided after " << outcome.gameSeconds << " s; " << Summary(battle);
    EXPECT_LE(outcome.gameSeconds, TimeAllowed(c.played.mode));
    const auto& record = *GameState::CurrentBattleInfo;
    EXPECT_EQ(record.MatchResult(), outcome.result) << "the result is in the battle record";

    const BattleEventRecorder& events = battle.Recorder();
    EXPECT_GE(events.Count(BattleEventKind::Spawn), 2);
    EXPECT_GT(events.Count(BattleEventKind::Shot), 0) << "bots fire";
    EXPECT_GT(events.Count(BattleEventKind::Hit), 0);
    EXPECT_EQ(events.Count(BattleEventKind::MatchResult), 1);

    const auto* registry = Script::Managers::ActiveCharactersManager::instance.Get();
    ASSERT_NE(registry, nullptr);
    if (c.played.mode == MatchMode::CaptureFlagTeam) {
        // Decided by flag points, or by the countdown (then by the points scored so far).
        const float a = record.TeamFlagScore.GetTeamPoints(Team::A);
        const float b = record.TeamFlagScore.GetTeamPoints(Team::B);
        const bool byPoints = a >= 150.f || b >= 150.f;
        EXPECT_TRUE(byPoints || outcome.gameSeconds >= 299.0) << a << " to " << b;
        const Team winner = record.TeamFlagScore.GetWinnerTeam();
        EXPECT_EQ(outcome.result == MatchResult::Win, winner != Team::None && winner == record.PlayerTeam());
    } else {
        // Decided by the referee when one side was left; or by the local player's own death.
        EXPECT_GE(events.Count(BattleEventKind::Death), 1);
        if (outcome.result == MatchResult::Win) {
            EXPECT_TRUE(registry->IsNoMoreEnemies()) << "a win needs one side left";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMapAndMode, OfflineBattleTest, ::testing::ValuesIn(AllBattles()), CaseName);

// Over a few whole battles, with the player at a level where bots carry grenades and first aid, the bots
// do all their brain is for: fire, throw, heal, take pick-ups, carry the flag and lose it, and run away.
TEST(OfflineBattleBotBehaviourTest, BotsFireThrowHealTakePickUpsCarryAndDropTheFlagAndRunAway) {
    struct Battle {
        const char* map;
        ModeAndSize played;
        std::uint32_t seed;
    };
    const Battle battles[] = {{"Jungle_MP_Map", {MatchMode::CaptureFlagTeam, PlayersCount::EightXEight}, 3},
                              {"USSR_MP_Map", {MatchMode::CaptureFlagTeam, PlayersCount::EightXEight}, 5}};
    std::array<int, BattleEventKindCount> byBots{};
    for (const Battle& b : battles) {
        OfflineBattleSettings settings = SettingsFor(b.map, b.played, b.seed);
        settings.playerLevel = 10;
        OfflineBattle battle(settings);
        const OfflineBattleOutcome outcome = battle.Run();
        ASSERT_TRUE(outcome.result.has_value()) << b.map << ": " << Summary(battle);
        for (const BattleEvent& event : battle.Recorder().Events()) {
            if (event.bot) {
                ++byBots[static_cast<std::size_t>(event.kind)];
            }
        }
    }
    std::string counts;
    for (int kind = 0; kind < BattleEventKindCount; ++kind) {
        counts += std::string(ToString(static_cast<BattleEventKind>(kind))) + " " +
                  std::to_string(byBots[static_cast<std::size_t>(kind)]) + ", ";
    }
    for (const BattleEventKind kind :
         {BattleEventKind::Shot, BattleEventKind::Grenade, BattleEventKind::Heal, BattleEventKind::PickUp,
          BattleEventKind::FlagTaken, BattleEventKind::FlagDropped, BattleEventKind::RunAway}) {
        EXPECT_GT(byBots[static_cast<std::size_t>(kind)], 0)
            << ToString(kind) << " never happened: " << counts;
    }
}

TEST(OfflineBattleSameSeedTest, TheSameSeedPlaysTheSameBattleAndAnotherSeedAnother) {
    const ModeAndSize played{MatchMode::TeamMatch, PlayersCount::ThreeXThree};
    std::vector<BattleEvent> firstEvents;
    std::uint64_t firstDigest = 0;
    {
        OfflineBattle first(SettingsFor("USSR_MP_Map", played, 11));
        const OfflineBattleOutcome outcome = first.Run();
        ASSERT_TRUE(outcome.result.has_value());
        firstEvents = first.Recorder().Events();
        firstDigest = outcome.digest;
    }
    ASSERT_GT(firstEvents.size(), 10u);
    {
        OfflineBattle again(SettingsFor("USSR_MP_Map", played, 11));
        const OfflineBattleOutcome outcome = again.Run();
        EXPECT_EQ(outcome.digest, firstDigest);
        const auto& events = again.Recorder().Events();
        for (std::size_t i = 0; i < std::min(events.size(), firstEvents.size()); ++i) {
            ASSERT_EQ(events[i], firstEvents[i])
                << "first difference: " << Describe(events[i]) << " instead of " << Describe(firstEvents[i]);
        }
        EXPECT_EQ(events.size(), firstEvents.size());
    }
    OfflineBattle other(SettingsFor("USSR_MP_Map", played, 12));
    EXPECT_NE(other.Run().digest, firstDigest);
}

// What the harness does today, whoever fills the map.
TEST(OfflineBattleHarnessTest, SetsUpAnOfflineMatchOfTheChosenModeOnTheChosenMap) {
    OfflineBattleSettings settings;
    settings.map = "France_MP_Map";
    settings.mode = MatchMode::DeathMatch;
    settings.players = PlayersCount::DeathMatch;
    settings.seed = 99;
    settings.gameSecondsLimit = 2.0;
    std::uint32_t firstDraw = 0;
    {
        OfflineBattle battle(settings);
        ASSERT_TRUE(battle.Start()) << battle.Error();
        firstDraw = static_cast<std::uint32_t>(engine::Random::Range(0, 1 << 30));
        EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "France_MP_Map");
        ASSERT_NE(GameState::CurrentBattleInfo, nullptr);
        EXPECT_EQ(GameState::CurrentBattleInfo->MatchMode(), MatchMode::DeathMatch);
        EXPECT_EQ(GameState::CurrentBattleInfo->PlayersCount(), PlayersCount::DeathMatch);
        EXPECT_FALSE(GameState::CurrentBattleInfo->IsOnlineMatch());
        EXPECT_FALSE(GameState::IsOnlineBattle());
        EXPECT_TRUE(GameState::IsMaster);
        ASSERT_NE(Script::Managers::MapLocalSpawner::instance, nullptr);
        EXPECT_FALSE(Script::Managers::MapLocalSpawner::instance->spawnPoint.empty());
        EXPECT_NE(Script::Managers::ActiveCharactersManager::instance.Get(), nullptr);
    }
    struct Case {
        std::uint32_t seed;
        bool same;
    };
    for (const Case c : {Case{99, true}, Case{100, false}}) {
        settings.seed = c.seed;
        OfflineBattle battle(settings);
        ASSERT_TRUE(battle.Start());
        EXPECT_EQ(static_cast<std::uint32_t>(engine::Random::Range(0, 1 << 30)) == firstDraw, c.same)
            << c.seed;
    }
}

TEST(OfflineBattleHarnessTest, StopsUndecidedAtTheGameTimeLimit) {
    OfflineBattleSettings settings;
    settings.map = "Egypet_MP_Map";
    settings.gameSecondsLimit = 3.0;
    OfflineBattle battle(settings);
    const OfflineBattleOutcome outcome = battle.Run();
    EXPECT_FALSE(outcome.result.has_value());
    EXPECT_GE(outcome.gameSeconds, 3.0 - 1e-6);
    EXPECT_LT(outcome.gameSeconds, 3.0 + settings.frameSeconds);
    EXPECT_EQ(outcome.frames, 180);
    EXPECT_FALSE(battle.Step()) << "a finished battle runs no more frames";
}

TEST(OfflineBattleHarnessTest, RefusesAMapBattlesAreNotPlayedOn) {
    for (const char* map : {"Tutorial_Map", "Nowhere_MP_Map"}) {
        OfflineBattleSettings settings;
        settings.map = map;
        OfflineBattle battle(settings);
        EXPECT_FALSE(battle.Start()) << map;
        EXPECT_NE(battle.Error().find(map), std::string::npos) << battle.Error();
        EXPECT_FALSE(battle.Step());
    }
}

}  // namespace
}  // namespace battle_testing
