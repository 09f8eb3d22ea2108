#pragma once

#include <string>

#include "game/foundation/Enums.h"

namespace Script::Utils {

// The rules that depend on the match mode, and the names and pictures of the battle-menu choices.
class MatchModeExtensions {
  public:
    MatchModeExtensions() = delete;

    // The three feature tests answer true, with an error line, for a value that is no mode (such as a
    // stored 0, "random").
    static bool IsWithTeammate(Enums::MatchMode mode);
    static bool IsWithReSpawn(Enums::MatchMode mode);
    static bool IsWithMatchLengthTimer(Enums::MatchMode mode);

    // Nobody is a friend in a death match of the current battle; otherwise the same team is friendly.
    static bool IsFriendly(Enums::Team teamA, Enums::Team teamB);
    // Whether `team` is the local player's; with no current battle, only None is.
    static bool IsFriendlyToPlayer(Enums::Team team);

    // Into DeathMatch..CaptureFlagTeam: above becomes CaptureFlagTeam, 0 and below DeathMatch.
    static Enums::MatchMode ClampAllowedMatchMode(Enums::MatchMode mode);

    // "-" for a value that is no battle-menu choice.
    static std::string GetMatchModeLocalizedName(Enums::SelectedBattleMode mode);
    static std::string GetMatchModeButtonLocalizedName(Enums::SelectedBattleMode mode);
    // "Random_Pre" for Random and for a value that is no battle-menu choice.
    static std::string GetMatchModeSprite(Enums::SelectedBattleMode mode);
};

}  // namespace Script::Utils
