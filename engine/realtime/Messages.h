#pragma once

// The records a realtime client and the room service exchange. They are plain values with no pointers
// into either side, so a networked transport can serialise them as they stand; the in-process stand-in
// passes them directly.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/realtime/Properties.h"
#include "engine/realtime/RoomOptions.h"
#include "engine/realtime/Value.h"

namespace engine::realtime {

// Who receives a room message. The sender counts among `All`: its own copy is delivered back to it by
// the service, in the same order as every other client sees it. Buffered calls are also kept by the
// room and replayed to players who join later, until their view is destroyed.
enum class RpcTarget { All, Others, MasterClient, AllBuffered, OthersBuffered };

// Return codes of failed room operations.
namespace ErrorCode {
inline constexpr short OperationNotAllowedInCurrentState = -3;
inline constexpr short GameDoesNotExist = 32758;
inline constexpr short NoRandomMatchFound = 32760;
inline constexpr short GameClosed = 32764;
inline constexpr short GameFull = 32765;
inline constexpr short GameIdAlreadyExists = 32766;
}  // namespace ErrorCode

enum class DisconnectCause {
    None,
    // Disconnect() was called.
    DisconnectByClientLogic,
    // The service could not be reached when connecting.
    ServerUnreachable,
    // An established connection broke.
    ConnectionLost,
    DisconnectByServer,
};

// View ids are handed out in blocks, one block per actor number, so a client allocates ids for its own
// objects without asking the service and two clients never collide. Id 0 means "not networked".
inline constexpr int ViewIdsPerActor = 100000;

struct PlayerSnapshot {
    int actorNumber = -1;
    std::string nickName;
    PlayerProperties properties;
    // Left the room to come back: it keeps its place, its actor number and its objects.
    bool isInactive = false;
};

struct RoomSnapshot {
    std::string name;
    int maxPlayers = 0;
    bool isVisible = true;
    bool isOpen = true;
    RoomProperties customProperties;
    std::vector<std::uint8_t> lobbyKeys;
    bool cleanupCacheOnLeave = true;
    int masterActorNumber = 0;
    // The scene the master loaded for the whole room; empty until it did.
    std::string levelName;
    // By actor number.
    std::vector<PlayerSnapshot> players;
};

// ---- room messages: what one client sends to the others through the room ----------------------------

struct RemoteCallMessage {
    int viewId = 0;
    std::string method;
    std::vector<Value> args;
};

// The object is built from the template on every receiver; its network views, in the template's
// depth-first order, get the ids firstViewId .. firstViewId + viewCount - 1 and the sender as owner.
struct InstantiateMessage {
    std::string templatePath;
    engine::Vector3 position;
    engine::Quaternion rotation;
    int firstViewId = 0;
    int viewCount = 0;
};

// Destroys the whole object made by the instantiation that one of its views belongs to.
struct DestroyMessage {
    int viewId = 0;
};

struct TransformState {
    int viewId = 0;
    engine::Vector3 position;
    engine::Quaternion rotation;
};

struct TransformSyncMessage {
    std::vector<TransformState> states;
};

using RoomMessage = std::variant<RemoteCallMessage, InstantiateMessage, DestroyMessage, TransformSyncMessage>;

// A room message with its sender's actor number. The service writes `sender` from the connection the
// message came on and overwrites whatever a client put there: no client can speak for another.
struct RoomEnvelope {
    int sender = 0;
    RoomMessage message;
};

// ---- operations: client to service -------------------------------------------------------------------

struct ConnectOperation {
    std::string appId;
    // Clients that differ in either version never meet in a room.
    std::string appVersion;
    std::string gameVersion;
    std::string nickName;
};
struct DisconnectOperation {};
struct JoinLobbyOperation {};
struct LeaveLobbyOperation {};
struct JoinRandomRoomOperation {
    RoomProperties expectedProperties;
    // 0: any maximum.
    int expectedMaxPlayers = 0;
    std::string nickName;
    PlayerProperties playerProperties;
};
struct CreateRoomOperation {
    // Empty: the service names the room.
    std::string roomName;
    RoomOptions options;
    std::string nickName;
    PlayerProperties playerProperties;
};
struct JoinRoomOperation {
    std::string roomName;
    std::string nickName;
    PlayerProperties playerProperties;
    // Not 0: take up again this inactive player's place (same nick name).
    int rejoinActorNumber = 0;
};
struct LeaveRoomOperation {
    // Stay in the room's player list as inactive, objects kept, free to rejoin.
    bool becomeInactive = false;
};
struct SetPlayerPropertiesOperation {
    int actorNumber = 0;
    PlayerProperties changes;
};
struct SetNickNameOperation {
    std::string nickName;
};
struct SetRoomPropertiesOperation {
    std::optional<bool> isVisible;
    std::optional<bool> isOpen;
    RoomProperties changes;
};
struct SendRoomMessageOperation {
    RpcTarget target = RpcTarget::Others;
    RoomEnvelope envelope;
};
// Only the master client's request is carried out.
struct LoadLevelOperation {
    std::string levelName;
};

using ClientOperation =
    std::variant<ConnectOperation, DisconnectOperation, JoinLobbyOperation, LeaveLobbyOperation,
                 JoinRandomRoomOperation, CreateRoomOperation, JoinRoomOperation, LeaveRoomOperation,
                 SetPlayerPropertiesOperation, SetNickNameOperation, SetRoomPropertiesOperation,
                 SendRoomMessageOperation, LoadLevelOperation>;

// ---- events: service to client -----------------------------------------------------------------------

// Connected and ready for matchmaking.
struct ConnectedEvent {};
struct DisconnectedEvent {
    DisconnectCause cause = DisconnectCause::None;
};
struct JoinedLobbyEvent {};
struct LeftLobbyEvent {};
struct JoinRandomFailedEvent {
    short code = 0;
    std::string message;
};
struct CreateRoomFailedEvent {
    short code = 0;
    std::string message;
};
struct JoinRoomFailedEvent {
    short code = 0;
    std::string message;
};
struct RoomJoinedEvent {
    RoomSnapshot room;
    int localActorNumber = 0;
    // This client made the room.
    bool created = false;
};
struct LeftRoomEvent {};
struct PlayerEnteredEvent {
    PlayerSnapshot player;
};
struct PlayerLeftEvent {
    int actorNumber = 0;
    // The master client after the departure (a new one when the master left).
    int masterActorNumber = 0;
    // The player stays in the room's list, inactive.
    bool becameInactive = false;
};
struct PlayerPropertiesChangedEvent {
    // Stamped by the service: who wrote the change.
    int senderActorNumber = 0;
    int actorNumber = 0;
    PlayerProperties changes;
    std::optional<std::string> nickName;
};
struct RoomPropertiesChangedEvent {
    std::optional<bool> isVisible;
    std::optional<bool> isOpen;
    RoomProperties changes;
};
struct RoomMessageEvent {
    RoomEnvelope envelope;
};
// The master loaded this scene for the whole room.
struct LevelChangedEvent {
    std::string levelName;
};

using ServerEvent =
    std::variant<ConnectedEvent, DisconnectedEvent, JoinedLobbyEvent, LeftLobbyEvent, JoinRandomFailedEvent,
                 CreateRoomFailedEvent, JoinRoomFailedEvent, RoomJoinedEvent, LeftRoomEvent,
                 PlayerEnteredEvent, PlayerLeftEvent, PlayerPropertiesChangedEvent,
                 RoomPropertiesChangedEvent, RoomMessageEvent, LevelChangedEvent>;

}  // namespace engine::realtime
