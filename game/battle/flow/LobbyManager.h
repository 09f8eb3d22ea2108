#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/realtime/Properties.h"
#include "engine/realtime/RealtimeCallbacks.h"
#include "engine/realtime/RealtimeClient.h"

namespace Script::Managers {

// The hangar's matchmaking: connects to the room service when the server settings allow multiplayer,
// and for a battle launched from the hangar joins a random room of the same mode, version and size or
// creates one (this client then being the master). Anything that keeps a room out of reach ends in an
// offline battle on a random map. Main thread only; the service delivers its callbacks there.
class LobbyManager : public engine::Component, public engine::realtime::RealtimeCallbacks {
  public:
    // Room property keys: the match mode, the application version and the match's maximum players,
    // each as decimal text.
    static constexpr std::uint8_t MatchModeKey = 0;
    static constexpr std::uint8_t VersionKey = 1;
    static constexpr std::uint8_t MaxPlayersKey = 2;

    // The project's connection settings (application id, its version, region). Only clients of equal
    // settings and game version (the application version, set when connecting) meet.
    static inline engine::realtime::ServerSettings ConnectionSettings;

    // The templates another client may instantiate here and the scenes a room may load here.
    static std::vector<std::string> NetworkTemplates();
    static std::vector<std::string> RoomScenes();

    // Copies the server setting AllowMultiPlayer as it is now, for the life of the component.
    LobbyManager();

    bool AllowMultiPlayer() const { return _allowMultiPlayer; }

    // True when matchmaking started; false when the battle must be played offline (recorded on the
    // current battle).
    bool JoinOrCreateRoom();
    void TryJoinRoom();
    engine::realtime::RoomProperties GetRoomParameters() const;

    void Awake() override;
    void Start() override;

    void OnConnectedToMaster() override;
    void OnDisconnected(engine::realtime::DisconnectCause cause) override;
    void OnJoinRandomFailed(short returnCode, const std::string& message) override;
    void OnCreatedRoom() override;
    void OnCreateRoomFailed(short returnCode, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;

  private:
    // The launch cannot go on online: out of the service, a random map offline as its master.
    void PlayOffline();

    bool _allowMultiPlayer = false;
    // A launch is between TryJoinRoom and the room (or the offline fallback).
    bool _matchmaking = false;
    // A joiner is in its room, in this scene, until the master's map brings it out.
    bool _waitingForMaster = false;
};

}  // namespace Script::Managers
