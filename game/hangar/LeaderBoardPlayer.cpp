/*
 * Writes one row's texts into whichever labels are set and tints the row's background. Clear
 * empties a row through the same path, so blank texts also take the highlight away.
 */
#include "game/hangar/LeaderBoardPlayer.h"

#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::Ui::Hangar::LeaderBoardScreen {

void LeaderBoardPlayer::ShowPlayer(const std::string& placeText, const std::string& nicknameText,
                                   const std::string& resultText, const std::string& levelText,
                                   bool isCurrentPlayer) {
    if (place) {
        place->SetText(placeText);
    }
    if (result) {
        result->SetText(resultText);
    }
    if (level) {
        level->SetText(levelText);
    }
    if (nickname) {
        nickname->SetSupportRichText(false);
        nickname->SetText(isCurrentPlayer ? Utils::ProjectPrefsV2::Player::Name() : nicknameText);
    }
    if (backgroundLine) {
        // Black at 60% opacity marks the player's own row. Other rows get alpha 0, which makes the
        // background invisible while its object stays as it was.
        backgroundLine->SetColor({0.f, 0.f, 0.f, isCurrentPlayer ? 0.6f : 0.f});
    }
}

void LeaderBoardPlayer::Clear() {
    ShowPlayer("", "", "", "", false);
}

}  // namespace Script::Ui::Hangar::LeaderBoardScreen
