/*
 * Keeps a widget's pressed and hovered flags in step with pointer events. A press needs the widget
 * to be interactable, but a release clears it regardless, so a widget switched off while held does
 * not stay pressed.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::AllowsInteraction(GetGameObject());
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
    if (IsInteractable()) {
        _pressed = true;
    }
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {
    _pressed = false;
}

void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) {
    _hovered = true;
}

void Selectable::OnPointerExit(PointerEventData& /*eventData*/) {
    _hovered = false;
}

void Selectable::OnDisable() {
    // A disabled widget may miss its up and exit events, so both flags are cleared here.
    _pressed = false;
    _hovered = false;
}

}  // namespace engine::ui
