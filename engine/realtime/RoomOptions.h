#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/realtime/Properties.h"

namespace engine::realtime {

// How a new room is made.
struct RoomOptions {
    // 0: no limit.
    int maxPlayers = 0;
    // An invisible room is not found by random matchmaking (joining by name still works while it is open).
    bool isVisible = true;
    // A closed room takes nobody new.
    bool isOpen = true;
    RoomProperties customRoomProperties;
    // The keys of `customRoomProperties` that the lobby lists; random matchmaking compares only these.
    // Unset: every custom property is listed.
    std::optional<std::vector<std::uint8_t>> customRoomPropertiesForLobby;
    // When a player leaves, its networked objects and buffered calls leave the room with it (every other
    // client destroys its copies). Off: they stay, owned by a player who is no longer active.
    bool cleanupCacheOnLeave = true;
};

}  // namespace engine::realtime
