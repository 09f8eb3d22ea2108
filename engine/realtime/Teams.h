#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/realtime/Player.h"

namespace engine::realtime {

// The service's teams utility: a player's team is the byte code in its custom property "_pt"
// (1 and 2 are the two teams). Changes go through RealtimeClient::SetPlayerCustomProperties, so inside
// a room they show once the service confirms them (the next delivery), on every client alike.
class Teams {
  public:
    static constexpr std::string_view TeamPropertyKey = "_pt";
    static constexpr std::uint8_t FirstTeamCode = 1;
    static constexpr std::uint8_t LastTeamCode = 2;

    // Empty when the player has no team (or its property holds no team code).
    static std::optional<std::uint8_t> TeamCode(const Player& player);
    // Refused (false, logged) when the player already has a team or the code is no team's.
    static bool JoinTeam(const Player& player, std::uint8_t code);
    // Refused when the player has no team, is already in that one, or the code is no team's.
    static bool SwitchTeam(const Player& player, std::uint8_t code);
    // Refused when the player has no team.
    static bool LeaveTeam(const Player& player);
    // Players of the current room with that team code.
    static int MembersCount(std::uint8_t code);
    static std::vector<Player> Members(std::uint8_t code);
};

}  // namespace engine::realtime
