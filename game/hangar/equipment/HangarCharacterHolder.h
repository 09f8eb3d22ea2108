#pragma once

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/data/catalogue/CharacterViewMap.h"
#include "game/hangar/ProfileValueBase.h"

namespace Script::Ui::Hangar::MainScreen {

// The hangar's preview of the player's soldier as it will enter battle: the selected soldier in the
// mounted skin, carrying the selected weapon at its level. Built from `original` by the character
// installer, as the battle builds the player's own soldier.
//
// Invariant: at most one preview is alive and active under the holder. A refresh whose loadout matches
// the one shown keeps the preview; any other refresh switches the old preview off at once (so nothing of
// it takes part in the frame any longer) and destroys it before building the new one.
class HangarCharacterHolder : public ProfileValueBase {
  public:
    // The soldier view template (inactive in the scene; it must carry a CharacterViewInstaller).
    engine::Ref<engine::GameObject> original;

    // Rebuilds the preview when the profile mirror's loadout differs from the one shown.
    void OnUpdate() override;
    // Shows the mirror's loadout now, rebuilding even when it matches the one shown.
    void ShowPreview();

    // The preview made by the last rebuild; null before the first one or when it could not be built.
    engine::GameObject* View() const { return view.Get(); }
    // How many previews were built in this holder's life (for tests of the rebuild rule).
    int BuildCount() const { return _buildCount; }

    void OnDestroy() override;

  private:
    // What a preview shows; two refreshes with equal keys show the same soldier.
    struct Loadout {
        CharacterView::CharacterViewMap viewMap;
        int skinId = 0;
        int weaponId = 0;
        int weaponLevel = 1;
        bool operator==(const Loadout&) const = default;
    };

    void Rebuild();
    void DropView();

    engine::Ref<engine::GameObject> view;
    std::optional<Loadout> _shown;
    int _buildCount = 0;
};

}  // namespace Script::Ui::Hangar::MainScreen
