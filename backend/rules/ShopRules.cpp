/*
 * Carries out a player's purchases, upgrades and selections against the catalogue, the wallets and
 * the stored character inside one write session per request. A request is first matched to the
 * caller's profile and usually to one of its characters, then its item or level is checked, then
 * the charge is tried and the new state is saved. The levelled items share one decision,
 * PlanLevel, which says whether to charge and how much, while skins, character levels and talents
 * decide for themselves. Answers are built through the same transaction after the writes, so they
 * show the new wallets and lists, and the commit comes last. Refusals return before that commit.
 */
#include "backend/rules/ShopRules.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "backend/BackendLog.h"
#include "backend/rules/CallerSession.h"
#include "backend/rules/Economy.h"
#include "backend/rules/ProfileView.h"
#include "game/data/catalogue/AidStorage.h"
#include "game/data/catalogue/ArmorStorage.h"
#include "game/data/catalogue/CatalogueRules.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/GrenadeStorage.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/data/catalogue/WeaponViewMap.h"

namespace backend::rules {

using namespace Script::Profile;
namespace Catalogue = Script::Storages::CatalogueRules;

namespace {

// What a request for an item at a level comes to.
struct LevelPlan {
    bool buy = false;  // false: the item is already at (or above) that level and is only selected
    // Stays 0 when nothing is bought; otherwise the catalogue price of the requested level's row.
    int32_t price = 0;
};

// The one rule of every levelled item: buy level 1, upgrade to owned + 1, select what is owned.
template <class Row>
Outcome<LevelPlan> PlanLevel(const std::vector<Row>& rows, int32_t id, std::optional<int32_t> ownedLevel,
                             int32_t requestedLevel, int32_t playerLevel) {
    // The first level serves as the test of whether the item exists at all, so an unknown id
    // answers NotFound and a known item with an unknown level answers Conflict further down.
    if (Catalogue::FindLevel(rows, id, Catalogue::FirstLevel) == nullptr) {
        return Fail(ErrorCode::NotFound, "no such item in the catalogue", "Item not found");
    }
    // This comes before the row lookup and the lock check, so an owned item stays selectable
    // whatever the player level is. A lower request never downgrades: with level 3 owned, asking
    // for 1 gives no purchase and a price of 0, and the callers then leave the stored level at 3.
    if (ownedLevel.has_value() && requestedLevel <= *ownedLevel) {
        return LevelPlan{false, 0};
    }
    // From here on the request is for a level above the owned one, or for an item not owned yet. A
    // level past the last row, such as one more than the maximum, ends here.
    const Row* row = Catalogue::FindLevel(rows, id, requestedLevel);
    if (row == nullptr) {
        return Fail(ErrorCode::Conflict, "no such level of the item", "This level does not exist");
    }
    // With level 2 owned only 3 passes; 4 is refused even though its row exists. An item not owned
    // yet can only be entered at FirstLevel. This keeps a player from paying for a high level
    // without having paid for those below it.
    const int32_t next = ownedLevel.has_value() ? *ownedLevel + 1 : Catalogue::FirstLevel;
    if (requestedLevel != next) {
        return Fail(ErrorCode::Conflict, "a level was skipped", "Buy the levels in order");
    }
    // The lock is read from the requested level's row, so an upgrade can need a higher player
    // level than the first purchase did.
    if (Catalogue::IsLocked(row->LevelToOpen, playerLevel)) {
        return Fail(ErrorCode::NotYours, "the item is locked at this player level",
                    "Reach a higher level first");
    }
    return LevelPlan{true, row->Price};
}

// Has no effect on the outcome: a client with an outdated price still buys, at the server's price,
// and the warning is the only trace of the difference.
void NotePriceMismatch(std::string_view what, int32_t id, int32_t clientPrice, int32_t serverPrice) {
    if (clientPrice != serverPrice) {
        BackendLog::Warning(
            "{} {}: client price {} differs from the catalogue's {}; the catalogue's is charged", what, id,
            clientPrice, serverPrice);
    }
}

// Tells hard currency from everything else, and everything else is worded as soft. A charge in
// another currency needs its own error, as BuyTalent does for talent points.
ApiError NotEnough(int32_t currency) {
    return Fail(ErrorCode::NotEnoughCurrency,
                currency == Economy::Hard ? "not enough hard currency" : "not enough soft currency",
                "Not enough money");
}

// The same answer serves an id that does not exist and one that belongs to another player, so the
// caller cannot tell the two apart.
ApiError NotYourCharacter() {
    return Fail(ErrorCode::NotYours, "the character is not the caller's", "Character not found");
}

// A write session of the caller and the character a request names; refused when that character is not
// the caller's.
struct CharacterSession {
    CallerSession session;
    // A value of its own, not a view of storage: a changed field is kept only if the method passes
    // the row to SaveCharacter before the commit.
    storage::CharacterRow character;
};

// Shared first step of the methods that act on a character. The caller is established first,
// because the lookup needs the profile id from the session; an error from opening the session is
// passed on unchanged.
Outcome<CharacterSession> OpenForCharacter(RulesContext& context, const Credentials& credentials,
                                           std::string_view characterId) {
    auto opened = CallerSession::Write(context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    // Searching by profile id and character id together is the ownership check, so no separate
    // comparison of owners follows.
    std::optional<storage::CharacterRow> character =
        opened.Value().Tx().FindCharacter(opened.Value().ProfileId(), characterId);
    if (!character.has_value()) {
        return NotYourCharacter();
    }
    // The open session moves out to the caller, who goes on writing in it and must commit it.
    return CharacterSession{std::move(opened.Value()), std::move(*character)};
}

}  // namespace

// Checks the fraction, plans the level, charges and saves if it is a purchase, and selects the
// weapon in both cases.
Outcome<BuyCharacterWeaponResponse> ShopRules::BuyWeapon(const Credentials& credentials,
                                                         const BuyCharacterWeaponRequest& request) {
    auto opened = OpenForCharacter(_context, credentials, request.characterId);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value().session;
    storage::CharacterRow& character = opened.Value().character;
    // The allowed weapons follow from the stored character's fraction, not from the request. An id
    // that is in no fraction's list is refused here too, before PlanLevel could answer NotFound.
    const auto fractionWeapons = Script::CharacterView::WeaponViewMap::GetFraction(
        static_cast<Script::Enums::Fraction>(character.fraction));
    if (std::find(fractionWeapons.begin(), fractionWeapons.end(), request.weaponId) ==
        fractionWeapons.end()) {
        return Fail(ErrorCode::NotYours, "the weapon is not one of the character's fraction",
                    "Weapon not available");
    }

    // Stays empty when the character lacks the weapon, which PlanLevel reads as a first purchase.
    std::optional<int32_t> owned;
    for (const storage::OwnedWeapon& weapon : session.Tx().LoadWeapons(character.id)) {
        if (weapon.id == request.weaponId) {
            owned = weapon.level;
        }
    }
    // The player level is worked out from the stored experience, so a client cannot claim a higher
    // one to pass the lock.
    const auto plan = PlanLevel(Script::Storages::WeaponStorage::Parameters(), request.weaponId, owned,
                                request.weaponLevel, Economy::LevelOf(session.Profile().experience));
    if (!plan.Ok()) {
        return plan.Error();
    }
    if (plan.Value().buy) {
        NotePriceMismatch("weapon", request.weaponId, request.price, plan.Value().price);
        // The charge precedes the save, so a wallet that cannot pay leaves the method before the
        // weapon is written.
        if (!session.Tx().TryCharge(session.ProfileId(), Economy::Soft, plan.Value().price)) {
            return NotEnough(Economy::Soft);
        }
        // Writing the requested level is right only because PlanLevel has proved it to be the next
        // one.
        session.Tx().SaveWeapon(character.id, {request.weaponId, request.weaponLevel});
    }
    character.selectedWeaponId = request.weaponId;
    session.Tx().SaveCharacter(character);

    BuyCharacterWeaponResponse response;
    response.isBuy = plan.Value().buy;
    response.selectedWeaponId = character.selectedWeaponId;
    response.weapons = ProfileView::Weapons(session.Tx(), character.id);
    // The plain id list repeats the ids of the detailed list in the same order.
    for (const CharacterWeaponDto& weapon : response.weapons) {
        response.weaponsList.push_back(weapon.id);
    }
    response.wallets = ProfileView::Wallets(session.Tx(), session.ProfileId());
    session.Commit();
    return response;
}

// Follows the same course as BuyWeapon, with one of three catalogues and one of three selection
// fields chosen by the type.
Outcome<BuyCharacterEquipmentResponse> ShopRules::BuyEquipment(const Credentials& credentials,
                                                               const BuyCharacterEquipmentRequest& request) {
    const auto type = static_cast<int32_t>(request.type);
    // Later choices test for armour and aid and treat the rest as grenade, so an unknown type must
    // be stopped here. A new type needs a branch in both of those choices as well.
    if (request.type != CharacterEquipmentType::Armor && request.type != CharacterEquipmentType::Aid &&
        request.type != CharacterEquipmentType::Grenade) {
        return Fail(ErrorCode::BadRequest, "type must be 1 (armour), 2 (aid) or 3 (grenade)", "Unknown item");
    }
    auto opened = OpenForCharacter(_context, credentials, request.characterId);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value().session;
    storage::CharacterRow& character = opened.Value().character;
    std::optional<int32_t> owned;
    for (const storage::OwnedEquipment& item : session.Tx().LoadEquipment(character.id)) {
        // The loaded list holds the three types together, so the id is compared along with the
        // type; an armour with id 1 must not count as an aid with id 1.
        if (item.type == type && item.id == request.id) {
            owned = item.level;
        }
    }
    const int32_t playerLevel = Economy::LevelOf(session.Profile().experience);
    const auto plan = request.type == CharacterEquipmentType::Armor
                          ? PlanLevel(Script::Storages::ArmorStorage::Parameters(), request.id, owned,
                                      request.level, playerLevel)
                      : request.type == CharacterEquipmentType::Aid
                          ? PlanLevel(Script::Storages::AidStorage::Parameters(), request.id, owned,
                                      request.level, playerLevel)
                          : PlanLevel(Script::Storages::GrenadeStorage::Parameters(), request.id, owned,
                                      request.level, playerLevel);
    if (!plan.Ok()) {
        return plan.Error();
    }
    if (plan.Value().buy) {
        NotePriceMismatch("equipment", request.id, request.price, plan.Value().price);
        if (!session.Tx().TryCharge(session.ProfileId(), Economy::Soft, plan.Value().price)) {
            return NotEnough(Economy::Soft);
        }
        session.Tx().SaveEquipment(character.id, {type, request.id, request.level});
    }
    // A reference into the character row, so the assignment below changes the row that
    // SaveCharacter then stores. A plain copy would leave the old selection in place.
    int32_t& selected = request.type == CharacterEquipmentType::Armor ? character.selectedArmorId
                        : request.type == CharacterEquipmentType::Aid ? character.selectedAidId
                                                                      : character.selectedGrenadeId;
    selected = request.id;
    session.Tx().SaveCharacter(character);

    BuyCharacterEquipmentResponse response;
    response.isBuy = plan.Value().buy;
    response.selectedId = selected;
    response.type = request.type;
    response.wallets = ProfileView::Wallets(session.Tx(), session.ProfileId());
    response.equipment = ProfileView::Equipment(session.Tx(), character.id);
    session.Commit();
    return response;
}

// Works like BuyWeapon, but keeps the whole owned row, because a soldier also carries a skin that
// an upgrade must preserve.
Outcome<BuyCharacterSoldierResponse> ShopRules::BuySoldier(const Credentials& credentials,
                                                           const BuyCharacterSoldierRequest& request) {
    auto opened = OpenForCharacter(_context, credentials, request.characterId);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value().session;
    storage::CharacterRow& character = opened.Value().character;
    // An id without a fraction is treated like one of the wrong fraction, so both answer NotYours
    // before the catalogue levels are looked at.
    const auto fraction = Script::Storages::CharacterStorage::FractionOf(request.id);
    if (!fraction.has_value() || static_cast<int32_t>(*fraction) != character.fraction) {
        return Fail(ErrorCode::NotYours, "the soldier is not of the character's fraction",
                    "Soldier not available");
    }
    std::optional<storage::OwnedSoldier> owned;
    for (const storage::OwnedSoldier& soldier : session.Tx().LoadSoldiers(character.id)) {
        if (soldier.id == request.id) {
            owned = soldier;
        }
    }
    const auto plan = PlanLevel(Script::Storages::CharacterStorage::Parameters(), request.id,
                                owned.has_value() ? std::optional<int32_t>(owned->level) : std::nullopt,
                                request.level, Economy::LevelOf(session.Profile().experience));
    if (!plan.Ok()) {
        return plan.Error();
    }
    if (plan.Value().buy) {
        NotePriceMismatch("soldier", request.id, request.price, plan.Value().price);
        if (!session.Tx().TryCharge(session.ProfileId(), Economy::Soft, plan.Value().price)) {
            return NotEnough(Economy::Soft);
        }
        // The saved row includes the skin, so the worn one is passed along with the new level;
        // writing 0 here would undress the soldier at each upgrade. A newly bought soldier starts
        // with 0, no skin.
        session.Tx().SaveSoldier(character.id,
                                 {request.id, request.level, owned.has_value() ? owned->skinId : 0});
    }
    character.selectedSoldierId = request.id;
    session.Tx().SaveCharacter(character);

    BuyCharacterSoldierResponse response;
    response.isBuy = plan.Value().buy;
    response.selectedSoldierId = character.selectedSoldierId;
    response.wallets = ProfileView::Wallets(session.Tx(), session.ProfileId());
    response.soldiers = ProfileView::Soldiers(session.Tx(), character.id);
    session.Commit();
    return response;
}

// Changes only the soldier's skin: nothing is charged, and the character's selected soldier stays
// as it was.
Outcome<ChangeCharacterSoldierResponse> ShopRules::ChangeSoldier(
    const Credentials& credentials, const ChangeCharacterSoldierRequest& request) {
    auto opened = OpenForCharacter(_context, credentials, request.characterId);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value().session;
    const storage::CharacterRow& character = opened.Value().character;
    std::optional<storage::OwnedSoldier> soldier;
    for (const storage::OwnedSoldier& owned : session.Tx().LoadSoldiers(character.id)) {
        if (owned.id == request.id) {
            soldier = owned;
        }
    }
    if (!soldier.has_value()) {
        return Fail(ErrorCode::NotYours, "the character does not own this soldier", "Soldier not owned");
    }
    // Skin 0 means taking the skin off and needs no ownership. Others are looked up under the
    // profile, not the character, so one bought skin can be worn by soldiers of different
    // characters.
    if (request.skinId != 0) {
        const auto skins = session.Tx().LoadSkins(session.ProfileId());
        if (std::find(skins.begin(), skins.end(), request.skinId) == skins.end()) {
            return Fail(ErrorCode::NotYours, "the caller does not own this skin", "Skin not owned");
        }
    }
    // Asking again for the skin already worn skips the write and still gets the current list.
    if (soldier->skinId != request.skinId) {
        soldier->skinId = request.skinId;
        session.Tx().SaveSoldier(character.id, *soldier);
    }
    ChangeCharacterSoldierResponse response;
    response.soldiers = ProfileView::Soldiers(session.Tx(), character.id);
    session.Commit();
    return response;
}

// Needs no character, so it opens the session directly. The skin is added to the profile but put
// on no soldier; ChangeSoldier does that.
Outcome<BuySoldierSkinResponse> ShopRules::BuySkin(const Credentials& credentials,
                                                   const BuySoldierSkinRequest& request) {
    const auto& skins = Script::Storages::SkinStorage::Skins();
    // An id outside the catalogue is refused before a write session is opened.
    const auto* skin = Catalogue::FindItem(skins, request.id);
    if (skin == nullptr) {
        return Fail(ErrorCode::NotFound, "no such skin in the catalogue", "Skin not found");
    }
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const auto owned = session.Tx().LoadSkins(session.ProfileId());
    // Skins have no levels, so ownership alone decides: a repeated request charges nothing and
    // answers with isBuy false.
    const bool buy = std::find(owned.begin(), owned.end(), request.id) == owned.end();
    if (buy) {
        NotePriceMismatch("skin", request.id, request.price, skin->Price);
        if (!session.Tx().TryCharge(session.ProfileId(), Economy::Hard, skin->Price)) {
            return NotEnough(Economy::Hard);
        }
        session.Tx().AddSkin(session.ProfileId(), request.id);
    }
    BuySoldierSkinResponse response;
    response.isBuy = buy;
    response.wallets = ProfileView::Wallets(session.Tx(), session.ProfileId());
    response.skins = ProfileView::Skins(session.Tx(), session.ProfileId());
    session.Commit();
    return response;
}

// Prices come from a fixed table instead of the catalogue, and the character row itself records
// both the highest level bought and the one selected.
Outcome<BuyCharacterLevelResponse> ShopRules::BuyLevel(const Credentials& credentials,
                                                       const BuyCharacterLevelRequest& request) {
    const auto levels = static_cast<int32_t>(Economy::CharacterLevelPrices.size());
    // Also guards the table index used for the price below. The error text names the range by
    // hand, so it has to follow a change in the table's length.
    if (request.level < 0 || request.level >= levels) {
        return Fail(ErrorCode::BadRequest, "level must be 0 to 6", "This level does not exist");
    }
    auto opened = OpenForCharacter(_context, credentials, request.characterId);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value().session;
    storage::CharacterRow& character = opened.Value().character;
    // A resend of the purchase (its answer was lost) finds the level bought and selected and nothing
    // changed since: it answers as the purchase did. Level 0 is owned from the start, never bought.
    bool buy =
        request.level > 0 && request.level == character.maxBuyedLevel && request.level == character.level;
    // With 2 as the highest bought, a request for 3 charges the price at index 3 and raises the
    // maximum, and a request for 4 is refused. If 3 is then sent again, this block is skipped and
    // nothing is charged, yet isBuy is true from the test above.
    if (request.level > character.maxBuyedLevel) {
        if (request.level != character.maxBuyedLevel + 1) {
            return Fail(ErrorCode::Conflict, "a level was skipped", "Buy the levels in order");
        }
        const int32_t price = Economy::CharacterLevelPrices[static_cast<std::size_t>(request.level)];
        if (!session.Tx().TryCharge(session.ProfileId(), Economy::Soft, price)) {
            return NotEnough(Economy::Soft);
        }
        character.maxBuyedLevel = request.level;
        buy = true;
    }
    // Runs for purchases and selections alike. Choosing 2 when 4 is the highest bought sets the
    // level to 2 and leaves the maximum at 4, so going back to 4 costs nothing.
    character.level = request.level;
    session.Tx().SaveCharacter(character);

    BuyCharacterLevelResponse response;
    response.isBuy = buy;
    response.wallets = ProfileView::Wallets(session.Tx(), session.ProfileId());
    response.selectedLevel = character.level;
    response.maxBuyedLevel = character.maxBuyedLevel;
    session.Commit();
    return response;
}

// Raises one talent by one level and answers with the whole profile, not just the changed talent.
Outcome<GetProfileResponseDto> ShopRules::BuyTalent(const Credentials& credentials,
                                                    const BuyCharacterTalentRequest& request) {
    // One number carries both talent and level: by the form in the message below, 20003 is type 2
    // at level 3.
    const auto talent = TalentId::Parse(request.talentId);
    if (!talent.has_value()) {
        return Fail(ErrorCode::BadRequest, "talentId must be type * 10000 + level", "Unknown talent");
    }
    auto opened = OpenForCharacter(_context, credentials, request.characterId);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value().session;
    storage::CharacterRow& character = opened.Value().character;
    // Refers to the field of the chosen talent inside the character row, so raising it later also
    // changes what is saved.
    int32_t& current = talent->type == TalentType::Grenade          ? character.talentGrenade
                       : talent->type == TalentType::CoinMultiplier ? character.talentCoin
                                                                    : character.talentAid;
    const int64_t now = _context.clock.Now();
    // With a talent at 2, a request for 3 buys it, 4 is refused, and 1 or 2 changes nothing and
    // costs nothing; talents go down only through ResetTalents.
    if (talent->level > current) {
        if (talent->level != current + 1 || talent->level > Economy::MaxTalentLevel) {
            return Fail(ErrorCode::Conflict, "a talent level was skipped or is above the maximum",
                        "Buy the talent levels in order");
        }
        // A level costs the same at each step, which lets ResetTalents compute the refund from the
        // number of levels alone.
        if (!session.Tx().TryCharge(session.ProfileId(), Economy::TalentPoints, Economy::TalentLevelCost)) {
            return Fail(ErrorCode::NotEnoughCurrency, "not enough talent points", "Not enough talent points");
        }
        current = talent->level;
        session.Tx().SaveCharacter(character);
    }
    auto response = ProfileView::Response(session.Tx(), session.ProfileId(), credentials.token, now);
    session.Commit();
    return response;
}

// Charges soft currency once, however many levels are undone, then returns the talent points.
Outcome<GetProfileResponseDto> ShopRules::ResetTalents(const Credentials& credentials,
                                                       const ClearCharacterTalentRequest& request) {
    auto opened = OpenForCharacter(_context, credentials, request.characterId);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value().session;
    storage::CharacterRow& character = opened.Value().character;
    // Talents start at level 1 without payment, so one level of each is not counted. Levels 3, 1
    // and 2 give 2 + 0 + 1 = 3 bought levels.
    const int32_t spentLevels =
        (character.talentGrenade - 1) + (character.talentCoin - 1) + (character.talentAid - 1);
    // When nothing was bought, a reset, or a repeat of one already done, takes no money and writes
    // nothing.
    if (spentLevels > 0) {
        if (!session.Tx().TryCharge(session.ProfileId(), Economy::Soft, Economy::TalentResetPrice)) {
            return NotEnough(Economy::Soft);
        }
        // Uses the same cost per level that BuyTalent charges, so the refund equals what was
        // spent. The count was taken before the fields go back to 1, since afterwards it would be
        // 0.
        session.Tx().Credit(session.ProfileId(), Economy::TalentPoints,
                            spentLevels * Economy::TalentLevelCost);
        character.talentGrenade = 1;
        character.talentCoin = 1;
        character.talentAid = 1;
        session.Tx().SaveCharacter(character);
    }
    auto response =
        ProfileView::Response(session.Tx(), session.ProfileId(), credentials.token, _context.clock.Now());
    session.Commit();
    return response;
}

}  // namespace backend::rules
