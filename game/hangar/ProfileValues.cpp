/*
 * Publishes the live registry through a static reference and passes one redraw request on to its
 * widgets. Awake has to run before a widget's Start, which looks the registry up to join it.
 */
#include "game/hangar/ProfileValues.h"

namespace Script::Ui::Hangar::MainScreen {

engine::Ref<ProfileValues> ProfileValues::instance;

void ProfileValues::Awake() {
    instance = this;
}

void ProfileValues::OnDestroy() {
    _components.clear();
    // Another registry may have woken since and taken the slot; it must not be emptied then.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void ProfileValues::Register(ProfileValueBase& component) {
    _components.emplace_back(component);
}

void ProfileValues::UpdateView() {
    // A copy: a widget's redraw may start another widget, which registers.
    const std::vector<engine::Ref<ProfileValueBase>> components = _components;
    for (const engine::Ref<ProfileValueBase>& component : components) {
        // Destroyed widgets stay in the list, so their dead references are skipped here.
        if (component) {
            component->OnUpdate();
        }
    }
}

void ProfileValues::Invalidate() {
    if (ProfileValues* registry = Instance()) {
        registry->UpdateView();
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
