#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "game/foundation/Enums.h"
#include "game/foundation/StringUtils.h"
#include "game/profile/records/CharacterEquipmentDto.h"
#include "game/profile/records/CharacterSoldierDto.h"
#include "game/profile/records/CharacterWeaponDto.h"
#include "game/profile/records/CharactersSettings.h"
#include "game/profile/records/EquipmentSettingsDto.h"
#include "game/profile/records/FightSettings.h"
#include "game/profile/records/InApPurchaseSuccessRequestDto.h"
#include "game/profile/records/InboxMessageDto.h"
#include "game/profile/records/LotterySettings.h"
#include "game/profile/records/RateUsRequestDto.h"
#include "game/profile/records/ShowAdSuccessRequestDto.h"
#include "game/profile/records/SoldierSkinDto.h"

namespace Script::Utils {

// The local mirror of the player's backend profile: what the hangar, the battle and the backend client
// read between backend calls.
//
// Persisted values go through one process-wide cache (`Values`): a key is read from the preference
// store on its first use in a run and from memory after that; a write puts the value into the cache
// first and then into the store. Reads never write a default to the store. The cache is never emptied
// during a run, so a value another writer puts into the store behind the mirror's back is not seen
// until the next run.
//
// Main thread only, except ThreadSafeProfileToken().
class ProjectPrefsV2 {
  public:
    ProjectPrefsV2() = delete;

    // A cached value: an int, a bool or a text; a text may be none (a profile answer without a name).
    using Value = std::variant<int32_t, bool, std::optional<std::string>>;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    // The cache itself, for reading (tests, diagnostics).
    static const Cache& Values();

    // The cached typed read. The type of the default decides the type read; other types do not compile.
    // A key cached with another type answers the default (logged). A cached none answers the default.
    static int32_t GetPrefs(std::string_view key, int32_t defaultValue);
    static bool GetPrefs(std::string_view key, bool defaultValue);
    static std::string GetPrefs(std::string_view key, const std::string& defaultValue);
    // Throws std::logic_error for a null default: a text read needs a default of its own.
    static std::string GetPrefs(std::string_view key, const char* defaultValue);
    template <class T>
    static T GetPrefs(std::string_view key, T defaultValue) = delete;

    // The cached typed write. A text of none goes into the cache only: the store keeps its old value.
    static void SetPrefs(std::string_view key, int32_t value);
    static void SetPrefs(std::string_view key, bool value);
    static void SetPrefs(std::string_view key, std::string value);
    static void SetPrefs(std::string_view key, std::optional<std::string> value);
    static void SetPrefs(std::string_view key, const char* value);
    template <class T>
    static void SetPrefs(std::string_view key, T value) = delete;

    static constexpr std::string_view ProfileTokenKey = "ProfileToken";

    // The user token of the backend profile; "" on a device without one.
    static std::string ProfileToken();
    static void SetProfileToken(std::string value);
    // The token as the main thread last read or wrote it, for other threads (the timing-log worker).
    // Published as an immutable copy on every cache fill and write of the token, so it never touches
    // the cache. Before the main thread used the token at all it is read from the open store directly
    // ("" while no store is open).
    static std::string ThreadSafeProfileToken();
    // True when the token is neither empty nor only white space.
    static bool IsProfileCreated();
    // The preference store's device id, unchanged and not cached here.
    static std::string DeviceId();

    class Player {
      public:
        static constexpr std::string_view Prefix = "Player.";
        template <class T>
        static auto Get(T defaultValue, std::string_view propertyName) {
            return GetPrefs(Key(Prefix, propertyName), defaultValue);
        }
        template <class T>
        static void Set(T value, std::string_view propertyName) {
            SetPrefs(Key(Prefix, propertyName), std::move(value));
        }

        // The nickname. On a device without one a name "Player_" + a number from 10000 to 999999 is
        // made and stored, so later reads and later runs answer the same name.
        static std::string Name();
        // None keeps the stored name and makes the next read make a new one.
        static void SetName(std::optional<std::string> value);
        static bool IsNameChanged();
        static void SetIsNameChanged(bool value);
        static int32_t Experience();
        static void SetExperience(int32_t value);
        static int32_t Level();
        static void SetLevel(int32_t value);
        // Progress to the next level in percent.
        static int32_t LevelProgress();
        static void SetLevelProgress(int32_t value);
        static Enums::SelectedBattleMode SelectedBattleButton();
        static void SetSelectedBattleButton(Enums::SelectedBattleMode value);
        // 0 stands for a random mode.
        static Enums::MatchMode SelectedMatchMode();
        static void SetSelectedMatchMode(Enums::MatchMode value);
        // 0 stands for a random players count.
        static Enums::PlayersCount SelectedPlayersCount();
        static void SetSelectedPlayersCount(Enums::PlayersCount value);
        static int32_t Wins();
        static void SetWins(int32_t value);
        static int32_t Loses();
        static void SetLoses(int32_t value);
        static int32_t NotifiedLevel();
        static void SetNotifiedLevel(int32_t value);
        static int32_t TotalBattles();
        static void SetTotalBattles(int32_t value);
        static int32_t WinStreakCount();
        static void SetWinStreakCount(int32_t value);
        static int32_t WinsWithoutAds();
        static void SetWinsWithoutAds(int32_t value);
        static int32_t LosesWithoutAds();
        static void SetLosesWithoutAds(int32_t value);
        static bool IsTutorialCompleted();
        static void SetIsTutorialCompleted(bool value);
        // VIP time left; above 0 means VIP is active.
        static int32_t Vip7ExpirationSeconds();
        static void SetVip7ExpirationSeconds(int32_t value);
        static bool IsCrownEquiped();
        static void SetIsCrownEquiped(bool value);
        static bool IsFbBinded();
        static void SetIsFbBinded(bool value);

        // The player is in the sandbox while below level 3.
        static bool IsSandBox();

        // In memory only.
        static const std::optional<std::vector<Profile::SoldierSkinDto>>& Skins();
        static void SetSkins(std::optional<std::vector<Profile::SoldierSkinDto>> value);
    };

    class Character {
      public:
        static constexpr std::string_view Prefix = "Character.";
        template <class T>
        static auto Get(T defaultValue, std::string_view propertyName) {
            return GetPrefs(Key(Prefix, propertyName), defaultValue);
        }
        template <class T>
        static void Set(T value, std::string_view propertyName) {
            SetPrefs(Key(Prefix, propertyName), std::move(value));
        }

        // The server's id of the selected character.
        static std::string Id();
        static void SetId(std::string value);
        static Enums::Fraction Fraction();
        static void SetFraction(Enums::Fraction value);
        static bool HaveFraction();
        static void SetHaveFraction(bool value);
        static int32_t Level();
        static void SetLevel(int32_t value);
        static int32_t MaxLevel();
        static void SetMaxLevel(int32_t value);
        static int32_t GrenadeMaxCount();
        static void SetGrenadeMaxCount(int32_t value);
        static int32_t AidMaxCount();
        static void SetAidMaxCount(int32_t value);
        static int32_t ArmorMaxCount();
        static void SetArmorMaxCount(int32_t value);
        static int32_t CoinMultiplier();
        static void SetCoinMultiplier(int32_t value);
        // Consumables bought for the next fight.
        static int32_t GrenadeCount();
        static void SetGrenadeCount(int32_t value);
        static int32_t AidCount();
        static void SetAidCount(int32_t value);
        static int32_t ArmorCount();
        static void SetArmorCount(int32_t value);
        static int32_t SelectedSoldierId();
        // Also sets SelectedSkinId to the skin of that soldier in Soldiers (0 when it is not there).
        static void SetSelectedSoldierId(int32_t value);

        // The owned weapon ids of the first-generation weapon list, stored as "3,5,7". Without a stored
        // list: the one default weapon of the current fraction. Pieces that are no decimal number are
        // skipped (logged); a stored empty text is an empty list.
        static std::vector<int32_t> WeaponsList();
        static void SetWeaponsList(const std::vector<int32_t>& value);

        static bool IsHaveFraction(Enums::Fraction fraction);
        // True while the profile holds fewer than four characters.
        static bool AllowBuyNewCharacter();
        static bool IsBuyedSoldier(int32_t soldierId);

        // In memory only.
        static const std::vector<int32_t>& AllFraction();
        static void SetAllFraction(std::vector<int32_t> value);
        static const std::optional<std::vector<Profile::CharacterEquipmentDto>>& Equipment();
        static void SetEquipment(std::optional<std::vector<Profile::CharacterEquipmentDto>> value);
        static const std::optional<std::vector<Profile::CharacterSoldierDto>>& Soldiers();
        static void SetSoldiers(std::optional<std::vector<Profile::CharacterSoldierDto>> value);
        static const std::optional<std::vector<Profile::CharacterWeaponDto>>& Weapons();
        static void SetWeapons(std::optional<std::vector<Profile::CharacterWeaponDto>> value);
        static int32_t SelectedWeaponId();
        static void SetSelectedWeaponId(int32_t value);
        static int32_t SelectedAidId();
        static void SetSelectedAidId(int32_t value);
        static int32_t SelectedGrenadeId();
        static void SetSelectedGrenadeId(int32_t value);
        static int32_t SelectedArmorId();
        static void SetSelectedArmorId(int32_t value);
        // Derived by SetSelectedSoldierId; 0 = no skin.
        static int32_t SelectedSkinId();
        static void SetSelectedSkinId(int32_t value);

        // The item highlighted in each tab of the equipment screen.
        static std::optional<int32_t> PreviewSoldierId;
        static std::optional<int32_t> PreviewWeaponId;
        static std::optional<int32_t> PreviewGrenadeId;
        static std::optional<int32_t> PreviewArmorId;
        static std::optional<int32_t> PreviewAidId;
        static std::optional<int32_t> PreviewSkinId;
    };

    class Wallet {
      public:
        static constexpr std::string_view Prefix = "Wallet.";
        template <class T>
        static auto Get(T defaultValue, std::string_view propertyName) {
            return GetPrefs(Key(Prefix, propertyName), defaultValue);
        }
        template <class T>
        static void Set(T value, std::string_view propertyName) {
            SetPrefs(Key(Prefix, propertyName), std::move(value));
        }

        static int32_t TalentPoints();
        static void SetTalentPoints(int32_t value);
        static int32_t SoftCurrency();
        static void SetSoftCurrency(int32_t value);
        static int32_t HardCurrency();
        static void SetHardCurrency(int32_t value);

        // New minus old balance at the last wallet change; in memory only.
        static int32_t TalentPointsLastDelta();
        static void SetTalentPointsLastDelta(int32_t value);
        static int32_t SoftCurrencyLastDelta();
        static void SetSoftCurrencyLastDelta(int32_t value);
        static int32_t HardCurrencyLastDelta();
        static void SetHardCurrencyLastDelta(int32_t value);

        // SoftCurrencyLastDelta as "#,0" with a blank between groups: 30000 is "30 000".
        static std::string SoftCurrencyLastDeltaString();
        // The wallet's number format, made once when the group is first used.
        static const Profile::NumberFormatInfo& Nfi();
        static Profile::NumberFormatInfo GetNfi();
    };

    class Quests {
      public:
        static constexpr std::string_view Prefix = "Quests.";
        template <class T>
        static auto Get(T defaultValue, std::string_view propertyName) {
            return GetPrefs(Key(Prefix, propertyName), defaultValue);
        }
        template <class T>
        static void Set(T value, std::string_view propertyName) {
            SetPrefs(Key(Prefix, propertyName), std::move(value));
        }

        static bool IsHaveDailyReward();
        static void SetIsHaveDailyReward(bool value);
        static int32_t DailyRewardLevel();
        static void SetDailyRewardLevel(int32_t value);
        static bool IsHaveLeaderBoardReward();
        static void SetIsHaveLeaderBoardReward(bool value);
    };

    // The static game settings of the backend; in memory only, loaded at start-up.
    class Settings {
      public:
        static bool IsLoaded();
        static void SetIsLoaded(bool value);
        static const std::optional<Profile::CharactersSettings>& Characters();
        static void SetCharacters(std::optional<Profile::CharactersSettings> value);
        static const std::optional<std::vector<Profile::FightSettings>>& Fights();
        static void SetFights(std::optional<std::vector<Profile::FightSettings>> value);
        static const std::optional<std::vector<Profile::LotterySettings>>& Lottery();
        static void SetLottery(std::optional<std::vector<Profile::LotterySettings>> value);
        static bool AllowMultiPlayer();
        static void SetAllowMultiPlayer(bool value);
        static bool AllowFaceBook();
        static void SetAllowFaceBook(bool value);
        static const std::optional<Profile::EquipmentSettingsDto>& FightEquipment();
        static void SetFightEquipment(std::optional<Profile::EquipmentSettingsDto> value);
    };

    class Inbox {
      public:
        static constexpr std::string_view Prefix = "Inbox.";
        template <class T>
        static auto Get(T defaultValue, std::string_view propertyName) {
            return GetPrefs(Key(Prefix, propertyName), defaultValue);
        }
        template <class T>
        static void Set(T value, std::string_view propertyName) {
            SetPrefs(Key(Prefix, propertyName), std::move(value));
        }

        static bool HaveInbox();
        static void SetHaveInbox(bool value);
        // Three fixed sample messages, made anew on every call.
        static std::vector<InboxMessageDto> Messages();
        static std::vector<InboxMessageDto> GetMessagesMock();
    };

    // Persisted queues of reports for the backend, each a JSON array under its own key. A queue is read
    // from the store on its first use in a run; every change saves the whole queue.
    class InApps {
      public:
        static constexpr std::string_view InappRequestsKey = "InappRequests";
        static constexpr std::string_view RateUsInappRequestsKey = "RateUsInappRequests";
        static constexpr std::string_view ShowAdInappRequestsKey = "ShowAdInappRequests";

        // Appends and saves unless a queued purchase has the same id.
        static void AddInApp(const Profile::Dto::InApPurchaseSuccessRequestDto& request);
        static void AddRateUs(const Profile::Dto::RateUsRequestDto& request);
        static void AddShowAd(const Profile::Dto::ShowAdSuccessRequestDto& request);
        // Remove the first entry with the same id (exact text) and save; nothing is saved when none has it.
        static void RemoveInApp(const Profile::Dto::InApPurchaseSuccessRequestDto& request);
        static void RemoveShowAd(const Profile::Dto::ShowAdSuccessRequestDto& request);

        static const std::vector<Profile::Dto::InApPurchaseSuccessRequestDto>& InAppRequests();
        static const std::vector<Profile::Dto::RateUsRequestDto>& RateUsRequests();
        static const std::vector<Profile::Dto::ShowAdSuccessRequestDto>& ShowAdRequests();
    };

    // A new process's state: an empty cache and every in-memory value at its start value. What a test
    // uses, together with closing and reopening the store, to play a restart of the game.
    static void ResetProcessState();

  private:
    static std::string Key(std::string_view prefix, std::string_view propertyName);
};

}  // namespace Script::Utils
