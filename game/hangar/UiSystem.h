#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/hangar/UiScreen.h"
#include "game/hangar/UiScreens.h"

namespace Script::Ui::Screens {

// The root of the hangar's UI: one screen at a time, chosen by a state. No stack, no history: a change
// of state hides every screen and shows the first one whose name is the new state. Screens that must
// stay visible under others (the main menu, the header) ignore Hide.
//
// The screens are every UiScreen on the root's object and below it, inactive ones included, collected
// once when the root wakes, in hierarchy order.
class UiSystem : public engine::Component {
  public:
    // Editor-set: the state shown at start.
    UiScreens defaultScreen = UiScreens::MainMenu;

    // The live root, or null (outside the hangar, or when it was started without the loader).
    static UiSystem* Instance() { return instance.Get(); }

    // Hides every screen (telling each the new state), shows the first screen of that name, then has
    // the profile widgets redraw. Throws std::runtime_error("no matching element") when no screen has
    // that name; every screen is hidden then and the widgets are not redrawn.
    void ChangeState(UiScreens screenName);
    // ChangeState on the live root; nothing without one (another scene is loaded). Answers whether a root
    // was there.
    static bool TryChangeState(UiScreens screenName);

    // The first collected screen of class T (or derived from it), active or not; null when none.
    template <class T>
    T* GetScreen() const {
        for (const engine::Ref<UiScreen>& screen : _screens) {
            if (T* typed = dynamic_cast<T*>(screen.Get())) {
                return typed;
            }
        }
        return nullptr;
    }

    const std::vector<engine::Ref<UiScreen>>& Screens() const { return _screens; }

    void Awake() override;
    void OnDestroy() override;

  private:
    void InitializeScreens();

    static engine::Ref<UiSystem> instance;

    std::vector<engine::Ref<UiScreen>> _screens;
};

}  // namespace Script::Ui::Screens
