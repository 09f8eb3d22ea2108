#pragma once

#include <optional>

#include "engine/core/Component.h"

namespace Script::Managers {

// The battle map's spawner of the local player's soldier. For now it carries what the damage routine
// reads: the network object id of the local player's soldier when it was spawned online.
class MapLocalSpawner : public engine::Component {
  public:
    static inline MapLocalSpawner* instance = nullptr;

    std::optional<int> lastMainPlayerViewId;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) {
            instance = nullptr;
        }
    }
};

}  // namespace Script::Managers
