#pragma once

#include "engine/core/Component.h"
#include "engine/realtime/RealtimeCallbacks.h"

namespace Script::Managers {

// Answers room events of the scene it is in: leaving the room sends the program back to the entry scene.
class RoomManager : public engine::Component, public engine::realtime::RealtimeCallbacks {
  public:
    // Leaves the current room; for a button or an animation event of the scene.
    void Leave();

    void Awake() override;

    // Loads the entry scene (build index 0) without touching the loader's target.
    void OnLeftRoom() override;
    void OnPlayerEnteredRoom(const engine::realtime::Player& newPlayer) override;
};

}  // namespace Script::Managers
