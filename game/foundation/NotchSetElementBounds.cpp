/*
 * On start, finds the object's rectangle and shifts its anchored position by the device's safe
 * area. ApplyOnDevice has to come before Apply, which needs _element set. The shift is added to
 * the current position, so each further call moves the element again.
 */
#include "game/foundation/NotchSetElementBounds.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace Script::Utils::Notch {

void NotchSetElementBounds::Start() {
    ApplyOnDevice();
}

void NotchSetElementBounds::ApplyOnDevice() {
    _element = GetGameObject().GetRectTransform();
    if (_element == nullptr) {
        return;
    }
    Apply(engine::Screen::SafeArea());
}

void NotchSetElementBounds::Apply(engine::Rect area) {
    if (_element == nullptr || area == engine::Rect{}) {
        return;
    }
    engine::Vector2 position = _element->AnchoredPosition();
    switch (elementPosition) {
        case ElementPosition::Left:
            position.x += area.x;
            break;
        case ElementPosition::Right:
            // The left inset stands for the right one too: phones put the notch on either side.
            position.x -= area.x;
            break;
        case ElementPosition::Bottom:
            // With a screen 2000 high and an area 1880 high, the element rises by 120.
            position.y += static_cast<float>(engine::Screen::Height()) - area.height;
            break;
    }
    _element->SetAnchoredPosition(position);
}

}  // namespace Script::Utils::Notch
