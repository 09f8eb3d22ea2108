/*
 * Turns a battle launch into either a room of the realtime service or an offline battle.
 * JoinOrCreateRoom() starts the chain: a random join, on its failure a room of this client's own,
 * and on the failure of that PlayOffline(). The service's answers arrive in the On... callbacks,
 * and two flags, _matchmaking and _waitingForMaster, tell them whether a launch is still pending,
 * so a disconnect outside a launch is ignored. The chosen role, team and room are written to
 * GameState and its current battle, which the battle scene reads later.
 */
#include "game/battle/flow/LobbyManager.h"

#include <cstdint>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/realtime/Messages.h"
#include "engine/realtime/RoomOptions.h"
#include "engine/realtime/Teams.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/PickablePoolSelector.h"
#include "game/battle/flow/QualityAssistant.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/battle/flow/TeamManager.h"
#include "game/content/Characters.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::Managers {

using engine::Log;
using engine::realtime::RealtimeClient;
using engine::realtime::RoomProperties;
using engine::realtime::Teams;
using Utils::ProjectPrefsV2;
using Utils::SceneLoader;

namespace {

RealtimeClient& Client() {
    return RealtimeClient::Instance();
}

}  // namespace

// The two soldier templates plus one per pick-up kind. A template that clients are to create for
// each other has to be listed here, as Start() hands this list to the client as the allowed one.
std::vector<std::string> LobbyManager::NetworkTemplates() {
    std::vector<std::string> templates = {Content::MainPlayerTemplate, Content::AiPlayerTemplate};
    for (const Enums::PickableObjects kind :
         {Enums::PickableObjects::Grenade, Enums::PickableObjects::Ammo, Enums::PickableObjects::FirstAid,
          Enums::PickableObjects::Flag}) {
        templates.push_back(Pools::PickablePoolSelector::GetPrefabName(kind));
    }
    return templates;
}

std::vector<std::string> LobbyManager::RoomScenes() {
    // A room is only ever taken to a battle map: the tutorial, the hangar and the loader are local.
    return SceneLoader::BattleMaps;
}

LobbyManager::LobbyManager() : _allowMultiPlayer(ProjectPrefsV2::Settings::AllowMultiPlayer()) {}

void LobbyManager::Awake() {
    // Registered before Start() connects, so the answers to that connection already find their
    // target.
    Client().AddCallbackTarget(*this, *this);
}

void LobbyManager::Start() {
    RealtimeClient& client = Client();
    // Set before any room is entered: what peers send is checked against them from the first message.
    client.SetAllowedNetworkTemplates(NetworkTemplates());
    client.SetAllowedRoomScenes(RoomScenes());
    // The lists above are set even without multiplayer; only the connection is left out, and
    // JoinOrCreateRoom() then takes its offline branch.
    if (!_allowMultiPlayer) {
        return;
    }
    client.SetNickName(ProjectPrefsV2::Player::Name());
    client.SetAutomaticallySyncScene(true);
    client.SetGameVersion(engine::Application::Version());
    client.ConnectUsingSettings(ConnectionSettings);
    const engine::realtime::Player local = client.LocalPlayer();
    // A team code left from an earlier match must go: the map spawner of a joiner polls this very
    // code and would take the old one for the master's answer.
    if (Teams::TeamCode(local)) {
        Teams::LeaveTeam(local);
    }
}

bool LobbyManager::JoinOrCreateRoom() {
    RealtimeClient& client = Client();
    // Read again at each launch, since the name may have changed after Start() connected.
    client.SetNickName(ProjectPrefsV2::Player::Name());
    if (_allowMultiPlayer && client.IsConnectedAndReady()) {
        if (!client.InRoom()) {
            TryJoinRoom();
            return true;
        }
        // The caller plays this launch offline itself: the old room's goodbye must not start another.
        _matchmaking = false;
        _waitingForMaster = false;
        client.Disconnect();
    }
    if (const auto& battle = GameState::CurrentBattleInfo) {
        battle->SetRoomInfo(false, "");
    } else {
        Log::Error("[LobbyManager] JoinOrCreateRoom() without a current battle");
    }
    return false;
}

void LobbyManager::TryJoinRoom() {
    // Assumed a joiner until OnJoinRandomFailed() turns this client into the creator of a room.
    GameState::IsMaster = false;
    const auto& battle = GameState::CurrentBattleInfo;
    if (battle == nullptr) {
        Log::Error("[LobbyManager] TryJoinRoom() without a current battle");
        return;
    }
    // Set before the request, because a refusal runs the whole failure chain inside this call; set
    // afterwards, it would undo the clearing done by PlayOffline().
    _matchmaking = true;
    const auto maxPlayers = static_cast<std::uint8_t>(battle->GetMatchMaxPlayers());
    // False means the request was never sent and no callback will come, so the failure handler is
    // called by hand.
    if (!Client().JoinRandomRoom(GetRoomParameters(), maxPlayers)) {
        OnJoinRandomFailed(0, "JoinRandomRoom false.");
    }
}

// Used both as the filter of the random join and as the properties of a created room, so a room
// made here matches the search of a client with the same mode, version and size. Changing one key
// or its text form must keep both uses equal.
RoomProperties LobbyManager::GetRoomParameters() const {
    RoomProperties properties;
    const auto& battle = GameState::CurrentBattleInfo;
    if (battle == nullptr) {
        Log::Error("[LobbyManager] GetRoomParameters() without a current battle");
        return properties;
    }
    properties.emplace(MatchModeKey, std::to_string(static_cast<std::int32_t>(battle->MatchMode())));
    properties.emplace(VersionKey, engine::Application::Version());
    properties.emplace(MaxPlayersKey, std::to_string(battle->GetMatchMaxPlayers()));
    return properties;
}

void LobbyManager::OnConnectedToMaster() {
    Log::Info("[LobbyManager] OnConnectedToMaster(), isMaster {0}", Client().IsMasterClient());
}

void LobbyManager::OnDisconnected(engine::realtime::DisconnectCause /*cause*/) {
    // The connection went while a launch waited for its room or its map: nothing would ever answer it.
    if (_matchmaking || _waitingForMaster) {
        Log::Warning("[LobbyManager] Disconnected during matchmaking; the battle is played offline");
        PlayOffline();
    }
}

void LobbyManager::OnLeftRoom() {
    // Only a joiner still waiting for its map reacts; leaving a room at another time starts
    // nothing.
    if (_waitingForMaster) {
        Log::Warning("[LobbyManager] Left the room before the master's map; the battle is played offline");
        PlayOffline();
    }
}

void LobbyManager::PlayOffline() {
    // Both flags fall before Disconnect(), so that the callbacks it causes find no pending launch
    // and cannot load a second map.
    _matchmaking = false;
    _waitingForMaster = false;
    if (const auto& battle = GameState::CurrentBattleInfo) {
        battle->SetRoomInfo(false, "");
    }
    Client().Disconnect();
    GameState::IsMaster = true;
    SceneLoader::LoadRandomBattleSceneLocal();
}

void LobbyManager::OnJoinRandomFailed(short returnCode, const std::string& message) {
    Log::Info("[LobbyManager] OnJoinRandomFailed() {0}\n{1}", returnCode, message);
    // No room fits, so this client makes one and will drive the match. _matchmaking stays set, so
    // a connection lost during the creation still ends in an offline battle.
    GameState::IsMaster = true;
    const auto& battle = GameState::CurrentBattleInfo;
    if (battle == nullptr) {
        Log::Error("[LobbyManager] OnJoinRandomFailed() without a current battle");
        return;
    }
    engine::realtime::RoomOptions options;
    options.maxPlayers = battle->GetMatchMaxPlayers();
    options.customRoomProperties = GetRoomParameters();
    // A leaver's soldiers and buffered calls stay for the master to take over.
    options.cleanupCacheOnLeave = false;
    if (!Client().CreateRoom("", options)) {
        // Refused before it was sent: no answer will come, so it is a failed creation now.
        OnCreateRoomFailed(engine::realtime::ErrorCode::OperationNotAllowedInCurrentState,
                           "CreateRoom false.");
    }
}

void LobbyManager::OnCreatedRoom() {
    RealtimeClient& client = Client();
    Log::Info("[LobbyManager] OnCreatedRoom(), isMaster {0}", client.IsMasterClient());
    const auto& battle = GameState::CurrentBattleInfo;
    if (battle == nullptr) {
        Log::Error("[LobbyManager] OnCreatedRoom() without a current battle");
        return;
    }
    // The creator gets its team here, both in the battle and in the room's teams; the map spawner
    // therefore draws no team of its own while in a room.
    const Enums::Team team = TeamManager::GetTeamForPlayer(battle->MatchMode());
    battle->SetPlayerTeam(team);
    TeamManager::AddPlayerToTeam(team, client.LocalPlayer());
}

void LobbyManager::OnCreateRoomFailed(short returnCode, const std::string& message) {
    Log::Error("[LobbyManager] OnCreateRoomFailed() return code {0}{1}{2}", returnCode, "\n", message);
    PlayOffline();
}

void LobbyManager::OnJoinedRoom() {
    RealtimeClient& client = Client();
    const bool isMaster = client.IsMasterClient();
    Log::Info("[LobbyManager] OnJoinedRoom(), isMaster {0}", isMaster);
    // The search is over for both roles, but only a joiner stays pending: the master ends with
    // both flags false, a joiner with _waitingForMaster true until the map arrives.
    _matchmaking = false;
    _waitingForMaster = !isMaster;
    if (const auto& battle = GameState::CurrentBattleInfo) {
        battle->SetRoomInfo(true, client.RoomName());
    } else {
        Log::Error("[LobbyManager] OnJoinedRoom() without a current battle");
    }
    if (isMaster) {
        SceneLoader::LoadRandomBattleSceneNetwork();
    } else {
        // The room's scene synchronisation, not the loader, brings this client into the master's map.
        Utils::QualityAssistant::SetQualityLevelOnChangeScene(false);
    }
}

}  // namespace Script::Managers
