/*
 * Turns a prepared look into what the equipment cards show, and holds the small rules the look is
 * made from. The header's templates call LevelPostfix, IsLocked and LogMissing while they build a
 * Look; Apply then writes it to the widgets. Nothing is kept here between calls, so a card is
 * refilled by applying a new look.
 */
#include "game/hangar/equipment/EquipmentCardLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SpriteLoader.h"
#include "game/foundation/UiExtensions.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/UiSystem.h"

namespace Script::Ui::Hangar::Equipment {

using Script::Utils::UiSetterUtils;

std::string EquipmentCardLook::LevelPostfix(int level, bool owned) {
    return Utils::UiExtensions::GetLevelPostfix(level, owned);
}

void EquipmentCardLook::LogMissing(std::string_view kind, int id, int level) {
    engine::Log::Error("Can't find {0} {1} {2}", kind, id, level);
}

// The bound is inclusive: at player level 5 an item with levelToOpen 5 is open and one with 6 is
// locked, while an owned item is open at any level.
bool EquipmentCardLook::IsLocked(bool owned, int levelToOpen) {
    return !owned && Utils::ProjectPrefsV2::Player::Level() < levelToOpen;
}

std::string EquipmentCardLook::LevelToOpenText(bool locked, int levelToOpen) {
    if (!locked) {
        return {};
    }
    return Utils::LocalizationManager::Localize("level_short") + std::to_string(levelToOpen);
}

void EquipmentCardLook::Apply(const Widgets& widgets, const Look& look, std::function<void()> click) {
    if (widgets.picture) {
        Utils::SpriteLoader::LoadSprite(*widgets.picture, look.spriteName);
    }
    if (widgets.name) {
        widgets.name->SetText(look.name);
    }
    if (widgets.price) {
        widgets.price->SetText(std::to_string(look.price));
        UiSetterUtils::SetShow(*widgets.price, !look.owned);
    }
    // Written for open cards too, as the empty text clears a label left by an earlier fill.
    if (widgets.levelToOpen) {
        widgets.levelToOpen->SetText(LevelToOpenText(look.locked, look.levelToOpen));
    }
    if (widgets.currency) {
        UiSetterUtils::SetShow(*widgets.currency, !look.owned);
    }
    if (widgets.lock) {
        UiSetterUtils::SetShow(*widgets.lock, look.locked);
    }
    if (widgets.button) {
        // A card can be filled many times; without the clear each fill would add one more handler
        // to the same click.
        widgets.button->Clear();
        widgets.button->Subscribe(std::move(click));
    }
}

void EquipmentCardLook::RedrawEquipment() {
    MainScreen::ProfileValues::Invalidate();
    Screens::UiSystem::TryChangeState(Screens::UiScreens::Weapons);
}

}  // namespace Script::Ui::Hangar::Equipment
