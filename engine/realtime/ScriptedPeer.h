#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/realtime/Messages.h"
#include "engine/realtime/Relay.h"

namespace engine::realtime {

// A remote player of the in-process stand-in, scripted by a test: it joins and leaves rooms, sends
// remote calls, instantiations, destructions, transform updates, property changes and scene loads, and
// records everything the service sent it. It runs synchronously: when a call returns, the service has
// answered it.
class ScriptedPeer {
  public:
    struct ReceivedCall {
        int sender = 0;
        RemoteCallMessage call;
    };
    struct ReceivedInstantiation {
        int sender = 0;
        InstantiateMessage message;
    };
    struct ReceivedDestroy {
        int sender = 0;
        int viewId = 0;
    };
    struct ReceivedTransforms {
        int sender = 0;
        std::vector<TransformState> states;
    };

    ScriptedPeer(Relay& relay, std::string nickName, std::string gameVersion);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    const std::string& NickName() const { return _nickName; }
    bool IsConnected() const { return _connected; }
    bool InRoom() const { return _room.has_value(); }
    // -1 outside a room.
    int ActorNumber() const { return _room ? _actorNumber : -1; }
    std::string RoomName() const { return _room ? _room->name : std::string(); }
    int MasterActorNumber() const { return _room ? _room->masterActorNumber : 0; }
    bool IsMasterClient() const { return InRoom() && MasterActorNumber() == _actorNumber; }
    // The room's players as this peer knows them, by actor number.
    std::vector<PlayerSnapshot> Players() const;
    std::optional<PlayerSnapshot> FindPlayer(int actorNumber) const;
    // Return code of the last failed join or creation (0 when none failed).
    short LastErrorCode() const { return _lastErrorCode; }

    // ---- connection and matchmaking: each answers whether the peer is in a room afterwards ----
    void Connect();
    void Disconnect();
    // The connection breaks without a goodbye.
    void Drop();
    bool CreateRoom(std::string roomName, RoomOptions options);
    bool JoinRoom(std::string roomName);
    bool JoinRandomRoom(RoomProperties expected, int expectedMaxPlayers);
    // With `becomeInactive` the peer keeps its place in the room (and its objects) to come back to.
    void LeaveRoom(bool becomeInactive = false);
    // Takes up again the inactive place `actorNumber` of that room.
    bool RejoinRoom(std::string roomName, int actorNumber);
    void SetProperties(PlayerProperties properties) { _properties = std::move(properties); }

    // ---- inside a room ----
    void SetPlayerProperties(int actorNumber, PlayerProperties changes);
    void SetRoomVisible(bool visible);
    void SetRoomOpen(bool open);
    void SetRoomProperties(RoomProperties changes);
    // Answers the first view id of the new object, whose template must hold `viewCount` views.
    int Instantiate(std::string templatePath, Vector3 position, Quaternion rotation = {}, int viewCount = 1);
    void Destroy(int viewId);
    void Rpc(int viewId, std::string method, RpcTarget target, std::vector<Value> args = {});
    void SendTransform(int viewId, Vector3 position, Quaternion rotation = {});
    void LoadLevel(std::string sceneName);
    // Anything at all, as a client could put it on the wire (a forged sender, say).
    void SendRaw(ClientOperation operation);

    // ---- what arrived ----
    const std::vector<ServerEvent>& Events() const { return _events; }
    std::vector<ReceivedCall> Calls() const;
    std::vector<ReceivedCall> CallsNamed(std::string_view method) const;
    std::vector<ReceivedInstantiation> Instantiations() const;
    std::vector<ReceivedDestroy> Destroys() const;
    std::vector<ReceivedTransforms> Transforms() const;
    // The last scene the master loaded for the room, as this peer heard it.
    const std::string& LevelName() const { return _levelName; }
    void ClearReceived() { _events.clear(); }

  private:
    void OnEvent(ServerEvent event);
    void Apply(const ServerEvent& event);

    Relay& _relay;
    Relay::ConnectionId _connection = 0;
    std::string _nickName;
    std::string _gameVersion;
    PlayerProperties _properties;
    bool _connected = false;
    std::optional<RoomSnapshot> _room;
    int _actorNumber = -1;
    int _nextViewSequence = 1;
    short _lastErrorCode = 0;
    std::string _levelName;
    std::vector<ServerEvent> _events;
};

}  // namespace engine::realtime
