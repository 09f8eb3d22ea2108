/*
 * Holds the hangar's screens and switches between them by state. Awake registers the live root,
 * collects the screens, initializes them and enters the default state; later switches go through
 * ChangeState, directly or by way of TryChangeState.
 */
#include "game/hangar/UiSystem.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/hangar/ProfileValues.h"

namespace Script::Ui::Screens {

engine::Ref<UiSystem> UiSystem::instance;

void UiSystem::Awake() {
    if (!Utils::SceneLoader::LoaderAwaked) {
        // Started in the hangar scene without the loader: the start-up sequence must run first.
        Utils::SceneLoader::LoadSceneHangar();
        return;
    }
    // Set before the screens are initialized and shown, so that a screen asking for Instance() in
    // those calls finds this root.
    instance = this;
    for (UiScreen* screen : GetGameObject().GetComponentsInChildren<UiScreen>(true)) {
        _screens.emplace_back(screen);
    }
    InitializeScreens();
    ChangeState(defaultScreen);
}

void UiSystem::OnDestroy() {
    // A root that left Awake early was never registered, and its destruction must not clear
    // another root's registration.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void UiSystem::InitializeScreens() {
    for (const engine::Ref<UiScreen>& screen : _screens) {
        if (screen) {
            screen->Initialize();
        }
    }
}

bool UiSystem::TryChangeState(UiScreens screenName) {
    UiSystem* system = Instance();
    if (system == nullptr) {
        return false;
    }
    system->ChangeState(screenName);
    return true;
}

void UiSystem::ChangeState(UiScreens screenName) {
    for (const engine::Ref<UiScreen>& screen : _screens) {
        if (screen) {
            screen->Hide();
            screen->OnUiScreenChanged(screenName);
        }
    }
    // Showing waits until the loop above has ended, so no later Hide or state notice can follow
    // the Show.
    UiScreen* shown = nullptr;
    for (const engine::Ref<UiScreen>& screen : _screens) {
        if (screen && screen->screenName == screenName) {
            shown = screen.Get();
            break;
        }
    }
    if (shown == nullptr) {
        throw std::runtime_error("no matching element");
    }
    shown->Show();
    Hangar::MainScreen::ProfileValues::Invalidate();
}

}  // namespace Script::Ui::Screens
