// The equipment screen operated through its buttons against the real game-backend: the previewed item's
// stats and action button, buying, selecting and upgrading in every tab, the shop when the money is short.
// The signed-in player (level 5, 50 000 soft currency, no gold) owns the first item of every tab at
// level 1, selected; most other items open above level 5.

#include <string>
#include <vector>

#include "game/data/catalogue/AidStorage.h"
#include "game/data/catalogue/ArmorStorage.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/GrenadeStorage.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace {

using Script::Content::HangarShopPath;
using Script::Content::HangarWeaponsPath;
using Script::Utils::ProjectPrefsV2;
namespace Storages = Script::Storages;

// A catalogue row's price, by id and level.
template <class Rows>
int32_t PriceOf(const Rows& rows, int32_t id, int32_t level) {
    for (const auto& row : rows) {
        if (row.Id == id && row.Level == level) {
            return row.Price;
        }
    }
    ADD_FAILURE() << "no row " << id << " " << level;
    return -1;
}

class EquipmentScreenTest : public hangar_testing::HangarSceneTest {
  protected:
    void OpenEquipment() {
        OpenHangar();
        Click(MainMenu("ButtonWeapons"));
        ASSERT_TRUE(Shown(HangarWeaponsPath));
    }
    static std::string At(const std::string& rest) { return Path(HangarWeaponsPath, rest); }
    void Tab(const std::string& tab) { Click(At("Button" + tab + "Category")); }
    // Card i of a tab ("Grenade", 1), through its select button.
    static std::string Card(std::string tab, int index) {
        std::string scroll = tab;
        scroll[0] = static_cast<char>(std::tolower(scroll[0]));
        return At("Panel" + tab + "Category/" + scroll + "Scroll/Content/Card" + std::to_string(index));
    }
    // A player's finger comes a moment after a redraw, not in the frame the button reappeared in.
    void TapAction() {
        PumpFor(0.2);
        Click(At("ButtonAction"));
    }
    void TapActionUntil(const std::function<bool()>& done) {
        TapAction();
        ASSERT_TRUE(PumpUntil(done)) << "after a tap on the action button";
    }
    void ClickCard(const std::string& tab, int index) {
        Click(Card(tab, index) + "/ButtonSelect");
        _runtime.StepFrames(2);
    }
    // The action area as "name | action | price | soft gold | shown".
    std::string Action() const {
        return Text(At("LabelSelectedItemName")) + " | " + Text(At("ButtonAction/LabelAction")) + " | " +
               Text(At("ButtonAction/LabelActionPrice")) + " | " +
               (Shown(At("ButtonAction/ImageActionCurrencySoft")) ? "soft" : "-") + " " +
               (Shown(At("ButtonAction/ImageActionCurrencyGold")) ? "gold" : "-") + " | " +
               (Shown(At("ButtonAction")) ? "shown" : "hidden");
    }
    // A stat row as "caption value next fill".
    std::string Stat(const std::string& tab, const std::string& stem) const {
        const std::string row = At("Panel" + tab + "Category/");
        return Text(row + "Label" + stem + "Desc") + " " + Text(row + "Label" + stem + "Value") + " " +
               Text(row + "Label" + stem + "NextValue") + " " +
               std::to_string(_ui.Fill(row + "Image" + stem + "Slider"));
    }
    std::string Selected(const char* column) const {
        return Query(std::string("SELECT ") + column + " FROM profile_character WHERE id = $character");
    }
};

TEST_F(EquipmentScreenTest, TheFirstVisitPreviewsTheSelectedWeaponAndACardClickChangesThePreview) {
    OpenEquipment();
    ASSERT_TRUE(Shown(At("PanelWeaponCategory")));
    EXPECT_FALSE(Shown(At("PanelGrenadeCategory")));
    EXPECT_TRUE(Shown(At("ButtonWeaponCategory/ImageWeaponCategory")));
    EXPECT_FALSE(Shown(At("ButtonGrenadeCategory/ImageGrenadeCategory")));
    const int32_t kar = ProjectPrefsV2::Character::SelectedWeaponId();
    const auto& weapons = Storages::WeaponStorage::Parameters();
    EXPECT_EQ(Action(), "Kar98k (I) | " + L("upgrade") + " | " + std::to_string(PriceOf(weapons, kar, 2)) +
                            " | soft - | shown");
    // Damage and ammunition grow at level 2, range and fire rate do not: those gains stay empty.
    EXPECT_EQ(Stat("Weapon", "WeaponDamage"),
              L("damage") + " 282 +50 " + std::to_string(weapons[kar * 5].DamageSliderValue));
    EXPECT_EQ(Text(At("PanelWeaponCategory/LabelWeaponDistanceNextValue")), "");
    EXPECT_EQ(Text(At("PanelWeaponCategory/LabelWeaponAmunitionNextValue")), "+10");
    EXPECT_EQ(Text(At("PanelWeaponCategory/LabelWeaponFireRateValue")), "1.8");
    EXPECT_EQ(Text(At("PanelWeaponCategory/LabelWeaponFireRateDesc")), L("firerate"));

    ClickCard("Weapon", 1);
    ASSERT_TRUE(ProjectPrefsV2::Character::PreviewWeaponId.has_value());
    const int32_t gewehr = *ProjectPrefsV2::Character::PreviewWeaponId;
    EXPECT_NE(gewehr, kar);
    const auto& row = weapons[gewehr * 5];
    ASSERT_EQ(row.Id, gewehr);
    // Not owned: the level-1 row's price on the button, that row's stats, no gain label of the owned level.
    EXPECT_EQ(Action(), "Gewehr 43 | " + L("buy") + " | " + std::to_string(row.Price) + " | soft - | shown");
    EXPECT_EQ(Text(At("PanelWeaponCategory/LabelWeaponDamageValue")), std::to_string(row.Damage));
    EXPECT_EQ(Text(Card("Weapon", 0) + "/LabelName"), "Kar98k (I)");
}

// Every levelled tab upgrades its selected item through the backend; the balance and the name follow.
TEST_F(EquipmentScreenTest, EachTabUpgradesItsSelectedItemAndTheMirrorFollowsTheBackend) {
    struct Case {
        const char* tab;
        const char* firstName;
        std::string sql;  // the owned level of the selected item on the server
        int32_t upgradePrice;
    };
    const Case cases[] = {
        {"Character", "Rank 1",
         "SELECT level FROM owned_soldier WHERE character_id = $character AND soldier_id = 1",
         PriceOf(Storages::CharacterStorage::Parameters(), 1, 2)},
        {"Grenade", "RGD 33",
         "SELECT level FROM owned_equipment WHERE character_id = $character AND type = 3 AND item_id = 1",
         PriceOf(Storages::GrenadeStorage::Parameters(), 1, 2)},
        {"Aid", "Pills",
         "SELECT level FROM owned_equipment WHERE character_id = $character AND type = 2 AND item_id = 1",
         PriceOf(Storages::AidStorage::Parameters(), 1, 2)},
        {"Armor", "Light body armor",
         "SELECT level FROM owned_equipment WHERE character_id = $character AND type = 1 AND item_id = 1",
         PriceOf(Storages::ArmorStorage::Parameters(), 1, 2)},
        {"Weapon", "Kar98k",
         "SELECT level FROM owned_weapon WHERE character_id = $character AND weapon_id = 4",
         PriceOf(Storages::WeaponStorage::Parameters(), 4, 2)},
    };
    OpenEquipment();
    int32_t soft = ServerBalances()[0];
    for (const Case& item : cases) {
        SCOPED_TRACE(item.tab);
        Tab(item.tab);
        ASSERT_EQ(Action(), std::string(item.firstName) + " (I) | " + L("upgrade") + " | " +
                                std::to_string(item.upgradePrice) + " | soft - | shown");
        TapActionUntil([&] { return Query(item.sql) == "2"; });
        ASSERT_TRUE(PumpUntil(
            [&] { return Text(At("LabelSelectedItemName")) == std::string(item.firstName) + " (II)"; }));
        soft -= item.upgradePrice;
        EXPECT_EQ(ServerBalances()[0], soft);
        EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), soft);
        EXPECT_TRUE(Shown(HangarWeaponsPath)) << "the redraw comes back to the equipment screen";
        EXPECT_EQ(Text(Card(item.tab, 0) + "/LabelName"), std::string(item.firstName) + " (II)");
    }
    EXPECT_EQ(MirrorState(), ServerState());
}

// A soldier of the next rank is bought at its level-1 price, then the first one is selected again: the
// selection sends the purchase at the owned level without looking at the wallet.
TEST_F(EquipmentScreenTest, ASoldierIsBoughtThenTheFirstIsSelectedAgain) {
    OpenEquipment();
    Tab("Character");
    ClickCard("Character", 1);
    const int32_t rank2 = *ProjectPrefsV2::Character::PreviewSoldierId;
    const int32_t price = PriceOf(Storages::CharacterStorage::Parameters(), rank2, 1);
    ASSERT_EQ(Action(), "Rank 2 | " + L("buy") + " | " + std::to_string(price) + " | soft - | shown");
    const int32_t soft = ServerBalances()[0];
    TapActionUntil([&] { return Selected("selected_soldier_id") == std::to_string(rank2); });
    ASSERT_TRUE(PumpUntil([&] { return Text(At("LabelSelectedItemName")) == "Rank 2 (I)"; }));
    EXPECT_EQ(ServerBalances()[0], soft - price);
    // Owned and selected now: the next level is offered.
    EXPECT_EQ(Action(), "Rank 2 (I) | " + L("upgrade") + " | " +
                            std::to_string(PriceOf(Storages::CharacterStorage::Parameters(), rank2, 2)) +
                            " | soft - | shown");

    ClickCard("Character", 0);
    EXPECT_EQ(Action(), "Rank 1 (I) |  | " + L("select") + " | - - | shown");
    ProjectPrefsV2::Wallet::SetSoftCurrency(0);
    TapActionUntil([&] { return Selected("selected_soldier_id") == "1"; });
    ASSERT_TRUE(PumpUntil([&] { return Text(At("ButtonAction/LabelAction")) == L("upgrade"); }));
    EXPECT_EQ(ServerBalances()[0], soft - price) << "selecting is free";
    EXPECT_EQ(MirrorState(), ServerState());
}

TEST_F(EquipmentScreenTest, AWeaponIsBoughtWithTheWholeBalanceAndBecomesTheSelectedOne) {
    OpenEquipment();
    ClickCard("Weapon", 1);
    const int32_t gewehr = *ProjectPrefsV2::Character::PreviewWeaponId;
    const int32_t price = PriceOf(Storages::WeaponStorage::Parameters(), gewehr, 1);
    ProjectPrefsV2::Wallet::SetSoftCurrency(price);
    TapActionUntil([&] { return Selected("selected_weapon_id") == std::to_string(gewehr); });
    ASSERT_TRUE(PumpUntil([&] { return Text(At("LabelSelectedItemName")) == "Gewehr 43 (I)"; }));
    EXPECT_EQ(ServerBalances()[0], 50000 - price);
    EXPECT_EQ(MirrorState(), ServerState());
}

// Short of money the shop opens, nothing is asked of the server, and the way back shows the selected item.
TEST_F(EquipmentScreenTest, TooLittleMoneyOpensTheShopAndComingBackPreviewsTheSelectedItem) {
    OpenEquipment();
    ClickCard("Weapon", 1);
    ProjectPrefsV2::Wallet::SetSoftCurrency(100);
    TapAction();
    ASSERT_TRUE(PumpUntil([&] { return Shown(HangarShopPath); }));
    EXPECT_FALSE(Shown(HangarWeaponsPath));
    PumpFor(0.5);
    EXPECT_EQ(Selected("selected_weapon_id"), "4");
    EXPECT_EQ(ServerBalances()[0], 50000);
    EXPECT_FALSE(ProjectPrefsV2::Character::PreviewWeaponId.has_value());

    Click(Path(HangarShopPath, "ButtonBack"));
    Click(MainMenu("ButtonWeapons"));
    EXPECT_EQ(Text(At("LabelSelectedItemName")), "Kar98k (I)");
}

// Skins cost gold: without it the shop opens; with exactly the price the skin is bought, then mounted and
// unmounted for the selected soldier.
TEST_F(EquipmentScreenTest, ASkinIsBoughtWithGoldThenMountedAndUnmounted) {
    OpenEquipment();
    Tab("Skin");
    const Storages::SkinStorage::Skin& skin = Storages::SkinStorage::Skins().front();
    ASSERT_EQ(Action(),
              skin.Name + " | " + L("buy") + " | " + std::to_string(skin.Price) + " | - gold | shown");
    TapAction();
    ASSERT_TRUE(PumpUntil([&] { return Shown(HangarShopPath); }));
    EXPECT_EQ(Query("SELECT count(*) FROM owned_skin WHERE profile_id = $profile"), "0");

    ClickUntil(Path(HangarShopPath, "Buy_game_currency_gold_1000"),
               [&] { return InMainMenu() && ServerBalances()[2] == 1000; });
    ASSERT_EQ(skin.Price, 1000);
    Click(MainMenu("ButtonWeapons"));
    Tab("Skin");
    TapActionUntil(
        [&] { return Query("SELECT count(*) FROM owned_skin WHERE profile_id = $profile") == "1"; });
    ASSERT_TRUE(PumpUntil([&] { return Text(At("ButtonAction/LabelActionPrice")) == L("select"); }));
    EXPECT_EQ(ServerBalances()[2], 0);
    EXPECT_EQ(Action(), skin.Name + " |  | " + L("select") + " | - - | shown");

    const std::string skinOfSoldier =
        "SELECT skin_id FROM owned_soldier WHERE character_id = $character AND "
        "soldier_id = (SELECT selected_soldier_id FROM profile_character WHERE id = "
        "$character)";
    TapActionUntil([&] { return Query(skinOfSoldier) == std::to_string(skin.Id); });
    ASSERT_TRUE(PumpUntil([&] { return Text(At("ButtonAction/LabelActionPrice")) == L("unmount"); }));
    EXPECT_EQ(ProjectPrefsV2::Character::SelectedSkinId(), skin.Id);
    TapActionUntil([&] { return Query(skinOfSoldier) == "0"; });
    ASSERT_TRUE(PumpUntil([&] { return Text(At("ButtonAction/LabelActionPrice")) == L("select"); }));
    EXPECT_EQ(MirrorState(), ServerState());
}

// An item the mirror holds but the server does not: the selection is refused, and the redraw shows the
// unchanged mirror.
TEST_F(EquipmentScreenTest, ARefusedSelectionStillRedrawsTheUnchangedItem) {
    OpenEquipment();
    Tab("Grenade");
    auto equipment = *ProjectPrefsV2::Character::Equipment();
    equipment.push_back({2, 1, Script::Profile::CharacterEquipmentType::Grenade});
    ProjectPrefsV2::Character::SetEquipment(equipment);
    ClickCard("Grenade", 1);
    ASSERT_EQ(Action(), "M 24 (I) |  | " + L("select") + " | - - | shown");
    TapAction();
    ASSERT_TRUE(PumpUntil(
        [&] { return Query("SELECT count(*) FROM error_report WHERE uri LIKE '%equipment%'") == "1"; }));
    PumpFor(0.5);
    EXPECT_EQ(Selected("selected_grenade_id"), "1");
    EXPECT_EQ(Action(), "M 24 (I) |  | " + L("select") + " | - - | shown");
}

TEST_F(EquipmentScreenTest, LockedAndTopLevelItemsHaveNoActionButton) {
    OpenEquipment();
    Tab("Grenade");
    ClickCard("Grenade", 1);
    EXPECT_EQ(Action(), "M 24 |  |  | - - | hidden");
    EXPECT_FALSE(Text(Card("Grenade", 1) + "/LabelLevelToOpen").empty());

    ProjectPrefsV2::Character::SetWeapons(std::vector<Script::Profile::CharacterWeaponDto>{{4, 5}});
    Tab("Weapon");
    EXPECT_EQ(Text(At("LabelSelectedItemName")), "Kar98k (V)");
    EXPECT_FALSE(Shown(At("ButtonAction")));
    EXPECT_EQ(Text(At("PanelWeaponCategory/LabelWeaponDamageNextValue")), "");
}

// A grenade tab with nothing selected finds no row: the button must not keep the weapon tab's upgrade.
TEST_F(EquipmentScreenTest, AMissingRowLeavesNoActionOfThePreviousTab) {
    OpenEquipment();
    ASSERT_TRUE(Shown(At("ButtonAction")));
    ProjectPrefsV2::Character::SetSelectedGrenadeId(0);
    Tab("Grenade");
    EXPECT_TRUE(_log.Contains("Can't find grenade 0 1"));
    EXPECT_FALSE(Shown(At("ButtonAction")));
    EXPECT_EQ(Text(At("ButtonAction/LabelAction")), "");
    EXPECT_EQ(Text(At("ButtonAction/LabelActionPrice")), "");
    // Shown again by hand, the button has no handler left: the weapon is not upgraded.
    _ui.Find(At("ButtonAction")).SetActive(true);
    TapAction();
    PumpFor(0.5);
    EXPECT_EQ(Query("SELECT level FROM owned_weapon WHERE character_id = $character AND weapon_id = 4"), "1");
}

// A drag over the card list, lifted on a card, is no click on it.
TEST_F(EquipmentScreenTest, ADragOverTheListDoesNotChangeThePreview) {
    OpenEquipment();
    _ui.Drag(Card("Weapon", 1) + "/ButtonSelect", _ui.CenterOf(Card("Weapon", 1)),
             _ui.CenterOf(Card("Weapon", 1)) + engine::Vector2{60.f, 0.f});
    PumpFor(0.2);
    EXPECT_EQ(ProjectPrefsV2::Character::PreviewWeaponId, std::optional<int32_t>(4));
    EXPECT_EQ(Text(At("LabelSelectedItemName")), "Kar98k (I)");
}

// A tab change clears every preview: coming back shows the selected item, not the one last looked at.
TEST_F(EquipmentScreenTest, ChangingTheTabForgetsThePreviews) {
    OpenEquipment();
    ClickCard("Weapon", 1);
    ASSERT_EQ(Text(At("LabelSelectedItemName")), "Gewehr 43");
    Tab("Grenade");
    EXPECT_FALSE(ProjectPrefsV2::Character::PreviewWeaponId.has_value());
    EXPECT_EQ(ProjectPrefsV2::Character::PreviewGrenadeId, std::optional<int32_t>(1));
    Tab("Weapon");
    EXPECT_EQ(Text(At("LabelSelectedItemName")), "Kar98k (I)");
}

// Outside the weapon tab a next level shows its gain even when it is none: the first grenade keeps its
// radius at level 2.
TEST_F(EquipmentScreenTest, AnUnchangedEquipmentStatShowsPlusZero) {
    OpenEquipment();
    Tab("Grenade");
    const auto& rows = Storages::GrenadeStorage::Parameters();
    ASSERT_EQ(rows[0].Radius, rows[1].Radius);
    EXPECT_EQ(Text(At("PanelGrenadeCategory/LabelGrenadeRadiusNextValue")), "+0");
    EXPECT_EQ(Text(At("PanelGrenadeCategory/LabelGrenadeRadiusDesc")), L("radius"));
    EXPECT_EQ(Text(At("PanelGrenadeCategory/LabelGrenadeDamageNextValue")),
              "+" + std::to_string(rows[1].Damage - rows[0].Damage));
    EXPECT_FLOAT_EQ(_ui.Fill(At("PanelGrenadeCategory/ImageGrenadeDamageSlider")), rows[0].DamageSliderValue);
}

}  // namespace
