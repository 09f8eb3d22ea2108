/*
 * Checks the weapon lists and character looks of the four fractions against literal expected
 * values, together with the part lists that the look ids point into. The functions that pick at
 * random take their random source as an argument, so the tests hand them a ScriptedDraw with
 * prepared answers, then check both the result and the exact bounds that were requested. Weapon
 * tiers and look levels are zero-based list positions, while part ids count from 1, so a part
 * lookup subtracts 1. The table-driven suites run one test body over many cases, each case naming
 * its own test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/data/catalogue/CharacterViewMaps.h"
#include "game/data/catalogue/LoadableObjectsDictionary.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/data/catalogue/WeaponViewMap.h"

namespace {

using Script::CharacterView::CharacterViewMap;
using Script::CharacterView::CharacterViewMaps;
using Script::CharacterView::WeaponViewMap;
using Script::Enums::Fraction;
using Script::Storages::RandomDraw;
using namespace Script::Pools::LoadableObjectsDictionary;

// Listed in the order of the underlying values 0 to 3. A draw of 1 selects Usa and a draw of 3
// selects England in the random look tests further down.
constexpr Fraction AllFractions[] = {Fraction::Germany, Fraction::Usa, Fraction::Ussr, Fraction::England};

// Copies the ids into a vector so that a list can be compared with a literal in one EXPECT_EQ,
// which also prints both lists when they differ.
std::vector<int32_t> ListOf(Fraction fraction) {
    const auto ids = WeaponViewMap::GetFraction(fraction);
    return {ids.begin(), ids.end()};
}

// Answers a scripted sequence and records the bounds it was asked for.
class ScriptedDraw {
  public:
    explicit ScriptedDraw(std::vector<int32_t> answers) : _answers(std::move(answers)) {}

    // The returned function captures this, so the ScriptedDraw must outlive every call to it.
    // Copies of the function share one position in the script and one record of bounds.
    RandomDraw Source() {
        return [this](int32_t min, int32_t maxExclusive) {
            _bounds.emplace_back(min, maxExclusive);
            // The bounds are recorded before this check, so an unexpected draw also shows up in
            // Bounds(). Running out of answers marks the test as failed but still returns min,
            // which lets the code under test finish with a value inside its range.
            if (_next >= _answers.size()) {
                ADD_FAILURE() << "unexpected draw [" << min << ", " << maxExclusive << ")";
                return min;
            }
            // An answer is passed on without comparing it with the bounds. That lets a case play a
            // faulty source, such as 9 for a draw from [2, 6).
            return _answers[_next++];
        };
    }

    const std::vector<std::pair<int32_t, int32_t>>& Bounds() const { return _bounds; }

  private:
    std::vector<int32_t> _answers;
    std::size_t _next = 0;
    std::vector<std::pair<int32_t, int32_t>> _bounds;
};

TEST(WeaponViewMapTest, FractionListsRunFromTheStarterRifleToTheSharedWeapons) {
    // The position in a list is the weapon's tier: 0 is the starter, 1 to 3 are the fraction's own
    // weapons, and 4 and 5 are the shared ids 16 and 17. Reordering a list therefore changes what
    // the tier lookups return.
    EXPECT_EQ(ListOf(Fraction::Germany), (std::vector<int32_t>{4, 3, 8, 13, 16, 17}));
    EXPECT_EQ(ListOf(Fraction::Usa), (std::vector<int32_t>{11, 6, 15, 1, 16, 17}));
    EXPECT_EQ(ListOf(Fraction::Ussr), (std::vector<int32_t>{7, 14, 10, 2, 16, 17}));
    EXPECT_EQ(ListOf(Fraction::England), (std::vector<int32_t>{9, 5, 0, 12, 16, 17}));
}

TEST(WeaponViewMapTest, EachOrdinaryWeaponBelongsToExactlyOneFraction) {
    // A multiset keeps duplicates, so a weapon listed under two fractions makes the comparison
    // fail. A plain set would hide it.
    std::multiset<int32_t> owned;
    for (const Fraction fraction : AllFractions) {
        const auto ids = WeaponViewMap::GetFraction(fraction);
        // Only the first four ids are taken, which gives 4 x 4 = 16 entries. The last two are
        // shared and would otherwise be counted once per fraction.
        owned.insert(ids.begin(), ids.begin() + 4);

        // The starter rifle is free and a sniper rifle; it is the fraction's default weapon.
        const int32_t starter = WeaponViewMap::GetDefaultWeaponForFraction(fraction);
        EXPECT_EQ(starter, ids[0]);
        // The id serves directly as an index, which holds because the weapon list has each weapon
        // at the position equal to its id.
        const auto& weapon = Script::Storages::WeaponStorage::Weapons()[static_cast<std::size_t>(starter)];
        EXPECT_EQ(weapon.Price, 0);
        EXPECT_EQ(weapon.AimingType, Script::Enums::WeaponAimingType::Sniper);
    }
    std::multiset<int32_t> expected;
    for (int32_t id = 0; id < 16; ++id) {
        expected.insert(id);
    }
    EXPECT_EQ(owned, expected);
}

TEST(WeaponViewMapTest, DefaultWeaponsAreTheStarterRifles) {
    EXPECT_EQ(WeaponViewMap::GetDefaultWeaponForFraction(Fraction::Germany), 4);
    EXPECT_EQ(WeaponViewMap::GetDefaultWeaponForFraction(Fraction::Usa), 11);
    EXPECT_EQ(WeaponViewMap::GetDefaultWeaponForFraction(Fraction::Ussr), 7);
    EXPECT_EQ(WeaponViewMap::GetDefaultWeaponForFraction(Fraction::England), 9);
}

TEST(WeaponViewMapTest, AValueOutsideTheFourFractionsIsRejectedByName) {
    // 4 and -1 lie just outside the valid range 0 to 3 on either side, and 100 lies far beyond it.
    for (const int32_t bad : {4, -1, 100}) {
        const auto fraction = static_cast<Fraction>(bad);
        // A try block is used here instead of EXPECT_THROW because the message is checked too: it
        // must contain the lower-case word "fraction".
        try {
            (void)WeaponViewMap::GetFraction(fraction);
            FAIL() << bad;
        } catch (const std::out_of_range& error) {
            EXPECT_NE(std::string(error.what()).find("fraction"), std::string::npos);
        }
        EXPECT_THROW((void)WeaponViewMap::GetDefaultWeaponForFraction(fraction), std::out_of_range);
        EXPECT_THROW((void)CharacterViewMaps::GetFractionViewsMaxIndex(fraction), std::out_of_range);
        EXPECT_THROW((void)CharacterViewMaps::GetViewMapOfFractionForLevel(fraction, 0), std::out_of_range);
    }
}

TEST(WeaponViewMapTest, WeaponOfLevelClampsTheTier) {
    // The level is a list index held to 0 to 5. For Usa, -3 becomes index 0 and gives 11, 3 is
    // used as it is and gives 1, and 9 becomes index 5 and gives 17.
    EXPECT_EQ(WeaponViewMap::GetWeaponOfLevel(Fraction::Usa, -3), 11);
    EXPECT_EQ(WeaponViewMap::GetWeaponOfLevel(Fraction::Usa, 3), 1);
    EXPECT_EQ(WeaponViewMap::GetWeaponOfLevel(Fraction::Usa, 9), 17);
}

TEST(WeaponViewMapTest, IndexInFractionSearchesTheListsInFractionOrder) {
    EXPECT_EQ(WeaponViewMap::GetWeaponIndexInFraction(16), 4);  // found in the Germany list first
    EXPECT_EQ(WeaponViewMap::GetWeaponIndexInFraction(12), 3);  // England's
    EXPECT_EQ(WeaponViewMap::GetWeaponIndexInFraction(11), 0);  // Usa's starter
    // An id that is in no list also gives 0, the same answer as a starter, so a result of 0 does
    // not prove that the weapon was found.
    EXPECT_EQ(WeaponViewMap::GetWeaponIndexInFraction(99), 0);
    EXPECT_EQ(WeaponViewMap::GetWeaponIndexInFraction(-1), 0);
}

TEST(WeaponViewMapTest, MaxOpenedIndexIsTheHighestOwnedTier) {
    const std::vector<int32_t> starterAndMp40{4, 8};
    const std::vector<int32_t> none;
    const std::vector<int32_t> otherFraction{11, 6};
    // 17 sits at index 5, 4 at index 0, and 99 is in no list. The answer must be 5 whatever the
    // order of the owned ids, with the unknown id ignored.
    const std::vector<int32_t> unordered{17, 4, 99};

    // In the Germany list 4 has index 0 and 8 has index 2, so the result is 2 although weapon 3 at
    // index 1 is not owned. Gaps do not stop the search.
    EXPECT_EQ(WeaponViewMap::GetMaxOpenedIndexOfWeaponInFraction(0, starterAndMp40, Fraction::Germany), 2);
    // -1 means that nothing of this fraction is owned, which keeps it distinct from 0, where the
    // starter is owned.
    EXPECT_EQ(WeaponViewMap::GetMaxOpenedIndexOfWeaponInFraction(0, none, Fraction::Germany), -1);
    EXPECT_EQ(WeaponViewMap::GetMaxOpenedIndexOfWeaponInFraction(0, otherFraction, Fraction::Germany), -1);
    EXPECT_EQ(WeaponViewMap::GetMaxOpenedIndexOfWeaponInFraction(0, unordered, Fraction::Germany), 5);
    // The id argument takes no part.
    EXPECT_EQ(WeaponViewMap::GetMaxOpenedIndexOfWeaponInFraction(17, starterAndMp40, Fraction::Germany), 2);
}

// The bot's weapon by player level: which draws are made and which tier comes out.
struct WeaponBandCase {
    // Becomes part of the generated test name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    int32_t playerLevel;
    // Answers in the order they are asked for; empty where no draw may happen at all.
    std::vector<int32_t> draws;
    // Index into the fraction's list, not a weapon id, so one case can serve all four fractions.
    int32_t expectedTier;
    // Compared as a whole, so the number and order of the draws matter as well as their ranges.
    std::vector<std::pair<int32_t, int32_t>> expectedBounds;
};

class BotWeaponBandTest : public testing::TestWithParam<WeaponBandCase> {};

TEST_P(BotWeaponBandTest, DrawsTheTiersOfThePlayersBand) {
    const WeaponBandCase& c = GetParam();
    for (const Fraction fraction : AllFractions) {
        // A new script is needed for each fraction because the position in it only moves forward;
        // a shared one would be used up after the first fraction.
        ScriptedDraw draw(c.draws);
        const int32_t weapon = WeaponViewMap::GetRandomWeapon(fraction, c.playerLevel, draw.Source());
        EXPECT_EQ(weapon, WeaponViewMap::GetFraction(fraction)[static_cast<std::size_t>(c.expectedTier)]);
        EXPECT_EQ(draw.Bounds(), c.expectedBounds);
    }
}

// The cases sit on the edges of the level bands: up to 1, 2 to 3, 4 to 9, 10 to 14, 15 to 20, and
// 21 upwards. In the 4 to 9 band the first draw covers 0 to 100: 30 gives tier 2 at once, while 29
// leads to a second draw from [1, 3), whose answer 1 is the tier. In the last case the answer 9 is
// cut to tier 5, the end of the list.
INSTANTIATE_TEST_SUITE_P(
    Bands, BotWeaponBandTest,
    testing::Values(WeaponBandCase{"LevelOneGetsTheStarter", 1, {}, 0, {}},
                    WeaponBandCase{"LevelZeroGetsTheStarter", 0, {}, 0, {}},
                    WeaponBandCase{"LevelTwoDrawsTheFirstTwoTiers", 2, {1}, 1, {{0, 2}}},
                    WeaponBandCase{"LevelThreeDrawsTheFirstTwoTiers", 3, {0}, 0, {{0, 2}}},
                    WeaponBandCase{"LevelFourMostlyTierTwo", 4, {30}, 2, {{0, 101}}},
                    WeaponBandCase{"LevelNineBelowThirtyDrawsAgain", 9, {29, 1}, 1, {{0, 101}, {1, 3}}},
                    WeaponBandCase{"LevelTenDrawsTiersTwoAndThree", 10, {3}, 3, {{2, 4}}},
                    WeaponBandCase{"LevelFourteen", 14, {2}, 2, {{2, 4}}},
                    WeaponBandCase{"LevelFifteenAddsTheShotgun", 15, {4}, 4, {{2, 5}}},
                    WeaponBandCase{"LevelTwenty", 20, {2}, 2, {{2, 5}}},
                    WeaponBandCase{"LevelTwentyOneAddsTheFlamethrower", 21, {5}, 5, {{2, 6}}},
                    WeaponBandCase{"AFaultyDrawIsClampedToTheList", 30, {9}, 5, {{2, 6}}}),
    [](const testing::TestParamInfo<WeaponBandCase>& info) { return std::string(info.param.name); });

TEST(CharacterViewMapTest, ConstructorTakesHatHeadBodyLegs) {
    // Four different values are used so that two swapped arguments would be noticed.
    const CharacterViewMap map(1, 2, 3, 4);
    EXPECT_EQ(map.HatId, 1);
    EXPECT_EQ(map.HeadId, 2);
    EXPECT_EQ(map.BodyId, 3);
    EXPECT_EQ(map.LegsId, 4);
}

TEST(CharacterViewMapsTest, SevenLooksPerFractionWithSampledMaps) {
    for (const Fraction fraction : AllFractions) {
        // The maximum index is inclusive: seven looks give 6.
        EXPECT_EQ(CharacterViewMaps::GetFractionViewsMaxIndex(fraction), 6);
        EXPECT_EQ(CharacterViewMaps::GetFraction(fraction).size(), 7u);
        // Rank 7 of every fraction wears the mask.
        EXPECT_EQ(CharacterViewMaps::GetViewMapOfFractionForLevel(fraction, 6).HeadId, 5);
    }
    // body, hat, head, legs
    const auto look = [](int32_t body, int32_t hat, int32_t head, int32_t legs) {
        // Takes the body first and reorders the parts for the constructor, so look(13, 5, 2, 12)
        // builds CharacterViewMap(5, 2, 13, 12).
        return CharacterViewMap(hat, head, body, legs);
    };
    EXPECT_EQ(CharacterViewMaps::GetViewMapOfFractionForLevel(Fraction::Germany, 0), look(4, 4, 1, 5));
    EXPECT_EQ(CharacterViewMaps::GetViewMapOfFractionForLevel(Fraction::Usa, 4), look(13, 5, 2, 12));
    EXPECT_EQ(CharacterViewMaps::GetViewMapOfFractionForLevel(Fraction::Ussr, 2), look(7, 10, 3, 7));
    EXPECT_EQ(CharacterViewMaps::GetViewMapOfFractionForLevel(Fraction::England, 1), look(10, 13, 4, 12));
}

TEST(CharacterViewMapsTest, TheIndexIsClampedToTheList) {
    const CharacterViewMap last = CharacterViewMaps::GetFraction(Fraction::Ussr)[6];
    EXPECT_EQ(CharacterViewMaps::GetViewMapOfFractionForLevel(Fraction::Ussr, 9), last);
    // This calls the constructor directly, so the order is hat 7, head 5, body 9, legs 8, unlike
    // the look helper in the preceding test.
    EXPECT_EQ(last, CharacterViewMap(7, 5, 9, 8));
    EXPECT_EQ(CharacterViewMaps::GetViewMapOfFractionForLevel(Fraction::Ussr, -4),
              CharacterViewMaps::GetFraction(Fraction::Ussr)[0]);
}

TEST(CharacterViewMapsTest, RandomViewMapCanReachTheLastRank) {
    // The first answer picks the fraction and the second the level. The upper bound is exclusive,
    // so level 6 can only come out if the second draw is asked for with 7.
    ScriptedDraw draw({3, 6});
    // Both variables are filled in by the call. They start with values other than the expected
    // ones, so the checks below prove that they were written.
    Fraction fraction = Fraction::Germany;
    int32_t level = -1;

    const CharacterViewMap map = CharacterViewMaps::GetRandomViewMap(fraction, level, draw.Source());

    EXPECT_EQ(fraction, Fraction::England);
    EXPECT_EQ(level, 6);
    EXPECT_EQ(map, CharacterViewMaps::GetFraction(Fraction::England)[6]);
    EXPECT_EQ(draw.Bounds(), (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {0, 7}}));
}

struct BalancedCase {
    const char* name;
    bool sandBox;
    int32_t maxLevel;
    // Outside the sandbox the cases fit maxLevel + 3 held to the range 1 to 6: 0 gives 3, 1 gives
    // 4, 10 gives 6 and -100 gives 1. The largest int must also give 6, so the sum may not
    // overflow. In the sandbox the bound is 1 even with a maxLevel of 20.
    int32_t expectedBound;  // the index is drawn from [0, bound)
};

class BalancedViewMapTest : public testing::TestWithParam<BalancedCase> {};

TEST_P(BalancedViewMapTest, DrawsTheIndexBelowTheBoundOfThePlayer) {
    const BalancedCase& c = GetParam();
    // The answer 0 is valid for every bound in the table, even 1, so one script fits all cases and
    // only the requested bounds differ.
    ScriptedDraw draw({1, 0});
    Fraction fraction = Fraction::Germany;
    int32_t level = -1;

    const CharacterViewMap map = CharacterViewMaps::GetRandomViewMapBalancedToPlayer(
        fraction, level, c.sandBox, c.maxLevel, draw.Source());

    EXPECT_EQ(fraction, Fraction::Usa);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(map, CharacterViewMaps::GetFraction(Fraction::Usa)[0]);
    EXPECT_EQ(draw.Bounds(), (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {0, c.expectedBound}}));
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, BalancedViewMapTest,
    testing::Values(BalancedCase{"SandBoxOnlyTheFirstLook", true, 20, 1},
                    BalancedCase{"MaxLevelOneGivesIndexZeroToThree", false, 1, 4},
                    BalancedCase{"MaxLevelZero", false, 0, 3},
                    BalancedCase{"HighMaxLevelStopsBeforeTheLastRank", false, 10, 6},
                    BalancedCase{"MalformedNegativeMaxLevelStillLeavesOneLook", false, -100, 1},
                    BalancedCase{"MaxLevelAtTheIntLimit", false, 2147483647, 6}),
    [](const testing::TestParamInfo<BalancedCase>& info) { return std::string(info.param.name); });

TEST(AppearanceListsTest, EntriesAreNumberedByTheirPosition) {
    const auto expectNumbered = [](const std::vector<std::string>& entries, std::size_t count) {
        // A fatal assertion inside a lambda leaves only the lambda, so the remaining lists are
        // still checked after one has the wrong size.
        ASSERT_EQ(entries.size(), count);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string& entry = entries[i];
            // The VIP hat carries the number 00 instead of its position, so it is skipped here;
            // its place in the list is checked separately below.
            if (entry == "00_HatVIP") {
                continue;
            }
            // Index 0 expects "01" and index 9 expects "10".
            const std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
            EXPECT_EQ(entry.substr(0, 3), number + "_") << entry;
        }
    };
    expectNumbered(LoadableBodies::Addresses(), 18);
    expectNumbered(LoadableHats::Addresses(), 14);
    expectNumbered(LoadableHeads::Addresses(), 10);
    expectNumbered(LoadableLegs::Addresses(), 17);

    EXPECT_EQ(LoadableHats::Addresses()[LoadableHats::VipHatId - 1], "00_HatVIP");
    EXPECT_EQ(LoadableBodies::Addresses()[5], "06_BodieUSA");
    EXPECT_EQ(LoadableHeads::Addresses()[4], "05_Head_Mask");
    EXPECT_EQ(LoadableLegs::Addresses()[12], "13_LegsBaby");
}

// Every part id a look or a skin uses names an entry of its list, or is negative (keep the part).
TEST(AppearanceListsTest, EveryMapPartNamesAnEntry) {
    const auto expectInLists = [](const CharacterViewMap& map, const std::string& what) {
        const auto inList = [](int32_t id, const std::vector<std::string>& list) {
            // An id of 0 is refused: it is neither negative nor an entry, because ids start at 1.
            // The cast to an unsigned type comes after the id >= 1 test, so a negative id cannot
            // turn into a huge one.
            return id < 0 || (id >= 1 && static_cast<std::size_t>(id) <= list.size());
        };
        EXPECT_TRUE(inList(map.BodyId, LoadableBodies::Addresses())) << what;
        EXPECT_TRUE(inList(map.HatId, LoadableHats::Addresses())) << what;
        EXPECT_TRUE(inList(map.HeadId, LoadableHeads::Addresses())) << what;
        EXPECT_TRUE(inList(map.LegsId, LoadableLegs::Addresses())) << what;
    };
    for (const Fraction fraction : AllFractions) {
        for (const CharacterViewMap& map : CharacterViewMaps::GetFraction(fraction)) {
            expectInLists(map, "fraction " + std::to_string(static_cast<int32_t>(fraction)));
        }
    }
    for (const auto& skin : Script::Storages::SkinStorage::Skins()) {
        expectInLists(skin.Map, skin.Name);
    }
    // The crown is no fraction's hat.
    for (const Fraction fraction : AllFractions) {
        for (const CharacterViewMap& map : CharacterViewMaps::GetFraction(fraction)) {
            EXPECT_NE(map.HatId, LoadableHats::VipHatId);
        }
    }
}

TEST(AppearanceListsTest, SkinPartsAreTheirCostumes) {
    const auto& skins = Script::Storages::SkinStorage::Skins();
    // Both helpers index the list with id - 1, so they need skins whose body and legs ids are at
    // least 1. A head may be negative, which is why the head is read directly for one known skin
    // only.
    const auto bodyOf = [](const auto& skin) { return LoadableBodies::Addresses()[skin.Map.BodyId - 1]; };
    const auto legsOf = [](const auto& skin) { return LoadableLegs::Addresses()[skin.Map.LegsId - 1]; };

    EXPECT_EQ(bodyOf(skins[3]), "14_BodieBaby");
    EXPECT_EQ(LoadableHeads::Addresses()[skins[3].Map.HeadId - 1], "07_Head_Baby");
    EXPECT_EQ(legsOf(skins[3]), "13_LegsBaby");
    for (const auto& skin : skins) {
        // Skin 4, at position 3, is named differently from its "Baby" parts, so the name search
        // would not match; its parts are compared literally above.
        if (skin.Id == 4) {
            continue;
        }
        EXPECT_NE(bodyOf(skin).find(skin.Name), std::string::npos) << skin.Name;
        EXPECT_NE(legsOf(skin).find(skin.Name), std::string::npos) << skin.Name;
    }
}

}  // namespace
