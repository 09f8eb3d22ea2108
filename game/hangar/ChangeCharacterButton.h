#pragma once

#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/foundation/Enums.h"
#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// A main-menu button that switches to one owned fraction; shown only while the player owns it, with the
// selected look while it is the current fraction.
class ChangeCharacterButton : public ProfileValueBase {
  public:
    // Scene-set.
    Enums::Fraction fraction = Enums::Fraction::Germany;
    engine::Ref<engine::ui::Image> selected;
    engine::Ref<engine::ui::Image> deselected;

    bool IsCurrentFraction() const;

    void OnUpdate() override;
    void Start() override;

  private:
    engine::Task<> OnClick();
};

}  // namespace Script::Ui::Hangar::MainScreen
