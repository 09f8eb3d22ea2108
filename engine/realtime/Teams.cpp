/*
 * Keeps no state of its own: a player's team is read from its custom property on each query.
 * TeamCode decides what counts as a team and the checks build on it, while changes pass through
 * SetCode to the RealtimeClient once the checks have let them by.
 */
#include "engine/realtime/Teams.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/realtime/RealtimeClient.h"

namespace engine::realtime {

namespace {

bool IsTeamCode(std::uint8_t code) {
    return code >= Teams::FirstTeamCode && code <= Teams::LastTeamCode;
}

// Writes whatever it is given, so the callers must check the code first. The client's answer is
// passed back unchanged.
bool SetCode(const Player& player, Value code) {
    PlayerProperties changes;
    changes.emplace(std::string(Teams::TeamPropertyKey), std::move(code));
    return RealtimeClient::Instance().SetPlayerCustomProperties(player.ActorNumber(), changes);
}

}  // namespace

std::optional<std::uint8_t> Teams::TeamCode(const Player& player) {
    const std::optional<std::uint8_t> code = player.Property(TeamPropertyKey).As<std::uint8_t>();
    // Two steps refuse a number that is no team: 300 does not fit the byte, so As gives nothing,
    // while 3 fits and fails the range check. Null and other types are refused by As as well.
    if (!code || !IsTeamCode(*code)) {
        return std::nullopt;
    }
    return code;
}

bool Teams::JoinTeam(const Player& player, std::uint8_t code) {
    if (!IsTeamCode(code)) {
        Log::Error("[Teams] JoinTeam(): no team has the code {0}", code);
        return false;
    }
    // A property holding, say, 3 counts as no team, so joining overwrites it.
    if (const auto current = TeamCode(player)) {
        Log::Warning("[Teams] JoinTeam(): player {0} is already in team {1}", player.ActorNumber(), *current);
        return false;
    }
    return SetCode(player, static_cast<int>(code));
}

bool Teams::SwitchTeam(const Player& player, std::uint8_t code) {
    if (!IsTeamCode(code)) {
        Log::Error("[Teams] SwitchTeam(): no team has the code {0}", code);
        return false;
    }
    const auto current = TeamCode(player);
    if (!current) {
        Log::Warning("[Teams] SwitchTeam(): player {0} is in no team", player.ActorNumber());
        return false;
    }
    if (*current == code) {
        Log::Warning("[Teams] SwitchTeam(): player {0} is already in team {1}", player.ActorNumber(), code);
        return false;
    }
    return SetCode(player, static_cast<int>(code));
}

bool Teams::LeaveTeam(const Player& player) {
    if (!TeamCode(player)) {
        return false;
    }
    // Null is read back by TeamCode as no team.
    return SetCode(player, Value{});
}

int Teams::MembersCount(std::uint8_t code) {
    return static_cast<int>(Members(code).size());
}

std::vector<Player> Teams::Members(std::uint8_t code) {
    std::vector<Player> members = RealtimeClient::Instance().PlayerList();
    // An empty optional differs from every code, so players without a team are removed too, and a
    // code outside the range gives an empty list.
    std::erase_if(members, [code](const Player& p) { return TeamCode(p) != code; });
    return members;
}

}  // namespace engine::realtime
