#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/realtime/Messages.h"

namespace engine::realtime {

// The room service's own logic, apart from any transport: connections, matchmaking, rooms with their
// players, master client and event buffer, and the forwarding of room messages. The in-process stand-in
// runs it for the local client and the scripted peers; a networked server can run the same.
//
// Invariants:
// - A room message carries the actor number of the connection it came on (`RoomEnvelope::sender` is
//   overwritten), so receivers can trust it for ownership.
// - Messages reach each receiver in the order the relay got them: per sender, in the order sent.
// - A room's master is one of its active players; when the master leaves, the active player with the
//   lowest actor number takes over. A room with no active player is gone.
// - Only the stamped sender's own player properties change, except the team code ("_pt") the master
//   writes for others.
// - An inactive player (left to come back) keeps its actor number, properties and objects, receives
//   nothing, and takes its place again only with its own nick name.
// - The buffer holds every instantiation (and buffered call) not yet destroyed; a joining player gets
//   it, in order, right after its join answer.
// - Instantiated view ids lie in the sender's block (see ViewIdsPerActor); only the owner, or the master
//   once the owner has left, may destroy an instantiation.
class Relay {
  public:
    using ConnectionId = int;
    using Outbox = std::function<void(ServerEvent)>;

    // Opens a connection whose events go to `outbox` (synchronously, in order).
    ConnectionId Open(Outbox outbox);
    void Receive(ConnectionId connection, ClientOperation operation);
    // The connection is gone without a word: it leaves its room as if it had left. Nothing more is sent.
    void Close(ConnectionId connection);
    bool IsOpen(ConnectionId connection) const;

    // The rooms as they are now, oldest first.
    std::vector<RoomSnapshot> Rooms() const;
    std::optional<RoomSnapshot> FindRoom(std::string_view name) const;
    // How many messages a room keeps for later joiners.
    int BufferedCount(std::string_view roomName) const;

  private:
    struct Connection {
        Outbox outbox;
        bool connected = false;
        bool inLobby = false;
        // Application and game version: only equal keys meet.
        std::string versionKey;
        std::string nickName;
        std::string roomName;  // empty outside a room
        int actorNumber = -1;
    };
    struct Buffered {
        RoomEnvelope envelope;
        RpcTarget target = RpcTarget::Others;
    };
    struct RoomPlayer {
        ConnectionId connection = 0;
        PlayerSnapshot snapshot;
    };
    struct Room {
        RoomSnapshot info;  // its player list is rebuilt from `players` when sent
        std::string versionKey;
        std::map<int, RoomPlayer> players;  // by actor number
        int nextActorNumber = 1;
        std::vector<Buffered> buffer;
        std::uint64_t serial = 0;
    };

    void Connect(ConnectionId id, Connection& connection, const ConnectOperation& operation);
    void Disconnect(ConnectionId id, Connection& connection);
    void JoinRandom(ConnectionId id, Connection& connection, const JoinRandomRoomOperation& operation);
    void Create(ConnectionId id, Connection& connection, const CreateRoomOperation& operation);
    void JoinByName(ConnectionId id, Connection& connection, const JoinRoomOperation& operation);
    void Enter(ConnectionId id, Connection& connection, Room& room, std::string nickName,
               PlayerProperties properties, bool created);
    void Rejoin(ConnectionId id, Connection& connection, Room& room, const JoinRoomOperation& operation);
    // An inactive leaver keeps its place and its objects (whatever the room's clean-up setting).
    void Leave(Connection& connection, bool becomeInactive = false);
    void SetPlayerProperties(Connection& connection, const SetPlayerPropertiesOperation& operation);
    void SetNickName(Connection& connection, const SetNickNameOperation& operation);
    void SetRoomProperties(Connection& connection, const SetRoomPropertiesOperation& operation);
    void Forward(Connection& connection, SendRoomMessageOperation operation);
    void LoadLevel(Connection& connection, const LoadLevelOperation& operation);

    bool ForwardInstantiate(Room& room, const RoomEnvelope& envelope);
    bool ForwardDestroy(Room& room, const RoomEnvelope& envelope);
    Room* RoomOf(const Connection& connection);
    RoomSnapshot Snapshot(const Room& room) const;
    // Sends to every player of the room but `except` (0: nobody left out).
    void Broadcast(const Room& room, const ServerEvent& event, int exceptActor = 0);
    void SendTo(const Room& room, int actorNumber, const ServerEvent& event);
    static void Send(const Connection& connection, ServerEvent event);

    std::map<ConnectionId, Connection> _connections;
    ConnectionId _nextConnection = 1;
    std::map<std::string, Room, std::less<>> _rooms;
    std::uint64_t _nextRoomSerial = 1;
};

}  // namespace engine::realtime
