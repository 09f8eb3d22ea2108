#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Image;
}

namespace Script::Ui::Battle::Hud {

// The main player's health and armour bars. The armour's background and icon show only while he has
// armour left.
class UiPlayerHealthCounter : public engine::Component {
  public:
    static engine::Ref<UiPlayerHealthCounter> instance;

    // Editor-set.
    engine::Ref<engine::ui::Image> ImageHp;
    engine::Ref<engine::ui::Image> ImageArmor;
    engine::Ref<engine::ui::Image> ImageArmorBg;
    engine::Ref<engine::ui::Image> ImageArmorIcon;

    void SetHpPercent(float value);
    void SetArmorPercent(float value);

    void Awake() override;
};

}  // namespace Script::Ui::Battle::Hud
