/*
 * Pins down the wire format from both sides: what the codec writes must read back the same, and
 * input that breaks a rule must throw WireFormatError instead of giving a message. EveryOperation
 * and EveryEvent supply the samples for the round trips and for cutting messages short at each
 * length. Most refused cases begin as a valid message that is turned into JSON, changed in one
 * place and encoded again, so a refusal can be traced to that change. No connection is opened, and
 * no state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/realtime/net/WireCodec.h"
#include "engine/realtime/net/WireLimits.h"

namespace {

using namespace engine::realtime;
using namespace engine::realtime::net;
using engine::Quaternion;
using engine::Vector3;
using Json = nlohmann::json;

// Larger than 16 bits can hold: a codec that narrowed view ids would read back 34465 instead, and
// the field checks would fail.
constexpr int View = 100001;

// Wraps arguments in an otherwise fixed call, so tests that use it differ only in the arguments
// and the target.
SendRoomMessageOperation Call(std::vector<Value> args, RpcTarget target = RpcTarget::All) {
    return SendRoomMessageOperation{target,
                                    RoomEnvelope{1, RemoteCallMessage{View, "TakeDamage", std::move(args)}}};
}

// The two players differ on purpose: alice has a property and is active, bob has none and is
// inactive, so mixed-up or dropped fields show. Each call builds a fresh room, which lets a test
// compare a decoded one against a new copy.
RoomSnapshot SomeRoom() {
    RoomSnapshot room;
    room.name = "arena";
    room.maxPlayers = 4;
    room.customProperties = {{0, Value(2)}, {2, Value("Stalingrad")}};
    room.lobbyKeys = {0};
    room.masterActorNumber = 1;
    room.levelName = "Map_Stalingrad";
    room.players = {PlayerSnapshot{1, "alice", {{"_pt", Value(EnumValue{1})}}, false},
                    PlayerSnapshot{2, "bob", {}, true}};
    return room;
}

// The round trip, channel and truncation tests all run over this list. Nothing ties it to the
// variant, so a new operation is covered only once a sample is added here. The samples include
// empty values and an absent optional, which have to survive as such.
std::vector<ClientOperation> EveryOperation() {
    RoomOptions options;
    options.maxPlayers = 6;
    options.isVisible = false;
    options.customRoomProperties = {{0, Value(1)}, {1, Value(true)}};
    options.customRoomPropertiesForLobby = std::vector<std::uint8_t>{0};
    options.cleanupCacheOnLeave = false;
    return {
        ConnectOperation{"war", "1.0", "1.2", "alice"},
        DisconnectOperation{},
        JoinLobbyOperation{},
        LeaveLobbyOperation{},
        JoinRandomRoomOperation{{{0, Value(2)}}, 4, "alice", {{"_pt", Value(EnumValue{1})}}},
        CreateRoomOperation{"arena", options, "alice", {{"level", Value(3)}}},
        JoinRoomOperation{"arena", "bob", {}, 2},
        LeaveRoomOperation{true},
        SetPlayerPropertiesOperation{2, {{"_pt", Value(EnumValue{2})}, {"gone", Value()}}},
        SetNickNameOperation{"sniper"},
        SetRoomPropertiesOperation{std::nullopt, false, {{1, Value(false)}}},
        Call({Value(), Value(true), Value(-7), Value(1.5f), Value("text"), Value(Vector3(1, 2, 3)),
              Value(Quaternion(0, 1, 0, 0)), Value(EnumValue{4})},
             RpcTarget::OthersBuffered),
        SendRoomMessageOperation{RpcTarget::Others,
                                 RoomEnvelope{1, InstantiateMessage{"MainPlayer", Vector3(1, 0, -2),
                                                                    Quaternion(0, 0.5f, 0, 0.5f), View, 3}}},
        SendRoomMessageOperation{RpcTarget::Others, RoomEnvelope{1, DestroyMessage{View}}},
        SendRoomMessageOperation{
            RpcTarget::Others,
            RoomEnvelope{1, TransformSyncMessage{{{View, Vector3(4, 5, 6), Quaternion()},
                                                  {View + 1, Vector3(-1, 0, 1), Quaternion(1, 0, 0, 0)}}}}},
        LoadLevelOperation{"Map_Stalingrad"},
    };
}

// The same for what a server sends. The two property events differ in their optional text, present
// in one and absent in the other, so both forms are encoded.
std::vector<ServerEvent> EveryEvent() {
    return {
        ConnectedEvent{},
        DisconnectedEvent{DisconnectCause::ConnectionLost},
        JoinedLobbyEvent{},
        LeftLobbyEvent{},
        JoinRandomFailedEvent{ErrorCode::NoRandomMatchFound, "No match found"},
        CreateRoomFailedEvent{ErrorCode::GameIdAlreadyExists, "exists"},
        JoinRoomFailedEvent{ErrorCode::GameFull, "Game full"},
        RoomJoinedEvent{SomeRoom(), 2, true},
        LeftRoomEvent{},
        PlayerEnteredEvent{PlayerSnapshot{3, "carol", {{"level", Value(9)}}, false}},
        PlayerLeftEvent{1, 2, true},
        PlayerPropertiesChangedEvent{1, 2, {{"_pt", Value(EnumValue{2})}}, std::string("bob")},
        RoomPropertiesChangedEvent{true, std::nullopt, {{0, Value()}}},
        RoomMessageEvent{RoomEnvelope{2, RemoteCallMessage{View, "Heal", {Value(10)}}}},
        LevelChangedEvent{"Map_Berlin"},
    };
}

TEST(WireCodecTest, EveryOperationAndEventReadsBackAsWritten) {
    for (const ClientOperation& operation : EveryOperation()) {
        const std::vector<std::uint8_t> bytes = WireCodec::EncodeOperation(operation);
        const ClientOperation read = WireCodec::DecodeOperation(bytes);
        // Checked first, because it tells a message read as the wrong type from one with a wrong
        // field.
        EXPECT_EQ(read.index(), operation.index());
        // Comparing bytes needs no equality on the message types and covers all fields that were
        // written. The next test compares decoded fields directly, for a call and a joined room.
        EXPECT_EQ(WireCodec::EncodeOperation(read), bytes) << "operation " << operation.index();
    }
    for (const ServerEvent& event : EveryEvent()) {
        const std::vector<std::uint8_t> bytes = WireCodec::EncodeEvent(event);
        const ServerEvent read = WireCodec::DecodeEvent(bytes);
        EXPECT_EQ(read.index(), event.index());
        EXPECT_EQ(WireCodec::EncodeEvent(read), bytes) << "event " << event.index();
    }
}

TEST(WireCodecTest, FieldsAndValueKindsSurviveExactly) {
    // Several arguments are a form of one: true, 1, 1.0f, an enum of 1 and the text "1". A format
    // that did not write the kind beside the value could confuse them.
    const std::vector<Value> args{Value(),
                                  Value(true),
                                  Value(1),
                                  Value(1.0f),
                                  Value(EnumValue{1}),
                                  Value("1"),
                                  Value(Vector3(1, 2, 3)),
                                  Value(Quaternion(0, 0, 1, 0))};
    // std::get throws if another operation was read, so a wrong type fails the test here.
    const auto read = std::get<SendRoomMessageOperation>(
        WireCodec::DecodeOperation(WireCodec::EncodeOperation(Call(args, RpcTarget::MasterClient))));
    EXPECT_EQ(read.target, RpcTarget::MasterClient);
    const auto& call = std::get<RemoteCallMessage>(read.envelope.message);
    EXPECT_EQ(call.viewId, View);
    EXPECT_EQ(call.method, "TakeDamage");
    // An int stays an int, a float a float, an enum an enum: equality compares the kind too.
    EXPECT_EQ(call.args, args);

    const auto joined = std::get<RoomJoinedEvent>(
        WireCodec::DecodeEvent(WireCodec::EncodeEvent(RoomJoinedEvent{SomeRoom(), 2, true})));
    EXPECT_EQ(joined.localActorNumber, 2);
    EXPECT_TRUE(joined.created);
    EXPECT_EQ(joined.room.customProperties, SomeRoom().customProperties);
    // An ASSERT, since both players are indexed below.
    ASSERT_EQ(joined.room.players.size(), 2u);
    EXPECT_EQ(joined.room.players[0].properties, SomeRoom().players[0].properties);
    EXPECT_TRUE(joined.room.players[1].isInactive);
    EXPECT_EQ(joined.room.levelName, "Map_Stalingrad");
}

TEST(WireCodecTest, OnlyTransformSyncTravelsUnreliably) {
    for (const ClientOperation& operation : EveryOperation()) {
        // The expectation is worked out from the message itself. The first check has to stand
        // before std::get, which throws on the operations that carry no room message.
        const bool isSync = std::holds_alternative<SendRoomMessageOperation>(operation) &&
                            std::holds_alternative<TransformSyncMessage>(
                                std::get<SendRoomMessageOperation>(operation).envelope.message);
        EXPECT_EQ(WireCodec::IsUnreliable(operation), isSync) << operation.index();
    }
    // Events follow the same rule, so a transform sync is unreliable on the way out of the server
    // too. An empty list of states is enough, as the type alone decides.
    EXPECT_TRUE(
        WireCodec::IsUnreliable(ServerEvent{RoomMessageEvent{RoomEnvelope{1, TransformSyncMessage{}}}}));
    EXPECT_FALSE(
        WireCodec::IsUnreliable(ServerEvent{RoomMessageEvent{RoomEnvelope{1, DestroyMessage{View}}}}));
}

// ---- what is refused ---------------------------------------------------------------------------------

std::vector<std::uint8_t> Encoded(const ClientOperation& operation) {
    return WireCodec::EncodeOperation(operation);
}
// The second overload lets Mutated take operations and events alike. A plain ConnectOperation
// works too, because it converts to ClientOperation.
std::vector<std::uint8_t> Encoded(const ServerEvent& event) {
    return WireCodec::EncodeEvent(event);
}

// A valid message's (an operation's or an event's) document with one change made to it.
template <typename Message>
std::vector<std::uint8_t> Mutated(const Message& message, const std::function<void(Json&)>& change) {
    // Goes through JSON, so the parts the change does not touch stay as the codec wrote them.
    Json document = Json::from_msgpack(Encoded(message));
    change(document);
    return Json::to_msgpack(document);
}

// Wraps the number 1 in `depth` arrays: Nested(2) gives [[1]], and Nested(0) the bare number.
Json Nested(std::size_t depth) {
    Json value = 1;
    for (std::size_t i = 0; i < depth; ++i) {
        value = Json::array({value});
    }
    return value;
}

// Bytes the decoder must throw on; the name becomes the end of the test's name and has to be
// unique.
struct RefusedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<RefusedCase> RefusedOperations() {
    // The valid messages most cases start from: a call, a transform sync with one state, and an
    // instantiation with one view.
    const ClientOperation call = Call({Value(1)});
    const ClientOperation sync = SendRoomMessageOperation{
        RpcTarget::Others, RoomEnvelope{1, TransformSyncMessage{{{View, Vector3(), Quaternion()}}}}};
    const ClientOperation made = SendRoomMessageOperation{
        RpcTarget::Others,
        RoomEnvelope{1, InstantiateMessage{"MainPlayer", Vector3(), Quaternion(), View, 1}}};
    // Makes a change that replaces one field of the room message. Key and value are copied into
    // the lambda, which runs later inside Mutated.
    const auto callField = [](const char* key, Json value) {
        return [key, value](Json& j) { j["envelope"]["message"][key] = value; };
    };
    // MessagePack stores numbers in binary, so NaN and infinity reach the decoder as such, which
    // JSON text could not carry.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Limits come from WireLimits, so the cases move with them, and the size, element, argument
    // and text cases go exactly one past. Nested gets MaxDepth and not one more, because "args"
    // already lies inside three maps: the document, the envelope and the message. 1LL << 40 is
    // 1099511627776, far past the largest 32-bit int, 2147483647. 1e300 * 1e300 overflows a double
    // and gives infinity.
    return {
        {"Empty", {}},
        {"NotTheEncoding", {0xc1}},
        {"NotAMap", Json::to_msgpack(Json::array({"t", "connect"}))},
        {"NoType", Json::to_msgpack(Json{{"nick", "x"}})},
        {"UnknownType", Json::to_msgpack(Json{{"t", "teleport"}})},
        {"OverTheMessageSize", std::vector<std::uint8_t>(WireLimits::MaxMessageBytes + 1, 0x90)},
        {"NestedTooDeep", Mutated(call, callField("args", Nested(WireLimits::MaxDepth)))},
        {"ArrayOverTheElementLimit",
         Mutated(call, callField("args", Json(std::vector<int>(WireLimits::MaxElements + 1, 1))))},
        {"TooManyArguments",
         Mutated(call, callField("args", Json(std::vector<Json>(WireLimits::MaxArguments + 1,
                                                                Json::array({2, 1})))))},
        {"TextOverItsBound",
         Mutated(call, callField("method", std::string(WireLimits::MaxTextBytes + 1, 'm')))},
        {"TooManyTransformStates", Mutated(sync,
                                           [](Json& j) {
                                               Json& states = j["envelope"]["message"]["states"];
                                               // A copy, not a reference: push_back may move the
                                               // array's elements while the loop still needs this
                                               // one.
                                               const Json one = states[0];
                                               // Runs while the size is at most the limit, so it
                                               // ends with exactly MaxTransformStates + 1 states.
                                               while (states.size() <= WireLimits::MaxTransformStates) {
                                                   states.push_back(one);
                                               }
                                           })},
        {"PositionNotANumber",
         Mutated(made,
                 [nan](Json& j) {
                     j["envelope"]["message"]["position"] = Json::array({nan, 0.0, 0.0});
                 })},
        {"PositionOutOfRange",
         Mutated(made,
                 [](Json& j) {
                     // 1e30 is finite and fits a float, so a test for NaN or infinity would let it
                     // through; a range check has to refuse it.
                     j["envelope"]["message"]["position"] = Json::array({1e30, 0.0, 0.0});
                 })},
        {"FloatArgumentInfinite",
         Mutated(call, callField("args", Json::array({Json::array({3, 1e300 * 1e300})})))},
        {"ValueOfUnknownKind", Mutated(call, callField("args", Json::array({Json::array({9, 1})})))},
        {"IntArgumentPastInt32",
         Mutated(call, callField("args", Json::array({Json::array({2, 1LL << 40})})))},
        {"FloatWhereAnIntIs", Mutated(call, callField("view", 1.5))},
        {"NoViews", Mutated(made, [](Json& j) { j["envelope"]["message"]["views"] = 0; })},
        {"MoreViewsThanABlock",
         Mutated(made, [](Json& j) { j["envelope"]["message"]["views"] = ViewIdsPerActor + 1; })},
        {"TargetOutOfRange", Mutated(call, [](Json& j) { j["target"] = 5; })},
        {"MissingField", Mutated(call, [](Json& j) { j["envelope"].erase("message"); })},
        {"BinaryPayload", Mutated(call, callField("method", Json::binary({1, 2, 3})))},
        {"HandshakeOfAnotherVersion",
         Mutated(ConnectOperation{"a", "1", "1", "n"},
                 [](Json& j) { j["protocol"] = WireLimits::ProtocolVersion + 1; })},
        {"HandshakeWithoutAVersion",
         Mutated(ConnectOperation{"a", "1", "1", "n"}, [](Json& j) { j.erase("protocol"); })},
    };
}

// A suite of its own, since these cases go to DecodeOperation and those of RefusedEventTest to
// DecodeEvent.
class RefusedOperationTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedOperationTest, ThrowsTheWireFormatError) {
    // The exact type matters: an exception of the JSON library that escaped the decoder would fail
    // the test, as would a normal return.
    EXPECT_THROW(WireCodec::DecodeOperation(GetParam().bytes), WireFormatError);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedOperationTest, testing::ValuesIn(RefusedOperations()),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Every cut of each message's bytes, short of the whole, is refused.
template <typename Message, typename Encode, typename Decode>
void ExpectEveryCutRefused(const std::vector<Message>& messages, Encode encode, Decode decode) {
    for (const Message& message : messages) {
        const std::vector<std::uint8_t> bytes = encode(message);
        // A message of 40 bytes gives 40 cuts, of lengths 0 to 39. MessagePack writes the size of
        // a map or text ahead of its content, so a cut leaves something announced but missing, and
        // the decoder has to notice it wherever it falls.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            const std::vector<std::uint8_t> cut(bytes.begin(),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(length));
            // The index and the length in the failure text point to the sample and the byte where
            // a cut was accepted.
            EXPECT_THROW(decode(cut), WireFormatError) << message.index() << " cut at " << length;
        }
    }
}

TEST(WireCodecTest, EveryCutOfAMessageIsRefused) {
    // The lambdas give the template one shape of encoder and decoder, so operations and events
    // share the same loop.
    ExpectEveryCutRefused(
        EveryOperation(), [](const ClientOperation& o) { return WireCodec::EncodeOperation(o); },
        [](const std::vector<std::uint8_t>& bytes) { return WireCodec::DecodeOperation(bytes); });
}

// ---- what a client refuses of a server -------------------------------------------------------------

std::vector<RefusedCase> RefusedEvents() {
    // Sender 2 and two arguments of different kinds make a valid call, from which most cases below
    // are derived.
    const ServerEvent call =
        RoomMessageEvent{RoomEnvelope{2, RemoteCallMessage{View, "TakeDamage", {Value(35), Value(true)}}}};
    const ServerEvent sync =
        RoomMessageEvent{RoomEnvelope{2, TransformSyncMessage{{{View, Vector3(1, 2, 3), Quaternion()}}}}};
    const auto callField = [](const char* key, Json value) {
        return [key, value](Json& j) { j["envelope"]["message"][key] = value; };
    };
    // The decoder of events is a separate entry point, so the limits tested for operations are
    // tested again here. A client must refuse a server's message for the same reasons: size,
    // argument kind and range, number of arguments, text length, and fields that are missing or of
    // another type.
    return {
        {"Empty", {}},
        {"NotTheEncoding", {0xc1}},
        {"UnknownType", Json::to_msgpack(Json{{"t", "teleport"}})},
        {"OverTheMessageSize", std::vector<std::uint8_t>(WireLimits::MaxMessageBytes + 1, 0x90)},
        {"ArgumentOfUnknownKind", Mutated(call, callField("args", Json::array({Json::array({9, 1})})))},
        {"IntArgumentPastInt32",
         Mutated(call, callField("args", Json::array({Json::array({2, 1LL << 40})})))},
        {"FloatArgumentInfinite",
         Mutated(call, callField("args", Json::array({Json::array({3, 1e300 * 1e300})})))},
        {"TooManyArguments",
         Mutated(call, callField("args", Json(std::vector<Json>(WireLimits::MaxArguments + 1,
                                                                Json::array({2, 1})))))},
        {"MethodOverItsBound",
         Mutated(call, callField("method", std::string(WireLimits::MaxTextBytes + 1, 'm')))},
        {"ViewAsAFloat", Mutated(call, callField("view", 1.5))},
        {"SenderAsText", Mutated(call, [](Json& j) { j["envelope"]["sender"] = "bob"; })},
        {"NoMessage", Mutated(call, [](Json& j) { j["envelope"].erase("message"); })},
        {"PoseNotANumber", Mutated(sync,
                                   [](Json& j) {
                                       // A transform state travels as an array. Index 1 is the
                                       // position, after the view id at index 0, and NaN goes into
                                       // its first coordinate.
                                       j["envelope"]["message"]["states"][0][1] =
                                           Json::array({std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0});
                                   })},
    };
}

class RefusedEventTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedEventTest, ThrowsTheWireFormatError) {
    // Expects the same error type as for operations, which lets the receiving side handle refused
    // input in one way.
    EXPECT_THROW(WireCodec::DecodeEvent(GetParam().bytes), WireFormatError);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedEventTest, testing::ValuesIn(RefusedEvents()),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(WireCodecTest, EveryCutOfAnEventIsRefused) {
    // The list includes events without fields, such as LeftRoomEvent, so even the smallest
    // documents are cut.
    ExpectEveryCutRefused(
        EveryEvent(), [](const ServerEvent& e) { return WireCodec::EncodeEvent(e); },
        [](const std::vector<std::uint8_t>& bytes) { return WireCodec::DecodeEvent(bytes); });
}

TEST(WireCodecTest, TheServersHandshakeAnswerCarriesItsVersion) {
    Json answer = Json::from_msgpack(WireCodec::EncodeEvent(ConnectedEvent{}));
    // at throws if the field is absent, so an answer without a version fails here as well.
    EXPECT_EQ(answer.at("protocol"), WireLimits::ProtocolVersion);
    // Only the number changes, so the throw below has to come from the version check. A client
    // thereby notices a server of another version from the answer to its handshake.
    answer["protocol"] = WireLimits::ProtocolVersion + 1;
    EXPECT_THROW(WireCodec::DecodeEvent(Json::to_msgpack(answer)), WireFormatError);
}

TEST(WireCodecTest, AnEventTooLargeToSendIsRefusedBeforeItGoes) {
    RoomSnapshot room = SomeRoom();
    // The number of players and the length of each name sit exactly at their limits, so neither is
    // broken by itself; it is the size of the whole message that must be refused.
    room.players.assign(WireLimits::MaxPlayers,
                        PlayerSnapshot{1, std::string(WireLimits::MaxTextBytes, 'n'), {}, false});
    // The throw has to come from the encoder: the sender learns of the oversized event before any
    // bytes leave, not through the receiver's refusal.
    EXPECT_THROW(WireCodec::EncodeEvent(RoomJoinedEvent{room, 1, false}), WireFormatError);
}

}  // namespace
