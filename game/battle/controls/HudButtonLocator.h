#pragma once

#include "engine/core/Object.h"
#include "game/battle/controls/ButtonLocator.h"

namespace Script::Utils::Input {

// A HUD button locator that keeps itself in `Derived::instance` when it wakes; with `HiddenAtWake` the
// button then starts hidden until its binder shows it.
template <typename Derived, bool HiddenAtWake>
class HudButtonLocator : public ButtonLocator {
  public:
    // The scene's locator from the moment it wakes; null once it is destroyed.
    static inline engine::Ref<Derived> instance;

    // The HUD's button, or null without one.
    static VardleButtonBase* InstanceButton() { return ButtonOf(instance.Get()); }

    void Awake() override {
        instance = static_cast<Derived*>(this);
        ButtonLocator::Awake();
        if constexpr (HiddenAtWake) {
            SetButtonActive(false);
        }
    }

    void OnDestroy() override {
        if (instance.Get() == this) {
            instance.Reset();
        }
        ButtonLocator::OnDestroy();
    }
};

}  // namespace Script::Utils::Input
