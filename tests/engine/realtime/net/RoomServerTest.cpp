/*
 * Runs a real server process and talks to it over loopback, through the networked transport and,
 * for malformed input, through a bare ENet connection. The fixture's tests begin with alice and
 * bob in one room; the later ones start a process of their own. Expect takes the first matching
 * event out of a client's inbox and leaves the others, so an event nobody consumed can satisfy a
 * later Expect of its type. That something did not happen is shown by a short wait, or by an
 * allowed message sent after the refused one on the same connection.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/realtime/net/WireCodec.h"
#include "tests/engine/realtime/net/NetTestClient.h"
#include "tests/engine/realtime/net/RawEnetPeer.h"
#include "tests/support/RealtimeProcess.h"

namespace net_tests {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Two clients of a real game-realtime process, both in room "arena": the first made it (the master).
class RoomServerTest : public testing::Test {
  protected:
    void SetUp() override {
        // The server has to run before its address is asked for, since both clients parse that
        // address as they are built.
        _server.Start();
        _alice = std::make_unique<NetTestClient>(_server.Address());
        _bob = std::make_unique<NetTestClient>(_server.Address());
        // Enter waits for the join answer, so alice's room exists before bob asks to join it. Two
        // connections give no such order by themselves.
        _aliceActor = _alice->Enter("alice", "arena", true);
        _bobActor = _bob->Enter("bob", "arena", false);
        // Takes bob's entry out of alice's inbox. Left there, it would be mistaken for mallory's
        // entry in the malformed message tests.
        _alice->Expect<PlayerEnteredEvent>("alice sees bob enter");
    }

    // A call from `from` to the others that `to` must receive, stamped with `fromActor`.
    static void ExpectCallArrives(NetTestClient& from, NetTestClient& to, int fromActor,
                                  const std::string& method) {
        // The envelope's sender is left at 0, so the check at the end passes only if the server
        // filled in the real one. The view id is the first of the sender's own block.
        from.Send(SendRoomMessageOperation{
            RpcTarget::Others,
            RoomEnvelope{0, RemoteCallMessage{fromActor * ViewIdsPerActor + 1, method, {Value(7)}}}});
        // Matches by method name, so other room messages still in the inbox are not taken for this
        // call.
        const auto got = to.Expect<RoomMessageEvent>(method + " arrives", [&](const RoomMessageEvent& e) {
            const auto* call = std::get_if<RemoteCallMessage>(&e.envelope.message);
            return call != nullptr && call->method == method;
        });
        EXPECT_EQ(got.envelope.sender, fromActor);
    }

    test_support::RealtimeProcess _server;
    std::unique_ptr<NetTestClient> _alice;
    std::unique_ptr<NetTestClient> _bob;
    int _aliceActor = 0;
    int _bobActor = 0;
};

TEST_F(RoomServerTest, TwoClientsMeetInOneRoom) {
    EXPECT_NE(_aliceActor, _bobActor);
    _bob->Send(LeaveRoomOperation{});
    _bob->Expect<LeftRoomEvent>("bob left");
    // Bob was not the master, so his leaving must keep alice in that role; the event carries both
    // numbers.
    const auto left = _alice->Expect<PlayerLeftEvent>("alice sees bob leave");
    EXPECT_EQ(left.actorNumber, _bobActor);
    EXPECT_EQ(left.masterActorNumber, _aliceActor);

    // No property filter is given, and "arena" is the one room of this process, so matchmaking has
    // a single candidate.
    _bob->Send(JoinRandomRoomOperation{{}, 0, "bob", {}});
    const auto joined = _bob->Expect<RoomJoinedEvent>("bob finds the room by random matchmaking");
    EXPECT_EQ(joined.room.name, "arena");
    // Two players, not three: bob's earlier place must be gone. An ASSERT, because the list is
    // indexed below.
    ASSERT_EQ(joined.room.players.size(), 2u);
    EXPECT_EQ(joined.room.masterActorNumber, _aliceActor);
    EXPECT_EQ(joined.room.players[0].nickName, "alice");
}

TEST_F(RoomServerTest, InstantiationsCallsAndTransformsReachTheOtherWithTheRealSender) {
    // The first view id of alice's block, worked out from the actor number the server gave her.
    const int firstView = _aliceActor * ViewIdsPerActor + 1;
    // The sender a client writes into a message is overwritten by the server's stamp.
    _alice->Send(SendRoomMessageOperation{
        RpcTarget::Others, RoomEnvelope{_bobActor, InstantiateMessage{"MainPlayer", Vector3(1, 2, 3),
                                                                      Quaternion(), firstView, 2}}});
    // No other room message has been sent yet, so the type alone is enough to find this one.
    const auto made = _bob->Expect<RoomMessageEvent>("bob sees the instantiation");
    EXPECT_EQ(made.envelope.sender, _aliceActor);
    const auto& instantiate = std::get<InstantiateMessage>(made.envelope.message);
    EXPECT_EQ(instantiate.templatePath, "MainPlayer");
    EXPECT_EQ(instantiate.position, Vector3(1, 2, 3));
    EXPECT_EQ(instantiate.viewCount, 2);

    // RpcTarget::All includes the sender: alice gets her own call back through the server, with
    // the same stamp that bob sees.
    _alice->Send(SendRoomMessageOperation{
        RpcTarget::All,
        RoomEnvelope{
            _bobActor,
            RemoteCallMessage{firstView, "TakeDamage", {Value(25.5f), Value(firstView), Value(false)}}}});
    for (NetTestClient* client : {_alice.get(), _bob.get()}) {
        const auto call = client->Expect<RoomMessageEvent>("the call reaches every player");
        EXPECT_EQ(call.envelope.sender, _aliceActor);
        const auto& message = std::get<RemoteCallMessage>(call.envelope.message);
        EXPECT_EQ(message.method, "TakeDamage");
        EXPECT_EQ(message.args, (std::vector<Value>{Value(25.5f), Value(firstView), Value(false)}));
    }

    // Transform sync goes unreliably: send until one arrives (on loopback the first does).
    std::optional<RoomMessageEvent> pose;
    // Up to 20 attempts of 250 ms each, so the loop gives up after about 5 seconds.
    for (int attempt = 0; attempt < 20 && !pose; ++attempt) {
        _alice->Send(SendRoomMessageOperation{
            RpcTarget::Others, RoomEnvelope{0, TransformSyncMessage{{TransformState{
                                                   firstView, Vector3(4, 5, 6), Quaternion(0, 1, 0, 0)}}}}});
        pose = _bob->Next<RoomMessageEvent>(
            [](const RoomMessageEvent& e) {
                // Tells the pose from other room messages that may still lie in bob's inbox.
                return std::holds_alternative<TransformSyncMessage>(e.envelope.message);
            },
            250ms);
    }
    ASSERT_TRUE(pose) << "no transform sync arrived";
    EXPECT_EQ(pose->envelope.sender, _aliceActor);
    const auto& states = std::get<TransformSyncMessage>(pose->envelope.message).states;
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].position, Vector3(4, 5, 6));
    EXPECT_EQ(states[0].rotation, Quaternion(0, 1, 0, 0));

    // A later joiner gets the buffered instantiation right after its join answer.
    NetTestClient carol(_server.Address());
    // The instantiation went to RpcTarget::Others, which is not a buffered target, and the server
    // is still expected to keep it for later joiners. Expect takes carol's first room message, so
    // a TakeDamage call replayed ahead of it would fail the check.
    carol.Enter("carol", "arena", false);
    const auto replay = carol.Expect<RoomMessageEvent>("carol gets the buffered instantiation");
    EXPECT_EQ(replay.envelope.sender, _aliceActor);
    EXPECT_TRUE(std::holds_alternative<InstantiateMessage>(replay.envelope.message));
}

TEST_F(RoomServerTest, OnlyTheMasterWritesAnotherPlayersTeamCode) {
    // Builds a filter for Expect and Next. The inner lambda copies both numbers, because it is
    // used after this call has returned.
    const auto teamWriteOf = [](int writer, int target) {
        return [writer, target](const PlayerPropertiesChangedEvent& e) {
            return e.senderActorNumber == writer && e.actorNumber == target;
        };
    };
    // Bob is not the master: his write of Alice's team code is refused and nobody hears of it.
    _bob->Send(SetPlayerPropertiesOperation{_aliceActor, {{"_pt", Value(2)}}});
    // Nor may the master write anything but the team code of another player.
    _alice->Send(SetPlayerPropertiesOperation{_bobActor, {{"_pt", Value(1)}, {"score", Value(99)}}});
    // What is allowed arrives, and after the refused writes: the order proves they were dropped.
    _bob->Send(SetPlayerPropertiesOperation{_bobActor, {{"_pt", Value(2)}}});
    // Order holds within one connection only. Each client's allowed write follows its own refused
    // one, but bob's and alice's writes may reach the server in either sequence, so the checks
    // below pick events by their writer.
    _alice->Send(SetPlayerPropertiesOperation{_bobActor, {{"_pt", Value(1)}}});

    const auto own =
        _alice->Expect<PlayerPropertiesChangedEvent>("bob's own write", teamWriteOf(_bobActor, _bobActor));
    EXPECT_EQ(own.changes.at("_pt"), Value(2));
    const auto master = _bob->Expect<PlayerPropertiesChangedEvent>("the master's team write",
                                                                   teamWriteOf(_aliceActor, _bobActor));
    // The refused write has the same writer and target. Had it been passed on, it would be the
    // first match, and its extra "score" entry would fail this comparison of the whole map.
    EXPECT_EQ(master.changes, (PlayerProperties{{"_pt", Value(1)}}));
    EXPECT_FALSE(_alice->Next<PlayerPropertiesChangedEvent>(teamWriteOf(_bobActor, _aliceActor), 300ms));
    // Bob already has the master's later write, so anything from the refused one would be in his
    // inbox by now. A zero time-out still looks through the inbox once.
    EXPECT_FALSE(_bob->Next<PlayerPropertiesChangedEvent>(
        [](const PlayerPropertiesChangedEvent& e) { return e.changes.contains("score"); }, 0ms));
}

// ---- malformed messages ------------------------------------------------------------------------------

std::vector<std::uint8_t> Encoded(const ClientOperation& operation) {
    return net::WireCodec::EncodeOperation(operation);
}

// Builds documents that no typed operation can express, such as an unknown type or a number in a
// text field.
std::vector<std::uint8_t> Msgpack(const nlohmann::json& document) {
    return nlohmann::json::to_msgpack(document);
}

// One message that must cost its sender the connection. The name becomes part of the test's name,
// so it has to be unique and made of letters and digits.
struct MalformedCase {
    const char* name;
    // Whether the raw client first makes its handshake and joins the room.
    bool joinFirst;
    std::vector<std::uint8_t> bytes;
    // With the default the bytes go reliably; 1 sends them on the unreliable channel.
    std::uint8_t channel = 0;
};

// GoogleTest finds this function through the argument's type; without it, a failure would print
// the struct as raw bytes.
void PrintTo(const MalformedCase& malformed, std::ostream* out) {
    *out << malformed.name;
}

// The cases cover several layers: bytes that are not MessagePack, a map that ends too soon, a
// document of the wrong shape, a field of the wrong type, and well-formed messages in the wrong
// place. LeaveRoomOperation and JoinRandomRoomOperation are valid in themselves: the first is
// refused for its channel, the second for coming before the handshake.
std::vector<MalformedCase> MalformedCases() {
    const std::string longName(300, 'x');
    return {
        {"NotTheEncoding", true, {0xc1, 0x00, 0xff}},
        {"TruncatedMap", true, {0x82, 0xa1, 't'}},
        {"NotAMap", true, Msgpack(nlohmann::json::array({1, 2, 3}))},
        {"UnknownType", true, Msgpack({{"t", "explode"}})},
        {"FieldOfTheWrongType", true, Msgpack({{"t", "setNickName"}, {"nick", 5}})},
        {"TextOverItsBound", true, Encoded(SetNickNameOperation{longName})},
        {"ControlMessageOnTheUnreliableChannel", true, Encoded(LeaveRoomOperation{}), 1},
        {"FirstMessageIsNotTheHandshake", false, Encoded(JoinRandomRoomOperation{})},
        {"HandshakeOfAnotherVersion", false,
         Msgpack({{"t", "connect"},
                  {"protocol", 999},
                  {"appId", "a"},
                  {"appVersion", "1.0"},
                  {"gameVersion", "1"},
                  {"nick", "mallory"}})},
    };
}

// Takes over the fixture's SetUp, so each case gets a fresh server with alice and bob already in
// the room.
class MalformedMessageTest : public RoomServerTest, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedMessageTest, DropsOnlyItsConnection) {
    const MalformedCase& malformed = GetParam();
    // This connects at the ENet level only; the server has not yet had a handshake.
    RawEnetPeer mallory(_server.Port());
    int malloryActor = 0;
    if (malformed.joinFirst) {
        // The two operations go out without waiting for an answer. Both are reliable on channel 0,
        // so the handshake is read before the join.
        mallory.Send(Encoded(ConnectOperation{"app", "1.0", "1", "mallory"}));
        mallory.Send(Encoded(JoinRoomOperation{"arena", "mallory", {}, 0}));
        // The raw peer decodes no join answer, so mallory's actor number is learned from what
        // alice sees. It also proves that the join is done before the bad bytes are sent.
        const auto entered = _alice->Expect<PlayerEnteredEvent>("mallory enters");
        malloryActor = entered.player.actorNumber;
    }

    mallory.Send(malformed.bytes, malformed.channel);

    // This wait also fills Received(), which the checks below read; nothing has been collected
    // since the connection was made.
    EXPECT_TRUE(mallory.WaitFor(ENET_EVENT_TYPE_DISCONNECT, 5000ms)) << "the connection stays";
    ASSERT_FALSE(mallory.Received().empty());
    // Answers to the handshake and the join may come first, so the goodbye is looked for in the
    // last packet.
    const ServerEvent goodbye = net::WireCodec::DecodeEvent(mallory.Received().back());
    ASSERT_TRUE(std::holds_alternative<DisconnectedEvent>(goodbye));
    EXPECT_EQ(std::get<DisconnectedEvent>(goodbye).cause, DisconnectCause::DisconnectByServer);
    if (malformed.joinFirst) {
        // The server must take the dropped player out of the room and tell the others, as it does
        // for an orderly leave.
        const auto left = _alice->Expect<PlayerLeftEvent>("mallory leaves the room");
        EXPECT_EQ(left.actorNumber, malloryActor);
    }
    // The room and its players go on as before.
    ExpectCallArrives(*_alice, *_bob, _aliceActor, "AfterTheDrop");
    // The other direction shows that the server still reads from bob as well as writing to him.
    ExpectCallArrives(*_bob, *_alice, _bobActor, "StillHere");
}

// The case's name ends the test's name, as in
// Cases/MalformedMessageTest.DropsOnlyItsConnection/NotAMap.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedMessageTest, testing::ValuesIn(MalformedCases()),
                         [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// ---- the server's life -------------------------------------------------------------------------------

TEST(RoomServerLifeTest, LogsRoomsAndStopsCleanlyOnASignalWhileClientsHearTheLoss) {
    // Stop ends the process, so each signal needs a server of its own.
    for (const int signal : {15, 2}) {
        test_support::RealtimeProcess server;
        server.Start();
        {
            NetTestClient alice(server.Address());
            alice.Enter("alice", "short-lived", true);
            // The log is written by another process, so the test waits for the line instead of
            // reading the log once.
            server.WaitForLog("Room short-lived created", 5000ms);
            alice.Send(LeaveRoomOperation{});
            alice.Expect<LeftRoomEvent>("alice left");
            // Alice was the only player, so her leaving is what closes the room.
            server.WaitForLog("Room short-lived closed", 5000ms);
        }
        NetTestClient bob(server.Address());
        bob.Enter("bob", "other", true);
        // Bob is still connected at this point. His transport fills the inbox while Stop runs, so
        // the event is not lost even though the test asks for it afterwards. The exit code must be
        // 0 in spite of the signal.
        EXPECT_EQ(server.Stop(signal), 0) << server.Log();
        const auto lost = bob.Expect<DisconnectedEvent>("bob hears the server go");
        EXPECT_EQ(lost.cause, DisconnectCause::ConnectionLost);
        EXPECT_FALSE(bob.Next<DisconnectedEvent>([](const DisconnectedEvent&) { return true; }, 200ms))
            << "one disconnection, one event";
    }
}

TEST(RoomServerLifeTest, ARoomKeepsNoMoreForLaterJoinersThanItsLimit) {
    test_support::RealtimeProcess server;
    server.Start({"--max-buffered", "3"});
    NetTestClient alice(server.Address());
    // Enter answers the actor number; for actor 1 this gives ViewIdsPerActor + 1, the first id of
    // her block.
    const int view = alice.Enter("alice", "kept", true) * ViewIdsPerActor + 1;
    const auto call = [&](RpcTarget target, const char* method, int mark) {
        alice.Send(SendRoomMessageOperation{target,
                                            RoomEnvelope{0, RemoteCallMessage{view, method, {Value(mark)}}}});
    };
    // Five calls against a limit of 3: marks 0, 1 and 2 are kept and passed on, while 3 and 4 are
    // refused outright, so not even alice gets them back.
    for (int mark = 0; mark < 5; ++mark) {
        call(RpcTarget::AllBuffered, "Mark", mark);
    }
    // A call kept for nobody still goes through after the refused ones.
    call(RpcTarget::All, "Done", 0);
    const auto isCall = [](const char* method) {
        return [method](const RoomMessageEvent& e) {
            const auto* message = std::get_if<RemoteCallMessage>(&e.envelope.message);
            return message != nullptr && message->method == method;
        };
    };
    // "Done" was sent last on the same ordered connection. Once it is here, any mark that alice is
    // going to get has arrived before it.
    alice.Expect<RoomMessageEvent>("the unbuffered call", isCall("Done"));
    const auto marksIn = [&](NetTestClient& client) {
        std::vector<int> marks;
        // Reads until 300 ms pass without another mark. Next removes what it returns, so the list
        // keeps the order of arrival and a second call starts from an emptied inbox.
        while (const auto mark = client.Next<RoomMessageEvent>(isCall("Mark"), 300ms)) {
            marks.push_back(*std::get<RemoteCallMessage>(mark->envelope.message).args.at(0).As<int>());
        }
        return marks;
    };
    EXPECT_EQ(marksIn(alice), (std::vector<int>{0, 1, 2}));

    // Carol joins after all the calls, so her marks can only come from what the room kept.
    NetTestClient carol(server.Address());
    carol.Enter("carol", "kept", false);
    EXPECT_EQ(marksIn(carol), (std::vector<int>{0, 1, 2}));
    EXPECT_NE(server.Log().find("Room kept keeps 3 messages for later joiners"), std::string::npos)
        << server.Log();
}

TEST(RoomServerLifeTest, AClientCannotWriteLinesOfItsOwnIntoTheLog) {
    test_support::RealtimeProcess server;
    server.Start();
    NetTestClient mallory(server.Address());
    // The room's name holds a line break followed by text shaped like a log line of the server.
    mallory.Enter("mallory", "evil\n[info] [RealtimeServer] Room forged closed", true);
    // The line break must show up in the log as a question mark, with the whole name on one line.
    server.WaitForLog("Room evil?[info] [RealtimeServer] Room forged closed created", 5000ms);
    // The forged text does stand in the log, within the line above. The search therefore includes
    // the line break, which would put it at the start of a line.
    EXPECT_EQ(server.Log().find("\n[info] [RealtimeServer] Room forged"), std::string::npos) << server.Log();
}

TEST(RoomServerLifeTest, AClientThatDisconnectsHearsItOnce) {
    test_support::RealtimeProcess server;
    server.Start();
    NetTestClient alice(server.Address());
    alice.Enter("alice", "room", true);
    alice.Send(DisconnectOperation{});
    // The cause tells a disconnection the client asked for from a lost connection.
    EXPECT_EQ(alice.Expect<DisconnectedEvent>("alice disconnected").cause,
              DisconnectCause::DisconnectByClientLogic);
    // The wait gives the closing of the connection itself time to be reported as a second event,
    // which must not happen.
    EXPECT_FALSE(alice.Next<DisconnectedEvent>([](const DisconnectedEvent&) { return true; }, 300ms));
    // The same transport connects again.
    alice.Enter("alice", "room", true);
}

TEST(RoomServerLifeTest, AnUnreachableServerEndsTheConnectAttempt) {
    int port = 0;
    {
        // A port that was just free: nothing listens there now.
        test_support::RealtimeProcess server;
        // The process is started just to learn a port, and it goes at the end of the block, before
        // the client is made.
        server.Start();
        port = server.Port();
    }
    NetTestClient alice("127.0.0.1:" + std::to_string(port));
    alice.Send(ConnectOperation{"app", "1.0", "1", "alice"});
    // Next is used because Expect takes no time-out: a connect attempt nobody answers has to run
    // out by itself, which may take longer than the usual 5 seconds.
    const auto failed = alice.Next<DisconnectedEvent>([](const DisconnectedEvent&) { return true; }, 20000ms);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->cause, DisconnectCause::ServerUnreachable);
}

}  // namespace
}  // namespace net_tests
