#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Utils::Input {

class VardleButtonBase;

// The base of the battle HUD's button locators: a component beside a `VardleButtonBase` through which the
// main player's binders find that button. Each concrete locator keeps itself in its own static
// `instance` when it wakes and then runs this base.
class ButtonLocator : public engine::Component {
  public:
    // The button on the same object, fetched when the locator wakes.
    engine::Ref<VardleButtonBase> button;

    // Kept for the HUD's fading buttons; nothing fades yet.
    virtual void SetAlpha() {}

    // The button of a locator that may be absent (a HUD without that button, or none at all).
    static VardleButtonBase* ButtonOf(const ButtonLocator* locator) {
        return locator != nullptr ? locator->button.Get() : nullptr;
    }

    // Shows or hides the button's object (written only when it differs).
    void SetButtonActive(bool value);

    void Awake() override;
    // Drops every handler of the button, so nothing a binder left can be raised on a dying HUD.
    void OnDestroy() override;
};

}  // namespace Script::Utils::Input
