#pragma once

namespace engine {
class GameObject;
}

namespace Script::Content {

// Paths of the main menu's preview widgets, from the scene root.
inline constexpr const char* HangarCharacterHolderPath = "HangarUi/MainMenu/CharacterHolder";
inline constexpr const char* HangarSoldierViewPath = "HangarUi/MainMenu/SoldierView";
inline constexpr const char* HangarSelectedWeaponIconPath = "HangarUi/MainMenu/SelectedWeaponIcon";
// Each holds "Counter", "Price", "Icon" and the buttons "ButtonAdd" and "ButtonClear".
inline constexpr const char* HangarScheduledGrenadePath = "HangarUi/MainMenu/ScheduledGrenade";
inline constexpr const char* HangarScheduledAidPath = "HangarUi/MainMenu/ScheduledAid";
inline constexpr const char* HangarScheduledArmorPath = "HangarUi/MainMenu/ScheduledArmor";

// Adds to the main menu the preview soldier (its holder and the inactive soldier view template it is
// built from), the selected weapon's picture and the three scheduled-equipment widgets, and registers
// the pictures they show.
void BuildHangarPreview(engine::GameObject& mainMenu);

}  // namespace Script::Content
