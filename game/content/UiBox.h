#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Content {

// A UI object under `parent`, placed at `position` from its anchor point on the parent, `size` big.
inline engine::GameObject& Box(const char* name, engine::GameObject& parent, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject& object = engine::GameObject::CreateUi(name, &parent.GetTransform());
    object.GetRectTransform()->SetBox(anchor, position, size);
    return object;
}

// A text in a box of its own that lets presses through to what lies under it.
inline engine::ui::Text& Label(const char* name, engine::GameObject& parent, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size) {
    auto& label = Box(name, parent, anchor, position, size).AddComponent<engine::ui::Text>();
    label.SetRaycastTarget(false);
    return label;
}

// An image that takes the finger, with the game's button on it.
inline Utils::Input::VardleButtonBase& PressArea(const char* name, engine::GameObject& parent,
                                                 engine::Vector2 anchor, engine::Vector2 position,
                                                 engine::Vector2 size) {
    engine::GameObject& object = Box(name, parent, anchor, position, size);
    object.AddComponent<engine::ui::Image>();
    return object.AddComponent<Utils::Input::VardleButtonBase>();
}

}  // namespace Script::Content
