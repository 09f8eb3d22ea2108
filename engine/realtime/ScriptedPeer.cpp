/*
 * Plays one client against an in-process `Relay` and mirrors what that client would know. Requests
 * go out as operations, nearly all through `SendRaw`, and the relay answers through the outbox
 * callback before the request returns. Each arriving event passes through `OnEvent`, which updates
 * the mirrored room state in `Apply` and then appends the event to a log. The state getters read
 * the mirror, while the received-message queries filter the log on demand. `Connect` has to come
 * first, because operations on a closed connection are dropped with a warning.
 */
#include "engine/realtime/ScriptedPeer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::realtime {

// The relay is held by reference and the destructor still calls it, so it must outlive the peer.
// No connection is opened until `Connect`.
ScriptedPeer::ScriptedPeer(Relay& relay, std::string nickName, std::string gameVersion)
    : _relay(relay), _nickName(std::move(nickName)), _gameVersion(std::move(gameVersion)) {}

// The outbox captures `this`, so an open connection left behind would let the relay call into a
// destroyed peer.
ScriptedPeer::~ScriptedPeer() {
    if (_relay.IsOpen(_connection)) {
        _relay.Close(_connection);
    }
}

void ScriptedPeer::Connect() {
    if (_relay.IsOpen(_connection)) {
        return;
    }
    // The outbox lives no longer than the connection, which this peer closes when it goes.
    _connection = _relay.Open([this](ServerEvent event) { OnEvent(std::move(event)); });
    // The id has to be stored before this first operation, since the answering events run
    // `OnEvent` inside this call.
    _relay.Receive(_connection, ConnectOperation{"", "", _gameVersion, _nickName});
}

// Local state is not touched here: `Apply` clears it when the relay's `DisconnectedEvent` arrives.
void ScriptedPeer::Disconnect() {
    if (_relay.IsOpen(_connection)) {
        _relay.Receive(_connection, DisconnectOperation{});
    }
}

// Closing sends no event back, so the connected flag and room are cleared by hand. The event log,
// last error code and level name survive.
void ScriptedPeer::Drop() {
    if (_relay.IsOpen(_connection)) {
        _relay.Close(_connection);
    }
    _connected = false;
    _room.reset();
}

// `_properties` is copied into the request, so every later create or join sends the same set until
// `SetProperties` replaces it. `SetPlayerProperties` does not change that set.
bool ScriptedPeer::CreateRoom(std::string roomName, RoomOptions options) {
    SendRaw(CreateRoomOperation{std::move(roomName), std::move(options), _nickName, _properties});
    return InRoom();
}

bool ScriptedPeer::JoinRoom(std::string roomName) {
    SendRaw(JoinRoomOperation{std::move(roomName), _nickName, _properties});
    return InRoom();
}

bool ScriptedPeer::JoinRandomRoom(RoomProperties expected, int expectedMaxPlayers) {
    SendRaw(JoinRandomRoomOperation{std::move(expected), expectedMaxPlayers, _nickName, _properties});
    return InRoom();
}

void ScriptedPeer::LeaveRoom(bool becomeInactive) {
    SendRaw(LeaveRoomOperation{becomeInactive});
}

bool ScriptedPeer::RejoinRoom(std::string roomName, int actorNumber) {
    JoinRoomOperation join{std::move(roomName), _nickName, _properties};
    join.rejoinActorNumber = actorNumber;
    SendRaw(std::move(join));
    return InRoom();
}

void ScriptedPeer::SetPlayerProperties(int actorNumber, PlayerProperties changes) {
    SendRaw(SetPlayerPropertiesOperation{actorNumber, std::move(changes)});
}

// An unset optional means "leave as it is", so changing visibility does not disturb whether the
// room is open, and the other way round in `SetRoomOpen`.
void ScriptedPeer::SetRoomVisible(bool visible) {
    SendRaw(SetRoomPropertiesOperation{visible, std::nullopt, {}});
}

void ScriptedPeer::SetRoomOpen(bool open) {
    SendRaw(SetRoomPropertiesOperation{std::nullopt, open, {}});
}

void ScriptedPeer::SetRoomProperties(RoomProperties changes) {
    SendRaw(SetRoomPropertiesOperation{std::nullopt, std::nullopt, std::move(changes)});
}

int ScriptedPeer::Instantiate(std::string templatePath, Vector3 position, Quaternion rotation,
                              int viewCount) {
    if (!InRoom()) {
        Log::Warning("[ScriptedPeer] {0} is not in a room; instantiation of {1} dropped", _nickName,
                     templatePath);
        return 0;
    }
    // Ids are handed out consecutively from the actor's own block. For actor 2, a first object
    // with 3 views takes 2 * ViewIdsPerActor + 1 to + 3, and the next object starts at + 4. The
    // sequence is not reset on leaving a room, so the view counts of all instantiations together
    // must stay below ViewIdsPerActor.
    const int firstViewId = ActorNumber() * ViewIdsPerActor + _nextViewSequence;
    _nextViewSequence += viewCount;
    // The sender is left at 0 because the relay stamps the real actor number.
    SendRaw(SendRoomMessageOperation{
        RpcTarget::Others, RoomEnvelope{0, InstantiateMessage{std::move(templatePath), position, rotation,
                                                              firstViewId, viewCount}}});
    return firstViewId;
}

void ScriptedPeer::Destroy(int viewId) {
    SendRaw(SendRoomMessageOperation{RpcTarget::Others, RoomEnvelope{0, DestroyMessage{viewId}}});
}

void ScriptedPeer::Rpc(int viewId, std::string method, RpcTarget target, std::vector<Value> args) {
    SendRaw(SendRoomMessageOperation{
        target, RoomEnvelope{0, RemoteCallMessage{viewId, std::move(method), std::move(args)}}});
}

void ScriptedPeer::SendTransform(int viewId, Vector3 position, Quaternion rotation) {
    SendRaw(SendRoomMessageOperation{
        RpcTarget::Others,
        RoomEnvelope{0, TransformSyncMessage{{TransformState{viewId, position, rotation}}}}});
}

// `_levelName` changes only when a `LevelChangedEvent` arrives, not on sending.
void ScriptedPeer::LoadLevel(std::string sceneName) {
    SendRaw(LoadLevelOperation{std::move(sceneName)});
}

// Only the connection is checked here, not room membership, so a test can also send operations the
// relay should refuse. A dropped operation leaves the last error code unchanged.
void ScriptedPeer::SendRaw(ClientOperation operation) {
    if (!_relay.IsOpen(_connection)) {
        Log::Warning("[ScriptedPeer] {0} is not connected; operation dropped", _nickName);
        return;
    }
    _relay.Receive(_connection, std::move(operation));
}

// ---- what arrived ------------------------------------------------------------------------------------

void ScriptedPeer::OnEvent(ServerEvent event) {
    // The state is updated before the event is moved into the log, as the move may empty it.
    Apply(event);
    _events.push_back(std::move(event));
}

void ScriptedPeer::Apply(const ServerEvent& event) {
    if (std::holds_alternative<ConnectedEvent>(event)) {
        _connected = true;
    } else if (std::holds_alternative<DisconnectedEvent>(event)) {
        _connected = false;
        _room.reset();
    } else if (const auto* failed = std::get_if<JoinRandomFailedEvent>(&event)) {
        _lastErrorCode = failed->code;
    } else if (const auto* failedCreate = std::get_if<CreateRoomFailedEvent>(&event)) {
        _lastErrorCode = failedCreate->code;
    } else if (const auto* failedJoin = std::get_if<JoinRoomFailedEvent>(&event)) {
        // A failure records its code but leaves the mirrored room alone. The code stays until the
        // next successful join sets it to 0.
        _lastErrorCode = failedJoin->code;
    } else if (const auto* joined = std::get_if<RoomJoinedEvent>(&event)) {
        _room = joined->room;
        _actorNumber = joined->localActorNumber;
        _levelName = joined->room.levelName;
        _lastErrorCode = 0;
    } else if (std::holds_alternative<LeftRoomEvent>(event)) {
        // `_actorNumber` keeps its old value, which `ActorNumber` hides by answering -1 while
        // there is no room.
        _room.reset();
    } else if (!_room) {
        // The branches below rely on a present room. Events stopped here change no state but are
        // still logged.
        return;
    } else if (const auto* entered = std::get_if<PlayerEnteredEvent>(&event)) {
        // A player coming back from inactivity already has an entry; removing it first avoids a
        // duplicate and takes over the fresh snapshot.
        std::erase_if(_room->players, [entered](const PlayerSnapshot& p) {
            return p.actorNumber == entered->player.actorNumber;
        });
        _room->players.push_back(entered->player);
    } else if (const auto* left = std::get_if<PlayerLeftEvent>(&event)) {
        // With actors 1, 2 and 3, an inactive leave of 1 keeps three entries and flags 1, while a
        // full leave keeps only 2 and 3. Players flagged earlier stay flagged.
        for (PlayerSnapshot& player : _room->players) {
            player.isInactive =
                player.isInactive || (left->becameInactive && player.actorNumber == left->actorNumber);
        }
        if (!left->becameInactive) {
            std::erase_if(_room->players,
                          [left](const PlayerSnapshot& p) { return p.actorNumber == left->actorNumber; });
        }
        // The new master is taken from the event, never worked out locally.
        _room->masterActorNumber = left->masterActorNumber;
    } else if (const auto* changed = std::get_if<PlayerPropertiesChangedEvent>(&event)) {
        for (PlayerSnapshot& player : _room->players) {
            if (player.actorNumber == changed->actorNumber) {
                MergeProperties(player.properties, changed->changes);
                if (changed->nickName) {
                    player.nickName = *changed->nickName;
                }
            }
        }
    } else if (const auto* roomChanged = std::get_if<RoomPropertiesChangedEvent>(&event)) {
        _room->isVisible = roomChanged->isVisible.value_or(_room->isVisible);
        _room->isOpen = roomChanged->isOpen.value_or(_room->isOpen);
        MergeProperties(_room->customProperties, roomChanged->changes);
    } else if (const auto* level = std::get_if<LevelChangedEvent>(&event)) {
        _levelName = level->levelName;
    }
}

std::vector<PlayerSnapshot> ScriptedPeer::Players() const {
    return _room ? _room->players : std::vector<PlayerSnapshot>{};
}

std::optional<PlayerSnapshot> ScriptedPeer::FindPlayer(int actorNumber) const {
    for (const PlayerSnapshot& player : Players()) {
        if (player.actorNumber == actorNumber) {
            return player;
        }
    }
    return std::nullopt;
}

namespace {

// Unwraps two variants, the event and then the message in its envelope, and visits matches in
// arrival order. `Message` must be named by the caller, as it cannot be deduced. Events removed by
// `ClearReceived` are no longer seen.
template <typename Message, typename Visit>
void ForEachMessage(const std::vector<ServerEvent>& events, Visit&& visit) {
    for (const ServerEvent& event : events) {
        if (const auto* received = std::get_if<RoomMessageEvent>(&event)) {
            if (const auto* message = std::get_if<Message>(&received->envelope.message)) {
                visit(received->envelope.sender, *message);
            }
        }
    }
}

}  // namespace

std::vector<ScriptedPeer::ReceivedCall> ScriptedPeer::Calls() const {
    std::vector<ReceivedCall> result;
    ForEachMessage<RemoteCallMessage>(_events, [&](int sender, const RemoteCallMessage& call) {
        result.push_back({sender, call});
    });
    return result;
}

std::vector<ScriptedPeer::ReceivedCall> ScriptedPeer::CallsNamed(std::string_view method) const {
    std::vector<ReceivedCall> result = Calls();
    std::erase_if(result, [method](const ReceivedCall& c) { return c.call.method != method; });
    return result;
}

std::vector<ScriptedPeer::ReceivedInstantiation> ScriptedPeer::Instantiations() const {
    std::vector<ReceivedInstantiation> result;
    ForEachMessage<InstantiateMessage>(_events, [&](int sender, const InstantiateMessage& message) {
        result.push_back({sender, message});
    });
    return result;
}

std::vector<ScriptedPeer::ReceivedDestroy> ScriptedPeer::Destroys() const {
    std::vector<ReceivedDestroy> result;
    ForEachMessage<DestroyMessage>(_events, [&](int sender, const DestroyMessage& message) {
        result.push_back({sender, message.viewId});
    });
    return result;
}

// Gives one entry per message, not per view: a message carrying three states yields one entry with
// three states.
std::vector<ScriptedPeer::ReceivedTransforms> ScriptedPeer::Transforms() const {
    std::vector<ReceivedTransforms> result;
    ForEachMessage<TransformSyncMessage>(_events, [&](int sender, const TransformSyncMessage& message) {
        result.push_back({sender, message.states});
    });
    return result;
}

}  // namespace engine::realtime
