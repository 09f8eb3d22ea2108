/*
 * Runs the room service in memory: Receive takes one operation of a connection, changes the room
 * state and answers through the outboxes before it returns. A connection must be opened and then
 * send a ConnectOperation before anything else is accepted. It names its room and actor number,
 * while the room's player entry holds the connection id, so Enter, Rejoin and Leave have to change
 * both sides together. Each room also keeps a buffer of instantiations and buffered calls, which
 * is replayed to those who join later. Requests that break a rule are dropped with a warning or
 * answered with a failure event, and leave the room as it was.
 */
#include "engine/realtime/Relay.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine::realtime {

namespace {

// Merges the lambdas given to std::visit into one overload set, so the operation's type picks the
// handler. An operation type that no handler accepts does not compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Each actor owns one block of view ids, without the multiples of ViewIdsPerActor. If that were
// 1000, actor 2 would own 2001 to 2999, and 2000 and 3000 would belong to nobody.
bool InSenderBlock(int sender, int viewId) {
    return viewId >= sender * ViewIdsPerActor + 1 && viewId < (sender + 1) * ViewIdsPerActor;
}

// An object's views are numbered without gaps: first id 2001 with three views holds 2001, 2002 and
// 2003, but not 2004.
bool InstantiationHolds(const InstantiateMessage& message, int viewId) {
    return viewId >= message.firstViewId && viewId < message.firstViewId + message.viewCount;
}

bool IsBufferedTarget(RpcTarget target) {
    return target == RpcTarget::AllBuffered || target == RpcTarget::OthersBuffered;
}

}  // namespace

// The new connection can receive events at once, but until its ConnectOperation arrives Receive
// drops whatever else it sends.
Relay::ConnectionId Relay::Open(Outbox outbox) {
    const ConnectionId id = _nextConnection++;
    _connections[id].outbox = std::move(outbox);
    return id;
}

bool Relay::IsOpen(ConnectionId connection) const {
    return _connections.contains(connection);
}

void Relay::Close(ConnectionId connection) {
    const auto it = _connections.find(connection);
    if (it == _connections.end()) {
        return;
    }
    // Nothing more may reach the closed side, not even its own leave.
    it->second.outbox = nullptr;
    Leave(it->second);
    _connections.erase(it);
}

void Relay::Receive(ConnectionId id, ClientOperation operation) {
    const auto it = _connections.find(id);
    if (it == _connections.end()) {
        Log::Warning("[Relay] Operation on unknown connection {0} dropped", id);
        return;
    }
    Connection& connection = it->second;
    if (!connection.connected && !std::holds_alternative<ConnectOperation>(operation)) {
        Log::Warning("[Relay] Connection {0} sent an operation before connecting; dropped", id);
        return;
    }
    std::visit(Overloaded{
                   [&](const ConnectOperation& op) { Connect(id, connection, op); },
                   [&](const DisconnectOperation&) { Disconnect(id, connection); },
                   [&](const JoinLobbyOperation&) {
                       connection.inLobby = true;
                       Send(connection, JoinedLobbyEvent{});
                   },
                   [&](const LeaveLobbyOperation&) {
                       if (connection.inLobby) {
                           connection.inLobby = false;
                           Send(connection, LeftLobbyEvent{});
                       }
                   },
                   [&](const JoinRandomRoomOperation& op) { JoinRandom(id, connection, op); },
                   [&](const CreateRoomOperation& op) { Create(id, connection, op); },
                   [&](const JoinRoomOperation& op) { JoinByName(id, connection, op); },
                   [&](const LeaveRoomOperation& op) {
                       // Checked before leaving, because Leave clears the room name. Outside a
                       // room the operation gets no answer.
                       if (RoomOf(connection) == nullptr) {
                           return;
                       }
                       Leave(connection, op.becomeInactive);
                       Send(connection, LeftRoomEvent{});
                   },
                   [&](const SetPlayerPropertiesOperation& op) { SetPlayerProperties(connection, op); },
                   [&](const SetNickNameOperation& op) { SetNickName(connection, op); },
                   [&](const SetRoomPropertiesOperation& op) { SetRoomProperties(connection, op); },
                   [&](SendRoomMessageOperation& op) { Forward(connection, std::move(op)); },
                   [&](const LoadLevelOperation& op) { LoadLevel(connection, op); },
               },
               operation);
}

// ---- connection --------------------------------------------------------------------------------------

void Relay::Connect(ConnectionId id, Connection& connection, const ConnectOperation& operation) {
    if (connection.connected) {
        Log::Warning("[Relay] Connection {0} is already connected", id);
        return;
    }
    connection.connected = true;
    // Matchmaking compares this key as a whole. The line break keeps the parts apart: without it,
    // versions "1" and "23" would give the same key as "12" and "3".
    connection.versionKey = operation.appVersion + '\n' + operation.gameVersion;
    connection.nickName = operation.nickName;
    Send(connection, ConnectedEvent{});
}

void Relay::Disconnect(ConnectionId id, Connection& connection) {
    Leave(connection);
    // Sent between the two other steps: after Leave, so the room has already been told, and before
    // the erase, which destroys the outbox.
    Send(connection, DisconnectedEvent{DisconnectCause::DisconnectByClientLogic});
    // `connection` refers into this map and is gone after this line, so nothing may use it
    // afterwards.
    _connections.erase(id);
}

// ---- matchmaking -------------------------------------------------------------------------------------

void Relay::JoinRandom(ConnectionId id, Connection& connection, const JoinRandomRoomOperation& operation) {
    if (RoomOf(connection) != nullptr) {
        Send(connection,
             JoinRandomFailedEvent{ErrorCode::OperationNotAllowedInCurrentState, "Already in a room"});
        return;
    }
    // Fill the oldest room first, so players gather instead of spreading over half-empty rooms.
    Room* best = nullptr;
    for (auto& [name, room] : _rooms) {
        const RoomSnapshot& info = room.info;
        if (room.versionKey != connection.versionKey || !info.isOpen || !info.isVisible) {
            continue;
        }
        // Inactive players still count, as their places are kept for them: with a maximum of 4,
        // three active players and one inactive one fill the room. A maximum of 0 means no limit.
        if (info.maxPlayers > 0 && static_cast<int>(room.players.size()) >= info.maxPlayers) {
            continue;
        }
        // The maximum must be equal, not just large enough: a request for 4 passes over rooms for
        // 8 and rooms without a limit.
        if (operation.expectedMaxPlayers > 0 && info.maxPlayers != operation.expectedMaxPlayers) {
            continue;
        }
        // A property counts only if the room lists its key for the lobby, so an equal value under
        // an unlisted key is no match. With no expected properties every room passes this test.
        const bool matches = std::all_of(
            operation.expectedProperties.begin(), operation.expectedProperties.end(), [&](const auto& entry) {
                const auto& [key, expected] = entry;
                const bool listed =
                    std::find(info.lobbyKeys.begin(), info.lobbyKeys.end(), key) != info.lobbyKeys.end();
                const auto found = info.customProperties.find(key);
                return listed && found != info.customProperties.end() && found->second == expected;
            });
        // The walk follows the map's order, not the rooms' age, so the lowest serial has to be
        // picked by comparison.
        if (matches && (best == nullptr || room.serial < best->serial)) {
            best = &room;
        }
    }
    if (best == nullptr) {
        Send(connection, JoinRandomFailedEvent{ErrorCode::NoRandomMatchFound, "No match found"});
        return;
    }
    Enter(id, connection, *best, operation.nickName, operation.playerProperties, false);
}

void Relay::Create(ConnectionId id, Connection& connection, const CreateRoomOperation& operation) {
    if (RoomOf(connection) != nullptr) {
        Send(connection,
             CreateRoomFailedEvent{ErrorCode::OperationNotAllowedInCurrentState, "Already in a room"});
        return;
    }
    const std::string name = operation.roomName.empty() ? NewGuid() : operation.roomName;
    if (_rooms.contains(name)) {
        Send(connection, CreateRoomFailedEvent{ErrorCode::GameIdAlreadyExists,
                                               "A game with the specified id already exist."});
        return;
    }
    // The entry is made only after the checks that can fail, so a refused creation leaves no empty
    // room behind.
    Room& room = _rooms[name];
    room.serial = _nextRoomSerial++;
    room.versionKey = connection.versionKey;
    const RoomOptions& options = operation.options;
    room.info.name = name;
    room.info.maxPlayers = std::max(0, options.maxPlayers);
    room.info.isVisible = options.isVisible;
    room.info.isOpen = options.isOpen;
    room.info.customProperties = options.customRoomProperties;
    // A null value stands for a missing key. These go before the lobby keys are derived below, or
    // the list would name keys the room does not hold.
    std::erase_if(room.info.customProperties, [](const auto& entry) { return entry.second.IsNull(); });
    // A given list is taken as it is, even when empty, and then no search by property finds the
    // room. Without a list, all keys the room starts with are listed; keys added later are not.
    if (options.customRoomPropertiesForLobby) {
        room.info.lobbyKeys = *options.customRoomPropertiesForLobby;
    } else {
        for (const auto& [key, value] : room.info.customProperties) {
            room.info.lobbyKeys.push_back(key);
        }
    }
    room.info.cleanupCacheOnLeave = options.cleanupCacheOnLeave;
    Enter(id, connection, room, operation.nickName, operation.playerProperties, true);
}

void Relay::JoinByName(ConnectionId id, Connection& connection, const JoinRoomOperation& operation) {
    if (RoomOf(connection) != nullptr) {
        Send(connection,
             JoinRoomFailedEvent{ErrorCode::OperationNotAllowedInCurrentState, "Already in a room"});
        return;
    }
    const auto it = _rooms.find(operation.roomName);
    // A room of another version is reported as missing, so the caller cannot tell it from a name
    // nobody uses.
    if (it == _rooms.end() || it->second.versionKey != connection.versionKey) {
        Send(connection, JoinRoomFailedEvent{ErrorCode::GameDoesNotExist, "Game does not exist"});
        return;
    }
    Room& room = it->second;
    // Comes before the open and full checks: a returning player's place is already counted, so it
    // may come back to a closed or full room.
    if (operation.rejoinActorNumber != 0) {
        Rejoin(id, connection, room, operation);
        return;
    }
    if (!room.info.isOpen) {
        Send(connection, JoinRoomFailedEvent{ErrorCode::GameClosed, "Game closed"});
        return;
    }
    if (room.info.maxPlayers > 0 && static_cast<int>(room.players.size()) >= room.info.maxPlayers) {
        Send(connection, JoinRoomFailedEvent{ErrorCode::GameFull, "Game full"});
        return;
    }
    Enter(id, connection, room, operation.nickName, operation.playerProperties, false);
}

void Relay::Rejoin(ConnectionId id, Connection& connection, Room& room, const JoinRoomOperation& operation) {
    const auto it = room.players.find(operation.rejoinActorNumber);
    // The nick name must match: an inactive place is not taken up by whoever names its number first.
    if (it == room.players.end() || !it->second.snapshot.isInactive ||
        it->second.snapshot.nickName != operation.nickName) {
        Send(connection, JoinRoomFailedEvent{ErrorCode::GameDoesNotExist, "No inactive player to rejoin"});
        return;
    }
    // The old actor number is kept, so the view ids of its block and the buffered messages it sent
    // still belong to it. The properties stored in the room stay too.
    const int actor = it->first;
    RoomPlayer& player = it->second;
    player.connection = id;
    player.snapshot.isInactive = false;
    connection.nickName = operation.nickName;
    connection.roomName = room.info.name;
    connection.actorNumber = actor;
    connection.inLobby = false;

    // The snapshot is taken after the player was marked active, so it shows itself as present. It
    // goes out before the replay, because the buffered messages refer to the room it describes.
    Send(connection, RoomJoinedEvent{Snapshot(room), actor, false});
    for (const Buffered& buffered : room.buffer) {
        Send(connection, RoomMessageEvent{buffered.envelope});
    }
    Broadcast(room, PlayerEnteredEvent{player.snapshot}, actor);
}

void Relay::Enter(ConnectionId id, Connection& connection, Room& room, std::string nickName,
                  PlayerProperties properties, bool created) {
    // Numbers only go up and a leaver's is not given out again. A newcomer therefore gets a fresh
    // block of view ids, which cannot clash with objects a departed player left in the room.
    const int actor = room.nextActorNumber++;
    std::erase_if(properties, [](const auto& entry) { return entry.second.IsNull(); });
    connection.nickName = std::move(nickName);
    connection.roomName = room.info.name;
    connection.actorNumber = actor;
    connection.inLobby = false;
    RoomPlayer& player = room.players[actor];
    player.connection = id;
    player.snapshot = PlayerSnapshot{actor, connection.nickName, std::move(properties)};
    // True only for the creator: Leave removes a room as soon as it has no active player, so
    // nobody enters an existing room with an empty player list.
    if (room.players.size() == 1) {
        room.info.masterActorNumber = actor;
    }

    // Same order as in Rejoin: first the room, then its buffer from oldest to newest, so an object
    // is built before the buffered calls made on it later.
    Send(connection, RoomJoinedEvent{Snapshot(room), actor, created});
    for (const Buffered& buffered : room.buffer) {
        Send(connection, RoomMessageEvent{buffered.envelope});
    }
    // The newcomer is left out, since it finds itself in the snapshot it has just received.
    Broadcast(room, PlayerEnteredEvent{player.snapshot}, actor);
}

// Takes the player out of its room and tells those who stay; the leaver hears nothing from here,
// so callers send their own answer. Outside a room it only resets the connection's fields.
void Relay::Leave(Connection& connection, bool becomeInactive) {
    Room* room = RoomOf(connection);
    // Read before the fields are cleared below, as the rest of the method needs the old number.
    const int actor = connection.actorNumber;
    connection.roomName.clear();
    connection.actorNumber = -1;
    if (room == nullptr) {
        return;
    }
    if (becomeInactive) {
        RoomPlayer& player = room->players[actor];
        player.connection = 0;
        player.snapshot.isInactive = true;
    } else {
        room->players.erase(actor);
    }
    // Searched after the leaver was removed or marked inactive, so it cannot be found itself. The
    // iterator stays valid to the end, because the player map is not changed again unless the room
    // goes.
    const auto firstActive = std::find_if(room->players.begin(), room->players.end(), [](const auto& entry) {
        return !entry.second.snapshot.isInactive;
    });
    if (firstActive == room->players.end()) {
        // Nobody is left to play or to come back to: inactive players alone do not keep a room.
        const std::string name = room->info.name;
        // The name was copied because the erase destroys the room and the string inside it.
        _rooms.erase(name);
        return;
    }

    // A player who leaves as inactive keeps its objects and buffered calls for its return.
    if (room->info.cleanupCacheOnLeave && !becomeInactive) {
        // The leaver's objects go with it: every other client destroys its copies, later joiners never
        // see them.
        for (const Buffered& buffered : room->buffer) {
            const auto* made = std::get_if<InstantiateMessage>(&buffered.envelope.message);
            if (made != nullptr && buffered.envelope.sender == actor) {
                // One message per object, named by its first view id: a leaver that made 2001 to
                // 2003 and 2004 causes destroys for 2001 and 2004. It must run before the erase
                // below, which removes the entries it reads.
                Broadcast(*room, RoomMessageEvent{RoomEnvelope{actor, DestroyMessage{made->firstViewId}}});
            }
        }
        std::erase_if(room->buffer, [actor](const Buffered& b) { return b.envelope.sender == actor; });
    }
    // Settled before the broadcast, so the event already carries the new master. If master 1
    // leaves and 2 is the first active player, everyone hears that 1 left and 2 leads.
    if (room->info.masterActorNumber == actor) {
        room->info.masterActorNumber = firstActive->first;
    }
    Broadcast(*room, PlayerLeftEvent{actor, room->info.masterActorNumber, becomeInactive});
}

// ---- properties --------------------------------------------------------------------------------------

void Relay::SetPlayerProperties(Connection& connection, const SetPlayerPropertiesOperation& operation) {
    Room* room = RoomOf(connection);
    if (room == nullptr) {
        return;
    }
    const auto it = room->players.find(operation.actorNumber);
    if (it == room->players.end()) {
        Log::Warning("[Relay] Properties for actor {0}, who is not in room {1}; dropped",
                     operation.actorNumber, room->info.name);
        return;
    }
    const int sender = connection.actorNumber;
    // The changes are judged as a whole: if they are refused, none of them is merged.
    if (!MayWritePlayerProperties(sender, operation.actorNumber, sender == room->info.masterActorNumber,
                                  operation.changes)) {
        Log::Warning("[Relay] Actor {0} may not write those properties of actor {1}; refused", sender,
                     operation.actorNumber);
        return;
    }
    MergeProperties(it->second.snapshot.properties, operation.changes);
    // Goes to the sender as well, whose client shows the change only on this confirmation. The
    // empty last field says that the nick name did not change.
    Broadcast(*room,
              PlayerPropertiesChangedEvent{sender, operation.actorNumber, operation.changes, std::nullopt});
}

void Relay::SetNickName(Connection& connection, const SetNickNameOperation& operation) {
    connection.nickName = operation.nickName;
    Room* room = RoomOf(connection);
    if (room == nullptr) {
        return;
    }
    // Rejoin compares against this name, so a player that renames itself and then leaves as
    // inactive must come back under the new name.
    room->players[connection.actorNumber].snapshot.nickName = operation.nickName;
    Broadcast(*room, PlayerPropertiesChangedEvent{
                         connection.actorNumber, connection.actorNumber, {}, operation.nickName});
}

void Relay::SetRoomProperties(Connection& connection, const SetRoomPropertiesOperation& operation) {
    Room* room = RoomOf(connection);
    if (room == nullptr) {
        return;
    }
    // An unset flag means no change. The event below passes the unset state on, so clients can
    // tell it from false.
    if (operation.isVisible) {
        room->info.isVisible = *operation.isVisible;
    }
    if (operation.isOpen) {
        room->info.isOpen = *operation.isOpen;
    }
    MergeProperties(room->info.customProperties, operation.changes);
    Broadcast(*room, RoomPropertiesChangedEvent{operation.isVisible, operation.isOpen, operation.changes});
}

// ---- room messages -----------------------------------------------------------------------------------

void Relay::Forward(Connection& connection, SendRoomMessageOperation operation) {
    Room* room = RoomOf(connection);
    if (room == nullptr) {
        return;
    }
    RoomEnvelope envelope = std::move(operation.envelope);
    // The number comes from the connection, whatever the client wrote into the envelope. The
    // ownership checks for instantiations and destroys depend on it.
    envelope.sender = connection.actorNumber;

    if (std::holds_alternative<InstantiateMessage>(envelope.message)) {
        if (ForwardInstantiate(*room, envelope)) {
            // Stored by copy before the broadcast moves the envelope away. The sender gets no
            // echo, as it builds its own object.
            room->buffer.push_back({envelope, RpcTarget::Others});
            Broadcast(*room, RoomMessageEvent{std::move(envelope)}, connection.actorNumber);
        }
        return;
    }
    if (std::holds_alternative<DestroyMessage>(envelope.message)) {
        if (ForwardDestroy(*room, envelope)) {
            Broadcast(*room, RoomMessageEvent{std::move(envelope)}, connection.actorNumber);
        }
        return;
    }
    // Poses are only passed on and not buffered, so the buffer does not grow with each update.
    if (std::holds_alternative<TransformSyncMessage>(envelope.message)) {
        Broadcast(*room, RoomMessageEvent{std::move(envelope)}, connection.actorNumber);
        return;
    }

    // Only remote calls get this far, and only for them does the operation's target count. The
    // copy must be made here, since the switch moves the envelope.
    if (IsBufferedTarget(operation.target)) {
        room->buffer.push_back({envelope, operation.target});
    }
    switch (operation.target) {
        case RpcTarget::All:
        case RpcTarget::AllBuffered:
            Broadcast(*room, RoomMessageEvent{std::move(envelope)});
            break;
        case RpcTarget::Others:
        case RpcTarget::OthersBuffered:
            Broadcast(*room, RoomMessageEvent{std::move(envelope)}, connection.actorNumber);
            break;
        // The master may be the sender itself; its call then comes back to it like any other
        // message.
        case RpcTarget::MasterClient:
            SendTo(*room, room->info.masterActorNumber, RoomMessageEvent{std::move(envelope)});
            break;
    }
}

bool Relay::ForwardInstantiate(Room& room, const RoomEnvelope& envelope) {
    const auto& made = std::get<InstantiateMessage>(envelope.message);
    // First id 2001 with three views ends at 2003. Both ends must lie in the sender's block, so a
    // range that starts inside and runs past its end is dropped.
    const int lastId = made.firstViewId + made.viewCount - 1;
    if (made.viewCount < 1 || !InSenderBlock(envelope.sender, made.firstViewId) ||
        !InSenderBlock(envelope.sender, lastId)) {
        Log::Warning(
            "[Relay] Instantiation of {0} by actor {1} with view ids {2}..{3} outside its block; dropped",
            made.templatePath, envelope.sender, made.firstViewId, lastId);
        return false;
    }
    for (const Buffered& buffered : room.buffer) {
        const auto* earlier = std::get_if<InstantiateMessage>(&buffered.envelope.message);
        // Two ranges overlap when each starts no later than the other ends. With 2001 to 2003
        // taken, a new 2003 to 2004 is dropped and one from 2004 on passes. Only buffered objects
        // are compared, so the ids of a destroyed object can be used again.
        if (earlier != nullptr && earlier->firstViewId <= lastId &&
            made.firstViewId < earlier->firstViewId + earlier->viewCount) {
            Log::Warning("[Relay] Instantiation of {0} by actor {1} reuses view id {2}; dropped",
                         made.templatePath, envelope.sender, earlier->firstViewId);
            return false;
        }
    }
    return true;
}

bool Relay::ForwardDestroy(Room& room, const RoomEnvelope& envelope) {
    const int viewId = std::get<DestroyMessage>(envelope.message).viewId;
    // Any view id of the object finds it, not just the first. An object that is no longer
    // buffered, such as one from before a scene load, counts as unknown.
    const auto made = std::find_if(room.buffer.begin(), room.buffer.end(), [viewId](const Buffered& b) {
        const auto* m = std::get_if<InstantiateMessage>(&b.envelope.message);
        return m != nullptr && InstantiationHolds(*m, viewId);
    });
    if (made == room.buffer.end()) {
        Log::Warning("[Relay] Destroy of unknown view {0} by actor {1}; dropped", viewId, envelope.sender);
        return false;
    }
    const int owner = made->envelope.sender;
    const auto ownerEntry = room.players.find(owner);
    // An inactive owner counts as gone, so the master may clear away its objects while its place
    // is still kept.
    const bool ownerLeft = ownerEntry == room.players.end() || ownerEntry->second.snapshot.isInactive;
    if (envelope.sender != owner && !(ownerLeft && envelope.sender == room.info.masterActorNumber)) {
        Log::Warning("[Relay] Actor {0} may not destroy view {1} of actor {2}; dropped", envelope.sender,
                     viewId, owner);
        return false;
    }
    // Copied because the erase invalidates `made`, while the id range is still needed to find the
    // object's calls.
    const InstantiateMessage removed = std::get<InstantiateMessage>(made->envelope.message);
    room.buffer.erase(made);
    // Buffered calls through the object's views die with it.
    std::erase_if(room.buffer, [&removed](const Buffered& b) {
        const auto* call = std::get_if<RemoteCallMessage>(&b.envelope.message);
        return call != nullptr && InstantiationHolds(removed, call->viewId);
    });
    return true;
}

void Relay::LoadLevel(Connection& connection, const LoadLevelOperation& operation) {
    Room* room = RoomOf(connection);
    if (room == nullptr) {
        return;
    }
    if (room->info.masterActorNumber != connection.actorNumber) {
        Log::Warning("[Relay] Actor {0} is not the master of room {1}; its scene load {2} is dropped",
                     connection.actorNumber, room->info.name, operation.levelName);
        return;
    }
    // Kept in the room's info, so the snapshot tells those who join later which scene to load.
    room->info.levelName = operation.levelName;
    // The new scene replaces every object on every client, so nothing of the old one is replayed.
    room->buffer.clear();
    // The master is left out: it asked for the load and runs it on its own side.
    Broadcast(*room, LevelChangedEvent{operation.levelName}, connection.actorNumber);
}

// ---- helpers -----------------------------------------------------------------------------------------

Relay::Room* Relay::RoomOf(const Connection& connection) {
    if (connection.roomName.empty()) {
        return nullptr;
    }
    const auto it = _rooms.find(connection.roomName);
    return it == _rooms.end() ? nullptr : &it->second;
}

RoomSnapshot Relay::Snapshot(const Room& room) const {
    RoomSnapshot snapshot = room.info;
    // The list in `info` is not kept up to date; the player map is what counts, and the list is
    // rebuilt from it for each snapshot.
    snapshot.players.clear();
    for (const auto& [actor, player] : room.players) {
        snapshot.players.push_back(player.snapshot);
    }
    return snapshot;
}

void Relay::Broadcast(const Room& room, const ServerEvent& event, int exceptActor) {
    // Copy the addressees first: an outbox may not call back, but the player map must not be walked
    // while events are handed out.
    std::vector<ConnectionId> addressees;
    for (const auto& [actor, player] : room.players) {
        if (actor != exceptActor && !player.snapshot.isInactive) {
            addressees.push_back(player.connection);
        }
    }
    for (const ConnectionId id : addressees) {
        // Looked up again by id, so a connection that is no longer there is skipped.
        if (const auto it = _connections.find(id); it != _connections.end()) {
            Send(it->second, event);
        }
    }
}

// An event for an actor who is not in the room is dropped silently.
void Relay::SendTo(const Room& room, int actorNumber, const ServerEvent& event) {
    const auto player = room.players.find(actorNumber);
    if (player == room.players.end()) {
        return;
    }
    if (const auto it = _connections.find(player->second.connection); it != _connections.end()) {
        Send(it->second, event);
    }
}

// The event is taken by value, so each receiver gets its own copy to move from. The outbox is
// empty while Close runs, and the event is then discarded.
void Relay::Send(const Connection& connection, ServerEvent event) {
    if (connection.outbox) {
        connection.outbox(std::move(event));
    }
}

std::vector<RoomSnapshot> Relay::Rooms() const {
    std::vector<const Room*> ordered;
    for (const auto& [name, room] : _rooms) {
        ordered.push_back(&room);
    }
    // Sorts by creation, oldest first, which is also the order of preference in JoinRandom.
    std::sort(ordered.begin(), ordered.end(),
              [](const Room* a, const Room* b) { return a->serial < b->serial; });
    std::vector<RoomSnapshot> result;
    for (const Room* room : ordered) {
        result.push_back(Snapshot(*room));
    }
    return result;
}

std::optional<RoomSnapshot> Relay::FindRoom(std::string_view name) const {
    const auto it = _rooms.find(name);
    if (it == _rooms.end()) {
        return std::nullopt;
    }
    return Snapshot(it->second);
}

// Counts instantiations and buffered calls together. An unknown room gives 0, the same as an empty
// buffer.
int Relay::BufferedCount(std::string_view roomName) const {
    const auto it = _rooms.find(roomName);
    return it == _rooms.end() ? 0 : static_cast<int>(it->second.buffer.size());
}

}  // namespace engine::realtime
