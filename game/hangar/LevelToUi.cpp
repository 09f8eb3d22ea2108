/*
 * Writes the player's level into the object's Text at each redraw, if it has one: level 7 reads
 * "7", or "lvl" with "7" on the line below when the prefix is on.
 */
#include "game/hangar/LevelToUi.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::Ui::Hangar::MainScreen {

void LevelToUi::OnUpdate() {
    if (auto* label = GetComponent<engine::ui::Text>()) {
        const int level = Utils::ProjectPrefsV2::Player::Level();
        label->SetText(withLvlPrefix ? fmt::format("lvl{0}{1}", "\n", level) : fmt::format("{0}", level));
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
