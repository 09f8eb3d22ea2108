/*
 * Implements the shared busy overlay and two of the wrappers that run a backend operation under
 * it. The wrappers reach the overlay through the static instance, which Initialize registers and
 * OnDestroy clears, and they look it up again for each show or hide because it may vanish while an
 * operation is awaited. The flag wrapper also turns the connection screen on after a false answer
 * and off after a true one.
 */
#include "game/profile/BackendOperationWindow.h"

#include "engine/core/GameObject.h"
#include "game/hangar/UiSystem.h"

namespace Script::Profile {
namespace {

void SetObjectActive(engine::GameObject& object, bool active) {
    if (object.ActiveSelf() != active) {
        object.SetActive(active);
    }
}

Ui::Screens::UiScreenConnectionToBackEnd* ConnectionScreen() {
    Ui::Screens::UiSystem* system = Ui::Screens::UiSystem::Instance();
    return system != nullptr ? system->GetScreen<Ui::Screens::UiScreenConnectionToBackEnd>() : nullptr;
}

}  // namespace

engine::Ref<BackendOperationWindow> BackendOperationWindow::instance;

void BackendOperationWindow::Initialize() {
    UiScreen::Initialize();
    if (_initialized) {
        return;
    }
    if (!instance) {
        instance = this;
        // Only a root object can outlive its scene; under the hangar's UI root the overlay goes with it.
        if (GetGameObject().Parent() == nullptr) {
            engine::Objects::DontDestroyOnLoad(GetGameObject());
        }
    } else {
        // A copy still runs on to set _initialized, so a further Initialize call returns early
        // instead of asking for the destruction again.
        engine::Objects::Destroy(GetGameObject());
    }
    _initialized = true;
}

void BackendOperationWindow::OnDestroy() {
    // The check keeps a destroyed copy from clearing the registered overlay.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void BackendOperationWindow::ShowWindow() {
    SetObjectActive(GetGameObject(), true);
}

void BackendOperationWindow::HideWindow() {
    SetObjectActive(GetGameObject(), false);
}

void BackendOperationWindow::ShowOverlay() {
    if (BackendOperationWindow* overlay = Instance()) {
        overlay->ShowWindow();
    }
}

void BackendOperationWindow::HideOverlay() {
    if (BackendOperationWindow* overlay = Instance()) {
        overlay->HideWindow();
    }
}

void BackendOperationWindow::OnRetryStarted() {
    if (OnRetryStartedAction) {
        OnRetryStartedAction();
    }
    if (auto* screen = ConnectionScreen()) {
        SetObjectActive(screen->GetGameObject(), true);
    }
}

void BackendOperationWindow::OnSuccessRetry() {
    if (OnSuccessRetryAction) {
        OnSuccessRetryAction();
    }
    if (auto* screen = ConnectionScreen()) {
        SetObjectActive(screen->GetGameObject(), false);
    }
}

engine::Task<> BackendOperationWindow::ExecuteRemote(std::function<engine::Task<>()> action) {
    if (!Instance()) {
        co_await action();
        co_return;
    }
    ShowOverlay();
    try {
        co_await action();
    } catch (...) {
        HideOverlay();
        throw;
    }
    HideOverlay();
}

engine::Task<> BackendOperationWindow::ExecuteRemote(std::function<engine::Task<bool>()> action,
                                                     int /*retryCount*/) {
    for (;;) {
        ShowOverlay();
        bool finished = false;
        try {
            finished = co_await action();
        } catch (...) {
            HideOverlay();
            throw;
        }
        // Also reached when the very first attempt succeeds, so the success callback can run
        // without a retry before it.
        if (finished) {
            OnSuccessRetry();
            HideOverlay();
            co_return;
        }
        HideOverlay();
        OnRetryStarted();
        // The overlay is already off and the connection screen on during this wait; the loop then
        // shows the overlay again.
        co_await engine::Delay(RetryWaitMilliseconds);
    }
}

void BackendOperationWindow::ResetForTests() {
    instance.Reset();
    OnRetryStartedAction = nullptr;
    OnSuccessRetryAction = nullptr;
}

}  // namespace Script::Profile
