/*
 * Finds the reload ring's image on waking, hides it, and lets callers fill or show it through the
 * shared instance.
 */
#include "game/battle/hud/ReloadingProgressLocator.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Battle::Hud {

engine::Ref<ReloadingProgressLocator> ReloadingProgressLocator::instance;
bool ReloadingProgressLocator::HaveInstance = false;

void ReloadingProgressLocator::Awake() {
    instance = this;
    HaveInstance = true;
    // An image set in the editor wins. The search includes inactive children, so a ring saved
    // hidden in the scene is still found.
    if (!progress) {
        const std::vector<engine::ui::Image*> images =
            GetGameObject().GetComponentsInChildren<engine::ui::Image>(true);
        progress = images.empty() ? nullptr : images.front();
    }
    if (!progress) {
        engine::Log::Error("[ReloadingProgressLocator] No progress image on {0}.", GetGameObject().Name());
        return;
    }
    // Only the image's object is switched off.
    progress->GetGameObject().SetActive(false);
}

void ReloadingProgressLocator::SetFill(float value) {
    if (engine::ui::Image* image = progress.Get()) {
        Utils::UiSetterUtils::SetFill(*image, value);
    }
}

void ReloadingProgressLocator::SetShow(bool value) {
    engine::ui::Image* image = progress.Get();
    if (image == nullptr) {
        return;
    }
    // Emptied on hiding as well as on showing, so a new reload never opens with the last one's
    // fill.
    SetFill(0.f);
    Utils::UiSetterUtils::SetShow(*image, value);
}

void ReloadingProgressLocator::OnDestroy() {
    HaveInstance = false;
    // Leaves the slot alone if another ring has claimed it.
    if (instance == this) {
        instance.Reset();
    }
}

}  // namespace Script::Ui::Battle::Hud
