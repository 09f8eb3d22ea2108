#pragma once

#include "engine/core/Object.h"
#include "game/battle/controls/ButtonLocator.h"

namespace Script::Ui::Battle::PauseMenu {

// The base of the pause menu's button locators: each concrete locator `Self` is a scene singleton that
// stores itself in its own static `instance` when it wakes, before the base fetches the button, and
// forgets itself when destroyed.
template <class Self>
class PauseMenuButtonLocator : public Utils::Input::ButtonLocator {
  public:
    // The scene's locator from its wake until it is destroyed (null otherwise).
    static inline engine::Ref<Self> instance;

    void Awake() override {
        instance = static_cast<Self*>(this);
        ButtonLocator::Awake();
    }

    void OnDestroy() override {
        if (instance.Get() == this) {
            instance.Reset();
        }
        ButtonLocator::OnDestroy();
    }
};

}  // namespace Script::Ui::Battle::PauseMenu
