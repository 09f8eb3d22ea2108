#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Tutorial {

// A hint over a HUD control: Show() plays its "ShowSolution" animation on the animator of its own object.
class ShowSolution : public engine::Component {
  public:
    static constexpr const char* ShowSolutionTrigger = "ShowSolution";

    virtual void Show();

  protected:
    // Fetched on first use: the hint may be added before its object's animator.
    engine::Ref<engine::Animator> _ani;
};

}  // namespace Script::Tutorial
