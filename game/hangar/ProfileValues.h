#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// The hangar's registry of profile widgets. Nothing observes the profile: whoever changes it, or switches
// screens, asks the registry and every widget reads its value again, in the order the widgets started.
class ProfileValues : public engine::Component {
  public:
    static ProfileValues* Instance() { return instance.Get(); }

    // Appends the widget; no duplicate check, no removal.
    void Register(ProfileValueBase& component);
    // Every registered widget redraws, in registration order.
    void UpdateView();
    // UpdateView on the live registry; nothing without one (another scene is loaded).
    static void Invalidate();

    void Awake() override;
    void OnDestroy() override;

  private:
    static engine::Ref<ProfileValues> instance;

    std::vector<engine::Ref<ProfileValueBase>> _components;
};

}  // namespace Script::Ui::Hangar::MainScreen
