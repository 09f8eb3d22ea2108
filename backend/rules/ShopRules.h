#pragma once

#include "backend/rules/ApiError.h"
#include "backend/rules/RulesContext.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

// Buying, upgrading and selecting the items of a character, and its talents. Prices are the catalogue's
// (level-1 row to buy, level-n row to upgrade to n); the price a request carries is only compared and
// logged. Every id must be the caller's: another player's character, or an item the character does
// not own, is refused with 403.
//
// Replays are harmless by state: asking for a level the item already has selects it without a charge
// (`isBuy` false), and the lists in the answer are the current ones.
class ShopRules {
  public:
    explicit ShopRules(RulesContext& context) : _context(context) {}

    Outcome<Script::Profile::BuyCharacterWeaponResponse> BuyWeapon(
        const Credentials& credentials, const Script::Profile::BuyCharacterWeaponRequest& request);
    Outcome<Script::Profile::BuyCharacterEquipmentResponse> BuyEquipment(
        const Credentials& credentials, const Script::Profile::BuyCharacterEquipmentRequest& request);
    // The soldier must be of the character's fraction: id = (rank - 1) * 4 + fraction + 1.
    Outcome<Script::Profile::BuyCharacterSoldierResponse> BuySoldier(
        const Credentials& credentials, const Script::Profile::BuyCharacterSoldierRequest& request);
    // Puts an owned skin (or none, 0) on an owned soldier.
    Outcome<Script::Profile::ChangeCharacterSoldierResponse> ChangeSoldier(
        const Credentials& credentials, const Script::Profile::ChangeCharacterSoldierRequest& request);
    // Skins cost hard currency and belong to the player.
    Outcome<Script::Profile::BuySoldierSkinResponse> BuySkin(
        const Credentials& credentials, const Script::Profile::BuySoldierSkinRequest& request);
    // The first-version character levels 0 to 6: the next one is bought, an owned one selected.
    Outcome<Script::Profile::BuyCharacterLevelResponse> BuyLevel(
        const Credentials& credentials, const Script::Profile::BuyCharacterLevelRequest& request);
    // One level at a time for talent points; a level already reached is a no-op, a skipped one 409.
    Outcome<Script::Profile::GetProfileResponseDto> BuyTalent(
        const Credentials& credentials, const Script::Profile::BuyCharacterTalentRequest& request);
    // Every talent back to 1 and the points refunded, for soft currency; no-op when all are at 1.
    Outcome<Script::Profile::GetProfileResponseDto> ResetTalents(
        const Credentials& credentials, const Script::Profile::ClearCharacterTalentRequest& request);

  private:
    RulesContext& _context;
};

}  // namespace backend::rules
