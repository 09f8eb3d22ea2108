#pragma once

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// Shows its object (through the alpha of its canvas group) while the player has unspent talent points.
class TalentsPointNotificatorToUi : public ProfileValueBase {
  public:
    void OnUpdate() override;

    // Takes the object's canvas group, adding one when there is none, before the first draw.
    void Start() override;

  private:
    engine::Ref<engine::ui::CanvasGroup> _canvas;
};

}  // namespace Script::Ui::Hangar::MainScreen
