/*
 * Fills the hangar's equipment screen from the player's profile mirror and the item catalogues.
 * Showing it activates the panel of the current category and fills that tab alone; a tab's cards
 * are cloned on its first fill and refilled afterwards. The five levelled categories describe
 * themselves in a LevelledFill and share one path for stats, title and action button, while skins,
 * which have no levels, take their own. The preview ids are the shared state: a fill first settles
 * the preview, then marks cards, then draws the details, and each later step relies on the one
 * before. Clicks on the action button go to static handlers that receive copies of the catalogue
 * row.
 */
#include "game/hangar/equipment/UiScreenWeaponsV2.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/data/catalogue/AidStorage.h"
#include "game/data/catalogue/ArmorStorage.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/GrenadeStorage.h"
#include "game/data/catalogue/WeaponStorage.h"
#include "game/data/catalogue/WeaponViewMap.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/UiExtensions.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/foundation/UiUtility.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/UiSystem.h"

namespace Script::Ui::Screens::HangarUiScreens {
namespace {

using engine::Ref;
using Profile::CharacterEquipmentType;
using Utils::LocalizationManager;
using Utils::ProjectPrefsV2;
using Utils::UiSetterUtils;
using Character = ProjectPrefsV2::Character;
using Owned = std::vector<std::pair<int, int>>;
using LevelRow = UiScreenWeaponsV2::LevelRow;

// The card list of a category: on its first fill one clone of the template per item, in order, then the
// template is put away. The template goes behind the clones, so card i is the content's child i and the
// scroll to a card's position lands on that card.
template <class Card>
std::vector<Ref<Card>>& CardsOf(std::optional<std::vector<Ref<Card>>>& cards, const Ref<Card>& original,
                                std::size_t count) {
    // An engaged optional means the list was built before, so count matters on the first call
    // alone. Callers therefore limit their loops by both the card count and the item count.
    if (cards) {
        return *cards;
    }
    // Engaged before the template check: without a template the list stays present but empty, so
    // the error is logged once and later fills simply draw no cards.
    cards.emplace();
    if (!original) {
        engine::Log::Error("[UiScreenWeaponsV2] a card list has no template");
        return *cards;
    }
    engine::GameObject& templateObject = original->GetGameObject();
    engine::Transform* parent = templateObject.GetTransform().Parent();
    for (std::size_t i = 0; i < count; ++i) {
        engine::GameObject& clone = engine::Objects::Instantiate(templateObject, parent);
        // Numbered in list order, so each card has its own path in the hierarchy.
        clone.SetName(templateObject.Name() + std::to_string(i));
        UiSetterUtils::SetShow(clone, true);
        cards->emplace_back(clone.GetComponent<Card>());
    }
    UiSetterUtils::SetShow(templateObject, false);
    templateObject.GetTransform().SetAsLastSibling();
    return *cards;
}

// The profile keeps grenades, aid kits and armour in one equipment list, so entries are picked by
// type. A profile without the list gives an empty result, which reads as nothing owned.
Owned EquipmentOwned(CharacterEquipmentType type) {
    Owned owned;
    if (const auto& equipment = Character::Equipment()) {
        for (const Profile::CharacterEquipmentDto& entry : *equipment) {
            if (entry.type == type) {
                owned.emplace_back(entry.id, entry.level);
            }
        }
    }
    return owned;
}

// Soldiers and weapons have lists of their own in the profile, so no type filter is needed here.
// The result has the same (id, level) shape as EquipmentOwned, which lets one fill path serve both
// sources.
template <class List>
Owned OwnedOf(const std::optional<List>& list) {
    Owned owned;
    if (list) {
        for (const auto& entry : *list) {
            owned.emplace_back(entry.id, entry.level);
        }
    }
    return owned;
}

// Ownership has to be asked separately from the level: LevelOf answers 1 both for an item owned at
// level 1 and for one not owned.
bool Has(const Owned& owned, int32_t id) {
    return std::any_of(owned.begin(), owned.end(), [id](const auto& entry) { return entry.first == id; });
}

// Scans for the first row with this id and level and reduces it to a LevelRow, with make adding
// the category's stats. An empty answer is a normal result: ShowLevelled asks for the level after
// the current one and takes a missing row as the top level.
template <class Rows, class Make>
std::optional<LevelRow> FindRow(const Rows& rows, int32_t id, int32_t level, Make make) {
    for (const auto& row : rows) {
        if (row.Id == id && row.Level == level) {
            LevelRow found{row.Id, row.Level, row.LevelToOpen, row.Price, {}};
            make(row, found.Stats);
            return found;
        }
    }
    return std::nullopt;
}

// Whole-number stats are cut toward zero, not rounded: 12.9 gives "12". With isFloat set the
// fraction stays, so 0.5 gives "0.5".
std::string Decimal(float value, bool isFloat) {
    return isFloat ? fmt::format("{}", value) : std::to_string(static_cast<int32_t>(value));
}

// The rows of the soldiers of the current fraction: the owned level's row, else level 1.
std::vector<Storages::CharacterStorage::CharacterParameter> FractionSoldiers(const Owned& owned) {
    // Leaves one row per soldier where the catalogue has one row per id and level. With owned {(3,
    // 2)}, soldier 3 contributes its level 2 row and an unowned soldier 4 its level 1 row.
    std::vector<Storages::CharacterStorage::CharacterParameter> soldiers;
    const int32_t fraction = static_cast<int32_t>(Character::Fraction());
    for (const auto& row : Storages::CharacterStorage::Parameters()) {
        if (row.Fraction != fraction) {
            continue;
        }
        const auto it = std::find_if(owned.begin(), owned.end(),
                                     [&row](const auto& entry) { return entry.first == row.Id; });
        const int32_t wanted = it != owned.end() ? it->second : 1;
        if (row.Level == wanted) {
            soldiers.push_back(row);
        }
    }
    // This order becomes the card order, so it must come out the same on each fill: card i is
    // refilled with soldier i. Sorting by id makes it independent of how the catalogue arranges
    // its rows.
    std::stable_sort(soldiers.begin(), soldiers.end(),
                     [](const auto& a, const auto& b) { return a.Id < b.Id; });
    return soldiers;
}

}  // namespace

void UiScreenWeaponsV2::Initialize() {
    SubscribeCategoryButtons();
    SubscribeDragControl();
}

// The panels are switched before the fill, and just the current category is filled. The other tabs
// keep their old cards, or have none yet, until they are selected.
void UiScreenWeaponsV2::Show() {
    UiScreen::Show();
    ActivateCategoryPanel();
    FillCategoryPanel();
}

// Entering this screen's own state keeps the preview. Redraw depends on that: it requests the
// Weapons state again, and the refilled tab still shows the item the player was looking at.
void UiScreenWeaponsV2::OnUiScreenChanged(UiScreens screen) {
    if (screen != screenName) {
        ErasePreview();
    }
}

// Erasing must come before Show: the fill then finds no preview, falls back to the selected item
// and scrolls to it. Choosing the tab that is already open resets its preview the same way.
void UiScreenWeaponsV2::SelectCategory(Category newCategory) {
    ErasePreview();
    category = newCategory;
    Show();
}

// Resets to "no value" instead of 0, because the fills treat an absent preview as the signal to
// choose a default and would keep any number as a real choice.
void UiScreenWeaponsV2::ErasePreview() {
    Character::PreviewSoldierId.reset();
    Character::PreviewGrenadeId.reset();
    Character::PreviewAidId.reset();
    Character::PreviewArmorId.reset();
    Character::PreviewWeaponId.reset();
    Character::PreviewSkinId.reset();
}

void UiScreenWeaponsV2::Redraw() {
    Hangar::MainScreen::ProfileValues::Invalidate();
    UiSystem::TryChangeState(UiScreens::Weapons);
}

void UiScreenWeaponsV2::HideActionButtonCurrencies() {
    ShowActionButtonCurrencies(false, false);
}

void UiScreenWeaponsV2::SoftActionButtonCurrencies() {
    ShowActionButtonCurrencies(true, false);
}

void UiScreenWeaponsV2::HardActionButtonCurrencies() {
    ShowActionButtonCurrencies(false, true);
}

// Both icons are set on each call, so moving from one currency to the other never leaves the
// earlier icon visible. Either image may be unset.
void UiScreenWeaponsV2::ShowActionButtonCurrencies(bool soft, bool gold) {
    if (ImageActionCurrencySoft) {
        UiSetterUtils::SetShow(*ImageActionCurrencySoft, soft);
    }
    if (ImageActionCurrencyGold) {
        UiSetterUtils::SetShow(*ImageActionCurrencyGold, gold);
    }
}

// An empty string blanks a label. Each label is checked by itself, so a scene with just one of
// them still works.
void UiScreenWeaponsV2::SetActionLabels(const std::string& action, const std::string& price) {
    if (LabelAction) {
        LabelAction->SetText(action);
    }
    if (LabelActionPrice) {
        LabelActionPrice->SetText(price);
    }
}

void UiScreenWeaponsV2::SubscribeCategoryButtons() {
    const std::pair<Ref<Utils::Input::VardleButtonBase>, Category> tabs[] = {
        {ButtonCharacterCategory, Category::Character},
        {ButtonGrenadeCategory, Category::Grenade},
        {ButtonAidCategory, Category::Aid},
        {ButtonArmorCategory, Category::Armor},
        {ButtonWeaponCategory, Category::Weapon},
        {ButtonSkinCategory, Category::Skin}};
    for (const auto& [button, tab] : tabs) {
        if (!button) {
            continue;
        }
        // Clearing first keeps a repeated subscription from stacking handlers, which would run
        // SelectCategory several times per click.
        button->Clear();
        // The handler holds a Ref and tests it at click time, since the Ref reads null once the
        // screen is destroyed. The tab is captured by value because the table is local to this
        // method.
        button->Subscribe([self = Ref<UiScreenWeaponsV2>(this), tab] {
            if (self) {
                self->SelectCategory(tab);
            }
        });
    }
}

void UiScreenWeaponsV2::SubscribeDragControl() {
    // The cards argument is a pointer to member, so one generic lambda serves six lists with
    // different card types. It names the list without reading it, which matters because the
    // optional is still empty at this point.
    const auto control = [this](const ScrollObject& scroll, auto cards) {
        if (!scroll) {
            return;
        }
        // The drag button has to sit on the same object as the scroll view. A scroll object
        // without one gets no drag handling.
        auto* button = scroll->GetComponent<Utils::Input::VardleButtonBase>();
        if (button == nullptr) {
            return;
        }
        // The list is read when the drag happens: it does not exist before the tab's first fill.
        const auto setDrag = [self = Ref<UiScreenWeaponsV2>(this), cards](bool drag) {
            if (!self || !((*self).*cards)) {
                return;
            }
            // Every live card is told when a drag starts and ends, not just the one under the
            // pointer. Cards destroyed in the meantime read null and are skipped.
            for (const auto& card : *((*self).*cards)) {
                if (card) {
                    card->SetDrag(drag);
                }
            }
        };
        button->BeginDrag.AddListener([setDrag] { setDrag(true); });
        button->EndDrag.AddListener([setDrag] { setDrag(false); });
    };
    control(characterScroll, &UiScreenWeaponsV2::_characterCards);
    control(grenadeScroll, &UiScreenWeaponsV2::_grenadeCards);
    control(aidScroll, &UiScreenWeaponsV2::_aidCards);
    control(armorScroll, &UiScreenWeaponsV2::_armorCards);
    control(weaponScroll, &UiScreenWeaponsV2::_weaponCards);
    control(skinScroll, &UiScreenWeaponsV2::_skinCards);

    const auto take = [](const ScrollObject& scroll) {
        return scroll ? Ref<engine::ui::ScrollRect>(scroll->GetComponent<engine::ui::ScrollRect>())
                      : Ref<engine::ui::ScrollRect>();
    };
    characterScrollRect = take(characterScroll);
    grenadeScrollRect = take(grenadeScroll);
    aidScrollRect = take(aidScroll);
    armorScrollRect = take(armorScroll);
    weaponScrollRect = take(weaponScroll);
    skinScrollRect = take(skinScroll);
}

void UiScreenWeaponsV2::ActivateCategoryPanel() {
    const std::pair<Category, std::pair<Ref<engine::GameObject>, Ref<engine::GameObject>>> panels[] = {
        {Category::Character, {PanelCharacterCategory, ImageCharacterCategory}},
        {Category::Grenade, {PanelGrenadeCategory, ImageGrenadeCategory}},
        {Category::Aid, {PanelAidCategory, ImageAidCategory}},
        {Category::Armor, {PanelArmorCategory, ImageArmorCategory}},
        {Category::Weapon, {PanelWeaponCategory, ImageWeaponCategory}},
        {Category::Skin, {PanelSkinCategory, ImageSkinCategory}}};
    for (const auto& [tab, objects] : panels) {
        for (const Ref<engine::GameObject>& object : {objects.first, objects.second}) {
            if (object) {
                // Panel and highlight of a category switch together, and the loop hides the other
                // five as well as showing the current one, so no earlier state has to be
                // remembered.
                UiSetterUtils::SetShow(*object, tab == category);
            }
        }
    }
}

void UiScreenWeaponsV2::FillCategoryPanel() {
    switch (category) {
        case Category::Character:
            return ShowCharacterCategory();
        case Category::Grenade:
            return ShowGrenadeCategory();
        case Category::Aid:
            return ShowAidCategory();
        case Category::Armor:
            return ShowArmorCategory();
        case Category::Weapon:
            return ShowWeaponCategory();
        case Category::Skin:
            return ShowSkinCategory();
    }
    // Reached only when category holds a number outside the enum, for instance 6 converted to
    // Category; each named value returns above.
    throw std::out_of_range("category");
}

// An item that is not owned counts as level 1, so its preview shows the stats and price it would
// be bought with. If an id occurs twice, the first entry wins.
int32_t UiScreenWeaponsV2::LevelOf(const Owned& owned, int32_t id) {
    for (const auto& [ownedId, level] : owned) {
        if (ownedId == id) {
            return level;
        }
    }
    return 1;
}

// The index is a child position in the scroll content and also a position in the item list. The
// two agree only while the clones come first, as CardsOf arranges.
void UiScreenWeaponsV2::ScrollTo(const ScrollObject& scroll, int index) {
    if (!scroll) {
        return;
    }
    if (auto* view = scroll->GetComponent<engine::ui::ScrollRect>()) {
        Utils::UiUtility::ScrollToChild(*view, index);
    }
}

namespace {

// A cleared preview takes the selected id; answers the position of its card to scroll to, if it has one.
// Only this first fill after a clearing scrolls; later redraws leave the list where the player put it.
std::optional<int> DefaultPreview(std::optional<int32_t>& preview, int32_t selected,
                                  const std::vector<int32_t>& items) {
    // With items {4, 7, 9} and 7 selected, an empty preview becomes 7 and the answer is 1. If the
    // selected id is not in the list, the preview still takes it but there is no position, so
    // nothing scrolls.
    if (preview) {
        return std::nullopt;
    }
    preview = selected;
    const auto it = std::find(items.begin(), items.end(), selected);
    if (it == items.end()) {
        return std::nullopt;
    }
    return static_cast<int>(it - items.begin());
}

// Soldiers and weapons: an id of another fraction (after a fraction change) gives way to the list's first.
void KeepInList(std::optional<int32_t>& preview, const std::vector<int32_t>& items) {
    // Dereferences the preview, so DefaultPreview must have run first. With items {4, 7} and a
    // preview of 12 the preview becomes 4; an empty list leaves it as it is.
    if (!items.empty() && std::find(items.begin(), items.end(), *preview) == items.end()) {
        preview = items.front();
    }
}

// This and the four functions below are the row readers handed to ShowLevelled. Each adds its
// stats in a fixed order, so index i means the same stat at any level; a stat also carries a
// pointer to the widget row it is drawn in.
std::optional<LevelRow> SoldierRow(int32_t id, int32_t level) {
    return FindRow(Storages::CharacterStorage::Parameters(), id, level, [](const auto& row, auto& stats) {
        stats.push_back({&UiScreenWeaponsV2::CharacterHealth, "health", static_cast<float>(row.Hp), false,
                         row.HealthSliderValue});
    });
}

std::optional<LevelRow> GrenadeRow(int32_t id, int32_t level) {
    return FindRow(Storages::GrenadeStorage::Parameters(), id, level, [](const auto& row, auto& stats) {
        stats.push_back({&UiScreenWeaponsV2::GrenadeDamage, "damage", static_cast<float>(row.Damage), false,
                         row.DamageSliderValue});
        stats.push_back({&UiScreenWeaponsV2::GrenadeRadius, "radius", static_cast<float>(row.Radius), false,
                         row.RadiusSliderValue});
    });
}

std::optional<LevelRow> AidRow(int32_t id, int32_t level) {
    return FindRow(Storages::AidStorage::Parameters(), id, level, [](const auto& row, auto& stats) {
        stats.push_back({&UiScreenWeaponsV2::AidHeal, "healing", static_cast<float>(row.HealValue), false,
                         row.HealSliderValue});
    });
}

std::optional<LevelRow> ArmorRow(int32_t id, int32_t level) {
    return FindRow(Storages::ArmorStorage::Parameters(), id, level, [](const auto& row, auto& stats) {
        stats.push_back({&UiScreenWeaponsV2::ArmorProtection, "protection",
                         static_cast<float>(row.ProtectionValue), false, row.ProtectionSliderValue});
    });
}

std::optional<LevelRow> WeaponRow(int32_t id, int32_t level) {
    return FindRow(Storages::WeaponStorage::Parameters(), id, level, [](const auto& row, auto& stats) {
        stats.push_back({&UiScreenWeaponsV2::WeaponDamage, "damage", static_cast<float>(row.Damage), false,
                         row.DamageSliderValue});
        stats.push_back({&UiScreenWeaponsV2::WeaponDistance, "distance", static_cast<float>(row.Distance),
                         false, row.DistanceSliderValue});
        stats.push_back({&UiScreenWeaponsV2::WeaponAmunition, "ammunition",
                         static_cast<float>(row.Ammunition), false, row.AmmunitionSliderValue});
        // Fire rate is the one stat here flagged as float, so its value and its gain are printed
        // with their fraction.
        stats.push_back(
            {&UiScreenWeaponsV2::WeaponFireRate, "firerate", row.FireRate, true, row.FireRateSliderValue});
    });
}

// Keeps the order of the items, so a position in the result is also the position of the card.
template <class Items>
std::vector<int32_t> IdsOf(const Items& items) {
    std::vector<int32_t> ids;
    for (const auto& item : items) {
        ids.push_back(item.Id);
    }
    return ids;
}

// The field is a pointer to member, which lets one search serve catalogues that call their name
// field differently. An unknown id gives an empty name instead of an error.
template <class Items, class Field>
std::string NameIn(const Items& items, int32_t id, Field field) {
    for (const auto& item : items) {
        if (item.Id == id) {
            return item.*field;
        }
    }
    return {};
}

}  // namespace

void UiScreenWeaponsV2::ShowCharacterCategory() {
    const Owned owned = OwnedOf(Character::Soldiers());
    // The rows already match the owned levels, so the cards below can be filled from them directly
    // without another catalogue lookup.
    const auto soldiers = FractionSoldiers(owned);
    const std::vector<int32_t> items = IdsOf(soldiers);
    auto& cards = CardsOf(_characterCards, defaultCharacterCard, soldiers.size());
    if (const auto index =
            DefaultPreview(Character::PreviewSoldierId, Character::SelectedSoldierId(), items)) {
        ScrollTo(characterScroll, *index);
    }
    // Runs after the scroll attempt on purpose: a selected soldier of another fraction has no
    // position to scroll to, and only then is the preview replaced by the first soldier in the
    // list.
    KeepInList(Character::PreviewSoldierId, items);
    for (std::size_t i = 0; i < cards.size() && i < soldiers.size(); ++i) {
        if (cards[i]) {
            cards[i]->Fill(soldiers[i], soldiers[i].Id == *Character::PreviewSoldierId);
        }
    }
    // The name function refers to the local soldiers list. That holds because ShowLevelled uses
    // the fill before this method returns and does not store it.
    ShowLevelled({Category::Character, items, owned, SoldierRow, &Character::PreviewSoldierId,
                  Character::SelectedSoldierId(),
                  [&soldiers](int32_t id) {
                      return NameIn(soldiers, id, &Storages::CharacterStorage::CharacterParameter::SkinName);
                  },
                  "", false});
}

// Grenades, aid kits and armour: cards of the catalogue's items, the owned level or 1, the preview marked.
template <class Card>
void UiScreenWeaponsV2::ShowEquipmentCategory(const LevelledFill& fill,
                                              std::optional<std::vector<Ref<Card>>>& list,
                                              const Ref<Card>& original, const ScrollObject& scroll) {
    // The items come from the whole catalogue rather than from one fraction's list, so unlike
    // soldiers and weapons there is no KeepInList step here.
    auto& cards = CardsOf(list, original, fill.items.size());
    if (const auto index = DefaultPreview(*fill.previewId, fill.selectedId, fill.items)) {
        ScrollTo(scroll, *index);
    }
    for (std::size_t i = 0; i < cards.size() && i < fill.items.size(); ++i) {
        const int32_t id = fill.items[i];
        if (cards[i]) {
            // The fill holds a pointer to the optional preview, hence the double dereference.
            // DefaultPreview above has given it a value by now, and reading it through the pointer
            // picks up that new value.
            cards[i]->Fill(id, LevelOf(fill.owned, id), Has(fill.owned, id), id == **fill.previewId);
        }
    }
    ShowLevelled(fill);
}

void UiScreenWeaponsV2::ShowGrenadeCategory() {
    // The category differs from aid kits and armour only in the data passed: ids, owned entries,
    // row reader, preview slot, selected id and name lookup. In the message, {0} is the item id
    // and {1} the level.
    ShowEquipmentCategory<Hangar::Equipment::GrenadeCardV2>(
        {Category::Grenade, IdsOf(Storages::GrenadeStorage::Grenades()),
         EquipmentOwned(CharacterEquipmentType::Grenade), GrenadeRow, &Character::PreviewGrenadeId,
         Character::SelectedGrenadeId(),
         [](int32_t id) {
             return NameIn(Storages::GrenadeStorage::Grenades(), id,
                           &Storages::GrenadeStorage::Grenade::GrenadeName);
         },
         "Can't find grenade {0} {1}", false},
        _grenadeCards, defaultGrenadeCard, grenadeScroll);
}

void UiScreenWeaponsV2::ShowAidCategory() {
    ShowEquipmentCategory<Hangar::Equipment::AidCardV2>(
        {Category::Aid, IdsOf(Storages::AidStorage::Aids()), EquipmentOwned(CharacterEquipmentType::Aid),
         AidRow, &Character::PreviewAidId, Character::SelectedAidId(),
         [](int32_t id) {
             return NameIn(Storages::AidStorage::Aids(), id, &Storages::AidStorage::Aid::AidName);
         },
         "Can't find aid {0} {1}", false},
        _aidCards, defaultAidCard, aidScroll);
}

void UiScreenWeaponsV2::ShowArmorCategory() {
    ShowEquipmentCategory<Hangar::Equipment::ArmorCardV2>(
        {Category::Armor, IdsOf(Storages::ArmorStorage::Armors()),
         EquipmentOwned(CharacterEquipmentType::Armor), ArmorRow, &Character::PreviewArmorId,
         Character::SelectedArmorId(),
         [](int32_t id) {
             return NameIn(Storages::ArmorStorage::Armors(), id, &Storages::ArmorStorage::Armor::ArmorName);
         },
         "Can't find armor {0} {1}", false},
        _armorCards, defaultArmorCard, armorScroll);
}

void UiScreenWeaponsV2::ShowWeaponCategory() {
    const Owned owned = OwnedOf(Character::Weapons());
    // The view map decides both which weapons belong to the fraction and the order of their cards.
    // The ids are copied into a vector because the preview helpers and the fill work on vectors of
    // int32_t.
    const auto fractionList = CharacterView::WeaponViewMap::GetFraction(Character::Fraction());
    const std::vector<int32_t> items(fractionList.begin(), fractionList.end());
    auto& cards = CardsOf(_weaponCards, defaultWeaponCard, items.size());
    if (const auto index = DefaultPreview(Character::PreviewWeaponId, Character::SelectedWeaponId(), items)) {
        ScrollTo(weaponScroll, *index);
    }
    KeepInList(Character::PreviewWeaponId, items);
    for (std::size_t i = 0; i < cards.size() && i < items.size(); ++i) {
        if (cards[i]) {
            cards[i]->Fill(items[i], LevelOf(owned, items[i]), Has(owned, items[i]));
        }
    }
    // The final true hides gains that are not above zero; the other categories pass false.
    ShowLevelled({Category::Weapon, items, owned, WeaponRow, &Character::PreviewWeaponId,
                  Character::SelectedWeaponId(),
                  [](int32_t id) {
                      return NameIn(Storages::WeaponStorage::Weapons(), id,
                                    &Storages::WeaponStorage::Weapon::WeaponName);
                  },
                  "Can't find weapon {0} {1}", true});
}

// Expects the preview id to be final, since stats, name and button are all derived from it. For an
// item owned at level 3 it reads rows 3 and 4; for one not owned, rows 1 and 2.
void UiScreenWeaponsV2::ShowLevelled(const LevelledFill& fill) {
    const int32_t id = fill.previewId->value_or(0);
    const int32_t level = LevelOf(fill.owned, id);
    const std::optional<LevelRow> current = fill.row(id, level);
    const std::optional<LevelRow> next = fill.row(id, level + 1);
    const auto captions = [this](const LevelRow& shape) {
        for (const LevelRow::Stat& stat : shape.Stats) {
            if (const auto& label = (this->*stat.row).Desc) {
                label->SetText(LocalizationManager::Localize(stat.captionKey));
            }
        }
    };
    // The captions do not depend on the item: any row of the category has them.
    if (fill.kind != Category::Character) {
        // Uses the first item's level 1 row merely as a source of caption keys. The captions are
        // thus set even when the previewed item itself has no row and the method stops below.
        if (const auto shape = fill.row(fill.items.empty() ? id : fill.items.front(), 1)) {
            captions(*shape);
        }
    }
    if (!current) {
        engine::Log::Error(fill.missingMessage, id, level);
        // The button would otherwise keep the click handler of whatever the screen showed before.
        ClearActionButton();
        return;
    }
    if (fill.kind == Category::Character) {
        // Soldiers take their captions from the current row instead, so they are set only once
        // that row is known to exist.
        captions(*current);
    }
    for (std::size_t i = 0; i < current->Stats.size(); ++i) {
        const LevelRow::Stat& stat = current->Stats[i];
        StatRow& row = this->*stat.row;
        if (row.Value) {
            row.Value->SetText(Decimal(stat.value, stat.isFloat));
        }
        if (row.NextValue) {
            std::string gain;
            if (next) {
                // Indexing the next row with i relies on both rows coming from the same reader,
                // which gives them the same stats in the same order.
                const float difference = next->Stats[i].value - stat.value;
                // Damage going from 40 to 45 shows "+5" in any category. If it stays at 40, a
                // weapon shows nothing while a grenade shows "+0".
                if (!fill.weaponGain || difference > 0) {
                    gain = fmt::format("+{0}", Decimal(difference, stat.isFloat));
                }
            }
            // Set even when the text is empty, as at the top level; otherwise the gain of the
            // previously shown item would remain.
            row.NextValue->SetText(gain);
        }
        if (row.Slider) {
            UiSetterUtils::SetFill(*row.Slider, stat.slider);
        }
    }
    const bool owned = Has(fill.owned, id);
    if (LabelSelectedItemName) {
        LabelSelectedItemName->SetText(fill.nameOf(id) +
                                       Utils::UiExtensions::GetLevelPostfix(current->Level, owned));
    }
    // The limit is inclusive: an item that opens at level 5 is available to a player at level 5.
    // Owned items are never locked.
    const bool locked = !owned && ProjectPrefsV2::Player::Level() < current->LevelToOpen;
    ShowActionState(fill.kind, owned, id == fill.selectedId, locked, *current, next);
}

void UiScreenWeaponsV2::ClearActionButton() {
    SetActionLabels("", "");
    HideActionButtonCurrencies();
    if (ButtonAction) {
        ButtonAction->Clear();
        ButtonAction->Hide();
    }
}

// The checks run in order of precedence: locked, buy, select, upgrade, top level. An owned item
// that is not selected therefore offers selection first, and its upgrade appears only once it is
// the selected one.
void UiScreenWeaponsV2::ShowActionState(Category kind, bool owned, bool selected, bool locked,
                                        const LevelRow& current, const std::optional<LevelRow>& next) {
    if (!ButtonAction) {
        return;
    }
    // The old handler goes before any branch is taken, so the button carries at most the one
    // handler subscribed below.
    ButtonAction->Clear();
    if (!owned && locked) {
        SetActionLabels("", "");
        HideActionButtonCurrencies();
        ButtonAction->Hide();
        return;
    }
    if (!owned) {
        SetActionLabels(LocalizationManager::Localize("buy"), std::to_string(current.Price));
        SoftActionButtonCurrencies();
        ButtonAction->Show();
        // The row is captured by value because the click comes long after this fill's rows are
        // gone. Buy is static, so the handler needs no screen pointer.
        ButtonAction->Subscribe([kind, current] { Buy(kind, current); });
        return;
    }
    if (!selected) {
        // The word itself goes into the price label and the action label is blanked, since
        // selecting costs nothing.
        SetActionLabels("", LocalizationManager::Localize("select"));
        HideActionButtonCurrencies();
        ButtonAction->Show();
        ButtonAction->Subscribe([kind, current] { Select(kind, current); });
        return;
    }
    if (next) {
        SetActionLabels(LocalizationManager::Localize("upgrade"), std::to_string(next->Price));
        SoftActionButtonCurrencies();
        ButtonAction->Show();
        // Captures the next level's row, not the current one, so the handler gets the same row
        // whose price is shown on the button.
        ButtonAction->Subscribe([kind, upgrade = *next] { Upgrade(kind, upgrade); });
        return;
    }
    // The top level: labels and icons stay as the previous fill left them.
    ButtonAction->Hide();
}

void UiScreenWeaponsV2::ShowSkinCategory() {
    const auto& skins = Storages::SkinStorage::Skins();
    auto& cards = CardsOf(_skinCards, defaultSkinCard, skins.size());
    if (!Character::PreviewSkinId) {
        const int32_t mounted = Character::SelectedSkinId();
        // A mounted id of 0 counts as nothing mounted. With skins {3, 5}, mounted 5 previews 5 and
        // mounted 0 previews 3; with an empty catalogue the preview becomes 0, which the search
        // below does not find.
        Character::PreviewSkinId = mounted != 0 || skins.empty() ? mounted : skins.front().Id;
        const std::vector<int32_t> items = IdsOf(skins);
        const auto it = std::find(items.begin(), items.end(), *Character::PreviewSkinId);
        if (it != items.end()) {
            ScrollTo(skinScroll, static_cast<int>(it - items.begin()));
        }
    }
    const int32_t preview = *Character::PreviewSkinId;
    const auto& ownedSkins = ProjectPrefsV2::Player::Skins();
    // A profile without a skin list owns nothing, so every skin is then offered for sale.
    const auto ownsSkin = [&ownedSkins](int32_t id) {
        return ownedSkins && std::any_of(ownedSkins->begin(), ownedSkins->end(),
                                         [id](const auto& skin) { return skin.id == id; });
    };
    std::optional<Storages::SkinStorage::Skin> selectedSkin;
    // Runs over the skins rather than the cards, so the previewed skin is found even if its card
    // is missing or destroyed.
    for (std::size_t i = 0; i < skins.size(); ++i) {
        if (i < cards.size() && cards[i]) {
            cards[i]->Fill(skins[i].Id, ownsSkin(skins[i].Id), skins[i].Id == preview);
        }
        if (!selectedSkin && skins[i].Id == preview) {
            selectedSkin = skins[i];
        }
    }
    if (!selectedSkin) {
        engine::Log::Error("Can't find skin.");
        if (LabelAction) {
            LabelAction->SetText("");
        }
        if (ButtonAction) {
            ButtonAction->Clear();
            ButtonAction->Hide();
        }
        return;
    }
    if (LabelSelectedItemName) {
        LabelSelectedItemName->SetText(selectedSkin->Name);
    }
    if (!ButtonAction) {
        return;
    }
    const bool owned = ownsSkin(preview);
    // Mounted also requires ownership, so a skin that is selected in the profile but absent from
    // the owned list is offered for purchase.
    const bool mounted = owned && preview == Character::SelectedSkinId();
    ButtonAction->Clear();
    ButtonAction->Show();
    const Storages::SkinStorage::Skin skin = *selectedSkin;
    if (!owned) {
        SetActionLabels(LocalizationManager::Localize("buy"), std::to_string(skin.Price));
        // Skins show the gold icon beside their price, whereas buying and upgrading levelled items
        // shows the soft one.
        HardActionButtonCurrencies();
        ButtonAction->Subscribe([skin] { BuySkin(skin); });
    } else if (!mounted) {
        SetActionLabels("", LocalizationManager::Localize("select"));
        HideActionButtonCurrencies();
        ButtonAction->Subscribe([skin] { MountSkin(skin); });
    } else {
        // Unlike a selected item in the levelled tabs, the mounted skin can be taken off again, so
        // its button stays active.
        SetActionLabels("", LocalizationManager::Localize("unmount"));
        HideActionButtonCurrencies();
        ButtonAction->Subscribe([skin] { UnmountSkin(skin); });
    }
}

}  // namespace Script::Ui::Screens::HangarUiScreens
