/*
 * Copies the stored player name into the object's Text at each redraw; an object without a Text is
 * left alone.
 */
#include "game/hangar/NameToUi.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::Ui::Hangar::MainScreen {

void NameToUi::OnUpdate() {
    if (auto* label = GetComponent<engine::ui::Text>()) {
        label->SetText(Utils::ProjectPrefsV2::Player::Name());
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
