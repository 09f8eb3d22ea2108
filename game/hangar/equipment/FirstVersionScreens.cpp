/*
 * Builds two screens from code: each is a stretched dark panel with a header and a list content
 * that holds one template card. Build makes the objects through the three local helpers and hands
 * the header and the template to the screen, which sets the text and clones the card in its own
 * Show. RegisterSprites names the pictures to the resources separately and shares no state with
 * Build.
 */
#include "game/hangar/equipment/FirstVersionScreens.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/foundation/Enums.h"
#include "game/foundation/SpriteLoader.h"
#include "game/hangar/equipment/EquipmentCardBuilders.h"
#include "game/hangar/equipment/UiScreenCharacterUpgrade.h"
#include "game/hangar/equipment/UiScreenWeapons.h"

namespace Script::Ui::Screens::HangarUiScreens {

namespace {

using engine::GameObject;
using Hangar::Equipment::EquipmentCardBuilders;

// Screen needs a screenName field, which ties the new panel to its state; the caller gets the
// component, not the object, and wires the rest.
template <class Screen>
Screen& AddScreen(const char* name, GameObject& root, UiScreens state) {
    GameObject& object = GameObject::CreateUi(name, &root.GetTransform());
    object.GetRectTransform()->Stretch();
    object.AddComponent<engine::ui::Image>().SetColor({0.1f, 0.1f, 0.1f, 1.f});
    auto& screen = object.AddComponent<Screen>();
    screen.screenName = state;
    return screen;
}

engine::ui::Text& AddHeader(GameObject& screen) {
    GameObject& object = GameObject::CreateUi("Header", &screen.GetTransform());
    object.GetRectTransform()->SetBox({0.5f, 1.f}, {0.f, -80.f}, {900.f, 80.f});
    auto& label = object.AddComponent<engine::ui::Text>();
    // The label only shows text, so it must not catch the pointer.
    label.SetRaycastTarget(false);
    return label;
}

// The list's content with its template card, built (and cloned) by `build`.
GameObject& AddTemplate(GameObject& screen, void (*build)(GameObject&)) {
    GameObject& content = GameObject::CreateUi("Content", &screen.GetTransform());
    content.GetRectTransform()->SetBox({0.5f, 0.5f}, {0.f, 0.f}, {1800.f, 320.f});
    auto& layout = content.AddComponent<engine::ui::HorizontalLayoutGroup>();
    layout.SetSpacing(20.f);
    // Cards keep their own width instead of being stretched over the row: seven cards of 220 with
    // six gaps of 20 take 1660 of the 1800.
    layout.SetChildForceExpandWidth(false);
    GameObject& card = GameObject::CreateUi("Card", &content.GetTransform());
    card.GetRectTransform()->SetBox({0.f, 0.5f}, {0.f, 0.f}, {220.f, 300.f});
    build(card);
    card.SetBuilder(build);
    return card;
}

}  // namespace

void FirstVersionScreens::Build(GameObject& root) {
    auto& weapons = AddScreen<UiScreenWeapons>("WeaponsV1", root, UiScreens::Weapons);
    weapons.headerText = AddHeader(weapons.GetGameObject());
    // The result of GetComponent is dereferenced at once, so the build function must have put a
    // WeaponCard on the template.
    weapons.defaultCard =
        *AddTemplate(weapons.GetGameObject(), EquipmentCardBuilders::BuildFirstVersionWeaponCard)
             .GetComponent<Hangar::Equipment::WeaponCard>();

    auto& levels = AddScreen<UiScreenCharacterUpgrade>("CharacterUpgrade", root, UiScreens::Characters);
    levels.headerText = AddHeader(levels.GetGameObject());
    levels.defaultCardUpgradeCharacter =
        *AddTemplate(levels.GetGameObject(), EquipmentCardBuilders::BuildFirstVersionCharacterCard)
             .GetComponent<Hangar::Equipment::CharacterCardUpgradeCharacter>();
}

void FirstVersionScreens::RegisterSprites() {
    for (const Storages::WeaponStorage::Weapon& weapon : Storages::WeaponStorage::Weapons()) {
        engine::Resources::RegisterSprite(weapon.SpriteName);
    }
    // One picture for each fraction, id and maxLevel; both numbers run from 0 to Ranks - 1, so a
    // Ranks of 3 would give 4 * 3 * 3 = 36 calls.
    for (const Enums::Fraction fraction :
         {Enums::Fraction::Germany, Enums::Fraction::Usa, Enums::Fraction::Ussr, Enums::Fraction::England}) {
        for (int id = 0; id < Storages::CharacterStorage::Ranks; ++id) {
            for (int maxLevel = 0; maxLevel < Storages::CharacterStorage::Ranks; ++maxLevel) {
                engine::Resources::RegisterSprite(
                    Utils::SpriteLoader::GetCharacterSpritePathByLevel(fraction, id, maxLevel));
            }
        }
    }
}

}  // namespace Script::Ui::Screens::HangarUiScreens
