#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"

namespace Script::Content {

// A UI object under `parent`, placed at `position` from its anchor point on the parent, `size` big.
inline engine::GameObject& Box(const char* name, engine::GameObject& parent, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject& object = engine::GameObject::CreateUi(name, &parent.GetTransform());
    object.GetRectTransform()->SetBox(anchor, position, size);
    return object;
}

}  // namespace Script::Content
