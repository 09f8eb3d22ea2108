/*
 * Picks the battle for each click anew, from the stored choice or by a draw, and launches it. An
 * unknown stored choice is turned into the random case, so both run through the same switch. The
 * result is kept in the two fields before the launch, where the getters read it.
 */
#include "game/hangar/BattleButtonV2.h"

#include "engine/core/Log.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/MatchModeExtensions.h"

namespace Script::Ui::Hangar::MainScreen {

using Enums::MatchMode;
using Enums::PlayersCount;
using Utils::ProjectPrefsV2;

namespace {

// A choice the battle-mode screen can have stored; anything else came from a damaged store.
bool IsStoredChoice(MatchMode mode, PlayersCount count) {
    // The modes are tested as a range and the counts one by one. The two are judged separately, so
    // an unusual pairing of a known mode with a known count still passes.
    const int modeValue = static_cast<int>(mode);
    const bool knownMode = modeValue >= static_cast<int>(MatchMode::DeathMatch) &&
                           modeValue <= static_cast<int>(MatchMode::Tutorial);
    const bool knownCount = count == PlayersCount::OneXOne || count == PlayersCount::ThreeXThree ||
                            count == PlayersCount::EightXEight || count == PlayersCount::DeathMatch;
    return knownMode && knownCount;
}

}  // namespace

void BattleButtonV2::OnClick() {
    MatchMode mode = ProjectPrefsV2::Player::SelectedMatchMode();
    PlayersCount count = ProjectPrefsV2::Player::SelectedPlayersCount();
    // Mode 0 skips the check because its stored count is not used: the switch below sets a new
    // one.
    if (static_cast<int>(mode) != 0 && !IsStoredChoice(mode, count)) {
        engine::Log::Warning(
            "[BattleButtonV2] The stored battle choice {0}/{1} is unknown; a random battle starts",
            static_cast<int>(mode), static_cast<int>(count));
        mode = static_cast<MatchMode>(0);
    }
    // 0 stands for a random battle.
    if (static_cast<int>(mode) == 0) {
        mode = DrawMatchMode();
        switch (mode) {
            case MatchMode::CaptureFlagTeam:
            case MatchMode::CapturePointsTeam:
                count = PlayersCount::EightXEight;
                break;
            case MatchMode::DeathMatch:
                count = PlayersCount::DeathMatch;
                break;
            case MatchMode::TeamMatch:
            case MatchMode::Tutorial:
                count = DrawPlayersCount();
                break;
        }
    }
    // The count follows from the mode as drawn, so it is settled before the clamp can change that
    // mode. Stored modes pass the clamp as well.
    _playersCount = count;
    // Only the first three modes are played: a drawn point capture or tutorial becomes flag capture.
    _matchMode = Utils::MatchModeExtensions::ClampAllowedMatchMode(mode);
    Launch(_matchMode, _playersCount);
}

}  // namespace Script::Ui::Hangar::MainScreen
