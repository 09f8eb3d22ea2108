/*
 * Creates and selects the characters of a player, one per fraction. Select and Create both open a
 * write session, load the owned characters, look for the requested fraction, select the character,
 * build the profile view and commit. Create also charges for a missing fraction and has
 * NewCharacter write the character with its starting items. Refusals return before the commit, so
 * a charge is committed only together with its character.
 */
#include "backend/rules/CharacterRules.h"

#include "backend/rules/CallerSession.h"
#include "backend/rules/Economy.h"
#include "backend/rules/ProfileView.h"
#include "backend/rules/Tokens.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/WeaponViewMap.h"

namespace backend::rules {

using namespace Script::Profile;

namespace {

constexpr int32_t FractionCount = 4;

// Accepts 0 to 3. Create relies on this before NewCharacter casts the number to the fraction enum.
bool IsFraction(int32_t fraction) {
    return fraction >= 0 && fraction < FractionCount;
}

// The result points into the given vector, so it is valid only while that vector lives unchanged;
// null means the fraction is not owned.
const storage::CharacterRow* OwnedOfFraction(const std::vector<storage::CharacterRow>& characters,
                                             int32_t fraction) {
    for (const storage::CharacterRow& character : characters) {
        if (character.fraction == fraction) {
            return &character;
        }
    }
    return nullptr;
}

}  // namespace

// Writes through the caller's transaction and neither charges, selects nor commits. The caller
// must first make sure that the fraction is valid and not owned yet.
storage::CharacterRow CharacterRules::NewCharacter(storage::Transaction& transaction, int64_t profileId,
                                                   int32_t fraction, int64_t now) {
    const auto enumFraction = static_cast<Script::Enums::Fraction>(fraction);
    storage::CharacterRow character;
    character.id = Tokens::NewId();
    character.profileId = profileId;
    character.fraction = fraction;
    // The selected ids set here must match the items saved below as owned. Change a starting item
    // in both places, or the character selects something it was not given.
    character.selectedWeaponId =
        Script::CharacterView::WeaponViewMap::GetDefaultWeaponForFraction(enumFraction);
    character.selectedSoldierId = Script::Storages::CharacterStorage::SoldierId(enumFraction, 1).value_or(0);
    character.selectedArmorId = 1;
    character.selectedAidId = 1;
    character.selectedGrenadeId = 1;
    character.createdAt = now;
    transaction.InsertCharacter(character);

    // These rows are tied to the character by the id generated above, and each takes its item id
    // from the selection or repeats its 1.
    transaction.SaveWeapon(character.id, {character.selectedWeaponId, 1});
    transaction.SaveSoldier(character.id, {character.selectedSoldierId, 1, 0});
    transaction.SaveEquipment(character.id, {static_cast<int32_t>(CharacterEquipmentType::Armor), 1, 1});
    transaction.SaveEquipment(character.id, {static_cast<int32_t>(CharacterEquipmentType::Aid), 1, 1});
    transaction.SaveEquipment(character.id, {static_cast<int32_t>(CharacterEquipmentType::Grenade), 1, 1});
    return character;
}

Outcome<GetProfileResponseDto> CharacterRules::Select(const Credentials& credentials,
                                                      const Dto::SelectFractionRequestDto1& request) {
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const auto characters = session.Tx().LoadCharacters(session.ProfileId());
    // No range check is needed: an unknown number simply has to match an owned row like any other,
    // and is refused when none does.
    const storage::CharacterRow* owned = OwnedOfFraction(characters, request.fraction);
    if (owned == nullptr) {
        return Fail(ErrorCode::NotYours, "the caller has no character of this fraction",
                    "Character not owned");
    }
    session.Tx().SelectCharacter(session.ProfileId(), owned->id);
    const int64_t now = _context.clock.Now();
    auto response = ProfileView::Response(session.Tx(), session.ProfileId(), credentials.token, now);
    session.Commit();
    return response;
}

Outcome<GetProfileResponseDto> CharacterRules::Create(const Credentials& credentials,
                                                      const Dto::SelectFractionRequestDto1& request) {
    if (!IsFraction(request.fraction)) {
        return Fail(ErrorCode::BadRequest, "fraction must be 0 to 3", "Unknown fraction");
    }
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t now = _context.clock.Now();
    const auto characters = session.Tx().LoadCharacters(session.ProfileId());

    std::string selectedId;
    // An owned fraction skips both the price and the creation, so repeating a Create whose answer
    // was lost does not charge twice.
    if (const storage::CharacterRow* owned = OwnedOfFraction(characters, request.fraction)) {
        selectedId = owned->id;
    } else {
        // The count of owned characters is the index into the prices, so this check also keeps the
        // lookup below inside the array of four.
        if (characters.size() >= Economy::CharacterPrices.size()) {
            return Fail(ErrorCode::Conflict, "every fraction is owned", "No more characters");
        }
        // The price depends on how many characters are owned, not on the fraction: the first costs
        // 0, and with two owned the third costs 30000.
        const int32_t price = Economy::CharacterPrices[characters.size()];
        if (!session.Tx().TryCharge(session.ProfileId(), Economy::Soft, price)) {
            return Fail(ErrorCode::NotEnoughCurrency, "not enough soft currency for a character",
                        "Not enough coins");
        }
        selectedId = NewCharacter(session.Tx(), session.ProfileId(), request.fraction, now).id;
    }
    session.Tx().SelectCharacter(session.ProfileId(), selectedId);
    // An import leaves this flag false; the first successful Create sets it. It is saved before
    // the view is built from the transaction.
    if (!session.Profile().haveFraction) {
        session.Profile().haveFraction = true;
        session.Tx().SaveProfile(session.Profile());
    }
    auto response = ProfileView::Response(session.Tx(), session.ProfileId(), credentials.token, now);
    session.Commit();
    return response;
}

}  // namespace backend::rules
