#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// The picture of the selected weapon at the level the player owns it (level 1 when not owned). Without
// the owned-weapon list, or without a catalogue row for that weapon and level, the picture stays as it
// was.
class LoadSelectedWeaponIcon : public ProfileValueBase {
  public:
    engine::Ref<engine::ui::Image> ImageIcon;

    void OnUpdate() override;
};

}  // namespace Script::Ui::Hangar::MainScreen
