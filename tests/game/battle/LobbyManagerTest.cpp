#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/realtime/Messages.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/realtime/ScriptedPeer.h"
#include "engine/realtime/Teams.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/LobbyManager.h"
#include "game/battle/flow/QualityAssistant.h"
#include "game/battle/flow/RoomManager.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/battle/flow/TeamManager.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace {

using engine::LogLevel;
using engine::SceneManager;
using engine::SceneRegistry;
using engine::realtime::ClientState;
using engine::realtime::PlayerProperties;
using engine::realtime::RealtimeClient;
using engine::realtime::RealtimeStandIn;
using engine::realtime::RoomOptions;
using engine::realtime::RoomProperties;
using engine::realtime::RoomSnapshot;
using engine::realtime::ScriptedPeer;
using engine::realtime::Teams;
using engine::realtime::Value;
using Script::Data::BattleInfo;
using Script::Enums::MatchMode;
using Script::Enums::PlayersCount;
using Script::Enums::Team;
using Script::Managers::GameState;
using Script::Managers::LobbyManager;
using Script::Managers::RoomManager;
using Script::Managers::TeamManager;
using Script::Utils::ProjectPrefsV2;
using Script::Utils::QualityAssistant;
using Script::Utils::SceneLoader;

constexpr const char* Version = "1.4.2";

// Key 0 holds the mode, 1 the version and 2 the maximum, each as text. The maximum here is
// separate from the number in RoomOptions::maxPlayers, and the tests vary the two independently.
RoomProperties Properties(const char* mode, const char* version, const char* maxPlayers) {
    return {{0, Value(mode)}, {1, Value(version)}, {2, Value(maxPlayers)}};
}

// A case's label as its test name.
template <class Case>
std::string LabelAsName(const ::testing::TestParamInfo<Case>& info) {
    // GoogleTest takes only letters, digits and underscores in these names, so "other mode"
    // becomes "other_mode". Labels must be unique within a suite and hold no other punctuation
    // than spaces.
    std::string name = info.param.label;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// The lobby in a hangar of its own, the loader and the battle maps as empty scenes (the maps with a
// RoomManager), against the realtime stand-in of the runtime.
class LobbyManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Application::SetDataDirectory(_directory.Path());
        engine::Application::SetVersion(Version);
        // The data directory is switched before the prefs are closed, so the values written below
        // go to this test's own directory and not to one left open by an earlier test.
        engine::PlayerPrefs::Close();
        ProjectPrefsV2::ResetProcessState();
        ProjectPrefsV2::Player::SetName("Ivan");
        ProjectPrefsV2::Settings::SetAllowMultiPlayer(true);
        // Both are statics that tests change; the old values are kept here for TearDown.
        _battleBefore = GameState::CurrentBattleInfo;
        _masterBefore = GameState::IsMaster;
        NewBattle(MatchMode::TeamMatch, PlayersCount::ThreeXThree);
        SceneLoader::TargetSceneName.clear();
        // A fixed seed makes the random choices of map and team the same on each run.
        engine::Random::InitState(31);

        SceneRegistry::Clear();
        // The loader is registered first, which gives it build index 0. Leaving a room loads the
        // scene at that index, so moving this registration would change where a player who leaves
        // ends up.
        SceneRegistry::Register(SceneLoader::SceneName, [] { engine::GameObject::Create("LoaderStandIn"); });
        SceneRegistry::Register(SceneLoader::HangarSceneName, [] {
            engine::GameObject::Create("LobbyManager").AddComponent<LobbyManager>();
        });
        // Each battle map gets a RoomManager, as the test that leaves a room from inside a map
        // looks it up there.
        for (const std::string& map : SceneLoader::BattleMaps) {
            SceneRegistry::Register(map,
                                    [] { engine::GameObject::Create("Room").AddComponent<RoomManager>(); });
        }
        SceneRegistry::Register(SceneLoader::TutorialMapName, [] { engine::GameObject::Create("Tutorial"); });
    }

    // Undoes what outlives the fixture. The registered scenes go as well, so a later test cannot
    // load the lobby by accident.
    void TearDown() override {
        GameState::CurrentBattleInfo = _battleBefore;
        GameState::IsMaster = _masterBefore;
        SceneLoader::TargetSceneName.clear();
        ProjectPrefsV2::Settings::SetAllowMultiPlayer(false);
        engine::PlayerPrefs::Close();
        ProjectPrefsV2::ResetProcessState();
        SceneRegistry::Clear();
    }

    // Replaces the whole BattleInfo, so a reference obtained from Battle() before this call must
    // not be used after it.
    static void NewBattle(MatchMode mode, PlayersCount count) {
        GameState::CurrentBattleInfo = std::make_shared<BattleInfo>(mode, count);
    }
    static BattleInfo& Battle() { return *GameState::CurrentBattleInfo; }
    static RealtimeClient& Client() { return RealtimeClient::Instance(); }
    static RealtimeStandIn& StandIn() { return RealtimeStandIn::Current(); }

    // Loads the hangar and lets the lobby connect.
    void EnterHangar() {
        runtime.LoadScene(SceneLoader::HangarSceneName);
        runtime.StepFrames(2);
    }
    // Looks the lobby up anew on each call, since its object belongs to the hangar scene and does
    // not outlast it.
    LobbyManager& Lobby() {
        engine::GameObject* object = engine::GameObject::Find("LobbyManager");
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<LobbyManager>();
    }
    // A peer hosts a matching room and this client, launched from the hangar, joins it: the peer, or
    // null when either step was refused.
    ScriptedPeer* JoinAPeersRoom() {
        ScriptedPeer& master = StandIn().AddPeer("Master", Version);
        // The room must exist before the lobby searches; otherwise the random join would fail and
        // this client would create a room and be the master itself.
        if (!master.CreateRoom("PeerRoom", MatchingRoom())) {
            return nullptr;
        }
        EnterHangar();
        if (!Lobby().JoinOrCreateRoom()) {
            return nullptr;
        }
        runtime.StepFrames(2);
        return &master;
    }
    // Frames until a room-wide load has run through (it takes a few).
    void RunUntilLoaded() {
        // The first frame lets the master's load message arrive, which holds the message queue.
        // Frames then run for as long as the queue is held, but at most 30 more, so a load that
        // never ends fails the next check instead of hanging the test.
        runtime.StepFrames(1);
        for (int i = 0; i < 30 && Client().IsMessageQueueHeld(); ++i) {
            runtime.StepFrames(1);
        }
    }
    static std::string ActiveScene() { return SceneManager::GetActiveScene().Name(); }

    // A peer's room of a three-a-side team match, as this version's lobby would make it.
    static RoomOptions MatchingRoom() {
        RoomOptions options;
        options.maxPlayers = 6;
        options.customRoomProperties = Properties("2", Version, "6");
        options.cleanupCacheOnLeave = false;
        return options;
    }

    // Expects the offline fallback: master, a random battle map as the loader's target, no room.
    void ExpectOfflineBattle() {
        EXPECT_TRUE(GameState::IsMaster);
        // The battle counts as started once the loader is active with a battle map as its target;
        // the map itself is not loaded here. The map is random, so any entry of BattleMaps will
        // do.
        EXPECT_EQ(ActiveScene(), SceneLoader::SceneName);
        EXPECT_NE(std::find(SceneLoader::BattleMaps.begin(), SceneLoader::BattleMaps.end(),
                            SceneLoader::TargetSceneName),
                  SceneLoader::BattleMaps.end())
            << SceneLoader::TargetSceneName;
        // Exactly one local load is allowed. A failure can pass through several callbacks, such as
        // a failed join and then a failed creation, and only one of them may start the battle.
        EXPECT_EQ(log.CountContaining("[SceneLoader] LoadRandomBattleSceneLocal() "), 1);
        EXPECT_FALSE(Client().InRoom());
        EXPECT_FALSE(Client().IsConnected());
    }

    // The room the local client is in, as the service holds it.
    std::optional<RoomSnapshot> ServiceRoom() { return StandIn().FindRoom(Client().RoomName()); }

    engine::testing::SteppedRuntime runtime;
    engine::testing::LogCapture log;

  private:
    prefs_testing::TempDirectory _directory;
    std::shared_ptr<BattleInfo> _battleBefore;
    bool _masterBefore = true;
};

TEST_F(LobbyManagerTest, TheHangarStartConnectsAsThePlayerWithSceneSyncAndLeavesAnEarlierTeam) {
    PlayerProperties earlierTeam;
    earlierTeam.emplace("_pt", Value(2));
    // A team code is put on the player before the lobby exists, as an earlier battle could leave
    // it. Without it the later check for no team would pass even if the lobby cleared nothing.
    ASSERT_TRUE(Client().SetPlayerCustomProperties(-1, earlierTeam));

    EnterHangar();

    EXPECT_EQ(Client().State(), ClientState::ConnectedToMaster);
    EXPECT_EQ(Client().NickName(), "Ivan");
    EXPECT_EQ(Client().GameVersion(), Version);
    EXPECT_TRUE(Client().AutomaticallySyncScene());
    EXPECT_FALSE(Teams::TeamCode(Client().LocalPlayer()));
    EXPECT_EQ(log.Count(LogLevel::Info, "[LobbyManager] OnConnectedToMaster(), isMaster false"), 1);
    // What peers may name here: the game's network templates and its battle maps.
    for (const char* name :
         {"MainPlayer", "AiPlayer", "PickableGrenade", "PickableAmmo", "PickableFirstAid", "PickableFlag"}) {
        EXPECT_TRUE(Client().IsAllowedNetworkTemplate(name)) << name;
    }
    // The refused names show that the lists are narrow: a weapon is no network template, and the
    // hangar and the tutorial may not be loaded for a room although both are registered scenes.
    EXPECT_FALSE(Client().IsAllowedNetworkTemplate("Weapons/Mosin"));
    EXPECT_TRUE(Client().IsAllowedRoomScene("Jungle_MP_Map"));
    EXPECT_FALSE(Client().IsAllowedRoomScene(SceneLoader::HangarSceneName));
    EXPECT_FALSE(Client().IsAllowedRoomScene(SceneLoader::TutorialMapName));
}

TEST_F(LobbyManagerTest, TheRoomParametersAreModeVersionAndMaximumAsDecimalText) {
    struct Case {
        MatchMode mode;
        PlayersCount count;
        RoomProperties expected;
    };
    // The maximum counts both sides, so three a side gives "6" and eight a side "16", and a death
    // match has "16" as well. The mode is the enum's number as text: "1" for death match, "2" for
    // team match and "3" for capture the flag.
    const std::vector<Case> cases = {
        {MatchMode::TeamMatch, PlayersCount::OneXOne, Properties("2", Version, "2")},
        {MatchMode::TeamMatch, PlayersCount::ThreeXThree, Properties("2", Version, "6")},
        {MatchMode::CaptureFlagTeam, PlayersCount::EightXEight, Properties("3", Version, "16")},
        {MatchMode::DeathMatch, PlayersCount::DeathMatch, Properties("1", Version, "16")},
    };
    EnterHangar();
    for (const Case& c : cases) {
        // The battle is replaced while the lobby is already running, so the parameters must be
        // read from the current battle at each call and not kept from the start.
        NewBattle(c.mode, c.count);
        EXPECT_EQ(Lobby().GetRoomParameters(), c.expected) << static_cast<int>(c.mode);
    }
}

// One room that a peer offers, and whether the lobby should join it. Version and maximum occur
// twice, once among the properties and once as the peer's game version and the room's own limit,
// because a difference in either place must prevent the match.
struct MatchCase {
    const char* label;
    RoomProperties properties;
    int maxPlayers;
    const char* peerGameVersion;
    bool joins;
};

class LobbyMatchingTest : public LobbyManagerTest, public ::testing::WithParamInterface<MatchCase> {};

// A peer's room is there first; the lobby joins it only when all three properties, the maximum and the
// version match, and otherwise makes its own room with its own properties.
TEST_P(LobbyMatchingTest, JoinsAMatchingRoomOrCreatesItsOwn) {
    const MatchCase& c = GetParam();
    ScriptedPeer& peer = StandIn().AddPeer("Peer", c.peerGameVersion);
    RoomOptions options = MatchingRoom();
    options.customRoomProperties = c.properties;
    options.maxPlayers = c.maxPlayers;
    ASSERT_TRUE(peer.CreateRoom("PeerRoom", options));
    EnterHangar();
    // Wrong values are put in first, so the checks below prove that joining a room overwrites both
    // the online flag and the name.
    Battle().SetRoomInfo(false, "stale");

    ASSERT_TRUE(Lobby().JoinOrCreateRoom());
    EXPECT_FALSE(GameState::IsMaster) << "not the master until a random join fails";
    // Three frames leave time for the longer way: the random join fails, a room is created and
    // joined, and the loader becomes active.
    runtime.StepFrames(3);

    ASSERT_TRUE(Client().InRoom());
    EXPECT_TRUE(Battle().IsOnlineMatch());
    EXPECT_EQ(Battle().OnlineRoomName(), Client().RoomName());
    if (c.joins) {
        EXPECT_EQ(Client().RoomName(), "PeerRoom");
        EXPECT_FALSE(GameState::IsMaster);
        EXPECT_FALSE(Client().IsMasterClient());
        EXPECT_EQ(log.Count(LogLevel::Info, "[LobbyManager] OnJoinedRoom(), isMaster false"), 1);
        EXPECT_EQ(ActiveScene(), SceneLoader::HangarSceneName) << "waits for the master's map";
        // The quality level already changes on joining, while the hangar is still the active
        // scene.
        EXPECT_NE(engine::QualitySettings::GetQualityLevel(), QualityAssistant::HangarLevel);
        EXPECT_EQ(log.CountContaining("OnCreatedRoom"), 0);
        // The checks below hold only for a room that this client created itself.
        return;
    }
    EXPECT_NE(Client().RoomName(), "PeerRoom");
    EXPECT_FALSE(Client().RoomName().empty()) << "the service names it";
    EXPECT_TRUE(GameState::IsMaster);
    EXPECT_TRUE(Client().IsMasterClient());
    EXPECT_EQ(log.Count(LogLevel::Info, "[LobbyManager] OnJoinRandomFailed() 32760\nNo match found"), 1)
        << ::testing::PrintToString(log.Texts(LogLevel::Info));
    EXPECT_EQ(log.Count(LogLevel::Info, "[LobbyManager] OnCreatedRoom(), isMaster true"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "[LobbyManager] OnJoinedRoom(), isMaster true"), 1);
    const std::optional<RoomSnapshot> room = ServiceRoom();
    ASSERT_TRUE(room);
    // The properties are those of this client's battle, whatever the peer's room was given in the
    // case at hand.
    EXPECT_EQ(room->customProperties, Properties("2", Version, "6"));
    EXPECT_EQ(room->maxPlayers, 6);
    EXPECT_FALSE(room->cleanupCacheOnLeave);
    // The creator has its team, and goes through the loader to a random map for the room.
    const Team team = Battle().PlayerTeam();
    // The team is chosen at random, so either is accepted, but the code published to the other
    // players must belong to the one chosen.
    EXPECT_TRUE(team == Team::A || team == Team::B);
    EXPECT_EQ(Teams::TeamCode(Client().LocalPlayer()), TeamManager::GetTeamByteCode(team));
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneName);
    EXPECT_EQ(log.Count(LogLevel::Info,
                        "[SceneLoader] LoadRandomBattleSceneNetwork() " + SceneLoader::TargetSceneName),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, LobbyMatchingTest,
    ::testing::Values(
        MatchCase{"same", Properties("2", Version, "6"), 6, Version, true},
        MatchCase{"other mode", Properties("3", Version, "6"), 6, Version, false},
        MatchCase{"other version property", Properties("2", "1.4.1", "6"), 6, Version, false},
        MatchCase{"other size property", Properties("2", Version, "16"), 6, Version, false},
        MatchCase{"other maximum", Properties("2", Version, "6"), 16, Version, false},
        MatchCase{"other game version", Properties("2", Version, "6"), 6, "1.3.0", false},
        MatchCase{
            "mode as a number", {{0, Value(2)}, {1, Value(Version)}, {2, Value("6")}}, 6, Version, false}),
    LabelAsName<MatchCase>);

TEST_F(LobbyManagerTest, AJoinerFollowsTheMastersMapButNoSceneOutsideTheBattleMaps) {
    ScriptedPeer* master = JoinAPeersRoom();
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(Client().RoomName(), "PeerRoom");

    // The tutorial is a registered scene but no battle map, so the master's order is refused and
    // logged. The client stays in the room, which is why it can still follow the next order to a
    // proper map.
    master->LoadLevel(SceneLoader::TutorialMapName);
    runtime.StepFrames(2);
    EXPECT_EQ(ActiveScene(), SceneLoader::HangarSceneName);
    EXPECT_EQ(log.CountContaining("Room-wide load of Tutorial_Map from the master refused"), 1);

    master->LoadLevel("France_MP_Map");
    RunUntilLoaded();
    EXPECT_EQ(ActiveScene(), "France_MP_Map");
}

// The Part's two players of one mode and size: the first creates and is master, the second joins it.
TEST_F(LobbyManagerTest, TheFirstOfTwoPlayersCreatesTheRoomAndTheSecondJoinsIt) {
    EnterHangar();
    ASSERT_TRUE(Lobby().JoinOrCreateRoom());
    runtime.StepFrames(3);
    ASSERT_TRUE(Client().IsMasterClient());
    const std::string room = Client().RoomName();

    ScriptedPeer& second = StandIn().AddPeer("Second", Version);
    // The second player asks with the same properties and maximum that the lobby gave its room, so
    // the search must find it.
    EXPECT_TRUE(second.JoinRandomRoom(Properties("2", Version, "6"), 6));
    EXPECT_EQ(second.RoomName(), room);
    EXPECT_FALSE(second.IsMasterClient());

    ScriptedPeer& otherMode = StandIn().AddPeer("OtherMode", Version);
    // The room still has free places, so only the mode "1" against "2" can be the reason for the
    // refusal.
    EXPECT_FALSE(otherMode.JoinRandomRoom(Properties("1", Version, "6"), 6));
    EXPECT_EQ(otherMode.LastErrorCode(), engine::realtime::ErrorCode::NoRandomMatchFound);
}

TEST_F(LobbyManagerTest, ACreatorInDeathMatchGetsNoTeamAndNoTeamCode) {
    NewBattle(MatchMode::DeathMatch, PlayersCount::DeathMatch);
    // An earlier team is set so that the check for Team::None proves that the creation replaced
    // it.
    Battle().SetPlayerTeam(Team::A);
    EnterHangar();
    ASSERT_TRUE(Lobby().JoinOrCreateRoom());
    runtime.StepFrames(3);

    ASSERT_TRUE(Client().InRoom());
    EXPECT_EQ(Battle().PlayerTeam(), Team::None);
    // In a death match the code for Team::None is asked for once; that logs this error and gives
    // no code, so the player stays without one.
    EXPECT_EQ(log.Count(LogLevel::Error, "[TeamManager] Unknown team None"), 1);
    EXPECT_FALSE(Teams::TeamCode(Client().LocalPlayer()));
    EXPECT_EQ(ServiceRoom()->maxPlayers, 16);
}

// In the map: players come and go, the master leaves, and leaving the room goes to the entry scene.
TEST_F(LobbyManagerTest, PeersJoinAndLeaveAndTheMastersDepartureHandsTheRoleOnButNotTheBattle) {
    ScriptedPeer* master = JoinAPeersRoom();
    ASSERT_NE(master, nullptr);
    master->LoadLevel("USSR_MP_Map");
    RunUntilLoaded();
    ASSERT_EQ(ActiveScene(), "USSR_MP_Map");
    // The joins before the map must not count, so that "Player enter" can be expected exactly once
    // for the visitor.
    log.Clear();

    ScriptedPeer& visitor = StandIn().AddPeer("Visitor", Version);
    ASSERT_TRUE(visitor.JoinRandomRoom(Properties("2", Version, "6"), 6));
    runtime.StepFrames(1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Player enter"), 1);
    // The master, this client and the visitor make three.
    EXPECT_EQ(Client().PlayerCount(), 3);
    visitor.LeaveRoom();
    runtime.StepFrames(1);
    EXPECT_EQ(Client().PlayerCount(), 2);
    EXPECT_EQ(ActiveScene(), "USSR_MP_Map");

    master->LeaveRoom();
    runtime.StepFrames(1);
    // There are two notions of master. The service passes its role to a remaining player, while
    // GameState::IsMaster is set by matchmaking and does not follow, so code that needs the one
    // must not read the other.
    EXPECT_TRUE(Client().IsMasterClient()) << "the service's role moved here";
    EXPECT_FALSE(GameState::IsMaster) << "the game's flag stays as matchmaking set it";
    EXPECT_EQ(ActiveScene(), "USSR_MP_Map");

    // SetUp left the target empty and a joiner does not fill it, so a value is given here to tell
    // an untouched target from a cleared one.
    SceneLoader::TargetSceneName = "USSR_MP_Map";
    engine::GameObject::Find("Room")->GetComponent<RoomManager>()->Leave();
    runtime.StepFrames(2);
    EXPECT_FALSE(Client().InRoom());
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneName) << "build index 0";
    EXPECT_EQ(SceneLoader::TargetSceneName, "USSR_MP_Map") << "the target is left as it was";
}

// One reason for a launch to stay offline: multiplayer is switched off, the service cannot be
// reached, or the client is still in a room.
struct OfflineCase {
    const char* label;
    bool allowed;
    bool reachable;
    bool alreadyInRoom;
};

class LobbyOfflineTest : public LobbyManagerTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(LobbyOfflineTest, JoinOrCreateRoomAnswersFalseAndRecordsAnOfflineMatch) {
    const OfflineCase& c = GetParam();
    ProjectPrefsV2::Settings::SetAllowMultiPlayer(c.allowed);
    // Set before the hangar is entered, because the lobby connects on its start and the attempt
    // has to fail there.
    StandIn().SetReachable(c.reachable);
    ScriptedPeer& peer = StandIn().AddPeer("Peer", Version);
    // A matching room is open in each case, so a launch that stays offline does so for the case's
    // reason and not because there was nothing to join.
    ASSERT_TRUE(peer.CreateRoom("PeerRoom", MatchingRoom()));
    EnterHangar();
    // The setting is read once, when the lobby is made.
    ProjectPrefsV2::Settings::SetAllowMultiPlayer(!c.allowed);
    if (c.alreadyInRoom) {
        // Joins by name straight through the client, past the lobby, so the lobby meets a room
        // that it did not enter itself.
        ASSERT_TRUE(Client().JoinRoom("PeerRoom"));
        runtime.StepFrames(1);
        ASSERT_TRUE(Client().InRoom());
    }
    // Starts as an online match, so the checks below show that the refused launch resets both the
    // flag and the name.
    Battle().SetRoomInfo(true, "stale");
    // Drops what the setup sent, so the loop below sees only the requests made by
    // JoinOrCreateRoom.
    StandIn().ClearClientOperations();

    EXPECT_FALSE(Lobby().JoinOrCreateRoom());
    runtime.StepFrames(1);

    EXPECT_EQ(Lobby().AllowMultiPlayer(), c.allowed);
    EXPECT_FALSE(Battle().IsOnlineMatch());
    EXPECT_EQ(Battle().OnlineRoomName(), "");
    EXPECT_FALSE(Client().IsConnected());
    EXPECT_EQ(Client().NickName(), "Ivan");
    for (const auto& operation : StandIn().ClientOperations()) {
        EXPECT_FALSE(std::holds_alternative<engine::realtime::JoinRandomRoomOperation>(operation)) << c.label;
    }
    EXPECT_EQ(ActiveScene(), SceneLoader::HangarSceneName) << "the battle button loads the offline map";
}

INSTANTIATE_TEST_SUITE_P(Launches, LobbyOfflineTest,
                         ::testing::Values(OfflineCase{"disallowed", false, true, false},
                                           OfflineCase{"unreachable", true, false, false},
                                           OfflineCase{"still in a room", true, true, true}),
                         LabelAsName<OfflineCase>);

// A join refused before it was sent counts as a failed random join, and a creation refused so counts as
// a failed creation: the battle goes offline instead of waiting for an answer that never comes.
TEST_F(LobbyManagerTest, RequestsRefusedAtOnceEndInAnOfflineBattle) {
    StandIn().SetReachable(false);
    EnterHangar();
    ASSERT_FALSE(Client().IsConnected());

    // Called directly because JoinOrCreateRoom answers false without a connection and sends
    // nothing. Here the join is refused at once with code 0, the creation that follows is refused
    // with code -3, and that leads to the offline battle.
    Lobby().TryJoinRoom();
    runtime.StepFrames(1);

    EXPECT_EQ(log.Count(LogLevel::Info, "[LobbyManager] OnJoinRandomFailed() 0\nJoinRandomRoom false."), 1);
    EXPECT_EQ(
        log.Count(LogLevel::Error, "[LobbyManager] OnCreateRoomFailed() return code -3\nCreateRoom false."),
        1);
    ExpectOfflineBattle();
}

TEST_F(LobbyManagerTest, ACreationTheServiceRefusesEndsInAnOfflineBattle) {
    EnterHangar();
    // Cleared so that the later check for true proves that the failure handler sets it.
    GameState::IsMaster = false;
    // The callback is called by hand, as the service would call it after refusing a creation; the
    // error code appears in the log as 32766.
    Lobby().OnCreateRoomFailed(engine::realtime::ErrorCode::GameIdAlreadyExists, "Exists");
    runtime.StepFrames(1);

    EXPECT_EQ(log.Count(LogLevel::Error, "[LobbyManager] OnCreateRoomFailed() return code 32766\nExists"), 1);
    ExpectOfflineBattle();
}

TEST_F(LobbyManagerTest, LosingTheConnectionDuringMatchmakingEndsInAnOfflineBattle) {
    EnterHangar();
    ASSERT_TRUE(Lobby().JoinOrCreateRoom());
    // The connection goes before a frame has run, so the random join is still without an answer.
    StandIn().DropClient();
    runtime.StepFrames(3);

    ExpectOfflineBattle();
}

// A joiner waits in the hangar for the master's map; if the room goes before the map comes, the battle
// goes offline instead of waiting for ever.
struct WaitingCase {
    const char* label;
    void (*loseTheRoom)(RealtimeClient& client, RealtimeStandIn& standIn);
};

class LobbyWaitingJoinerTest : public LobbyManagerTest, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(LobbyWaitingJoinerTest, AJoinerThatLosesItsRoomBeforeTheMapPlaysOffline) {
    ASSERT_NE(JoinAPeersRoom(), nullptr);
    ASSERT_EQ(Client().RoomName(), "PeerRoom");
    // The map must not have come yet, or the loss would happen in the battle and not while waiting
    // in the hangar.
    ASSERT_EQ(ActiveScene(), SceneLoader::HangarSceneName);

    GetParam().loseTheRoom(Client(), StandIn());
    runtime.StepFrames(2);

    ExpectOfflineBattle();
    // Joining had marked the battle as online, so the loss has to take that back.
    EXPECT_FALSE(Battle().IsOnlineMatch());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LobbyWaitingJoinerTest,
    ::testing::Values(WaitingCase{"connection lost",
                                  [](RealtimeClient&, RealtimeStandIn& standIn) { standIn.DropClient(); }},
                      WaitingCase{"left the room",
                                  [](RealtimeClient& client, RealtimeStandIn&) { client.LeaveRoom(); }}),
    LabelAsName<WaitingCase>);

// A second launch while the first still waits in its room: the caller plays it offline, once.
TEST_F(LobbyManagerTest, ALaunchFromInsideAWaitingRoomLeavesTheOfflineLoadToTheCaller) {
    ASSERT_NE(JoinAPeersRoom(), nullptr);
    ASSERT_TRUE(Client().InRoom());

    // Losing a room while waiting normally makes the lobby load an offline map. Here the launch
    // itself gives up the room and answers false, which tells the caller to load, so a load by the
    // lobby as well would start the battle twice.
    EXPECT_FALSE(Lobby().JoinOrCreateRoom());
    // Three frames give a late callback time to arrive, so the checks below would notice a load
    // that started after the answer.
    runtime.StepFrames(3);

    EXPECT_FALSE(Client().IsConnected());
    EXPECT_EQ(ActiveScene(), SceneLoader::HangarSceneName);
    EXPECT_EQ(log.CountContaining("LoadRandomBattleSceneLocal"), 0);
}

}  // namespace
