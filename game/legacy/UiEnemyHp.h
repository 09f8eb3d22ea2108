#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

// The earlier game's enemy health bar, hidden until a value is shown.
class UiEnemyHp : public engine::Component {
  public:
    // The scene's bar from its Awake on.
    static engine::Ref<UiEnemyHp> instance;

    engine::Ref<engine::GameObject> sliderObject;
    engine::Ref<engine::ui::Slider> slider;

    // Shows the bar when hidden and sets it to `value`.
    void SetValue(float value);
    void HideBar();

    bool Enabled() const { return _enabled; }

    void Awake() override;
    void OnDestroy() override;

  private:
    bool _enabled = false;
};

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
