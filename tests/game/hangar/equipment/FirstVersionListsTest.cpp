/*
 * Shows the first-version lists of weapons and character levels and clicks their cards, with the
 * purchases going to a running backend. The common fixture signs the player in and builds the
 * canvas, the redraw counter and a content row; each list's fixture then adds its screen component
 * with a template card and a header. Tests put ownership and levels into the profile mirror before
 * ShowAgain, because the cards are drawn from it, and the balance just before the click, which is
 * when it is judged. A balance set this way is the client's view only, and the server keeps its
 * own. ClickCard waits for a redraw, so the checks after it see the finished answer.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/sdk/Analytics.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/data/catalogue/WeaponViewMap.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SpriteLoader.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/equipment/EquipmentCardBuilders.h"
#include "game/hangar/equipment/UiScreenCharacterUpgrade.h"
#include "game/hangar/equipment/UiScreenWeapons.h"
#include "tests/game/hangar/equipment/EquipmentCardsTestScene.h"
#include "tests/game/profile/SignedInBackendTest.h"

namespace {

using namespace Script::Ui::Hangar::Equipment;
using Script::Ui::Screens::HangarUiScreens::UiScreenCharacterUpgrade;
using Script::Ui::Screens::HangarUiScreens::UiScreenWeapons;
using Script::Utils::ProjectPrefsV2;
using Character = ProjectPrefsV2::Character;
using engine::GameObject;

// A first-version list in a screen of its own, for the player signed in against the real game-backend
// (a German character, 50 000 soft currency on the server). Nothing switches screens here, so a redraw
// of a card shows only in the profile widgets; the tests show the list again themselves.
class FirstVersionListsTest : public backend_testing::SignedInBackendTest {
  protected:
    void SetUp() override {
        SignedInBackendTest::SetUp();
        // The metrics are a singleton shared by the whole test program; events left by an earlier
        // test would be counted by this one.
        engine::sdk::AppMetrics::Instance().ResetForTests();
        Script::Utils::LocalizationManager::Initialize();
        GameObject::Create("EventSystem").AddComponent<engine::ui::EventSystem>();
        GameObject& canvas = GameObject::CreateUi("Canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        canvas.AddComponent<Script::Ui::Hangar::MainScreen::ProfileValues>();
        counter = &canvas.AddComponent<equipment_testing::RedrawCounter>();
        _screen = &GameObject::CreateUi("Screen", &canvas.GetTransform());
        _screen->GetRectTransform()->Stretch();
        _header = &AddLabel(*_screen);
        _content = &GameObject::CreateUi("Content", &_screen->GetTransform());
        // Wide enough for the longer known list: seven cards of 200 with six gaps of 10 take 1460
        // of the 1900.
        _content->GetRectTransform()->SetBox({0.f, 0.f}, {0.f, 100.f}, {1900.f, 300.f}, {0.f, 0.f});
        auto& layout = _content->AddComponent<engine::ui::HorizontalLayoutGroup>();
        layout.SetSpacing(10.f);
        layout.SetChildForceExpandWidth(false);
        // The counter gets its first draw in this frame; only after it does zero mean that no
        // click has asked for a redraw.
        _runtime.Get().Step();
        counter->redraws = 0;
    }

    static engine::ui::Text& AddLabel(GameObject& screen) {
        GameObject& object = GameObject::CreateUi("Header", &screen.GetTransform());
        object.GetRectTransform()->SetBox({0.5f, 1.f}, {0.f, -50.f}, {400.f, 60.f});
        return object.AddComponent<engine::ui::Text>();
    }

    // The template card in the list's content, built and rebuilt by `build`.
    GameObject& Template(void (*build)(GameObject&)) {
        GameObject& card = GameObject::CreateUi("Card", &_content->GetTransform());
        card.GetRectTransform()->SetBox({0.f, 0.f}, {0.f, 0.f}, {200.f, 300.f}, {0.f, 0.f});
        build(card);
        card.SetBuilder(build);
        return card;
    }

    // Shows the list again and lets the layout place the cards.
    template <class Screen>
    void ShowAgain(Screen& screen) {
        screen.Show();
        _runtime.Get().Step();
    }

    // Counts cards from 0 in list order, as "Canvas/Screen/Content/Card0/LabelName". The template
    // is the "Card" without a number.
    static std::string CardPath(int index, const char* widget) {
        return "Canvas/Screen/Content/Card" + std::to_string(index) + "/" + widget;
    }
    // A click whose handler ends in a redraw (refused or answered by the server); the test looks after it.
    void ClickCard(int index) {
        // Read before the click, because a refusal may redraw while the click is still being
        // handled; a count taken afterwards would wait for a redraw that has already happened.
        const int before = counter->redraws;
        _ui.Click(CardPath(index, "ButtonSelect"));
        ASSERT_TRUE(PumpUntil([&] { return counter->redraws > before; })) << "no redraw after card " << index;
        // The button takes the lifted finger's leave two frames later; a finger back sooner is refused.
        _runtime.StepFrames(3);
    }

    // Index 0 is the soft currency as the server holds it, independent of what a test wrote into
    // the mirror.
    int ServerSoft() const { return ServerBalances().at(0); }
    // Returns the count as text: "0" while the character lacks the weapon, "1" once it is owned.
    std::string OwnedWeapon(int weaponId) const {
        return Query("SELECT count(*) FROM owned_weapon WHERE character_id = $character AND weapon_id = " +
                     std::to_string(weaponId));
    }
    // Counts by name, since other events may stand in the same list.
    static int BuyWeaponEvents() {
        int events = 0;
        for (const auto& event : engine::sdk::AppMetrics::Instance().Events()) {
            events += event.name == "BuyWeapon" ? 1 : 0;
        }
        return events;
    }

    // Built from the base class's runtime, which exists by then because base members are
    // constructed first.
    engine::testing::UiDriver _ui{_runtime.Get()};
    equipment_testing::RedrawCounter* counter = nullptr;
    // This pointer and the two below are filled by SetUp and refer to objects of the scene; the
    // fixture does not delete them.
    GameObject* _screen = nullptr;
    GameObject* _content = nullptr;
    engine::ui::Text* _header = nullptr;
};

class WeaponListTest : public FirstVersionListsTest {
  protected:
    // The template and the header have to be in the screen's fields before the first Show, which
    // makes the cards and writes the title.
    void SetUp() override {
        FirstVersionListsTest::SetUp();
        for (const auto& weapon : Script::Storages::WeaponStorage::Weapons()) {
            engine::Resources::RegisterSprite(weapon.SpriteName);
        }
        screen = &_screen->AddComponent<UiScreenWeapons>();
        screen->defaultCard =
            *Template(EquipmentCardBuilders::BuildFirstVersionWeaponCard).GetComponent<WeaponCard>();
        screen->headerText = *_header;
        // A view of the fraction's own id list, not a copy. Its order is the order of the cards,
        // so ids[2] belongs to Card2.
        ids = Script::CharacterView::WeaponViewMap::GetFraction(Character::Fraction());
    }

    // Uses the weapon's id as its position in the catalogue, so this holds only while the two
    // agree; at() throws for an id beyond the end.
    const Script::Storages::WeaponStorage::Weapon& Weapon(int index) const {
        return Script::Storages::WeaponStorage::Weapons().at(ids[index]);
    }
    // A weapon of the fraction that the server's character does not own, and its card.
    int UnownedCard() const {
        // Asks the server, not the mirror, so the purchase tests start from what the character
        // really lacks. Weapons priced at 0 are passed over, as the balance test needs a price to
        // stand on either side of.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (OwnedWeapon(ids[i]) == "0" && Weapon(static_cast<int>(i)).Price > 0) {
                return static_cast<int>(i);
            }
        }
        ADD_FAILURE() << "the new character owns every weapon";
        // The failure is already recorded; 0 keeps the caller's index usable.
        return 0;
    }

    UiScreenWeapons* screen = nullptr;
    std::span<const int32_t> ids;
};

TEST_F(WeaponListTest, OneCardPerWeaponOfTheFractionShowsTheStoredOwnershipAndTheSelection) {
    ASSERT_EQ(Character::Fraction(), Script::Enums::Fraction::Germany);
    // Owned are cards 0 and 2, selected is card 2. Card 0 thus shows that owning a weapon does not
    // mark it as selected.
    Character::SetWeaponsList({ids[0], ids[2]});
    Character::SetSelectedWeaponId(ids[2]);
    ShowAgain(*screen);

    EXPECT_EQ(_header->GetText(), Script::Utils::LocalizationManager::Localize("choose_weapon"));
    ASSERT_EQ(screen->Cards().size(), ids.size());
    // The template itself is hidden once the list is shown; only its numbered copies are seen.
    EXPECT_FALSE(_ui.IsActive("Canvas/Screen/Content/Card"));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int index = static_cast<int>(i);
        const bool owned = i == 0 || i == 2;
        SCOPED_TRACE(Weapon(index).WeaponName);
        EXPECT_EQ(_ui.Text(CardPath(index, "LabelName")), Weapon(index).WeaponName);
        // The price text is written for owned weapons as well; ownership only hides the label.
        EXPECT_EQ(_ui.Text(CardPath(index, "LabelPrice")), std::to_string(Weapon(index).Price));
        EXPECT_EQ(_ui.IsActive(CardPath(index, "LabelPrice")), !owned);
        EXPECT_EQ(_ui.IsActive(CardPath(index, "ImageCurrency")), !owned);
        EXPECT_FALSE(_ui.IsActive(CardPath(index, "ImageLock")));
        EXPECT_EQ(_ui.IsActive(CardPath(index, "ImageSelected")), i == 2);
        EXPECT_EQ(_ui.SpriteName(CardPath(index, "ImageWeapon")),
                  engine::Resources::LoadSprite(Weapon(index).SpriteName)->name);
    }
}

TEST_F(WeaponListTest, ABalanceEqualToThePriceIsRefusedAndOneCoinMoreBuysAtTheFixedPrice) {
    ShowAgain(*screen);
    const int card = UnownedCard();
    const int price = Weapon(card).Price;
    const int serverSoft = ServerSoft();

    // The client wants strictly more than the price: at a price of 500, a balance of 500 is
    // refused and 501 goes through.
    ProjectPrefsV2::Wallet::SetSoftCurrency(price);
    ClickCard(card);
    EXPECT_EQ(OwnedWeapon(ids[card]), "0");
    EXPECT_EQ(ServerSoft(), serverSoft);
    // A refusal still redraws once, which is also what lets ClickCard end its wait here.
    EXPECT_EQ(counter->redraws, 1);
    EXPECT_EQ(BuyWeaponEvents(), 0);

    ProjectPrefsV2::Wallet::SetSoftCurrency(price + 1);
    ClickCard(card);
    EXPECT_EQ(OwnedWeapon(ids[card]), "1");
    // The server charges its own price, whatever the card sent, and the mirror follows its answer.
    EXPECT_LT(ServerSoft(), serverSoft);
    // The click started from price + 1 in the mirror, a figure the server never held; afterwards
    // the mirror has the server's balance.
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), ServerSoft());
    EXPECT_EQ(BuyWeaponEvents(), 1);
    const auto& events = engine::sdk::AppMetrics::Instance().Events();
    ASSERT_FALSE(events.empty());
    const engine::sdk::ParamValue* weaponId = events.back().params.Find("weaponId");
    ASSERT_NE(weaponId, nullptr);
    EXPECT_EQ(weaponId->ToString(), std::to_string(ids[card]));
    EXPECT_TRUE(events.back().params.Contains("playerWinStreakCount"));
}

TEST_F(WeaponListTest, AnOwnedWeaponSendsThePurchaseWithoutLookingAtTheBalance) {
    const int card = UnownedCard();
    // The clicked weapon must not be the selected one at the start, or the last check could pass
    // without any change.
    ASSERT_NE(std::to_string(ids[card]),
              Query("SELECT selected_weapon_id FROM profile_character WHERE id = $character"));
    ASSERT_TRUE(Await(Provider().BuyCharacterWeapon(ids[card], 1, 100)));
    // Asked for after the other weapon, because buying an owned weapon selects it: the order of
    // the two calls matters for what is selected before the click.
    Await(Provider().BuyCharacterWeapon(ids[0], 1, 100));
    Character::SetWeaponsList({ids[0], ids[card]});
    ShowAgain(*screen);
    // With 0 coins the balance check would refuse any weapon not owned, so the request goes out
    // only because the card is drawn as owned.
    ProjectPrefsV2::Wallet::SetSoftCurrency(0);
    ClickCard(card);
    // For an owned weapon the purchase selects it.
    EXPECT_EQ(Query("SELECT selected_weapon_id FROM profile_character WHERE id = $character"),
              std::to_string(ids[card]));
}

TEST_F(WeaponListTest, ACardDestroyedUnderTheListIsNeverCalledAgain) {
    ShowAgain(*screen);
    ASSERT_GE(ids.size(), 3u);
    engine::Objects::Destroy(_ui.Find("Canvas/Screen/Content/Card1"));
    // Runs a frame between the destruction and the next Show, so that the list meets a card that
    // is already gone.
    _runtime.Get().Step();
    Character::SetWeaponsList({ids[2]});
    ShowAgain(*screen);

    // The slot stays in the list and reads as empty. Were it removed, Card2 would move to index 1
    // and be filled with the wrong weapon.
    EXPECT_FALSE(screen->Cards()[1]);
    EXPECT_FALSE(_ui.Exists("Canvas/Screen/Content/Card1"));
    // The others keep their own weapons.
    EXPECT_EQ(_ui.Text(CardPath(2, "LabelName")), Weapon(2).WeaponName);
    // Only ids[2] is in the stored list, so card 2 hides its price and card 0 shows it: both were
    // filled again after the gap at 1.
    EXPECT_FALSE(_ui.IsActive(CardPath(2, "LabelPrice")));
    EXPECT_TRUE(_ui.IsActive(CardPath(0, "LabelPrice")));
}

class LevelListTest : public FirstVersionListsTest {
  protected:
    void SetUp() override {
        FirstVersionListsTest::SetUp();
        screen = &_screen->AddComponent<UiScreenCharacterUpgrade>();
        screen->defaultCardUpgradeCharacter = *Template(EquipmentCardBuilders::BuildFirstVersionCharacterCard)
                                                   .GetComponent<CharacterCardUpgradeCharacter>();
        screen->headerText = *_header;
        // Registers one picture per card, for levels 0 to CardCount - 1. The last argument matches
        // the one the test uses to work out the expected sprite.
        for (int level = 0; level < UiScreenCharacterUpgrade::CardCount; ++level) {
            engine::Resources::RegisterSprite(
                Script::Utils::SpriteLoader::GetCharacterSpritePathByLevel(Character::Fraction(), level, 2));
        }
    }
    UiScreenCharacterUpgrade* screen = nullptr;
};

TEST_F(LevelListTest, SevenLevelCardsShowPriceFromTheNextLevelAndLockBeyondIt) {
    // With a highest level of 2, cards 0 to 2 are owned and show no price, card 3 shows a price
    // without a lock, and cards 4 to 6 show both. The current level 1 marks card 1 alone.
    Character::SetMaxLevel(2);
    Character::SetLevel(1);
    ShowAgain(*screen);

    EXPECT_EQ(_header->GetText(), Script::Utils::LocalizationManager::Localize("choose_character"));
    ASSERT_EQ(screen->Cards().size(), 7u);
    for (int id = 0; id < 7; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(_ui.Text(CardPath(id, "LabelPrice")),
                  std::to_string(Script::Utils::ProjectPrefs::GetCharacterPrice(id)));
        EXPECT_EQ(_ui.IsActive(CardPath(id, "LabelPrice")), id > 2);
        EXPECT_EQ(_ui.IsActive(CardPath(id, "ImageCurrency")), id > 2);
        EXPECT_EQ(_ui.IsActive(CardPath(id, "ImageLock")), id > 3);
        EXPECT_EQ(_ui.IsActive(CardPath(id, "ImageSelected")), id == 1);
        EXPECT_EQ(_ui.SpriteName(CardPath(id, "ImageCharacter")),
                  engine::Resources::LoadSprite(Script::Utils::SpriteLoader::GetCharacterSpritePathByLevel(
                                                    Character::Fraction(), id, 2))
                      ->name);
        // The label exists on the card, but the list leaves it empty.
        EXPECT_EQ(_ui.Text(CardPath(id, "LabelHp")), "");
    }
}

TEST_F(LevelListTest, ALockedLevelIgnoresClicksAndTheNextLevelNeedsMoreThanItsPrice) {
    Character::SetMaxLevel(2);
    ShowAgain(*screen);
    // A plain click, since ClickCard would wait for a redraw that must not come. The short pump
    // after it gives a wrong one time to appear.
    _ui.Click(CardPath(5, "ButtonSelect"));
    PumpFor(0.2);
    EXPECT_EQ(counter->redraws, 0);

    // Exactly the price of level 3, which is open but not affordable: the click is answered with a
    // redraw and the highest level stays at 2.
    ProjectPrefsV2::Wallet::SetSoftCurrency(Script::Utils::ProjectPrefs::GetCharacterPrice(3));
    ClickCard(3);
    EXPECT_EQ(counter->redraws, 1);
    EXPECT_EQ(Character::MaxLevel(), 2);
}

TEST_F(LevelListTest, OneCoinMoreThanTheNextLevelsPriceBuysItOnTheServer) {
    // Taken from the signed-in profile and not set by the test, because the server has to agree on
    // which level comes next.
    const int maxLevel = Character::MaxLevel();
    // The next level needs a card of its own; at the last level there would be nothing to click.
    ASSERT_LT(maxLevel + 1, UiScreenCharacterUpgrade::CardCount);
    const int next = maxLevel + 1;
    ShowAgain(*screen);
    ProjectPrefsV2::Wallet::SetSoftCurrency(Script::Utils::ProjectPrefs::GetCharacterPrice(next) + 1);
    ClickCard(next);

    EXPECT_EQ(Character::MaxLevel(), next);
    // The mirror was set to the price plus one coin for the click; equality here shows that the
    // server's balance has replaced that figure.
    EXPECT_EQ(ProjectPrefsV2::Wallet::SoftCurrency(), ServerSoft());
    const auto& events = engine::sdk::AppMetrics::Instance().Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "BuyCharacter");
    const engine::sdk::ParamValue* level = events.back().params.Find("characterLevel");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->ToString(), std::to_string(next));
}

}  // namespace
