#pragma once

#include "engine/core/Component.h"
#include "game/foundation/Enums.h"

namespace Script::Managers {

// A map object shown in one match mode only (the flag's places, say): when the scene starts its object
// stays active only when the current match is played in `Mode`, and is hidden otherwise (also when no
// match record exists). Components after it on the same object then never start in other modes.
class MatchModeObjects : public engine::Component {
  public:
    // Editor-set.
    Enums::MatchMode Mode = Enums::MatchMode::DeathMatch;

    void Start() override;
};

}  // namespace Script::Managers
