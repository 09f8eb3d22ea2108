#pragma once

#include "engine/core/Component.h"

namespace Script::Utils {

// Hides its object as soon as it wakes: the object is active in the scene's layout, hidden at run time
// until code shows it.
class DisableAtAwake : public engine::Component {
  public:
    void Awake() override;
};

}  // namespace Script::Utils
