// The action button's handlers of the equipment screen. Each checks the wallet where the action costs
// something (a failed check has already opened the shop), awaits one profile operation, which writes the
// backend's answer into the profile mirror, and redraws whatever the answer was.

#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/UiScreenShopV2.h"
#include "game/hangar/equipment/UiScreenWeaponsV2.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Profile::CharacterEquipmentType;
using Profile::ProfileProvider;

engine::Task<bool> UiScreenWeaponsV2::Purchase(Category kind, const LevelRow& row) {
    ProfileProvider& provider = ProfileProvider::Instance();
    switch (kind) {
        case Category::Character:
            return provider.BuyCharacterSoldier(row.Id, row.Level, row.Price);
        case Category::Grenade:
            return provider.BuyEquipment(CharacterEquipmentType::Grenade, row.Id, row.Level, row.Price);
        case Category::Aid:
            return provider.BuyEquipment(CharacterEquipmentType::Aid, row.Id, row.Level, row.Price);
        case Category::Armor:
            return provider.BuyEquipment(CharacterEquipmentType::Armor, row.Id, row.Level, row.Price);
        case Category::Weapon:
            return provider.BuyCharacterWeapon(row.Id, row.Level, row.Price);
        case Category::Skin:
            break;
    }
    throw std::out_of_range("category");
}

engine::Task<> UiScreenWeaponsV2::Buy(Category kind, LevelRow current) {
    if (!UiScreenShopV2::IsEnoughSoft(current.Price)) {
        co_return;
    }
    co_await Purchase(kind, current);
    Redraw();
}

// The same purchase as a buy, at the owned level and its price: the backend makes the item selected.
engine::Task<> UiScreenWeaponsV2::Select(Category kind, LevelRow current) {
    co_await Purchase(kind, current);
    Redraw();
}

engine::Task<> UiScreenWeaponsV2::Upgrade(Category kind, LevelRow next) {
    if (!UiScreenShopV2::IsEnoughSoft(next.Price)) {
        co_return;
    }
    co_await Purchase(kind, next);
    Redraw();
}

engine::Task<> UiScreenWeaponsV2::BuySkin(Storages::SkinStorage::Skin skin) {
    if (!UiScreenShopV2::IsEnoughHard(skin.Price)) {
        co_return;
    }
    co_await ProfileProvider::Instance().BuySoldierSkin(skin.Id, skin.Price);
    Redraw();
}

engine::Task<> UiScreenWeaponsV2::MountSkin(Storages::SkinStorage::Skin skin) {
    co_await ProfileProvider::Instance().ChangeCharacterSoldier(
        Utils::ProjectPrefsV2::Character::SelectedSoldierId(), skin.Id);
    Redraw();
}

engine::Task<> UiScreenWeaponsV2::UnmountSkin(Storages::SkinStorage::Skin /*skin*/) {
    co_await ProfileProvider::Instance().ChangeCharacterSoldier(
        Utils::ProjectPrefsV2::Character::SelectedSoldierId(), 0);
    Redraw();
}

}  // namespace Script::Ui::Screens::HangarUiScreens
