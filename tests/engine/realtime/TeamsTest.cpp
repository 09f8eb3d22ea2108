/*
 * Checks team membership, which is stored as a property of the player and travels through the
 * service like any other property. Inside a room a join, switch or leave is only a request: it
 * returns whether it was accepted and shows after the next frame, while outside a room it applies
 * at once. The fixture has the client create the room as player 1 and three peers follow as 2 to
 * 4. Players are handled as snapshots, so tests fetch a new one after a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/realtime/Teams.h"
#include "tests/engine/realtime/RealtimeTestSupport.h"

namespace engine::realtime::test {
namespace {

class TeamsTest : public RealtimeTest {
  protected:
    void SetUp() override {
        CreateRoom();
        // Joining in this order fixes the numbers the tests use: peers[0] is player 2, peers[1] is
        // player 3 and peers[2] is player 4.
        for (const char* name : {"P2", "P3", "P4"}) {
            peers.push_back(&StandIn().AddPeer(name));
            ASSERT_TRUE(peers.back()->JoinRoom("Room"));
        }
        runtime.StepFrames(1);
    }

    // Returns a copy that does not follow later changes. The player must be in the room, since the
    // optional is dereferenced unchecked.
    Player PlayerOf(int actor) { return *Client().GetPlayer(actor); }

    std::vector<ScriptedPeer*> peers;
};

TEST_F(TeamsTest, TheTeamCodeIsThePlayerPropertyPtAndShowsOnEveryClientOnceConfirmed) {
    ASSERT_TRUE(Teams::JoinTeam(Client().LocalPlayer(), 2));
    EXPECT_FALSE(Teams::TeamCode(Client().LocalPlayer())) << "not before the service confirms";
    runtime.StepFrames(1);
    EXPECT_EQ(Teams::TeamCode(Client().LocalPlayer()), 2);
    EXPECT_EQ(Client().LocalPlayer().Property("_pt"), Value(2));
    // The peer holds the same property, so the team is known to the whole room and not just to the
    // client that asked.
    EXPECT_EQ(peers[0]->FindPlayer(1)->properties.at("_pt"), Value(2));
}

// The master hands teams to the others (the registry's team loop does so one player per tick).
TEST_F(TeamsTest, MembersCountFollowsJoinsSwitchesAndLeaves) {
    struct Step {
        const char* label;
        int actor;
        enum { Join, Switch, Leave } action;
        std::uint8_t code;
        bool accepted;
        int countA;
        int countB;
    };
    // The rows build on each other and cannot be reordered. After the third, B holds 2 and 3; when
    // 3 switches to A the counts go from 1 and 2 to 2 and 1. Leave rows carry code 0 because
    // LeaveTeam takes no code.
    const std::vector<Step> steps = {
        {"1 joins A", 1, Step::Join, 1, true, 1, 0},
        {"2 joins B", 2, Step::Join, 2, true, 1, 1},
        {"3 joins B", 3, Step::Join, 2, true, 1, 2},
        {"3 joins again", 3, Step::Join, 1, false, 1, 2},
        {"3 switches to A", 3, Step::Switch, 1, true, 2, 1},
        {"3 switches to its own team", 3, Step::Switch, 1, false, 2, 1},
        {"4 switches without a team", 4, Step::Switch, 2, false, 2, 1},
        {"4 joins no team", 4, Step::Join, 3, false, 2, 1},
        {"2 leaves", 2, Step::Leave, 0, true, 2, 0},
        {"2 leaves again", 2, Step::Leave, 0, false, 2, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        // Fetched anew for each step, so the snapshot shows the team confirmed by the step before.
        const Player player = PlayerOf(step.actor);
        bool accepted = false;
        switch (step.action) {
            case Step::Join:
                accepted = Teams::JoinTeam(player, step.code);
                break;
            case Step::Switch:
                accepted = Teams::SwitchTeam(player, step.code);
                break;
            case Step::Leave:
                accepted = Teams::LeaveTeam(player);
                break;
        }
        EXPECT_EQ(accepted, step.accepted);
        // Stepped after refused requests too, which shows that they changed nothing.
        runtime.StepFrames(1);
        EXPECT_EQ(Teams::MembersCount(1), step.countA);
        EXPECT_EQ(Teams::MembersCount(2), step.countB);
    }
    EXPECT_EQ(Teams::Members(1).front().ActorNumber(), 1);
    EXPECT_FALSE(Teams::TeamCode(PlayerOf(2)));
}

TEST_F(TeamsTest, APeersTeamChangeReachesTheClientWithACallback) {
    ListenToCallbacks();
    // The peer writes the raw property without the Teams functions, so the client has to recognise
    // the team from the value alone.
    peers[1]->SetPlayerProperties(peers[1]->ActorNumber(), {{"_pt", Value(1)}});
    runtime.StepFrames(1);
    EXPECT_EQ(Teams::TeamCode(PlayerOf(3)), 1);
    // Listening began after everyone had joined, so this one line is all the journal may hold.
    EXPECT_EQ(journal, (std::vector<std::string>{"OnPlayerPropertiesUpdate 3 (1 keys)"}));
}

TEST_F(TeamsTest, ValuesThatAreNoTeamCodeReadAsNoTeam) {
    // Only an int of 1 or 2 is a team code. The first four have the right type but are out of
    // range; a string, a bool and an enumeration fail by type, even when the text reads 1.
    const std::vector<Value> notTeams = {Value(0),   Value(3),    Value(-1),         Value(300),
                                         Value("1"), Value(true), Value(TestTeam::A)};
    for (const Value& value : notTeams) {
        SCOPED_TRACE(value.ToString());
        peers[0]->SetPlayerProperties(2, {{"_pt", value}});
        runtime.StepFrames(1);
        EXPECT_FALSE(Teams::TeamCode(PlayerOf(2)));
    }
}

// The lobby clears a team code left over from an earlier room before it joins the next one.
TEST_F(TeamsTest, TheLocalPlayersTeamGoesWithItOutOfTheRoomUntilItLeavesTheTeam) {
    ASSERT_TRUE(Teams::JoinTeam(Client().LocalPlayer(), 1));
    runtime.StepFrames(1);
    ASSERT_TRUE(Client().LeaveRoom());
    runtime.StepFrames(1);
    ASSERT_FALSE(Client().InRoom());
    EXPECT_EQ(Teams::TeamCode(Client().LocalPlayer()), 1);

    ScriptedPeer& host = StandIn().AddPeer("Host");
    ASSERT_TRUE(host.CreateRoom("Next", {}));
    ASSERT_TRUE(Client().JoinRoom("Next"));
    runtime.StepFrames(1);
    // The client never asked for a team in this room; the property came along with the player.
    EXPECT_EQ(host.FindPlayer(Client().LocalActorNumber())->properties.count("_pt"), 1u) << "brought along";

    ASSERT_TRUE(Client().LeaveRoom());
    runtime.StepFrames(1);
    // No frame follows before the check, because there is no service to confirm the change outside
    // a room.
    ASSERT_TRUE(Teams::LeaveTeam(Client().LocalPlayer()));
    EXPECT_FALSE(Teams::TeamCode(Client().LocalPlayer())) << "outside a room the change is immediate";
    ASSERT_TRUE(Client().JoinRoom("Next"));
    runtime.StepFrames(1);
    // A count of 0 means that the key is gone altogether, not set to some empty value.
    EXPECT_EQ(host.FindPlayer(Client().LocalActorNumber())->properties.count("_pt"), 0u);
}

TEST_F(TeamsTest, APlayerWhoLeftCanNoLongerBeChanged) {
    ASSERT_TRUE(Teams::JoinTeam(PlayerOf(2), 1));
    runtime.StepFrames(1);
    // Taken before the player leaves, since afterwards GetPlayer has nothing to return.
    const Player gone = PlayerOf(2);
    peers[0]->LeaveRoom();
    runtime.StepFrames(1);
    EXPECT_TRUE(Teams::TeamCode(gone)) << "the old snapshot still says team 1";
    EXPECT_FALSE(Teams::LeaveTeam(gone));
    EXPECT_FALSE(Client().GetPlayer(2).has_value());
    // Counting goes by the players now in the room, so the old snapshot's team does not matter.
    EXPECT_EQ(Teams::MembersCount(1), 0);
}

}  // namespace
}  // namespace engine::realtime::test
