/*
 * Mirrors the player's profile in a typed in-process cache in front of PlayerPrefs. GetPrefs looks
 * in the cache, then in the store, and remembers the answer; SetPrefs updates the cache and then
 * the store. Values refilled in each run live in MemoryState instead, while the report queues are
 * kept there as lists and saved as JSON text through SetPrefs. Cache writes pass through Remember,
 * which also publishes the profile token for other threads. ResetProcessState drops the in-process
 * state and leaves the store alone.
 */
#include "game/data/prefs/ProjectPrefsV2.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/prefs/PrefsFormat.h"
#include "game/foundation/NumericPattern.h"
#include "game/foundation/SharedSnapshot.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Utils {
namespace {

using Profile::CharacterEquipmentDto;
using Profile::CharacterSoldierDto;
using Profile::CharacterWeaponDto;
using Profile::SoldierSkinDto;
using Profile::Dto::InApPurchaseSuccessRequestDto;
using Profile::Dto::PlayerWalletDto;
using Profile::Dto::RateUsRequestDto;
using Profile::Dto::ShowAdSuccessRequestDto;

// Room for the 44 keys of the mirror without growing.
constexpr std::size_t CacheCapacity = 50;

// Used for the first cache and again by ResetProcessState, so a reset cache gets the same reserved
// room.
ProjectPrefsV2::Cache MakeCache() {
    ProjectPrefsV2::Cache cache;
    cache.reserve(CacheCapacity);
    return cache;
}

// Built on first use and handed out by reference. There is no lock, so other threads have to use
// the published token instead.
ProjectPrefsV2::Cache& TheCache() {
    static ProjectPrefsV2::Cache cache = MakeCache();
    return cache;
}

// The token as other threads may read it. Null until the main thread first reads or writes the token.
SharedSnapshot<const std::string>& PublishedToken() {
    // Readers take a shared pointer from it, so the text they hold stays alive while Remember
    // publishes a newer one.
    static SharedSnapshot<const std::string> token;
    return token;
}

// Every change of a cache entry goes through here, so the published token follows the cached one.
void Remember(std::string_view key, ProjectPrefsV2::Value value) {
    if (key == ProjectPrefsV2::ProfileTokenKey) {
        const auto* text = std::get_if<std::optional<std::string>>(&value);
        // A token without text, or one cached as another type, is published as "". This has to run
        // before the value is moved into the cache below, or it would read a text already moved
        // away.
        PublishedToken().Store(std::make_shared<const std::string>(text != nullptr && *text ? **text : ""));
    }
    // Replaces an existing entry, even one of another type. The key is copied because the view may
    // point to a text that ends with the caller.
    TheCache().insert_or_assign(std::string(key), std::move(value));
}

// Null means the key is not cached. That differs from a pointer to an entry holding an empty
// optional, which is a text known to be none. The pointer leads into the cache, so callers copy
// the value out before they change the cache.
const ProjectPrefsV2::Value* Cached(std::string_view key) {
    const auto& cache = TheCache();
    const auto found = cache.find(key);
    return found != cache.end() ? &found->second : nullptr;
}

// Reports and nothing more: the entry keeps its type, so reads of the wrong type go on answering
// their default until a write replaces it.
void ReportCachedType(std::string_view key) {
    engine::Log::Error("[ProjectPrefsV2] Key \"{0}\" is cached with another type; answering the default.",
                       key);
}

// Plain process-wide fields: not cached, not persisted, refilled from the backend in every run.
struct MemoryState {
    // An empty optional means that no list was set, which differs from a list without entries. The
    // optional lists and records below follow the same rule.
    std::optional<std::vector<SoldierSkinDto>> skins;

    // Has no such unset state: before the first SetAllFraction it looks like a player without
    // fractions.
    std::vector<int32_t> allFraction;
    std::optional<std::vector<CharacterEquipmentDto>> equipment;
    std::optional<std::vector<CharacterSoldierDto>> soldiers;
    std::optional<std::vector<CharacterWeaponDto>> weapons;
    // The selections start at 0 and are not saved, unlike the selected soldier, which goes through
    // Set.
    int32_t selectedWeaponId = 0;
    int32_t selectedAidId = 0;
    int32_t selectedGrenadeId = 0;
    int32_t selectedArmorId = 0;
    // Follows the soldier: SetSelectedSoldierId overwrites it from the soldiers list.
    int32_t selectedSkinId = 0;

    // Filled by their own setters. Changing a wallet balance does not update them.
    int32_t talentPointsLastDelta = 0;
    int32_t softCurrencyLastDelta = 0;
    int32_t hardCurrencyLastDelta = 0;

    bool settingsLoaded = false;
    std::optional<Profile::CharactersSettings> characters;
    std::optional<std::vector<Profile::FightSettings>> fights;
    std::optional<std::vector<Profile::LotterySettings>> lottery;
    bool allowMultiPlayer = false;
    bool allowFaceBook = false;
    std::optional<Profile::EquipmentSettingsDto> fightEquipment;

    // The report queues, loaded from the store on first use.
    std::optional<std::vector<InApPurchaseSuccessRequestDto>> inApps;
    std::optional<std::vector<RateUsRequestDto>> rateUs;
    std::optional<std::vector<ShowAdSuccessRequestDto>> showAds;
};

// The references returned by the list and record getters point into this object, so their content
// changes with a setter call or a reset.
MemoryState& Memory() {
    static MemoryState state;
    return state;
}

// Reads a text key without a default: the cached text (which may be none), else the stored text, else
// none. Only a text that was found is cached.
std::optional<std::string> ReadTextWithoutDefault(std::string_view key) {
    // A cached none ends the search here, so a text still in the store is not brought back after
    // none was set.
    if (const ProjectPrefsV2::Value* cached = Cached(key)) {
        if (const auto* text = std::get_if<std::optional<std::string>>(cached)) {
            return *text;
        }
        ReportCachedType(key);
        return std::nullopt;
    }
    // Finding no text differs from finding an empty one: "" is a result and is cached. After a
    // miss, the next call asks the store again.
    std::optional<std::string> stored = engine::PlayerPrefs::FindString(key);
    if (stored) {
        Remember(key, stored);
    }
    return stored;
}

// Parses the stored JSON on first use and from then on returns the list in memory. An empty
// optional means not loaded yet, while a loaded queue may well be empty. The reference leads to
// the list in MemoryState, so callers change it in place and then call SaveQueue.
template <class Item>
std::vector<Item>& LoadQueue(std::optional<std::vector<Item>>& queue, std::string_view key) {
    if (!queue) {
        // The default "[]" is an empty JSON list, so a missing key takes the normal parsing path.
        const std::string text = ProjectPrefsV2::GetPrefs(key, "[]");
        try {
            queue = Profile::RecordJson::FromText<std::vector<Item>>(text);
        } catch (const Profile::RecordFormatError& error) {
            engine::Log::Error(
                "[ProjectPrefsV2] The stored queue \"{0}\" is unreadable ({1}); it starts empty.", key,
                error.what());
            // Setting an empty list marks the queue as loaded, so the error is logged once per run
            // and not on each access. The unreadable text stays in the store until the next
            // SaveQueue overwrites it. Exceptions of other types pass through.
            queue.emplace();
        }
    }
    return *queue;
}

// Writes the whole queue as one text. It has to follow each change, because entries held in memory
// alone would be lost at a restart.
template <class Item>
void SaveQueue(const std::vector<Item>& queue, std::string_view key) {
    ProjectPrefsV2::SetPrefs(key, Profile::RecordJson::ToText(queue));
}

// Removes the first entry with this id and saves the rest: from the ids a, b, a, removing a leaves
// b, a. An unknown id changes nothing and causes no write.
template <class Item>
void RemoveById(std::optional<std::vector<Item>>& storage, std::string_view key, const std::string& id) {
    std::vector<Item>& queue = LoadQueue(storage, key);
    const auto found =
        std::find_if(queue.begin(), queue.end(), [&id](const Item& item) { return item.id == id; });
    if (found == queue.end()) {
        return;
    }
    queue.erase(found);
    SaveQueue(queue, key);
}

// An empty text counts as blank too, because all_of is true for an empty range. The characters are
// compared directly, so the locale has no influence.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

}  // namespace

// --- cache ---

const ProjectPrefsV2::Cache& ProjectPrefsV2::Values() {
    // Returns the live cache and not a copy, so later reads and writes of preferences show through
    // this reference.
    return TheCache();
}

// Joins the parts without a separator: "Ab" and "Cd" give "AbCd". Changing a prefix or a property
// name therefore changes the stored key, and the old value is no longer found.
std::string ProjectPrefsV2::Key(std::string_view prefix, std::string_view propertyName) {
    std::string key;
    key.reserve(prefix.size() + propertyName.size());
    key.append(prefix).append(propertyName);
    return key;
}

// The type of the default selects the overload and with it the type expected in the cache.
int32_t ProjectPrefsV2::GetPrefs(std::string_view key, int32_t defaultValue) {
    if (const Value* cached = Cached(key)) {
        if (const auto* value = std::get_if<int32_t>(cached)) {
            return *value;
        }
        // There is no conversion and no second look at the store; the caller's default is answered
        // without being cached.
        ReportCachedType(key);
        return defaultValue;
    }
    const int32_t value = engine::PlayerPrefs::GetInt(key, defaultValue);
    // A default is remembered as well, though not stored. If the first read of a missing key used
    // 0, a later read with default 1 still gets 0 in this run.
    Remember(key, value);
    return value;
}

// Works like the integer overload. An int32_t cached under the same key counts as another type
// here, even when it is 0 or 1.
bool ProjectPrefsV2::GetPrefs(std::string_view key, bool defaultValue) {
    if (const Value* cached = Cached(key)) {
        if (const auto* value = std::get_if<bool>(cached)) {
            return *value;
        }
        ReportCachedType(key);
        return defaultValue;
    }
    const bool value = engine::PlayerPrefs::GetBool(key, defaultValue);
    Remember(key, value);
    return value;
}

std::string ProjectPrefsV2::GetPrefs(std::string_view key, const std::string& defaultValue) {
    if (const Value* cached = Cached(key)) {
        if (const auto* value = std::get_if<std::optional<std::string>>(cached)) {
            // A cached none gives this call's default, so unlike a found text it can answer
            // differently from call to call.
            return value->value_or(defaultValue);
        }
        ReportCachedType(key);
        return defaultValue;
    }
    std::string value = engine::PlayerPrefs::GetString(key, defaultValue);
    // Wrapped in an optional because texts are cached in that form; the readers look for exactly
    // this type in the variant.
    Remember(key, std::optional<std::string>(value));
    return value;
}

// Needed for string literals: without this overload a const char* would convert to bool before
// std::string, and a text read would become a bool read.
std::string ProjectPrefsV2::GetPrefs(std::string_view key, const char* defaultValue) {
    // Building a std::string from a null pointer is undefined, so null is turned into an exception
    // first.
    if (defaultValue == nullptr) {
        throw std::logic_error("ProjectPrefsV2::GetPrefs: a text read needs a default text");
    }
    return GetPrefs(key, std::string(defaultValue));
}

// The cache is written first, so reads in this run answer the new value without going to the
// store.
void ProjectPrefsV2::SetPrefs(std::string_view key, int32_t value) {
    Remember(key, value);
    engine::PlayerPrefs::SetInt(key, value);
}

void ProjectPrefsV2::SetPrefs(std::string_view key, bool value) {
    Remember(key, value);
    engine::PlayerPrefs::SetBool(key, value);
}

// Passes through the optional overload so that texts are cached in one form.
void ProjectPrefsV2::SetPrefs(std::string_view key, std::string value) {
    SetPrefs(key, std::optional<std::string>(std::move(value)));
}

// Setting none affects this run only: the cache holds none, while the store keeps its old text,
// which is read again after a restart or ResetProcessState.
void ProjectPrefsV2::SetPrefs(std::string_view key, std::optional<std::string> value) {
    const bool hasText = value.has_value();
    // Copied and not moved, because the text is still needed for the store below.
    Remember(key, value);
    if (!hasText) {
        engine::Log::Warning("[ProjectPrefsV2] No text to store for key \"{0}\"; the stored value stays.",
                             key);
        return;
    }
    engine::PlayerPrefs::SetString(key, *value);
}

// Keeps literals away from the bool overload, as in GetPrefs. A null pointer is accepted here and
// means none.
void ProjectPrefsV2::SetPrefs(std::string_view key, const char* value) {
    SetPrefs(key, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

// --- root ---

std::string ProjectPrefsV2::ProfileToken() {
    // The first read goes through Remember and so publishes the token, even when it is empty. From
    // then on ThreadSafeProfileToken answers without the store.
    return GetPrefs(ProfileTokenKey, "");
}

void ProjectPrefsV2::SetProfileToken(std::string value) {
    SetPrefs(ProfileTokenKey, std::move(value));
}

std::string ProjectPrefsV2::ThreadSafeProfileToken() {
    // The pointer is loaded once and held while the text is copied, so a token change on the main
    // thread cannot pull the text away.
    if (const std::shared_ptr<const std::string> token = PublishedToken().Load()) {
        return *token;
    }
    // The main thread has not used the token yet, so the cache would answer the stored one. Opening the
    // store is the main thread's business; until it has, there is no token to give.
    const std::shared_ptr<engine::PreferenceStore> store = engine::PlayerPrefs::OpenedStore();
    return store ? store->GetString(ProfileTokenKey, "") : std::string();
}

// A token made of spaces or line breaks counts as no profile, the same as an empty one.
bool ProjectPrefsV2::IsProfileCreated() {
    return !IsBlank(ProfileToken());
}

std::string ProjectPrefsV2::DeviceId() {
    return engine::PlayerPrefs::DeviceId();
}

// Brings the process back to its state before any preference was read. Stored values survive and
// are read again on demand, including the report queues.
void ProjectPrefsV2::ResetProcessState() {
    TheCache() = MakeCache();
    // Null and not an empty text: null sends ThreadSafeProfileToken to the store, whereas "" would
    // count as a published token.
    PublishedToken().Store(nullptr);
    Memory() = MemoryState{};
    // The preview ids are static members outside MemoryState, so replacing that object does not
    // clear them. A new preview field needs its own reset here.
    Character::PreviewSoldierId.reset();
    Character::PreviewWeaponId.reset();
    Character::PreviewGrenadeId.reset();
    Character::PreviewArmorId.reset();
    Character::PreviewAidId.reset();
    Character::PreviewSkinId.reset();
}

// --- Player ---

std::string ProjectPrefsV2::Player::Name() {
    const std::string key = Key(Prefix, "Name");
    // A name stored as "" is found and returned. A name is made when none is stored, and also when
    // the cache holds none although the store still has a text.
    if (std::optional<std::string> name = ReadTextWithoutDefault(key)) {
        return std::move(*name);
    }
    std::string made = PrefsFormat::MakePlayerName();
    // Saved before it is returned, so the next call finds this name and does not make another.
    SetPrefs(key, made);
    return made;
}
void ProjectPrefsV2::Player::SetName(std::optional<std::string> value) {
    Set(std::move(value), "Name");
}
bool ProjectPrefsV2::Player::IsNameChanged() {
    return Get(false, "IsNameChanged");
}
void ProjectPrefsV2::Player::SetIsNameChanged(bool value) {
    Set(value, "IsNameChanged");
}
int32_t ProjectPrefsV2::Player::Experience() {
    return Get(0, "Experience");
}
void ProjectPrefsV2::Player::SetExperience(int32_t value) {
    Set(value, "Experience");
}
// The default is 1, so a player without a stored level is in the sandbox range and adds 1 to
// ProjectPrefs::PlayerCriticalChance.
int32_t ProjectPrefsV2::Player::Level() {
    return Get(1, "Level");
}
void ProjectPrefsV2::Player::SetLevel(int32_t value) {
    Set(value, "Level");
}
// Whole percent, which ProjectPrefs::PlayerLevelExperienceProgress divides by 100.
int32_t ProjectPrefsV2::Player::LevelProgress() {
    return Get(0, "LevelProgress");
}
void ProjectPrefsV2::Player::SetLevelProgress(int32_t value) {
    Set(value, "LevelProgress");
}
// Kept as the enum's number, so a missing value reads as the enumerator numbered 0. The same holds
// for the match mode and the players count below, and renumbering these enums would change saved
// selections.
Enums::SelectedBattleMode ProjectPrefsV2::Player::SelectedBattleButton() {
    return static_cast<Enums::SelectedBattleMode>(Get(0, "SelectedBattleButton"));
}
void ProjectPrefsV2::Player::SetSelectedBattleButton(Enums::SelectedBattleMode value) {
    Set(static_cast<int32_t>(value), "SelectedBattleButton");
}
Enums::MatchMode ProjectPrefsV2::Player::SelectedMatchMode() {
    return static_cast<Enums::MatchMode>(Get(0, "SelectedMatchMode"));
}
void ProjectPrefsV2::Player::SetSelectedMatchMode(Enums::MatchMode value) {
    Set(static_cast<int32_t>(value), "SelectedMatchMode");
}
Enums::PlayersCount ProjectPrefsV2::Player::SelectedPlayersCount() {
    return static_cast<Enums::PlayersCount>(Get(0, "SelectedPlayersCount"));
}
void ProjectPrefsV2::Player::SetSelectedPlayersCount(Enums::PlayersCount value) {
    Set(static_cast<int32_t>(value), "SelectedPlayersCount");
}
int32_t ProjectPrefsV2::Player::Wins() {
    return Get(0, "Wins");
}
void ProjectPrefsV2::Player::SetWins(int32_t value) {
    Set(value, "Wins");
}
int32_t ProjectPrefsV2::Player::Loses() {
    return Get(0, "Loses");
}
void ProjectPrefsV2::Player::SetLoses(int32_t value) {
    Set(value, "Loses");
}
int32_t ProjectPrefsV2::Player::NotifiedLevel() {
    return Get(0, "NotifiedLevel");
}
void ProjectPrefsV2::Player::SetNotifiedLevel(int32_t value) {
    Set(value, "NotifiedLevel");
}
int32_t ProjectPrefsV2::Player::TotalBattles() {
    return Get(0, "TotalBattles");
}
void ProjectPrefsV2::Player::SetTotalBattles(int32_t value) {
    Set(value, "TotalBattles");
}
int32_t ProjectPrefsV2::Player::WinStreakCount() {
    return Get(0, "WinStreakCount");
}
void ProjectPrefsV2::Player::SetWinStreakCount(int32_t value) {
    Set(value, "WinStreakCount");
}
int32_t ProjectPrefsV2::Player::WinsWithoutAds() {
    return Get(0, "WinsWithoutAds");
}
void ProjectPrefsV2::Player::SetWinsWithoutAds(int32_t value) {
    Set(value, "WinsWithoutAds");
}
int32_t ProjectPrefsV2::Player::LosesWithoutAds() {
    return Get(0, "LosesWithoutAds");
}
void ProjectPrefsV2::Player::SetLosesWithoutAds(int32_t value) {
    Set(value, "LosesWithoutAds");
}
bool ProjectPrefsV2::Player::IsTutorialCompleted() {
    return Get(false, "IsTutorialCompleted");
}
void ProjectPrefsV2::Player::SetIsTutorialCompleted(bool value) {
    Set(value, "IsTutorialCompleted");
}
int32_t ProjectPrefsV2::Player::Vip7ExpirationSeconds() {
    return Get(0, "Vip7ExpirationSeconds");
}
void ProjectPrefsV2::Player::SetVip7ExpirationSeconds(int32_t value) {
    Set(value, "Vip7ExpirationSeconds");
}
bool ProjectPrefsV2::Player::IsCrownEquiped() {
    return Get(false, "IsCrownEquiped");
}
void ProjectPrefsV2::Player::SetIsCrownEquiped(bool value) {
    Set(value, "IsCrownEquiped");
}
bool ProjectPrefsV2::Player::IsFbBinded() {
    return Get(false, "IsFbBinded");
}
void ProjectPrefsV2::Player::SetIsFbBinded(bool value) {
    Set(value, "IsFbBinded");
}
// Derived on each call and not stored: levels 1 and 2 are inside, level 3 is outside.
bool ProjectPrefsV2::Player::IsSandBox() {
    return Level() < 3;
}
// Refers to process memory. It stays empty until SetSkins is called and is empty again after a
// reset.
const std::optional<std::vector<SoldierSkinDto>>& ProjectPrefsV2::Player::Skins() {
    return Memory().skins;
}
void ProjectPrefsV2::Player::SetSkins(std::optional<std::vector<SoldierSkinDto>> value) {
    Memory().skins = std::move(value);
}

// --- Character ---

std::optional<int32_t> ProjectPrefsV2::Character::PreviewSoldierId;
std::optional<int32_t> ProjectPrefsV2::Character::PreviewWeaponId;
std::optional<int32_t> ProjectPrefsV2::Character::PreviewGrenadeId;
std::optional<int32_t> ProjectPrefsV2::Character::PreviewArmorId;
std::optional<int32_t> ProjectPrefsV2::Character::PreviewAidId;
std::optional<int32_t> ProjectPrefsV2::Character::PreviewSkinId;

std::string ProjectPrefsV2::Character::Id() {
    return Get("", "Id");
}
void ProjectPrefsV2::Character::SetId(std::string value) {
    Set(std::move(value), "Id");
}
// The default is named through its enumerator and cast to int32_t, the type in which the setter
// stores it.
Enums::Fraction ProjectPrefsV2::Character::Fraction() {
    return static_cast<Enums::Fraction>(Get(static_cast<int32_t>(Enums::Fraction::Ussr), "Fraction"));
}
void ProjectPrefsV2::Character::SetFraction(Enums::Fraction value) {
    Set(static_cast<int32_t>(value), "Fraction");
}
bool ProjectPrefsV2::Character::HaveFraction() {
    return Get(false, "HaveFraction");
}
void ProjectPrefsV2::Character::SetHaveFraction(bool value) {
    Set(value, "HaveFraction");
}
int32_t ProjectPrefsV2::Character::Level() {
    return Get(0, "Level");
}
void ProjectPrefsV2::Character::SetLevel(int32_t value) {
    Set(value, "Level");
}
int32_t ProjectPrefsV2::Character::MaxLevel() {
    return Get(0, "MaxLevel");
}
void ProjectPrefsV2::Character::SetMaxLevel(int32_t value) {
    Set(value, "MaxLevel");
}
int32_t ProjectPrefsV2::Character::GrenadeMaxCount() {
    return Get(1, "GrenadeMaxCount");
}
void ProjectPrefsV2::Character::SetGrenadeMaxCount(int32_t value) {
    Set(value, "GrenadeMaxCount");
}
int32_t ProjectPrefsV2::Character::AidMaxCount() {
    return Get(1, "AidMaxCount");
}
void ProjectPrefsV2::Character::SetAidMaxCount(int32_t value) {
    Set(value, "AidMaxCount");
}
int32_t ProjectPrefsV2::Character::ArmorMaxCount() {
    return Get(1, "ArmorMaxCount");
}
void ProjectPrefsV2::Character::SetArmorMaxCount(int32_t value) {
    Set(value, "ArmorMaxCount");
}
int32_t ProjectPrefsV2::Character::CoinMultiplier() {
    return Get(1, "CoinMultiplier");
}
void ProjectPrefsV2::Character::SetCoinMultiplier(int32_t value) {
    Set(value, "CoinMultiplier");
}
int32_t ProjectPrefsV2::Character::GrenadeCount() {
    return Get(0, "GrenadeCount");
}
void ProjectPrefsV2::Character::SetGrenadeCount(int32_t value) {
    Set(value, "GrenadeCount");
}
int32_t ProjectPrefsV2::Character::AidCount() {
    return Get(0, "AidCount");
}
void ProjectPrefsV2::Character::SetAidCount(int32_t value) {
    Set(value, "AidCount");
}
int32_t ProjectPrefsV2::Character::ArmorCount() {
    return Get(0, "ArmorCount");
}
void ProjectPrefsV2::Character::SetArmorCount(int32_t value) {
    Set(value, "ArmorCount");
}
int32_t ProjectPrefsV2::Character::SelectedSoldierId() {
    return Get(0, "SelectedSoldierId");
}
// Stores the soldier and sets the skin to match. With a soldier of id 3 and skin 7 in the list,
// selecting 3 gives skin 7, while selecting an id not in the list gives 0.
void ProjectPrefsV2::Character::SetSelectedSoldierId(int32_t value) {
    Set(value, "SelectedSoldierId");
    MemoryState& memory = Memory();
    // Cleared before the search, so the early return and an unknown id do not leave the previous
    // soldier's skin selected.
    memory.selectedSkinId = 0;
    if (!memory.soldiers) {
        return;
    }
    const auto& soldiers = *memory.soldiers;
    const auto found =
        std::find_if(soldiers.begin(), soldiers.end(),
                     [value](const CharacterSoldierDto& soldier) { return soldier.id == value; });
    if (found != soldiers.end()) {
        memory.selectedSkinId = found->skinId;
    }
}

std::vector<int32_t> ProjectPrefsV2::Character::WeaponsList() {
    const std::string key = Key(Prefix, "WeaponsList");
    // The default list is the one weapon that belongs to the mirrored fraction, written as text
    // for the shared parser.
    const std::string defaultText =
        std::to_string(PrefsFormat::DefaultWeaponForStoredFraction(Fraction(), key));
    // GetPrefs remembers the default text as well. If no list is stored, the fraction at the first
    // read decides the list for this run, until a new list is set.
    return PrefsFormat::ParseIntList(GetPrefs(key, defaultText), key);
}
void ProjectPrefsV2::Character::SetWeaponsList(const std::vector<int32_t>& value) {
    Set(PrefsFormat::FormatIntList(value), "WeaponsList");
}

// The list holds plain numbers, so the enum is cast before it is compared. An unfilled list
// answers false.
bool ProjectPrefsV2::Character::IsHaveFraction(Enums::Fraction fraction) {
    const std::vector<int32_t>& all = Memory().allFraction;
    return std::find(all.begin(), all.end(), static_cast<int32_t>(fraction)) != all.end();
}
// Three entries still allow another character, four do not. The entries are counted as they are,
// so duplicates count too.
bool ProjectPrefsV2::Character::AllowBuyNewCharacter() {
    return Memory().allFraction.size() < 4;
}
// Answers false both when the soldier is not in the list and when no list has been set.
bool ProjectPrefsV2::Character::IsBuyedSoldier(int32_t soldierId) {
    const auto& soldiers = Memory().soldiers;
    return soldiers &&
           std::any_of(soldiers->begin(), soldiers->end(),
                       [soldierId](const CharacterSoldierDto& soldier) { return soldier.id == soldierId; });
}

const std::vector<int32_t>& ProjectPrefsV2::Character::AllFraction() {
    return Memory().allFraction;
}
void ProjectPrefsV2::Character::SetAllFraction(std::vector<int32_t> value) {
    Memory().allFraction = std::move(value);
}
const std::optional<std::vector<CharacterEquipmentDto>>& ProjectPrefsV2::Character::Equipment() {
    return Memory().equipment;
}
void ProjectPrefsV2::Character::SetEquipment(std::optional<std::vector<CharacterEquipmentDto>> value) {
    Memory().equipment = std::move(value);
}
const std::optional<std::vector<CharacterSoldierDto>>& ProjectPrefsV2::Character::Soldiers() {
    return Memory().soldiers;
}
// Does not touch the selected skin. To get the skin from a new list, set the list first and call
// SetSelectedSoldierId after it.
void ProjectPrefsV2::Character::SetSoldiers(std::optional<std::vector<CharacterSoldierDto>> value) {
    Memory().soldiers = std::move(value);
}
const std::optional<std::vector<CharacterWeaponDto>>& ProjectPrefsV2::Character::Weapons() {
    return Memory().weapons;
}
void ProjectPrefsV2::Character::SetWeapons(std::optional<std::vector<CharacterWeaponDto>> value) {
    Memory().weapons = std::move(value);
}
int32_t ProjectPrefsV2::Character::SelectedWeaponId() {
    return Memory().selectedWeaponId;
}
// Lives in process memory and is not checked against the weapons list.
void ProjectPrefsV2::Character::SetSelectedWeaponId(int32_t value) {
    Memory().selectedWeaponId = value;
}
int32_t ProjectPrefsV2::Character::SelectedAidId() {
    return Memory().selectedAidId;
}
void ProjectPrefsV2::Character::SetSelectedAidId(int32_t value) {
    Memory().selectedAidId = value;
}
int32_t ProjectPrefsV2::Character::SelectedGrenadeId() {
    return Memory().selectedGrenadeId;
}
void ProjectPrefsV2::Character::SetSelectedGrenadeId(int32_t value) {
    Memory().selectedGrenadeId = value;
}
int32_t ProjectPrefsV2::Character::SelectedArmorId() {
    return Memory().selectedArmorId;
}
void ProjectPrefsV2::Character::SetSelectedArmorId(int32_t value) {
    Memory().selectedArmorId = value;
}
int32_t ProjectPrefsV2::Character::SelectedSkinId() {
    return Memory().selectedSkinId;
}
// Replaces the skin found by SetSelectedSoldierId, but only until that method is called again. The
// skin stored in the soldiers list stays unchanged.
void ProjectPrefsV2::Character::SetSelectedSkinId(int32_t value) {
    Memory().selectedSkinId = value;
}

// --- Wallet ---

int32_t ProjectPrefsV2::Wallet::TalentPoints() {
    return Get(0, "TalentPoints");
}
void ProjectPrefsV2::Wallet::SetTalentPoints(int32_t value) {
    Set(value, "TalentPoints");
}
int32_t ProjectPrefsV2::Wallet::SoftCurrency() {
    return Get(0, "SoftCurrency");
}
void ProjectPrefsV2::Wallet::SetSoftCurrency(int32_t value) {
    Set(value, "SoftCurrency");
}
int32_t ProjectPrefsV2::Wallet::HardCurrency() {
    return Get(0, "HardCurrency");
}
void ProjectPrefsV2::Wallet::SetHardCurrency(int32_t value) {
    Set(value, "HardCurrency");
}
int32_t ProjectPrefsV2::Wallet::TalentPointsLastDelta() {
    return Memory().talentPointsLastDelta;
}
// Has to be set separately from the balance, because SetTalentPoints does not compare old and new
// values.
void ProjectPrefsV2::Wallet::SetTalentPointsLastDelta(int32_t value) {
    Memory().talentPointsLastDelta = value;
}
int32_t ProjectPrefsV2::Wallet::SoftCurrencyLastDelta() {
    return Memory().softCurrencyLastDelta;
}
void ProjectPrefsV2::Wallet::SetSoftCurrencyLastDelta(int32_t value) {
    Memory().softCurrencyLastDelta = value;
}
int32_t ProjectPrefsV2::Wallet::HardCurrencyLastDelta() {
    return Memory().hardCurrencyLastDelta;
}
void ProjectPrefsV2::Wallet::SetHardCurrencyLastDelta(int32_t value) {
    Memory().hardCurrencyLastDelta = value;
}
// Formats the last change and not the balance, with the space from Nfi as the group separator.
std::string ProjectPrefsV2::Wallet::SoftCurrencyLastDeltaString() {
    return NumericPattern::Grouped(SoftCurrencyLastDelta(), Nfi().NumberGroupSeparator);
}
// Built on the first call and shared from then on, so repeated formatting does not build a new
// format object. GetNfi returns a fresh one on each call.
const Profile::NumberFormatInfo& ProjectPrefsV2::Wallet::Nfi() {
    static const Profile::NumberFormatInfo format = GetNfi();
    return format;
}
Profile::NumberFormatInfo ProjectPrefsV2::Wallet::GetNfi() {
    Profile::NumberFormatInfo format;
    // The other fields keep the defaults of NumberFormatInfo.
    format.NumberGroupSeparator = " ";
    return format;
}

// --- Quests ---

bool ProjectPrefsV2::Quests::IsHaveDailyReward() {
    return Get(false, "IsHaveDailyReward");
}
void ProjectPrefsV2::Quests::SetIsHaveDailyReward(bool value) {
    Set(value, "IsHaveDailyReward");
}
// Starts at 1 and not at 0, unlike most counters in this class.
int32_t ProjectPrefsV2::Quests::DailyRewardLevel() {
    return Get(1, "DailyRewardLevel");
}
void ProjectPrefsV2::Quests::SetDailyRewardLevel(int32_t value) {
    Set(value, "DailyRewardLevel");
}
bool ProjectPrefsV2::Quests::IsHaveLeaderBoardReward() {
    return Get(false, "IsHaveLeaderBoardReward");
}
void ProjectPrefsV2::Quests::SetIsHaveLeaderBoardReward(bool value) {
    Set(value, "IsHaveLeaderBoardReward");
}

// --- Settings ---

bool ProjectPrefsV2::Settings::IsLoaded() {
    return Memory().settingsLoaded;
}
// The settings setters below do not raise this flag, so whoever fills the settings has to set it
// as well.
void ProjectPrefsV2::Settings::SetIsLoaded(bool value) {
    Memory().settingsLoaded = value;
}
const std::optional<Profile::CharactersSettings>& ProjectPrefsV2::Settings::Characters() {
    return Memory().characters;
}
void ProjectPrefsV2::Settings::SetCharacters(std::optional<Profile::CharactersSettings> value) {
    Memory().characters = std::move(value);
}
const std::optional<std::vector<Profile::FightSettings>>& ProjectPrefsV2::Settings::Fights() {
    return Memory().fights;
}
void ProjectPrefsV2::Settings::SetFights(std::optional<std::vector<Profile::FightSettings>> value) {
    Memory().fights = std::move(value);
}
const std::optional<std::vector<Profile::LotterySettings>>& ProjectPrefsV2::Settings::Lottery() {
    return Memory().lottery;
}
void ProjectPrefsV2::Settings::SetLottery(std::optional<std::vector<Profile::LotterySettings>> value) {
    Memory().lottery = std::move(value);
}
bool ProjectPrefsV2::Settings::AllowMultiPlayer() {
    return Memory().allowMultiPlayer;
}
// Kept for this run only; until it is set, and again after a reset, AllowMultiPlayer answers
// false.
void ProjectPrefsV2::Settings::SetAllowMultiPlayer(bool value) {
    Memory().allowMultiPlayer = value;
}
bool ProjectPrefsV2::Settings::AllowFaceBook() {
    return Memory().allowFaceBook;
}
void ProjectPrefsV2::Settings::SetAllowFaceBook(bool value) {
    Memory().allowFaceBook = value;
}
const std::optional<Profile::EquipmentSettingsDto>& ProjectPrefsV2::Settings::FightEquipment() {
    return Memory().fightEquipment;
}
// Replaces the whole record; an empty optional clears it.
void ProjectPrefsV2::Settings::SetFightEquipment(std::optional<Profile::EquipmentSettingsDto> value) {
    Memory().fightEquipment = std::move(value);
}

// --- Inbox ---

bool ProjectPrefsV2::Inbox::HaveInbox() {
    return Get(false, "HaveInbox");
}
void ProjectPrefsV2::Inbox::SetHaveInbox(bool value) {
    Set(value, "HaveInbox");
}
std::vector<InboxMessageDto> ProjectPrefsV2::Inbox::Messages() {
    return GetMessagesMock();
}
std::vector<InboxMessageDto> ProjectPrefsV2::Inbox::GetMessagesMock() {
    using Profile::Dto::CurrencyType;
    std::vector<InboxMessageDto> messages(3);
    messages[0].id = "3wewerwerwer";
    messages[0].subject = "test subject 1";
    messages[0].text = "long text 1";
    messages[0].wallets = std::vector<PlayerWalletDto>{{CurrencyType::Silver, 10}};
    messages[1].id = "dfgdfghdfsdfhgs";
    messages[1].subject = "test subject 2";
    messages[1].text = "long text 2";
    messages[1].wallets = std::vector<PlayerWalletDto>{{CurrencyType::Talent, 1}};
    messages[2].id = "dfhfhfghfghg";
    messages[2].subject = "test subject 3";
    messages[2].text = "long text 3";
    return messages;
}

// --- InApps ---

void ProjectPrefsV2::InApps::AddInApp(const InApPurchaseSuccessRequestDto& request) {
    std::vector<InApPurchaseSuccessRequestDto>& queue = LoadQueue(Memory().inApps, InappRequestsKey);
    const bool queued =
        std::any_of(queue.begin(), queue.end(),
                    [&request](const InApPurchaseSuccessRequestDto& item) { return item.id == request.id; });
    if (queued) {
        return;
    }
    queue.push_back(request);
    // Saved right after the change, so a report not yet removed is still queued after a restart.
    SaveQueue(queue, InappRequestsKey);
}
// Appends without comparing ids, so the same request added twice is queued twice.
void ProjectPrefsV2::InApps::AddRateUs(const RateUsRequestDto& request) {
    std::vector<RateUsRequestDto>& queue = LoadQueue(Memory().rateUs, RateUsInappRequestsKey);
    queue.push_back(request);
    SaveQueue(queue, RateUsInappRequestsKey);
}
// Ad reports are not checked for duplicates either, unlike purchases, so two entries may share an
// id.
void ProjectPrefsV2::InApps::AddShowAd(const ShowAdSuccessRequestDto& request) {
    std::vector<ShowAdSuccessRequestDto>& queue = LoadQueue(Memory().showAds, ShowAdInappRequestsKey);
    queue.push_back(request);
    SaveQueue(queue, ShowAdInappRequestsKey);
}
// Only the id of the request matters; its other fields need not match the queued entry.
void ProjectPrefsV2::InApps::RemoveInApp(const InApPurchaseSuccessRequestDto& request) {
    RemoveById(Memory().inApps, InappRequestsKey, request.id);
}
// Takes out one entry per call. If an id was queued twice, the second entry stays until another
// call.
void ProjectPrefsV2::InApps::RemoveShowAd(const ShowAdSuccessRequestDto& request) {
    RemoveById(Memory().showAds, ShowAdInappRequestsKey, request.id);
}
// Returns the live queue, loading it if needed. AddInApp and RemoveInApp change this same vector
// and can invalidate iterators and element references, so a loop that removes entries should run
// over a copy.
const std::vector<InApPurchaseSuccessRequestDto>& ProjectPrefsV2::InApps::InAppRequests() {
    return LoadQueue(Memory().inApps, InappRequestsKey);
}
const std::vector<RateUsRequestDto>& ProjectPrefsV2::InApps::RateUsRequests() {
    return LoadQueue(Memory().rateUs, RateUsInappRequestsKey);
}
// The first access may parse the stored text, and an unreadable one shows up here as an empty
// list.
const std::vector<ShowAdSuccessRequestDto>& ProjectPrefsV2::InApps::ShowAdRequests() {
    return LoadQueue(Memory().showAds, ShowAdInappRequestsKey);
}

}  // namespace Script::Utils
