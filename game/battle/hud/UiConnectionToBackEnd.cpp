/*
 * Offers the connection panel to the profile layer through a static hook, set on waking and
 * withdrawn on destruction.
 */
#include "game/battle/hud/UiConnectionToBackEnd.h"

#include "engine/core/GameObject.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Ui {

engine::Ref<UiConnectionToBackEnd> UiConnectionToBackEnd::instance;

void UiConnectionToBackEnd::ShowInstance() {
    // Being static, this has to cope with a scene that has no panel; one already active is left as
    // it is.
    if (instance && !instance->GetGameObject().ActiveSelf()) {
        Utils::UiSetterUtils::SetShow(instance->GetGameObject(), true);
    }
}

void UiConnectionToBackEnd::Awake() {
    instance = this;
    // The profile layer knows no scene objects; it reaches the panel through its hook.
    Profile::ProfileProvider::ShowBattleConnectionPanel = &UiConnectionToBackEnd::ShowInstance;
    Utils::UiSetterUtils::SetShow(GetGameObject(), false);
}

void UiConnectionToBackEnd::OnDestroy() {
    // The hook goes only together with the slot, so a late destruction cannot unhook a newer
    // panel.
    if (instance == this) {
        instance.Reset();
        Profile::ProfileProvider::ShowBattleConnectionPanel = nullptr;
    }
}

}  // namespace Script::Ui
