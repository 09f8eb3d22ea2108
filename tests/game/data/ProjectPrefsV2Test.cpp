/*
 * Tests ProjectPrefsV2, a mirror in memory over PlayerPrefs. A read takes the cached value, else
 * the stored one, else the caller's default, and caches the answer; a write goes to cache and
 * store. One table of type-erased accessors drives the default and round-trip tests for the plain
 * properties. The other tests cover what needs its own rules: the made-up name, the weapons text,
 * values kept only in memory, the JSON queues and the token that other threads may read. Restart()
 * empties the cache, which separates what was stored from what was merely cached.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "tests/game/data/PrefsTestFixture.h"

namespace {

using engine::PlayerPrefs;
using Script::Enums::Fraction;
using Script::Enums::MatchMode;
using Script::Enums::PlayersCount;
using Script::Enums::SelectedBattleMode;
using Script::Profile::CharacterSoldierDto;
using Script::Profile::Dto::CurrencyType;
using Script::Profile::Dto::InApPurchaseSuccessRequestDto;
using Script::Profile::Dto::RateUsRequestDto;
using Script::Profile::Dto::ShowAdSuccessRequestDto;
using Script::Utils::ProjectPrefsV2;
using Player = Script::Utils::ProjectPrefsV2::Player;
using Character = Script::Utils::ProjectPrefsV2::Character;
using Wallet = Script::Utils::ProjectPrefsV2::Wallet;
using Quests = Script::Utils::ProjectPrefsV2::Quests;
using Inbox = Script::Utils::ProjectPrefsV2::Inbox;
using InApps = Script::Utils::ProjectPrefsV2::InApps;

// Registered during static initialization, so it is known before any test starts; GoogleTest owns
// and deletes it.
const auto* const sandbox = testing::AddGlobalTestEnvironment(new prefs_testing::DataDirectorySandbox());

// Reads of other types than int, bool and text do not compile.
template <class T>
concept MirrorReadable = requires(T value) {
    // Only checked for whether it compiles; the call is never made.
    ProjectPrefsV2::GetPrefs(std::string_view(), value);
};
template <class T>
concept MirrorWritable = requires(T value) {
    ProjectPrefsV2::SetPrefs(std::string_view(), value);
};
// const char* is included so that a plain literal can serve as the default of a text.
static_assert(MirrorReadable<int32_t> && MirrorReadable<bool> && MirrorReadable<std::string> &&
              MirrorReadable<const char*>);
// Enums are refused too, so their accessors have to convert to int32_t, the form in which they are
// stored.
static_assert(!MirrorReadable<float> && !MirrorReadable<double> && !MirrorReadable<long long> &&
              !MirrorReadable<Fraction>);
// An optional text may be written because a name can be missing; see the test that writes
// std::nullopt.
static_assert(MirrorWritable<int32_t> && MirrorWritable<bool> && MirrorWritable<std::string> &&
              MirrorWritable<std::optional<std::string>>);
// unsigned would convert to int32_t silently, so it has to be refused explicitly.
static_assert(!MirrorWritable<float> && !MirrorWritable<Fraction> && !MirrorWritable<unsigned>);

using Stored = std::variant<int32_t, bool, std::string>;

// One persisted property of the mirror: its whole key, its accessors, its default and a value that is
// not the default.
struct Property {
    std::string key;
    std::function<Stored()> get;
    std::function<void(const Stored&)> set;
    // Default and sample must hold the same alternative that `get` answers, since variants of
    // different alternatives never compare equal.
    Stored defaultValue;
    Stored sample;
};

// Wraps typed accessors into the common form. The setter throws std::bad_variant_access if it is
// handed a value of another alternative.
Property Int(std::string key, std::function<int32_t()> get, std::function<void(int32_t)> set,
             int32_t defaultValue, int32_t sample) {
    return {std::move(key), [get] { return Stored(get()); },
            [set](const Stored& value) { set(std::get<int32_t>(value)); }, defaultValue, sample};
}

// Takes no default or sample: each flag in the table starts false, so true is the one value that
// differs.
Property Bool(std::string key, std::function<bool()> get, std::function<void(bool)> set) {
    return {std::move(key), [get] { return Stored(get()); },
            [set](const Stored& value) { set(std::get<bool>(value)); }, false, true};
}

// Takes plain function pointers because E is deduced from them, which a std::function parameter
// would not allow for a function name. The value travels as int32_t, as it does in the store.
template <class E>
Property Enum(std::string key, E (*get)(), void (*set)(E), int32_t defaultValue, E sample) {
    return {std::move(key), [get] { return Stored(static_cast<int32_t>(get())); },
            [set](const Stored& value) { set(static_cast<E>(std::get<int32_t>(value))); }, defaultValue,
            static_cast<int32_t>(sample)};
}

// The default is fixed to the empty text, which holds for both texts in the table.
Property Text(std::string key, std::function<std::string()> get, std::function<void(std::string)> set,
              std::string sample) {
    return {std::move(key), [get] { return Stored(get()); },
            [set](const Stored& value) { set(std::get<std::string>(value)); }, std::string(),
            std::move(sample)};
}

// Lists the properties that follow the plain rule of answering a default and storing nothing on a
// read. Player.Name is left out because reading it stores a name, and the weapons list and the
// queues because they are not a single value; they have tests of their own. A new plain property
// needs just a row here to be covered by the default and round-trip tests.
std::vector<Property> PersistedProperties() {
    return {
        Text("ProfileToken", ProjectPrefsV2::ProfileToken, ProjectPrefsV2::SetProfileToken, "token-1"),
        Text("Character.Id", Character::Id, Character::SetId, "character-7"),
        Enum("Character.Fraction", Character::Fraction, Character::SetFraction, 2, Fraction::Germany),
        Bool("Character.HaveFraction", Character::HaveFraction, Character::SetHaveFraction),
        Int("Character.Level", Character::Level, Character::SetLevel, 0, 3),
        Int("Character.MaxLevel", Character::MaxLevel, Character::SetMaxLevel, 0, 4),
        Int("Character.GrenadeMaxCount", Character::GrenadeMaxCount, Character::SetGrenadeMaxCount, 1, 3),
        Int("Character.AidMaxCount", Character::AidMaxCount, Character::SetAidMaxCount, 1, 2),
        Int("Character.ArmorMaxCount", Character::ArmorMaxCount, Character::SetArmorMaxCount, 1, 2),
        Int("Character.CoinMultiplier", Character::CoinMultiplier, Character::SetCoinMultiplier, 1, 3),
        Int("Character.GrenadeCount", Character::GrenadeCount, Character::SetGrenadeCount, 0, 2),
        Int("Character.AidCount", Character::AidCount, Character::SetAidCount, 0, 1),
        Int("Character.ArmorCount", Character::ArmorCount, Character::SetArmorCount, 0, 1),
        Int("Character.SelectedSoldierId", Character::SelectedSoldierId, Character::SetSelectedSoldierId, 0,
            9),
        Bool("Player.IsNameChanged", Player::IsNameChanged, Player::SetIsNameChanged),
        Int("Player.Experience", Player::Experience, Player::SetExperience, 0, 12345),
        Int("Player.Level", Player::Level, Player::SetLevel, 1, 12),
        Int("Player.LevelProgress", Player::LevelProgress, Player::SetLevelProgress, 0, 55),
        Enum("Player.SelectedBattleButton", Player::SelectedBattleButton, Player::SetSelectedBattleButton, 0,
             static_cast<SelectedBattleMode>(3)),
        Enum("Player.SelectedMatchMode", Player::SelectedMatchMode, Player::SetSelectedMatchMode, 0,
             MatchMode::CaptureFlagTeam),
        Enum("Player.SelectedPlayersCount", Player::SelectedPlayersCount, Player::SetSelectedPlayersCount, 0,
             PlayersCount::ThreeXThree),
        Int("Player.Wins", Player::Wins, Player::SetWins, 0, 7),
        Int("Player.Loses", Player::Loses, Player::SetLoses, 0, 5),
        Int("Player.NotifiedLevel", Player::NotifiedLevel, Player::SetNotifiedLevel, 0, 11),
        Int("Player.TotalBattles", Player::TotalBattles, Player::SetTotalBattles, 0, 12),
        Int("Player.WinStreakCount", Player::WinStreakCount, Player::SetWinStreakCount, 0, 4),
        Int("Player.WinsWithoutAds", Player::WinsWithoutAds, Player::SetWinsWithoutAds, 0, 2),
        Int("Player.LosesWithoutAds", Player::LosesWithoutAds, Player::SetLosesWithoutAds, 0, 3),
        Bool("Player.IsTutorialCompleted", Player::IsTutorialCompleted, Player::SetIsTutorialCompleted),
        Int("Player.Vip7ExpirationSeconds", Player::Vip7ExpirationSeconds, Player::SetVip7ExpirationSeconds,
            0, 604800),
        Bool("Player.IsCrownEquiped", Player::IsCrownEquiped, Player::SetIsCrownEquiped),
        Bool("Player.IsFbBinded", Player::IsFbBinded, Player::SetIsFbBinded),
        Bool("Quests.IsHaveDailyReward", Quests::IsHaveDailyReward, Quests::SetIsHaveDailyReward),
        Int("Quests.DailyRewardLevel", Quests::DailyRewardLevel, Quests::SetDailyRewardLevel, 1, 6),
        Bool("Quests.IsHaveLeaderBoardReward", Quests::IsHaveLeaderBoardReward,
             Quests::SetIsHaveLeaderBoardReward),
        Int("Wallet.TalentPoints", Wallet::TalentPoints, Wallet::SetTalentPoints, 0, 3),
        Int("Wallet.SoftCurrency", Wallet::SoftCurrency, Wallet::SetSoftCurrency, 0, 30000),
        Int("Wallet.HardCurrency", Wallet::HardCurrency, Wallet::SetHardCurrency, 0, 25),
        Bool("Inbox.HaveInbox", Inbox::HaveInbox, Inbox::SetHaveInbox),
    };
}

// What the store holds under `key`, read with the type of `like`.
std::optional<Stored> StoredValue(const std::string& key, const Stored& like) {
    // The store is asked by type, so `like` picks the call; its value is not used. A key held with
    // another type comes back as absent, which makes the comparison in the caller fail.
    if (std::holds_alternative<int32_t>(like)) {
        if (const auto value = PlayerPrefs::FindInt(key)) {
            return Stored(*value);
        }
    } else if (std::holds_alternative<bool>(like)) {
        if (const auto value = PlayerPrefs::FindBool(key)) {
            return Stored(*value);
        }
    } else if (const auto value = PlayerPrefs::FindString(key)) {
        return Stored(*value);
    }
    return std::nullopt;
}

class ProjectPrefsV2Test : public prefs_testing::PrefsTest {};

TEST_F(ProjectPrefsV2Test, AFreshDeviceReadsTheDefaultsAndReadingStoresNothing) {
    const std::vector<Property> properties = PersistedProperties();
    for (const Property& property : properties) {
        SCOPED_TRACE(property.key);
        EXPECT_EQ(property.get(), property.defaultValue);
    }
    EXPECT_FALSE(ProjectPrefsV2::IsProfileCreated());
    EXPECT_EQ(Character::WeaponsList(), std::vector<int32_t>{7});  // the Ussr starter rifle
    EXPECT_EQ(InApps::InAppRequests().size(), 0u);

    // A second loop, after all reads are done, also catches a read that wrote the key of some
    // other property.
    for (const Property& property : properties) {
        EXPECT_FALSE(PlayerPrefs::HasKey(property.key)) << property.key << " was written by a read";
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("Character.WeaponsList"));
    // Reading the empty queue above must not save an empty one.
    EXPECT_FALSE(PlayerPrefs::HasKey("InappRequests"));
}

TEST_F(ProjectPrefsV2Test, EveryPropertyIsStoredUnderItsKeyAndReadBackAfterARestart) {
    const std::vector<Property> properties = PersistedProperties();
    // All values are written before any is checked, so two properties that shared a key would
    // overwrite each other and be noticed.
    for (const Property& property : properties) {
        property.set(property.sample);
    }
    for (const Property& property : properties) {
        SCOPED_TRACE(property.key);
        // Goes past the mirror to prove that the value reached the store and not just the cache.
        EXPECT_EQ(StoredValue(property.key, property.sample), property.sample);
        EXPECT_TRUE(ProjectPrefsV2::Values().contains(property.key));
    }

    Restart();
    // With the cache empty, the reads below can only be answered by the store.
    EXPECT_TRUE(ProjectPrefsV2::Values().empty());
    for (const Property& property : properties) {
        SCOPED_TRACE(property.key);
        EXPECT_EQ(property.get(), property.sample);
    }
    // Each read cached exactly one entry, so no getter touched a second key and no two rows use
    // the same one.
    EXPECT_EQ(ProjectPrefsV2::Values().size(), properties.size());
    EXPECT_LE(ProjectPrefsV2::Values().size(), 50u);
}

TEST_F(ProjectPrefsV2Test, TheCacheWinsOverAStoreChangedBehindItsBack) {
    // Even a default is cached by its first read, which hides the 9 stored afterwards.
    EXPECT_EQ(Player::Level(), 1);
    PlayerPrefs::SetInt("Player.Level", 9);
    EXPECT_EQ(Player::Level(), 1);

    // A written value is cached as well, so the later 30 stays hidden until the restart.
    Player::SetWins(3);
    PlayerPrefs::SetInt("Player.Wins", 30);
    EXPECT_EQ(Player::Wins(), 3);

    Restart();
    EXPECT_EQ(Player::Level(), 9);
    EXPECT_EQ(Player::Wins(), 30);
}

TEST_F(ProjectPrefsV2Test, GroupAccessorsFormThePrefixedKey) {
    // The value comes first and the name second; the group puts its own prefix in front of the
    // name.
    Player::Set(5, "Custom");
    EXPECT_EQ(PlayerPrefs::FindInt("Player.Custom"), 5);
    // Character.Custom is another key than the Player.Custom written above, so the default 0 comes
    // back and not 5.
    EXPECT_EQ(Character::Get(0, "Custom"), 0);
    EXPECT_EQ(Wallet::Get(std::string("none"), "Custom"), "none");
    Quests::Set(true, "Custom");
    EXPECT_EQ(PlayerPrefs::FindBool("Quests.Custom"), true);
    Inbox::Set(std::string("x"), "Custom");
    EXPECT_EQ(PlayerPrefs::FindString("Inbox.Custom"), "x");
}

TEST_F(ProjectPrefsV2Test, AStoredValueOfAnotherTypeReadsAsTheDefaultWithOneLine) {
    // A number stored as text is not converted: the read answers the default 1, not 12.
    PlayerPrefs::SetString("Player.Level", "12");
    // Drops earlier lines, so that the counts below belong to the reads alone.
    _log.Clear();
    EXPECT_EQ(Player::Level(), 1);
    EXPECT_EQ(_log.Count("[PreferenceStore] Key \"Player.Level\" holds a text, not an int; read as absent."),
              1);
    // The miss is cached like any read: the next read costs nothing and logs nothing.
    EXPECT_EQ(Player::Level(), 1);
    EXPECT_EQ(_log.Lines().size(), 1u);
}

TEST_F(ProjectPrefsV2Test, AKeyCachedWithAnotherTypeAnswersTheDefault) {
    ProjectPrefsV2::SetPrefs("Shared", 4);
    _log.Clear();
    EXPECT_EQ(ProjectPrefsV2::GetPrefs("Shared", std::string("text")), "text");
    EXPECT_EQ(ProjectPrefsV2::GetPrefs("Shared", true), true);
    // The two mismatched reads answered the caller's defaults but did not replace the cached 4.
    EXPECT_EQ(ProjectPrefsV2::GetPrefs("Shared", 0), 4);
    EXPECT_EQ(_log.CountContaining("is cached with another type"), 2);
}

TEST_F(ProjectPrefsV2Test, ATextReadWithoutADefaultIsRefused) {
    // A typed pointer, so that the call goes to the text read with a null default.
    const char* none = nullptr;
    EXPECT_THROW(ProjectPrefsV2::GetPrefs("Character.Id", none), std::logic_error);
    // The refused read leaves no entry behind that a later read could take for a value.
    EXPECT_FALSE(ProjectPrefsV2::Values().contains("Character.Id"));
}

TEST_F(ProjectPrefsV2Test, ATokenOfBlanksIsNoProfile) {
    // `created` is whether the token holds anything besides spaces, tabs and line ends; blanks
    // around real text do no harm.
    struct Case {
        const char* token;
        bool created;
    };
    for (const Case c : {Case{"", false}, Case{"   ", false}, Case{" \t\r\n", false}, Case{"a", true},
                         Case{"  token  ", true}}) {
        SCOPED_TRACE(c.token);
        ProjectPrefsV2::SetProfileToken(c.token);
        EXPECT_EQ(ProjectPrefsV2::IsProfileCreated(), c.created);
    }
}

TEST_F(ProjectPrefsV2Test, DeviceIdIsTheStoresAndStaysAcrossRestarts) {
    const std::string deviceId = ProjectPrefsV2::DeviceId();
    EXPECT_EQ(deviceId, PlayerPrefs::DeviceId());
    EXPECT_EQ(deviceId.size(), 32u);
    Restart();
    EXPECT_EQ(ProjectPrefsV2::DeviceId(), deviceId);
}

TEST_F(ProjectPrefsV2Test, APlayerNameIsMadeOnceAndKeptAcrossRestarts) {
    const std::string name = Player::Name();
    ASSERT_TRUE(std::regex_match(name, std::regex("Player_[0-9]{5,6}"))) << name;
    // Skips the seven characters of "Player_"; the range below is what gives five or six digits.
    const int number = std::stoi(name.substr(7));
    EXPECT_GE(number, 10000);
    EXPECT_LE(number, 999999);
    // The read itself stored the name, which no plain default does.
    EXPECT_EQ(PlayerPrefs::FindString("Player.Name"), name);
    EXPECT_EQ(Player::Name(), name);

    Restart();
    // With another seed a newly made name would almost surely differ, so an equal one must have
    // come from the store.
    engine::Random::InitState(999);
    EXPECT_EQ(Player::Name(), name);
}

TEST_F(ProjectPrefsV2Test, WritingNoNameKeepsTheStoredOneAndTheNextReadMakesANewOne) {
    Player::SetName(std::string("Hans"));
    EXPECT_EQ(Player::Name(), "Hans");

    // Writing no name leaves "Hans" in the store, but the mirror now takes the name as missing.
    // The next read therefore makes a new one and stores it over "Hans", instead of going back to
    // the stored text.
    Player::SetName(std::nullopt);
    EXPECT_EQ(PlayerPrefs::FindString("Player.Name"), "Hans");
    EXPECT_TRUE(_log.Contains("No text to store for key \"Player.Name\""));

    const std::string made = Player::Name();
    EXPECT_TRUE(made.starts_with("Player_")) << made;
    EXPECT_EQ(PlayerPrefs::FindString("Player.Name"), made);
}

TEST_F(ProjectPrefsV2Test, AStoredNameIsReadWithoutMakingOne) {
    // An empty text is still a stored name; only a missing key makes the read invent one.
    PlayerPrefs::SetString("Player.Name", "");
    EXPECT_EQ(Player::Name(), "");
    PlayerPrefs::SetString("Player.Name", "Later");
    EXPECT_EQ(Player::Name(), "");  // cached
}

TEST_F(ProjectPrefsV2Test, SelectingASoldierDerivesItsSkin) {
    Character::SetSelectedSoldierId(5);
    EXPECT_EQ(Character::SelectedSkinId(), 0);  // no soldier list yet

    // The first field is the soldier id and the last its skin. Id 5 is listed twice to show that
    // the first match wins, giving skin 2 and not 4.
    Character::SetSoldiers(std::vector<CharacterSoldierDto>{{5, 1, 2}, {9, 2, 0}, {5, 3, 4}});
    struct Case {
        int32_t soldier;
        int32_t skin;
    };
    // Soldier 7 is not in the list and gets skin 0, the same as the real skin of soldier 9.
    for (const Case c : {Case{5, 2}, Case{9, 0}, Case{7, 0}}) {
        SCOPED_TRACE(c.soldier);
        // A value no row expects, so that a 0 read below was set by the selection and is not left
        // over.
        Character::SetSelectedSkinId(-1);
        Character::SetSelectedSoldierId(c.soldier);
        EXPECT_EQ(Character::SelectedSkinId(), c.skin);
        EXPECT_EQ(Character::SelectedSoldierId(), c.soldier);
        EXPECT_EQ(PlayerPrefs::FindInt("Character.SelectedSoldierId"), c.soldier);
    }
}

TEST_F(ProjectPrefsV2Test, FractionAndSoldierQueries) {
    // Before any list is set, no fraction is owned, no soldier is bought, and buying is allowed.
    EXPECT_FALSE(Character::IsHaveFraction(Fraction::Ussr));
    EXPECT_TRUE(Character::AllowBuyNewCharacter());
    EXPECT_FALSE(Character::IsBuyedSoldier(1));

    // Fraction 1, Usa, is missing, so there is still one to buy; with all four owned the answer
    // turns to false.
    Character::SetAllFraction({0, 2, 3});
    EXPECT_TRUE(Character::IsHaveFraction(Fraction::Ussr));
    EXPECT_FALSE(Character::IsHaveFraction(Fraction::Usa));
    EXPECT_TRUE(Character::AllowBuyNewCharacter());
    Character::SetAllFraction({0, 1, 2, 3});
    EXPECT_FALSE(Character::AllowBuyNewCharacter());

    Character::SetSoldiers(std::vector<CharacterSoldierDto>{});
    EXPECT_FALSE(Character::IsBuyedSoldier(1));
    // Asking for 1 below shows that the second field of the entry is not mistaken for the id.
    Character::SetSoldiers(std::vector<CharacterSoldierDto>{{3, 1, 0}});
    EXPECT_TRUE(Character::IsBuyedSoldier(3));
    EXPECT_FALSE(Character::IsBuyedSoldier(1));
}

TEST_F(ProjectPrefsV2Test, SandboxEndsAtLevelThree) {
    // Levels 2 and 3 are the two sides of the limit.
    for (const auto& [level, isSandbox] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false}}) {
        Player::SetLevel(level);
        EXPECT_EQ(Player::IsSandBox(), isSandbox) << level;
    }
}

TEST_F(ProjectPrefsV2Test, WeaponsListDefaultsToTheFractionsStarterRifle) {
    struct Case {
        Fraction fraction;
        int32_t weapon;
    };
    for (const Case c : {Case{Fraction::Germany, 4}, Case{Fraction::Usa, 11}, Case{Fraction::Ussr, 7},
                         Case{Fraction::England, 9}}) {
        // A run caches the default it read first, so each fraction gets a run of its own.
        Restart();
        // Has to precede the first read of the list in this run. The restart keeps the store, so
        // this also replaces the fraction of the previous row.
        Character::SetFraction(c.fraction);
        EXPECT_EQ(Character::WeaponsList(), std::vector<int32_t>{c.weapon});
    }
    // The store lives through all the restarts above, so one check at the end covers every row.
    EXPECT_FALSE(PlayerPrefs::HasKey("Character.WeaponsList"));
}

TEST_F(ProjectPrefsV2Test, WeaponsListReadsTheStoredText) {
    struct Case {
        const char* stored;
        std::vector<int32_t> ids;
        bool logged;
    };
    // Blanks around a number are accepted. A piece that is no number, including an empty one as
    // after the last comma of "3,5,", is dropped with a log line while its neighbours stay. A
    // wholly empty text is an empty list and logs nothing. 99999999999 is above the int32_t
    // maximum of 2147483647 and is dropped, not clamped.
    const std::vector<Case> cases = {
        {"3,5,7", {3, 5, 7}, false},    {"12", {12}, false},      {"", {}, false},
        {" 3, 5 ,7", {3, 5, 7}, false}, {"3,x,,7", {3, 7}, true}, {"3,5,", {3, 5}, true},
        {"99999999999", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Forgets the list cached by the previous row, which would otherwise hide the new text.
        Restart();
        PlayerPrefs::SetString("Character.WeaponsList", c.stored);
        _log.Clear();
        EXPECT_EQ(Character::WeaponsList(), c.ids);
        EXPECT_EQ(_log.Contains("piece(s) that are no number"), c.logged);
    }
}

TEST_F(ProjectPrefsV2Test, WeaponsListIsStoredAsCommaSeparatedIds) {
    Character::SetWeaponsList({3, 5, 7});
    EXPECT_EQ(PlayerPrefs::FindString("Character.WeaponsList"), "3,5,7");
    // An empty list is stored as an empty text and the key stays, so it reads back as empty and
    // not as the starter rifle of a missing key.
    Character::SetWeaponsList({});
    EXPECT_EQ(PlayerPrefs::FindString("Character.WeaponsList"), "");
    EXPECT_EQ(Character::WeaponsList(), std::vector<int32_t>{});
}

TEST_F(ProjectPrefsV2Test, AStoredFractionOutsideTheFourFallsBackToTheDefaultRifle) {
    // 9 belongs to none of the four fractions, so no starter rifle matches; the read answers 7 and
    // logs the value it found.
    PlayerPrefs::SetInt("Character.Fraction", 9);
    EXPECT_EQ(Character::WeaponsList(), std::vector<int32_t>{7});
    EXPECT_TRUE(_log.Contains("The fraction 9 read for \"Character.WeaponsList\" is no fraction"));
}

TEST_F(ProjectPrefsV2Test, SoftCurrencyDeltaIsGroupedByBlanks) {
    struct Case {
        int32_t delta;
        const char* text;
    };
    // Digits are grouped by three from the right, and the minus sign does not count as a digit, so
    // -500 gets no blank. The smallest int32_t is included because its magnitude, 2147483648, does
    // not fit in int32_t, so simply negating it would overflow.
    for (const Case c :
         {Case{30000, "30 000"}, Case{1500, "1 500"}, Case{-500, "-500"}, Case{0, "0"}, Case{999, "999"},
          Case{-1234567, "-1 234 567"}, Case{std::numeric_limits<int32_t>::min(), "-2 147 483 648"}}) {
        Wallet::SetSoftCurrencyLastDelta(c.delta);
        EXPECT_EQ(Wallet::SoftCurrencyLastDeltaString(), c.text);
    }
    // Both accessors must give the format with the blank as its separator.
    EXPECT_EQ(Wallet::Nfi().NumberGroupSeparator, " ");
    EXPECT_EQ(Wallet::GetNfi().NumberGroupSeparator, " ");
}

TEST_F(ProjectPrefsV2Test, InMemoryValuesStartEmptyEveryRunAndAreNeverStored) {
    Character::SetWeapons(std::vector<Script::Profile::CharacterWeaponDto>{{4, 1}});
    Character::SetSelectedWeaponId(4);
    // A public static field, unlike its neighbours with setters, yet the restart has to clear it
    // as well.
    Character::PreviewSoldierId = 3;
    Player::SetSkins(std::vector<Script::Profile::SoldierSkinDto>{{2}});
    Wallet::SetHardCurrencyLastDelta(5);
    ProjectPrefsV2::Settings::SetIsLoaded(true);
    ProjectPrefsV2::Settings::SetAllowMultiPlayer(true);

    Restart();
    // Lists go back to std::nullopt rather than to an empty list, while ids and amounts go back to
    // 0.
    EXPECT_FALSE(Character::Weapons().has_value());
    EXPECT_EQ(Character::SelectedWeaponId(), 0);
    EXPECT_FALSE(Character::PreviewSoldierId.has_value());
    EXPECT_FALSE(Player::Skins().has_value());
    EXPECT_EQ(Wallet::HardCurrencyLastDelta(), 0);
    EXPECT_FALSE(ProjectPrefsV2::Settings::IsLoaded());
    EXPECT_FALSE(ProjectPrefsV2::Settings::AllowMultiPlayer());
    // Not set above; this only checks that a new run starts without it.
    EXPECT_FALSE(ProjectPrefsV2::Settings::Characters().has_value());
}

TEST_F(ProjectPrefsV2Test, InboxHoldsTheThreeSampleMessages) {
    const std::vector<Script::Utils::InboxMessageDto> messages = Inbox::Messages();
    // Ends the test on a wrong count, because the lines below index into the messages.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].id, "3wewerwerwer");
    EXPECT_EQ(messages[0].subject, "test subject 1");
    EXPECT_EQ(messages[0].text, "long text 1");
    // The wallets are optional and are dereferenced next, so their presence has to be certain
    // first.
    ASSERT_TRUE(messages[0].wallets.has_value());
    ASSERT_EQ(messages[0].wallets->size(), 1u);
    EXPECT_EQ((*messages[0].wallets)[0].type, CurrencyType::Silver);
    EXPECT_EQ((*messages[0].wallets)[0].value, 10);
    EXPECT_EQ(messages[1].id, "dfgdfghdfsdfhgs");
    EXPECT_EQ(messages[1].text, "long text 2");
    ASSERT_TRUE(messages[1].wallets.has_value());
    EXPECT_EQ((*messages[1].wallets)[0].type, CurrencyType::Talent);
    EXPECT_EQ((*messages[1].wallets)[0].value, 1);
    EXPECT_EQ(messages[2].id, "dfhfhfghfghg");
    EXPECT_EQ(messages[2].subject, "test subject 3");
    // A message without a gift has no wallets at all, not an empty list.
    EXPECT_FALSE(messages[2].wallets.has_value());
    for (const auto& message : messages) {
        EXPECT_FALSE(message.isRead);
    }
}

// Builds a purchase in which only the id and the receipt made from it vary, so an entry can be
// recognized by either.
InApPurchaseSuccessRequestDto Purchase(const std::string& id) {
    InApPurchaseSuccessRequestDto purchase;
    purchase.key = "coins_small";
    purchase.profitType = Script::IAp::ProfitType::Currency;
    purchase.value = 100;
    purchase.id = id;
    purchase.receipt = "receipt-" + id;
    return purchase;
}

TEST_F(ProjectPrefsV2Test, APurchaseIsQueuedOncePerIdAndSurvivesARestart) {
    InApps::AddInApp(Purchase("a"));
    // The second purchase with id "a" is dropped, so the queue holds "a" and "b" in the order they
    // were added.
    InApps::AddInApp(Purchase("a"));
    InApps::AddInApp(Purchase("b"));
    ASSERT_EQ(InApps::InAppRequests().size(), 2u);

    const std::optional<std::string> stored = PlayerPrefs::FindString("InappRequests");
    ASSERT_TRUE(stored.has_value());
    // The raw text is parsed here because its form matters to the next run: one array for the
    // whole queue.
    const auto json = nlohmann::json::parse(*stored);
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["id"], "a");
    // The enum is saved as its number, so renumbering ProfitType would change the meaning of
    // queues already stored.
    EXPECT_EQ(json[0]["profitType"], 2);
    EXPECT_EQ(json[1]["receipt"], "receipt-b");

    Restart();
    // Accessing the queue after the restart loads it again from the stored text.
    ASSERT_EQ(InApps::InAppRequests().size(), 2u);
    EXPECT_EQ(InApps::InAppRequests()[1].id, "b");
    EXPECT_EQ(InApps::InAppRequests()[1].value, 100);
}

TEST_F(ProjectPrefsV2Test, RemovingSavesOnlyWhenAnEntryWentAway) {
    InApps::AddInApp(Purchase("a"));
    InApps::AddShowAd(ShowAdSuccessRequestDto{{}, "ad-1"});
    // A change behind the mirror's back shows whether a later call saved the queue again.
    PlayerPrefs::SetString("InappRequests", "marker");
    PlayerPrefs::SetString("ShowAdInappRequests", "marker");

    // No entry has this id, so nothing is removed and the marker must stay.
    InApps::RemoveInApp(Purchase("unknown"));
    InApps::RemoveShowAd(ShowAdSuccessRequestDto{{}, "AD-1"});  // ids compare exactly
    EXPECT_EQ(PlayerPrefs::FindString("InappRequests"), "marker");
    EXPECT_EQ(PlayerPrefs::FindString("ShowAdInappRequests"), "marker");

    // The entries are still queued in memory although the store holds the marker. Removing the
    // last one saves the queue as "[]" and does not delete the key.
    InApps::RemoveInApp(Purchase("a"));
    InApps::RemoveShowAd(ShowAdSuccessRequestDto{{}, "ad-1"});
    EXPECT_EQ(PlayerPrefs::FindString("InappRequests"), "[]");
    EXPECT_EQ(PlayerPrefs::FindString("ShowAdInappRequests"), "[]");
}

TEST_F(ProjectPrefsV2Test, RateUsAndAdReportsAlwaysAppend) {
    InApps::AddRateUs(RateUsRequestDto{{}, "r"});
    // Unlike purchases, these are not compared by id, so the same request is queued twice.
    InApps::AddRateUs(RateUsRequestDto{{}, "r"});
    InApps::AddShowAd(ShowAdSuccessRequestDto{{}, "s"});
    InApps::AddShowAd(ShowAdSuccessRequestDto{{}, "s"});
    // Compared as exact text, so the order of the fields and the absence of blanks are part of the
    // expectation.
    EXPECT_EQ(PlayerPrefs::FindString("RateUsInappRequests"), R"([{"id":"r"},{"id":"r"}])");
    EXPECT_EQ(PlayerPrefs::FindString("ShowAdInappRequests"),
              R"([{"id":"s","confirmation":""},{"id":"s","confirmation":""}])");
}

TEST_F(ProjectPrefsV2Test, AnUnreadableQueueStartsEmptyWithALine) {
    // The text is no valid JSON; the read logs and goes on with an empty queue.
    PlayerPrefs::SetString("RateUsInappRequests", "{not json");
    EXPECT_TRUE(InApps::RateUsRequests().empty());
    EXPECT_TRUE(_log.Contains("The stored queue \"RateUsInappRequests\" is unreadable"));
    // The first new entry replaces the unreadable text with a valid queue.
    InApps::AddRateUs(RateUsRequestDto{{}, "r"});
    EXPECT_EQ(PlayerPrefs::FindString("RateUsInappRequests"), R"([{"id":"r"}])");
}

// --- the token for other threads ---

TEST_F(ProjectPrefsV2Test, AnotherThreadReadsOnlyWholeTokensWhileTheMainThreadWritesThem) {
    // The main thread writes until the reader has seen this many new tokens, so reads and writes
    // overlap however the threads are scheduled.
    constexpr int NewTokensRead = 200;
    // Puts the number between two dashes and a long tail behind it, so a mix of two tokens cannot
    // pass for a whole one. tokenOf(12) is "token-12-" followed by 40 times x.
    auto tokenOf = [](int i) { return "token-" + std::to_string(i) + "-" + std::string(40, 'x'); };
    // Set before the reader starts, since an empty token would count as a torn one.
    ProjectPrefsV2::SetProfileToken(tokenOf(0));

    // Tells the reader to stop; `newTokens` and `failed` report back to the main thread. All three
    // are atomic because both threads use them without a lock.
    std::atomic<bool> done{false};
    std::atomic<int> newTokens{0};
    std::atomic<bool> failed{false};
    std::string failure;  // written by the reader only, read after it joined
    // Captures the locals by reference, which holds because the thread is joined before they go
    // out of scope.
    std::thread reader([&] {
        int last = 0;
        while (!done.load()) {
            const std::string token = ProjectPrefsV2::ThreadSafeProfileToken();
            // The search starts behind "token-", so it finds the second dash. In "token-12-x" that
            // is index 8, and substr(6, 8 - 6) gives "12".
            const std::size_t dash = token.find('-', 6);
            if (!token.starts_with("token-") || dash == std::string::npos) {
                failure = "torn token: " + token;
                failed.store(true);
                return;
            }
            const int number = std::stoi(token.substr(6, dash - 6));
            // Rebuilding the token from its number checks the tail as well. Numbers may repeat or
            // be skipped between two reads, but must never go back.
            if (token != tokenOf(number) || number < last) {
                failure = "unexpected token: " + token;
                failed.store(true);
                return;
            }
            // Reading the same token again is no progress; only a higher number counts towards the
            // goal.
            if (number > last) {
                newTokens.fetch_add(1);
            }
            last = number;
        }
    });
    int written = 0;
    // Also ends on a failure, because the reader has returned by then and the count would never
    // reach the goal.
    while (newTokens.load() < NewTokensRead && !failed.load()) {
        ProjectPrefsV2::SetProfileToken(tokenOf(++written));
    }
    // Must come before join(), or the reader would keep looping and join() would never return.
    done.store(true);
    reader.join();

    EXPECT_EQ(failure, "");
    EXPECT_GE(newTokens.load(), NewTokensRead);
    // The last token written must be the one other threads see, with no older copy left in place.
    EXPECT_EQ(ProjectPrefsV2::ThreadSafeProfileToken(), tokenOf(written));
}

TEST_F(ProjectPrefsV2Test, TheTokenForOtherThreadsFollowsTheCacheNotTheStore) {
    // Another thread never opens the store itself.
    EXPECT_EQ(ProjectPrefsV2::ThreadSafeProfileToken(), "");
    // The fixture closed the store, so a null pointer here means that the read above answered ""
    // without opening it.
    EXPECT_EQ(PlayerPrefs::OpenedStore(), nullptr);

    // This direct write opens the store but does not touch the mirror's cache.
    PlayerPrefs::SetString("ProfileToken", "stored");
    // Before the main thread used the token, other threads read the store itself.
    EXPECT_EQ(ProjectPrefsV2::ThreadSafeProfileToken(), "stored");

    // The first use by the main thread caches the token, and from here on other threads get that
    // cached value.
    EXPECT_EQ(ProjectPrefsV2::ProfileToken(), "stored");
    PlayerPrefs::SetString("ProfileToken", "changed behind the mirror");
    EXPECT_EQ(ProjectPrefsV2::ThreadSafeProfileToken(), "stored");

    // A write under the token's key has to update the value for other threads even when it does
    // not go through SetProfileToken().
    ProjectPrefsV2::SetPrefs(ProjectPrefsV2::ProfileTokenKey, std::string("through the generic write"));
    EXPECT_EQ(ProjectPrefsV2::ThreadSafeProfileToken(), "through the generic write");
}

}  // namespace
