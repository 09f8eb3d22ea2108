/*
 * Checks how a player finds, creates or is refused a room. The table-driven test has peers set up
 * rooms in order, then lets the client ask for one fixed set of properties and a size, and
 * compares the room it lands in or the failure it hears. The flow tests follow longer sequences: a
 * failed search followed by a creation, calls made in the wrong state, refusals with their codes,
 * and a room hidden while in use. Client calls return at once and take effect after a stepped
 * frame, while the peers' calls have their result on return.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/realtime/Messages.h"
#include "tests/engine/realtime/RealtimeTestSupport.h"

namespace engine::realtime::test {
namespace {

// The game's matchmaking table: match mode, application version, maximum players, all as text.
RoomProperties GameProperties(std::string mode, std::string version, std::string maxPlayers) {
    // Key 2 holds the size as text and is matched like the other properties. It is separate from
    // RoomOptions::maxPlayers, which the search compares with its own size argument, so a room has
    // to agree on both.
    return {{0, Value(std::move(mode))}, {1, Value(std::move(version))}, {2, Value(std::move(maxPlayers))}};
}

struct RoomCase {
    // The defaults let {"R", same} stand for a room with only its creator inside.
    RoomCase(const char* name_, RoomOptions options_, int peersInside_ = 1, std::string gameVersion_ = "")
        : name(name_),
          options(std::move(options_)),
          peersInside(peersInside_),
          gameVersion(std::move(gameVersion_)) {}

    const char* name;
    RoomOptions options;
    int peersInside;  // the creator included
    // Given to the creator and the joiners alike, so that they can meet in one room whatever the
    // client's version is.
    std::string gameVersion;
};

struct MatchCase {
    const char* label;
    std::vector<RoomCase> rooms;
    // The room the client should land in; empty: none matches and the join fails.
    std::string expectedRoom;
};

RoomOptions Options(RoomProperties properties, int maxPlayers) {
    RoomOptions options;
    options.customRoomProperties = std::move(properties);
    options.maxPlayers = maxPlayers;
    return options;
}

// Takes the options by value, so wrapping the shared `same` in a case leaves it unchanged for the
// other cases.
RoomOptions Invisible(RoomOptions options) {
    options.isVisible = false;
    return options;
}

RoomOptions Closed(RoomOptions options) {
    options.isOpen = false;
    return options;
}

// Names the property keys the lobby can see. A search that asks for a key outside this list does
// not match, even if the room holds the right value: with {1, 2} listed, asking for key 0 fails.
RoomOptions ListedOnly(RoomOptions options, std::vector<std::uint8_t> keys) {
    options.customRoomPropertiesForLobby = std::move(keys);
    return options;
}

// The client looks for mode 2, version 1.0, six players.
const RoomProperties Wanted = GameProperties("2", "1.0", "6");

// Most cases change one thing from a room that matches, so a failure points at a single rule.
// Values match by type as well as content: the number 2 is not the text "2". Where several rooms
// are given, their order is the order of creation, and the first one that passes every rule is
// expected.
std::vector<MatchCase> MatchCases() {
    const RoomOptions same = Options(GameProperties("2", "1.0", "6"), 6);
    return {
        {"same properties and size", {{"R", same}}, "R"},
        {"other match mode", {{"R", Options(GameProperties("1", "1.0", "6"), 6)}}, ""},
        {"other application version", {{"R", Options(GameProperties("2", "1.1", "6"), 6)}}, ""},
        {"property as a number, not text",
         {{"R", Options({{0, Value(2)}, {1, Value("1.0")}, {2, Value("6")}}, 6)}},
         ""},
        {"expected key missing", {{"R", Options({{0, Value("2")}, {1, Value("1.0")}}, 6)}}, ""},
        {"extra room keys do not matter",
         {{"R", Options({{0, Value("2")}, {1, Value("1.0")}, {2, Value("6")}, {7, Value("x")}}, 6)}},
         "R"},
        {"other maximum players", {{"R", Options(GameProperties("2", "1.0", "6"), 16)}}, ""},
        {"full room", {{"R", same, 6}}, ""},
        {"one place left", {{"R", same, 5}}, "R"},
        {"invisible room", {{"R", Invisible(same)}}, ""},
        {"closed room", {{"R", Closed(same)}}, ""},
        {"key not listed in the lobby", {{"R", ListedOnly(same, {1, 2})}}, ""},
        {"all keys listed", {{"R", ListedOnly(same, {0, 1, 2})}}, "R"},
        {"other game version", {{"R", same, 1, "2.0"}}, ""},
        {"oldest matching room first", {{"Old", same}, {"New", same}}, "Old"},
        {"skips a full room for the next one", {{"Full", same, 6}, {"Free", same}}, "Free"},
        {"skips a hidden room for the next one", {{"Hidden", Invisible(same)}, {"Shown", same}}, "Shown"},
    };
}

class MatchmakingTest : public RealtimeTest, public ::testing::WithParamInterface<MatchCase> {};

// The rooms are complete before the client connects, so the search sees the whole table at once.
// The peers stay in their rooms, which keeps the places taken.
TEST_P(MatchmakingTest, JoinRandomRoomFindsOnlyAnOpenVisibleRoomWithAFreePlaceAndTheListedProperties) {
    const MatchCase& param = GetParam();
    for (const RoomCase& room : param.rooms) {
        ScriptedPeer& creator = StandIn().AddPeer(std::string(room.name) + " creator", room.gameVersion);
        ASSERT_TRUE(creator.CreateRoom(room.name, room.options));
        // Starts at 1 because the creator already holds a place: 5 inside a room for 6 means four
        // joiners and one free place.
        for (int i = 1; i < room.peersInside; ++i) {
            ASSERT_TRUE(StandIn().AddPeer("joiner", room.gameVersion).JoinRoom(room.name));
        }
    }
    ListenToCallbacks();
    ConnectClient();
    // Connecting writes lines of its own; clearing them leaves only the answer to the search.
    journal.clear();

    ASSERT_TRUE(Client().JoinRandomRoom(Wanted, 6));
    runtime.StepFrames(1);

    if (param.expectedRoom.empty()) {
        EXPECT_FALSE(Client().InRoom());
        // A failed search must leave the client able to try again or create a room.
        EXPECT_TRUE(Client().IsConnectedAndReady());
        EXPECT_EQ(journal, (std::vector<std::string>{"OnJoinRandomFailed 32760"}));
    } else {
        EXPECT_EQ(Client().RoomName(), param.expectedRoom);
        EXPECT_FALSE(Client().IsMasterClient());
        // Joining gives a single callback: the client hears neither a creation nor its own entry
        // as another player's.
        ASSERT_EQ(journal.size(), 1u);
        // rfind with position 0 tests for a prefix. The rest of the line holds the actor number,
        // which depends on how many peers are inside.
        EXPECT_EQ(journal[0].rfind("OnJoinedRoom in " + param.expectedRoom, 0), 0u) << journal[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, MatchmakingTest, ::testing::ValuesIn(MatchCases()),
                         [](const ::testing::TestParamInfo<MatchCase>& info) {
                             std::string name = info.param.label;
                             for (char& c : name) {
                                 // Test names allow only letters, digits and underscores, so "one
                                 // place left" becomes "one_place_left". Labels must still differ
                                 // after this. The cast is needed because isalnum is undefined for
                                 // negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

using MatchmakingFlowTest = RealtimeTest;

// The lobby's road for the first player: no room, so it creates one with the same table and becomes its
// master. The creation callback must already see the room (it gives the creator a team there).
TEST_F(MatchmakingFlowTest, AFailedRandomJoinThenCreateGivesCreatedThenJoinedWithTheRoomInPlace) {
    ListenToCallbacks();
    ConnectClient();
    journal.clear();

    ASSERT_TRUE(Client().JoinRandomRoom(Wanted, 6));
    EXPECT_FALSE(Client().IsConnectedAndReady()) << "joining is in progress until the answer";
    runtime.StepFrames(1);
    ASSERT_EQ(journal, (std::vector<std::string>{"OnJoinRandomFailed 32760"}));

    // The room is created with the same properties and size that were searched for; otherwise the
    // second player's identical search below would miss it.
    RoomOptions options = Options(Wanted, 6);
    options.cleanupCacheOnLeave = false;
    ASSERT_TRUE(Client().CreateRoom("", options));
    runtime.StepFrames(1);

    // The name is known only after the service has answered, so the expected lines are built from
    // it.
    const std::string room = Client().RoomName();
    EXPECT_EQ(room.size(), 32u) << "the service names a room created without a name";
    EXPECT_EQ(journal, (std::vector<std::string>{"OnJoinRandomFailed 32760",
                                                 "OnCreatedRoom in " + room + " actor 1 isMaster true",
                                                 "OnJoinedRoom in " + room + " actor 1 isMaster true"}));
    EXPECT_EQ(Client().RoomMaxPlayers(), 6);
    EXPECT_EQ(Client().RoomCustomProperties(), Wanted);

    // The second player with the same match finds it.
    ScriptedPeer& second = StandIn().AddPeer("Second");
    // The peer is in the room as soon as this returns, but the client hears of it only after the
    // next step.
    ASSERT_TRUE(second.JoinRandomRoom(Wanted, 6));
    EXPECT_EQ(second.RoomName(), room);
    EXPECT_EQ(second.MasterActorNumber(), 1);
    runtime.StepFrames(1);
    EXPECT_EQ(journal.back(), "OnPlayerEnteredRoom 2 Second");
}

TEST_F(MatchmakingFlowTest, OperationsOutOfStateAreRefusedAtOnceAndSendNothing) {
    EXPECT_FALSE(Client().JoinRandomRoom(Wanted, 6)) << "not connected";
    EXPECT_FALSE(Client().CreateRoom("R", {}));
    EXPECT_FALSE(Client().LeaveRoom());
    EXPECT_TRUE(StandIn().ClientOperations().empty());

    CreateRoom("R");
    EXPECT_FALSE(Client().JoinRandomRoom(Wanted, 6)) << "already in a room";
    EXPECT_FALSE(Client().CreateRoom("Other", {}));
    EXPECT_FALSE(Client().ConnectUsingSettings()) << "already connected";
}

TEST_F(MatchmakingFlowTest, CreatingATakenNameOrJoiningAFullOrClosedRoomFailsWithItsCode) {
    struct Case {
        const char* label;
        RoomOptions options;
        // Players inside before the client tries, the owner included: 2 fills the room for two, 1
        // is the owner alone.
        int fill;
        bool create;
        std::string expected;
    };
    RoomOptions two;
    two.maxPlayers = 2;
    const std::vector<Case> cases = {
        {"name taken", {}, 1, true, "OnCreateRoomFailed 32766"},
        {"full", two, 2, false, "OnJoinRoomFailed 32765"},
        {"closed", Closed({}), 1, false, "OnJoinRoomFailed 32764"},
    };
    ListenToCallbacks();
    ConnectClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The client stays connected through all cases and the earlier rooms remain, so each case
        // needs a name of its own.
        const std::string name = std::string("Room ") + c.label;
        ASSERT_TRUE(StandIn().AddPeer("Owner").CreateRoom(name, c.options));
        for (int i = 1; i < c.fill; ++i) {
            ASSERT_TRUE(StandIn().AddPeer("Filler").JoinRoom(name));
        }
        journal.clear();
        // True means only that the request was sent; the refusal comes as a callback after the
        // step.
        ASSERT_TRUE(c.create ? Client().CreateRoom(name, {}) : Client().JoinRoom(name));
        runtime.StepFrames(1);
        EXPECT_EQ(journal, (std::vector<std::string>{c.expected}));
        EXPECT_TRUE(Client().IsConnectedAndReady()) << "ready to try something else";
    }
}

// A room hidden after the start (the battle map hides it after 15 s) drops out of matchmaking, but the
// players inside stay.
TEST_F(MatchmakingFlowTest, HidingTheRoomTakesItOutOfMatchmakingForNewcomersOnly) {
    CreateRoom("Battle", Options(Wanted, 6));
    ASSERT_TRUE(StandIn().AddPeer("Early").JoinRandomRoom(Wanted, 6));

    ASSERT_TRUE(Client().SetRoomVisible(false));
    EXPECT_TRUE(Client().RoomIsVisible()) << "changes once the service confirms";
    runtime.StepFrames(1);
    EXPECT_FALSE(Client().RoomIsVisible());
    // The service's own record is checked too, since that is what later searches go by.
    EXPECT_FALSE(StandIn().FindRoom("Battle")->isVisible);

    ScriptedPeer& late = StandIn().AddPeer("Late");
    EXPECT_FALSE(late.JoinRandomRoom(Wanted, 6));
    EXPECT_EQ(late.LastErrorCode(), ErrorCode::NoRandomMatchFound);
    // The client and Early: hiding removed nobody, and Late did not get in.
    EXPECT_EQ(Client().PlayerCount(), 2);
}

}  // namespace
}  // namespace engine::realtime::test
