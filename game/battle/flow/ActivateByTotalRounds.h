#pragma once

#include "engine/core/Component.h"

namespace Script::Managers {

// A map object for new players: when its scene starts it is destroyed once the device's stored count of
// rounds played reaches `activeIfRoundsLower`. In the editor it stays while `alwaysActivateInEditor`.
class ActivateByTotalRounds : public engine::Component {
  public:
    // Editor-set.
    int activeIfRoundsLower = 3;
    bool alwaysActivateInEditor = true;

    void Start() override;
};

}  // namespace Script::Managers
