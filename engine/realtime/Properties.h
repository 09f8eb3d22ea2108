#pragma once

#include <algorithm>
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

// The one player property another player may write: the team code, and only the master writes it.
inline constexpr char TeamPropertyKey[] = "_pt";

// Whether `sender` may write `changes` into `target`'s properties: anyone writes its own; the master
// writes another player's team code and nothing else. The relay refuses every other write and a
// client trusts only the relay's stamp of the sender.
inline bool MayWritePlayerProperties(int sender, int target, bool senderIsMaster,
                                     const PlayerProperties& changes) {
    if (sender == target) {
        return true;
    }
    if (!senderIsMaster || changes.empty()) {
        return false;
    }
    return std::all_of(changes.begin(), changes.end(),
                       [](const auto& entry) { return entry.first == TeamPropertyKey; });
}

}  // namespace engine::realtime
