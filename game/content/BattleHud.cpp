/*
 * Assembles the battle HUD in code: objects are created under one canvas, given their rects,
 * pictures and game components, and mostly named by the last segment of their BattleHudPaths
 * entry. BuildBattleHud makes the event system and the canvas root, then adds touch controls,
 * buttons and counters in that order, because later siblings draw over earlier ones and are hit
 * first. CreateTouchControls runs only the touch step, under a root of its own. Pictures and
 * labels that are just for show are switched off as raycast targets, so presses reach the controls
 * beneath them.
 */
#include "game/content/BattleHud.h"

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/controls/AbstractTouchAreaForLook.h"
#include "game/battle/controls/AbstractTouchAreaForMove.h"
#include "game/battle/controls/OnScreenTouchJoystickView.h"
#include "game/battle/controls/PlayerLookAxis.h"
#include "game/battle/controls/PlayerMovementAxises.h"
#include "game/battle/hud/AimButtonLocator.h"
#include "game/battle/hud/FireButtonLocator.h"
#include "game/battle/hud/GrenadeButtonLocator.h"
#include "game/battle/hud/GrenadeCancelButtonLocator.h"
#include "game/battle/hud/JumpButtonLocator.h"
#include "game/battle/hud/ReloadButtonLocator.h"
#include "game/battle/hud/ReloadingProgressLocator.h"
#include "game/battle/hud/UiAmmoCounter.h"
#include "game/battle/hud/UiFirstAidCounter.h"
#include "game/battle/hud/UiGrenadeCounter.h"
#include "game/battle/hud/UiPlayerHealthCounter.h"
#include "game/battle/hud/UiShowDamageValue.h"
#include "game/battle/hud/UseFirstAidButtonLocator.h"
#include "game/content/Characters.h"
#include "game/content/UiBox.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Content {

namespace {

using engine::GameObject;
using engine::Vector2;

// Corners of the screen a HUD element is anchored to; positions are its centre's offset from there.
constexpr Vector2 BottomRight{1.f, 0.f};
// Y grows upwards, so an offset from a top corner needs a negative y to move into the screen, as
// one from a right corner needs a negative x.
constexpr Vector2 TopLeft{0.f, 1.f};
constexpr Vector2 Centre{0.5f, 0.5f};

// The HUD's pictures are named sprites; nothing draws them in a headless run, the names tell them apart.
std::shared_ptr<const engine::Sprite> HudSprite(const char* name) {
    // The first field gets the folder and the second the bare name: "HudFire" gives "Hud/HudFire"
    // and "HudFire".
    return std::make_shared<const engine::Sprite>(engine::Sprite{std::string("Hud/") + name, name});
}

// The name of an object from its path under the canvas ("BattleHud/FireButton" -> "FireButton").
std::string LeafName(const char* path) {
    const std::string full(path);
    // A path without a slash comes back whole: rfind answers npos, and npos + 1 wraps to 0.
    return full.substr(full.rfind('/') + 1);
}

// Only the last segment of `path` is used, so the caller must pass the parent that matches the
// rest. The health bar, for example, has to be created under the PlayerHealth box, or its full
// path would not lead to it.
GameObject& CreateBox(GameObject& parent, const char* path, Vector2 anchor, Vector2 position, Vector2 size) {
    return Box(LeafName(path).c_str(), parent, anchor, position, size);
}

engine::ui::Image& AddPicture(GameObject& object, Vector2 size) {
    // Stick and knob get the same anchor and position, so they rest on one point near the lower
    // left corner of the movement area and differ only in size.
    object.GetRectTransform()->SetBox({0.f, 0.f}, {260.f, 260.f}, size);
    auto& image = object.AddComponent<engine::ui::Image>();
    // The areas read the fingers themselves; the picture must not catch the HUD buttons' presses.
    image.SetRaycastTarget(false);
    return image;
}

// The ring of floating damage numbers; each label is placed at its hit's screen point when used.
void BuildDamageValues(GameObject& root) {
    GameObject& numbers = GameObject::CreateUi(LeafName(BattleHudPaths::DamageValues), &root.GetTransform());
    numbers.GetRectTransform()->Stretch();
    for (int i = 0; i < DamageValueLabels; ++i) {
        // Labels are numbered from 0, so each has its own path under the container.
        GameObject& label = GameObject::CreateUi("DamageValue" + std::to_string(i), &numbers.GetTransform());
        label.GetRectTransform()->SetSizeDelta({160.f, 48.f});
        auto& text = label.AddComponent<engine::ui::Text>();
        text.SetSupportRichText(false);
        text.SetFontSize(36);
        // A number over a soldier must not swallow the press of a button or of the look area.
        text.SetRaycastTarget(false);
    }
    auto& values = numbers.AddComponent<Ui::Battle::Hud::UiShowDamageValue>();
    values.normalColor = {255, 236, 140, 255};
    values.criticalColor = {255, 72, 48, 255};
}

// A round HUD button: the image the finger presses, the game's button and its locator.
template <typename Locator>
GameObject& BuildButton(GameObject& root, const char* path, Vector2 position, float diameter,
                        const char* sprite) {
    GameObject& object = CreateBox(root, path, BottomRight, position, {diameter, diameter});
    // Unlike the HUD's other pictures, this one stays a raycast target, since it is what receives
    // the press.
    auto& image = object.AddComponent<engine::ui::Image>();
    image.SetSprite(HudSprite(sprite));
    // Added ahead of the locator, so the button is already on the object when the locator arrives.
    object.AddComponent<Utils::Input::VardleButtonBase>();
    object.AddComponent<Locator>();
    return object;
}

// Returns the text, not its object; callers step back through GetGameObject to put the counter
// component beside it.
engine::ui::Text& BuildLabel(GameObject& root, const char* path, Vector2 anchor, Vector2 position) {
    GameObject& object = CreateBox(root, path, anchor, position, {160.f, 44.f});
    auto& text = object.AddComponent<engine::ui::Text>();
    text.SetFontSize(30);
    // Counters sit beside the buttons; a press near one must still reach the button.
    text.SetRaycastTarget(false);
    return text;
}

engine::ui::Image& BuildBar(GameObject& parent, const char* path, float top, engine::Color color,
                            engine::ui::Image::Type type) {
    // `top` is the bar centre's offset from the parent's top edge, so it is negative. An x of 150
    // is half the width of 300, which makes the bar start exactly at the parent's left edge.
    GameObject& object = CreateBox(parent, path, {0.f, 1.f}, {150.f, top}, {300.f, 22.f});
    auto& image = object.AddComponent<engine::ui::Image>();
    image.SetType(type);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

void BuildButtons(GameObject& root) {
    using namespace Ui::Battle::Hud;
    // Laid out for a right thumb: fire largest and nearest the corner, the rest on an arc around it.
    BuildButton<FireButtonLocator>(root, BattleHudPaths::FireButton, {-190.f, 190.f}, 200.f, "HudFire");
    // Fire covers x -290 to -90 from the right edge and this button -475 to -345, which leaves 55
    // units between them. Check such gaps when moving or enlarging a button, because where two
    // images overlap the later one takes the press.
    BuildButton<AimButtonLocator>(root, BattleHudPaths::AimButton, {-410.f, 120.f}, 130.f, "HudAim");
    BuildButton<ReloadButtonLocator>(root, BattleHudPaths::ReloadButton, {-140.f, 420.f}, 120.f, "HudReload");
    BuildButton<GrenadeButtonLocator>(root, BattleHudPaths::GrenadeButton, {-360.f, 330.f}, 120.f,
                                      "HudGrenade");
    // Straight above the grenade button: that one ends at y 390 and this one starts at 440.
    BuildButton<GrenadeCancelButtonLocator>(root, BattleHudPaths::GrenadeCancelButton, {-360.f, 490.f}, 100.f,
                                            "HudGrenadeCancel");
    BuildButton<JumpButtonLocator>(root, BattleHudPaths::JumpButton, {-600.f, 120.f}, 130.f, "HudJump");
    BuildButton<UseFirstAidButtonLocator>(root, BattleHudPaths::FirstAidButton, {-580.f, 310.f}, 120.f,
                                          "HudFirstAid");
}

void BuildCounters(GameObject& root) {
    using namespace Ui::Battle::Hud;
    // Fits between the fire button, whose top is at y 290, and the reload button, whose bottom is
    // at 360: the label covers 298 to 342.
    BuildLabel(root, BattleHudPaths::AmmoCounter, BottomRight, {-190.f, 320.f})
        .GetGameObject()
        .AddComponent<UiAmmoCounter>();
    // The label covers y 228 to 272 and so reaches 2 units into the grenade button, which starts
    // at 270; the press still goes to the button because labels take no raycasts.
    BuildLabel(root, BattleHudPaths::GrenadeCounter, BottomRight, {-360.f, 250.f})
        .GetGameObject()
        .AddComponent<UiGrenadeCounter>();
    BuildLabel(root, BattleHudPaths::FirstAidCounter, BottomRight, {-580.f, 230.f})
        .GetGameObject()
        .AddComponent<UiFirstAidCounter>();

    GameObject& health =
        CreateBox(root, BattleHudPaths::PlayerHealth, TopLeft, {200.f, -60.f}, {320.f, 80.f});
    using Type = engine::ui::Image::Type;
    auto& counter = health.AddComponent<UiPlayerHealthCounter>();
    // The background has the same rect as the armour bar, so it must be created first to lie
    // behind it. It is Simple and stays whole, while the Filled bars can be drawn in part.
    counter.ImageArmorBg =
        BuildBar(health, BattleHudPaths::PlayerArmorBackground, -20.f, {0.f, 0.f, 0.f, 0.5f}, Type::Simple);
    counter.ImageArmor =
        BuildBar(health, BattleHudPaths::PlayerArmorBar, -20.f, {0.f, 0.47f, 1.f, 1.f}, Type::Filled);
    // Centred at -52 with a height of 22, this bar starts at -41; the armour bar ends at -31, so
    // 10 units separate them.
    counter.ImageHp =
        BuildBar(health, BattleHudPaths::PlayerHealthBar, -52.f, {0.f, 1.f, 0.f, 1.f}, Type::Filled);
    // The negative x puts the icon outside the box, to the left of the bars: -35 to -5 from the
    // box's edge, which is 5 to 35 from the screen's.
    GameObject& icon =
        CreateBox(health, BattleHudPaths::PlayerArmorIcon, {0.f, 1.f}, {-20.f, -20.f}, {30.f, 30.f});
    auto& iconImage = icon.AddComponent<engine::ui::Image>();
    iconImage.SetSprite(HudSprite("HudArmor"));
    iconImage.SetRaycastTarget(false);
    counter.ImageArmorIcon = iconImage;

    GameObject& reload = CreateBox(root, BattleHudPaths::ReloadProgress, Centre, {0.f, 0.f}, {140.f, 140.f});
    // The ring is a child of the locator's object, so hiding the ring leaves the locator's own
    // object active.
    GameObject& ring =
        CreateBox(reload, BattleHudPaths::ReloadProgressRing, Centre, {0.f, 0.f}, {140.f, 140.f});
    auto& ringImage = ring.AddComponent<engine::ui::Image>();
    ringImage.SetType(Type::Filled);
    ringImage.SetRaycastTarget(false);
    reload.AddComponent<ReloadingProgressLocator>();
}

}  // namespace

void BuildTouchControls(GameObject& root) {
    // The canvas is added here and not by the callers, which both hand over a bare root.
    root.AddComponent<engine::ui::Canvas>();

    GameObject& move = GameObject::CreateUi(LeafName(BattleHudPaths::MoveArea), &root.GetTransform());
    engine::RectTransform& moveRect = *move.GetRectTransform();
    moveRect.SetAnchorMin({0.f, 0.f});
    moveRect.SetAnchorMax({0.5f, 1.f});
    // With anchors set apart, the size delta is relative to the anchored area; zero makes the rect
    // fill the left half exactly at any resolution.
    moveRect.SetSizeDelta({0.f, 0.f});

    // Created before the knob, so the knob draws on top of it.
    GameObject& stick = GameObject::CreateUi("Stick", &move.GetTransform());
    AddPicture(stick, {220.f, 220.f}).SetColor({1.f, 1.f, 1.f, 0.35f});
    GameObject& knob = GameObject::CreateUi("Knob", &move.GetTransform());
    AddPicture(knob, {100.f, 100.f}).SetColor({1.f, 1.f, 1.f, 0.7f});

    move.AddComponent<Player::PlayerMovementAxises>();
    move.AddComponent<Utils::Input::AbstractTouchAreaForMove>();
    auto& view = move.AddComponent<Utils::Input::OnScreenTouchJoystickView>();
    view.stick = stick;
    view.pointer = knob;

    GameObject& look = GameObject::CreateUi(LeafName(BattleHudPaths::LookArea), &root.GetTransform());
    engine::RectTransform& lookRect = *look.GetRectTransform();
    // Starts at 0.5, where the movement area ends, so the two areas share an edge without
    // overlapping.
    lookRect.SetAnchorMin({0.5f, 0.f});
    lookRect.SetAnchorMax({1.f, 1.f});
    lookRect.SetSizeDelta({0.f, 0.f});
    look.AddComponent<Player::PlayerLookAxis>();
    look.AddComponent<Utils::Input::AbstractTouchAreaForLook>();

    // Built after both areas, so the numbers draw over them; in the full HUD the buttons come
    // later still and cover the numbers.
    BuildDamageValues(root);
}

GameObject& CreateTouchControls(engine::Transform* parent) {
    // The root's name differs from the full HUD's, so the BattleHudPaths entries do not apply
    // here: the movement area is "TouchControls/MoveArea" below the parent.
    GameObject& root = GameObject::CreateUi("TouchControls", parent);
    BuildTouchControls(root);
    return root;
}

GameObject& BuildBattleHud() {
    // The buttons hear fingers only through an event system; the map scene replaces the hangar's.
    GameObject::Create(BattleHudPaths::EventSystem).AddComponent<engine::ui::EventSystem>();
    GameObject& root = GameObject::CreateUi(BattleHudPaths::Canvas);
    BuildTouchControls(root);
    // After the touch areas, so the buttons lie over them.
    BuildButtons(root);
    BuildCounters(root);
    return root;
}

}  // namespace Script::Content
