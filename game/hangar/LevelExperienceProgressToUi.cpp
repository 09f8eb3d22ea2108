/*
 * Turns the level progress, a percentage, into the fill of the object's image: 25 becomes 0.25.
 */
#include "game/hangar/LevelExperienceProgressToUi.h"

#include "engine/ui/Image.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::Ui::Hangar::MainScreen {

void LevelExperienceProgressToUi::OnUpdate() {
    if (auto* image = GetComponent<engine::ui::Image>()) {
        const float fill = static_cast<float>(Utils::ProjectPrefsV2::Player::LevelProgress()) / 100.f;
        // Equal progress gives exactly the same float, so a plain comparison is enough to skip an
        // unchanged fill.
        if (image->FillAmount() != fill) {
            image->SetFillAmount(fill);
        }
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
