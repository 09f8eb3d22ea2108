#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/realtime/Messages.h"
#include "engine/realtime/Player.h"
#include "engine/realtime/RealtimeCallbacks.h"
#include "engine/realtime/RoomOptions.h"
#include "engine/realtime/Transport.h"

namespace engine::realtime {

class NetworkView;

// The project's connection settings.
struct ServerSettings {
    std::string appId;
    std::string appVersion;
    std::string region;
};

enum class ClientState {
    Disconnected,
    Connecting,
    // Connected and ready for matchmaking; also the state between rooms.
    ConnectedToMaster,
    Joining,
    Joined,
    Leaving,
    Disconnecting,
};

// The game's client of the realtime room service: one per process in the game (the game keeps it
// in statics), one per runtime in tests, so nothing carries over from one test to the next.
//
// Threading and timing: main thread only. Operations answer at once whether they were sent; what the
// service answers comes back as callbacks and state changes in the Input phase of a later frame (an
// operation made during a delivery is answered in the next frame). Incoming room messages (remote
// calls, instantiations, destructions, transform updates) are applied in the same phase, in the order
// the service forwarded them, which keeps each sender's order. Owned views send their transforms in the
// LateUpdate phase.
//
// Room-wide scene loads: LoadLevel on the master loads the scene here and, with automatic scene
// synchronisation on, on every client of the room, also on those who join later. From the moment a
// client starts such a load until the new scene has woken it holds every incoming message and callback;
// held ones are delivered, in order, in the next frame's Input phase.
class RealtimeClient {
  public:
    // The client of the current runtime, made on first use. A new runtime gets a new client.
    static RealtimeClient& Instance();
    // The current runtime's client if one was made; null otherwise.
    static RealtimeClient* TryInstance();
    // The current runtime's client if one was made and is connected; null otherwise.
    static RealtimeClient* TryConnected();
    // What new clients talk through; by default the in-process stand-in of the current runtime.
    using TransportFactory = std::function<std::unique_ptr<Transport>()>;
    static void SetTransportFactory(TransportFactory factory);

    explicit RealtimeClient(std::unique_ptr<Transport> transport);
    ~RealtimeClient();
    RealtimeClient(const RealtimeClient&) = delete;
    RealtimeClient& operator=(const RealtimeClient&) = delete;

    // ---- settings ----
    // Sent when connecting and joining; a change inside a room reaches the others.
    void SetNickName(std::string nickName);
    const std::string& NickName() const { return _nickName; }
    void SetGameVersion(std::string gameVersion) { _gameVersion = std::move(gameVersion); }
    const std::string& GameVersion() const { return _gameVersion; }
    void SetAutomaticallySyncScene(bool enabled) { _automaticallySyncScene = enabled; }
    bool AutomaticallySyncScene() const { return _automaticallySyncScene; }
    // Transform updates of owned views per second (default 10).
    void SetSerializationRate(int perSecond);

    // ---- what peers may name ----
    // The templates a remote instantiation may build and the scenes a room-wide load (a peer master's, or
    // the room's scene at join) may load here. Anything else that arrives is refused and logged. Unset,
    // every registered template and scene is taken; the game sets both before it enters a room.
    void SetAllowedNetworkTemplates(std::vector<std::string> templatePaths);
    void SetAllowedRoomScenes(std::vector<std::string> sceneNames);
    bool IsAllowedNetworkTemplate(std::string_view templatePath) const;
    bool IsAllowedRoomScene(std::string_view sceneName) const;

    // ---- connection ----
    bool ConnectUsingSettings(const ServerSettings& settings = {});
    // Leaves the room (if in one) and closes the connection; IsConnected() is false from now on.
    void Disconnect();
    ClientState State() const { return _state; }
    bool IsConnected() const;
    // Connected and not in the middle of joining or leaving a room.
    bool IsConnectedAndReady() const;
    bool InRoom() const { return _state == ClientState::Joined; }
    bool InLobby() const { return _inLobby; }
    bool JoinLobby();
    bool LeaveLobby();

    // ---- matchmaking ----
    // Joins the oldest open, visible room with a free place whose lobby-listed properties hold every
    // expected value and whose maximum is `expectedMaxPlayers` (0: any). False when not ready.
    bool JoinRandomRoom(const RoomProperties& expectedProperties, int expectedMaxPlayers);
    // An empty name lets the service choose one.
    bool CreateRoom(std::string_view roomName, const RoomOptions& options);
    bool JoinRoom(std::string_view roomName);
    // With `becomeInactive` the local player stays in the room's list as inactive, its objects kept,
    // and may come back with RejoinRoom.
    bool LeaveRoom(bool becomeInactive = false);
    // Takes up again the place this client left inactive in that room. False when it left none there.
    bool RejoinRoom(std::string_view roomName);

    // ---- the room (empty answers outside a room) ----
    std::string RoomName() const;
    int RoomMaxPlayers() const;
    bool RoomIsVisible() const;
    bool RoomIsOpen() const;
    RoomProperties RoomCustomProperties() const;
    // Visibility, open flag and custom properties change on every client when the service confirms.
    bool SetRoomVisible(bool visible);
    bool SetRoomOpen(bool open);
    bool SetRoomCustomProperties(const RoomProperties& changes);
    // The room's players by actor number.
    std::vector<Player> PlayerList() const;
    std::optional<Player> GetPlayer(int actorNumber) const;
    int PlayerCount() const;
    Player LocalPlayer() const;
    // -1 outside a room.
    int LocalActorNumber() const { return InRoom() ? _localActor : -1; }
    std::optional<Player> MasterClient() const;
    bool IsMasterClient() const;
    // Inside a room the change goes through the service and shows (here too) when it confirms, with
    // OnPlayerPropertiesUpdate. Outside a room only the local player's own properties can change, at
    // once; they go with it into the next room. A null value removes the key.
    bool SetPlayerCustomProperties(int actorNumber, const PlayerProperties& changes);

    // ---- callbacks ----
    // `target` hears callbacks while `owner` is active and enabled; the registration ends with it.
    void AddCallbackTarget(Component& owner, RealtimeCallbacks& target);
    void RemoveCallbackTarget(const RealtimeCallbacks& target);

    // ---- networked objects ----
    // Builds the template at the root of the active scene, owned by this client, and sends it to the
    // room, which keeps it for players who join later. Every network view of the object has its id and
    // owner before anything wakes. Null (logged) outside a room or for an unknown template.
    GameObject* Instantiate(std::string_view templatePath, Vector3 position, Quaternion rotation);
    // Destroys an object made by Instantiate here and on every client, and drops it from the room's
    // buffer. Allowed for its owner, and for the master when the owner has left. Outside a room the
    // object is only destroyed here.
    bool Destroy(GameObject& object);
    NetworkView* FindView(int viewId) const;

    // ---- room-wide scene ----
    // On the master (with automatic scene synchronisation) loads the scene for the whole room;
    // otherwise loads it here only. Messages are held while it loads. The room forgets its buffered
    // objects then: the new scene replaces them on every client, and later joiners never see them.
    void LoadLevel(std::string_view sceneName);
    // Incoming messages wait while a room-wide scene load runs.
    bool IsMessageQueueHeld() const { return _levelLoad != nullptr; }

    // ---- used by NetworkView ----
    bool SendRemoteCall(const NetworkView& view, std::string_view method, RpcTarget target,
                        std::vector<Value> args);
    void ForgetView(const NetworkView& view);

  private:
    friend class NetworkView;

    struct CallbackTarget {
        int id;
        Ref<Component> owner;
        RealtimeCallbacks* target;
    };

    void Send(ClientOperation operation);
    void Enqueue(ServerEvent event);
    void DeliverIncoming();
    void Handle(ServerEvent& event);
    void HandleConnected();
    void HandleDisconnected(DisconnectCause cause);
    void HandleRoomJoined(RoomJoinedEvent& event);
    void HandleLeftRoom();
    void HandlePlayerEntered(PlayerEnteredEvent& event);
    void HandlePlayerLeft(const PlayerLeftEvent& event);
    // Gives the master control of every view whose controller is `leaver`.
    void TransferControlFrom(const Player& leaver);
    // The controller a view of `owner` gets when it is built: the owner while active, else the master.
    int ControllerFor(int owner) const;
    void HandlePlayerProperties(const PlayerPropertiesChangedEvent& event);
    void HandleRoomProperties(const RoomPropertiesChangedEvent& event);
    void HandleLevelChanged(const LevelChangedEvent& event);
    void HandleRoomMessage(const RoomEnvelope& envelope);
    void ReceiveRemoteCall(int sender, const RemoteCallMessage& message);
    void ReceiveInstantiate(int sender, const InstantiateMessage& message);
    void ReceiveDestroy(int sender, const DestroyMessage& message);
    void ReceiveTransforms(int sender, const TransformSyncMessage& message);

    // Builds a template with its views numbered from `firstViewId` and owned by `owner` before it wakes.
    // `beforeWake` runs once the ids are set (the creator sends the instantiation there).
    GameObject* BuildNetworkObject(const std::string& templatePath, Vector3 position, Quaternion rotation,
                                   int owner, int firstViewId, int expectedViews,
                                   const std::function<void(int viewCount)>& beforeWake);
    void DestroyInstantiation(int instantiationId);
    void SendTransformUpdates();
    void BeginLevelLoad(const std::string& sceneName);
    void ClearRoom();

    const PlayerSnapshot* FindPlayer(int actorNumber) const;
    PlayerSnapshot* FindPlayer(int actorNumber);
    Player ToPlayer(const PlayerSnapshot& snapshot) const;
    bool IsMasterActor(int actorNumber) const;
    void Notify(const std::function<void(RealtimeCallbacks&)>& callback);

    std::unique_ptr<Transport> _transport;
    // Guards only the inbox: a networked transport fills it from its own thread.
    std::mutex _inboxMutex;
    std::deque<ServerEvent> _inbox;

    std::string _nickName;
    std::string _gameVersion;
    bool _automaticallySyncScene = false;
    double _serializationInterval = 0.1;

    ClientState _state = ClientState::Disconnected;
    bool _inLobby = false;
    PlayerProperties _localProperties;  // the local player's own, between rooms
    std::optional<RoomSnapshot> _room;
    int _localActor = -1;
    // Counts the rooms joined: a view made in an earlier room belongs to no one here, whatever its owner's
    // actor number means in this room.
    int _roomGeneration = 0;
    int _nextViewSequence = 1;
    // The place this client left inactive: room name and actor number.
    std::string _inactiveRoom;
    int _inactiveActor = 0;

    std::vector<CallbackTarget> _callbackTargets;
    int _nextCallbackId = 1;

    std::unordered_map<int, Ref<NetworkView>> _views;
    // Root object of every instantiation still alive, by its first view id.
    std::unordered_map<int, Ref<GameObject>> _instantiations;
    // What each owned, synchronised view sent last.
    std::unordered_map<int, std::pair<Vector3, Quaternion>> _lastSentPose;
    double _lastTransformSend = -1.0;
    bool _sendAllTransforms = false;

    std::shared_ptr<AsyncOperation> _levelLoad;

    std::optional<std::set<std::string, std::less<>>> _allowedTemplates;
    std::optional<std::set<std::string, std::less<>>> _allowedScenes;

    // Hooks hold a weak copy: once the client is gone (or replaced) they do nothing.
    std::shared_ptr<int> _aliveToken = std::make_shared<int>(0);
    std::uint64_t _runtimeSerial = 0;
    int _inputHook = 0;
    int _lateUpdateHook = 0;
};

}  // namespace engine::realtime
