#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

namespace Script::Ui::Battle::Hud {

// The main player's first-aid kits against the profile's limit.
class UiFirstAidCounter : public engine::Component {
  public:
    static engine::Ref<UiFirstAidCounter> instance;

    // Editor-set; the label on the same object when left empty.
    engine::Ref<engine::ui::Text> counter;

    void SetFirstAidsCount(std::string value);

    void Awake() override;
};

}  // namespace Script::Ui::Battle::Hud
