#pragma once

#include <string>
#include <string_view>

#include "engine/realtime/Properties.h"

namespace engine::realtime {

// One player of a room as the client knew it when asked: a value, not a live view. Ask the client again
// after its next delivery to see changes.
class Player {
  public:
    Player() = default;
    Player(int actorNumber, std::string nickName, PlayerProperties properties, bool isLocal,
           bool isInactive = false)
        : _actorNumber(actorNumber),
          _nickName(std::move(nickName)),
          _properties(std::move(properties)),
          _isLocal(isLocal),
          _isInactive(isInactive) {}

    // Unique in its room, never reused there; -1 for the local player outside a room.
    int ActorNumber() const { return _actorNumber; }
    const std::string& NickName() const { return _nickName; }
    const PlayerProperties& CustomProperties() const { return _properties; }
    // Null when the player has no such property.
    Value Property(std::string_view key) const {
        const auto it = _properties.find(key);
        return it == _properties.end() ? Value{} : it->second;
    }
    bool IsLocal() const { return _isLocal; }
    // Left the room to come back (still listed, keeping its objects).
    bool IsInactive() const { return _isInactive; }

  private:
    int _actorNumber = -1;
    std::string _nickName;
    PlayerProperties _properties;
    bool _isLocal = false;
    bool _isInactive = false;
};

}  // namespace engine::realtime
