/*
 * Checks the item catalogue's tables and the rules that read them: lookup by id and level, buy and
 * upgrade prices, locking, the arithmetic behind soldier ids, and the choice of a skin for a bot.
 * Weapons, soldiers, grenades, aids and armors all store five consecutive level rows per id, so
 * the same CatalogueRules functions work on each of their lists. A lookup that finds nothing gives
 * a null pointer or an empty optional, which callers must tell apart from a price of 0. Random
 * choices run through ScriptedDraw, which supplies the answers and records the requested bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/data/catalogue/AidStorage.h"
#include "game/data/catalogue/ArmorStorage.h"
#include "game/data/catalogue/CatalogueRules.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/GrenadeStorage.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/catalogue/WeaponStorage.h"

namespace {

using Script::Enums::Fraction;
using Script::Storages::AidStorage;
using Script::Storages::ArmorStorage;
using Script::Storages::CharacterStorage;
using Script::Storages::GrenadeStorage;
using Script::Storages::SkinStorage;
using Script::Storages::WeaponStorage;
namespace Rules = Script::Storages::CatalogueRules;

// Every parameter list holds levels 1 to 5 of each item, ordered by id and then by level, and nothing
// else; the item ids are the given ones, in order.
template <class Row>
void ExpectFiveLevelsPerItem(const std::vector<Row>& rows, const std::vector<int32_t>& ids) {
    // The size check has to be fatal, because the loop below reads ids[i / 5], which stays in
    // range only when there are exactly five rows per id.
    ASSERT_EQ(rows.size(), ids.size() * 5);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // With ids 1, 2, 3, row 7 must have id ids[7 / 5] = 2 and level 7 % 5 + 1 = 3.
        EXPECT_EQ(rows[i].Id, ids[i / 5]) << "row " << i;
        EXPECT_EQ(rows[i].Level, static_cast<int32_t>(i % 5) + 1) << "row " << i;
    }
}

// Both ends are included, so Ids(0, 17) gives 18 ids. If first is greater than last the result is
// empty.
std::vector<int32_t> Ids(int32_t first, int32_t last) {
    std::vector<int32_t> ids;
    for (int32_t id = first; id <= last; ++id) {
        ids.push_back(id);
    }
    return ids;
}

TEST(ItemCatalogueTest, ListsHoldEveryItemAtEveryLevelInOrder) {
    EXPECT_EQ(WeaponStorage::Weapons().size(), 18u);
    EXPECT_EQ(GrenadeStorage::Grenades().size(), 4u);
    EXPECT_EQ(AidStorage::Aids().size(), 3u);
    EXPECT_EQ(ArmorStorage::Armors().size(), 3u);
    EXPECT_EQ(SkinStorage::Skins().size(), 5u);

    // Weapon ids start at 0, the ids of the other kinds at 1. The 28 soldiers are seven ranks in
    // four fractions, which makes 140 rows.
    ExpectFiveLevelsPerItem(WeaponStorage::Parameters(), Ids(0, 17));
    ExpectFiveLevelsPerItem(CharacterStorage::Parameters(), Ids(1, 28));
    ExpectFiveLevelsPerItem(GrenadeStorage::Parameters(), Ids(1, 4));
    ExpectFiveLevelsPerItem(AidStorage::Parameters(), Ids(1, 3));
    ExpectFiveLevelsPerItem(ArmorStorage::Parameters(), Ids(1, 3));
}

TEST(ItemCatalogueTest, WeaponsAreFoundByPositionAndByIdAlike) {
    const auto& weapons = WeaponStorage::Weapons();
    for (std::size_t position = 0; position < weapons.size(); ++position) {
        EXPECT_EQ(weapons[position].Id, static_cast<int32_t>(position));
        // Addresses are compared, so FindItem must return a pointer into the list itself and not
        // to a copy.
        EXPECT_EQ(Rules::FindItem(weapons, static_cast<int32_t>(position)), &weapons[position]);
    }
    EXPECT_EQ(weapons[13].WeaponName, "Sturmgevehr 44");
    EXPECT_EQ(weapons[13].PrefabName, "Sturmgevehr_44");
    // The name holds a character outside ASCII and is compared byte by byte, so this source and
    // the catalogue must use the same encoding.
    EXPECT_EQ(weapons[5].SpriteName, "England/Lee-Enfield-№4_SM");
    EXPECT_EQ(weapons[17].Range, Script::Enums::WeaponRange::MidRange);
    EXPECT_EQ(weapons[4].AimingType, Script::Enums::WeaponAimingType::Sniper);
    EXPECT_EQ(weapons[16].AimingType, Script::Enums::WeaponAimingType::Default);
}

// One sampled level row of each kind, checked field by field against the catalogue as designed.
TEST(ItemCatalogueTest, SampledLevelRowsCarryTheirStats) {
    const auto* shotgun = Rules::FindLevel(WeaponStorage::Parameters(), 16, 3);
    // The null check is fatal in each block because the lines after it dereference the pointer.
    ASSERT_NE(shotgun, nullptr);
    EXPECT_EQ(shotgun->Damage, 670);
    EXPECT_EQ(shotgun->Distance, 16);
    EXPECT_EQ(shotgun->Ammunition, 125);
    // Fractions such as 0.94 have no exact binary form, so the float fields are compared with a
    // small tolerance, whereas integer fields must match exactly.
    EXPECT_FLOAT_EQ(shotgun->FireRate, 1.0f);
    EXPECT_EQ(shotgun->DeselectedSpriteName, "Shotgun_SM_0");
    EXPECT_EQ(shotgun->SelectedSpriteName, "Shotgun_SM_1");
    // The same level at which the bot weapon cases in FractionTablesTest.cpp first allow tier 4,
    // the place of weapon 16 in each fraction's list. A change to one side needs a look at the
    // other.
    EXPECT_EQ(shotgun->LevelToOpen, 15);
    EXPECT_FLOAT_EQ(shotgun->DamageSliderValue, 0.94f);
    EXPECT_FLOAT_EQ(shotgun->DistanceSliderValue, 0.61f);
    EXPECT_FLOAT_EQ(shotgun->AmmunitionSliderValue, 0.71f);
    EXPECT_FLOAT_EQ(shotgun->FireRateSliderValue, 0.47f);
    EXPECT_EQ(shotgun->Price, 45000);
    EXPECT_EQ(shotgun->Magazine, 5);
    EXPECT_FLOAT_EQ(shotgun->ReloadTime, 3.0f);

    const auto* ppsh = Rules::FindLevel(WeaponStorage::Parameters(), 10, 1);
    ASSERT_NE(ppsh, nullptr);
    EXPECT_EQ(ppsh->Magazine, 71);
    EXPECT_FLOAT_EQ(ppsh->FireRate, 0.25f);
    EXPECT_EQ(ppsh->Ammunition, 71);

    // Soldier 27 is rank 7 of Ussr: (7 - 1) * 4 + 2 + 1.
    const auto* soldier = Rules::FindLevel(CharacterStorage::Parameters(), 27, 5);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->Fraction, static_cast<int32_t>(Fraction::Ussr));
    EXPECT_EQ(soldier->LevelToOpen, 28);
    EXPECT_EQ(soldier->Price, 50000);
    EXPECT_EQ(soldier->Hp, 1600);
    EXPECT_FLOAT_EQ(soldier->HealthSliderValue, 1.0f);
    // In these rows the suffix _1 marks the selected sprite and _0 the deselected one. Skins use a
    // different scheme, checked further down.
    EXPECT_EQ(soldier->SelectedSpriteName, "USSR_7_1");
    EXPECT_EQ(soldier->DeselectedSpriteName, "USSR_7_0");
    EXPECT_EQ(soldier->SkinName, "Rank 7");

    const auto* grenade = Rules::FindLevel(GrenadeStorage::Parameters(), 4, 5);
    ASSERT_NE(grenade, nullptr);
    EXPECT_EQ(grenade->LevelToOpen, 21);
    EXPECT_EQ(grenade->Damage, 1500);
    EXPECT_EQ(grenade->Radius, 10);
    EXPECT_FLOAT_EQ(grenade->RadiusSliderValue, 1.0f);
    EXPECT_EQ(grenade->SelectedSpriteName, "Grenade_4_1");
    EXPECT_EQ(grenade->DeselectedSpriteName, "Grenade_4_0");

    const auto* aid = Rules::FindLevel(AidStorage::Parameters(), 2, 3);
    ASSERT_NE(aid, nullptr);
    EXPECT_EQ(aid->HealValue, 1000);
    EXPECT_FLOAT_EQ(aid->HealTime, 6.0f);
    EXPECT_FLOAT_EQ(aid->HealSliderValue, 0.76f);
    EXPECT_EQ(aid->SelectedSpriteName, "Aids_2_1");

    const auto* armor = Rules::FindLevel(ArmorStorage::Parameters(), 3, 5);
    ASSERT_NE(armor, nullptr);
    EXPECT_EQ(armor->Price, 15600);
    EXPECT_EQ(armor->ProtectionValue, 1300);
    EXPECT_EQ(armor->DeselectedSpriteName, "Bulletproof_3_0");

    EXPECT_EQ(Rules::FindItem(GrenadeStorage::Grenades(), 2)->GrenadeName, "M 24");
    EXPECT_EQ(Rules::FindItem(AidStorage::Aids(), 3)->AidName, "First aid kit");
    EXPECT_EQ(Rules::FindItem(ArmorStorage::Armors(), 1)->ArmorName, "Light body armor");
}

// Lookups the hangar and the battle make with ids and levels from the profile, which may be anything.
struct LevelCase {
    const char* name;
    int32_t id;
    std::optional<int32_t> ownedLevel;  // empty: not owned
    // Empty when the list has no row for this id at the owned level.
    std::optional<int32_t> currentLevel;
    std::optional<int32_t> nextLevel;  // empty: at the maximum level
};

class WeaponLevelRuleTest : public testing::TestWithParam<LevelCase> {};

TEST_P(WeaponLevelRuleTest, CurrentAndNextRowsFollowTheOwnedLevel) {
    const LevelCase& c = GetParam();
    const auto& rows = WeaponStorage::Parameters();

    // A weapon that is not owned is treated as being at level 1: its level-1 row is the current
    // one and level 2 is on offer.
    const auto* current = Rules::CurrentLevel(rows, c.id, c.ownedLevel);
    const auto* next = Rules::NextLevel(rows, c.id, c.ownedLevel);

    // Compares whether a row exists with whether one is expected. After this passes, a non-null
    // pointer guarantees that the optional dereferenced below holds a value.
    ASSERT_EQ(current != nullptr, c.currentLevel.has_value());
    if (current != nullptr) {
        EXPECT_EQ(current->Id, c.id);
        EXPECT_EQ(current->Level, *c.currentLevel);
    }
    ASSERT_EQ(next != nullptr, c.nextLevel.has_value());
    if (next != nullptr) {
        EXPECT_EQ(next->Id, c.id);
        EXPECT_EQ(next->Level, *c.nextLevel);
    }
    // Being at the maximum means just that there is no next row. The answer is therefore also true
    // for an unknown id or a nonsensical owned level, not only for level 5.
    EXPECT_EQ(Rules::IsAtMaxLevel(rows, c.id, c.ownedLevel), !c.nextLevel.has_value());
}

// The next row is the one at the owned level plus 1. Level 0 has no row of its own but leads to
// level 1, while -7 would lead to -6, which does not exist. The largest int must find nothing,
// without the addition overflowing. Weapon ids end at 17, so 18 is the first unknown one.
INSTANTIATE_TEST_SUITE_P(
    Levels, WeaponLevelRuleTest,
    testing::Values(LevelCase{"NotOwnedShowsLevelOneAndOffersLevelTwo", 16, std::nullopt, 1, 2},
                    LevelCase{"OwnedAtOne", 16, 1, 1, 2}, LevelCase{"OwnedAtFour", 16, 4, 4, 5},
                    LevelCase{"OwnedAtFiveIsTheMaximum", 16, 5, 5, std::nullopt},
                    LevelCase{"LevelSixDoesNotExist", 16, 6, std::nullopt, std::nullopt},
                    LevelCase{"OwnedLevelZero", 16, 0, std::nullopt, 1},
                    LevelCase{"NegativeOwnedLevel", 3, -7, std::nullopt, std::nullopt},
                    LevelCase{"OwnedLevelAtTheIntLimit", 3, std::numeric_limits<int32_t>::max(), std::nullopt,
                              std::nullopt},
                    LevelCase{"UnknownId", 18, 1, std::nullopt, std::nullopt},
                    LevelCase{"NegativeId", -1, std::nullopt, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST(ItemCatalogueTest, LookupsOnAnEmptyListFindNothing) {
    const std::vector<WeaponStorage::WeaponParameters> none;
    const std::vector<WeaponStorage::Weapon> noItems;

    EXPECT_EQ(Rules::FindItem(noItems, 0), nullptr);
    EXPECT_EQ(Rules::FindLevel(none, 0, 1), nullptr);
    EXPECT_EQ(Rules::CurrentLevel(none, 0, std::nullopt), nullptr);
    // With no rows there is no next level, so an empty list counts as being at the maximum.
    EXPECT_TRUE(Rules::IsAtMaxLevel(none, 0, 1));
    // An unknown item gives an empty optional and not 0, because 0 is the real price of a free
    // item.
    EXPECT_EQ(Rules::BuyPrice(none, 0), std::nullopt);
    EXPECT_EQ(Rules::UpgradePrice(none, 0, 2), std::nullopt);
}

// The buy price is the level-1 row's; a card shows Weapon::Price. Three weapons differ between the two.
TEST(ItemCatalogueTest, WeaponCardPriceDiffersFromTheBuyPriceForThreeWeaponsOnly) {
    // Pairs of weapon id and buy price. Comparing whole sets catches a new difference as well as
    // one that has disappeared.
    const std::set<std::pair<int32_t, int32_t>> differing{{1, 12000}, {2, 12000}, {17, 25000}};
    std::set<std::pair<int32_t, int32_t>> found;
    for (const auto& weapon : WeaponStorage::Weapons()) {
        const std::optional<int32_t> buy = Rules::BuyPrice(WeaponStorage::Parameters(), weapon.Id);
        // Guards the *buy below. The assertion is fatal, so a weapon without a level-1 row ends
        // the test here with its name in the message.
        ASSERT_TRUE(buy.has_value()) << weapon.WeaponName;
        if (*buy != weapon.Price) {
            found.insert({weapon.Id, *buy});
        }
    }
    EXPECT_EQ(found, differing);
    // Weapon 1 shows 120000 on its card while its level-1 row asks 12000; weapon 17 shows 250000
    // against 25000.
    EXPECT_EQ(Rules::FindItem(WeaponStorage::Weapons(), 1)->Price, 120000);
    EXPECT_EQ(Rules::FindItem(WeaponStorage::Weapons(), 17)->Price, 250000);
}

struct PriceCase {
    const char* name;
    // Holding a function instead of a value lets storages with different row types share one case
    // type, and the lookup runs in the test body, not while the cases are being built.
    std::function<std::optional<int32_t>()> price;
    std::optional<int32_t> expected;
};

class CataloguePriceTest : public testing::TestWithParam<PriceCase> {};

TEST_P(CataloguePriceTest, BuyingTakesLevelOneAndUpgradingTakesTheTargetLevel) {
    EXPECT_EQ(GetParam().price(), GetParam().expected);
}

// An upgrade costs the price in the target level's own row, not a running total: grenade 4 costs
// 50000 to buy and 51250 more to reach level 2. Level 1 is reached by buying, so asking for it as
// an upgrade gives nothing, and neither does level 6, which has no row. The free weapon 4 gives 0,
// a price that is present, whereas the unknown aid 4 gives an empty optional.
INSTANTIATE_TEST_SUITE_P(
    Prices, CataloguePriceTest,
    testing::Values(
        PriceCase{"BuyKar98k", [] { return Rules::BuyPrice(WeaponStorage::Parameters(), 4); }, 0},
        PriceCase{"UpgradeKar98kToTwo", [] { return Rules::UpgradePrice(WeaponStorage::Parameters(), 4, 2); },
                  1200},
        PriceCase{"UpgradeSvtToFive", [] { return Rules::UpgradePrice(WeaponStorage::Parameters(), 14, 5); },
                  15000},
        PriceCase{"LevelOneIsNoUpgrade",
                  [] { return Rules::UpgradePrice(WeaponStorage::Parameters(), 4, 1); }, std::nullopt},
        PriceCase{"NoUpgradeToSix", [] { return Rules::UpgradePrice(WeaponStorage::Parameters(), 4, 6); },
                  std::nullopt},
        PriceCase{"BuySoldierRankTwo", [] { return Rules::BuyPrice(CharacterStorage::Parameters(), 6); },
                  4500},
        PriceCase{"UpgradeSoldierRankTwoToTwo",
                  [] { return Rules::UpgradePrice(CharacterStorage::Parameters(), 6, 2); }, 3120},
        PriceCase{"BuyGrenadeFour", [] { return Rules::BuyPrice(GrenadeStorage::Parameters(), 4); }, 50000},
        PriceCase{"UpgradeGrenadeFourToTwo",
                  [] { return Rules::UpgradePrice(GrenadeStorage::Parameters(), 4, 2); }, 51250},
        PriceCase{"BuyArmorTwo", [] { return Rules::BuyPrice(ArmorStorage::Parameters(), 2); }, 1000},
        PriceCase{"UpgradeArmorOneToTwo",
                  [] { return Rules::UpgradePrice(ArmorStorage::Parameters(), 1, 2); }, 3120},
        PriceCase{"BuyAidThree", [] { return Rules::BuyPrice(AidStorage::Parameters(), 3); }, 7000},
        PriceCase{"BuyUnknownAid", [] { return Rules::BuyPrice(AidStorage::Parameters(), 4); },
                  std::nullopt}),
    [](const testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST(ItemCatalogueTest, FreeItemsCostNothingAndOpenAtOnce) {
    // The parameter types are deduced, so one helper accepts the rows of every item kind used
    // here. A missing row leaves only this helper, and the test goes on with the next id.
    const auto expectFree = [](const auto& rows, int32_t id) {
        const auto* row = Rules::FindLevel(rows, id, 1);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->Price, 0) << id;
        // Either 0 or 1 is accepted as the opening level, since both leave the item open to a
        // player of level 1.
        EXPECT_LE(row->LevelToOpen, 1) << id;
        EXPECT_FALSE(Rules::IsLocked(row->LevelToOpen, 1)) << id;
    };
    // The starter weapons of Germany, Ussr, England and Usa, in that order.
    for (const int32_t weapon : {4, 7, 9, 11}) {
        expectFree(WeaponStorage::Parameters(), weapon);
    }
    // The rank 1 soldiers, one per fraction.
    for (const int32_t soldier : {1, 2, 3, 4}) {
        expectFree(CharacterStorage::Parameters(), soldier);
    }
    expectFree(GrenadeStorage::Parameters(), 1);
    expectFree(AidStorage::Parameters(), 1);
    expectFree(ArmorStorage::Parameters(), 1);

    // And every other item costs something to buy.
    int32_t freeWeapons = 0;
    for (const auto& weapon : WeaponStorage::Weapons()) {
        // An empty optional does not equal 0, so a weapon without a price row would not be counted
        // as free.
        freeWeapons += Rules::BuyPrice(WeaponStorage::Parameters(), weapon.Id) == 0 ? 1 : 0;
    }
    // The four starters were checked above, so a count of four proves that no other weapon is
    // free.
    EXPECT_EQ(freeWeapons, 4);
}

TEST(ItemCatalogueTest, AnItemIsLockedBelowItsLevelToOpen) {
    const auto* flamethrower = Rules::FindLevel(WeaponStorage::Parameters(), 17, 1);
    ASSERT_NE(flamethrower, nullptr);
    EXPECT_EQ(flamethrower->LevelToOpen, 21);
    // The opening level itself is enough: level 20 is still locked out, 21 is not.
    EXPECT_TRUE(Rules::IsLocked(flamethrower->LevelToOpen, 20));
    EXPECT_FALSE(Rules::IsLocked(flamethrower->LevelToOpen, 21));
    EXPECT_FALSE(Rules::IsLocked(flamethrower->LevelToOpen, 30));
}

TEST(SoldierIdRuleTest, EveryRankAndFractionMapsToItsRow) {
    // Ranks count from 1 and fractions from 0, which is why the id formula below shifts only the
    // rank.
    for (int32_t rank = 1; rank <= CharacterStorage::Ranks; ++rank) {
        for (int32_t f = 0; f < CharacterStorage::Fractions; ++f) {
            const auto fraction = static_cast<Fraction>(f);
            const std::optional<int32_t> id = CharacterStorage::SoldierId(fraction, rank);
            // Ids run through the four fractions of one rank before the next rank begins. Rank 2
            // of Usa (f = 1) is (2 - 1) * 4 + 1 + 1 = 6. The check is fatal because the id is
            // dereferenced right after it.
            ASSERT_EQ(id, (rank - 1) * 4 + f + 1);
            // The next three checks run the formula backwards, so a change to the numbering has to
            // be made in both directions at once.
            EXPECT_EQ(CharacterStorage::RankOf(*id), rank);
            EXPECT_EQ(CharacterStorage::FractionOf(*id), fraction);
            EXPECT_EQ(CharacterStorage::SoldierIndexInFraction(fraction, *id), rank - 1);

            for (const auto& row : CharacterStorage::Parameters()) {
                // Matches all five level rows of the soldier, so no level may carry a different
                // fraction or rank name.
                if (row.Id == *id) {
                    EXPECT_EQ(row.Fraction, f) << "soldier " << *id;
                    EXPECT_EQ(row.SkinName, "Rank " + std::to_string(rank)) << "soldier " << *id;
                }
            }
        }
    }
    EXPECT_EQ(CharacterStorage::SoldierId(Fraction::Ussr, 7), 27);
}

TEST(SoldierIdRuleTest, ValuesOutsideTheCatalogueGiveNoSoldier) {
    // Ranks are valid from 1 to 7 and fractions from 0 to 3; each of these calls steps just
    // outside one of those limits.
    EXPECT_EQ(CharacterStorage::SoldierId(Fraction::Germany, 0), std::nullopt);
    EXPECT_EQ(CharacterStorage::SoldierId(Fraction::England, 8), std::nullopt);
    EXPECT_EQ(CharacterStorage::SoldierId(static_cast<Fraction>(4), 1), std::nullopt);
    EXPECT_EQ(CharacterStorage::SoldierId(static_cast<Fraction>(-1), 1), std::nullopt);
    // 0 and 29 are the neighbours of the valid range 1 to 28.
    for (const int32_t id : {0, 29, -5}) {
        EXPECT_EQ(CharacterStorage::RankOf(id), std::nullopt) << id;
        EXPECT_EQ(CharacterStorage::FractionOf(id), std::nullopt) << id;
    }
    // A soldier of another fraction, or no soldier at all, sits at index 0.
    EXPECT_EQ(CharacterStorage::SoldierIndexInFraction(Fraction::Germany, 27), 0);
    // Index 0 is also the place of the fraction's real rank 1 soldier, so the result alone does
    // not tell whether the id belonged to the fraction.
    EXPECT_EQ(CharacterStorage::SoldierIndexInFraction(Fraction::Germany, 0), 0);
}

// The loadout finds the soldier's index as its position among the fraction's level-1 rows; the id rule
// must give the same answer.
TEST(SoldierIdRuleTest, IndexInFractionMatchesThePositionAmongTheFractionsRows) {
    for (int32_t f = 0; f < CharacterStorage::Fractions; ++f) {
        int32_t position = 0;
        for (const auto& row : CharacterStorage::Parameters()) {
            // Filtering on level 1 counts each soldier once instead of five times. The count gives
            // the right position because the rows are ordered by id, and ids rise with rank inside
            // a fraction.
            if (row.Fraction == f && row.Level == 1) {
                EXPECT_EQ(CharacterStorage::SoldierIndexInFraction(static_cast<Fraction>(f), row.Id),
                          position);
                ++position;
            }
        }
        // Proves that the loop really met all seven soldiers; without it, a fraction with no
        // matching rows would pass unnoticed.
        EXPECT_EQ(position, CharacterStorage::Ranks);
    }
}

TEST(SoldierCatalogueTest, FractionsShareTheValuesOfEachRank) {
    const auto& rows = CharacterStorage::Parameters();
    for (const auto& row : rows) {
        // Dereferenced directly because the ids in this list run from 1 to 28, and each of those
        // has a rank.
        const int32_t rank = *CharacterStorage::RankOf(row.Id);
        // The row to compare with has the same rank and level under Germany. For soldier 27, rank
        // 7, that is soldier 25. German rows are compared with themselves.
        const auto* germanSister =
            Rules::FindLevel(rows, *CharacterStorage::SoldierId(Fraction::Germany, rank), row.Level);
        ASSERT_NE(germanSister, nullptr);
        EXPECT_EQ(row.LevelToOpen, germanSister->LevelToOpen) << row.Id;
        EXPECT_EQ(row.Price, germanSister->Price) << row.Id;
        EXPECT_EQ(row.Hp, germanSister->Hp) << row.Id;
        // This is an exact comparison, so the fractions must store the same number and not just a
        // close one.
        EXPECT_EQ(row.HealthSliderValue, germanSister->HealthSliderValue) << row.Id;
    }
}

TEST(SoldierCatalogueTest, HealthBarIsHpOver1600CutToTwoDecimals) {
    for (const auto& row : CharacterStorage::Parameters()) {
        // The share is cut off, not rounded: 1150 hp gives 71.875, so the bar is 0.71 and not
        // 0.72. Multiplying by 100.0 first keeps the calculation in floating point and avoids
        // integer division.
        const double expected = std::floor(row.Hp * 100.0 / 1600.0) / 100.0;
        // The tolerance covers the small gap between a stored two-decimal value and the double
        // worked out here. It is far smaller than one step of 0.01.
        EXPECT_NEAR(row.HealthSliderValue, expected, 1e-6) << "soldier " << row.Id << " level " << row.Level;
    }
}

TEST(SoldierCatalogueTest, SpriteNamesFollowFractionPrefixAndRank) {
    const auto* english = Rules::FindLevel(CharacterStorage::Parameters(), 28, 1);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->DeselectedSpriteName, "Eng_7_0");
    const auto* german = Rules::FindLevel(CharacterStorage::Parameters(), 1, 3);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->SelectedSpriteName, "Ger_1_1");
    EXPECT_EQ(german->Price, 1700);
    // Soldier 14 breaks down as 13 / 4 = 3, hence rank 4, with remainder 1 for Usa, which yields
    // the name USA_4.
    const auto* american = Rules::FindLevel(CharacterStorage::Parameters(), 14, 2);
    ASSERT_NE(american, nullptr);
    EXPECT_EQ(american->SelectedSpriteName, "USA_4_1");
    EXPECT_EQ(american->Hp, 1150);
}

TEST(SkinCatalogueTest, SkinsKeepTheHatAndNameTheirParts) {
    const auto& skins = SkinStorage::Skins();
    for (std::size_t i = 0; i < skins.size(); ++i) {
        // Skin ids start at 1, one more than the position, which leaves 0 free to mean no skin.
        EXPECT_EQ(skins[i].Id, static_cast<int32_t>(i) + 1);
        // A negative part id keeps what the soldier already wears, so no skin replaces the hat.
        EXPECT_EQ(skins[i].Map.HatId, -1) << skins[i].Name;
        EXPECT_EQ(skins[i].DeselectedSpriteName, skins[i].SelectedSpriteName + "_d");
    }
    const auto* sucker = Rules::FindItem(skins, 4);
    ASSERT_NE(sucker, nullptr);
    EXPECT_EQ(sucker->Name, "Sucker");
    EXPECT_EQ(sucker->Price, 2000);
    // The order is hat, head, body, legs: the hat is kept, and 7, 14 and 13 are the "Baby" entries
    // that FractionTablesTest.cpp looks up by name.
    EXPECT_EQ(sucker->Map, Script::CharacterView::CharacterViewMap(-1, 7, 14, 13));
    // Skin 5 keeps the head as well as the hat, so code that reads a skin's head id must expect a
    // negative value.
    EXPECT_EQ(Rules::FindItem(skins, 5)->Map.HeadId, -1);
    // GetSkinForBot returns 0 when the bot gets no skin, and looking that id up must find no
    // entry.
    EXPECT_EQ(Rules::FindItem(skins, 0), nullptr);
}

// A draw source that answers a scripted sequence and records the bounds it was asked for.
class ScriptedDraw {
  public:
    explicit ScriptedDraw(std::vector<int32_t> answers) : _answers(std::move(answers)) {}

    // The function refers back to this object, so the object has to stay alive while the function
    // is in use. In the bot test it is a local variable that outlives the call.
    Script::Storages::RandomDraw Source() {
        return [this](int32_t min, int32_t maxExclusive) {
            _bounds.emplace_back(min, maxExclusive);
            // Too many draws fail the test without reading past the end of the script, and min is
            // returned so that the call can still finish.
            if (_next >= _answers.size()) {
                ADD_FAILURE() << "unexpected draw [" << min << ", " << maxExclusive << ")";
                return min;
            }
            // The answer is not checked against the bounds, which the case with the faulty skin
            // draw depends on.
            return _answers[_next++];
        };
    }

    const std::vector<std::pair<int32_t, int32_t>>& Bounds() const { return _bounds; }

  private:
    std::vector<int32_t> _answers;
    std::size_t _next = 0;
    std::vector<std::pair<int32_t, int32_t>> _bounds;
};

struct BotSkinCase {
    // Used as the test's name, so it must be unique in this suite and made of letters, digits or
    // underscores.
    const char* name;
    int32_t playerLevel;
    std::vector<int32_t> draws;
    // The id of the skin, not its position in the list; 0 when none is given.
    int32_t expectedSkin;
    std::vector<std::pair<int32_t, int32_t>> expectedBounds;
};

class BotSkinTest : public testing::TestWithParam<BotSkinCase> {};

TEST_P(BotSkinTest, FollowsThePlayersLevelAndTheDraws) {
    const BotSkinCase& c = GetParam();
    ScriptedDraw draw(c.draws);

    // The call has to come before the check of the bounds, since the draws it makes are what fill
    // them.
    EXPECT_EQ(SkinStorage::GetSkinForBot(c.playerLevel, draw.Source()), c.expectedSkin);
    EXPECT_EQ(draw.Bounds(), c.expectedBounds);
}

// The first draw covers 0 to 100 and gives a skin from 80 upwards, which is 21 of the 101 values.
// The second draw is a position in the list of five, and the result is the id found there: 0 gives
// skin 1 and 4 gives skin 5. An answer of 5 is past the end and must yield 0. Below level 8 the
// answer is 0 without any draw.
INSTANTIATE_TEST_SUITE_P(
    Draws, BotSkinTest,
    testing::Values(BotSkinCase{"BelowLevelEightNoDrawIsMade", 7, {}, 0, {}},
                    BotSkinCase{"DrawBelowEightyGivesNoSkin", 8, {79}, 0, {{0, 101}}},
                    BotSkinCase{"DrawOfEightyGivesTheDrawnSkin", 8, {80, 0}, 1, {{0, 101}, {0, 5}}},
                    BotSkinCase{"DrawOfHundredGivesTheLastSkin", 30, {100, 4}, 5, {{0, 101}, {0, 5}}},
                    BotSkinCase{"AFaultySkinDrawReadsNoSkin", 30, {100, 5}, 0, {{0, 101}, {0, 5}}}),
    [](const testing::TestParamInfo<BotSkinCase>& info) { return std::string(info.param.name); });

}  // namespace
