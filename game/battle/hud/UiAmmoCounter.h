#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace Script::Ui::Battle::Hud {

// The main player's ammunition: magazine and reserve, as the fire binder writes them.
class UiAmmoCounter : public engine::Component {
  public:
    static engine::Ref<UiAmmoCounter> instance;
    // Whether a counter is in the scene (set when it wakes, cleared when it is destroyed).
    static bool HaveInstance;

    // Editor-set; the label on the same object when left empty.
    engine::Ref<engine::ui::Text> counter;

    void SetAmmoCount(std::string value);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Script::Ui::Battle::Hud
