#pragma once

#include <cstdint>

#include "game/foundation/Enums.h"

namespace engine::realtime {
class Player;
}

namespace Script::Managers {

// Translation between the game's teams and the room service's team codes (A = 1, B = 2), and the team
// choice for a new player.
class TeamManager {
  public:
    static Enums::Team GetTeamForPlayer(Enums::MatchMode mode);
    static void AddPlayerToTeam(Enums::Team team, const engine::realtime::Player& player);
    static std::uint8_t GetTeamByteCode(Enums::Team team);
    static Enums::Team GetTeamFromByteCode(std::uint8_t code);
};

}  // namespace Script::Managers
