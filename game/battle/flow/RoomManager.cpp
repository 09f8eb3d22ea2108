/*
 * Leaves a room in two steps: Leave only sends the request, and the scene changes when OnLeftRoom
 * is called back. Awake must have registered the object for these callbacks to arrive.
 */
#include "game/battle/flow/RoomManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/realtime/RealtimeClient.h"

namespace Script::Managers {

void RoomManager::Awake() {
    engine::realtime::RealtimeClient::Instance().AddCallbackTarget(*this, *this);
}

void RoomManager::Leave() {
    engine::realtime::RealtimeClient::Instance().LeaveRoom();
}

void RoomManager::OnLeftRoom() {
    engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single);
}

void RoomManager::OnPlayerEnteredRoom(const engine::realtime::Player& /*newPlayer*/) {
    engine::Log::Info("Player enter");
}

}  // namespace Script::Managers
