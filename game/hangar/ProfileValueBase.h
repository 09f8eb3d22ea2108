#pragma once

#include "engine/core/Component.h"

namespace Script::Ui::Hangar::MainScreen {

// The base of every widget that shows a value of the profile mirror. At its start it registers with the
// scene's registry (ProfileValues) and draws itself once; afterwards it redraws whenever the registry
// is asked to.
class ProfileValueBase : public engine::Component {
  public:
    // Redraws from the profile mirror; does nothing in the base.
    virtual void OnUpdate() {}

    void Start() override;
};

}  // namespace Script::Ui::Hangar::MainScreen
