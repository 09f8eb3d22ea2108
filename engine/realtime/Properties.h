#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/realtime/Value.h"

namespace engine::realtime {

// Custom properties of a room, keyed by one byte (the game's matchmaking keys 0, 1, 2).
using RoomProperties = std::map<std::uint8_t, Value>;
// Custom properties of a player, keyed by name (the teams utility's "_pt").
using PlayerProperties = std::map<std::string, Value, std::less<>>;

// Applies `changes` to `target`: a null value removes its key, any other value sets it.
template <typename Map>
void MergeProperties(Map& target, const Map& changes) {
    for (const auto& [key, value] : changes) {
        if (value.IsNull()) {
            target.erase(key);
        } else {
            target.insert_or_assign(key, value);
        }
    }
}

}  // namespace engine::realtime
