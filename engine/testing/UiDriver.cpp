/*
 * Lets a test operate the UI as a player would, naming objects by slash-separated paths and
 * touching them through InputInjector. A gesture first resolves its path to an object and a screen
 * point, then checks with a raycast that a touch there would reach the object. Only then does it
 * put a finger down, and each press, move and release runs a frame so that the UI can react before
 * the next one. What cannot be done is thrown as Refused, with the path in the message, so a test
 * stops at the cause.
 */
#include "engine/testing/UiDriver.h"

#include <fmt/format.h>

#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/input/InputInjector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"

namespace engine::testing {

// Walks from the object up to its root, putting each parent's name in front, which gives the same
// form of path that TryFind takes.
std::string UiDriver::PathOf(const GameObject& object) {
    std::string path = object.Name();
    for (const GameObject* o = object.Parent(); o != nullptr; o = o->Parent()) {
        path = o->Name() + "/" + path;
    }
    return path;
}

GameObject* UiDriver::TryFind(std::string_view path) const {
    const std::size_t slash = path.find('/');
    // For "Shop/Buy" the slash is at 4, so the root is "Shop" and the rest "Buy". Without a slash,
    // substr takes the whole path as the root name.
    const std::string_view rootName = path.substr(0, slash);
    for (Scene* scene : _runtime.LoadedScenes()) {
        GameObject* root = scene->FindRoot(rootName);
        // Moving on to the next scene, here and when the child is not found below, lets a root of
        // the same name elsewhere still match.
        if (root == nullptr || root->IsDestroyPending()) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return root;
        }
        if (Transform* found = root->GetTransform().Find(path.substr(slash + 1))) {
            return &found->GetGameObject();
        }
    }
    return nullptr;
}

GameObject& UiDriver::Find(std::string_view path) const {
    GameObject* object = TryFind(path);
    if (object == nullptr) {
        throw Refused(fmt::format("UiDriver: no object at '{}' in the loaded scenes", path));
    }
    return *object;
}

Vector2 UiDriver::CenterOf(std::string_view path) const {
    const RectTransform* rect = Find(path).GetRectTransform();
    if (rect == nullptr) {
        throw Refused(fmt::format("UiDriver: '{}' is no UI object (it has no rectangle)", path));
    }
    // Root canvases follow the screen: fit them to the current one before reading a rectangle.
    ui::Canvas::RootCanvasesInDrawOrder();
    const Vector2 center = rect->WorldRect().Center();
    const ui::Canvas* root = nullptr;
    // The loop does not stop at the first match, so the outermost root canvas above the object is
    // the one used for the conversion.
    for (const GameObject* o = &rect->GetGameObject(); o != nullptr; o = o->Parent()) {
        if (const auto* canvas = o->GetComponent<ui::Canvas>(); canvas != nullptr && canvas->IsRootCanvas()) {
            root = canvas;
        }
    }
    // With no root canvas above it, the rectangle's centre is taken as a screen point unchanged.
    if (root == nullptr) {
        return center;
    }
    const std::optional<Vector2> screen = root->CanvasToScreenPoint(center);
    if (!screen) {
        throw Refused(fmt::format("UiDriver: '{}' lies on a world-space canvas no camera sees", path));
    }
    return *screen;
}

void UiDriver::RequireEventSystem(std::string_view gesture, std::string_view path) const {
    if (ui::EventSystem::Current() == nullptr) {
        throw Refused(fmt::format("UiDriver: cannot {} '{}': no active EventSystem in the loaded scenes",
                                  gesture, path));
    }
}

Vector2 UiDriver::RequireTouchable(std::string_view path, std::string_view gesture,
                                   std::optional<Vector2> point) const {
    GameObject& target = Find(path);
    if (!target.ActiveInHierarchy()) {
        throw Refused(fmt::format("UiDriver: cannot {} '{}': the object is inactive", gesture, path));
    }
    // Checked before the raycast so that a missing EventSystem is reported as such and not as an
    // empty spot.
    RequireEventSystem(gesture, path);
    const Vector2 at = point ? *point : CenterOf(path);
    GameObject* hit = ui::EventSystem::Raycast(at);
    if (hit == nullptr) {
        throw Refused(
            fmt::format("UiDriver: cannot {} '{}': nothing at ({}, {}) receives pointers (no raycast "
                        "target there, or raycasts are blocked)",
                        gesture, path, at.x, at.y));
    }
    // A hit on a descendant is accepted, since a button's label or icon may be what the raycast
    // finds first.
    if (!hit->GetTransform().IsChildOf(target.GetTransform())) {
        throw Refused(
            fmt::format("UiDriver: cannot {} '{}': it is covered by '{}'", gesture, path, PathOf(*hit)));
    }
    return at;
}

Vector2 UiDriver::OffPoint(const GameObject& object) const {
    // Well to the left of the rectangle, at its height: outside it whatever its size.
    const Rect rect = object.GetRectTransform()->WorldRect();
    return {rect.x - rect.width - 50.f, rect.Center().y};
}

int UiDriver::Press(Vector2 screenPoint) {
    // Each press takes a new id, so several fingers can be down at once without being mixed up.
    const int finger = _nextFinger++;
    InputInjector::BeginTouch(finger, screenPoint);
    _runtime.Step();
    return finger;
}

void UiDriver::MoveTo(int fingerId, Vector2 screenPoint) {
    InputInjector::MoveTouch(fingerId, screenPoint);
    _runtime.Step();
}

void UiDriver::Release(int fingerId) {
    InputInjector::EndTouch(fingerId);
    _runtime.Step();
}

void UiDriver::Click(std::string_view path) {
    // RequireTouchable throws before Press runs, so a refused click leaves no finger down. A click
    // that goes through takes two frames, one for the press and one for the release.
    Release(Press(RequireTouchable(path, "click")));
}

void UiDriver::PressAndSlideOff(std::string_view path, int framesBeforeRelease) {
    const Vector2 center = RequireTouchable(path, "press");
    const Vector2 off = OffPoint(Find(path));
    const int finger = Press(center);
    InputInjector::MoveTouch(finger, off);
    if (framesBeforeRelease <= 0) {
        // Moved and lifted between two frames: one Ended touch at the new place.
        Release(finger);
        return;
    }
    // This frame handles the move and counts towards framesBeforeRelease: for 3, one runs here and
    // two below, and the release then adds its own.
    _runtime.Step();
    _runtime.StepFrames(framesBeforeRelease - 1);
    Release(finger);
}

void UiDriver::Drag(std::string_view path, Vector2 from, Vector2 to, int moveFrames) {
    // Only the starting point has to hit the object; the path and the end of the drag may lie
    // anywhere.
    RequireTouchable(path, "drag", from);
    const int finger = Press(from);
    const int steps = moveFrames < 1 ? 1 : moveFrames;
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps the finger goes to 0.25, 0.5, 0.75 and 1 of the way, so the last move lands
        // on the end point. The casts prevent integer division, which would give 0 until the last
        // step.
        MoveTo(finger, Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    }
    Release(finger);
}

void UiDriver::DragBy(std::string_view path, Vector2 delta, int moveFrames) {
    // Called here for the centre; Drag then repeats the check at that point.
    const Vector2 center = RequireTouchable(path, "drag");
    Drag(path, center, center + delta, moveFrames);
}

void UiDriver::Type(std::string_view path, std::string_view text) {
    auto* field = Find(path).GetComponent<ui::InputField>();
    if (field == nullptr) {
        throw Refused(fmt::format("UiDriver: cannot type into '{}': it has no input field", path));
    }
    Click(path);
    const Ref<ui::InputField> handle(field);
    if (!handle || !handle->IsFocused()) {
        throw Refused(fmt::format("UiDriver: cannot type into '{}': the click did not focus it", path));
    }
    // The text and the newline go in separate frames, so the text is handled before the newline
    // arrives.
    InputInjector::TypeText(text);
    _runtime.Step();
    InputInjector::TypeText("\n");
    _runtime.Step();
}

// The first component found decides, in the order Text, TextMesh, InputField. Children are not
// searched, so a button's caption needs the path of the label itself.
std::string UiDriver::Text(std::string_view path) const {
    const GameObject& object = Find(path);
    if (const auto* label = object.GetComponent<ui::Text>()) {
        return label->GetText();
    }
    if (const auto* mesh = object.GetComponent<ui::TextMesh>()) {
        return mesh->GetText();
    }
    if (const auto* field = object.GetComponent<ui::InputField>()) {
        return field->GetText();
    }
    throw Refused(fmt::format("UiDriver: '{}' has no text label", path));
}

// A path that matches nothing throws instead of giving false, so a misspelt path cannot pass for
// an inactive object.
bool UiDriver::IsActive(std::string_view path) const {
    return Find(path).ActiveInHierarchy();
}

std::string UiDriver::SpriteName(std::string_view path) const {
    return Get<ui::Image>(path).SpriteName();
}

float UiDriver::Fill(std::string_view path) const {
    return Get<ui::Image>(path).FillAmount();
}

}  // namespace engine::testing
