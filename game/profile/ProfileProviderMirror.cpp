/*
 * Copies backend answers into the local preferences, which other provider methods read back when
 * they build requests. One UpdateProfile overload takes a full player profile, the other the
 * shorter end-of-battle answer; both finish with UpdateWallet and then a widget redraw.
 * UpdateWallet itself does not redraw, so code that calls it directly must do so where the widgets
 * need it.
 */
#include "engine/core/Log.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/ProfileValues.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Profile {

using Utils::ProjectPrefsV2;

namespace {

void RedrawWidgets() {
    Ui::Hangar::MainScreen::ProfileValues::Invalidate();
}

}  // namespace

// Overwrites the stored player fields with the backend's values, without merging. The win streak
// is not part of this set; it changes only in the end-of-battle overload.
void ProfileProvider::UpdateProfile(const GetProfileResponseDtoPlayer& player) {
    using Player = ProjectPrefsV2::Player;
    using CharacterGroup = ProjectPrefsV2::Character;

    Player::SetIsTutorialCompleted(player.isTutorialCompleted);
    CharacterGroup::SetHaveFraction(player.playerHaveFraction);
    Player::SetName(player.name);
    Player::SetIsNameChanged(player.isNameChanged);
    Player::SetExperience(player.totalExperience);
    Player::SetLevel(player.level);
    Player::SetLevelProgress(player.levelProgress);
    Player::SetWinsWithoutAds(player.winsWithoutAds);
    Player::SetLosesWithoutAds(player.deadWithoutAds);
    Player::SetWins(player.playerWins);
    Player::SetLoses(player.playerLoses);
    Player::SetTotalBattles(player.totalBattles);
    Player::SetVip7ExpirationSeconds(player.vip7ExpirationSeconds);
    Player::SetSkins(player.skins);
    Player::SetIsCrownEquiped(player.isCrownEquiped);
    Player::SetIsFbBinded(player.isFbBinded);

    // An absent list leaves the character group as it was; an empty one still empties AllFraction.
    if (player.characters.has_value()) {
        const std::vector<Character>& characters = *player.characters;
        // Points into the caller's vector, which stays alive for this call because nothing here
        // suspends. If several characters are marked as selected, the first one wins.
        const Character* chosen = nullptr;
        for (const Character& character : characters) {
            if (character.isSelected) {
                chosen = &character;
                break;
            }
        }
        // With no character marked, the first in the list stands in. An empty list leaves chosen
        // null, so the stored id, level, equipment and selections stay as they were.
        if (chosen == nullptr && !characters.empty()) {
            chosen = &characters.front();
        }
        if (chosen != nullptr) {
            const Character& c = *chosen;
            CharacterGroup::SetFraction(static_cast<Enums::Fraction>(c.fraction));
            CharacterGroup::SetId(c.id);
            // Missing talents are replaced by a default Talents, so the limits of a previously
            // chosen character do not linger.
            const Talents talents = c.talents.value_or(Talents{});
            CharacterGroup::SetAidMaxCount(talents.aidMaxCount);
            CharacterGroup::SetCoinMultiplier(talents.coinMultiplier);
            CharacterGroup::SetGrenadeMaxCount(talents.grenadeMaxCount);
            CharacterGroup::SetLevel(c.level);
            CharacterGroup::SetMaxLevel(c.maxBuyedLevel);
            CharacterGroup::SetEquipment(c.equipment);
            CharacterGroup::SetSoldiers(c.soldiers);
            CharacterGroup::SetWeapons(c.weapons);
            CharacterGroup::SetSelectedAidId(c.selectedAidId);
            CharacterGroup::SetSelectedArmorId(c.selectedArmorId);
            CharacterGroup::SetSelectedGrenadeId(c.selectedGrenadeId);
            // After the soldiers: the setter derives the skin from that list.
            CharacterGroup::SetSelectedSoldierId(c.selectedSoldierId);
            CharacterGroup::SetSelectedWeaponId(c.selectedWeaponId);
        }
        // Takes the fraction of every character, not just the chosen one, in list order and with
        // duplicates kept: fractions 2, 1, 2 are stored as 2, 1, 2.
        std::vector<int32_t> fractions;
        fractions.reserve(characters.size());
        for (const Character& character : characters) {
            fractions.push_back(character.fraction);
        }
        CharacterGroup::SetAllFraction(std::move(fractions));
    }

    UpdateWallet(player.wallets);
    // Comes last, after the character and wallet values have been written.
    RedrawWidgets();
}

// Applies the answer to EndFight. An empty answer is logged and changes nothing, so the caller
// needs no check of its own.
void ProfileProvider::UpdateProfile(const std::optional<Dto::EndFightResponse>& res, Data::BattleInfo& info) {
    if (!res.has_value()) {
        engine::Log::Error("[ProfileProvider] [UpdateProfile] res is null");
        return;
    }
    info.SetEndFight(res->coins);
    ProjectPrefsV2::Player::SetExperience(res->exp);
    ProjectPrefsV2::Player::SetLevel(res->level);
    ProjectPrefsV2::Player::SetLevelProgress(res->levelProgress);
    ProjectPrefsV2::Player::SetTotalBattles(res->totalBattles);
    ProjectPrefsV2::Player::SetWinStreakCount(res->winStreakCount);
    // Also records the Silver change that ApplyBonus later reads and adds to, so a bonus must be
    // applied after this.
    UpdateWallet(res->wallet);
    RedrawWidgets();
}

// Entries carry new balances, not amounts to add; the last change is worked out here. A balance
// going from 120 to 150 stores a change of 30, and one going from 150 to 100 stores -50. A
// currency missing from the list keeps both its balance and its earlier change. If a type appears
// twice, only the last step counts: 100, 130, 125 leaves -5.
void ProfileProvider::UpdateWallet(const std::vector<Dto::PlayerWalletDto>& resWallet) {
    using Wallet = ProjectPrefsV2::Wallet;
    for (const Dto::PlayerWalletDto& entry : resWallet) {
        switch (entry.type) {
            case Dto::CurrencyType::Silver: {
                // Read before the setter below replaces it; otherwise the change would come out as
                // zero.
                const int32_t old = Wallet::SoftCurrency();
                Wallet::SetSoftCurrency(entry.value);
                Wallet::SetSoftCurrencyLastDelta(entry.value - old);
                break;
            }
            case Dto::CurrencyType::Talent: {
                const int32_t old = Wallet::TalentPoints();
                Wallet::SetTalentPoints(entry.value);
                Wallet::SetTalentPointsLastDelta(entry.value - old);
                break;
            }
            case Dto::CurrencyType::HardGold: {
                const int32_t old = Wallet::HardCurrency();
                Wallet::SetHardCurrency(entry.value);
                Wallet::SetHardCurrencyLastDelta(entry.value - old);
                break;
            }
            // Currency types without a case here are skipped and the loop goes on with the next
            // entry.
            default:
                break;
        }
    }
}

}  // namespace Script::Profile
