/*
 * Picks a side for a new player and keeps the room service's membership in line with the game's
 * team values. The choice only reads live member counts and joins nobody; AddPlayerToTeam makes
 * the change, going through the two byte-code translations. No state is kept here, so two choices
 * made before either join is counted see the same numbers.
 */
#include "game/battle/flow/TeamManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/realtime/Player.h"
#include "engine/realtime/Teams.h"

namespace Script::Managers {

using engine::realtime::Teams;
using Enums::MatchMode;
using Enums::Team;

namespace {

constexpr std::uint8_t TeamACode = 1;
constexpr std::uint8_t TeamBCode = 2;
// A draw of 0..100 at most this gives B: 51 of the 101 values.
constexpr int TeamBDrawLimit = 50;

}  // namespace

Team TeamManager::GetTeamForPlayer(MatchMode mode) {
    switch (mode) {
        case MatchMode::DeathMatch:
        case MatchMode::Tutorial:
            return Team::None;
        case MatchMode::TeamMatch:
        case MatchMode::CaptureFlagTeam:
        case MatchMode::CapturePointsTeam: {
            const int membersA = Teams::MembersCount(TeamACode);
            const int membersB = Teams::MembersCount(TeamBCode);
            // The smaller side gets the player: with 3 in A and 2 in B the answer is B. Only equal
            // counts reach the draw.
            if (membersB < membersA) {
                return Team::B;
            }
            if (membersA < membersB) {
                return Team::A;
            }
            return engine::Random::Range(0, 101) <= TeamBDrawLimit ? Team::B : Team::A;
        }
    }
    engine::Log::Error("[TeamManager] Unknown match mode {0}", Enums::ToString(mode));
    return Team::A;
}

void TeamManager::AddPlayerToTeam(Team team, const engine::realtime::Player& player) {
    // None has to stop here, because GetTeamByteCode answers it with A's code and the player would
    // land in team A.
    if (team != Team::A && team != Team::B) {
        engine::Log::Error("[TeamManager] Unknown team {0}", Enums::ToString(team));
        return;
    }
    const std::uint8_t code = GetTeamByteCode(team);
    const std::optional<std::uint8_t> current = Teams::TeamCode(player);
    if (!current) {
        Teams::JoinTeam(player, code);
        return;
    }
    // The comparison is made on game teams, so a code other than 1 or 2 reads as None and leads to
    // a switch. A player already on the wanted team causes no call.
    if (GetTeamFromByteCode(*current) != team) {
        Teams::SwitchTeam(player, code);
    }
}

std::uint8_t TeamManager::GetTeamByteCode(Team team) {
    switch (team) {
        case Team::A:
            return TeamACode;
        case Team::B:
            return TeamBCode;
        case Team::None:
            break;
    }
    engine::Log::Error("[TeamManager] Unknown team {0}", Enums::ToString(team));
    return TeamACode;
}

Team TeamManager::GetTeamFromByteCode(std::uint8_t code) {
    switch (code) {
        case TeamACode:
            return Team::A;
        case TeamBCode:
            return Team::B;
        default:
            return Team::None;
    }
}

}  // namespace Script::Managers
