/*
 * Answers questions about a match mode from bit masks and questions about teams from the current
 * battle, and turns battle-menu choices into texts and sprite names. Both friendliness tests ask
 * IsDeathMatchBattle first and read GameState::CurrentBattleInfo anew on each call, so their
 * answers follow the battle of the moment. Looked-up texts go through
 * LocalizationManager::Localize, which may load the table on the way and throws if that fails.
 */
#include "game/foundation/MatchModeExtensions.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "game/battle/flow/GameState.h"
#include "game/foundation/LocalizationManager.h"

namespace Script::Utils {
namespace {

using Enums::MatchMode;
using Enums::SelectedBattleMode;
using Enums::Team;
using Managers::GameState;

// Bit (mode - 1) is set for the modes that have the feature.
constexpr std::uint32_t TeammateModes = 0b01110;  // TeamMatch, CaptureFlagTeam, CapturePointsTeam
constexpr std::uint32_t RespawnModes = 0b01100;   // CaptureFlagTeam, CapturePointsTeam
// Equal to RespawnModes but kept apart, so one rule can change without the other.
constexpr std::uint32_t MatchLengthTimerModes = 0b01100;

// Moves the mode's bit down to bit 0 and tests it. For mode 2 in TeammateModes, 0b01110 >> 1 gives
// 0b0111, whose lowest bit is 1, so the answer is true; mode 1 shifts by 0 and reads 0.
bool HasFeature(std::uint32_t modes, MatchMode mode) {
    const auto value = static_cast<std::int32_t>(mode);
    // This must precede the shift: a negative count, or one of 32 or more, is undefined for a
    // 32-bit mask.
    if (value < static_cast<std::int32_t>(MatchMode::DeathMatch) ||
        value > static_cast<std::int32_t>(MatchMode::Tutorial)) {
        engine::Log::Error("[MatchModeExtensions] Unknown match mode {0}", value);
        return true;
    }
    return (modes >> (value - 1) & 1u) != 0;
}

bool IsDeathMatchBattle() {
    const auto& battle = GameState::CurrentBattleInfo;
    return battle != nullptr && battle->MatchMode() == MatchMode::DeathMatch;
}

}  // namespace

bool MatchModeExtensions::IsWithTeammate(MatchMode mode) {
    return HasFeature(TeammateModes, mode);
}

bool MatchModeExtensions::IsWithReSpawn(MatchMode mode) {
    return HasFeature(RespawnModes, mode);
}

bool MatchModeExtensions::IsWithMatchLengthTimer(MatchMode mode) {
    return HasFeature(MatchLengthTimerModes, mode);
}

// Outside a death match only equality counts, so two None teams are friendly to each other.
bool MatchModeExtensions::IsFriendly(Team teamA, Team teamB) {
    if (IsDeathMatchBattle()) {
        return false;
    }
    return teamA == teamB;
}

bool MatchModeExtensions::IsFriendlyToPlayer(Team team) {
    if (IsDeathMatchBattle()) {
        return false;
    }
    // The battle can still be null here, because IsDeathMatchBattle also answers false without
    // one.
    const auto& battle = GameState::CurrentBattleInfo;
    return team == (battle != nullptr ? battle->PlayerTeam() : Team::None);
}

// Compares the underlying integers, so values outside the enumeration are accepted too. Tutorial
// lies above the upper bound and becomes CaptureFlagTeam.
MatchMode MatchModeExtensions::ClampAllowedMatchMode(MatchMode mode) {
    const auto value =
        std::clamp(static_cast<std::int32_t>(mode), static_cast<std::int32_t>(MatchMode::DeathMatch),
                   static_cast<std::int32_t>(MatchMode::CaptureFlagTeam));
    return static_cast<MatchMode>(value);
}

// A text missing in both the device's language and English comes back as its key, so the caller
// may receive "rnd_desc" itself.
std::string MatchModeExtensions::GetMatchModeLocalizedName(SelectedBattleMode mode) {
    switch (mode) {
        case SelectedBattleMode::Random:
            return LocalizationManager::Localize("rnd_desc");
        case SelectedBattleMode::One:
            return LocalizationManager::Localize("1_1_desc");
        case SelectedBattleMode::Three:
            return LocalizationManager::Localize("3_3_desc");
        case SelectedBattleMode::Eight:
            return LocalizationManager::Localize("8_8_desc");
        case SelectedBattleMode::DeathMatch:
            return LocalizationManager::Localize("deathmath_desc");
        case SelectedBattleMode::CaptureFlag:
            return LocalizationManager::Localize("capture_flag_desc");
    }
    return "-";
}

// The size labels are fixed strings that bypass the table, so they read the same in each language
// and cannot fail on loading.
std::string MatchModeExtensions::GetMatchModeButtonLocalizedName(SelectedBattleMode mode) {
    switch (mode) {
        case SelectedBattleMode::Random:
            return LocalizationManager::Localize("random_battle");
        case SelectedBattleMode::One:
            return "1x1";
        case SelectedBattleMode::Three:
            return "3x3";
        case SelectedBattleMode::Eight:
            return "8x8";
        case SelectedBattleMode::DeathMatch:
            return LocalizationManager::Localize("deathmatch");
        case SelectedBattleMode::CaptureFlag:
            return LocalizationManager::Localize("capture_flag");
    }
    return "-";
}

std::string MatchModeExtensions::GetMatchModeSprite(SelectedBattleMode mode) {
    switch (mode) {
        case SelectedBattleMode::One:
            return "1x1_Pre";
        case SelectedBattleMode::Three:
            return "3x3_Pre";
        case SelectedBattleMode::Eight:
            return "8x8_Pre";
        case SelectedBattleMode::DeathMatch:
            return "Deathmatch_Pre";
        case SelectedBattleMode::CaptureFlag:
            return "CaptureFlag_Pre";
        // Leaves the switch to share the final return with values that match no case.
        case SelectedBattleMode::Random:
            break;
    }
    return "Random_Pre";
}

}  // namespace Script::Utils
