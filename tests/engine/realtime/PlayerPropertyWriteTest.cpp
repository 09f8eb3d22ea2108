/*
 * Checks who may write player properties: a player writes its own freely, and the master may also
 * write the team key of others. The parameterised test sends one write from a peer and looks for
 * its effect on the client, on the service and in the log. The forgery test sends two refused
 * writes and makes sure that no player sees a trace of them. The last test calls the rule directly
 * for empty writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/testing/LogCapture.h"
#include "tests/engine/realtime/RealtimeTestSupport.h"

namespace engine::realtime::test {
namespace {

// Actor 1 is the master (a peer), the client is actor 2, another peer actor 3.
struct WriteCase {
    const char* name;
    bool byMaster;  // else by actor 3
    // The actor number whose properties are written, from 1 to 3.
    int target;
    PlayerProperties changes;
    // Holds for the write as a whole: one key that is not allowed makes the service refuse the
    // others too, as in MasterSlipsAKeyBesideTheTeam.
    bool applied;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// case, so it has to stay in the same namespace as WriteCase.
void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayerPropertyWriteTest : public RealtimeTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(PlayerPropertyWriteTest, OnlyOwnPropertiesAndTheMastersTeamCodesAreWritten) {
    const WriteCase& c = GetParam();
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", {}));
    JoinPeersRoom(master);
    ScriptedPeer& other = StandIn().AddPeer("Other");
    ASSERT_TRUE(other.JoinRoom("Room"));
    runtime.StepFrames(1);
    // Created after the setup, just before the write whose refusal it looks for.
    testing::LogCapture log;

    (c.byMaster ? master : other).SetPlayerProperties(c.target, c.changes);
    runtime.StepFrames(1);

    const std::optional<Player> target = Client().GetPlayer(c.target);
    ASSERT_TRUE(target.has_value());
    for (const auto& [key, value] : c.changes) {
        // Compares two truths, so one line serves both outcomes: an applied write must show the
        // value, a refused one must not.
        EXPECT_EQ(target->Property(key) == value, c.applied) << key;
        // Nobody has left, so the service's list is in join order and actor n sits at index n - 1.
        EXPECT_EQ(
            StandIn().FindRoom("Room")->players[static_cast<std::size_t>(c.target - 1)].properties.contains(
                key),
            c.applied)
            << key << " on the service";
    }
    EXPECT_EQ(log.Contains("may not write those properties"), !c.applied);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, PlayerPropertyWriteTest,
    ::testing::Values(
        WriteCase{"OwnProperty", false, 3, {{"score", Value(5)}}, true},
        WriteCase{"MasterOwnProperty", true, 1, {{"score", Value(5)}}, true},
        WriteCase{"MasterGivesATeam", true, 2, {{"_pt", Value(1)}}, true},
        WriteCase{"PlayerGivesATeam", false, 2, {{"_pt", Value(1)}}, false},
        WriteCase{"MasterWritesAnotherKey", true, 2, {{"score", Value(5)}}, false},
        WriteCase{"MasterSlipsAKeyBesideTheTeam", true, 3, {{"_pt", Value(2)}, {"score", Value(5)}}, false}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

class TeamCodeForgeryTest : public RealtimeTest {};

// The master gave the client a team; another player tries to change it, and the master's own, both in
// its own name and straight on the wire. No client, the client or either peer, hears of any change.
TEST_F(TeamCodeForgeryTest, AForgedTeamWriteOfAnotherPlayerChangesNothingOnAnyClient) {
    ScriptedPeer& master = StandIn().AddPeer("Master");
    ASSERT_TRUE(master.CreateRoom("Room", {}));
    JoinPeersRoom(master);
    ScriptedPeer& other = StandIn().AddPeer("Other");
    ASSERT_TRUE(other.JoinRoom("Room"));
    const int client = Client().LocalActorNumber();
    master.SetPlayerProperties(client, {{"_pt", Value(1)}});
    runtime.StepFrames(1);
    // Makes sure that the client holds team 1 first; without it, an unchanged value later would
    // prove nothing.
    ASSERT_EQ(Client().LocalPlayer().Property("_pt"), Value(1));
    ListenToCallbacks();
    // Drops the events of the master's permitted write, so that any property change found below
    // could only come from the forged ones.
    master.ClearReceived();
    other.ClearReceived();
    testing::LogCapture log;

    other.SetPlayerProperties(client, {{"_pt", Value(2)}});
    // Builds the operation by hand instead of going through the peer's own call, so the refusal
    // has to come from the receiving side.
    other.SendRaw(SetPlayerPropertiesOperation{master.ActorNumber(), {{"_pt", Value(2)}}});
    runtime.StepFrames(2);

    EXPECT_EQ(Client().LocalPlayer().Property("_pt"), Value(1));
    // The master never had a team, so the key must still be missing and not merely differ from 2.
    EXPECT_TRUE(Client().GetPlayer(master.ActorNumber())->Property("_pt").IsNull());
    for (ScriptedPeer* peer : {&master, &other}) {
        EXPECT_EQ(peer->FindPlayer(client)->properties.at("_pt"), Value(1)) << peer->NickName();
        EXPECT_FALSE(peer->FindPlayer(master.ActorNumber())->properties.contains("_pt")) << peer->NickName();
        for (const ServerEvent& event : peer->Events()) {
            EXPECT_FALSE(std::holds_alternative<PlayerPropertiesChangedEvent>(event)) << peer->NickName();
        }
    }
    EXPECT_TRUE(journal.empty()) << ::testing::PrintToString(journal);
    // One refusal for each forged write; fewer would mean that one was dropped without notice.
    EXPECT_EQ(log.CountContaining("may not write those properties"), 2);
}

// A test that each key is the team key would pass on an empty write, as there is no key to fail
// it, so the rule has to refuse this case by itself. A player's empty write of its own properties
// is allowed.
TEST(PlayerPropertyRuleTest, AnEmptyWriteOfAnotherPlayerIsRefusedEvenFromTheMaster) {
    EXPECT_FALSE(MayWritePlayerProperties(1, 2, true, {}));
    EXPECT_TRUE(MayWritePlayerProperties(2, 2, false, {}));
}

}  // namespace
}  // namespace engine::realtime::test
