#pragma once

#include "engine/core/Component.h"
#include "game/hangar/UiScreens.h"

namespace Script::Ui::Screens {

// The base of every hangar screen (and of the backend operation overlay). The screen system calls
// Initialize once at the hangar's start, then Hide and OnUiScreenChanged on every screen at each change
// of state, and Show on the one screen named by the new state.
class UiScreen : public engine::Component {
  public:
    // Editor-set: the state that shows this screen.
    UiScreens screenName = UiScreens::MainMenu;

    // Does nothing in the base.
    virtual void Initialize() {}
    // Deactivates the screen's own object when it is active.
    virtual void Hide();
    // Activates the screen's own object when it is inactive.
    virtual void Show();
    // Told the new state on every change of state; does nothing in the base.
    virtual void OnUiScreenChanged(UiScreens /*screen*/) {}
};

// The hangar's "no connection" screen. The retry wrappers of the backend client switch its object on
// and off directly; it is never shown through a change of state, and every change of state hides it.
class UiScreenConnectionToBackEnd : public UiScreen {};

// The header stays under every other screen: it ignores Hide.
class UiScreenHeader : public UiScreen {
  public:
    void Hide() override {}
    void Show() override { UiScreen::Show(); }
};

}  // namespace Script::Ui::Screens
