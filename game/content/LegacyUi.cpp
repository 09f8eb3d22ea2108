/*
 * Makes the small UI pieces that the legacy screens are composed of. The helpers create a named
 * child of the given parent and return a reference the caller can store or adjust. Labels, buttons
 * and sliders get their object from Box, while AddFullScreenGroup stretches its own over the
 * parent.
 */
#include "game/content/LegacyUi.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "game/content/UiBox.h"

namespace Script::Content::LegacyUi {

using engine::GameObject;
using engine::Vector2;

GameObject& Box(const char* name, GameObject& parent, Vector2 position, Vector2 size) {
    return Content::Box(name, parent, {0.5f, 0.5f}, position, size);
}

engine::ui::Text& AddLabel(const char* name, GameObject& parent, Vector2 position) {
    engine::ui::Text& label = Box(name, parent, position, {240.f, 50.f}).AddComponent<engine::ui::Text>();
    // A label may lie on a button, so it must let presses through to the image beneath.
    label.SetRaycastTarget(false);
    return label;
}

Utils::Input::VardleButtonBase& AddButton(const char* name, GameObject& parent, Vector2 position) {
    GameObject& object = Box(name, parent, position, {240.f, 80.f});
    // This Image stays a raycast target, which gives the button an area to be pressed.
    object.AddComponent<engine::ui::Image>();
    return object.AddComponent<Utils::Input::VardleButtonBase>();
}

engine::ui::Slider& AddSlider(const char* name, GameObject& parent, Vector2 position, Vector2 size) {
    GameObject& object = Box(name, parent, position, size);
    object.AddComponent<engine::ui::Image>().SetRaycastTarget(false);
    auto& slider = object.AddComponent<engine::ui::Slider>();
    slider.SetInteractable(false);
    return slider;
}

engine::ui::CanvasGroup& AddFullScreenGroup(const char* name, GameObject& parent) {
    GameObject& object = GameObject::CreateUi(name, &parent.GetTransform());
    object.GetRectTransform()->Stretch();
    return object.AddComponent<engine::ui::CanvasGroup>();
}

}  // namespace Script::Content::LegacyUi
