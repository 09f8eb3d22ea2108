#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Image;
}

namespace Script::Ui::Battle::Hud {

// The ring that fills while the main player's weapon reloads; hidden otherwise.
class ReloadingProgressLocator : public engine::Component {
  public:
    static engine::Ref<ReloadingProgressLocator> instance;
    // Whether a ring is in the scene (set when it wakes, cleared when it is destroyed).
    static bool HaveInstance;

    // Editor-set: the ring's image; the first image of this object or its children when left empty.
    engine::Ref<engine::ui::Image> progress;

    // The ring's fill, written only when it differs.
    void SetFill(float value);
    // Empties the ring, then shows or hides it (each written only when it differs).
    void SetShow(bool value);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Script::Ui::Battle::Hud
