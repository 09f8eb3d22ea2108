/*
 * Shows the selected weapon's picture on an image, reading the profile and the catalogue anew at
 * each update. The owned list gives the level, the id and level give the catalogue row, and the
 * row gives the sprite name.
 */
#include "game/hangar/equipment/LoadSelectedWeaponIcon.h"

#include <exception>

#include "engine/core/Log.h"
#include "game/data/catalogue/CatalogueRules.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/SpriteLoader.h"

namespace Script::Ui::Hangar::MainScreen {

void LoadSelectedWeaponIcon::OnUpdate() {
    using CharacterGroup = Utils::ProjectPrefsV2::Character;
    try {
        const auto& weapons = CharacterGroup::Weapons();
        if (!weapons.has_value()) {
            return;
        }
        const int weaponId = CharacterGroup::SelectedWeaponId();
        // Stays 1 when the list has no such weapon; if an id occurs twice, the first entry counts.
        int level = 1;
        for (const auto& owned : *weapons) {
            if (owned.id == weaponId) {
                level = owned.level;
                break;
            }
        }
        const auto* row =
            Storages::CatalogueRules::FindLevel(Storages::WeaponStorage::Parameters(), weaponId, level);
        if (row == nullptr) {
            return;
        }
        engine::ui::Image* icon = ImageIcon.Get();
        if (icon == nullptr) {
            engine::Log::Error("[LoadSelectedWeaponIcon] No icon image to show weapon {0} in.", weaponId);
            return;
        }
        Utils::SpriteLoader::LoadSprite(*icon, row->SelectedSpriteName);
    } catch (const std::exception& error) {
        // A standard exception ends here, so it does not reach the code that called the update.
        engine::Log::Error("[LoadSelectedWeaponIcon] {0}", error.what());
    }
}

}  // namespace Script::Ui::Hangar::MainScreen
