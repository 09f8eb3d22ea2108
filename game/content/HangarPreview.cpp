/*
 * Builds the main menu's equipment preview: a soldier template with the holder that refers to it,
 * the selected weapon's icon, and three widgets for scheduled grenades, aid and armor. Sprite
 * names are registered first, before the components that show icons exist. The small helpers place
 * boxes around the parent's middle, and the created parts are handed to the components through
 * their fields.
 */
#include "game/content/HangarPreview.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/view/CharacterViewInstaller.h"
#include "game/content/Characters.h"
#include "game/content/UiBox.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/equipment/HangarCharacterHolder.h"
#include "game/hangar/equipment/LoadSelectedWeaponIcon.h"
#include "game/hangar/equipment/ScheduledEquipment.h"

namespace Script::Content {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace MainScreen = Ui::Hangar::MainScreen;

GameObject& PreviewBox(const char* name, GameObject& parent, Vector2 position, Vector2 size) {
    return Box(name, parent, {0.5f, 0.5f}, position, size);
}

engine::ui::Text& PreviewLabel(const char* name, GameObject& parent, Vector2 position) {
    auto& label = PreviewBox(name, parent, position, {120.f, 50.f}).AddComponent<engine::ui::Text>();
    // These labels also serve as button captions, where a raycast target would lie over the button
    // it names.
    label.SetRaycastTarget(false);
    return label;
}

Utils::Input::VardleButtonBase& PreviewButton(const char* name, const char* text, GameObject& parent,
                                              Vector2 position) {
    GameObject& object = PreviewBox(name, parent, position, {80.f, 80.f});
    object.AddComponent<engine::ui::Image>();
    PreviewLabel("Text", object, {0.f, 0.f}).SetText(text);
    return object.AddComponent<Utils::Input::VardleButtonBase>();
}

// The preview's soldier: the look and the weapon of a battle soldier without anything that moves,
// fights, talks to the network or joins the battle's registries.
void BuildSoldierView(GameObject& root) {
    root.AddComponent<Characters::CharacterDependencies>();
    BuildSoldierLook(root);

    // Last, so that every part it fills is there when it wakes.
    root.AddComponent<CharacterView::CharacterViewInstaller>();
}

// Builds one widget for the given equipment type. The counter and price labels are 50 units high
// and 50 apart, so they stack without a gap; the two buttons are 80 wide and 80 apart, so they
// touch without overlapping.
void AddScheduledEquipment(const char* name, Enums::Equipment type, GameObject& parent, Vector2 position) {
    GameObject& object = PreviewBox(name, parent, position, {320.f, 120.f});
    auto& widget = object.AddComponent<MainScreen::ScheduledEquipment>();
    widget.Type = type;
    GameObject& icon = PreviewBox("Icon", object, {-120.f, 0.f}, {80.f, 80.f});
    widget.ImageIcon = icon.AddComponent<engine::ui::Image>();
    widget.ImageIcon->SetRaycastTarget(false);
    widget.LabelCounter = PreviewLabel("Counter", object, {-20.f, 20.f});
    widget.LabelPrice = PreviewLabel("Price", object, {-20.f, -30.f});
    widget.ButtonAdd = PreviewButton("ButtonAdd", "+", object, {70.f, 0.f});
    widget.ButtonClear = PreviewButton("ButtonClear", "x", object, {150.f, 0.f});
}

void RegisterPreviewSprites() {
    // Ids start at 1, and grenades have four icons where aid and armor have three. A further id
    // needs its loop's bound raised, or its icon is not registered here. The names come from the
    // widget's own IconSpriteName, which keeps the naming rule in one place.
    for (int id = 1; id <= 4; ++id) {
        engine::Resources::RegisterSprite(
            MainScreen::ScheduledEquipment::IconSpriteName(Enums::Equipment::Grenade, id));
    }
    for (int id = 1; id <= 3; ++id) {
        engine::Resources::RegisterSprite(
            MainScreen::ScheduledEquipment::IconSpriteName(Enums::Equipment::Aid, id));
        engine::Resources::RegisterSprite(
            MainScreen::ScheduledEquipment::IconSpriteName(Enums::Equipment::Armor, id));
    }
    for (const auto& row : Storages::WeaponStorage::Parameters()) {
        // A weapon row may have no selected sprite; its empty name is skipped instead of being
        // registered.
        if (!row.SelectedSpriteName.empty()) {
            engine::Resources::RegisterSprite(row.SelectedSpriteName);
        }
    }
}

}  // namespace

void BuildHangarPreview(GameObject& mainMenu) {
    RegisterPreviewSprites();

    GameObject& soldier = GameObject::Create("SoldierView", &mainMenu.GetTransform());
    // A template only: awake, its installer would remove it as a soldier never installed.
    soldier.SetActive(false);
    BuildSoldierView(soldier);
    // The function that has just filled the template also becomes its builder. New soldier parts
    // therefore belong in BuildSoldierView: a part added to the template only here would be absent
    // from what the builder makes.
    soldier.SetBuilder(BuildSoldierView);
    GameObject& holderObject = PreviewBox("CharacterHolder", mainMenu, {0.f, -100.f}, {400.f, 600.f});
    // The holder is a sibling of the template, not its parent, and knows it only through this
    // field.
    holderObject.AddComponent<MainScreen::HangarCharacterHolder>().original = soldier;

    GameObject& icon = PreviewBox("SelectedWeaponIcon", mainMenu, {0.f, -460.f}, {300.f, 120.f});
    auto& iconImage = icon.AddComponent<engine::ui::Image>();
    iconImage.SetRaycastTarget(false);
    icon.AddComponent<MainScreen::LoadSelectedWeaponIcon>().ImageIcon = iconImage;

    AddScheduledEquipment("ScheduledGrenade", Enums::Equipment::Grenade, mainMenu, {-600.f, -420.f});
    AddScheduledEquipment("ScheduledAid", Enums::Equipment::Aid, mainMenu, {-260.f, -420.f});
    AddScheduledEquipment("ScheduledArmor", Enums::Equipment::Armor, mainMenu, {340.f, -420.f});
}

}  // namespace Script::Content
