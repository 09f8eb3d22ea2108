/*
 * Checks how BattlePlayer puts a loadout together: the main player's from the saved profile and
 * the catalogues, a bot's from random draws limited by the player's level. The tests write the
 * prefs first and then create the fighter, since the result depends on what is stored at that
 * moment. Expected health and protection are looked up in the catalogues, so a change of their
 * values does not break the tests. One random bot proves little, so the bot tests create hundreds
 * and judge what turned up among them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/battle/flow/BattlePlayer.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/data/catalogue/ArmorStorage.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/CharacterViewMaps.h"
#include "tests/game/battle/RosterTestFixture.h"

namespace {

using Script::Data::BattlePlayer;
using Script::Enums::Fraction;
using Script::Managers::MapLocalSpawner;
using Script::Profile::CharacterEquipmentDto;
using Script::Profile::CharacterEquipmentType;
using Script::Profile::CharacterSoldierDto;
using Script::Profile::CharacterWeaponDto;
using Character = Script::Utils::ProjectPrefsV2::Character;
using Player = Script::Utils::ProjectPrefsV2::Player;

class LoadoutTest : public roster_testing::RosterTest {};

// Finds the health of the row with this id and level. With no such row it records a failure and
// answers 0; ADD_FAILURE does not stop the test, so the caller's comparison still runs.
int CatalogueHp(int id, int level) {
    for (const auto& row : Script::Storages::CharacterStorage::Parameters()) {
        if (row.Id == id && row.Level == level) {
            return row.Hp;
        }
    }
    ADD_FAILURE() << "no soldier row " << id << "/" << level;
    return 0;
}

// The same search among the armour rows, with the protection as its answer.
int CatalogueProtection(int id, int level) {
    for (const auto& row : Script::Storages::ArmorStorage::Parameters()) {
        if (row.Id == id && row.Level == level) {
            return row.ProtectionValue;
        }
    }
    ADD_FAILURE() << "no armour row " << id << "/" << level;
    return 0;
}

TEST_F(LoadoutTest, TheMainPlayerIsBuiltFromTheProfileAndTheCatalogues) {
    // The Ussr soldier of rank 3 has the id (3 - 1) * 4 + 2 + 1 = 11.
    Character::SetFraction(Fraction::Ussr);
    // Two soldiers are owned, so taking the first of the list instead of the selected one would
    // show in the health: the expected row is id 11 at level 4.
    Character::SetSoldiers(std::vector<CharacterSoldierDto>{{3, 1, 0}, {11, 4, 0}});
    Character::SetSelectedSoldierId(11);
    Character::SetWeapons(std::vector<CharacterWeaponDto>{{7, 2}, {12, 3}});
    Character::SetSelectedWeaponId(12);
    // Both items have the id 2, so the armour must be found by type as well as by id. Matching on
    // the id alone could pick the aid's level 5 instead of the armour's level 3.
    Character::SetEquipment(std::vector<CharacterEquipmentDto>{{2, 5, CharacterEquipmentType::Aid},
                                                               {2, 3, CharacterEquipmentType::Armor}});
    Character::SetSelectedArmorId(2);
    Character::SetArmorCount(1);
    // The player's own level differs from the soldier's level 4: 9 goes into the loadout's Level,
    // while the health follows the 4.
    Character::SetLevel(9);
    Character::SetAidCount(2);
    Character::SetAidMaxCount(3);
    Character::SetGrenadeCount(1);
    Character::SetGrenadeMaxCount(4);
    Player::SetIsCrownEquiped(true);

    int hp = 0;
    // hp is filled by the call and must equal the loadout's HealthCount. The first argument comes
    // back as Id and the last as SkinId.
    const BattlePlayer loadout = BattlePlayer().CreateMainPlayer(0, hp, 4);

    EXPECT_EQ(hp, CatalogueHp(11, 4));
    EXPECT_EQ(loadout.HealthCount, hp);
    EXPECT_EQ(loadout.WeaponId, 12);
    EXPECT_EQ(loadout.WeaponLevel, 3);
    EXPECT_EQ(loadout.ArmorCount, CatalogueProtection(2, 3));
    // Looks are counted from 0, so the soldier of rank 3 has the look 2.
    EXPECT_EQ(loadout.ViewMap,
              Script::CharacterView::CharacterViewMaps::GetViewMapOfFractionForLevel(Fraction::Ussr, 2));
    EXPECT_EQ(loadout.Level, 9);
    EXPECT_EQ(loadout.FirstAidCount, 2);
    EXPECT_EQ(loadout.FirstAidMaxCount, 3);
    EXPECT_EQ(loadout.GrenadeCount, 1);
    EXPECT_EQ(loadout.GrenadeMaxCount, 4);
    EXPECT_EQ(loadout.SkinId, 4);
    EXPECT_TRUE(loadout.Crown);
    EXPECT_EQ(loadout.Id, 0);
}

TEST_F(LoadoutTest, AMissingSoldierGets700HealthAndTheFirstLook) {
    Character::SetFraction(Fraction::Germany);
    Character::SetSoldiers(std::vector<CharacterSoldierDto>{{1, 1, 0}});
    // The id 99 is not in the list of owned soldiers, which holds only the id 1.
    Character::SetSelectedSoldierId(99);
    Character::SetSelectedWeaponId(5);

    int hp = 0;
    const BattlePlayer loadout = BattlePlayer().CreateMainPlayer(0, hp, 0);
    EXPECT_EQ(hp, 700);
    EXPECT_EQ(loadout.HealthCount, 700);
    EXPECT_EQ(loadout.WeaponLevel, 1) << "a weapon missing from the list is at level 1";
    EXPECT_EQ(loadout.ViewMap,
              Script::CharacterView::CharacterViewMaps::GetViewMapOfFractionForLevel(Fraction::Germany, 0));
}

TEST_F(LoadoutTest, ArmourNotScheduledForTheFightProtectsNothing) {
    Character::SetEquipment(std::vector<CharacterEquipmentDto>{{1, 2, CharacterEquipmentType::Armor}});
    Character::SetSelectedArmorId(1);
    // The pref of this name says whether armour is scheduled for the fight, while the loadout's
    // ArmorCount is its protection value. The first is 0 or 1 here, the second comes from the
    // catalogue row 1/2.
    Character::SetArmorCount(0);
    int hp = 0;
    EXPECT_EQ(BattlePlayer().CreateMainPlayer(0, hp, 0).ArmorCount, 0);

    Character::SetArmorCount(1);
    EXPECT_EQ(BattlePlayer().CreateMainPlayer(0, hp, 0).ArmorCount, CatalogueProtection(1, 2));
}

TEST_F(LoadoutTest, AtLevelOneBotsCarryNothingExtra) {
    Player::SetLevel(1);
    // The roster's crown budget is what allows a crown.
    const bool vipAllowed = MapLocalSpawner::CrownBudget(1) > 0;
    for (int i = 0; i < 200; ++i) {
        // Starts as true, so the check below proves that the call itself writes false.
        bool isVip = true;
        const BattlePlayer bot = BattlePlayer().CreateAiPlayer(i + 1, 1000, vipAllowed, isVip, 0);
        ASSERT_FALSE(isVip);
        EXPECT_FALSE(bot.Crown);
        EXPECT_EQ(bot.ArmorCount, 0);
        EXPECT_EQ(bot.FirstAidCount, 0);
        EXPECT_EQ(bot.GrenadeCount, 0);
        EXPECT_EQ(bot.Id, i + 1);
    }
}

TEST_F(LoadoutTest, BotsDrawTheirEquipmentByThePlayersLevel) {
    // What bots may carry at one player level: grenades from level 2, armour from level 3 and
    // first aid from level 4.
    struct Case {
        int level;
        bool mayArmor, mayAid, mayGrenade;
    };
    for (const Case c :
         {Case{2, false, false, true}, Case{3, true, false, true}, Case{4, true, true, true}}) {
        Player::SetLevel(c.level);
        // These flags gather what was seen over 300 bots. An item that is allowed must turn up at
        // least once, and one that is not allowed must not turn up at all.
        bool armor = false, aid = false, grenade = false, crown = false;
        for (int i = 0; i < 300; ++i) {
            bool isVip = false;
            const BattlePlayer bot = BattlePlayer().CreateAiPlayer(1, 1000, true, isVip, 3);
            armor = armor || bot.ArmorCount > 0;
            aid = aid || bot.FirstAidCount > 0;
            grenade = grenade || bot.GrenadeCount > 0;
            crown = crown || isVip;
            EXPECT_EQ(bot.Crown, isVip);
            EXPECT_EQ(bot.FirstAidCount, bot.FirstAidMaxCount);
            EXPECT_EQ(bot.GrenadeCount, bot.GrenadeMaxCount);
            EXPECT_LE(bot.GrenadeCount, 1);
            EXPECT_GE(bot.WeaponLevel, 1);
            EXPECT_LE(bot.WeaponLevel, 4);
            EXPECT_EQ(bot.SkinId, 3);
        }
        EXPECT_EQ(armor, c.mayArmor) << "level " << c.level;
        EXPECT_EQ(aid, c.mayAid) << "level " << c.level;
        EXPECT_EQ(grenade, c.mayGrenade) << "level " << c.level;
        // Crowns are allowed by the argument true in each of these calls, so they must turn up at
        // all three levels whatever the crown budget says.
        EXPECT_TRUE(crown) << "level " << c.level;
    }
}

TEST_F(LoadoutTest, BotHealthIsWithin200BelowAnd100AboveThePlayer) {
    Player::SetLevel(5);
    std::vector<int> seen;
    for (int i = 0; i < 300; ++i) {
        bool isVip = false;
        // Keeps the distance from the player's 1000, so a bot with 800 health is stored as -200.
        seen.push_back(BattlePlayer().CreateAiPlayer(1, 1000, false, isVip, 0).HealthCount - 1000);
        EXPECT_FALSE(isVip) << "no crown when it is not allowed";
    }
    std::ranges::sort(seen);
    // unique drops only equal neighbours, so the values have to be sorted first. After the erase
    // one of each remains, in rising order, and the comparison demands all four steps and nothing
    // between them.
    const auto last = std::ranges::unique(seen);
    seen.erase(last.begin(), last.end());
    EXPECT_EQ(seen, (std::vector<int>{-200, -100, 0, 100}));
}

TEST(CrownBudgetTest, FollowsThePlayersLevel) {
    // The table holds the edges of the steps. Levels 4 to 6 give 2, 7 to 9 give 3 and 10 to 12
    // give 4; from 13 on the budget stays at 5, as level 40 shows.
    const std::vector<std::pair<int, int>> table = {{0, 0}, {1, 0}, {2, 1},  {3, 1},  {4, 2},  {6, 2},
                                                    {7, 3}, {9, 3}, {10, 4}, {12, 4}, {13, 5}, {40, 5}};
    for (const auto& [level, budget] : table) {
        EXPECT_EQ(MapLocalSpawner::CrownBudget(level), budget) << "level " << level;
    }
}

}  // namespace
