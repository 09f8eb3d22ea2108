#include "game/battle/flow/TeamManager.h"

#include <stdexcept>

namespace Script::Managers {

// UNBUILT-SKELETON: the lobby work replaces this file.
Enums::Team TeamManager::GetTeamForPlayer(Enums::MatchMode) {
    throw std::logic_error("UNBUILT-SKELETON TeamManager::GetTeamForPlayer");
}

void TeamManager::AddPlayerToTeam(Enums::Team, const engine::realtime::Player&) {
    throw std::logic_error("UNBUILT-SKELETON TeamManager::AddPlayerToTeam");
}

std::uint8_t TeamManager::GetTeamByteCode(Enums::Team) {
    throw std::logic_error("UNBUILT-SKELETON TeamManager::GetTeamByteCode");
}

Enums::Team TeamManager::GetTeamFromByteCode(std::uint8_t) {
    throw std::logic_error("UNBUILT-SKELETON TeamManager::GetTeamFromByteCode");
}

}  // namespace Script::Managers
