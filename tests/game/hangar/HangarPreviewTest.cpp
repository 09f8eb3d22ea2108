// The main menu's preview soldier, selected-weapon picture and equipment scheduled for the next fight,
// in the hangar scene against the real game-backend.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/view/CharacterViewInstaller.h"
#include "game/content/HangarPreview.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/equipment/HangarCharacterHolder.h"
#include "game/hangar/equipment/LoadSelectedWeaponIcon.h"
#include "game/hangar/equipment/ScheduledEquipment.h"
#include "game/profile/EquipmentProvider.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace {

using Script::CharacterView::CharacterViewInstaller;
using Script::Content::HangarCharacterHolderPath;
using Script::Content::HangarScheduledAidPath;
using Script::Content::HangarScheduledArmorPath;
using Script::Content::HangarScheduledGrenadePath;
using Script::Content::HangarSelectedWeaponIconPath;
using Script::Enums::Equipment;
using Script::Meta::EquipmentProvider;
using Script::Ui::Hangar::MainScreen::HangarCharacterHolder;
using Script::Ui::Hangar::MainScreen::ProfileValues;
using Script::Ui::Hangar::MainScreen::ScheduledEquipment;
using Script::Utils::ProjectPrefsV2;
using CharacterGroup = Script::Utils::ProjectPrefsV2::Character;

// The helpers go through the holder each time instead of keeping a preview, so they follow a
// rebuilt soldier. They need OpenHangar first, because the holder is looked up by its path in the
// scene.
class HangarPreviewTest : public hangar_testing::HangarSceneTest {
  protected:
    HangarCharacterHolder& Holder() { return _ui.Get<HangarCharacterHolder>(HangarCharacterHolderPath); }

    // Previews under the holder that take part in the frame (active), and every one still alive.
    int ActivePreviews() {
        return static_cast<int>(
            Holder().GetGameObject().GetComponentsInChildren<CharacterViewInstaller>().size());
    }
    int LivePreviews() {
        // The true argument takes in inactive objects as well. A replaced soldier that is switched
        // off but not yet destroyed therefore counts here and not in ActivePreviews, and the tests
        // use that difference to tell the two stages of a removal apart.
        return static_cast<int>(
            Holder().GetGameObject().GetComponentsInChildren<CharacterViewInstaller>(true).size());
    }
    CharacterViewInstaller& Preview() {
        engine::GameObject* view = Holder().View();
        // A missing view is turned into an exception, which fails the test with a message where
        // the dereference below would crash the whole run.
        if (view == nullptr) {
            throw std::logic_error("no preview");
        }
        return *view->GetComponent<CharacterViewInstaller>();
    }
    std::string PreviewWeaponTemplate() {
        auto* weapon =
            Preview().GetGameObject().GetComponentInChildren<Script::Characters::CharacterWeapon>();
        // An empty string stands for a preview without a weapon. It can't equal a result of
        // WeaponTemplate, which starts with "Weapons/", so a missing weapon fails the comparison.
        return weapon == nullptr ? std::string() : weapon->GetGameObject().TemplateName();
    }
    // The id is used directly as an index, so id 2 reads the third row. It must not be negative
    // and must lie within the table, as nothing is checked here.
    static std::string WeaponTemplate(int id) {
        return "Weapons/" +
               Script::Storages::WeaponStorage::Weapons()[static_cast<std::size_t>(id)].PrefabName;
    }
    // The tests read the widgets right after this call without stepping a frame, so they also hold
    // the screen to updating within the call itself.
    static void Refresh() { ProfileValues::Invalidate(); }
};

// A refresh with an unchanged loadout must keep the very same object, while ShowPreview builds a
// new one each time it is called.
TEST_F(HangarPreviewTest, OnePreviewStaysWhateverTheNumberOfRefreshes) {
    OpenHangar();
    ASSERT_EQ(LivePreviews(), 1);
    ASSERT_TRUE(Preview().IsInstalled());
    // The count is taken as a baseline, so the test doesn't depend on how many builds the opening
    // of the scene needed.
    const int builds = Holder().BuildCount();
    // A Ref turns false once its object is destroyed, so it can be held across a replacement where
    // a raw pointer would dangle.
    const engine::Ref<engine::GameObject> first(Holder().View());

    // Many refreshes in one frame, as a purchase's answer and the screen change it causes make.
    for (int i = 0; i < 10; ++i) {
        Refresh();
    }
    EXPECT_EQ(ActivePreviews(), 1);
    EXPECT_EQ(LivePreviews(), 1);
    // Removal is finished only when frames run, so a surplus soldier or a late rebuild would show
    // up after these steps and not before.
    _runtime.StepFrames(3);
    EXPECT_EQ(LivePreviews(), 1);
    EXPECT_EQ(Holder().BuildCount(), builds);
    EXPECT_EQ(first.Get(), Holder().View());
    // The battle's hubs and installers of the whole scene: the preview's alone (the template is inactive).
    EXPECT_EQ(engine::Objects::FindObjectsOfType<Script::Characters::CharacterDependencies>().size(), 1u);

    // A forced rebuild, as the equipment screen may ask for, still leaves one soldier.
    Holder().ShowPreview();
    Holder().ShowPreview();
    // Two forced calls raise the counter by exactly 2, so neither was skipped as unnecessary, and
    // yet one active soldier is left.
    EXPECT_EQ(Holder().BuildCount(), builds + 2);
    EXPECT_EQ(ActivePreviews(), 1);
    // The first soldier can still be dereferenced here because no frame has run since it was
    // replaced. This check has to stay above the next step, after which the object is gone.
    EXPECT_FALSE(first->ActiveInHierarchy());
    _runtime.StepFrames(1);
    EXPECT_EQ(LivePreviews(), 1);
    EXPECT_TRUE(Preview().IsInstalled());
}

TEST_F(HangarPreviewTest, AChangedLoadoutReplacesThePreviewAndNothingOfTheOldOneRemains) {
    OpenHangar();
    const engine::Ref<engine::GameObject> old(Holder().View());
    // The hub is held as well as the object, to show that the components of the old soldier go
    // away together with it.
    const engine::Ref<Script::Characters::CharacterDependencies> oldHub(
        old->GetComponent<Script::Characters::CharacterDependencies>());
    ASSERT_TRUE(oldHub);

    // The new id must differ from the current one, or there would be nothing to replace: a
    // selected 1 gives 2, and anything else gives 1.
    const int other = CharacterGroup::SelectedWeaponId() == 1 ? 2 : 1;
    CharacterGroup::SetSelectedWeaponId(other);
    // Only the first of the five refreshes finds a changed loadout. The other four must not add
    // further soldiers beside the new one.
    for (int i = 0; i < 5; ++i) {
        Refresh();
    }
    // Within the frame the old soldier is already out of it: switched off, not found by any lookup.
    EXPECT_FALSE(old->ActiveInHierarchy());
    EXPECT_EQ(ActivePreviews(), 1);
    // These two lookups search the whole scene and not just the holder's children, so a soldier
    // moved elsewhere would be counted too.
    EXPECT_EQ(engine::Objects::FindObjectsOfType<CharacterViewInstaller>().size(), 1u);
    EXPECT_EQ(engine::Objects::FindObjectsOfType<Script::Characters::CharacterDependencies>().size(), 1u);
    EXPECT_EQ(PreviewWeaponTemplate(), WeaponTemplate(other));

    // Until now the old soldier was only switched off. Its destruction waits for the frames, and
    // then both references turn false.
    _runtime.StepFrames(2);
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldHub);
    EXPECT_EQ(LivePreviews(), 1);
    // Once more after the installer's removal time of an uninstalled soldier: the preview is installed.
    PumpFor(CharacterViewInstaller::DestroyNotInstalledSeconds + 1.0);
    EXPECT_EQ(LivePreviews(), 1);
    EXPECT_EQ(PreviewWeaponTemplate(), WeaponTemplate(other));
}

TEST_F(HangarPreviewTest, ThePreviewWearsTheMountedSkinNotThePreviewedOne) {
    OpenHangar();
    // Skin 0 is the starting point, and the body id read on the next line is what the preview must
    // come back to at the end.
    ASSERT_EQ(CharacterGroup::SelectedSkinId(), 0);
    const int soldierBody = Preview().bodyId;
    // The row is taken by its position, and from here on its own Id field is used, so the test
    // doesn't assume that position and id are equal.
    const auto& skin = Script::Storages::SkinStorage::Skins().at(1);
    // If both bodies had the same id, the checks below would pass even when the skin was never
    // applied.
    ASSERT_NE(skin.Map.BodyId, soldierBody);

    // Only previewed on the equipment screen: the hangar soldier keeps its look.
    ProjectPrefsV2::Character::PreviewSkinId = skin.Id;
    Refresh();
    EXPECT_EQ(Preview().bodyId, soldierBody);

    CharacterGroup::SetSelectedSkinId(skin.Id);
    Refresh();
    EXPECT_EQ(Preview().bodyId, skin.Map.BodyId);
    EXPECT_EQ(Preview().legsId, skin.Map.LegsId);

    // Going back to skin 0 must restore the first body, which shows that the skin's parts don't
    // stick once it is taken off.
    CharacterGroup::SetSelectedSkinId(0);
    Refresh();
    EXPECT_EQ(Preview().bodyId, soldierBody);
    // The previewed id is static and outlives the scene, so it is emptied by hand and not left for
    // whatever runs next in the process.
    ProjectPrefsV2::Character::PreviewSkinId.reset();
}

TEST_F(HangarPreviewTest, TheWeaponIconShowsTheSelectedWeaponAtItsOwnedLevel) {
    OpenHangar();
    using Script::Storages::WeaponStorage;
    // Finds the expected picture by the pair of id and level in the parameter table. A pair
    // without a row gives an empty string, which then fails against a widget that shows a real
    // sprite.
    const auto spriteOf = [](int id, int level) {
        for (const auto& row : WeaponStorage::Parameters()) {
            if (row.Id == id && row.Level == level) {
                return row.SelectedSpriteName;
            }
        }
        return std::string();
    };
    const int selected = CharacterGroup::SelectedWeaponId();
    EXPECT_EQ(_ui.SpriteName(HangarSelectedWeaponIconPath), spriteOf(selected, 1));

    // Owned at level 3: that level's picture.
    CharacterGroup::SetWeapons(std::vector<Script::Profile::CharacterWeaponDto>{{selected, 3}});
    // The same weapon stays selected and only its owned level differs, so a changed picture can
    // come from nothing but the level.
    Refresh();
    EXPECT_EQ(_ui.SpriteName(HangarSelectedWeaponIconPath), spriteOf(selected, 3));

    // A weapon not owned shows at level 1.
    const int other = selected == 4 ? 5 : 4;
    // The owned list still holds only the first weapon at level 3, so this one is not in it. With
    // weapon 1 selected at the start, weapon 4 is chosen here and its level 1 row is expected.
    CharacterGroup::SetSelectedWeaponId(other);
    Refresh();
    EXPECT_EQ(_ui.SpriteName(HangarSelectedWeaponIconPath), spriteOf(other, 1));

    // Neither an unknown weapon nor a missing list changes the picture.
    CharacterGroup::SetSelectedWeaponId(999);
    // No picture can be found for id 999, so the icon keeps the last one it showed, which is the
    // unowned weapon at level 1.
    Refresh();
    EXPECT_EQ(_ui.SpriteName(HangarSelectedWeaponIconPath), spriteOf(other, 1));
    // The selection returns to a known weapon so that the missing list alone is put to the test.
    // With the list in place the level 3 picture of this weapon would appear, but the icon must
    // still show the other weapon.
    CharacterGroup::SetSelectedWeaponId(selected);
    CharacterGroup::SetWeapons(std::nullopt);
    Refresh();
    EXPECT_EQ(_ui.SpriteName(HangarSelectedWeaponIconPath), spriteOf(other, 1));
}

// Ids outside a kind's range are moved to its nearest end: grenade 5 gives picture 4, aid -1 gives
// picture 1 and armour 9 gives picture 3. No scene is needed, as the name is worked out from the
// two arguments alone.
TEST(ScheduledEquipmentIcon, SelectedIdsAreBroughtIntoTheirRange) {
    struct Case {
        Equipment type;
        int id;
        const char* sprite;
    };
    const Case cases[] = {
        {Equipment::Grenade, 0, "Grenade_1_sm"},   {Equipment::Grenade, 3, "Grenade_3_sm"},
        {Equipment::Grenade, 5, "Grenade_4_sm"},   {Equipment::Aid, -1, "Aids_1_sm"},
        {Equipment::Aid, 2, "Aids_2_sm"},          {Equipment::Aid, 4, "Aids_3_sm"},
        {Equipment::Armor, 0, "Bulletproof_1_sm"}, {Equipment::Armor, 9, "Bulletproof_3_sm"},
    };
    for (const Case& c : cases) {
        // The kind and id are added to the failure message, since all rows share this one check.
        EXPECT_EQ(ScheduledEquipment::IconSpriteName(c.type, c.id), c.sprite)
            << Script::Enums::ToString(c.type) << " " << c.id;
    }
    // The id 1 is within range, so the exception can only come from the unknown kind. Kinds are
    // refused while ids are adjusted.
    EXPECT_THROW(ScheduledEquipment::IconSpriteName(static_cast<Equipment>(3), 1), std::out_of_range);
}

// Deriving from the preview fixture lends its helpers, such as Refresh. The preview tests are not
// run again for this class, because GoogleTest registers tests by the fixture named in TEST_F.
class ScheduledEquipmentTest : public HangarPreviewTest {
  protected:
    static std::string Child(const char* widget, const char* child) {
        return std::string(widget) + "/" + child;
    }
    std::string Counter(const char* widget) { return Text(Child(widget, "Counter")); }
    std::string Price(const char* widget) { return Text(Child(widget, "Price")); }
};

TEST_F(ScheduledEquipmentTest, AddingAndClearingShowsTheCountAndItsPrice) {
    OpenHangar();
    // As with the grenade talent bought twice.
    CharacterGroup::SetGrenadeMaxCount(3);
    // The new limit was written straight to the stored values, so the widgets need this refresh
    // before their counters show it.
    Refresh();
    const std::string grenadeLimit = "3";
    // The counter reads as scheduled count, slash, limit, and the price is for the whole count, so
    // an empty schedule costs 0.
    EXPECT_EQ(Counter(HangarScheduledGrenadePath), "0/" + grenadeLimit);
    EXPECT_EQ(Price(HangarScheduledGrenadePath), "0");

    // Click first waits until the operation overlay has gone, so the second tap is not swallowed
    // while the first is being handled.
    Click(Child(HangarScheduledGrenadePath, "ButtonAdd"));
    Click(Child(HangarScheduledGrenadePath, "ButtonAdd"));
    EXPECT_EQ(CharacterGroup::GrenadeCount(), 2);
    EXPECT_EQ(Counter(HangarScheduledGrenadePath), "2/" + grenadeLimit);
    // The widget shows the total and not the price of one piece: two grenades cost twice the unit
    // price.
    EXPECT_EQ(Price(HangarScheduledGrenadePath), std::to_string(2 * EquipmentProvider::GrenadePrice()));

    Click(Child(HangarScheduledArmorPath, "ButtonAdd"));
    EXPECT_EQ(Counter(HangarScheduledArmorPath), "1/1");
    EXPECT_EQ(Price(HangarScheduledArmorPath), std::to_string(EquipmentProvider::ArmorPrice()));
    // Another kind's widget is left as it was.
    EXPECT_EQ(Counter(HangarScheduledGrenadePath), "2/" + grenadeLimit);

    // Clearing works on one kind only. The grenades go from 2 to 0 in a single tap, and the armour
    // added above is still there at the end.
    Click(Child(HangarScheduledGrenadePath, "ButtonClear"));
    EXPECT_EQ(CharacterGroup::GrenadeCount(), 0);
    EXPECT_EQ(Counter(HangarScheduledGrenadePath), "0/" + grenadeLimit);
    EXPECT_EQ(Price(HangarScheduledGrenadePath), "0");
    EXPECT_EQ(CharacterGroup::ArmorCount(), 1);
}

TEST_F(ScheduledEquipmentTest, TheLimitStopsAddingAndTheArmourShowsOneWhateverItsLimit) {
    OpenHangar();
    CharacterGroup::SetAidMaxCount(2);
    CharacterGroup::SetArmorMaxCount(3);
    Refresh();
    // Four taps meet a limit of 2: the first two count, the others change nothing, and the price
    // stays that of two pieces.
    for (int i = 0; i < 4; ++i) {
        Click(Child(HangarScheduledAidPath, "ButtonAdd"));
    }
    EXPECT_EQ(CharacterGroup::AidCount(), 2);
    EXPECT_EQ(Counter(HangarScheduledAidPath), "2/2");
    EXPECT_EQ(Price(HangarScheduledAidPath), std::to_string(2 * EquipmentProvider::AidPrice()));
    // The stored limit is 3 at this point, but the armour counter still shows one as its maximum.
    EXPECT_EQ(Counter(HangarScheduledArmorPath), "0/1");
    // Reaching the limit must not be treated like a lack of money, which is the case that opens
    // the shop.
    EXPECT_FALSE(Shown(Script::Content::HangarShopPath));
}

TEST_F(ScheduledEquipmentTest, TooLittleMoneyOpensTheShopAndAFallenBalanceClearsEverything) {
    OpenHangar();
    Click(Child(HangarScheduledGrenadePath, "ButtonAdd"));
    Click(Child(HangarScheduledAidPath, "ButtonAdd"));
    ASSERT_EQ(CharacterGroup::GrenadeCount(), 1);

    // Exactly the two scheduled: nothing more fits, and the shop opens instead.
    ProjectPrefsV2::Wallet::SetSoftCurrency(EquipmentProvider::GrenadePrice() +
                                            EquipmentProvider::AidPrice());
    // The wallet holds just the price of one grenade and one aid, so an armour on top would cost
    // more than there is. The check therefore has to count what is already scheduled and not only
    // the new piece.
    Click(Child(HangarScheduledArmorPath, "ButtonAdd"));
    EXPECT_EQ(CharacterGroup::ArmorCount(), 0);
    ASSERT_TRUE(PumpUntil([&] { return Shown(Script::Content::HangarShopPath); }));
    // A refused addition leaves the earlier schedule untouched.
    EXPECT_EQ(CharacterGroup::GrenadeCount(), 1);

    // The balance falls below the schedule's cost: the next refresh drops all three counts.
    ProjectPrefsV2::Wallet::SetSoftCurrency(EquipmentProvider::GrenadePrice());
    // The wallet could still pay for the grenade alone, yet its count falls to 0 as well: the
    // schedule is dropped as a whole and not trimmed to what is affordable.
    Refresh();
    EXPECT_EQ(CharacterGroup::GrenadeCount(), 0);
    EXPECT_EQ(CharacterGroup::AidCount(), 0);
    EXPECT_EQ(Price(HangarScheduledGrenadePath), "0");
    EXPECT_EQ(Price(HangarScheduledAidPath), "0");
}

TEST_F(ScheduledEquipmentTest, TheIconFollowsTheSelectedItemAndAnUnknownKindIsRefused) {
    OpenHangar();
    // Id 0 lies below the range and so shows picture 1, while armour 2 is within the range and
    // shows its own picture.
    CharacterGroup::SetSelectedGrenadeId(0);
    CharacterGroup::SetSelectedArmorId(2);
    Refresh();
    EXPECT_EQ(_ui.SpriteName(Child(HangarScheduledGrenadePath, "Icon")), "Grenade_1_sm");
    EXPECT_EQ(_ui.SpriteName(Child(HangarScheduledArmorPath, "Icon")), "Bulletproof_2_sm");

    auto& widget = _ui.Get<ScheduledEquipment>(HangarScheduledAidPath);
    widget.Type = static_cast<Equipment>(7);
    // The update is called directly so that the exception reaches this check and isn't raised
    // inside a running frame.
    EXPECT_THROW(widget.OnUpdate(), std::out_of_range);
    // The widget stays alive in the scene, so its kind is put back. Otherwise its next update
    // would throw again, outside the check.
    widget.Type = Equipment::Aid;
}

}  // namespace
