/*
 * Runs whole battles on a stepped clock to check how MapLocalSpawner builds the roster, brings
 * characters in, respawns them and ends the match. A test usually sets up the battle with Battle,
 * creates the spawner with Map, steps a frame to start it and then advances time and looks at what
 * Spawned returns. Battle has to come before Map, while spawner fields can still be changed
 * between Map and the first frame. The online tests join a room run by a scripted peer first,
 * because there the master decides teams and bots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/realtime/Teams.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/battle/flow/SceneLoader.h"
#include "tests/game/battle/RosterTestFixture.h"

namespace {

using Script::Characters::CharacterDependencies;
using Script::Enums::MatchMode;
using Script::Enums::PlayersCount;
using Script::Enums::Team;
using Script::Managers::MapLocalSpawner;
using Player = Script::Utils::ProjectPrefsV2::Player;
using Character = Script::Utils::ProjectPrefsV2::Character;

class SpawningTest : public roster_testing::RosterTest {
  protected:
    // Meant for A and B only: Team::None would come back as A.
    static Team Other(Team team) { return team == Team::A ? Team::B : Team::A; }

    // The x of the spawn point a character of `team` uses at `index` (see the fixture's map).
    static float PointX(MatchMode mode, Team team, int index) {
        // The base tells which list was used and the remainder which point. For example, TeamMatch
        // with Team::B and index 2 gives 202, while a death match ignores the team and gives 302.
        const bool teams = mode != MatchMode::DeathMatch;
        const float base = !teams ? 300.f : team == Team::A ? 100.f : 200.f;
        return base + static_cast<float>(index);
    }
};

// --- the roster -------------------------------------------------------------------------------------

struct RosterCase {
    MatchMode mode;
    PlayersCount count;
    // The expected roster size is spelled out rather than derived from `count`, so the test does
    // not depend on the enum's numeric values.
    int players;
};

class RosterTableTest : public SpawningTest, public ::testing::WithParamInterface<RosterCase> {};

TEST_P(RosterTableTest, SlotTeamsFollowTheModeAndTheMatchSize) {
    const RosterCase c = GetParam();
    Battle(c.mode, c.count);
    MapLocalSpawner& spawner = Map();
    Frames();

    const auto& players = spawner.Players();
    ASSERT_EQ(static_cast<int>(players.size()), c.players);
    const Team playerTeam = Script::Managers::GameState::CurrentBattleInfo->PlayerTeam();
    const bool teams = c.mode != MatchMode::DeathMatch;
    EXPECT_EQ(playerTeam == Team::None, !teams);
    for (int id = 0; id < c.players; ++id) {
        EXPECT_EQ(players[id].Id, id);
        EXPECT_TRUE(players[id].IsEnabled);
        // The first half of the ids shares the local player's team and the second half opposes it.
        // With 6 players, ids 0 to 2 are on the player's side and 3 to 5 are enemies.
        const Team expected = !teams ? Team::None : id < c.players / 2 ? playerTeam : Other(playerTeam);
        EXPECT_EQ(players[id].Team, expected) << "slot " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RosterTableTest,
                         ::testing::Values(RosterCase{MatchMode::DeathMatch, PlayersCount::DeathMatch, 16},
                                           RosterCase{MatchMode::TeamMatch, PlayersCount::OneXOne, 2},
                                           RosterCase{MatchMode::TeamMatch, PlayersCount::ThreeXThree, 6},
                                           RosterCase{MatchMode::TeamMatch, PlayersCount::EightXEight, 16},
                                           RosterCase{MatchMode::CaptureFlagTeam, PlayersCount::EightXEight,
                                                      16}));

TEST_F(SpawningTest, OfflineThePlayersTeamIsADrawBelow50ForA) {
    std::vector<Team> seen;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        // The test makes the draw itself, then seeds again so that the battle repeats it. This
        // holds only while the team draw is the first use of the generator after Battle begins; an
        // earlier draw in that path would shift the result.
        engine::Random::InitState(seed);
        const Team expected = engine::Random::Range(0, 101) < 50 ? Team::A : Team::B;
        engine::Random::InitState(seed);
        Battle(MatchMode::TeamMatch, PlayersCount::ThreeXThree);
        MapLocalSpawner& spawner = Map();
        Frames();
        EXPECT_EQ(Script::Managers::GameState::CurrentBattleInfo->PlayerTeam(), expected) << "seed " << seed;
        seen.push_back(expected);
        // The spawner has to be gone before the next seed builds another one, and the extra frame
        // lets the destruction take effect.
        engine::Objects::Destroy(spawner.GetGameObject());
        Frames();
    }
    // Guards the loop above: if the twelve seeds all gave one team, the comparison would prove
    // only half of the rule.
    EXPECT_NE(std::ranges::count(seen, Team::A), 0);
    EXPECT_NE(std::ranges::count(seen, Team::B), 0);
}

TEST_F(SpawningTest, TheCrownBudgetCapsTheCrownedBots) {
    struct Case {
        int level;
        PlayersCount count;
        int crowns;
    };
    // From level 51 on every draw allows the crown (2 x level > 100), so the budget alone decides.
    for (const Case c : {Case{51, PlayersCount::EightXEight, 5}, Case{51, PlayersCount::OneXOne, 1},
                         Case{1, PlayersCount::EightXEight, 0}}) {
        Player::SetLevel(c.level);
        Battle(MatchMode::TeamMatch, c.count);
        MapLocalSpawner& spawner = Map();
        Frames();
        int crowns = 0;
        for (const auto& slot : spawner.Players()) {
            // Slot 0 is the local player, whose crown does not come out of the bots' budget.
            crowns += slot.Id != 0 && slot.BattlePlayer.Crown ? 1 : 0;
        }
        EXPECT_EQ(crowns, c.crowns) << "level " << c.level;
        engine::Objects::Destroy(spawner.GetGameObject());
        Frames();
    }
}

// --- spawning ---------------------------------------------------------------------------------------

TEST_F(SpawningTest, BotsComeOnePerTickInSlotOrderAndTheSpawnIndexWraps) {
    Battle(MatchMode::DeathMatch, PlayersCount::DeathMatch);
    MapLocalSpawner& spawner = Map();
    Frames();
    ASSERT_EQ(spawner.MaxPointCount(), 4);

    const auto first = Spawned(spawner);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->Id, 0);
    EXPECT_FALSE(first[0]->isHasAiComponent);
    // The starting point of the player is random, so its index is read back from the position: x =
    // 302 means index 2. Rounding absorbs float error.
    const int playerIndex = static_cast<int>(std::lround(first[0]->transform->Position().x - 300.f));
    ASSERT_GE(playerIndex, 0);
    ASSERT_LT(playerIndex, 4);

    // Bots carry on from the point after the player's. If the player stood at index 3, this is 4
    // and wraps to 0 before the first bot.
    int index = playerIndex + 1;
    // Halfway between ticks, each 1.5 s period has added exactly one bot.
    runtime.Advance(0.75);
    ASSERT_EQ(Spawned(spawner).size(), 1u) << "not before 1.5 s";
    for (int k = 1; k < 16; ++k) {
        runtime.Advance(1.5);
        const auto spawned = Spawned(spawner);
        ASSERT_EQ(static_cast<int>(spawned.size()), k + 1);
        // The wrap happens before the index is used, not after it is advanced, so the index may
        // rest at 4 between two spawns.
        if (index >= 4) {
            index = 0;
        }
        const CharacterDependencies& bot = *spawned.back();
        EXPECT_EQ(bot.Id, k);
        EXPECT_TRUE(bot.isHasAiComponent);
        EXPECT_NEAR(bot.transform->Position().x, PointX(MatchMode::DeathMatch, Team::None, index), 0.01f)
            << "bot " << k;
        EXPECT_NE(bot.GetGameObject().Name().find(" Id " + std::to_string(k)), std::string::npos);
        ++index;
    }
    // Another three periods pass without a newcomer, so the series ends after slot 15 and does not
    // start over.
    runtime.Advance(5.0);
    EXPECT_EQ(Spawned(spawner).size(), 16u) << "each slot is visited once";
}

TEST_F(SpawningTest, OnlyAsManyPointsAsTheShortestListAreUsed) {
    Battle(MatchMode::TeamMatch, PlayersCount::EightXEight);
    MapLocalSpawner& spawner = Map();
    // The common list now has 8 points while the team lists still have 4, so the usable count must
    // stay at 4 even though this is a team match. The list is replaced before the first frame,
    // when the spawner has not yet started.
    spawner.spawnPoint = Points(300.f, 8);
    Frames();
    EXPECT_EQ(spawner.MaxPointCount(), 4);
    // Fifteen bots at 1.5 s each need 22.5 s, so the whole roster is in by then.
    runtime.Advance(30.0);
    for (const CharacterDependencies* character : Spawned(spawner)) {
        const float x = character->transform->Position().x;
        const float offset = x - (character->team == Team::A ? 100.f : 200.f);
        EXPECT_GE(offset, -0.01f);
        // The highest usable index is 3, so offsets end at 3. The limit of 3.5 leaves room for
        // float error but would catch index 4.
        EXPECT_LT(offset, 3.5f) << character->GetGameObject().Name();
    }
}

TEST_F(SpawningTest, GrenadesAreHandedOutOnlyAtTheFirstSpawn) {
    Player::SetLevel(30);
    Character::SetGrenadeCount(2);
    Character::SetGrenadeMaxCount(3);
    Battle(MatchMode::CaptureFlagTeam, PlayersCount::EightXEight);
    MapLocalSpawner& spawner = Map();
    // Before the map starts the roster is built by hand to see what the loadouts held.
    spawner.BuildRoster();
    ASSERT_EQ(spawner.Players()[0].BattlePlayer.GrenadeCount, 2);
    Frames();
    runtime.Advance(30.0);
    ASSERT_EQ(Spawned(spawner).size(), 16u);
    for (const auto& slot : spawner.Players()) {
        // Spawning empties the counts held in the slot, so a later respawn from the same slot has
        // no grenades left to give.
        EXPECT_EQ(slot.BattlePlayer.GrenadeCount, 0) << "slot " << slot.Id;
        EXPECT_EQ(slot.BattlePlayer.GrenadeMaxCount, 0) << "slot " << slot.Id;
    }
}

TEST_F(SpawningTest, ADeadCharacterComesBackAfter7Point5SecondsUnlessItsSlotWasDisabled) {
    Battle(MatchMode::CaptureFlagTeam, PlayersCount::OneXOne);
    MapLocalSpawner& spawner = Map(true, 1);
    Frames();
    // Longer than one 1.5 s period, so the single bot of this match has come in.
    runtime.Advance(2.0);
    auto spawned = Spawned(spawner);
    ASSERT_EQ(spawned.size(), 2u);
    CharacterDependencies& bot = *spawned[1];
    ASSERT_EQ(bot.Id, 1);
    // Copied by value because the bot's object is destroyed during the wait below, after which
    // `bot` must not be used.
    const Team botTeam = bot.team;
    ASSERT_TRUE(Script::Managers::ActiveCharactersManager::instance->IsActive(bot.hashCode));

    bot.IsDead.SetValue(true);
    // The checks at 7.3 s and 7.7 s after the death enclose the 7.5 s delay without landing on it.
    runtime.Advance(7.3);
    // The dead bot's own object went 3 s after its death.
    EXPECT_EQ(Spawned(spawner).size(), 1u) << "not before 7.5 s";
    runtime.Advance(0.4);
    // The list is fetched again because the earlier pointers include the destroyed bot.
    spawned = Spawned(spawner);
    ASSERT_EQ(spawned.size(), 2u);
    CharacterDependencies& again = *spawned[1];
    EXPECT_EQ(again.Id, 1);
    EXPECT_EQ(again.team, botTeam);
    // One point per list: the advanced index wraps to 0.
    EXPECT_NEAR(again.transform->Position().x, PointX(MatchMode::CaptureFlagTeam, botTeam, 0), 0.01f);
    EXPECT_FALSE(Script::Managers::GameState::CurrentBattleInfo->MatchResult().has_value())
        << "a death in a mode with respawn decides nothing";

    Frames();
    spawner.DisablePlayer(1);
    again.IsDead.SetValue(true);
    // Well past the 7.5 s delay, so a respawn that was merely late would still be seen.
    runtime.Advance(10.0);
    EXPECT_EQ(Spawned(spawner).size(), 1u) << "a disabled slot never comes back";
}

TEST_F(SpawningTest, ARespawnedPlayerAtTheEndOfTheListUsesPointZero) {
    Battle(MatchMode::CaptureFlagTeam, PlayersCount::OneXOne);
    MapLocalSpawner& spawner = Map(true, 1);
    Frames();
    runtime.Advance(2.0);
    // With one point per list the player takes index 0 and leaves 1, then the bot wraps to 0 and
    // leaves 1 again. The index therefore equals the count, and the respawn has to wrap it before
    // reading a list.
    ASSERT_EQ(spawner.CurrentPointIndex(), spawner.MaxPointCount())
        << "the bot series left the index at the end";
    CharacterDependencies& player = *Spawned(spawner)[0];
    const Team team = player.team;
    player.IsDead.SetValue(true);
    runtime.Advance(7.6);
    const auto spawned = Spawned(spawner);
    // The three are the dead player, the bot and the new player. Unlike a dead bot, the dead
    // player's object is still there at this time.
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_EQ(spawned[2]->Id, 0);
    EXPECT_NEAR(spawned[2]->transform->Position().x, PointX(MatchMode::CaptureFlagTeam, team, 0), 0.01f);
}

TEST_F(SpawningTest, DisablePlayerExceptGivesUpTheLastEnabledSlotOfTheTeamNotListed) {
    Battle(MatchMode::TeamMatch, PlayersCount::EightXEight);
    MapLocalSpawner& spawner = Map();
    spawner.BuildRoster();
    // false asks for the team opposing the local player, true for the player's own.
    const Team enemy = spawner.GetBotTeam(false);
    // Enemy slots are 8 to 15.
    spawner.DisablePlayerExcept(enemy, {15, 14});
    spawner.DisablePlayerExcept(enemy, {15, 14});
    spawner.DisablePlayerExcept(spawner.GetBotTeam(true), {});
    std::vector<int> disabled;
    for (const auto& slot : spawner.Players()) {
        if (!slot.IsEnabled) {
            disabled.push_back(slot.Id);
        }
    }
    EXPECT_EQ(disabled, (std::vector<int>{7, 12, 13}));
}

// --- the countdown ----------------------------------------------------------------------------------

struct CountdownCase {
    const char* name;
    bool playerScores;
    bool enemyScores;
    Script::Enums::MatchResult expected;
};

class CountdownTest : public SpawningTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, AFlagCaptureMatchIsDecidedByTheScoreAtZero) {
    const CountdownCase c = GetParam();
    Script::Data::BattleInfo& battle = Battle(MatchMode::CaptureFlagTeam, PlayersCount::OneXOne);
    // Three seconds keep the test short: the check after 1.5 s falls before the end, the one after
    // 3.5 s behind it.
    battle.SetMatchLength(3);
    Map(false);
    Frames();
    const Team team = battle.PlayerTeam();
    if (c.playerScores) {
        battle.TeamFlagScore.AddScore(team);
    }
    if (c.enemyScores) {
        battle.TeamFlagScore.AddScore(Other(team));
    }
    runtime.Advance(1.5);
    EXPECT_FALSE(battle.MatchResult().has_value());
    runtime.Advance(2.0);
    EXPECT_EQ(battle.MatchResult(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, CountdownTest,
    ::testing::Values(CountdownCase{"NobodyScored", false, false, Script::Enums::MatchResult::Lose},
                      CountdownCase{"PlayerAhead", true, false, Script::Enums::MatchResult::Win},
                      CountdownCase{"EnemyAhead", false, true, Script::Enums::MatchResult::Lose}),
    [](const ::testing::TestParamInfo<CountdownCase>& info) { return std::string(info.param.name); });

// --- online -----------------------------------------------------------------------------------------

using OnlineSpawningTest = SpawningTest;

TEST_F(OnlineSpawningTest, AJoinerWithoutTeamsSpawnsAtOnceAtACommonPoint) {
    JoinPeersRoom();
    Battle(MatchMode::DeathMatch, PlayersCount::DeathMatch);
    MapLocalSpawner& spawner = Map();
    Frames(2);
    const auto spawned = Spawned(spawner);
    ASSERT_EQ(spawned.size(), 1u) << "nobody gives a team code in a death match";
    EXPECT_EQ(spawned[0]->team, Team::None);
    // Common points start at x = 300 and team points at 100 and 200, so this tells that the common
    // list was used. The small margin is for float error.
    EXPECT_GE(spawned[0]->transform->Position().x, 299.99f);
    ASSERT_TRUE(spawner.lastMainPlayerViewId.has_value());
    EXPECT_EQ(spawned[0]->networkView->ViewId(), *spawner.lastMainPlayerViewId);
    // The same 30 s would be enough for a master to bring in all fifteen bots.
    runtime.Advance(30.0);
    EXPECT_EQ(Spawned(spawner).size(), 1u) << "only the master spawns bots";
}

TEST_F(OnlineSpawningTest, AJoinerInATeamModeWaitsForItsTeamCode) {
    engine::realtime::ScriptedPeer& master = JoinPeersRoom();
    Battle(MatchMode::TeamMatch, PlayersCount::ThreeXThree);
    MapLocalSpawner& spawner = Map();
    Frames();
    runtime.Advance(3.0);
    // Two spawn periods have passed, so the empty list shows a wait for the team and not just a
    // slow start.
    EXPECT_TRUE(Spawned(spawner).empty());

    const int local = engine::realtime::RealtimeClient::Instance().LocalActorNumber();
    // The master writes the code into the joiner's player properties, under the key that Teams
    // reads. The value is a byte, and 2 stands for team B.
    master.SetPlayerProperties(local, {{std::string(engine::realtime::Teams::TeamPropertyKey),
                                        engine::realtime::Value(static_cast<std::uint8_t>(2))}});
    // No new call is made to the spawner: it has to notice the code by itself, within 1.2 s.
    runtime.Advance(1.2);
    const auto spawned = Spawned(spawner);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(Script::Managers::GameState::CurrentBattleInfo->PlayerTeam(), Team::B);
    EXPECT_EQ(spawned[0]->team, Team::B);
    EXPECT_GE(spawned[0]->transform->Position().x, 199.99f);
    // Team B has points 200 to 203, so this upper limit rules out the common list at 300.
    EXPECT_LT(spawned[0]->transform->Position().x, 204.f);
}

}  // namespace

namespace {

TEST_F(SpawningTest, LosingTheInternetLeavesAnOfflineBattleWithinFiveSeconds) {
    Battle(Script::Enums::MatchMode::DeathMatch, Script::Enums::PlayersCount::OneXOne);
    Map(false);
    // The target is a static that may hold a scene name from earlier, so it is cleared to make the
    // empty check below meaningful.
    Script::Utils::SceneLoader::TargetSceneName.clear();
    Frames();
    runtime.Advance(5.5);
    EXPECT_TRUE(Script::Utils::SceneLoader::TargetSceneName.empty()) << "reachable: the battle goes on";

    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    // Slightly over five seconds, so the loss is noticed wherever it falls within a five-second
    // interval.
    runtime.Advance(5.1);
    EXPECT_EQ(Script::Utils::SceneLoader::TargetSceneName, Script::Utils::SceneLoader::HangarSceneName);
    // Reachability is application-wide state, so it is put back for whatever runs next.
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
