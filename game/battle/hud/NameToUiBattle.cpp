/*
 * Copies the stored player name into this object's label once, on waking, so a name changed later
 * does not appear until the component wakes again.
 */
#include "game/battle/hud/NameToUiBattle.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Battle {

void NameToUiBattle::Awake() {
    auto* label = GetComponent<engine::ui::Text>();
    if (label == nullptr) {
        engine::Log::Error("[NameToUiBattle] {0} has no label for the player's name.", Name());
        return;
    }
    Utils::UiSetterUtils::SetText(*label, Utils::ProjectPrefsV2::Player::Name());
}

}  // namespace Script::Ui::Battle
