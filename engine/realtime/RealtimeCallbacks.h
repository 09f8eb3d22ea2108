#pragma once

#include <string>

#include "engine/realtime/Messages.h"
#include "engine/realtime/Player.h"

namespace engine::realtime {
class NetworkView;
}

namespace engine::realtime {

// What the room service tells the game. Register a component with RealtimeClient::AddCallbackTarget;
// it hears callbacks while it is active and enabled, never after it is destroyed.
//
// Every callback arrives on the main thread in the Input phase of a frame later than the operation that
// caused it. The orders the game relies on:
// - Connect: OnConnected, then OnConnectedToMaster.
// - Creating a room: OnCreatedRoom, then OnJoinedRoom; the room, the local actor number and the master
//   flag are already set in both.
// - A failed random join: OnJoinRandomFailed, after which the client is ready to create a room.
// - Leaving: OnLeftRoom, then OnConnectedToMaster. Disconnecting from inside a room (or losing the
//   connection there): OnLeftRoom, then OnDisconnected.
// - The master leaves: OnPlayerLeftRoom, then OnMasterClientSwitched; the new master is already in place
//   during both.
// - A player leaves (or goes inactive) while its objects stay in the room: after OnPlayerLeftRoom (and
//   OnMasterClientSwitched), OnOwnershipTransferred once per view it controlled, in view id order.
class RealtimeCallbacks {
  public:
    virtual ~RealtimeCallbacks() = default;

    virtual void OnConnected() {}
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}

    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(short /*returnCode*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(short /*returnCode*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(short /*returnCode*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}

    virtual void OnPlayerEnteredRoom(const Player& /*newPlayer*/) {}
    virtual void OnPlayerLeftRoom(const Player& /*otherPlayer*/) {}
    virtual void OnMasterClientSwitched(const Player& /*newMasterClient*/) {}
    virtual void OnPlayerPropertiesUpdate(const Player& /*target*/, const PlayerProperties& /*changed*/) {}
    virtual void OnRoomPropertiesUpdate(const RoomProperties& /*changed*/) {}
    // Control of `view` passed from `previousController` (who left, or went inactive) to the master
    // client; the new controller is already in place (NetworkView::ControllerActorNumber).
    virtual void OnOwnershipTransferred(NetworkView& /*view*/, const Player& /*previousController*/) {}
};

}  // namespace engine::realtime
