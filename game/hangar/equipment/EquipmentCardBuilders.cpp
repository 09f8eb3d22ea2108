/*
 * Builds the contents of the equipment cards in code. Each builder adds the card component,
 * creates the widgets as children through AddImage and AddLabel, stores them in the component's
 * fields and finishes with AddButton. The grenade, aid, armor and weapon cards share
 * BuildLevelled; the others are written out because their sets of fields differ. Child order
 * matters, since later children lie over earlier ones. No texts, pictures or click handlers are
 * set here: that is left to the cards.
 */
#include "game/hangar/equipment/EquipmentCardBuilders.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/equipment/AidCardV2.h"
#include "game/hangar/equipment/ArmorCardV2.h"
#include "game/hangar/equipment/CharacterCardUpgradeCharacter.h"
#include "game/hangar/equipment/CharacterCardUpgradeCharacterV2.h"
#include "game/hangar/equipment/GrenadeCardV2.h"
#include "game/hangar/equipment/SkinCardV2.h"
#include "game/hangar/equipment/WeaponCard.h"
#include "game/hangar/equipment/WeaponCardV2.h"

namespace Script::Ui::Hangar::Equipment {

namespace {

using engine::GameObject;
using engine::Vector2;
using Utils::Input::VardleButtonBase;

// The object is parented to the card at creation, so the anchor given to SetBox refers to the
// card's rectangle. AddImage and AddLabel pass an anchor of 0.5, 0.5, which makes their positions
// offsets from the card's centre.
GameObject& Part(const char* name, GameObject& card, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& object = GameObject::CreateUi(name, &card.GetTransform());
    object.GetRectTransform()->SetBox(anchor, position, size);
    return object;
}

// Decoration: only the select button receives the finger.
engine::ui::Image& AddImage(const char* name, GameObject& card, Vector2 position, Vector2 size) {
    auto& image = Part(name, card, {0.5f, 0.5f}, position, size).AddComponent<engine::ui::Image>();
    image.SetRaycastTarget(false);
    return image;
}

engine::ui::Text& AddLabel(const char* name, GameObject& card, Vector2 position) {
    auto& label = Part(name, card, {0.5f, 0.5f}, position, {200.f, 40.f}).AddComponent<engine::ui::Text>();
    // Text would otherwise be able to take the finger in place of the select button.
    label.SetRaycastTarget(false);
    return label;
}

// Last child, so it lies over every widget of the card.
VardleButtonBase& AddButton(GameObject& card) {
    GameObject& object = GameObject::CreateUi("ButtonSelect", &card.GetTransform());
    // Stretched instead of given a fixed box, so the click area follows the card's size, whatever
    // the template's rectangle is.
    object.GetRectTransform()->Stretch();
    // Alpha 0 keeps the widgets underneath visible. The image is still needed, as it gives the
    // button a surface to be hit, and so its raycast setting is left alone, unlike in AddImage.
    object.AddComponent<engine::ui::Image>().SetColor({1.f, 1.f, 1.f, 0.f});
    return object.AddComponent<VardleButtonBase>();
}

// The widgets every levelled card has, named as the card's fields.
template <class Card>
Card& BuildLevelled(GameObject& card, const char* pictureName,
                    engine::Ref<engine::ui::Image> Card::*picture) {
    auto& component = card.AddComponent<Card>();
    // The picture's field has a different name in each card class, so it comes in as a pointer to
    // member: for GrenadeCardV2 this line assigns ImageGrenade. The remaining fields must bear the
    // names used below in every class passed as Card, or the template does not compile.
    component.*picture = AddImage(pictureName, card, {0.f, 60.f}, {160.f, 160.f});
    component.LabelName = AddLabel("LabelName", card, {0.f, -50.f});
    // Created after the picture, whose area it overlaps, so that the lock is drawn on top of it.
    component.ImageLock = AddImage("ImageLock", card, {60.f, 100.f}, {40.f, 40.f});
    component.ImageCurrency = AddImage("ImageCurrency", card, {-40.f, -100.f}, {30.f, 30.f});
    component.LabelPrice = AddLabel("LabelPrice", card, {20.f, -100.f});
    component.LabelLevelToOpen = AddLabel("LabelLevelToOpen", card, {0.f, 0.f});
    // Must stay the last widget added; one created after it would lie over the button.
    component.ButtonSelect = AddButton(card);
    return component;
}

}  // namespace

void EquipmentCardBuilders::BuildCharacterCard(GameObject& card) {
    // BuildLevelled does not fit here because this card calls its texts LabelSkinName and
    // OpenOnLevel. The positions and sizes are the same as there, so a change of layout has to be
    // made in both places.
    auto& component = card.AddComponent<CharacterCardUpgradeCharacterV2>();
    component.ImageCharacter = AddImage("ImageCharacter", card, {0.f, 60.f}, {160.f, 160.f});
    component.LabelSkinName = AddLabel("LabelSkinName", card, {0.f, -50.f});
    component.ImageLock = AddImage("ImageLock", card, {60.f, 100.f}, {40.f, 40.f});
    component.ImageCurrency = AddImage("ImageCurrency", card, {-40.f, -100.f}, {30.f, 30.f});
    component.LabelPrice = AddLabel("LabelPrice", card, {20.f, -100.f});
    component.OpenOnLevel = AddLabel("OpenOnLevel", card, {0.f, 0.f});
    component.ButtonSelect = AddButton(card);
}

void EquipmentCardBuilders::BuildGrenadeCard(GameObject& card) {
    BuildLevelled<GrenadeCardV2>(card, "ImageGrenade", &GrenadeCardV2::ImageGrenade);
}

void EquipmentCardBuilders::BuildAidCard(GameObject& card) {
    BuildLevelled<AidCardV2>(card, "ImageAid", &AidCardV2::ImageAid);
}

void EquipmentCardBuilders::BuildArmorCard(GameObject& card) {
    BuildLevelled<ArmorCardV2>(card, "ImageArmor", &ArmorCardV2::ImageArmor);
}

void EquipmentCardBuilders::BuildWeaponCard(GameObject& card) {
    BuildLevelled<WeaponCardV2>(card, "ImageWeapon", &WeaponCardV2::ImageWeapon);
}

void EquipmentCardBuilders::BuildSkinCard(GameObject& card) {
    // This card gets neither a lock nor a level-to-open text, so BuildLevelled cannot build it.
    auto& component = card.AddComponent<SkinCardV2>();
    component.ImageSkin = AddImage("ImageSkin", card, {0.f, 60.f}, {160.f, 160.f});
    component.LabelName = AddLabel("LabelName", card, {0.f, -50.f});
    component.ImageCurrency = AddImage("ImageCurrency", card, {-40.f, -100.f}, {30.f, 30.f});
    component.LabelPrice = AddLabel("LabelPrice", card, {20.f, -100.f});
    component.ButtonSelect = AddButton(card);
}

void EquipmentCardBuilders::BuildFirstVersionWeaponCard(GameObject& card) {
    auto& component = card.AddComponent<WeaponCard>();
    component.ImageWeapon = AddImage("ImageWeapon", card, {0.f, 60.f}, {160.f, 160.f});
    component.LabelName = AddLabel("LabelName", card, {0.f, -50.f});
    component.ImageLock = AddImage("ImageLock", card, {60.f, 100.f}, {40.f, 40.f});
    component.ImageCurrency = AddImage("ImageCurrency", card, {-40.f, -100.f}, {30.f, 30.f});
    component.LabelPrice = AddLabel("LabelPrice", card, {20.f, -100.f});
    // Mirrors the lock across the card's middle, at -60 against 60, so both marks can show at once
    // without covering each other.
    component.ImageSelected = AddImage("ImageSelected", card, {-60.f, 100.f}, {40.f, 40.f});
    component.ButtonSelect = AddButton(card);
}

void EquipmentCardBuilders::BuildFirstVersionCharacterCard(GameObject& card) {
    auto& component = card.AddComponent<CharacterCardUpgradeCharacter>();
    component.ImageCharacter = AddImage("ImageCharacter", card, {0.f, 60.f}, {160.f, 160.f});
    component.ImageLock = AddImage("ImageLock", card, {60.f, 100.f}, {40.f, 40.f});
    component.ImageCurrency = AddImage("ImageCurrency", card, {-40.f, -100.f}, {30.f, 30.f});
    component.ImageSelected = AddImage("ImageSelected", card, {-60.f, 100.f}, {40.f, 40.f});
    // Takes the spot at 0, -50 that the name has on the other cards; this card has no name label.
    component.LabelHp = AddLabel("LabelHp", card, {0.f, -50.f});
    component.LabelPrice = AddLabel("LabelPrice", card, {20.f, -100.f});
    component.ButtonSelect = AddButton(card);
}

}  // namespace Script::Ui::Hangar::Equipment
