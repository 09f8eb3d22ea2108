#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "game/foundation/Reactive.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

// The earlier game's ability panel: a panel with a slider (tenths of ten seconds) for each running boost
// of the scene's PlayerAbilities.
class UiAbilityStats : public engine::Component {
  public:
    engine::Ref<engine::GameObject> damagePanel;
    engine::Ref<engine::ui::Slider> damageSlider;
    engine::Ref<engine::GameObject> sloMoPanel;
    engine::Ref<engine::ui::Slider> sloMoSlider;

    // Redraws both panels (the argument is the changed timer's value, unused: both are redrawn).
    void ShowStats(float ignored);

    void Start() override;
    void OnDestroy() override;

  private:
    Utils::HandlerId _sloMoHandler;
    Utils::HandlerId _damageHandler;
};

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
