#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/UiScreen.h"
#include "game/hangar/equipment/AidCardV2.h"
#include "game/hangar/equipment/ArmorCardV2.h"
#include "game/hangar/equipment/CharacterCardUpgradeCharacterV2.h"
#include "game/hangar/equipment/GrenadeCardV2.h"
#include "game/hangar/equipment/SkinCardV2.h"
#include "game/hangar/equipment/WeaponCardV2.h"
#include "game/profile/records/CharacterEquipmentDto.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The equipment screen (state Weapons): six tabs of cards (soldiers of the fraction, grenades, aid
// kits, armour, weapons of the fraction, skins). One item per tab is previewed: the screen shows its
// name, its stats at the owned level (or 1) with the next level's gain, and one action button that buys,
// selects or upgrades it (skins: buys, mounts, unmounts). Every action and card click ends in a redraw
// that rebuilds the shown tab from the profile mirror and the catalogues. The previewed ids live in the
// profile mirror (ProjectPrefsV2::Character::Preview*); cleared on every tab change and state change.
class UiScreenWeaponsV2 : public UiScreen {
  public:
    enum class Category { Character = 0, Grenade = 1, Aid = 2, Armor = 3, Weapon = 4, Skin = 5 };

    // The four widgets of one stat: caption, value, gain of the next level, filled bar.
    struct StatRow {
        engine::Ref<engine::ui::Text> Desc;
        engine::Ref<engine::ui::Text> Value;
        engine::Ref<engine::ui::Text> NextValue;
        engine::Ref<engine::ui::Image> Slider;
    };

    // A card list: the object with the horizontal scroll view and the button reporting drags on it.
    using ScrollObject = engine::Ref<engine::GameObject>;

    Category category = Category::Weapon;

    // Scene-set: the action area.
    engine::Ref<engine::ui::Text> LabelSelectedItemName;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonAction;
    engine::Ref<engine::ui::Text> LabelAction;
    engine::Ref<engine::ui::Text> LabelActionPrice;
    engine::Ref<engine::GameObject> ImageActionCurrencySoft;
    engine::Ref<engine::GameObject> ImageActionCurrencyGold;

    // Scene-set: tab button, tab highlight and panel of each category.
    engine::Ref<Utils::Input::VardleButtonBase> ButtonCharacterCategory, ButtonGrenadeCategory,
        ButtonAidCategory, ButtonArmorCategory, ButtonWeaponCategory, ButtonSkinCategory;
    engine::Ref<engine::GameObject> ImageCharacterCategory, ImageGrenadeCategory, ImageAidCategory,
        ImageArmorCategory, ImageWeaponCategory, ImageSkinCategory;
    engine::Ref<engine::GameObject> PanelCharacterCategory, PanelGrenadeCategory, PanelAidCategory,
        PanelArmorCategory, PanelWeaponCategory, PanelSkinCategory;

    // Scene-set: card lists and card templates (the template lies in its scroll view's content).
    ScrollObject characterScroll, grenadeScroll, aidScroll, armorScroll, weaponScroll, skinScroll;
    engine::Ref<Hangar::Equipment::CharacterCardUpgradeCharacterV2> defaultCharacterCard;
    engine::Ref<Hangar::Equipment::GrenadeCardV2> defaultGrenadeCard;
    engine::Ref<Hangar::Equipment::AidCardV2> defaultAidCard;
    engine::Ref<Hangar::Equipment::ArmorCardV2> defaultArmorCard;
    engine::Ref<Hangar::Equipment::WeaponCardV2> defaultWeaponCard;
    engine::Ref<Hangar::Equipment::SkinCardV2> defaultSkinCard;

    // Scene-set: stat rows, by stem.
    StatRow CharacterHealth, GrenadeDamage, GrenadeRadius, AidHeal, ArmorProtection, WeaponDamage,
        WeaponDistance, WeaponAmunition, WeaponFireRate;

    void Initialize() override;
    void Show() override;
    void OnUiScreenChanged(UiScreens screen) override;

    void SelectCategory(Category newCategory);
    static void ErasePreview();
    // Widgets first, then the state Weapons again: the screen is hidden and shown, refilling its tab.
    static void Redraw();

    void HideActionButtonCurrencies();
    void SoftActionButtonCurrencies();
    void HardActionButtonCurrencies();

    // One catalogue row of a levelled category, reduced to what the screen and its actions read.
    struct LevelRow {
        struct Stat {
            StatRow UiScreenWeaponsV2::*row = nullptr;
            const char* captionKey = "";
            float value = 0;
            bool isFloat = false;
            float slider = 0;
        };
        int32_t Id = 0;
        int32_t Level = 0;
        int32_t LevelToOpen = 0;
        int32_t Price = 0;
        std::vector<Stat> Stats;
    };

  private:
    void SubscribeCategoryButtons();
    void SubscribeDragControl();
    void ActivateCategoryPanel();
    void FillCategoryPanel();
    void ShowCharacterCategory();
    void ShowGrenadeCategory();
    void ShowAidCategory();
    void ShowArmorCategory();
    void ShowWeaponCategory();
    void ShowSkinCategory();

    // What a levelled fill shows, its category's way of reading the catalogue given.
    struct LevelledFill {
        Category kind;
        std::vector<int32_t> items;              // item ids in card order
        std::vector<std::pair<int, int>> owned;  // (id, level)
        std::function<std::optional<LevelRow>(int32_t id, int32_t level)> row;
        std::optional<int32_t>* previewId;
        int32_t selectedId;
        std::function<std::string(int32_t id)> nameOf;
        const char* missingMessage;  // empty for soldiers: a soldier with a card always has its row
        bool weaponGain;             // weapon stats show "+{0}" only for a gain above zero
    };
    template <class Card>
    void ShowEquipmentCategory(const LevelledFill& fill, std::optional<std::vector<engine::Ref<Card>>>& list,
                               const engine::Ref<Card>& original, const ScrollObject& scroll);
    // The stat rows, name and action button of a levelled fill, once its cards are filled and its preview
    // id is final.
    void ShowLevelled(const LevelledFill& fill);
    void ShowActionState(Category kind, bool owned, bool selected, bool locked, const LevelRow& current,
                         const std::optional<LevelRow>& next);
    void ClearActionButton();
    void ShowActionButtonCurrencies(bool soft, bool gold);
    void SetActionLabels(const std::string& action, const std::string& price);
    void ScrollTo(const ScrollObject& scroll, int index);
    static int32_t LevelOf(const std::vector<std::pair<int, int>>& owned, int32_t id);

    // Action handlers (the actions file).
    // Static: an answer may come after the hangar (and this screen) went; the redraw finds no screen then.
    static engine::Task<> Buy(Category kind, LevelRow current);
    static engine::Task<> Select(Category kind, LevelRow current);
    static engine::Task<> Upgrade(Category kind, LevelRow next);
    static engine::Task<> BuySkin(Storages::SkinStorage::Skin skin);
    static engine::Task<> MountSkin(Storages::SkinStorage::Skin skin);
    static engine::Task<> UnmountSkin(Storages::SkinStorage::Skin skin);
    static engine::Task<bool> Purchase(Category kind, const LevelRow& row);

    std::optional<std::vector<engine::Ref<Hangar::Equipment::CharacterCardUpgradeCharacterV2>>>
        _characterCards;
    std::optional<std::vector<engine::Ref<Hangar::Equipment::GrenadeCardV2>>> _grenadeCards;
    std::optional<std::vector<engine::Ref<Hangar::Equipment::AidCardV2>>> _aidCards;
    std::optional<std::vector<engine::Ref<Hangar::Equipment::ArmorCardV2>>> _armorCards;
    std::optional<std::vector<engine::Ref<Hangar::Equipment::WeaponCardV2>>> _weaponCards;
    std::optional<std::vector<engine::Ref<Hangar::Equipment::SkinCardV2>>> _skinCards;
    engine::Ref<engine::ui::ScrollRect> characterScrollRect, grenadeScrollRect, aidScrollRect,
        armorScrollRect, weaponScrollRect, skinScrollRect;
};

}  // namespace Script::Ui::Screens::HangarUiScreens
