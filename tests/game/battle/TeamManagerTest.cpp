#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Random.h"
#include "engine/realtime/Messages.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/realtime/ScriptedPeer.h"
#include "engine/realtime/Teams.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/flow/TeamManager.h"

namespace {

using engine::LogLevel;
using engine::realtime::PlayerProperties;
using engine::realtime::RealtimeClient;
using engine::realtime::RealtimeStandIn;
using engine::realtime::ScriptedPeer;
using engine::realtime::Teams;
using engine::realtime::Value;
using Script::Enums::MatchMode;
using Script::Enums::Team;
using Script::Managers::TeamManager;

// The local client is the master of "Room"; peers join it with the team codes a test gives them.
class TeamManagerTest : public ::testing::Test {
  protected:
    // Connecting and creating the room each need a frame to complete, so the steps cannot be
    // merged: the room is requested only once the connection is up.
    void SetUp() override {
        RealtimeClient& client = RealtimeClient::Instance();
        ASSERT_TRUE(client.ConnectUsingSettings());
        runtime.StepFrames(1);
        ASSERT_TRUE(client.CreateRoom("Room", {}));
        runtime.StepFrames(1);
        ASSERT_TRUE(client.InRoom());
    }

    // A peer in the room with that team code (none when empty).
    ScriptedPeer& AddPeer(std::optional<int> code) {
        // The counter gives each peer its own name, starting at Peer1, within one test.
        ScriptedPeer& peer = RealtimeStandIn::Current().AddPeer("Peer" + std::to_string(++_peers));
        if (code) {
            // Set before joining, so the peer already has its team when it enters the room.
            // Without a code the property is missing altogether, which is not the same as code 0.
            peer.SetProperties(PlayerProperties{{"_pt", Value(*code)}});
        }
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(peer.JoinRoom("Room"));
        return peer;
    }

    void AddPeers(int teamA, int teamB) {
        for (int i = 0; i < teamA; ++i) {
            AddPeer(1);
        }
        for (int i = 0; i < teamB; ++i) {
            AddPeer(2);
        }
        // The joins have to be delivered before the counts are read. A failed ASSERT here leaves
        // only this helper, not the test that called it.
        runtime.StepFrames(1);
        ASSERT_EQ(Teams::MembersCount(1), teamA);
        ASSERT_EQ(Teams::MembersCount(2), teamB);
    }

    // Property writes the local client sent since the last clear.
    static int PropertyWrites() {
        int writes = 0;
        for (const auto& operation : RealtimeStandIn::Current().ClientOperations()) {
            // Other kinds of operation in the record are skipped. Call ClearClientOperations
            // first, or writes from the set-up are counted too.
            writes +=
                std::holds_alternative<engine::realtime::SetPlayerPropertiesOperation>(operation) ? 1 : 0;
        }
        return writes;
    }

    engine::testing::SteppedRuntime runtime;
    engine::testing::LogCapture log;

  private:
    int _peers = 0;
};

TEST(TeamManagerCodes, ByteCodesTranslateBothWaysAndUnknownsAreAnsweredAsListed) {
    struct Case {
        std::uint8_t code;
        Team team;
    };
    // Only 1 and 2 name a team. Code 0 and the unknown codes, up to the largest byte, give None.
    for (const Case& c : std::vector<Case>{{0, Team::None},
                                           {1, Team::A},
                                           {2, Team::B},
                                           {3, Team::None},
                                           {7, Team::None},
                                           {255, Team::None}}) {
        EXPECT_EQ(TeamManager::GetTeamFromByteCode(c.code), c.team) << int{c.code};
    }
    engine::testing::LogCapture log;
    EXPECT_EQ(TeamManager::GetTeamByteCode(Team::A), 1);
    EXPECT_EQ(TeamManager::GetTeamByteCode(Team::B), 2);
    EXPECT_EQ(log.Lines().size(), 0U);
    // The two directions are not symmetric: None has no code of its own, so it falls back to the
    // code of A and logs an error, whereas code 1 always reads back as A.
    EXPECT_EQ(TeamManager::GetTeamByteCode(Team::None), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "[TeamManager] Unknown team None"), 1);
}

TEST_F(TeamManagerTest, ModesWithoutTeamsGiveNoTeamAndAnUnknownModeLogsAndGivesA) {
    // Counts of 0 and 3 would make A the smaller team, so the answer None shows that these modes
    // do not look at the counts.
    AddPeers(0, 3);
    EXPECT_EQ(TeamManager::GetTeamForPlayer(MatchMode::DeathMatch), Team::None);
    EXPECT_EQ(TeamManager::GetTeamForPlayer(MatchMode::Tutorial), Team::None);
    EXPECT_EQ(log.Lines().size(), 0U);
    // A value outside the handled modes, which reaches the fallback; the log names it by its
    // number.
    EXPECT_EQ(TeamManager::GetTeamForPlayer(static_cast<MatchMode>(9)), Team::A);
    EXPECT_EQ(log.Count(LogLevel::Error, "[TeamManager] Unknown match mode 9"), 1);
}

struct FewerMembersCase {
    MatchMode mode;
    int teamA;
    int teamB;
    Team expected;
};

class TeamManagerFewerMembersTest : public TeamManagerTest,
                                    public ::testing::WithParamInterface<FewerMembersCase> {};

TEST_P(TeamManagerFewerMembersTest, TeamModesGiveTheTeamWithFewerMembers) {
    const FewerMembersCase& c = GetParam();
    AddPeers(c.teamA, c.teamB);
    // Whatever the draw would give, the counts decide.
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        engine::Random::InitState(seed);
        ASSERT_EQ(TeamManager::GetTeamForPlayer(c.mode), c.expected) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, TeamManagerFewerMembersTest,
                         ::testing::Values(FewerMembersCase{MatchMode::TeamMatch, 3, 2, Team::B},
                                           FewerMembersCase{MatchMode::TeamMatch, 2, 3, Team::A},
                                           FewerMembersCase{MatchMode::CaptureFlagTeam, 0, 1, Team::A},
                                           FewerMembersCase{MatchMode::CaptureFlagTeam, 1, 0, Team::B},
                                           FewerMembersCase{MatchMode::CapturePointsTeam, 3, 2, Team::B},
                                           FewerMembersCase{MatchMode::CapturePointsTeam, 4, 7, Team::A}));

// The local player counts like any other member.
TEST_F(TeamManagerTest, TheLocalPlayersOwnTeamCounts) {
    AddPeers(1, 1);
    // Raises the counts from 1:1 to 1:2, so A is the smaller team. If the local player were left
    // out, the counts would be equal and a draw would decide.
    ASSERT_TRUE(Teams::JoinTeam(RealtimeClient::Instance().LocalPlayer(), 2));
    // The new team must arrive before the members are counted.
    runtime.StepFrames(1);
    EXPECT_EQ(TeamManager::GetTeamForPlayer(MatchMode::TeamMatch), Team::A);
}

// Equal counts: a draw of 0..100 where 0 to 50 (51 of the 101 values) give B.
TEST_F(TeamManagerTest, EqualCountsDrawBForZeroToFiftyAndAForFiftyOneToAHundred) {
    AddPeers(2, 2);
    bool sawFifty = false;
    bool sawFiftyOne = false;
    int drawsB = 0;
    constexpr std::uint32_t Seeds = 5000;
    for (std::uint32_t seed = 0; seed < Seeds; ++seed) {
        engine::Random::InitState(seed);
        const int draw = engine::Random::Range(0, 101);
        // Seeding again rewinds the generator, so GetTeamForPlayer makes the same draw as the test
        // just did. It must not use the generator for anything else first.
        engine::Random::InitState(seed);
        const Team team = TeamManager::GetTeamForPlayer(MatchMode::CaptureFlagTeam);
        // The edge belongs to B: a draw of 50 gives B and 51 gives A.
        ASSERT_EQ(team, draw <= 50 ? Team::B : Team::A) << "draw " << draw;
        sawFifty = sawFifty || draw == 50;
        sawFiftyOne = sawFiftyOne || draw == 51;
        drawsB += team == Team::B ? 1 : 0;
    }
    EXPECT_TRUE(sawFifty && sawFiftyOne) << "the seeds should reach both sides of the edge";
    // 51/101 of the draws, give or take five standard deviations.
    EXPECT_NEAR(drawsB, Seeds * 51.0 / 101.0, 5 * 35.4);
}

TEST_F(TeamManagerTest, AddPlayerToTeamJoinsSwitchesOrLeavesAsIs) {
    struct Case {
        const char* label;
        std::optional<int> code;
        Team team;
        std::optional<std::uint8_t> expectedCode;
        // Zero when the player is already in the wanted team: no property may be sent again for
        // nothing.
        int writes;
    };
    const std::vector<Case> cases = {
        {"no team joins A", std::nullopt, Team::A, 1, 1},
        {"no team joins B", std::nullopt, Team::B, 2, 1},
        {"B switches to A", 2, Team::A, 1, 1},
        {"A switches to B", 1, Team::B, 2, 1},
        {"A stays in A", 1, Team::A, 1, 0},
        {"B stays in B", 2, Team::B, 2, 0},
        {"a foreign code joins A", 9, Team::A, 1, 1},
    };
    for (const Case& c : cases) {
        // Every case gets a new peer, so no code is left over from the case before. The earlier
        // peers stay in the room, which does no harm as AddPlayerToTeam is told its team.
        ScriptedPeer& peer = AddPeer(c.code);
        runtime.StepFrames(1);
        // Drops what was sent during the set-up, so only writes made by AddPlayerToTeam are
        // counted.
        RealtimeStandIn::Current().ClearClientOperations();
        const auto player = RealtimeClient::Instance().GetPlayer(peer.ActorNumber());
        ASSERT_TRUE(player) << c.label;

        TeamManager::AddPlayerToTeam(c.team, *player);
        runtime.StepFrames(1);

        EXPECT_EQ(PropertyWrites(), c.writes) << c.label;
        // The player is looked up again to read the code as the room holds it after the step.
        EXPECT_EQ(Teams::TeamCode(*RealtimeClient::Instance().GetPlayer(peer.ActorNumber())), c.expectedCode)
            << c.label;
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "[TeamManager] Unknown team None"), 0);
}

TEST_F(TeamManagerTest, AddingToNoTeamLogsAndLeavesThePlayersTeamUnchanged) {
    ScriptedPeer& inB = AddPeer(2);
    ScriptedPeer& inNone = AddPeer(std::nullopt);
    runtime.StepFrames(1);
    RealtimeStandIn::Current().ClearClientOperations();

    for (ScriptedPeer* peer : {&inB, &inNone}) {
        TeamManager::AddPlayerToTeam(Team::None, *RealtimeClient::Instance().GetPlayer(peer->ActorNumber()));
    }
    // A value that is no listed team, tried on the local player. The message then carries the
    // number instead of a name.
    TeamManager::AddPlayerToTeam(static_cast<Team>(5), RealtimeClient::Instance().LocalPlayer());
    runtime.StepFrames(1);

    EXPECT_EQ(log.Count(LogLevel::Error, "[TeamManager] Unknown team None"), 2);
    EXPECT_EQ(log.Count(LogLevel::Error, "[TeamManager] Unknown team 5"), 1);
    EXPECT_EQ(PropertyWrites(), 0);
    EXPECT_EQ(Teams::TeamCode(*RealtimeClient::Instance().GetPlayer(inB.ActorNumber())), 2);
    // The player without a team still has no code at all; the fallback code 1 that GetTeamByteCode
    // gives for None must not be written.
    EXPECT_FALSE(Teams::TeamCode(*RealtimeClient::Instance().GetPlayer(inNone.ActorNumber())));
}

}  // namespace
