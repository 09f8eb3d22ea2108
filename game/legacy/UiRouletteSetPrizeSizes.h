#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/legacy/GridLayout.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

// Keeps the roulette's prize grid at four columns and three rows filling its parent.
class UiRouletteSetPrizeSizes : public engine::Component {
  public:
    void Start() override;
    void Update() override;

  private:
    void Resize();

    engine::Ref<GridLayout> _grid;
};

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
