/*
 * Settles one battle at the start and launches it on each click; the clamp follows the draw so
 * that drawn and scene-set modes both pass it.
 */
#include "game/hangar/BattleButton.h"

#include "game/foundation/MatchModeExtensions.h"

namespace Script::Ui::Hangar::MainScreen {

void BattleButton::Start() {
    if (isRandomBattle) {
        matchMode = DrawMatchMode();
        playersCount = DrawPlayersCount();
    }
    matchMode = Utils::MatchModeExtensions::ClampAllowedMatchMode(matchMode);
    BattleButtonBase::Start();
}

void BattleButton::OnClick() {
    Launch(matchMode, playersCount);
}

}  // namespace Script::Ui::Hangar::MainScreen
