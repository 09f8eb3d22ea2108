/*
 * Builds the camera and the passive battle displays that every map scene shares, as a tree of
 * objects under one canvas. BuildBattleView makes the camera first, then the canvas, and hands the
 * canvas to one builder per display. The small helpers above those builders create stretched
 * children, pictures, labels and overlay groups that do not take presses. Object names and nesting
 * must agree with the path constants in the header, so renaming or moving an object here means
 * changing its path there too.
 */
#include "game/content/BattleView.h"

#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/camera/CameraController.h"
#include "game/battle/hud/Fadeout.h"
#include "game/battle/hud/NameToUiBattle.h"
#include "game/battle/hud/TimerCaptureFlagPanelLocator.h"
#include "game/battle/hud/UiAimingMask.h"
#include "game/battle/hud/UiConnectionToBackEnd.h"
#include "game/content/UiBox.h"
#include "game/foundation/LocalizationManager.h"

namespace Script::Content {

namespace {

using engine::GameObject;
using engine::Vector2;

// Above the HUD's buttons: the cover and the scope lie over everything, and nothing here catches a
// press, so the buttons below still get them.
constexpr int BattleViewSortingOrder = 5;

void BuildBattleCamera() {
    GameObject& object = GameObject::Create(BattleCameraName);
    object.SetTag("MainCamera");
    // A starting pose relative to the world origin, 3 up and 4 back, since no soldier is known
    // here.
    object.GetTransform().SetPosition({0.f, 3.f, -4.f});
    object.AddComponent<engine::Camera>();
    // Behind and above the soldier, closer and lower over the right shoulder while aiming, closest with a
    // scope; the camera looks at a point ahead of the soldier's feet.
    auto& controller = object.AddComponent<Utils::CameraController>();
    controller.targetOffset = {-3.5f, 2.2f};
    controller.targetOffsetAiming = {-1.8f, 1.8f};
    controller.targetOffsetAimingSniper = {-1.2f, 1.7f};
    controller.lookOffset = 6.f;
}

GameObject& StretchedChild(const char* name, GameObject& parent) {
    GameObject& child = GameObject::CreateUi(name, &parent.GetTransform());
    child.GetRectTransform()->Stretch();
    return child;
}

// The images built here all pass through this helper, which keeps them from catching presses meant
// for the buttons under this canvas. An image added without it needs its raycast target switched
// off as well.
engine::ui::Image& Picture(GameObject& object, engine::Color color) {
    auto& image = object.AddComponent<engine::ui::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

// Leaves the text unset, so the caller or a component on the object has to supply it.
engine::ui::Text& Label(GameObject& object, int fontSize) {
    auto& text = object.AddComponent<engine::ui::Text>();
    text.SetFontSize(fontSize);
    text.SetRaycastTarget(false);
    return text;
}

// A group that starts hidden (the overlay clears both when it wakes) and never blocks presses.
engine::ui::CanvasGroup& OverlayGroup(GameObject& object) {
    auto& group = object.AddComponent<engine::ui::CanvasGroup>();
    group.SetAlpha(0.f);
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    return group;
}

void BuildAimingMask(GameObject& canvas) {
    GameObject& mask = StretchedChild("AimingMask", canvas);

    GameObject& crosshair = Box("Default", mask, {0.5f, 0.5f}, {0.f, 0.f}, {64.f, 64.f});
    auto& defaultGroup = OverlayGroup(crosshair);
    // The group's alpha multiplies the picture's own: 0.8 here with the group at 0.5 shows as 0.4,
    // and at 0 not at all.
    Picture(crosshair, {1.f, 1.f, 1.f, 0.8f});

    // The scope darkens the screen round a clear circle in the middle.
    GameObject& scope = StretchedChild("Sniper", mask);
    auto& sniperGroup = OverlayGroup(scope);
    Picture(scope, {0.f, 0.f, 0.f, 0.85f});

    // Both groups exist by now, because the overlay refers to them instead of creating its own.
    auto& overlay = mask.AddComponent<Ui::Battle::Hud::UiAimingMask>();
    overlay.Default = defaultGroup;
    overlay.Sniper = sniperGroup;
}

// Both bars share this size and height, so only x places them: centres at -170 and 170 are 340
// apart, and a width of 220 leaves a gap of 120 between them.
engine::ui::Image& Bar(const char* name, GameObject& panel, float x, engine::Color color) {
    GameObject& bar = Box(name, panel, {0.5f, 0.5f}, {x, -8.f}, {220.f, 16.f});
    auto& image = Picture(bar, color);
    // The fill amount only has an effect on an image of the Filled type; at 0 the bar starts
    // empty.
    image.SetType(engine::ui::Image::Type::Filled);
    image.SetFillAmount(0.f);
    return image;
}

void BuildCaptureFlagPanel(GameObject& canvas) {
    GameObject& panel = Box("CaptureFlagPanel", canvas, {0.5f, 1.f}, {0.f, -70.f}, {640.f, 100.f});
    auto& locator = panel.AddComponent<Ui::Battle::Hud::TimerCaptureFlagPanelLocator>();

    locator.timer = Label(Box("Timer", panel, {0.5f, 0.5f}, {0.f, 24.f}, {200.f, 40.f}), 32);
    locator.teamAScore = Label(Box("TeamAScore", panel, {0.5f, 0.5f}, {-200.f, 24.f}, {120.f, 40.f}), 32);
    locator.teamBScore = Label(Box("TeamBScore", panel, {0.5f, 0.5f}, {200.f, 24.f}, {120.f, 40.f}), 32);
    // The player's side is blue on the left, the enemy red on the right.
    locator.teamABar = Bar("TeamABar", panel, -170.f, {0.2f, 0.45f, 1.f, 1.f});
    locator.teamBBar = Bar("TeamBBar", panel, 170.f, {1.f, 0.25f, 0.2f, 1.f});
    GameObject& flagA = Box("TeamAFlag", panel, {0.5f, 0.5f}, {-300.f, -8.f}, {36.f, 36.f});
    locator.teamAFlag = Picture(flagA, {0.2f, 0.45f, 1.f, 1.f});
    // The locator already holds the flag's image, so the flag can be reached while its object is
    // inactive.
    flagA.SetActive(false);
    GameObject& flagB = Box("TeamBFlag", panel, {0.5f, 0.5f}, {300.f, -8.f}, {36.f, 36.f});
    locator.teamBFlag = Picture(flagB, {1.f, 0.25f, 0.2f, 1.f});
    flagB.SetActive(false);
}

void BuildPlayerName(GameObject& canvas) {
    GameObject& name = Box("PlayerName", canvas, {0.f, 1.f}, {180.f, -30.f}, {320.f, 40.f});
    // The label goes on before the component that follows, so the text is already on the object.
    Label(name, 28);
    name.AddComponent<Ui::Battle::NameToUiBattle>();
}

void BuildFadeout(GameObject& canvas) {
    GameObject& cover = StretchedChild("Fadeout", canvas);
    Picture(cover, engine::Color::Black());
    // Not an OverlayGroup, because that would start the cover at alpha 0. The picture is opaque
    // black, so the group's alpha alone sets how much of the battle shows through.
    auto& group = cover.AddComponent<engine::ui::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    cover.AddComponent<Ui::Battle::Fadeout>().canvasGroup = group;
}

void BuildConnectionPanel(GameObject& canvas) {
    GameObject& panel = Box("ConnectionToBackEnd", canvas, {0.5f, 0.5f}, {0.f, 180.f}, {900.f, 120.f});
    Picture(panel, {0.f, 0.f, 0.f, 0.7f});
    GameObject& message = StretchedChild("Message", panel);
    // The message is looked up once, while the scene is built, so the localization has to be ready
    // before then.
    Label(message, 32).SetText(Utils::LocalizationManager::Localize("connection_error"));
    panel.AddComponent<Ui::UiConnectionToBackEnd>();
}

}  // namespace

void BuildBattleView() {
    BuildBattleCamera();

    GameObject& canvas = GameObject::CreateUi(BattleViewCanvasName);
    canvas.AddComponent<engine::ui::Canvas>().SetSortingOrder(BattleViewSortingOrder);
    // Later siblings are drawn over earlier ones, so the mask comes first and the scope's
    // darkening stays beneath the flag panel, the name and the connection message.
    BuildAimingMask(canvas);
    BuildCaptureFlagPanel(canvas);
    BuildPlayerName(canvas);
    BuildConnectionPanel(canvas);
    // Last, so it lies over the other displays.
    BuildFadeout(canvas);
}

}  // namespace Script::Content
