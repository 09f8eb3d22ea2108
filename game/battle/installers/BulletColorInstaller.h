#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Script::Installers {

// An optional scene object that recolours every weapon's bullets and trails on its map.
class BulletColorInstaller : public engine::Component {
  public:
    static inline BulletColorInstaller* instance = nullptr;

    // Editor-set.
    engine::Color32 startColorBullet{255, 240, 220, 178};
    engine::Color32 colorOverLifeTimeTrail{255, 255, 255, 230};
    engine::Color32 colorOverTrail{255, 255, 255, 136};

    engine::Color32 StartColorBullet() const { return startColorBullet; }
    engine::Color32 ColorOverLifeTimeTrail() const { return colorOverLifeTimeTrail; }
    engine::Color32 ColorOverTrail() const { return colorOverTrail; }

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) {
            instance = nullptr;
        }
    }
};

}  // namespace Script::Installers
