#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/legacy/GridLayout.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

// The roulette strip: scrolls its grid left `_repeatCount` laps at full speed, then slows down onto its
// stop position and from then on reports the stop every frame.
class UiRouletteSetRouletteItemSize : public engine::Component {
  public:
    std::function<void()> callback = [] {};

    // Doubles the speed and the final slow-down steps.
    void SpeedUp();

    int Repeated() const { return _repeated; }
    int PaddingToStop() const { return _paddingToStop; }
    int PaddingToRepeat() const { return _paddingToRepeat; }
    int Speed() const { return _speed; }

    void Start() override;
    void Update() override;

  private:
    int _repeatCount = 4;
    int _repeated = 0;
    engine::Ref<GridLayout> _grid;
    float _perSection = 0.f;
    int _speed = 60;
    int _paddingToRepeat = 0;
    int _paddingToStop = 0;
    bool _speedUp = false;
};

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
