/*
 * Handles purchases and choices for the player's character: equipment, weapons, soldiers, skins,
 * levels, talents and fraction. The methods send ids and wait for the backend, then store what it
 * returns instead of working out the new state locally. Purchases with their own answer type write
 * the returned lists, selection and wallet, then return the backend's isBuy. Talent and fraction
 * calls receive a full profile and leave the storing to UpdateProfile. On failure the preferences
 * stay unchanged.
 */
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/ProfileValues.h"
#include "game/profile/BackendOperationWindow.h"
#include "game/profile/BackendRepository.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Profile {

using Utils::ProjectPrefsV2;
using CharacterGroup = Utils::ProjectPrefsV2::Character;

namespace {

BackendRepository& Repository() {
    return BackendRepository::Instance();
}

void RedrawWidgets() {
    Ui::Hangar::MainScreen::ProfileValues::Invalidate();
}

}  // namespace

// The price comes from the caller and is only sent; nothing is deducted here. The new balance
// arrives in the answer's wallets.
engine::Task<bool> ProfileProvider::BuyEquipment(CharacterEquipmentType type, int id, int level, int price) {
    BuyCharacterEquipmentRequest request;
    request.characterId = CharacterGroup::Id();
    request.type = type;
    request.id = id;
    request.level = level;
    request.price = price;
    const auto call = [request] { return Repository().BuyEquipment(request); };
    const Result<BuyCharacterEquipmentResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "BuyEquipment");
    if (result.Error.has_value() || !result.Data.has_value()) {
        co_return false;
    }
    const BuyCharacterEquipmentResponse& data = *result.Data;
    // Stored before isBuy is considered, so even an answer that declines the purchase brings the
    // local state in line with the backend.
    CharacterGroup::SetEquipment(data.equipment);
    // Goes by the type in the answer, not the requested one, because selectedId belongs to that
    // type. Other types update the equipment list but none of the three selections.
    switch (data.type) {
        case CharacterEquipmentType::Armor:
            CharacterGroup::SetSelectedArmorId(data.selectedId);
            break;
        case CharacterEquipmentType::Aid:
            CharacterGroup::SetSelectedAidId(data.selectedId);
            break;
        case CharacterEquipmentType::Grenade:
            CharacterGroup::SetSelectedGrenadeId(data.selectedId);
            break;
        default:
            break;
    }
    UpdateWallet(data.wallets);
    RedrawWidgets();
    co_return data.isBuy;
}

// Sends the fraction along with the character id, both read from the preferences when the call
// starts, so the mirrored character must be the one being bought for.
engine::Task<bool> ProfileProvider::BuyCharacterWeapon(int weaponId, int weaponLevel, int price) {
    BuyCharacterWeaponRequest request;
    request.fraction = static_cast<int32_t>(CharacterGroup::Fraction());
    request.characterId = CharacterGroup::Id();
    request.weaponId = weaponId;
    request.weaponLevel = weaponLevel;
    request.price = price;
    const auto call = [request] { return Repository().BuyCharacterWeapon(request); };
    const Result<BuyCharacterWeaponResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "BuyCharacterWeapon");
    if (result.Error.has_value() || !result.Data.has_value()) {
        // The weapon lists redraw themselves after a success; an error leaves only the widgets to do it.
        RedrawWidgets();
        co_return false;
    }
    const BuyCharacterWeaponResponse& data = *result.Data;
    CharacterGroup::SetWeapons(data.weapons);
    CharacterGroup::SetSelectedWeaponId(data.selectedWeaponId);
    UpdateWallet(data.wallets);
    // False here can also follow a complete answer whose values were stored, whereas the false
    // above means that nothing was.
    co_return data.isBuy;
}

engine::Task<bool> ProfileProvider::BuyCharacterSoldier(int soldierId, int soldierLevel, int price) {
    BuyCharacterSoldierRequest request;
    request.id = soldierId;
    request.characterId = CharacterGroup::Id();
    request.level = soldierLevel;
    request.price = price;
    const auto call = [request] { return Repository().BuyCharacterSoldier(request); };
    const Result<BuyCharacterSoldierResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "BuyCharacterSoldier");
    if (result.Error.has_value() || !result.Data.has_value()) {
        co_return false;
    }
    const BuyCharacterSoldierResponse& data = *result.Data;
    // Must come before the selection: SetSelectedSoldierId looks up the skin in the stored list,
    // and with the old list a newly bought soldier could be missing.
    CharacterGroup::SetSoldiers(data.soldiers);
    CharacterGroup::SetSelectedSoldierId(data.selectedSoldierId);
    UpdateWallet(data.wallets);
    RedrawWidgets();
    co_return data.isBuy;
}

// Changes the skin of one soldier. No price is sent and no wallet is applied, and true means that
// the backend answered with data.
engine::Task<bool> ProfileProvider::ChangeCharacterSoldier(int soldierId, int skinId) {
    ChangeCharacterSoldierRequest request;
    request.id = soldierId;
    request.characterId = CharacterGroup::Id();
    request.skinId = skinId;
    const auto call = [request] { return Repository().ChangeCharacterSoldier(request); };
    const Result<ChangeCharacterSoldierResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "ChangeCharacterSoldier");
    if (result.Error.has_value() || !result.Data.has_value()) {
        co_return false;
    }
    CharacterGroup::SetSoldiers(result.Data->soldiers);
    // The selected soldier stays; setting it again derives its skin from the new list.
    CharacterGroup::SetSelectedSoldierId(CharacterGroup::SelectedSoldierId());
    RedrawWidgets();
    co_return true;
}

// Skins belong to the player rather than to a character, so the request has no character id and
// the result goes into the player group. The soldiers list is not touched; assigning a skin to a
// soldier goes through ChangeCharacterSoldier.
engine::Task<bool> ProfileProvider::BuySoldierSkin(int skinId, int price) {
    BuySoldierSkinRequest request;
    request.id = skinId;
    request.price = price;
    const auto call = [request] { return Repository().BuySoldierSkin(request); };
    const Result<BuySoldierSkinResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "BuySoldierSkin");
    if (result.Error.has_value() || !result.Data.has_value()) {
        co_return false;
    }
    ProjectPrefsV2::Player::SetSkins(result.Data->skins);
    UpdateWallet(result.Data->wallets);
    RedrawWidgets();
    co_return result.Data->isBuy;
}

engine::Task<bool> ProfileProvider::BuyCharacterLevel(int level) {
    BuyCharacterLevelRequest request;
    request.fraction = static_cast<int32_t>(CharacterGroup::Fraction());
    request.characterId = CharacterGroup::Id();
    request.level = level;
    const auto call = [request] { return Repository().BuyCharacterLevel(request); };
    const Result<BuyCharacterLevelResponse> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "BuyCharacterLevel");
    if (result.Error.has_value() || !result.Data.has_value()) {
        co_return false;
    }
    // The highest bought level and the level in use are separate values and may differ, for
    // example 5 bought with 3 selected. Both come from the answer, not from the level argument.
    CharacterGroup::SetMaxLevel(result.Data->maxBuyedLevel);
    CharacterGroup::SetLevel(result.Data->selectedLevel);
    UpdateWallet(result.Data->wallets);
    RedrawWidgets();
    co_return result.Data->isBuy;
}

// Sends no price, and the answer has no isBuy. Success means that a player profile came back, and
// that profile also brings the new talent limits and wallet.
engine::Task<bool> ProfileProvider::TryBuyTalent(TalentType type, int level) {
    BuyCharacterTalentRequest request;
    // Type and level are joined into a single text id, which is how the request names a talent.
    request.talentId = TalentId{type, level}.ToText();
    request.characterId = CharacterGroup::Id();
    const auto call = [request] { return Repository().BuyCharacterTalent(request); };
    const Result<GetProfileResponseDto> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "TryBuyTalent");
    if (result.Error.has_value() || !result.Data.has_value() || !result.Data->player.has_value()) {
        co_return false;
    }
    UpdateProfile(*result.Data->player);
    co_return true;
}

// Clears the talents of the current character. The stored limits are not reset here; they change
// when UpdateProfile writes the talents from the returned profile.
engine::Task<bool> ProfileProvider::TryResetTalent() {
    ClearCharacterTalentRequest request;
    request.characterId = CharacterGroup::Id();
    const auto call = [request] { return Repository().ClearCharacterTalent(request); };
    const Result<GetProfileResponseDto> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "TryResetTalent");
    if (result.Error.has_value() || !result.Data.has_value() || !result.Data->player.has_value()) {
        co_return false;
    }
    UpdateProfile(*result.Data->player);
    co_return true;
}

// Returns no result. After a failure the previous fraction simply stays in the preferences, so a
// caller that needs the outcome has to read it from there.
engine::Task<> ProfileProvider::SelectFraction(Enums::Fraction fraction) {
    Dto::SelectFractionRequestDto1 request;
    request.fraction = static_cast<int32_t>(fraction);
    const auto call = [request] { return Repository().SelectFraction(request); };
    const Result<GetProfileResponseDto> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "SelectFraction");
    if (result.Data.has_value() && result.Data->player.has_value()) {
        UpdateProfile(*result.Data->player);
    }
}

// Sends the same request type as SelectFraction but through a different repository call, so the
// two are not interchangeable. The returned profile decides which character becomes current: the
// one marked as selected, or else the first in its list.
engine::Task<> ProfileProvider::CreateCharacter(Enums::Fraction fraction) {
    Dto::SelectFractionRequestDto1 request;
    request.fraction = static_cast<int32_t>(fraction);
    const auto call = [request] { return Repository().SelectFraction1(request); };
    const Result<GetProfileResponseDto> result =
        co_await BackendOperationWindow::ExecuteRemote(call, "CreateCharacter");
    if (result.Data.has_value() && result.Data->player.has_value()) {
        UpdateProfile(*result.Data->player);
    }
}

}  // namespace Script::Profile
