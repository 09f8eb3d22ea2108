/*
 * Fills, drags and clicks the equipment cards and compares their labels, sprites and preview ids
 * with the catalogue. The four levelled cards share one parameterised suite, in which each entry
 * of Kinds supplies the functions that build and fill a card, the mirror field its click writes
 * and a lookup of the look to expect. Soldier and skin cards have fixtures of their own, since
 * their Fill takes other arguments. The player's level and the preview ids are shared state in the
 * profile mirror, so a test sets what the card should read before the step that reads it. A click
 * is judged by two things: the preview id and the number of redraws since the fixture's first
 * frame.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "game/data/catalogue/AidStorage.h"
#include "game/data/catalogue/ArmorStorage.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/GrenadeStorage.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/equipment/AidCardV2.h"
#include "game/hangar/equipment/ArmorCardV2.h"
#include "game/hangar/equipment/CharacterCardUpgradeCharacterV2.h"
#include "game/hangar/equipment/EquipmentCardBuilders.h"
#include "game/hangar/equipment/GrenadeCardV2.h"
#include "game/hangar/equipment/SkinCardV2.h"
#include "game/hangar/equipment/WeaponCardV2.h"
#include "tests/game/hangar/equipment/EquipmentCardsTestScene.h"

namespace {

using namespace Script::Ui::Hangar::Equipment;
using namespace Script::Storages;
using Script::Utils::ProjectPrefsV2;
using Character = ProjectPrefsV2::Character;
using engine::GameObject;

// What a levelled card should show for one catalogue row.
struct Expected {
    // The bare catalogue name; the label of an owned item at level 2 adds " (II)" to it.
    std::string name;
    // Expected while the card is filled as selected; the deselected one otherwise.
    std::string selectedSprite;
    std::string deselectedSprite;
    // The player level at which the lock goes: with 5 here, a player at level 4 sees the lock on
    // an item not owned and a player at level 5 does not.
    int levelToOpen = 0;
    // Taken from the level row, or from the item itself where Lookup is told so.
    int price = 0;
};

// Joins an item with its level row: the name comes from the item, and the sprites, the opening
// level and normally the price from the row with the same id and level. The first match wins. An
// unknown id, or a known id without a row for that level, gives nullopt.
template <class Items, class Levels>
std::optional<Expected> Lookup(const Items& items, const Levels& levels, int id, int level, auto nameOf,
                               bool itemPrice) {
    for (const auto& item : items) {
        if (item.Id != id) {
            continue;
        }
        for (const auto& row : levels) {
            if (row.Id == id && row.Level == level) {
                int price = row.Price;
                // Lets one template serve item types with and without a Price: where the member
                // does not exist, this branch is discarded at compile time and itemPrice has no
                // effect.
                if constexpr (requires { item.Price; }) {
                    if (itemPrice) {
                        price = item.Price;
                    }
                }
                return Expected{nameOf(item), row.SelectedSpriteName, row.DeselectedSpriteName,
                                row.LevelToOpen, price};
            }
        }
    }
    return std::nullopt;
}

// One of the four levelled card classes, driven through the same steps.
struct LevelledKind {
    // Ends the name of the test instance, and is also how the click test recognises the weapon
    // card.
    const char* name;
    // The child widget whose sprite follows the selection.
    const char* picture;
    // The word the card puts in its log line, as in "Can't find grenade 999 1".
    const char* errorWord;
    void (*build)(GameObject&);
    // Takes the selection as a flag for all four kinds, although the weapon card itself has no
    // such parameter.
    void (*fill)(GameObject&, int id, int level, bool owned, bool selected);
    void (*setDrag)(GameObject&, bool);
    // Points at the mirror's own static field, so a write through it is what the card reads, and a
    // click's result is read back the same way.
    std::optional<int32_t>* preview;
    std::optional<Expected> (*expected)(int id, int level);
    // Needs catalogue rows for levels 1 and 2, because the owned-item test fills it at level 2.
    int firstId;
    // Has to differ from firstId, or the tests could not tell which item a click previewed; a row
    // for level 1 is enough.
    int secondId;
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// LevelledKind. Aid and armor take the first and last item of their catalogue, so each of these
// needs at least two items.
const LevelledKind Kinds[] = {
    {"Grenade", "ImageGrenade", "grenade", EquipmentCardBuilders::BuildGrenadeCard,
     [](GameObject& o, int id, int level, bool owned, bool selected) {
         o.GetComponent<GrenadeCardV2>()->Fill(id, level, owned, selected);
     },
     [](GameObject& o, bool drag) { o.GetComponent<GrenadeCardV2>()->SetDrag(drag); },
     &Character::PreviewGrenadeId,
     [](int id, int level) {
         return Lookup(
             GrenadeStorage::Grenades(), GrenadeStorage::Parameters(), id, level,
             [](const auto& item) { return item.GrenadeName; }, false);
     },
     1, 2},
    {"Aid", "ImageAid", "aid", EquipmentCardBuilders::BuildAidCard,
     [](GameObject& o, int id, int level, bool owned, bool selected) {
         o.GetComponent<AidCardV2>()->Fill(id, level, owned, selected);
     },
     [](GameObject& o, bool drag) { o.GetComponent<AidCardV2>()->SetDrag(drag); }, &Character::PreviewAidId,
     [](int id, int level) {
         return Lookup(
             AidStorage::Aids(), AidStorage::Parameters(), id, level,
             [](const auto& item) { return item.AidName; }, false);
     },
     AidStorage::Aids().front().Id, AidStorage::Aids().back().Id},
    {"Armor", "ImageArmor", "armor", EquipmentCardBuilders::BuildArmorCard,
     [](GameObject& o, int id, int level, bool owned, bool selected) {
         o.GetComponent<ArmorCardV2>()->Fill(id, level, owned, selected);
     },
     [](GameObject& o, bool drag) { o.GetComponent<ArmorCardV2>()->SetDrag(drag); },
     &Character::PreviewArmorId,
     [](int id, int level) {
         return Lookup(
             ArmorStorage::Armors(), ArmorStorage::Parameters(), id, level,
             [](const auto& item) { return item.ArmorName; }, false);
     },
     ArmorStorage::Armors().front().Id, ArmorStorage::Armors().back().Id},
    // The weapon card is told the previewed weapon through the profile mirror, not through a flag.
    {"Weapon", "ImageWeapon", "weapon", EquipmentCardBuilders::BuildWeaponCard,
     [](GameObject& o, int id, int level, bool owned, bool selected) {
         // Brings the mirror to the wanted state before Fill. Deselecting clears the preview only
         // if it names this very weapon: filling weapon 5 as not selected leaves a preview of
         // weapon 0 alone, and an empty preview stays empty.
         if (selected) {
             Character::PreviewWeaponId = id;
         } else if (Character::PreviewWeaponId == id) {
             Character::PreviewWeaponId.reset();
         }
         o.GetComponent<WeaponCardV2>()->Fill(id, level, owned);
     },
     [](GameObject& o, bool drag) { o.GetComponent<WeaponCardV2>()->SetDrag(drag); },
     &Character::PreviewWeaponId,
     [](int id, int level) {
         // The true at the end asks for the weapon's own price, which can differ from the price in
         // its level row.
         return Lookup(
             WeaponStorage::Weapons(), WeaponStorage::Parameters(), id, level,
             [](const auto& item) { return item.WeaponName; }, true);
     },
     0, 5},
};

// Runs each test once per entry of Kinds, on a single card named "Card".
class LevelledCardTest : public equipment_testing::EquipmentCardsTest,
                         public ::testing::WithParamInterface<LevelledKind> {
  protected:
    // The base goes first, so that the texts and the redraw counter are ready before the card is
    // built. The preview is emptied last, so that a test starts with no item previewed.
    void SetUp() override {
        EquipmentCardsTest::SetUp();
        card = &Card("Card", 100.f, GetParam().build);
        *GetParam().preview = std::nullopt;
    }

    // Registers both sprites besides finding the row, which is why some tests call it and drop the
    // result. It belongs before Fill, so that the pictures the card may ask for are known by then.
    Expected Row(int id, int level) {
        std::optional<Expected> row = GetParam().expected(id, level);
        EXPECT_TRUE(row.has_value()) << "no catalogue row " << id << " " << level;
        Sprites({row->selectedSprite, row->deselectedSprite});
        return row.value_or(Expected{});
    }
    void Fill(int id, int level, bool owned, bool selected) {
        GetParam().fill(*card, id, level, owned, selected);
    }
    // Gives the path of a widget on the one card, as "Canvas/Card/LabelName".
    std::string W(const char* widget) const { return Path("Card", widget); }
    void Click() { scene.driver.Click(W("ButtonSelect")); }

    // Points to an object that lives under the scene's canvas; the fixture does not delete it.
    GameObject* card = nullptr;
};

TEST_P(LevelledCardTest, AnOwnedItemAtLevelTwoShowsItsRomanLevelAndNoPrice) {
    const int id = GetParam().firstId;
    const Expected row = Row(id, 2);
    // A player at level 1 holding a level-2 item: the lock must stay away because the item is
    // owned, whatever opening level its row names.
    ProjectPrefsV2::Player::SetLevel(1);
    Fill(id, 2, true, false);

    EXPECT_EQ(scene.driver.Text(W("LabelName")), row.name + " (II)");
    EXPECT_FALSE(scene.driver.IsActive(W("LabelPrice")));
    EXPECT_FALSE(scene.driver.IsActive(W("ImageCurrency")));
    EXPECT_FALSE(scene.driver.IsActive(W("ImageLock")));
    // The level label is judged by its empty text, not by being hidden.
    EXPECT_EQ(scene.driver.Text(W("LabelLevelToOpen")), "");
    EXPECT_EQ(scene.driver.SpriteName(W(GetParam().picture)), row.deselectedSprite);
}

TEST_P(LevelledCardTest, AnItemNotOwnedShowsItsPriceAndTheLockUntilItsLevel) {
    // The highest level-1 LevelToOpen of the category, so that a player one level below is locked out.
    int id = GetParam().firstId;
    for (int candidate : {GetParam().firstId, GetParam().secondId}) {
        // Only a strictly higher opening level replaces the choice, so on a tie firstId stays.
        if (Row(candidate, 1).levelToOpen > Row(id, 1).levelToOpen) {
            id = candidate;
        }
    }
    const Expected row = Row(id, 1);
    // With an opening level of 0 the player would have to be at -1 to be locked out, and the test
    // would show nothing.
    ASSERT_GE(row.levelToOpen, 1);
    ProjectPrefsV2::Player::SetLevel(row.levelToOpen - 1);
    // Selected but not owned: a locked item can still be the previewed one, so the lock and the
    // selected sprite are expected together.
    Fill(id, 1, false, true);

    EXPECT_EQ(scene.driver.Text(W("LabelName")), row.name);
    EXPECT_TRUE(scene.driver.IsActive(W("ImageLock")));
    EXPECT_EQ(scene.driver.Text(W("LabelLevelToOpen")), L("level_short") + std::to_string(row.levelToOpen));
    EXPECT_TRUE(scene.driver.IsActive(W("LabelPrice")));
    EXPECT_TRUE(scene.driver.IsActive(W("ImageCurrency")));
    EXPECT_EQ(scene.driver.Text(W("LabelPrice")), std::to_string(row.price));
    EXPECT_EQ(scene.driver.SpriteName(W(GetParam().picture)), row.selectedSprite);

    // Owned, the same item is never locked.
    Fill(id, 1, true, true);
    EXPECT_FALSE(scene.driver.IsActive(W("ImageLock")));
    EXPECT_EQ(scene.driver.Text(W("LabelLevelToOpen")), "");

    // At its level it opens.
    ProjectPrefsV2::Player::SetLevel(row.levelToOpen);
    Fill(id, 1, false, true);
    EXPECT_FALSE(scene.driver.IsActive(W("ImageLock")));
    // Reaching the level removes the lock only; the item is still not owned and keeps its price.
    EXPECT_TRUE(scene.driver.IsActive(W("LabelPrice")));
}

TEST_P(LevelledCardTest, AClickPreviewsTheItemAndRedrawsUnlessItIsPreviewedAlready) {
    const int id = GetParam().secondId;
    Row(id, 1);
    Fill(id, 1, false, false);
    Click();
    EXPECT_EQ(*GetParam().preview, id);
    EXPECT_EQ(counter->redraws, 1);

    *GetParam().preview = GetParam().firstId;
    // Filled as selected while the mirror names another item. Grenade, aid and armor go by the
    // flag given to Fill, so their click changes nothing: the preview stays at firstId and the
    // count at 1.
    Fill(id, 1, false, true);
    // The weapon's fill has just written id into the mirror, so the other weapon has to be put
    // there once more. The weapon card compares with the mirror when it is clicked, finds a
    // different id and redraws a second time.
    if (std::string(GetParam().name) == "Weapon") {
        // Judged at the click: previewed when filled, another one previewed since.
        *GetParam().preview = GetParam().firstId;
        Click();
        EXPECT_EQ(*GetParam().preview, id);
        EXPECT_EQ(counter->redraws, 2);
        return;
    }
    Click();
    EXPECT_EQ(*GetParam().preview, GetParam().firstId);
    EXPECT_EQ(counter->redraws, 1);
}

TEST_P(LevelledCardTest, WhileAListIsDraggedAReleaseOnTheCardIsNoClick) {
    const int id = GetParam().secondId;
    Row(id, 1);
    Fill(id, 1, false, false);
    GetParam().setDrag(*card, true);
    Click();
    EXPECT_EQ(*GetParam().preview, std::nullopt);
    EXPECT_EQ(counter->redraws, 0);

    // The same click now works without a new Fill, so the drag flag alone held the first one back
    // and the handler was still in place.
    GetParam().setDrag(*card, false);
    Click();
    EXPECT_EQ(*GetParam().preview, id);
    EXPECT_EQ(counter->redraws, 1);
}

TEST_P(LevelledCardTest, ARefillLeavesTheButtonOneHandlerForTheNewItem) {
    Row(GetParam().firstId, 1);
    Row(GetParam().secondId, 1);
    Fill(GetParam().firstId, 1, false, false);
    Fill(GetParam().secondId, 1, false, false);
    Click();
    EXPECT_EQ(*GetParam().preview, GetParam().secondId);
    // Two fills but one click: a handler left over from the first fill would raise this to 2.
    EXPECT_EQ(counter->redraws, 1);
}

TEST_P(LevelledCardTest, WithoutACatalogueRowTheErrorIsLoggedAndTheCardKeepsItsLookAndHandler) {
    const int id = GetParam().firstId;
    const Expected row = Row(id, 1);
    Fill(id, 1, false, false);
    // Two ways to miss: a known item without a row for level 9, then an id that no item has. Both
    // calls pass owned as true, so a card that took over even part of them would hide its price,
    // which the LabelPrice check below would catch.
    Fill(id, 9, true, false);
    Fill(999, 1, true, false);

    EXPECT_EQ(_log.CountContaining(std::string("Can't find ") + GetParam().errorWord + " " +
                                   std::to_string(id) + " 9"),
              1);
    EXPECT_EQ(_log.CountContaining(std::string("Can't find ") + GetParam().errorWord + " 999 1"), 1);
    EXPECT_EQ(scene.driver.Text(W("LabelName")), row.name);
    EXPECT_TRUE(scene.driver.IsActive(W("LabelPrice")));
    // The handler of the one good Fill has to survive both misses and still preview its item.
    Click();
    EXPECT_EQ(*GetParam().preview, id);
}

// Names the instances after the kind, as "Grenade" instead of a bare index. GoogleTest wants these
// names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cards, LevelledCardTest, ::testing::ValuesIn(Kinds),
                         [](const auto& info) { return std::string(info.param.name); });

using WeaponCardTest = equipment_testing::EquipmentCardsTest;

TEST_F(WeaponCardTest, AWeaponCardShowsTheWeaponsOwnPriceNotTheLevelOnePrice) {
    Card("Card", 100.f, EquipmentCardBuilders::BuildWeaponCard);
    // Searches for a weapon whose own price differs from that of its level-1 row, and keeps the
    // first one. With equal prices the label could not tell which of the two the card used.
    const WeaponStorage::Weapon* differing = nullptr;
    for (const WeaponStorage::Weapon& weapon : WeaponStorage::Weapons()) {
        for (const WeaponStorage::WeaponParameters& row : WeaponStorage::Parameters()) {
            if (row.Id == weapon.Id && row.Level == 1 && row.Price != weapon.Price && differing == nullptr) {
                differing = &weapon;
            }
        }
    }
    // Also guards the dereference below, since the search may end without a find.
    ASSERT_NE(differing, nullptr) << "the catalogue holds no weapon whose card price differs";
    scene.driver.Find("Canvas/Card").GetComponent<WeaponCardV2>()->Fill(differing->Id, 1, false);
    EXPECT_EQ(scene.driver.Text("Canvas/Card/LabelPrice"), std::to_string(differing->Price));
}

// The soldier card is filled from a whole catalogue row and a selected flag; whether the soldier
// is owned and at which level comes from the mirror's soldier list.
class SoldierCardTest : public equipment_testing::EquipmentCardsTest {
  protected:
    void SetUp() override {
        EquipmentCardsTest::SetUp();
        card = Card("Card", 100.f, EquipmentCardBuilders::BuildCharacterCard)
                   .GetComponent<CharacterCardUpgradeCharacterV2>();
    }
    // Registers the row's sprites and returns a copy of the row. ASSERT macros cannot be used in a
    // function that returns a value, so a miss is recorded with ADD_FAILURE and an empty row lets
    // the test run on.
    static CharacterStorage::CharacterParameter Soldier(int id, int level) {
        for (const auto& row : CharacterStorage::Parameters()) {
            if (row.Id == id && row.Level == level) {
                Sprites({row.SelectedSpriteName, row.DeselectedSpriteName});
                return row;
            }
        }
        ADD_FAILURE() << "no soldier row " << id << " " << level;
        return {};
    }
    CharacterCardUpgradeCharacterV2* card = nullptr;
};

TEST_F(SoldierCardTest, AnOwnedSoldierShowsItsRankAndLevelWithoutPriceOrLock) {
    const auto row = Soldier(3, 2);
    // Soldier 3 is held at level 2. This entry makes the card treat the row as owned and hide the
    // price and lock.
    Character::SetSoldiers(std::vector<Script::Profile::CharacterSoldierDto>{{3, 2}});
    // The lowest level used here: a soldier not owned that opens at level 1 or later would show
    // its lock.
    ProjectPrefsV2::Player::SetLevel(0);
    card->Fill(row, true);

    EXPECT_EQ(scene.driver.Text("Canvas/Card/LabelSkinName"), row.SkinName + " (II)");
    EXPECT_FALSE(scene.driver.IsActive("Canvas/Card/LabelPrice"));
    EXPECT_FALSE(scene.driver.IsActive("Canvas/Card/ImageCurrency"));
    EXPECT_FALSE(scene.driver.IsActive("Canvas/Card/ImageLock"));
    EXPECT_EQ(scene.driver.SpriteName("Canvas/Card/ImageCharacter"), row.SelectedSpriteName);
}

TEST_F(SoldierCardTest, WithoutASoldierListNoSoldierIsOwnedAndALowLevelLocksIt) {
    // The level-1 soldier that opens last.
    CharacterStorage::CharacterParameter row;
    for (const auto& candidate : CharacterStorage::Parameters()) {
        if (candidate.Level == 1 && candidate.LevelToOpen > row.LevelToOpen) {
            row = candidate;
        }
    }
    Sprites({row.SelectedSpriteName, row.DeselectedSpriteName});
    ASSERT_GE(row.LevelToOpen, 1);
    ProjectPrefsV2::Player::SetLevel(row.LevelToOpen - 1);
    // No soldier list has been set in this test, and the card has to read that as nothing owned.
    card->Fill(row, false);

    EXPECT_EQ(scene.driver.Text("Canvas/Card/LabelSkinName"), row.SkinName);
    EXPECT_TRUE(scene.driver.IsActive("Canvas/Card/ImageLock"));
    EXPECT_EQ(scene.driver.Text("Canvas/Card/OpenOnLevel"),
              L("level_short") + std::to_string(row.LevelToOpen));
    EXPECT_EQ(scene.driver.Text("Canvas/Card/LabelPrice"), std::to_string(row.Price));
    EXPECT_EQ(scene.driver.SpriteName("Canvas/Card/ImageCharacter"), row.DeselectedSpriteName);
}

TEST_F(SoldierCardTest, AClickOnThePreviewedSoldierStillRedrawsAndADragDoesNot) {
    const auto row = Soldier(2, 1);
    Character::PreviewSoldierId = row.Id;
    card->Fill(row, true);
    scene.driver.Click("Canvas/Card/ButtonSelect");
    EXPECT_EQ(Character::PreviewSoldierId, row.Id);
    EXPECT_EQ(counter->redraws, 1);

    // Moved away from soldier 2, so that a click getting through the drag would show itself by
    // setting the preview back to 2.
    Character::PreviewSoldierId = 1;
    card->SetDrag(true);
    scene.driver.Click("Canvas/Card/ButtonSelect");
    EXPECT_EQ(Character::PreviewSoldierId, 1);
    EXPECT_EQ(counter->redraws, 1);
}

class SkinCardTest : public equipment_testing::EquipmentCardsTest {
  protected:
    void SetUp() override {
        EquipmentCardsTest::SetUp();
        card = Card("Card", 100.f, EquipmentCardBuilders::BuildSkinCard).GetComponent<SkinCardV2>();
        // Registers the pictures of the whole catalogue at once, so the tests can pick skins
        // without a lookup helper.
        for (const auto& skin : SkinStorage::Skins()) {
            Sprites({skin.SelectedSpriteName, skin.DeselectedSpriteName});
        }
    }
    SkinCardV2* card = nullptr;
};

TEST_F(SkinCardTest, ASkinShowsItsNameWithoutLevelAndItsPriceUntilOwned) {
    // at() picks by position in the catalogue, not by id, and throws if the catalogue is too
    // short.
    const SkinStorage::Skin& skin = SkinStorage::Skins().at(1);
    card->Fill(skin.Id, false, false);
    EXPECT_EQ(scene.driver.Text("Canvas/Card/LabelName"), skin.Name);
    EXPECT_EQ(scene.driver.Text("Canvas/Card/LabelPrice"), std::to_string(skin.Price));
    EXPECT_TRUE(scene.driver.IsActive("Canvas/Card/ImageCurrency"));
    EXPECT_EQ(scene.driver.SpriteName("Canvas/Card/ImageSkin"), skin.DeselectedSpriteName);

    card->Fill(skin.Id, true, true);
    EXPECT_EQ(scene.driver.Text("Canvas/Card/LabelName"), skin.Name);
    EXPECT_FALSE(scene.driver.IsActive("Canvas/Card/LabelPrice"));
    EXPECT_FALSE(scene.driver.IsActive("Canvas/Card/ImageCurrency"));
    EXPECT_EQ(scene.driver.SpriteName("Canvas/Card/ImageSkin"), skin.SelectedSpriteName);
}

TEST_F(SkinCardTest, AClickPreviewsASkinOnceAndAnUnknownSkinIsRefused) {
    const SkinStorage::Skin& skin = SkinStorage::Skins().at(2);
    card->Fill(skin.Id, false, false);
    scene.driver.Click("Canvas/Card/ButtonSelect");
    EXPECT_EQ(Character::PreviewSkinId, skin.Id);
    EXPECT_EQ(counter->redraws, 1);

    // Filled as selected, then the mirror is moved to skin 1. The flag from Fill decides at the
    // click, so the preview stays at 1 and no second redraw comes.
    card->Fill(skin.Id, false, true);
    Character::PreviewSkinId = 1;
    scene.driver.Click("Canvas/Card/ButtonSelect");
    EXPECT_EQ(Character::PreviewSkinId, 1);
    EXPECT_EQ(counter->redraws, 1);

    // An unknown skin throws, where the levelled cards log the miss and keep their look.
    EXPECT_THROW(card->Fill(999, false, false), std::invalid_argument);
}

}  // namespace
